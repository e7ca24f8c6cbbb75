/*
 * Builds test pictures, lays them out in memory as frames and computes, one pixel at a time, the
 * deinterlaced and sharpened result to compare with. StorePicture and LoadPicture turn pixel
 * values into bytes and back, and both find their rows through RowOffset, so row order and padding
 * stay out of the picture arithmetic. ReferenceOutput rebuilds rows with Average and, when
 * sharpening is on, passes the finished picture to ReferenceSharpen. The channel table in
 * AllPixelFormats drives the colour arithmetic for every format.
 */
#include "tests/deinterlace/reference_frames.h"

#include <stdexcept>

namespace {

DWORD ChannelValue(DWORD pixel, const Channel& channel)
{
    return (pixel >> channel.shift) & ((1u << channel.bits) - 1);
}

int ChannelMax(const Channel& channel)
{
    return (1 << channel.bits) - 1;
}

// Joins the bytes lowest first, so 0x11 0x22 0x33 reads as 0x332211 whatever the byte order of the
// machine. WritePixel is the exact inverse.
DWORD ReadPixel(const BYTE* bytes, int size)
{
    DWORD pixel = 0;
    for (int i = 0; i < size; ++i)
        pixel |= DWORD { bytes[i] } << (8 * i);
    return pixel;
}

void WritePixel(BYTE* bytes, int size, DWORD pixel)
{
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>(pixel >> (8 * i));
}

int Pitch(const PixelFormat& format, int width, const Storage& storage)
{
    return width * format.bytes + storage.padding;
}

std::size_t RowOffset(const PixelFormat& format, int width, int height, const Storage& storage, int row)
{
    // Picture rows count from the bottom: in a top-down frame of 4 rows, picture row 0 is stored
    // row 3.
    const int storedRow = storage.topDown ? height - 1 - row : row;
    return static_cast<std::size_t>(storedRow) * static_cast<std::size_t>(Pitch(format, width, storage));
}

std::size_t FrameBytes(const PixelFormat& format, int width, int height, const Storage& storage)
{
    // The last row counts without its padding: 5 RGB24 pixels by 3 rows with padding 1 take 2 * 16
    // + 15 = 47 bytes.
    return static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(Pitch(format, width, storage))
        + static_cast<std::size_t>(width * format.bytes);
}

// Floor division, so that negative sums round down as an arithmetic shift does.
int FloorDivide(int value, int divisor)
{
    // Plain division rounds toward zero; here -5 by 4 becomes -((5 + 3) / 4) = -2. The divisor
    // must be positive.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

DWORD Average(const PixelFormat& format, DWORD first, DWORD second)
{
    // Only the first pixel can supply the other bits, so swapping the arguments can change an
    // ARGB32 result.
    DWORD out = format.averageKeepsFirstOther ? first & format.otherBits : 0;
    for (const Channel& channel : format.channels)
        out |= ((ChannelValue(first, channel) + ChannelValue(second, channel)) / 2) << channel.shift;
    return out;
}

DWORD SharpenPixel(const PixelFormat& format, int level, const Picture& frame, int x, int y)
{
    const DWORD centre = frame[y][x];
    DWORD out = centre & format.otherBits;
    for (const Channel& channel : format.channels) {
        const int m = static_cast<int>(ChannelValue(centre, channel));
        const int around = static_cast<int>(ChannelValue(frame[y - 1][x], channel) + ChannelValue(frame[y + 1][x], channel)
            + ChannelValue(frame[y][x - 1], channel) + ChannelValue(frame[y][x + 1], channel));
        // At level 1 a channel of 200 among four neighbours of 100 gives (1600 - 400) / 4 = 300,
        // which the clamp cuts to 255. In a flat area around is 4 * m, and the result is m at any
        // level.
        const int v = FloorDivide(8 * level * m - (2 * level - 1) * around, 4);
        const int clamped = v <= 0 ? 0 : (v >= ChannelMax(channel) ? ChannelMax(channel) : v);
        out |= static_cast<DWORD>(clamped) << channel.shift;
    }
    return out;
}

} // namespace

const std::vector<PixelFormat>& AllPixelFormats()
{
    static const std::vector<PixelFormat> formats {
        { MediaSubtype::RGB24, "RGB24", 3, { { 0, 8 }, { 8, 8 }, { 16, 8 } }, 0, false },
        { MediaSubtype::RGB32, "RGB32", 4, { { 0, 8 }, { 8, 8 }, { 16, 8 } }, 0xFF000000u, false },
        { MediaSubtype::ARGB32, "ARGB32", 4, { { 0, 8 }, { 8, 8 }, { 16, 8 } }, 0xFF000000u, true },
        { MediaSubtype::RGB555, "RGB555", 2, { { 0, 5 }, { 5, 5 }, { 10, 5 } }, 0x8000u, false },
        { MediaSubtype::RGB565, "RGB565", 2, { { 0, 5 }, { 5, 6 }, { 11, 5 } }, 0, false },
    };
    return formats;
}

const PixelFormat& FormatOf(MediaSubtype subtype)
{
    for (const PixelFormat& format : AllPixelFormats()) {
        if (format.subtype == subtype)
            return format;
    }
    throw std::invalid_argument("no such pixel format");
}

Picture RandomPicture(const PixelFormat& format, int width, int height, std::mt19937& random)
{
    // A 32-bit shift by 32 is undefined, so four-byte pixels get their mask directly. Without the
    // mask, bits above the pixel's bytes would be lost in storing and a loaded picture would
    // differ.
    const DWORD mask = format.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * format.bytes)) - 1;
    Picture picture(static_cast<std::size_t>(height), std::vector<DWORD>(static_cast<std::size_t>(width)));
    for (auto& row : picture) {
        for (DWORD& pixel : row)
            pixel = static_cast<DWORD>(random()) & mask;
    }
    return picture;
}

