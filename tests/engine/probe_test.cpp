#include "tests/graph/silent_clip_fixture.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProbeRun {
    int status = -1;
    QString out;
    QString error;
};

ProbeRun Probe(const QStringList& arguments)
{
    QProcess probe;
    probe.start(QStringLiteral(VUZU_PROBE), arguments);
    ProbeRun run;
    if (!probe.waitForFinished(60000))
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
    EXPECT_EQ(run.out, QStringLiteral("duration=20000000\nframetime=400000\nwidth=320\nheight=240\n"));
}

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
    EXPECT_EQ(picture.size(), QSize(320, 240));
    EXPECT_EQ(QImage(deinterlaced).size(), QSize(320, 240));
}

TEST_F(VuzuProbe, ReportsFailuresWithTheirTextAndStatusOne)
{
    const ProbeRun missing = Probe({ m_folder.filePath(QStringLiteral("missing.avi")) });
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("Code: 0x80070002"))) << qPrintable(missing.error);
    EXPECT_EQ(Probe({}).status, 2) << "usage";
    EXPECT_EQ(Probe({ m_clip, QStringLiteral("--grab"), QStringLiteral("soon") }).status, 2);
}

} // namespace
