// SPDX-License-Identifier: MIT
#include "qt/gui/qsettings_store.h"

#include <QSettings>
#include <QString>

namespace vellum {

namespace {

constexpr const char* kOwnKeyPath = "SOFTWARE\\Quorvex\\Vellum";

// The QSettings key of a value: the program's own key is the root of its
// settings, other keys are groups of their levels.
QString SettingsKey(const std::string& keyPath, const std::string& name) {
    const QString value = QString::fromStdString(name);
    if (keyPath == kOwnKeyPath) {
        return value;
    }
    QString group = QString::fromStdString(keyPath);
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group + QLatin1Char('/') + value;
}

}  // namespace

QSettingsStore::QSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Quorvex"), QStringLiteral("Vellum"))) {
}

QSettingsStore::QSettingsStore(const std::string& iniPath)
    : m_settings(
          std::make_unique<QSettings>(QString::fromStdString(iniPath), QSettings::IniFormat)) {}

QSettingsStore::~QSettingsStore() = default;

// QSettings has no empty keys: a key "exists" when the store can be used, and
// missing values read as missing.
bool QSettingsStore::KeyExists(const std::string& keyPath) {
    (void)keyPath;
    return m_settings->status() == QSettings::NoError && m_settings->isWritable();
}

bool QSettingsStore::CreateKey(const std::string& keyPath, const std::string& classText) {
    (void)classText;
    return KeyExists(keyPath);
}

// QSettings answers from a cache that it fills once; another copy of the
// program may have written the file since. sync() reads the file again, so
// every value is read fresh, and writes each value through at once (below),
// so the last writer of each name wins and no copy writes back stale names.
bool QSettingsStore::QueryString(const std::string& keyPath, const std::string& name,
                                 std::string& value) {
    m_settings->sync();
    const QString key = SettingsKey(keyPath, name);
    if (!m_settings->contains(key)) {
        return false;
    }
    value = m_settings->value(key).toString().toStdString();
    return true;
}

bool QSettingsStore::SetString(const std::string& keyPath, const std::string& name,
                               const std::string& text) {
    m_settings->setValue(SettingsKey(keyPath, name), QString::fromStdString(text));
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

}  // namespace vellum
