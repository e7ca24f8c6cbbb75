#pragma once
// The text of a hive file, in the syntax of .reg files (UTF-8):
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Harlo Quendel GmbH\Brantlow\Settings]
//   "VideoScale"=dword:00000001
//   "Pos"="Max"
//   @=hex(2):25,00,00,00
//
// Strings and value names escape '\' and '"' with a backslash and write control characters
// as \n, \r, \t or \xHH, so that any name but one with a NUL survives the file.

#include "platform/registry/hive_tree.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The tree the text describes, or nothing when any line of it is malformed. `failedLine`
// receives the 1-based number of the first bad line, or 0 when the text is not UTF-8.
std::optional<HiveKey> ParseHive(QByteArrayView text, qsizetype* failedLine = nullptr);
QByteArray SerializeHive(const HiveKey& top);
