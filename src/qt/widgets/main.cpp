// SPDX-License-Identifier: MIT
// The desktop program: the main dialog, run modally; the program ends with it.
#include <QApplication>
#include <memory>

#include "logic/app/control_ids.h"
#include "logic/app/vellum_dlg.h"
#include "qt/gui/qsettings_store.h"
#include "qt/widgets/qt_user_interface.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Quorvex");
    QApplication::setApplicationName("Vellum");
    QApplication::setApplicationVersion("1.20");
    QApplication::setDesktopFileName("vellum");
    QApplication::setQuitOnLastWindowClosed(false);

    QtUserInterface ui(std::make_unique<QSettingsStore>());
    CVellumDlg dialog(ui);
    ui.SetSystemCommandHandler([&dialog](int command) { return dialog.OnSysCommand(command); });
    ui.RunModalDialog(kMainTemplate, dialog);
    return 0;
}
