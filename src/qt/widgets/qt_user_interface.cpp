// SPDX-License-Identifier: MIT
#include "qt/widgets/qt_user_interface.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <algorithm>

#include "logic/app/control_ids.h"
#include "logic/app/dialog_templates.h"
#include "logic/app/dropped_file_command.h"
#include "qt/widgets/app_icon.h"
#include "qt/widgets/clipboard_mime.h"
#include "qt/widgets/design_window.h"
#include "qt/widgets/dialog_units.h"
#include "qt/widgets/drop_loader.h"
#include "qt/widgets/file_dialogs.h"
#include "qt/widgets/frame_placement.h"
#include "qt/widgets/help_viewer.h"
#include "qt/widgets/input_blocker.h"
#include "qt/widgets/picture_window.h"
#include "qt/widgets/plot_window.h"
#include "qt/widgets/template_dialog.h"

namespace vellum {

namespace {

// A Qt resource path. It is read by the help viewer, which is made on the first ShowHelp, unless
// SetHelpDocument replaced it before then.
constexpr const char* kHelpDocument = ":/vellum/help/vellum.html";
constexpr const char* kAboutShortcut = "Ctrl+Shift+A";
constexpr const char* kDesignShortcut = "Ctrl+D";

// The "Design..." button sits in the main dialog's free space right of "Load
// And Mix", in the column of "Quit" and "Help" (dialog units).
void AddDesignButton(TemplateDialog& dialog, const std::function<void()>& open) {
    // The button's parent is the dialog, so it goes when the dialog goes. With auto-default off,
    // the button does not take over the Enter key when it has focus.
    auto* button = new QPushButton("Design...", &dialog);
    button->setObjectName("design-button");
    button->setAutoDefault(false);
    button->setToolTip(QString("Design a filter (%1)").arg(kDesignShortcut));
    const DialogUnits units(dialog.font());
    // The dialog units are converted with the dialog's own font, so the button scales with the
    // font just as the template's controls do.
    button->setGeometry(units.ToPixels(263, 27, 50, 14));
    // The dialog is the connection's context, so the connection ends when the dialog is destroyed.
    QObject::connect(button, &QPushButton::clicked, &dialog, open);
}

// The About box's lines below the version, in dialog units beside the icon.
void AddAboutText(TemplateDialog& dialog) {
    auto* text = new QLabel(
        "Tries one-dimensional FIR filters on still pictures:\n"
        "RGB or YUV, along rows or columns, with undo.\n"
        "Free software under the MIT licence.",
        &dialog);
    // Plain text, so the lines are never read as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setObjectName("about-text");
    const DialogUnits units(dialog.font());
    text->setGeometry(units.ToPixels(40, 27, 188, 36));
}

}  // namespace

QtUserInterface::QtUserInterface(std::unique_ptr<SettingsStore> settings)
    : m_settings(std::move(settings)),
      m_prompter(std::make_unique<WidgetPrompter>()),
      m_icon(AppIcon()),
      m_helpDocument(kHelpDocument) {
    // Set for the whole application, so windows without an icon of their own still show it.
    QApplication::setWindowIcon(m_icon);
}

QtUserInterface::~QtUserInterface() {
    // The frame windows go first, while the dialogs they report to still exist. The designer and
    // the help viewer are made without a Qt parent, so they are deleted here explicitly.
    DestroyFrameWindows();
    delete m_designer;
    delete m_help;
}

void QtUserInterface::SetPrompter(std::unique_ptr<Prompter> prompter) {
    m_prompter = std::move(prompter);
}

void QtUserInterface::SetSystemCommandHandler(std::function<bool(int)> handler) {
    m_systemCommand = std::move(handler);
}

void QtUserInterface::AnswerNextFileDialog(const std::string& path) {
    m_nextFileAnswer = path;
}

TemplateDialog* QtUserInterface::FindDialog(int templateId) const {
    // The search runs newest first and skips dialogs that have already been destroyed (their null
    // QPointer). When several dialogs share a template, the newest one is returned.
    for (auto it = m_dialogs.rbegin(); it != m_dialogs.rend(); ++it) {
        if (*it && (*it)->TemplateId() == templateId)
            return it->data();
    }
    return nullptr;
}

QWidget* QtUserInterface::ActiveOwner() const {
    QWidget* active = QApplication::activeWindow();
    // Falls back to the main dialog when no window of the program is active. The result is null
    // before the main dialog exists.
    return active ? active : m_main;
}

void QtUserInterface::SetOwner(QWidget& window) const {
    // Owned windows stay above their owner; they are not Qt children, so
    // blocking the owner's input leaves them usable.
    if (!m_main || &window == m_main)
        return;
    // winId() makes the widget native, so windowHandle() is no longer null even for a window that
    // has not been shown yet. Without this, the transient parent could not be set before the first
    // show.
    window.winId();
    m_main->winId();
    if (window.windowHandle() && m_main->windowHandle()) {
        window.windowHandle()->setTransientParent(m_main->windowHandle());
    }
}

void QtUserInterface::ShowMessageBox(const std::string& text) {
    m_prompter->ShowMessageBox(QString::fromStdString(text), ActiveOwner());
}

void QtUserInterface::ShowMessageBoxWithDetail(const std::string& text, const std::string& detail) {
    m_prompter->ShowMessageBoxWithDetail(QString::fromStdString(text),
                                         QString::fromStdString(detail), ActiveOwner());
}

std::optional<std::string> QtUserInterface::AskFileName(const FileDialogRequest& request) {
    if (m_nextFileAnswer) {
        // Moving the string out leaves the optional engaged, holding an empty string. The reset is
        // what lets the next dialog be shown again.
        std::optional<std::string> answer = std::move(m_nextFileAnswer);
        m_nextFileAnswer.reset();
        return answer;
    }
    return m_prompter->AskFileName(request, ActiveOwner());
}

std::unique_ptr<TemplateDialog> QtUserInterface::BuildDialog(int templateId,
                                                             DialogHandler& handler) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(templateId);
    if (!dialogTemplate)
        return nullptr;
    auto dialog = std::make_unique<TemplateDialog>(*dialogTemplate, handler, m_icon);
    if (templateId == kAboutTemplate)
        AddAboutText(*dialog);
    SetOwner(*dialog);
    // Dialogs destroyed since the last build leave null entries; they are dropped before the new
    // dialog is appended last.
    m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), nullptr), m_dialogs.end());
    m_dialogs.emplace_back(dialog.get());
    return dialog;
}

