// SPDX-License-Identifier: MIT
// The picture window's view beyond the picture at 1:1: scales, the live
// preview of the next Apply Filter, the picture before its last change,
// the split view and the pixel readout.
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "core/filter/filter_engine.h"
#include "core/filter/plane_kernels.h"
#include "logic/app/settings_store.h"
#include "logic/picture/picture_view_source.h"
#include "logic/picture/zoom_steps.h"
#include "qt/widgets/picture_window.h"
#include "qt/widgets/preview_runner.h"
#include "qt/widgets/zoomed_image.h"

namespace vellum {

namespace {

// The settings key both view flags are stored under; WriteViewSetting creates it before each
// write, and SetSettings reads from it.
constexpr char kViewKey[] = "SOFTWARE\\Quorvex\\Vellum\\Picture Window";
constexpr char kReadoutSetting[] = "PixelReadout";
constexpr char kDevicePixelsSetting[] = "DevicePixels";
// How long the zoom flash stays up after the last zoom; FlashZoom restarts the timer, so a quick
// run of zooms keeps it showing.
constexpr int kZoomFlashMs = 1200;
// How near the divider a press takes hold of it, in client pixels.
constexpr int kDividerGrip = 4;

// Wraps a whole bitmap as a block placed at the picture origin, so the current picture, the copy
// from before and the preview rectangle are all painted by the same code.
PixelBlock BlockOf(const Bitmap& bitmap) {
    return {bitmap.GetRowTable(), QRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight())};
}

}  // namespace

// Builds the view's actions, overlay labels and preview runner. Later calls find actions again by
// object name through ViewAction, so the names here, the menu groups and every ViewAction call
// must agree. This must run before SetSettings, SetReadout, SetPreview or SetSplit, which
// dereference the found actions. It must also run before UpdateViewLabels, which does nothing
// until the labels exist.
void PictureWindow::BuildViewActions() {
    struct Entry {
        const char* name;
        const char* text;
        QList<QKeySequence> keys;
        bool checkable;
        std::function<void(bool)> run;
    };
    const Entry entries[] = {
        {"zoom-in",
         "Zoom In",
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         false,
         [this](bool) { Zoom(ZoomCommand::kIn); }},
        {"zoom-out",
         "Zoom Out",
         {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
         false,
         [this](bool) { Zoom(ZoomCommand::kOut); }},
        {"zoom-actual",
         "Actual Pixels (1:1)",
         {QKeySequence(Qt::CTRL | Qt::Key_0)},
         false,
         [this](bool) { Zoom(ZoomCommand::kActual); }},
        {"zoom-fit",
         "Fit in Window",
         {QKeySequence(Qt::CTRL | Qt::Key_9)},
         false,
         [this](bool) { Zoom(ZoomCommand::kFit); }},
        {"preview",
         "Preview",
         {QKeySequence(Qt::Key_P)},
         true,
         [this](bool on) { SetPreview(on); }},
        {"split",
         "Split View (Before | After)",
         {QKeySequence(Qt::Key_S)},
         true,
         [this](bool on) { SetSplit(on); }},
        {"readout", "Pixel Readout", {}, true, [this](bool on) { SetReadout(on); }},
        {"device-pixels",
         "1:1 in Device Pixels",
         {},
         true,
         [this](bool on) {
             // The device scale has just changed, and with it the client size in view pixels, so
             // the reported size is cleared before ClientResized works it out again.
             m_devicePixels = on;
             WriteViewSetting(kDevicePixelsSetting, on);
             m_reportedSize = QSize(-1, -1);
             ClientResized();
             ClientArea()->update();
         }},
    };
    for (const Entry& entry : entries) {
        auto* action = new QAction(tr(entry.text), this);
        action->setObjectName(entry.name);
        action->setShortcuts(entry.keys);
        // Window context, so the keys work wherever focus sits inside this window.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(entry.checkable);
        // triggered passes the checked state, and the non-checkable entries ignore it.
        connect(action, &QAction::triggered, this, entry.run);
        addAction(action);
    }
    connect(ClientArea(), &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { ShowContextMenu(at); });

    m_zoomFlash = new QLabel(ClientArea());
    m_zoomFlash->setObjectName("zoom-flash");
    m_zoomFlash->setStyleSheet(
        "QLabel { background: rgba(0, 0, 0, 160); color: white; padding: 4px 8px; }");
    m_zoomFlash->hide();
    m_zoomTimer = new QTimer(this);
    m_zoomTimer->setSingleShot(true);
    connect(m_zoomTimer, &QTimer::timeout, m_zoomFlash, &QWidget::hide);

    // Both labels let mouse events through, so a press over a label still reaches the client area
    // for divider drags and the middle-button before view.
    for (QLabel** label : {&m_viewLabel, &m_splitLabel}) {
        *label = new QLabel(ClientArea());
        (*label)->setStyleSheet(
            "QLabel { background: rgba(0, 0, 0, 140); color: white; padding: 2px 6px; }");
        (*label)->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*label)->hide();
    }
    m_viewLabel->setObjectName("view-label");
    m_splitLabel->setObjectName("split-label");

    // A child of the window rather than the client area. SetReadout keeps the outer size, so
    // showing this line takes its height from the client area.
    m_status = new QLabel(this);
    m_status->setObjectName("pixel-readout");
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->hide();

    // Says why the preview stopped, until it is turned on again.
    m_previewNote = new QLabel(ClientArea());
    m_previewNote->setObjectName("preview-stopped");
    m_previewNote->setStyleSheet(
        "QLabel { background: rgba(128, 0, 0, 200); color: white; padding: 4px 8px; }");
    m_previewNote->hide();

    // Results and failures come back through these callbacks. PreviewReady drops any result whose
    // generation is no longer the latest.
    m_runner = std::make_unique<PreviewRunner>(
        *this, [this](std::shared_ptr<PreviewPixels> preview) { PreviewReady(std::move(preview)); },
        [this](const std::string& why) { PreviewFailed(why); });
}

