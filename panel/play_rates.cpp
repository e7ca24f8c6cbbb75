/*
 * Serves one constant table of commands and speed factors in three ways: whole, looked up by
 * command, and compared with a playing rate as whole percentages, the same figures the button
 * shows.
 */
#include "panel/play_rates.h"

#include "res/resource_ids.h"

namespace {

constexpr CPlayRate kRates[] = {
    { ID_RATE_100, 1.0 },
    { ID_RATE_90, 0.9 },
    { ID_RATE_75, 0.75 },
    { ID_RATE_66, 2.0 / 3.0 },
    { ID_RATE_50, 0.5 },
    { ID_RATE_33, 1.0 / 3.0 },
    { ID_RATE_25, 0.25 },
    { ID_RATE_10, 0.1 },
    { ID_RATE_3, 1.0 / 30.0 },
    { ID_RATE_120, 1.2 },
    { ID_RATE_150, 1.5 },
    { ID_RATE_200, 2.0 },
};

// Truncated as the integer conversion of a rate times 100 truncates: 0.9 is 90, not 89.
int WholePercent(double rate)
{
    // The small addend saves products that land just below a whole number: 0.29 times 100 would
    // else give 28. Two thirds still gives 66.
    return int(rate * 100.0 + 1e-9);
}

} // namespace

std::span<const CPlayRate> PlayRates()
{
    return kRates;
}

double RateOfCommand(UINT command)
{
    for (const CPlayRate& rate : kRates) {
        if (rate.command == command)
            return rate.rate;
    }
    return 0.0;
}

bool IsRateCommandChecked(UINT command, double rate)
{
    const double commandRate = RateOfCommand(command);
    return commandRate > 0.0 && WholePercent(commandRate) == WholePercent(rate);
}

QString RateButtonText(double rate)
{
    if (rate == 1.0)
        return {};
    return QStringLiteral("%1%").arg(WholePercent(rate));
}
