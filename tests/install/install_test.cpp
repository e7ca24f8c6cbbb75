// The installed program: `cmake --install` into a fresh prefix, then the installed files as
// a desktop and a user meet them.

#include "tests/graph/test_media.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb_server.h"
#include "tests/row_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sixty seconds, the longest single wait on a child process; the player test also allows it for
// the about box to appear and to vanish.
constexpr int kProcessMs = 60000;

// `exitCode` counts only together with `finished`, so callers test both: `finished` is false for a
// program that did not start, ran out of time or crashed.
struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Runs the program to its end and blocks meanwhile. Error output is merged into the normal output,
// so a failing check can print one complete log. A program still running at the time limit is
// killed when `process` is destroyed on return.
RunResult RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    RunResult result;
    result.finished = process.waitForFinished(kProcessMs) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

// The text after `name` in the first line that starts with it.
QString FigureOf(const QStringList& lines, const QString& name)
{
    // `name` has to include its separator: "duration=" on the line "duration=2000" gives "2000".
    // Without a matching line the result is a null string, which toLongLong() turns into 0 and
    // split() with SkipEmptyParts into an empty list.
    for (const QString& line : lines) {
        if (line.startsWith(name))
            return line.mid(name.size());
    }
    return {};
}

// Runs the tests against files that the install step wrote, not against the build folder. The
// static members carry the prefix and the outcome from the suite's set-up to its tests, which only
// read the installed files.
class Installed : public ::testing::Test {
protected:
    // One installation for every test of the process.
    static void SetUpTestSuite()
    {
        // The folder must exist before the command line is built, since its path is the --prefix
        // argument. Assigning a new one deletes an earlier folder along with its files.
        s_prefix = std::make_unique<QTemporaryDir>();
        const RunResult install = RunProgram(QStringLiteral(BRANTLOW_CMAKE_COMMAND),
                                      { QStringLiteral("--install"), QStringLiteral(BRANTLOW_BUILD_DIR),
                                        QStringLiteral("--prefix"), s_prefix->path() });
        // A failure is only recorded here, with its log; SetUp reports it in each test.
        s_installLog = install.output;
        s_installed = install.finished && install.exitCode == 0;
    }
    // Destroying the QTemporaryDir removes the installed files from the disk.
    static void TearDownTestSuite() { s_prefix.reset(); }

    // A fatal failure in SetUp keeps the test body from running, so a broken installation shows
    // the install log instead of a string of missing files.
    void SetUp() override { ASSERT_TRUE(s_installed) << qPrintable(s_installLog); }

    // Valid only between SetUpTestSuite and TearDownTestSuite, because it dereferences `s_prefix`.
    // `relative` is counted from the prefix, as in "bin/vuzu-probe".
    static QString InstalledFile(const QString& relative) { return s_prefix->filePath(relative); }

private:
    static inline std::unique_ptr<QTemporaryDir> s_prefix;
    static inline bool s_installed = false;
    static inline QString s_installLog;
};

TEST_F(Installed, ProgramsAreInTheBinFolder)
{
    for (const char* program : { "bin/brantlow-vuzu", "bin/vuzu-probe" }) {
        const QFileInfo file(InstalledFile(QString::fromLatin1(program)));
        EXPECT_TRUE(file.isFile() && file.isExecutable()) << program;
    }
}

TEST_F(Installed, DesktopEntryIsValidAndOffersThePlayerForVideo)
{
    const QString entry = InstalledFile(QStringLiteral("share/applications/brantlow-vuzu.desktop"));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(entry);
    // contains() below compares whole lines, so a trailing blank or a carriage return in the entry
    // fails the check.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=brantlow-vuzu %f")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=brantlow-vuzu")));
    // A desktop entry's list may end with a semicolon; "video/mp4;video/webm;" then gives two
    // types, as the empty third part is dropped.
    const QStringList types = FigureOf(lines, QStringLiteral("MimeType=")).split(u';', Qt::SkipEmptyParts);
    // The formats of the open dialog's main filters.
    for (const char* type : { "video/mp4", "video/x-msvideo", "video/mpeg", "video/webm", "video/x-matroska", "video/dv",
                              "video/quicktime", "video/x-ms-wmv", "video/mp2t" })
        EXPECT_TRUE(types.contains(QString::fromLatin1(type))) << type;

    // A missing validator fails the test rather than skipping the check.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing; scripts/setup installs desktop-file-utils";
    const RunResult validation = RunProgram(validator, { entry });
    EXPECT_TRUE(validation.finished && validation.exitCode == 0) << qPrintable(validation.output);
    // The validator can print warnings and still exit with 0, so silence is demanded as well as
    // success.
    EXPECT_TRUE(validation.output.trimmed().isEmpty()) << qPrintable(validation.output);
}

