#pragma once
// One player panel made as the main window makes it: the view and its bar with their
// setting bindings, created in `parent`, linked to each other and to the hosts. The first
// player's bar drives its view; every other player is silent.

class CPlayerBar;
class CPlayerView;
class ILayoutHost;
class ISyncHost;
class QWidget;

// `player` is 1 for the first panel, 2 for the second. The hosts may be null.
void CreatePlayerPanel(CPlayerView& view, CPlayerBar& bar, QWidget* parent, int player, ILayoutHost* layoutHost,
    ISyncHost* syncHost);
