// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <memory>

#include "core/analysis/picture_spectrum.h"
#include "core/filter/preview.h"
#include "logic/picture/source_watcher.h"

namespace vellum {

class AnalysisRunner;
class CVellumDlg;

// The picture's spectra for the designer's plot: the picture's along the
// main dialog's direction in its matrix ("before"), and that of what Apply
// Filter would make of it with the settings as they stand ("after"), each
// computed off the user-interface thread whenever the picture, the controls
// or the design change.
struct PictureSpectra {
    FilterSettings settings;
    PictureSpectrum before;
    PictureSpectrum after;  // empty when there is nothing to apply
};

class SpectrumFeed : public QObject, private SourceWatcher {
    Q_OBJECT

  public:
    explicit SpectrumFeed(CVellumDlg& dialog, QObject* parent = nullptr);
    ~SpectrumFeed() override;

    // Off: nothing is computed and nothing sent.
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    // Computes the spectra again (the design changed).
    void Refresh();
    bool IsBusy() const;

  signals:
    // Null when there is no picture to show a spectrum of.
    void Ready(std::shared_ptr<const PictureSpectra> spectra);

  private:
    void SourceChanging() override;
    void SourceChanged() override;
    void Start();

    CVellumDlg& m_dialog;
    std::unique_ptr<AnalysisRunner> m_runner;
    bool m_enabled = false;
    bool m_scheduled = false;
};

}  // namespace vellum
