#include "publishing/references/EditorialReferenceIntake.h"

#include "design/document/PdfPlugin.h"
#include "design/document/PdfPlugins.h"
#include "platform/async/OffThread.h"
#include "publishing/references/EditorialAssetService.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

namespace orvo {

namespace reference_intake {

namespace {

[[noreturn]] void refuseIntake(const char *code)
{
    throw EditorialAssetFailure(QString::fromLatin1(code));
}

void checkIntakePdf(const QString &path, const QByteArray &bytes)
{
    if (!bytes.startsWith("%PDF-") || bytes.contains("/Encrypt"))
        refuseIntake("asset_invalid_pdf");
    const QMutexLocker locker(&referencePdfLock());
    PdfPlugin *pdf = pdf_plugin::installed();
    const std::unique_ptr<PdfPages> document = pdf ? pdf->openFile(path) : nullptr;
    if (!document)
        refuseIntake("asset_invalid_pdf");
    const int pages = document->pageCount();
    if (pages < 1 || pages > kMaxPages)
        refuseIntake("asset_invalid_pdf");
}

void checkIntakeImage(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        refuseIntake("asset_invalid_image");
    // An animation (several images) is no still reference.
    if (reader.imageCount() > 1)
        refuseIntake("asset_invalid_image");
    const QSize size = reader.size();
    const qint64 width = size.width();
    const qint64 height = size.height();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        refuseIntake("asset_invalid_image");
}

EditorialFileBookmark intakeBookmark(const QString &path, const QByteArray &bytes)
{
    const QJsonObject object{{QStringLiteral("path"), path},
                             {QStringLiteral("size"), qint64(bytes.size())},
                             {QStringLiteral("sha256"), assetDigest(bytes)}};
    return EditorialFileBookmark{QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

} // namespace

QString mimeForName(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty() || name.endsWith(QLatin1Char('.')))
        return {};
    const QString lower = suffix.toLower();
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg") || lower == QLatin1String("jpe"))
        return QStringLiteral("image/jpeg");
    if (lower == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (lower == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (lower == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    return {};
}

bool nameIsPlain(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    const QList<uint> scalars = name.toUcs4();
    if (scalars.size() > kMaxNameScalars)
        return false;
    for (const uint scalar : scalars) {
        const QChar::Category category = QChar::category(char32_t(scalar));
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return false;
    }
    return true;
}

EditorialReferenceFile checkFileNow(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() < 1 || info.size() > kMaxPdfBytes)
        refuseIntake("file_type");
    const QString name = info.fileName();
    const QString mime = mimeForName(name);
    if (mime.isEmpty())
        refuseIntake("file_type");
    const qint64 limit = mime == QLatin1String("application/pdf") ? kMaxPdfBytes : kMaxImageBytes;
    if (info.size() > limit)
        refuseIntake("file_limits");
    if (!nameIsPlain(name))
        refuseIntake("file_name");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        refuseIntake("source_required");
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() != info.size())
        refuseIntake("source_changed");
    if (mime == QLatin1String("application/pdf"))
        checkIntakePdf(path, bytes);
    else
        checkIntakeImage(bytes);
    return EditorialReferenceFile{bytes, name, mime, intakeBookmark(info.absoluteFilePath(), bytes)};
}

} // namespace reference_intake

QMutex &referencePdfLock()
{
    static QMutex lock;
    return lock;
}

QCoro::Task<EditorialReferenceFile> checkReferenceFile(QString path)
{
    QCoro::Task<EditorialReferenceFile> check = runOffThread(
        [path] { return reference_intake::checkFileNow(path); }, OffThreadPriority::userInitiated);
    auto awaited = co_await std::move(check);
    co_return awaited;
}

QCoro::Task<EditorialReferenceFile> checkBookmarkedReferenceFile(EditorialFileBookmark bookmark)
{
    const QJsonObject object = QJsonDocument::fromJson(bookmark.bytes).object();
    const QString path = object.value(QStringLiteral("path")).toString();
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        throw EditorialAssetFailure(QStringLiteral("source_required"));
    const qint64 size = object.value(QStringLiteral("size")).toInteger(-1);
    const QString digest = object.value(QStringLiteral("sha256")).toString();
    QCoro::Task<EditorialReferenceFile> check = runOffThread(
        [path] { return reference_intake::checkFileNow(path); }, OffThreadPriority::userInitiated);
    EditorialReferenceFile file = co_await std::move(check);
    if (file.bytes.size() != size || assetDigest(file.bytes) != digest)
        throw EditorialAssetFailure(QStringLiteral("source_changed"));
    co_return file;
}

} // namespace orvo
