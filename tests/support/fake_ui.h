// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/app/control_states.h"
#include "logic/app/memory_window.h"
#include "logic/app/user_interface.h"
#include "support/fake_settings_store.h"
#include "support/recorders.h"

namespace vellum {

class FakeUi;

// A dialog window in memory; clicking sends the command to its handler.
class FakeDialog : public ControlStates {
  public:
    FakeDialog(FakeUi& ui, int templateId, DialogHandler& handler);
    ~FakeDialog() override;

    DialogHandler& Handler() { return m_handler; }
    // A click on a button, or on a check box or radio button (which changes
    // its own state first, as automatic controls do).
    void Click(int id);
    // The user moves a track bar.
    void MoveTrack(int id, int position);
    // A pass advancing its progress bar: the user interface's onProgress
    // runs here, inside the pass, as window events do.
    void SetProgressPos(int id, int position) override;

  private:
    FakeUi& m_ui;
    DialogHandler& m_handler;
};

// A frame window in memory that records what the program does with it. It
// keeps its record after it is destroyed.
class FakeFrameWindow : public MemoryWindow {
  public:
    FakeFrameWindow(std::string title, const WindowRect& outer,
                    std::unique_ptr<PictureWindowEvents> pictureEvents,
                    std::unique_ptr<PlotWindowEvents> plotEvents,
                    std::vector<std::string>& sharedEvents);

    void SetScrollRange(ScrollBar bar, int minimum, int maximum, bool redraw) override;
    void SetScrollPos(ScrollBar bar, int position, bool redraw) override;
    void Invalidate(bool erase) override;
    void Update() override;
    void RedrawNow() override;
    void Show() override;
    void Destroy() override;
    void PreviewSettingsChanged() override { log.push_back("preview settings"); }
    void ShowPreview() override { log.push_back("show preview"); }

    // The user closes it.
    void CloseByUser() { Destroy(); }

    bool picture;
    bool visible = false;
    bool destroyed = false;
    int rangeMin[2] = {0, 0};
    int rangeMax[2] = {0, 0};
    int pos[2] = {0, 0};
    int paints = 0;
    std::vector<std::string> log;
    RecordingSurface lastSurface;
    RecordingCanvas lastCanvas;

  private:
    void Paint() override;

    std::vector<std::string>& m_sharedEvents;  // the user interface's event list
};

// The whole user interface in memory: answers Open and Save dialogs from a
// queue and records message boxes, dialogs, windows, help and clipboard.
class FakeUi : public UserInterface {
  public:
    FakeUi();
    ~FakeUi() override;

    void ShowMessageBox(const std::string& text) override;
    void ShowMessageBoxWithDetail(const std::string& text, const std::string& detail) override;
    std::optional<std::string> AskFileName(const FileDialogRequest& request) override;
    std::unique_ptr<DialogView> CreateModelessDialog(int templateId,
                                                     DialogHandler& handler) override;
    int RunModalDialog(int templateId, DialogHandler& handler) override;
    FrameWindow& CreatePictureWindow(const std::string& title, const WindowRect& outer,
                                     std::unique_ptr<PictureWindowEvents> windowEvents) override;
    FrameWindow& CreatePlotWindow(const std::string& title, const WindowRect& outer,
                                  std::unique_ptr<PlotWindowEvents> windowEvents) override;
    bool ShowHelp(int context) override;
    void CloseHelp() override;
    void CopyDibToClipboard(const std::vector<std::uint8_t>& packedDib) override;
    SettingsStore& Settings() override { return settings; }

    // The user's answer to the next Open or Save dialog; nothing = Cancel.
    void Answer(std::optional<std::string> path) { fileAnswers.push_back(std::move(path)); }
    // What the user does in the next modal dialog of that template.
    void OnModal(int templateId, std::function<void(FakeDialog&)> script) {
        modalScripts[templateId].push_back(std::move(script));
    }
    // The live modeless dialog of a template (exactly one expected).
    FakeDialog& Dialog(int templateId);
    bool HasDialog(int templateId) const;
    // The windows ever created, oldest first, and the open ones.
    std::vector<FakeFrameWindow*> PictureWindows() const;
    std::vector<FakeFrameWindow*> PlotWindows() const;
    FakeFrameWindow* OpenPictureWindow() const;
    FakeFrameWindow* OpenPlotWindow() const;
    // Takes the recorded messages and clears them.
    std::vector<std::string> TakeMessages();
    // The details of the messages shown with one, taken likewise.
    std::vector<std::string> TakeDetails();

    std::vector<std::string> messages;
    std::vector<std::string> details;
    std::deque<std::optional<std::string>> fileAnswers;
    std::vector<FileDialogRequest> fileRequests;
    std::map<int, std::deque<std::function<void(FakeDialog&)>>> modalScripts;
    std::vector<int> modalRuns;
    std::vector<int> progressCreations;
    std::function<void()> onProgress;  // called at every progress step
    std::vector<int> helpContexts;
    bool helpWorks = true;
    int helpCloses = 0;
    // A file dialog with no answer queued is cancelled instead of failing the
    // test (for the fuzz targets, which answer only the dialogs they expect).
    bool cancelUnanswered = false;
    std::vector<std::uint8_t> clipboard;
    int clipboardCopies = 0;
    FakeSettingsStore settings;
    // Every event in order, across windows and dialogs: "message ...",
    // "create picture", "destroy plot", ...
    std::vector<std::string> events;

  private:
    friend class FakeDialog;
    std::vector<FakeDialog*> m_liveDialogs;
    std::vector<std::unique_ptr<FakeFrameWindow>> m_windows;
};

}  // namespace vellum
