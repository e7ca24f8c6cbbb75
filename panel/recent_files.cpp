/*
 * Keeps recently used file paths in order and carries them between a combo box and a settings
 * section. The box's items are the list itself; no second copy is held. Load gathers name and
 * place pairs and lets StoredRecentList order them, and Save writes the places back from the top.
 * The box must be attached before Load, and a limit set after it takes effect only at the next Add
 * or Load.
 */
#include "panel/recent_files.h"

#include "settings/registry_store.h"
#include "settings/settings_section.h"

#include <QComboBox>

namespace {

constexpr int kDefaultMaxEntries = 25;

} // namespace

int MaxEntriesOf(const CSettingValue& value)
{
    const LONG maxEntries = value.AsLong();
    return maxEntries >= 1 ? int(maxEntries) : kDefaultMaxEntries;
}

// With a limit of 3, the pairs a=3, b=1, c=3, d=7 fill the places as b, empty, c: c replaces a, d
// is out of range, and closing the gap leaves b, c.
QStringList StoredRecentList(const QList<QPair<QString, LONG>>& stored, int maxEntries)
{
    QStringList places(maxEntries);
    for (const auto& [name, position] : stored) {
        if (position >= 1 && position <= maxEntries)
            places[position - 1] = name;
    }
    places.removeAll(QString());
    return places;
}

void CRecentFiles::Attach(QComboBox* box)
{
    m_box = box;
}

QComboBox* CRecentFiles::Box() const
{
    return m_box;
}

int CRecentFiles::Find(const QString& path) const
{
    return m_box ? m_box->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
}

void CRecentFiles::Add(const QString& path)
{
    if (!m_box)
        return;
    const int found = Find(path);
    if (found == 0) {
        m_box->setCurrentIndex(0);
        return;
    }
    if (found > 0)
        m_box->removeItem(found);
    m_box->insertItem(0, path);
    m_box->setCurrentIndex(0);
    // A loop, because the limit may have been lowered by more than one since the list was filled.
    while (m_box->count() > m_maxEntries)
        m_box->removeItem(m_box->count() - 1);
}

void CRecentFiles::Remove(const QString& path)
{
    const int found = Find(path);
    // Find also gives -1 when there is no box, so this check guards the uses of `m_box` below.
    if (found < 0)
        return;
    const bool selected = m_box->currentIndex() == found;
    m_box->removeItem(found);
    if (selected)
        m_box->setCurrentIndex(found);
}

void CRecentFiles::Load(const CSettingsSection& section)
{
    if (!m_box)
        return;
    QStringList names;
    section.EnumValueNames(names);
    QList<QPair<QString, LONG>> stored;
    for (const QString& name : names)
        stored.append({ name, section.Get(name).AsLong() });
    m_box->clear();
    m_box->addItems(StoredRecentList(stored, m_maxEntries));
    m_box->setCurrentIndex(0);
}

void CRecentFiles::Save(const CSettingsSection& section) const
{
    if (!m_box)
        return;
    // The names are collected before the first deletion, so removing values cannot disturb the
    // enumeration.
    QStringList names;
    section.EnumValueNames(names);
    for (const QString& name : names)
        section.Delete(name);
    for (int i = 0; i < m_box->count(); ++i) {
        const QString path = m_box->itemText(i);
        // The store lists no longer name, and would stop listing the section there.
        if (path.size() <= CRegistryStore::kMaxNameLength)
            section.Set(path, LONG(i + 1));
    }
}
