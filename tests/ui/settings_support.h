#pragma once
// Windows bound to settings under test: the settings tree of the process over a fresh hive
// file of the test's own configuration folder, the keys a test uses forgotten by the tree,
// and English texts unless a test picks another language.

#include "platform/locale/locale.h"
#include "settings/setting_keys.h"
#include "tests/settings/hive_fixture.h"

#include <initializer_list>
#include <vector>

class BoundSettingsTest : public HiveTest {
protected:
    explicit BoundSettingsTest(std::initializer_list<CSettingKey> keys) : m_keys(keys) { }

    void SetUp() override
    {
        m_locale = GetThreadLocale();
        SetThreadLocale(kLcidEnglishUs);
        HiveTest::SetUp();
        for (const CSettingKey& key : m_keys)
            GetSettings()->Delete(QString::fromLatin1(key.section), QString::fromLatin1(key.key));
    }

    void TearDown() override { SetThreadLocale(m_locale); }

    // Puts `value` in the hive file, where the tree reads it the first time it is asked.
    static void StoreInHive(const CSettingKey& key, DWORD value)
    {
        Store(QString::fromLatin1(key.section), QString::fromLatin1(key.key), RegistryValue::FromDword(value));
    }
    // What the hive file holds for `key` after the tree has been saved.
    static RegistryValue SavedInHive(const CSettingKey& key)
    {
        EXPECT_TRUE(GetSettings()->Save());
        return Stored(QString::fromLatin1(key.section), QString::fromLatin1(key.key));
    }

private:
    std::vector<CSettingKey> m_keys;
    LCID m_locale = 0;
};
