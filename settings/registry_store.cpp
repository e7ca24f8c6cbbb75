/*
 * Keeps each setting as one registry value whose type follows from the write method: DWORD, string
 * or binary. The public methods get the section's key from OpenSectionKey, where the mode decides
 * the access rights and whether absent keys are made, and then work on that key. Read picks its
 * result by the stored type and returns the caller's default when the key, the value or a type it
 * handles is lacking. Nothing is cached between calls.
 */
#include "settings/registry_store.h"

#include "platform/profile/app_profile.h"
#include "platform/registry/registry.h"

#include <QtEndian>

#include <cstring>
#include <span>
#include <vector>

// Descends from the current user's key one level at a time, through Software, the registry key and
// the profile name to the parts of `section`. The application's key and profile names must be set
// beforehand, otherwise the result is a key that is not open.
RegistryKey CRegistryStore::OpenSectionKey(const QString& section, OpenMode mode)
{
    const REGSAM access = mode == OpenMode::Reading ? KEY_READ : KEY_READ | KEY_WRITE;
    const bool creating = mode == OpenMode::Creating;
    const QString registryKey = GetAppRegistryKey();
    const QString profileName = GetAppProfileName();
    if (registryKey.isEmpty() || profileName.isEmpty())
        return {};

    // Only Creating makes missing keys. ReadingAndWriting asks for the same rights but fails on an
    // absent key, so deleting a value does not leave a new empty section behind.
    auto openChild = [&](const RegistryKey& parent, const QString& name) {
        RegistryKey child;
        const LSTATUS status = creating ? child.Create(parent, name, access) : child.Open(parent, name, access);
        if (status != ERROR_SUCCESS)
            child.Close();
        return child;
    };

    // The standard Software key always exists where a registry has a user; a new hive file
    // has to make it on the first write.
    RegistryKey key = openChild(RegistryKey::CurrentUser(), QStringLiteral("Software"));
    for (const QString& name : { registryKey, profileName }) {
        if (!key.IsOpen())
            return {};
        key = openChild(key, name);
    }

    qsizetype start = 0;
    while (key.IsOpen()) {
        // For "A\B" the first pass finds the separator at 1 and opens "A"; the second starts at 2,
        // finds none, opens the rest, "B", and returns it.
        const qsizetype separator = section.indexOf(u'\\', start);
        const QString component = separator > start ? section.mid(start, separator - start) : section.mid(start);
        key = openChild(key, component);
        if (separator < 0)
            return key;
        start = separator + 1;
    }
    return {};
}

bool CRegistryStore::WriteLong(const QString& section, const QString& key, LONG value)
{
    RegistryKey sectionKey = OpenSectionKey(section, OpenMode::Creating);
    // The cast keeps the 32 bits: -1 is stored as 0xFFFFFFFF, and the cast back in Read yields -1
    // again.
    return sectionKey.IsOpen()
        && sectionKey.SetValue(key, RegistryValue::FromDword(static_cast<DWORD>(value))) == ERROR_SUCCESS;
}

bool CRegistryStore::WriteString(const QString& section, const QString& key, const QString& text)
{
    RegistryKey sectionKey = OpenSectionKey(section, OpenMode::Creating);
    return sectionKey.IsOpen() && sectionKey.SetValue(key, RegistryValue::FromString(text)) == ERROR_SUCCESS;
}

bool CRegistryStore::WriteStream(const QString& section, const QString& key, IStream* stream)
{
    // A stream that cannot be sized, rewound or read is stored as an empty value.
    QByteArray bytes;
    STATSTG stat;
    // The upper bound lets the size pass through the casts to qsizetype and ULONG below without
    // loss.
    if (stream && SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize > 0
        && stat.cbSize <= ULONGLONG(INT32_MAX)) {
        bytes.resize(static_cast<qsizetype>(stat.cbSize));
        ULONG read = 0;
        // The whole stream is saved wherever its position stood; that position is not restored
        // afterwards.
        if (FAILED(stream->Seek(0, STREAM_SEEK_SET, nullptr))
            || FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)))
            read = 0;
        // After a short read only the bytes that arrived are kept, not the unused rest of the
        // buffer.
        bytes.truncate(read);
    }
    RegistryKey sectionKey = OpenSectionKey(section, OpenMode::Creating);
    return sectionKey.IsOpen() && sectionKey.SetValue(key, RegistryValue::FromBinary(bytes)) == ERROR_SUCCESS;
}

CSettingValue CRegistryStore::Read(const QString& section, const QString& key, const CSettingValue& defaultValue)
{
    const RegistryKey sectionKey = OpenSectionKey(section, OpenMode::Reading);
    RegistryValue value;
    if (!sectionKey.IsOpen() || sectionKey.QueryValue(key, &value) != ERROR_SUCCESS)
        return defaultValue;

    switch (value.type) {
    case REG_DWORD: {
        // The size check comes before the copy, which would otherwise run past the end of a
        // shorter value.
        if (value.data.size() != sizeof(DWORD))
            return defaultValue;
        DWORD dword = 0;
        // Copied bytewise because the data need not be aligned for a DWORD; the bytes are then
        // taken as little-endian on any host.
        std::memcpy(&dword, value.data.constData(), sizeof dword);
        return CSettingValue(static_cast<LONG>(qFromLittleEndian(dword)));
    }
    case REG_BINARY: {
        const auto bytes = std::as_bytes(std::span(value.data.constData(), value.data.size()));
        return CSettingValue(CreateMemoryStream(bytes).Get());
    }
    case REG_SZ: {
        // The text ends at the first zero byte, so a stored terminator does not become part of the
        // string; data without one is used whole.
        const qsizetype end = value.data.indexOf('\0');
        return CSettingValue(QString::fromUtf8(end < 0 ? value.data : value.data.left(end)));
    }
    // A type that none of the write methods produces counts as an absent value.
    default:
        return defaultValue;
    }
}

void CRegistryStore::EnumValueNames(const QString& section, QStringList& names)
{
    const RegistryKey sectionKey = OpenSectionKey(section, OpenMode::Reading);
    if (!sectionKey.IsOpen())
        return;
    QString name;
    // Names are added after those already in the list. Any status other than success ends the
    // loop, not just the end of the values.
    for (DWORD index = 0; sectionKey.EnumValue(index, &name, kMaxNameLength) == ERROR_SUCCESS; ++index)
        names.append(name);
}

void CRegistryStore::EnumKeyNames(const QString& section, QStringList& names)
{
    const RegistryKey sectionKey = OpenSectionKey(section, OpenMode::Reading);
    if (!sectionKey.IsOpen())
        return;
    QString name;
    for (DWORD index = 0; sectionKey.EnumKey(index, &name, kMaxNameLength) == ERROR_SUCCESS; ++index)
        names.append(name);
}

void CRegistryStore::DeleteValue(const QString& section, const QString& key)
{
    RegistryKey sectionKey = OpenSectionKey(section, OpenMode::ReadingAndWriting);
    if (sectionKey.IsOpen())
        sectionKey.DeleteValue(key);
}
