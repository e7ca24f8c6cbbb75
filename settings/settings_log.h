#pragma once
// The settings library's log: saves and the values that could not be written.
// Debug lines are off until asked for: QT_LOGGING_RULES="brantlow.settings.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSettings)
