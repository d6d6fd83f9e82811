// SPDX-License-Identifier: MIT
// The small pieces around the windows: file dialog filters,
// the clipboard's forms of a picture, the help viewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMimeData>
#include <QTimer>

#include "core/picture/bitmap.h"
#include "core/picture/codecs/signatures.h"
#include "logic/app/control_ids.h"
#include "qt/widgets/clipboard_mime.h"
#include "qt/widgets/file_dialogs.h"
#include "qt/widgets/help_viewer.h"
#include "qt_test_app.h"
#include "support/temp_dir.h"

namespace {

// Tests the Qt helpers around the windows: how pipe-separated filter strings become QFileDialog
// name filters, how the widget prompter sets up its file dialog, the clipboard forms built from a
// packed DIB, and the help viewer's topics. The dialog tests start a zero-delay timer before the
// modal call, so the lambda runs inside the dialog's own event loop, records the dialog's setup
// and closes it, and the call then returns. Each test that makes widgets calls EnsureQtApp first,
// because widgets need an application object.
TEST(NameFiltersTest, TurnsFilterStringsIntoNameFilters) {
    // The string alternates label and pattern and ends in "||". Each pair becomes "label
    // (patterns)", with the semicolons between patterns turned into spaces and "*.*" turned into
    // "*", as the second expected entry shows.
    EXPECT_EQ(NameFiltersFrom("Filter Logfiles (*.txt;*.log)|*.txt; *.log|All Files (*.*)|*.*||"),
              (QStringList{"Filter Logfiles (*.txt;*.log) (*.txt *.log)", "All Files (*.*) (*)"}));
    EXPECT_EQ(NameFiltersFrom("PNG (.png)|*.png||"), QStringList{"PNG (.png) (*.png)"});
    // An empty string and a string holding only the terminator both give no filters.
    EXPECT_TRUE(NameFiltersFrom("").isEmpty());
    EXPECT_TRUE(NameFiltersFrom("||").isEmpty());
}

TEST(FileDialogTest, AsksWithFiltersInitialNameSuffixAndOverwriteRule) {
    EnsureQtApp();
    struct Case {
        bool open;
        bool askBeforeOverwrite;
    };
    // The three cases are an open dialog, a save dialog that asks before overwriting, and a save
    // dialog that does not ask. The overwrite rule is checked only for saves.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
        FileDialogRequest request;
        request.open = c.open;
        request.filter = "Vellum Project (*.vlp)|*.vlp|All Files (*.*)|*.*||";
        request.initialName = "/tmp/setting.vlp";
        request.defaultExtension = ".vlp";
        request.askBeforeOverwrite = c.askBeforeOverwrite;
        QStringList filters;
        QString suffix;
        QStringList selected;
        bool confirms = false;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        // With zero delay the timer fires only once AskFileName's dialog runs its event loop. The
        // lambda then finds the visible QFileDialog among the top-level widgets, copies its
        // settings and rejects it.
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                if (!dialog || !dialog->isVisible())
                    continue;
                filters = dialog->nameFilters();
                suffix = dialog->defaultSuffix();
                selected = dialog->selectedFiles();
                confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
                mode = dialog->acceptMode();
                dialog->reject();
            }
        });
        WidgetPrompter prompter;
        // Rejecting the dialog makes AskFileName return no name.
        EXPECT_EQ(prompter.AskFileName(request, nullptr), std::nullopt);
        EXPECT_EQ(filters, (QStringList{"Vellum Project (*.vlp) (*.vlp)", "All Files (*.*) (*)"}));
        // The default extension ".vlp" reaches the dialog without its dot.
        EXPECT_EQ(suffix, "vlp");
        EXPECT_EQ(selected, QStringList{"/tmp/setting.vlp"});
        EXPECT_EQ(mode, c.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        if (!c.open) {
            EXPECT_EQ(confirms, c.askBeforeOverwrite);
        }
    }
}

