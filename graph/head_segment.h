#pragma once
// The rate and the stop of a file read again from its first byte. Its reader starts its first
// segment at the normal rate without a stop, and its demuxer takes no seek that would change
// either without moving: a flushing seek lands past the first key frame, a non-flushing one
// waits for the streaming thread that a prerolled graph holds. So the segments that reach the
// reader's feeds get the rate and the stop on their way, and each stream ends at the stop, as
// the demuxer ends it after a seek with one. Only until a flush of another seek passes.

#include "graph/gst_ptr.h"

#include <gst/gst.h>

#include <initializer_list>
#include <vector>

class CHeadSegment {
public:
    CHeadSegment() = default;
    ~CHeadSegment() { Clear(); }
    CHeadSegment(const CHeadSegment&) = delete;
    CHeadSegment& operator=(const CHeadSegment&) = delete;

    // From the next segment on `feeds` (null pads skipped): `rate`, and the end at `stop`
    // (stream time; GST_CLOCK_TIME_NONE keeps the segment's own).
    void Apply(std::initializer_list<GstPad*> feeds, double rate, GstClockTime stop);
    void Clear();

private:
    struct Hook {
        GstPtr<GstPad> pad;
        gulong probe;
    };
    std::vector<Hook> m_hooks;
};