QAction* PictureWindow::ViewAction(const char* name) const {
    return findChild<QAction*>(name);
}

// Only the stored string "1" turns a flag on; a missing key or any other value leaves it off. The
// readout goes through SetReadout so the line is shown and the client area shrinks. Device pixels
// only sets the flag and its check mark.
void PictureWindow::SetSettings(SettingsStore* settings) {
    m_settings = settings;
    if (!m_settings)
        return;
    std::string value;
    const bool readout = m_settings->QueryString(kViewKey, kReadoutSetting, value) && value == "1";
    m_devicePixels = m_settings->QueryString(kViewKey, kDevicePixelsSetting, value) && value == "1";
    ViewAction("device-pixels")->setChecked(m_devicePixels);
    if (readout)
        SetReadout(true);
}

void PictureWindow::WriteViewSetting(const char* name, bool on) {
    if (!m_settings)
        return;
    m_settings->CreateKey(kViewKey, "");
    m_settings->SetString(kViewKey, name, on ? "1" : "0");
}

// Scale from client coordinates to view pixels. With 1:1 in device pixels on and a ratio of 2,
// this returns 2. When the mode is off, the ratio is 1 or below, or there is no viewport yet, it
// returns 1.
double PictureWindow::DeviceScale() const {
    const double ratio = m_viewport ? ClientArea()->devicePixelRatioF() : 1.0;
    return m_devicePixels && ratio > 1.0 ? ratio : 1.0;
}

// Built anew on each request from the same actions, so check marks are current. Null entries pad
// the shorter groups. A separator goes between groups but not before the first.
void PictureWindow::ShowContextMenu(QPoint at) {
    QMenu menu(this);
    const char* groups[][4] = {{"zoom-in", "zoom-out", "zoom-actual", "zoom-fit"},
                               {"preview", "split", nullptr, nullptr},
                               {"readout", "device-pixels", nullptr, nullptr}};
    for (const auto& group : groups) {
        if (!menu.isEmpty())
            menu.addSeparator();
        for (const char* name : group) {
            if (name)
                menu.addAction(ViewAction(name));
        }
    }
    menu.exec(ClientArea()->mapToGlobal(at));
}

// Before any size is reported, the size is -1 by -1, and -1 / 2 truncates to 0, so the anchor is
// (0, 0).
void PictureWindow::Zoom(ZoomCommand command) {
    // From the keyboard and the menu: about the middle of the view.
    Zoom(command, QPoint(m_reportedSize.width() / 2, m_reportedSize.height() / 2));
}

