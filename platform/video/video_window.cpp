#include "platform/video/video_window.h"

#include "platform/video/video_placement.h"
#include "platform/video/video_renderer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWheelEvent>

namespace {

const QEvent::Type kFrameEvent = QEvent::Type(QEvent::registerEventType());

// How often the frame watcher looks for a request to stop while no frame comes.
constexpr int kWatchSliceMs = 20;

} // namespace

// The frameless full-screen window: black, with the video window filling it.
class FullScreenFrame : public QWidget {
public:
    explicit FullScreenFrame(std::function<void()> onClosed)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
        , m_onClosed(std::move(onClosed))
    {
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
        setAutoFillBackground(true);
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
    ShowFrame(Frame { SamplePtr(VideoRendererLastSample(m_renderer)), {} });
}

void VideoWindow::DetachRenderer()
{
    if (!m_renderer)
        return;
    m_stopWatching = true;
    m_watcher.join();
    gst_object_unref(std::exchange(m_renderer, nullptr));
    std::lock_guard lock(m_latestLock);
    m_latest = {};
}

// Streaming threads must not touch widgets: this thread learns that the renderer showed a
// frame, converts it to an image off the widget's thread and hands it over under the lock,
// posting one request at a time.
void VideoWindow::WatchFrames(GstElement* renderer, std::uint64_t seen)
{
    SamplePtr shown;
    while (!m_stopWatching) {
        if (!VideoRendererWaitForFrame(renderer, seen, kWatchSliceMs))
            continue;
        seen = VideoRendererFrameCount(renderer);
        Frame frame { SamplePtr(VideoRendererLastSample(renderer)), {} };
        // A prerolled frame is shown once more when playback starts: nothing new to draw.
        if (!frame.sample || (shown && gst_sample_get_buffer(shown.get()) == gst_sample_get_buffer(frame.sample.get())))
            continue;
        shown.reset(gst_sample_ref(frame.sample.get()));
        QSize size;
        {
            std::lock_guard lock(m_latestLock);
            size = m_pictureSize;
        }
        frame.image = m_watchConverter.Convert(frame.sample.get(), size);
        {
            std::lock_guard lock(m_latestLock);
            m_latest = std::move(frame);
        }
        if (!m_framePosted.exchange(true))
            QCoreApplication::postEvent(this, new QEvent(kFrameEvent));
    }
}

void VideoWindow::TakeLatestFrame()
{
    m_framePosted = false;
    Frame frame;
    {
        std::lock_guard lock(m_latestLock);
        frame = std::move(m_latest);
    }
    ShowFrame(std::move(frame));
}

void VideoWindow::ShowSample(GstSample* sample)
{
    if (sample)
        ShowFrame(Frame { SamplePtr(gst_sample_ref(sample)), {} });
}

void VideoWindow::ShowFrame(Frame frame)
{
    // The renderer shows a prerolled frame a second time when it starts playing.
    if (!frame.sample || (m_sample && gst_sample_get_buffer(frame.sample.get()) == gst_sample_get_buffer(m_sample.get())))
        return;
    m_sample = std::move(frame.sample);
    ++m_sampleSerial;
    const QSize native = DisplaySize(gst_sample_get_caps(m_sample.get()));
    if (native != m_nativeSize) {
        m_nativeSize = native;
        PublishPictureSize();
    }
    m_image = std::move(frame.image);
    update();
}

void VideoWindow::PublishPictureSize()
{
    const QSize size = PictureRect().size();
    std::lock_guard lock(m_latestLock);
    m_pictureSize = size;
}

void VideoWindow::resizeEvent(QResizeEvent*)
{
    PublishPictureSize();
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

void VideoWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect picture = PictureRect();
    if (!picture.isEmpty() && (m_image.isNull() || m_image.size() != picture.size()))
        m_image = m_converter.Convert(m_sample.get(), picture.size());
    QRegion around(rect());
    if (!picture.isEmpty() && !m_image.isNull()) {
        painter.drawImage(picture.topLeft(), m_image);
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
    return m_fullScreenFrame && parentWidget() == m_fullScreenFrame.get();
}

bool VideoWindow::SetFullScreen(bool on)
{
    if (on == IsFullScreen())
        return true;
    if (!on) {
        LeaveFullScreen(false);
        return true;
    }
    if (!m_fullScreenFrame)
        m_fullScreenFrame = std::make_unique<FullScreenFrame>([this] { LeaveFullScreen(true); });
    QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    m_shownInOwner = isVisibleTo(parentWidget());
    setParent(m_fullScreenFrame.get());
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
