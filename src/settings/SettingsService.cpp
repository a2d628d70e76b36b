/*
 * Carries out the settings area's backend calls: the organisation's profile row, brand artwork,
 * sender domain, team, paired devices and the release manifest. The service's methods are not
 * coroutines themselves; they hand copies of what a call needs to free coroutines or captureless
 * lambdas, so a suspended call there does not reach back into the service object. Answers go
 * through the strict record readers, and a refusal by the server becomes a SettingsServiceError.
 * How an answer is judged differs by call: some need a row, some need its success, and some accept
 * an empty list.
 */
#include "settings/SettingsService.h"

#include "backend/OnboardingBrandService.h"
#include "platform/backend/functions/FunctionsClient.h"
#include "platform/backend/rest/OffsetPages.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/backend/storage/StorageClient.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "platform/net/PlainNetwork.h"
#include "workspace/WriteOutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>


#include <chrono>
#include <memory>

namespace orvo {

namespace {

constexpr qint64 kAnswerRowCap = 1000;

QString name(const char *procedure)
{
    return QString::fromLatin1(procedure);
}

// wordmarkDark is the return after the switch, and a new BrandSlot without a case would land there
// too. brandSlotWireValue() has the same shape, so both need the new case.
OnboardingBrandService::Slot onboardingSlot(BrandSlot slot)
{
    switch (slot) {
    case BrandSlot::mark:
        return OnboardingBrandService::Slot::mark;
    case BrandSlot::wordmark:
        return OnboardingBrandService::Slot::wordmark;
    case BrandSlot::wordmarkDark:
        break;
    }
    return OnboardingBrandService::Slot::wordmarkDark;
}

QCoro::Task<QJsonValue> rpc(BackendHttp http, QString procedure, QJsonObject params, CancelToken token)
{
    // The client is a temporary that is gone at the end of this statement, before the await, so
    // the task must not depend on it. `procedure` and `params` live in this coroutine's frame
    // until the answer is in.
    QCoro::Task<QJsonValue> calling = PostgrestClient(std::move(http)).rpc(procedure, params, std::move(token));
    auto answered = co_await std::move(calling);
    co_return answered;
}

// One page of a list procedure: the rows [offset, offset + limit).
QCoro::Task<QJsonArray> pageOfRows(BackendHttp http, QString procedure, qint64 offset, qint64 limit, CancelToken token)
{
    // The request is built by hand because the page bounds travel in the query string, beside the
    // procedure's arguments. The body "{}" calls the procedure with no arguments, so only list
    // procedures that need none can be read this way.
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/v1/rpc/") + procedure;
    request.query = {{QStringLiteral("offset"), QString::number(offset)}, {QStringLiteral("limit"), QString::number(limit)}};
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = "{}";
    QCoro::Task<BackendResponse> sending = http.send(std::move(request), std::move(token));
    const BackendResponse response = co_await std::move(sending);
    if (!response.isSuccess())
        PostgrestClient::throwFailure(response);
    const QJsonValue rows = parseJson(response.body);
    co_return JsonNode(rows, QString()).toArray();
}

// Every row of a list procedure, in pages of the backend's answer cap; a
// record made or removed between two pages neither repeats nor drops a row.
template <typename Row>
QCoro::Task<QList<Row>> allRows(BackendHttp http, QString procedure, CancelToken token)
{
    // The closure keeps its own copies and passes them on by copy, because it is called again for
    // each further page. Moving them out would leave nothing for the second call.
    OffsetPageRead page = [http, procedure, token](qint64 offset, qint64 limit) {
        return pageOfRows(http, procedure, offset, limit, token);
    };
    QCoro::Task<QJsonArray> reading = allRowsByOffset(std::move(page), kAnswerRowCap);
    const QJsonArray all = co_await std::move(reading);
    // Decoding waits until the pages are joined, so one unreadable row fails the whole list,
    // whichever page it came from.
    co_return readSettingsList<Row>(QJsonValue(all));
}

// Answers the first row as it stands: a row with success false is returned, not thrown, and the
// caller has to look at it. Only an empty answer is an error here. The rows after the first are
// ignored, yet they are decoded too, so an unreadable one still fails the call.
template <typename Row>
QCoro::Task<Row> firstRowOr(BackendHttp http, QString procedure, QJsonObject params, CancelToken token)
{
    QCoro::Task<QJsonValue> calling = rpc(std::move(http), std::move(procedure), std::move(params), std::move(token));
    const QJsonValue answer = co_await std::move(calling);
    const QList<Row> rows = readSettingsList<Row>(answer);
    if (rows.isEmpty())
        throw SettingsServiceError(QStringLiteral("No response from server"));
    co_return rows.first();
}

// A team change counts only with a first row that says so.
QCoro::Task<void> confirmedTeamChange(BackendHttp http, QString procedure, QJsonObject params, CancelToken token)
{
    QCoro::Task<QJsonValue> calling = rpc(std::move(http), std::move(procedure), std::move(params), std::move(token));
    const QJsonValue answer = co_await std::move(calling);
    const QList<SettingsRpcResult> rows = readSettingsList<SettingsRpcResult>(answer);
    // Stricter than checkActionRows(): an empty list is a failure here. [] throws the general text
    // below, a first row with success false throws its own message if it has one, and a first row
    // with success true returns.
    if (!rows.isEmpty() && rows.first().success)
        co_return;
    const std::optional<QString> message = rows.isEmpty() ? std::nullopt : rows.first().message;
    throw SettingsServiceError(message.value_or(QStringLiteral("The team change could not be confirmed.")));
}

QCoro::Task<void> actionRows(BackendHttp http, QString procedure, QJsonObject params, QString failure,
                             CancelToken token)
{
    QCoro::Task<QJsonValue> calling = rpc(std::move(http), std::move(procedure), std::move(params), std::move(token));
    const QJsonValue answer = co_await std::move(calling);
    // Runs inside the coroutine, so a refusal reaches the caller when it awaits the task, not when
    // it makes the call.
    SettingsService::checkActionRows(answer, failure);
}

// A procedure that answers nothing: whatever it answers is ignored, but a
// "no" in it (`false`, success false, an error) is the refusal it says.
QCoro::Task<void> answerIgnored(BackendHttp http, QString procedure, QJsonObject params, CancelToken token)
{
    QCoro::Task<QJsonValue> calling = rpc(std::move(http), std::move(procedure), std::move(params), std::move(token));
    const QJsonValue answer = co_await std::move(calling);
    if (const std::optional<WriteOutcome> refused = refusalInAnswer(answer))
        throw SettingsServiceError(refused->message());
}

// Inside the body, `function` is the parameter, the name of the backend function to call, and
// hides this coroutine's own name.
QCoro::Task<QJsonValue> function(BackendHttp http, QString function, QJsonObject body, CancelToken token)
{
    QCoro::Task<FunctionResponse> calling =
        FunctionsClient(std::move(http)).invoke(function, FunctionInvocation::json(body), std::move(token));
    const FunctionResponse response = co_await std::move(calling);
    co_return response.json();
}

QCoro::Task<TenantProfile> readProfile(BackendHttp http, QUuid tenantId, CancelToken token)
{
    PostgrestQuery query = PostgrestClient(std::move(http)).from(name(SettingsService::kTenantTable));
    // single() asks for exactly one row as a bare object, which is the form readSettingsRecord()
    // takes; no matching row is an error rather than an empty profile.
    query.select(TenantProfile::columnList()).eq(QStringLiteral("id"), uuidText(tenantId)).single();
    QCoro::Task<PostgrestResponse> reading = query.execute(std::move(token));
    const PostgrestResponse response = co_await std::move(reading);
    co_return readSettingsRecord<TenantProfile>(response.data);
}

QCoro::Task<QString> signedUrl(BackendHttp http, QString path, CancelToken token)
{
    // A stored value is either a finished address or a path in the brand bucket. Anything starting
    // with "http" is taken as an address: returned unchanged over https, refused otherwise. A path
    // such as "logos/mark.png" goes on to be signed, so a storage path must not itself begin with
    // "http".
    if (path.startsWith(QLatin1String("http"))) {
        if (!path.startsWith(QLatin1String("https://")))
            throw SettingsServiceError(QStringLiteral("The image address is not secure."));
        co_return path;
    }
    // The signature is asked for 3600 seconds, one hour; an address kept longer than that has to
    // be requested again.
    QCoro::Task<QUrl> signing = StorageClient(std::move(http))
                                    .createSignedUrl(QString::fromLatin1(OnboardingBrandService::kBucket), path,
                                                     std::chrono::seconds(3600), std::move(token));
    const QUrl url = co_await std::move(signing);
    // The rule for stored addresses holds for signed ones as well: without https there is no
    // address, only an error.
    if (url.scheme() != QLatin1String("https"))
        throw SettingsServiceError(QStringLiteral("The image address is not secure."));
    // Keeps the percent-escapes of the signed query; the default text form of a QUrl decodes some
    // of them and could change what was signed.
    co_return url.toString(QUrl::FullyEncoded);
}

QCoro::Task<std::optional<QString>> readPairingToken(BackendHttp http, QUuid tenantId, CancelToken token)
{
    PostgrestQuery query = PostgrestClient(std::move(http)).from(name(SettingsService::kTenantTable));
    query.select(QStringLiteral("qr_token")).eq(QStringLiteral("id"), uuidText(tenantId)).single();
    QCoro::Task<PostgrestResponse> reading = query.execute(std::move(token));
    const PostgrestResponse response = co_await std::move(reading);
    const QJsonValue value = response.data.toObject().value(QLatin1String("qr_token"));
    // A missing key and a null both mean that no pairing token is set. A value of another type is
    // an error instead, so a malformed answer is not mistaken for "no token".
    if (value.isUndefined() || value.isNull())
        co_return std::nullopt;
    if (!value.isString())
        throw JsonError(QStringLiteral("qr_token"), QStringLiteral("expected a string"));
    co_return value.toString();
}

QCoro::Task<VarrowDeviceCounts> readDeviceCount(BackendHttp http, CancelToken token)
{
    QCoro::Task<QJsonValue> calling = rpc(std::move(http), name(SettingsService::kDeviceCount), {}, std::move(token));
    const QJsonValue answer = co_await std::move(calling);
    // The counts may come as a list of rows or as one bare object. A list with a readable first
    // row is answered here. An empty or unreadable list falls through to the record reader, which
    // takes an object only, so the call then ends in a JsonError rather than in counts of zero.
    if (answer.isArray()) {
        try {
            const QList<VarrowDeviceCounts> rows = readSettingsList<VarrowDeviceCounts>(answer);
            if (!rows.isEmpty())
                co_return rows.first();
        } catch (const JsonError &) {
        }
    }
    co_return readSettingsRecord<VarrowDeviceCounts>(answer);
}

QCoro::Task<void> resend(BackendHttp http, QString inviteId, CancelToken token)
{
    QCoro::Task<QJsonValue> calling = function(std::move(http), name(SettingsService::kSendTeamInvite),
                                               QJsonObject{{QStringLiteral("invite_id"), inviteId}}, std::move(token));
    const QJsonValue called = co_await std::move(calling);
    const QJsonObject answer = called.toObject();
    // Only a JSON true counts as sent; the text "true" or the number 1 is a failure. An answer
    // that is no object reads as an empty one and ends in the general text below.
    if (answer.value(QLatin1String("success")).toBool(false) && answer.value(QLatin1String("success")).isBool())
        co_return;
    const QJsonValue error = answer.value(QLatin1String("error"));
    throw SettingsServiceError(error.isString() ? error.toString() : QStringLiteral("Failed to resend invitation"));
}

QCoro::Task<QUuid> invite(BackendHttp http, QJsonObject params, CancelToken token)
{
    QCoro::Task<QJsonValue> calling =
        rpc(std::move(http), name(SettingsService::kInviteTeamMember), std::move(params), std::move(token));
    const QJsonValue answer = co_await std::move(calling);
    // Its own "no" is a refusal, never an answer to check like a lost one.
    if (const std::optional<WriteOutcome> refused =
            refusalInAnswer(answer, QStringLiteral("The invitation was not created.")))
        throw SettingsServiceError(refused->message());
    // Past this point the server has not said no, so an answer without a readable id throws a
    // JsonError rather than a refusal: whether the invitation exists is then open, and a caller
    // can tell the two cases apart by type.
    const std::optional<QUuid> id = answer.isString() ? parseUuidText(answer.toString()) : std::nullopt;
    if (!id)
        throw JsonError(QString(), QStringLiteral("expected the invitation's id"));
    co_return *id;
}

// The manifest through a manager of its own: no backend key or token, and
// the request guard never sees it.
QCoro::Task<TovelRelease> readManifest(QUrl base, CancelToken token)
{
    QUrl url = base;
    QString path = url.path();
    // Makes the join independent of how the base address ends: an empty path becomes "/", "/api"
    // and "/api/" both become "/api/", and "storage/v1/..." follows without a doubled or missing
    // slash.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("storage/v1/object/public/") + name(SettingsService::kReleaseBucket)
                + QLatin1Char('/') + name(SettingsService::kReleaseManifest));
    PlainGet request;
    request.url = url;
    request.timeout = std::chrono::seconds(10);
    request.uncached = true;
    // Ask caches on the way to check with the server first, so that a newly published manifest is
    // not hidden by a stored one.
    request.headers = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
    request.maxBytes = SettingsService::kManifestLimit;
    // Held in the coroutine's frame, so the network object lives until the answer has arrived.
    const std::shared_ptr<PlainNetwork> network = makePlainNetwork(PlainNetwork::Cookies::Kept);
    QCoro::Task<PlainAnswer> getting = network->get(std::move(request), token);
    const PlainAnswer answer = co_await std::move(getting);
    // No status means that no HTTP answer came. A network error keeps its own type and code as a
    // TransportError; without one, the failure carries -1 in place of a status.
    if (!answer.status) {
        if (answer.error != NetworkError::NoError)
            throw TransportError(answer.error, answer.errorText);
        throw SettingsServiceError(QStringLiteral("The release manifest could not be reached."), -1);
    }
    // Only 200 will do; another success code such as 204 is refused as well. The status travels in
    // the error, so a 404 arrives as code 404.
    if (*answer.status != 200)
        throw SettingsServiceError(QStringLiteral("The release manifest could not be reached."), *answer.status);
    // Checked after the status, so an oversized error page still reports its status. A body over
    // the limit is refused before parsing.
    if (answer.tooLarge)
        throw SettingsServiceError(QStringLiteral("The release manifest could not be reached."), -1);
    const QByteArray &body = answer.body;
    co_return readSettingsRecord<TovelRelease>(parseJson(body));
}

} // namespace

