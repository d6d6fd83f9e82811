// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

class SettingsStore;

// The root of the settings store that holds the user's own keys.
enum class RegistryRoot { kCurrentUser };

// At most one open key of the settings store, and the error code of the last
// call on it.
class RegistryKey {
  public:
    static constexpr long kSuccess = 0;
    static constexpr long kErrorFileNotFound = 2;
    static constexpr long kErrorInvalidHandle = 6;
    static constexpr long kErrorMoreData = 234;
    static constexpr long kErrorCannotCreate = 1010;

    explicit RegistryKey(SettingsStore& store) : m_store(store) {}
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool Open(RegistryRoot root, const std::string& subkey);
    bool Close();
    // Reads a text value into a buffer of `bufferSize` characters: fails when
    // the value with its terminating null does not fit. Characters, not UTF-8
    // bytes, so accented names are not refused early. `value` is emptied first.
    bool QueryString(const std::string& name, std::string& value, std::size_t bufferSize);
    bool SetString(const std::string& name, const std::string& text);
    bool CreateKey(RegistryRoot root, const std::string& subkey, const std::string& classText);

    bool IsOpen() const { return m_open; }
    long GetLastError() const { return m_lastError; }

  private:
    SettingsStore& m_store;
    bool m_open = false;
    std::string m_path;
    long m_lastError = kSuccess;
};

// Where the default file names live.
inline constexpr const char* kDefaultsKeyPath = "SOFTWARE\\Quorvex\\Vellum";
inline constexpr const char* kDefaultMediaValue = "DefaultMediaFileName";
inline constexpr const char* kDefaultFilterValue = "DefaultFilterFileName";
inline constexpr const char* kDefaultProjectValue = "DefaultProjectFileName";
// The buffer each value is read into, in characters, terminating null included.
inline constexpr std::size_t kDefaultNameBufferSize = 254;
