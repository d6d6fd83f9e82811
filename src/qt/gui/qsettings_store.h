// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "logic/app/settings_store.h"

class QSettings;

namespace vellum {

// The settings store over QSettings, organisation "Quorvex", application
// "Vellum". The key "SOFTWARE\Quorvex\Vellum" is the root of those settings,
// which on Windows is exactly that registry key under HKEY_CURRENT_USER and
// on Linux $XDG_CONFIG_HOME/Quorvex/Vellum.conf; any other key path becomes a
// group of its levels.
class QSettingsStore : public SettingsStore {
  public:
    QSettingsStore();
    // A store in a file of its own (INI format), for tests.
    explicit QSettingsStore(const std::string& iniPath);
    ~QSettingsStore() override;

    bool KeyExists(const std::string& keyPath) override;
    bool CreateKey(const std::string& keyPath, const std::string& classText) override;
    bool QueryString(const std::string& keyPath, const std::string& name,
                     std::string& value) override;
    bool SetString(const std::string& keyPath, const std::string& name,
                   const std::string& text) override;

  private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace vellum
