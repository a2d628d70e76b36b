#include "design/theme/MotionPreference.h"

#include <QApplication>
#include <QFile>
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
    // Read directly: QSettings keeps a process-wide copy that it refreshes
    // only when the file's time stamp or size changes, so a same-sized edit
    // within a second would go unnoticed.
    QFile gtk(file);
    if (!gtk.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inSettings = false;
    QString value;
    while (!gtk.atEnd()) {
        const QString line = QString::fromUtf8(gtk.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSettings = line == u"[Settings]";
            continue;
        }
        if (!inSettings)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.first(equals).trimmed() == u"gtk-enable-animations")
            value = line.sliced(equals + 1).trimmed().toLower();
    }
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
