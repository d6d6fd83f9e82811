// SPDX-License-Identifier: MIT
#include "qt/widgets/design_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <map>

#include "core/common/c_format.h"
#include "core/design/filter_response.h"
#include "core/design/filter_writer.h"
#include "logic/app/control_ids.h"
#include "logic/app/help.h"
#include "logic/app/registry_key.h"
#include "logic/app/user_interface.h"
#include "qt/widgets/response_view.h"
#include "qt/widgets/taps_view.h"

namespace vellum {

namespace {

constexpr const char* kSettingsKey = "SOFTWARE\\Quorvex\\Vellum\\Designer";
constexpr const char* kDesignValue = "Design";
constexpr const char* kViewValue = "View";
constexpr const char* kFirstDesign = "lowpass:taps=31,cutoff=0.125,window=hamming";
constexpr const char* kCyclesPerSample = "cycles/sample";

constexpr DesignType kTypes[] = {
    DesignType::kLowPass,    DesignType::kHighPass,      DesignType::kBandPass,
    DesignType::kBandStop,   DesignType::kKaiserLowPass, DesignType::kKaiserHighPass,
    DesignType::kEquiripple, DesignType::kBox,           DesignType::kGaussian,
    DesignType::kUnsharp,
};
constexpr WindowKind kWindowKinds[] = {WindowKind::kRect, WindowKind::kHann, WindowKind::kHamming,
                                       WindowKind::kBlackman, WindowKind::kKaiser};
const char* const kWindowTitles[] = {"Rectangular", "Hann", "Hamming", "Blackman", "Kaiser"};
const char* const kViewTitles[] = {"Magnitude (dB)", "Magnitude (linear)", "Phase (wrapped)",
                                   "Phase (unwrapped)", "Group delay"};
const char* const kViewNames[] = {"db", "linear", "phase", "unwrapped", "delay"};

// A spin box that holds odd numbers only: an even number typed is taken as
// the odd number above it.
class OddSpinBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

