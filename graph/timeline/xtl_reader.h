#pragma once
// Reads timeline files (.xtl): XML with element and attribute names in any letter case.
// A file that is not a valid timeline throws CComException(VFW_E_INVALID_FILE_FORMAT) with
// the line and the reason in the user's language; so does one beyond the limits of
// xtl_limits.h, at the element that goes beyond them.

#include "graph/timeline/xtl_document.h"

#include <QByteArray>
#include <QString>

enum XtlStringId : UINT {
    IDS_XTL_AT_LINE = 41200,       // "Line %1 of the timeline: %2"
    IDS_XTL_NOT_XML = 41201,       // "the text is not well-formed XML (%1)."
    IDS_XTL_NO_GROUP = 41202,      // "the timeline holds no group."
    IDS_XTL_UNEXPECTED = 41203,    // "<%1> does not belong here."
    IDS_XTL_BAD_TIME = 41204,      // "%1=\"%2\" is not a time."
    IDS_XTL_BAD_TYPE = 41205,      // "the group type \"%1\" is neither video nor audio."
    IDS_XTL_BAD_VALUE = 41206,     // "%1=\"%2\" is not a valid value."
    IDS_XTL_NO_SOURCE = 41207,     // "the clip names no source file."
    IDS_XTL_BACKWARDS = 41208,     // "<%1> ends before it starts."
    IDS_XTL_TOO_DEEP = 41209,      // "the composites are nested too deeply."
    IDS_XTL_TOO_LARGE = 41210,     // "The timeline file is larger than %1 MB."
    IDS_XTL_CANNOT_OPEN = 41211,   // "The timeline file %1 cannot be opened."
    IDS_XTL_TOO_MANY_TRACKS = 41215, // "the timeline holds more than %1 tracks."
    IDS_XTL_TOO_MANY_CLIPS = 41216,  // "the timeline holds more than %1 clips."
};

XtlTimeline ReadXtl(const QByteArray& xml);
XtlTimeline ReadXtlFile(const QString& path);
