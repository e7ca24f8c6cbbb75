#include "platform/video/video_window.h"

#include "platform/video/video_placement.h"
#include "platform/video/video_renderer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>

namespace {

const QEvent::Type kFrameEvent = QEvent::Type(QEvent::registerEventType());

// Detaching wakes the frame watcher at once; it also looks for a request to stop this often,
// for a wake that comes just before it starts to wait.
constexpr int kWatchSliceMs = 20;

} // namespace

// The frameless full-screen window: black, with the video window filling it.
class FullScreenFrame : public QWidget {
public:
    // A window of the owner's window: the main window runs modally, and a window of its
    // own beside it would get no input.
    FullScreenFrame(QWidget* window, std::function<void()> onClosed)
        : QWidget(window, Qt::Window | Qt::FramelessWindowHint)
        , m_onClosed(std::move(onClosed))
    {
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
        setAutoFillBackground(true);
    }

    // The video window belongs to its control, not to the frame that shows it.
    ~FullScreenFrame() override
    {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setParent(nullptr);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        m_onClosed();
    }

private:
    std::function<void()> m_onClosed;
};

VideoWindow::VideoWindow(QWidget* owner)
    : QWidget(owner)
    , m_owner(owner)
{
    // Every pixel is painted each time: no background erase, so resizing does not flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        if (IsFullScreen() && m_fullScreenFrame->screen() == screen)
            LeaveFullScreen(true);
    });
}

VideoWindow::~VideoWindow()
{
    // The full-screen window must not delete this widget a second time as its child.
    if (IsFullScreen())
        setParent(nullptr);
    delete m_fullScreenFrame.data();
    DetachRenderer();
}

void VideoWindow::AttachRenderer(GstElement* renderer)
{
    if (renderer == m_renderer)
        return;
    DetachRenderer();
    if (!renderer || !IsVideoRenderer(renderer))
        return;
    m_renderer = GST_ELEMENT(gst_object_ref(renderer));
    // The watcher takes the frame shown now as well, so that its conversion is set up
    // before playback starts.
    const std::uint64_t count = VideoRendererFrameCount(m_renderer);
    const std::uint64_t seen = count > 0 ? count - 1 : 0;
    m_stopWatching = false;
    m_watcher = std::thread(&VideoWindow::WatchFrames, this, m_renderer, seen);
    ShowFrame(SamplePtr(VideoRendererLastSample(m_renderer)));
}

void VideoWindow::DetachRenderer()
{
    if (!m_renderer)
        return;
    m_stopWatching = true;
    VideoRendererInterruptWaits(m_renderer);
    m_watcher.join();
    gst_object_unref(std::exchange(m_renderer, nullptr));
    std::lock_guard lock(m_latestLock);
    m_latest = {};
}

// Streaming threads must not touch widgets: this thread learns that the renderer showed a
// frame and hands it over under the lock, posting one request at a time. The frame is
// converted when it is painted, straight into the window's backing store.
void VideoWindow::WatchFrames(GstElement* renderer, std::uint64_t seen)
{
    while (!m_stopWatching) {
        if (!VideoRendererWaitForFrame(renderer, seen, kWatchSliceMs))
            continue;
        seen = VideoRendererFrameCount(renderer);
        SamplePtr sample(VideoRendererLastSample(renderer));
        if (!sample)
            continue;
        {
            std::lock_guard lock(m_latestLock);
            m_latest = std::move(sample);
        }
        if (!m_framePosted.exchange(true))
            QCoreApplication::postEvent(this, new QEvent(kFrameEvent));
    }
}

void VideoWindow::TakeLatestFrame()
{
    m_framePosted = false;
    SamplePtr sample;
    {
        std::lock_guard lock(m_latestLock);
        sample = std::move(m_latest);
    }
    ShowFrame(std::move(sample));
}

void VideoWindow::ShowSample(GstSample* sample)
{
    if (sample)
        ShowFrame(SamplePtr(gst_sample_ref(sample)));
}

