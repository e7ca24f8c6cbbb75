/*
 * Defines lcGraph once for the library; QtInfoMsg is its default threshold.
 */
#include "graph/graph_log.h"

Q_LOGGING_CATEGORY(lcGraph, "brantlow.graph", QtInfoMsg)
