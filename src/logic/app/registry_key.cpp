// SPDX-License-Identifier: MIT
#include "logic/app/registry_key.h"

#include "core/common/utf8_text.h"
#include "logic/app/settings_store.h"

// The root is ignored because the store has one namespace of key paths. Any key already open is
// closed first, so a failed Open leaves no key open.
bool RegistryKey::Open(RegistryRoot root, const std::string& subkey) {
    (void)root;
    Close();
    if (!m_store.KeyExists(subkey)) {
        m_lastError = kErrorFileNotFound;
        return false;
    }
    m_open = true;
    m_path = subkey;
    m_lastError = kSuccess;
    return true;
}

bool RegistryKey::Close() {
    if (!m_open) {
        return false;
    }
    m_open = false;
    m_path.clear();
    m_lastError = kSuccess;
    return true;
}

// Without an open key this reports an invalid handle. Otherwise `value` is cleared before the
// lookup, so every later failure leaves it empty.
bool RegistryKey::QueryString(const std::string& name, std::string& value, std::size_t bufferSize) {
    if (!m_open) {
        m_lastError = kErrorInvalidHandle;
        return false;
    }
    value.clear();
    std::string stored;
    if (!m_store.QueryString(m_path, name, stored)) {
        m_lastError = kErrorFileNotFound;
        return false;
    }
    // The value and its terminating null must fit into the caller's buffer.
    if (CharacterCount(stored) + 1 > bufferSize) {
        // With the default buffer of 254, a stored value of 253 characters fits (253 + 1 = 254),
        // while 254 characters fails with more-data.
        m_lastError = kErrorMoreData;
        return false;
    }
    value = std::move(stored);
    m_lastError = kSuccess;
    return true;
}

bool RegistryKey::SetString(const std::string& name, const std::string& text) {
    if (!m_open) {
        m_lastError = kErrorInvalidHandle;
        return false;
    }
    const bool stored = m_store.SetString(m_path, name, text);
    // Any refusal by the store is reported as cannot-create.
    m_lastError = stored ? kSuccess : kErrorCannotCreate;
    return stored;
}

bool RegistryKey::CreateKey(RegistryRoot root, const std::string& subkey,
                            const std::string& classText) {
    (void)root;
    // This works straight on the store and does not open the key, so reading or writing it still
    // needs Open.
    const bool created = m_store.CreateKey(subkey, classText);
    m_lastError = created ? kSuccess : kErrorCannotCreate;
    return created;
}
