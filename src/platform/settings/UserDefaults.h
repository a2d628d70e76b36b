#pragma once

#include <QString>

#include <memory>

class QSettings;
class QVariant;

namespace orvo {

// The operator's preferences, stored with QSettings. Keys are flat names such
// as "orvo-theme" or "tovel.inspector.column.width"; dots are fine, but "/"
// would make QSettings nest groups. A getter answers its default when the key
// is missing or its value does not read as the asked type.
class UserDefaults
{
public:
    // The application's own settings (organisation and application name).
    UserDefaults();
    // An explicit INI file, for tests.
    explicit UserDefaults(const QString &iniFilePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    bool boolValue(const QString &key, bool defaultValue = false) const;
    int intValue(const QString &key, int defaultValue = 0) const;
    double doubleValue(const QString &key, double defaultValue = 0.0) const;
    QString stringValue(const QString &key, const QString &defaultValue = {}) const;

    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);
    bool contains(const QString &key) const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace orvo
