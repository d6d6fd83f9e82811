// SPDX-License-Identifier: MIT
#include "qt/widgets/picture_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/picture/bitmap.h"
#include "qt/widgets/analysis_runner.h"
#include "qt/widgets/frame_placement.h"
#include "qt/widgets/preview_runner.h"

namespace vellum {

namespace {

// Paints a Bitmap at 1:1 straight from its rows: only the rows and columns
// inside the area being painted are touched, and 32-bit rows are wrapped in
// place rather than copied.
class PainterPictureSurface : public PictureSurface {
  public:
    // `layered` is asked on each DrawBitmap whether the window is painting layers, and `paint`
    // does that layered painting. When both are empty, as in BitmapToImage, drawing is always
    // plain 1:1 and limited to `exposed`.
    PainterPictureSurface(QPainter& painter, const QRect& exposed,
                          std::function<bool()> layered = {},
                          std::function<void(const Bitmap&, int, int, ViewZoom, QRect&)> paint = {})
        : m_painter(painter),
          m_exposed(exposed),
          m_layered(std::move(layered)),
          m_paintLayers(std::move(paint)) {}

    // Scaled, or with a preview or the state before, the window paints.
    void DrawBitmapZoomed(const Bitmap& bitmap, int x, int y, ViewZoom zoom) override {
        // With no layer painter the zoom is ignored and the bitmap is drawn 1:1.
        if (!m_paintLayers) {
            DrawBitmap(bitmap, x, y);
            return;
        }
        QRect drawn;
        m_paintLayers(bitmap, x, y, zoom, drawn);
        // m_drawn gathers every rectangle the picture covered, so paintEvent fills only the rest
        // with the background.
        m_drawn = m_drawn.united(drawn);
    }

    void DrawBitmap(const Bitmap& bitmap, int x, int y) override {
        // While layers are on, even a plain 1:1 draw goes through the layer painter, using a
        // default ViewZoom.
        if (m_layered && m_layered()) {
            DrawBitmapZoomed(bitmap, x, y, ViewZoom{});
            return;
        }
        const QRect whole(x, y, bitmap.GetWidth(), bitmap.GetHeight());
        // The whole picture rectangle counts as drawn even when only part of it is exposed. This
        // is harmless because the background is cut from the exposed area only.
        m_drawn = m_drawn.united(whole);
        const QRect visible = whole.intersected(m_exposed);
        if (visible.isEmpty())
            return;
        const std::uint8_t* const* rows = bitmap.GetRowTable();
        // Example: a 500-pixel-wide bitmap at x = -100 with the exposed area starting at 0 and 300
        // wide gives visible.left 0, firstColumn 100 and 300 columns.
        const int firstColumn = visible.left() - x;
        const int columns = visible.width();
        for (int py = visible.top(); py <= visible.bottom(); ++py) {
            // Rows are indexed from the bitmap's top, so painter row py reads bitmap row py - y.
            // Each row is drawn as an image one pixel high.
            const std::uint8_t* row = rows[py - y];
            const QImage line = RowImage(bitmap, row, firstColumn, columns);
            m_painter.drawImage(QPoint(visible.left(), py), line);
        }
    }

    const QRect& Drawn() const { return m_drawn; }

  private:
    // One row from `first` on, `count` pixels wide.
    QImage RowImage(const Bitmap& bitmap, const std::uint8_t* row, int first, int count) {
        switch (bitmap.GetBitsPerPixel()) {
            case 32:
                // The QImage wraps the row's memory with a stride of count * 4 and copies nothing.
                // It is drawn at once, while the bitmap's row is still alive.
                return QImage(row + static_cast<std::size_t>(first) * 4, count, 1, count * 4,
                              QImage::Format_RGB32);
            case 24:
                // 24-bit rows are read as three bytes per pixel in BGR order.
                return QImage(row + static_cast<std::size_t>(first) * 3, count, 1, count * 3,
                              QImage::Format_BGR888);
            default:
                return PaletteRow(bitmap, row, first, count);
        }
    }

