// SPDX-License-Identifier: MIT
#include "qt/widgets/design_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <map>

#include "core/common/c_format.h"
#include "logic/app/control_ids.h"
#include "logic/app/help.h"
#include "logic/app/user_interface.h"
#include "logic/design/tap_file_commands.h"
#include "qt/widgets/design_spectrum.h"
#include "qt/widgets/fixed_point_group.h"
#include "qt/widgets/response_view.h"
#include "qt/widgets/taps_view.h"

namespace vellum {

namespace {

// The unit written beside frequency controls; the spin boxes that use it run from 0 to 0.5, the
// Nyquist frequency in these units.
constexpr const char* kCyclesPerSample = "cycles/sample";

// Item i of the Show combo box, and the same index is cast to ResponseView::Mode when the view
// changes, so this list, kViewNames and that enum must keep one order.
const char* const kViewTitles[] = {"Magnitude (dB)", "Magnitude (linear)", "Phase (wrapped)",
                                   "Phase (unwrapped)", "Group delay"};
// The views by the names the settings keep, in the order of ResponseView::Mode.
const char* const kViewNames[] = {"db", "linear", "phase", "unwrapped", "delay"};

// The form's rows by the parameter names of the text form.
const char* const kParameterRows[] = {"taps",  "cutoff", "low",   "high",  "window", "beta",
                                      "pass",  "stop",   "atten", "bands", "gains",  "weights",
                                      "sigma", "amount", "file",  "scale"};

// A spin box that holds odd numbers only: an even number typed is taken as
// the odd number above it.
class OddSpinBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

  protected:
    // An even number that the base class would accept becomes Intermediate, so it is not committed
    // as typed; Qt then calls fixup on the text when editing ends.
    QValidator::State validate(QString& text, int& position) const override {
        const QValidator::State state = QSpinBox::validate(text, position);
        if (state == QValidator::Acceptable && valueFromText(text) % 2 == 0) {
            return QValidator::Intermediate;
        }
        return state;
    }
    // Raises an even value by one and keeps the result in the range: 30 becomes 31, and an odd 31
    // stays 31.
    void fixup(QString& text) const override {
        int value = valueFromText(text);
        value += value % 2 == 0 ? 1 : 0;
        text = textFromValue(std::clamp(value, minimum(), maximum()));
    }
};

// A spin box with the value it shows before any design sets it.
QDoubleSpinBox* MakeSpin(double minimum, double maximum, double step, int decimals, double start) {
    // Keyboard tracking makes valueChanged fire at every keystroke, so the design follows while a
    // number is typed. Acceleration speeds up stepping while an arrow is held.
    auto* spin = new QDoubleSpinBox;
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    spin->setKeyboardTracking(true);
    spin->setAccelerated(true);
    spin->setValue(start);
    return spin;
}

// A control with its unit written beside it.
QWidget* WithUnit(QWidget* control, const QString& unit, QWidget* extra = nullptr) {
    // The control takes all spare width, and no label is added for an empty unit. The form holds
    // the row, not the control, which ShowRowsForType relies on when it hides a row.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 1);
    if (!unit.isEmpty()) {
        layout->addWidget(new QLabel(unit));
    }
    if (extra) {
        layout->addWidget(extra);
    }
    return row;
}

// Each value goes through ShortestNumber and the texts are joined by /; an empty list gives empty
// text. This is the form ReadList parses back.
QString Joined(const std::vector<double>& values) {
    std::string text;
    for (double value : values) {
        text += (text.empty() ? "" : "/") + ShortestNumber(value);
    }
    return QString::fromStdString(text);
}

// A list line edit into its numbers; false with the text form's own words.
bool ReadList(const QLineEdit* edit, const char* name, std::vector<double>& values,
              std::string& why) {
    // Surrounding spaces are dropped first, so a line of blanks counts as having no value. On
    // failure `why` starts with the parameter's name, as in "gains has no value"; on success it is
    // left as it was.
    const std::string text = edit->text().trimmed().toStdString();
    if (text.empty()) {
        why = std::string(name) + " has no value";
        return false;
    }
    if (!ParseDesignList(text, values)) {
        why = std::string(name) + " expects numbers separated by /";
        return false;
    }
    return true;
}

}  // namespace

