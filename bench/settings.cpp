// One settings read on a large hive: a Get of a key not read before, on a file of 20,000
// values in one section, beside the time it takes only to read the file's bytes. The file
// is first read while it is fresh (a player has just written it, so every read compares
// the bytes) and then once it has settled, as a settings file is at start-up.

#include "platform/profile/app_profile.h"
#include "platform/registry/hive_cache.h"
#include "platform/registry/registry.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kValues = 20000;
constexpr int kFreshGets = 200;
constexpr int kSettledGets = 2000;
constexpr int kFileReads = 200;
const QString kSection = QStringLiteral("Files");

QString ValueName(int n)
{
    return QStringLiteral("/home/trainer/Videos/2026/Hochsprung/Lauf %1.mp4").arg(n, 5, 10, QLatin1Char('0'));
}

// The hive as a player with a long recent-file list writes it.
bool WriteHive(const QString& path)
{
    QByteArray text = "Windows Registry Editor Version 5.00\n\n"
                      "[HKEY_CURRENT_USER\\Software\\Harlo Quendel GmbH\\Brantlow\\Settings]\n"
                      "\"VideoScale\"=dword:00000001\n\n"
                      "[HKEY_CURRENT_USER\\Software\\Harlo Quendel GmbH\\Brantlow\\Files]\n";
    for (int n = 0; n < kValues; ++n)
        text += '"' + ValueName(n).toUtf8() + "\"=dword:" + QByteArray::number(n + 1, 16).rightJustified(8, '0') + '\n';
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

double Percentile90(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() * 9 / 10];
}

// Microseconds of each Get of `count` keys not read before, taken from `order`.
std::vector<double> TimeGets(const std::vector<int>& order, size_t& next, int count, bool& allFound)
{
    std::vector<double> times;
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i, ++next) {
        const int n = order[next];
        clock.start();
        const CSettingValue value = GetSettings()->Get(kSection, ValueName(n), CSettingValue(LONG(0)));
        times.push_back(clock.nsecsElapsed() / 1e3);
        allFound = allFound && value.AsLong() == n + 1;
    }
    return times;
}

std::vector<double> TimeFileReads(const QString& path)
{
    std::vector<double> times;
    QElapsedTimer clock;
    for (int i = 0; i < kFileReads; ++i) {
        clock.start();
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        times.push_back(clock.nsecsElapsed() / 1e3);
        if (bytes.isEmpty())
            return {};
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir configHome;
    if (!configHome.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    SetAppRegistryKey(QStringLiteral("Harlo Quendel GmbH"), QStringLiteral("Brantlow"));
    const QString hive = UserHiveFilePath();
    if (!WriteHive(hive)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(hive));
        return 1;
    }
    std::printf("hive: %d values in one section, %lld bytes\n", kValues, QFileInfo(hive).size());

    std::vector<int> order(kValues);
    for (int n = 0; n < kValues; ++n)
        order[size_t(n)] = n;
    QRandomGenerator random(19);
    std::shuffle(order.begin(), order.end(), random);
    size_t next = 0;
    bool allFound = true;

    QElapsedTimer clock;
    clock.start();
    TimeGets(order, next, 1, allFound);
    std::printf("first Get (parses the file): %.1f ms\n", clock.nsecsElapsed() / 1e6);
    const std::vector<double> fresh = TimeGets(order, next, kFreshGets, allFound);
    std::printf("Get while the file is fresh, median of %d: %.0f us\n", kFreshGets, Median(fresh));

    QThread::msleep(kHiveSettledNs / 1'000'000 + 200);
    const std::vector<double> settled = TimeGets(order, next, kSettledGets, allFound);
    const std::vector<double> reads = TimeFileReads(hive);
    if (!allFound || reads.empty()) {
        std::fprintf(stderr, "a Get did not return the stored value, or the file could not be read\n");
        return 1;
    }
    const double getUs = Median(settled);
    const double readUs = Median(reads);
    std::printf("Get, median of %d keys: %.1f us (90th percentile %.1f us)\n", kSettledGets, getUs, Percentile90(settled));
    std::printf("peer: reading the file's bytes, median of %d: %.1f us; Get / read = %.3f\n", kFileReads, readUs,
                getUs / readUs);
    std::printf("GOAL settings-read-us %.1f <= 500 %s\n", getUs, getUs <= 500 ? "PASS" : "FAIL");
    return 0;
}
