// Reads keep the parsed hive, but never past a change of the file: changes in place or by a
// rename, of the same size, right after a read or long after the file was written.

#include "registry_fixture.h"

#include "platform/registry/hive_cache.h"

#include <QThread>

#include <cstdio>

namespace {

const QByteArray kScale1 = "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Harlo Quendel GmbH\\Brantlow\\Settings]\n"
                           "\"VideoScale\"=dword:00000001\n";

QByteArray WithScale(char digit)
{
    QByteArray text = kScale1;
    text[text.size() - 2] = digit;
    return text;
}

// Writes `text` beside the hive and renames it over, as another player saves.
void ReplaceByRename(const QByteArray& text)
{
    const QString beside = UserHiveFilePath() + ".other";
    QFile file(beside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
    file.close();
    ASSERT_EQ(std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(UserHiveFilePath()).constData()), 0);
}

void WriteInPlace(const QByteArray& text)
{
    QFile file(UserHiveFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(text), text.size());
}

// Every way another program changes the file, each keeping its size; the stamps of the
// file systems in use may not tell the versions apart.
const struct {
    const char* label;
    void (*change)(const QByteArray&);
} kChanges[] = {
    { "in place", WriteInPlace },
    { "by rename", ReplaceByRename },
};

class RegistryCache : public RegistryTest {
protected:
    // Reads "VideoScale" (digit `first`) before and after each change, which counts it up.
    static void ExpectScaleAfterEachChange(char first)
    {
        const RegistryKey settings = OpenPath(kSettingsPath);
        ASSERT_TRUE(settings.IsOpen());
        char digit = first;
        for (const auto& change : kChanges) {
            SCOPED_TRACE(change.label);
            EXPECT_EQ(Query(settings, "VideoScale"), RegistryValue::FromDword(DWORD(digit - '0')));
            ++digit;
            change.change(WithScale(digit));
            EXPECT_EQ(Query(settings, "VideoScale"), RegistryValue::FromDword(DWORD(digit - '0')));
        }
    }
};

TEST_F(RegistryCache, ChangesRightAfterAReadAreSeen)
{
    WriteHiveText(WithScale('1'));
    ExpectScaleAfterEachChange('1');
}

TEST_F(RegistryCache, ChangesToAFileWrittenLongAgoAreSeen)
{
    WriteHiveText(WithScale('4'));
    QThread::msleep(kHiveSettledNs / 1'000'000 + 200);
    ExpectScaleAfterEachChange('4');
}

TEST_F(RegistryCache, AKeyOpenOverOneVersionReadsTheNext)
{
    RegistryKey settings = CreatePath(kSettingsPath);
    ASSERT_EQ(settings.SetValue("VideoScale", RegistryValue::FromDword(1)), ERROR_SUCCESS);
    ReplaceByRename(WithScale('2'));
    EXPECT_EQ(Query(settings, "VideoScale"), RegistryValue::FromDword(2)) << "the version this process wrote was kept";
    ASSERT_EQ(settings.SetValue("Other", RegistryValue::FromDword(3)), ERROR_SUCCESS);
    EXPECT_EQ(Query(settings, "VideoScale"), RegistryValue::FromDword(2)) << "a change starts from the file";
}

} // namespace