// Ignored until events are attached and the window is shown. MouseMoved runs afterwards because
// the picture pixel under the cursor changes with the zoom.
void PictureWindow::Zoom(ZoomCommand command, QPoint anchor) {
    if (!m_events || !m_shown)
        return;
    m_events->OnZoom(command, anchor.x(), anchor.y());
    FlashZoom();
    MouseMoved(m_mouse);
}

void PictureWindow::FlashZoom() {
    if (!m_events)
        return;
    m_zoomFlash->setText(QString::fromStdString(ZoomText(m_events->GetView().zoom)));
    m_zoomFlash->adjustSize();
    m_zoomFlash->move(8, 8);
    m_zoomFlash->show();
    m_zoomFlash->raise();
    m_zoomTimer->start(kZoomFlashMs);
}

// The check mark is set even when nothing else changes, so a call from SetSettings and one from
// the action end in the same state. The setting is written only on a real change.
void PictureWindow::SetReadout(bool on) {
    ViewAction("readout")->setChecked(on);
    if (m_status->isVisible() == on)
        return;
    WriteViewSetting(kReadoutSetting, on);
    // The outer size stays; the client area gives the line its room.
    const QSize outer = size();
    m_status->setVisible(on);
    resize(outer);
    MouseMoved(m_mouse);
}

// Turning preview off stops the runner and drops the result, so painting falls back to the
// picture. Turning it on hides any earlier stop note and schedules a request instead of making one
// directly.
void PictureWindow::SetPreview(bool on) {
    ViewAction("preview")->setChecked(on);
    if (m_previewOn == on)
        return;
    m_previewOn = on;
    if (!on) {
        StopViewWork();
        m_preview.reset();
    } else {
        m_previewNote->hide();
        SchedulePreview();
    }
    UpdateViewLabels();
    ClientArea()->update();
}

void PictureWindow::SetShowBefore(bool on) {
    if (m_showBefore == on)
        return;
    m_showBefore = on;
    UpdateViewLabels();
    ClientArea()->update();
}

// An unset or out-of-range divider goes to the middle. For example, width 800 and m_splitX -1 give
// 400.
void PictureWindow::SetSplit(bool on) {
    ViewAction("split")->setChecked(on);
    m_split = on;
    if (on && (m_splitX < 0 || m_splitX > m_reportedSize.width()))
        m_splitX = m_reportedSize.width() / 2;
    UpdateViewLabels();
    ClientArea()->update();
}

QString PictureWindow::PreviewLabel() const {
    PictureViewSource* source = m_events ? m_events->GetViewSource() : nullptr;
    const std::string what = source ? source->DescribePreview() : std::string();
    // Falls back to plain "Preview" when there is no source or it gives no description.
    return what.empty() ? QString("Preview") : "Preview: " + QString::fromStdString(what);
}

// Left label: "Before" while showing before or splitting, otherwise the preview label when
// previewing, otherwise none.
QString PictureWindow::ViewLabelText() const {
    if (m_showBefore || m_split)
        return "Before";
    return m_previewOn ? PreviewLabel() : QString();
}

// Right label: only in split view without the held before view, showing the preview label or
// "After".
QString PictureWindow::SplitLabelText() const {
    if (m_showBefore || !m_split)
        return QString();
    return m_previewOn ? PreviewLabel() : QString("After");
}

// Labels sit at the bottom corners, clamped to 0 when the area is too small. For example, a width
// of 300 and a label of 80 put the right label at x = 300 - 80 - 6 = 214.
void PictureWindow::UpdateViewLabels() {
    if (!m_viewLabel)
        return;
    constexpr int kMargin = 6;
    const QSize area = ClientArea()->size();
    const QString texts[] = {ViewLabelText(), SplitLabelText()};
    QLabel* labels[] = {m_viewLabel, m_splitLabel};
    for (int i = 0; i < 2; ++i) {
        QLabel* label = labels[i];
        label->setVisible(!texts[i].isEmpty());
        if (texts[i].isEmpty())
            continue;
        label->setText(texts[i]);
        label->adjustSize();
        const int x = i == 0 ? kMargin : area.width() - label->width() - kMargin;
        label->move(std::max(0, x), std::max(0, area.height() - label->height() - kMargin));
        label->raise();
    }
}

// The label follows the source's preview description, which can change with the settings.
void PictureWindow::PreviewSettingsChanged() {
    SchedulePreview();
    UpdateViewLabels();
}

