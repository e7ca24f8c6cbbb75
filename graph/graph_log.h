#pragma once
// The graph library's log: state changes, openings, seeks and the graph's errors.
// Debug lines are off until asked for: QT_LOGGING_RULES="brantlow.graph.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGraph)
