// The deinterlace filter's configuration interface, identities and persisted settings, and
// the frame time it reports around a method switch.

#include "deinterlace/deinterlace_filter.h"
#include "platform/errors/media_errors.h"
#include "tests/deinterlace/field_pipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A new element outside any pipeline, released at the end of the test.
class FreeElement {
public:
    FreeElement()
    {
        // Starts as a failure, so the check below passes only if CreateInstance itself reports
        // S_OK.
        HRESULT hr = E_FAIL;
        m_element = CDeInterlaceFilter::CreateInstance(nullptr, &hr);
        EXPECT_EQ(hr, S_OK);
        if (m_element)
            gst_object_ref_sink(m_element);
        // The interface is a second reference on the same element, held beside the one sunk above.
        m_config = QueryDeInterlaceConfig(m_element);
    }
    ~FreeElement()
    {
        // Gives back the interface's reference first. Left to the member's own destructor, it
        // would keep the element alive past the unref below.
        m_config.Reset();
        if (m_element)
            gst_object_unref(m_element);
    }
    // A copy would release the same element a second time in its destructor.
    FreeElement(const FreeElement&) = delete;
    FreeElement& operator=(const FreeElement&) = delete;

    // Both getters lend their pointer: it is good for as long as this object lives, and the caller
    // must not release it.
    GstElement* Element() const { return m_element; }
    IDeInterlaceConfig* Config() const { return m_config.Get(); }
    // Interface and iid must name the same interface, because the void pointer is cast without any
    // check. QueryInterface returns a pointer that already carries a reference; Attach takes that
    // over, whereas adding another would keep the element from ever being freed.
    template <class Interface>
    ComPtr<Interface> Query(REFIID iid) const
    {
        void* object = nullptr;
        EXPECT_EQ(m_config->QueryInterface(iid, &object), S_OK);
        return ComPtr<Interface>::Attach(static_cast<Interface*>(object));
    }

private:
    GstElement* m_element = nullptr;
    ComPtr<IDeInterlaceConfig> m_config;
};

// One call on a fresh element, with the result it must return and the settings it must leave.
// Calls that are refused or merely ask a question have to leave the starting values 1, 1, 0.
struct ConfigCall {
    const char* name;
    std::function<HRESULT(IDeInterlaceConfig*)> call;
    HRESULT expected;
    // The method, interpolation and sharpen level afterwards; the element starts at 1, 1, 0.
    int method;
    int interpolation;
    int sharpen;
};

