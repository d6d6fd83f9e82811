// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "logic/app/memory_settings_store.h"

// Settings in memory that log every call in order, and can refuse to create
// a key.
class FakeSettingsStore : public MemorySettingsStore {
  public:
    bool KeyExists(const std::string& keyPath) override;
    bool CreateKey(const std::string& keyPath, const std::string& classText) override;
    bool QueryString(const std::string& keyPath, const std::string& name,
                     std::string& value) override;
    bool SetString(const std::string& keyPath, const std::string& name,
                   const std::string& text) override;

    std::vector<std::string> log;  // "open", "create", "read <name>", "write <name>=<text>"
    bool failCreate = false;
};
