/*
 * Binds the settings, creates both dialogs and only then links them, since AttachView hands over
 * controls that creation makes.
 */
#include "panel/player_panel.h"

#include "panel/panel_bindings.h"
#include "panel/player_bar.h"
#include "panel/player_view.h"
#include "res/resource_ids.h"

void CreatePlayerPanel(CPlayerView& view, CPlayerBar& bar, QWidget* parent, int player, ILayoutHost* layoutHost,
    ISyncHost* syncHost)
{
    BindViewSettings(view);
    BindBarSettings(bar, player);
    view.Create(parent);
    bar.Create(parent);
    bar.AttachView(&view);
    view.SetPartner(&bar);
    bar.SetAccelerators(IDR_ACCEL_BAR);
    bar.SetLayoutHost(layoutHost);
    bar.SetSyncHost(syncHost);
    // With its sync group empty, a later player's bar has its transport buttons disabled.
    if (player > 1)
        view.SetMuted(true);
    else
        bar.AddToSyncGroup(&view);
}
