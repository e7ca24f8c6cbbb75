#pragma once
// The media runtime (GStreamer) of the process: started once before any graph exists.

#include <QString>

// Initialises GStreamer; false with the reason in `error` when it cannot start.
// Safe to call more than once. GStreamer stays up until the process ends.
bool InitializeMediaRuntime(QString* error = nullptr);
