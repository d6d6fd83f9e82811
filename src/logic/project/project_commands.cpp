// SPDX-License-Identifier: MIT
// Save Project and Load Project: the dialog's setting and the filter in one
// file that is also a valid filter file.
#include "core/project/project_file.h"
#include "logic/app/control_ids.h"
#include "logic/app/user_interface.h"
#include "logic/app/vellum_dlg.h"
#include "logic/picture/file_filters.h"
#include "logic/picture/path_names.h"

namespace vellum {

namespace {

// The writer's reasons that mean the file could not be created at all.
constexpr const char* kCannotCreate = "the file cannot be created";
constexpr const char* kFolderExists = "a folder of that name exists";

}  // namespace

bool CVellumDlg::WriteProjectFile(const std::string& path, std::string& why) {
    ProjectSettings settings;
    settings.rgb = m_view->GetCheck(kIdRgb);
    settings.r = m_view->GetCheck(kIdChannelR);
    settings.g = m_view->GetCheck(kIdChannelG);
    settings.b = m_view->GetCheck(kIdChannelB);
    settings.y = m_view->GetCheck(kIdChannelY);
    settings.u = m_view->GetCheck(kIdChannelU);
    settings.v = m_view->GetCheck(kIdChannelV);
    settings.eraseUnchecked = m_view->GetCheck(kIdEraseUnchecked);
    settings.horizontal = m_view->GetCheck(kIdHorizontal);
    settings.originalWeight = m_originalWeight;
    settings.filteredWeight = m_filteredWeight;
    return vellum::WriteProjectFile(path, settings, m_filterSpec.GetCoefficients(),
                                    m_filterSpec.GetLength(), why);
}

bool CVellumDlg::ReadProjectFile(const std::string& path) {
    ProjectSettingsRead read;
    if (!vellum::ReadProjectFile(path, read)) {
        return false;
    }
    if (read.rgb) {
        SetMatrixControls(*read.rgb);
    }
    const std::pair<const std::optional<bool>*, int> switches[] = {
        {&read.r, kIdChannelR},
        {&read.g, kIdChannelG},
        {&read.b, kIdChannelB},
        {&read.y, kIdChannelY},
        {&read.u, kIdChannelU},
        {&read.v, kIdChannelV},
        {&read.eraseUnchecked, kIdEraseUnchecked},
    };
    for (const auto& [value, id] : switches) {
        if (*value) {
            m_view->SetCheck(id, **value ? 1 : 0);
        }
    }
    if (read.horizontal) {
        SetDirectionControls(*read.horizontal);
    }
    if (read.originalWeight) {
        m_originalWeight = *read.originalWeight;
    }
    if (read.filteredWeight) {
        m_filteredWeight = *read.filteredWeight;
    }
    ShowWeights();
    return true;
}

void CVellumDlg::SaveProject() {
    FileDialogRequest request;
    request.open = false;
    request.filter = kProjectFilter;
    request.initialName = m_projectPath;
    request.defaultExtension = ".vlp";
    const std::optional<std::string> chosen = m_ui.AskFileName(request);
    if (!chosen) {
        return;
    }
    std::string why;
    if (WriteProjectFile(*chosen, why)) {
        Message("Project saved");
    } else if (why.rfind(kCannotCreate, 0) == 0 || why.rfind(kFolderExists, 0) == 0) {
        Message("Could not open File");
    } else {
        // The writer's reason says whether the old file is still whole.
        Message("Could not write File " + FileNamePart(*chosen) + "\r\n" + why);
    }
}

void CVellumDlg::LoadProject() {
    ReadDefaults();
    FileDialogRequest request;
    request.open = true;
    request.filter = kProjectFilter;
    request.initialName = m_defaultProjectFileName;
    // Any name may be typed; a missing file is then refused by the read.
    request.fileMustExist = false;
    const std::optional<std::string> chosen = m_ui.AskFileName(request);
    if (!chosen) {
        return;
    }
    m_defaultProjectFileName = *chosen;
    WriteDefaults();
    // A refused coefficient part leaves the filter empty; the load goes on.
    m_filterSpec.Read(*chosen);
    if (ReadProjectFile(*chosen)) {
        ShowWeights();
        ShowFilter();
        m_projectPath = *chosen;
    } else {
        m_filterSpec.Clear();
        Message("Invalid project specification");
    }
}

}  // namespace vellum
