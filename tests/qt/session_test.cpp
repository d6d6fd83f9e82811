// SPDX-License-Identifier: MIT
// The main dialog through its real widgets: initial states, the colour
// matrix, the mixer, and a whole session from loading to saving with the file
// dialogs answered by the test.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "core/filter/filter_engine.h"
#include "core/picture/bitmap.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/codecs/signatures.h"
#include "core/picture/picture_files.h"
#include "logic/app/control_ids.h"
#include "logic/app/vellum_dlg.h"
#include "main_dialog_fixture.h"
#include "qt/widgets/help_viewer.h"
#include "qt/widgets/qt_user_interface.h"
#include "qt/widgets/template_dialog.h"
#include "qt_test_app.h"
#include "support/dialog_probe.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// Adds two lookups by control number on the fixture's main dialog window.
class MainDialogTest : public MainDialogFixture {
  protected:
    bool Enabled(int id) { return m_main->Control(id)->isEnabled(); }
    // Only for controls that are labels: any other control makes the cast return null.
    QString Label(int id) { return qobject_cast<QLabel*>(m_main->Control(id))->text(); }
};

// Y, U and V start checked but greyed, because RGB is the chosen mode.
TEST_F(MainDialogTest, StartsWithTheInitialStates) {
    EXPECT_EQ(m_main->windowTitle(), "Vellum");
    for (const int id : {kIdRgb, kIdChannelR, kIdChannelG, kIdChannelB, kIdChannelY, kIdChannelU,
                         kIdChannelV, kIdHorizontal}) {
        EXPECT_EQ(m_main->GetCheck(id), 1) << id;
    }
    for (const int id : {kIdYuv, kIdVertical, kIdDisplayFilter, kIdEraseUnchecked}) {
        EXPECT_EQ(m_main->GetCheck(id), 0) << id;
    }
    EXPECT_FALSE(Enabled(kIdChannelY));
    EXPECT_FALSE(Enabled(kIdChannelU));
    EXPECT_FALSE(Enabled(kIdChannelV));
    // Weights show with two decimals. Each track step is 0.05, so the filtered track at 20 reads
    // 1.00.
    EXPECT_EQ(Label(kIdOriginalLabel), "0.00");
    EXPECT_EQ(Label(kIdFilteredLabel), "1.00");
    EXPECT_EQ(m_main->GetTrackPos(kIdFilteredTrack), 20);
    ASSERT_NE(m_ui.FindDialog(kEffectsTemplate), nullptr);
    EXPECT_FALSE(m_ui.FindDialog(kEffectsTemplate)->isVisible());
}

TEST_F(MainDialogTest, EnterQuitsEscapeEndsToo) {
    // RunMainDialog blocks, so a zero timer is the only way to act inside its loop.
    QTimer::singleShot(0, [this] {
        m_main->Control(kIdEraseUnchecked)->setFocus();
        // Return on a check box still goes to the default button, so the run ends with kIdOk.
        QTest::keyClick(m_main->Control(kIdEraseUnchecked), Qt::Key_Return);
    });
    EXPECT_EQ(m_ui.RunMainDialog(), kIdOk);
    // The first run hid the window; it must be shown again before the second run.
    m_main->show();
    // Escape ends the run with kIdCancel.
    QTimer::singleShot(0, [this] { QTest::keyClick(m_main, Qt::Key_Escape); });
    EXPECT_EQ(m_ui.RunMainDialog(), kIdCancel);
}

TEST_F(MainDialogTest, ClickingYuvGreysRgbAndBack) {
    Click(kIdYuv);
    EXPECT_EQ(m_main->GetCheck(kIdRgb), 0);
    EXPECT_EQ(m_main->GetCheck(kIdYuv), 1);
    EXPECT_FALSE(Enabled(kIdChannelR));
    EXPECT_FALSE(Enabled(kIdChannelG));
    EXPECT_FALSE(Enabled(kIdChannelB));
    EXPECT_TRUE(Enabled(kIdChannelY));
    EXPECT_EQ(m_main->GetCheck(kIdChannelR), 1);  // the marks stay
    Click(kIdRgb);
    EXPECT_TRUE(Enabled(kIdChannelR));
    EXPECT_FALSE(Enabled(kIdChannelV));
    // Horizontal and Vertical form a pair: checking one clears the other.
    Click(kIdVertical);
    EXPECT_EQ(m_main->GetCheck(kIdHorizontal), 0);
    EXPECT_EQ(m_main->GetCheck(kIdVertical), 1);
}

