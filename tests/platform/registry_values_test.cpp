/*
 * Checks values on their way into the hive file and back, from both ends: values set through
 * RegistryKey are read again and compared with the exact file text, and text in the manner of
 * regedit is read through RegistryKey. A RegistryValue is a type with raw bytes, so data that does
 * not fit its type has to survive as well. The helpers build the expected bytes, while the fixture
 * supplies the keys and the file access.
 */
#include "registry_fixture.h"

namespace {

// Takes ints so that bytes above 0x7f can be listed without a narrowing error where char is
// signed.
QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray data;
    for (int byte : bytes)
        data.append(char(byte));
    return data;
}

QByteArray Utf16(const QString& text)
{
    // The added unit is the terminating NUL that utf16() provides, and each unit has two bytes:
    // "a" becomes 61 00 00 00 on a little-endian machine.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2);
}

using RegistryValues = RegistryTest;

TEST_F(RegistryValues, FactoriesEncodeTextWithOneNulAndDwordsLittleEndian)
{
    // Length 4 takes in the NUL that ends the literal. In the next line the letter has two bytes
    // in UTF-8, which makes 3 with the NUL.
    EXPECT_EQ(RegistryValue::FromString("Max"), (RegistryValue { REG_SZ, QByteArray("Max", 4) }));
    EXPECT_EQ(RegistryValue::FromString(QString::fromUtf8("ü")), (RegistryValue { REG_SZ, QByteArray("\xC3\xBC", 3) }));
    // The lowest byte comes first: 0x0102032a is stored as 2a 03 02 01.
    EXPECT_EQ(RegistryValue::FromDword(0x0102032a), (RegistryValue { REG_DWORD, Bytes({ 0x2a, 3, 2, 1 }) }));
    EXPECT_EQ(RegistryValue::FromBinary("ab"), (RegistryValue { REG_BINARY, "ab" }));
}

TEST_F(RegistryValues, EveryTypeComesBackFromTheFileUnchangedInStoredOrder)
{
    // Beside ordinary values there are some whose bytes break the rules of their type: text with
    // an inner NUL, without a NUL or not in UTF-8, and a dword of two bytes. They must keep type
    // and bytes, not be repaired. An unknown type number has to survive too.
    const struct {
        const char* name;
        RegistryValue value;
    } cases[] = {
        { "text", RegistryValue::FromString("Max") },
        { "empty text", RegistryValue::FromString("") },
        { "awkward text", RegistryValue::FromString(QString::fromUtf8("a\"b\\c\nd\re\tf\x01g\x7f ü 日本 \\")) },
        { "text with an inner NUL", { REG_SZ, QByteArray("ab\0cd", 6) } },
        { "text without NUL", { REG_SZ, "abc" } },
        { "text not UTF-8", { REG_SZ, QByteArray("\xff\xfe", 3) } },
        { "dword", RegistryValue::FromDword(42) },
        { "largest dword", RegistryValue::FromDword(0xffffffff) },
        { "dword of two bytes", { REG_DWORD, Bytes({ 1, 2 }) } },
        { "binary", RegistryValue::FromBinary(Bytes({ 0, 1, 0x7f, 0x80, 0xff })) },
        { "empty binary", RegistryValue::FromBinary({}) },
        { "expandable text", { REG_EXPAND_SZ, Utf16("%HOME%\\videos") } },
        { "text list", { REG_MULTI_SZ, Utf16(QStringLiteral("a")) + Utf16(QStringLiteral("b")) + Bytes({ 0, 0 }) } },
        { "qword", { REG_QWORD, Bytes({ 1, 2, 3, 4, 5, 6, 7, 0xff }) } },
        { "none", { REG_NONE, {} } },
        { "unknown type", { 0x12345678, Bytes({ 9 }) } },
    };

    RegistryKey key = CreatePath(kSettingsPath);
    QStringList names;
    for (const auto& entry : cases) {
        ASSERT_EQ(key.SetValue(entry.name, entry.value), ERROR_SUCCESS) << entry.name;
        names.append(entry.name);
    }

    const RegistryKey reopened = OpenPath(kSettingsPath);
    ASSERT_TRUE(reopened.IsOpen());
    // The names were collected in the order they were set, so this checks the order as well as the
    // set of names.
    EXPECT_EQ(ValueNames(reopened), names);
    for (const auto& entry : cases)
        EXPECT_EQ(Query(reopened, entry.name), entry.value) << entry.name;
}

