#pragma once
// The in-memory form of a hive file: a tree of keys, each holding its values and subkeys
// in stored order. The top node has no name; its subkeys are the roots of the file
// (HKEY_CURRENT_USER, and any other root a hand-edited file names, kept as it stands).

#include "platform/registry/registry.h"

#include <QStringList>
#include <QStringView>

#include <vector>

inline constexpr QStringView kCurrentUserRoot = u"HKEY_CURRENT_USER";

struct HiveValue {
    QString name;
    RegistryValue value;
};

struct HiveKey {
    QString name;
    std::vector<HiveValue> values;
    std::vector<HiveKey> subkeys;

    // Key names ignore letter case; value names are compared exactly.
    const HiveKey* FindSubkey(QStringView subkeyName) const;
    HiveKey* FindSubkey(QStringView subkeyName);
    HiveKey& FindOrAddSubkey(const QString& subkeyName);
    const HiveValue* FindValue(QStringView valueName) const;
    // A new value goes last; a changed one keeps its place. False when nothing changed.
    bool SetValue(const QString& valueName, const RegistryValue& value);
    bool RemoveValue(QStringView valueName);
};

// A hive with nothing in it but the root of the current user.
HiveKey EmptyHive();

// The key at `path` (root first, each component compared without case), or null.
const HiveKey* FindKey(const HiveKey& top, const QStringList& path);
HiveKey* FindKey(HiveKey& top, const QStringList& path);

// Key names are one path component: not empty, no '\', no control characters.
bool IsValidKeyName(QStringView name);
