/*
 * Checks the in-memory IStream: writing at the end makes it longer, reads that reach the end
 * return S_FALSE, refused seeks leave the reported position alone, and references are counted
 * across interfaces.
 */
#include "platform/com/stream.h"

#include <gtest/gtest.h>

#include <array>

namespace {

std::array<std::byte, 4> Bytes(int a, int b, int c, int d)
{
    return { std::byte(a), std::byte(b), std::byte(c), std::byte(d) };
}

TEST(MemoryStream, ReadsBackWhatWasWrittenAfterRewinding)
{
    ComPtr<IStream> stream = CreateMemoryStream(Bytes(1, 2, 3, 4));
    ULONGLONG position = 99;
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position, 4u);

    const auto more = Bytes(5, 6, 7, 8);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(more.data(), 4, &written), S_OK);
    EXPECT_EQ(written, 4u);

    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize, 8u);

    // The write left the position at 8, so six back is 2; asking for eight bytes from there yields
    // only the six from 3 to 8.
    ASSERT_EQ(stream->Seek(-6, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position, 2u);
    std::array<std::byte, 8> buffer {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer.data(), 8, &read), S_FALSE) << "short read at the end";
    EXPECT_EQ(read, 6u);
    EXPECT_EQ(buffer[0], std::byte(3));
    EXPECT_EQ(buffer[5], std::byte(8));
}

TEST(MemoryStream, RefusesSeeksBeforeTheStartAndUnknownOrigins)
{
    ComPtr<IStream> stream = CreateMemoryStream(Bytes(1, 2, 3, 4));
    ULONGLONG position = 7;
    EXPECT_EQ(stream->Seek(-1, STREAM_SEEK_SET, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(0, 3, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(position, 7u) << "a refused seek reports nothing";
    // Position 10 lies beyond the four bytes, which only shows at the read: it gets nothing.
    EXPECT_EQ(stream->Seek(10, STREAM_SEEK_SET, &position), S_OK) << "past the end is allowed";
    ULONG read = 1;
    std::byte byte {};
    EXPECT_EQ(stream->Read(&byte, 1, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
}

TEST(MemoryStream, IsSharedByReferenceCount)
{
    ComPtr<IStream> stream = CreateMemoryStream();
    IUnknown* unknown = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // The ComPtr holds one reference and QueryInterface added the second, so AddRef makes three;
    // the two releases leave the ComPtr's own.
    EXPECT_EQ(unknown->AddRef(), 3u);
    EXPECT_EQ(unknown->Release(), 2u);
    EXPECT_EQ(unknown->Release(), 1u);
    // Starts non-null to show that a failed query clears it.
    void* other = &other;
    EXPECT_EQ(stream->QueryInterface(GUID { 1, 2, 3, {} }, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

} // namespace
