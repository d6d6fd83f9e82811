// SPDX-License-Identifier: MIT
// Load Picture, Reload Picture, Save Picture, To Clipboard, Show Picture and
// Hide Picture, and the picture window's opening and closing.
#include <cerrno>
#include <exception>
#include <new>
#include <system_error>

#include "core/common/utf8_text.h"
#include "core/picture/picture_files.h"
#include "core/picture/text_exception.h"
#include "logic/app/user_interface.h"
#include "logic/app/vellum_dlg.h"
#include "logic/picture/file_filters.h"
#include "logic/picture/path_names.h"
#include "logic/picture/picture_window.h"

namespace vellum {

bool CVellumDlg::ReadPictureFile(const std::string& path, Bitmap& target) {
    try {
        PictureReader reader;
        reader.ReadFile(path, target);
        return true;
    } catch (const CTextException& error) {
        Message("Error decoding " + FileNamePart(path) + "\r\n" + error.GetText());
    } catch (const std::exception& error) {
        Message("Error decoding " + FileNamePart(path) + "\r\n" + error.what());
    }
    return false;
}

void CVellumDlg::OnLoadPicture() {
    ReadDefaults();
    FileDialogRequest request;
    request.open = true;
    request.filter = kPictureOpenFilter;
    request.initialName = m_defaultMediaFileName;
    const std::optional<std::string> chosen = m_ui.AskFileName(request);
    if (!chosen) {
        return;
    }
    // Recorded before reading, so a file that fails still is proposed next time.
    m_defaultMediaFileName = *chosen;
    WriteDefaults();

    Bitmap fresh;
    if (!ReadPictureFile(*chosen, fresh)) {
        return;
    }
    m_pictureLoaded = true;
    m_pictureFileName = *chosen;
    ShowFreshPicture(std::move(fresh));
}

void CVellumDlg::OnReloadPicture() {
    if (m_pictureFileName.empty()) {
        Message("Nothing loaded yet");
        return;
    }
    Bitmap fresh;
    if (!ReadPictureFile(m_pictureFileName, fresh)) {
        return;
    }
    ShowFreshPicture(std::move(fresh));
}

void CVellumDlg::ShowFreshPicture(Bitmap&& fresh) {
    m_picture = std::move(fresh);
    RenewEngine();
    m_undo.Clear();
    m_undo.Push(m_picture);
    HidePictureWindow();
    ShowPictureWindow();
}

void CVellumDlg::OnSavePicture() {
    if (!m_pictureLoaded) {
        Message("No Picture to save");
        return;
    }
    FileDialogRequest request;
    request.open = false;
    request.filter = kPictureSaveFilter;
    request.defaultExtension = ".jpg";
    // Drops a three-letter extension with its dot; counted in characters, so
    // an accented name is never cut inside a letter.
    const std::size_t characters = CharacterCount(m_pictureFileName);
    request.initialName =
        characters > 4 ? FirstCharacters(m_pictureFileName, characters - 4) : std::string();
    request.hideReadOnly = true;
    request.askBeforeOverwrite = true;
    const std::optional<std::string> chosen = m_ui.AskFileName(request);
    if (!chosen) {
        return;
    }
    // The extension alone picks the writer; anything unknown gives a BMP file.
    // The save writes beside the file and renames, so a failed save leaves an
    // existing file as it was.
    const PictureFormat& format = SaveFormatFor(LowerCaseExtension(*chosen));
    // The message is fixed; why it failed goes with it as its detail.
    const std::string failed = "Error saving " + FileNamePart(*chosen);
    try {
        WritePictureFile(*chosen, format.write, m_picture);
        Message(std::string("Picture saved as ") + format.name);
    } catch (const CTextException& error) {
        m_ui.ShowMessageBoxWithDetail(failed, error.GetReason());
    } catch (const std::bad_alloc&) {
        m_ui.ShowMessageBoxWithDetail(failed, std::generic_category().message(ENOMEM));
    } catch (const std::exception& error) {
        m_ui.ShowMessageBoxWithDetail(failed, error.what());
    }
}

void CVellumDlg::OnToClipboard() {
    if (!m_pictureLoaded) {
        Message("No valid picture file loaded");
        return;
    }
    try {
        m_ui.CopyDibToClipboard(PackDib(m_picture));
    } catch (const std::exception&) {
        // No memory for the copy: nothing goes to the clipboard.
    }
}

void CVellumDlg::OnShowPicture() {
    HidePictureWindow();
    ShowPictureWindow();
}

void CVellumDlg::OnHidePicture() {
    HidePictureWindow();
}

void CVellumDlg::ShowPictureWindow() {
    if (m_pictureWnd != nullptr) {
        return;
    }
    CPicWnd::Open(m_ui, m_pictureFileName, m_picture, &m_pictureWnd);
    if (m_pictureWnd != nullptr) {
        m_pictureWnd->SetViewSource(this);
    }
}

void CVellumDlg::HidePictureWindow() {
    if (m_pictureWnd != nullptr) {
        m_pictureWnd->DestroyWindow();
    }
    m_pictureWnd = nullptr;
}

void CVellumDlg::RedrawPicture() {
    if (m_pictureWnd != nullptr) {
        m_pictureWnd->RedrawWindow();
    }
}

void CVellumDlg::OnUndo() {
    m_undo.Undo(m_picture);
    RedrawPicture();
    RenewEngine();
}

void CVellumDlg::OnRedo() {
    m_undo.Redo(m_picture);
    RedrawPicture();
    RenewEngine();
}

}  // namespace vellum
