// GES first: its GIO headers clash with Qt's keywords.
#include <ges/ges.h>

#include "graph/timeline/timeline_wrappers.h"

#include "graph/graph_wrapper.h"
#include "graph/timeline/ges_timeline.h"
#include "graph/timeline/xtl_reader.h"
#include "graph/timeline/xtl_sources.h"
#include "platform/errors/exception.h"

#include <QFileInfo>

#include <utility>

// Starts an empty timeline. Copies of this wrapper and group wrappers taken earlier still share
// the former one.
void CTimelineWrapper::Create()
{
    m_timeline = std::make_shared<CTimeline>();
}

void CTimelineWrapper::RequireTimeline() const
{
    if (!m_timeline)
        ThrowComException(E_POINTER);
}

// Group wrappers already handed out turn invalid, since they look their group up by index at each
// call. The folder stays as it was.
void CTimelineWrapper::ClearAllGroups()
{
    RequireTimeline();
    m_timeline->document.groups.clear();
}

void CTimelineWrapper::ReadXmlFile(const QString& path)
{
    RequireTimeline();
    CXml2DexWrapper reader;
    reader.Create();
    reader->ReadXMLFile(*m_timeline, path);
}

void CTimelineWrapper::ValidateSourceNamesAndWait(LONG flags)
{
    RequireTimeline();
    ValidateSourceNames(m_timeline->document, m_timeline->folder, flags);
}

CTimelineGroupWrapper CTimelineWrapper::GetGroup(LONG index) const
{
    RequireTimeline();
    if (index < 0 || size_t(index) >= m_timeline->document.groups.size())
        ThrowComException(E_INVALIDARG);
    return CTimelineGroupWrapper(m_timeline, index);
}

// ReadXtlFile throws before the assignment, so a failed read leaves both the former document and
// its folder in place.
void CXml2Dex::ReadXMLFile(CTimeline& timeline, const QString& path) const
{
    timeline.document = ReadXtlFile(path);
    timeline.folder = QFileInfo(path).absolutePath();
}

void CXml2DexWrapper::Create()
{
    m_reader = std::make_shared<const CXml2Dex>();
}

bool CTimelineObjWrapper::IsValid() const
{
    return m_timeline && m_index >= 0 && size_t(m_index) < m_timeline->document.groups.size();
}

// The reference points into the groups vector: reading another file or clearing the groups ends
// its life, so it must not be kept.
const XtlGroup& CTimelineObjWrapper::Group() const
{
    if (!IsValid())
        ThrowComException(E_POINTER);
    return m_timeline->document.groups[size_t(m_index)];
}

double CTimelineGroupWrapper::GetOutputFPS() const
{
    return Group().frameRate;
}

// Copies share the engine but carry their own connected flag. When two connected copies go, the
// first takes the front end out and the second finds none and just clears its flag.
CRenderEngineWrapper::~CRenderEngineWrapper()
{
    if (!m_connected)
        return;
    try {
        ScrapIt();
    } catch (const CException&) {
        // Nothing is left to undo when the graph is already gone.
    }
}

CRenderEngineWrapper& CRenderEngineWrapper::operator=(CRenderEngineWrapper other) noexcept
{
    // After the swaps `other` holds the former engine and flag, so its destructor does the
    // scrapping on return.
    std::swap(m_engine, other.m_engine);
    std::swap(m_connected, other.m_connected);
    return *this;
}

CRenderEngineWrapper::CRenderEngine& CRenderEngineWrapper::RequireEngine() const
{
    if (!m_engine)
        ThrowComException(E_POINTER);
    return *m_engine;
}

void CRenderEngineWrapper::Create()
{
    // Scrapping must come before the engine is replaced: afterwards this wrapper could no longer
    // reach the old front end to take it out of the graph.
    if (m_connected)
        ScrapIt();
    m_engine = std::make_shared<CRenderEngine>();
}

void CRenderEngineWrapper::SetTimelineObject(const CTimelineWrapper& timeline)
{
    if (!timeline.IsValid())
        ThrowComException(E_INVALIDARG);
    RequireEngine().timeline = timeline.Timeline();
}

void CRenderEngineWrapper::SetFilterGraph(CGraphWrapper* graph)
{
    if (!graph)
        ThrowComException(E_INVALIDARG);
    RequireEngine().graph = graph;
}

void CRenderEngineWrapper::SetDynamicReconnectLevel(LONG level)
{
    RequireEngine().reconnectLevel = level;
}

// Needs SetTimelineObject and SetFilterGraph first, in either order; without both it throws
// E_UNEXPECTED.
HRESULT CRenderEngineWrapper::ConnectFrontEnd()
{
    CRenderEngine& engine = RequireEngine();
    if (!engine.timeline || !engine.graph)
        ThrowComException(E_UNEXPECTED);
    engine.frontEnd = BuildGesTimeline(engine.timeline->document);
    engine.graph->AddFilter(GST_ELEMENT(engine.frontEnd.Get()), nullptr);
    // Set only once the graph has taken the front end, so a throw from building or adding does not
    // mark it connected.
    m_connected = true;
    return S_OK;
}

// Works only between ConnectFrontEnd and ScrapIt, while the engine holds a front end.
void CRenderEngineWrapper::RenderOutputPins()
{
    CRenderEngine& engine = RequireEngine();
    if (!engine.frontEnd || !engine.graph)
        ThrowComException(E_UNEXPECTED);
    engine.graph->RenderSource(GST_ELEMENT(engine.frontEnd.Get()));
}

void CRenderEngineWrapper::ScrapIt()
{
    CRenderEngine& engine = RequireEngine();
    if (GstElement* frontEnd = GST_ELEMENT(engine.frontEnd.Get())) {
        // A graph reset since has let go of it already; a live graph takes it out itself, so
        // that no streaming thread is left waiting in it.
        GstObject* parent = gst_object_get_parent(GST_OBJECT(frontEnd));
        const bool inGraph = parent && engine.graph && parent == GST_OBJECT(engine.graph->GetGraphBuilder().Get());
        // gst_object_get_parent returned a reference of its own, which has to be given back; from
        // here on only the result of the comparison is used.
        if (parent)
            gst_object_unref(parent);
        if (inGraph)
            engine.graph->RemoveFilter(frontEnd);
        // Dropped after the removal, because `frontEnd` is borrowed from this pointer.
        engine.frontEnd.Reset();
    }
    m_connected = false;
}
