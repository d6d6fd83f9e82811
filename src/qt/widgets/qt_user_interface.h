// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "logic/app/user_interface.h"

class QWidget;

namespace vellum {

class DesignWindow;
class HelpViewer;
class Prompter;
class TemplateDialog;

// The user-interface operations with Qt widgets: dialogs built from the
// templates, the picture and plot windows, file dialogs and message boxes
// (through a replaceable Prompter), the help viewer, the clipboard and the
// settings store.
//
// The widgets and the logic classes they present (the names differ because
// the logic keeps the program's own class names):
//   TemplateDialog (template_dialog.h)  CVellumDlg, CEffectsDlg, CMedianDlg,
//                                       CSwapDlg, CCoringDlg, CAboutDlg,
//                                       CProgressDlg: any DialogHandler
//   PictureWindow (picture_window.h)    CPicWnd (logic/picture/picture_window.h)
//   PlotWindow (plot_window.h)          CLumenDataWindow
//                                       (logic/response/lumen_data_window.h)
//   QSettingsStore (gui/qsettings_store.h)  RegistryKey's SettingsStore
class QtUserInterface : public UserInterface {
  public:
    // `settings` is the store of the default file names.
    explicit QtUserInterface(std::unique_ptr<SettingsStore> settings);
    ~QtUserInterface() override;

    // Replaces the file dialogs and message boxes (tests answer them).
    void SetPrompter(std::unique_ptr<Prompter> prompter);
    // The main dialog's About entry: called with the system command 16;
    // returns true when the command was handled.
    void SetSystemCommandHandler(std::function<bool(int)> handler);
    // Answers the next Open dialog with `path` without showing it.
    void AnswerNextFileDialog(const std::string& path);
    // Where the help document is (a resource path by default).
    void SetHelpDocument(const QString& document) { m_helpDocument = document; }

    // The main dialog in three steps (RunModalDialog does all three): build
    // and show it, run it until it ends, and destroy it with the windows that
    // are still open.
    TemplateDialog& BeginMainDialog(DialogHandler& handler);
    int RunMainDialog();
    void EndMainDialog();

    // Opens each file as a drop on the main dialog does (a picture, a filter
    // or a project, told apart by content), in order; relative paths are
    // taken from the current folder.
    void OpenFiles(const std::vector<std::string>& paths);

    // The main dialog while it runs, the live dialogs and windows.
    TemplateDialog* MainDialog() const { return m_main; }
    TemplateDialog* FindDialog(int templateId) const;
    HelpViewer* Help() const { return m_help; }
    // The filter designer: one window, made on first use and kept while the
    // main dialog lives; null before.
    DesignWindow* Designer() const { return m_designer; }
    // Opens the designer (the "Design..." button and Ctrl+D).
    void OpenDesigner();

    // UserInterface
    void ShowMessageBox(const std::string& text) override;
    void ShowMessageBoxWithDetail(const std::string& text, const std::string& detail) override;
    std::optional<std::string> AskFileName(const FileDialogRequest& request) override;
    std::unique_ptr<DialogView> CreateModelessDialog(int templateId,
                                                     DialogHandler& handler) override;
    int RunModalDialog(int templateId, DialogHandler& handler) override;
    FrameWindow& CreatePictureWindow(const std::string& title, const WindowRect& outer,
                                     std::unique_ptr<PictureWindowEvents> events) override;
    FrameWindow& CreatePlotWindow(const std::string& title, const WindowRect& outer,
                                  std::unique_ptr<PlotWindowEvents> events) override;
    bool ShowHelp(int context) override;
    void CloseHelp() override;
    void CopyDibToClipboard(const std::vector<std::uint8_t>& packedDib) override;
    SettingsStore& Settings() override { return *m_settings; }

  private:
    std::unique_ptr<TemplateDialog> BuildDialog(int templateId, DialogHandler& handler);
    void DecorateMainDialog(TemplateDialog& dialog);
    void LoadDropped(const std::string& path);
    void TrackFrame(QWidget& window);
    void DestroyFrameWindows();
    QWidget* ActiveOwner() const;
    void SetOwner(QWidget& window) const;

    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<Prompter> m_prompter;
    std::function<bool(int)> m_systemCommand;
    std::optional<std::string> m_nextFileAnswer;
    QIcon m_icon;
    QString m_helpDocument;
    TemplateDialog* m_main = nullptr;
    std::unique_ptr<TemplateDialog> m_mainOwned;
    std::vector<QPointer<TemplateDialog>> m_dialogs;  // dialogs made, newest last
    std::vector<QPointer<QWidget>> m_frames;          // open picture and plot windows
    HelpViewer* m_help = nullptr;
    DesignWindow* m_designer = nullptr;
};

}  // namespace vellum
