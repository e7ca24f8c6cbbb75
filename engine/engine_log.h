#pragma once
// The engine library's log: files opened and closed, transport, loops and the worker's failures.
// Debug lines are off until asked for: QT_LOGGING_RULES="brantlow.engine.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)
