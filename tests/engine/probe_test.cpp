/*
 * Runs the probe program as a separate process and judges it by what a caller sees: its exit
 * status, its standard output and its error output. The tests pass an argument list to one helper,
 * which starts the program, waits for it and returns those three results. The plain tests use a
 * playable clip and check the printed figures, the saved pictures and the report of a missing
 * file. The table at the end holds functions that build arguments, called only once a test has its
 * clip and folder, so that each row can first create the pipe, link, folder or timeline it needs.
 */
#include "tests/graph/silent_clip_fixture.h"
#include "tests/row_name.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The initial values are also the result of a run that did not finish: status -1 and both texts
// empty. No test expects -1, so such a run fails on its status.
struct ProbeRun {
    int status = -1;
    QString out;
    QString error;
};

// A probe that has not finished in `waitMs` is killed and reported with status -1.
ProbeRun Probe(const QStringList& arguments, int waitMs = 60000)
{
    // Being local matters: on the early return below, the destructor kills a process that is still
    // running and waits for it to end.
    QProcess probe;
    probe.start(QStringLiteral(VUZU_PROBE), arguments);
    ProbeRun run;
    // This is false for a program that could not be started as well as for one that ran out of
    // time, so both come back as -1.
    if (!probe.waitForFinished(waitMs))
        return run;
    run.status = probe.exitCode();
    run.out = QString::fromUtf8(probe.readAllStandardOutput());
    run.error = QString::fromUtf8(probe.readAllStandardError());
    return run;
}

using VuzuProbe = SilentClipTest;

TEST_F(VuzuProbe, PrintsTheFiguresOfAFile)
{
    const ProbeRun run = Probe({ m_clip });
    EXPECT_EQ(run.status, 0) << qPrintable(run.error);
    // The whole output is compared, so the order of the lines and the final line break count too.
    // In 100-ns units the duration is 2 s and the frame time 40 ms, which makes 50 frames.
    EXPECT_EQ(run.out, QStringLiteral("duration=20000000\nframetime=400000\nwidth=320\nheight=240\n"));
}

struct FrameTimeRow {
    std::string name;
    ClipFormat format;
    // A complete output line, without its line break.
    const char* line;
};

class ProbeFrameTime : public ::testing::TestWithParam<FrameTimeRow> { };

// The typical interval by the stamps, where the caps give another rate or none.
TEST_P(ProbeFrameTime, PrintsTheTypicalInterval)
{
    const QString clip = TestClip(DefaultClip(GetParam().format));
    ASSERT_FALSE(clip.isEmpty());
    const ProbeRun run = Probe({ clip });
    EXPECT_EQ(run.status, 0) << qPrintable(run.error);
    // Splitting first makes this a match of whole lines: "frametime=3333330" would not pass for
    // "frametime=333333". The other figures are left open.
    EXPECT_TRUE(run.out.split(u'\n').contains(QLatin1String(GetParam().line))) << qPrintable(run.out);
}

// In 100-ns units 333333 is a thirtieth of a second. 333666 is 1001/30000 s, about 33.37 ms, which
// lies between the 33 and 34 ms that neighbouring whole-millisecond stamps can be apart.
INSTANTIATE_TEST_SUITE_P(Files, ProbeFrameTime, ::testing::Values(
    FrameTimeRow { "WmvWithoutARate", ClipFormat::AsfWmv, "frametime=333333" },
    FrameTimeRow { "VariableRatePhone", ClipFormat::Mp4Variable, "frametime=333333" },
    FrameTimeRow { "BroadcastRateInMilliseconds", ClipFormat::Flv, "frametime=333666" }
), RowName());

TEST_F(VuzuProbe, WritesTheFrameAtATimeAsAPicture)
{
    const QString plain = m_folder.filePath(QStringLiteral("plain.png"));
    const QString deinterlaced = m_folder.filePath(QStringLiteral("deinterlaced.png"));
    ASSERT_EQ(Probe({ m_clip, QStringLiteral("--grab"), QStringLiteral("0.5"), plain }).status, 0);
    ASSERT_EQ(Probe({ m_clip, QStringLiteral("--grab"), QStringLiteral("1.0"), deinterlaced, QStringLiteral("--deinterlace"),
                      QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0") })
                  .status,
              0);
    const QImage picture(plain);
    // A picture that is missing or cannot be read loads as a null image of size 0 x 0, so the size
    // check covers that as well. The content is not compared.
    EXPECT_EQ(picture.size(), QSize(320, 240));
    EXPECT_EQ(QImage(deinterlaced).size(), QSize(320, 240));
}

TEST_F(VuzuProbe, ReportsFailuresWithTheirTextAndStatusOne)
{
    // Nothing creates this name in the test's folder, so the path is sure to lead nowhere.
    const ProbeRun missing = Probe({ m_folder.filePath(QStringLiteral("missing.avi")) });
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("Code: 0x80070002"))) << qPrintable(missing.error);
}

