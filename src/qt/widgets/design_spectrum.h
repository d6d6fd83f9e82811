// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <memory>

#include "qt/widgets/spectrum_feed.h"

class QCheckBox;
class QWidget;

namespace vellum {

class DesignTarget;
class ResponseView;

// The designer's "Picture spectrum" toggles and the curves they put under
// the response: the picture's spectrum before and after what Apply would
// make, as the mean power of the checked channels or one curve a channel,
// shifted so the "before" maximum sits at 0 dB.
class DesignSpectrum : public QObject {
    Q_OBJECT

  public:
    // Without a main dialog behind `target` the toggles stay disabled.
    DesignSpectrum(ResponseView& response, DesignTarget* target, QObject* parent);
    ~DesignSpectrum() override;

    // The row of toggles for the plot's top line.
    QWidget* Toggles() const { return m_toggles; }
    // The design changed: the "after" curve follows.
    void Refresh();
    SpectrumFeed* Feed() const { return m_feed.get(); }

  private:
    void Show();

    ResponseView& m_response;
    std::unique_ptr<SpectrumFeed> m_feed;
    std::shared_ptr<const PictureSpectra> m_spectra;
    QWidget* m_toggles = nullptr;
    QCheckBox* m_on = nullptr;
    QCheckBox* m_perChannel = nullptr;
};

}  // namespace vellum