// Accepted are methods 0 to 4, interpolations 0 to 2 and sharpen levels up to 5, the level needing
// interpolation 2. SetInterpolation(1, 3) is in range but does not fit together, so it returns
// S_FALSE, while (3, 0) is out of range and returns E_INVALIDARG. CheckInterpolation changes
// nothing and answers S_FALSE in both situations, as (1, 3) and (-1, 0) show.
const ConfigCall kConfigCalls[] = {
    { "SetMethod 4", [](IDeInterlaceConfig* c) { return c->SetMethod(4); }, S_OK, 4, 1, 0 },
    { "SetMethod 5", [](IDeInterlaceConfig* c) { return c->SetMethod(5); }, E_INVALIDARG, 1, 1, 0 },
    { "SetMethod -1", [](IDeInterlaceConfig* c) { return c->SetMethod(-1); }, E_INVALIDARG, 1, 1, 0 },
    { "SetInterpolation 2, 5", [](IDeInterlaceConfig* c) { return c->SetInterpolation(2, 5); }, S_OK, 1, 2, 5 },
    { "SetInterpolation 1, 3", [](IDeInterlaceConfig* c) { return c->SetInterpolation(1, 3); }, S_FALSE, 1, 1, 0 },
    { "SetInterpolation 0, 0", [](IDeInterlaceConfig* c) { return c->SetInterpolation(0, 0); }, S_OK, 1, 0, 0 },
    { "SetInterpolation 3, 0", [](IDeInterlaceConfig* c) { return c->SetInterpolation(3, 0); }, E_INVALIDARG, 1, 1, 0 },
    { "SetInterpolation 2, 6", [](IDeInterlaceConfig* c) { return c->SetInterpolation(2, 6); }, E_INVALIDARG, 1, 1, 0 },
    { "CheckInterpolation 1, 3", [](IDeInterlaceConfig* c) { return c->CheckInterpolation(1, 3); }, S_FALSE, 1, 1, 0 },
    { "CheckInterpolation 2, 5", [](IDeInterlaceConfig* c) { return c->CheckInterpolation(2, 5); }, S_OK, 1, 1, 0 },
    { "CheckInterpolation -1, 0", [](IDeInterlaceConfig* c) { return c->CheckInterpolation(-1, 0); }, S_FALSE, 1, 1, 0 },
    { "SetDiagnostics 2", [](IDeInterlaceConfig* c) { return c->SetDiagnostics(2); }, E_INVALIDARG, 1, 1, 0 },
    { "GetMethod null", [](IDeInterlaceConfig* c) { return c->GetMethod(nullptr); }, E_POINTER, 1, 1, 0 },
    { "GetInterpolation null", [](IDeInterlaceConfig* c) { int i = 0; return c->GetInterpolation(&i, nullptr); },
        E_POINTER, 1, 1, 0 },
    { "GetOutputFrameTime null", [](IDeInterlaceConfig* c) { return c->GetOutputFrameTime(nullptr); }, E_POINTER, 1, 1,
        0 },
    { "IsDoubleFrameRate null", [](IDeInterlaceConfig* c) { return c->IsDoubleFrameRate(nullptr); }, E_POINTER, 1, 1,
        0 },
    { "GetDiagnostics null", [](IDeInterlaceConfig* c) { return c->GetDiagnostics(nullptr); }, E_POINTER, 1, 1, 0 },
    { "QueryInterface null", [](IDeInterlaceConfig* c) { return c->QueryInterface(IID_IStream, nullptr); }, E_POINTER,
        1, 1, 0 },
};

TEST(DeInterlaceConfig, ReturnCodesAndWhatTheyLeave)
{
    for (const ConfigCall& c : kConfigCalls) {
        SCOPED_TRACE(c.name);
        // A new element per row keeps what one call changed from reaching the next.
        FreeElement element;
        IDeInterlaceConfig* config = element.Config();
        ASSERT_TRUE(config);
        // A new element passes frames through unchanged, so the starting point the table counts on
        // has to be set explicitly.
        ASSERT_EQ(config->SetMethod(1), S_OK);
        ASSERT_EQ(config->SetInterpolation(1, 0), S_OK);
        EXPECT_EQ(c.call(config), c.expected);
        // No setting can be -1, so a getter that returned S_OK without writing would be noticed.
        int method = -1;
        int interpolation = -1;
        int sharpen = -1;
        ASSERT_EQ(config->GetMethod(&method), S_OK);
        ASSERT_EQ(config->GetInterpolation(&interpolation, &sharpen), S_OK);
        EXPECT_EQ(method, c.method);
        EXPECT_EQ(interpolation, c.interpolation);
        EXPECT_EQ(sharpen, c.sharpen);
    }
}

