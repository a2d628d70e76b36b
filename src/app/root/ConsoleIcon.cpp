/*
 * Reads the icon's built-in PNG copies into images and joins them into one icon, in two steps so
 * that the reading can be done apart from the pixmaps. A size whose file cannot be read is left
 * out.
 */
#include "app/root/ConsoleIcon.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace orvo {

QList<QImage> consoleIconImages()
{
    QList<QImage> images;
    // One folder per size the resources hold (src/app/root/CMakeLists.txt).
    const QDir sizes(QStringLiteral(":/orvo/console-icon"));
    for (const QString &size : sizes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QImageReader reader(sizes.filePath(size + QStringLiteral("/apps/orvo-tovel.png")), QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        QImage image;
        if (reader.read(&image))
            images.append(std::move(image));
    }
    return images;
}

// Qt picks among the added sizes when it draws. An empty list gives a null icon.
QIcon consoleIconOf(const QList<QImage> &images)
{
    QIcon icon;
    for (const QImage &image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QIcon consoleIcon()
{
    return consoleIconOf(consoleIconImages());
}

} // namespace orvo
