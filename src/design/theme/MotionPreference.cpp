#include "design/theme/MotionPreference.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

namespace orvo {

MotionPreference &MotionPreference::shared()
{
    static MotionPreference *const instance = new MotionPreference;
    return *instance;
}

bool MotionPreference::reduceMotion() const
{
    return m_override.value_or(desktopReducesMotion());
}

bool MotionPreference::desktopReducesMotion()
{
    // A platform theme that reports general UI effects (KDE with animations on)
    // wants motion. Others report only hover effects whatever the desktop says,
    // so the GTK setting that desktops keep in sync ("gtk-enable-animations",
    // written by GNOME tools, Xfce and KDE's GTK bridge) decides; without it,
    // motion stays on.
    if (QApplication::isEffectEnabled(Qt::UI_General))
        return false;
    const QString file = QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                                QStringLiteral("gtk-3.0/settings.ini"));
    if (file.isEmpty())
        return false;
    const QSettings gtk(file, QSettings::IniFormat);
    const QString value = gtk.value(QStringLiteral("Settings/gtk-enable-animations")).toString().trimmed().toLower();
    return value == u"false" || value == u"0";
}

void MotionPreference::setReduceMotionOverride(std::optional<bool> reduceMotion)
{
    const bool before = this->reduceMotion();
    m_override = reduceMotion;
    if (this->reduceMotion() != before)
        emit changed(this->reduceMotion());
}

} // namespace orvo