TEST(DeInterlaceConfig, IdentitiesAndInterfaces)
{
    FreeElement element;
    ComPtr<IPersistStream> persist = element.Query<IPersistStream>(IID_IPersistStream);
    ASSERT_TRUE(persist);
    CLSID classId {};
    EXPECT_EQ(persist->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, (CLSID { 0xB3175432, 0x8DCD, 0x4BED, { 0xB1, 0xB0, 0xB2, 0x2F, 0xE9, 0xF5, 0x47, 0xBE } }));

    ComPtr<ISpecifyPropertyPages> pages = element.Query<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
    ASSERT_TRUE(pages);
    // GetPages allocates the array in this structure and hands it over, which is why the test
    // frees it with CoTaskMemFree.
    CAUUID list;
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    // Ends the test on any other count, since the first entry is read next.
    ASSERT_EQ(list.cElems, 1u);
    EXPECT_EQ(list.pElems[0], (GUID { 0xDE6F98FE, 0x3413, 0x4662, { 0x88, 0x64, 0xD4, 0xFD, 0x7F, 0xF6, 0x46, 0x20 } }));
    CoTaskMemFree(list.pElems);

    // Starts as a non-null dummy, to show that a refused query clears the pointer and does not
    // just leave it alone.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(element.Config()->QueryInterface(IID_IStream, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    // Interfaces share the element's reference count.
    const guint before = G_OBJECT(element.Element())->ref_count;
    // Both pointers were alive when the count was read, so releasing them must lower it by exactly
    // two. A separate count per interface would leave the element's own unchanged.
    persist.Reset();
    pages.Reset();
    EXPECT_EQ(G_OBJECT(element.Element())->ref_count, before - 2);

    // The identity element comes with GStreamer and knows nothing of this interface, so the query
    // has to come back empty.
    GstElement* other = gst_element_factory_make("identity", nullptr);
    gst_object_ref_sink(other);
    EXPECT_FALSE(QueryDeInterlaceConfig(other));
    gst_object_unref(other);

    // Starts as S_OK, so that the error code must come from the call. A non-null first argument
    // asks for aggregation, which is refused with a null element.
    HRESULT hr = S_OK;
    EXPECT_EQ(CDeInterlaceFilter::CreateInstance(element.Config(), &hr), nullptr);
    EXPECT_EQ(hr, CLASS_E_NOAGGREGATION);
}

// Reads the whole stream whatever its position, which after a Save is behind the last byte
// written. The position is at the end again afterwards.
std::vector<BYTE> StreamBytes(IStream* stream)
{
    STATSTG stat;
    // STATFLAG_NONAME leaves the name out of the result; otherwise the caller would have to free
    // it.
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<BYTE> bytes(stat.cbSize);
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    stream->Read(bytes.data(), ULONG(bytes.size()), &read);
    return bytes;
}

// A stream of the version text and the 32-bit values that follow it.
ComPtr<IStream> SettingsStream(const char* version, std::vector<std::int32_t> values)
{
    // The version is stored as 16-bit characters, low byte first. "2\t" becomes the four bytes 32
    // 00 09 00 in hexadecimal, with no terminating null behind them.
    std::vector<std::byte> bytes;
    for (const char* c = version; *c; ++c) {
        bytes.push_back(std::byte(*c));
        bytes.push_back(std::byte(0));
    }
    for (const std::int32_t value : values) {
        // Writes the low byte first, so 4 becomes 04 00 00 00. The cast to unsigned gives a
        // negative value its two's complement bytes.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(std::byte((std::uint32_t(value) >> shift) & 0xFF));
    }
    return CreateMemoryStream(bytes);
}

// The size is that of twelve 16-bit characters and four 32-bit values: 12 * 2 + 4 * 4 = 40.
TEST(DeInterlacePersistence, SaveWritesFortyBytes)
{
    FreeElement element;
    ASSERT_EQ(element.Config()->SetMethod(3), S_OK);
    ASSERT_EQ(element.Config()->SetInterpolation(2, 4), S_OK);
    ASSERT_EQ(element.Config()->SetDiagnostics(1), S_OK);
    ComPtr<IPersistStream> persist = element.Query<IPersistStream>(IID_IPersistStream);
    ULONGLONG size = 0;
    EXPECT_EQ(persist->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size, 40u);
    // The element reports itself clean even though three setters have just changed it, so a caller
    // cannot tell from IsDirty whether saving is needed.
    EXPECT_EQ(persist->IsDirty(), S_FALSE);

    ComPtr<IStream> stream = CreateMemoryStream();
    ASSERT_EQ(persist->Save(stream.Get(), 1), S_OK);
    std::vector<BYTE> expected;
    for (const char c : std::string("00000000004 ")) {
        expected.push_back(BYTE(c));
        expected.push_back(0);
    }
    // The order in the stream is method, interpolation, sharpen level, diagnostics.
    for (const BYTE value : { 3, 2, 4, 1 })
        expected.insert(expected.end(), { value, 0, 0, 0 });
    EXPECT_EQ(StreamBytes(stream.Get()), expected);
}

