#pragma once
// The filter of the open dialog, written as the string table holds it: pairs of a
// description and its patterns, each part ended by '|' and the list by an empty part
// ("Video Files (*.avi;*.wmv)|*.avi;*.wmv|All Files (*.*)|*.*||").

#include <QStringList>

// Qt's name filters of the pairs: "Video Files (*.avi *.wmv)". "*.*" becomes "*", which
// takes names without an extension too, as it does in the string table's meaning.
QStringList NameFilters(const QString& filter);

// The 1-based number of the first pair whose patterns hold "*" followed by the extension
// of `fileName` (from its last '.', when a '.' follows its first character), compared
// letter case aside; 0 when none does.
int FilterIndexOf(const QString& filter, const QString& fileName);
