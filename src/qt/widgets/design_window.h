// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <string>

#include "core/design/design_filter.h"
#include "core/design/design_params.h"
#include "logic/design/designer_commands.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QVBoxLayout;

namespace vellum {

class DesignTarget;
class FixedPointGroup;
class DesignSpectrum;
class ResponseView;
class TapsView;
class UserInterface;

// The filter designer: a modeless window over the designer's commands. It
// reads its controls into a DesignParams on every change and shows what the
// commands hand back (response, taps, notes or the reason a design cannot be
// made); the commands make the design on a worker, write it for "Use..." and
// "Save As...", keep the settings and let the design drive the picture
// window's preview.
class DesignWindow : public QWidget, private DesignerView {
    Q_OBJECT

  public:
    // `target` is the main dialog (null: none; Use then only writes).
    DesignWindow(UserInterface& ui, DesignTarget* target);
    ~DesignWindow() override;

    DesignerCommands& Commands() { return m_commands; }
    // Fills the controls with a design (and so redesigns).
    void SetDesign(const DesignParams& params);
    // The last design that could be made, and whether the controls' design
    // could (after the design asked last is shown: see Settle).
    const DesignParams& Params() const { return m_commands.Params(); }
    bool HasDesign() const { return m_commands.HasDesign(); }
    const DesignedFilter& Filter() const { return m_commands.Filter(); }
    // Waits for the design last asked for and shows it (tests, closing).
    void Settle() { m_commands.Settle(); }
    QString Message() const;
    ResponseView* Response() const { return m_response; }
    TapsView* Taps() const { return m_taps; }
    // The control for a parameter name of the text form ("cutoff", "taps",
    // "type", "window", ...) or of the window ("view", "auto-taps",
    // "preview-on-picture", "use", "save-as"), for tests.
    QWidget* Control(const QString& name) const;
    // Adds a group of controls below the parameters (above "Preview on
    // picture" and the design's notes).
    void AddControlGroup(QWidget* group);

    // The plots below the parameters instead of beside them, for a narrow
    // window; no narrower than this then.
    static constexpr int kNarrowestStacked = 420;
    void SetStacked(bool stacked);

    void Use() { m_commands.Use(); }
    void SaveAs() { m_commands.SaveAs(); }
    void SaveSettings() { m_commands.SaveSettings(); }

  signals:
    // A design was shown (made or refused).
    void OutcomeShown();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* BuildParameters();
    QWidget* BuildPlots();
    void ShowRowsForType();
    DesignType CurrentType() const;
    WindowKind CurrentWindow() const;
    // The controls' design; false with `why` when a list cannot be read.
    bool ParamsFromControls(DesignParams& params, std::string& why) const;
    void Redesign();
    void ShowOutcome(const DesignOutcome& outcome) override;

    DesignerCommands m_commands;
    bool m_filling = false;  // the controls are being set from a design

    QSplitter* m_splitter = nullptr;
    QVBoxLayout* m_panelLayout = nullptr;
    QFormLayout* m_form = nullptr;
    QComboBox* m_type = nullptr;
    QSpinBox* m_tapsCount = nullptr;
    QCheckBox* m_autoTaps = nullptr;
    QDoubleSpinBox* m_cutoff = nullptr;
    QDoubleSpinBox* m_low = nullptr;
    QDoubleSpinBox* m_high = nullptr;
    QComboBox* m_window = nullptr;
    QDoubleSpinBox* m_beta = nullptr;
    QDoubleSpinBox* m_pass = nullptr;
    QDoubleSpinBox* m_stop = nullptr;
    QDoubleSpinBox* m_atten = nullptr;
    QLineEdit* m_bands = nullptr;
    QLineEdit* m_gains = nullptr;
    QLineEdit* m_weights = nullptr;
    QDoubleSpinBox* m_sigma = nullptr;
    QDoubleSpinBox* m_amount = nullptr;
    QCheckBox* m_previewOnPicture = nullptr;
    QComboBox* m_view = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_readout = nullptr;
    QLabel* m_tapsSummary = nullptr;
    QPushButton* m_use = nullptr;
    QPushButton* m_saveAs = nullptr;
    ResponseView* m_response = nullptr;
    TapsView* m_taps = nullptr;
    // Fixed point and imported taps.
    FixedPointGroup* m_fixedPoint = nullptr;
    QLineEdit* m_tapFile = nullptr;
    QLineEdit* m_tapScale = nullptr;
    QLabel* m_figures = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_import = nullptr;
    QHBoxLayout* m_plotTopRow = nullptr;
    DesignSpectrum* m_spectrum = nullptr;  // the picture's spectrum on the plot
};

}  // namespace vellum