TEST_F(MainDialogTest, MovingATrackBarSetsItsWeightAndLabel) {
    auto* filtered = qobject_cast<QSlider*>(m_main->Control(kIdFilteredTrack));
    filtered->setFocus();
    QTest::keyClick(filtered, Qt::Key_Right);  // one step: 0.05
    EXPECT_FLOAT_EQ(Probe(m_dialog).GetFilteredWeight(), 1.05f);
    EXPECT_EQ(Label(kIdFilteredLabel), "1.05");
    auto* original = qobject_cast<QSlider*>(m_main->Control(kIdOriginalTrack));
    // Setting the value in code still reaches the handler here: 30 × 0.05 = 1.5.
    original->setValue(30);
    EXPECT_FLOAT_EQ(Probe(m_dialog).GetOriginalWeight(), 1.5f);
    EXPECT_EQ(Label(kIdOriginalLabel), "1.50");
    // Resets both labels, and the original track's position too.
    Click(kIdDefaultWeights);
    EXPECT_EQ(Label(kIdOriginalLabel), "0.00");
    EXPECT_EQ(Label(kIdFilteredLabel), "1.00");
    EXPECT_EQ(original->value(), 0);
}

TEST_F(MainDialogTest, CommandsWithoutAPictureSayWhatIsMissing) {
    // Each command is tried with no picture loaded and must give exactly this one message.
    const std::pair<int, const char*> cases[] = {
        {kIdApplyFilter, "No valid picture file loaded"},
        {kIdToClipboard, "No valid picture file loaded"},
        {kIdSavePicture, "No Picture to save"},
        {kIdUndo, "Nothing to Undo"},
    };
    for (const auto& [id, message] : cases) {
        // Cleared each round, so the count and text belong to one command.
        m_prompter->messages.clear();
        Click(id);
        ASSERT_EQ(m_prompter->messages.size(), 1u) << id;
        EXPECT_EQ(m_prompter->messages[0], message) << id;
    }
}

TEST_F(MainDialogTest, EffectsButtonShowsTheHubAndItsButtonsTheirDialogs) {
    Click(kIdEffects);
    TemplateDialog* effects = m_ui.FindDialog(kEffectsTemplate);
    ASSERT_NE(effects, nullptr);
    EXPECT_TRUE(effects->isVisible());
    QTest::mouseClick(effects->Control(kIdMedianFilter), Qt::LeftButton);
    QTest::mouseClick(effects->Control(kIdCoring), Qt::LeftButton);
    EXPECT_TRUE(m_ui.FindDialog(kMedianTemplate)->isVisible());
    EXPECT_TRUE(m_ui.FindDialog(kCoringTemplate)->isVisible());
    // OK hides only the hub; the dialogs it opened stay open.
    QTest::mouseClick(effects->Control(kIdOk), Qt::LeftButton);
    EXPECT_FALSE(effects->isVisible());
    EXPECT_TRUE(m_ui.FindDialog(kMedianTemplate)->isVisible());

    TemplateDialog* median = m_ui.FindDialog(kMedianTemplate);
    // One step from 2 makes the label read "7"; the label is not the position itself.
    median->SetTrackPos(kIdMedianTrack, 2);
    qobject_cast<QSlider*>(median->Control(kIdMedianTrack))
        ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(qobject_cast<QLabel*>(median->Control(kIdMedianLabel))->text(), "7");
    // With no picture, Median's OK gives the same message as Apply.
    QTest::mouseClick(median->Control(kIdOk), Qt::LeftButton);
    ASSERT_EQ(m_prompter->messages.size(), 1u);
    EXPECT_EQ(m_prompter->messages[0], "No valid picture file loaded");
}

TEST_F(MainDialogTest, DisplayFilterOpensAndClosesThePlot) {
    // The same button opens the plot window and closes it again.
    Click(kIdDisplayFilter);
    EXPECT_NE(Probe(m_dialog).GetFrequencyWnd(), nullptr);
    Click(kIdDisplayFilter);
    EXPECT_EQ(Probe(m_dialog).GetFrequencyWnd(), nullptr);
}

