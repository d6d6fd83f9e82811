// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/app/user_interface.h"

namespace vellum {

// The user interface without a screen: message boxes are printed on standard
// error, Open and Save dialogs answer with the file the step gave, windows
// exist only as their state, and the clipboard copy is kept for the step.
class HeadlessUi : public UserInterface {
  public:
    explicit HeadlessUi(SettingsStore& settings);
    ~HeadlessUi() override;

    void ShowMessageBox(const std::string& text) override;
    std::optional<std::string> AskFileName(const FileDialogRequest& request) override;
    std::unique_ptr<DialogView> CreateModelessDialog(int templateId,
                                                     DialogHandler& handler) override;
    int RunModalDialog(int templateId, DialogHandler& handler) override;
    FrameWindow& CreatePictureWindow(const std::string& title, const WindowRect& outer,
                                     std::unique_ptr<PictureWindowEvents> events) override;
    FrameWindow& CreatePlotWindow(const std::string& title, const WindowRect& outer,
                                  std::unique_ptr<PlotWindowEvents> events) override;
    bool ShowHelp(int context) override;
    void CloseHelp() override {}
    void CopyDibToClipboard(const std::vector<std::uint8_t>& packedDib) override;
    SettingsStore& Settings() override { return m_settings; }

    // The answer of the next file dialog.
    void SetFileAnswer(std::string path) { m_fileAnswer = std::move(path); }
    // What the user does in the next modal dialog, once it is initialised.
    void SetModalScript(std::function<void(DialogView&, DialogHandler&)> script) {
        m_modalScript = std::move(script);
    }
    // Whether message boxes are printed as they are shown (a single run) or
    // only kept for TakeMessages (a batch, which reports them itself).
    void SetPrintMessages(bool print) { m_printMessages = print; }
    // Messages shown since the last call, taken.
    std::vector<std::string> TakeMessages();
    std::optional<std::vector<std::uint8_t>> TakeClipboard();

  private:
    SettingsStore& m_settings;
    bool m_printMessages = true;
    std::optional<std::string> m_fileAnswer;
    std::function<void(DialogView&, DialogHandler&)> m_modalScript;
    std::vector<std::string> m_messages;
    std::optional<std::vector<std::uint8_t>> m_clipboard;
    std::vector<std::unique_ptr<FrameWindow>> m_windows;
};

// The full path a file dialog hands back when `path` is chosen.
std::string DialogPath(const std::string& path);

}  // namespace vellum
