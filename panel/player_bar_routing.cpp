// Where the bar's commands go: its own, its view's, or every view of its sync group.

#include "panel/play_rates.h"
#include "panel/player_bar.h"
#include "panel/player_view.h"
#include "res/resource_ids.h"

#include <algorithm>

namespace {

constexpr UINT kSyncCommands[] = {
    IDC_PLAY, IDC_PAUSE, IDC_STOP, ID_PLAY_PAUSE, IDC_BEGIN, IDC_BACK, IDC_STEP_BACK,
    IDC_STEP_FORWARD, IDC_FORWARD, IDC_END, IDC_DEINTERLACE, IDC_CONTINUOUS,
};

bool IsSyncCommand(UINT id)
{
    // Rate commands need no entry of their own in the list: RateOfCommand gives 0 for an id that
    // is not a rate.
    return std::find(std::begin(kSyncCommands), std::end(kSyncCommands), id) != std::end(kSyncCommands)
        || RateOfCommand(id) > 0.0;
}

} // namespace

// Handlers of the bar itself come first; a command goes on only if they leave it. Other
// notification codes, such as a selection change in a box, stop here.
bool CPlayerBar::OnCmdMsg(UINT id, int code, void* extra, bool probe)
{
    if (CPanelDlg::OnCmdMsg(id, code, extra, probe))
        return true;
    if (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI)
        return false;
    if (!IsSyncCommand(id))
        return m_view && m_view->OnCmdMsg(id, code, extra, probe);
    return RouteToSyncGroup(id, code, extra, probe);
}

bool CPlayerBar::RouteToSyncGroup(UINT id, int code, void* extra, bool probe)
{
    if (code == CN_UPDATE_COMMAND_UI) {
        // The first view that answers decides how the button looks for the whole group.
        for (CPlayerView* view : m_syncGroup) {
            if (view->OnCmdMsg(id, code, extra, probe))
                return true;
        }
        if (probe || !extra)
            return false;
        auto* cmdUI = static_cast<CCmdUI*>(extra);
        cmdUI->Enable(false);
        cmdUI->SetCheck(0);
        return true;
    }
    // A probe runs nothing; it only tells whether there is a view to ask.
    if (probe)
        return !m_syncGroup.isEmpty();
    if (!extra && (id == IDC_DEINTERLACE || id == IDC_CONTINUOUS)) {
        ToggleInSyncGroup(id);
        return true;
    }
    bool handled = false;
    // The call stands left of the `||`, so that a view is still reached after an earlier one has
    // handled the command.
    for (CPlayerView* view : m_syncGroup) {
        if (view->HasMedia())
            handled = view->OnCmdMsg(id, code, extra, false) || handled;
    }
    return handled;
}

// Toggles leave every view alike: all take the state the first one goes to.
void CPlayerBar::ToggleInSyncGroup(UINT id)
{
    if (id == IDC_CONTINUOUS) {
        if (m_syncGroup.isEmpty())
            return;
        const bool on = !m_syncGroup.first()->IsContinuous();
        for (CPlayerView* view : m_syncGroup)
            view->SetContinuousAndStore(on);
        return;
    }
    bool first = true;
    bool reached = false;
    for (CPlayerView* view : m_syncGroup) {
        if (!view->HasMedia())
            continue;
        // The state is read back because SetDeinterlace can fail. With the first view on and the
        // second off, both end up off.
        if (first) {
            view->SetDeinterlace(!view->IsDeinterlace());
            reached = view->IsDeinterlace();
            first = false;
        } else {
            view->SetDeinterlace(reached);
        }
    }
}
