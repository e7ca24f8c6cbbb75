#pragma once
// The deinterlace filter's object: its configuration interface, its persisted settings and the
// state the element's streaming thread works with, all guarded by one lock that is always the
// innermost one taken. It lives inside the GStreamer element of deinterlace_element.h and
// shares that element's reference count.

#include "deinterlace/deinterlace_config.h"
#include "deinterlace/diagnostics_overlay.h"
#include "deinterlace/field_processor.h"

#include <gst/gst.h>

#include <mutex>

// How the streaming thread treats one input frame.
struct FramePlan {
    // 0: one output; 1: both outputs of a double-rate frame; 2: only its second output.
    int firstField = 0;
    int method = 0; // in force for this frame
};

class CDeInterlaceFilter final : public IDeInterlaceConfig, public ISpecifyPropertyPages, public IPersistStream {
public:
    // A new deinterlace element with a floating reference, as gst_element_factory_make gives
    // one. Objects cannot be aggregated here: outer must be null (else CLASS_E_NOAGGREGATION).
    static GstElement* CreateInstance(IUnknown* outer, HRESULT* result);

    // owner is the element this object lives in; it outlives the object.
    explicit CDeInterlaceFilter(GstElement* owner) : m_owner(owner) { }
    CDeInterlaceFilter(const CDeInterlaceFilter&) = delete;
    CDeInterlaceFilter& operator=(const CDeInterlaceFilter&) = delete;
    ~CDeInterlaceFilter() override = default;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetMethod(int* method) override;
    HRESULT SetMethod(int method) override;
    HRESULT GetInterpolation(int* interpolation, int* sharpen) override;
    HRESULT SetInterpolation(int interpolation, int sharpen) override;
    HRESULT CheckInterpolation(int interpolation, int sharpen) override;
    HRESULT GetOutputFrameTime(REFERENCE_TIME* time) override;
    HRESULT IsDoubleFrameRate(BOOL* isDouble) override;
    HRESULT GetDiagnostics(BOOL* on) override;
    HRESULT SetDiagnostics(BOOL on) override;

    HRESULT GetPages(CAUUID* pages) override;

    HRESULT GetClassID(CLSID* classId) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULONGLONG* size) override;

    // The element's side. The screen depth is read once and kept until it is forgotten, which
    // the element does whenever new input caps are set.
    bool AcceptsInput(MediaSubtype subtype);
    void ForgetScreenDepth();
    int RequestedMethod();
    // The negotiated output type; doubleRate tells whether its frame rate is the doubled one.
    void SetOutputType(const CMediaType& type, bool doubleRate);
    // A connection made for `method` puts it in force at once: its first frame gets the
    // outputs the connection's frame rate announces.
    void ConnectedFor(int method);
    // Puts the requested method in force for the next input frame, which lasts `frame`.
    FramePlan BeginFrame(const FieldTimes& frame);
    // After a new segment, the first double-rate frame starts with the output whose half of
    // the frame holds start.
    void StartSegment(REFERENCE_TIME start);
    // Builds output field (0, 1 or 2) of the frame in src into dst, with the diagnostics text
    // when it is switched on.
    void TransformField(int field, const FieldTimes& times, const BYTE* src, BYTE* dst, LONG length);

private:
    // The setters' rules, for the setters and the persisted stream; under the lock.
    HRESULT ApplyInterpolation(int interpolation, int sharpen);
    HRESULT ApplyDiagnostics(BOOL on);
    int StartField(const FieldTimes& frame) const;

    GstElement* m_owner;
    std::mutex m_lock;
    CFieldProcessor m_processor;
    int m_requestedMethod = 0;
    REFERENCE_TIME m_segmentStart = 0;
    bool m_segmentStarted = false; // until the segment's first double-rate frame
    int m_screenDepth = 0; // 0 until read
    BOOL m_diagnostics = 0;
    bool m_hasOutputType = false;
    bool m_outputDoubleRate = false;
};