// `code` matters to the manifest read, which passes the HTTP status or -1; the other throws here
// give the text alone.
SettingsServiceError::SettingsServiceError(const QString &text, int code)
    : BackendError(text)
    , m_code(code)
{
}

SettingsService::SettingsService(BackendHttp http)
    : m_http(std::move(http))
{
}

// Judges an action procedure by its first row and takes silence as success: [] passes, a first row
// with success true passes, and one with success false throws its message, or `failure` when it
// has none. An answer that cannot be read as rows throws a JsonError.
void SettingsService::checkActionRows(const QJsonValue &answer, const QString &failure)
{
    const QList<SettingsRpcResult> rows = readSettingsList<SettingsRpcResult>(answer);
    if (rows.isEmpty() || rows.first().success)
        return;
    throw SettingsServiceError(rows.first().message.value_or(failure));
}

QCoro::Task<TenantProfile> SettingsService::fetchProfile(QUuid tenantId, CancelToken token)
{
    return readProfile(m_http, tenantId, std::move(token));
}

QCoro::Task<QString> SettingsService::signedAssetURL(QString path, CancelToken token)
{
    return signedUrl(m_http, std::move(path), std::move(token));
}

QString SettingsService::artworkPath(BrandSlot slot, QUuid tenantId, const QByteArray &data, const QByteArray &contentType)
{
    return OnboardingBrandService::replacementPath(onboardingSlot(slot), tenantId, data, contentType);
}

