/*
 * Keeps the theme text in memory, read from the store once at construction and written through on
 * each change. The appearance is derived from that text on every call, so the two cannot disagree.
 */
#include "design/theme/ThemeManager.h"

#include "platform/settings/UserDefaults.h"

#include <QVariant>
#include <QWidget>

namespace orvo {

ThemeManager &ThemeManager::shared()
{
    // Never destroyed: views may still ask for colours while the process ends.
    static ThemeManager *const instance = new ThemeManager(std::make_unique<UserDefaults>());
    return *instance;
}

ThemeManager::ThemeManager(std::unique_ptr<UserDefaults> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_mode(m_store->stringValue(QString::fromLatin1(modeKey), QString::fromLatin1(defaultMode)))
{
}

ThemeManager::~ThemeManager() = default;

QString ThemeManager::mode() const
{
    return m_mode;
}

void ThemeManager::setMode(const QString &mode)
{
    // Taken before m_mode changes, because appearance() reads it. Going from "dark" to "blue"
    // emits modeChanged alone; "dark" to "light" emits both.
    const Appearance before = appearance();
    m_mode = mode;
    m_store->set(QString::fromLatin1(modeKey), mode);
    emit modeChanged(m_mode);
    if (appearance() != before)
        emit appearanceChanged(appearance());
}

Appearance ThemeManager::appearance() const
{
    return appearanceForMode(m_mode);
}

Appearance ThemeManager::appearanceForMode(const QString &mode)
{
    return mode == QLatin1String(lightMode) ? Appearance::Light : Appearance::Dark;
}

Appearance currentAppearance()
{
    return ThemeManager::shared().appearance();
}

void repaintOnThemeChange(QWidget *widget)
{
    // The widget is also the connection's context object, so Qt drops the connection when it is
    // destroyed and the lambda never uses a dangling pointer.
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, widget,
                     [widget] { widget->update(); });
}

} // namespace orvo
