/*
 * Starts GStreamer through gst_init_check, which reports a failure instead of ending the process,
 * and passes its message on.
 */
#include "platform/media/media_runtime.h"

#include <gst/gst.h>

bool InitializeMediaRuntime(QString* error)
{
    GError* failure = nullptr;
    if (gst_init_check(nullptr, nullptr, &failure))
        return true;
    if (error)
        *error = QString::fromUtf8(failure ? failure->message : "GStreamer could not be initialised");
    g_clear_error(&failure);
    return false;
}
