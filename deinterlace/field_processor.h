#pragma once
// The deinterlacer's pixel engine: rebuilds an interlaced RGB frame from one of its two fields,
// repeating or averaging the rows of the field taken over and optionally sharpening the result.
// It knows nothing of buffers, pads or time stamps; the deinterlace element calls every
// operation under its own lock.

#include "deinterlace/frame_layout.h"
#include "deinterlace/media_type.h"
#include "deinterlace/row_kernels.h"
#include "deinterlace/sharpen_frame.h"

// Methods: 0 copies frames unchanged, 1 shows the odd field, 2 the even field, 3 both at double
// rate with the odd field first, 4 both with the even field first.
// Interpolation: 0 repeats the row below a missing one, 1 averages the rows around it,
// 2 averages and then sharpens with the sharpen level (1..5; 0 does not sharpen).
class CFieldProcessor {
public:
    static constexpr bool IsDoubleRateMethod(int method) { return method >= 3; }

    void SetMediaType(const CMediaType& type);
    // Values outside 0..4, 0..2 and 0..5 are ignored.
    void SetMethod(int method);
    void SetInterpolation(int interpolation);
    void SetSharpen(int level);

    const CMediaType& MediaType() const { return m_mediaType; }
    int Method() const { return m_method; }
    int Interpolation() const { return m_interpolation; }
    int Sharpen() const { return m_sharpen; }

    // Builds the output frame in dst from the frame in src. Both point at the first stored byte
    // of a buffer of at least length bytes, the input's data length. field is 0 for the single
    // output of a frame, 1 and 2 for the first and second output of a double-rate frame.
    // A frame whose rows do not fit in length bytes is copied unchanged, as with method 0.
    void Process(int field, const BYTE* src, BYTE* dst, LONG length) const;

    // The output to begin with after a seek to start while a double-rate method is in force:
    // 1 when start lies in the first half of its frame, else 2; 0 for other methods.
    int FieldAtSegmentStart(REFERENCE_TIME start) const;

private:
    void SelectKernels();
    // Each writes all rows of dst in order, bottom up, telling the sharpener, if any, of each.
    void BuildOddField(const BYTE* src, BYTE* dst, FrameSharpener* sharpener) const;
    void BuildEvenField(const BYTE* src, BYTE* dst, FrameSharpener* sharpener) const;
    void BuildFieldRows(const BYTE* src, BYTE* dst, LONG first, FrameSharpener* sharpener) const;
    void RebuildRow(const BYTE* src, LONG y, BYTE* dst, FrameSharpener* sharpener) const;
    void CopyRow(const BYTE* src, LONG from, BYTE* dst, LONG to, FrameSharpener* sharpener) const;
    void InterpolateRow(const BYTE* first, BYTE* out) const;

    CMediaType m_mediaType;
    FrameLayout m_layout;
    int m_method = 0;
    int m_interpolation = 0;
    int m_sharpen = 0;
    InterpolateRowKernel m_interpolateRow = nullptr;
    const SharpenKernel* m_sharpenKernel = nullptr;
};
