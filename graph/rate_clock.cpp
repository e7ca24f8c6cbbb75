#include "graph/rate_clock.h"

#include <algorithm>
#include <cmath>

namespace {

// The clock's time runs at percent/100 of the inner clock's from the last rate change on:
// a clock's time never goes back, so it cannot scale the inner clock's whole time.
struct RateClock {
    GstClock parent;
    GstClock* inner;
    // Guards the rate and the times it started at, and `waits`: the inner clock's wait of
    // each entry, so that an unschedule reaches it.
    GMutex lock;
    int percent;
    GstClockTime innerStart;
    GstClockTime start;
    GHashTable* waits;
};

struct RateClockClass {
    GstClockClass parent_class;
};

GstClockClass* g_parentClass = nullptr;

RateClock* Cast(gpointer clock) { return reinterpret_cast<RateClock*>(clock); }

GST_DEBUG_CATEGORY_STATIC(rateClockDebug);
#define GST_CAT_DEFAULT rateClockDebug

// Under the lock.
GstClockTime FromInner(const RateClock* self, GstClockTime innerTime)
{
    const GstClockTime since = innerTime > self->innerStart ? innerTime - self->innerStart : 0;
    return self->start + gst_util_uint64_scale_int(since, self->percent, 100);
}

// Under the lock. A time before the rate change lies in the inner clock's past as well.
GstClockTime ToInner(const RateClock* self, GstClockTime time)
{
    const GstClockTime since = time > self->start ? time - self->start : 0;
    return self->innerStart + gst_util_uint64_scale_int(since, 100, self->percent);
}

GstClockTime GetInternalTime(GstClock* clock)
{
    RateClock* self = Cast(clock);
    const GstClockTime innerTime = gst_clock_get_time(self->inner);
    g_mutex_lock(&self->lock);
    const GstClockTime time = FromInner(self, innerTime);
    g_mutex_unlock(&self->lock);
    return time;
}

GstClockReturn Wait(GstClock* clock, GstClockEntry* entry, GstClockTimeDiff* jitter)
{
    RateClock* self = Cast(clock);
    g_mutex_lock(&self->lock);
    const GstClockTime innerTime = ToInner(self, GST_CLOCK_ENTRY_TIME(entry));
    const int percent = self->percent;
    g_mutex_unlock(&self->lock);
    GstClockID innerId = gst_clock_new_single_shot_id(self->inner, innerTime);
    g_mutex_lock(&self->lock);
    if (GST_CLOCK_ENTRY_STATUS(entry) == GST_CLOCK_UNSCHEDULED) {
        g_mutex_unlock(&self->lock);
        gst_clock_id_unref(innerId);
        return GST_CLOCK_UNSCHEDULED;
    }
    g_hash_table_insert(self->waits, entry, innerId);
    g_mutex_unlock(&self->lock);

    GstClockTimeDiff innerJitter = 0;
    const GstClockReturn result = gst_clock_id_wait(innerId, &innerJitter);

    g_mutex_lock(&self->lock);
    g_hash_table_remove(self->waits, entry);
    g_mutex_unlock(&self->lock);
    gst_clock_id_unref(innerId);
    if (jitter)
        *jitter = innerJitter * percent / 100;
    return result;
}

void Unschedule(GstClock* clock, GstClockEntry* entry)
{
    RateClock* self = Cast(clock);
    g_mutex_lock(&self->lock);
    GST_CLOCK_ENTRY_STATUS(entry) = GST_CLOCK_UNSCHEDULED;
    if (auto innerId = static_cast<GstClockID>(g_hash_table_lookup(self->waits, entry)))
        gst_clock_id_unschedule(innerId);
    g_mutex_unlock(&self->lock);
}

void Finalize(GObject* object)
{
    RateClock* self = Cast(object);
    g_hash_table_unref(self->waits);
    g_mutex_clear(&self->lock);
    gst_object_unref(self->inner);
    G_OBJECT_CLASS(g_parentClass)->finalize(object);
}

void ClassInit(gpointer klass, gpointer)
{
    g_parentClass = static_cast<GstClockClass*>(g_type_class_peek_parent(klass));
    GST_DEBUG_CATEGORY_INIT(rateClockDebug, "brantlow-rateclock", 0, "the player's clock for rates the graph refuses");
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    GstClockClass* clockClass = GST_CLOCK_CLASS(klass);
    clockClass->get_internal_time = GetInternalTime;
    clockClass->wait = Wait;
    clockClass->unschedule = Unschedule;
}

void InstanceInit(GTypeInstance* instance, gpointer)
{
    RateClock* self = Cast(instance);
    self->inner = gst_system_clock_obtain();
    g_mutex_init(&self->lock);
    self->percent = 100;
    // It starts at the inner clock's time.
    self->innerStart = gst_clock_get_time(self->inner);
    self->start = self->innerStart;
    self->waits = g_hash_table_new(nullptr, nullptr);
}

GType RateClockType()
{
    static const GType type = g_type_register_static_simple(GST_TYPE_CLOCK, "BrantlowRateClock", sizeof(RateClockClass),
        ClassInit, sizeof(RateClock), InstanceInit, GTypeFlags(0));
    return type;
}

} // namespace

CRateClock::CRateClock(double rate)
    : m_clock(GST_CLOCK(g_object_new(RateClockType(), "name", "rate-clock", nullptr)))
{
    gst_object_ref_sink(m_clock);
    SetRate(rate);
}

CRateClock::~CRateClock() { gst_object_unref(m_clock); }

void CRateClock::SetRate(double rate)
{
    if (rate <= 0)
        return;
    RateClock* self = Cast(m_clock);
    const GstClockTime innerTime = gst_clock_get_time(self->inner);
    g_mutex_lock(&self->lock);
    self->start = FromInner(self, innerTime);
    self->innerStart = innerTime;
    // At least one hundredth: a clock that stands still would wait for ever.
    const int percent = std::max(1, int(std::trunc(rate * 100)));
    self->percent = percent;
    g_mutex_unlock(&self->lock);
    GST_DEBUG_OBJECT(m_clock, "runs at %d %%", percent);
}

double CRateClock::GetRate() const
{
    RateClock* self = Cast(m_clock);
    g_mutex_lock(&self->lock);
    const int percent = self->percent;
    g_mutex_unlock(&self->lock);
    return percent * 0.01;
}
