// SPDX-License-Identifier: MIT
#include "qt/widgets/spectrum_feed.h"

#include <QTimer>
#include <vector>

#include "core/filter/filter_engine.h"
#include "logic/app/vellum_dlg.h"
#include "qt/widgets/analysis_runner.h"

namespace vellum {

// The runner exists before the dialog registers this watcher, so a SourceChanging or SourceChanged
// call can reach m_runner as soon as registration is done.
SpectrumFeed::SpectrumFeed(CVellumDlg& dialog, QObject* parent)
    : QObject(parent), m_dialog(dialog), m_runner(std::make_unique<AnalysisRunner>(*this)) {
    m_dialog.AddSourceWatcher(this);
}

// Unregistering first stops further source calls from reaching a feed that is being torn down,
// before the runner goes.
SpectrumFeed::~SpectrumFeed() {
    m_dialog.RemoveSourceWatcher(this);
    m_runner.reset();  // nothing reads the picture after this
}

// Turning on asks for fresh spectra through Refresh. Turning off stops the runner, and the
// delivery callback checks m_enabled again, so a result finished just before this is not sent.
void SpectrumFeed::SetEnabled(bool on) {
    m_enabled = on;
    if (on) {
        Refresh();
    } else {
        m_runner->Stop();
    }
}

// Busy from the moment Refresh arms its zero-delay timer until the runner has finished, so a test
// can wait on one flag.
bool SpectrumFeed::IsBusy() const {
    return m_scheduled || m_runner->IsBusy();
}

// Stops any computation before the picture it reads from is replaced.
void SpectrumFeed::SourceChanging() {
    m_runner->Stop();
}

void SpectrumFeed::SourceChanged() {
    Refresh();
}

void SpectrumFeed::Refresh() {
    if (!m_enabled || m_scheduled) {
        return;
    }
    // Once the events of this change are through, so a burst of changes
    // asks once.
    m_scheduled = true;
    // The timer's context is this feed, so Qt drops the call if the feed is destroyed before it
    // fires.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        Start();
    });
}

void SpectrumFeed::Start() {
    const Bitmap* picture = m_dialog.GetShownPicture();
    const FilterEngine* engine = m_dialog.GetPreviewEngine();
    // With no loaded picture, a picture other than 32 bits per pixel, or no preview engine, an
    // enabled feed sends null so the plot can drop its old curves.
    if (!m_enabled || !m_dialog.IsPictureLoaded() || !picture || picture->GetBitsPerPixel() != 32 ||
        !engine) {
        if (m_enabled) {
            emit Ready(nullptr);
        }
        return;
    }
    const FilterSettings settings = m_dialog.GetFilterSettings();
    // There is an "after" spectrum only with at least three coefficients and at least one of the
    // first three channels on; otherwise it stays empty.
    const bool applies = settings.coefficients.size() >= 3 &&
                         (settings.channelOn[0] || settings.channelOn[1] || settings.channelOn[2]);
    // Settings, picture and engine are captured when the work starts. A null return sends no
    // Ready; otherwise the returned callback is what emits it.
    m_runner->Run([this, picture, engine, settings,
                   applies](const std::atomic<bool>& cancel) -> std::function<void()> {
        auto spectra = std::make_shared<PictureSpectra>();
        spectra->settings = settings;
        // The spectrum covers all three channels whatever channelOn says.
        const bool all[3] = {true, true, true};
        if (!ComputePictureSpectrum(*picture, settings.matrix, settings.horizontal, all,
                                    spectra->before, &cancel)) {
            return nullptr;
        }
        if (applies && !spectra->before.IsEmpty()) {
            // What Apply would make of the whole picture, as the preview makes it.
            const int width = picture->GetWidth();
            const int height = picture->GetHeight();
            // Four bytes a pixel, rows packed with no padding: a width of 640 gives 2560 bytes a
            // row, and rows[y] points into the one buffer.
            const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
            std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
            std::vector<const std::uint8_t*> rows;
            for (int y = 0; y < height; ++y) {
                rows.push_back(pixels.data() + rowBytes * static_cast<std::size_t>(y));
            }
            if (!engine->PreviewFIR(settings, {0, 0, width, height}, pixels.data(),
                                    static_cast<std::ptrdiff_t>(rowBytes), &cancel) ||
                !ComputeRowsSpectrum(rows.data(), width, height, settings.matrix,
                                     settings.horizontal, all, spectra->after, &cancel)) {
                return nullptr;
            }
        }
        // The callback checks m_enabled again because the feed may have been turned off while the
        // work ran.
        return [this, spectra] {
            if (m_enabled) {
                emit Ready(spectra);
            }
        };
    });
}

}  // namespace vellum
