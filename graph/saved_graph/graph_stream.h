#pragma once
// The stream "ActiveMovieGraph" of a saved filter graph (.grf): UTF-16 text naming the
// filters and their connections, with length-prefixed binary blocks for each filter's
// persisted state and each connection's media type.
//
//   0003
//   FILTERS
//   0001 "File Source" {E436EBB5-524F-11CE-9F53-0020AF0BA770} SOURCE "C:\v\jump.avi" 0000000000
//   0002 "DeInterlace" {B3175432-8DCD-4BED-B1B0-B22FE9F547BE} 0000000040 <40 bytes>
//   CONNECTIONS
//   0001 "Output" 0002 "XForm In" 0000000000
//   CLOCK 1 0002
//   END
//
// A length is followed by one space and then that many bytes, not characters. Versions 2
// and 3 are read; only version 3 has the CLOCK line.

#include "platform/com/guid.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct SavedFilter {
    int id = 0;
    QString name;
    CLSID clsid;
    QString sourceFile;  // the file a source filter reads
    QString sinkFile;    // the file a writer filter would write
    QByteArray data;     // the filter's persisted state
};

struct SavedConnection {
    int fromFilter = 0;
    QString fromPin;
    int toFilter = 0;
    QString toPin;
    QByteArray mediaType;
};

struct SavedClock {
    bool required = false;
    int filterId = 0;  // 0 when the clock is named by its class
    CLSID clsid;
};

struct SavedGraph {
    int version = 0;
    std::vector<SavedFilter> filters;
    std::vector<SavedConnection> connections;
    std::optional<SavedClock> clock;
};

enum GraphStreamStringId : UINT {
    IDS_GRF_MALFORMED = 41220,      // "The saved graph is damaged: %1"
    IDS_GRF_VERSION = 41221,        // "version %1 is not known."
    IDS_GRF_EXPECTED = 41222,       // "\"%1\" is missing at character %2."
    IDS_GRF_BAD_NUMBER = 41223,     // "a number is missing at character %1."
    IDS_GRF_BAD_NAME = 41224,       // "a quoted name at character %1 is not closed."
    IDS_GRF_BAD_CLSID = 41225,      // "\"%1\" is not a class identity."
    IDS_GRF_BAD_BLOCK = 41226,      // "a block of %1 bytes runs past the end of the stream."
    IDS_GRF_UNKNOWN_FILTER = 41227, // "a connection names filter %1, which the graph does not hold."
    IDS_GRF_TOO_MANY = 41228,       // "the graph holds more filters or connections than a player uses."
    IDS_GRF_DUPLICATE = 41229,      // "filter %1 is listed twice."
};

// The graph the stream describes; throws CComException(VFW_E_INVALID_FILE_FORMAT) naming
// what is wrong.
SavedGraph ParseGraphStream(const QByteArray& stream);
