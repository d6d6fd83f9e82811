// SPDX-License-Identifier: MIT
// The three default file names the Open dialogs propose, kept in the
// settings store between runs.
#include "logic/app/registry_key.h"
#include "logic/app/user_interface.h"
#include "logic/app/vellum_dlg.h"

bool CVellumDlg::ReadDefaults() {
    RegistryKey key(m_ui.Settings());
    if (!key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath)) {
        m_defaultMediaFileName.clear();
        m_defaultFilterFileName.clear();
        m_defaultProjectFileName.clear();
        return false;
    }
    // A value that is missing or too long for the buffer proposes nothing.
    key.QueryString(kDefaultMediaValue, m_defaultMediaFileName, kDefaultNameBufferSize);
    key.QueryString(kDefaultFilterValue, m_defaultFilterFileName, kDefaultNameBufferSize);
    key.QueryString(kDefaultProjectValue, m_defaultProjectFileName, kDefaultNameBufferSize);
    key.Close();
    return true;
}

bool CVellumDlg::WriteDefaults() {
    RegistryKey key(m_ui.Settings());
    if (!key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath)) {
        if (!key.CreateKey(RegistryRoot::kCurrentUser, kDefaultsKeyPath, kDefaultMediaValue)) {
            Message("Failure creating registry key");
            return false;
        }
        if (!key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath)) {
            return true;
        }
    }
    // The results of the stores are not reported.
    key.SetString(kDefaultMediaValue, m_defaultMediaFileName);
    key.SetString(kDefaultFilterValue, m_defaultFilterFileName);
    key.SetString(kDefaultProjectValue, m_defaultProjectFileName);
    key.Close();
    return true;
}
