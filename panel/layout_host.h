#pragma once
// What a control bar asks of the window that holds the panels: one or two video windows,
// and whether the two run in step.

class ILayoutHost {
public:
    virtual void ToggleTwoWindows() = 0;
    virtual bool HasTwoWindows() const = 0;

protected:
    virtual ~ILayoutHost() = default;
};

class ISyncHost {
public:
    virtual void SetSync(bool on) = 0;

protected:
    virtual ~ISyncHost() = default;
};
