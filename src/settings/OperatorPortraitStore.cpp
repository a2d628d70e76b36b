#include "settings/OperatorPortraitStore.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "backend/SupabaseManager.h"
#include "backend/TenantService.h"
#include "design/images/BoundedImageDecoder.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/UuidText.h"
#include "settings/SettingsService.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <stdexcept>

namespace orvo {

namespace {

QJsonObject readParams(const QUuid &tenant, const QUuid &id)
{
    return {{QStringLiteral("p_tenant_id"), lowerUuidText(tenant)}, {QStringLiteral("p_user_id"), lowerUuidText(id)}};
}

QCoro::Task<QJsonValue> readPortrait(BackendHttp http, QUuid tenant, QUuid id, CancelToken token)
{
    QCoro::Task<QJsonValue> calling = PostgrestClient(std::move(http))
                                          .rpc(QLatin1String(OperatorPortraitStore::kReadProcedure),
                                               readParams(tenant, id), std::move(token));
    auto answered = co_await std::move(calling);
    co_return answered;
}

// The first row's text exactly as stored; none for no rows, throws for an
// answer of another shape.
std::optional<QString> storedText(const QJsonValue &answer)
{
    if (!answer.isArray())
        throw std::runtime_error("portrait answer is not a list");
    const QJsonArray rows = answer.toArray();
    if (rows.isEmpty())
        return std::nullopt;
    const QJsonValue text = rows.first().toObject().value(QStringLiteral("image_base64"));
    if (!text.isString())
        throw std::runtime_error("portrait row has no text");
    return text.toString();
}

// Standard base64 only: any other character, white space included, fails.
std::optional<QByteArray> strictBase64(const QString &text)
{
    if (text.isEmpty() || text.size() > OperatorPortraitStore::kMaxBase64)
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

QCoro::Task<QJsonValue> writePortrait(BackendHttp http, QJsonObject params, CancelToken token)
{
    QCoro::Task<QJsonValue> calling = PostgrestClient(std::move(http))
                                          .rpc(QLatin1String(OperatorPortraitStore::kWriteProcedure), params,
                                               std::move(token));
    auto answered = co_await std::move(calling);
    co_return answered;
}

// Whether the operator's stored photo is `text` (none for null): a lost
// answer's check. Throws when the read fails.
QCoro::Task<bool> portraitIsStored(BackendHttp http, QUuid tenant, QUuid actor, QJsonValue text, CancelToken token)
{
    QCoro::Task<QJsonValue> reading = readPortrait(std::move(http), tenant, actor, std::move(token));
    const QJsonValue answer = co_await std::move(reading);
    const std::optional<QString> stored = storedText(answer);
    co_return text.isString() ? stored == text.toString() : !stored.has_value();
}

} // namespace

OperatorPortraitStore::OperatorPortraitStore(QObject *parent, std::optional<BackendHttp> http)
    : WorkspaceStore(parent), m_http(std::move(http))
{
}

OperatorPortraitStore::~OperatorPortraitStore() = default;

BackendHttp OperatorPortraitStore::http()
{
    if (!m_http) {
        const AppState *app = appState();
        m_http = app ? app->tenant().supabase() : SupabaseManager::shared().client().http();
    }
    return *m_http;
}

void OperatorPortraitStore::forget(const QUuid &id)
{
    if (m_photos.remove(id))
        emit changed();
}

void OperatorPortraitStore::bind(std::optional<QUuid> tenant, std::optional<QUuid> actor)
{
    if (tenant == m_tenant && actor == m_actor)
        return;
    ++m_generation;
    m_loading.clear();
    m_photos.clear();
    m_localEdits.clear();
    m_actor = actor;
    m_tenant = tenant;
    emit changed();
}

OperatorPortraitStore::Photo OperatorPortraitStore::photoFromAnswer(const QJsonValue &answer)
{
    std::optional<QString> text;
    try {
        text = storedText(answer);
    } catch (const std::exception &) {
        return Photo::failure();
    }
    if (!text)
        return Photo::none();
    const std::optional<QByteArray> bytes = strictBase64(*text);
    if (!bytes)
        return Photo::failure();
    QImage image = BoundedImageDecoder::decode(*bytes);
    if (image.isNull())
        return Photo::failure();
    // Reduced, never enlarged; the orientation tag is left as stored.
    if (std::max(image.width(), image.height()) > kHeldSide)
        image = image.scaled(kHeldSide, kHeldSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return Photo::of(std::move(image));
}

QCoro::Task<void> OperatorPortraitStore::load(QUuid id, bool force)
{
    if (!m_tenant)
        co_return;
    if (!force && m_photos.contains(id))
        co_return;
    if (m_loading.contains(id))
        co_return;
    m_loading.insert(id);
    const qint64 generation = m_generation;
    const std::optional<qint64> edits =
        m_localEdits.contains(id) ? std::optional<qint64>(m_localEdits.value(id)) : std::nullopt;
    QPointer<OperatorPortraitStore> self(this);

    Photo photo;
    try {
        QCoro::Task<QJsonValue> reading = readPortrait(http(), *m_tenant, id, CancelToken());
        const QJsonValue answer = co_await std::move(reading);
        photo = photoFromAnswer(answer);
    } catch (...) {
        // Whatever the kind: the portrait shows its placeholder.
        photo = Photo::failure();
    }
    if (!self)
        co_return;
    const std::optional<qint64> editsNow =
        m_localEdits.contains(id) ? std::optional<qint64>(m_localEdits.value(id)) : std::nullopt;
    if (m_generation != generation)
        co_return; // another pair's loading set: not ours to touch
    m_loading.remove(id);
    if (editsNow != edits)
        co_return; // a save landed meanwhile: this read is older than it
    m_photos.insert(id, std::move(photo));
    emit changed();
}

QCoro::Task<void> OperatorPortraitStore::refresh()
{
    if (!m_tenant || !m_actor)
        co_return;
    const QUuid tenant = *m_tenant;
    const QUuid actor = *m_actor;
    const QList<QUuid> known = m_photos.keys();
    QPointer<OperatorPortraitStore> self(this);
    for (const QUuid &id : known) {
        if (!self || m_tenant != tenant || m_actor != actor)
            co_return;
        QCoro::Task<void> loading = load(id, true);
        co_await std::move(loading);
    }
}

QCoro::Task<WriteOutcome> OperatorPortraitStore::save(std::optional<QByteArray> photo, QUuid tenant, QUuid actor)
{
    // A press with the same photo while it is out waits for that save and
    // shares its outcome: the same request never goes out twice at once.
    const QString key = lowerUuidText(tenant) + QLatin1Char(':') + lowerUuidText(actor) + QLatin1Char(':')
        + (photo ? QString::fromLatin1(QCryptographicHash::hash(*photo, QCryptographicHash::Sha256).toHex())
                 : QStringLiteral("none"));
    return m_pressed.run(key, [this, photo, tenant, actor] { return saveOnce(photo, tenant, actor); });
}

QCoro::Task<WriteOutcome> OperatorPortraitStore::saveOnce(std::optional<QByteArray> photo, QUuid tenant, QUuid actor)
{
    if (m_tenant != tenant || m_actor != actor)
        throw CancelledError();
    const QJsonValue text = photo ? QJsonValue(QString::fromLatin1(photo->toBase64())) : QJsonValue(QJsonValue::Null);
    const bool tooLarge = text.isString() && text.toString().size() > kMaxBase64;
    const QJsonObject params{{QStringLiteral("p_tenant_id"), lowerUuidText(tenant)},
                             {QStringLiteral("p_expected_user_id"), lowerUuidText(actor)},
                             {QStringLiteral("p_image_base64"), text}};
    QPointer<OperatorPortraitStore> self(this);
    const BackendHttp client = http();

    Write<QJsonValue> write;
    write.call = [client, params, tooLarge](CancelToken token) -> QCoro::Task<QJsonValue> {
        // Refused before anything is sent, as the store's own refusal.
        if (tooLarge)
            throw SettingsServiceError(QStringLiteral("This photo is too large to save."));
        return writePortrait(client, params, std::move(token));
    };
    // The answer is ignored: only a refusal in it counts (the common rule).
    write.confirm = [client, tenant, actor, text](CancelToken token) {
        return portraitIsStored(client, tenant, actor, text, std::move(token));
    };
    write.key = QStringLiteral("portrait:") + lowerUuidText(actor);
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(m_saveSlot, std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    if (!self || self->m_tenant != tenant || self->m_actor != actor)
        throw CancelledError();
    if (!result.outcome.isApplied())
        co_return result.outcome;
    ++m_localEdits[actor];
    QImage image = photo ? BoundedImageDecoder::decode(*photo) : QImage();
    m_photos.insert(actor, image.isNull() ? Photo::none() : Photo::of(std::move(image)));
    emit changed();
    co_return result.outcome;
}

QImage OperatorPortraitStore::operatorPortrait(const QUuid &id) const
{
    const auto found = m_photos.constFind(id);
    return found != m_photos.cend() && found->kind == Photo::Kind::image ? found->image : QImage();
}

void OperatorPortraitStore::requestOperatorPortrait(const QUuid &id)
{
    if (!m_tenant || m_photos.contains(id) || m_loading.contains(id))
        return;
    QCoro::connect(load(id, false), this, [] {});
}

QMetaObject::Connection OperatorPortraitStore::watchOperatorPortraits(QObject *receiver, std::function<void()> changed)
{
    return connect(this, &WorkspaceStore::changed, receiver, std::move(changed));
}

} // namespace orvo