TEST_F(MainDialogTest, AboutEntryRunsTheAboutBoxModally) {
    // Routes the system menu command to the dialog; without this the About entry would reach no
    // handler.
    m_ui.SetSystemCommandHandler([this](int command) { return m_dialog.OnSysCommand(command); });
    auto* about = m_main->findChild<QAction*>("about-action");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "&About Vellum...");
    QStringList texts;
    // Runs inside the modal loop of the About box, collecting its texts before closing it with OK.
    QTimer::singleShot(0, [&] {
        TemplateDialog* box = m_ui.FindDialog(kAboutTemplate);
        ASSERT_NE(box, nullptr);
        texts << box->windowTitle();
        for (const QLabel* label : box->findChildren<QLabel*>())
            texts << label->text();
        QTest::mouseClick(box->Control(kIdOk), Qt::LeftButton);
    });
    about->trigger();  // returns when the box is closed
    EXPECT_TRUE(texts.contains("About Vellum"));
    EXPECT_TRUE(texts.contains("Vellum Version 1.20"));
}

TEST_F(MainDialogTest, HelpOpensAtItsContextOrSaysItFailed) {
    Click(kIdHelp);
    ASSERT_NE(m_ui.Help(), nullptr);
    EXPECT_TRUE(m_ui.Help()->isVisible());
    // The main dialog's help opens at fragment "context-1".
    EXPECT_EQ(m_ui.Help()->source().fragment(), "context-1");
    EXPECT_TRUE(m_prompter->messages.empty());

    // A second, separate interface whose help document does not exist: ShowHelp returns false
    // directly, and the Help button reports the failure in a message box.
    QtUserInterface ui(std::make_unique<MemorySettingsStore>());
    auto prompter = std::make_unique<ScriptedPrompter>();
    ScriptedPrompter* messages = prompter.get();
    ui.SetPrompter(std::move(prompter));
    ui.SetHelpDocument("/nonexistent/vellum.html");
    EXPECT_FALSE(ui.ShowHelp(kHelpEffects));
    CVellumDlg dialog(ui);
    TemplateDialog& main = ui.BeginMainDialog(dialog);
    QTest::mouseClick(main.Control(kIdHelp), Qt::LeftButton);
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0], "Failed to launch help.");
    ui.EndMainDialog();
}

TEST_F(MainDialogTest, F1OpensTheHelpAtTheTopicOfEveryDialogWithAHelpButton) {
    // Gives an empty fragment while no help viewer exists yet.
    const auto helpTopic = [this] { return m_ui.Help() ? m_ui.Help()->source().fragment() : ""; };
    const std::pair<int, const char*> modeless[] = {{kMainTemplate, "context-1"},
                                                    {kEffectsTemplate, "context-80"},
                                                    {kMedianTemplate, "context-81"},
                                                    {kCoringTemplate, "context-83"}};
    for (const auto& [templateId, topic] : modeless) {
        TemplateDialog* dialog = m_ui.FindDialog(templateId);
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        // F1 is sent to the Help button itself; each dialog opens its own topic.
        QTest::keyClick(dialog->Control(kIdHelp), Qt::Key_F1);
        EXPECT_EQ(helpTopic(), topic) << templateId;
    }
    // The Swap dialog runs modally from the Effects dialog.
    QString swapTopic;
    // Runs inside the Swap dialog's modal loop; EndDialog ends that loop, so the click below
    // returns.
    QTimer::singleShot(0, [&] {
        TemplateDialog* swap = m_ui.FindDialog(kSwapTemplate);
        ASSERT_NE(swap, nullptr);
        QTest::keyClick(swap->Control(kIdHelp), Qt::Key_F1);
        swapTopic = helpTopic();
        swap->EndDialog(kIdCancel);
    });
    QTest::mouseClick(m_ui.FindDialog(kEffectsTemplate)->Control(kIdSwapBands), Qt::LeftButton);
    EXPECT_EQ(swapTopic, "context-82");
    EXPECT_TRUE(m_prompter->messages.empty());
}

// Offers a file to a window as a drag would; true when the window takes it.
bool Offer(QWidget* target, const std::string& path) {
    // Sends both events even when the enter is refused, and counts the file as taken if either
    // event is accepted.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // A refusal shows as false, which lets a test check refusals without failing.
    return enter.isAccepted() || drop.isAccepted();
}

void Drop(QWidget* target, const std::string& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A refused enter ends only this helper, with a fatal failure recorded; the drop is not sent.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// Counts the times the "Progress" window is shown.
struct ProgressWatcher : QObject {
    // An application-wide filter, so it sees Show events of every object, not only those of one
    // window.
    ProgressWatcher() { QCoreApplication::instance()->installEventFilter(this); }
    ~ProgressWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Counts Show events of any object named "template-134". The filter returns false, so
        // every event still reaches its target.
        if (event->type() == QEvent::Show && watched->objectName() == "template-134")
            ++shown;
        return false;
    }
    int shown = 0;
};