// The commands get a way to post a call back to this window: each call is queued to the window's
// event loop and runs later on its thread.
DesignWindow::DesignWindow(UserInterface& ui, DesignTarget* target)
    : QWidget(nullptr, Qt::Window), m_commands(ui, target, [this](std::function<void()> call) {
          // Dropped by Qt when the window is gone by then.
          QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
      }) {
    setObjectName("design-window");
    setWindowTitle("Vellum - Filter Designer");
    m_commands.SetView(this);

    m_splitter = new QSplitter(Qt::Horizontal);
    m_splitter->addWidget(BuildParameters());
    m_splitter->addWidget(BuildPlots());
    // DesignSpectrum needs the response view, so it is made after BuildPlots. Index 2 of the
    // plot's top row puts its toggles after the Show label and combo box and before the stretch.
    m_spectrum = new DesignSpectrum(*m_response, target, this);
    m_plotTopRow->insertWidget(2, m_spectrum->Toggles());
    // Every outcome shown, whether or not a design could be made, asks the spectrum feed for the
    // new "after" curve.
    connect(this, &DesignWindow::OutcomeShown, m_spectrum, &DesignSpectrum::Refresh);
    // Only the plots take extra width; the parameter panel keeps its own, and neither side can be
    // collapsed to nothing.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);

    m_use = new QPushButton("Use...");
    m_use->setObjectName("use");
    m_use->setToolTip("Save the filter to a file and load it with Select Filter");
    m_saveAs = new QPushButton("Save As...");
    m_saveAs->setObjectName("save-as");
    m_export = new QPushButton("Export...");
    m_export->setObjectName("export");
    m_export->setToolTip(
        "Write the taps for other tools: a C header (.h), COE (.coe), CSV (.csv) or one tap a "
        "line; a fixed-point design as its integers");
    m_import = new QPushButton("Import...");
    m_import->setObjectName("import");
    m_import->setToolTip("Read taps from a list, a C initializer or a COE file");
    auto* help = new QPushButton("Help");
    auto* closeButton = new QPushButton("Close");
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(m_use, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_saveAs, QDialogButtonBox::ActionRole);
    buttons->addButton(m_export, QDialogButtonBox::ActionRole);
    buttons->addButton(m_import, QDialogButtonBox::ActionRole);
    buttons->addButton(help, QDialogButtonBox::HelpRole);
    buttons->addButton(closeButton, QDialogButtonBox::RejectRole);
    connect(m_use, &QPushButton::clicked, this, &DesignWindow::Use);
    connect(m_saveAs, &QPushButton::clicked, this, &DesignWindow::SaveAs);
    connect(m_export, &QPushButton::clicked, this, [this, &ui] {
        std::string name = m_commands.ProposedName();
        // Drops the name from its last ".txt" on, so "lowpass.txt" proposes "lowpass". A name
        // without ".txt" is kept whole, since rfind then gives npos.
        name = name.substr(0, name.rfind(".txt"));
        ExportDesignTaps(ui, Params(), Filter(), name);
    });
    connect(m_import, &QPushButton::clicked, this, [this, &ui] {
        DesignParams params;
        std::string why;
        // The import starts from what the controls hold, or from Params() when they do not parse.
        // The design changes only when a choice is made.
        if (!ParamsFromControls(params, why)) {
            params = Params();
        }
        if (ChooseTapsDesign(ui, params)) {
            SetDesign(params);
        }
    });
    connect(help, &QPushButton::clicked, this, [&ui] { OpenHelp(ui, kHelpDesigner); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Escape goes through close(), so closeEvent runs just as it does for the Close button.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    new QShortcut(QKeySequence::HelpContents, this, [&ui] { OpenHelp(ui, kHelpDesigner); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(buttons);

    // Created after the panel, since AddControlGroup inserts it into the panel layout above the
    // preview switch. Its changes redesign like the form's controls, except while SetDesign fills
    // them.
    m_fixedPoint = new FixedPointGroup;
    m_fixedPoint->setObjectName("fixed-point");
    AddControlGroup(m_fixedPoint);
    connect(m_fixedPoint, &FixedPointGroup::Changed, this, [this] {
        if (!m_filling) {
            Redesign();
        }
    });

    // The last design, view and switch, or a first low-pass.
    const DesignParams params = m_commands.ReadSettings();
    // The view whose settings name matches is selected, and a change of selection runs the Show
    // combo box's handler. An unknown name leaves the first view.
    for (int i = 0; i < static_cast<int>(std::size(kViewNames)); ++i) {
        if (m_commands.ViewName() == kViewNames[i]) {
            m_view->setCurrentIndex(i);
        }
    }
    // If this changes the switch, its toggled handler passes the change on to the commands.
    m_previewOnPicture->setChecked(m_commands.PreviewOnPicture());
    // SetDesign fills the controls from the settings and makes one design.
    SetDesign(params);
    // The window opens with its first design drawn.
    m_commands.Settle();
    resize(1060, 640);
}

DesignWindow::~DesignWindow() {
    m_commands.SaveSettings();
}

QWidget* DesignWindow::BuildParameters() {
    auto* panel = new QWidget;
    m_panelLayout = new QVBoxLayout(panel);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    // The form sits inside the panel layout so that other widgets can follow it: control groups,
    // the preview switch and the message.
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_panelLayout->addLayout(m_form);

    m_type = new QComboBox;
    m_type->setObjectName("type");
    for (DesignType type : DesignTypes()) {
        m_type->addItem(DesignTypeTitle(type));
    }
    m_form->addRow("&Type:", m_type);

    // Starting at 31 with a step of 2, the arrows keep the count odd; OddSpinBox raises typed even
    // numbers.
    m_tapsCount = new OddSpinBox;
    m_tapsCount->setObjectName("taps");
    m_tapsCount->setRange(kMinDesignTaps, kMaxDesignTaps);
    m_tapsCount->setSingleStep(2);
    m_tapsCount->setAccelerated(true);
    m_tapsCount->setValue(31);
    m_autoTaps = new QCheckBox("from sigma");
    m_autoTaps->setObjectName("auto-taps");
    m_autoTaps->setToolTip("2r + 1 taps with r = floor(4 sigma + 0.5)");
    m_form->addRow("T&aps:", WithUnit(m_tapsCount, "", m_autoTaps));

    // The arguments are range, step, decimals and the value shown before any design.
    m_cutoff = MakeSpin(0.0, 0.5, 0.005, 4, 0.125);
    m_cutoff->setObjectName("cutoff");
    m_form->addRow("&Cutoff:", WithUnit(m_cutoff, kCyclesPerSample));
    m_low = MakeSpin(0.0, 0.5, 0.005, 4, 0.1);
    m_low->setObjectName("low");
    m_form->addRow("&Low edge:", WithUnit(m_low, kCyclesPerSample));
    m_high = MakeSpin(0.0, 0.5, 0.005, 4, 0.25);
    m_high->setObjectName("high");
    m_form->addRow("&High edge:", WithUnit(m_high, kCyclesPerSample));

    m_window = new QComboBox;
    m_window->setObjectName("window");
    for (WindowKind kind : WindowKinds()) {
        m_window->addItem(WindowTitle(kind));
    }
    m_form->addRow("&Window:", m_window);
    m_beta = MakeSpin(0.0, 100.0, 0.5, 3, 5.0);
    m_beta->setObjectName("beta");
    m_form->addRow("&Beta:", WithUnit(m_beta, ""));

    m_pass = MakeSpin(0.0, 0.5, 0.005, 4, 0.1);
    m_pass->setObjectName("pass");
    m_form->addRow("&Pass-band edge:", WithUnit(m_pass, kCyclesPerSample));
    m_stop = MakeSpin(0.0, 0.5, 0.005, 4, 0.15);
    m_stop->setObjectName("stop");
    m_form->addRow("&Stop-band edge:", WithUnit(m_stop, kCyclesPerSample));
    m_atten = MakeSpin(8.0, 300.0, 1.0, 1, 60.0);
    m_atten->setObjectName("atten");
    m_form->addRow("Atte&nuation:", WithUnit(m_atten, "dB"));

    m_bands = new QLineEdit("0/0.1/0.15/0.5");
    m_bands->setObjectName("bands");
    m_bands->setToolTip("Band edges in pairs, separated by /, for example 0/0.1/0.2/0.5");
    m_form->addRow("&Bands:", WithUnit(m_bands, kCyclesPerSample));
    m_gains = new QLineEdit("1/0");
    m_gains->setObjectName("gains");
    m_gains->setToolTip("One gain per band, separated by /");
    m_form->addRow("&Gains:", WithUnit(m_gains, "per band"));
    m_weights = new QLineEdit("1/1");
    m_weights->setObjectName("weights");
    m_weights->setToolTip("One weight per band, separated by /; a larger weight, a smaller ripple");
    m_form->addRow("W&eights:", WithUnit(m_weights, "per band"));

    m_sigma = MakeSpin(0.01, 1000.0, 0.1, 3, 1.0);
    m_sigma->setObjectName("sigma");
    m_form->addRow("S&igma:", WithUnit(m_sigma, "samples"));
    m_amount = MakeSpin(-1000.0, 1000.0, 0.1, 3, 1.0);
    m_amount->setObjectName("amount");
    m_form->addRow("A&mount:", WithUnit(m_amount, ""));

    m_tapFile = new QLineEdit;
    m_tapFile->setObjectName("file");
    m_tapFile->setToolTip(
        "A list of numbers, a C initializer or a COE file (Import... chooses it)");
    m_form->addRow("&File:", m_tapFile);
    m_tapScale = new QLineEdit("sum");
    m_tapScale->setObjectName("scale");
    m_tapScale->setToolTip("sum: divided by their sum; F or 2^F: divided by 2^F; 1: as written");
    m_form->addRow("Sca&le:", WithUnit(m_tapScale, "sum, F or 1"));

    m_previewOnPicture = new QCheckBox("Preview on picture");
    m_previewOnPicture->setObjectName("preview-on-picture");
    m_previewOnPicture->setToolTip(
        "Show this design in the picture window's preview, with the main dialog's settings");
    m_panelLayout->addWidget(m_previewOnPicture);

    m_message = new QLabel;
    m_message->setObjectName("message");
    m_message->setWordWrap(true);
    // Plain text, so a message from the design is shown as written and never as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_panelLayout->addWidget(m_message);
    m_panelLayout->addStretch(1);

    // Every change of a control redesigns, except while m_filling is set. SetDesign sets many
    // controls at once and redesigns once at its end.
    auto redesign = [this] {
        if (!m_filling) {
            Redesign();
        }
    };
    // A new type or window changes which rows apply, so the rows are shown again before the
    // redesign reads the controls.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this, redesign] {
        ShowRowsForType();
        redesign();
    });
    connect(m_window, &QComboBox::currentIndexChanged, this, [this, redesign] {
        ShowRowsForType();
        redesign();
    });
    // While the type counts its own taps, the count box stays disabled.
    connect(m_autoTaps, &QCheckBox::toggled, this, [this, redesign] {
        m_tapsCount->setEnabled(!m_autoTaps->isChecked());
        redesign();
    });
    connect(m_tapsCount, &QSpinBox::valueChanged, this, redesign);
    for (QDoubleSpinBox* spin :
         {m_cutoff, m_low, m_high, m_beta, m_pass, m_stop, m_atten, m_sigma, m_amount}) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, redesign);
    }
    for (QLineEdit* edit : {m_bands, m_gains, m_weights, m_tapFile, m_tapScale}) {
        connect(edit, &QLineEdit::textChanged, this, redesign);
    }
    // The preview switch is not a design parameter: it only tells the commands and makes no new
    // design.
    connect(m_previewOnPicture, &QCheckBox::toggled, this,
            [this](bool on) { m_commands.SetPreviewOnPicture(on); });
    m_type->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    panel->setMinimumWidth(360);
    return panel;
}

