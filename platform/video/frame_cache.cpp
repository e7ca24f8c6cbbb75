/*
 * Keeps decoded frames in a map ordered by start time and counts their bytes against a bound.
 * Insert and SetBound end in Evict, which drops frames until the total fits; Find looks up the
 * frame covering a time. One mutex guards all the state. Covering, IsKept, Erase and Evict do not
 * lock it themselves: their callers must hold it, and it cannot be locked twice by one thread.
 */
#include "platform/video/frame_cache.h"

#include <iterator>

namespace {

// The times are unsigned, so the smaller is subtracted from the larger to avoid wrapping.
GstClockTime Distance(GstClockTime a, GstClockTime b) { return a > b ? a - b : b - a; }

// What the frame's memory takes, padding included.
std::size_t SizeOf(GstBuffer* buffer)
{
    std::size_t bytes = 0;
    for (guint i = 0, count = gst_buffer_n_memory(buffer); i < count; ++i)
        bytes += gst_buffer_peek_memory(buffer, i)->maxsize;
    return bytes;
}

// A pool with a fixed number of buffers would run dry while frames of it are kept.
bool IsFromFixedPool(GstBuffer* buffer)
{
    GstBufferPool* pool = buffer->pool;
    if (!pool)
        return false;
    GstStructure* config = gst_buffer_pool_get_config(pool);
    guint maxBuffers = 0;
    const bool read = gst_buffer_pool_config_get_params(config, nullptr, nullptr, nullptr, &maxBuffers);
    // The config is a copy that belongs to the caller. A maximum of 0 buffers means the pool has
    // no limit.
    gst_structure_free(config);
    return read && maxBuffers > 0;
}

// The sample itself where it can be kept, else a copy of its frame (new reference either way).
GstSample* Keepable(GstSample* sample)
{
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!IsFromFixedPool(buffer))
        return gst_sample_ref(sample);
    GstBuffer* copy = gst_buffer_copy_deep(buffer);
    GstSample* kept = gst_sample_new(copy, gst_sample_get_caps(sample), gst_sample_get_segment(sample), nullptr);
    // The new sample holds its own reference to the copy.
    gst_buffer_unref(copy);
    return kept;
}

} // namespace

CFrameCache::~CFrameCache()
{
    Clear();
}

void CFrameCache::SetBound(std::size_t bytes)
{
    std::lock_guard lock(m_lock);
    m_bound = bytes;
    Evict();
}

std::size_t CFrameCache::Bound() const
{
    std::lock_guard lock(m_lock);
    return m_bound;
}

void CFrameCache::Insert(GstSample* sample, GstClockTime start, GstClockTime duration)
{
    GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
    // IsEnabled locks the mutex itself, so it has to be called before the lock below.
    if (!buffer || start == GST_CLOCK_TIME_NONE || duration == 0 || duration == GST_CLOCK_TIME_NONE || !IsEnabled())
        return;
    // Done before locking, so a deep copy does not hold up lookups on other threads.
    GstSample* kept = Keepable(sample);
    const std::size_t bytes = SizeOf(gst_sample_get_buffer(kept));
    std::lock_guard lock(m_lock);
    // emplace leaves an existing key alone, so the old entry must go first, along with its bytes
    // and its reference.
    if (auto old = m_entries.find(start); old != m_entries.end())
        Erase(old);
    m_entries.emplace(start, Entry { kept, duration, bytes });
    m_bytes += bytes;
    Evict();
}

CFrameCache::Entries::const_iterator CFrameCache::Covering(GstClockTime time) const
{
    // The entry before the first one starting after `time` is the last that starts at or before
    // it. With frames at 0 and 40, each 40 long, time 79 finds the second, while 80 finds none
    // because the end is exclusive.
    auto after = m_entries.upper_bound(time);
    if (after == m_entries.begin())
        return m_entries.end();
    const auto entry = std::prev(after);
    return time < entry->first + entry->second.duration ? entry : m_entries.end();
}

GstSample* CFrameCache::Find(GstClockTime time, GstClockTime* end) const
{
    std::lock_guard lock(m_lock);
    const auto entry = Covering(time);
    if (entry == m_entries.end())
        return nullptr;
    if (end)
        *end = entry->first + entry->second.duration;
    // The reference is taken under the lock, so the frame outlives an eviction that follows.
    return gst_sample_ref(entry->second.sample);
}

void CFrameCache::SetFocus(GstClockTime time)
{
    std::lock_guard lock(m_lock);
    // Evicts nothing by itself; the new focus counts at the next Insert or SetBound.
    m_focus = time;
}

void CFrameCache::Keep(GstClockTime time)
{
    std::lock_guard lock(m_lock);
    m_kept = time;
}

void CFrameCache::KeepLast(GstClockTime time)
{
    std::lock_guard lock(m_lock);
    m_keptLast = time;
}

void CFrameCache::Clear()
{
    std::lock_guard lock(m_lock);
    while (!m_entries.empty())
        Erase(m_entries.begin());
}

std::size_t CFrameCache::Bytes() const
{
    std::lock_guard lock(m_lock);
    return m_bytes;
}

std::size_t CFrameCache::Count() const
{
    std::lock_guard lock(m_lock);
    return m_entries.size();
}

bool CFrameCache::IsKept(Entries::const_iterator entry) const
{
    const auto covers = [entry](GstClockTime time) {
        return time != GST_CLOCK_TIME_NONE && entry->first <= time && time < entry->first + entry->second.duration;
    };
    return covers(m_kept) || covers(m_keptLast);
}

void CFrameCache::Erase(Entries::iterator entry)
{
    // Must subtract the same figure Insert added, and before the entry is destroyed.
    m_bytes -= entry->second.bytes;
    gst_sample_unref(entry->second.sample);
    m_entries.erase(entry);
}

// The farthest frames lie at either end of the times kept.
void CFrameCache::Evict()
{
    // Both ends step inwards past kept frames, and the one farther from the focus goes, the
    // earlier on a tie. With starts 0, 40 and 80 and focus 70 the distances are 70 and 10, so 0
    // goes. If only kept frames remain, low and high meet at the last one and it is erased: the
    // bound outranks keeping.
    while (m_bytes > m_bound && !m_entries.empty()) {
        auto low = m_entries.begin();
        auto high = std::prev(m_entries.end());
        while (low != high && IsKept(low))
            ++low;
        while (high != low && IsKept(high))
            --high;
        Erase(Distance(low->first, m_focus) >= Distance(high->first, m_focus) ? low : high);
    }
}