    // Rows of 1, 4 or 8 bits a pixel go through the palette into a scratch row.
    QImage PaletteRow(const Bitmap& bitmap, const std::uint8_t* row, int first, int count) {
        // Palette entries are four bytes each, and the colour is read from entry[2], entry[1] and
        // entry[0] as red, green and blue.
        const int bits = bitmap.GetBitsPerPixel();
        const std::uint8_t* palette = bitmap.GetPalette();
        m_scratch.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const int column = first + i;
            int index = 0;
            if (bits == 8) {
                index = row[column];
            } else if (bits == 4) {
                const std::uint8_t pair = row[column / 2];
                // At 4 bits two pixels share a byte, with the even column in the high nibble:
                // column 5 reads the low nibble of byte 2.
                index = (column % 2 == 0) ? pair >> 4 : pair & 0x0F;
            } else if (bits == 1) {
                // At 1 bit the most significant bit comes first: column 10 reads byte 1, bit 7 -
                // 10 % 8 = 5.
                index = (row[column / 8] >> (7 - column % 8)) & 1;
            }
            if (palette && bits <= 8) {
                const std::uint8_t* entry = palette + static_cast<std::size_t>(index) * 4;
                m_scratch[static_cast<std::size_t>(i)] = qRgb(entry[2], entry[1], entry[0]);
            } else {
                // A missing palette, or any depth other than 1, 4 or 8 that reaches this function,
                // gives black pixels.
                m_scratch[static_cast<std::size_t>(i)] = qRgb(0, 0, 0);
            }
        }
        // The scratch row is a member reused for every row. The returned image wraps it, so it is
        // valid only until the next PaletteRow call; each row is drawn before that call happens.
        return QImage(reinterpret_cast<const uchar*>(m_scratch.data()), count, 1, count * 4,
                      QImage::Format_RGB32);
    }

    QPainter& m_painter;
    QRect m_exposed;
    std::function<bool()> m_layered;
    std::function<void(const Bitmap&, int, int, ViewZoom, QRect&)> m_paintLayers;
    QRect m_drawn;
    std::vector<QRgb> m_scratch;
};

// Maps a QAbstractSlider action to the scroll code the events expect. Actions with no code give
// -1, which the caller skips.
int CodeFor(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return kScrollLineUp;
        case QAbstractSlider::SliderSingleStepAdd:
            return kScrollLineDown;
        case QAbstractSlider::SliderPageStepSub:
            return kScrollPageUp;
        case QAbstractSlider::SliderPageStepAdd:
            return kScrollPageDown;
        case QAbstractSlider::SliderToMinimum:
            return kScrollTop;
        case QAbstractSlider::SliderToMaximum:
            return kScrollBottom;
        case QAbstractSlider::SliderMove:
            return kScrollThumbTrack;
        default:
            return -1;
    }
}

}  // namespace

// The exposed area is the whole image, so every pixel is painted from the bitmap and none is left
// unfilled. drawImage copies the pixels into `image`, so the result does not depend on the
// bitmap's memory.
QImage BitmapToImage(const Bitmap& bitmap) {
    QImage image(bitmap.GetWidth(), bitmap.GetHeight(), QImage::Format_RGB32);
    QPainter painter(&image);
    PainterPictureSurface surface(painter, image.rect());
    surface.DrawBitmap(bitmap, 0, 0);
    return image;
}

