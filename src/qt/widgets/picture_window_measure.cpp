// SPDX-License-Identifier: MIT
// The picture window's measurements: MSE, PSNR and SSIM of what is shown
// against the picture before its last change (or of the preview against the
// picture), and the difference view that shows where a change acted.
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "core/analysis/picture_comparison.h"
#include "core/common/c_format.h"
#include "core/filter/filter_engine.h"
#include "logic/picture/picture_view_source.h"
#include "qt/widgets/analysis_runner.h"
#include "qt/widgets/picture_window.h"
#include "qt/widgets/preview_runner.h"

namespace vellum {

namespace {

// How much the difference view magnifies a difference.
constexpr int kDifferenceGain = 8;

// One entry for each of R, G and B. PSNR shows "inf" when the MSE is 0, meaning identical
// channels, and SSIM shows "-" when it is NaN, the only value not equal to itself.
QString FiguresText(const QString& what, const PictureComparison& comparison) {
    QString text = what + ":";
    const char* const names[3] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        const ChannelComparison& channel = comparison.channel[c];
        const std::string psnr =
            channel.mse > 0 ? FormatNumber("%.2f", channel.psnr) + " dB" : std::string("inf");
        const std::string ssim =
            channel.ssim == channel.ssim ? FormatNumber("%.4f", channel.ssim) : std::string("-");
        text += QString("    %1  PSNR %2  SSIM %3  MSE %4")
                    .arg(names[c], QString::fromStdString(psnr), QString::fromStdString(ssim),
                         QString::fromStdString(FormatNumber("%.3f", channel.mse)));
    }
    return text;
}

// |after - before| of each colour byte times the gain, cut to 255; byte 3
// opaque.
void DifferenceRow(const std::uint8_t* after, const std::uint8_t* before, std::uint8_t* out,
                   int width) {
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) {
            // Only the three colour bytes of each four-byte pixel are compared. Example: 100
            // against 90 gives 10 * 8 = 80, and 100 against 60 gives 320, cut to 255.
            const int difference = std::abs(int{after[4 * x + c]} - int{before[4 * x + c]});
            out[4 * x + c] = static_cast<std::uint8_t>(std::min(255, difference * kDifferenceGain));
        }
        out[4 * x + 3] = 255;
    }
}

}  // namespace

// Builds two rows: the pixel readout beside the measure button, then a figures label that stays
// hidden until Measure shows it. The whole line starts hidden. The button takes the "measure" view
// action, so the actions must already exist.
void PictureWindow::BuildReadoutLine() {
    m_readoutLine = new QWidget(this);
    m_readoutLine->setObjectName("readout-line");
    auto* lines = new QVBoxLayout(m_readoutLine);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    auto* first = new QHBoxLayout();
    first->setContentsMargins(0, 0, 0, 0);
    m_status = new QLabel(m_readoutLine);
    m_status->setObjectName("pixel-readout");
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_measureButton = new QToolButton(m_readoutLine);
    m_measureButton->setObjectName("measure-button");
    m_measureButton->setDefaultAction(ViewAction("measure"));
    m_measureButton->setFocusPolicy(Qt::NoFocus);
    first->addWidget(m_status, 1);
    first->addWidget(m_measureButton);
    lines->addLayout(first);
    m_figures = new QLabel(m_readoutLine);
    m_figures->setObjectName("measure-figures");
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_figures->setWordWrap(true);
    m_figures->hide();
    lines->addWidget(m_figures);
    m_readoutLine->hide();
    m_analysis = std::make_unique<AnalysisRunner>(*this);
}

// False while no analysis runner exists or none is running.
bool PictureWindow::IsMeasuring() const {
    return m_analysis && m_analysis->IsBusy();
}

