#pragma once
// A timeline file's groups, layers and clips as a GStreamer Editing Services timeline: one
// GES track per group, one GES layer per track of the file (the later on top), one URI clip
// per clip, limited to its group's kind of track.

#include "graph/gst_ptr.h"
#include "graph/timeline/xtl_document.h"

// GES's headers pull in GIO, whose field names clash with Qt's keywords: only the
// builder's source includes them.
typedef struct _GESTimeline GESTimeline;

enum GesTimelineStringId : UINT {
    IDS_XTL_SOURCE_UNPLAYABLE = 41213,  // "The source file %1 of the timeline cannot be played: %2"
    IDS_XTL_NOTHING_TO_PLAY = 41214,    // "The timeline holds no clip to play."
    IDS_XTL_SOURCE_EMPTY = 41217,       // "it holds no frames."
};

// Throws CComException when a source cannot be used.
GstPtr<GESTimeline> BuildGesTimeline(const XtlTimeline& timeline);
