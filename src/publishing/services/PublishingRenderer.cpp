// The document renderer, the letter mail function and the stored documents.
#include "publishing/services/PublishingService.h"

#include "backend/BackendFailureText.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/functions/FunctionsClient.h"
#include "platform/backend/storage/StorageClient.h"
#include "platform/json/JsonParse.h"
#include "platform/net/QtTls.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/LetterRecords.h"
#include "publishing/services/PublishingCalls.h"
#include "publishing/services/PublishingErrors.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace orvo {

namespace {

using namespace publishing_calls;

// What each endpoint says when it fails without an error text of its own.
struct RenderEndpoint
{
    const char *path;
    // The label of this endpoint in the log lines.
    const char *stage;
    // The sentence for a reply that ended without an HTTP status and without a network error.
    const char *notHttp;
    // Becomes the whole error description when the answer has no text under "error". For the
    // letter and the previews it is a short code word, not a sentence.
    const char *fallback;
    // Keeps the answer out of Qt's cache in both directions and sends the no-store header.
    bool noStore;
    // Without it a 429 ends like any other refusal, with the answer's own text or the fallback.
    bool catchingUp; // a 429 has its own sentence
};

// The only endpoint without the no-store handling. The last two values here and below are noStore
// and catchingUp, in that order.
constexpr RenderEndpoint kLetterRender{"api/verify/render", "render", "The letter could not be rendered.",
                                       "render_failed", false, false};
constexpr RenderEndpoint kLetterPreview{"api/verify/preview", "preview", "The preview could not be built.",
                                        "preview_failed", true, true};
constexpr RenderEndpoint kSheetPreview{"api/verify/preview-call-sheet", "sheet-preview",
                                       "The preview could not be built.", "preview_failed", true, true};
constexpr RenderEndpoint kSheetRender{"api/verify/render-call-sheet", "sheet-render", "The PDF could not be built.",
                                      "The PDF could not be built.", true, false};
constexpr RenderEndpoint kCatering{"api/verify/call-sheet-catering-pdf", "catering", "The PDF could not be built.",
                                   "The PDF could not be built.", true, false};

// The mail function's answer; "success" is required.
struct MailAnswer
{
    bool success = false;
    std::optional<QString> error;
    std::optional<QString> code;
    std::optional<QString> email;
    std::optional<QString> from;

    template <typename R = MailAnswer>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"success", &R::success), field(u"error", &R::error), field(u"code", &R::code),
                          field(u"email", &R::email), field(u"from", &R::from)};
    }
};

// The mail function's answer for a call sheet; every key may be missing.
struct CallSheetMailAnswer
{
    // Optional, so a missing key can be told from false: sendCallSheet refuses on false but
    // accepts an answer that has neither "success" nor "error".
    std::optional<bool> success;
    std::optional<QString> error;
    std::optional<QString> code;
    std::optional<qint64> sent;
    std::optional<qint64> pushed;
    std::optional<qint64> failed;

    template <typename R = CallSheetMailAnswer>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"success", &R::success), field(u"error", &R::error), field(u"code", &R::code),
                          field(u"sent", &R::sent),       field(u"pushed", &R::pushed), field(u"failed", &R::failed)};
    }
};

bool backendIsLocal(const QUrl &base)
{
    // Asked twice: the URL's own host and the host a fresh parse gives.
    return isLoopbackHost(base.host()) || isLoopbackHost(QUrl(base.toString(QUrl::FullyEncoded)).host());
}

// Answers the renderer's base address only when it is https with a host and stands on the same
// side as the backend: both on loopback or neither. A loopback renderer needs https as well. Each
// other case throws, so callers never get an empty address.
QUrl checkedRendererBase(const PublishingService::Connection &c)
{
    const QUrl &base = c.settings.rendererBase;
    const bool backendLocal = backendIsLocal(c.http.baseUrl());
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty())
        throw PublishingError(QStringLiteral("The document address could not be built."));
    const bool rendererLocal = isLoopbackHost(base.host());
    if (backendLocal && !rendererLocal)
        throw PublishingError(QStringLiteral("A release build does not render documents for a local API."));
    // The session's token goes to a loopback renderer only for a loopback backend.
    if (rendererLocal && !backendLocal)
        throw PublishingError(QStringLiteral("The document address could not be built."));
    return base;
}

