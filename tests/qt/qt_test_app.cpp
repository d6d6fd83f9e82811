// SPDX-License-Identifier: MIT
#include "qt_test_app.h"

#include <QApplication>

void EnsureQtApp() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "vellum-test";
    static char* argv[] = {name, nullptr};
    // Off screen unless a test run asks for a real display (the window
    // manager test runs under Xvfb with VELLUM_TEST_PLATFORM=xcb).
    const QByteArray platform = qgetenv("VELLUM_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    // Never destroyed: the windows of the tests may outlive their fixtures
    // until exit, and nothing must touch a destroyed application then.
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
}

std::optional<std::string> ScriptedPrompter::AskFileName(const FileDialogRequest& request,
                                                         QWidget*) {
    requests.push_back(request);
    if (answers.empty())
        return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedPrompter::ShowMessageBox(const QString& text, QWidget*) {
    messages.push_back(text.toStdString());
}
