/*
 * Describes an output frame in a few lines of text and paints them into the frame's own pixels.
 * DrawDiagnostics has FormatDiagnostics write the text, measures it, paints it into a separate
 * image, converts that to the frame's pixel layout and copies it in row by row. Nothing is kept
 * between calls, so the text is laid out anew for each frame drawn.
 */
#include "deinterlace/diagnostics_overlay.h"

#include "deinterlace/frame_layout.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kTextSize = 1024;
constexpr double kUnitsPerSecond = 10'000'000.0;

// The picture's own layout, so that white stays white in every one of them.
QImage::Format ImageFormatOf(MediaSubtype subtype)
{
    // RGB24 rows store blue first, hence BGR888; Qt's RGB888 would turn the blue box red.
    // Format_RGB16 is Qt's name for 5-6-5. Format_Invalid makes DrawDiagnostics leave the frame
    // alone.
    switch (subtype) {
    case MediaSubtype::RGB24:
        return QImage::Format_BGR888;
    case MediaSubtype::RGB32:
        return QImage::Format_RGB32;
    case MediaSubtype::ARGB32:
        return QImage::Format_ARGB32;
    case MediaSubtype::RGB555:
        return QImage::Format_RGB555;
    case MediaSubtype::RGB565:
        return QImage::Format_RGB16;
    case MediaSubtype::None:
        break;
    }
    return QImage::Format_Invalid;
}

} // namespace

int DiagnosticsParity(int method, int field)
{
    // Method 4 shows the even field first, so output 1 gives 2 and output 2 gives 1. Output 0 also
    // gives 1, matching CFieldProcessor::Process, which builds the odd field for it.
    if (method == 4)
        return field == 1 ? 2 : 1;
    return field;
}

const char* SubtypeName(MediaSubtype subtype)
{
    switch (subtype) {
    case MediaSubtype::RGB555:
        return "MEDIASUBTYPE_RGB555";
    case MediaSubtype::RGB565:
        return "MEDIASUBTYPE_RGB565";
    case MediaSubtype::RGB24:
        return "MEDIASUBTYPE_RGB24";
    case MediaSubtype::RGB32:
        return "MEDIASUBTYPE_RGB32";
    case MediaSubtype::ARGB32:
        return "MEDIASUBTYPE_ARGB32";
    case MediaSubtype::None:
        break;
    }
    return "GUID_NULL";
}

std::size_t FormatDiagnostics(int parity, const FieldTimes& times, const CMediaType& type, int method, char* text,
    std::size_t size)
{
    if (!text || size == 0)
        return 0;
    const VIDEOINFOHEADER& format = type.format;
    const double start = times.valid ? double(times.start) / kUnitsPerSecond : 0.0;
    const double stop = times.valid ? double(times.stop) / kUnitsPerSecond : 0.0;
    const int written = std::snprintf(text, size,
        "start/stop: [%.03lf - %.03lf]\nmedia sub type: %s\nsize: %d x %d\nsouce rect: %ld, %ld, %ld, %ld\n"
        "target rect: %ld, %ld, %ld, %ld\navg frame time: %lld ms",
        start, stop, SubtypeName(type.subtype), int(format.bmiHeader.biWidth), std::abs(int(format.bmiHeader.biHeight)),
        long(format.rcSource.left), long(format.rcSource.top), long(format.rcSource.right),
        long(format.rcSource.bottom), long(format.rcTarget.left), long(format.rcTarget.top),
        long(format.rcTarget.right), long(format.rcTarget.bottom), static_cast<long long>(format.AvgTimePerFrame / 10000));
    if (written < 0)
        return 0;
    // snprintf returns the length of the uncut text, so a cut one is reported as size - 1. The
    // field line is added only when more than 32 bytes remain: with size 1024, up to length 991.
    // Testing size < 32 first keeps the unsigned size - 32 from wrapping round.
    std::size_t length = static_cast<std::size_t>(written);
    if (length >= size || size < 32 || length >= size - 32)
        return std::min(length, size - 1);
    if (parity == 0 && method == 0)
        return length;

    // The name follows the field really built: method 3 with parity 0 reads "even", as Process
    // builds the even field for its output 0.
    const char* name = "odd";
    if (method == 2)
        name = "even";
    else if (method == 3 || method == 4)
        name = parity == 1 ? "odd" : "even";
    char field[32];
    if (parity != 0)
        std::snprintf(field, sizeof field, "\nfield: %d %s", parity, name);
    else
        std::snprintf(field, sizeof field, "\nfield: %s", name);
    std::snprintf(text + length, size - length, "%s", field);
    return std::strlen(text);
}

void DrawDiagnostics(int parity, const FieldTimes& times, const CMediaType& type, int method, BYTE* frame, LONG length)
{
    // The bit count must match the subtype because the copy length below comes from the layout
    // while the pixels come from an image in the subtype's format; a mismatch could read past its
    // scan lines.
    const QImage::Format imageFormat = ImageFormatOf(type.subtype);
    const FrameLayout layout = FrameLayout::FromMediaType(type);
    // Fonts need the application's font database.
    if (!frame || imageFormat == QImage::Format_Invalid || !layout.FitsIn(length)
        || layout.bitsPerPixel != BitsPerPixelOf(type.subtype) || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;

    char text[kTextSize];
    FormatDiagnostics(parity, times, type, method, text, sizeof text);
    const QString message = QString::fromLatin1(text);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(16);
    const QRect frameRect(0, 0, layout.width, layout.height);
    // Cutting the box to the picture keeps the copy below inside the frame's rows, and its row
    // index from going negative.
    const QRect box = QFontMetrics(font).boundingRect(frameRect, Qt::AlignLeft | Qt::AlignTop, message) & frameRect;
    if (box.isEmpty())
        return;

    // Painted in one 32-bit format whatever the frame's layout; converting to ARGB32 afterwards
    // gives opaque pixels.
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    {
        // The scope ends the painter before image is reassigned, as a QImage must not be replaced
        // while it is being painted on.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, message);
    }
    image = image.convertToFormat(imageFormat);
    // Pixel bytes only, without the padding of QImage's scan lines: 101 pixels at 24 bits make 303
    // bytes in a 304-byte line, and copying the padding would damage the pixel to the right.
    const std::size_t boxBytes = static_cast<std::size_t>(box.width()) * std::size_t(layout.bitsPerPixel) / 8;
    // Picture line i from the top is layout row H - 1 - i, whatever the storage order.
    for (int i = 0; i < box.height(); ++i)
        std::memcpy(layout.Row(frame, layout.height - 1 - i), image.constScanLine(i), boxBytes);
}
