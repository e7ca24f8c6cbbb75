/*
 * Drives a CSettings tree from its public calls and checks the outcome at both ends: the events
 * its listeners hear and the raw values in the hive file. The tree answers reads from a cache and
 * holds changes back until Save or EnumValueNames writes them, while Delete reaches the store at
 * once. Fixture tests begin without a hive file, so its mere existence tells whether something was
 * written. A second tree over the same hive stands for the next run of the program.
 */
#include "hive_fixture.h"

#include "settings/settings.h"

#include <QDir>

#include <stdexcept>

namespace {

const QString S = QStringLiteral("Settings");
const QString D = QStringLiteral("DeInterlace");

// Writes down every notification it hears, as "changed Section#Key=value/cookie".
class Recorder : public ISettingsListener {
public:
    void OnSettingChanged(const QString& section, const QString& key, const CSettingValue& value, DWORD cookie) override
    {
        // The three texts go in with one call, then the number fills the remaining %4. The cookie
        // is recorded because it tells which registration an event came through.
        events << QStringLiteral("changed %1#%2=%3/%4").arg(section, key, value.AsString()).arg(cookie);
    }
    void OnSettingDeleted(const QString& section, const QString& key, DWORD cookie) override
    {
        events << QStringLiteral("deleted %1#%2/%3").arg(section, key).arg(cookie);
    }
    QStringList events;
};

// Fails on every change, to show what a listener's exception does to the tree and to the listeners
// after it.
class Thrower : public ISettingsListener {
public:
    void OnSettingChanged(const QString&, const QString&, const CSettingValue&, DWORD) override
    {
        throw std::runtime_error("listener failed");
    }
};

using SettingsTree = HiveTest;

TEST_F(SettingsTree, ADefaultIsCachedButNeverWritten)
{
    CSettings tree;
    const CSettingValue first = tree.Get(S, QStringLiteral("VideoScale"), LONG(1));
    EXPECT_EQ(first.AsLong(), 1);
    // The default of 5 is ignored because the first call already put 1 in the cache.
    EXPECT_EQ(tree.Get(S, QStringLiteral("VideoScale"), LONG(5)).AsLong(), 1) << "the first read fixes the value";
    EXPECT_TRUE(tree.Save());
    EXPECT_FALSE(HiveExists()) << "neither reading nor saving a default writes anything";
}

TEST_F(SettingsTree, SetMarksOnlyWhatDiffersAcrossKinds)
{
    CSettings tree;
    Recorder recorder;
    tree.AddListener(QString(), QString(), &recorder, 7);
    tree.Get(S, QStringLiteral("VideoScale"), LONG(1));

    // Equality works across booleans and numbers, so this Set changes nothing: no event, no mark,
    // and the Save below leaves the hive file uncreated.
    tree.Set(S, QStringLiteral("VideoScale"), true);
    EXPECT_TRUE(recorder.events.isEmpty()) << "true equals the cached 1";
    EXPECT_TRUE(tree.Save());
    EXPECT_FALSE(HiveExists());

    // A text never equals a number, even if both read as 1. This Set therefore counts as a change
    // and the value is stored as a string.
    tree.Set(S, QStringLiteral("VideoScale"), "1");
    EXPECT_EQ(recorder.events, QStringList { QStringLiteral("changed Settings#VideoScale=1/7") });
    EXPECT_TRUE(tree.Save());
    EXPECT_EQ(Stored(S, QStringLiteral("VideoScale")), RegistryValue::FromString(QStringLiteral("1")));
    tree.RemoveListener(&recorder);
}

TEST_F(SettingsTree, AKeyNeverReadIsAlwaysWritten)
{
    Store(S, QStringLiteral("MaxMRU"), RegistryValue::FromDword(25));
    CSettings tree;
    // The hive already holds 25, but the tree has not read it and so has nothing to compare with.
    // The value is marked for writing although it is the same.
    tree.Set(S, QStringLiteral("MaxMRU"), LONG(25));
    // With the file gone, the 25 found after Save can only come from that Save, not from the Store
    // above.
    QFile::remove(UserHiveFilePath());
    EXPECT_TRUE(tree.Save());
    EXPECT_EQ(Stored(S, QStringLiteral("MaxMRU")), RegistryValue::FromDword(25));
}

TEST_F(SettingsTree, ValuesComeBackInTheNextRunAsTheRegistryStoresThem)
{
    // A zero byte, 0xFF and '#' would be easily damaged if the data were handled as text somewhere
    // on its way to the file and back.
    const std::array bytes { std::byte(0), std::byte(0xFF), std::byte('#') };
    {
        CSettings tree;
        tree.Set(S, QStringLiteral("PlayCont"), false);
        tree.Set(S, QStringLiteral("Pos"), QStringLiteral("10;20;650;500"));
        tree.Set(D, QStringLiteral("Method"), LONG(-4));
        tree.Set(D, QStringLiteral("State"), CSettingValue(CreateMemoryStream(bytes).Get()));
        tree.Set(D, QStringLiteral("Nothing"), CSettingValue(CreateMemoryStream().Get()));
        ASSERT_TRUE(tree.Save());
    }
    // The registry has no boolean type, so false is stored as the number 0. A stream without
    // content still leaves a value, a binary one of length zero.
    EXPECT_EQ(Stored(S, QStringLiteral("PlayCont")), RegistryValue::FromDword(0));
    EXPECT_EQ(Stored(D, QStringLiteral("Nothing")), RegistryValue::FromBinary(QByteArray()));

    CSettings nextRun;
    const CSettingValue playCont = nextRun.Get(S, QStringLiteral("PlayCont"), true);
    EXPECT_FALSE(playCont.AsBool());
    EXPECT_TRUE(playCont.IsEqual(LONG(0))) << "a boolean comes back as an integer";
    EXPECT_EQ(nextRun.Get(S, QStringLiteral("Pos"), "").AsString(), QStringLiteral("10;20;650;500"));
    EXPECT_EQ(nextRun.Get(D, QStringLiteral("Method"), LONG(3)).AsLong(), -4);

    const ComPtr<IStream> stream = nextRun.Get(D, QStringLiteral("State"), CSettingValue()).AsStream();
    ASSERT_TRUE(stream);
    // One byte more than was stored: a count of 3 then shows that the stream ends where the data
    // ends.
    std::array<std::byte, 4> read {};
    ULONG count = 0;
    stream->Read(read.data(), 4, &count);
    ASSERT_EQ(count, 3u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), read.begin()));
}