QWidget* DesignWindow::BuildPlots() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    // Items follow kViewTitles, so an item's index is its ResponseView::Mode.
    m_view = new QComboBox;
    m_view->setObjectName("view");
    for (const char* title : kViewTitles) {
        m_view->addItem(title);
    }
    auto* showLabel = new QLabel("&Show:");
    showLabel->setBuddy(m_view);
    top->addWidget(showLabel);
    top->addWidget(m_view);
    top->addStretch(1);
    m_plotTopRow = top;
    layout->addLayout(top);

    m_response = new ResponseView;
    m_readout = new QLabel(" ");
    m_readout->setObjectName("readout");
    m_taps = new TapsView;
    m_tapsSummary = new QLabel;
    m_tapsSummary->setObjectName("taps-summary");

    // The response gets three parts of the height for each part the taps get.
    auto* plots = new QSplitter(Qt::Vertical);
    auto* responseBox = new QWidget;
    auto* responseLayout = new QVBoxLayout(responseBox);
    responseLayout->setContentsMargins(0, 0, 0, 0);
    responseLayout->addWidget(m_response, 1);
    responseLayout->addWidget(m_readout);
    m_figures = new QLabel;
    m_figures->setObjectName("figures");
    m_figures->setTextFormat(Qt::PlainText);
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden here; ShowOutcome shows the fixed-point figures only for a quantized design.
    m_figures->setVisible(false);
    responseLayout->addWidget(m_figures);
    auto* tapsBox = new QWidget;
    auto* tapsLayout = new QVBoxLayout(tapsBox);
    tapsLayout->setContentsMargins(0, 0, 0, 0);
    tapsLayout->addWidget(m_tapsSummary);
    tapsLayout->addWidget(m_taps, 1);
    plots->addWidget(responseBox);
    plots->addWidget(tapsBox);
    plots->setStretchFactor(0, 3);
    plots->setStretchFactor(1, 1);
    plots->setChildrenCollapsible(false);
    layout->addWidget(plots, 1);

    connect(m_view, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_response->SetMode(static_cast<ResponseView::Mode>(index));
        // The clamp keeps the name lookup inside kViewNames, even for the -1 of a combo box with
        // no selection.
        m_commands.SetViewName(
            kViewNames[std::clamp(index, 0, static_cast<int>(std::size(kViewNames)) - 1)]);
    });
    connect(m_response, &ResponseView::Readout, this,
            [this](const QString& text) { m_readout->setText(text.isEmpty() ? " " : text); });
    return panel;
}

