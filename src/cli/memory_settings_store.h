// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <utility>

#include "logic/app/settings_store.h"

// Settings held in memory only. A batch gives each picture's dialog a copy of
// the stored defaults, so the dialogs neither wait for each other on the
// settings file nor rewrite it once per picture.
class MemorySettingsStore : public SettingsStore {
  public:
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

  private:
    std::map<std::string, std::map<std::string, std::string>> m_keys;
};