TEST_F(SettingsTree, OtherRegistryTypesReadAsTheDefault)
{
    Store(S, QStringLiteral("Pos"), RegistryValue { REG_EXPAND_SZ, QByteArrayLiteral("Max\0") });
    Store(S, QStringLiteral("MaxMRU"), RegistryValue { REG_QWORD, QByteArray(8, '\1') });
    CSettings tree;
    // Both values exist in the hive, yet Get answers as if they did not and returns the defaults
    // of the two calls, "none" and 25.
    EXPECT_EQ(tree.Get(S, QStringLiteral("Pos"), "none").AsString(), QStringLiteral("none"));
    EXPECT_EQ(tree.Get(S, QStringLiteral("MaxMRU"), LONG(25)).AsLong(), 25);
}

TEST_F(SettingsTree, UnsavedChangesDieWithTheTree)
{
    {
        // The tree goes out of scope without a Save, and its destructor must not write the pending
        // change.
        CSettings tree;
        tree.Set(S, QStringLiteral("Tooltips"), false);
    }
    EXPECT_FALSE(HiveExists());
}

TEST_F(SettingsTree, DeleteReachesTheStoreEvenForAKeyNeverRead)
{
    Store(QStringLiteral("Files"), QStringLiteral("/videos/jump.mp4"), RegistryValue::FromDword(1));
    CSettings tree;
    Recorder recorder;
    tree.AddListener(QString(), QString(), &recorder, 1);
    tree.Set(QStringLiteral("Files"), QStringLiteral("/videos/run.mp4"), LONG(2));

    // The two deletions take different paths: the first value exists only in the hive and was
    // never read, the second only as a pending change in the tree. The hive is checked before any
    // Save, so the first deletion must have been carried out immediately.
    tree.Delete(QStringLiteral("Files"), QStringLiteral("/videos/jump.mp4"));
    tree.Delete(QStringLiteral("Files"), QStringLiteral("/videos/run.mp4"));
    EXPECT_EQ(Stored(QStringLiteral("Files"), QStringLiteral("/videos/jump.mp4")).type, REG_NONE);
    EXPECT_EQ(recorder.events,
              (QStringList { QStringLiteral("changed Files#/videos/run.mp4=2/1"), QStringLiteral("deleted Files#/videos/jump.mp4/1"),
                             QStringLiteral("deleted Files#/videos/run.mp4/1") }));
    EXPECT_TRUE(tree.Save());
    EXPECT_EQ(Stored(QStringLiteral("Files"), QStringLiteral("/videos/run.mp4")).type, REG_NONE)
        << "a deleted value's pending write is dropped";
    tree.RemoveListener(&recorder);
}

