/*
 * Turns a file's bytes into a small picture, sending PDFs through the installed plugin and
 * everything else through the bounded decoder, with a null image for each failure.
 */
#include "publishing/references/views/EditorialReferenceThumbnail.h"

#include "design/document/PdfPlugin.h"
#include "design/document/PdfPlugins.h"
#include "design/images/BoundedImageDecoder.h"
#include "publishing/references/EditorialReferenceIntake.h"

#include <QMutexLocker>
#include <QPainter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr int kThumbnailSide = 640;

// Brings the longer side to 640: 1280×960 becomes 640×480. Sides are at least 1, so a 12800×10
// strip keeps a row. The size must be positive.
QSize thumbnailSizeFor(QSizeF size)
{
    const qreal longer = std::max(size.width(), size.height());
    const qreal scale = kThumbnailSide / longer;
    return QSize(std::max(1, int(std::floor(size.width() * scale))), std::max(1, int(std::floor(size.height() * scale))));
}

} // namespace

QImage referenceThumbnail(const QByteArray &bytes, const QString &contentType)
{
    if (contentType == QLatin1String("application/pdf")) {
        // Declared before the document, so the file outlives it and is removed afterwards. The
        // flush puts the bytes on disk before the plugin opens the path.
        QTemporaryFile file;
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
            return {};
        // Held until the document is closed, as locals are destroyed in reverse order.
        const QMutexLocker locker(&referencePdfLock());
        PdfPlugin *pdf = pdf_plugin::installed();
        const std::unique_ptr<PdfPages> document = pdf ? pdf->openFile(file.fileName()) : nullptr;
        if (!document || document->pageCount() < 1)
            return {};
        const QSizeF page = document->pagePointSize(0);
        if (page.width() <= 0 || page.height() <= 0)
            return {};
        const QSize size = thumbnailSizeFor(page);
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        painter.drawImage(0, 0, document->render(0, size));
        return drawn;
    }
    const QImage image = BoundedImageDecoder::decode(bytes);
    if (image.isNull())
        return {};
    // Small pictures are not enlarged, while PDF pages are.
    if (std::max(image.width(), image.height()) <= kThumbnailSide)
        return image;
    return image.scaled(thumbnailSizeFor(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace orvo
