#include "backend/OnboardingBrandService.h"

#include "platform/backend/functions/FunctionsClient.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/backend/storage/StorageClient.h"
#include "platform/json/JsonError.h"

#include <QCryptographicHash>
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
    StorageClient storage(http);
    co_await storage.upload(bucket, path, data, options);
    const QJsonObject params{{slot.parameter, path}};
    PostgrestClient rest(http);
    const QJsonValue answer = co_await rest.rpc(slot.procedure, params);
    checkRecorded(answer, slot.fallbackFailure);
}

struct SlotReplace
{
    QString stem;
    QString procedure;
    QString recordFailure;
    QString clearFailure;
};

SlotReplace replaceFacts(OnboardingBrandService::Slot slot)
{
    using S = OnboardingBrandService;
    switch (slot) {
    case S::Slot::mark:
        return {QStringLiteral("logo"), QString::fromLatin1(S::kUpdateLogo), QStringLiteral("Failed to update logo"), {}};
    case S::Slot::wordmark:
        return {QStringLiteral("wordmark"), QString::fromLatin1(S::kUpdateWordmark),
                QStringLiteral("Failed to update wordmark"), QStringLiteral("Failed to remove wordmark")};
    case S::Slot::wordmarkDark:
        break;
    }
    return {QStringLiteral("wordmark-dark"), QString::fromLatin1(S::kUpdateWordmarkDark),
            QStringLiteral("Failed to update dark-surface wordmark"),
            QStringLiteral("Failed to remove dark-surface wordmark")};
}

QString parameterOf(OnboardingBrandService::Slot slot)
{
    return slot == OnboardingBrandService::Slot::mark ? QStringLiteral("p_logo_url") : QStringLiteral("p_wordmark_url");
}

// The action-row rule: an empty answer or a first row with success is success.
void checkActionRows(const QJsonValue &answer, const QString &failure)
{
    if (!answer.isArray()) {
        // An error without a success says no; any other shape is no answer of these procedures.
        const QJsonObject object = answer.toObject();
        if (object.contains(QLatin1String("error")) && !object.contains(QLatin1String("success")))
            throw BrandAssetError(failure);
        throw JsonError(QString(), QStringLiteral("expected a list of rows"));
    }
    const QJsonArray rows = answer.toArray();
    if (rows.isEmpty())
        return;
    checkRecorded(answer, failure);
}

QCoro::Task<QString> replaceWith(BackendHttp http, OnboardingBrandService::Slot slot, QUuid tenantId, QByteArray data,
                                 QByteArray contentType, std::optional<QString> previous, CancelToken token)
{
    const SlotReplace facts = replaceFacts(slot);
    const QString path = OnboardingBrandService::replacementPath(slot, tenantId, data, contentType);
    StorageUploadOptions options;
    options.contentType = contentType;
    options.cacheMaxAge = std::chrono::seconds(3600);
    // A retry after a lost answer meets its own first upload there.
    options.upsert = true;
    const QString bucket = QString::fromLatin1(OnboardingBrandService::kBucket);
    const StorageClient storage(http);
    QCoro::Task<StorageUploadResult> uploading = storage.upload(bucket, path, data, options, token);
    co_await std::move(uploading);
    const QJsonObject params{{parameterOf(slot), path}};
    std::exception_ptr refused;
    try {
        QCoro::Task<QJsonValue> recording = PostgrestClient(http).rpc(facts.procedure, params, token);
        const QJsonValue answer = co_await std::move(recording);
        checkActionRows(answer, facts.recordFailure);
    } catch (const BrandAssetError &) {
        refused = std::current_exception();
    }
    if (refused && previous != path) {
        // The row still names the old image: the new object goes again.
        try {
            QCoro::Task<QList<StorageObject>> removing = storage.remove(bucket, {path});
            co_await std::move(removing);
        } catch (...) {
        }
    }
    if (refused)
        std::rethrow_exception(refused);
    if (previous && !previous->isEmpty() && *previous != path && !previous->startsWith(QLatin1String("http"))) {
        try {
            QCoro::Task<QList<StorageObject>> removing = storage.remove(bucket, {*previous});
            co_await std::move(removing);
        } catch (...) {
            // The replacement stands; a left-over object only takes space.
        }
    }
    co_return path;
}

QCoro::Task<void> clearWith(BackendHttp http, OnboardingBrandService::Slot slot, CancelToken token)
{
    const SlotReplace facts = replaceFacts(slot);
    const QJsonObject params{{parameterOf(slot), QJsonValue(QJsonValue::Null)}};
    QCoro::Task<QJsonValue> clearing = PostgrestClient(std::move(http)).rpc(facts.procedure, params, token);
    const QJsonValue answer = co_await std::move(clearing);
    checkActionRows(answer, facts.clearFailure);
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
    FunctionsClient functions(http);
    const FunctionResponse response = co_await functions.invoke(function, FunctionInvocation::json(body));
    if (!showsPrepared(response, slot))
        throw BrandAssetError(QStringLiteral("The image was saved, but it could not be prepared."));
}

} // namespace

BrandAssetError::BrandAssetError(const QString &text)
    : BackendError(text)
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

QString OnboardingBrandService::replacementPath(Slot slot, QUuid tenantId, const QByteArray &data,
                                                const QByteArray &contentType)
{
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(16));
    return basePath(tenantId) + replaceFacts(slot).stem + QLatin1Char('-') + digest + QLatin1Char('.')
           + extensionFor(contentType);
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

QCoro::Task<QString> OnboardingBrandService::replaceImage(Slot slot, QUuid tenantId, QByteArray data,
                                                          QByteArray contentType, std::optional<QString> previous,
                                                          CancelToken token) const
{
    return replaceWith(m_http, slot, tenantId, std::move(data), std::move(contentType), std::move(previous),
                       std::move(token));
}

QCoro::Task<void> OnboardingBrandService::clearWordmark(Slot slot, CancelToken token) const
{
    return clearWith(m_http, slot == Slot::mark ? Slot::wordmark : slot, std::move(token));
}

} // namespace orvo
