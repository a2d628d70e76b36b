#include "settings/BrandImagePrep.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace orvo {

namespace {

// Bytes of the largest accepted image at four bytes a pixel, in the reader's megabytes.
constexpr int kAllocationLimitMb =
    int((BrandImagePrep::kMaxPixels * 4 + (1 << 20) - 1) / (1 << 20));

QByteArray encode(const QImage &image, const char *format, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        throw BrandImagePrep::PrepError(BrandImagePrep::PrepError::Kind::unreadable);
    return out;
}

// The pixels alone: text the file carried (an author, a place) is not
// written back with them.
QImage pixelsOnly(const QImage &image)
{
    QImage bare(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    bare.setColorTable(image.colorTable());
    return bare.copy();
}

} // namespace

BrandImagePrep::PrepError::PrepError(Kind kind)
    : std::runtime_error(description(kind).toStdString())
    , m_kind(kind)
{
}

QString BrandImagePrep::PrepError::description() const
{
    return description(m_kind);
}

QString BrandImagePrep::PrepError::description(Kind kind)
{
    switch (kind) {
    case Kind::unreadable:
        return QStringLiteral("Could not read the selected image.");
    case Kind::decodeBomb:
        return QStringLiteral("This image is too large to open.");
    case Kind::tooSmallMark:
        return QStringLiteral("The mark must be at least 256×256.");
    case Kind::tooSmallWordmark:
        break;
    }
    return QStringLiteral("The wordmark must be at least 600px wide.");
}

QByteArray BrandImagePrep::Prepared::contentType() const
{
    return extension == QLatin1String("jpg") ? QByteArray("image/jpeg") : QByteArray("image/png");
}

QString BrandImagePrep::extensionHint(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ? QStringLiteral("jpg")
                                                                              : QStringLiteral("png");
}

BrandImagePrep::Prepared BrandImagePrep::preparePickedFile(const QString &path, Slot slot)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PrepError(PrepError::Kind::unreadable);
    if (file.size() > kMaxFileBytes)
        throw PrepError(PrepError::Kind::decodeBomb);
    // Read at most one byte past the limit: a file that grows meanwhile is refused too.
    const QByteArray data = file.read(kMaxFileBytes + 1);
    if (data.size() > kMaxFileBytes)
        throw PrepError(PrepError::Kind::decodeBomb);
    if (data.isEmpty())
        throw PrepError(PrepError::Kind::unreadable);
    return prepare(data, extensionHint(path), slot);
}

BrandImagePrep::Prepared BrandImagePrep::prepare(const QByteArray &data, const QString &extensionHint, Slot slot)
{
    using Kind = PrepError::Kind;
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);

    // The header alone says how large the image is; nothing is decoded yet.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        throw PrepError(Kind::unreadable);
    if (qint64(size.width()) * qint64(size.height()) > kMaxPixels)
        throw PrepError(Kind::decodeBomb);
    if (slot == Slot::mark && std::min(size.width(), size.height()) < kMinMarkSide)
        throw PrepError(Kind::tooSmallMark);
    if (slot == Slot::wordmark && size.width() < kMinWordmarkWidth)
        throw PrepError(Kind::tooSmallWordmark);

    // A file whose body claims more than its header cannot make the decoder
    // allocate past the accepted size.
    reader.setAllocationLimit(kAllocationLimitMb);
    const int maxSide = slot == Slot::portrait ? kMaxPortraitSide : kMaxSide;
    // A large picture is decoded straight at the size it is kept at (the
    // JPEG decoder then skips most of the work); the reader's scaled size is
    // in the stored orientation, before any turn.
    if (std::max(size.width(), size.height()) > maxSide
        && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize stored = turned ? size.transposed() : size;
        reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull())
        throw PrepError(Kind::unreadable);

    if (std::max(image.width(), image.height()) > maxSide)
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    image = pixelsOnly(image);
    const QString hint = extensionHint.toLower();
    const bool jpeg = slot == Slot::portrait
                      || (!image.hasAlphaChannel() && (hint == QLatin1String("jpg") || hint == QLatin1String("jpeg")));
    if (jpeg) {
        if (image.hasAlphaChannel())
            image = image.convertToFormat(QImage::Format_RGB32);
        return {encode(image, "jpg", 90), QStringLiteral("jpg")};
    }
    return {encode(image, "png", -1), QStringLiteral("png")};
}

} // namespace orvo