// A 6 x 2 picture of distinct colours.
FileBytes SmallPictureBmp() {
    Bitmap bitmap;
    bitmap.Create(6, 2, 32, false);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 6; ++x) {
            std::uint8_t* pixel = bitmap.GetRowTable()[y] + 4 * x;
            // Blue is 40·x (0 to 200), green is 100 or 150 by row, and red is 200 − 30·x (200 to
            // 50), so every pixel differs.
            pixel[0] = static_cast<std::uint8_t>(40 * x);
            pixel[1] = static_cast<std::uint8_t>(100 + 50 * y);
            pixel[2] = static_cast<std::uint8_t>(200 - 30 * x);
        }
    }
    return EncodePicture(EncodeBmp, bitmap);
}

TEST_F(MainDialogTest, LoadFilterApplyUndoSaveThroughTheWidgets) {
    TempDir dir;
    const FileBytes original = SmallPictureBmp();
    const std::string picture = dir.Write("small.bmp", original);
    // Moves every row one pixel to the right.
    const std::string filter = dir.Write("shift.txt", "; shift right\n1.0\n0.0\n0.0\n");
    const std::string saved = dir.File("out.bmp");

    // Three answers in order: the picture to open, the filter to open, and the name to save under.
    m_prompter->answers = {picture, filter, saved};
    Click(kIdLoadPicture);
    ASSERT_TRUE(Probe(m_dialog).IsPictureLoaded());
    ASSERT_NE(Probe(m_dialog).GetPictureWnd(), nullptr);
    Click(kIdSelectFilter);
    EXPECT_EQ(Label(kIdFilterLength), "3");
    // requests[0] was the picture dialog, so index 1 is the filter's.
    EXPECT_EQ(m_prompter->requests[1].filter,
              "Filter Logfiles (*.txt;*.log)|*.txt; *.log|All Files (*.*)|*.*||");

    const std::uint8_t* row = Probe(m_dialog).GetPicture().GetRowTable()[0];
    // Column 3 has blue 40 × 3 = 120 before the pass.
    const std::uint8_t blueBefore = row[4 * 3];
    ProgressWatcher progress;
    Click(kIdApplyFilter);
    EXPECT_EQ(progress.shown, 1);  // the pass showed its progress window
    row = Probe(m_dialog).GetPicture().GetRowTable()[0];
    // With taps 1, 0, 0, column 3 takes column 2's blue, 40 × 2 = 80.
    EXPECT_EQ(row[4 * 3], 40 * 2);  // column 3 now holds column 2
    EXPECT_NE(row[4 * 3], blueBefore);

    // Undo brings back the 120.
    Click(kIdUndo);
    row = Probe(m_dialog).GetPicture().GetRowTable()[0];
    EXPECT_EQ(row[4 * 3], blueBefore);

    // The save dialog is request 2. After the undo, the saved bytes match the original BMP
    // exactly.
    Click(kIdSavePicture);
    EXPECT_FALSE(m_prompter->requests[2].open);
    EXPECT_TRUE(m_prompter->requests[2].askBeforeOverwrite);
    EXPECT_EQ(ReadBytes(saved), original);
    // Any messages must all be save confirmations.
    for (const std::string& message : m_prompter->messages) {
        EXPECT_EQ(message.rfind("Picture saved as", 0), 0u) << message;
    }
}

TEST_F(MainDialogTest, DroppedFilesLoadByTheirContent) {
    TempDir dir;
    // A three-line text file is taken as a filter of length 3.
    Drop(m_main, dir.Write("lowpass.txt", "0.25\n0.5\n0.25\n"));
    EXPECT_EQ(Label(kIdFilterLength), "3");
    // After this setting file, YUV is checked, the filtered weight reads 2.00, and the filter has
    // 4 taps.
    Drop(m_main, dir.Write("setting.vlp", ";CM=0\n;MF=2.000000\n0.1\n0.2\n0.3\n0.4\n"));
    EXPECT_EQ(m_main->GetCheck(kIdYuv), 1);
    EXPECT_EQ(Label(kIdFilteredLabel), "2.00");
    EXPECT_EQ(Label(kIdFilterLength), "4");
    Drop(m_main, dir.Write("picture.bmp", SmallPictureBmp()));
    EXPECT_TRUE(Probe(m_dialog).IsPictureLoaded());
    EXPECT_EQ(Probe(m_dialog).GetPicture().GetWidth(), 6);
    // The drops answered the Open dialogs themselves.
    EXPECT_TRUE(m_prompter->requests.empty());
    EXPECT_TRUE(m_prompter->messages.empty());
}

