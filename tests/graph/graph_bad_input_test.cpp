/*
 * Opens missing, foreign, cut-off and undecodable media through CGraphWrapper and checks which
 * error code comes out and what text the user would read. The opening tests go through one helper
 * that makes a fresh graph, expects the opening to throw and hands the message back for closer
 * checks. Where real files cannot bring about a failure reliably, a custom bin or a pad probe
 * stages it, controlling which messages reach the graph and when. Files that lose their tail but
 * can still start are played instead, and judged by how far they get.
 */
#include "tests/graph/graph_fixture.h"
#include "tests/graph/hidden_plugins.h"

#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/locale/locale.h"
#include "tests/row_name.h"

#include <QFile>
#include <QTemporaryDir>

#include <gst/pbutils/missing-plugins.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Opens the file and returns the text the user would see, or fails the test.
// Opening fails with `expected`: the text of its message, for the user in English.
QString OpeningFailure(const std::function<void(CGraphWrapper&)>& open, HRESULT expected, const QString& what)
{
    // Must come before the message is built, since the texts compared by the callers are the
    // English ones.
    SetThreadLocale(kLcidEnglishUs);
    CGraphWrapper graph;
    // The graph has to exist before `open` uses it: without one, opening would fail with
    // E_NOINTERFACE instead of the error under test.
    graph.ResetGraph(false);
    try {
        open(graph);
    } catch (const CComException& e) {
        // A function that returns a value cannot use the ASSERT macros, so a wrong code is
        // recorded and the text is still returned.
        EXPECT_EQ(e.Error(), expected) << qPrintable(what);
        QString text;
        EXPECT_TRUE(e.GetErrorMessage(text, 2048));
        return text;
    }
    // Reached when nothing was thrown. The empty text then also fails the callers' checks on its
    // content.
    ADD_FAILURE() << "opened " << qPrintable(what);
    return {};
}

QString RenderFailure(const QString& path, HRESULT expected)
{
    return OpeningFailure([&](CGraphWrapper& graph) { graph.RenderFile(path); }, expected, path);
}

QString SourceFailure(GstElement* source, HRESULT expected)
{
    // The name is copied into a QString before the opening starts, so the failure text does not
    // depend on the element still being there afterwards.
    return OpeningFailure([&](CGraphWrapper& graph) { graph.RenderSource(source); }, expected, GST_OBJECT_NAME(source));
}

