/*
 * Serves settings from a hash whose keys join section and key in one string, and turns to the
 * store on a miss, a deletion, an enumeration or a save. Set leaves a marked entry in the hash;
 * WriteDirtyEntries, which Flush and Save wrap, later splits the joined key and hands the value to
 * the store. Get, Set, Delete and EnumValueNames resolve an empty section first, so cache, store
 * and listeners see the same name.
 */
#include "settings/settings.h"

#include "settings/registry_store.h"
#include "settings/settings_log.h"

#include <exception>

// The empty bodies let a listener override just the event it needs.
void ISettingsListener::OnSettingChanged(const QString&, const QString&, const CSettingValue&, DWORD) { }
void ISettingsListener::OnSettingDeleted(const QString&, const QString&, DWORD) { }

CSettings::CSettings() : m_store(std::make_unique<CRegistryStore>()) { }

CSettings::~CSettings() = default;

CSettings* GetSettings()
{
    static CSettings settings;
    return &settings;
}

// Returns a reference to the argument itself or to the member, so the caller's string has to
// outlive the result.
const QString& CSettings::SectionOrDefault(const QString& section) const
{
    return section.isEmpty() ? m_defaultSection : section;
}

QString CSettings::MakeCompositeKey(const QString& section, const QString& key) const
{
    return SectionOrDefault(section) + u'#' + key;
}

void CSettings::SplitCompositeKey(const QString& compositeKey, QString* section, QString* key) const
{
    // The first '#' separates, so a key may hold more of them, as a file path can:
    // "Files#/v/a#1.avi" gives "Files" and "/v/a#1.avi". A section name has to be free of '#'.
    const qsizetype hash = compositeKey.indexOf(u'#');
    *section = hash >= 1 ? compositeKey.left(hash) : m_defaultSection;
    *key = hash >= 0 ? compositeKey.mid(hash + 1) : compositeKey;
}

CSettingValue CSettings::Get(const QString& sectionName, const QString& key, const CSettingValue& defaultValue)
{
    const QString& section = SectionOrDefault(sectionName);
    const QString compositeKey = MakeCompositeKey(section, key);
    if (const auto cached = m_cache.constFind(compositeKey); cached != m_cache.cend())
        return cached->value;
    const CSettingValue value = GetStore(section, key)->Read(section, key, defaultValue);
    // Cached as clean even when the store handed back the default, so merely reading a setting
    // never writes its default.
    m_cache.insert(compositeKey, CSettingEntry { value, false });
    return value;
}

CSettingValue CSettings::Get(const QString& key)
{
    return Get(m_defaultSection, key, CSettingValue::EmptyDefault());
}

CSettingValue CSettings::Get(const QString& key, const CSettingValue& defaultValue)
{
    return Get(m_defaultSection, key, defaultValue);
}

void CSettings::Set(const QString& sectionName, const QString& key, const CSettingValue& value)
{
    const QString& section = SectionOrDefault(sectionName);
    const QString compositeKey = MakeCompositeKey(section, key);
    // Compared with the cache only. With true cached, setting the number 1 ends here without mark
    // or event; a key not yet cached is marked even if the store already holds the same value.
    if (const auto cached = m_cache.constFind(compositeKey);
        cached != m_cache.cend() && cached->value.IsEqual(value))
        return;
    // Cached before the listeners are told, so that one calling Get sees the new value.
    m_cache.insert(compositeKey, CSettingEntry { value, true });
    m_dirty = true;
    NotifyChanged(section, key, value);
}

void CSettings::Delete(const QString& sectionName, const QString& key)
{
    const QString& section = SectionOrDefault(sectionName);
    // Dropping the entry also drops a pending write, which would otherwise put the value back at
    // the next save.
    m_cache.remove(MakeCompositeKey(section, key));
    GetStore(section, key)->DeleteValue(section, key);
    NotifyDeleted(section, key);
}

int CSettings::EnumValueNames(const QString& sectionName, QStringList& names)
{
    const QString& section = SectionOrDefault(sectionName);
    // The store appends, so the list has to start empty.
    names.clear();
    Flush();
    GetStore(section, QString())->EnumValueNames(section, names);
    return static_cast<int>(names.size());
}

bool CSettings::WriteDirtyEntries()
{
    if (!m_dirty)
        return true;
    bool allWritten = true;
    for (auto entry = m_cache.begin(); entry != m_cache.end(); ++entry) {
        if (!entry->dirty)
            continue;
        QString section;
        QString key;
        SplitCompositeKey(entry.key(), &section, &key);
        // A value the store could not keep stays marked, so the next save tries again.
        if (entry->value.WriteTo(*GetStore(section, key), section, key)) {
            entry->dirty = false;
        } else {
            qCDebug(lcSettings) << "not written:" << section << key;
            allWritten = false;
        }
    }
    // Reached only when no write threw. After an exception the tree stays marked as a whole while
    // the entries already written have lost their marks, so the next save takes up just the rest.
    m_dirty = !allWritten;
    qCDebug(lcSettings) << (allWritten ? "saved" : "saved, with values left for the next save");
    return allWritten;
}

// Unlike Save, this lets an exception through and drops the result.
void CSettings::Flush()
{
    WriteDirtyEntries();
}

bool CSettings::Save()
{
    try {
        return WriteDirtyEntries();
    } catch (const std::exception& e) {
        qCDebug(lcSettings) << "saving failed:" << e.what();
        return false;
    }
}

void CSettings::AddListener(const QString& section, const QString& key, ISettingsListener* listener, DWORD cookie)
{
    // The pointer is not owned: a listener has to be removed before it is destroyed. Registering
    // twice means being called twice, each time with that registration's cookie.
    m_listeners.append(CListenerEntry { section, key, listener, cookie });
}

void CSettings::RemoveListener(ISettingsListener* listener)
{
    // Runs from the back, so a removal shifts only entries already checked.
    for (qsizetype i = m_listeners.size() - 1; i >= 0; --i) {
        if (m_listeners[i].listener == listener)
            m_listeners.removeAt(i);
    }
}

template <typename Notify>
void CSettings::ForEachMatchingListener(const QString& section, const QString& key, Notify notify)
{
    // A copy, so that a listener that (against the rules) registers or unregisters while
    // being told cannot pull the list from under the loop.
    const QList<CListenerEntry> listeners = m_listeners;
    for (const CListenerEntry& entry : listeners) {
        // A registration for "Settings" with an empty key hears of "Settings"/"PlayCont" but not
        // of "DeInterlace"/"Method".
        if ((!entry.section.isEmpty() && entry.section != section) || (!entry.key.isEmpty() && entry.key != key))
            continue;
        // Every exception of the system derives from std::exception; one listener's failure
        // must not keep the others from hearing of the change.
        try {
            notify(entry);
        } catch (const std::exception&) {
        }
    }
}

void CSettings::NotifyChanged(const QString& section, const QString& key, const CSettingValue& value)
{
    ForEachMatchingListener(section, key, [&](const CListenerEntry& entry) {
        entry.listener->OnSettingChanged(section, key, value, entry.cookie);
    });
}

void CSettings::NotifyDeleted(const QString& section, const QString& key)
{
    ForEachMatchingListener(section, key, [&](const CListenerEntry& entry) {
        entry.listener->OnSettingDeleted(section, key, entry.cookie);
    });
}

CSettingsSection CSettings::GetSection(const QString& name)
{
    return CSettingsSection(this, name);
}

// Every read, write, deletion and enumeration asks here for its store, so an override could choose
// one by name. An enumeration passes an empty key.
CSettingsStore* CSettings::GetStore(const QString&, const QString&)
{
    return m_store.get();
}
