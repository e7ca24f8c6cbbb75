/*
 * Checks how the registry hive is kept as a text file: where it lives, what happens when it cannot
 * be parsed or written, and how writers in several processes share it. The usual course is to
 * prepare the folder on disk, make a change through RegistryKey and then compare the folder's
 * entries or the stored values. A save leaves the hive and its lock file, plus a copy if the old
 * file was damaged; temporaries remain only where another writer may still be using them. A read
 * alone creates and changes nothing.
 */
#include "registry_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

#include <sys/resource.h>
#include <utime.h>

namespace {

using RegistryFile = RegistryTest;

// A well-formed file, so that the piece a damaged case adds or removes is the only thing wrong
// with it.
const QByteArray kValidStart = "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_CURRENT_USER\\Software\\Harlo Quendel GmbH\\Brantlow\\Settings]\n"
                               "\"Kept\"=dword:00000001\n";

QStringList DamagedCopies(const QStringList& entries)
{
    // The stamp has eight and six digits; the number after it is optional and keeps copies with
    // the same stamp apart.
    static const QRegularExpression pattern(QStringLiteral("^Brantlow\\.reg\\.damaged-\\d{8}-\\d{6}(-\\d+)?$"));
    return entries.filter(pattern);
}

TEST_F(RegistryFile, HiveLivesInTheConfigFolderWhichTheFirstChangeCreates)
{
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(configHome, qEnvironmentVariable("XDG_CONFIG_HOME"));
    EXPECT_EQ(UserHiveFilePath(), configHome + "/Harlo Quendel GmbH/Brantlow.reg");

    RegistryValue value;
    EXPECT_EQ(RegistryKey::CurrentUser().QueryValue("v", &value), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(QFileInfo::exists(HiveFolder())) << "reads create nothing";
    CreatePath(kSettingsPath).SetValue("v", RegistryValue::FromDword(1));
    EXPECT_EQ(FolderEntries(), QStringList({ "Brantlow.reg", "Brantlow.reg.lock" }));
}

TEST_F(RegistryFile, WithoutAHiveEveryKeyIsClosed)
{
    const std::pair<const char*, const char*> names[] = {
        { "", "Brantlow" }, { "Harlo Quendel GmbH", "" }, { "..", "Brantlow" }, { "a/b", "Brantlow" }
    };
    for (const auto& [registryKey, profile] : names) {
        // A name that is empty or would lead to another folder, such as ".." or "a/b", selects no
        // hive: the path is empty, the root key is closed and creating a key below it fails.
        SelectUserHive(registryKey, profile);
        EXPECT_TRUE(UserHiveFilePath().isEmpty()) << registryKey << " " << profile;
        RegistryKey key;
        EXPECT_FALSE(RegistryKey::CurrentUser().IsOpen());
        EXPECT_EQ(key.Create(RegistryKey::CurrentUser(), "Software", kReadWrite), ERROR_INVALID_HANDLE);
    }
}

struct DamagedCase {
    const char* label;
    QByteArray text;

    friend void PrintTo(const DamagedCase& damagedCase, std::ostream* out) { *out << damagedCase.label; }
};

class DamagedHive : public RegistryTest, public ::testing::WithParamInterface<DamagedCase> {
};

TEST_P(DamagedHive, ReadsAsEmptyAndIsKeptAsideAtTheFirstChange)
{
    const QByteArray damaged = GetParam().text;
    WriteHiveText(damaged);

    RegistryKey software;
    EXPECT_EQ(software.Open(RegistryKey::CurrentUser(), "Software", KEY_READ), ERROR_FILE_NOT_FOUND);
    // Deleting a value that is not there changes nothing, so it must not set the damaged file
    // aside either; the first real change comes with CreatePath below.
    EXPECT_EQ(RegistryKey::CurrentUser().DeleteValue("Kept"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(HiveText(), damaged) << "reads and changes that change nothing leave the file alone";

    RegistryKey settings = CreatePath(kSettingsPath);
    ASSERT_EQ(settings.SetValue("New", RegistryValue::FromDword(2)), ERROR_SUCCESS);

    const QStringList copies = DamagedCopies(FolderEntries());
    ASSERT_EQ(copies.size(), 1) << FolderEntries().join(", ").toStdString();
    QFile copy(HiveFolder() + '/' + copies.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    // Nothing is salvaged: even where the valid start with "Kept" precedes the damage, the new
    // hive holds only "New".
    EXPECT_EQ(ValueNames(OpenPath(kSettingsPath)), QStringList({ "New" }));
    EXPECT_EQ(FolderEntries().size(), 3) << "hive, lock and the damaged copy";
}

// A single bad line makes the whole file count as damaged, even when everything before it is
// valid. The label also becomes the name of the test, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(, DamagedHive,
    ::testing::Values(
        DamagedCase { "MissingHeader", kValidStart.sliced(kValidStart.indexOf('[')) },
        DamagedCase { "OtherHeader", "REGEDIT4\n\n" + kValidStart.sliced(kValidStart.indexOf('[')) },
        DamagedCase { "BadHexDigit", kValidStart + "\"b\"=hex:0g\n" },
        DamagedCase { "HexByteOfThreeDigits", kValidStart + "\"b\"=hex:001\n" },
        DamagedCase { "EmptyHexByte", kValidStart + "\"b\"=hex:01,,02\n" },
        DamagedCase { "BadHexType", kValidStart + "\"b\"=hex(z):01\n" },
        DamagedCase { "DwordTooLong", kValidStart + "\"b\"=dword:000000001\n" },
        DamagedCase { "DwordNotHex", kValidStart + "\"b\"=dword:12x\n" },
        DamagedCase { "UnknownEscape", kValidStart + "\"b\\q\"=\"x\"\n" },
        DamagedCase { "ShortHexEscape", kValidStart + "\"b\\x4\"=\"x\"\n" },
        DamagedCase { "UnterminatedString", kValidStart + "\"b\"=\"x\n" },
        DamagedCase { "TextAfterString", kValidStart + "\"b\"=\"x\" y\n" },
        DamagedCase { "NoEquals", kValidStart + "\"b\"\n" },
        DamagedCase { "UnknownDataKind", kValidStart + "\"b\"=qword:1\n" },
        DamagedCase { "ValueBeforeAnyKey",
            "Windows Registry Editor Version 5.00\n\n\"b\"=dword:00000001\n" + kValidStart.sliced(kValidStart.indexOf('[')) },
        DamagedCase { "UnclosedKey", kValidStart + "[HKEY_CURRENT_USER\\Software\n" },
        DamagedCase { "EmptyKeyComponent", kValidStart + "[HKEY_CURRENT_USER\\\\Software]\n" },
        DamagedCase { "KeyDeletion", kValidStart + "[-HKEY_CURRENT_USER\\Software]\n" },
        DamagedCase { "ContinuationAtTheEnd", kValidStart + "\"b\"=hex:01,\\\n" },
        DamagedCase { "InvalidUtf8", kValidStart + "\"b\"=\"\xff\"\n" }),
    [](const ::testing::TestParamInfo<DamagedCase>& param) { return std::string(param.param.label); });

TEST_F(RegistryFile, EachDamagedFileGetsACopyOfItsOwn)
{
    // The three rounds can fall within one second, so this also checks that copies do not
    // overwrite each other.
    for (const QByteArray& damaged : { QByteArray("first"), QByteArray("second"), QByteArray("third") }) {
        WriteHiveText(damaged);
        CreatePath({ "Software" });
    }
    QStringList contents;
    for (const QString& name : DamagedCopies(FolderEntries())) {
        QFile copy(HiveFolder() + '/' + name);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        contents.append(QString::fromLatin1(copy.readAll()));
    }
    contents.sort();
    EXPECT_EQ(contents, QStringList({ "first", "second", "third" }));
}

TEST_F(RegistryFile, AWriteThatCannotCompleteFailsAndLeavesTheHiveAsItWas)
{
    RegistryKey key = CreatePath(kSettingsPath);
    ASSERT_EQ(key.SetValue("v", RegistryValue::FromDword(1)), ERROR_SUCCESS);
    const QByteArray before = HiveText();

    // A file size limit makes the write fail as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // With SIGXFSZ ignored, a write past the limit returns an error instead of the process being
    // killed. The 100 spare bytes cannot hold 4096 bytes of binary data, so the save fails. Only
    // the soft limit is lowered; with the hard limit untouched it can be raised again.
    const rlimit small { rlim_t(before.size() + 100), limit.rlim_max };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const LSTATUS status = key.SetValue("big", RegistryValue::FromBinary(QByteArray(4096, 'x')));
    // The limit holds for the whole process, so it is lifted before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(status, ERROR_WRITE_FAULT);
    EXPECT_EQ(HiveText(), before);
    EXPECT_EQ(FolderEntries(), QStringList({ "Brantlow.reg", "Brantlow.reg.lock" })) << "no temporary file is left";
}

TEST_F(RegistryFile, AFolderThatCannotBeMadeFailsTheChange)
{
    // A plain file where the folder should be stops its creation even for root, which permissions
    // would not.
    QFile blocker(HiveFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    RegistryKey key;
    EXPECT_EQ(key.Create(RegistryKey::CurrentUser(), "Software", kReadWrite), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(RegistryKey::CurrentUser().QueryValue("v", nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(QFileInfo(HiveFolder()).isFile());
    QFile::remove(HiveFolder());
}

TEST_F(RegistryFile, TwoProcessesChangingTheHiveAtOnceKeepEachOthersValues)
{
    constexpr int kCount = 100;
    QProcess first;
    QProcess second;
    // Both run at the same time, each told to write 100 numbered values under its own prefix. A
    // save based on a hive read before the other's last save would drop values, so 200 names with
    // the right numbers show that none was lost.
    first.start(QStringLiteral(REGISTRY_WRITER), { "first", QString::number(kCount) });
    second.start(QStringLiteral(REGISTRY_WRITER), { "second", QString::number(kCount) });
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);

    const RegistryKey files = OpenPath({ "Software", "Harlo Quendel GmbH", "Brantlow", "Files" });
    ASSERT_TRUE(files.IsOpen());
    EXPECT_EQ(ValueNames(files).size(), 2 * kCount);
    for (const char* prefix : { "first", "second" }) {
        for (int n = 0; n < kCount; ++n)
            EXPECT_EQ(Query(files, prefix + QString::number(n)), RegistryValue::FromDword(DWORD(n)));
    }
    EXPECT_EQ(FolderEntries(), QStringList({ "Brantlow.reg", "Brantlow.reg.lock" }));
}

// A process that has ended, and so cannot be writing anything.
qint64 EndedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"));
    // The id is read once the process is known to have started, and is 0 if it did not start;
    // waiting for its end then makes sure that the id no longer runs.
    const qint64 pid = process.waitForStarted() ? process.processId() : 0;
    process.waitForFinished();
    return pid;
}

void WriteAged(const QString& path, int ageSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a hive");
    file.close();
    // Set after the close, because writing out buffered bytes later would make the file new again.
    const time_t then = ::time(nullptr) - ageSeconds;
    const utimbuf times { then, then };
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

TEST_F(RegistryFile, ASaveRemovesTheTemporariesOfWritersThatNoLongerRunOrAreOld)
{
    QProcess running;
    running.start(QStringLiteral("sleep"), { "30" });
    ASSERT_TRUE(running.waitForStarted());
    const QString live = QString::number(running.processId());
    const QString ended = QString::number(EndedProcessId());
    // An ended writer's file goes even at age 0, while a running writer's stays as long as it is
    // fresh. At 120 seconds a file goes even if its writer still runs, and for a name without an
    // id the age alone decides. The file of another hive is left alone, though it is old and its
    // writer has ended.
    const struct {
        QString name;
        int ageSeconds;
        bool kept;
    } cases[] = {
        { "Brantlow.reg.tmp-" + ended + "-a1B2c3", 0, false },
        { "Brantlow.reg.tmp-" + live + "-a1B2c3", 0, true },
        { "Brantlow.reg.tmp-" + live + "-d4E5f6", 120, false },
        { "Brantlow.reg.tmp-x7Y8z9", 0, true },
        { "Brantlow.reg.tmp-Q1w2E3", 120, false },
        { "Other.reg.tmp-" + ended + "-a1B2c3", 120, true },
    };
    ASSERT_TRUE(QDir().mkpath(HiveFolder()));
    QStringList expected { "Brantlow.reg", "Brantlow.reg.lock" };
    for (const auto& entry : cases) {
        WriteAged(HiveFolder() + '/' + entry.name, entry.ageSeconds);
        if (entry.kept)
            expected.append(entry.name);
    }
    expected.sort();

    ASSERT_EQ(CreatePath(kSettingsPath).SetValue("v", RegistryValue::FromDword(1)), ERROR_SUCCESS);
    EXPECT_EQ(FolderEntries(), expected);
    // Killed only now, since its id had to be running during the save.
    running.kill();
    running.waitForFinished();
}

TEST_F(RegistryFile, TheTemporaryOfAWriterKilledDuringASaveGoesAtTheNextSave)
{
    static const QRegularExpression temporary(QStringLiteral("^Brantlow\\.reg\\.tmp-"));
    // The writer spends most of each save on the temporary's fsync; a few kills catch it there.
    for (int attempt = 0; attempt < 30 && FolderEntries().filter(temporary).isEmpty(); ++attempt) {
        QProcess writer;
        writer.start(QStringLiteral(REGISTRY_WRITER), { "killed", "100000" });
        ASSERT_TRUE(writer.waitForStarted());
        // The pause grows by 7 ms, from 20 ms to 223 ms at the last of 30 attempts, so the kills
        // land at different moments of a save. The loop ends once a temporary is left behind.
        QThread::msleep(20 + 7 * attempt);
        writer.kill();
        writer.waitForFinished();
    }
    // Whether a kill hits a save is chance, so a miss skips the test rather than failing it.
    if (FolderEntries().filter(temporary).isEmpty())
        GTEST_SKIP() << "no kill landed during a save";

    // The temporary is still fresh, so it goes because its writer no longer runs, not because of
    // its age.
    ASSERT_EQ(CreatePath(kSettingsPath).SetValue("v", RegistryValue::FromDword(1)), ERROR_SUCCESS);
    EXPECT_EQ(FolderEntries(), QStringList({ "Brantlow.reg", "Brantlow.reg.lock" }));
}

} // namespace
