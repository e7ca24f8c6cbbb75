#pragma once
// Decoded frames kept by their start (stream time), so that a frame shown before can be
// shown again without decoding. Holds references to the samples, not copies, unless the
// buffer belongs to a pool of fixed size, which the decoder would run dry of. Bounded in
// bytes: over the bound the frames farthest from the focus (the position the user is at)
// go first; two frames may be kept whatever their distance (the begin of a loop and the last
// frame).
//
// Any thread: the renderer's streaming thread fills it, the graph looks frames up.

#include <gst/gst.h>

#include <cstddef>
#include <map>
#include <mutex>

class CFrameCache {
public:
    CFrameCache() = default;
    ~CFrameCache();
    CFrameCache(const CFrameCache&) = delete;
    CFrameCache& operator=(const CFrameCache&) = delete;

    // 0 turns the cache off and empties it.
    void SetBound(std::size_t bytes);
    std::size_t Bound() const;
    bool IsEnabled() const { return Bound() > 0; }

    // Keeps `sample`, a frame from `start` to `start + duration`; replaces one kept there.
    void Insert(GstSample* sample, GstClockTime start, GstClockTime duration);
    // The frame that covers `time` (new reference), or null; `end`, when given, receives
    // where the frame ends.
    GstSample* Find(GstClockTime time, GstClockTime* end = nullptr) const;
    void SetFocus(GstClockTime time);
    // The frame covering `time` stays while the bound lets anything stay; NONE keeps none.
    void Keep(GstClockTime time);
    // As Keep, for the stream's last frame, which the end of the media shows.
    void KeepLast(GstClockTime time);
    void Clear();

    std::size_t Bytes() const;
    std::size_t Count() const;

private:
    struct Entry {
        GstSample* sample = nullptr;
        GstClockTime duration = 0;
        std::size_t bytes = 0;
    };
    using Entries = std::map<GstClockTime, Entry>;

    Entries::const_iterator Covering(GstClockTime time) const;
    bool IsKept(Entries::const_iterator entry) const;
    void Erase(Entries::iterator entry);
    void Evict();

    mutable std::mutex m_lock;
    Entries m_entries;
    std::size_t m_bound = 0;
    std::size_t m_bytes = 0;
    GstClockTime m_focus = 0;
    GstClockTime m_kept = GST_CLOCK_TIME_NONE;
    GstClockTime m_keptLast = GST_CLOCK_TIME_NONE;
};