// Arguments of one run; `clip` is a playable file, `folder` a folder of the test's own.
using ProbeArguments = std::function<QStringList(const QString& clip, const QString& folder)>;

struct HostileRow {
    std::string name;
    ProbeArguments arguments;
    // 2 when the arguments themselves are refused, 1 when they are accepted but the media fails, 0
    // on success.
    int status;
    QString error; // a part of what the probe says on its error output
};

// The fixture is already a gtest Test, so the parameter comes from the interface alone;
// TestWithParam would bring in a second Test base.
class HostileProbe : public SilentClipTest, public ::testing::WithParamInterface<HostileRow> { };

TEST_P(HostileProbe, RefusesWithAClearMessageAndNeverHangs)
{
    const HostileRow& row = GetParam();
    // A FIFO or device that the probe waited on would end the run here, killed.
    const ProbeRun run = Probe(row.arguments(m_clip, m_folder.path()), 20000);
    EXPECT_EQ(run.status, row.status) << qPrintable(run.error);
    EXPECT_TRUE(run.error.contains(row.error)) << qPrintable(run.error);
    // These last two checks hold for the rows that succeed as well: the error output must stay
    // free of carriage returns and of library warnings.
    EXPECT_FALSE(run.error.contains(u'\r'));
    EXPECT_FALSE(run.error.contains(QStringLiteral("WARNING"))) << qPrintable(run.error);
}

// The time stays text so that rows can pass words and odd numbers unchanged. Only the pointer is
// captured, so it must outlive the test run, as a string literal does.
ProbeArguments Grab(const char* seconds)
{
    return [seconds](const QString& clip, const QString& folder) {
        return QStringList { clip, QStringLiteral("--grab"), QString::fromLatin1(seconds), folder + QStringLiteral("/out.png") };
    };
}

ProbeArguments Deinterlace(const char* method, const char* interpolation, const char* sharpen)
{
    return [=](const QString& clip, const QString& folder) {
        // The appending operator returns a reference to the temporary list, but the lambda's
        // deduced return type drops the reference, so the caller gets a copy.
        return Grab("0.5")(clip, folder) << QStringLiteral("--deinterlace") << QString::fromLatin1(method)
                                         << QString::fromLatin1(interpolation) << QString::fromLatin1(sharpen);
    };
}

ProbeArguments Fifo(const char* name)
{
    return [name](const QString&, const QString& folder) {
        const QString path = folder + u'/' + QString::fromLatin1(name);
        // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does
        // here. EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return QStringList { path };
    };
}

ProbeArguments LinkToDevZero(const char* name)
{
    return [name](const QString&, const QString& folder) {
        const QString path = folder + u'/' + QString::fromLatin1(name);
        // Reading this device never reaches an end. The link gives it a file name with the
        // extension the row wants.
        EXPECT_EQ(::symlink("/dev/zero", QFile::encodeName(path).constData()), 0);
        return QStringList { path };
    };
}

ProbeArguments Folder(const char* name)
{
    return [name](const QString&, const QString& folder) {
        const QString path = folder + u'/' + QString::fromLatin1(name);
        EXPECT_EQ(::mkdir(QFile::encodeName(path).constData(), 0700), 0);
        return QStringList { path };
    };
}

// A WebM file whose video stream holds no frame at all.
QString FramelessClip()
{
    ClipRequest request = DefaultClip(ClipFormat::WebmVp8);
    request.frames = 0;
    request.audio = false;
    const QString path = TestClip(request);
    EXPECT_FALSE(path.isEmpty());
    return path;
}

// A timeline of one second of `clip`, written into `folder`.
QString TimelineOf(const QString& clip, const QString& folder)
{
    // The file object closes on return, which flushes the text to disk before the probe is started
    // on it.
    const QString path = folder + QStringLiteral("/cut.xtl");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<timeline><group type='video' framerate='25'><track><clip src='%1' start='0' stop='1'/>"
                              "</track></group></timeline>").arg(clip).toUtf8());
    return path;
}

