// SPDX-License-Identifier: MIT
// The filter designer through its widgets: the main dialog's button and
// shortcut, live redesign, refusals, Use and Save As, and the kept design.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "core/filter/filter_spec.h"
#include "logic/app/control_ids.h"
#include "logic/app/dialog_templates.h"
#include "logic/app/registry_key.h"
#include "logic/app/vellum_dlg.h"
#include "main_dialog_fixture.h"
#include "qt/widgets/design_window.h"
#include "qt/widgets/dialog_units.h"
#include "qt/widgets/frame_placement.h"
#include "qt/widgets/help_viewer.h"
#include "qt/widgets/qt_user_interface.h"
#include "qt/widgets/response_view.h"
#include "qt/widgets/taps_view.h"
#include "qt/widgets/template_dialog.h"
#include "qt_test_app.h"
#include "support/dialog_probe.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

class DesignerTest : public MainDialogFixture {
  protected:
    // Clicks the main dialog's Design button, waits until the designer window that the UI reports
    // is exposed, and returns it.
    DesignWindow& Open() {
        QTest::mouseClick(m_main->findChild<QPushButton*>("design-button"), Qt::LeftButton);
        EXPECT_NE(m_ui.Designer(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_ui.Designer()));
        return *m_ui.Designer();
    }

    template <typename T>
    T* Control(DesignWindow& window, const char* name) {
        return qobject_cast<T*>(window.Control(name));
    }

    // Parses the text into fresh params, sets them on the window and waits for the redesign; an
    // ASSERT failure in this void helper ends only the helper.
    void SetDesign(DesignWindow& window, const char* text) {
        DesignParams params;
        std::string why;
        ASSERT_TRUE(ParseDesign(text, params, why)) << why;
        window.SetDesign(params);
        window.Settle();
    }

    TempDir m_dir;
};

TEST_F(DesignerTest, ButtonSitsInTheFreeSpaceAndOpensOneModelessWindow) {
    auto* button = m_main->findChild<QPushButton*>("design-button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Design...");
    const DialogUnits units(m_main->font());
    // The button's dialog-unit rectangle (263, 27, 50, 14) is converted with the main dialog's
    // font, the same way as the template's controls.
    EXPECT_EQ(button->geometry(), units.ToPixels(263, 27, 50, 14));
    // It overlaps no control of the template, and every control keeps its place.
    const DialogTemplate* main = FindDialogTemplate(kMainTemplate);
    // Group boxes may surround the button, so only other kinds are checked for overlap.
    for (const ControlTemplate& control : main->controls) {
        const QRect place = units.ToPixels(control.x, control.y, control.width, control.height);
        if (control.kind != ControlKind::kGroupBox) {
            EXPECT_FALSE(place.intersects(button->geometry())) << control.text;
        }
        if (control.id != kIdStatic) {
            // Every control with its own id keeps the position its template gives.
            EXPECT_EQ(m_main->Control(control.id)->geometry(), place) << control.id;
        }
    }

    DesignWindow& window = Open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    // Modeless: the main dialog stays enabled while the designer is open.
    EXPECT_TRUE(m_main->isEnabled());
    window.close();
    EXPECT_FALSE(window.isVisible());
    auto* action = m_main->findChild<QAction*>("design-action");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+D"));
    action->trigger();
    // The Ctrl+D action shows the existing designer again instead of creating a second one.
    EXPECT_EQ(m_ui.Designer(), &window);  // the same window again
    EXPECT_TRUE(window.isVisible());
}