// Stacked, the parameter panel may shrink to any width. Side by side, it keeps the 360 pixels
// BuildParameters gives it.
void DesignWindow::SetStacked(bool stacked) {
    m_splitter->setOrientation(stacked ? Qt::Vertical : Qt::Horizontal);
    m_splitter->widget(0)->setMinimumWidth(stacked ? 0 : 360);
}

// Each group goes just above the preview switch, so groups follow the form in the order they are
// added.
void DesignWindow::AddControlGroup(QWidget* group) {
    m_panelLayout->insertWidget(m_panelLayout->indexOf(m_previewOnPicture), group);
}

QWidget* DesignWindow::Control(const QString& name) const {
    // The names are the controls' object names, and the map is rebuilt at each call. A name the
    // fixed-point group knows is answered by the group first. "fixed" is the group itself, and any
    // other unknown name gives nullptr.
    const std::map<QString, QWidget*> controls = {
        {"type", m_type},
        {"taps", m_tapsCount},
        {"auto-taps", m_autoTaps},
        {"cutoff", m_cutoff},
        {"low", m_low},
        {"high", m_high},
        {"window", m_window},
        {"beta", m_beta},
        {"pass", m_pass},
        {"stop", m_stop},
        {"atten", m_atten},
        {"bands", m_bands},
        {"gains", m_gains},
        {"weights", m_weights},
        {"sigma", m_sigma},
        {"amount", m_amount},
        {"preview-on-picture", m_previewOnPicture},
        {"view", m_view},
        {"use", m_use},
        {"save-as", m_saveAs},
        {"file", m_tapFile},
        {"scale", m_tapScale},
        {"export", m_export},
        {"import", m_import},
        {"figures", m_figures},
    };
    if (m_fixedPoint && m_fixedPoint->Control(name)) {
        return m_fixedPoint->Control(name);
    }
    if (name == "fixed") {
        return m_fixedPoint;
    }
    const auto found = controls.find(name);
    return found == controls.end() ? nullptr : found->second;
}

