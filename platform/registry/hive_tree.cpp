#include "platform/registry/hive_tree.h"

#include <algorithm>

const HiveKey* HiveKey::FindSubkey(QStringView subkeyName) const
{
    const auto found = std::ranges::find_if(subkeys, [&](const HiveKey& subkey) {
        return subkey.name.compare(subkeyName, Qt::CaseInsensitive) == 0;
    });
    return found == subkeys.end() ? nullptr : &*found;
}

HiveKey* HiveKey::FindSubkey(QStringView subkeyName)
{
    return const_cast<HiveKey*>(std::as_const(*this).FindSubkey(subkeyName));
}

HiveKey& HiveKey::FindOrAddSubkey(const QString& subkeyName)
{
    if (HiveKey* existing = FindSubkey(subkeyName))
        return *existing;
    return subkeys.emplace_back(HiveKey { subkeyName, {}, {} });
}

const HiveValue* HiveKey::FindValue(QStringView valueName) const
{
    const auto found = std::ranges::find_if(values, [&](const HiveValue& entry) { return entry.name == valueName; });
    return found == values.end() ? nullptr : &*found;
}

bool HiveKey::SetValue(const QString& valueName, const RegistryValue& value)
{
    if (auto* existing = const_cast<HiveValue*>(FindValue(valueName))) {
        if (existing->value == value)
            return false;
        existing->value = value;
        return true;
    }
    values.push_back({ valueName, value });
    return true;
}

bool HiveKey::RemoveValue(QStringView valueName)
{
    return std::erase_if(values, [&](const HiveValue& entry) { return entry.name == valueName; }) > 0;
}

HiveKey EmptyHive()
{
    HiveKey top;
    top.FindOrAddSubkey(kCurrentUserRoot.toString());
    return top;
}

const HiveKey* FindKey(const HiveKey& top, const QStringList& path)
{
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
    return !name.isEmpty()
        && std::ranges::none_of(name, [](QChar c) { return c == u'\\' || c.category() == QChar::Other_Control; });
}