std::unique_ptr<DialogView> QtUserInterface::CreateModelessDialog(int templateId,
                                                                  DialogHandler& handler) {
    std::unique_ptr<TemplateDialog> dialog = BuildDialog(templateId, handler);
    if (!dialog)
        return nullptr;
    handler.OnInitDialog(*dialog);
    return dialog;
}

int QtUserInterface::RunModalDialog(int templateId, DialogHandler& handler) {
    // The first request for the main template runs the whole life of the main dialog. Once a main
    // dialog exists, the same template is built as an ordinary modal dialog.
    if (templateId == kMainTemplate && !m_main) {
        BeginMainDialog(handler);
        const int result = RunMainDialog();
        EndMainDialog();
        return result;
    }
    // Owners of a modal dialog take no input while it runs: the window it was
    // opened from and the main dialog.
    std::vector<QWidget*> owners{m_main};
    QWidget* active = QApplication::activeWindow();
    if (active && active != m_main)
        owners.push_back(active);
    std::unique_ptr<TemplateDialog> dialog = BuildDialog(templateId, handler);
    if (!dialog)
        return -1;
    handler.OnInitDialog(*dialog);
    int result = 0;
    {
        InputBlocker blocker(owners);
        result = dialog->RunModal();
    }
    // The dialog itself is destroyed when `dialog` goes out of scope at the return, after
    // OnDestroy.
    handler.OnDestroy();
    return result;
}

TemplateDialog& QtUserInterface::BeginMainDialog(DialogHandler& handler) {
    // `m_mainOwned` owns the dialog. `m_main` is the pointer that the rest of this class tests to
    // see whether the main dialog is running.
    m_mainOwned = BuildDialog(kMainTemplate, handler);
    m_main = m_mainOwned.get();
    DecorateMainDialog(*m_main);
    handler.OnInitDialog(*m_main);
    // The dialog is shown before its loop runs. OpenDesigner then sees it as visible and places
    // the designer beside it.
    m_main->show();
    return *m_main;
}

int QtUserInterface::RunMainDialog() {
    // Returns -1 when BeginMainDialog has not been called.
    return m_main ? m_main->RunModal() : -1;
}

void QtUserInterface::EndMainDialog() {
    if (!m_main)
        return;
    // The order matters. The designer goes before the frame windows, the frame windows before the
    // handler's OnDestroy, and `m_main` is cleared before the dialog is freed, so nothing reached
    // from these steps sees a freed main dialog.
    m_main->hide();
    // The designer keeps its last design in the settings as it goes.
    delete m_designer;
    m_designer = nullptr;
    // The windows go with the program, telling the dialog as they go.
    DestroyFrameWindows();
    m_main->Handler().OnDestroy();
    m_main = nullptr;
    m_mainOwned.reset();
}

void QtUserInterface::DecorateMainDialog(TemplateDialog& dialog) {
    // There is no system menu to extend: the About entry sits in the dialog's
    // context menu and on a shortcut.
    auto* about = new QAction(kAboutMenuText, &dialog);
    about->setObjectName("about-action");
    about->setShortcut(QKeySequence(kAboutShortcut));
    // With a window shortcut, the key works only while the main dialog's window is active.
    about->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(about, &QAction::triggered, &dialog, [this] {
        // The handler's result is not used here. Without a handler, the About action does nothing.
        if (m_systemCommand)
            m_systemCommand(kIdmAboutBox);
    });
    dialog.addAction(about);
    auto* design = new QAction("Design a Filter...", &dialog);
    design->setObjectName("design-action");
    design->setShortcut(QKeySequence(kDesignShortcut));
    design->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(design, &QAction::triggered, &dialog, [this] { OpenDesigner(); });
    dialog.addAction(design);
    AddDesignButton(dialog, [this] { OpenDesigner(); });
    // A right-click on the dialog shows the actions added above, About and Design, as its context
    // menu.
    dialog.setContextMenuPolicy(Qt::ActionsContextMenu);
    new DropLoader(
        dialog, [this](const std::string& path) { LoadDropped(path); },
        [this] { return m_main && m_main->Handler().AcceptsCommands(); });
}

