/*
 * Checks by table how a setting value of each plain kind converts to the other kinds and which
 * pairs count as equal, and tests streams separately because they are shared and carry a position.
 * The rows build their values straight from C++ literals, so the kind under test is that of the
 * literal: true, LONG(1) and "1" are three different cases.
 */
#include "settings/setting_value.h"

#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// One value and what each conversion must make of it. The name becomes part of the test's name, so
// it has to be unique within the table.
struct Conversion {
    const char* name;
    CSettingValue value;
    bool asBool;
    LONG asLong;
    double asDouble;
    const char* asString;
};

class ValueConversion : public ::testing::TestWithParam<Conversion> { };

TEST_P(ValueConversion, FollowsTheTableOfItsKind)
{
    const Conversion& row = GetParam();
    EXPECT_EQ(row.value.AsBool(), row.asBool);
    EXPECT_EQ(row.value.AsLong(), row.asLong);
    EXPECT_DOUBLE_EQ(row.value.AsDouble(), row.asDouble);
    EXPECT_EQ(row.value.AsString(), QString::fromUtf8(row.asString));
    // No row holds a stream, and a value of another kind hands out none.
    EXPECT_FALSE(row.value.AsStream());
}

// Each conversion of a text follows its own rules, so the results need not agree. "0x1" is the
// number 1 and still false; "010" is 8 as an integer, read as octal, but 10 as a floating-point
// number; "True" and "on" are true while "true" is not. An integer out of range stops at the
// limit: "99999999999" gives INT32_MAX, while the floating-point result keeps the full value.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueConversion,
    ::testing::Values(
        Conversion { "BoolTrue", true, true, 1, 1.0, "1" },
        Conversion { "BoolFalse", false, false, 0, 0.0, "0" },
        Conversion { "LongZero", LONG(0), false, 0, 0.0, "0" },
        Conversion { "LongNegative", LONG(-7), true, -7, -7.0, "-7" },
        Conversion { "Default", CSettingValue(), false, 0, 0.0, "" },
        Conversion { "Empty", "", false, 0, 0.0, "" },
        Conversion { "Zero", "0", false, 0, 0.0, "0" },
        Conversion { "HexOne", "0x1", false, 1, 1.0, "0x1" },
        Conversion { "HexSixteen", "0x10", false, 16, 16.0, "0x10" },
        Conversion { "Octal", "010", false, 8, 10.0, "010" },
        Conversion { "LowerFalse", "false", false, 0, 0.0, "false" },
        Conversion { "No", "no", false, 0, 0.0, "no" },
        Conversion { "Off", "off", false, 0, 0.0, "off" },
        Conversion { "LowerTrue", "true", false, 0, 0.0, "true" },
        Conversion { "One", "1", true, 1, 1.0, "1" },
        Conversion { "NineX", "9x", true, 9, 9.0, "9x" },
        Conversion { "CapitalT", "T", true, 0, 0.0, "T" },
        Conversion { "True", "True", true, 0, 0.0, "True" },
        Conversion { "On", "on", true, 0, 0.0, "on" },
        Conversion { "YesUpper", "YES", true, 0, 0.0, "YES" },
        Conversion { "Ja", "Ja", true, 0, 0.0, "Ja" },
        Conversion { "Letters", "abc", false, 0, 0.0, "abc" },
        Conversion { "Fraction", "2.5", true, 2, 2.5, "2.5" },
        Conversion { "TooLarge", "99999999999", true, INT32_MAX, 99999999999.0, "99999999999" },
        Conversion { "TooSmall", "-99999999999", false, INT32_MIN, -99999999999.0, "-99999999999" }),
    RowName());

struct Equality {
    const char* name;
    CSettingValue left;
    CSettingValue right;
    bool equal;
};

class ValueEquality : public ::testing::TestWithParam<Equality> { };

TEST_P(ValueEquality, WorksAcrossKindsAsTheTableSays)
{
    const Equality& row = GetParam();
    // Only left against right is compared, so pairs that matter in both directions have two rows.
    EXPECT_EQ(row.left.IsEqual(row.right), row.equal);
}

// A boolean equals only the number it converts to: true equals 1 but not 2, although 2 converts to
// true. Texts equal only texts, compared with letter case.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ValueEquality,
    ::testing::Values(
        Equality { "TrueIsLongOne", true, LONG(1), true },
        Equality { "LongOneIsTrue", LONG(1), true, true },
        Equality { "FalseIsLongZero", false, LONG(0), true },
        Equality { "TrueIsNotLongTwo", true, LONG(2), false },
        Equality { "LongTwoIsNotTrue", LONG(2), true, false },
        Equality { "BoolsCompareByValue", false, true, false },
        Equality { "TextOneIsNotLongOne", "1", LONG(1), false },
        Equality { "LongOneIsNotTextOne", LONG(1), "1", false },
        Equality { "TextOneIsNotTrue", "1", true, false },
        Equality { "SameTexts", "Max", "Max", true },
        Equality { "TextsCompareWithCase", "Max", "max", false },
        Equality { "EmptyDefaultIsEmptyText", CSettingValue::EmptyDefault(), "", true }),
    RowName());

TEST(StreamValue, IsNeverEqualAndHandsOutTheStreamRewound)
{
    const std::array bytes { std::byte(1), std::byte(2), std::byte(3) };
    const ComPtr<IStream> stream = CreateMemoryStream(bytes);
    const CSettingValue value(stream.Get());
    const CSettingValue copy = value;

    EXPECT_FALSE(value.IsEqual(copy)) << "a stream never compares equal, not even to itself";
    EXPECT_FALSE(value.AsBool());
    EXPECT_EQ(value.AsLong(), 0);
    EXPECT_TRUE(value.AsString().isEmpty());

    // Moves the shared stream to its third byte. Without the rewind in AsStream the read below
    // would give 3 instead of 1.
    ASSERT_EQ(stream->Seek(2, STREAM_SEEK_SET, nullptr), S_OK);
    const ComPtr<IStream> handedOut = copy.AsStream();
    // The copy hands out the very same stream object, so rewinding or reading it moves the
    // position for every holder.
    ASSERT_EQ(handedOut.Get(), stream.Get()) << "copies share the value";
    std::byte first {};
    ULONG read = 0;
    ASSERT_EQ(handedOut->Read(&first, 1, &read), S_OK);
    EXPECT_EQ(first, std::byte(1)) << "rewound to position 0";
}

} // namespace
