// SPDX-License-Identifier: MIT
// The desktop program: the main dialog, run modally; the program ends with it.
// Files named on the command line open as if dropped on the dialog.
#include <QApplication>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "core/common/interrupt_cleanup.h"
#include "logic/app/control_ids.h"
#include "logic/app/vellum_dlg.h"
#include "qt/gui/qsettings_store.h"
#include "qt/widgets/qt_user_interface.h"

using namespace vellum;

int main(int argc, char** argv) {
    // A save cut short by Ctrl+C or a logout leaves no temporary file behind.
    CleanUpTemporaryFilesOnInterrupt();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Quorvex");
    QApplication::setApplicationName("Vellum");
    QApplication::setApplicationVersion("1.20");
    QApplication::setDesktopFileName("vellum");
    QApplication::setQuitOnLastWindowClosed(false);

    QtUserInterface ui(std::make_unique<QSettingsStore>());
    CVellumDlg dialog(ui);
    ui.SetSystemCommandHandler([&dialog](int command) { return dialog.OnSysCommand(command); });
    // Every argument is a file: the program has no options.
    std::vector<std::string> files;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        files.push_back(arguments[i].toStdString());
    }
    if (!files.empty()) {
        QTimer::singleShot(0, &app, [&ui, files] { ui.OpenFiles(files); });
    }
    ui.RunModalDialog(kMainTemplate, dialog);
    return 0;
}
