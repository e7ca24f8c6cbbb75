/*
 * Loads a saved graph in two stages: first the stream is read and parsed, the source file found
 * and the deinterlacer restored, then the graph wrapper is changed. RenderFile builds the playing
 * graph from the source file alone, so the saved connections and clock are not used. The restored
 * element is passed along as a raw pointer with one reference, which exactly one place must
 * release: the failure path of the rendering, or InsertInFrontOfRenderer.
 */
#include "graph/saved_graph/saved_graph_loader.h"

#include "deinterlace/deinterlace_element.h"
#include "deinterlace/deinterlace_filter.h"
#include "graph/graph_wrapper.h"
#include "graph/saved_graph/graph_stream.h"
#include "platform/com/stream.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/files/regular_file.h"
#include "platform/storage/compound_file.h"
#include "res/strings.h"

#include <QDir>
#include <QFileInfo>

#include <span>

namespace {

constexpr const char* kGraphStream = "ActiveMovieGraph";
// A player's graph takes a few kilobytes; anything near this is not one.
constexpr qint64 kLargestGraphStream = 16 * 1024 * 1024;

// Returns only with the stream's bytes; each other outcome throws, with an HRESULT for its cause.
// ReadFailed leaves the switch for the throw at the end.
QByteArray ReadGraphStream(const QString& path)
{
    if (const FileStatus status = CheckRegularFile(path); status != FileStatus::Ok)
        ThrowFileFailure(status, path, LoadString(IDS_GRF_CANNOT_OPEN).arg(path));
    const CompoundStream stream = ReadCompoundFileStream(path, kGraphStream, kLargestGraphStream);
    switch (stream.status) {
    case CompoundFileStatus::Ok:
        return stream.bytes;
    case CompoundFileStatus::CannotOpen:
        ThrowComException(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), LoadString(IDS_GRF_CANNOT_OPEN).arg(path));
    case CompoundFileStatus::NotCompoundFile:
        // The storage layer's answer for a file that is no compound file.
        ThrowComException(STG_E_FILEALREADYEXISTS, LoadString(IDS_GRF_NOT_A_GRAPH).arg(path));
    case CompoundFileStatus::NoSuchStream:
        ThrowComException(STG_E_FILENOTFOUND, LoadString(IDS_GRF_NO_STREAM).arg(path));
    case CompoundFileStatus::TooLarge:
        ThrowComException(VFW_E_INVALID_FILE_FORMAT, LoadString(IDS_GRF_TOO_LARGE).arg(path));
    case CompoundFileStatus::ReadFailed:
        break;
    }
    ThrowComException(STG_E_READFAULT, LoadString(IDS_GRF_CANNOT_OPEN).arg(path));
}

// The source as saved, or by its file name beside the graph file when it moved along.
QString FindSource(const QString& saved, const QDir& graphFolder)
{
    // QFileInfo ignores the folder when the saved path is absolute; a relative one is looked up
    // from the graph's folder, not from the process's current one.
    if (QFileInfo(graphFolder, saved).isFile())
        return QFileInfo(graphFolder, saved).absoluteFilePath();
    // Both separators are searched because saved paths may be Windows ones: in "C:\v\jump.avi" the
    // last backslash is at 4, so the name starts at 5, "jump.avi". Without a separator both
    // searches give -1, and the whole text is the name.
    const QString name = saved.mid(std::max(saved.lastIndexOf(u'/'), saved.lastIndexOf(u'\\')) + 1);
    if (!name.isEmpty() && QFileInfo(graphFolder, name).isFile())
        return QFileInfo(graphFolder, name).absoluteFilePath();
    ThrowComException(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), LoadString(IDS_GRF_SOURCE_MISSING).arg(saved));
}

// Our deinterlace element with the settings the graph saved for it.
GstElement* RestoreDeInterlacer(const SavedFilter& filter)
{
    HRESULT hr = S_OK;
    GstElement* element = CDeInterlaceFilter::CreateInstance(nullptr, &hr);
    if (!element)
        ThrowComException(FAILED(hr) ? hr : E_OUTOFMEMORY);
    // Makes the reference ours, whether or not it was floating; the caller gets it with the
    // returned pointer.
    gst_object_ref_sink(element);
    ComPtr<IDeInterlaceConfig> config = QueryDeInterlaceConfig(element);
    ComPtr<IPersistStream> persist;
    hr = config ? config->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(persist.GetAddressOf())) : E_NOINTERFACE;
    // The temporary stream lives until the end of this statement, so it covers the whole Load.
    if (SUCCEEDED(hr))
        hr = persist->Load(CreateMemoryStream(std::as_bytes(std::span(filter.data.constData(), filter.data.size()))).Get());
    if (FAILED(hr)) {
        // The throw returns no pointer, so the reference has to be given up here.
        gst_object_unref(element);
        ThrowComException(hr);
    }
    return element;
}

// In front of the video renderer, as the player puts its deinterlacer.
void InsertInFrontOfRenderer(CGraphWrapper& graph, GstElement* filter)
{
    GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    if (!renderer) {
        gst_object_unref(filter);
        return;
    }
    graph.Stop();
    graph.WaitForState();
    // Has to be asked before the disconnect, while the link that leads to the upstream filter
    // still exists.
    GstPtr<GstElement> upstream = graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT);
    graph.DisconnectPins(renderer.Get(), PINDIR_INPUT);
    graph.AddFilter(filter, "DeInterlace");
    // Connect still uses the element, so from here on it lives by the reference the graph holds.
    gst_object_unref(filter);
    graph.Connect(GST_OBJECT(upstream.Get()), filter, renderer.Get());
    graph.SetState(kStatePaused);
    graph.SetCurrentPosition(graph.GetCurrentPosition());
    graph.WaitForState();
}

} // namespace

void LoadSavedGraph(CGraphWrapper& graph, const QString& path)
{
    const SavedGraph saved = ParseGraphStream(ReadGraphStream(path));
    // The first filter with a source file is the one played; further sources are passed over.
    const auto source = std::find_if(saved.filters.begin(), saved.filters.end(),
                                     [](const SavedFilter& filter) { return !filter.sourceFile.isEmpty(); });
    if (source == saved.filters.end())
        ThrowComException(VFW_E_INVALID_FILE_FORMAT, LoadString(IDS_GRF_NO_SOURCE));
    const QString file = FindSource(source->sourceFile, QFileInfo(path).absoluteDir());

    // Everything that could fail on the saved data is checked before the graph changes.
    GstElement* deinterlacer = nullptr;
    const auto deinterlace = std::find_if(saved.filters.begin(), saved.filters.end(),
                                          [](const SavedFilter& filter) { return filter.clsid == CLSID_DeInterlaceFilter; });
    if (deinterlace != saved.filters.end())
        deinterlacer = RestoreDeInterlacer(*deinterlace);

    // No owner object holds the element, so a failed rendering must release it here before the
    // same exception goes on.
    try {
        graph.RenderFile(file);
    } catch (const CException&) {
        if (deinterlacer)
            gst_object_unref(deinterlacer);
        throw;
    }
    // Comes after the rendering, because the video renderer is looked up in the finished graph.
    if (deinterlacer)
        InsertInFrontOfRenderer(graph, deinterlacer);
}