// Resolves a path below the checked base. Paths should come without a leading slash, since one
// that has it is resolved from the host's root and loses the base's own path.
QUrl endpointURL(const PublishingService::Connection &c, const QString &path)
{
    QString text = checkedRendererBase(c).toString(QUrl::FullyEncoded);
    if (!text.endsWith(u'/'))
        text.append(u'/');
    const QUrl base(text, QUrl::StrictMode);
    const QUrl url = base.isValid() ? base.resolved(QUrl(path)) : QUrl();
    if (!url.isValid() || url.isRelative())
        throw PublishingError(QStringLiteral("The document address could not be built."));
    return url;
}

// Sends one authorised POST to a renderer endpoint and returns the raw body of a 2xx; other
// outcomes throw. What a 2xx body holds is left to the callers: renderCredential looks for a
// refusal in it, sheetPDF checks its first bytes, and the previews pass it on as it came. The
// connection is shared by value, so it outlives the suspensions even if the service object does
// not.
QCoro::Task<QByteArray> renderRequest(std::shared_ptr<const PublishingService::Connection> c, RenderEndpoint endpoint,
                                      QJsonObject body)
{
    // An empty function cannot be called, so a connection without a token source ends here before
    // anything is sent.
    if (!c->sessionToken)
        throw AuthSessionMissingError();
    QCoro::Task<QString> session = c->sessionToken();
    const QString token = co_await std::move(session);
    // endpointURL runs its checks before the token is put on the request, so a refused address
    // never gets that far.
    QNetworkRequest request(endpointURL(*c, QString::fromLatin1(endpoint.path)));
    // Counts milliseconds without any bytes moving, not the whole duration: a slow answer that
    // keeps arriving is not stopped after a minute.
    request.setTransferTimeout(60000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // A redirect would drop the session or carry it elsewhere: never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (endpoint.noStore) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setRawHeader("Cache-Control", "no-store");
    }
    // The backend's TLS settings hold for the renderer too; without them Qt's defaults stay in
    // place.
    if (c->http.sslConfiguration())
        request.setSslConfiguration(qtConfiguration(*c->http.sslConfiguration()));
    // The body makes sendPlain use its send-once path. No limit is passed, so `tooLarge` stays
    // false and needs no check below.
    QCoro::Task<PlainResponse> send = sendPlain(request, QByteArrayLiteral("POST"),
                                                QJsonDocument(body).toJson(QJsonDocument::Compact),
                                                QStringLiteral("The renderer could not be reached."));
    const PlainResponse response = co_await std::move(send);
    const QString stage = QString::fromLatin1(endpoint.stage);
    if (!response.isHttp) {
        logStage(stage, 0);
        throw PublishingError(QString::fromUtf8(endpoint.notHttp));
    }
    // Redirects arrive here as plain answers because of the manual policy above. The message names
    // the target so that the configured address can be corrected.
    if (response.status >= 300 && response.status < 400) {
        logStage(stage, response.status);
        const QString where =
            response.location.isEmpty() ? QStringLiteral("another address") : QString::fromUtf8(response.location);
        throw PublishingError(QStringLiteral("The renderer moved to ") + where + QStringLiteral(". ")
                                  + QString::fromUtf8("Point Tovel at the canonical host \u2014 following the "
                                                      "redirect would drop the session."),
                              response.status);
    }
    if (response.status == 429 && endpoint.catchingUp) {
        logStage(stage, 429);
        throw PublishingError(QStringLiteral("The preview is catching up. Wait a moment and it will rebuild."), 429);
    }
    // A 2xx leaves before the refusal is parsed, so a refusal told inside a 200 is for the caller
    // to find.
    if (response.status >= 200 && response.status < 300)
        co_return response.body;
    // Its words when it gave them, and its code (beside them or inside an
    // error object) to say why by.
    const QJsonObject refusal = QJsonDocument::fromJson(response.body).object();
    // A body that is not JSON parses to an empty object. A 502 with an HTML page from the call
    // sheet renderer thus gives "The PDF could not be built." with code 502.
    const QJsonValue error = refusal.value(QStringLiteral("error"));
    const QString code = refusalCodeOf(refusal);
    logStage(stage, response.status, code);
    throw PublishingError(error.isString() ? error.toString() : QString::fromUtf8(endpoint.fallback),
                          response.status, code);
}