TEST_F(SettingsTree, EnumValueNamesWritesPendingChangesFirst)
{
    CSettings tree;
    CSettingsSection files = tree.GetSection(QStringLiteral("Files"));
    // Quotes, '=', '#' and backslashes are all legal in a value name. A backslash separates keys
    // in a section's name, but here it is part of the name.
    files.Set(QStringLiteral("/a \"quoted\" = name.mp4"), LONG(1));
    files.Set(QStringLiteral("C:\\Videos\\#2.avi"), LONG(2));
    files.Get(QStringLiteral("/only/a/default.mp4"));

    QStringList names { QStringLiteral("stale") };
    // The two values were only pending, so they must be written before the store can list them.
    // The default read above is not counted, and the "stale" entry is replaced rather than added
    // to.
    EXPECT_EQ(files.EnumValueNames(names), 2);
    names.sort();
    EXPECT_EQ(names, (QStringList { QStringLiteral("/a \"quoted\" = name.mp4"), QStringLiteral("C:\\Videos\\#2.avi") }));
}

TEST_F(SettingsTree, NestedSectionsAreNestedKeys)
{
    CSettings tree;
    tree.Set(QStringLiteral("A\\B"), QStringLiteral("Key"), LONG(42));
    ASSERT_TRUE(tree.Save());
    EXPECT_EQ(Stored(QStringLiteral("A\\B"), QStringLiteral("Key")), RegistryValue::FromDword(42));
    EXPECT_TRUE(ProfileKey(QStringLiteral("A")).IsOpen());
}

TEST_F(SettingsTree, AnEmptySectionIsTheDefaultSection)
{
    CSettings tree;
    // An empty section name stands for "Settings": the value set through it is found by the Get
    // that takes no section, and is stored under that key.
    CSettingsSection defaults = tree.GetSection(QString());
    defaults.Set(QStringLiteral("VideoScale"), LONG(2));
    EXPECT_EQ(tree.Get(QStringLiteral("VideoScale")).AsLong(), 2);
    EXPECT_EQ(tree.Get(QStringLiteral("Missing"), "fallback").AsString(), QStringLiteral("fallback"));
    EXPECT_TRUE(tree.Get(QStringLiteral("AlsoMissing")).IsEqual(CSettingValue::EmptyDefault()));
    ASSERT_TRUE(tree.Save());
    EXPECT_EQ(Stored(S, QStringLiteral("VideoScale")), RegistryValue::FromDword(2));
}

