/*
 * Defines the one logging category that the hive code reports to.
 */
#include "platform/registry/hive_log.h"

Q_LOGGING_CATEGORY(lcHive, "brantlow.settings.hive")