TEST(BadInput, MissingFile)
{
    // The code in the text is the HRESULT form of Win32 error 2: failure bit, facility 7, code 2,
    // hence 0x80070002. What stands between the first and the last line is left open.
    const QString text = RenderFailure("/nonexistent/folder/clip.mp4", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(text.startsWith("The system cannot find the file specified.\n")) << qPrintable(text);
    EXPECT_TRUE(text.endsWith("\nCode: 0x80070002")) << qPrintable(text);
}

TEST(BadInput, FileThatIsNotMedia)
{
    QTemporaryDir folder;
    QFile notes(folder.filePath("notes.avi"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // The name promises a video while the 8400 bytes are plain text, so the refusal has to come
    // from the content.
    notes.write(QByteArray("These are the coach's notes, not a video.\n").repeated(200));
    // Closing flushes the text to disk before the graph reads the file by its name.
    notes.close();
    const QString text = RenderFailure(notes.fileName(), VFW_E_UNKNOWN_FILE_TYPE);
    EXPECT_TRUE(text.startsWith("The media type of this file is not recognized.\n")) << qPrintable(text);
}

TEST(BadInput, TruncatedFileWithoutItsIndex)
{
    // MP4 keeps its index at the end: cut off, nothing can be played.
    const QString cut = TruncatedCopy(TestClip(DefaultClip(ClipFormat::Mp4H264)), 0.6);
    const QString text = RenderFailure(cut, VFW_E_INVALID_FILE_FORMAT);
    EXPECT_TRUE(text.startsWith("The file format is invalid.\n")) << qPrintable(text);
}

// A bin that drops its children's errors, as decodebin does for an element it is still
// bringing up when that element fails at once.
GstBinClass* gParentBinClass = nullptr;

void DropErrors(GstBin* bin, GstMessage* message)
{
    // The handler owns the message it is given: a dropped one must be released here, while one
    // passed on is released by the parent's handler.
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
        gst_message_unref(message);
    else
        gParentBinClass->handle_message(bin, message);
}

GType ErrorDroppingBinType()
{
    // A type name can be registered once per process, so the static keeps the result for later
    // calls.
    static const GType type = [] {
        const GType bin = g_type_register_static_simple(GST_TYPE_BIN, "ErrorDroppingBin", sizeof(GstBinClass),
            [](gpointer klass, gpointer) {
                // The class is set up when the first instance is made, so the parent's handler is
                // known before a message can reach DropErrors.
                gParentBinClass = GST_BIN_CLASS(g_type_class_peek_parent(klass));
                GST_BIN_CLASS(klass)->handle_message = DropErrors;
            },
            sizeof(GstBin), nullptr, GTypeFlags(0));
        return bin;
    }();
    return type;
}

TEST(BadInput, DemuxerWhoseErrorIsDroppedStillFailsTheOpening)
{
    const QString cut = TruncatedCopy(TestClip(DefaultClip(ClipFormat::Mp4H264)), 0.6);
    GstElement* source = GST_ELEMENT(g_object_new(ErrorDroppingBinType(), nullptr));
    GstElement* file = gst_element_factory_make("filesrc", nullptr);
    GstElement* demuxer = gst_element_factory_make("qtdemux", nullptr);
    g_object_set(file, "location", QFile::encodeName(cut).constData(), nullptr);
    // Elements can be linked only inside a common parent, so both go into the bin before the link.
    gst_bin_add_many(GST_BIN(source), file, demuxer, nullptr);
    ASSERT_TRUE(gst_element_link(file, demuxer));
    // The demuxer's error message ends inside the bin, so the opening must notice the failure
    // without it. The returned text is not needed: the code is checked in the helper.
    SourceFailure(source, VFW_E_INVALID_FILE_FORMAT);
}

struct CutRow {
    std::string name;
    ClipFormat format;
};

class TruncatedFile : public ::testing::TestWithParam<CutRow> { };

TEST_P(TruncatedFile, PlaysUpToWhereItBreaks)
{
    CGraphWrapper graph;
    graph.ResetGraph(false);
    const int fd = graph.GetEventHandle();
    graph.RenderFile(TruncatedCopy(TestClip(DefaultClip(GetParam().format)), 0.5));
    // Play the last part before the break only.
    graph.SetCurrentPosition(15 * kClipFrameTime);
    graph.WaitForState();
    graph.Run();
    EventRecorder recorder;
    // Either end is accepted: the stream may simply run out at the cut, or the demuxer may report
    // an error there.
    const bool ended = recorder.WaitFor(graph, fd, EC_COMPLETE, 8000);
    bool aborted = false;
    for (const EventRecorder::Event& event : recorder.events)
        aborted |= event.code == EC_ERRORABORT;
    EXPECT_TRUE(ended || aborted);
    // The frame where the file breaks off may be half decoded: judge by the position.
    const REFERENCE_TIME reached = graph.GetCurrentPosition();
    // Playback starts at frame 15, so passing frame 20 proves that it really ran. The upper bound
    // proves that it ended early, as half of the file is gone.
    EXPECT_GT(reached, 20 * kClipFrameTime);
    EXPECT_LT(reached, 74 * kClipFrameTime);
}

INSTANTIATE_TEST_SUITE_P(Formats, TruncatedFile, ::testing::Values(
    CutRow { "AviMpeg4Mp2", ClipFormat::AviMpeg4Mp2 },
    CutRow { "MpegPs", ClipFormat::MpegPs }
), RowName());

TEST(BadInput, MissingDecoderNamesTheCodecAndThePackage)
{
    ClipRequest videoOnly = DefaultClip(ClipFormat::AviMpeg4Mp2);
    // With a sound stream the file would still have something to play; alone, the undecodable
    // video must fail the opening.
    videoOnly.audio = false;
    const QString path = TestClip(videoOnly);
    // Hidden after the clip has been made, and until the test ends, so that only the opening runs
    // without the decoder.
    CHiddenDecoders hidden("video/mpeg, mpegversion=(int)4, systemstream=(boolean)false");
    EXPECT_EQ(RenderFailure(path, VFW_E_UNSUPPORTED_STREAM).toStdString(),
        "Cannot play back the file. The format is not supported.\n"
        "The DivX MPEG-4 Version 4 decoder is not installed.\n"
        "Install the package gstreamer1.0-libav to play it.\n"
        "Code: 0x80040265");
}

// Stands in for decodebin at its worst: the error first, and the message naming the missing
// decoder only a moment later. No frame gets through.
GstPadProbeReturn ReportMissingDecoderAfterItsError(GstPad* pad, GstPadProbeInfo*, gpointer reported)
{
    // `exchange` returns the old value, so the first buffer makes the report and later ones are
    // dropped at once.
    if (static_cast<std::atomic<bool>*>(reported)->exchange(true))
        return GST_PAD_PROBE_DROP;
    GstElement* element = gst_pad_get_parent_element(pad);
    GError* error = g_error_new_literal(GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN, "no suitable plugins found");
    gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), error, nullptr));
    // The message holds its own copy of the error, so this one is freed here; the message itself
    // now belongs to the post call.
    g_error_free(error);
    // Runs on the source's streaming thread, so the delay leaves the opening thread time to see
    // the error while the decoder's name is still to come.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    GstCaps* caps = gst_caps_from_string("video/x-divx, divxversion=(int)4");
    gst_element_post_message(element, gst_missing_decoder_message_new(element, caps));
    gst_caps_unref(caps);
    gst_object_unref(element);
    return GST_PAD_PROBE_DROP;
}

TEST(BadInput, MissingDecoderReportedAfterTheErrorIsStillNamed)
{
    // The probe writes to this through a pointer. The graph lives inside the helper and is gone
    // before this goes out of scope.
    std::atomic<bool> reported = false;
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    GstPad* pad = gst_element_get_static_pad(source, "src");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, ReportMissingDecoderAfterItsError, &reported, nullptr);
    gst_object_unref(pad);
    const QString text = SourceFailure(source, VFW_E_UNSUPPORTED_STREAM);
    EXPECT_TRUE(text.contains("The DivX MPEG-4 Version 4 decoder is not installed.\n")) << qPrintable(text);
}

} // namespace
