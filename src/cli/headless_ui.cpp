// SPDX-License-Identifier: MIT
#include "cli/headless_ui.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "logic/app/control_ids.h"
#include "logic/app/control_states.h"
#include "logic/app/memory_window.h"
#include "logic/app/message_line.h"

namespace vellum {

// An empty path comes back unchanged. Otherwise the path is made absolute against the current
// folder, so "out.png" run from /tmp becomes "/tmp/out.png". If that fails, the given text is
// returned as it stands.
std::string DialogPath(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.string();
}

HeadlessUi::HeadlessUi(SettingsStore& settings) : m_settings(settings) {}

HeadlessUi::~HeadlessUi() = default;

// The full text is always kept for TakeMessages, even when printing is off, so a single run and a
// batch both judge every message. Only the printed copy is squeezed onto one line.
void HeadlessUi::ShowMessageBox(const std::string& text) {
    if (m_printMessages) {
        const std::string line = MessageOnOneLine(text);
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    m_messages.push_back(text);
}

// The answer serves one dialog only. A second file dialog in the same step gets no answer, as if
// the user had cancelled.
std::optional<std::string> HeadlessUi::AskFileName(const FileDialogRequest& request) {
    (void)request;
    std::optional<std::string> answer = std::move(m_fileAnswer);
    // Moving out of an optional leaves it engaged with a moved-from string, so the reset is what
    // makes the next dialog find no answer.
    m_fileAnswer.reset();
    if (answer) {
        *answer = DialogPath(*answer);
    }
    return answer;
}

std::unique_ptr<DialogView> HeadlessUi::CreateModelessDialog(int templateId,
                                                             DialogHandler& handler) {
    auto view = std::make_unique<ControlStates>(templateId);
    handler.OnInitDialog(*view);
    return view;
}

int HeadlessUi::RunModalDialog(int templateId, DialogHandler& handler) {
    ControlStates view(templateId);
    handler.OnInitDialog(view);
    // The script is taken before it runs, so a modal dialog that the script itself opens finds no
    // script.
    if (m_modalScript) {
        auto script = std::move(m_modalScript);
        m_modalScript = nullptr;
        script(view, handler);
    }
    // A dialog that the script did not end gets a Cancel. If even that leaves it open, the result
    // is reported as Cancel.
    if (!view.HasEnded()) {
        handler.OnCommand(kIdCancel);
    }
    return view.HasEnded() ? view.GetResult() : kIdCancel;
}

FrameWindow& HeadlessUi::CreatePictureWindow(const std::string& title, const WindowRect& outer,
                                             std::unique_ptr<PictureWindowEvents> events) {
    // The window is owned by the UI for its whole life. The returned reference stays valid as the
    // vector grows, because only the unique_ptr moves.
    m_windows.push_back(std::make_unique<MemoryWindow>(title, outer, std::move(events), nullptr));
    return *m_windows.back();
}

FrameWindow& HeadlessUi::CreatePlotWindow(const std::string& title, const WindowRect& outer,
                                          std::unique_ptr<PlotWindowEvents> events) {
    m_windows.push_back(std::make_unique<MemoryWindow>(title, outer, nullptr, std::move(events)));
    return *m_windows.back();
}

bool HeadlessUi::ShowHelp(int context) {
    (void)context;
    return false;  // no help viewer without a screen
}

// The copy is held until TakeClipboard. A later copy replaces one that was not taken.
void HeadlessUi::CopyDibToClipboard(const std::vector<std::uint8_t>& packedDib) {
    m_clipboard = packedDib;
}

std::vector<std::string> HeadlessUi::TakeMessages() {
    std::vector<std::string> taken;
    // Swapping leaves the kept list empty, so each call returns only the messages shown since the
    // previous one.
    taken.swap(m_messages);
    return taken;
}

std::optional<std::vector<std::uint8_t>> HeadlessUi::TakeClipboard() {
    std::optional<std::vector<std::uint8_t>> taken = std::move(m_clipboard);
    m_clipboard.reset();
    return taken;
}

}  // namespace vellum
