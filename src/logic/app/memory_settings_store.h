// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>

#include "logic/app/settings_store.h"

// Settings held in memory only: a value is written only under a key that
// exists, as in the registry. A batch gives each picture's dialog a copy of
// the stored defaults, so the dialogs neither wait for each other on the
// settings file nor rewrite it once per picture; the tests keep theirs here.
class MemorySettingsStore : public SettingsStore {
  public:
    // Values by name, by key path.
    using Keys = std::map<std::string, std::map<std::string, std::string>>;

    bool KeyExists(const std::string& keyPath) override { return m_keys.count(keyPath) != 0; }
    bool CreateKey(const std::string& keyPath, const std::string&) override {
        m_keys[keyPath];
        return true;
    }
    bool QueryString(const std::string& keyPath, const std::string& name,
                     std::string& value) override {
        const auto key = m_keys.find(keyPath);
        if (key == m_keys.end()) {
            return false;
        }
        const auto found = key->second.find(name);
        if (found == key->second.end()) {
            return false;
        }
        value = found->second;
        return true;
    }
    bool SetString(const std::string& keyPath, const std::string& name,
                   const std::string& text) override {
        const auto key = m_keys.find(keyPath);
        if (key == m_keys.end()) {
            return false;
        }
        key->second[name] = text;
        return true;
    }

    Keys& AllKeys() { return m_keys; }
    const Keys& AllKeys() const { return m_keys; }

  private:
    Keys m_keys;
};
