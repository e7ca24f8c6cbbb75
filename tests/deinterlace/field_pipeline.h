#pragma once
// A real pipeline for the deinterlace element: appsrc -> brantlowdeinterlace -> appsink, fed
// small frames whose picture rows differ, so that every output tells which input frame and
// which rows (a copy, the odd field or the even field) it was built from.

#include "deinterlace/deinterlace_element.h"

#include <gst/gst.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

enum class RowsShown { Copy, Odd, Even, Other };

struct FieldOutput {
    int frame = -1;
    RowsShown rows = RowsShown::Other;
    GstClockTime pts = GST_CLOCK_TIME_NONE;
    GstClockTime duration = GST_CLOCK_TIME_NONE;
    guint flags = 0;
    int fpsN = 0;
    int fpsD = 1;
    bool blueChannelFull = false; // every pixel's blue byte is 255, as under the diagnostics box
};

inline constexpr GstClockTime kFrameTime = 40 * GST_MSECOND;

class FieldPipeline {
public:
    // BGRx frames of 8 x 8 at 25 frames per second, in a pipeline in the NULL state.
    FieldPipeline();
    ~FieldPipeline();
    FieldPipeline(const FieldPipeline&) = delete;
    FieldPipeline& operator=(const FieldPipeline&) = delete;

    GstElement* Pipeline() const { return m_pipeline; }
    GstElement* Element() const { return m_element; }
    IDeInterlaceConfig* Config() const { return m_config.Get(); }

    // The sink does not preroll asynchronously, so every element plays when this returns.
    void Play() { gst_element_set_state(m_pipeline, GST_STATE_PLAYING); }
    void Pause() { gst_element_set_state(m_pipeline, GST_STATE_PAUSED); }
    // Frame number n, its bytes B = n, G = the stored row's number, R = 0x40.
    bool Push(int frame, GstClockTime pts, GstClockTime duration = kFrameTime, guint flags = 0);
    // Waits until count outputs have left the element; false after a few seconds.
    bool WaitForOutputs(std::size_t count);
    // Ends the stream and waits until every output has reached the sink.
    bool Finish();
    // A flushing seek to position; the frames pushed after it start the new segment.
    bool Seek(GstClockTime position);
    std::vector<FieldOutput> Outputs();

private:
    static GstPadProbeReturn Record(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    GstElement* m_pipeline = nullptr;
    GstElement* m_source = nullptr;
    GstElement* m_element = nullptr;
    ComPtr<IDeInterlaceConfig> m_config;
    std::mutex m_mutex;
    std::condition_variable m_recorded;
    std::vector<FieldOutput> m_outputs;
};

// Readable names of the rows for test messages.
const char* RowsName(RowsShown rows);
