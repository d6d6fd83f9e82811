// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/app/dialog_view.h"
#include "logic/app/frame_window.h"
#include "logic/app/settings_store.h"

namespace vellum {

// What an Open or Save dialog is asked to show.
struct FileDialogRequest {
    bool open = true;  // false: a Save dialog
    // Pairs of description and pattern separated by "|", ended by "||", e.g.
    // "PNG (.png)|*.png|All Files (*.*)|*.*||"; the first entry is selected.
    std::string filter;
    std::string initialName;       // proposed file name or path; may be empty
    std::string defaultExtension;  // ".jpg": added to a name typed without one; may be empty
    bool fileMustExist = true;     // Open only: false lets a name that does not exist be typed
    bool hideReadOnly = false;     // hide the read-only check box
    bool askBeforeOverwrite = false;
};

// Every operation the command logic needs from a user interface. A desktop
// front end implements it with windows, vellum-cli headlessly, the tests with
// recording fakes. All calls come on the one user-interface thread.
class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // A modal message box with the text and an OK button.
    virtual void ShowMessageBox(const std::string& text) = 0;
    // The same message with a detail: why it happened, in the system's or a
    // library's words, shown apart from the fixed text (a message box's
    // detail text; a line of its own on a terminal). Without a place for
    // it, the message alone.
    virtual void ShowMessageBoxWithDetail(const std::string& text, const std::string& detail) {
        (void)detail;
        ShowMessageBox(text);
    }
    // An Open or Save dialog; the chosen full path, or nothing on Cancel.
    virtual std::optional<std::string> AskFileName(const FileDialogRequest& request) = 0;

    // Creates a modeless dialog from a template, hidden, owned by the main
    // dialog; calls handler.OnInitDialog before returning. Destroying the
    // view destroys the window.
    virtual std::unique_ptr<DialogView> CreateModelessDialog(int templateId,
                                                             DialogHandler& handler) = 0;
    // Runs a dialog from a template modally (calling handler.OnInitDialog
    // first) until it ends; returns the result given to EndDialog.
    virtual int RunModalDialog(int templateId, DialogHandler& handler) = 0;

    // Top-level windows, created hidden. The window takes `events` over and
    // deletes it when the window is destroyed (by Destroy or by the user).
    // Picture window: caption, system menu with close box, thick frame,
    // minimise and maximise boxes, both scroll bars, no owner.
    virtual FrameWindow& CreatePictureWindow(const std::string& title, const WindowRect& outer,
                                             std::unique_ptr<PictureWindowEvents> events) = 0;
    // Frequency plot window: thick frame, caption without close, minimise or
    // maximise buttons where the platform allows it, owned by the main dialog.
    virtual FrameWindow& CreatePlotWindow(const std::string& title, const WindowRect& outer,
                                          std::unique_ptr<PlotWindowEvents> events) = 0;

    // Opens the help at a context number (1, 80, 81, 82, 83); false when the
    // help cannot be shown.
    virtual bool ShowHelp(int context) = 0;
    // Closes the help, if it is open.
    virtual void CloseHelp() = 0;

    // Puts a packed device-independent bitmap (header, palette, rows bottom
    // row first) on the clipboard; an unavailable clipboard is ignored.
    virtual void CopyDibToClipboard(const std::vector<std::uint8_t>& packedDib) = 0;

    // The store of the three default file names.
    virtual SettingsStore& Settings() = 0;
};

}  // namespace vellum
