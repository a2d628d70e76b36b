/*
 * Sends asset requests for one bound context over HTTP and decodes their answers. The public
 * methods hand a shared Core to free coroutines, so a request still waiting keeps the session and
 * HTTP client alive after the service is gone. Each request passes through sendAsset, which gets a
 * credential, matches it to the binding, sends, and checks the binding again before the answer
 * counts. Any wait can let bind or reset run, so the coroutines copy the epoch first and compare
 * it afterwards. A context must be bound first, or requests fail with "context_changed".
 */
#include "publishing/references/EditorialAssetService.h"

#include "platform/async/CancelledError.h"
#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/BackendHttp.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/QtHttpTransport.h"
#include "platform/net/RequestGuard.h"
#include "publishing/desk/EditorialAssetSession.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>

namespace orvo {

struct EditorialAssetService::Core
{
    // Declared before http, which is built from this session's network manager. Members are
    // destroyed in reverse order, so http goes first and the manager it uses is still there.
    std::unique_ptr<EditorialAssetSession> session;
    BackendHttp http;
    std::optional<EditorialAssetContext> context;
    // Goes up on each reset and never back. Comparing contexts alone would miss a binding that
    // went from one Story to another and back while a request waited; the epoch shows it.
    quint64 epoch = 0;
    // Numbers list calls in the order they start. A reset leaves it running, so a number from
    // before the reset is not handed out again.
    quint64 listSequence = 0;
    QList<EditorialAssetFolder> folders;
    std::optional<QDateTime> serverNow;

    explicit Core(std::unique_ptr<EditorialAssetSession> s)
        : session(std::move(s))
        , http(session->base, session->anonKey, qtHttpTransport(session->network.get()))
    {
        http.setSslConfiguration(session->ssl);
    }