void VideoWindow::ShowFrame(SamplePtr sample)
{
    // The renderer shows a prerolled frame a second time when it starts playing.
    if (!sample || (m_sample && gst_sample_get_buffer(sample.get()) == gst_sample_get_buffer(m_sample.get())))
        return;
    m_sample = std::move(sample);
    ++m_sampleSerial;
    m_nativeSize = DisplaySize(gst_sample_get_caps(m_sample.get()));
    update();
}

QRect VideoWindow::PictureRect() const
{
    if (m_nativeSize.isEmpty())
        return {};
    RECT picture { 0, 0, width(), height() };
    FitRect(picture, m_nativeSize.width(), m_nativeSize.height());
    return QRect(picture.left, picture.top, RectWidth(picture), RectHeight(picture));
}

bool VideoWindow::event(QEvent* event)
{
    if (event->type() == kFrameEvent) {
        TakeLatestFrame();
        return true;
    }
    return QWidget::event(event);
}

// Writes the frame straight into the backing store's pixels, saving a copy of every frame:
// only into a 32-bit raster image, without rotation, where the picture covers whole device
// pixels and is to be painted whole anyway. The backing store is in device pixels, so the
// frame is scaled once, to the picture's size times the device pixel ratio.
bool VideoWindow::DrawIntoBackingStore(QPainter& painter, const QRect& picture)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || engine->type() != QPaintEngine::Raster || device->devType() != QInternal::Image)
        return false;
    auto* backing = static_cast<QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0)
        return false;
    const QRectF mapped = transform.mapRect(QRectF(picture));
    const QRect target = mapped.toRect();
    // At a fractional ratio the edges may fall inside pixels, which the black around would
    // then share with the picture.
    if (QRectF(target) != mapped)
        return false;
    // The system clip is in device pixels too.
    const QRegion clip = engine->systemClip();
    if (!backing->isDetached() || !backing->rect().contains(target) || (!clip.isEmpty() && !(QRegion(target) - clip).isEmpty())
        || (backing->format() != QImage::Format_RGB32 && backing->format() != QImage::Format_ARGB32_Premultiplied))
        return false;
    std::uint8_t* rows = backing->bits() + target.top() * backing->bytesPerLine() + target.left() * 4;
    return m_converter.ConvertInto(m_sample.get(), target.size(), rows, backing->bytesPerLine());
}

void VideoWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect picture = PictureRect();
    bool drawn = false;
    if (!picture.isEmpty() && m_sample) {
        drawn = DrawIntoBackingStore(painter, picture);
        if (drawn) {
            ++m_directPaints;
        } else {
            // Converted at the size in device pixels, so that a ratio above 1 stays sharp.
            const QSize size = (QSizeF(picture.size()) * painter.device()->devicePixelRatio()).toSize();
            if (m_image.size() != size || m_imageSerial != m_sampleSerial) {
                m_image = m_converter.Convert(m_sample.get(), size);
                m_imageSerial = m_sampleSerial;
            }
            if (!m_image.isNull()) {
                painter.drawImage(QRectF(picture), m_image);
                drawn = true;
            }
        }
    }
    QRegion around(rect());
    if (drawn) {
        around -= picture;
        if (m_drawnSerial != m_sampleSerial) {
            m_drawnSerial = m_sampleSerial;
            ++m_framesDrawn;
        }
    }
    for (const QRect& part : around)
        painter.fillRect(part, Qt::black);
}

void VideoWindow::SetOwner(QWidget* owner)
{
    m_owner = owner;
    if (IsFullScreen())
        return;
    // Without an owner the window is not shown rather than standing alone on the desktop.
    const bool shown = owner && isVisibleTo(parentWidget());
    setParent(owner);
    setGeometry(m_placement);
    setVisible(shown);
}

void VideoWindow::SetPlacement(const QRect& rect)
{
    m_placement = rect;
    if (!IsFullScreen())
        setGeometry(rect);
}

void VideoWindow::SetMessageDrain(QWidget* drain)
{
    m_drain = drain == this ? nullptr : drain;
}

bool VideoWindow::IsFullScreen() const
{
    return m_fullScreenFrame && parentWidget() == m_fullScreenFrame.data();
}

