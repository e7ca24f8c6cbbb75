#pragma once
// Times as timeline files write them: seconds ("45", "2.5"), minutes and seconds ("3:00")
// or hours, minutes and seconds ("1:04:30.512").

#include "platform/types.h"

#include <QStringView>

#include <optional>

// The time in 100-ns units, or nothing for a text that is not a time.
std::optional<REFERENCE_TIME> ParseXtlTime(QStringView text);
