// The frame cache on its own: which frames it finds, which go when the bound is reached,
// and that frames of a pool of fixed size are copied rather than held.

#include "platform/video/frame_cache.h"
#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives a frame cache with small synthetic frames and checks which ones can still be found
// afterwards. InsertFrame wraps a zeroed buffer in a sample and gives it a time slot by its
// number; Holds asks for the middle of that slot, so the tests can speak of frame numbers instead
// of clock times. The table-driven test sets the bound and the protected frames before it inserts
// anything, because frames are dropped while others come in. The last test needs real pool memory,
// so it builds its own buffer.
constexpr GstClockTime kFrame = 40 * GST_MSECOND;
// One frame of the caps in FrameSample: 40 x 25 pixels of one byte each, 1000 bytes. Change the
// two together, since bounds and expected sizes are multiples of this.
constexpr gsize kFrameBytes = 1000;

GstSample* FrameSample(GstBuffer* buffer)
{
    GstCaps* caps = gst_caps_from_string("video/x-raw, format=GRAY8, width=40, height=25");
    // The sample takes its own references to buffer and caps. The caller therefore still owns its
    // buffer reference and has to release the returned sample as well.
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_caps_unref(caps);
    return sample;
}

void InsertFrame(CFrameCache& cache, int number)
{
    // Exactly as large as its frame: no allocator's alignment on top.
    GstBuffer* buffer = gst_buffer_new_wrapped(g_malloc0(kFrameBytes), kFrameBytes);
    GstSample* sample = FrameSample(buffer);
    cache.Insert(sample, number * kFrame, kFrame);
    // With both local references gone, the frame lives on only through what the cache kept of it.
    gst_sample_unref(sample);
    gst_buffer_unref(buffer);
}

bool Holds(const CFrameCache& cache, int number)
{
    // The middle of the slot avoids the borders: frame 4 covers 160 to 200 ms and is looked up at
    // 180 ms.
    GstSample* sample = cache.Find(number * kFrame + kFrame / 2);
    if (sample)
        gst_sample_unref(sample);
    // Just the pointer is compared here; the reference from Find has already been given back.
    return sample != nullptr;
}

struct BoundRow {
    const char* name;
    int frames;       // 0, 1, ... inserted in order
    int boundFrames;  // the bound, in frames
    int focus;        // frame
    int kept;         // frame, -1 none
    std::vector<int> held;
    int last = -1;    // the stream's last frame, kept as well; -1 none
};

class FrameCacheBound : public ::testing::TestWithParam<BoundRow> { };

TEST_P(FrameCacheBound, KeepsTheFramesNearestTheFocusWithinTheBound)
{
    const BoundRow& row = GetParam();
    CFrameCache cache;
    cache.SetBound(row.boundFrames * kFrameBytes);
    cache.SetFocus(row.focus * kFrame);
    // One nanosecond past the start, so the kept frame is named by a time within it, while
    // KeepLast below gets the exact start.
    cache.Keep(row.kept >= 0 ? row.kept * kFrame + 1 : GST_CLOCK_TIME_NONE);
    cache.KeepLast(row.last >= 0 ? row.last * kFrame : GST_CLOCK_TIME_NONE);
    for (int number = 0; number < row.frames; ++number) {
        InsertFrame(cache, number);
        // Checked after each insertion, so a cache that overshoots and trims later fails even if
        // the final state is right.
        EXPECT_LE(cache.Bytes(), cache.Bound()) << "after frame " << number;
    }
    std::vector<int> held;
    for (int number = 0; number < row.frames; ++number) {
        if (Holds(cache, number))
            held.push_back(number);
    }
    EXPECT_EQ(held, row.held);
    EXPECT_EQ(cache.Count(), row.held.size());
    EXPECT_EQ(cache.Bytes(), row.held.size() * kFrameBytes);
}

// A protected frame uses up room within the bound: with room for 3, focus 9 and frame 1 kept, two
// places remain for 8 and 9. With frame 9 protected too and the focus at 4, a single place is
// left, which goes to frame 4 itself.
INSTANTIATE_TEST_SUITE_P(Cases, FrameCacheBound,
                         ::testing::Values(BoundRow { "PlayingOnDropsTheOldest", 10, 4, 9, -1, { 6, 7, 8, 9 } },
                                           BoundRow { "FillingTowardsAnEarlierFocusDropsTheLatest", 10, 4, 0, -1, { 0, 1, 2, 3 } },
                                           BoundRow { "AroundAFocusInTheMiddle", 10, 5, 5, -1, { 3, 4, 5, 6, 7 } },
                                           BoundRow { "TheKeptFrameStaysFarAway", 10, 3, 9, 1, { 1, 8, 9 } },
                                           BoundRow { "TheLastFrameStaysBesideTheKeptOne", 10, 3, 4, 1, { 1, 4, 9 }, 9 },
                                           BoundRow { "NoBoundKeepsNotEvenTheKeptFrame", 3, 0, 0, 1, {} },
                                           BoundRow { "UnderTheBoundNothingGoes", 6, 10, 0, -1, { 0, 1, 2, 3, 4, 5 } }),
                         RowName());

