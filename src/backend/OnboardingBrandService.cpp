#include "backend/OnboardingBrandService.h"

#include "platform/backend/functions/FunctionsClient.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/backend/storage/StorageClient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace orvo {

namespace {

struct SlotUpload
{
    QString fileStem;       // "logo", "wordmark"
    QString procedure;
    QString parameter;      // "p_logo_url", "p_wordmark_url"
    QString fallbackFailure;
};

QString basePath(QUuid tenantId)
{
    return QStringLiteral("tenants/") + tenantId.toString(QUuid::WithoutBraces).toLower() + QLatin1Char('/');
}

// The update procedure's first row must report success.
void checkRecorded(const QJsonValue &answer, const QString &fallbackFailure)
{
    const QJsonObject row = answer.toArray().at(0).toObject();
    if (row.value(QLatin1String("success")).toBool())
        return;
    const QJsonValue message = row.value(QLatin1String("message"));
    throw BrandAssetError(message.isString() ? message.toString() : fallbackFailure);
}

QCoro::Task<void> uploadWith(BackendHttp http, QUuid tenantId, QByteArray data, QByteArray contentType, SlotUpload slot)
{
    const QString path =
        basePath(tenantId) + slot.fileStem + QLatin1Char('.') + OnboardingBrandService::extensionFor(contentType);
    StorageUploadOptions options;
    options.contentType = contentType;
    options.cacheMaxAge = std::chrono::seconds(3600);
    options.upsert = true;
    const QString bucket = QString::fromLatin1(OnboardingBrandService::kBucket);
    co_await StorageClient(http).upload(bucket, path, data, options);
    const QJsonObject params{{slot.parameter, path}};
    const QJsonValue answer = co_await PostgrestClient(http).rpc(slot.procedure, params);
    checkRecorded(answer, slot.fallbackFailure);
}

bool present(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return !value.isUndefined() && !value.isNull();
}

bool showsPrepared(const FunctionResponse &response, OnboardingBrandService::Slot slot)
{
    const QString name = OnboardingBrandService::slotName(slot);
    try {
        const QJsonObject reply = response.json().toObject();
        const QJsonObject results = reply.value(QLatin1String("results")).toObject();
        const QJsonObject entry = results.value(name).toObject();
        return !present(reply, QLatin1String("error")) && results.contains(name)
               && !present(entry, QLatin1String("error")) && !present(entry, QLatin1String("skip_reason"))
               && !entry.value(QLatin1String("skipped")).toBool()
               && (slot != OnboardingBrandService::Slot::mark
                   || entry.value(QLatin1String("normalised")).toString() == QLatin1String("ok"));
    } catch (const std::exception &) {
        return false; // an answer that does not decode shows no success either
    }
}

QCoro::Task<void> analyseWith(BackendHttp http, OnboardingBrandService::Slot slot)
{
    const QJsonObject body{{QStringLiteral("action"), QStringLiteral("analyse")},
                           {QStringLiteral("slot"), OnboardingBrandService::slotName(slot)}};
    const QString function = QString::fromLatin1(OnboardingBrandService::kIngestFunction);
    const FunctionResponse response = co_await FunctionsClient(http).invoke(function, FunctionInvocation::json(body));
    if (!showsPrepared(response, slot))
        throw BrandAssetError(QStringLiteral("The image was saved, but it could not be prepared."));
}

} // namespace

BrandAssetError::BrandAssetError(const QString &text)
    : std::runtime_error(text.toStdString())
{
}

OnboardingBrandService::OnboardingBrandService(BackendHttp http)
    : m_http(std::move(http))
{
}

QString OnboardingBrandService::slotName(Slot slot)
{
    switch (slot) {
    case Slot::mark:
        return QStringLiteral("mark");
    case Slot::wordmark:
        return QStringLiteral("wordmark");
    case Slot::wordmarkDark:
        break;
    }
    return QStringLiteral("wordmark_dark");
}

QString OnboardingBrandService::extensionFor(const QByteArray &contentType)
{
    return contentType == QByteArrayLiteral("image/jpeg") ? QStringLiteral("jpg") : QStringLiteral("png");
}

QString OnboardingBrandService::logoPath(QUuid tenantId, const QString &extension)
{
    return basePath(tenantId) + QStringLiteral("logo.") + extension;
}

QString OnboardingBrandService::wordmarkPath(QUuid tenantId, const QString &extension)
{
    return basePath(tenantId) + QStringLiteral("wordmark.") + extension;
}

QCoro::Task<void> OnboardingBrandService::uploadLogo(QUuid tenantId, QByteArray data, QByteArray contentType) const
{
    return uploadWith(m_http, tenantId, std::move(data), std::move(contentType),
                      {QStringLiteral("logo"), QString::fromLatin1(kUpdateLogo), QStringLiteral("p_logo_url"),
                       QStringLiteral("Failed to update logo")});
}

QCoro::Task<void> OnboardingBrandService::uploadWordmark(QUuid tenantId, QByteArray data, QByteArray contentType) const
{
    return uploadWith(m_http, tenantId, std::move(data), std::move(contentType),
                      {QStringLiteral("wordmark"), QString::fromLatin1(kUpdateWordmark),
                       QStringLiteral("p_wordmark_url"), QStringLiteral("Failed to update wordmark")});
}

QCoro::Task<void> OnboardingBrandService::analyseBrandAsset(Slot slot) const
{
    return analyseWith(m_http, slot);
}

} // namespace orvo
