// ThreadSanitizer cannot see GLib's mutexes: on Linux they are futexes driven by atomics in
// a library that is not instrumented. Linked into the test programs of a thread-sanitized
// build only, these definitions stand in front of GLib's for every caller outside GLib (our
// code, GStreamer's object locks), call GLib's own and tell the sanitizer what they did.

#include <glib.h>

#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>

namespace {

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void g_mutex_lock(GMutex* mutex)
{
    static const auto real = Real<void (*)(GMutex*)>("g_mutex_lock");
    real(mutex);
    __tsan_acquire(mutex);
}

gboolean g_mutex_trylock(GMutex* mutex)
{
    static const auto real = Real<gboolean (*)(GMutex*)>("g_mutex_trylock");
    const gboolean locked = real(mutex);
    if (locked)
        __tsan_acquire(mutex);
    return locked;
}

void g_mutex_unlock(GMutex* mutex)
{
    static const auto real = Real<void (*)(GMutex*)>("g_mutex_unlock");
    __tsan_release(mutex);
    real(mutex);
}

void g_cond_wait(GCond* cond, GMutex* mutex)
{
    static const auto real = Real<void (*)(GCond*, GMutex*)>("g_cond_wait");
    __tsan_release(mutex);
    real(cond, mutex);
    __tsan_acquire(mutex);
}

gboolean g_cond_wait_until(GCond* cond, GMutex* mutex, gint64 endTime)
{
    static const auto real = Real<gboolean (*)(GCond*, GMutex*, gint64)>("g_cond_wait_until");
    __tsan_release(mutex);
    const gboolean signalled = real(cond, mutex, endTime);
    __tsan_acquire(mutex);
    return signalled;
}

} // extern "C"
