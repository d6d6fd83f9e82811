// SPDX-License-Identifier: MIT
#include "logic/design/designer_commands.h"

#include <filesystem>

#include "core/design/filter_writer.h"
#include "logic/app/registry_key.h"
#include "logic/app/user_interface.h"
#include "logic/design/design_names.h"
#include "logic/picture/file_filters.h"

namespace vellum {

namespace {

constexpr const char* kDesignValue = "Design";
constexpr const char* kViewValue = "View";
constexpr const char* kPreviewValue = "PreviewOnPicture";
constexpr const char* kFolderValue = "LastFolder";
constexpr std::size_t kDesignBufferSize = 4096;
constexpr std::size_t kShortBufferSize = 64;
// Used by the constructor, and by ReadSettings when the kept design does not parse.
constexpr const char* kFirstDesign = "lowpass:taps=31,cutoff=0.125,window=hamming";

// A bare file name has no parent, so this gives an empty folder and ProposedName then uses the
// name alone.
std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

}  // namespace

// m_params starts as the first low-pass, but m_made stays false, so nothing drives the preview
// until an outcome is shown.
DesignerCommands::DesignerCommands(UserInterface& ui, DesignTarget* target, DesignWorker::Post post)
    : m_ui(ui),
      m_target(target),
      m_worker(std::move(post),
               [this](std::shared_ptr<const DesignOutcome> outcome) { Show(outcome); }) {
    ParseDesign(kFirstDesign, m_params, m_why);
    // Why() stays empty until an outcome is shown.
    m_why.clear();
}

// While this object still drives the preview, the target is told to go back to the loaded filter
// before m_sent is destroyed.
DesignerCommands::~DesignerCommands() {
    if (m_driving && m_target != nullptr) {
        m_target->SetDesignPreview(nullptr);
    }
}

DesignParams DesignerCommands::ReadSettings() {
    RegistryKey key(m_ui.Settings());
    std::string text;
    if (key.Open(RegistryRoot::kCurrentUser, kDesignerKeyPath)) {
        key.QueryString(kDesignValue, text, kDesignBufferSize);
        std::string value;
        if (key.QueryString(kViewValue, value, kShortBufferSize)) {
            m_viewName = value;
        }
        if (key.QueryString(kPreviewValue, value, kShortBufferSize)) {
            // Any stored value other than "0" turns the preview on.
            m_previewOnPicture = value != "0";
        }
        key.QueryString(kFolderValue, m_lastFolder, kDefaultNameBufferSize);
    }
    DesignParams params;
    std::string why;
    if (!ParseDesign(text, params, why)) {
        ParseDesign(kFirstDesign, params, why);
    }
    return params;
}

void DesignerCommands::SaveSettings() {
    // Settling first makes m_params the newest design made before it is written.
    Settle();
    RegistryKey key(m_ui.Settings());
    if (!key.Open(RegistryRoot::kCurrentUser, kDesignerKeyPath)) {
        // The key is created and then opened again; if either step fails, nothing is written.
        if (!key.CreateKey(RegistryRoot::kCurrentUser, kDesignerKeyPath, kDesignValue) ||
            !key.Open(RegistryRoot::kCurrentUser, kDesignerKeyPath)) {
            return;
        }
    }
    key.SetString(kDesignValue, FormatDesign(m_params));
    key.SetString(kViewValue, m_viewName);
    key.SetString(kPreviewValue, m_previewOnPicture ? "1" : "0");
    // An empty folder is not written, so a folder kept earlier stays.
    if (!m_lastFolder.empty()) {
        key.SetString(kFolderValue, m_lastFolder);
    }
}

void DesignerCommands::Redesign(const DesignParams& params) {
    // Request numbers only grow, so Show can drop outcomes of older requests that finish late.
    m_worker.Request(FormatDesign(params), ++m_requests);
}

void DesignerCommands::Refuse(const std::string& why) {
    auto outcome = std::make_shared<DesignOutcome>();
    // A refusal takes a number too: after Redesign asks for 3 and Refuse shows 4, outcome 3
    // arriving later fails 3 <= 4 and is ignored.
    outcome->request = ++m_requests;
    outcome->why = why;
    Show(outcome);
}

void DesignerCommands::Settle() {
    // The outcome returned may already have been shown through done; Show ignores it by its
    // number.
    Show(m_worker.Settle());
}

void DesignerCommands::Show(const std::shared_ptr<const DesignOutcome>& outcome) {
    // Outcomes of older requests, and one shown already, change nothing.
    if (!outcome || outcome->request <= m_shown) {
        return;
    }
    m_shown = outcome->request;
    // m_valid follows the newest outcome, while m_params and m_filter keep the last success, so
    // after a refusal HasDesign is false but Params is still the old design.
    m_valid = outcome->ok;
    if (outcome->ok) {
        // The plots and the preview keep the last design that could be made.
        m_params = outcome->params;
        m_filter = outcome->filter;
        m_made = true;
        m_why.clear();
    } else {
        m_why = outcome->why;
    }
    if (m_view != nullptr) {
        m_view->ShowOutcome(*outcome);
    }
    UpdatePreview();
}

DesignPreview DesignerCommands::Preview() const {
    return {m_filter.taps,
            "designer, " + DesignShortTitle(m_params.type, static_cast<int>(m_filter.taps.size()))};
}

void DesignerCommands::SetPreviewOnPicture(bool on) {
    m_previewOnPicture = on;
    UpdatePreview();
}

void DesignerCommands::OnOpen() {
    m_open = true;
    if (m_previewOnPicture && m_target != nullptr) {
        m_target->ShowPreviewOnPicture();
    }
    UpdatePreview();
}

void DesignerCommands::OnClose() {
    m_open = false;
    UpdatePreview();
    SaveSettings();
}

void DesignerCommands::UpdatePreview() {
    if (m_target == nullptr) {
        return;
    }
    const bool drive = m_open && m_previewOnPicture && m_made;
    if (drive) {
        DesignPreview preview = Preview();
        // The target hears again only when driving starts or the taps or description change; a
        // refusal after a success leaves m_filter as it was and sends nothing.
        if (!m_driving || preview != m_sent) {
            m_sent = std::move(preview);
            m_driving = true;
            m_target->SetDesignPreview(&m_sent);
        }
    } else if (m_driving) {
        m_driving = false;
        // Clearing m_sent makes the next drive compare against an empty preview.
        m_sent = {};
        m_target->SetDesignPreview(nullptr);
    }
}

std::string DesignerCommands::ProposedName() const {
    // When no folder has been kept, the folder of the main dialog's default filter name is used.
    std::string folder = m_lastFolder;
    if (folder.empty()) {
        RegistryKey key(m_ui.Settings());
        std::string last;
        if (key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath)) {
            key.QueryString(kDefaultFilterValue, last, kDefaultNameBufferSize);
        }
        folder = FolderOf(last);
    }
    const std::string name = DesignFileName(m_params);
    return folder.empty() ? name : (std::filesystem::path(folder) / name).string();
}

std::string DesignerCommands::WriteToChosenFile() {
    Settle();
    // An empty path tells Use that nothing was written.
    if (!m_valid) {
        m_ui.ShowMessageBox(m_why);
        return {};
    }
    FileDialogRequest request;
    request.open = false;
    request.filter = kDesignedFilterSaveFilter;
    request.initialName = ProposedName();
    request.defaultExtension = ".txt";
    request.askBeforeOverwrite = true;
    const std::optional<std::string> chosen = m_ui.AskFileName(request);
    if (!chosen) {
        return {};
    }
    std::string why;
    if (!WriteDesignedFilter(*chosen, m_params, m_filter, why)) {
        m_ui.ShowMessageBox("Could not write " + *chosen + ": " + why);
        return {};
    }
    // The folder of the written file is kept for the next proposal and stored at once.
    m_lastFolder = FolderOf(*chosen);
    SaveSettings();
    return *chosen;
}

void DesignerCommands::Use() {
    const std::string path = WriteToChosenFile();
    // Select Filter runs only after a successful write and when a main dialog exists.
    if (!path.empty() && m_target != nullptr) {
        m_target->SelectFilterFile(path);
    }
}

void DesignerCommands::SaveAs() {
    WriteToChosenFile();
}

}  // namespace vellum
