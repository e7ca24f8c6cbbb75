/*
 * Gives a deinterlace element its settings and per-frame decisions, as a COM object whose
 * reference count is the element's. A new method waits in m_requestedMethod until BeginFrame hands
 * it to m_processor, while interpolation, sharpening and diagnostics apply from the next
 * TransformField. For an input frame the streaming side calls BeginFrame first, then
 * TransformField for the outputs the plan asks for. A StartSegment before that can make the first
 * double-rate frame begin with its second output.
 */
#include "deinterlace/deinterlace_filter.h"

#include "deinterlace/deinterlace_element.h"
#include "deinterlace/deinterlace_ranges.h"
#include "deinterlace/video_caps.h"
#include "platform/errors/media_errors.h"
#include "platform/screen/screen_depth.h"

GstElement* CDeInterlaceFilter::CreateInstance(IUnknown* outer, HRESULT* result)
{
    HRESULT status = S_OK;
    GstElement* element = nullptr;
    if (outer)
        status = CLASS_E_NOAGGREGATION;
    else if (!RegisterDeInterlaceElement() || !(element = gst_element_factory_make(kDeInterlaceFactory, nullptr)))
        status = E_OUTOFMEMORY;
    if (result)
        *result = status;
    return element;
}

HRESULT CDeInterlaceFilter::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // Each of the three bases brings its own IUnknown, so the IUnknown answer goes through
    // IDeInterlaceConfig: a direct cast would be ambiguous, and COM identity needs the same
    // pointer at each query.
    if (iid == IID_IDeInterlaceConfig)
        *object = static_cast<IDeInterlaceConfig*>(this);
    else if (iid == IID_IPersistStream || iid == IID_IPersist)
        *object = static_cast<IPersistStream*>(this);
    else if (iid == IID_ISpecifyPropertyPages)
        *object = static_cast<ISpecifyPropertyPages*>(this);
    else if (iid == IID_IUnknown)
        *object = static_cast<IUnknown*>(static_cast<IDeInterlaceConfig*>(this));
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// The element's reference count is the object's, so an interface keeps the element alive.
ULONG CDeInterlaceFilter::AddRef()
{
    gst_object_ref(m_owner);
    return G_OBJECT(m_owner)->ref_count;
}

ULONG CDeInterlaceFilter::Release()
{
    // Read before the unref, which may free the element and this object with it; after that
    // m_owner must not be touched.
    const ULONG remaining = G_OBJECT(m_owner)->ref_count - 1;
    gst_object_unref(m_owner);
    return remaining;
}

HRESULT CDeInterlaceFilter::GetMethod(int* method)
{
    std::lock_guard lock(m_lock);
    if (!method)
        return E_POINTER;
    *method = m_requestedMethod;
    return S_OK;
}

// Stored only, so a call between the two outputs of a frame does not change the field the second
// one shows; GetMethod returns the new value at once.
HRESULT CDeInterlaceFilter::SetMethod(int method)
{
    std::lock_guard lock(m_lock);
    if (!kMethodRange.Contains(method))
        return E_INVALIDARG;
    m_requestedMethod = method;
    return S_OK;
}

HRESULT CDeInterlaceFilter::GetInterpolation(int* interpolation, int* sharpen)
{
    std::lock_guard lock(m_lock);
    if (!interpolation || !sharpen)
        return E_POINTER;
    *interpolation = m_processor.Interpolation();
    *sharpen = m_processor.Sharpen();
    return S_OK;
}

HRESULT CDeInterlaceFilter::SetInterpolation(int interpolation, int sharpen)
{
    std::lock_guard lock(m_lock);
    return ApplyInterpolation(interpolation, sharpen);
}

// The caller holds m_lock, and std::mutex is not recursive, so it must not be taken here. (1, 3)
// is stored as 1 and 0 with S_FALSE, (2, 3) is stored as given, and (2, 6) fails with both values
// unchanged.
HRESULT CDeInterlaceFilter::ApplyInterpolation(int interpolation, int sharpen)
{
    if (!kInterpolationRange.Contains(interpolation) || !kSharpenRange.Contains(sharpen))
        return E_INVALIDARG;
    // Sharpening only follows interpolation 2; another pair keeps no level.
    const bool corrected = interpolation != 2 && sharpen != 0;
    m_processor.SetInterpolation(interpolation);
    m_processor.SetSharpen(corrected ? 0 : sharpen);
    return corrected ? S_FALSE : S_OK;
}

// Needs no lock, as it reads no member. S_OK means SetInterpolation would store the pair as given;
// S_FALSE covers a pair it would correct as well as one it would refuse.
HRESULT CDeInterlaceFilter::CheckInterpolation(int interpolation, int sharpen)
{
    if (!kInterpolationRange.Contains(interpolation) || !kSharpenRange.Contains(sharpen))
        return S_FALSE;
    return sharpen != 0 && interpolation != 2 ? S_FALSE : S_OK;
}

