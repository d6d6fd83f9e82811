// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "core/design/design_filter.h"
#include "core/design/design_params.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vellum {

class ResponseView;
class TapsView;
class UserInterface;

// The filter designer: a modeless window over the core's designs. The
// parameters of the chosen type redesign the filter on every change and the
// response and taps follow at once; "Use..." writes the filter to a file and
// then runs Select Filter on it, "Save As..." only writes it. The last design
// and view are kept in the settings, in a key of their own.
class DesignWindow : public QWidget {
    Q_OBJECT

  public:
    // `selectFilter` runs the main dialog's Select Filter on a file.
    DesignWindow(UserInterface& ui, std::function<void(const std::string&)> selectFilter);
    ~DesignWindow() override;

    // Fills the controls with a design (and so redesigns).
    void SetDesign(const DesignParams& params);
    // The design the controls describe now, and whether it could be made.
    const DesignParams& Params() const { return m_params; }
    bool HasDesign() const { return m_valid; }
    const DesignedFilter& Filter() const { return m_filter; }
    QString Message() const;
    ResponseView* Response() const { return m_response; }
    TapsView* Taps() const { return m_taps; }
    // The control for a parameter name of the text form ("cutoff", "taps",
    // "type", "window", "view", ...), for tests.
    QWidget* Control(const QString& name) const;

    void Use();
    void SaveAs();
    void SaveSettings();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* BuildParameters();
    QWidget* BuildPlots();
    void ShowRowsForType();
    std::string TextFromControls() const;
    void Redesign();
    // Asks for a file name and writes the design there; the path, or empty.
    std::string WriteToChosenFile();
    std::string ProposedName() const;

    UserInterface& m_ui;
    std::function<void(const std::string&)> m_selectFilter;
    bool m_filling = false;  // the controls are being set from a design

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
    QComboBox* m_view = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_readout = nullptr;
    QLabel* m_tapsSummary = nullptr;
    QPushButton* m_use = nullptr;
    QPushButton* m_saveAs = nullptr;
    ResponseView* m_response = nullptr;
    TapsView* m_taps = nullptr;

    DesignParams m_params;
    DesignedFilter m_filter;
    bool m_valid = false;
    std::string m_why;
};

}  // namespace vellum