TEST(FileDialogTest, OpenDialogTakesAMissingNameOnlyWhenAllowed) {
    EnsureQtApp();
    TempDir dir;
    const std::string missing = dir.File("typed.vlp");
    for (const bool mustExist : {true, false}) {
        FileDialogRequest request;
        request.open = true;
        request.filter = "Vellum Project (*.vlp)|*.vlp||";
        request.fileMustExist = mustExist;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(window);
                if (!dialog || !dialog->isVisible())
                    continue;
                mode = dialog->fileMode();
                // The dialog is in ExistingFile mode only when the file must exist, and then only
                // the mode is checked.
                if (mode == QFileDialog::ExistingFile) {
                    dialog->reject();  // typing a missing name would only warn
                } else {
                    // In AnyFile mode, selecting the missing path and accepting makes AskFileName
                    // return that path unchanged.
                    dialog->selectFile(QString::fromStdString(missing));
                    QMetaObject::invokeMethod(dialog, "accept");
                }
            }
        });
        WidgetPrompter prompter;
        const std::optional<std::string> chosen = prompter.AskFileName(request, nullptr);
        if (mustExist) {
            EXPECT_EQ(mode, QFileDialog::ExistingFile);
        } else {
            EXPECT_EQ(mode, QFileDialog::AnyFile);
            EXPECT_EQ(chosen, missing);
        }
    }
}

TEST(ClipboardTest, OffersTheImageTheDibAndABmpFile) {
    EnsureQtApp();
    Bitmap bitmap;
    // The bitmap is 3 x 2 pixels at 4 bytes each, so byte 8 of row 1 belongs to pixel x = 2, y =
    // 1.
    bitmap.Create(3, 2, 32, false);
    std::uint8_t* const* rows = bitmap.GetRowTable();
    rows[0][0] = 10;  // top-left blue
    // Bytes 1 and 2 are green and red, so the top-left pixel must read back as qRgb(30, 20, 10).
    rows[0][1] = 20;
    rows[0][2] = 30;
    rows[1][8] = 200;  // bottom-right blue
    const std::vector<std::uint8_t> dib = PackDib(bitmap);
    std::unique_ptr<QMimeData> mime(MimeDataFromDib(dib));
    ASSERT_TRUE(mime->hasImage());
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(30, 20, 10));
    EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 200));
    // The DIB form is offered byte for byte as packed.
    const QByteArray raw = mime->data(kDibMimeType);
    EXPECT_EQ(std::vector<std::uint8_t>(raw.begin(), raw.end()), dib);
    const QByteArray bmp = mime->data(kBmpMimeType);
    // The BMP file form is the DIB behind a 14-byte file header that starts with the BMP
    // signature.
    ASSERT_EQ(static_cast<std::size_t>(bmp.size()), dib.size() + 14);
    EXPECT_TRUE(bmp.startsWith(QByteArrayView(kBmpSignature)));
}

TEST(ClipboardTest, RefusesBytesThatAreNoBitmap) {
    // Three bytes give a null image, and no bytes give an empty file form.
    EXPECT_TRUE(ImageFromDib({1, 2, 3}).isNull());
    EXPECT_TRUE(BmpFileFromDib({}).isEmpty());
}

TEST(HelpViewerTest, OpensEveryContextAndFailsWithoutADocument) {
    EnsureQtApp();
    HelpViewer viewer(":/vellum/help/vellum.html");
    // For each context, the topic must load, its anchor must be the URL fragment, and the anchor
    // must appear in the loaded HTML. SCOPED_TRACE names the context that fails.
    for (const int context : {kHelpMain, kHelpEffects, kHelpMedian, kHelpSwap, kHelpCoring}) {
        SCOPED_TRACE(context);
        ASSERT_TRUE(viewer.ShowTopic(context));
        EXPECT_EQ(viewer.source().fragment(), HelpViewer::AnchorFor(context));
        EXPECT_TRUE(viewer.toHtml().contains(HelpViewer::AnchorFor(context)));
    }
    // A path with no file behind it makes ShowTopic return false.
    HelpViewer missing("/nonexistent/vellum.html");
    EXPECT_FALSE(missing.ShowTopic(kHelpMain));
}

}  // namespace