// The value is not masked, so it must fit the narrowest channel: 32 in RGB555 would spill into the
// channel above. The other bits stay 0.
Picture UniformPicture(const PixelFormat& format, int width, int height, int channelValue)
{
    DWORD pixel = 0;
    for (const Channel& channel : format.channels)
        pixel |= static_cast<DWORD>(channelValue) << channel.shift;
    return Picture(static_cast<std::size_t>(height), std::vector<DWORD>(static_cast<std::size_t>(width), pixel));
}

std::string Storage::Name() const
{
    return std::string(topDown ? "top-down" : "bottom-up") + " padding " + std::to_string(padding);
}

CMediaType MakeMediaType(const PixelFormat& format, int width, int height, const Storage& storage)
{
    CMediaType type;
    type.subtype = format.subtype;
    type.format.bmiHeader.biWidth = width;
    type.format.bmiHeader.biHeight = storage.topDown ? -height : height;
    type.format.bmiHeader.biBitCount = static_cast<WORD>(8 * format.bytes);
    type.rowPitch = storage.padding == 0 ? 0 : Pitch(format, width, storage);
    return type;
}

StoredFrame StorePicture(const Picture& picture, const PixelFormat& format, const Storage& storage)
{
    const int height = static_cast<int>(picture.size());
    const int width = static_cast<int>(picture[0].size());
    // The filler byte survives only between rows, where a changed value shows that something wrote
    // into the padding.
    StoredFrame frame { MakeMediaType(format, width, height, storage),
        std::vector<BYTE>(FrameBytes(format, width, height, storage), 0x5A) };
    for (int y = 0; y < height; ++y) {
        BYTE* row = frame.bytes.data() + RowOffset(format, width, height, storage, y);
        for (int x = 0; x < width; ++x)
            WritePixel(row + x * format.bytes, format.bytes, picture[y][x]);
    }
    return frame;
}

Picture LoadPicture(const std::vector<BYTE>& bytes, const PixelFormat& format, int width, int height,
    const Storage& storage)
{
    Picture picture(static_cast<std::size_t>(height), std::vector<DWORD>(static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        const BYTE* row = bytes.data() + RowOffset(format, width, height, storage, y);
        for (int x = 0; x < width; ++x)
            picture[y][x] = ReadPixel(row + x * format.bytes, format.bytes);
    }
    return picture;
}

std::vector<BYTE> PaddingBytes(const std::vector<BYTE>& bytes, const PixelFormat& format, int width, int height,
    const Storage& storage)
{
    std::vector<BYTE> padding;
    const int pitch = Pitch(format, width, storage);
    // There are only height - 1 gaps, since the buffer ends with the last row's pixels. Walking
    // stored rows makes the row order irrelevant.
    for (int storedRow = 0; storedRow + 1 < height; ++storedRow) {
        const auto rowEnd = bytes.begin() + storedRow * pitch + width * format.bytes;
        padding.insert(padding.end(), rowEnd, rowEnd + storage.padding);
    }
    return padding;
}

std::string Settings::Name() const
{
    return "method " + std::to_string(method) + " field " + std::to_string(field) + " interpolation "
        + std::to_string(interpolation) + " sharpen " + std::to_string(sharpen);
}

Picture ReferenceOutput(const Picture& src, const PixelFormat& format, const Settings& settings)
{
    const int height = static_cast<int>(src.size());
    // True means the odd rows are rebuilt from the even ones. Method 2 always gives false, and
    // methods 3 and 4 choose opposite fields for the same field value.
    const bool odd = settings.method == 1 || (settings.method == 3 && settings.field == 1)
        || (settings.method == 4 && settings.field != 1);
    const bool averaging = settings.interpolation != 0;
    Picture out = src;
    for (int y = 0; y < height; ++y) {
        // Row 0 is kept in both cases because it has no row below, which also keeps src[y - 1] in
        // range. With odd false and 5 rows, rows 0, 1 and 3 stay and rows 2 and 4 are rebuilt.
        const bool takenOver = odd ? y % 2 == 0 : (y % 2 == 1 || y == 0);
        if (takenOver)
            continue;
        // A rebuilt row lies between two rows of the field; without the one above it repeats
        // the one below.
        if (averaging && y + 1 < height) {
            for (std::size_t x = 0; x < out[y].size(); ++x)
                out[y][x] = Average(format, src[y - 1][x], src[y + 1][x]);
        } else {
            out[y] = src[y - 1];
        }
    }
    // Sharpening runs on the completed picture, so its neighbours include rebuilt rows.
    if (settings.interpolation == 2 && settings.sharpen > 0)
        out = ReferenceSharpen(out, format, settings.sharpen);
    return out;
}

Picture ReferenceSharpen(const Picture& frame, const PixelFormat& format, int level)
{
    const int height = static_cast<int>(frame.size());
    const int width = static_cast<int>(frame[0].size());
    Picture out = frame;
    if (height < 4 || width < 3)
        return out;
    // The two highest rows stay unsharpened but only one at the bottom: with 4 rows just y = 1
    // changes. Reading from frame and writing to out keeps sharpened values from feeding into
    // later pixels.
    for (int y = 1; y <= height - 3; ++y) {
        for (int x = 1; x <= width - 2; ++x)
            out[y][x] = SharpenPixel(format, level, frame, x, y);
    }
    return out;
}
