/*
 * Checks how registry keys are created, opened, enumerated and refused, and which status a call
 * reports when the key lacks the access, is closed, or has vanished from the hive file. Tests
 * build their keys through CreatePath or RegistryKey, then reopen them from the root or look at
 * the file to see what was stored. Several tests also use a key opened earlier to show that it
 * follows later changes.
 */
#include "registry_fixture.h"

#include <functional>

namespace {

using RegistryKeys = RegistryTest;

TEST_F(RegistryKeys, NestedKeysOpenWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    RegistryKey root = RegistryKey::CurrentUser();
    RegistryKey software;
    ASSERT_EQ(software.Create(root, "Software", kReadWrite), ERROR_SUCCESS);
    RegistryKey again;
    // Create opens a key that exists under another case instead of adding a second one. "A" is
    // then created through this key and still has to land below "Software".
    ASSERT_EQ(again.Create(root, "SOFTWARE", kReadWrite), ERROR_SUCCESS);
    RegistryKey a;
    ASSERT_EQ(a.Create(again, "A", kReadWrite), ERROR_SUCCESS);
    RegistryKey b;
    ASSERT_EQ(b.Create(a, "B", kReadWrite), ERROR_SUCCESS);
    ASSERT_EQ(b.SetValue("v", RegistryValue::FromDword(7)), ERROR_SUCCESS);

    const RegistryKey reopened = OpenPath({ "software", "a", "b" });
    ASSERT_TRUE(reopened.IsOpen());
    EXPECT_EQ(Query(reopened, "v"), RegistryValue::FromDword(7));
    EXPECT_EQ(SubkeyNames(root), QStringList({ "Software" }));
    // The value follows directly below the section of the full path, spelled as the keys were
    // first created and not as they were reopened.
    EXPECT_TRUE(HiveText().contains("[HKEY_CURRENT_USER\\Software\\A\\B]\n\"v\"=dword:00000007\n"));
}

TEST_F(RegistryKeys, SubkeysEnumerateInTheOrderTheyWereCreated)
{
    const RegistryKey parent = CreatePath({ "Software" });
    // Neither sorted order would match: by character code it is Mid, Zeta, alpha, and without
    // regard to case alpha, Mid, Zeta. The parent was opened before these keys existed.
    for (const char* name : { "Zeta", "alpha", "Mid" })
        CreatePath({ "Software", name });
    EXPECT_EQ(SubkeyNames(parent), QStringList({ "Zeta", "alpha", "Mid" }));
    QString name;
    EXPECT_EQ(parent.EnumKey(3, &name, 255), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryKeys, OpenOfAMissingKeyFailsAndWritesNothing)
{
    RegistryKey key;
    EXPECT_EQ(key.Open(RegistryKey::CurrentUser(), "Software", KEY_READ), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(key.IsOpen());
    // Not even the folder may appear, since SetUp removed it and a failed Open is only a read.
    EXPECT_FALSE(QFileInfo::exists(HiveFolder()));

    CreatePath({ "Software" });
    // The failed Open left this key closed, so it serves here as a closed parent and as the target
    // at once.
    EXPECT_EQ(key.Open(key, "Software", KEY_READ), ERROR_INVALID_HANDLE) << "a closed parent";
    EXPECT_EQ(OpenPath({ "Software", "Missing" }).IsOpen(), false);
}

TEST_F(RegistryKeys, KeyNamesThatAreNotOneComponentAreRefused)
{
    const RegistryKey root = RegistryKey::CurrentUser();
    // Refused are the empty name, a backslash, control characters including 0x7f, and a length
    // above 255. Open reports the bad name too, rather than a key that was not found.
    for (const QString& name : { QString(), QString("A\\B"), QString("\\"), QString("line\nbreak"), QString("tab\there"),
                                 QString("\x7f"), QString(256, u'k') }) {
        RegistryKey key;
        EXPECT_EQ(key.Create(root, name, kReadWrite), ERROR_INVALID_PARAMETER) << name.toStdString();
        EXPECT_EQ(key.Open(root, name, KEY_READ), ERROR_INVALID_PARAMETER) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(UserHiveFilePath()));
}

TEST_F(RegistryKeys, OperationsNeedTheAccessTheKeyWasOpenedWith)
{
    // The rows below need this value: query, enumeration and the final delete all work on it.
    CreatePath({ "Software" }).SetValue("v", RegistryValue::FromDword(1));
    using Operation = std::function<LSTATUS(RegistryKey&)>;
    QString name;
    const Operation query = [](RegistryKey& key) { return key.QueryValue("v", nullptr); };
    const Operation enumValue = [&](RegistryKey& key) { return key.EnumValue(0, &name, 255); };
    const Operation enumKey = [&](RegistryKey& key) {
        // The key has no subkeys when this runs, so the end of the list is the sign that access
        // was granted. Anything else becomes a status that no row expects.
        return key.EnumKey(0, &name, 255) == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    };
    const Operation set = [](RegistryKey& key) { return key.SetValue("v", RegistryValue::FromDword(2)); };
    const Operation remove = [](RegistryKey& key) { return key.DeleteValue("v"); };
    const Operation create = [](RegistryKey& key) {
        RegistryKey child;
        return child.Create(key, "Child", kReadWrite);
    };
    // The rows share one hive, so their order counts. Enumerating keys has to come before "Child"
    // is created, and the delete comes last because it removes the value the others use.
    const struct {
        const char* label;
        REGSAM access;
        // Refers to the function objects above, which must outlive the table.
        const Operation& operation;
        LSTATUS expected;
    } cases[] = {
        { "read: query", KEY_READ, query, ERROR_SUCCESS },
        { "read: enumerate values", KEY_READ, enumValue, ERROR_SUCCESS },
        { "read: enumerate keys", KEY_READ, enumKey, ERROR_SUCCESS },
        { "read: set", KEY_READ, set, ERROR_ACCESS_DENIED },
        { "read: delete", KEY_READ, remove, ERROR_ACCESS_DENIED },
        { "read: create a subkey", KEY_READ, create, ERROR_ACCESS_DENIED },
        { "write: query", KEY_WRITE, query, ERROR_ACCESS_DENIED },
        { "write: enumerate values", KEY_WRITE, enumValue, ERROR_ACCESS_DENIED },
        { "write: set", KEY_WRITE, set, ERROR_SUCCESS },
        { "write: create a subkey", KEY_WRITE, create, ERROR_SUCCESS },
        { "write: delete", KEY_WRITE, remove, ERROR_SUCCESS },
    };
    for (const auto& entry : cases) {
        RegistryKey key;
        // Opened anew for each row, so a key carries just the access that its row names.
        ASSERT_EQ(key.Open(RegistryKey::CurrentUser(), "Software", entry.access), ERROR_SUCCESS);
        EXPECT_EQ(entry.operation(key), entry.expected) << entry.label;
    }
    // "Child" can only come from the write row, as the read row was denied; the value is gone
    // through the write row's delete.
    EXPECT_EQ(SubkeyNames(OpenPath({ "Software" })), QStringList({ "Child" }));
    EXPECT_EQ(ValueNames(OpenPath({ "Software" })), QStringList());
}

TEST_F(RegistryKeys, AKeyThatLeftTheFileReportsNothingAndTakesNoChange)
{
    RegistryKey key = CreatePath(kSettingsPath);
    ASSERT_EQ(key.SetValue("v", RegistryValue::FromDword(1)), ERROR_SUCCESS);
    // Takes the hive away beneath an open key, whose later answers must come from the file's
    // present state.
    ASSERT_TRUE(QFile::remove(UserHiveFilePath()));

    QString name;
    EXPECT_EQ(key.QueryValue("v", nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.EnumValue(0, &name, 255), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(key.EnumKey(0, &name, 255), ERROR_NO_MORE_ITEMS);
    // Setting a value must not bring the removed key back, nor may creating a child below it; the
    // last check makes sure that no file was written.
    EXPECT_EQ(key.SetValue("v", RegistryValue::FromDword(2)), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.DeleteValue("v"), ERROR_FILE_NOT_FOUND);
    RegistryKey child;
    EXPECT_EQ(child.Create(key, "Child", kReadWrite), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(QFileInfo::exists(UserHiveFilePath()));
}

TEST_F(RegistryKeys, NamesLongerThanTheBufferGiveMoreDataWhereTheyStand)
{
    RegistryKey key = CreatePath({ "Software" });
    const struct {
        int length;
        LSTATUS expected;
    } cases[] = {
        { 254, ERROR_SUCCESS }, { 255, ERROR_SUCCESS }, { 256, ERROR_MORE_DATA }, { 300, ERROR_MORE_DATA }, { 1, ERROR_SUCCESS }
    };
    // The index of a row is also the index of its value, because values enumerate in the order
    // they were set.
    for (const auto& entry : cases)
        ASSERT_EQ(key.SetValue(QString(entry.length, u'v'), RegistryValue::FromDword(1)), ERROR_SUCCESS);
    // Key names longer than 255 characters do not exist.
    for (int length : { 254, 255, 1 })
        CreatePath({ "Software", QString(length, u'k') });

    for (DWORD index = 0; index < std::size(cases); ++index) {
        QString value = "untouched";
        // A name of 256 characters does not fit a limit of 255, but it keeps its index: positions
        // 2 and 3 give ERROR_MORE_DATA and position 4 succeeds again. A caller can step over them.
        EXPECT_EQ(key.EnumValue(index, &value, 255), cases[index].expected) << cases[index].length;
        if (cases[index].expected == ERROR_SUCCESS) {
            EXPECT_EQ(value, QString(cases[index].length, u'v'));
        }
    }
    QString name;
    QStringList subkeys;
    // A name of exactly 255 characters fits the limit of 255, so no room for a terminator is
    // counted.
    for (DWORD index = 0; key.EnumKey(index, &name, 255) == ERROR_SUCCESS; ++index)
        subkeys.append(name);
    EXPECT_EQ(subkeys, QStringList({ QString(254, u'k'), QString(255, u'k'), "k" }));
    EXPECT_EQ(key.EnumValue(std::size(cases), &name, 255), ERROR_NO_MORE_ITEMS);
}

// The key holds no values or subkeys, so an open one would report a missing value or the end of
// the list. ERROR_INVALID_HANDLE shows that the closed state is checked first.
TEST_F(RegistryKeys, ClosedKeysRefuseEveryOperation)
{
    RegistryKey key = CreatePath({ "Software" });
    key.Close();
    QString name;
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(key.QueryValue("v", nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(key.SetValue("v", RegistryValue::FromDword(1)), ERROR_INVALID_HANDLE);
    EXPECT_EQ(key.DeleteValue("v"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(key.EnumValue(0, &name, 255), ERROR_INVALID_HANDLE);
    EXPECT_EQ(key.EnumKey(0, &name, 255), ERROR_INVALID_HANDLE);
}

} // namespace
