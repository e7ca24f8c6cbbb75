#pragma once
// The per-user registry: keys, typed values and enumeration in the manner of the Win32
// registry API, kept in a hive file in the text syntax of .reg files.
//
// The hive of HKEY_CURRENT_USER is the file "$XDG_CONFIG_HOME/<registry key>/<profile>.reg"
// chosen by SelectUserHive. Every operation opens the file, works and closes it again, so
// nothing is held between calls: a change re-reads the file under a lock and replaces it
// atomically, and two processes that change different values keep both. A file that cannot
// be parsed reads as empty and is moved aside, never overwritten, before the first change.
//
// Key names ignore letter case, as the registry's do. Value names are compared exactly:
// here they are often file paths, and two paths that differ in case are two files.

#include "platform/types.h"
#include "platform/win32_errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Value types, with the registry's numbers (they appear in the file as hex(N)).
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

using REGSAM = DWORD;
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;

// One stored value. REG_SZ data is the UTF-8 text followed by one NUL; REG_DWORD data is
// four bytes, little-endian; every other type is raw bytes.
struct RegistryValue {
    DWORD type = REG_NONE;
    QByteArray data;

    static RegistryValue FromDword(DWORD value);
    static RegistryValue FromString(const QString& text);
    static RegistryValue FromBinary(const QByteArray& bytes);

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// Chooses the hive file of HKEY_CURRENT_USER from the application's registry key and
// profile name ("Harlo Quendel GmbH", "Brantlow"); until then every open fails.
void SelectUserHive(const QString& registryKey, const QString& profileName);
// The hive file in use, or empty before SelectUserHive.
QString UserHiveFilePath();

struct HiveKey;

// An open key: a path in the hive and the access it was opened with. Closing is dropping
// the object (or Close); no file handle stays open in between.
class RegistryKey {
public:
    RegistryKey() = default;

    // HKEY_CURRENT_USER, always open once a hive is selected.
    static RegistryKey CurrentUser();

    // Opens the existing subkey `name` (one component, no '\') of `parent`.
    LSTATUS Open(const RegistryKey& parent, const QString& name, REGSAM access);
    // Opens `name` of `parent`, creating it in the hive when missing.
    LSTATUS Create(const RegistryKey& parent, const QString& name, REGSAM access);
    void Close();
    bool IsOpen() const;

    LSTATUS QueryValue(const QString& name, RegistryValue* value) const;
    LSTATUS SetValue(const QString& name, const RegistryValue& value);
    LSTATUS DeleteValue(const QString& name);

    // The name of the value (or subkey) at `index` in stored order. ERROR_MORE_DATA when the
    // name is longer than `maxNameLength` characters, ERROR_NO_MORE_ITEMS past the last.
    LSTATUS EnumValue(DWORD index, QString* name, int maxNameLength) const;
    LSTATUS EnumKey(DWORD index, QString* name, int maxNameLength) const;

private:
    struct Location;
    // The name `nameAt` picks at `index` in the key's stored state, for a key opened with `needed`.
    LSTATUS EnumName(REGSAM needed, DWORD index, QString* name, int maxNameLength,
                     const std::function<const QString*(const HiveKey&, DWORD)>& nameAt) const;

    std::shared_ptr<const Location> m_location;
    REGSAM m_access = 0;
};