TEST_F(Installed, IconIsInTheThemeAtEverySize)
{
    for (const int size : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        // arg() replaces both %1 markers at once: size 48 gives the folder "48x48".
        const QString path = InstalledFile(QStringLiteral("share/icons/hicolor/%1x%1/apps/brantlow-vuzu.png").arg(size));
        const QImage icon(path);
        // Fatal, because the pixel read further down needs a loaded image.
        ASSERT_FALSE(icon.isNull()) << qPrintable(path);
        EXPECT_EQ(icon.size(), QSize(size, size)) << qPrintable(path);
        EXPECT_TRUE(icon.hasAlphaChannel()) << qPrintable(path);
        // Drawn, not left empty: the centre of the icon is the opaque video frame.
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << qPrintable(path);
    }
    EXPECT_TRUE(QFileInfo::exists(InstalledFile(QStringLiteral("share/icons/hicolor/scalable/apps/brantlow-vuzu.svg"))));
}

TEST_F(Installed, ProbeReadsAClipAndGrabsAFrame)
{
    // The request describes the clip, so its frame count, width and height serve as the expected
    // figures below.
    const ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty());
    const QString probe = InstalledFile(QStringLiteral("bin/vuzu-probe"));

    const RunResult figures = RunProgram(probe, { clip });
    ASSERT_TRUE(figures.finished && figures.exitCode == 0) << qPrintable(figures.output);
    // The probe prints one name=value figure per line; the checks search the list and do not
    // depend on the order.
    const QStringList lines = figures.output.split(u'\n', Qt::SkipEmptyParts);
    // The sound may run a little past the last frame.
    const qint64 duration = FigureOf(lines, QStringLiteral("duration=")).toLongLong();
    // With 50 frames, for example, a duration from 50 up to but not including 52 frame times
    // passes. A missing duration line reads as 0 and fails here.
    EXPECT_GE(duration, request.frames * kClipFrameTime) << qPrintable(figures.output);
    EXPECT_LT(duration, (request.frames + 2) * kClipFrameTime) << qPrintable(figures.output);
    EXPECT_TRUE(lines.contains(QStringLiteral("frametime=%1").arg(kClipFrameTime))) << qPrintable(figures.output);
    EXPECT_TRUE(lines.contains(QStringLiteral("width=%1").arg(request.width))) << qPrintable(figures.output);
    EXPECT_TRUE(lines.contains(QStringLiteral("height=%1").arg(request.height))) << qPrintable(figures.output);

    QTemporaryDir pictures;
    const QString picture = pictures.filePath(QStringLiteral("frame.png"));
    const RunResult grab = RunProgram(probe, { clip, QStringLiteral("--grab"), QStringLiteral("1.0"), picture });
    ASSERT_TRUE(grab.finished && grab.exitCode == 0) << qPrintable(grab.output);
    // An image that is missing or cannot be read has the size 0x0, so this also catches a grab
    // that wrote nothing.
    EXPECT_EQ(QImage(picture).size(), QSize(request.width, request.height));
}

TEST_F(Installed, ProbeReportsAFileThatIsNotVideo)
{
    QTemporaryDir folder;
    // The name promises a video and the content is plain text, so the extension alone must not
    // make the probe accept it.
    const QString notVideo = folder.filePath(QStringLiteral("notes.mp4"));
    QFile file(notVideo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are notes, not video\n");
    // Closing writes the buffered text out before the probe, another process, reads the file.
    file.close();
    const RunResult result = RunProgram(InstalledFile(QStringLiteral("bin/vuzu-probe")), { notVideo });
    // Checked apart from the exit code: the probe has to end normally with 1, not crash or hang.
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.output.trimmed().isEmpty()) << "a failure names its reason";
}