TEST_F(MainDialogTest, FilesDroppedDuringAPassAreRefusedUntilItEnds) {
    TempDir dir;
    const std::string picture = dir.Write("small.bmp", SmallPictureBmp());
    const std::string filter = dir.Write("shift.txt", "1.0\n0.0\n0.0\n");
    const std::vector<std::string> drops = {
        dir.Write("other.bmp", SmallPictureBmp()), dir.Write("lowpass.txt", "0.25\n0.5\n0.25\n"),
        dir.Write("setting.vlp", ";CM=0\n;MF=2.000000\n0.1\n0.2\n0.3\n0.4\n")};
    m_prompter->answers = {picture, filter};
    Click(kIdLoadPicture);
    Click(kIdSelectFilter);
    // The engine and coefficient array are kept by address, to prove a refused drop replaced
    // neither.
    const FilterEngine* engine = Probe(m_dialog).GetEngine();
    const double* coefficients = m_dialog.GetFilterSpec().GetCoefficients();

    // The pass shows its progress and lets window events through: the timer
    // fires there, inside the pass, and delivers the drops.
    bool insidePass = false;
    std::vector<bool> taken;
    // A zero timer fires inside the pass, because the pass processes events while its progress
    // window shows.
    QTimer::singleShot(0, [&] {
        TemplateDialog* progress = m_ui.FindDialog(kProgressTemplate);
        insidePass = progress && progress->isVisible();
        for (const std::string& path : drops)
            taken.push_back(Offer(m_main, path));
        EXPECT_EQ(Probe(m_dialog).GetEngine(), engine);
        EXPECT_EQ(m_dialog.GetFilterSpec().GetCoefficients(), coefficients);
        EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), 3);
    });
    // Returns only once the pass, and the drops made inside it, are done.
    Click(kIdApplyFilter);
    ASSERT_TRUE(insidePass);
    // All three drops were refused.
    EXPECT_EQ(taken, std::vector<bool>(drops.size(), false));
    EXPECT_EQ(Probe(m_dialog).GetEngine(), engine);
    EXPECT_EQ(Probe(m_dialog).GetPictureFileName(), picture);
    EXPECT_EQ(Label(kIdFilterLength), "3");
    EXPECT_EQ(m_main->GetCheck(kIdRgb), 1);
    // The pass ran to its end on the original filter: column 3 holds column 2's blue, 80.
    EXPECT_EQ(Probe(m_dialog).GetPicture().GetRowTable()[0][4 * 3],
              40 * 2);  // the pass ended whole
    EXPECT_TRUE(m_prompter->messages.empty());

    // Once the pass is over, a drop loads again.
    Drop(m_main, drops[1]);
    // After the pass, a drop of the same filter file is taken.
    EXPECT_EQ(m_dialog.GetFilterSpec().GetFileName(), drops[1]);
}

TEST_F(MainDialogTest, FilesNamedOnTheCommandLineOpenAsDrops) {
    TempDir dir;
    const std::string filter = dir.Write("lowpass.txt", "0.25\n0.5\n0.25\n");
    const std::string picture = dir.Write("picture.bmp", SmallPictureBmp());
    // Starts with the PNG signature but cannot decode as a picture.
    const std::string broken =
        dir.Write("broken.png", std::string(kPngSignature) + " but not really");
    // The paths are opened in order, each by its content, as drops are.
    m_ui.OpenFiles({filter, picture});
    EXPECT_EQ(Label(kIdFilterLength), "3");
    EXPECT_TRUE(Probe(m_dialog).IsPictureLoaded());
    EXPECT_TRUE(m_prompter->messages.empty());

    // The same message a drop of that file gives.
    Drop(m_main, broken);
    ASSERT_EQ(m_prompter->messages.size(), 1u);
    // Opening the broken file this way gives a second message, identical to the drop's.
    m_ui.OpenFiles({broken});
    ASSERT_EQ(m_prompter->messages.size(), 2u);
    EXPECT_EQ(m_prompter->messages[1], m_prompter->messages[0]);
    // Neither the drops nor OpenFiles asked through a file dialog.
    EXPECT_TRUE(m_prompter->requests.empty());
}

}  // namespace

}  // namespace vellum
