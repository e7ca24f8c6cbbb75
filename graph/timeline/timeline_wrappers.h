#pragma once
// The small wrappers through which the player engine opens a timeline file: the timeline
// object, the reader of timeline files, the timeline's groups, and the render engine that
// builds the timeline into the graph wrapper's own pipeline, so that transport, seeking,
// events and the video window work on it unchanged. Copies share what they hold.
// User-interface thread only.

#include "graph/gst_ptr.h"
#include "graph/timeline/xtl_document.h"
#include "platform/com/hresult.h"

#include <QString>

#include <memory>

class CGraphWrapper;
typedef struct _GESTimeline GESTimeline;

class CComWrapper {
public:
    virtual ~CComWrapper() = default;
    virtual bool IsValid() const = 0;
};

// What a timeline file holds, and the folder it was read from (where missing sources are
// looked for).
struct CTimeline {
    XtlTimeline document;
    QString folder;
};

class CXml2DexWrapper;
class CTimelineGroupWrapper;

class CTimelineWrapper : public CComWrapper {
public:
    bool IsValid() const override { return bool(m_timeline); }

    void Create();
    void ClearAllGroups();
    // Reads the file into the timeline; throws CComException when it is not a timeline.
    void ReadXmlFile(const QString& path);
    // Checks the sources (and finds moved ones) before returning; throws when one is missing.
    void ValidateSourceNamesAndWait(LONG flags);
    CTimelineGroupWrapper GetGroup(LONG index) const;

    std::shared_ptr<CTimeline> Timeline() const { return m_timeline; }

private:
    void RequireTimeline() const;

    std::shared_ptr<CTimeline> m_timeline;
};

// The reader of timeline files; stateless, so one object serves every read.
class CXml2Dex {
public:
    void ReadXMLFile(CTimeline& timeline, const QString& path) const;
};

class CXml2DexWrapper : public CComWrapper {
public:
    bool IsValid() const override { return bool(m_reader); }
    void Create();
    const CXml2Dex* operator->() const { return m_reader.get(); }

private:
    std::shared_ptr<const CXml2Dex> m_reader;
};

// One object of the timeline: the timeline and the index of a group in it.
class CTimelineObjWrapper : public CComWrapper {
public:
    CTimelineObjWrapper() = default;
    CTimelineObjWrapper(std::shared_ptr<CTimeline> timeline, LONG index) : m_timeline(std::move(timeline)), m_index(index) { }
    bool IsValid() const override;

protected:
    const XtlGroup& Group() const;

    std::shared_ptr<CTimeline> m_timeline;
    LONG m_index = -1;
};

class CTimelineCompWrapper : public CTimelineObjWrapper {
public:
    using CTimelineObjWrapper::CTimelineObjWrapper;
};

class CTimelineGroupWrapper : public CTimelineCompWrapper {
public:
    using CTimelineCompWrapper::CTimelineCompWrapper;
    // Frames a second of the group's output; the engine takes group 0's as the timeline's.
    double GetOutputFPS() const;
};

class CRenderEngineWrapper : public CComWrapper {
public:
    CRenderEngineWrapper() = default;
    CRenderEngineWrapper(const CRenderEngineWrapper&) = default;
    // The engine replaced goes as a destroyed one does.
    CRenderEngineWrapper& operator=(CRenderEngineWrapper other) noexcept;
    // Scraps a connected front end.
    ~CRenderEngineWrapper() override;

    bool IsValid() const override { return bool(m_engine); }

    void Create();
    void SetTimelineObject(const CTimelineWrapper& timeline);
    // The graph must outlive the engine: scrapping takes the timeline out of it.
    void SetFilterGraph(CGraphWrapper* graph);
    void SetDynamicReconnectLevel(LONG level);
    // Builds the timeline's sources and puts them into the graph.
    HRESULT ConnectFrontEnd();
    // Renders the timeline's outputs into the graph's renderers and waits for the first frame.
    void RenderOutputPins();
    // Takes what ConnectFrontEnd built out of the graph again.
    void ScrapIt();
    bool IsConnected() const { return m_connected; }

private:
    struct CRenderEngine {
        std::shared_ptr<CTimeline> timeline;
        CGraphWrapper* graph = nullptr;
        LONG reconnectLevel = 0;
        GstPtr<GESTimeline> frontEnd;
    };
    CRenderEngine& RequireEngine() const;

    std::shared_ptr<CRenderEngine> m_engine;
    bool m_connected = false;
};
