// The diagnostics text and the box it is drawn in.

#include "deinterlace/diagnostics_overlay.h"
#include "tests/deinterlace/field_pipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

CMediaType Rgb32Frame(LONG width, LONG height)
{
    CMediaType type;
    type.subtype = MediaSubtype::RGB32;
    type.format.AvgTimePerFrame = 200000;
    type.format.bmiHeader.biWidth = width;
    type.format.bmiHeader.biHeight = height;
    type.format.bmiHeader.biBitCount = 32;
    return type;
}

std::string Text(int method, int field, const FieldTimes& times, const CMediaType& type)
{
    char text[1024];
    FormatDiagnostics(DiagnosticsParity(method, field), times, type, method, text, sizeof text);
    return text;
}

std::string LastLine(const std::string& text)
{
    return text.substr(text.rfind('\n') + 1);
}

struct LastLineCase {
    int method;
    int field;
    const char* line;
};

const LastLineCase kLastLines[] = {
    { 0, 0, "avg frame time: 20 ms" },
    { 1, 0, "field: odd" },
    { 2, 0, "field: even" },
    { 3, 1, "field: 1 odd" },
    { 3, 2, "field: 2 even" },
    { 4, 1, "field: 2 even" },
    { 4, 2, "field: 1 odd" },
    // The one output of the frame during which a double-rate method comes into force.
    { 3, 0, "field: even" },
    { 4, 0, "field: 1 odd" },
};

TEST(DiagnosticsText, LastLineNamesTheFieldShown)
{
    for (const LastLineCase& c : kLastLines) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << ", field " << c.field);
        EXPECT_EQ(LastLine(Text(c.method, c.field, {}, Rgb32Frame(720, -576))), c.line);
    }
}

TEST(DiagnosticsText, WholeTextOfAFirstField)
{
    const FieldTimes times { true, 10'000'000, 10'200'000 };
    EXPECT_EQ(Text(3, 1, times, Rgb32Frame(720, -576)),
        "start/stop: [1.000 - 1.020]\n"
        "media sub type: MEDIASUBTYPE_RGB32\n"
        "size: 720 x 576\n"
        "souce rect: 0, 0, 0, 0\n"
        "target rect: 0, 0, 0, 0\n"
        "avg frame time: 20 ms\n"
        "field: 1 odd");
    CMediaType none;
    EXPECT_NE(Text(1, 0, {}, none).find("start/stop: [0.000 - 0.000]\nmedia sub type: GUID_NULL\n"), std::string::npos);
}

TEST(DiagnosticsText, SmallBuffersAreCutAndTerminated)
{
    for (const std::size_t size : { std::size_t(1), std::size_t(16), std::size_t(200) }) {
        SCOPED_TRACE(size);
        std::vector<char> text(size + 8, 'x');
        const std::size_t length
            = FormatDiagnostics(1, {}, Rgb32Frame(720, -576), 3, text.data(), size);
        EXPECT_LT(length, size);
        EXPECT_EQ(std::strlen(text.data()), length);
        EXPECT_EQ(text[size], 'x');
    }
    // Less than 32 characters of room left: no field line.
    char text[160];
    FormatDiagnostics(1, {}, Rgb32Frame(720, -576), 3, text, sizeof text);
    EXPECT_EQ(std::string(text).find("field"), std::string::npos);
}

struct Frame {
    CMediaType type;
    std::vector<BYTE> bytes;
    std::size_t pitch;

    Frame(MediaSubtype subtype, int bitCount, LONG width, LONG height, BYTE fill)
        : pitch(std::size_t(width) * std::size_t(bitCount) / 8)
    {
        type.subtype = subtype;
        type.format.bmiHeader.biWidth = width;
        type.format.bmiHeader.biHeight = height;
        type.format.bmiHeader.biBitCount = WORD(bitCount);
        bytes.assign(pitch * std::size_t(height < 0 ? -height : height), fill);
    }
    void Draw() { DrawDiagnostics(1, {}, type, 1, bytes.data(), LONG(bytes.size())); }
    // Pixel x of stored row y.
    const BYTE* Pixel(int x, int y) const { return bytes.data() + std::size_t(y) * pitch + std::size_t(x) * (type.format.bmiHeader.biBitCount / 8); }
    std::uint16_t Word(int x, int y) const { return std::uint16_t(Pixel(x, y)[0] | Pixel(x, y)[1] << 8); }
};

