// SPDX-License-Identifier: MIT
#include "support/fake_settings_store.h"

// Each override logs the call before handing it to MemorySettingsStore. The log therefore holds
// every attempt, including ones that fail.
bool FakeSettingsStore::KeyExists(const std::string& keyPath) {
    log.push_back("open");
    return MemorySettingsStore::KeyExists(keyPath);
}

bool FakeSettingsStore::CreateKey(const std::string& keyPath, const std::string& classText) {
    // The log records the class text, not the key path. Tests see, for example, "create " followed
    // by the class given.
    log.push_back("create " + classText);
    // When failCreate is set, the base is never called: no key is made and false comes back, but
    // the attempt is still logged.
    return !failCreate && MemorySettingsStore::CreateKey(keyPath, classText);
}

bool FakeSettingsStore::QueryString(const std::string& keyPath, const std::string& name,
                                    std::string& value) {
    log.push_back("read " + name);
    return MemorySettingsStore::QueryString(keyPath, name, value);
}

bool FakeSettingsStore::SetString(const std::string& keyPath, const std::string& name,
                                  const std::string& text) {
    // The logged text is the value passed in, whether or not the store accepts it.
    log.push_back("write " + name + "=" + text);
    return MemorySettingsStore::SetString(keyPath, name, text);
}
