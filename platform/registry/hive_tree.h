#pragma once
// The in-memory form of a hive file: a tree of keys, each holding its values and subkeys
// in stored order, indexed by name. The top node has no name; its subkeys are the roots of
// the file (HKEY_CURRENT_USER, and any other root a hand-edited file names, kept as it stands).

#include "platform/registry/registry.h"

#include <QHash>
#include <QStringList>
#include <QStringView>

#include <vector>

inline constexpr QStringView kCurrentUserRoot = u"HKEY_CURRENT_USER";

// The registry's own limits. A path counts its root; the tree is never deeper, so walking
// it by recursion stays within a few hundred frames.
inline constexpr qsizetype kMaxKeyDepth = 512;
inline constexpr qsizetype kMaxKeyNameLength = 255;
inline constexpr qsizetype kMaxValueNameLength = 16383;

struct HiveValue {
    QString name;
    RegistryValue value;
};

class HiveKey {
public:
    HiveKey() = default;
    explicit HiveKey(QString name);

    const QString& Name() const { return m_name; }
    const std::vector<HiveValue>& Values() const { return m_values; }
    const std::vector<HiveKey>& Subkeys() const { return m_subkeys; }

    // Key names ignore letter case; value names are compared exactly.
    const HiveKey* FindSubkey(QStringView subkeyName) const;
    HiveKey* FindSubkey(QStringView subkeyName);
    HiveKey& FindOrAddSubkey(const QString& subkeyName);
    const HiveValue* FindValue(QStringView valueName) const;
    // A new value goes last; a changed one keeps its place. False when nothing changed.
    bool SetValue(const QString& valueName, const RegistryValue& value);
    bool RemoveValue(QStringView valueName);

private:
    QString m_name;
    std::vector<HiveValue> m_values;
    std::vector<HiveKey> m_subkeys;
    // Positions in the vectors above; subkeys by their case-folded name.
    QHash<QString, qsizetype> m_valueIndex;
    QHash<QString, qsizetype> m_subkeyIndex;
};

// A hive with nothing in it but the root of the current user.
HiveKey EmptyHive();

// The key at `path` (root first, each component compared without case), or null.
const HiveKey* FindKey(const HiveKey& top, const QStringList& path);
HiveKey* FindKey(HiveKey& top, const QStringList& path);

// Key names are one path component: not empty, at most kMaxKeyNameLength characters, no
// '\', no control characters.
bool IsValidKeyName(QStringView name);
bool IsValidValueName(QStringView name);