QCoro::Task<QString> SettingsService::uploadArtwork(BrandSlot slot, QUuid tenantId, QByteArray data,
                                                    QByteArray contentType, std::optional<QString> previous,
                                                    CancelToken token) const
{
    QCoro::Task<QString> replacing = OnboardingBrandService(m_http).replaceImage(
        onboardingSlot(slot), tenantId, std::move(data), std::move(contentType), std::move(previous), std::move(token));
    // The lambda captures nothing on purpose: its closure is gone once this statement ends, while
    // the coroutine may still be suspended. The pending task is a parameter and so moves into the
    // coroutine's frame. Only BrandAssetError changes type; cancellation and transport errors pass
    // through as they are.
    return [](QCoro::Task<QString> pending) -> QCoro::Task<QString> {
        try {
            auto answered = co_await std::move(pending);
            co_return answered;
        } catch (const BrandAssetError &refusal) {
            // The server's own "no": a definite refusal with its text.
            throw SettingsServiceError(QString::fromUtf8(refusal.what()));
        }
    }(std::move(replacing));
}

QCoro::Task<void> SettingsService::removeWordmark(BrandSlot slot, CancelToken token) const
{
    QCoro::Task<void> clearing = OnboardingBrandService(m_http).clearWordmark(onboardingSlot(slot), std::move(token));
    // Translates refusals as uploadArtwork() does, and takes the pending task as a parameter for
    // the same reason.
    return [](QCoro::Task<void> pending) -> QCoro::Task<void> {
        try {
            co_await std::move(pending);
        } catch (const BrandAssetError &refusal) {
            throw SettingsServiceError(QString::fromUtf8(refusal.what()));
        }
    }(std::move(clearing));
}

