#pragma once
// Auto-reset events a thread can wait on together with other file descriptors (the graph's
// event handle): eventfd in place of a Win32 event, poll in place of WaitForMultipleObjects.

#include <span>

inline constexpr int kInfinite = -1;
inline constexpr int kWaitTimeout = 258;

class CEvent {
public:
    // Not signalled.
    CEvent();
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    // Waits until the event is signalled and resets it; false after `timeoutMs` (kInfinite waits on).
    bool Lock(int timeoutMs);
    // Resets a signalled event; false when it was not signalled (another waiter took it).
    bool TryConsume();
    // For WaitForMultipleObjects.
    int Handle() const { return m_fd; }

private:
    int m_fd;
};

// The index of the first handle that is readable, kWaitTimeout when none became readable in
// `timeoutMs`, or -1 when waiting failed. Negative handles are skipped. The caller consumes
// what it was woken for (CEvent::TryConsume for events).
int WaitForMultipleObjects(std::span<const int> handles, int timeoutMs);
