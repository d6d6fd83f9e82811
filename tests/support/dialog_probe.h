// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "logic/app/vellum_dlg.h"

namespace vellum {

// What the tests read of the main dialog beyond what the program asks of it:
// the picture, the engine, the history, the windows, the weights and the
// default names, as the commands left them.
class DialogProbe {
  public:
    explicit DialogProbe(const CVellumDlg& dialog) : m_dialog(dialog) {}

    const Bitmap& GetPicture() const { return m_dialog.m_picture; }
    bool IsPictureLoaded() const { return m_dialog.m_pictureLoaded; }
    const std::string& GetPictureFileName() const { return m_dialog.m_pictureFileName; }
    const std::string& GetProjectPath() const { return m_dialog.m_projectPath; }
    const FilterEngine* GetEngine() const { return m_dialog.m_engine.get(); }
    const UndoHistory& GetUndo() const { return m_dialog.m_undo; }
    float GetOriginalWeight() const { return m_dialog.m_originalWeight; }
    float GetFilteredWeight() const { return m_dialog.m_filteredWeight; }
    CPicWnd* GetPictureWnd() const { return m_dialog.m_pictureWnd; }
    CLumenDataWindow* GetFrequencyWnd() const { return m_dialog.m_frequencyWnd; }
    const std::string& GetDefaultMediaFileName() const { return m_dialog.m_defaultMediaFileName; }
    const std::string& GetDefaultFilterFileName() const { return m_dialog.m_defaultFilterFileName; }
    const std::string& GetDefaultProjectFileName() const {
        return m_dialog.m_defaultProjectFileName;
    }
    bool HasResponseBuffers() const { return m_dialog.m_response != nullptr; }

  private:
    const CVellumDlg& m_dialog;
};

inline DialogProbe Probe(const CVellumDlg& dialog) {
    return DialogProbe(dialog);
}

}  // namespace vellum
