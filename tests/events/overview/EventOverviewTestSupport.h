#pragma once

#include "events/state/EventsStateTestSupport.h"
#include "support/ScreenshotGuard.h"

#include "design/theme/ThemeManager.h"
#include "events/service/EventsService.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace orvo::test {

// A small picture of a given format, drawn here.
inline QByteArray overviewImageBytes(const char *format = "PNG", QSize size = QSize(40, 50),
                                     QColor color = QColor(0x3b, 0x82, 0xf6))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(0xfb, 0xbf, 0x24));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The start of an ISO media file: enough for its type, not a playable movie.
inline QByteArray overviewVideoBytes(bool quickTime = false)
{
    QByteArray bytes("\x00\x00\x00\x18" "ftyp", 8);
    bytes += quickTime ? QByteArray("qt  ") : QByteArray("mp42");
    bytes += QByteArray("\x00\x00\x00\x00", 4);
    bytes += quickTime ? QByteArray("qt  ") : QByteArray("isom");
    bytes += QByteArray(64, '\x01');
    return bytes;
}

inline QString overviewMediaBucket()
{
    return QString::fromLatin1(EventsService::kEventMediaBucket);
}

// Sets the theme for a test and puts the previous one back.
class OverviewThemeScope
{
public:
    explicit OverviewThemeScope(const QString &mode)
        : m_previous(ThemeManager::shared().mode())
    {
        ThemeManager::shared().setMode(mode);
    }
    ~OverviewThemeScope() { ThemeManager::shared().setMode(m_previous); }

private:
    QString m_previous;
};

inline bool saveOverviewScreenshot(QWidget &widget, const QString &name)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/events-overview"));
    QDir().mkpath(dir);
    return screenshotMayBeSaved(name) && widget.grab().toImage().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace orvo::test
