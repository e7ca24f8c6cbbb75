/*
 * Removes the hive file before each test, then lets the test prepare and inspect stored values
 * through the registry layer, past the settings classes. Both directions walk down from the user's
 * root key one name at a time; reading leaves missing keys missing, storing makes them.
 */
#pragma once
// Tests of the settings over the real hive file of the test's own configuration folder.

#include "platform/profile/app_profile.h"
#include "platform/registry/registry.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

class HiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppRegistryKey(QStringLiteral("Harlo Quendel GmbH"), QStringLiteral("Brantlow"));
        QFile::remove(UserHiveFilePath());
    }

    static bool HiveExists() { return QFile::exists(UserHiveFilePath()); }

    // The key HKEY_CURRENT_USER\Software\Harlo Quendel GmbH\Brantlow\<path>, opened or made.
    static RegistryKey ProfileKey(const QString& path, bool create = false)
    {
        RegistryKey key = RegistryKey::CurrentUser();
        QStringList names { QStringLiteral("Software"), QStringLiteral("Harlo Quendel GmbH"), QStringLiteral("Brantlow") };
        // A section such as "A\B" adds two names here, so it is looked up as key B inside key A.
        names += path.split(u'\\');
        for (const QString& name : names) {
            RegistryKey child;
            const LSTATUS status = create ? child.Create(key, name, KEY_READ | KEY_WRITE) : child.Open(key, name, KEY_READ);
            if (status != ERROR_SUCCESS)
                return {};
            key = child;
        }
        return key;
    }

    // The stored value, or type REG_NONE when there is none.
    static RegistryValue Stored(const QString& section, const QString& name)
    {
        RegistryValue value;
        const RegistryKey key = ProfileKey(section);
        // A missing key and a missing value give the same answer.
        if (!key.IsOpen() || key.QueryValue(name, &value) != ERROR_SUCCESS)
            return {};
        return value;
    }

    // A failed ASSERT leaves only this function; the calling test goes on.
    static void Store(const QString& section, const QString& name, const RegistryValue& value)
    {
        RegistryKey key = ProfileKey(section, true);
        ASSERT_TRUE(key.IsOpen());
        ASSERT_EQ(key.SetValue(name, value), ERROR_SUCCESS);
    }
};