QJsonObject letterPreviewBody(const LORDraft &draft, const std::optional<QString> &issuedOn)
{
    QJsonObject body{{QStringLiteral("addresseeMode"), draft.addresseeMode},
                     {QStringLiteral("bearerName"), draft.bearerName},
                     {QStringLiteral("projectTitle"), draft.projectTitle},
                     {QStringLiteral("issueLabel"), draft.issueLabel},
                     {QStringLiteral("issuedPlace"), draft.issuedPlace},
                     {QStringLiteral("bodyText"), draft.bodyText},
                     {QStringLiteral("signatoryName"), draft.signatoryName},
                     {QStringLiteral("signatoryTitle"), draft.signatoryTitle}};
    // Left out when unset, not sent as null or as an empty text.
    if (issuedOn)
        body.insert(QStringLiteral("issuedOn"), *issuedOn);
    return body;
}

} // namespace

// Throws PublishingError when the configured address fails the checks.
QUrl PublishingService::rendererBaseURL() const
{
    return checkedRendererBase(*m_connection);
}

QUrl PublishingService::rendererURL(const QString &path) const
{
    return endpointURL(*m_connection, path);
}

QCoro::Task<void> PublishingService::renderCredential(QUuid id) const
{
    const QJsonObject body{{QStringLiteral("credentialId"), uuidText(id)}};
    // Only the verdict in the answer matters to this method; the rest of the body is dropped.
    QCoro::Task<QByteArray> render = renderRequest(m_connection, kLetterRender, body);
    const QByteArray answer = co_await std::move(render);
    // A 200 that says no built nothing.
    if (const std::optional<AnswerRefusal> refused = answerRefusal(answer)) {
        logStage(QString::fromLatin1(kLetterRender.stage), 200, refused->code);
        throw PublishingError(QString::fromUtf8(kLetterRender.fallback), 200, refused->code);
    }
}

// Not a coroutine itself: the body is built at once and the task holds its own share of the
// connection, so it does not need this object afterwards.
QCoro::Task<QByteArray> PublishingService::previewCredential(LORDraft draft, std::optional<QString> issuedOn) const
{
    return renderRequest(m_connection, kLetterPreview, letterPreviewBody(draft, issuedOn));
}

QCoro::Task<QByteArray> PublishingService::previewCallSheet(CallSheetDraft draft, QString publicState, qint64 revision,
                                                            std::optional<QString> letterheadFooter) const
{
    QJsonObject body = draft.previewJSON(publicState, revision);
    // Insert replaces a value the draft may have written under this key; without a footer the
    // draft's JSON goes out unchanged.
    if (letterheadFooter)
        body.insert(QStringLiteral("letterheadFooter"), *letterheadFooter);
    return renderRequest(m_connection, kSheetPreview, body);
}

namespace {

// A stored sheet's PDF as the renderer built it: only bytes that begin as a
// PDF and stay under kCallSheetPDFMaxBytes are answered.
QCoro::Task<QByteArray> sheetPDF(std::shared_ptr<const PublishingService::Connection> c, RenderEndpoint endpoint,
                                 QUuid id)
{
    QCoro::Task<QByteArray> rendering = renderRequest(c, endpoint, {{QStringLiteral("callSheetId"), uuidText(id)}});
    QByteArray bytes = co_await std::move(rendering);
    // The size limit itself is already refused, unlike in documentData, where a file of exactly
    // its cap still passes. Both failures share the "-not-pdf" log label.
    if (!bytes.startsWith("%PDF-") || bytes.size() >= PublishingService::kCallSheetPDFMaxBytes) {
        logStage(QString::fromLatin1(endpoint.stage) + QStringLiteral("-not-pdf"), 200);
        // Keeps the default code -1, because the renderer's status was a success and would say
        // nothing about the failure.
        throw PublishingError(QString::fromUtf8(endpoint.fallback));
    }
    co_return bytes;
}

// What a refused call-sheet send says: the console's sentence for a code it
// knows, else the service's own words (its error text, or its error object's
// message), else the fallback.
QString callSheetRefusalText(const QJsonObject &answer, const QString &code, const QString &fallback)
{
    // The known sentence goes before the service's words here, while sendCredential takes the
    // service's text first.
    if (const std::optional<QString> known = backend_failure_text::forCode(code))
        return *known;
    const QJsonValue error = answer.value(QStringLiteral("error"));
    // An object gives its "message", a text stands for itself. A missing, blank or non-text value
    // ends in the fallback, so {"error":{"message":"  "}} does too.
    const QJsonValue words = error.isObject() ? error.toObject().value(QStringLiteral("message")) : error;
    if (words.isString() && !words.toString().trimmed().isEmpty())
        return words.toString();
    return fallback;
}

} // namespace

