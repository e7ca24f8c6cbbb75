#pragma once
// Checks the source files a timeline names before it is built, and finds the ones that
// moved along with the timeline file.

#include "graph/timeline/xtl_document.h"

#include "platform/types.h"

#include <QString>

// Flags of the source check, with the values the timeline interface gives them.
inline constexpr LONG SFN_VALIDATEF_CHECK = 0x1;
inline constexpr LONG SFN_VALIDATEF_REPLACE = 0x8;

enum XtlSourceStringId : UINT {
    IDS_XTL_SOURCE_MISSING = 41212,  // "The source file %1 of the timeline cannot be found."
};

// With SFN_VALIDATEF_CHECK, every clip's source must exist; with SFN_VALIDATEF_REPLACE a
// missing one is looked for by its file name in `timelineFolder` (the folder of the .xtl
// file) and replaced when found there. A source still missing throws CComException
// naming the file. Sources written with Windows separators are understood.
void ValidateSourceNames(XtlTimeline& timeline, const QString& timelineFolder, LONG flags);
