/*
 * Turns text and binary blocks into the bytes of a saved graph stream, and stores named streams in
 * a compound file through libgsf. Blocks go in raw, between the UTF-16 text around them.
 */
#include "grf_writer.h"

#include <QFile>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

GraphStreamBuilder& GraphStreamBuilder::Text(const QString& text)
{
    for (const QChar c : text) {
        m_bytes.append(char(c.unicode() & 0xFF));
        m_bytes.append(char(c.unicode() >> 8));
    }
    return *this;
}

GraphStreamBuilder& GraphStreamBuilder::Block(const QByteArray& bytes)
{
    // Ten decimal digits padded with zeros, then a space: an empty block is just 0000000000 and
    // the space.
    Text(QStringLiteral("%1 ").arg(bytes.size(), 10, 10, QLatin1Char('0')));
    m_bytes.append(bytes);
    return *this;
}

bool WriteCompoundFile(const QString& path, const std::vector<std::pair<QString, QByteArray>>& streams)
{
    gsf_init();
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    g_clear_error(&error);
    if (!sink)
        return false;
    GsfOutfile* storage = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    bool written = true;
    for (const auto& [name, bytes] : streams) {
        GsfOutput* stream = gsf_outfile_new_child(storage, name.toUtf8().constData(), FALSE);
        // The old value comes last in the chain, so later streams are still written after a
        // failure, yet the failure is kept.
        written = stream && gsf_output_write(stream, size_t(bytes.size()), reinterpret_cast<const guint8*>(bytes.constData()))
            && gsf_output_close(stream) && written;
        if (stream)
            g_object_unref(stream);
    }
    written = gsf_output_close(GSF_OUTPUT(storage)) && written;
    g_object_unref(storage);
    return written;
}