QCoro::Task<QByteArray> PublishingService::renderCallSheet(QUuid id) const
{
    return sheetPDF(m_connection, kSheetRender, id);
}

QCoro::Task<QByteArray> PublishingService::cateringPDF(QUuid callSheetId) const
{
    return sheetPDF(m_connection, kCatering, callSheetId);
}

// Asks the mail function to send one letter and answers the addresses it named. A refusal, by HTTP
// status or inside a 2xx, becomes LetterSendRefusal. The send key is the caller's and goes out as
// given; none is made here.
QCoro::Task<LetterDelivery> PublishingService::sendCredential(QUuid id, QUuid sendKey) const
{
    // A local share, because the service object may be gone when the coroutine resumes.
    const std::shared_ptr<const Connection> c = m_connection;
    const QString fallback = QStringLiteral("The letter could not be sent.");
    const FunctionsClient functions(c->http);
    const QJsonObject body{{QStringLiteral("credential_id"), uuidText(id)},
                           {QStringLiteral("send_key"), uuidText(sendKey)}};
    FunctionResponse response;
    // Only FunctionsHttpError is turned into a refusal. Other failures of the call pass on
    // unchanged, so callers can tell a letter that was refused from one whose outcome is unknown.
    try {
        QCoro::Task<FunctionResponse> call =
            functions.invoke(QString::fromLatin1(kSendFunction), FunctionInvocation::json(body));
        response = co_await std::move(call);
    } catch (const FunctionsHttpError &e) {
        // Its code, beside its words or inside an error object, says why.
        const QJsonObject refusal = QJsonDocument::fromJson(e.body()).object();
        const QString code = refusalCodeOf(refusal);
        logStage(QStringLiteral("send"), e.status(), code);
        // Without an error text of its own, the console's sentence for its
        // code says why (a refusal with a code and no text said only the fallback).
        const QJsonValue error = refusal.value(QStringLiteral("error"));
        // An empty code becomes no code at all, so code() on the exception is either absent or has
        // text.
        throw LetterSendRefusal(code.isEmpty() ? std::nullopt : std::optional<QString>(code), e.status(),
                                error.isString() ? error.toString()
                                                 : backend_failure_text::forCode(code).value_or(fallback));
    }
    // A 2xx body without "success" is an unknown outcome: the decoding failure passes on.
    const MailAnswer answer = wire::decodeObject<MailAnswer>(parseJson(response.body));
    if (!answer.success) {
        logStage(QStringLiteral("send"), 200, answer.code.value_or(QString()));
        throw LetterSendRefusal(answer.code, 200, answer.error.value_or(fallback));
    }
    // The letter has been sent by now, so a missing address becomes an empty text and not a
    // failure.
    co_return LetterDelivery{answer.email.value_or(QString()), answer.from.value_or(QString())};
}

QJsonObject CallSheetSendRequest::body() const
{
    QJsonObject body{{QStringLiteral("call_sheet_id"), uuidText(callSheetId)},
                     {QStringLiteral("audience"), audience},
                     {QStringLiteral("change_kind"), changeKind},
                     {QStringLiteral("also_email_holders"), alsoEmailHolders},
                     {QStringLiteral("send_key"), uuidText(sendKey)}};
    // A department set beside another audience is dropped. The key is also absent when the
    // audience is "department" but no department was given.
    if (department && audience == QLatin1String("department"))
        body.insert(QStringLiteral("department"), *department);
    return body;
}