// The client area: the picture where it reaches, the window background elsewhere.
class PictureViewport : public QWidget {
  public:
    // With WA_OpaquePaintEvent Qt does not erase before painting; paintEvent fills every part the
    // picture leaves. Mouse tracking delivers moves with no button held. CustomContextMenu makes a
    // right click emit customContextMenuRequested instead of calling contextMenuEvent.
    explicit PictureViewport(PictureWindow& window) : QWidget(&window), m_window(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName("picture-client");
        setMouseTracking(true);
        setContextMenuPolicy(Qt::CustomContextMenu);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        QRect drawn;
        // Where one picture pixel is one device pixel, the client area is
        // measured in device pixels.
        const double scale = m_window.DeviceScale();
        // Example: at scale 2, a widget rectangle from (10,10) to (14,14) becomes (20,20) to
        // (30,30) in client pixels.
        QRect exposed = event->rect();
        if (scale != 1.0) {
            // Scaling the painter down lets drawing in client (device) pixels land on the right
            // widget pixels.
            painter.scale(1.0 / scale, 1.0 / scale);
            exposed = QRect(QPoint(static_cast<int>(exposed.left() * scale),
                                   static_cast<int>(exposed.top() * scale)),
                            QPoint(static_cast<int>((exposed.right() + 1) * scale),
                                   static_cast<int>((exposed.bottom() + 1) * scale)));
        }
        // Before Show, or once EndOfLife has taken the events, nothing is asked of the events and
        // the whole exposed area gets the background.
        if (m_window.m_events && m_window.m_shown) {
            PainterPictureSurface surface(
                painter, exposed, [this] { return m_window.PaintsLayers(); },
                [this, &painter, exposed](const Bitmap& bitmap, int x, int y, ViewZoom zoom,
                                          QRect& covered) {
                    m_window.PaintLayers(painter, exposed, bitmap, x, y, zoom, covered);
                });
            m_window.m_events->OnPaint(surface);
            drawn = surface.Drawn();
        }
        // Only the part of the exposed area that the picture did not cover is filled.
        const QRegion background = QRegion(exposed).subtracted(QRegion(drawn));
        for (const QRect& rect : background)
            painter.fillRect(rect, palette().window());
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        m_window.MouseMoved(event->position().toPoint());
        QWidget::mouseMoveEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!m_window.MousePressed(event))
            QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!m_window.MouseReleased(event))
            QWidget::mouseReleaseEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        // (-1, -1) tells MouseMoved that the pointer has left. It matches the starting value of
        // m_mouse.
        m_window.MouseMoved(QPoint(-1, -1));
        QWidget::leaveEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The base handler runs first. Then ClientResized reports the new size in client pixels.
        m_window.ClientResized();
    }

    void wheelEvent(QWheelEvent* event) override {
        if (event->modifiers() & Qt::ControlModifier) {
            // angleDelta is in eighths of a degree, and 120 is one standard notch. 240 gives two
            // zoom steps, while partial deltas under 120 from fine-grained wheels truncate to zero
            // and do nothing.
            const int notches = event->angleDelta().y() / 120;
            const double scale = m_window.DeviceScale();
            // The zoom anchor is converted to client pixels, the same units as painting.
            const QPoint at(static_cast<int>(event->position().x() * scale),
                            static_cast<int>(event->position().y() * scale));
            for (int i = 0; i < std::abs(notches); ++i)
                m_window.Zoom(notches > 0 ? ZoomCommand::kIn : ZoomCommand::kOut, at);
            event->accept();
            return;
        }
        QPoint steps = event->angleDelta() / 120;
        if (event->modifiers() & Qt::ShiftModifier)
            steps = QPoint(steps.y(), steps.x());
        // The values are negated so that turning the wheel away from the user (positive) scrolls
        // toward smaller positions.
        m_window.Wheel(-steps.x(), -steps.y());
        event->accept();
    }

  private:
    PictureWindow& m_window;
};