QCoro::Task<void> SettingsService::setLogoInk(BrandSlot slot, std::optional<InkPolarity> ink, CancelToken token) const
{
    // Without an ink, p_ink is sent as an explicit null and not left out, because the backend
    // finds a procedure by the argument names it is given. The dark wordmark with light ink sends
    // p_slot "wordmark_dark" and p_ink "light".
    QJsonObject params{{QStringLiteral("p_slot"), brandSlotWireValue(slot)},
                       {QStringLiteral("p_ink"), ink ? QJsonValue(inkPolarityRawValue(*ink)) : QJsonValue()}};
    return actionRows(m_http, name(kSetLogoInk), std::move(params), QStringLiteral("Failed to set ink polarity"),
                      std::move(token));
}

QCoro::Task<void> SettingsService::analyseBrandAsset(BrandSlot slot, CancelToken) const
{
    return OnboardingBrandService(m_http).analyseBrandAsset(onboardingSlot(slot));
}

QCoro::Task<EmailSenderResult> SettingsService::updateEmailSender(QString handle, QString contactEmail,
                                                                  CancelToken token) const
{
    QJsonObject params{{QStringLiteral("p_email_handle"), handle}, {QStringLiteral("p_contact_email"), contactEmail}};
    return firstRowOr<EmailSenderResult>(m_http, name(kUpdateEmailSender), std::move(params), std::move(token));
}