bool IsBlue32(const BYTE* p) { return p[0] == 255 && p[1] == 0 && p[2] == 0; }
bool IsWhite32(const BYTE* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }

TEST(DiagnosticsBox, WhiteOnBlueInTheTopLeftCorner)
{
    Frame frame(MediaSubtype::RGB32, 32, 640, -200, 0x80);
    frame.Draw();
    EXPECT_TRUE(IsBlue32(frame.Pixel(0, 0)));
    EXPECT_TRUE(IsBlue32(frame.Pixel(0, 100))); // seven lines of 16 pixels
    EXPECT_EQ(frame.Pixel(639, 0)[0], 0x80);
    EXPECT_EQ(frame.Pixel(0, 199)[0], 0x80);
    bool white = false;
    for (int y = 0; y < 100 && !white; ++y) {
        for (int x = 0; x < 300 && !white; ++x)
            white = IsWhite32(frame.Pixel(x, y));
    }
    EXPECT_TRUE(white);
}

TEST(DiagnosticsBox, BottomUpFramesGetItAtTheirLastRows)
{
    Frame frame(MediaSubtype::RGB32, 32, 640, 200, 0x80);
    frame.Draw();
    EXPECT_TRUE(IsBlue32(frame.Pixel(0, 199)));
    EXPECT_EQ(frame.Pixel(0, 0)[0], 0x80);
}

TEST(DiagnosticsBox, SmallFramesAreCoveredAndNotOverrun)
{
    Frame frame(MediaSubtype::RGB32, 32, 40, -10, 0x80);
    frame.bytes.resize(frame.bytes.size() + 64, 0x11);
    frame.type.format.bmiHeader.biHeight = -10;
    DrawDiagnostics(1, {}, frame.type, 1, frame.bytes.data(), LONG(frame.bytes.size() - 64));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(frame.Pixel(x, y)[0], 255) << x << ", " << y;
    }
    for (std::size_t i = frame.bytes.size() - 64; i < frame.bytes.size(); ++i)
        ASSERT_EQ(frame.bytes[i], 0x11);
}

TEST(DiagnosticsBox, SixteenBitFramesKeepTheirOwnLayout)
{
    struct Case {
        MediaSubtype subtype;
        std::uint16_t white;
        std::uint16_t blue;
    };
    for (const Case& c : { Case { MediaSubtype::RGB565, 0xFFFF, 0x001F }, Case { MediaSubtype::RGB555, 0x7FFF, 0x001F } }) {
        SCOPED_TRACE(int(c.subtype));
        Frame frame(c.subtype, 16, 640, -200, 0);
        frame.Draw();
        EXPECT_EQ(frame.Word(0, 0), c.blue);
        bool white = false;
        for (int y = 0; y < 100 && !white; ++y) {
            for (int x = 0; x < 300 && !white; ++x)
                white = frame.Word(x, y) == c.white;
        }
        EXPECT_TRUE(white);
    }
}

TEST(DiagnosticsBox, SwitchedInTheElement)
{
    FieldPipeline pipeline;
    IDeInterlaceConfig* config = pipeline.Config();
    BOOL on = -1;
    ASSERT_EQ(config->GetDiagnostics(&on), S_OK);
    EXPECT_EQ(on, 0);
    ASSERT_EQ(config->SetMethod(1), S_OK);
    pipeline.Play();
    ASSERT_TRUE(pipeline.Push(0, 0));
    ASSERT_TRUE(pipeline.WaitForOutputs(1));
    ASSERT_EQ(config->SetDiagnostics(1), S_OK);
    ASSERT_TRUE(pipeline.Push(1, kFrameTime));
    ASSERT_TRUE(pipeline.WaitForOutputs(2));
    ASSERT_EQ(config->SetDiagnostics(0), S_OK);
    ASSERT_TRUE(pipeline.Push(2, 2 * kFrameTime));
    ASSERT_TRUE(pipeline.Finish());
    const std::vector<FieldOutput> outputs = pipeline.Outputs();
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_FALSE(outputs[0].blueChannelFull);
    EXPECT_EQ(outputs[0].rows, RowsShown::Odd);
    // An 8 x 8 picture lies wholly under the box.
    EXPECT_TRUE(outputs[1].blueChannelFull);
    EXPECT_FALSE(outputs[2].blueChannelFull);
    EXPECT_EQ(outputs[2].rows, RowsShown::Odd);
}

} // namespace