void PictureWindow::SetSplitPosition(int clientX) {
    // The outer max keeps the upper bound at least 0. std::clamp needs low <= high, and the
    // reported width can be -1.
    m_splitX = std::clamp(clientX, 0, std::max(0, m_reportedSize.width()));
    ClientArea()->update();
}

void PictureWindow::keyPressEvent(QKeyEvent* event) {
    // Only an unmodified B starts the before view, and auto-repeat presses are ignored. The
    // release below accepts B with any modifiers, so the view still ends if a modifier went down
    // while B was held.
    if (event->key() == Qt::Key_B && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            SetShowBefore(true);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureWindow::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_B) {
        if (!event->isAutoRepeat())
            SetShowBefore(false);
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool PictureWindow::MousePressed(QMouseEvent* event) {
    const double scale = DeviceScale();
    // Scaled the same way as m_splitX, so the two compare in the same units.
    const int x = static_cast<int>(event->position().x() * scale);
    if (event->button() == Qt::MiddleButton) {
        SetShowBefore(true);
        return true;
    }
    // With the divider at 400, a press from x 396 to x 404 grabs it.
    if (event->button() == Qt::LeftButton && m_split && std::abs(x - m_splitX) <= kDividerGrip) {
        m_draggingSplit = true;
        return true;
    }
    return false;
}

bool PictureWindow::MouseReleased(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        SetShowBefore(false);
        return true;
    }
    if (event->button() == Qt::LeftButton && m_draggingSplit) {
        m_draggingSplit = false;
        return true;
    }
    return false;
}

// True when painting must go through PaintLayers. With preview on but no result yet, the plain
// picture is painted.
bool PictureWindow::PaintsLayers() const {
    return m_showBefore || m_split || (m_previewOn && m_preview);
}

// The result must answer the latest request, the source must not have changed since that request,
// and the settings must still match. StopViewWork sets m_requestedSource to -1, so after a stop
// this is false until a new request.
bool PictureWindow::IsPreviewCurrent() const {
    PictureViewSource* source = m_events ? m_events->GetViewSource() : nullptr;
    return m_previewOn && m_preview && source && m_preview->generation == m_previewGeneration &&
           m_requestedSource == m_sourceGeneration &&
           m_preview->settings == source->GetFilterSettings();
}

// Copies the previous picture at most once per source change. A failed copy is remembered too, so
// it is not tried again until SourceChanged clears both flags.
const Bitmap* PictureWindow::BeforePicture() {
    PictureViewSource* source = m_events ? m_events->GetViewSource() : nullptr;
    if (!m_beforeTaken && source) {
        m_beforeTaken = true;
        m_haveBefore = source->CopyPreviousPicture(m_before);
    }
    return m_haveBefore ? &m_before : nullptr;
}

// x and y place the picture origin in client coordinates, and drawn receives the whole scaled
// picture rectangle.
void PictureWindow::PaintLayers(QPainter& painter, const QRect& exposed, const Bitmap& bitmap,
                                int x, int y, ViewZoom zoom, QRect& drawn) {
    const QSize pictureSize(bitmap.GetWidth(), bitmap.GetHeight());
    PixelBlock now = BlockOf(bitmap);
    // Pictures that are not 32-bit are converted on each paint. The row table then points into
    // m_placeholder and placeholderRows, which both outlive the paints below.
    if (bitmap.GetBitsPerPixel() != 32) {
        // The placeholder: through a 32-bit copy.
        m_placeholder = BitmapToImage(bitmap);
        now.rows = nullptr;
    }
    std::vector<const std::uint8_t*> placeholderRows;
    if (!now.rows) {
        for (int j = 0; j < m_placeholder.height(); ++j)
            placeholderRows.push_back(m_placeholder.constScanLine(j));
        now.rows = placeholderRows.data();
    }
    const QRect content(x, y, ScaledLength(pictureSize.width(), zoom),
                        ScaledLength(pictureSize.height(), zoom));
    drawn = content;

    // Clips a block's scaled rectangle to the given side and the exposed area. ScaledImage gets
    // the target back in picture-origin coordinates.
    auto paint = [&](const PixelBlock& block, const QRect& clip) {
        const QRect area = ScaledArea(block, zoom, pictureSize).translated(x, y);
        const QRect target = area.intersected(clip).intersected(exposed);
        if (target.isEmpty())
            return;
        painter.drawImage(target.topLeft(),
                          ScaledImage(block, zoom, pictureSize, target.translated(-x, -y)));
    };
    // The preview is drawn only if its rectangle lies wholly inside the current picture. A result
    // made for a larger picture is skipped rather than drawn out of range.
    const bool previewShown = m_previewOn && m_preview &&
                              ClipToPicture(m_preview->rect, pictureSize.width(),
                                            pictureSize.height()) == m_preview->rect;
    auto paintNow = [&](const QRect& clip) {
        paint(now, clip);
        if (previewShown) {
            const PixelRect& r = m_preview->rect;
            paint({m_preview->rows.data(), QRect(r.left, r.top, r.width, r.height)}, clip);
        }
    };
    // The current picture is painted instead when there is no earlier copy or its size differs.
    auto paintBefore = [&](const QRect& clip) {
        // While previewing, "before" is the picture itself.
        const Bitmap* before = m_previewOn ? nullptr : BeforePicture();
        if (before && before->GetWidth() == pictureSize.width() &&
            before->GetHeight() == pictureSize.height()) {
            paint(BlockOf(*before), clip);
        } else {
            paint(now, clip);
        }
    };

    if (m_showBefore) {
        paintBefore(content);
    } else if (m_split) {
        // QRect::right is inclusive, hence + 1. With content 0 to 799 and the divider at 300, the
        // left side is 300 wide and the right side runs from 300 with width 500. A divider outside
        // the content gives one side zero width.
        const QRect left(content.left(), content.top(), std::max(0, m_splitX - content.left()),
                         content.height());
        const QRect right(m_splitX, content.top(), std::max(0, content.right() + 1 - m_splitX),
                          content.height());
        paintBefore(left);
        paintNow(right);
        // The divider spans the whole exposed height: two white pixels with a black line at
        // m_splitX.
        painter.fillRect(QRect(m_splitX - 1, exposed.top(), 2, exposed.height()), Qt::white);
        painter.fillRect(QRect(m_splitX, exposed.top(), 1, exposed.height()), Qt::black);
    } else {
        paintNow(content);
    }
}

// Any number of calls in one pass of the event loop lead to a single RequestPreview. The flag is
// cleared before the request so a new one can be scheduled from inside it.
void PictureWindow::SchedulePreview() {
    if (!m_previewOn || m_previewScheduled)
        return;
    m_previewScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_previewScheduled = false;
        RequestPreview();
    });
}

