/*
 * Implements registry keys that hold no more than a file path, a key path and granted access. Each
 * operation checks that access, then reads the hive or changes it through a callback and finds its
 * key again by path, so a key removed in the meantime shows up as missing. Opening and creating
 * check the name, look it up under the parent and store a new location spelled as the hive has it.
 * Copies of a key share its location, which is never altered, only replaced.
 */
#include "platform/registry/registry.h"

#include "platform/registry/hive_file.h"

// Where a key lives: the hive file it was opened in and its path from the root, spelled as
// stored. It is all a key holds; every call looks at the file anew.
struct RegistryKey::Location {
    QString hivePath;
    QStringList path;

    Location Child(const QString& storedName) const { return { hivePath, path + QStringList { storedName } }; }
};

namespace {

// 0x20019 | 0x20006 = 0x2001f, which includes setting values and creating subkeys.
constexpr REGSAM kCurrentUserAccess = KEY_READ | KEY_WRITE;

// Each needed bit must be granted: a key opened with KEY_READ (0x20019) lacks KEY_SET_VALUE
// (0x0002), so a write is denied.
LSTATUS CheckAccess(bool open, REGSAM granted, REGSAM needed)
{
    if (!open)
        return ERROR_INVALID_HANDLE;
    return (granted & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Reads the hive; *key is the key at `path`, or null when the file no longer holds it.
LSTATUS ReadKey(const QString& hivePath, const QStringList& path, std::shared_ptr<const HiveKey>* top,
                const HiveKey** key)
{
    // *key points into the tree that *top owns, so callers keep `top` alive for as long as they
    // use the key.
    const LSTATUS status = ReadHive(hivePath, top);
    *key = status == ERROR_SUCCESS ? FindKey(**top, path) : nullptr;
    return status;
}

// Runs `change` on the key at `path` within ChangeHive. A key that is gone is not made anew: the
// caller gets ERROR_FILE_NOT_FOUND and `modified` is left alone.
template <typename Change>
LSTATUS ChangeKey(const QString& hivePath, const QStringList& path, Change change)
{
    return ChangeHive(hivePath, [&](HiveKey& top, bool& modified) {
        HiveKey* key = FindKey(top, path);
        return key ? change(*key, modified) : ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS ReturnName(const QString& stored, QString* name, int maxNameLength)
{
    // The limit counts characters without a terminator, so a name of exactly that length fits. On
    // ERROR_MORE_DATA *name is untouched.
    if (stored.size() > maxNameLength)
        return ERROR_MORE_DATA;
    *name = stored;
    return ERROR_SUCCESS;
}

} // namespace

RegistryKey RegistryKey::CurrentUser()
{
    RegistryKey key;
    const QString hivePath = UserHiveFilePath();
    // Without a selected hive the key comes back closed, and opening from it gives
    // ERROR_INVALID_HANDLE.
    if (hivePath.isEmpty())
        return key;
    key.m_location = std::make_shared<const Location>(Location { hivePath, { kCurrentUserRoot.toString() } });
    key.m_access = kCurrentUserAccess;
    return key;
}

LSTATUS RegistryKey::Open(const RegistryKey& parent, const QString& name, REGSAM access)
{
    // The parent may be this key itself.
    const std::shared_ptr<const Location> parentLocation = parent.m_location;
    // Closing first means that a failed open leaves this key closed, not on its former place.
    Close();
    if (!parentLocation)
        return ERROR_INVALID_HANDLE;
    if (!IsValidKeyName(name))
        return ERROR_INVALID_PARAMETER;

    std::shared_ptr<const HiveKey> top;
    const HiveKey* parentKey = nullptr;
    const LSTATUS status = ReadKey(parentLocation->hivePath, parentLocation->path, &top, &parentKey);
    if (status != ERROR_SUCCESS)
        return status;
    // A vanished parent and a missing subkey give the same error.
    const HiveKey* key = parentKey ? parentKey->FindSubkey(name) : nullptr;
    if (!key)
        return ERROR_FILE_NOT_FOUND;
    // The path takes the stored spelling, not the caller's, whose letter case may differ.
    m_location = std::make_shared<const Location>(parentLocation->Child(key->Name()));
    m_access = access;
    return ERROR_SUCCESS;
}

LSTATUS RegistryKey::Create(const RegistryKey& parent, const QString& name, REGSAM access)
{
    // Both are copied before Open, which closes this key and would clear them if it is its own
    // parent.
    const std::shared_ptr<const Location> parentLocation = parent.m_location;
    const REGSAM parentAccess = parent.m_access;
    // Most creates find the key there already and need no lock.
    const LSTATUS opened = Open(parent, name, access);
    // ERROR_FILE_NOT_FOUND also proves that the parent was open and the name valid, so
    // parentLocation is not null below.
    if (opened != ERROR_FILE_NOT_FOUND)
        return opened;
    if (!(parentAccess & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    // A parent with 512 components is at the limit. A deeper key would be written to a file that
    // ParseHive then refuses as a whole.
    if (parentLocation->path.size() >= kMaxKeyDepth)
        return ERROR_INVALID_PARAMETER;

    QString storedName;
    const auto addSubkey = [&](HiveKey& parentKey, bool& modified) {
        // Asked again under the lock, since another process may have added the key after Open
        // looked. It must come before the add, after which the key is always found.
        modified = !parentKey.FindSubkey(name);
        storedName = parentKey.FindOrAddSubkey(name).Name();
        return ERROR_SUCCESS;
    };
    const LSTATUS status = ChangeKey(parentLocation->hivePath, parentLocation->path, addSubkey);
    if (status != ERROR_SUCCESS)
        return status;
    m_location = std::make_shared<const Location>(parentLocation->Child(storedName));
    m_access = access;
    return ERROR_SUCCESS;
}

void RegistryKey::Close()
{
    m_location.reset();
    m_access = 0;
}

bool RegistryKey::IsOpen() const
{
    return m_location != nullptr;
}

LSTATUS RegistryKey::QueryValue(const QString& name, RegistryValue* value) const
{
    if (const LSTATUS allowed = CheckAccess(IsOpen(), m_access, KEY_QUERY_VALUE); allowed != ERROR_SUCCESS)
        return allowed;
    std::shared_ptr<const HiveKey> top;
    const HiveKey* key = nullptr;
    if (const LSTATUS status = ReadKey(m_location->hivePath, m_location->path, &top, &key); status != ERROR_SUCCESS)
        return status;
    // The empty name asks for the key's default value, the one written as '@'.
    const HiveValue* entry = key ? key->FindValue(name) : nullptr;
    if (!entry)
        return ERROR_FILE_NOT_FOUND;
    // A null `value` only tests whether the entry exists.
    if (value)
        *value = entry->value;
    return ERROR_SUCCESS;
}

LSTATUS RegistryKey::SetValue(const QString& name, const RegistryValue& value)
{
    if (const LSTATUS allowed = CheckAccess(IsOpen(), m_access, KEY_SET_VALUE); allowed != ERROR_SUCCESS)
        return allowed;
    if (!IsValidValueName(name))
        return ERROR_INVALID_PARAMETER;
    return ChangeKey(m_location->hivePath, m_location->path, [&](HiveKey& key, bool& modified) {
        // Storing an equal value succeeds with `modified` false.
        modified = key.SetValue(name, value);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegistryKey::DeleteValue(const QString& name)
{
    if (const LSTATUS allowed = CheckAccess(IsOpen(), m_access, KEY_SET_VALUE); allowed != ERROR_SUCCESS)
        return allowed;
    return ChangeKey(m_location->hivePath, m_location->path, [&](HiveKey& key, bool& modified) {
        modified = key.RemoveValue(name);
        // Deleting a value that is not there is an error, unlike setting one to what it already
        // holds.
        return modified ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

// Each call reads the file anew, so an index is a position at that moment: deleting value 0 during
// a loop moves value 1 into its place, and the next index skips it.
LSTATUS RegistryKey::EnumValue(DWORD index, QString* name, int maxNameLength) const
{
    return EnumName(KEY_QUERY_VALUE, index, name, maxNameLength, [](const HiveKey& key, DWORD at) -> const QString* {
        return at < key.Values().size() ? &key.Values()[at].name : nullptr;
    });
}

LSTATUS RegistryKey::EnumKey(DWORD index, QString* name, int maxNameLength) const
{
    return EnumName(KEY_ENUMERATE_SUB_KEYS, index, name, maxNameLength, [](const HiveKey& key, DWORD at) -> const QString* {
        return at < key.Subkeys().size() ? &key.Subkeys()[at].Name() : nullptr;
    });
}

// The shared part of both enumerations; `nameAt` chooses the list and returns null past its end.
LSTATUS RegistryKey::EnumName(REGSAM needed, DWORD index, QString* name, int maxNameLength,
                              const std::function<const QString*(const HiveKey&, DWORD)>& nameAt) const
{
    if (const LSTATUS allowed = CheckAccess(IsOpen(), m_access, needed); allowed != ERROR_SUCCESS)
        return allowed;
    std::shared_ptr<const HiveKey> top;
    const HiveKey* key = nullptr;
    if (const LSTATUS status = ReadKey(m_location->hivePath, m_location->path, &top, &key); status != ERROR_SUCCESS)
        return status;
    // The name lies inside the tree held by `top` and is copied out before that is released. A key
    // that no longer exists ends the enumeration with ERROR_NO_MORE_ITEMS, where QueryValue
    // reports ERROR_FILE_NOT_FOUND.
    const QString* stored = key ? nameAt(*key, index) : nullptr;
    return stored ? ReturnName(*stored, name, maxNameLength) : ERROR_NO_MORE_ITEMS;
}