TEST(FrameCache, FindsTheFrameCoveringATimeAndNothingInGaps)
{
    CFrameCache cache;
    // Far more room than the frames need, so a frame that is not found was not dropped for space.
    cache.SetBound(100 * kFrameBytes);
    for (int number : { 3, 4, 6 })
        InsertFrame(cache, number);
    EXPECT_FALSE(Holds(cache, 2));
    EXPECT_TRUE(Holds(cache, 3));
    EXPECT_TRUE(Holds(cache, 4));
    EXPECT_FALSE(Holds(cache, 5)) << "the gap between 4 and 6";
    EXPECT_TRUE(Holds(cache, 6));
    EXPECT_FALSE(Holds(cache, 7));
    GstSample* edge = cache.Find(5 * kFrame);
    EXPECT_EQ(edge, nullptr) << "frame 4 ends where 5 starts";

    // Neither count nor bytes may grow here; a replaced frame whose size stayed in the sum would
    // leave 4000 bytes instead of 3000.
    InsertFrame(cache, 4);
    EXPECT_EQ(cache.Count(), 3u) << "a frame at the same start replaces the one before";
    EXPECT_EQ(cache.Bytes(), 3 * kFrameBytes);

    cache.SetBound(0);
    EXPECT_EQ(cache.Count(), 0u) << "bound 0 turns it off";
    InsertFrame(cache, 1);
    EXPECT_FALSE(Holds(cache, 1));
}

// A decoder that allocates from a pool of fixed size would wait for ever for a buffer the
// cache holds: such frames are copied and the pool's buffer goes back.
TEST(FrameCache, CopiesFramesOfAPoolOfFixedSize)
{
    GstBufferPool* pool = gst_buffer_pool_new();
    GstStructure* config = gst_buffer_pool_get_config(pool);
    // Minimum and maximum are both 1, so a single buffer held by the cache is enough to starve the
    // pool.
    gst_buffer_pool_config_set_params(config, nullptr, kFrameBytes, 1, 1);
    ASSERT_TRUE(gst_buffer_pool_set_config(pool, config));
    ASSERT_TRUE(gst_buffer_pool_set_active(pool, TRUE));

    CFrameCache cache;
    cache.SetBound(10 * kFrameBytes);
    GstBuffer* pooled = nullptr;
    ASSERT_EQ(gst_buffer_pool_acquire_buffer(pool, &pooled, nullptr), GST_FLOW_OK);
    gst_buffer_memset(pooled, 0, 0x5a, kFrameBytes);
    GstSample* sample = FrameSample(pooled);
    cache.Insert(sample, 0, kFrame);
    gst_sample_unref(sample);
    gst_buffer_unref(pooled);

    // The pool's only buffer is free again.
    GstBufferPoolAcquireParams params { GST_FORMAT_UNDEFINED, 0, 0, GST_BUFFER_POOL_ACQUIRE_FLAG_DONTWAIT, {} };
    GstBuffer* again = nullptr;
    // With the DONTWAIT flag a pool that has run out returns an error at once, so a held buffer
    // fails the test instead of hanging it.
    EXPECT_EQ(gst_buffer_pool_acquire_buffer(pool, &again, &params), GST_FLOW_OK);
    GstSample* kept = cache.Find(kFrame / 2);
    ASSERT_NE(kept, nullptr);
    guint8 byte = 0;
    // The last byte, number 999, shows that the copy reaches the end of the frame; byte starts at
    // 0, so an extract that delivers nothing fails too.
    gst_buffer_extract(gst_sample_get_buffer(kept), kFrameBytes - 1, &byte, 1);
    EXPECT_EQ(byte, 0x5a) << "the copy holds the frame";
    gst_sample_unref(kept);
    if (again)
        gst_buffer_unref(again);
    cache.Clear();
    gst_buffer_pool_set_active(pool, FALSE);
    gst_object_unref(pool);
}

} // namespace