TEST_F(SettingsTree, ListenersHearWhatTheirFiltersMatchInOrder)
{
    CSettings tree;
    Recorder settingsOnly, everything, oneKey;
    tree.AddListener(S, QString(), &settingsOnly, 1);
    tree.AddListener(QString(), QString(), &everything, 2);
    tree.AddListener(D, QStringLiteral("Method"), &oneKey, 3);

    tree.Set(S, QStringLiteral("VideoScale"), LONG(0));
    tree.Set(D, QStringLiteral("Method"), LONG(1));
    tree.Set(D, QStringLiteral("Sharpen"), LONG(5));
    // Section filters respect letter case. This change from 0 to 2 reaches the unfiltered listener
    // as its fourth event but not the one registered for "Settings".
    tree.Set(QStringLiteral("settings"), QStringLiteral("VideoScale"), LONG(2));

    EXPECT_EQ(settingsOnly.events, QStringList { QStringLiteral("changed Settings#VideoScale=0/1") });
    EXPECT_EQ(everything.events.size(), 4);
    EXPECT_EQ(oneKey.events, QStringList { QStringLiteral("changed DeInterlace#Method=1/3") });
    // The recorders were declared after the tree and are destroyed before it, so they are taken
    // out while their addresses are still valid.
    for (ISettingsListener* listener : std::initializer_list<ISettingsListener*> { &settingsOnly, &everything, &oneKey })
        tree.RemoveListener(listener);
}

TEST_F(SettingsTree, AThrowingListenerNeitherStopsTheOthersNorUndoesTheChange)
{
    CSettings tree;
    Thrower thrower;
    Recorder recorder;
    // The thrower is registered first, so the recorder hears the change only if the exception is
    // caught between the two calls.
    tree.AddListener(QString(), QString(), &thrower, 1);
    tree.AddListener(QString(), QString(), &recorder, 2);

    tree.Set(S, QStringLiteral("SyncVideo"), false);
    EXPECT_EQ(recorder.events.size(), 1);
    EXPECT_FALSE(tree.Get(S, QStringLiteral("SyncVideo"), true).AsBool());
    tree.RemoveListener(&thrower);
    tree.RemoveListener(&recorder);
}

TEST_F(SettingsTree, RemoveListenerRemovesEveryRegistrationAndKeepsTheOthers)
{
    CSettings tree;
    Recorder thrice, other;
    tree.AddListener(S, QString(), &thrice, 1);
    tree.AddListener(QString(), QString(), &other, 9);
    tree.AddListener(D, QString(), &thrice, 2);
    tree.AddListener(QString(), QStringLiteral("Method"), &thrice, 3);

    tree.RemoveListener(&thrice);
    // This change fits two of the three removed registrations, the one for the section and the one
    // for the key. The other listener was registered between them and must survive their removal.
    tree.Set(D, QStringLiteral("Method"), LONG(2));
    EXPECT_TRUE(thrice.events.isEmpty());
    EXPECT_EQ(other.events.size(), 1);
    tree.RemoveListener(&other);
}

TEST_F(SettingsTree, AValueThatCannotBeWrittenStaysMarkedForTheNextSave)
{
    // A file where the hive's folder should be: the store cannot write.
    const QString folder = QFileInfo(UserHiveFilePath()).absolutePath();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    CSettings tree;
    tree.Set(S, QStringLiteral("Pos"), "Max");
    EXPECT_FALSE(tree.Save());

    ASSERT_TRUE(QFile::remove(folder));
    // No Set happens between the two Saves, so the value is written only if the failed one kept
    // its mark. The hive's folder is gone too and has to be made again.
    EXPECT_TRUE(tree.Save());
    EXPECT_EQ(Stored(S, QStringLiteral("Pos")), RegistryValue::FromString(QStringLiteral("Max")));
}

TEST(SettingsTreeOfTheProcess, IsOneAndHasTheDefaultSection)
{
    ASSERT_NE(GetSettings(), nullptr);
    EXPECT_EQ(GetSettings(), GetSettings());
    // The section handed out keeps the empty name it was asked for; which section that means is
    // known to the tree.
    EXPECT_EQ(GetSettings()->GetSection(QString()).Name(), QString());
    EXPECT_EQ(GetSettings()->DefaultSection(), QStringLiteral("Settings"));
}

} // namespace
