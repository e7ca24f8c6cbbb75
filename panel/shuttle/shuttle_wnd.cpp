#include "panel/shuttle/shuttle_wnd.h"

#include "panel/shuttle/shuttle_sink.h"

namespace {

// The running shuttle; set from its start until its destructor.
CShuttleWnd* g_activeShuttle = nullptr;

} // namespace

bool CShuttleWnd::StartShuttle(QWidget* target, IShuttleSink* sink, bool show)
{
    if (g_activeShuttle)
        return true;
    if (!sink)
        return false;
    auto* shuttle = new CShuttleWnd(sink);
    g_activeShuttle = shuttle;
    if (!shuttle->Create(target, show)) {
        delete shuttle;
        return false;
    }
    return true;
}

bool CShuttleWnd::IsShuttleActive()
{
    return g_activeShuttle != nullptr;
}

CShuttleWnd::CShuttleWnd(IShuttleSink* sink) : m_sink(sink) {}

CShuttleWnd::~CShuttleWnd()
{
    if (g_activeShuttle == this)
        g_activeShuttle = nullptr;
}

void CShuttleWnd::CanPan(bool* horizontal, bool* vertical)
{
    *horizontal = true;
    *vertical = false;
}

void CShuttleWnd::GetPanPos(int* x, int* y)
{
    *x = m_value;
    *y = 0;
}

void CShuttleWnd::GetPanRange(int* minX, int* minY, int* maxX, int* maxY)
{
    *minX = -kMaxSpeed;
    *minY = 0;
    *maxX = kMaxSpeed;
    *maxY = 0;
}

// The square of the distance over 100, computed in floating point and truncated, so that
// fine control near the mark turns into fast winding further out.
void CShuttleWnd::ScaleDistance(int* distance)
{
    const double hundredths = *distance * 0.01;
    *distance = int(hundredths * hundredths * 100.0);
}

// The distance is the speed itself, not a change of it.
void CShuttleWnd::AdjustPos(int* position, int delta)
{
    *position = delta;
}

void CShuttleWnd::PanTo(int newX, int /*oldX*/, int /*newY*/, int /*oldY*/)
{
    m_value = newX;
    m_sink->SetShuttleSpeed(newX);
}

void CShuttleWnd::EndPan()
{
    m_sink->EndShuttle();
    DestroyWindow();
}
