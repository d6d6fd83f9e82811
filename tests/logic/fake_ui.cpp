// SPDX-License-Identifier: MIT
#include "fake_ui.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "logic/app/control_ids.h"
#include "logic/app/dialog_templates.h"

// ---- FakeSettingsStore

bool FakeSettingsStore::KeyExists(const std::string& keyPath) {
    // The "open" entry is logged before the lookup, so a test can check the order of settings
    // access even when the key is absent. Only the key map is consulted, never its values.
    log.push_back("open");
    return keys.count(keyPath) != 0;
}

bool FakeSettingsStore::CreateKey(const std::string& keyPath, const std::string& classText) {
    // The attempt is logged before failCreate is checked, so a failed create still shows in the
    // log. The log holds only classText, not the key path.
    log.push_back("create " + classText);
    if (failCreate) {
        return false;
    }
    // operator[] inserts an empty value map for a new path and leaves an existing key's values as
    // they are, so creating the same key twice does no harm.
    keys[keyPath];
    return true;
}

bool FakeSettingsStore::QueryString(const std::string& keyPath, const std::string& name,
                                    std::string& value) {
    log.push_back("read " + name);
    // A read fails if either the key or the named value is missing, and value is then left
    // unchanged.
    const auto key = keys.find(keyPath);
    if (key == keys.end()) {
        return false;
    }
    const auto found = key->second.find(name);
    if (found == key->second.end()) {
        return false;
    }
    value = found->second;
    return true;
}

bool FakeSettingsStore::SetString(const std::string& keyPath, const std::string& name,
                                  const std::string& text) {
    log.push_back("write " + name + "=" + text);
    // operator[] creates the key path on demand, so a write works even if CreateKey never ran, and
    // it always reports success.
    keys[keyPath][name] = text;
    return true;
}

// ---- FakeDialog

FakeDialog::FakeDialog(FakeUi& ui, int templateId, DialogHandler& handler)
    : ControlStates(templateId), m_ui(ui), m_handler(handler) {
    // Registering here lets FakeUi::Dialog and HasDialog find the dialog, and the destructor takes
    // it out again. So m_liveDialogs holds just the dialogs whose objects still exist.
    m_ui.m_liveDialogs.push_back(this);
}

FakeDialog::~FakeDialog() {
    auto& live = m_ui.m_liveDialogs;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void FakeDialog::Click(int id) {
    // Only ids in the template are checked for being enabled. An unknown id still goes to
    // ControlStates::Click, just without the expectation.
    if (Template().Find(id) != nullptr) {
        EXPECT_TRUE(IsEnabled(id)) << "clicked a disabled control " << id;
    }
    ControlStates::Click(id, m_handler);
}

void FakeDialog::MoveTrack(int id, int position) {
    SetTrackPos(id, position);
    const ControlTemplate* control = Template().Find(id);
    // A control with the vertical style gets OnVScroll. Any other control, including an id the
    // template does not hold (control is null), is reported as a horizontal scroll.
    if (control && (control->style & kStyleVertical) != 0) {
        m_handler.OnVScroll(id);
    } else {
        m_handler.OnHScroll(id);
    }
}

void FakeDialog::SetProgressPos(int id, int position) {
    ControlStates::SetProgressPos(id, position);
    // The hook runs after the position is stored, which lets a test act in the middle of a long
    // pass, as NoOtherCommandStartsWhileAPassRuns does.
    if (m_ui.onProgress) {
        m_ui.onProgress();
    }
}

// ---- recording surfaces

void RecordingSurface::DrawBitmap(const Bitmap& bitmap, int x, int y) {
    // Only the bitmap's address is kept, so an entry is meaningful only while the caller's bitmap
    // lives.
    draws.push_back({&bitmap, x, y});
}

void RecordingCanvas::DrawSegment(int x1, int y1, int x2, int y2) {
    // Each call becomes one text line. For example, DrawSegment(43, 52, 43, 52) records "segment
    // 43,52 43,52", which the tests search for verbatim.
    calls.push_back("segment " + std::to_string(x1) + "," + std::to_string(y1) + " " +
                    std::to_string(x2) + "," + std::to_string(y2));
}

void RecordingCanvas::SelectFont(int height, int width, const std::string& face) {
    calls.push_back("font " + std::to_string(height) + "x" + std::to_string(width) + " " + face);
}

void RecordingCanvas::RestoreFont() {
    calls.push_back("restore font");
}

void RecordingCanvas::TextOut(int x, int y, const std::string& text) {
    calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text);
}

// ---- FakeFrameWindow

FakeFrameWindow::FakeFrameWindow(std::string windowTitle, WindowRect outerRect, bool isPicture)
    : title(std::move(windowTitle)), outer(outerRect), picture(isPicture) {}