    // Ends the binding but keeps the session and HTTP client, so a later bind can use them.
    // Waiting requests are not aborted here; they find the epoch moved when they resume and fail.
    void reset()
    {
        ++epoch;
        context.reset();
        folders.clear();
        serverNow.reset();
    }
};

namespace {

using AssetCore = EditorialAssetService::Core;

// The status stays 0 where the failure is decided on this side, which keeps it apart from an HTTP
// status and from kNoAnswer, which is -1.
[[noreturn]] void failAsset(const char *code, int status = 0)
{
    throw EditorialAssetFailure(QString::fromLatin1(code), status);
}

struct AssetRequest
{
    QByteArray method = "GET";
    // Has no leading slash; sendAsset puts it in front.
    QString path;
    QList<QPair<QString, QString>> query;
    std::optional<QByteArray> body;
    QByteArray contentType = "application/json";
    // A longer answer is cut off while it arrives.
    std::optional<qint64> maxResponseBytes;
};

// Frames one request, sends it and maps its answer: the body of a 2xx answer,
// else a failure by status and the error body's code.
QCoro::Task<QByteArray> sendAsset(std::shared_ptr<AssetCore> core, AssetRequest request)
{
    if (!core->context)
        failAsset("context_changed");
    // Copied before the first wait, since core may hold another binding by the time the coroutine
    // resumes.
    const quint64 epoch = core->epoch;
    const EditorialAssetContext bound = *core->context;
    EditorialAssetCredential credential;
    // failAsset throws, so calling it inside the try would end up in the catch-all below. The flag
    // lets a missing credential source and a failing one share the handling after the try.
    bool credentialFailed = false;
    try {
        if (!core->session->credential)
            credentialFailed = true;
        else
            credential = co_await core->session->credential();
    } catch (const CancelledError &) {
        // Rethrown ahead of the catch-all, which would otherwise take a cancelled call for lost
        // access and reset the binding.
        throw;
    } catch (const GuardRefusalError &) {
        // The console paused its session: nothing is sent and the binding
        // stays, as when its request guard refuses the request itself.
        throw;
    } catch (...) {
        credentialFailed = true;
    }
    if (credentialFailed) {
        // If the binding moved while the credential was fetched, the failure belongs to the
        // earlier one and must not clear the new one.
        if (core->epoch == epoch)
            core->reset();
        failAsset("access_required");
    }
    if (core->epoch != epoch || core->context != bound)
        failAsset("context_changed");
    // The signed-in user is no longer the actor this binding was made for, or has no token.
    // Resetting also makes the other requests still waiting under this binding fail.
    if (credential.actorId != bound.actorId || credential.token.isEmpty()) {
        core->reset();
        failAsset("access_required");
    }

    BackendRequest sent;
    sent.method = request.method;
    sent.path = QLatin1Char('/') + request.path;
    sent.query = request.query;
    sent.body = request.body;
    sent.timeout = std::chrono::seconds(35);
    // The Authorization header is set by hand just below, so the token sent is the one whose actor
    // was just matched to the binding.
    sent.authorize = false;
    sent.headers = {{"Content-Type", request.contentType},
                    {"Authorization", "Bearer " + credential.token.toUtf8()},
                    {"Cache-Control", "no-store"}};
    sent.maxResponseBytes = request.maxResponseBytes;
    BackendResponse response;
    try {
        response = co_await core->http.send(sent);
    } catch (const ResponseTooLargeError &) {
        // An oversized answer to an earlier binding is reported as a changed context, not as a bad
        // answer for the current one.
        if (core->epoch != epoch || core->context != bound)
            failAsset("context_changed");
        failAsset("invalid_response");
    } catch (const TransportError &) {
        // Offline or timed out: no answer, never lost access.
        if (core->epoch != epoch || core->context != bound)
            failAsset("context_changed");
        failAsset("request_failed", EditorialAssetService::kNoAnswer);
    }
    // Must come before the status is looked at: a late 401 for an earlier binding would otherwise
    // reset the new one.
    if (core->epoch != epoch || core->context != bound)
        failAsset("context_changed");
    if (response.isSuccess()) {
        // A 200 that says no (`false`, a record whose success is false or
        // one with an error) is the service's refusal with its code, never
        // an unreadable answer.
        const std::optional<AnswerRefusal> refused = answerRefusal(response.body);
        if (!refused)
            co_return response.body;
        // The failure keeps the 2xx status, so a caller can meet a failure whose status is 200 and
        // has to go by the code.
        throw EditorialAssetFailure(refused->code.isEmpty() ? QStringLiteral("request_failed") : refused->code,
                                    response.status);
    }
    // Access is gone, so the binding, folders and server time are dropped too. Further requests
    // fail with "context_changed" until bind is called again.
    if (response.status == 401 || response.status == 403) {
        core->reset();
        failAsset("access_required", response.status);
    }
    QString code;
    // A body that is not JSON gives a null document, which is no object, so the code stays empty.
    // A 502 with an HTML page thus becomes "request_failed" with status 502.
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (document.isObject()) {
        const QJsonValue error = document.object().value(QStringLiteral("error"));
        // The function's own word, else a code the gateway or database gave
        // (beside the error or inside its object).
        code = error.isString() ? error.toString() : refusalCodeOf(document.object());
    }
    if (code.isEmpty())
        code = QStringLiteral("request_failed");
    throw EditorialAssetFailure(code, response.status);
}

// Throws JsonError, not EditorialAssetFailure, when the body does not parse or does not fit the
// record, so callers have two kinds of failure to handle.
template <typename Record>
Record readAssetAnswer(const QByteArray &body)
{
    return wire::decodeObject<Record>(parseJson(body));
}

// Also proves that a context is present. Callers dereference core->context right after it, which
// holds because nothing waits in between.
void checkAssetStory(const AssetCore &core, const QUuid &storyId)
{
    if (!core.context || core.context->storyId != storyId)
        failAsset("context_changed");
}

QCoro::Task<QList<EditorialAssetReference>> listAssetReferences(std::shared_ptr<AssetCore> core, bool includeDetached)
{
    if (!core->context)
        failAsset("context_changed");
    const quint64 epoch = core->epoch;
    // Taken before the wait, so the order of asking decides and not the order of arrival. If calls
    // 1 and 2 are both out, answer 1 finds the counter at 2 and is dropped, even if call 2 later
    // fails.
    const quint64 sequence = ++core->listSequence;
    AssetRequest request;
    request.path = QStringLiteral("stories/") + uuidText(core->context->storyId) + QStringLiteral("/references");
    request.query = {{QStringLiteral("include_detached"),
                      includeDetached ? QStringLiteral("true") : QStringLiteral("false")}};
    const QByteArray body = co_await sendAsset(core, request);
    const EditorialAssetList list = readAssetAnswer<EditorialAssetList>(body);
    if (core->epoch != epoch)
        failAsset("context_changed");
    // A list asked for after this one answers for now; this one is dropped.
    if (core->listSequence != sequence)
        failAsset("list_superseded");
    // The answer names its own Story and tenant. If they differ from the binding, the binding
    // itself is dropped, not just this answer.
    if (!list.loaded || !core->context || list.storyId != core->context->storyId
        || list.tenantId != core->context->tenantId) {
        core->reset();
        failAsset("context_changed");
    }
    // A missing time and an unreadable one both end up as none. Either that or missing folders
    // fails the list, but the binding stays.
    const std::optional<QDateTime> now = list.serverNow ? parseIsoDateTime(*list.serverNow) : std::nullopt;
    if (!list.folders || !now)
        failAsset("asset_gallery_update_required");
    // Stored after the last check with no wait between, so folders and server time come from the
    // same answer. A list that fails without a reset leaves the earlier pair in place.
    core->folders = *list.folders;
    core->serverNow = now;
    co_return list.references;
}

// The arguments are taken by value because the coroutine outlives the call that started it;
// references could dangle after the first wait.
QCoro::Task<QByteArray> assetVersionBytes(std::shared_ptr<AssetCore> core, QUuid referenceId,
                                          EditorialAssetVersion version)
{
    if (!core->context)
        failAsset("context_changed");
    const quint64 epoch = core->epoch;
    AssetRequest request;
    request.path = QStringLiteral("references/") + uuidText(referenceId) + QStringLiteral("/versions/")
        + uuidText(version.id) + QStringLiteral("/bytes");
    request.query = {{QStringLiteral("story"), uuidText(core->context->storyId)}};
    // No more than the version says it holds, and never past the ceiling.
    request.maxResponseBytes = std::min(std::max<qint64>(version.byteSize, 0), EditorialAssetService::kMaxDownloadBytes);
    const QByteArray bytes = co_await sendAsset(core, request);
    if (core->epoch != epoch)
        failAsset("context_changed");
    // The limit only stops answers that are too long; a short or altered one is caught here. The
    // digests are compared as text, so version.sha256 must be lower-case hexadecimal to match.
    if (bytes.size() != version.byteSize || bytes.size() > EditorialAssetService::kMaxDownloadBytes
        || assetDigest(bytes) != version.sha256)
        failAsset("invalid_response");
    co_return bytes;
}

QCoro::Task<EditorialAssetOperation> assetOperationStatus(std::shared_ptr<AssetCore> core,
                                                          EditorialAssetUpload upload)
{
    checkAssetStory(*core, upload.input.storyId);
    AssetRequest request;
    request.path = QStringLiteral("operations/") + uuidText(upload.operationId);
    request.query = {{QStringLiteral("story"), uuidText(core->context->storyId)}};
    const QByteArray body = co_await sendAsset(core, request);
    co_return readAssetAnswer<EditorialAssetOperation>(body);
}

QCoro::Task<EditorialAssetOperation> assetPrepare(std::shared_ptr<AssetCore> core, EditorialAssetUpload upload)
{
    checkAssetStory(*core, upload.input.storyId);
    AssetRequest request;
    request.method = "POST";
    request.path = QStringLiteral("prepare");
    request.body = QJsonDocument(upload.toJson()).toJson(QJsonDocument::Compact);
    const QByteArray body = co_await sendAsset(core, request);
    co_return readAssetAnswer<EditorialAssetOperation>(body);
}

QCoro::Task<EditorialAssetOperation> assetUploadBytes(std::shared_ptr<AssetCore> core, EditorialAssetUpload upload,
                                                      QByteArray bytes)
{
    checkAssetStory(*core, upload.input.storyId);
    // Bytes that differ from what the upload record declares are refused before anything is sent.
    if (bytes.size() != upload.input.byteSize || assetDigest(bytes) != upload.input.sha256)
        failAsset("invalid_request");
    AssetRequest request;
    request.method = "POST";
    request.path = QStringLiteral("operations/") + uuidText(upload.operationId) + QStringLiteral("/upload");
    request.body = bytes;
    request.contentType = "application/octet-stream";
    const QByteArray body = co_await sendAsset(core, request);
    co_return readAssetAnswer<EditorialAssetOperation>(body);
}

// Asks for the operation's status first and ignores the record it gets. The call matters for its
// failures: a wrong Story, lost access or an unreadable answer throws there, and the commit is not
// sent.
QCoro::Task<EditorialAssetReceipt> assetCommit(std::shared_ptr<AssetCore> core, EditorialAssetUpload upload)
{
    // Read before the status request, so a rebinding during either wait is noticed.
    const quint64 epoch = core->epoch;
    co_await assetOperationStatus(core, upload);
    if (core->epoch != epoch)
        failAsset("context_changed");
    AssetRequest request;
    request.method = "POST";
    request.path = QStringLiteral("operations/") + uuidText(upload.operationId) + QStringLiteral("/commit");
    request.body = QByteArray("{}");
    const QByteArray body = co_await sendAsset(core, request);
    co_return readAssetAnswer<EditorialAssetReceipt>(body);
}

// Shared by performAction and organise, which differ in path and input. The operation id comes
// from the caller, who can therefore repeat a change under the same id.
QCoro::Task<EditorialAssetReceipt> assetEnvelopeSend(std::shared_ptr<AssetCore> core, QString path, QUuid storyId,
                                                     QUuid operationId, QJsonObject input)
{
    checkAssetStory(*core, storyId);
    AssetRequest request;
    request.method = "POST";
    request.path = path;
    request.body = QJsonDocument(assetEnvelope(operationId, input)).toJson(QJsonDocument::Compact);
    const QByteArray body = co_await sendAsset(core, request);
    co_return readAssetAnswer<EditorialAssetReceipt>(body);
}

} // namespace

// The 32 hash bytes become 64 characters. Sizes and digests are checked with this on upload and
// download, so a change of letter case here would break those comparisons.
QString assetDigest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

EditorialAssetService::EditorialAssetService(std::unique_ptr<EditorialAssetSession> session)
    : m_core(std::make_shared<Core>(std::move(session)))
{
}

EditorialAssetService::~EditorialAssetService()
{
    // Requests still out see a moved epoch and drop their answers.
    m_core->reset();
}

void EditorialAssetService::bind(const EditorialAssetContext &context)
{
    // An equal context keeps the folders, the server time and the requests under way. After a
    // reset the context is empty, so binding the same one again does take effect.
    if (m_core->context == context)
        return;
    m_core->reset();
    m_core->context = context;
}

void EditorialAssetService::reset()
{
    m_core->reset();
}

// Refers into the shared core, so the value changes with bind and reset. Copy it before waiting on
// anything.
const std::optional<EditorialAssetContext> &EditorialAssetService::context() const
{
    return m_core->context;
}

// The session keeps ownership; the caller must not delete the manager.
QNetworkAccessManager *EditorialAssetService::network() const
{
    return m_core->session->network.get();
}

const QList<EditorialAssetFolder> &EditorialAssetService::folders() const
{
    return m_core->folders;
}

const std::optional<QDateTime> &EditorialAssetService::serverNow() const
{
    return m_core->serverNow;
}

QCoro::Task<QList<EditorialAssetReference>> EditorialAssetService::listReferences(bool includeDetached)
{
    return listAssetReferences(m_core, includeDetached);
}

QCoro::Task<QByteArray> EditorialAssetService::versionBytes(QUuid referenceId, EditorialAssetVersion version)
{
    return assetVersionBytes(m_core, referenceId, std::move(version));
}

QCoro::Task<EditorialAssetOperation> EditorialAssetService::prepareUpload(EditorialAssetUpload upload)
{
    return assetPrepare(m_core, std::move(upload));
}

QCoro::Task<EditorialAssetOperation> EditorialAssetService::uploadBytes(EditorialAssetUpload upload, QByteArray bytes)
{
    return assetUploadBytes(m_core, std::move(upload), std::move(bytes));
}

QCoro::Task<EditorialAssetReceipt> EditorialAssetService::commitUpload(EditorialAssetUpload upload)
{
    return assetCommit(m_core, std::move(upload));
}

QCoro::Task<EditorialAssetOperation> EditorialAssetService::operationStatus(EditorialAssetUpload upload)
{
    return assetOperationStatus(m_core, std::move(upload));
}

QCoro::Task<EditorialAssetReceipt> EditorialAssetService::performAction(EditorialAssetAction action,
                                                                        QUuid operationId)
{
    // This Story must be the bound one; otherwise assetEnvelopeSend fails before sending.
    const QUuid story = action.storyId;
    return assetEnvelopeSend(m_core, QStringLiteral("actions"), story, operationId, action.toJson());
}

QCoro::Task<EditorialAssetReceipt> EditorialAssetService::organise(EditorialAssetOrganisation organisation,
                                                                   QUuid operationId)
{
    const QUuid story = organisation.storyId;
    return assetEnvelopeSend(m_core, QStringLiteral("organisation"), story, operationId, organisation.toJson());
}

} // namespace orvo
