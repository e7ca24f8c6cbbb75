#pragma once
// A clock that runs at percent/100 of the system clock, on from the time it has reached
// when the rate changes. Made the pipeline's clock, it plays the graph at a rate the graph
// itself refuses: the graph keeps rate 1.0 and never knows.

#include <gst/gst.h>

class CRateClock {
public:
    explicit CRateClock(double rate);
    ~CRateClock();
    CRateClock(const CRateClock&) = delete;
    CRateClock& operator=(const CRateClock&) = delete;

    // Rates of 0 or below change nothing.
    void SetRate(double rate);
    // The rate as the clock runs it: hundredths, truncated (1/3 reads back as 0.33).
    double GetRate() const;

    // The clock as the pipeline takes it; owned by this object.
    GstClock* Clock() const { return m_clock; }

private:
    GstClock* m_clock;
};