void PictureWindow::RequestPreview() {
    PictureViewSource* source = m_events ? m_events->GetViewSource() : nullptr;
    const FilterEngine* engine = source ? source->GetPreviewEngine() : nullptr;
    if (!m_previewOn || !engine || !m_shown)
        return;
    // The picture pixels the client area shows, whole blocks below 1:1.
    const PictureView view = m_events->GetView();
    const int m = view.zoom.magnify;
    const int k = view.zoom.reduce;
    // Left and top are rounded down to a multiple of k. With m 3, k 1, scrollX 10 and width 100,
    // left is 10 / 3 = 3.
    const int left = view.scrollX * k / m / k * k;
    const int top = view.scrollY * k / m / k * k;
    // Right and bottom round up. In that same example, right is (110 + 2) / 3 = 37.
    const int right = ((view.scrollX + m_reportedSize.width()) * k + m - 1) / m;
    const int bottom = ((view.scrollY + m_reportedSize.height()) * k + m - 1) / m;
    const PixelRect rect = ClipToPicture({left, top, right - left, bottom - top},
                                         engine->GetWidth(), engine->GetHeight());
    const FilterSettings settings = source->GetFilterSettings();
    // The same source, rectangle, settings and generation as the result shown means there is
    // nothing new to ask for.
    if (m_preview && m_requestedSource == m_sourceGeneration && m_requestedRect == rect &&
        m_preview->settings == settings && m_preview->generation == m_previewGeneration) {
        return;  // already shown
    }
    m_requestedSource = m_sourceGeneration;
    m_requestedRect = rect;
    // Each request gets a new generation, so any result still on its way from an older one is
    // dropped in PreviewReady.
    m_runner->Request(*engine, settings, rect, ++m_previewGeneration);
}