bool VideoWindow::SetFullScreen(bool on)
{
    if (on == IsFullScreen())
        return true;
    if (!on) {
        LeaveFullScreen(false);
        return true;
    }
    QWidget* window = m_owner ? m_owner->window() : nullptr;
    if (m_fullScreenFrame && m_fullScreenFrame->parentWidget() != window)
        delete m_fullScreenFrame.data();
    if (!m_fullScreenFrame)
        m_fullScreenFrame = new FullScreenFrame(window, [this] { LeaveFullScreen(true); });
    QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    m_shownInOwner = isVisibleTo(parentWidget());
    setParent(m_fullScreenFrame.data());
    m_fullScreenFrame->setGeometry(screen->geometry());
    setGeometry(m_fullScreenFrame->rect());
    show();
    m_fullScreenFrame->showFullScreen();
    m_fullScreenFrame->activateWindow();
    setFocus(Qt::OtherFocusReason);
    return true;
}

void VideoWindow::LeaveFullScreen(bool lost)
{
    if (!IsFullScreen())
        return;
    setParent(m_owner);
    setGeometry(m_placement);
    setVisible(m_shownInOwner);
    m_fullScreenFrame->hide();
    if (lost && m_onFullScreenLost)
        m_onFullScreenLost();
}

void VideoWindow::ForwardMouse(QMouseEvent* event)
{
    if (!m_drain) {
        event->ignore();
        return;
    }
    const QPointF global = event->globalPosition();
    QMouseEvent copy(event->type(), m_drain->mapFromGlobal(global), m_drain->window()->mapFromGlobal(global), global,
        event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(m_drain, &copy);
    event->accept();
}

void VideoWindow::ForwardKey(QKeyEvent* event)
{
    if (!m_drain) {
        event->ignore();
        return;
    }
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey(),
        event->nativeModifiers(), event->text(), event->isAutoRepeat(), quint16(event->count()));
    QCoreApplication::sendEvent(m_drain, &copy);
    event->accept();
}

void VideoWindow::mousePressEvent(QMouseEvent* event) { ForwardMouse(event); }
void VideoWindow::mouseReleaseEvent(QMouseEvent* event) { ForwardMouse(event); }
void VideoWindow::mouseDoubleClickEvent(QMouseEvent* event) { ForwardMouse(event); }
void VideoWindow::mouseMoveEvent(QMouseEvent* event) { ForwardMouse(event); }
void VideoWindow::keyPressEvent(QKeyEvent* event) { ForwardKey(event); }
void VideoWindow::keyReleaseEvent(QKeyEvent* event) { ForwardKey(event); }

void VideoWindow::wheelEvent(QWheelEvent* event)
{
    if (!m_drain) {
        event->ignore();
        return;
    }
    const QPointF global = event->globalPosition();
    QWheelEvent copy(m_drain->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(), event->buttons(),
        event->modifiers(), event->phase(), event->inverted(), event->source(), event->pointingDevice());
    QCoreApplication::sendEvent(m_drain, &copy);
    event->accept();
}

void VideoWindow::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_drain) {
        event->ignore();
        return;
    }
    QContextMenuEvent copy(event->reason(), m_drain->mapFromGlobal(event->globalPos()), event->globalPos(), event->modifiers());
    QCoreApplication::sendEvent(m_drain, &copy);
    event->accept();
}

QSize RendererVideoSize(GstElement* renderer)
{
    if (!renderer)
        return {};
    GstPad* pad = gst_element_get_static_pad(renderer, "sink");
    if (!pad)
        return {};
    GstCaps* caps = gst_pad_get_current_caps(pad);
    gst_object_unref(pad);
    if (!caps)
        return {};
    const QSize size = DisplaySize(caps);
    gst_caps_unref(caps);
    return size;
}

RECT ClientRect(const QWidget* window)
{
    return window ? RECT { 0, 0, window->width(), window->height() } : RECT {};
}

void RedrawWindow(QWidget* window)
{
    if (window)
        window->repaint();
}
