#pragma once
// The hive file as parsed, kept for the process while the file stays the same, so that a
// read costs a stat and not a parse. Another process may replace the file at any time, and
// a file system stamps times coarsely: a kept tree is trusted on its file's identity, size
// and times alone only once the file's last change lies well before the moment it was read;
// until then every read compares the file's bytes with those the tree was made from.

#include "platform/registry/hive_tree.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

#include <sys/types.h>

// Larger than any hive the player writes by far (its recent-file lists hold 25 entries);
// a larger file is not read at all.
inline constexpr qint64 kMaxHiveBytes = 16 << 20;

// How long after its last change a file's stamp is trusted; longer than the coarsest time
// stamps of common file systems (FAT: 2 s).
inline constexpr qint64 kHiveSettledNs = 3'000'000'000;

struct LoadedHive {
    LSTATUS status = ERROR_SUCCESS;
    std::shared_ptr<const HiveKey> top;
    // The file cannot be used (not parsed, not a file, too large): it reads as empty and is
    // kept aside before the first change.
    bool damaged = false;
    // The permissions of the hive when it is a regular file.
    std::optional<mode_t> mode;
};

// The content of the hive at `hivePath`: empty when there is no file, or when it is damaged.
LoadedHive LoadHive(const QString& hivePath);

// Tells the cache that `text`, which describes `top`, was just written to `hivePath` (by the
// caller, under the hive's lock).
void RememberHive(const QString& hivePath, const QByteArray& text, HiveKey top, mode_t mode);
