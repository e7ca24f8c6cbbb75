#pragma once
// What the shuttle gesture tells the window it drives (the player view).

class IShuttleSink {
public:
    // Each new shuttle value, signed percent of normal speed (negative runs backwards).
    virtual void SetShuttleSpeed(int percent) = 0;
    // Once, when the gesture ends; no speed follows it.
    virtual void EndShuttle() = 0;

protected:
    virtual ~IShuttleSink() = default;
};
