#pragma once
// How the player view turns a shuttle speed into relative moves: how far to move and how
// long to wait before the next move.

struct CShuttleStep {
    int intervalMs = 0; // until the next step
    int deltaMs = 0;    // signed; negative moves backwards
};

// One step at `speed` percent (signed) over frames of `frameMs` milliseconds (below 1:
// 40 ms is assumed). Below 100 % one frame moves per interval; faster speeds and short
// frames move larger steps, at most ten times a second. Speed 0 gives no step (all 0).
CShuttleStep ComputeShuttleStep(int frameMs, int speed);