TEST_F(DesignerTest, ChangingAParameterRedesignsAndRedraws) {
    DesignWindow& window = Open();
    SetDesign(window, "lowpass:taps=31,cutoff=0.125,window=hamming");
    // Pending events are processed so the paint count is taken after drawing settles.
    QCoreApplication::processEvents();
    const int paints = window.Response()->PaintCount();
    // Magnitude sample 1000 serves as a single point whose change shows that the redesign reached
    // the plot.
    const double gainBefore = window.Response()->Response().magnitude[1000];

    Control<QDoubleSpinBox>(window, "cutoff")->setValue(0.3);
    window.Settle();
    QCoreApplication::processEvents();
    EXPECT_GT(window.Response()->PaintCount(), paints);
    EXPECT_EQ(window.Params().cutoff, 0.3);
    EXPECT_NE(window.Response()->Response().magnitude[1000], gainBefore);
    // The summary gives the tap count and the sum to ten decimals; this lowpass sums to one.
    EXPECT_EQ(window.findChild<QLabel*>("taps-summary")->text(), "31 taps, sum 1.0000000000");

    // Stepping the taps keeps them odd; a typed even number becomes odd.
    auto* taps = Control<QSpinBox>(window, "taps");
    // Stepping up from 31 gives 33, keeping the count odd.
    taps->stepUp();
    window.Settle();
    EXPECT_EQ(window.Filter().taps.size(), 33u);
    taps->clear();
    QTest::keyClicks(taps, "40");
    // The typed text is committed before Return so the spin box takes 40, which the design turns
    // odd.
    taps->interpretText();
    QTest::keyClick(taps, Qt::Key_Return);
    window.Settle();
    EXPECT_EQ(window.Filter().taps.size() % 2, 1u);
    // The taps view shows exactly the designed coefficients.
    EXPECT_EQ(window.Taps()->Taps(), window.Filter().taps);

    // The type shows its own parameters.
    Control<QComboBox>(window, "type")->setCurrentIndex(8);  // Gaussian
    window.Settle();
    EXPECT_EQ(window.Params().type, DesignType::kGaussian);
    // Switching to Gaussian hides cutoff and shows sigma.
    EXPECT_FALSE(window.Control("cutoff")->isVisibleTo(&window));
    EXPECT_TRUE(window.Control("sigma")->isVisibleTo(&window));

    // The readout under the mouse names frequency, gain and phase.
    const QString readout = window.Response()->ReadoutAt(0.25);
    // The readout at 0.25 gives the frequency to four decimals in cycles per sample.
    EXPECT_TRUE(readout.startsWith("f 0.2500 cycles/sample    gain ")) << readout.toStdString();
    EXPECT_TRUE(readout.contains("phase")) << readout.toStdString();
}

