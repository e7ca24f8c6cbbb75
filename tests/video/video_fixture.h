#pragma once
// Real pipelines that feed the video window, and helpers to wait for and look at what it shows.

#include "platform/rect.h"
#include "platform/video/video_renderer.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>

inline void PrintTo(const RECT& rect, std::ostream* out)
{
    *out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}

// The frame a pipeline ending in "appsink name=sink" prerolls, as a sink hands it over; null
// (and a failure) when the description does not parse.
inline GstSample* PrerolledSample(const QString& description)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (error) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return nullptr;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    GstSample* sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), 5 * GST_SECOND);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return sample;
}

// videotestsrc ! capsfilter ! brantlowvideosink, paused on its first frame.
class RendererPipeline {
public:
    explicit RendererPipeline(const QString& caps, const char* pattern = "smpte100")
    {
        EXPECT_TRUE(RegisterVideoRenderer());
        const QString description = QString("videotestsrc pattern=%1 ! capsfilter name=filter caps=\"%2\" ! %3 name=sink")
                                        .arg(pattern, caps, kVideoRendererFactory);
        GError* error = nullptr;
        m_pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
        EXPECT_EQ(error, nullptr) << (error ? error->message : "");
        if (error)
            g_error_free(error);
        m_renderer = gst_bin_get_by_name(GST_BIN(m_pipeline), "sink");
        m_filter = gst_bin_get_by_name(GST_BIN(m_pipeline), "filter");
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
        EXPECT_EQ(gst_element_get_state(m_pipeline, nullptr, nullptr, 5 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
    }
    ~RendererPipeline()
    {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_filter);
        gst_object_unref(m_renderer);
        gst_object_unref(m_pipeline);
    }
    RendererPipeline(const RendererPipeline&) = delete;
    RendererPipeline& operator=(const RendererPipeline&) = delete;

    GstElement* Renderer() const { return m_renderer; }
    GstElement* Pipeline() const { return m_pipeline; }

    // New caps take effect with the frame that a flushing seek prerolls.
    void ChangeCaps(const QString& caps)
    {
        GstCaps* parsed = gst_caps_from_string(caps.toUtf8().constData());
        g_object_set(m_filter, "caps", parsed, nullptr);
        gst_caps_unref(parsed);
        gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH), 0);
        EXPECT_EQ(gst_element_get_state(m_pipeline, nullptr, nullptr, 5 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
    }

private:
    GstElement* m_pipeline = nullptr;
    GstElement* m_renderer = nullptr;
    GstElement* m_filter = nullptr;
};

// Runs the event loop until `done` holds; false after `timeoutMs`.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The bars of videotestsrc's "smpte100" pattern, left to right.
inline const QColor kBars[7] = { QColor(255, 255, 255), QColor(255, 255, 0), QColor(0, 255, 255), QColor(0, 255, 0),
    QColor(255, 0, 255), QColor(255, 0, 0), QColor(0, 0, 255) };

// Close enough for a colour that went through chroma subsampling and 5-bit channels.
inline ::testing::AssertionResult ColourNear(const QImage& image, int x, int y, QColor expected, int tolerance = 20)
{
    const QColor actual = image.pixelColor(x, y);
    if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << qPrintable(actual.name()) << ", expected "
                                         << qPrintable(expected.name());
}

// Checks the seven bars across the picture `left`..`left + width` on row `y`.
inline void ExpectBars(const QImage& image, int left, int width, int y)
{
    for (int bar = 0; bar < 7; ++bar)
        EXPECT_TRUE(ColourNear(image, left + (2 * bar + 1) * width / 14, y, kBars[bar])) << "bar " << bar;
}
