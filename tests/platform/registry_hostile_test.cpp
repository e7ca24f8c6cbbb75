// Whatever stands where the hive should be, the settings read as empty, nothing blocks or
// runs out of memory, and the first change keeps the thing aside untouched.

#include "registry_fixture.h"

#include "platform/registry/hive_cache.h"
#include "platform/registry/hive_log.h"

#include <QRegularExpression>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The messages of the hive's log while it lives, whatever QT_LOGGING_RULES says.
class HiveLog {
public:
    // The collected lines are static because a message handler is a plain function without an
    // object. Only one HiveLog may therefore live at a time: a second would clear the lines of the
    // first.
    HiveLog()
    {
        s_lines.clear();
        for (QtMsgType type : kTypes) {
            // The old state is read before the switch is changed; its position in the list matches
            // the position in kTypes, which the destructor relies on.
            m_wasEnabled.append(Category().isEnabled(type));
            Category().setEnabled(type, true);
        }
        m_previous = qInstallMessageHandler(&HiveLog::Collect);
    }
    ~HiveLog()
    {
        qInstallMessageHandler(m_previous);
        for (qsizetype i = 0; i < m_wasEnabled.size(); ++i)
            Category().setEnabled(kTypes[i], m_wasEnabled[i]);
    }
    // A copy would put the previous handler and the switches back a second time.
    HiveLog(const HiveLog&) = delete;
    HiveLog& operator=(const HiveLog&) = delete;

    static QString Text() { return s_lines.join(u'\n'); }

private:
    static void Collect(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        // Messages of other categories are dropped while the log lives; they are not passed on to
        // the previous handler.
        if (context.category && QByteArrayView(context.category) == "brantlow.settings.hive")
            s_lines.append(message);
    }

    static constexpr QtMsgType kTypes[] = { QtInfoMsg, QtWarningMsg };
    // The category hands out a const reference, though its switches are meant to be set.
    static QLoggingCategory& Category() { return const_cast<QLoggingCategory&>(lcHive()); }

    static inline QStringList s_lines;
    QList<bool> m_wasEnabled;
    QtMessageHandler m_previous;
};

struct HostileCase {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* label;
    // Puts the hostile thing at the hive's path; `beside` is a free path in the same folder.
    std::function<void(const QByteArray& hive, const QByteArray& beside)> make;
    // A fragment that has to occur somewhere in the collected log, not the whole message.
    const char* logged;
    // Whether the thing kept aside is what was put there.
    std::function<bool(const QString& aside)> isKept;

    friend void PrintTo(const HostileCase& hostileCase, std::ostream* out) { *out << hostileCase.label; }
};

