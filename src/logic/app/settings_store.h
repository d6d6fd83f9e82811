// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vellum {

// The persistent store of the default file names: keys named by a path of
// levels separated by backslashes ("SOFTWARE\Quorvex\Vellum"), each holding
// text values by name. A desktop front end maps it onto its settings
// (QSettings, the registry); tests keep it in memory.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // True when the key exists and can be read and written.
    virtual bool KeyExists(const std::string& keyPath) = 0;
    // Creates the key (if missing); false when it cannot be created.
    virtual bool CreateKey(const std::string& keyPath, const std::string& classText) = 0;
    // False when the key or the value does not exist.
    virtual bool QueryString(const std::string& keyPath, const std::string& name,
                             std::string& value) = 0;
    virtual bool SetString(const std::string& keyPath, const std::string& name,
                           const std::string& text) = 0;
};

}  // namespace vellum
