/*
 * Typed reads and writes over one QSettings store, where a read that finds no usable value gives
 * the caller's default.
 */
#include "platform/settings/UserDefaults.h"

#include <QSettings>
#include <QVariant>

namespace orvo {

// This QSettings takes its location from the application's organisation and name, so those must be
// set before construction.
UserDefaults::UserDefaults()
    : m_settings(std::make_unique<QSettings>())
{
}

UserDefaults::UserDefaults(const QString &iniFilePath)
    : m_settings(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults() = default;

bool UserDefaults::boolValue(const QString &key, bool defaultValue) const
{
    const QVariant value = m_settings->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // INI files hold text; QVariant would read any other word as true.
    const QString text = value.toString().trimmed().toLower();
    // Case and outer spaces are ignored, so " TRUE " is true; "yes" or a missing key falls through
    // to the default.
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return defaultValue;
}

int UserDefaults::intValue(const QString &key, int defaultValue) const
{
    bool ok = false;
    // ok stays false for a missing key or text such as "12px", which tells them from a stored 0.
    const int result = m_settings->value(key).toInt(&ok);
    return ok ? result : defaultValue;
}

double UserDefaults::doubleValue(const QString &key, double defaultValue) const
{
    bool ok = false;
    const double result = m_settings->value(key).toDouble(&ok);
    return ok ? result : defaultValue;
}

QString UserDefaults::stringValue(const QString &key, const QString &defaultValue) const
{
    const QVariant value = m_settings->value(key);
    // A stored empty string is valid and is returned as it is, not replaced by the default.
    if (!value.isValid() || !value.canConvert<QString>())
        return defaultValue;
    return value.toString();
}

void UserDefaults::set(const QString &key, const QVariant &value)
{
    // QSettings may write to disk later, though reads through this object see the value at once.
    m_settings->setValue(key, value);
}

void UserDefaults::remove(const QString &key)
{
    m_settings->remove(key);
}

bool UserDefaults::contains(const QString &key) const
{
    return m_settings->contains(key);
}

} // namespace orvo
