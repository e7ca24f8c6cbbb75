/*
 * Keeps keys and values in vectors, for their stored order, with hashes from name to position, for
 * quick lookup. Each change must update the vector and its hash together. Names are not checked
 * when added, so callers apply the validity tests first. Pointers and references handed out lead
 * into the vectors and hold only until entries are added or removed there.
 */
#include "platform/registry/hive_tree.h"

#include <algorithm>

namespace {

QString SubkeyIndexName(QStringView name)
{
    return name.toString().toCaseFolded();
}

} // namespace

HiveKey::HiveKey(QString name)
    : m_name(std::move(name))
{
}

const HiveKey* HiveKey::FindSubkey(QStringView subkeyName) const
{
    const auto found = m_subkeyIndex.constFind(SubkeyIndexName(subkeyName));
    return found == m_subkeyIndex.cend() ? nullptr : &m_subkeys[size_t(*found)];
}

HiveKey* HiveKey::FindSubkey(QStringView subkeyName)
{
    return const_cast<HiveKey*>(std::as_const(*this).FindSubkey(subkeyName));
}

HiveKey& HiveKey::FindOrAddSubkey(const QString& subkeyName)
{
    if (HiveKey* existing = FindSubkey(subkeyName))
        return *existing;
    // The size before the append is the position the new subkey gets.
    m_subkeyIndex.insert(SubkeyIndexName(subkeyName), qsizetype(m_subkeys.size()));
    return m_subkeys.emplace_back(subkeyName);
}

const HiveValue* HiveKey::FindValue(QStringView valueName) const
{
    const auto found = m_valueIndex.constFind(valueName.toString());
    return found == m_valueIndex.cend() ? nullptr : &m_values[size_t(*found)];
}

bool HiveKey::SetValue(const QString& valueName, const RegistryValue& value)
{
    // Replacing data in place leaves the positions valid. Equal type and data report false, which
    // lets a caller skip the write.
    if (auto* existing = const_cast<HiveValue*>(FindValue(valueName))) {
        if (existing->value == value)
            return false;
        existing->value = value;
        return true;
    }
    m_valueIndex.insert(valueName, qsizetype(m_values.size()));
    m_values.push_back({ valueName, value });
    return true;
}

bool HiveKey::RemoveValue(QStringView valueName)
{
    const auto found = m_valueIndex.constFind(valueName.toString());
    if (found == m_valueIndex.cend())
        return false;
    // Copied first, because erasing from the hash ends the iterator.
    const qsizetype removed = *found;
    m_valueIndex.erase(found);
    m_values.erase(m_values.begin() + removed);
    // Later values have moved down by one: with positions 0, 1 and 2, removing 1 turns 2 into 1.
    for (qsizetype& position : m_valueIndex) {
        if (position > removed)
            --position;
    }
    return true;
}

HiveKey EmptyHive()
{
    HiveKey top;
    top.FindOrAddSubkey(kCurrentUserRoot.toString());
    return top;
}

const HiveKey* FindKey(const HiveKey& top, const QStringList& path)
{
    // An empty path gives the top node itself.
    const HiveKey* key = &top;
    for (const QString& component : path) {
        key = key->FindSubkey(component);
        if (!key)
            return nullptr;
    }
    return key;
}

HiveKey* FindKey(HiveKey& top, const QStringList& path)
{
    return const_cast<HiveKey*>(FindKey(std::as_const(top), path));
}

bool IsValidKeyName(QStringView name)
{
    return !name.isEmpty() && name.size() <= kMaxKeyNameLength
        && std::ranges::none_of(name, [](QChar c) { return c == u'\\' || c.category() == QChar::Other_Control; });
}

bool IsValidValueName(QStringView name)
{
    return name.size() <= kMaxValueNameLength;
}
