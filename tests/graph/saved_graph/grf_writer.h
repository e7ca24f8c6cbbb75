#pragma once
// Writes saved filter graphs for the tests: the UTF-16 stream text with its binary blocks,
// and compound files holding it.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// Builds a stream from pieces: text is written as UTF-16, blocks as their bytes.
class GraphStreamBuilder {
public:
    GraphStreamBuilder& Text(const QString& text);
    // "<length> <bytes>" as the stream writes a block.
    GraphStreamBuilder& Block(const QByteArray& bytes);
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A compound file at `path` with the given top-level streams; false when it cannot be written.
bool WriteCompoundFile(const QString& path, const std::vector<std::pair<QString, QByteArray>>& streams);