QString DesignWindow::Message() const {
    return m_message->text();
}

DesignType DesignWindow::CurrentType() const {
    // A combo box with no selection (-1) reads as the first entry; CurrentWindow does the same.
    return DesignTypes()[std::max(0, m_type->currentIndex())];
}

WindowKind DesignWindow::CurrentWindow() const {
    return WindowKinds()[std::max(0, m_window->currentIndex())];
}

void DesignWindow::ShowRowsForType() {
    // A type shows the parameters it takes; beta goes with the Kaiser window.
    const DesignType type = CurrentType();
    // Beta is shown only when the type takes it and the window is Kaiser.
    for (const char* name : kParameterRows) {
        const bool visible = DesignTakes(type, name) && (std::string(name) != "beta" ||
                                                         CurrentWindow() == WindowKind::kKaiser);
        QWidget* control = Control(name);
        // The form's field is the row widget that holds the control.
        QWidget* field =
            control->parentWidget() != m_form->parentWidget() ? control->parentWidget() : control;
        m_form->setRowVisible(field, visible);
    }
    // Taps the type can derive itself may be left to it.
    const bool derived = DesignTakes(type, "taps") && !DesignNeeds(type, "taps");
    // The from-sigma box is offered only for such types. The count is disabled only while that box
    // is offered and checked.
    m_autoTaps->setVisible(derived);
    m_tapsCount->setEnabled(!(derived && m_autoTaps->isChecked()));
}