QCoro::Task<SenderDomainUpdateResult> SettingsService::updateSenderDomain(QString domain, QString senderEmail,
                                                                          QString replyTo, CancelToken token) const
{
    QJsonObject params{{QStringLiteral("p_sender_domain"), domain},
                       {QStringLiteral("p_sender_email"), senderEmail},
                       {QStringLiteral("p_reply_to_email"), replyTo}};
    return firstRowOr<SenderDomainUpdateResult>(m_http, name(kUpdateSenderDomain), std::move(params), std::move(token));
}

QCoro::Task<SendingDomainResponse> SettingsService::sendingDomainAction(QString action, CancelToken token) const
{
    QCoro::Task<QJsonValue> calling =
        function(m_http, name(kDomainFunction), QJsonObject{{QStringLiteral("action"), action}}, std::move(token));
    // A success of false comes back inside the response, with its message, and is not thrown; the
    // caller has to check it. Only a failed call or an unreadable answer throws.
    return [](QCoro::Task<QJsonValue> pending) -> QCoro::Task<SendingDomainResponse> {
        const QJsonValue answer = co_await std::move(pending);
        co_return readSettingsRecord<SendingDomainResponse>(answer);
    }(std::move(calling));
}

QCoro::Task<QList<TeamMember>> SettingsService::listTeamMembers(CancelToken token) const
{
    return allRows<TeamMember>(m_http, name(kListTeamMembers), std::move(token));
}