HRESULT CDeInterlaceFilter::GetOutputFrameTime(REFERENCE_TIME* time)
{
    if (!time)
        return E_POINTER;
    *time = 0;
    // The pad is asked before m_lock is taken, because GStreamer takes its own object locks here
    // and m_lock must stay the innermost.
    GstPad* src = gst_element_get_static_pad(m_owner, "src");
    const bool linked = src && gst_pad_is_linked(src);
    if (src)
        gst_object_unref(src);
    if (!linked)
        return VFW_E_NOT_CONNECTED;

    std::lock_guard lock(m_lock);
    if (!m_hasOutputType)
        return VFW_E_INVALIDMEDIATYPE;
    // The output caps change with the first frame after a switch of rate; until then the
    // switch is counted in here.
    REFERENCE_TIME frameTime = m_processor.MediaType().format.AvgTimePerFrame;
    // With single-rate output at 400000 (40 ms) and method 3 requested, the answer is 200000; with
    // double-rate output at 200000 and method 1 requested, it is 400000.
    const bool requestedDouble = CFieldProcessor::IsDoubleRateMethod(m_requestedMethod);
    if (requestedDouble != m_outputDoubleRate)
        frameTime = requestedDouble ? frameTime / 2 : frameTime * 2;
    if (frameTime <= 0)
        return S_FALSE;
    *time = frameTime;
    return S_OK;
}

// Tells the method in force, which can differ from what GetMethod returns until the next
// BeginFrame.
HRESULT CDeInterlaceFilter::IsDoubleFrameRate(BOOL* isDouble)
{
    std::lock_guard lock(m_lock);
    if (!isDouble)
        return E_POINTER;
    *isDouble = CFieldProcessor::IsDoubleRateMethod(m_processor.Method()) ? 1 : 0;
    return S_OK;
}

HRESULT CDeInterlaceFilter::GetDiagnostics(BOOL* on)
{
    std::lock_guard lock(m_lock);
    if (!on)
        return E_POINTER;
    *on = m_diagnostics;
    return S_OK;
}

HRESULT CDeInterlaceFilter::SetDiagnostics(BOOL on)
{
    std::lock_guard lock(m_lock);
    return ApplyDiagnostics(on);
}

HRESULT CDeInterlaceFilter::ApplyDiagnostics(BOOL on)
{
    if (on != 0 && on != 1)
        return E_INVALIDARG;
    m_diagnostics = on;
    return S_OK;
}

HRESULT CDeInterlaceFilter::GetPages(CAUUID* pages)
{
    if (!pages)
        return E_POINTER;
    pages->cElems = 1;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pages->pElems)
        return E_OUTOFMEMORY;
    *pages->pElems = CLSID_DeInterlacePropertyPage;
    return S_OK;
}

bool CDeInterlaceFilter::AcceptsInput(MediaSubtype subtype)
{
    std::lock_guard lock(m_lock);
    if (m_screenDepth == 0)
        m_screenDepth = ScreenBitsPerPixel();
    return PassesScreenDepth(subtype, m_screenDepth);
}

void CDeInterlaceFilter::ForgetScreenDepth()
{
    std::lock_guard lock(m_lock);
    m_screenDepth = 0;
}

int CDeInterlaceFilter::RequestedMethod()
{
    std::lock_guard lock(m_lock);
    return m_requestedMethod;
}

// Type and flag change under one lock, because GetOutputFrameTime compares the flag with the
// requested method to scale this type's frame time.
void CDeInterlaceFilter::SetOutputType(const CMediaType& type, bool doubleRate)
{
    std::lock_guard lock(m_lock);
    m_processor.SetMediaType(type);
    m_hasOutputType = true;
    m_outputDoubleRate = doubleRate;
}

void CDeInterlaceFilter::ConnectedFor(int method)
{
    std::lock_guard lock(m_lock);
    m_processor.SetMethod(method);
}

FramePlan CDeInterlaceFilter::BeginFrame(const FieldTimes& frame)
{
    std::lock_guard lock(m_lock);
    // The method in force before this frame decides how many outputs it gets.
    const bool wasDouble = CFieldProcessor::IsDoubleRateMethod(m_processor.Method());
    // Worked out before SetMethod, since FieldAtSegmentStart looks at the method still in force.
    const int startField = m_segmentStarted && wasDouble ? StartField(frame) : 0;
    m_processor.SetMethod(m_requestedMethod);
    FramePlan plan;
    plan.method = m_processor.Method();
    // Going from method 1 to 3, the first frame still gets one output (firstField 0) although
    // plan.method is 3. Going from 3 to 1, it still gets two, unless a segment start skips the
    // first. A start field of 0 makes no choice, so both are due.
    if (wasDouble) {
        plan.firstField = startField != 0 ? startField : 1;
        m_segmentStarted = false;
    }
    return plan;
}

// The output whose half of the frame holds the segment start, by the frame's own times: files
// and seeks whose frames do not start at whole frame times from zero (a first frame at 1.525 s,
// a segment that starts before the frame) count from the frame. Without them, by the frame grid.
int CDeInterlaceFilter::StartField(const FieldTimes& frame) const
{
    if (!frame.valid || frame.stop <= frame.start)
        return m_processor.FieldAtSegmentStart(m_segmentStart);
    // For a frame from 0 to 400000 the middle is 200000: a start of 100000 gives 1, one of 200000
    // or later gives 2.
    return m_segmentStart < frame.start + (frame.stop - frame.start) / 2 ? 1 : 2;
}

void CDeInterlaceFilter::StartSegment(REFERENCE_TIME start)
{
    std::lock_guard lock(m_lock);
    m_segmentStart = start;
    m_segmentStarted = true;
}

void CDeInterlaceFilter::TransformField(int field, const FieldTimes& times, const BYTE* src, BYTE* dst, LONG length)
{
    std::lock_guard lock(m_lock);
    m_processor.Process(field, src, dst, length);
    // Drawn after Process, straight into dst, so that the text is neither overwritten by the
    // rebuilt rows nor sharpened.
    if (m_diagnostics) {
        const int method = m_processor.Method();
        DrawDiagnostics(DiagnosticsParity(method, field), times, m_processor.MediaType(), method, dst, length);
    }
}
