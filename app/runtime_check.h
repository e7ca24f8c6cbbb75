#pragma once
// The start-up check of the media runtime: true when start-up may go on. A runtime that
// lacks a part the player needs is reported, and start-up ends without a window.

class IDirectXSetupHost;

bool RunDirectXCheck();
// The same check against another host than the media runtime's.
bool RunDirectXCheck(IDirectXSetupHost& host);
