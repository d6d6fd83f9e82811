// SPDX-License-Identifier: MIT
#include "support/fake_ui.h"

#include <algorithm>
#include <stdexcept>

#include "logic/app/control_ids.h"
#include "logic/app/dialog_templates.h"
#include "support/kit_failure.h"

namespace vellum {

// ---- FakeDialog

FakeDialog::FakeDialog(FakeUi& ui, int templateId, DialogHandler& handler)
    : ControlStates(templateId), m_ui(ui), m_handler(handler) {
    // Registering the dialog lets Dialog and HasDialog find it. The destructor unregisters it, so
    // the list holds only dialogs that still exist.
    m_ui.m_liveDialogs.push_back(this);
}

FakeDialog::~FakeDialog() {
    auto& live = m_ui.m_liveDialogs;
    // Erase-remove drops every entry equal to this.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void FakeDialog::Click(int id) {
    // Only controls found in the template are checked for being enabled. An id outside the
    // template goes straight to ControlStates::Click.
    if (Template().Find(id) != nullptr && !IsEnabled(id)) {
        KitFailure("clicked a disabled control " + std::to_string(id));
    }
    // If KitFailure returns, the click is still delivered.
    ControlStates::Click(id, m_handler);
}

void FakeDialog::MoveTrack(int id, int position) {
    // The position is stored before the handler hears of it, so the handler reads the new value. A
    // control with the vertical style calls OnVScroll. Anything else, including an id not in the
    // template, calls OnHScroll.
    SetTrackPos(id, position);
    const ControlTemplate* control = Template().Find(id);
    if (control && (control->style & kStyleVertical) != 0) {
        m_handler.OnVScroll(id);
    } else {
        m_handler.OnHScroll(id);
    }
}

void FakeDialog::SetProgressPos(int id, int position) {
    ControlStates::SetProgressPos(id, position);
    // onProgress runs after the new position is stored and inside the pass's own call, so a test
    // can act in the middle of a pass.
    if (m_ui.onProgress) {
        m_ui.onProgress();
    }
}

// ---- FakeFrameWindow

FakeFrameWindow::FakeFrameWindow(std::string title, const WindowRect& outer,
                                 std::unique_ptr<PictureWindowEvents> pictureEvents,
                                 std::unique_ptr<PlotWindowEvents> plotEvents,
                                 std::vector<std::string>& sharedEvents)
    : MemoryWindow(std::move(title), outer, std::move(pictureEvents), std::move(plotEvents)),
      picture(PictureEvents() != nullptr),
      m_sharedEvents(sharedEvents) {}

void FakeFrameWindow::SetScrollRange(ScrollBar bar, int minimum, int maximum, bool redraw) {
    // Index 0 is the horizontal bar and 1 the vertical one. The same indexes are used by rangeMin,
    // rangeMax and pos.
    const int b = bar == ScrollBar::kHorizontal ? 0 : 1;
    rangeMin[b] = minimum;
    rangeMax[b] = maximum;
    // An entry looks like "range v 0..99 redraw", and the suffix appears only when redraw is set.
    log.push_back(std::string("range ") + (b ? "v " : "h ") + std::to_string(minimum) + ".." +
                  std::to_string(maximum) + (redraw ? " redraw" : ""));
}

void FakeFrameWindow::SetScrollPos(ScrollBar bar, int position, bool redraw) {
    const int b = bar == ScrollBar::kHorizontal ? 0 : 1;
    pos[b] = position;
    // An entry looks like "pos h 12".
    log.push_back(std::string("pos ") + (b ? "v " : "h ") + std::to_string(position) +
                  (redraw ? " redraw" : ""));
}

void FakeFrameWindow::Invalidate(bool erase) {
    log.push_back(erase ? "invalidate erase" : "invalidate");
}

void FakeFrameWindow::Update() {
    log.push_back("update");
    MemoryWindow::Update();
}

void FakeFrameWindow::RedrawNow() {
    log.push_back("redraw now");
    MemoryWindow::RedrawNow();
}

void FakeFrameWindow::Show() {
    log.push_back("show");
    visible = true;
    MemoryWindow::Show();
}

void FakeFrameWindow::Destroy() {
    // A second Destroy is reported and returns before logging or calling the base. Both the log
    // and the shared events then hold exactly one destroy for each window.
    if (destroyed) {
        KitFailure("destroyed a window twice: " + Title());
        return;
    }
    log.push_back("destroy");
    // The shared entry names the kind of window, so events stay readable when picture and plot
    // windows are mixed.
    m_sharedEvents.push_back(picture ? "destroy picture window" : "destroy plot window");
    destroyed = true;
    visible = false;
    MemoryWindow::Destroy();
}

void FakeFrameWindow::Paint() {
    ++paints;
    // Fresh recorders replace the previous ones, so lastSurface and lastCanvas hold only the
    // latest paint, while paints counts all of them.
    lastSurface = RecordingSurface();
    lastCanvas = RecordingCanvas();
    PaintWith(lastSurface, lastCanvas);
}

// ---- FakeUi

FakeUi::FakeUi() = default;

FakeUi::~FakeUi() = default;

void FakeUi::ShowMessageBox(const std::string& text) {
    messages.push_back(text);
    events.push_back("message " + text);
}

void FakeUi::ShowMessageBoxWithDetail(const std::string& text, const std::string& detail) {
    ShowMessageBox(text);
    // details grows only here, so its indexes do not line up with messages when plain message
    // boxes come in between.
    details.push_back(detail);
}

std::optional<std::string> FakeUi::AskFileName(const FileDialogRequest& request) {
    // The request and its event are recorded before any answer is looked up, so a cancelled or
    // unanswered dialog still leaves a trace.
    fileRequests.push_back(request);
    events.push_back(request.open ? "open dialog" : "save dialog");
    // With an empty queue the result is Cancel (nullopt), reported as a misuse unless
    // cancelUnanswered is set. A queued nullopt also cancels, without being a misuse.
    if (fileAnswers.empty()) {
        if (!cancelUnanswered) {
            KitFailure("a file dialog came with no answer queued");
        }
        return std::nullopt;
    }
    std::optional<std::string> answer = fileAnswers.front();
    // Answers are used first in, first out, one per dialog.
    fileAnswers.pop_front();
    return answer;
}

std::unique_ptr<DialogView> FakeUi::CreateModelessDialog(int templateId, DialogHandler& handler) {
    events.push_back("create dialog " + std::to_string(templateId));
    if (templateId == kProgressTemplate) {
        progressCreations.push_back(templateId);
    }
    // OnInitDialog runs before the view is returned, as with a real dialog. This fake does not
    // call Show on it.
    auto dialog = std::make_unique<FakeDialog>(*this, templateId, handler);
    handler.OnInitDialog(*dialog);
    return dialog;
}

int FakeUi::RunModalDialog(int templateId, DialogHandler& handler) {
    modalRuns.push_back(templateId);
    events.push_back("modal " + std::to_string(templateId));
    // The modal dialog lives on this stack frame, so it is registered as live only for the length
    // of the call.
    FakeDialog dialog(*this, templateId, handler);
    dialog.Show();
    handler.OnInitDialog(dialog);
    // Scripts are kept per template and used one per run, oldest first. A run with no script left
    // goes straight to the Cancel click below.
    auto& scripts = modalScripts[templateId];
    if (!scripts.empty()) {
        auto script = std::move(scripts.front());
        scripts.pop_front();
        script(dialog);
    }
    // If the script left the dialog open, a Cancel click closes it. If even that does not end it,
    // the run is reported as a misuse.
    if (!dialog.HasEnded()) {
        dialog.Click(kIdCancel);  // the user closes it
    }
    if (!dialog.HasEnded()) {
        KitFailure("modal dialog " + std::to_string(templateId) + " did not end");
    }
    return dialog.GetResult();
}

FrameWindow& FakeUi::CreatePictureWindow(const std::string& title, const WindowRect& outer,
                                         std::unique_ptr<PictureWindowEvents> windowEvents) {
    events.push_back("create picture window");
    // The windows stay owned by m_windows for the life of the FakeUi and are never removed, not
    // even after Destroy. Returned references therefore stay valid, and the records outlive the
    // window.
    m_windows.push_back(
        std::make_unique<FakeFrameWindow>(title, outer, std::move(windowEvents), nullptr, events));
    return *m_windows.back();
}

FrameWindow& FakeUi::CreatePlotWindow(const std::string& title, const WindowRect& outer,
                                      std::unique_ptr<PlotWindowEvents> windowEvents) {
    events.push_back("create plot window");
    m_windows.push_back(
        std::make_unique<FakeFrameWindow>(title, outer, nullptr, std::move(windowEvents), events));
    return *m_windows.back();
}

bool FakeUi::ShowHelp(int context) {
    helpContexts.push_back(context);
    return helpWorks;
}

void FakeUi::CloseHelp() {
    ++helpCloses;
}

void FakeUi::CopyDibToClipboard(const std::vector<std::uint8_t>& packedDib) {
    clipboard = packedDib;
    ++clipboardCopies;
}

// This throws std::logic_error unless exactly one live dialog has that template id. With none, the
// message reads "found 0".
FakeDialog& FakeUi::Dialog(int templateId) {
    FakeDialog* found = nullptr;
    int count = 0;
    for (FakeDialog* dialog : m_liveDialogs) {
        if (dialog->Template().id == templateId) {
            found = dialog;
            ++count;
        }
    }
    if (count != 1) {
        throw std::logic_error("expected one live dialog " + std::to_string(templateId) +
                               ", found " + std::to_string(count));
    }
    return *found;
}

bool FakeUi::HasDialog(int templateId) const {
    return std::any_of(m_liveDialogs.begin(), m_liveDialogs.end(),
                       [&](FakeDialog* dialog) { return dialog->Template().id == templateId; });
}

std::vector<FakeFrameWindow*> FakeUi::PictureWindows() const {
    std::vector<FakeFrameWindow*> found;
    for (const auto& window : m_windows) {
        // Each window's picture flag was set at construction from whether it got picture events,
        // and that flag splits the two lists.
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

// This is the oldest picture window not yet destroyed, or null when every one is closed.
FakeFrameWindow* FakeUi::OpenPictureWindow() const {
    for (FakeFrameWindow* window : PictureWindows()) {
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
    // Swapping hands back the recorded messages and leaves the member empty in a single step.
    taken.swap(messages);
    return taken;
}

std::vector<std::string> FakeUi::TakeDetails() {
    std::vector<std::string> taken;
    taken.swap(details);
    return taken;
}

}  // namespace vellum
