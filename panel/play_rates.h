#pragma once
// The twelve play rates of the rate menu and their accelerators, and how the rate button
// names a rate.

#include "platform/types.h"

#include <QString>

#include <span>

struct CPlayRate {
    UINT command;
    double rate;
};

std::span<const CPlayRate> PlayRates();
// The rate of a rate command; 0 for other ids.
double RateOfCommand(UINT command);
// Whether `command` stands for `rate`: their whole percentages agree.
bool IsRateCommandChecked(UINT command, double rate);
// Empty for the normal rate, else the whole percentage ("90%", "3%").
QString RateButtonText(double rate);
