#pragma once
// The shuttle: a pan gesture whose position is a signed speed. The pointer's horizontal
// distance from the mark becomes a value from -1200 to +1200 percent, and every change
// goes to the sink. At most one shuttle runs in the process. User-interface thread only.

#include "panel/shuttle/pan_wnd.h"

class IShuttleSink;

class CShuttleWnd : public CPanWnd {
    Q_OBJECT

public:
    static constexpr int kMaxSpeed = 1200;

    // Starts the gesture on `target` for `sink` (not owned; told until the gesture ends).
    // `show` false keeps the mark hidden (full-screen video); the gesture works the same.
    // While a shuttle runs: true, and nothing else happens. False when none could start.
    static bool StartShuttle(QWidget* target, IShuttleSink* sink, bool show);
    static bool IsShuttleActive();

    ~CShuttleWnd() override;

protected:
    void CanPan(bool* horizontal, bool* vertical) override;
    void GetPanPos(int* x, int* y) override;
    void GetPanRange(int* minX, int* minY, int* maxX, int* maxY) override;
    void ScaleDistance(int* distance) override;
    void AdjustPos(int* position, int delta) override;
    void PanTo(int newX, int oldX, int newY, int oldY) override;
    void EndPan() override;

private:
    explicit CShuttleWnd(IShuttleSink* sink);

    IShuttleSink* m_sink;
    int m_value = 0;
};
