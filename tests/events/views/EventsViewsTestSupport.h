#pragma once

#include "events/state/EventsStateTestSupport.h"
#include "support/ScreenshotGuard.h"

#include "design/theme/ThemeManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QWidget>

namespace orvo::test {

// Nested layouts settle one level per posted request: lets them all land,
// so what is looked at is what the operator sees, not a half-laid-out frame.
inline void settleEventsLayouts()
{
    for (int pass = 0; pass < 8; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Saves a widget's picture under the build folder's screenshots.
inline bool saveEventsScreenshot(QWidget &widget, const QString &name)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/events"));
    QDir().mkpath(dir);
    settleEventsLayouts();
    return screenshotMayBeSaved(name) && widget.grab().toImage().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Sets the theme for a test and puts the previous one back.
class EventsThemeScope
{
public:
    explicit EventsThemeScope(const QString &mode)
        : m_previous(ThemeManager::shared().mode())
    {
        ThemeManager::shared().setMode(mode);
    }
    ~EventsThemeScope() { ThemeManager::shared().setMode(m_previous); }

private:
    QString m_previous;
};

inline TenantContext eventsReadOnlyContext()
{
    TenantContext context;
    context.isReadOnly = true;
    return context;
}

// An ISO instant `days` from today (negative: in the past), at an evening
// start (19:30 in Paris in winter), so that the screens show a time an event
// would really start at.
inline QString eventsDaysFromNow(int days)
{
    return QDateTime(QDateTime::currentDateTimeUtc().date().addDays(days), QTime(18, 30), Qt::UTC).toString(Qt::ISODate);
}

} // namespace orvo::test