// Rows differ in the version text and in how many values follow it. A short list stands for a
// stream that breaks off.
struct LoadCase {
    const char* name;
    const char* version;
    std::vector<std::int32_t> values;
    HRESULT expected;
    // Afterwards; the element starts at method 1, interpolation 1, sharpen 0, diagnostics 0.
    int method;
    int interpolation;
    int sharpen;
    BOOL diagnostics;
};

// The version decides how many values count: version 4 uses all four, version 3 the first two,
// version 2 just the method. The number must be followed by white space, so "2\t" is taken and
// "00000000004x" refused. A value out of range is skipped without an error, and one bad half of
// the interpolation pair drops both. Loading is not all or nothing: with { 3, 2 } it fails, yet
// method 3 and interpolation 2 stay in force.
const LoadCase kLoadCases[] = {
    { "version 4", "00000000004 ", { 4, 2, 3, 1 }, S_OK, 4, 2, 3, 1 },
    { "version 3", "00000000003 ", { 4, 2, 3, 1 }, S_OK, 4, 2, 0, 0 },
    { "version 2", "00000000002 ", { 4, 2, 3, 1 }, S_OK, 4, 1, 0, 0 },
    { "short version text", "2\t", { 2 }, S_OK, 2, 1, 0, 0 },
    { "letter after the digits", "00000000004x", { 4, 2, 3, 1 }, VFW_E_INVALID_FILE_FORMAT, 1, 1, 0, 0 },
    { "values out of range", "00000000004 ", { 7, 9, 9, 0 }, S_OK, 1, 1, 0, 0 },
    { "diagnostics flag neither 0 nor 1", "00000000004 ", { 2, 1, 0, 7 }, S_OK, 2, 1, 0, 0 },
    { "sharpen level without interpolation 2", "00000000004 ", { 2, 1, 3, 1 }, S_OK, 2, 1, 0, 1 },
    { "interpolation out of range keeps the pair", "00000000004 ", { 2, 3, 4, 0 }, S_OK, 2, 1, 0, 0 },
    { "stream ends in the values", "00000000004 ", { 3, 2 }, VFW_E_INVALID_FILE_FORMAT, 3, 2, 0, 0 },
    { "stream ends in the version", "000000", {}, VFW_E_INVALID_FILE_FORMAT, 1, 1, 0, 0 },
};

TEST(DeInterlacePersistence, LoadFollowsTheVersion)
{
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        FreeElement element;
        // Values that a stream omits or spoils must leave these settings, so they have to be known
        // before Load.
        ASSERT_EQ(element.Config()->SetMethod(1), S_OK);
        ASSERT_EQ(element.Config()->SetInterpolation(1, 0), S_OK);
        ComPtr<IPersistStream> persist = element.Query<IPersistStream>(IID_IPersistStream);
        ComPtr<IStream> stream = SettingsStream(c.version, c.values);
        EXPECT_EQ(persist->Load(stream.Get()), c.expected);
        int method = -1;
        int interpolation = -1;
        int sharpen = -1;
        // Neither TRUE nor FALSE, so that a value which was not written shows up in the
        // comparison.
        BOOL diagnostics = -1;
        element.Config()->GetMethod(&method);
        element.Config()->GetInterpolation(&interpolation, &sharpen);
        element.Config()->GetDiagnostics(&diagnostics);
        EXPECT_EQ(method, c.method);
        EXPECT_EQ(interpolation, c.interpolation);
        EXPECT_EQ(sharpen, c.sharpen);
        EXPECT_EQ(diagnostics, c.diagnostics);
    }
}

