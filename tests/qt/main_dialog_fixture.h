// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "logic/app/memory_settings_store.h"
#include "logic/app/vellum_dlg.h"
#include "qt/widgets/qt_user_interface.h"
#include "qt/widgets/template_dialog.h"
#include "qt_test_app.h"

namespace vellum {

// The main dialog on screen, its file dialogs answered by a scripted
// prompter: the start of every test that clicks through the program.
class MainDialogFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApp();
        auto prompter = std::make_unique<ScriptedPrompter>();
        m_prompter = prompter.get();
        m_ui.SetPrompter(std::move(prompter));
        m_main = &m_ui.BeginMainDialog(m_dialog);
    }

    void TearDown() override { m_ui.EndMainDialog(); }

    void Click(int id) { QTest::mouseClick(m_main->Control(id), Qt::LeftButton); }

    QtAppGuard m_app;
    QtUserInterface m_ui{std::make_unique<MemorySettingsStore>()};
    ScriptedPrompter* m_prompter = nullptr;
    CVellumDlg m_dialog{m_ui};
    TemplateDialog* m_main = nullptr;
};

}  // namespace vellum
