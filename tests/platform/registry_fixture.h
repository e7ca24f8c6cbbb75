/*
 * Gives registry tests a hive of their own and lets them look at it from two sides: through
 * RegistryKey calls and as the raw bytes of the hive file. SetUp selects the user hive and removes
 * its folder; the file helpers then derive their paths from UserHiveFilePath again, so they depend
 * on that selection. A test typically builds keys with CreatePath, then checks them with OpenPath
 * and the enumerating helpers.
 */
#pragma once
// Every registry test starts from a hive folder that does not exist yet, in the test's own
// configuration folder.

#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

inline constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SelectUserHive(QStringLiteral("Harlo Quendel GmbH"), QStringLiteral("Brantlow"));
        // Must stop the test when empty, because the next line recursively deletes the folder
        // derived from this path.
        ASSERT_FALSE(UserHiveFilePath().isEmpty());
        ASSERT_TRUE(QDir(HiveFolder()).removeRecursively());
    }

    static QString HiveFolder() { return QFileInfo(UserHiveFilePath()).absolutePath(); }

    // A file that cannot be opened reads as empty text, so a missing hive and an empty one look
    // the same here.
    static QByteArray HiveText()
    {
        QFile file(UserHiveFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void WriteHiveText(const QByteArray& text)
    {
        // SetUp removed the folder, and opening a file for writing does not create its parents.
        QDir().mkpath(HiveFolder());
        QFile file(UserHiveFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }

    static QStringList FolderEntries()
    {
        // System makes the list include FIFOs and broken links; sorting by name lets two listings
        // be compared.
        return QDir(HiveFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Opens the path below HKEY_CURRENT_USER one component at a time, creating what is missing.
    static RegistryKey CreatePath(const QStringList& names, REGSAM access = kReadWrite)
    {
        RegistryKey key = RegistryKey::CurrentUser();
        for (const QString& name : names) {
            RegistryKey child;
            // Not an ASSERT, since fatal assertions need a function that returns void.
            EXPECT_EQ(child.Create(key, name, access), ERROR_SUCCESS) << name.toStdString();
            key = child;
        }
        return key;
    }

    // A component that cannot be opened yields a closed key without failing the test, so callers
    // check IsOpen themselves.
    static RegistryKey OpenPath(const QStringList& names, REGSAM access = KEY_READ)
    {
        RegistryKey key = RegistryKey::CurrentUser();
        for (const QString& name : names) {
            RegistryKey child;
            if (child.Open(key, name, access) != ERROR_SUCCESS)
                return {};
            key = child;
        }
        return key;
    }

    static QStringList ValueNames(const RegistryKey& key)
    {
        QStringList names;
        QString name;
        // The limit of 100000 lies far above the longest value name of 16383, so no name ends the
        // loop with ERROR_MORE_DATA. A closed key gives an empty list.
        for (DWORD index = 0; key.EnumValue(index, &name, 100000) == ERROR_SUCCESS; ++index)
            names.append(name);
        return names;
    }

    static QStringList SubkeyNames(const RegistryKey& key)
    {
        QStringList names;
        QString name;
        for (DWORD index = 0; key.EnumKey(index, &name, 100000) == ERROR_SUCCESS; ++index)
            names.append(name);
        return names;
    }

    static RegistryValue Query(const RegistryKey& key, const QString& name)
    {
        RegistryValue value;
        EXPECT_EQ(key.QueryValue(name, &value), ERROR_SUCCESS) << name.toStdString();
        return value;
    }
};

inline const QStringList kSettingsPath { "Software", "Harlo Quendel GmbH", "Brantlow", "Settings" };

inline void PrintTo(const RegistryValue& value, std::ostream* out)
{
    *out << "type " << value.type << " data " << value.data.toHex(',').toStdString();
}
