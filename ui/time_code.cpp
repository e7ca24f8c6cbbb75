/*
 * Converts positions to time-code fields and text and back, and holds the rules for stepping and
 * typing into one field. The functions keep no state: a typing run lives in the CDigitEntry that
 * the caller passes in and gets back. Fractions are held in milliseconds at every precision, so a
 * single shown digit 4 is stored as 400.
 */
#include "ui/time_code.h"

#include <algorithm>

namespace {

constexpr int kMsPerSecond = 1000;

// A precision out of range acts as the nearest valid one: 0 as 1, 9 as 3.
int Digits(int precision)
{
    return std::clamp(precision, 1, 3);
}

int FieldMaximum(TimeCodeField field)
{
    switch (field) {
    case TimeCodeField::Hour:
        return 23;
    case TimeCodeField::Minute:
    case TimeCodeField::Second:
        return 59;
    case TimeCodeField::Fraction:
        break;
    }
    return kMsPerSecond - 1;
}

// The remainder of a negative number is negative in C++, hence the added `count`: Wrap(-1, 60) is
// (-1 + 60) % 60 = 59.
int Wrap(int value, int count)
{
    return ((value % count) + count) % count;
}

CDigitEntry TypeFractionDigit(CDigitEntry entry, int digit, int precision)
{
    // With one digit shown there is nothing to move up, so each digit replaces the value.
    if (precision == 1) {
        entry.value = digit * 100;
    } else {
        const int value = precision == 2 ? digit * 10 : digit;
        // The digits typed before move one place up.
        entry.value = entry.typedDigits > 0 ? value + (entry.value % 100) * 10 : value;
    }
    // The run ends on the second digit at precision 2 and on the third at precision 3. Typing 4
    // and 7 at precision 2 gives 40, then 70 + 400 = 470, shown as "04" and "47".
    const bool more = entry.typedDigits == 0 || (entry.typedDigits == 1 && precision == 3);
    entry.typedDigits = more ? entry.typedDigits + 1 : 0;
    return entry;
}

// Two digits at most, as a time edit takes them; a first digit that no second one could
// follow within the field's range completes the field at once.
CDigitEntry TypeTwoDigitField(CDigitEntry entry, int digit, int maximum)
{
    // For hours (maximum 23), 2 then 3 gives 23 and ends the run. After 2, a 7 would make 27, so
    // it starts afresh as 7, and since 70 is over 23 that run ends at once.
    if (entry.typedDigits == 1 && entry.value * 10 + digit <= maximum)
        return { entry.value * 10 + digit, 0 };
    return { digit, digit * 10 > maximum ? 0 : 1 };
}

} // namespace

int CTimeCode::Field(TimeCodeField field) const
{
    switch (field) {
    case TimeCodeField::Hour:
        return hour;
    case TimeCodeField::Minute:
        return minute;
    case TimeCodeField::Second:
        return second;
    case TimeCodeField::Fraction:
        break;
    }
    return millisecond;
}

void CTimeCode::SetField(TimeCodeField field, int value)
{
    switch (field) {
    case TimeCodeField::Hour:
        hour = value;
        break;
    case TimeCodeField::Minute:
        minute = value;
        break;
    case TimeCodeField::Second:
        second = value;
        break;
    case TimeCodeField::Fraction:
        millisecond = value;
        break;
    }
}

CRoundedFraction RoundFraction(int millisecond, int precision)
{
    int rounded = millisecond;
    if (Digits(precision) == 2)
        rounded = (millisecond + 5) - (millisecond + 5) % 10;
    else if (Digits(precision) == 1)
        rounded = (millisecond + 50) - (millisecond + 50) % 100;
    // Rounds halves up: 996 at precision 2 becomes 1001 - 1 = 1000, which is returned as 0 with a
    // carry.
    if (rounded >= kMsPerSecond)
        return { 0, true };
    return { rounded, false };
}

CTimeCode TimeCodeFromReferenceTime(REFERENCE_TIME t, int precision)
{
    // Adding half a millisecond rounds to the nearest: 14999 units give 1 ms, 15000 give 2.
    const REFERENCE_TIME totalMs = (t + kTimeUnitsPerMs / 2) / kTimeUnitsPerMs;
    const CRoundedFraction fraction = RoundFraction(int(totalMs % kMsPerSecond), precision);
    // The carry is added before the seconds are split, so it runs through all fields: 59.996 s at
    // precision 2 becomes 00:01:00.00.
    const REFERENCE_TIME seconds = totalMs / kMsPerSecond + (fraction.carry ? 1 : 0);
    CTimeCode code;
    code.second = int(seconds % 60);
    code.minute = int(seconds / 60 % 60);
    code.hour = int(seconds / 3600 % 24);
    code.millisecond = fraction.millisecond;
    return code;
}

REFERENCE_TIME ReferenceTimeFromTimeCode(const CTimeCode& code)
{
    // The cast moves the arithmetic out of int, as a full day is 864,000,000,000 units.
    const REFERENCE_TIME seconds = (REFERENCE_TIME(code.hour) * 60 + code.minute) * 60 + code.second;
    return (seconds * kMsPerSecond + code.millisecond) * kTimeUnitsPerMs;
}

QString FractionText(int millisecond, int precision)
{
    // Cuts without rounding, so 996 at precision 2 reads "99" unless RoundFraction was applied
    // first.
    return QString::asprintf("%03d", millisecond).left(Digits(precision));
}

QString TimeCodeText(const CTimeCode& code, QChar decimalSeparator, int precision)
{
    return QString::asprintf("%02d:%02d:%02d", code.hour, code.minute, code.second) + decimalSeparator
        + FractionText(code.millisecond, precision);
}

CTextSpan TimeCodeFieldSpan(TimeCodeField field, int precision)
{
    // "hh:mm:ss" and the separator come first; each field is followed by one character.
    const int index = int(field);
    // Relies on the enum's order and on two-digit fields: the starts are 0, 3, 6 and 9.
    return { index * 3, field == TimeCodeField::Fraction ? Digits(precision) : 2 };
}

CTimeCode StepTimeCodeField(CTimeCode code, TimeCodeField field, int delta, int fractionStep)
{
    const int amount = field == TimeCodeField::Fraction ? delta * fractionStep : delta;
    // Fraction 980 stepped by 40 ms gives 1020 % 1000 = 20, and the seconds stay as they are.
    code.SetField(field, Wrap(code.Field(field) + amount, FieldMaximum(field) + 1));
    return code;
}

CDigitEntry TypeTimeCodeDigit(CDigitEntry entry, TimeCodeField field, int digit, int precision)
{
    if (field == TimeCodeField::Fraction)
        return TypeFractionDigit(entry, digit, Digits(precision));
    return TypeTwoDigitField(entry, digit, FieldMaximum(field));
}
