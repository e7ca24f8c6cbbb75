// Which RGB layouts the deinterlace element takes for a screen depth, and the caps it gives.

#include "deinterlace/deinterlace_element.h"
#include "platform/screen/screen_depth.h"
#include "tests/deinterlace/field_pipeline.h"

#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct DepthCase {
    int screenBitsPerPixel;
    const char* format;
    bool accepted;
};

// The two 16-bit layouts are taken at every depth. The others need a screen whose pixels have
// their size: BGR with its three bytes goes with 24 bits, BGRx and BGRA with their four bytes go
// with 32.
const DepthCase kDepthCases[] = {
    { 16, "RGB15", true }, { 16, "RGB16", true }, { 16, "BGR", false }, { 16, "BGRx", false }, { 16, "BGRA", false },
    { 24, "RGB15", true }, { 24, "RGB16", true }, { 24, "BGR", true }, { 24, "BGRx", false }, { 24, "BGRA", false },
    { 32, "RGB15", true }, { 32, "RGB16", true }, { 32, "BGR", false }, { 32, "BGRx", true }, { 32, "BGRA", true },
};

// Restores the headless default for the tests that follow.
struct PublishedDepth {
    explicit PublishedDepth(int bitsPerPixel) { PublishScreenBitsPerPixel(bitsPerPixel); }
    // Zero stands for no published depth, which ScreenBitsPerPixel reports as 32.
    ~PublishedDepth() { PublishScreenBitsPerPixel(0); }
};

TEST(DeInterlaceCaps, ScreenDepthDecidesTheLayouts)
{
    ASSERT_TRUE(RegisterDeInterlaceElement());
    for (const DepthCase& c : kDepthCases) {
        SCOPED_TRACE(testing::Message() << c.screenBitsPerPixel << " bits per pixel, " << c.format);
        // Published before the element exists, because an element keeps the first depth it reads.
        // The object lives for one pass of the loop, so each row starts from the default again.
        PublishedDepth depth(c.screenBitsPerPixel);
        GstElement* element = gst_element_factory_make(kDeInterlaceFactory, nullptr);
        // The factory returns a floating reference; sinking it makes it this test's own, and the
        // unref at the end of the pass then frees the element.
        gst_object_ref_sink(element);
        GstPad* sink = gst_element_get_static_pad(element, "sink");
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, c.format, "width", G_TYPE_INT, 64,
            "height", G_TYPE_INT, 48, "framerate", GST_TYPE_FRACTION, 25, 1, "interlace-mode", G_TYPE_STRING,
            "interleaved", nullptr);
        EXPECT_EQ(bool(gst_pad_query_accept_caps(sink, caps)), c.accepted);
        gst_caps_unref(caps);
        gst_object_unref(sink);
        gst_object_unref(element);
    }
}

// Serves as a probe for the depth the element goes by: as the table above shows, BGRx is taken at
// 32 bits and refused at 16 and 24. The element stays the caller's; the pad reference and the caps
// are released here.
bool AcceptsBgrx(GstElement* element)
{
    GstPad* sink = gst_element_get_static_pad(element, "sink");
    GstCaps* caps = gst_caps_from_string("video/x-raw, format=BGRx, width=8, height=8, framerate=25/1");
    const bool accepted = gst_pad_query_accept_caps(sink, caps);
    gst_caps_unref(caps);
    gst_object_unref(sink);
    return accepted;
}

// The depth is read once and kept until the next input caps are set.
TEST(DeInterlaceCaps, ScreenDepthIsReadOncePerConnection)
{
    FieldPipeline pipeline;
    PublishedDepth deep(32);
    // This query makes the element read 32 and keep it, so the next one still succeeds although 16
    // has been published in between.
    EXPECT_TRUE(AcceptsBgrx(pipeline.Element()));
    PublishScreenBitsPerPixel(16);
    EXPECT_TRUE(AcceptsBgrx(pipeline.Element()));
    PublishScreenBitsPerPixel(32);
    pipeline.Play();
    ASSERT_TRUE(pipeline.Push(0, 0));
    // An output proves that the input caps have been set, and with them the kept depth dropped.
    // Publishing 16 before that point could let the old value answer the last query.
    ASSERT_TRUE(pipeline.WaitForOutputs(1));
    PublishScreenBitsPerPixel(16);
    EXPECT_FALSE(AcceptsBgrx(pipeline.Element()));
}

