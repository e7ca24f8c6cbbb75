/*
 * Parses a time of one to three parts split by colons into 100-ns units, yielding nothing for
 * malformed text or for times above the limit.
 */
#include "graph/timeline/xtl_time.h"

#include <QList>
#include <QString>

#include <cmath>

namespace {

constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;
// Longer than any recording, short enough that no sum of them overflows.
constexpr double kLongestSeconds = 1e7;

std::optional<double> ParseNumber(QStringView text, bool allowFraction)
{
    if (text.isEmpty())
        return std::nullopt;
    bool seenDot = false;
    for (const QChar c : text) {
        if (c == u'.' && allowFraction && !seenDot)
            seenDot = true;
        else if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    if (text == u".")
        return std::nullopt;
    bool ok = false;
    const double value = text.toString().toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

std::optional<REFERENCE_TIME> ParseXtlTime(QStringView text)
{
    const QList<QStringView> parts = text.trimmed().split(u':');
    if (parts.size() > 3)
        return std::nullopt;
    double seconds = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const std::optional<double> number = ParseNumber(parts[i], last);
        // Minutes and seconds below the leading part stay under 60.
        if (!number || (i > 0 && *number >= 60))
            return std::nullopt;
        // "1:04:30.512" runs 1, 64, 3870.512 seconds, which makes 38,705,120,000 units. The
        // leading part may exceed 59, so "90:00" is 5400 seconds.
        seconds = seconds * 60 + *number;
    }
    if (seconds > kLongestSeconds)
        return std::nullopt;
    return static_cast<REFERENCE_TIME>(std::llround(seconds * kUnitsPerSecond));
}