TEST(DeInterlacePersistence, SavedSettingsComeBack)
{
    // Writes from one element and reads into another, so the values found at the end can have come
    // only through the stream.
    FreeElement saved;
    ASSERT_EQ(saved.Config()->SetMethod(2), S_OK);
    ASSERT_EQ(saved.Config()->SetInterpolation(2, 5), S_OK);
    ComPtr<IStream> stream = CreateMemoryStream();
    ASSERT_EQ(saved.Query<IPersistStream>(IID_IPersistStream)->Save(stream.Get(), 0), S_OK);
    // Save leaves the position behind the last byte; without going back, Load would find nothing
    // to read.
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    FreeElement loaded;
    ASSERT_EQ(loaded.Query<IPersistStream>(IID_IPersistStream)->Load(stream.Get()), S_OK);
    int method = 0;
    int interpolation = 0;
    int sharpen = 0;
    loaded.Config()->GetMethod(&method);
    loaded.Config()->GetInterpolation(&interpolation, &sharpen);
    EXPECT_EQ(method, 2);
    EXPECT_EQ(interpolation, 2);
    EXPECT_EQ(sharpen, 5);
}

// Returns the time in units of 100 ns and checks the result code on the way. The caller states the
// code it expects, since the time is also looked at after a failure.
REFERENCE_TIME FrameTime(IDeInterlaceConfig* config, HRESULT expected = S_OK)
{
    // A failing call has to overwrite this with 0, which the callers check.
    REFERENCE_TIME time = -1;
    EXPECT_EQ(config->GetOutputFrameTime(&time), expected);
    return time;
}

BOOL DoubleRate(IDeInterlaceConfig* config)
{
    BOOL isDouble = -1;
    EXPECT_EQ(config->IsDoubleFrameRate(&isDouble), S_OK);
    return isDouble;
}

// Two answers are compared around each switch. The frame time follows the requested method at
// once, while the double-rate flag follows the method in force, which changes with the next frame.
TEST(DeInterlaceFrameTime, FollowsAPendingSwitchAtOnce)
{
    {
        FreeElement unlinked;
        EXPECT_EQ(FrameTime(unlinked.Config(), VFW_E_NOT_CONNECTED), 0);
    }
    FieldPipeline pipeline;
    IDeInterlaceConfig* config = pipeline.Config();
    // Linked but still without caps gives a different error from not being linked at all; the time
    // is 0 in both cases.
    EXPECT_EQ(FrameTime(config, VFW_E_INVALIDMEDIATYPE), 0);
    ASSERT_EQ(config->SetMethod(1), S_OK);
    pipeline.Play();
    ASSERT_TRUE(pipeline.Push(0, 0));
    ASSERT_TRUE(pipeline.WaitForOutputs(1));
    // One frame at 25 a second lasts 40 ms, which is 400000 units of 100 ns.
    EXPECT_EQ(FrameTime(config), 400000);

    ASSERT_EQ(config->SetMethod(3), S_OK);
    EXPECT_EQ(FrameTime(config), 200000);
    // No frame has come since the request, so the output still runs at the single rate although
    // the time is already halved.
    EXPECT_FALSE(DoubleRate(config));
    ASSERT_TRUE(pipeline.Push(1, kFrameTime));
    // Output 2 comes from the frame pushed after the request, so the switch has been carried out
    // by now.
    ASSERT_TRUE(pipeline.WaitForOutputs(2));
    EXPECT_EQ(FrameTime(config), 200000);
    EXPECT_TRUE(DoubleRate(config));

    ASSERT_EQ(config->SetMethod(1), S_OK);
    EXPECT_EQ(FrameTime(config), 400000);
    ASSERT_TRUE(pipeline.Push(2, 2 * kFrameTime));
    // Finish takes the place of a wait for a certain number of outputs: the frame at a switch back
    // from the double rate can still give two.
    ASSERT_TRUE(pipeline.Finish());
    EXPECT_EQ(FrameTime(config), 400000);
    EXPECT_FALSE(DoubleRate(config));
}

// Requested before the caps are negotiated, a double-rate method already halves the frame time
// once, not twice.
TEST(DeInterlaceFrameTime, DoubleRateRequestedBeforeConnecting)
{
    FieldPipeline pipeline;
    ASSERT_EQ(pipeline.Config()->SetMethod(3), S_OK);
    pipeline.Play();
    ASSERT_TRUE(pipeline.Push(0, 0));
    ASSERT_TRUE(pipeline.Finish());
    // Half of 400000. Halving once for the request and once more for the negotiated rate would
    // give 100000.
    EXPECT_EQ(FrameTime(pipeline.Config()), 200000);
}

} // namespace
