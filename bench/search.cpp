// The folder search of the Find command against find(1) on the same tree: 20,000 files in
// 2,000 folders, the player's video patterns, no result limit, the progress dialog shown.
// Rounds are taken in turn and the best of each side counts; the user-interface thread's
// longest stall while the dialog is up shows whether it stays responsive.

#include "res/resource_ids.h"
#include "ui/file_search.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int kTopFolders = 40;
constexpr int kSubFolders = 49;   // each top folder and its subfolders: 40 * 50 = 2,000 folders
constexpr int kFilesPerFolder = 10;
constexpr int kRounds = 7;

// The pattern list of the Find command.
constexpr const char* kPatterns[] = { "*.avi", "*.mpg", "*.mpeg", "*.mp4", "*.mov", "*.m4v", "*.mkv", "*.webm",
                                      "*.mts", "*.m2ts", "*.ts", "*.wmv", "*.asf", "*.flv", "*.dv", "*.vob",
                                      "*.3gp", "*.mxf" };
// What a camera card or a video folder holds beside the videos, in mixed case.
constexpr const char* kExtensions[] = { ".MP4", ".jpg", ".MTS", ".avi", ".xml", ".mov", ".THM", ".mkv", ".txt", ".JPG" };

bool MakeTree(const QString& root)
{
    for (int top = 0; top < kTopFolders; ++top) {
        for (int sub = 0; sub <= kSubFolders; ++sub) {
            const QString folder = sub == 0 ? QStringLiteral("%1/top%2").arg(root).arg(top)
                                            : QStringLiteral("%1/top%2/sub%3").arg(root).arg(top).arg(sub);
            if (!QDir().mkpath(folder))
                return false;
            for (int file = 0; file < kFilesPerFolder; ++file) {
                QFile out(QStringLiteral("%1/clip%2%3").arg(folder).arg(file).arg(QLatin1String(kExtensions[file])));
                if (!out.open(QIODevice::WriteOnly))
                    return false;
            }
        }
    }
    return true;
}

QStringList FindArguments(const QString& root)
{
    QStringList arguments { root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("(") };
    for (const char* pattern : kPatterns) {
        if (arguments.size() > 4)
            arguments << QStringLiteral("-o");
        arguments << QStringLiteral("-iname") << QString::fromLatin1(pattern);
    }
    arguments << QStringLiteral(")");
    return arguments;
}

// Milliseconds of one find(1) run, its output thrown away; -1 when it failed.
double FindMs(const QString& root)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    find.start(QStringLiteral("find"), FindArguments(root));
    if (!find.waitForFinished(60000) || find.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

int FindCount(const QString& root)
{
    QProcess find;
    find.start(QStringLiteral("find"), FindArguments(root));
    find.waitForFinished(60000);
    return int(find.readAllStandardOutput().count('\n'));
}

struct CSearchRun {
    double ms = -1;
    int found = 0;
    double longestStallMs = 0;
};

// One search as the Find command runs it, with a 1 ms timer on the user-interface thread:
// the longest time between two of its ticks, or between the call and the first tick and the
// last tick and the return, is how long the thread did not answer.
CSearchRun SearchOnce(const QString& root, const QString& patterns)
{
    CSearchRun run;
    QElapsedTimer clock;
    double lastTickMs = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&]() {
        const double now = clock.nsecsElapsed() / 1e6;
        run.longestStallMs = std::max(run.longestStallMs, now - lastTickMs);
        lastTickMs = now;
    });
    ticks.start(1);
    CFileSearch search;
    search.SetProgressDialog(IDD_SEARCH_PROGRESS, IDC_FOUND_COUNT, IDC_SEARCH_FOLDER);
    clock.start();
    run.found = search.Search(root, patterns, true);
    run.ms = clock.nsecsElapsed() / 1e6;
    run.longestStallMs = std::max(run.longestStallMs, run.ms - lastTickMs);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString root = folder.path();
    QElapsedTimer making;
    making.start();
    if (!folder.isValid() || !MakeTree(root)) {
        std::fprintf(stderr, "cannot make the folder tree\n");
        return 1;
    }
    QStringList patternList;
    for (const char* pattern : kPatterns)
        patternList << QString::fromLatin1(pattern);
    const QString patterns = patternList.join(u';');
    const int files = kTopFolders * (kSubFolders + 1) * kFilesPerFolder;
    std::printf("tree: %d files in %d folders, made in %.0f ms\n", files, kTopFolders * (kSubFolders + 1),
                making.nsecsElapsed() / 1e6);

    const int expected = FindCount(root);
    double bestFind = std::numeric_limits<double>::max();
    double bestSearch = std::numeric_limits<double>::max();
    int found = 0;
    // The dialog's first showing loads fonts and styles: its stall counts, its time does not.
    const CSearchRun first = SearchOnce(root, patterns);
    std::printf("first search: %.1f ms, UI stall %.1f ms\n", first.ms, first.longestStallMs);
    double longestStall = first.longestStallMs;
    for (int round = 0; round < kRounds; ++round) {
        const double findMs = FindMs(root);
        const CSearchRun search = SearchOnce(root, patterns);
        if (findMs < 0) {
            std::fprintf(stderr, "find failed\n");
            return 1;
        }
        bestFind = std::min(bestFind, findMs);
        bestSearch = std::min(bestSearch, search.ms);
        longestStall = std::max(longestStall, search.longestStallMs);
        found = search.found;
        std::printf("round %d: search %.1f ms, find %.1f ms, UI stall %.1f ms\n", round, search.ms, findMs,
                    search.longestStallMs);
    }
    const double ratio = bestSearch / bestFind;
    const bool same = found == expected;
    std::printf("found: search %d, find %d\n", found, expected);
    std::printf("best: search %.1f ms (%.2f us a file), find %.1f ms\n", bestSearch, bestSearch * 1e3 / files, bestFind);
    std::printf("longest UI stall of all searches: %.1f ms\n", longestStall);
    std::printf("GOAL search-vs-find-ratio %.2f <= 1.5 %s\n", ratio, same && ratio <= 1.5 ? "PASS" : "FAIL");
    std::printf("GOAL search-ui-stall-ms %.1f <= 50 %s\n", longestStall, longestStall <= 50 ? "PASS" : "FAIL");
    return 0;
}
