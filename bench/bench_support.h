#pragma once
// Small measuring helpers that several benchmarks share.

#include "platform/media/media_runtime.h"

#include <gst/gst.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// CPU seconds of the whole process, or of the calling thread alone.
inline double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a pipeline to its end; false on an error or after `timeoutMs`.
inline bool RunToEnd(GstElement* pipeline, int timeoutMs)
{
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutMs) * GST_MSECOND,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    return ended;
}

// The median, or -1 of none.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// The media runtime up, or false with the cause printed.
inline bool InitializeBenchRuntime()
{
    QString error;
    if (InitializeMediaRuntime(&error))
        return true;
    std::fprintf(stderr, "media runtime: %s\n", qPrintable(error));
    return false;
}