ProbeArguments TimelineOfFramelessClip()
{
    return [](const QString&, const QString& folder) { return QStringList { TimelineOf(FramelessClip(), folder) }; };
}

ProbeArguments DeinterlacedTimeline()
{
    // The timeline takes the clip's place in the argument list. The grab at 0.5 s falls inside its
    // single second.
    return [](const QString& clip, const QString& folder) { return Deinterlace("3", "1", "2")(TimelineOf(clip, folder), folder); };
}

const QString kUsageLine = QStringLiteral("usage: vuzu-probe");
// Matched as a part of the error output, so the path in front of it is free, but the code must
// follow on the very next line.
const QString kNotAFile = QStringLiteral("is not a file.\nCode: 0x8007006E");

// "nan", "inf" and "1e300" are all valid floating-point texts, so being a number is not enough for
// a grab time. The three out-of-range deinterlace rows each spoil one value and keep the other two
// at values that are accepted elsewhere, so the refusal can only come from the spoilt one.
INSTANTIATE_TEST_SUITE_P(Inputs, HostileProbe, ::testing::Values(
    HostileRow { "NoArguments", [](const QString&, const QString&) { return QStringList {}; }, 2, kUsageLine },
    HostileRow { "UnknownOption", [](const QString& clip, const QString&) { return QStringList { clip, QStringLiteral("--fast") }; },
                 2, kUsageLine },
    HostileRow { "GrabWithoutPicture", [](const QString& clip, const QString&) { return QStringList { clip, QStringLiteral("--grab"), QStringLiteral("1") }; },
                 2, kUsageLine },
    HostileRow { "GrabAtAWord", Grab("soon"), 2, kUsageLine },
    HostileRow { "GrabAtNan", Grab("nan"), 2, kUsageLine },
    HostileRow { "GrabAtInfinity", Grab("inf"), 2, kUsageLine },
    HostileRow { "GrabAtHugeTime", Grab("1e300"), 2, kUsageLine },
    HostileRow { "GrabBeforeTheStart", Grab("-1"), 2, kUsageLine },
    HostileRow { "DeinterlaceInRange", Deinterlace("4", "2", "5"), 0, QString() },
    HostileRow { "DeinterlacedTimeline", DeinterlacedTimeline(), 0, QString() },
    HostileRow { "MethodTooHigh", Deinterlace("99", "1", "0"), 2, kUsageLine },
    HostileRow { "InterpolationNegative", Deinterlace("1", "-7", "0"), 2, kUsageLine },
    HostileRow { "SharpenTooHigh", Deinterlace("1", "2", "1000"), 2, kUsageLine },
    HostileRow { "FifoAsMedia", Fifo("pipe.mp4"), 1, kNotAFile },
    HostileRow { "FifoAsTimeline", Fifo("pipe.xtl"), 1, kNotAFile },
    HostileRow { "FifoAsSavedGraph", Fifo("pipe.grf"), 1, kNotAFile },
    HostileRow { "DevZeroAsMedia", LinkToDevZero("zero.avi"), 1, kNotAFile },
    HostileRow { "DevZeroAsTimeline", LinkToDevZero("zero.xtl"), 1, kNotAFile },
    HostileRow { "DevZeroAsSavedGraph", LinkToDevZero("zero.grf"), 1, kNotAFile },
    HostileRow { "FolderAsMedia", Folder("clips.mp4"), 1, kNotAFile },
    HostileRow { "FolderAsTimeline", Folder("cut.xtl"), 1, kNotAFile },
    // Known at once, so said at once, not after a time-out.
    HostileRow { "FramelessSourceInATimeline", TimelineOfFramelessClip(), 1, QStringLiteral("it holds no frames.") },
    HostileRow { "FramelessFileWhileDeinterlacing", [](const QString&, const QString& folder) {
                     // The same deinterlace values succeed on a normal clip above, so what differs
                     // here is the source without frames. The arguments are valid, hence status 1
                     // and not 2.
                     return QStringList { FramelessClip(), QStringLiteral("--grab"), QStringLiteral("0"), folder + QStringLiteral("/out.png"),
                                          QStringLiteral("--deinterlace"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0") };
                 }, 1, QStringLiteral("no frame could be written") }
), RowName());

} // namespace