  protected:
    QValidator::State validate(QString& text, int& position) const override {
        const QValidator::State state = QSpinBox::validate(text, position);
        if (state == QValidator::Acceptable && valueFromText(text) % 2 == 0) {
            return QValidator::Intermediate;
        }
        return state;
    }
    void fixup(QString& text) const override {
        int value = valueFromText(text);
        value += value % 2 == 0 ? 1 : 0;
        text = textFromValue(std::clamp(value, minimum(), maximum()));
    }
};

QDoubleSpinBox* MakeSpin(double minimum, double maximum, double step, int decimals) {
    auto* spin = new QDoubleSpinBox;
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setDecimals(decimals);
    spin->setKeyboardTracking(true);
    spin->setAccelerated(true);
    return spin;
}

// A control with its unit written beside it.
QWidget* WithUnit(QWidget* control, const QString& unit, QWidget* extra = nullptr) {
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

std::string Number(const QDoubleSpinBox* spin) {
    return ShortestNumber(spin->value());
}

std::string Joined(const std::vector<double>& values) {
    std::string text;
    for (double value : values) {
        text += (text.empty() ? "" : "/") + ShortestNumber(value);
    }
    return text;
}

}  // namespace

DesignWindow::DesignWindow(UserInterface& ui, std::function<void(const std::string&)> selectFilter)
    : QWidget(nullptr, Qt::Window), m_ui(ui), m_selectFilter(std::move(selectFilter)) {
    setObjectName("design-window");
    setWindowTitle("Vellum - Filter Designer");

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(BuildParameters());
    splitter->addWidget(BuildPlots());
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    m_use = new QPushButton("Use...");
    m_use->setObjectName("use");
    m_use->setToolTip("Save the filter to a file and load it with Select Filter");
    m_saveAs = new QPushButton("Save As...");
    m_saveAs->setObjectName("save-as");
    auto* help = new QPushButton("Help");
    auto* closeButton = new QPushButton("Close");
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(m_use, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_saveAs, QDialogButtonBox::ActionRole);
    buttons->addButton(help, QDialogButtonBox::HelpRole);
    buttons->addButton(closeButton, QDialogButtonBox::RejectRole);
    connect(m_use, &QPushButton::clicked, this, &DesignWindow::Use);
    connect(m_saveAs, &QPushButton::clicked, this, &DesignWindow::SaveAs);
    connect(help, &QPushButton::clicked, this, [this] { OpenHelp(m_ui, kHelpDesigner); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, [this] { close(); });
    new QShortcut(QKeySequence::HelpContents, this, [this] { OpenHelp(m_ui, kHelpDesigner); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    // The last design and view, or a first low-pass.
    RegistryKey key(m_ui.Settings());
    std::string text;
    std::string view;
    if (key.Open(RegistryRoot::kCurrentUser, kSettingsKey)) {
        key.QueryString(kDesignValue, text, 4096);
        key.QueryString(kViewValue, view, 64);
    }
    DesignParams params;
    std::string why;
    if (!ParseDesign(text, params, why)) {
        ParseDesign(kFirstDesign, params, why);
    }
    for (int i = 0; i < 5; ++i) {
        if (view == kViewNames[i]) {
            m_view->setCurrentIndex(i);
        }
    }
    SetDesign(params);
    resize(1060, 640);
}

DesignWindow::~DesignWindow() {
    SaveSettings();
}

QWidget* DesignWindow::BuildParameters() {
    auto* panel = new QWidget;
    m_form = new QFormLayout(panel);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    m_type = new QComboBox;
    m_type->setObjectName("type");
    for (DesignType type : kTypes) {
        m_type->addItem(DesignTypeTitle(type));
    }
    m_form->addRow("&Type:", m_type);

    m_tapsCount = new OddSpinBox;
    m_tapsCount->setObjectName("taps");
    m_tapsCount->setRange(kMinDesignTaps, kMaxDesignTaps);
    m_tapsCount->setSingleStep(2);
    m_tapsCount->setAccelerated(true);
    m_autoTaps = new QCheckBox("from sigma");
    m_autoTaps->setObjectName("auto-taps");
    m_autoTaps->setToolTip("2r + 1 taps with r = floor(4 sigma + 0.5)");
    m_form->addRow("T&aps:", WithUnit(m_tapsCount, "", m_autoTaps));

    m_cutoff = MakeSpin(0.0, 0.5, 0.005, 4);
    m_cutoff->setObjectName("cutoff");
    m_form->addRow("&Cutoff:", WithUnit(m_cutoff, kCyclesPerSample));
    m_low = MakeSpin(0.0, 0.5, 0.005, 4);
    m_low->setObjectName("low");
    m_form->addRow("&Low edge:", WithUnit(m_low, kCyclesPerSample));
    m_high = MakeSpin(0.0, 0.5, 0.005, 4);
    m_high->setObjectName("high");
    m_form->addRow("&High edge:", WithUnit(m_high, kCyclesPerSample));

    m_window = new QComboBox;
    m_window->setObjectName("window");
    for (const char* title : kWindowTitles) {
        m_window->addItem(title);
    }
    m_form->addRow("&Window:", m_window);
    m_beta = MakeSpin(0.0, 100.0, 0.5, 3);
    m_beta->setObjectName("beta");
    m_form->addRow("&Beta:", WithUnit(m_beta, ""));

    m_pass = MakeSpin(0.0, 0.5, 0.005, 4);
    m_pass->setObjectName("pass");
    m_form->addRow("&Pass-band edge:", WithUnit(m_pass, kCyclesPerSample));
    m_stop = MakeSpin(0.0, 0.5, 0.005, 4);
    m_stop->setObjectName("stop");
    m_form->addRow("&Stop-band edge:", WithUnit(m_stop, kCyclesPerSample));
    m_atten = MakeSpin(8.0, 300.0, 1.0, 1);
    m_atten->setValue(60.0);  // its minimum is no start for a stop band
    m_atten->setObjectName("atten");
    m_form->addRow("Atte&nuation:", WithUnit(m_atten, "dB"));

    m_bands = new QLineEdit;
    m_bands->setObjectName("bands");
    m_bands->setToolTip("Band edges in pairs, separated by /, for example 0/0.1/0.2/0.5");
    m_form->addRow("&Bands:", WithUnit(m_bands, kCyclesPerSample));
    m_gains = new QLineEdit;
    m_gains->setObjectName("gains");
    m_gains->setToolTip("One gain per band, separated by /");
    m_form->addRow("&Gains:", WithUnit(m_gains, "per band"));
    m_weights = new QLineEdit;
    m_weights->setObjectName("weights");
    m_weights->setToolTip("One weight per band, separated by /; a larger weight, a smaller ripple");
    m_form->addRow("W&eights:", WithUnit(m_weights, "per band"));

    m_sigma = MakeSpin(0.01, 1000.0, 0.1, 3);
    m_sigma->setObjectName("sigma");
    m_form->addRow("S&igma:", WithUnit(m_sigma, "samples"));
    m_amount = MakeSpin(-1000.0, 1000.0, 0.1, 3);
    m_amount->setObjectName("amount");
    m_form->addRow("A&mount:", WithUnit(m_amount, ""));

    m_message = new QLabel;
    m_message->setObjectName("message");
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_form->addRow(m_message);

    auto redesign = [this] {
        if (!m_filling) {
            Redesign();
        }
    };
    connect(m_type, &QComboBox::currentIndexChanged, this, [this, redesign] {
        ShowRowsForType();
        redesign();
    });
    connect(m_window, &QComboBox::currentIndexChanged, this, [this, redesign] {
        ShowRowsForType();
        redesign();
    });
    connect(m_autoTaps, &QCheckBox::toggled, this, [this, redesign] {
        m_tapsCount->setEnabled(!m_autoTaps->isChecked());
        redesign();
    });
    connect(m_tapsCount, &QSpinBox::valueChanged, this, redesign);
    for (QDoubleSpinBox* spin :
         {m_cutoff, m_low, m_high, m_beta, m_pass, m_stop, m_atten, m_sigma, m_amount}) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, redesign);
    }
    for (QLineEdit* edit : {m_bands, m_gains, m_weights}) {
        connect(edit, &QLineEdit::textChanged, this, redesign);
    }
    m_type->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    panel->setMinimumWidth(360);
    return panel;
}

QWidget* DesignWindow::BuildPlots() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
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
    layout->addLayout(top);

    m_response = new ResponseView;
    m_readout = new QLabel(" ");
    m_readout->setObjectName("readout");
    m_taps = new TapsView;
    m_tapsSummary = new QLabel;
    m_tapsSummary->setObjectName("taps-summary");

    auto* plots = new QSplitter(Qt::Vertical);
    auto* responseBox = new QWidget;
    auto* responseLayout = new QVBoxLayout(responseBox);
    responseLayout->setContentsMargins(0, 0, 0, 0);
    responseLayout->addWidget(m_response, 1);
    responseLayout->addWidget(m_readout);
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

    connect(m_view, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_response->SetMode(static_cast<ResponseView::Mode>(index)); });
    connect(m_response, &ResponseView::Readout, this,
            [this](const QString& text) { m_readout->setText(text.isEmpty() ? " " : text); });
    return panel;
}