// MouseMoved refreshes the readout, whose pixel may now come from the preview.
void PictureWindow::PreviewReady(std::shared_ptr<PreviewPixels> preview) {
    if (!m_previewOn || preview->generation != m_previewGeneration)
        return;
    m_preview = std::move(preview);
    ClientArea()->update();
    MouseMoved(m_mouse);
}

void PictureWindow::PreviewFailed(const std::string& why) {
    if (!m_previewOn)
        return;
    // Turns the preview off first, which stops the runner and clears the check mark. The note then
    // stays until SetPreview(true) hides it.
    SetPreview(false);
    m_previewNote->setText(tr("Preview stopped: %1").arg(QString::fromStdString(why)));
    m_previewNote->adjustSize();
    // At the top, where it is seen even when the window reaches past the screen.
    m_previewNote->move(8, 8);
    m_previewNote->show();
    m_previewNote->raise();
}

// Clearing m_requestedSource makes both the already-shown test and IsPreviewCurrent fail until the
// next request.
void PictureWindow::StopViewWork() {
    if (m_runner)
        m_runner->Stop();
    m_requestedSource = -1;
}

// Pairs with SourceChanged. Work is stopped before the source changes, and afterwards the
// generation moves on, the before copy is forgotten and a preview is scheduled again.
void PictureWindow::SourceChanging() {
    StopViewWork();
}

void PictureWindow::SourceChanged() {
    UpdateViewLabels();
    ++m_sourceGeneration;
    m_beforeTaken = false;
    m_haveBefore = false;
    m_before = Bitmap();
    SchedulePreview();
    ClientArea()->update();
}

// Returns 4-byte pixels with blue at offset 0 and red at offset 2, as MouseMoved reads them. The
// preview's pixel is returned when it covers the point and the before view is not held. Null comes
// back for pictures that are not 32-bit and for points outside the picture.
const std::uint8_t* PictureWindow::PixelShownAt(int x, int y) const {
    PictureViewSource* source = m_events ? m_events->GetViewSource() : nullptr;
    const Bitmap* picture = source ? source->GetShownPicture() : nullptr;
    if (!picture || picture->GetBitsPerPixel() != 32 || x < 0 || y < 0 ||
        x >= picture->GetWidth() || y >= picture->GetHeight()) {
        return nullptr;
    }
    if (m_previewOn && m_preview && !m_showBefore) {
        const PixelRect& r = m_preview->rect;
        if (x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height)
            return m_preview->rows[y - r.top] + 4 * (x - r.left);
    }
    return picture->GetRowTable()[y] + 4 * static_cast<std::size_t>(x);
}

void PictureWindow::MouseMoved(QPoint at) {
    m_mouse = at;
    // Dragging the divider takes over the move and skips the readout.
    if (m_draggingSplit) {
        SetSplitPosition(static_cast<int>(at.x() * DeviceScale()));
        return;
    }
    if (!m_status->isVisible() || !m_events)
        return;
    const PictureView view = m_events->GetView();
    QString text = QString::fromStdString(ZoomText(view.zoom));
    const double scale = DeviceScale();
    const int cx = static_cast<int>(at.x() * scale);
    const int cy = static_cast<int>(at.y() * scale);
    // With m 2, k 1, scrollX 100 and cx 51, the pixel is 151 / 2 = 75.
    const int px = (view.scrollX + cx) * view.zoom.reduce / view.zoom.magnify;
    const int py = (view.scrollY + cy) * view.zoom.reduce / view.zoom.magnify;
    const std::uint8_t* pixel = PixelShownAt(px, py);
    // A negative x, or no pixel there, leaves only the zoom text.
    if (at.x() >= 0 && pixel) {
        const float r = pixel[2];
        const float g = pixel[1];
        const float b = pixel[0];
        const float yy = static_cast<float>(LumaOf(r, g, b));
        const float u = static_cast<float>(BlueDifferenceOf(r, g, b));
        const float v = static_cast<float>(RedDifferenceOf(r, g, b));
        char line[160];
        std::snprintf(line, sizeof line,
                      "x %d  y %d    R %d  G %d  B %d    Y %.6g  U %.6g  V %.6g    ", px, py,
                      pixel[2], pixel[1], pixel[0], static_cast<double>(yy), static_cast<double>(u),
                      static_cast<double>(v));
        // Pixel values go first, followed by the zoom.
        text = QString::fromLatin1(line) + text;
    }
    m_status->setText(text);
}

}  // namespace vellum
