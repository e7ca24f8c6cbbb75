#pragma once
// What the media runtime reports when a file cannot be played, as the exception the user sees.

#include "platform/errors/exception.h"

#include <QStringList>

#include <gst/gst.h>

// The HRESULT of a runtime error and its own message as the cause.
CComException ErrorMessageFailure(GstMessage* error);

// A decoder the runtime looked for and did not find, from its missing-plugin message.
struct MissingDecoder {
    QString description;     // the runtime's name of the element ("MPEG-4 Video decoder")
    QString installerDetail; // ends in "decoder-<media type>"
};

// The failure of a file whose decoders are missing: names each codec and the Debian package
// that provides it, where known.
CComException MissingDecoderFailure(const QList<MissingDecoder>& missing);