QWidget* DesignWindow::Control(const QString& name) const {
    const std::map<QString, QWidget*> controls = {
        {"type", m_type},   {"taps", m_tapsCount},  {"auto-taps", m_autoTaps}, {"cutoff", m_cutoff},
        {"low", m_low},     {"high", m_high},       {"window", m_window},      {"beta", m_beta},
        {"pass", m_pass},   {"stop", m_stop},       {"atten", m_atten},        {"bands", m_bands},
        {"gains", m_gains}, {"weights", m_weights}, {"sigma", m_sigma},        {"amount", m_amount},
        {"view", m_view},   {"use", m_use},         {"save-as", m_saveAs},
    };
    const auto found = controls.find(name);
    return found == controls.end() ? nullptr : found->second;
}

QString DesignWindow::Message() const {
    return m_message->text();
}

void DesignWindow::ShowRowsForType() {
    const DesignType type = kTypes[std::max(0, m_type->currentIndex())];
    const bool windowed = type == DesignType::kLowPass || type == DesignType::kHighPass ||
                          type == DesignType::kBandPass || type == DesignType::kBandStop;
    const bool oneEdge = type == DesignType::kLowPass || type == DesignType::kHighPass;
    const bool kaiser = type == DesignType::kKaiserLowPass || type == DesignType::kKaiserHighPass;
    const bool blur = type == DesignType::kGaussian || type == DesignType::kUnsharp;
    const std::pair<QWidget*, bool> rows[] = {
        {m_tapsCount, !kaiser},
        {m_cutoff, oneEdge},
        {m_low, windowed && !oneEdge},
        {m_high, windowed && !oneEdge},
        {m_window, windowed},
        {m_beta, windowed && kWindowKinds[m_window->currentIndex()] == WindowKind::kKaiser},
        {m_pass, kaiser},
        {m_stop, kaiser},
        {m_atten, kaiser},
        {m_bands, type == DesignType::kEquiripple},
        {m_gains, type == DesignType::kEquiripple},
        {m_weights, type == DesignType::kEquiripple},
        {m_sigma, blur},
        {m_amount, type == DesignType::kUnsharp},
    };
    for (const auto& [control, visible] : rows) {
        // The form's field is the row widget that holds the control.
        QWidget* field =
            control->parentWidget() != m_form->parentWidget() ? control->parentWidget() : control;
        m_form->setRowVisible(field, visible);
    }
    m_autoTaps->setVisible(blur);
    m_tapsCount->setEnabled(!(blur && m_autoTaps->isChecked()));
}