QCoro::Task<QList<TeamInvite>> SettingsService::listTeamInvites(CancelToken token) const
{
    return allRows<TeamInvite>(m_http, name(kListTeamInvites), std::move(token));
}

QCoro::Task<QUuid> SettingsService::inviteTeamMember(QString email, QString displayName, QString role,
                                                     QStringList modules, CancelToken token) const
{
    // The modules go out as a JSON array, so an empty list is sent as [] and not as null.
    QJsonObject params{{QStringLiteral("p_email"), email},
                       {QStringLiteral("p_display_name"), displayName},
                       {QStringLiteral("p_role"), role},
                       {QStringLiteral("p_modules"), QJsonArray::fromStringList(modules)}};
    return invite(m_http, std::move(params), std::move(token));
}

QCoro::Task<void> SettingsService::revokeTeamInvite(QString inviteId, CancelToken token) const
{
    // Needs a first row that confirms the change, whereas deleteTeamInvite() below also accepts an
    // empty answer.
    return confirmedTeamChange(m_http, name(kRevokeTeamInvite), {{QStringLiteral("p_invite_id"), inviteId}},
                               std::move(token));
}

QCoro::Task<void> SettingsService::deleteTeamInvite(QString inviteId, CancelToken token) const
{
    return actionRows(m_http, name(kDeleteTeamInvite), {{QStringLiteral("p_invite_id"), inviteId}},
                      QStringLiteral("Failed to delete invite"), std::move(token));
}

QCoro::Task<void> SettingsService::resendTeamInvite(QString inviteId, CancelToken token) const
{
    return resend(m_http, std::move(inviteId), std::move(token));
}

QCoro::Task<void> SettingsService::removeTeamMember(QString userId, CancelToken token) const
{
    return confirmedTeamChange(m_http, name(kRemoveTeamMember), {{QStringLiteral("p_user_id"), userId}},
                               std::move(token));
}

QCoro::Task<std::optional<QString>> SettingsService::fetchPairingToken(QUuid tenantId, CancelToken token) const
{
    return readPairingToken(m_http, tenantId, std::move(token));
}

QCoro::Task<QList<VarrowDevice>> SettingsService::listVarrowDevices(qint64 limit, CancelToken token) const
{
    // One call without paging: `limit` goes to the procedure itself, so devices beyond it are not
    // fetched, unlike the team lists, which read on page by page.
    QCoro::Task<QJsonValue> calling =
        rpc(m_http, name(kListDevices), {{QStringLiteral("p_limit"), limit}}, std::move(token));
    return [](QCoro::Task<QJsonValue> pending) -> QCoro::Task<QList<VarrowDevice>> {
        const QJsonValue answer = co_await std::move(pending);
        co_return readSettingsList<VarrowDevice>(answer);
    }(std::move(calling));
}

QCoro::Task<void> SettingsService::revokeVarrowDevice(QString deviceId, CancelToken token) const
{
    return answerIgnored(m_http, name(kRevokeDevice), {{QStringLiteral("p_device_id"), deviceId}}, std::move(token));
}

QCoro::Task<void> SettingsService::removeVarrowDevice(QString deviceId, CancelToken token) const
{
    return answerIgnored(m_http, name(kRemoveDevice), {{QStringLiteral("p_device_id"), deviceId}}, std::move(token));
}

QCoro::Task<void> SettingsService::renameVarrowDevice(QString deviceId, QString displayName, CancelToken token) const
{
    // The name is sent as typed. VarrowDevice trims it when showing it, so a name of spaces alone
    // displays as the install id.
    return answerIgnored(m_http, name(kRenameDevice),
                         {{QStringLiteral("p_device_id"), deviceId}, {QStringLiteral("p_display_name"), displayName}},
                         std::move(token));
}

QCoro::Task<VarrowDeviceCounts> SettingsService::varrowDeviceCount(CancelToken token) const
{
    return readDeviceCount(m_http, std::move(token));
}

QCoro::Task<TovelRelease> SettingsService::fetchLatestRelease(CancelToken token) const
{
    // Passes on the base address alone, so nothing else held by the client can reach the manifest
    // request.
    return readManifest(m_http.baseUrl(), std::move(token));
}

} // namespace orvo
