// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

#include "logic/app/settings_store.h"

// A settings store in memory that logs every call in order.
class FakeSettingsStore : public SettingsStore {
  public:
    bool KeyExists(const std::string& keyPath) override;
    bool CreateKey(const std::string& keyPath, const std::string& classText) override;
    bool QueryString(const std::string& keyPath, const std::string& name,
                     std::string& value) override;
    bool SetString(const std::string& keyPath, const std::string& name,
                   const std::string& text) override;

    std::map<std::string, std::map<std::string, std::string>> keys;
    std::vector<std::string> log;  // "open", "create", "read <name>", "write <name>=<text>"
    bool failCreate = false;
};