void DesignWindow::SetDesign(const DesignParams& params) {
    m_filling = true;
    for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i) {
        if (kTypes[i] == params.type) {
            m_type->setCurrentIndex(i);
        }
    }
    for (int i = 0; i < 5; ++i) {
        if (kWindowKinds[i] == params.window) {
            m_window->setCurrentIndex(i);
        }
    }
    const bool blur = params.type == DesignType::kGaussian || params.type == DesignType::kUnsharp;
    m_autoTaps->setChecked(blur && params.taps == 0);
    if (params.taps > 0) {
        m_tapsCount->setValue(params.taps);
    }
    // Values the type does not use keep what the controls held, or sensible starts.
    auto set = [](QDoubleSpinBox* spin, double value, double fallback) {
        spin->setValue(value != 0.0 ? value : (spin->value() != 0.0 ? spin->value() : fallback));
    };
    set(m_cutoff, params.cutoff, 0.125);
    set(m_low, params.low, 0.1);
    set(m_high, params.high, 0.25);
    m_beta->setValue(params.window == WindowKind::kKaiser
                         ? params.beta
                         : (m_beta->value() > 0.0 ? m_beta->value() : 5.0));
    set(m_pass, params.passEdge, 0.1);
    set(m_stop, params.stopEdge, 0.15);
    set(m_atten, params.attenuation, 60.0);
    set(m_sigma, params.sigma, 1.0);
    set(m_amount, params.amount, 1.0);
    if (params.type == DesignType::kEquiripple) {
        m_bands->setText(QString::fromStdString(Joined(params.bands)));
        m_gains->setText(QString::fromStdString(Joined(params.gains)));
        m_weights->setText(QString::fromStdString(Joined(params.weights)));
    } else if (m_bands->text().isEmpty()) {
        m_bands->setText("0/0.1/0.15/0.5");
        m_gains->setText("1/0");
        m_weights->setText("1/1");
    }
    m_filling = false;
    ShowRowsForType();
    Redesign();
}

std::string DesignWindow::TextFromControls() const {
    const DesignType type = kTypes[std::max(0, m_type->currentIndex())];
    std::string text = std::string(DesignTypeName(type)) + ":";
    auto add = [&text](const std::string& name, const std::string& value) {
        text += (text.back() == ':' ? "" : ",") + name + "=" + value;
    };
    const std::string taps = std::to_string(m_tapsCount->value());
    auto addWindow = [&] {
        const WindowKind window = kWindowKinds[m_window->currentIndex()];
        add("window", WindowName(window));
        if (window == WindowKind::kKaiser) {
            add("beta", Number(m_beta));
        }
    };
    switch (type) {
        case DesignType::kLowPass:
        case DesignType::kHighPass:
            add("taps", taps);
            add("cutoff", Number(m_cutoff));
            addWindow();
            break;
        case DesignType::kBandPass:
        case DesignType::kBandStop:
            add("taps", taps);
            add("low", Number(m_low));
            add("high", Number(m_high));
            addWindow();
            break;
        case DesignType::kKaiserLowPass:
        case DesignType::kKaiserHighPass:
            add("pass", Number(m_pass));
            add("stop", Number(m_stop));
            add("atten", Number(m_atten));
            break;
        case DesignType::kEquiripple:
            add("taps", taps);
            add("bands", m_bands->text().trimmed().toStdString());
            add("gains", m_gains->text().trimmed().toStdString());
            add("weights", m_weights->text().trimmed().toStdString());
            break;
        case DesignType::kBox:
            add("taps", taps);
            break;
        case DesignType::kGaussian:
        case DesignType::kUnsharp:
            add("sigma", Number(m_sigma));
            if (type == DesignType::kUnsharp) {
                add("amount", Number(m_amount));
            }
            if (!m_autoTaps->isChecked()) {
                add("taps", taps);
            }
            break;
        case DesignType::kTaps:
            break;
    }
    return text;
}

