#pragma once
// Opens a saved filter graph (.grf) for playback in a graph wrapper: the file its source
// filter reads is rendered into the graph's renderers, and our deinterlace filter, when the
// saved graph holds one, goes in front of the video renderer with its saved settings. The
// stock splitters, decoders and converters are left to automatic decoding. A filter that
// would write a file is never created: the graph plays without it.

#include <QString>

class CGraphWrapper;

enum SavedGraphStringId : unsigned {
    IDS_GRF_CANNOT_OPEN = 41230,      // "The saved graph %1 cannot be opened."
    IDS_GRF_NOT_A_GRAPH = 41231,      // "%1 is not a saved filter graph."
    IDS_GRF_NO_STREAM = 41232,        // "%1 holds no filter graph."
    IDS_GRF_NO_SOURCE = 41233,        // "The saved graph names no source file."
    IDS_GRF_SOURCE_MISSING = 41234,   // "The source file %1 of the saved graph cannot be found."
    IDS_GRF_TOO_LARGE = 41235,        // "The filter graph in %1 is larger than any a player saves."
};

// Throws CComException with a text naming what is wrong; the graph is left empty then.
void LoadSavedGraph(CGraphWrapper& graph, const QString& path);
