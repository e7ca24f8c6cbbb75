/*
 * Reads one named stream out of a compound file through libgsf and reports each way of failing as
 * a status. Cheap checks come first: the file must be readable and carry the signature before the
 * library is set up and opens it. Then input, storage and stream are opened in turn, each from the
 * one before, and the stream's bytes are copied into the result.
 */
#include "platform/storage/compound_file.h"

#include <QFile>
#include <QFileInfo>

#include <gsf/gsf-infile-impl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

// Lets unique_ptr drop one GObject reference, so each early return releases whatever was opened so
// far.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Files with another kind of content often share the extension; the signature tells.
constexpr std::array<unsigned char, 8> kSignature { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };

bool HasSignature(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kSignature.size());
    // The length is compared first: a file shorter than eight bytes would make std::equal read
    // past the end of head.
    return head.size() == qsizetype(kSignature.size())
        && std::equal(kSignature.begin(), kSignature.end(), reinterpret_cast<const unsigned char*>(head.constData()));
}

// The named child of the storage's top level. gsf_infile_child_by_name prints a warning
// on the console for a damaged one; the storage's own call hands its error to us instead.
GsfInput* OpenChild(GsfInfile* storage, const char* name)
{
    const int count = gsf_infile_num_children(storage);
    for (int i = 0; i < count; ++i) {
        const char* childName = gsf_infile_name_by_index(storage, i);
        if (!childName || std::strcmp(childName, name) != 0)
            continue;
        // A matching child that fails to open gives null just as a missing one does, so the caller
        // reports NoSuchStream for both.
        GError* error = nullptr;
        GsfInput* child = GSF_INFILE_CLASS(G_OBJECT_GET_CLASS(storage))->child_by_index(storage, i, &error);
        g_clear_error(&error);
        return child;
    }
    return nullptr;
}

} // namespace

CompoundStream ReadCompoundFileStream(const QString& path, const char* streamName, qint64 maxBytes)
{
    CompoundStream result;
    if (!QFile::exists(path) || !QFileInfo(path).isReadable()) {
        result.status = CompoundFileStatus::CannotOpen;
        return result;
    }
    if (!HasSignature(path)) {
        result.status = CompoundFileStatus::NotCompoundFile;
        return result;
    }

    // A static local is initialised once even when several threads arrive together, so the setup
    // and the log handler are not repeated for later files.
    static const bool initialised = [] {
        gsf_init();
        // A damaged file is reported through the status; libgsf's own complaints about it
        // would only fill the console.
        g_log_set_handler("libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                          [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        return true;
    }();
    Q_UNUSED(initialised);
    GError* error = nullptr;
    GObjectPtr<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    // Also sets the pointer back to null, which GLib requires before the same variable is passed
    // to another call.
    g_clear_error(&error);
    if (!input) {
        result.status = CompoundFileStatus::CannotOpen;
        return result;
    }
    GObjectPtr<GsfInfile> storage(gsf_infile_msole_new(input.get(), &error));
    g_clear_error(&error);
    if (!storage) {
        result.status = CompoundFileStatus::NotCompoundFile;
        return result;
    }
    GObjectPtr<GsfInput> stream(OpenChild(storage.get(), streamName));
    if (!stream) {
        result.status = CompoundFileStatus::NoSuchStream;
        return result;
    }
    const gsf_off_t size = gsf_input_size(stream.get());
    // Checked before the buffer is sized, so maxBytes also limits the memory taken. A stream of
    // exactly maxBytes still passes.
    if (size < 0 || size > maxBytes) {
        result.status = CompoundFileStatus::TooLarge;
        return result;
    }
    result.bytes.resize(qsizetype(size));
    // An empty stream skips the read and ends as Ok with no bytes. After a failed read the buffer
    // is cleared, so no partly filled data goes out.
    if (size > 0 && !gsf_input_read(stream.get(), size_t(size), reinterpret_cast<guint8*>(result.bytes.data()))) {
        result.bytes.clear();
        result.status = CompoundFileStatus::ReadFailed;
        return result;
    }
    result.status = CompoundFileStatus::Ok;
    return result;
}