TEST_F(DesignerTest, FixedPointShowsTheIntegersBesideTheIdealAndExportsThem) {
    DesignWindow& window = Open();
    SetDesign(window, "lowpass:taps=15,cutoff=0.2,window=hamming");
    // Before fixed point is on, there is no ideal response kept beside the live one.
    EXPECT_TRUE(window.Response()->IdealResponse().frequency.empty());
    EXPECT_FALSE(window.Control("figures")->isVisibleTo(&window));

    // Turning the group on is live: the stems become the integers, the ideal
    // response is kept for the dashed curve, the figures appear.
    auto* group = qobject_cast<QGroupBox*>(window.Control("fixed"));
    ASSERT_NE(group, nullptr);
    // Bits and fraction are set before the group is checked, so turning it on quantizes at once
    // with 10 bits, 8 of them fractional.
    Control<QSpinBox>(window, "bits")->setValue(10);
    Control<QSpinBox>(window, "fraction")->setValue(8);
    group->setChecked(true);
    window.Settle();
    EXPECT_EQ(FormatDesign(window.Params()),
              "lowpass:taps=15,cutoff=0.2,window=hamming,bits=10,fraction=8,rounding=nearest,"
              "keepsum=yes");
    // The integers are the taps scaled by 2^8 = 256, and with keepsum they add to exactly 256:
    // 2-9-10+20+74+102+74+20-10-9+2 = 256.
    EXPECT_EQ(window.Taps()->Taps(),
              (std::vector<double>{0, 2, 0, -9, -10, 20, 74, 102, 74, 20, -10, -9, 0, 2, 0}));
    // The ideal response has as many points as the quantized one, so the dashed curve lines up
    // with the solid one.
    EXPECT_EQ(window.Response()->IdealResponse().magnitude.size(),
              window.Response()->Response().magnitude.size());
    const QString figures = qobject_cast<QLabel*>(window.Control("figures"))->text();
    // Tap numbers count from one: 102 is the eighth of fifteen, the centre tap.
    EXPECT_TRUE(figures.startsWith("Integer sum 256 = 2^8 exactly\nLargest tap 102 (tap 8)\n"))
        << figures.toStdString();
    EXPECT_TRUE(window.Control("figures")->isVisibleTo(&window));

    // Export: the integers, in the format the name asks for.
    m_ui.AnswerNextFileDialog(m_dir.File("lp.coe"));
    // The name lp.coe selects the .coe format for the exported integers.
    QTest::mouseClick(Control<QPushButton>(window, "export"), Qt::LeftButton);
    std::FILE* file = std::fopen(m_dir.File("lp.coe").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // The buffer is zero-filled and read one byte short, so the text stays null-terminated.
    char text[256] = {};
    std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // Only the first 60 characters are compared, which cover the header lines and the first four
    // taps.
    EXPECT_EQ(std::string(text).substr(0, 60),
              std::string("; 15 taps written by Vellum\nradix=10;\ncoefdata=\n0,\n2,\n0,\n-9,\n")
                  .substr(0, 60));

    // Import: the file becomes a taps design, still quantized, the same integers.
    m_ui.AnswerNextFileDialog(m_dir.File("lp.coe"));
    // Importing the file just written turns the design into a taps design; fixed point stays on,
    // so the same integers come back.
    QTest::mouseClick(Control<QPushButton>(window, "import"), Qt::LeftButton);
    window.Settle();
    EXPECT_EQ(window.Params().type, DesignType::kTaps);
    EXPECT_TRUE(window.Control("file")->isVisibleTo(&window));
    // The taps type shows its file field and hides cutoff.
    EXPECT_FALSE(window.Control("cutoff")->isVisibleTo(&window));
    EXPECT_EQ(window.Taps()->Taps(),
              (std::vector<double>{0, 2, 0, -9, -10, 20, 74, 102, 74, 20, -10, -9, 0, 2, 0}));
}

TEST_F(DesignerTest, ADesignThatCannotBeMadeSaysWhyAndKeepsTheLastOne) {
    DesignWindow& window = Open();
    SetDesign(window, "bandpass:taps=31,low=0.1,high=0.3,window=hann");
    const std::vector<double> taps = window.Filter().taps;
    // A low edge of 0.4 above the 0.3 high edge makes the bandpass impossible.
    Control<QDoubleSpinBox>(window, "low")->setValue(0.4);
    window.Settle();
    EXPECT_FALSE(window.HasDesign());
    EXPECT_EQ(window.Message().toStdString(),
              "The low edge (0.4) must lie below the high edge (0.3).");
    // The last good taps stay shown while Use and Save As are disabled.
    EXPECT_EQ(window.Filter().taps, taps);
    EXPECT_FALSE(window.Control("use")->isEnabled());
    EXPECT_FALSE(window.Control("save-as")->isEnabled());
    // A valid low edge restores the design and re-enables Use.
    Control<QDoubleSpinBox>(window, "low")->setValue(0.2);
    window.Settle();
    EXPECT_TRUE(window.HasDesign());
    EXPECT_TRUE(window.Control("use")->isEnabled());
}

TEST_F(DesignerTest, UseWritesTheFileAndSelectsIt) {
    // The Save dialog proposes the folder of the default filter name.
    {
        // Stores a default filter path whose folder the save dialog proposes; the key is created
        // first because Open fails on a path that does not exist.
        RegistryKey key(m_ui.Settings());
        key.CreateKey(RegistryRoot::kCurrentUser, kDefaultsKeyPath, "");
        key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath);
        key.SetString(kDefaultFilterValue, m_dir.File("old.txt"));
    }
    DesignWindow& window = Open();
    SetDesign(window, "gaussian:sigma=1");
    const std::string path = m_dir.File("blur.txt");
    // The prompter answers the save dialog with this path.
    m_prompter->answers.push_back(path);
    QTest::mouseClick(window.Control("use"), Qt::LeftButton);

    ASSERT_EQ(m_prompter->requests.size(), 1u);
    const FileDialogRequest& request = m_prompter->requests[0];
    EXPECT_FALSE(request.open);
    // The proposed name joins the folder of old.txt with a name made from the design,
    // gaussian-1.txt.
    EXPECT_EQ(request.initialName, m_dir.File("gaussian-1.txt"));
    EXPECT_EQ(request.defaultExtension, ".txt");
    EXPECT_TRUE(m_prompter->messages.empty());

    // Select Filter ran on the file: the filter, its labels and the default name.
    const FilterSpec& loaded = m_dialog.GetFilterSpec();
    // Sigma 1 gives nine taps, the same ones the window designed.
    ASSERT_EQ(loaded.GetLength(), 9);
    EXPECT_EQ(std::vector<double>(loaded.GetCoefficients(), loaded.GetCoefficients() + 9),
              window.Filter().taps);
    EXPECT_EQ(qobject_cast<QLabel*>(m_main->Control(kIdFilterLength))->text(), "9");
    // The written file becomes the default filter name, as after Select Filter.
    EXPECT_EQ(Probe(m_dialog).GetDefaultFilterFileName(), path);

    // Save As writes a file and loads nothing.
    SetDesign(window, "box:taps=5");
    const std::string other = m_dir.File("box.txt");
    m_prompter->answers.push_back(other);
    QTest::mouseClick(window.Control("save-as"), Qt::LeftButton);
    FilterSpec saved;
    ASSERT_TRUE(saved.Read(other));
    EXPECT_EQ(saved.GetLength(), 5);
    // The dialog still has the nine-tap filter, so Save As loaded nothing.
    EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), 9);

    // Cancel writes nothing.
    m_prompter->answers.push_back(std::nullopt);
    // A cancelled save dialog leaves the loaded filter alone.
    QTest::mouseClick(window.Control("use"), Qt::LeftButton);
    EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), 9);
}