TEST_F(RegistryValues, AwkwardValueNamesRoundTripAndCompareExactly)
{
    // Many of these names contain characters that mean something in the file's syntax, such as
    // quotes, brackets, "=" and line breaks. "@" is an ordinary name here and must stay distinct
    // from the empty one, which is the default value and is written as a bare @.
    const QStringList names {
        "\"quoted\"",
        "back\\slash\\",
        "C:\\Videos\\a=b#c[d]e;f.mpg",
        "[HKEY_CURRENT_USER\\Software]",
        "@",
        "=",
        "line\nbreak\rreturn\ttab",
        QString::fromUtf8("\x01\x1f\x7f control"),
        QString::fromUtf8("/home/jürgen/Läufe/日本.avi"),
        "  spaces  ",
        "a.mpg",
        "A.mpg",
        QString(255, u'n'),
        QString(300, u'l'),
        "",
    };

    RegistryKey key = CreatePath(kSettingsPath);
    // Each value holds its own name as text, so two names that were mixed up would show in the
    // data.
    for (qsizetype i = 0; i < names.size(); ++i)
        ASSERT_EQ(key.SetValue(names[i], RegistryValue::FromString(names[i])), ERROR_SUCCESS) << i;

    const RegistryKey reopened = OpenPath(kSettingsPath);
    EXPECT_EQ(ValueNames(reopened), names);
    for (const QString& name : names)
        EXPECT_EQ(Query(reopened, name), RegistryValue::FromString(name)) << name.toStdString();
    // Value names differ by case, unlike key names: "a.mpg" and "A.mpg" are two values, and this
    // third spelling finds neither.
    EXPECT_EQ(reopened.QueryValue("a.MPG", nullptr), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryValues, ChangedValueKeepsItsPlaceAndDeletedOneLeavesTheOthers)
{
    RegistryKey key = CreatePath(kSettingsPath);
    for (const char* name : { "a", "b", "c" })
        ASSERT_EQ(key.SetValue(name, RegistryValue::FromDword(1)), ERROR_SUCCESS);
    // The type changes along with the data, yet the value stays between "a" and "c" instead of
    // moving to the end.
    ASSERT_EQ(key.SetValue("b", RegistryValue::FromString("changed")), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key), QStringList({ "a", "b", "c" }));
    EXPECT_EQ(Query(key, "b"), RegistryValue::FromString("changed"));

    EXPECT_EQ(key.DeleteValue("b"), ERROR_SUCCESS);
    EXPECT_EQ(key.DeleteValue("b"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.QueryValue("b", nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ValueNames(OpenPath(kSettingsPath)), QStringList({ "a", "c" }));
}

// Parents without values need no section: the path of the key below them makes them.
TEST_F(RegistryValues, FileIsWrittenInTheSyntaxOfRegFiles)
{
    RegistryKey key = CreatePath(kSettingsPath);
    key.SetValue("VideoScale", RegistryValue::FromDword(42));
    key.SetValue("Pos", RegistryValue::FromString("1;2;3;4"));
    key.SetValue("", RegistryValue::FromBinary(Bytes({ 1, 2, 0xff })));
    // The name holds a backslash, quotes and a line break, all of which appear escaped in the
    // file. The type shows there as hex(b).
    key.SetValue("C:\\a \"b\"\n.mpg", { REG_QWORD, Bytes({ 1, 0, 0, 0, 0, 0, 0, 0 }) });
    key.SetValue("t", RegistryValue::FromString("\x01"));

    // A raw literal, so its backslashes are the file's own: "\x01" is four characters in the file
    // for one byte of data. The number 42 appears as 0000002a, and a blank line ends the section.
    EXPECT_EQ(HiveText(), QByteArray(R"(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Harlo Quendel GmbH\Brantlow\Settings]
"VideoScale"=dword:0000002a
"Pos"="1;2;3;4"
@=hex:01,02,ff
"C:\\a \"b\"\n.mpg"=hex(b):01,00,00,00,00,00,00,00
"t"="\x01"

)"));
}

TEST_F(RegistryValues, HandWrittenRegeditTextIsReadAndSeenByKeysAlreadyOpen)
{
    // Opened before the file is replaced; the queries below go through this same key and must see
    // the new text.
    RegistryKey settings = CreatePath(kSettingsPath);
    // Combines what the hive does not write itself: a byte order mark, CRLF line ends, a comment,
    // hex data continued after a backslash, a key path in other case and a dword with a single
    // digit.
    WriteHiveText("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
                  "\r\n"
                  "; parents of a key need no section of their own\r\n"
                  "[HKEY_CURRENT_USER\\Software\\Harlo Quendel GmbH\\Brantlow\\Settings]\r\n"
                  "@=\"default\"\r\n"
                  "\"Path\"=hex(2):25,00,48,00,4f,00,\\\r\n"
                  "  4d,00,45,00,25,00,00,00\r\n"
                  "\"List\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
                  "\"Scale\"=dword:00000002\r\n"
                  "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
                  "  17,18\r\n"
                  "\"Dir\"=\"C:\\\\Videos\\\\\"\r\n"
                  "\r\n"
                  "[HKEY_CURRENT_USER\\software\\HARLO QUENDEL GMBH\\brantlow\\DeInterlace]\r\n"
                  "\"Method\"=dword:4\r\n");

    EXPECT_EQ(Query(settings, ""), RegistryValue::FromString("default"));
    // The seven pairs, five of them split off by no more than a line break, spell %HOME% and its
    // NUL in UTF-16.
    EXPECT_EQ(Query(settings, "Path"), (RegistryValue { REG_EXPAND_SZ, Utf16("%HOME%") }));
    EXPECT_EQ(Query(settings, "List"), (RegistryValue { REG_MULTI_SZ, Bytes({ 'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0 }) }));
    EXPECT_EQ(Query(settings, "Scale"), RegistryValue::FromDword(2));
    QByteArray blob;
    // Bytes 00 to 18 make 25 in all: 23 on the first line of the text and two on its continuation.
    for (int i = 0; i <= 0x18; ++i)
        blob.append(char(i));
    EXPECT_EQ(Query(settings, "Blob"), RegistryValue::FromBinary(blob));
    // The file's text ends in two backslashes and a quote. The pair is one backslash, so the quote
    // closes the string instead of being part of it.
    EXPECT_EQ(Query(settings, "Dir"), RegistryValue::FromString("C:\\Videos\\"));

    const RegistryKey brantlow = OpenPath({ "Software", "Harlo Quendel GmbH", "Brantlow" });
    // The second section spells the parents differently but still adds to the same key, and its
    // own name keeps the spelling from the file.
    EXPECT_EQ(SubkeyNames(brantlow), QStringList({ "Settings", "DeInterlace" }));
    EXPECT_EQ(Query(OpenPath({ "SOFTWARE", "harlo quendel gmbh", "BRANTLOW", "deinterlace" }), "Method"),
        RegistryValue::FromDword(4));

    // Rewritten in its own syntax, the hand-written values stay as they were.
    ASSERT_EQ(settings.SetValue("New", RegistryValue::FromDword(1)), ERROR_SUCCESS);
    // The comment's absence shows that the file was really written again, so the checks after it
    // apply to the rewritten text. The new value goes to the end.
    EXPECT_FALSE(HiveText().contains("; parents"));
    EXPECT_EQ(ValueNames(settings), QStringList({ "", "Path", "List", "Scale", "Blob", "Dir", "New" }));
    EXPECT_EQ(Query(settings, "Path"), (RegistryValue { REG_EXPAND_SZ, Utf16("%HOME%") }));
    EXPECT_EQ(Query(settings, "Blob"), RegistryValue::FromBinary(blob));
}

} // namespace