// Does nothing without a shown picture. Otherwise the readout line is turned on, if hidden, so the
// result can be seen.
void PictureWindow::Measure() {
    PictureViewSource* source = m_events ? m_events->GetViewSource() : nullptr;
    const Bitmap* picture = source ? source->GetShownPicture() : nullptr;
    if (!picture)
        return;
    if (m_readoutLine->isHidden())
        SetReadout(true);
    m_figures->show();
    // Only 32-bit pictures are compared; any other depth just gets a message.
    if (picture->GetBitsPerPixel() != 32) {
        m_figures->setText(tr("No picture to measure"));
        return;
    }
    // The generation is captured so a result that finishes after the picture changed is dropped
    // instead of shown. The worker fills `comparison`, and the returned callback reads it.
    const int generation = m_sourceGeneration;
    auto comparison = std::make_shared<PictureComparison>();
    // Builds, for a given title, the callback the work returns on success. The work returns
    // nullptr on failure or cancel, so those show no figures.
    const auto show = [this, generation, comparison](const QString& what) {
        return [this, generation, comparison, what] {
            if (generation == m_sourceGeneration)
                m_figures->setText(FiguresText(what, *comparison));
        };
    };
    const FilterEngine* engine = source->GetPreviewEngine();
    // The whole picture is filtered into a fresh buffer with a copy of the current settings, then
    // compared with the picture. Later changes to the controls do not affect a run already
    // started.
    if (m_previewOn && engine) {
        // The preview of the whole picture, made as the view's is.
        const FilterSettings settings = source->GetFilterSettings();
        m_figures->setText(tr("Measuring the preview against the picture..."));
        m_analysis->Run([engine, settings, picture, comparison,
                         finish = show(tr("Preview against the picture"))](
                            const std::atomic<bool>& cancel) -> std::function<void()> {
            const int width = picture->GetWidth();
            const int height = picture->GetHeight();
            // Four bytes per pixel: a 1000x800 picture takes 3,200,000 bytes. The row table points
            // into this buffer.
            const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
            std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
            std::vector<const std::uint8_t*> rows;
            for (int y = 0; y < height; ++y)
                rows.push_back(pixels.data() + rowBytes * static_cast<std::size_t>(y));
            // Both steps take the cancel flag, and a failure or cancel in either returns nullptr.
            if (!engine->PreviewFIR(settings, {0, 0, width, height}, pixels.data(),
                                    static_cast<std::ptrdiff_t>(rowBytes), &cancel) ||
                !CompareRows(rows.data(), picture->GetRowTable(), width, height, *comparison,
                             &cancel)) {
                return nullptr;
            }
            return finish;
        });
        return;
    }
    // Without a preview the comparison is against the state before the last change, which must
    // have the same size as the picture.
    const Bitmap* before = BeforePicture();
    if (!before || before->GetWidth() != picture->GetWidth() ||
        before->GetHeight() != picture->GetHeight()) {
        m_figures->setText(tr("No earlier state of this picture to measure against"));
        return;
    }
    m_figures->setText(tr("Measuring the picture against the state before..."));
    m_analysis->Run([picture, before, comparison,
                     finish = show(tr("Picture against the state before its last change"))](
                        const std::atomic<bool>& cancel) -> std::function<void()> {
        if (!ComparePictures(*picture, *before, *comparison, &cancel))
            return nullptr;
        return finish;
    });
}

void PictureWindow::SetDifference(bool on) {
    // Sets the action's check mark so it matches when this is called from code. Then the labels
    // update and the client area repaints.
    ViewAction("difference")->setChecked(on);
    m_difference = on;
    UpdateViewLabels();
    ClientArea()->update();
}

QString PictureWindow::DifferenceLabel() const {
    return m_previewOn ? tr("Difference x8: preview - picture")
                       : tr("Difference x8: picture - before");
}

// Returns null when there is nothing to compare. The result is cached by key (the preview object
// or the before bitmap), by source generation and by area, and is reused across paints until one
// of them changes.
const PictureWindow::DifferencePixels* PictureWindow::Difference() {
    PictureViewSource* source = m_events ? m_events->GetViewSource() : nullptr;
    const Bitmap* picture = source ? source->GetShownPicture() : nullptr;
    if (!picture || picture->GetBitsPerPixel() != 32)
        return nullptr;
    // While previewing: the preview against the picture, where it reaches;
    // otherwise the picture against the state before its last change.
    const void* key = nullptr;
    QRect area;
    const std::uint8_t* const* afterRows = nullptr;
    const std::uint8_t* const* beforeRows = nullptr;
    if (m_previewOn) {
        if (!m_preview)
            return nullptr;
        const PixelRect& r = m_preview->rect;
        area = QRect(r.left, r.top, r.width, r.height);
        // The preview's area must lie inside the picture; otherwise the before rows would be read
        // outside it.
        if (!QRect(0, 0, picture->GetWidth(), picture->GetHeight()).contains(area))
            return nullptr;
        key = m_preview.get();
        afterRows = m_preview->rows.data();
        // The preview's rows start at its own top, so the picture's rows are offset by r.top here
        // and by area.left when each row is built.
        beforeRows = picture->GetRowTable() + r.top;
    } else {
        const Bitmap* before = BeforePicture();
        if (!before || before->GetWidth() != picture->GetWidth() ||
            before->GetHeight() != picture->GetHeight())
            return nullptr;
        key = before;
        area = QRect(0, 0, picture->GetWidth(), picture->GetHeight());
        afterRows = picture->GetRowTable();
        beforeRows = before->GetRowTable();
    }
    DifferencePixels& cached = m_differencePixels;
    if (cached.key == key && cached.generation == m_sourceGeneration && cached.area == area)
        return &cached;
    // Resetting first empties the old row table before new pointers into `pixels` are pushed.
    cached = DifferencePixels();
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(area.width());
    cached.pixels.resize(rowBytes * static_cast<std::size_t>(area.height()));
    for (int y = 0; y < area.height(); ++y) {
        std::uint8_t* out = cached.pixels.data() + rowBytes * static_cast<std::size_t>(y);
        DifferenceRow(afterRows[y], beforeRows[y] + 4 * static_cast<std::size_t>(area.left()), out,
                      area.width());
        cached.rows.push_back(out);
    }
    cached.area = area;
    cached.key = key;
    cached.generation = m_sourceGeneration;
    return &cached;
}

}  // namespace vellum