TEST_F(DesignerTest, KeepsTheLastDesignAndViewInItsOwnSettings) {
    {
        // The window is destroyed at the end of this scope, and the checks below read what it left
        // in the settings.
        DesignWindow first(m_ui, nullptr);
        SetDesign(first, "equiripple:taps=41,bands=0/0.1/0.2/0.5,gains=1/0,weights=1/10");
        // View index 4 selects group delay.
        Control<QComboBox>(first, "view")->setCurrentIndex(4);
        EXPECT_EQ(first.Response()->GetMode(), ResponseView::Mode::kGroupDelay);
    }
    std::string stored;
    RegistryKey key(m_ui.Settings());
    // The designer keeps its design under its own key, separate from the defaults key.
    ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, "SOFTWARE\\Quorvex\\Vellum\\Designer"));
    ASSERT_TRUE(key.QueryString("Design", stored, 4096));
    EXPECT_EQ(stored, "equiripple:taps=41,bands=0/0.1/0.2/0.5,gains=1/0,weights=1/10");

    // A new window without an owner restores the stored design and the group-delay view.
    DesignWindow second(m_ui, nullptr);
    second.Settle();
    EXPECT_TRUE(second.HasDesign());
    EXPECT_EQ(FormatDesign(second.Params()), stored);
    EXPECT_EQ(second.Response()->GetMode(), ResponseView::Mode::kGroupDelay);
}

TEST_F(DesignerTest, ReopensAZeroAmountAsZero) {
    {
        RegistryKey key(m_ui.Settings());
        // CreateKey leaves the key closed, so Open follows before writing.
        key.CreateKey(RegistryRoot::kCurrentUser, kDesignerKeyPath, "");
        key.Open(RegistryRoot::kCurrentUser, kDesignerKeyPath);
        // A stored amount of zero must come back as 0, not as some other value.
        key.SetString("Design", "unsharp:sigma=1.5,amount=0");
    }
    DesignWindow window(m_ui, nullptr);
    window.Settle();
    EXPECT_EQ(FormatDesign(window.Params()), "unsharp:sigma=1.5,amount=0");
    EXPECT_EQ(Control<QDoubleSpinBox>(window, "amount")->value(), 0.0);
    // A zero that the type takes is set as any other value.
    SetDesign(window, "lowpass:taps=31,cutoff=0,window=hamming");
    EXPECT_EQ(Control<QDoubleSpinBox>(window, "cutoff")->value(), 0.0);
}

TEST(DesignerPlacement, BesideTheMainDialogWhereTheScreenHasRoom) {
    // Screen 1600 by 1000, wanted size 1060 by 680, narrowest width 420 and a gap of 8. The first
    // owner ends at 520, and 528 + 1060 = 1588 fits. The second owner ends at 1590, so the window
    // goes left to 1090 - 8 - 1060 = 22, and its top moves from 400 up to 1000 - 680 = 320 to stay
    // on screen.
    const QRect screen(0, 0, 1600, 1000);
    const QSize wanted(1060, 680);
    // With the owner at 550 to 1050 each side has 542 pixels, and the window takes the right one
    // at full height. With 292 on each side, the width is raised to 420 and the window sits flush
    // with the right edge at 1600 - 420 = 1180.
    struct Case {
        const char* what;
        QRect owner;
        QRect expected;
    } cases[] = {
        {"room on the right", {20, 40, 500, 300}, {528, 40, 1060, 680}},
        {"room on the left only", {1090, 400, 500, 300}, {22, 320, 1060, 680}},
        {"neither: the roomier side, narrowed and full height",
         {550, 40, 500, 300},
         {1058, 0, 542, 1000}},
        {"neither, not below the narrowest", {300, 40, 1000, 300}, {1180, 0, 420, 1000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceBeside(c.owner, wanted, 420, screen, 8), c.expected) << c.what;
    }
}

TEST_F(DesignerTest, HelpOpensAtTheDesignerSection) {
    DesignWindow& window = Open();
    // Clicks every button labelled Help.
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == "Help") {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
    ASSERT_NE(m_ui.Help(), nullptr);
    // The viewer opens at the designer's fragment, and its text holds the designer section.
    EXPECT_EQ(m_ui.Help()->source().fragment(), "context-84");
    EXPECT_TRUE(m_ui.Help()->toPlainText().contains("Filter designer"));
}

}  // namespace

}  // namespace vellum
