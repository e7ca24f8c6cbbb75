#pragma once
// The arithmetic of the time-code display, free of widgets: a position in 100-ns units
// shown as hours, minutes, seconds and a fraction of 1 to 3 digits, read back, and
// changed field by field through steps and typed digits.

#include "platform/types.h"

#include <QChar>
#include <QString>

inline constexpr REFERENCE_TIME kTimeUnitsPerMs = 10000;

enum class TimeCodeField { Hour, Minute, Second, Fraction };

// What the display shows: the hour of the day (a day and more wraps) down to milliseconds.
struct CTimeCode {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    int Field(TimeCodeField field) const;
    void SetField(TimeCodeField field, int value);

    friend bool operator==(const CTimeCode&, const CTimeCode&) = default;
};

// A field's place in the shown text.
struct CTextSpan {
    int start = 0;
    int length = 0;
};

// A run of digits typed into one field: the field's value so far and the digits taken;
// 0 digits means the run is over, and the next digit starts a new one.
struct CDigitEntry {
    int value = 0;
    int typedDigits = 0;

    friend bool operator==(const CDigitEntry&, const CDigitEntry&) = default;
};

// The fraction rounded to the precision; reaching a whole second carries one.
struct CRoundedFraction {
    int millisecond = 0;
    bool carry = false;
};
CRoundedFraction RoundFraction(int millisecond, int precision);

// t >= 0, rounded to the millisecond and then the fraction to the precision.
CTimeCode TimeCodeFromReferenceTime(REFERENCE_TIME t, int precision);
REFERENCE_TIME ReferenceTimeFromTimeCode(const CTimeCode& code);

// The milliseconds as three digits cut to the precision: 40 ms at precision 2 is "04".
QString FractionText(int millisecond, int precision);
// "hh:mm:ss", the decimal separator, the fraction.
QString TimeCodeText(const CTimeCode& code, QChar decimalSeparator, int precision);
CTextSpan TimeCodeFieldSpan(TimeCodeField field, int precision);

// `delta` units of the field (hours, minutes, seconds; `fractionStep` ms for the
// fraction). Each field wraps on its own, without carrying into the next.
CTimeCode StepTimeCodeField(CTimeCode code, TimeCodeField field, int delta, int fractionStep);
// The digit `digit` typed into `field` while `entry` runs.
CDigitEntry TypeTimeCodeDigit(CDigitEntry entry, TimeCodeField field, int digit, int precision);
