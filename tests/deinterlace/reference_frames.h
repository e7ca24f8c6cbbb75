#pragma once
// Test side of the field kernels: pixel formats described channel by channel, pictures as
// plain pixel values, frames stored in any row order and pitch, and a reference processor
// written straight from the rules, one output pixel at a time.

#include "deinterlace/media_type.h"

#include <random>
#include <string>
#include <vector>

struct Channel {
    int shift;
    int bits;
};

struct PixelFormat {
    MediaSubtype subtype;
    const char* name;
    int bytes;
    std::vector<Channel> channels;
    DWORD otherBits; // bits of a pixel that are no colour channel
    bool averageKeepsFirstOther; // averaged pixels take the other bits of the first row, else 0
};

const std::vector<PixelFormat>& AllPixelFormats();
const PixelFormat& FormatOf(MediaSubtype subtype);

// Rows in the order the field patterns number them: row 0 is the picture's bottom line.
using Picture = std::vector<std::vector<DWORD>>;

Picture RandomPicture(const PixelFormat& format, int width, int height, std::mt19937& random);
Picture UniformPicture(const PixelFormat& format, int width, int height, int channelValue);

// How a frame lies in memory: bytes of padding after each row, and the row order.
struct Storage {
    int padding = 0;
    bool topDown = false;
    std::string Name() const;
};

struct StoredFrame {
    CMediaType type;
    std::vector<BYTE> bytes; // exactly up to the end of the last stored row
};

CMediaType MakeMediaType(const PixelFormat& format, int width, int height, const Storage& storage);
StoredFrame StorePicture(const Picture& picture, const PixelFormat& format, const Storage& storage);
Picture LoadPicture(const std::vector<BYTE>& bytes, const PixelFormat& format, int width, int height,
    const Storage& storage);
// The padding bytes of a stored frame, in memory order.
std::vector<BYTE> PaddingBytes(const std::vector<BYTE>& bytes, const PixelFormat& format, int width, int height,
    const Storage& storage);

struct Settings {
    int method;
    int field;
    int interpolation;
    int sharpen;
    std::string Name() const;
};

// The frame the processor must build from src (methods 1..4).
Picture ReferenceOutput(const Picture& src, const PixelFormat& format, const Settings& settings);
// The sharpening step alone, applied to a finished frame.
Picture ReferenceSharpen(const Picture& frame, const PixelFormat& format, int level);