bool IsFifo(const QString& path)
{
    // lstat looks at the path itself: a link to a FIFO does not count as one, and nothing is
    // opened, which could block on a FIFO.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

const QByteArray kHeader = "Windows Registry Editor Version 5.00\n\n";

const HostileCase kHostileCases[] = {
    { "Fifo", [](const QByteArray& hive, const QByteArray&) { ASSERT_EQ(::mkfifo(hive.constData(), 0600), 0); },
      "is not a file", IsFifo },
    { "LinkToDevZero", [](const QByteArray& hive, const QByteArray&) { ASSERT_EQ(::symlink("/dev/zero", hive.constData()), 0); },
      "is not a file", [](const QString& aside) { return QFileInfo(aside).symLinkTarget() == "/dev/zero"; } },
    { "LinkToAFifo",
      [](const QByteArray& hive, const QByteArray& beside) {
          ASSERT_EQ(::mkfifo(beside.constData(), 0600), 0);
          // The link stands at the hive's path and the FIFO beside it. Keeping the link aside
          // leaves its target valid, which the check follows.
          ASSERT_EQ(::symlink(beside.constData(), hive.constData()), 0);
      },
      "is not a file", [](const QString& aside) { return QFileInfo(aside).isSymLink() && IsFifo(QFileInfo(aside).symLinkTarget()); } },
    { "Folder",
      [](const QByteArray& hive, const QByteArray&) {
          ASSERT_TRUE(QDir().mkpath(QFile::decodeName(hive)));
          // A file inside the folder shows later that the folder was moved with its content, not
          // replaced by an empty one.
          QFile inside(QFile::decodeName(hive) + "/inside");
          ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
      },
      "is not a file", [](const QString& aside) { return QFileInfo::exists(aside + "/inside"); } },
    // Sparse: the test writes nothing, the hive must not read it either.
    { "LargerThanTheCap",
      [](const QByteArray& hive, const QByteArray&) {
          QFile file(QFile::decodeName(hive));
          ASSERT_TRUE(file.open(QIODevice::WriteOnly));
          file.write(kHeader);
          // One byte beyond the cap is the smallest size that is too large. The same size is
          // expected of the copy kept aside.
          ASSERT_TRUE(file.resize(kMaxHiveBytes + 1));
      },
      "is larger than 16 MB", [](const QString& aside) { return QFileInfo(aside).size() == kMaxHiveBytes + 1; } },
    // One line of 0.8 MB: the key path is far deeper than the registry's 512 levels.
    { "DeeplyNestedKey",
      [](const QByteArray& hive, const QByteArray&) {
          QFile file(QFile::decodeName(hive));
          ASSERT_TRUE(file.open(QIODevice::WriteOnly));
          // Each level adds two characters, so 400,000 levels make 800,000 bytes before the header
          // and the value are counted. A copy larger than that cannot have lost much of the path.
          QByteArray text = kHeader + "[HKEY_CURRENT_USER";
          for (int level = 0; level < 400000; ++level)
              text += "\\a";
          file.write(text + "]\n\"v\"=dword:00000001\n");
      },
      "is damaged at line 3", [](const QString& aside) { return QFileInfo(aside).size() > 800000; } },
};

// RegistryTest already derives from ::testing::Test, so only the parameter interface is added, not
// TestWithParam, which would bring in a second Test base.
class HostileHive : public RegistryTest, public ::testing::WithParamInterface<HostileCase> {
};

TEST_P(HostileHive, ReadsAsEmptyWithAMessageAndIsKeptAsideAtTheFirstChange)
{
    // The folder is gone after SetUp, and the cases create their things directly in it.
    ASSERT_TRUE(QDir().mkpath(HiveFolder()));
    const QByteArray hive = QFile::encodeName(UserHiveFilePath());
    GetParam().make(hive, QFile::encodeName(HiveFolder() + "/elsewhere"));
    // The lock file comes with the first change, whatever it changes.
    const auto entries = [] { return FolderEntries().filter(QRegularExpression(QStringLiteral("^(?!Brantlow\\.reg\\.lock$)"))); };
    // Taken after the hostile thing is in place, so it belongs to the expected listing, as does
    // the FIFO that one case puts beside it.
    const QStringList before = entries();

    // Has to exist before the first access to the hive, or the message of that access would be
    // missed.
    HiveLog log;
    RegistryKey software;
    EXPECT_EQ(software.Open(RegistryKey::CurrentUser(), "Software", KEY_READ), ERROR_FILE_NOT_FOUND);
    // Deleting a value that does not exist is a write call that changes nothing, so it must not
    // yet move the hostile thing.
    EXPECT_EQ(RegistryKey::CurrentUser().DeleteValue("v"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(entries(), before) << "reads and changes that change nothing leave it alone";
    EXPECT_TRUE(log.Text().contains(GetParam().logged)) << log.Text().toStdString();

    // Creates four keys and sets one value. Only one copy may result from these five changes,
    // since after the first one an ordinary hive stands at the path.
    ASSERT_EQ(CreatePath(kSettingsPath).SetValue("New", RegistryValue::FromDword(2)), ERROR_SUCCESS);
    static const QRegularExpression damaged(QStringLiteral("^Brantlow\\.reg\\.damaged-"));
    const QStringList copies = FolderEntries().filter(damaged);
    ASSERT_EQ(copies.size(), 1) << FolderEntries().join(", ").toStdString();
    EXPECT_TRUE(GetParam().isKept(HiveFolder() + '/' + copies.first()));
    // isFile follows links, so it alone would accept a link to a regular file; the next check
    // rules that out.
    EXPECT_TRUE(QFileInfo(UserHiveFilePath()).isFile());
    EXPECT_FALSE(QFileInfo(UserHiveFilePath()).isSymLink());
    // The new hive holds the new value alone: nothing from the hostile content got into it.
    EXPECT_EQ(ValueNames(OpenPath(kSettingsPath)), QStringList({ "New" }));
    EXPECT_TRUE(log.Text().contains("was kept as")) << log.Text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(, HostileHive, ::testing::ValuesIn(kHostileCases),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.label); });

using RegistryLimits = RegistryTest;

// The root counts as level 1, so a depth of 3 gives [HKEY_CURRENT_USER\k\k].
QByteArray KeyLine(int depth)
{
    QByteArray line = "[HKEY_CURRENT_USER";
    for (int level = 1; level < depth; ++level)
        line += "\\k";
    return line + "]\n";
}

// The names below the root, one fewer than the depth: a depth of 512 gives 511 names. The depth
// must be at least 1.
QStringList PathOfDepth(int depth)
{
    return QStringList(depth - 1, QStringLiteral("k"));
}

TEST_F(RegistryLimits, TheDeepestKeyTakesNoSubkeyAndIsWrittenOnce)
{
    // A key 511 levels down (its root counts) and one value; a save must not write its path
    // once for every level.
    const QByteArray text = kHeader + KeyLine(511) + "\"v\"=dword:00000001\n";
    WriteHiveText(text);

    RegistryKey key = OpenPath(PathOfDepth(511), kReadWrite);
    ASSERT_TRUE(key.IsOpen());
    RegistryKey deepest;
    // This key is at level 512, the last one allowed; the next Create would make level 513 and is
    // refused, leaving its key closed.
    ASSERT_EQ(deepest.Create(key, "k", kReadWrite), ERROR_SUCCESS);
    RegistryKey deeper;
    EXPECT_EQ(deeper.Create(deepest, "k", kReadWrite), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(deeper.IsOpen());
    ASSERT_EQ(deepest.SetValue("w", RegistryValue::FromDword(2)), ERROR_SUCCESS);

    // The first text has 1,097 bytes, so the limit is 2,294. Two sections with paths of about
    // 1,040 bytes fit; a section for each of the 512 levels would take about 270,000.
    EXPECT_LT(HiveText().size(), 2 * text.size() + 100) << "each path once";
    EXPECT_EQ(Query(OpenPath(PathOfDepth(511)), "v"), RegistryValue::FromDword(1));
    EXPECT_EQ(Query(OpenPath(PathOfDepth(512)), "w"), RegistryValue::FromDword(2));
}

TEST_F(RegistryLimits, NamesBeyondTheRegistrysLimitsAreRefusedAndTheFileStaysReadable)
{
    RegistryKey key = CreatePath(kSettingsPath);
    // Both limits are tried on either side: 16383 characters pass and 16384 fail for a value name,
    // 255 pass and 256 fail for a key name.
    EXPECT_EQ(key.SetValue(QString(16383, u'v'), RegistryValue::FromDword(1)), ERROR_SUCCESS);
    EXPECT_EQ(key.SetValue(QString(16384, u'v'), RegistryValue::FromDword(1)), ERROR_INVALID_PARAMETER);
    RegistryKey child;
    EXPECT_EQ(child.Create(key, QString(255, u'k'), kReadWrite), ERROR_SUCCESS);
    EXPECT_EQ(child.Create(key, QString(256, u'k'), kReadWrite), ERROR_INVALID_PARAMETER);

    const RegistryKey reopened = OpenPath(kSettingsPath);
    // The refused names must not show up shortened or otherwise, and the longest allowed ones must
    // come back whole.
    EXPECT_EQ(ValueNames(reopened), QStringList({ QString(16383, u'v') }));
    EXPECT_EQ(SubkeyNames(reopened), QStringList({ QString(255, u'k') }));
}

TEST_F(RegistryLimits, AFileBeyondTheLimitsIsDamaged)
{
    const struct {
        const char* label;
        QByteArray text;
        const char* logged;
    } cases[] = {
        { "a key of 513 levels", kHeader + KeyLine(513), "is damaged at line 3" },
        { "a key name of 256 characters", kHeader + "[HKEY_CURRENT_USER\\" + QByteArray(256, 'k') + "]\n",
          "is damaged at line 3" },
        { "a value name of 16,384 characters",
          kHeader + "[HKEY_CURRENT_USER]\n\"" + QByteArray(16384, 'v') + "\"=dword:00000001\n", "is damaged at line 4" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.label);
        WriteHiveText(entry.text);
        // A fresh log for each text clears the lines before it, so a message about an earlier text
        // cannot satisfy the check.
        HiveLog log;
        EXPECT_EQ(SubkeyNames(RegistryKey::CurrentUser()), QStringList());
        EXPECT_EQ(ValueNames(RegistryKey::CurrentUser()), QStringList());
        EXPECT_TRUE(log.Text().contains(entry.logged)) << log.Text().toStdString();
    }
}

} // namespace
