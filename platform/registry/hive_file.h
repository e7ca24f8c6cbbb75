#pragma once
// Access to the hive file. Readers take no lock: the file is only ever replaced by a rename,
// so a reader sees either the old or the new text. A change runs under an exclusive lock on
// "<hive>.lock" (the hive itself cannot carry the lock, its inode changes with every write),
// re-reads the file, applies the change and replaces the file atomically.

#include "platform/registry/hive_tree.h"

#include <QString>

#include <functional>
#include <memory>

// The hive in the file: empty when the file does not exist, and empty too when it cannot be
// used (a damaged file must not leak half its content into the settings; a FIFO, a device
// or a file larger than kMaxHiveBytes is not read at all).
LSTATUS ReadHive(const QString& hivePath, std::shared_ptr<const HiveKey>* top);

// Applies `change` to the current content of the hive and writes the result back when the
// change sets `modified`. A damaged file is renamed aside to "<hive>.damaged-<time>" before
// the first change that writes, and the change starts from an empty hive. A successful
// change removes the temporaries that writers killed during a save left behind.
using HiveChange = std::function<LSTATUS(HiveKey& top, bool& modified)>;
LSTATUS ChangeHive(const QString& hivePath, const HiveChange& change);