void FakeFrameWindow::SetScrollRange(ScrollBar bar, int minimum, int maximum, bool redraw) {
    // Index 0 is horizontal and 1 vertical, selecting both the array slot and the letter in the
    // log. For example, SetScrollRange(Vertical, 0, 100, true) logs "range v 0..100 redraw".
    const int b = bar == ScrollBar::Horizontal ? 0 : 1;
    rangeMin[b] = minimum;
    rangeMax[b] = maximum;
    log.push_back(std::string("range ") + (b ? "v " : "h ") + std::to_string(minimum) + ".." +
                  std::to_string(maximum) + (redraw ? " redraw" : ""));
}

void FakeFrameWindow::SetScrollPos(ScrollBar bar, int position, bool redraw) {
    const int b = bar == ScrollBar::Horizontal ? 0 : 1;
    pos[b] = position;
    log.push_back(std::string("pos ") + (b ? "v " : "h ") + std::to_string(position) +
                  (redraw ? " redraw" : ""));
}

void FakeFrameWindow::Invalidate(bool erase) {
    log.push_back(erase ? "invalidate erase" : "invalidate");
}

void FakeFrameWindow::Update() {
    // Update and RedrawNow paint synchronously, so paints and the last recording are up to date as
    // soon as the call returns.
    log.push_back("update");
    Paint();
}

void FakeFrameWindow::RedrawNow() {
    log.push_back("redraw now");
    Paint();
}

void FakeFrameWindow::Show() {
    log.push_back("show");
    visible = true;
    // The first size change comes when the window is shown: a client area
    // of the outer size less frame and caption.
    if (pictureEvents) {
        // Client size is the outer size less 13 across and 31 down. An outer rect of 50,50 to
        // 400,300 gives a client area of 337 by 219. Only picture windows receive this.
        pictureEvents->OnSize(outer.right - outer.left - 13, outer.bottom - outer.top - 31);
    }
}

void FakeFrameWindow::Destroy() {
    // In a void function ASSERT_FALSE returns early, so a second Destroy fails the test without
    // logging or notifying again.
    ASSERT_FALSE(destroyed);
    log.push_back("destroy");
    if (sharedEvents) {
        // sharedEvents points at FakeUi::events, so destroys from different windows land in one
        // list in the order they happened.
        sharedEvents->push_back(picture ? "destroy picture window" : "destroy plot window");
    }
    // The flags change before the handlers run. Resetting the handlers afterwards means later
    // Show, Resize and Paint calls reach no handler.
    destroyed = true;
    visible = false;
    if (pictureEvents) {
        pictureEvents->OnDestroy();
        pictureEvents.reset();
    }
    if (plotEvents) {
        plotEvents->OnDestroy();
        plotEvents.reset();
    }
}

void FakeFrameWindow::Resize(int clientWidth, int clientHeight) {
    // This is the inverse of the frame allowance in Show: a 100 by 50 client area gives an outer
    // rect 113 wide and 81 high.
    outer.right = outer.left + clientWidth + 13;
    outer.bottom = outer.top + clientHeight + 31;
    if (pictureEvents) {
        pictureEvents->OnSize(clientWidth, clientHeight);
    }
}

void FakeFrameWindow::ScrollH(int code, int thumb) {
    // pictureEvents is used without a check, so this and ScrollV are only for a picture window
    // that has not been destroyed.
    pictureEvents->OnHScroll(code, thumb);
}

void FakeFrameWindow::ScrollV(int code, int thumb) {
    pictureEvents->OnVScroll(code, thumb);
}

void FakeFrameWindow::Paint() {
    // The count rises on every paint, even when no handler is left to draw.
    ++paints;
    if (pictureEvents) {
        // A fresh recorder each time means lastSurface and lastCanvas hold only the most recent
        // paint.
        lastSurface = RecordingSurface();
        pictureEvents->OnPaint(lastSurface);
    }
    if (plotEvents) {
        lastCanvas = RecordingCanvas();
        plotEvents->OnPaint(lastCanvas);
    }
}

// ---- FakeUi

FakeUi::FakeUi() = default;

FakeUi::~FakeUi() = default;

void FakeUi::ShowMessageBox(const std::string& text) {
    messages.push_back(text);
    events.push_back("message " + text);
}

std::optional<std::string> FakeUi::AskFileName(const FileDialogRequest& request) {
    // The request is recorded before an answer is taken, so even a failed dialog can be inspected.
    fileRequests.push_back(request);
    events.push_back(request.open ? "open dialog" : "save dialog");
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "a file dialog came with no answer queued";
        return std::nullopt;
    }
    // Answers are used first in, first out. A queued nullopt plays the user cancelling.
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::unique_ptr<DialogView> FakeUi::CreateModelessDialog(int templateId, DialogHandler& handler) {
    events.push_back("create dialog " + std::to_string(templateId));
    // Progress dialogs are also counted on their own.
    if (templateId == kProgressTemplate) {
        progressCreations.push_back(templateId);
    }
    auto dialog = std::make_unique<FakeDialog>(*this, templateId, handler);
    // OnInitDialog runs after the dialog is registered, so Dialog() can already find it during
    // init. The caller owns the returned object, and destroying it unregisters the dialog.
    handler.OnInitDialog(*dialog);
    return dialog;
}