void DesignWindow::Redesign() {
    DesignParams params;
    DesignedFilter filter;
    std::string why;
    const bool ok =
        ParseDesign(TextFromControls(), params, why) && DesignFilter(params, filter, why);
    m_valid = ok;
    m_use->setEnabled(ok);
    m_saveAs->setEnabled(ok);
    if (!ok) {
        // The plots keep the last design that could be made.
        m_why = why;
        m_message->setStyleSheet("color: #b00020;");
        m_message->setText(QString::fromStdString(why));
        return;
    }
    m_params = params;
    m_filter = std::move(filter);
    std::string notes;
    for (const std::string& note : m_filter.notes) {
        notes += (notes.empty() ? "" : "\n") + note;
    }
    m_message->setStyleSheet(QString());
    m_message->setText(QString::fromStdString(notes));
    double sum = 0.0;
    for (double tap : m_filter.taps) {
        sum += tap;
    }
    m_tapsSummary->setText(QString("%1 taps, sum %2")
                               .arg(m_filter.taps.size())
                               .arg(QString::fromStdString(FormatNumber("%.10f", sum))));
    m_taps->SetTaps(m_filter.taps);
    const int points = ResponsePointsFor(static_cast<int>(m_filter.taps.size()));
    m_response->SetResponse(ComputeFilterResponse(m_filter.taps, points), NominalBandsOf(m_params));
}

std::string DesignWindow::ProposedName() const {
    // In the folder of the last filter file, named after the design type.
    RegistryKey key(m_ui.Settings());
    std::string last;
    if (key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath)) {
        key.QueryString(kDefaultFilterValue, last, kDefaultNameBufferSize);
    }
    const std::string name = std::string(DesignTypeName(m_params.type)) + ".txt";
    if (last.empty()) {
        return name;
    }
    const QString folder = QFileInfo(QString::fromStdString(last)).absolutePath();
    return (folder + "/" + QString::fromStdString(name)).toStdString();
}

std::string DesignWindow::WriteToChosenFile() {
    if (!m_valid) {
        m_ui.ShowMessageBox(m_why);
        return {};
    }
    FileDialogRequest request;
    request.open = false;
    request.filter = "Filter Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.initialName = ProposedName();
    request.defaultExtension = ".txt";
    request.askBeforeOverwrite = true;
    const std::optional<std::string> chosen = m_ui.AskFileName(request);
    if (!chosen) {
        return {};
    }
    std::string why;
    if (!WriteDesignedFilter(*chosen, m_params, m_filter, why)) {
        m_ui.ShowMessageBox("Could not write " + *chosen + ": " + why);
        return {};
    }
    SaveSettings();
    return *chosen;
}

void DesignWindow::Use() {
    const std::string path = WriteToChosenFile();
    if (!path.empty() && m_selectFilter) {
        m_selectFilter(path);
    }
}

void DesignWindow::SaveAs() {
    WriteToChosenFile();
}

void DesignWindow::SaveSettings() {
    RegistryKey key(m_ui.Settings());
    if (!key.Open(RegistryRoot::kCurrentUser, kSettingsKey)) {
        if (!key.CreateKey(RegistryRoot::kCurrentUser, kSettingsKey, kDesignValue) ||
            !key.Open(RegistryRoot::kCurrentUser, kSettingsKey)) {
            return;
        }
    }
    key.SetString(kDesignValue, FormatDesign(m_params));
    key.SetString(kViewValue, kViewNames[std::max(0, m_view->currentIndex())]);
}

void DesignWindow::closeEvent(QCloseEvent* event) {
    SaveSettings();
    event->accept();
}

}  // namespace vellum
