/*
 * Turns what GStreamer reports about unplayable media into a CComException, by two independent
 * routes. An error message is unpacked into its GError, whose domain and code choose the HRESULT
 * and whose text becomes the detail. A list of missing decoders gets one fixed HRESULT and a text
 * built line by line, with packages looked up in a constant table. Both routes return the
 * exception and leave the throwing to the caller.
 */
#include "graph/media_failure.h"

#include "platform/errors/error_text.h"
#include "platform/errors/media_errors.h"
#include "res/strings.h"

#include <array>
#include <utility>

namespace {

// Codes are numbered separately within each GError domain, so the domain has to be compared before
// the code means anything. The pointer is read at once, so the caller must rule out null. A domain
// or code without a case of its own ends as E_FAIL.
HRESULT HresultOf(const GError* error)
{
    if (error->domain == GST_RESOURCE_ERROR) {
        switch (error->code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        case GST_RESOURCE_ERROR_OPEN_READ:
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
            return E_ACCESSDENIED;
        default:
            return E_FAIL;
        }
    }
    if (error->domain == GST_STREAM_ERROR) {
        switch (error->code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
            return VFW_E_UNKNOWN_FILE_TYPE;
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
            return VFW_E_UNSUPPORTED_STREAM;
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_FORMAT:
            return VFW_E_INVALID_FILE_FORMAT;
        default:
            return E_FAIL;
        }
    }
    if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
        return VFW_E_UNSUPPORTED_STREAM;
    return E_FAIL;
}

// Debian packages of the decoders, by the media type the decoder is missing for.
constexpr std::array<std::pair<const char*, const char*>, 14> kDecoderPackages { {
    { "video/x-h264", "gstreamer1.0-libav" },
    { "video/x-h265", "gstreamer1.0-libav" },
    { "video/mpeg", "gstreamer1.0-libav" },
    { "video/x-divx", "gstreamer1.0-libav" },
    { "video/x-xvid", "gstreamer1.0-libav" },
    { "video/x-wmv", "gstreamer1.0-libav" },
    { "video/x-dv", "gstreamer1.0-plugins-good" },
    { "video/x-vp8", "gstreamer1.0-plugins-good" },
    { "video/x-vp9", "gstreamer1.0-plugins-good" },
    { "audio/mpeg", "gstreamer1.0-plugins-good" },
    { "audio/x-ac3", "gstreamer1.0-plugins-ugly" },
    { "audio/x-vorbis", "gstreamer1.0-plugins-base" },
    { "audio/x-opus", "gstreamer1.0-plugins-base" },
    { "video/x-theora", "gstreamer1.0-plugins-base" },
} };

// The detail ends in "decoder-<caps>"; the caps' name picks the package.
QString PackageOf(const QString& installerDetail)
{
    const QString request = installerDetail.section(QLatin1Char('|'), -1);
    if (!request.startsWith(QLatin1String("decoder-")))
        return {};
    // 8 is the length of "decoder-". From "decoder-video/x-h264, profile=high" this leaves
    // "video/x-h264", cut at the first comma, and the table answers gstreamer1.0-libav.
    const QString mediaType = request.mid(8).section(QLatin1Char(','), 0, 0).trimmed();
    for (const auto& [type, package] : kDecoderPackages) {
        if (mediaType == QLatin1String(type))
            return QString::fromLatin1(package);
    }
    // Empty for an unlisted type: the caller then leaves out the install line but still names the
    // decoder.
    return {};
}

} // namespace

CComException ErrorMessageFailure(GstMessage* error)
{
    GError* failure = nullptr;
    gst_message_parse_error(error, &failure, nullptr);
    const HRESULT hr = failure ? HresultOf(failure) : E_FAIL;
    const QString detail = failure ? QString::fromUtf8(failure->message) : QString();
    // The parsed error is our own copy to free, so code and text are taken from it first.
    g_clear_error(&failure);
    return CComException(hr, detail);
}

CComException MissingDecoderFailure(const QList<MissingDecoder>& missing)
{
    QStringList lines;
    for (const MissingDecoder& decoder : missing) {
        lines << LoadString(IDS_MISSING_DECODER).arg(decoder.description);
        const QString package = PackageOf(decoder.installerDetail);
        if (!package.isEmpty())
            lines << LoadString(IDS_INSTALL_PACKAGE).arg(package);
    }
    return CComException(VFW_E_UNSUPPORTED_STREAM, lines.join(u'\n'));
}
