#pragma once
// The renderer's window: shows the frames of one video renderer element, scaled smoothly
// with the stream's aspect and black around the picture; goes full screen in a frameless
// top-level window of its own and back into its owner; hands its mouse and key input to a
// drain widget as if it had happened there.

#include "platform/rect.h"
#include "platform/video/frame_image.h"

#include <gst/gst.h>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class FullScreenFrame;
class QPainter;

class VideoWindow : public QWidget {
public:
    explicit VideoWindow(QWidget* owner = nullptr);
    ~VideoWindow() override;

    // Shows the frames `renderer` shows (null: none); its last frame appears at once.
    void AttachRenderer(GstElement* renderer);
    GstElement* Renderer() const { return m_renderer; }
    // The frame to show until the next one.
    void ShowSample(GstSample* sample);
    // The shown frame's size corrected by its pixel aspect ratio; empty before the first.
    QSize NativeSize() const { return m_nativeSize; }
    // Distinct frames painted so far.
    std::uint64_t FramesDrawn() const { return m_framesDrawn; }
    // Paints that wrote the frame straight into the backing store rather than through a copy.
    std::uint64_t DirectPaints() const { return m_directPaints; }

    // The owner and the rectangle in it; both are kept while full screen and apply again after.
    void SetOwner(QWidget* owner);
    void SetPlacement(const QRect& rect);
    QRect Placement() const { return m_placement; }

    // Null stops the forwarding: input then goes to the parent as usual.
    void SetMessageDrain(QWidget* drain);

    bool SetFullScreen(bool on);
    bool IsFullScreen() const;
    // Called when full screen ends without being asked to (its window closed, its screen gone).
    void SetFullScreenLostHandler(std::function<void()> handler) { m_onFullScreenLost = std::move(handler); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct SampleUnref {
        void operator()(GstSample* sample) const { gst_sample_unref(sample); }
    };
    using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;

    void DetachRenderer();
    void WatchFrames(GstElement* renderer, std::uint64_t seen);
    void TakeLatestFrame();
    void ShowFrame(SamplePtr sample);
    QRect PictureRect() const;
    bool DrawIntoBackingStore(QPainter& painter, const QRect& picture);
    void ForwardMouse(QMouseEvent* event);
    void ForwardKey(QKeyEvent* event);
    void LeaveFullScreen(bool lost);

    GstElement* m_renderer = nullptr;
    std::thread m_watcher;
    std::atomic<bool> m_stopWatching = false;
    std::atomic<bool> m_framePosted = false;
    std::mutex m_latestLock;
    SamplePtr m_latest; // guarded by m_latestLock

    SamplePtr m_sample;
    std::uint64_t m_sampleSerial = 0;
    std::uint64_t m_drawnSerial = 0;
    std::uint64_t m_framesDrawn = 0;
    std::uint64_t m_directPaints = 0;
    QSize m_nativeSize;
    FrameConverter m_converter;
    // The shown frame as an image, for paints that cannot write into the backing store.
    QImage m_image;
    std::uint64_t m_imageSerial = 0;

    QPointer<QWidget> m_owner;
    QRect m_placement;
    QPointer<QWidget> m_drain;
    // A child window of the owner's window; either may go first.
    QPointer<FullScreenFrame> m_fullScreenFrame;
    bool m_shownInOwner = false;
    std::function<void()> m_onFullScreenLost;
};

// The renderer's frame size as its caps give it, corrected by the pixel aspect ratio;
// empty before caps are set. Any thread.
QSize RendererVideoSize(GstElement* renderer);

// Operations on windows that are held as plain handles.
RECT ClientRect(const QWidget* window);
// Invalidates the window with its children and repaints it now.
void RedrawWindow(QWidget* window);
