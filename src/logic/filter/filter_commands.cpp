// SPDX-License-Identifier: MIT
// Select Filter, Clear Filter, Display Filter and the Filter group's labels.
#include "core/common/c_format.h"
#include "logic/app/control_ids.h"
#include "logic/app/user_interface.h"
#include "logic/app/vellum_dlg.h"
#include "logic/filter/filter_name.h"
#include "logic/picture/file_filters.h"

namespace vellum {

void CVellumDlg::UpdateFilterDisplay() {
    m_view->SetLabelText(kIdFilterName, ShortenFilterName(m_filterSpec.GetFileName()));
    m_view->SetLabelText(kIdFilterLength, FormatInteger("%i", m_filterSpec.GetLength()));
    m_view->SetLabelText(kIdFilterGain, FormatNumber("%f", m_filterSpec.GetGain()));
}

void CVellumDlg::OnSelectFilter() {
    ReadDefaults();
    FileDialogRequest request;
    request.open = true;
    request.filter = kFilterOpenFilter;
    request.initialName = m_defaultFilterFileName;
    const std::optional<std::string> chosen = m_ui.AskFileName(request);
    if (!chosen) {
        return;
    }
    ReadFilterFile(*chosen);
}

void CVellumDlg::SelectFilterFile(const std::string& path) {
    const CommandGate::Hold hold(m_gate);
    if (!hold.Held()) {
        return;
    }
    SourceChange change(*this);
    ReadDefaults();
    ReadFilterFile(path);
}

void CVellumDlg::ReadFilterFile(const std::string& path) {
    m_defaultFilterFileName = path;
    WriteDefaults();
    // A refused file leaves the filter empty: that is shown too, as Clear
    // Filter does, or the dialog would name a filter that Apply no longer has.
    const bool valid = m_filterSpec.Read(path);
    ShowFilter();
    if (!valid) {
        Message("Invalid filter specification");
    }
}

void CVellumDlg::OnClearFilter() {
    m_filterSpec.Clear();
    ShowFilter();
}

void CVellumDlg::ShowFilter() {
    UpdateFilterDisplay();
    UpdateFrequencyView();
}

void CVellumDlg::OnDisplayFilter() {
    UpdateData();
    UpdateFrequencyView();
}

}  // namespace vellum