// X11 counts a 24-bit colour depth even where each pixel takes up 32 bits, so 24 maps to 32 while
// 16 and 32 stay as they are.
TEST(DeInterlaceCaps, HeadlessAndX11DepthsCountAsThirtyTwoBits)
{
    PublishScreenBitsPerPixel(0);
    EXPECT_EQ(ScreenBitsPerPixel(), 32);
    EXPECT_EQ(BitsPerPixelOfScreenDepth(24), 32);
    EXPECT_EQ(BitsPerPixelOfScreenDepth(16), 16);
    EXPECT_EQ(BitsPerPixelOfScreenDepth(32), 32);
}

// The caps of the first picture that reaches the sink of a pipeline with an element named
// "deinterlace", or "not negotiated".
std::string NegotiatedCaps(const std::string& pipelineText, int method)
{
    GstElement* pipeline = gst_parse_launch(pipelineText.c_str(), nullptr);
    if (!pipeline)
        return "no pipeline";
    GstElement* element = gst_bin_get_by_name(GST_BIN(pipeline), "deinterlace");
    // Set before the pipeline starts, so that the first negotiation is already made for this
    // method.
    QueryDeInterlaceConfig(element)->SetMethod(method);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // ASYNC_DONE arrives once the sink holds its first picture, an error when the caps do not fit.
    // After ten seconds without either, the message is null and the result stays "not negotiated".
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
        static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE));
    std::string result = "not negotiated";
    if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE) {
        // The sink may give no sample within a second; the default result then stands.
        if (GstSample* sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), GST_SECOND)) {
            gchar* text = gst_caps_to_string(gst_sample_get_caps(sample));
            // Copies the text, which is freed on the next line. The caps belong to the sample and
            // get no unref of their own.
            result = text;
            g_free(text);
            gst_sample_unref(sample);
        }
    }
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // GStreamer requires an element to be in the NULL state before its last reference goes. This
    // also stops the streaming threads.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(element);
    gst_object_unref(pipeline);
    return result;
}

struct ConvertCase {
    int screenBitsPerPixel;
    int method;
    const char* expected; // parts of the output caps
};

// The source delivers I420 at 25 frames a second, interleaved. Method 3 doubles the rate to 50/1,
// method 1 marks the output progressive, and method 0 leaves the interlacing as it came.
const ConvertCase kConvertCases[] = {
    { 24, 0, "format=(string)BGR" },
    { 32, 1, "format=(string)BGRx" },
    { 16, 1, "format=(string)RGB16" },
    { 32, 3, "framerate=(fraction)50/1" },
    { 32, 1, "interlace-mode=(string)progressive" },
    { 32, 0, "interlace-mode=(string)interleaved" },
};

// The converter before the element picks a layout the element takes; the element never
// converts, and only changes the frame rate and the interlacing of the caps.
TEST(DeInterlaceCaps, ConverterPicksAnAcceptedLayout)
{
    // The pipeline text names the element by its factory, so parsing it depends on this
    // registration.
    ASSERT_TRUE(RegisterDeInterlaceElement());
    for (const ConvertCase& c : kConvertCases) {
        SCOPED_TRACE(testing::Message() << c.screenBitsPerPixel << " bits per pixel, method " << c.method);
        PublishedDepth depth(c.screenBitsPerPixel);
        // I420 is not one of the RGB layouts the element takes, so the pipeline works if
        // videoconvert finds a layout that fits the published depth.
        const std::string caps = NegotiatedCaps(
            "videotestsrc num-buffers=1 ! video/x-raw,format=I420,width=64,height=48,framerate=25/1,"
            "interlace-mode=interleaved ! videoconvert ! brantlowdeinterlace name=deinterlace ! appsink name=sink",
            c.method);
        EXPECT_NE(caps.find(c.expected), std::string::npos) << caps;
    }
}

TEST(DeInterlaceCaps, LayoutTheScreenCannotShowFailsToNegotiate)
{
    ASSERT_TRUE(RegisterDeInterlaceElement());
    PublishedDepth depth(32);
    // BGR needs a 24-bit screen, and with no videoconvert in between nothing can change it. A
    // pipeline that could not even be built would return "no pipeline" and fail the comparison.
    EXPECT_EQ(NegotiatedCaps("videotestsrc num-buffers=1 ! video/x-raw,format=BGR,width=64,height=48 ! "
                             "brantlowdeinterlace name=deinterlace ! appsink name=sink",
                  1),
        "not negotiated");
}

} // namespace