// The grid puts the client area at (0,0), the vertical bar at (0,1), the horizontal bar at (1,0)
// and the readout line in row 2 across both columns. The readout line's button uses the "measure"
// view action, so it is added after BuildViewActions. Placement comes last, once every child is in
// the layout.
PictureWindow::PictureWindow(const QString& title, const WindowRect& outer,
                             std::unique_ptr<PictureWindowEvents> events)
    : QWidget(nullptr, Qt::Window), m_events(std::move(events)) {
    setObjectName("picture-window");
    setWindowTitle(title);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_viewport = new PictureViewport(*this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    layout->addWidget(m_viewport, 0, 0);
    layout->addWidget(m_vbar, 0, 1);
    layout->addWidget(m_hbar, 1, 0);
    ConnectBar(m_hbar, ScrollBar::kHorizontal);
    ConnectBar(m_vbar, ScrollBar::kVertical);
    BuildViewActions();
    layout->addWidget(m_readoutLine, 2, 0, 1, 2);
    PlaceOuterRect(*this, outer);
}

PictureWindow::~PictureWindow() {
    // If Destroy or a close has already run, EndOfLife finds m_events null and does nothing.
    EndOfLife();
    m_runner.reset();  // no preview reads the picture after this
    m_analysis.reset();
}

QScrollBar* PictureWindow::Bar(ScrollBar bar) const {
    return bar == ScrollBar::kHorizontal ? m_hbar : m_vbar;
}

QWidget* PictureWindow::ClientArea() const {
    return m_viewport;
}

// Bars start disabled with an empty range until the events set one. The event filter installed
// here records whether the left button or a key is held on the bar.
void PictureWindow::ConnectBar(QScrollBar* bar, ScrollBar which) {
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setRange(0, 0);
    bar->setEnabled(false);
    bar->installEventFilter(this);
    // Every request of the bar (arrows, pages, ends, keys, its wheel, the
    // entries of its context menu) goes to the events by its code.
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar, which](int action) {
        const int code = CodeFor(action);
        if (code < 0)
            return;
        Held& held = m_held[Index(which)];
        if (held.button || held.key) {
            // The request ends when the mouse button or the key is let go.
            held.requested = true;
            Request(which, code, bar->sliderPosition());
        } else {
            // Neither a button nor a key is held, as with a context menu entry. The single request
            // is followed at once by kScrollEnd.
            Request(which, code, bar->sliderPosition());
            SendScroll(which, kScrollEnd, 0);
        }
    });
    connect(bar, &QScrollBar::sliderReleased, this, [this, bar, which] {
        // Clearing `requested` means the held-request path cannot send a second end for this drag.
        // The final thumb position is then sent, followed by the end.
        m_held[Index(which)].requested = false;
        Request(which, kScrollThumbPosition, bar->sliderPosition());
        SendScroll(which, kScrollEnd, 0);
    });
    // A bar moved without a request ("Scroll here" in its context menu sets
    // the position straight away) asks for that position like a thumb.
    connect(bar, &QScrollBar::valueChanged, this, [this, which](int value) {
        // m_movingBars is above zero while the window itself calls setRange or setValue. This
        // stops those changes from coming back as requests.
        if (m_movingBars > 0)
            return;
        Request(which, kScrollThumbPosition, value);
        SendScroll(which, kScrollEnd, 0);
    });
}

// The filter only records what is held on the two bars. It returns the base result, so every event
// still reaches the bar.
bool PictureWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_hbar && watched != m_vbar)
        return QWidget::eventFilter(watched, event);
    auto* bar = static_cast<QScrollBar*>(watched);
    const ScrollBar which = bar == m_hbar ? ScrollBar::kHorizontal : ScrollBar::kVertical;
    Held& held = m_held[Index(which)];
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Only the left button drives the arrows, pages and thumb. While it is held, the bar
            // repeats its request, and the end is sent on release.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                held.button = true;
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                held.button = false;
                // A released thumb reports its end through sliderReleased.
                if (held.requested && !bar->isSliderDown())
                    EndHeldRequest(which);
            }
            break;
        case QEvent::KeyPress:
            held.key = true;
            break;
        case QEvent::KeyRelease:
            // Auto-repeat releases come between repeated presses while a key stays down. Only the
            // real release ends the request.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
                held.key = false;
                if (held.requested)
                    EndHeldRequest(which);
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void PictureWindow::EndHeldRequest(ScrollBar which) {
    m_held[Index(which)].requested = false;
    SendScroll(which, kScrollEnd, 0);
}

// The position the events last set is saved, and m_positionSet is cleared; SetScrollPos sets it
// again if the events move the bar. Example: the bar shows 100, the thumb is dragged to 300, and
// the events leave it alone, so the bar goes back to 100.
void PictureWindow::Request(ScrollBar which, int code, int position) {
    const int shown = m_shownPosition[Index(which)];
    m_positionSet = false;
    SendScroll(which, code, position);
    // The events move the bar themselves; where they leave it alone, put it
    // back where the picture is.
    if (!m_positionSet)
        SetScrollPos(which, shown, true);
}

// After EndOfLife m_events is null, so late signals from the bars are dropped here.
void PictureWindow::SendScroll(ScrollBar which, int code, int position) {
    if (!m_events)
        return;
    if (which == ScrollBar::kHorizontal) {
        m_events->OnHScroll(code, position);
    } else {
        m_events->OnVScroll(code, position);
    }
}