void DesignWindow::SetDesign(const DesignParams& params) {
    // m_filling keeps the controls' change handlers from redesigning at each value set below.
    m_filling = true;
    const std::vector<DesignType>& types = DesignTypes();
    // The type's index in DesignTypes(), the order in which BuildParameters filled the combo box.
    m_type->setCurrentIndex(
        static_cast<int>(std::find(types.begin(), types.end(), params.type) - types.begin()));
    // Only the values the type takes: the others keep what the controls hold.
    auto takes = [&params](const char* name) { return DesignTakes(params.type, name); };
    if (takes("window")) {
        const std::vector<WindowKind>& kinds = WindowKinds();
        m_window->setCurrentIndex(
            static_cast<int>(std::find(kinds.begin(), kinds.end(), params.window) - kinds.begin()));
        // Beta is taken only from a Kaiser design; any other window leaves the beta box as it is.
        if (params.window == WindowKind::kKaiser) {
            m_beta->setValue(params.beta);
        }
    }
    if (takes("taps")) {
        const bool derived = !DesignNeeds(params.type, "taps");
        // Taps of 0 mean "derive them". The box is checked only for a type that can derive its
        // taps, and the count keeps its value unless a positive one is given.
        m_autoTaps->setChecked(derived && params.taps == 0);
        if (params.taps > 0) {
            m_tapsCount->setValue(params.taps);
        }
    }
    const std::pair<const char*, std::pair<QDoubleSpinBox*, double>> values[] = {
        {"cutoff", {m_cutoff, params.cutoff}}, {"low", {m_low, params.low}},
        {"high", {m_high, params.high}},       {"pass", {m_pass, params.passEdge}},
        {"stop", {m_stop, params.stopEdge}},   {"atten", {m_atten, params.attenuation}},
        {"sigma", {m_sigma, params.sigma}},    {"amount", {m_amount, params.amount}},
    };
    // Each spin box is set only when the type takes the parameter the table pairs it with.
    for (const auto& [name, target] : values) {
        if (takes(name)) {
            target.first->setValue(target.second);
        }
    }
    if (takes("bands")) {
        m_bands->setText(Joined(params.bands));
        m_gains->setText(Joined(params.gains));
        m_weights->setText(Joined(params.weights));
    }
    if (takes("file")) {
        m_tapFile->setText(QString::fromStdString(params.tapFile));
        m_tapScale->setText(QString::fromStdString(TapScaleText(params)));
    }
    // The fixed-point group is filled whatever the type.
    if (m_fixedPoint) {
        m_fixedPoint->SetParams(params.fixedPoint);
    }
    m_filling = false;
    // Rows are shown again here because the type's change handler ran before the window combo box
    // was set. One redesign then follows for all the values.
    ShowRowsForType();
    Redesign();
}

