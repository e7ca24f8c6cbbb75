#pragma once
// What a player view tells its control bar about the files it opens.

#include <QString>

class IViewListener {
public:
    virtual void OnFileOpened(const QString& path, bool wasRunning) = 0;
    virtual void OnFileFailed(const QString& path) = 0;

protected:
    virtual ~IViewListener() = default;
};