// One row of the player test. `option` is the only argument the player gets, and `aboutTitle` is
// UTF-8 text that must equal the whole window title.
struct LanguageCase {
    const char* name;
    const char* option;
    const char* aboutTitle;
};

// WithParamInterface adds GetParam() without a second ::testing::Test base, which Installed
// already brings in.
class InstalledPlayer : public Installed, public ::testing::WithParamInterface<LanguageCase> { };

// Started without a file, the player shows its about box in the language asked for (its
// title joins the template's caption with the name from the string table); closed as a
// desktop closes windows, it ends by itself and leaves its settings in the hive file.
TEST_P(InstalledPlayer, StartsInItsLanguageAndSavesItsSettingsOnClose)
{
    const LanguageCase& row = GetParam();
    // Declared first so that it is destroyed last: the player process and the client connection go
    // before the server they use.
    CXvfbServer server(1280, 800);
    ASSERT_TRUE(server.IsRunning()) << qPrintable(server.Error());
    CXClient x(server.Display());
    ASSERT_TRUE(x.IsOpen());

    // A fresh settings folder per row: the player starts without saved settings and leaves those
    // of the user running the test alone.
    QTemporaryDir configHome;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.Display());
    // Forces the X11 platform plugin, so that the windows appear on the private server even inside
    // a Wayland session.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
    QProcess player;
    player.setProcessEnvironment(environment);
    player.setProcessChannelMode(QProcess::ForwardedChannels);
    player.start(InstalledFile(QStringLiteral("bin/brantlow-vuzu")), { QString::fromLatin1(row.option) });
    ASSERT_TRUE(player.waitForStarted(kProcessMs));

    // Builds a predicate for an exact title. The inner lambda holds its own copy of the title, so
    // it stays valid after the outer call returns.
    const auto titled = [](const QString& title) { return [title](const CTopLevel& window) { return window.title == title; }; };
    const QString aboutTitle = QString::fromUtf8(row.aboutTitle);
    // The long limit covers the player's whole start. An id of 0 stands for a window that was not
    // found.
    const CTopLevel about = x.WaitForWindow(titled(aboutTitle), kProcessMs);
    ASSERT_NE(about.id, 0u) << "no about box titled " << qPrintable(aboutTitle);
    const CTopLevel mainWindow = x.WaitForWindow(titled(QStringLiteral("Brantlow Vuzu")));
    ASSERT_NE(mainWindow.id, 0u);

    // The about box is closed and seen to be gone before the main window is asked, so the player's
    // end follows from the second request.
    x.RequestClose(about.id);
    ASSERT_TRUE(x.WaitForNoWindow(titled(aboutTitle), kProcessMs));
    x.RequestClose(mainWindow.id);
    ASSERT_TRUE(player.waitForFinished(kProcessMs));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);

    // Read only after the process has ended, when everything it saves on closing is on the disk.
    QFile hive(configHome.filePath(QStringLiteral("Harlo Quendel GmbH/Brantlow.reg")));
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(hive.readAll());
    EXPECT_TRUE(saved.contains(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Harlo Quendel GmbH\\Brantlow\\Settings]")))
        << qPrintable(saved);
    // Only the presence of the value is checked, not the position it holds.
    EXPECT_TRUE(saved.contains(QStringLiteral("\"Pos\"="))) << "the window's placement is kept";
}

// The German title is split after \xBC because a hex escape takes in every hex digit that follows,
// and the "b" and "e" of "ber" are such digits. The two bytes C3 BC are the UTF-8 form of ü.
INSTANTIATE_TEST_SUITE_P(
    Languages, InstalledPlayer,
    ::testing::Values(LanguageCase { "German", "-l=deu", "Info \xC3\xBC" "ber Brantlow Vuzu" },
                      LanguageCase { "English", "-l=eng", "Info about Brantlow Vuzu" }),
    RowName());

} // namespace
