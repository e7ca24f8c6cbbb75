#pragma once
// The temporary files a change writes before it replaces the hive: "<hive>.tmp-<pid>-XXXXXX".
// A writer killed during a save leaves its temporary behind; the next save removes it.

#include <QByteArray>

// The mkostemp template of a new temporary of this process.
QByteArray TemporaryTemplate(const QByteArray& hive);

// Removes the temporaries of `hive` whose writer no longer runs, and those older than a
// minute. The caller holds the hive's lock, under which every writer makes its temporary.
void RemoveStaleTemporaries(const QByteArray& hive);