void PictureWindow::Wheel(int dx, int dy) {
    // The wheel drags the thumb by whole steps of 48 pixels and lets go.
    constexpr int kPixelsPerStep = 48;
    // A disabled bar has nothing to scroll and ignores the wheel. Example: dy = -1 with the bar at
    // 200 tracks to 152, then ends.
    if (dy != 0 && m_vbar->isEnabled()) {
        SendScroll(ScrollBar::kVertical, kScrollThumbTrack, m_vbar->value() + dy * kPixelsPerStep);
        SendScroll(ScrollBar::kVertical, kScrollEnd, 0);
    }
    if (dx != 0 && m_hbar->isEnabled()) {
        SendScroll(ScrollBar::kHorizontal, kScrollThumbTrack,
                   m_hbar->value() + dx * kPixelsPerStep);
        SendScroll(ScrollBar::kHorizontal, kScrollEnd, 0);
    }
}

// The labels update even before the window is shown. The size goes to the events only after Show
// and only when it changes in client pixels: a 400x300 area at scale 1.5 reports 600x450. The page
// step is one screenful and is never zero.
void PictureWindow::ClientResized() {
    UpdateViewLabels();
    if (!m_shown || !m_events)
        return;
    const double scale = DeviceScale();
    const QSize size(static_cast<int>(m_viewport->width() * scale),
                     static_cast<int>(m_viewport->height() * scale));
    if (size == m_reportedSize)
        return;
    m_reportedSize = size;
    m_hbar->setPageStep(std::max(1, size.width()));
    m_vbar->setPageStep(std::max(1, size.height()));
    m_events->OnSize(size.width(), size.height());
}

void PictureWindow::SetScrollRange(ScrollBar bar, int minimum, int maximum, bool redraw) {
    (void)redraw;
    QScrollBar* scrollBar = Bar(bar);
    // A maximum below the minimum becomes an empty range: (0, -5) becomes (0, 0). The bar is
    // enabled only when there is somewhere to scroll.
    const int top = std::max(minimum, maximum);
    // setRange can clamp the value and emit valueChanged. The counter keeps that from coming back
    // as a request.
    ++m_movingBars;
    scrollBar->setRange(minimum, top);
    --m_movingBars;
    scrollBar->setEnabled(top > minimum);
}

void PictureWindow::SetScrollPos(ScrollBar bar, int position, bool redraw) {
    (void)redraw;
    QScrollBar* scrollBar = Bar(bar);
    // This tells a pending Request that the events placed the bar themselves.
    m_positionSet = true;
    ++m_movingBars;
    scrollBar->setValue(position);
    // The thumb is set to the value as clamped by the range, so it shows the same place as the
    // value.
    scrollBar->setSliderPosition(scrollBar->value());
    --m_movingBars;
    // The position is stored as given, not as clamped. Request restores it when the events leave a
    // bar alone.
    m_shownPosition[Index(bar)] = position;
}

void PictureWindow::Invalidate(bool erase) {
    (void)erase;  // every paint covers the whole area it is given
    m_viewport->update();
    // The view may have moved: the preview follows it.
    SchedulePreview();
}

// Paints at once, where Invalidate only schedules a paint. RedrawNow does the same as this method.
void PictureWindow::Update() {
    m_viewport->repaint();
}

void PictureWindow::RedrawNow() {
    m_viewport->repaint();
}

void PictureWindow::Show() {
    // m_shown is set first so the first paint and ClientResized reach the events. m_reportedSize
    // starts at (-1, -1), so the first size is always reported.
    m_shown = true;
    show();
    raise();
    ClientResized();
}

WindowRect PictureWindow::GetWindowRect() const {
    return OuterRectOf(*this);
}

// m_events is moved out before anything else. Any re-entry, such as a close followed by the
// destructor, then finds it null and returns, and paints and scroll requests stop. Destroyed is
// emitted before OnDestroy.
void PictureWindow::EndOfLife() {
    if (!m_events)
        return;
    std::unique_ptr<PictureWindowEvents> events = std::move(m_events);
    StopViewWork();
    emit Destroyed(this);
    events->OnDestroy();
}

void PictureWindow::Destroy() {
    EndOfLife();
    // The caller must not touch the window afterward. The destructor's EndOfLife then finds
    // nothing left to do.
    delete this;
}

// The window hides at once and ends its events now. It is deleted later because this runs inside
// its own event handler.
void PictureWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    hide();
    EndOfLife();
    deleteLater();
}

}  // namespace vellum