// Sends a call sheet and answers how many were sent, pushed and failed. The refusal is looked for
// three times: in an HTTP error, in the raw JSON of a 2xx, and in the decoded answer.
QCoro::Task<CallSheetSendCounts> PublishingService::sendCallSheet(CallSheetSendRequest request) const
{
    const std::shared_ptr<const Connection> c = m_connection;
    const QString fallback = QStringLiteral("The call sheet could not be sent.");
    const FunctionsClient functions(c->http);
    FunctionResponse response;
    try {
        QCoro::Task<FunctionResponse> call =
            functions.invoke(QString::fromLatin1(kCallSheetSendFunction), FunctionInvocation::json(request.body()));
        response = co_await std::move(call);
    } catch (const FunctionsHttpError &e) {
        const QJsonObject refusal = QJsonDocument::fromJson(e.body()).object();
        const QString code = refusalCodeOf(refusal);
        logStage(QStringLiteral("sheet-send"), e.status(), code);
        throw LetterSendRefusal(code.isEmpty() ? std::nullopt : std::optional<QString>(code), e.status(),
                                callSheetRefusalText(refusal, code, fallback));
    }
    const QJsonValue parsed = parseJson(response.body);
    // An error without `success: true` did not send, whatever else it says
    // and whatever form the error takes (a text or an object).
    const QJsonObject raw = parsed.toObject();
    // Tested on the raw JSON before decoding, since CallSheetMailAnswer holds "error" only as
    // text. {"error":{"message":"x"}} is refused here, {"success":true,"error":"x"} goes on, and
    // so does {"success":false} without an error, which the check after decoding catches.
    if (raw.value(QStringLiteral("success")) != QJsonValue(true) && raw.contains(QStringLiteral("error"))
        && !raw.value(QStringLiteral("error")).isNull()) {
        const QString code = refusalCodeOf(raw);
        logStage(QStringLiteral("sheet-send"), 200, code);
        throw LetterSendRefusal(code.isEmpty() ? std::nullopt : std::optional<QString>(code), 200,
                                callSheetRefusalText(raw, code, fallback));
    }
    const CallSheetMailAnswer answer = wire::decodeObject<CallSheetMailAnswer>(parsed);
    // A missing value does not equal false, so {"sent":3} passes and gives the counts 3, 0 and 0.
    if (answer.success == false) {
        logStage(QStringLiteral("sheet-send"), 200, answer.code.value_or(QString()));
        throw LetterSendRefusal(answer.code, 200, callSheetRefusalText(raw, answer.code.value_or(QString()), fallback));
    }
    co_return CallSheetSendCounts{answer.sent.value_or(0), answer.pushed.value_or(0), answer.failed.value_or(0)};
}

QCoro::Task<QUrl> PublishingService::documentURL(QString path) const
{
    const StorageClient storage(m_connection->http);
    // The signed address works for one hour, so it should be asked for when needed and not kept.
    QCoro::Task<QUrl> sign = storage.createSignedUrl(QString::fromLatin1(kDocumentsBucket), path, std::chrono::seconds(3600));
    auto awaited = co_await std::move(sign);
    co_return awaited;
}

// Fetches a stored document in two steps, first a signed address and then the file, and answers
// only bytes that begin as a PDF. The request carries no session token, since the signature in the
// address grants the access.
QCoro::Task<QByteArray> PublishingService::documentData(QString path) const
{
    const std::shared_ptr<const Connection> c = m_connection;
    // QCoro starts a task at once, and documentURL reads its member only before its first
    // suspension, so this temporary may end with the statement. A read of the member after the
    // co_await there would touch a destroyed object.
    QCoro::Task<QUrl> sign = PublishingService(c).documentURL(path);
    const QUrl url = co_await std::move(sign);
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    // Like the renderer's: a redirect would take the signed address elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The file is asked from the network each time and no copy is left in Qt's cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    if (c->http.sslConfiguration())
        request.setSslConfiguration(qtConfiguration(*c->http.sslConfiguration()));
    const QString unopened = QStringLiteral("The document could not be opened.");
    // Without a body this is an ordinary request, not a send-once one. The cap stops an oversized
    // file during the download.
    QCoro::Task<PlainResponse> fetch = sendPlain(request, QByteArrayLiteral("GET"), std::nullopt, unopened,
                                                 PlainLimit{kStoredDocumentMaxBytes});
    const PlainResponse response = co_await std::move(fetch);
    // Must come before the other checks: such an answer can have status 200 with an empty body and
    // would be reported as not being a PDF.
    if (response.tooLarge) {
        logStage(QStringLiteral("document-too-large"), response.status);
        throw PublishingError(QStringLiteral("The document is too large to open."));
    }
    // Redirects end here too, as they are not followed. The status goes to the log only; the
    // exception keeps the general sentence and code -1.
    if (!response.isHttp || response.status < 200 || response.status >= 300) {
        logStage(QStringLiteral("document"), response.status);
        throw PublishingError(unopened);
    }
    // A 2xx says only that something was delivered, so the first bytes decide whether it is handed
    // on as a PDF.
    if (!response.body.startsWith("%PDF-")) {
        logStage(QStringLiteral("document-not-pdf"), response.status);
        throw PublishingError(unopened);
    }
    co_return response.body;
}

} // namespace orvo
