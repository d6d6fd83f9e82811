// SPDX-License-Identifier: MIT
#include "support/fake_settings_store.h"

bool FakeSettingsStore::KeyExists(const std::string& keyPath) {
    log.push_back("open");
    return keys.count(keyPath) != 0;
}

bool FakeSettingsStore::CreateKey(const std::string& keyPath, const std::string& classText) {
    log.push_back("create " + classText);
    if (failCreate) {
        return false;
    }
    keys[keyPath];
    return true;
}

bool FakeSettingsStore::QueryString(const std::string& keyPath, const std::string& name,
                                    std::string& value) {
    log.push_back("read " + name);
    const auto key = keys.find(keyPath);
    if (key == keys.end()) {
        return false;
    }
    const auto found = key->second.find(name);
    if (found == key->second.end()) {
        return false;
    }
    value = found->second;
    return true;
}

bool FakeSettingsStore::SetString(const std::string& keyPath, const std::string& name,
                                  const std::string& text) {
    log.push_back("write " + name + "=" + text);
    keys[keyPath][name] = text;
    return true;
}
