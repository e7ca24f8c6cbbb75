// The view's position display and slider: both follow the engine's position, and both
// seek when the user moves them.

#include "panel/player_view.h"
#include "panel/ignore_failures.h"
#include "platform/rect.h"
#include "ui/pos_slider.h"
#include "ui/time_code_ctrl.h"

#include <algorithm>

namespace {

constexpr int kSliderRange = 1000;
constexpr int kSliderTicks = 100;

// Scales a time to a slider position: 30 s of a 120 s video on a range of 1000 gives 250. Callers
// check that the duration is above 0 before dividing by it; the clamp holds times outside the
// video at the ends of the range.
int ThumbOf(REFERENCE_TIME t, int maximum, int durationMs)
{
    return std::clamp(MulDiv(int(t / 10000), maximum, durationMs), 0, maximum);
}

} // namespace

void CPlayerView::UpdatePosition()
{
    if (!HasMedia())
        return;
    const REFERENCE_TIME position = m_engine.GetPosition();
    const int ms = int(position / 10000);
    // Only the slider depends on a changed millisecond. The display is checked on each call, so it
    // catches up after losing the focus even while the video stands still.
    if (ms != m_lastMs) {
        m_lastMs = ms;
        if (m_durationMs > 0 && m_slider->maximum() > 0 && !m_slider->isSliderDown())
            m_slider->setValue(ThumbOf(position, m_slider->maximum(), m_durationMs));
    }
    if (!m_display || m_display->hasFocus())
        return;
    REFERENCE_TIME shown = -1;
    if (!m_display->GetPosition(shown))
        return;
    // The display changes only with the hundredths, and never under the user's typing.
    if (shown >= 0 && (shown / 10000 + 5) / 10 == (REFERENCE_TIME(ms) + 5) / 10)
        return;
    m_display->SetPosition(position);
}

void CPlayerView::InitSlider()
{
    m_durationMs = int(m_engine.GetDuration() / 10000);
    // No position matches -1, so the next UpdatePosition moves the thumb even when the new file
    // stands at 0.
    m_lastMs = -1;
    if (m_durationMs <= 0)
        return;
    m_slider->setValue(0);
    m_slider->setRange(0, kSliderRange);
    m_slider->setTickInterval(kSliderTicks);
}

// The reverse of ThumbOf. It reads sliderPosition, which follows the thumb during a drag even if
// value does not. With 1000 steps, a two-hour video moves 7.2 s per step.
REFERENCE_TIME CPlayerView::SliderTime() const
{
    if (m_durationMs <= 0 || m_slider->maximum() <= 0)
        return -1;
    return REFERENCE_TIME(MulDiv(m_slider->sliderPosition(), m_durationMs, m_slider->maximum())) * 10000;
}

void CPlayerView::ShowSelection()
{
    REFERENCE_TIME begin = -1;
    REFERENCE_TIME end = -1;
    const int maximum = m_slider->maximum();
    if (m_durationMs > 0 && maximum > 0 && m_engine.GetSelection(begin, end))
        m_slider->SetSelection(ThumbOf(begin, maximum, m_durationMs), ThumbOf(end, maximum, m_durationMs));
    else
        m_slider->ClearSelection();
}

void CPlayerView::UpdateFrameStep()
{
    if (m_display && HasMedia())
        m_display->SetFrameStep(int(m_engine.GetFrameTime() / 10000));
}

void CPlayerView::SeekFromDisplay()
{
    if (!m_display || !HasMedia())
        return;
    REFERENCE_TIME t = -1;
    // A typed time is taken as it is: false keeps the marks out of the seek.
    if (m_display->GetPosition(t) && t >= 0)
        IgnoringMediaFailures([&]() { m_engine.SeekTo(t, false); });
}

void CPlayerView::OnScroll(QAbstractSlider* slider)
{
    if (slider != m_slider || m_scrolling || !HasMedia())
        return;
    // Blocks re-entry: a scroll notification that arrives while SetPosition is still running
    // returns at once instead of seeking again.
    m_scrolling = true;
    if (const REFERENCE_TIME t = SliderTime(); t >= 0)
        IgnoringMediaFailures([&]() { m_engine.SetPosition(t); });
    m_scrolling = false;
}

// Pauses a running video for the drag and resumes it afterwards; one that was not running stays as
// it was. The flag is cleared before Run, so a second end notification does not start the video
// again.
void CPlayerView::OnSliderTracking(bool started)
{
    if (started) {
        m_wasRunning = IsRunning();
        if (m_wasRunning)
            IgnoringMediaFailures([this]() { m_engine.Pause(); });
    } else if (m_wasRunning) {
        m_wasRunning = false;
        IgnoringMediaFailures([this]() { m_engine.Run(); });
    }
}
