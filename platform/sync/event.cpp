/*
 * Builds an auto-reset event on an eventfd counter: SetEvent adds to it, and a successful read
 * takes the whole count and leaves 0. Lock waits with poll, which consumes nothing, and then tries
 * that read.
 */
#include "platform/sync/event.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CEvent::CEvent() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) { }

CEvent::~CEvent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CEvent::SetEvent()
{
    const std::uint64_t one = 1;
    while (::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool CEvent::TryConsume()
{
    // Several SetEvent calls before this read count as one signal. The descriptor is non-blocking,
    // so at a count of 0 the read fails at once.
    std::uint64_t count = 0;
    ssize_t read;
    do
        read = ::read(m_fd, &count, sizeof count);
    while (read < 0 && errno == EINTR);
    return read == sizeof count;
}

void CEvent::ResetEvent()
{
    TryConsume();
}

bool CEvent::Lock(int timeoutMs)
{
    const int handles[] = { m_fd };
    for (;;) {
        const int woken = WaitForMultipleObjects(handles, timeoutMs);
        if (woken != 0)
            return false;
        // Another waiter may read the counter between the wake-up and this call; the loop then
        // waits again.
        if (TryConsume())
            return true;
    }
}

int WaitForMultipleObjects(std::span<const int> handles, int timeoutMs)
{
    std::vector<pollfd> descriptors;
    descriptors.reserve(handles.size());
    for (const int handle : handles)
        descriptors.push_back(pollfd { handle, POLLIN, 0 });
    int ready;
    do
        ready = ::poll(descriptors.data(), descriptors.size(), timeoutMs < 0 ? -1 : timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return -1;
    if (ready == 0)
        return kWaitTimeout;
    // When several handles are ready, the lowest index wins.
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        if (descriptors[i].revents & (POLLIN | POLLERR | POLLHUP))
            return int(i);
    }
    return kWaitTimeout;
}
