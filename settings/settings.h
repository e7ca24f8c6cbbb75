#pragma once
// The one settings tree: a write-back cache of typed values over the settings store.
// A value is read from the store the first time it is asked for and kept afterwards; a
// changed value is written only when the tree is flushed or saved. Listeners hear of every
// change and deletion synchronously. An empty section name stands for the default section.
// Used on the user-interface thread only.

#include "settings/setting_value.h"
#include "settings/settings_section.h"
#include "settings/settings_store.h"

#include <QHash>
#include <QList>

#include <memory>

class ISettingsListener {
public:
    virtual void OnSettingChanged(const QString& section, const QString& key, const CSettingValue& value, DWORD cookie);
    virtual void OnSettingDeleted(const QString& section, const QString& key, DWORD cookie);
    virtual ~ISettingsListener() = default;
};

class CSettings {
public:
    // Creates the tree over the registry store of the application's settings.
    CSettings();
    // Writes nothing: what was set after the last Save is lost.
    virtual ~CSettings();
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // The cached value, else the stored one, else `defaultValue`; the first read fixes
    // what later reads see, whatever default they give.
    CSettingValue Get(const QString& section, const QString& key, const CSettingValue& defaultValue);
    CSettingValue Get(const QString& key);
    CSettingValue Get(const QString& key, const CSettingValue& defaultValue);

    // Caches and marks `value` unless it equals the cached one, then tells the listeners.
    void Set(const QString& section, const QString& key, const CSettingValue& value);
    // Forgets the cached value, deletes the stored one and tells the listeners.
    void Delete(const QString& section, const QString& key);
    // The names stored in `section` after writing pending changes; returns their number.
    int EnumValueNames(const QString& section, QStringList& names);

    // Writes every changed value. A value the store could not keep stays marked.
    void Flush();
    // Flush; false when it threw or a value could not be written.
    bool Save();

    // An empty filter matches every section or key.
    void AddListener(const QString& section, const QString& key, ISettingsListener* listener, DWORD cookie);
    // Removes every registration of `listener`.
    void RemoveListener(ISettingsListener* listener);

    CSettingsSection GetSection(const QString& name);
    virtual CSettingsStore* GetStore(const QString& section, const QString& key);

    const QString& DefaultSection() const { return m_defaultSection; }

private:
    struct CSettingEntry {
        CSettingValue value;
        bool dirty = false;
    };
    struct CListenerEntry {
        QString section;
        QString key;
        ISettingsListener* listener;
        DWORD cookie;
    };

    // True when every marked value was written.
    bool WriteDirtyEntries();
    // An empty section stands for the default section everywhere, in the cache and the store.
    const QString& SectionOrDefault(const QString& section) const;
    QString MakeCompositeKey(const QString& section, const QString& key) const;
    void SplitCompositeKey(const QString& compositeKey, QString* section, QString* key) const;
    void NotifyChanged(const QString& section, const QString& key, const CSettingValue& value);
    void NotifyDeleted(const QString& section, const QString& key);
    // Calls `notify` for every registration that matches, in registration order.
    template <typename Notify>
    void ForEachMatchingListener(const QString& section, const QString& key, Notify notify);

    QHash<QString, CSettingEntry> m_cache;
    const QString m_defaultSection { QStringLiteral("Settings") };
    std::unique_ptr<CSettingsStore> m_store;
    bool m_dirty = false;
    QList<CListenerEntry> m_listeners;
};

// The tree of the process; never null.
CSettings* GetSettings();