int FakeUi::RunModalDialog(int templateId, DialogHandler& handler) {
    modalRuns.push_back(templateId);
    events.push_back("modal " + std::to_string(templateId));
    // The modal dialog lives on this stack frame. It is shown, initialised and scripted, and it
    // unregisters when the function returns.
    FakeDialog dialog(*this, templateId, handler);
    dialog.Show();
    handler.OnInitDialog(dialog);
    // operator[] makes an empty queue for a template with no scripts. Each run uses up one script,
    // first in, first out.
    auto& scripts = modalScripts[templateId];
    if (!scripts.empty()) {
        auto script = std::move(scripts.front());
        scripts.pop_front();
        script(dialog);
    }
    if (!dialog.HasEnded()) {
        // Click still expects Cancel to be enabled, so a modal that disables Cancel and is not
        // ended by its script fails the test.
        dialog.Click(kIdCancel);  // the user closes it
    }
    // If the dialog still has not ended, the test fails, but the result is returned anyway.
    EXPECT_TRUE(dialog.HasEnded()) << "modal dialog " << templateId << " did not end";
    return dialog.GetResult();
}

FrameWindow& FakeUi::CreatePictureWindow(const std::string& title, const WindowRect& outer,
                                         std::unique_ptr<PictureWindowEvents> windowEvents) {
    events.push_back("create picture window");
    auto window = std::make_unique<FakeFrameWindow>(title, outer, true);
    window->pictureEvents = std::move(windowEvents);
    window->sharedEvents = &events;
    // m_windows keeps every window for the life of FakeUi, even after Destroy. Pointers from
    // OpenPlotWindow stay valid, and PlotWindows counts destroyed windows too.
    m_windows.push_back(std::move(window));
    return *m_windows.back();
}

FrameWindow& FakeUi::CreatePlotWindow(const std::string& title, const WindowRect& outer,
                                      std::unique_ptr<PlotWindowEvents> windowEvents) {
    events.push_back("create plot window");
    auto window = std::make_unique<FakeFrameWindow>(title, outer, false);
    window->plotEvents = std::move(windowEvents);
    window->sharedEvents = &events;
    m_windows.push_back(std::move(window));
    return *m_windows.back();
}

bool FakeUi::ShowHelp(int context) {
    helpContexts.push_back(context);
    // The context is recorded whether or not helpWorks lets the launch succeed.
    return helpWorks;
}

void FakeUi::CloseHelp() {
    ++helpCloses;
}

void FakeUi::CopyDibToClipboard(const std::vector<std::uint8_t>& packedDib) {
    clipboard = packedDib;
    ++clipboardCopies;
}

FakeDialog& FakeUi::Dialog(int templateId) {
    FakeDialog* found = nullptr;
    int count = 0;
    // Dialogs are matched by template id.
    for (FakeDialog* dialog : m_liveDialogs) {
        if (dialog->Template().id == templateId) {
            found = dialog;
            ++count;
        }
    }
    // Exactly one match is required. Zero matches or duplicates throw logic_error, whose message
    // gives the count found.
    if (count != 1) {
        throw std::logic_error("expected one live dialog " + std::to_string(templateId) +
                               ", found " + std::to_string(count));
    }
    return *found;
}

bool FakeUi::HasDialog(int templateId) const {
    // Unlike Dialog, this is true for one or for several live matches.
    return std::any_of(m_liveDialogs.begin(), m_liveDialogs.end(),
                       [&](FakeDialog* dialog) { return dialog->Template().id == templateId; });
}

std::vector<FakeFrameWindow*> FakeUi::PictureWindows() const {
    std::vector<FakeFrameWindow*> found;
    for (const auto& window : m_windows) {
        // Destroyed windows are included, in creation order.
        if (window->picture) {
            found.push_back(window.get());
        }
    }
    return found;
}

std::vector<FakeFrameWindow*> FakeUi::PlotWindows() const {
    std::vector<FakeFrameWindow*> found;
    for (const auto& window : m_windows) {
        if (!window->picture) {
            found.push_back(window.get());
        }
    }
    return found;
}

FakeFrameWindow* FakeUi::OpenPictureWindow() const {
    for (FakeFrameWindow* window : PictureWindows()) {
        // The first window in creation order that is not destroyed is returned, or nullptr if
        // there is none.
        if (!window->destroyed) {
            return window;
        }
    }
    return nullptr;
}

FakeFrameWindow* FakeUi::OpenPlotWindow() const {
    for (FakeFrameWindow* window : PlotWindows()) {
        if (!window->destroyed) {
            return window;
        }
    }
    return nullptr;
}

std::vector<std::string> FakeUi::TakeMessages() {
    std::vector<std::string> taken;
    // The swap hands over and empties messages, so each call returns only the messages since the
    // previous call.
    taken.swap(messages);
    return taken;
}