bool DesignWindow::ParamsFromControls(DesignParams& params, std::string& why) const {
    // Every field starts from the defaults, and each spin box is read whatever the type; only the
    // file, the scale and the band lists depend on it.
    params = DesignParams();
    params.type = CurrentType();
    const bool derived = DesignTakes(params.type, "taps") && !DesignNeeds(params.type, "taps");
    // 0 taps asks the type to derive them, and only when it can and from sigma is checked.
    params.taps = derived && m_autoTaps->isChecked() ? 0 : m_tapsCount->value();
    params.cutoff = m_cutoff->value();
    params.low = m_low->value();
    params.high = m_high->value();
    params.window = CurrentWindow();
    params.beta = m_beta->value();
    params.passEdge = m_pass->value();
    params.stopEdge = m_stop->value();
    params.attenuation = m_atten->value();
    params.sigma = m_sigma->value();
    params.amount = m_amount->value();
    if (m_fixedPoint) {
        params.fixedPoint = m_fixedPoint->Params();
    }
    if (DesignTakes(params.type, "file")) {
        params.tapFile = m_tapFile->text().toStdString();
        // The scale is checked only for types that read a tap file. A text that ParseTapScale
        // refuses ends the read with this reason.
        if (!ParseTapScale(m_tapScale->text().trimmed().toStdString(), params)) {
            why = "scale expects sum, 1, or a power of two as F or 2^F";
            return false;
        }
    }
    if (DesignTakes(params.type, "bands")) {
        // The lists are read in order and the first failure skips the rest, so `why` names that
        // list.
        return ReadList(m_bands, "bands", params.bands, why) &&
               ReadList(m_gains, "gains", params.gains, why) &&
               ReadList(m_weights, "weights", params.weights, why);
    }
    return true;
}

void DesignWindow::Redesign() {
    DesignParams params;
    std::string why;
    // A failed read is handed to the commands as a refusal with its reason instead of a design.
    if (ParamsFromControls(params, why)) {
        m_commands.Redesign(params);
    } else {
        m_commands.Refuse(why);
    }
}

void DesignWindow::ShowOutcome(const DesignOutcome& outcome) {
    // The buttons that use the filter are enabled only for a design that could be made.
    m_use->setEnabled(outcome.ok);
    m_saveAs->setEnabled(outcome.ok);
    m_export->setEnabled(outcome.ok);
    // A failure changes only the message, in red, and the buttons. The taps summary, the stems and
    // the figures stay as they were, and OutcomeShown is still emitted.
    if (!outcome.ok) {
        // The plots keep the last design that could be made.
        m_message->setStyleSheet("color: #b00020;");
        m_message->setText(QString::fromStdString(outcome.why));
        emit OutcomeShown();
        return;
    }
    const DesignedFilter& filter = outcome.filter;
    std::string notes;
    for (const std::string& note : filter.notes) {
        notes += (notes.empty() ? "" : "\n") + note;
    }
    // An empty style sheet removes the red of an earlier failure. The design's notes are joined
    // one per line.
    m_message->setStyleSheet(QString());
    m_message->setText(QString::fromStdString(notes));
    double sum = 0.0;
    for (double tap : filter.taps) {
        sum += tap;
    }
    // The sum is written with 10 decimals, such as "31 taps, sum 1.0000000000" for taps that add
    // up to one.
    m_tapsSummary->setText(QString("%1 taps, sum %2")
                               .arg(filter.taps.size())
                               .arg(QString::fromStdString(FormatNumber("%.10f", sum))));
    if (filter.isQuantized) {
        // The stems show the integers the hardware holds.
        const std::vector<std::int64_t>& integers = filter.quantized.integers;
        m_taps->SetTaps(std::vector<double>(integers.begin(), integers.end()));
        // For a quantized design this replaces the summary above, such as "31 taps, integers of 16
        // bits / 2^15" for 16 bits with 15 fraction bits.
        m_tapsSummary->setText(QString("%1 taps, integers of %2 bits / 2^%3")
                                   .arg(integers.size())
                                   .arg(outcome.params.fixedPoint.bits)
                                   .arg(outcome.params.fixedPoint.fraction));
    } else {
        m_taps->SetTaps(filter.taps);
    }
    std::string figures;
    for (const std::string& line : outcome.figures) {
        figures += (figures.empty() ? "" : "\n") + line;
    }
    m_figures->setText(QString::fromStdString(figures));
    // The figures line shows for quantized designs only, though its text is set in every case.
    m_figures->setVisible(filter.isQuantized);
    m_response->SetIdealResponse(outcome.idealResponse);
    m_response->SetResponse(outcome.response, outcome.bands);
    emit OutcomeShown();
}

void DesignWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimized window is restored.
    // Only a show the program asks for counts as opening.
    if (!event->spontaneous()) {
        m_commands.OnOpen();
    }
}

void DesignWindow::closeEvent(QCloseEvent* event) {
    // The commands hear of every close before it is accepted; no close is refused.
    m_commands.OnClose();
    event->accept();
}

}  // namespace vellum
