#pragma once
// The recent-file list of a control bar: the items of its combo box, the newest on top, at
// most a given number of them. Stored in a settings section of its own, one value per file
// named by its path and holding its 1-based place. Paths compare exactly: two paths that
// differ only in case are two files here.

#include "platform/types.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>

class CSettingsSection;
class CSettingValue;
class QComboBox;

class CRecentFiles {
public:
    // Without a box every operation does nothing.
    void Attach(QComboBox* box);
    QComboBox* Box() const;

    void SetMaxEntries(int maxEntries) { m_maxEntries = maxEntries; }
    int MaxEntries() const { return m_maxEntries; }

    // Puts `path` on top (moving it there when it is listed) and selects it; the oldest
    // entries beyond the most go.
    void Add(const QString& path);
    // Takes `path` off the list; when it was selected, the entry that moves into its place is.
    void Remove(const QString& path);

    // Replaces the box's items by the stored list and selects the top one.
    void Load(const CSettingsSection& section);
    // Replaces what the section holds by the list.
    void Save(const CSettingsSection& section) const;

private:
    int Find(const QString& path) const;

    QPointer<QComboBox> m_box;
    int m_maxEntries = 25;
};

// The most entries as the setting gives them: 0 (or less) means 25.
int MaxEntriesOf(const CSettingValue& value);

// The list a section stores, from its (value name, position) pairs in stored order: each name
// at its 1-based position, a later name replacing an earlier one at the same position,
// positions outside 1 to `maxEntries` left out, gaps closed.
QStringList StoredRecentList(const QList<QPair<QString, LONG>>& stored, int maxEntries);
