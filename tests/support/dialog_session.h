// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/picture/bitmap.h"
#include "logic/app/control_ids.h"
#include "logic/app/vellum_dlg.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

// A user's session with the main dialog: the dialog opened on a user
// interface in memory, a folder for the files the test writes, and the
// user's actions as one-line helpers.
class DialogSession : public ::testing::Test {
  protected:
    DialogSession();
    ~DialogSession() override;

    // A 32-bit BMP file whose pixel (x, y) is colour(x, y) = 0xRRGGBB.
    std::string WritePicture(const std::string& name, int width, int height,
                             const std::function<std::uint32_t(int, int)>& colour);
    // A small picture with varied colours, so filters change it.
    std::string WriteTestPicture(const std::string& name, int width = 7, int height = 5);
    std::string WriteFilter(const std::string& name, const std::string& text);
    // The picture as the core reads it.
    static void ReadPicture(const std::string& path, Bitmap& bitmap);
    static std::vector<std::uint8_t> Pixels(const Bitmap& bitmap);

    void Click(int id) { m_main.Click(id); }
    void ClickWithFile(int id, const std::string& path) {
        m_ui.Answer(path);
        m_main.Click(id);
    }
    void ClickAndCancel(int id) {
        m_ui.Answer(std::nullopt);
        m_main.Click(id);
    }
    void LoadPicture(const std::string& path) { ClickWithFile(kIdLoadPicture, path); }
    void SelectFilter(const std::string& path) { ClickWithFile(kIdSelectFilter, path); }
    std::vector<std::string> Messages() { return m_ui.TakeMessages(); }
    const std::string& Label(int id) const { return m_main.GetLabelText(id); }

    TempDir m_dir;
    FakeUi m_ui;
    CVellumDlg m_dialog;
    FakeDialog m_main;
};
