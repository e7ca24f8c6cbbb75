#pragma once
// The command line as one text, the form the command-line parser reads: the arguments the
// shell split are joined again, with quotes where a blank must stay inside one of them.

#include <QStringList>

// "-s=/media/dvd one" becomes -s="/media/dvd one"; a file with blanks is quoted whole.
QString JoinCommandLine(const QStringList& arguments);