void QtUserInterface::OpenDesigner() {
    if (!m_designer) {
        // The main dialog's handler is the dialog the design goes to.
        auto* target = m_main ? dynamic_cast<DesignTarget*>(&m_main->Handler()) : nullptr;
        m_designer = new DesignWindow(*this, target);
        m_designer->setWindowIcon(m_icon);
        if (m_main && m_main->isVisible()) {
            // Too narrow beside the dialog for plots beside the parameters:
            // the plots go below them.
            m_designer->SetStacked(
                PlaceBesideOwner(*m_designer, *m_main, DesignWindow::kNarrowestStacked));
        }
    }
    // Every call shows, raises and activates the designer, so a hidden or buried designer comes to
    // the front each time.
    m_designer->show();
    m_designer->raise();
    m_designer->activateWindow();
}

void QtUserInterface::OpenFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // Each file goes through LoadDropped, so all of them are ignored while the main dialog is
        // missing or not accepting commands.
        LoadDropped(QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString());
    }
}

void QtUserInterface::LoadDropped(const std::string& path) {
    if (!m_main || !m_main->Handler().AcceptsCommands())
        return;
    // The command is chosen from the file. The path is then set as the answer to the file dialog
    // that the command would open, so the command runs as if the user had picked the file.
    const int command = DroppedFileCommand(path);
    AnswerNextFileDialog(path);
    m_main->Handler().OnCommand(command);
    // The reset covers a command that asked for no file, so the answer is not left over for a
    // later dialog.
    m_nextFileAnswer.reset();
}

FrameWindow& QtUserInterface::CreatePictureWindow(const std::string& title, const WindowRect& outer,
                                                  std::unique_ptr<PictureWindowEvents> events) {
    // Made without a Qt parent. The window is reached later only through `m_frames`.
    auto* window = new PictureWindow(QString::fromStdString(title), outer, std::move(events));
    window->setWindowIcon(m_icon);
    // Only picture windows get the settings store.
    window->SetSettings(&Settings());
    TrackFrame(*window);
    return *window;
}

FrameWindow& QtUserInterface::CreatePlotWindow(const std::string& title, const WindowRect& outer,
                                               std::unique_ptr<PlotWindowEvents> events) {
    auto* window = new PlotWindow(QString::fromStdString(title), outer, std::move(events));
    window->setWindowIcon(m_icon);
    // Only plot windows are kept above the main dialog; picture windows stay independent top-level
    // windows.
    SetOwner(*window);
    TrackFrame(*window);
    return *window;
}

void QtUserInterface::TrackFrame(QWidget& window) {
    // Closed windows leave null entries behind; drop them here, or a long
    // session of opening and closing windows grows the list without end.
    m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), nullptr), m_frames.end());
    m_frames.emplace_back(&window);
}

void QtUserInterface::DestroyFrameWindows() {
    // The list is moved out first, so a Destroy that opens or tracks a window does not change the
    // vector being walked. The clear gives the moved-from member a defined empty state.
    std::vector<QPointer<QWidget>> frames = std::move(m_frames);
    m_frames.clear();
    for (QPointer<QWidget>& frame : frames) {
        if (!frame)
            continue;
        // Only picture and plot windows are tracked. Each is destroyed through its FrameWindow
        // Destroy rather than by delete.
        if (auto* picture = qobject_cast<PictureWindow*>(frame.data())) {
            picture->Destroy();
        } else if (auto* plot = qobject_cast<PlotWindow*>(frame.data())) {
            plot->Destroy();
        }
    }
}

bool QtUserInterface::ShowHelp(int context) {
    if (!m_help) {
        // Made on the first request and kept until the destructor deletes it.
        m_help = new HelpViewer(m_helpDocument);
        m_help->setWindowIcon(m_icon);
    }
    return m_help->ShowTopic(context);
}

void QtUserInterface::CloseHelp() {
    // Closed, not deleted, so the next ShowHelp reuses the same viewer.
    if (m_help)
        m_help->close();
}

void QtUserInterface::CopyDibToClipboard(const std::vector<std::uint8_t>& packedDib) {
    QClipboard* clipboard = QApplication::clipboard();
    // With no clipboard, the copy is dropped silently.
    if (!clipboard)
        return;
    clipboard->setMimeData(MimeDataFromDib(packedDib));
}

}  // namespace vellum
