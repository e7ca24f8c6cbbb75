#pragma once
// What happened to the hive file ("brantlow.settings.hive" in QT_LOGGING_RULES): a file that
// could not be used and was read as empty, a file kept aside, stale temporaries removed.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcHive)
