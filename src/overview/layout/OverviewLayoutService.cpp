/*
 * Loads, sends and resets an overview layout on the server, and keeps a local JSON copy per tenant
 * and operator for when the server cannot be reached. load() reads the copy first, then the
 * server, and hands both to reconcile(), which finishes an owed reset or save or takes the
 * server's layout. The copy's pending marks and its base decide between these. Writes to the copy
 * go through writeSafe(), which refuses them once the service is no longer current. Since a copy
 * can change during an await, several writes first check that the file still equals what load()
 * read.
 */
#include "overview/layout/OverviewLayoutService.h"

#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <exception>

namespace orvo {

namespace {

// Readable and writable by the owner alone. The folder needs the execute bit as well, because
// without it the files inside cannot be reached.
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder = kPrivateFile | QFileDevice::ExeOwner;

QDateTime nowToTheSecond()
{
    // Drops the milliseconds: 12:00:07.840 becomes 12:00:07.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

// Whether the server already holds what the copy keeps: a copy without a
// desk was sent with the server's desk, so only its widgets count then.
bool serverHolds(const OverviewLayoutDocument &server, const OverviewLayoutDocument &copy)
{
    if (server.widgets != copy.widgets)
        return false;
    // For a copy with a desk the version has to agree too: a copy at version 6 is not held by a
    // server at version 7, even with equal widgets.
    return !copy.desk || (server.desk == copy.desk && server.version == copy.version);
}

} // namespace

OverviewLayoutService::OverviewLayoutService(Options options)
    : m_options(std::move(options))
{
}

BackendHttp OverviewLayoutService::client() const
{
    if (m_options.http)
        return *m_options.http;
    return SupabaseManager::shared().client().http();
}

bool OverviewLayoutService::current() const
{
    // Without a callback the service counts as current for good.
    return !m_options.stillCurrent || m_options.stillCurrent();
}

std::optional<QUuid> OverviewLayoutService::operatorId() const
{
    return m_options.operatorId ? m_options.operatorId() : std::nullopt;
}

QString OverviewLayoutService::safeCopyPath(const QUuid &user) const
{
    // An empty path means that no copy can exist for this pair; readers then report none and
    // writers give up.
    if (m_options.folder.isEmpty() || user.isNull() || m_options.tenantId.isNull())
        return {};
    // Both parts are uuid texts: nothing from outside shapes the name.
    return QDir(m_options.folder).filePath(uuidText(m_options.tenantId) + QLatin1Char('-') + uuidText(user)
                                           + QStringLiteral(".json"));
}

std::optional<OverviewLayoutSafe> OverviewLayoutService::readSafe() const
{
    const std::optional<QUuid> user = operatorId();
    if (!user)
        return std::nullopt;
    const QString path = safeCopyPath(*user);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    // A missing file, an unreadable one and one that does not decode all end as "no copy", so a
    // damaged copy does not stop a load.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return OverviewLayoutSafe::fromJson(JsonReader::fromValue(parseJson(file.readAll())));
    } catch (const JsonError &) {
        return std::nullopt;
    }
}

std::optional<OverviewLayoutDocument> OverviewLayoutService::readSafeCopy() const
{
    if (std::optional<OverviewLayoutSafe> safe = readSafe())
        return std::move(safe->document);
    return std::nullopt;
}

bool OverviewLayoutService::writeSafe(const OverviewLayoutSafe &safe, const std::optional<QUuid> &user) const
{
    // The operator is handed in by the caller, not asked for here, so a write after a wait goes to
    // the copy of the operator the work began for, even if another has signed in since.
    if (!user || !current())
        return false;
    const QString path = safeCopyPath(*user);
    if (path.isEmpty() || !QDir().mkpath(m_options.folder))
        return false;
    // Repeated on each write, so a folder that already existed with wider permissions is narrowed
    // too.
    QFile::setPermissions(m_options.folder, kPrivateFolder);
    // QSaveFile writes to a temporary file and replaces the real one on commit, so a failure
    // halfway leaves the previous copy intact. A failed write() needs no test of its own, because
    // commit() then returns false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before any content is written, so the temporary file does not hold the layout under
    // wider permissions.
    file.setPermissions(kPrivateFile);
    file.write(QJsonDocument(safe.toJson()).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return false;
    QFile::setPermissions(path, kPrivateFile);
    return true;
}

bool OverviewLayoutService::writeClean(const OverviewLayoutDocument &document, const std::optional<QUuid> &user) const
{
    // Sets only the document and the time; the pending marks and the base keep their default
    // values.
    OverviewLayoutSafe safe;
    safe.document = document;
    safe.savedAt = nowToTheSecond();
    return writeSafe(safe, user);
}

void OverviewLayoutService::restoreSafe(const std::optional<OverviewLayoutSafe> &previous,
                                        const std::optional<QUuid> &user) const
{
    if (!user || !current())
        return;
    // Having had no copy is a state to restore as well: the file is then removed, so a later load
    // does not find a leftover.
    if (previous) {
        writeSafe(*previous, user);
        return;
    }
    if (const QString path = safeCopyPath(*user); !path.isEmpty())
        QFile::remove(path);
}

QCoro::Task<OverviewLayoutDocument> OverviewLayoutService::fetchRemote(CancelToken token) const
{
    const PostgrestClient rest(client());
    QCoro::Task<QByteArray> call = rest.rpcBody(QString::fromLatin1(kGetProcedure), {}, std::move(token));
    const QByteArray body = co_await std::move(call);
    co_return decodeLayoutDocument(body);
}

namespace {

// A layout write the server answered with its "no" (false, or a record whose
// success is false): a refusal with the server's text, never an answer left
// to decode (which would leave the write unclear and checked).
class OverviewLayoutRefusedError : public BackendError
{
public:
    using BackendError::BackendError;
};

OverviewLayoutDocument decodeWriteAnswer(const QByteArray &body)
{
    QJsonValue answer;
    try {
        // Text that does not parse cannot be checked for a refusal, so it goes to
        // decodeLayoutDocument() and the caller gets that function's result or error.
        answer = parseJson(body);
    } catch (const JsonError &) {
        return decodeLayoutDocument(body);
    }
    // Has to come before the decoding, which knows only layouts and not refusals.
    if (const std::optional<WriteOutcome> no = refusalInAnswer(answer))
        throw OverviewLayoutRefusedError(no->message());
    return decodeLayoutDocument(body);
}

} // namespace

QCoro::Task<OverviewLayoutDocument> OverviewLayoutService::pushRemote(OverviewLayoutDocument document,
                                                                      CancelToken token) const
{
    const PostgrestClient rest(client());
    const QJsonObject params{{QStringLiteral("p_layout"), document.toJson()}};
    QCoro::Task<QByteArray> call = rest.rpcBody(QString::fromLatin1(kSetProcedure), params, std::move(token));
    const QByteArray body = co_await std::move(call);
    // Returns the layout as the server answers it, which is what reconcile() stores, not the one
    // that was sent.
    co_return decodeWriteAnswer(body);
}

QCoro::Task<OverviewLayoutDocument> OverviewLayoutService::resetRemote(bool withDesk, CancelToken token) const
{
    const PostgrestClient rest(client());
    const QString name = QString::fromLatin1(withDesk ? kResetDeskProcedure : kResetLayoutProcedure);
    QCoro::Task<QByteArray> call = rest.rpcBody(name, {}, std::move(token));
    const QByteArray body = co_await std::move(call);
    co_return decodeWriteAnswer(body);
}

QCoro::Task<OverviewLayoutLoad> OverviewLayoutService::load(CancelToken token) const
{
    // Operator and copy are both taken before the first await, so they belong together and show
    // what was on disk before the server was asked.
    const std::optional<QUuid> user = operatorId();
    std::optional<OverviewLayoutSafe> safe = readSafe();
    std::optional<OverviewLayoutDocument> fetched;
    try {
        QCoro::Task<OverviewLayoutDocument> fetch = fetchRemote(token);
        fetched = co_await std::move(fetch);
    } catch (const CancelledError &) {
        // Passed on separately, so that a cancelled load is not mistaken for an unreachable server
        // and answered from the copy.
        throw;
    } catch (...) {
        // Past this point a missing fetched implies that safe is set, which the return below
        // relies on. In the results, the second value is true when the local copy stands in for
        // the server, and the third when a pending save gave way to the server's layout.
        if (!safe)
            throw;
    }
    if (!fetched)
        co_return OverviewLayoutLoad{safe->document, true, false};
    // A newer load (or save, or reset) took over while this read was out: it
    // settles the copy itself, and this answer is older than what it found.
    if (!current())
        co_return OverviewLayoutLoad{std::move(*fetched), false, false};
    QCoro::Task<OverviewLayoutLoad> settled = reconcile(std::move(*fetched), std::move(safe), user, std::move(token));
    auto awaited = co_await std::move(settled);
    co_return awaited;
}

QCoro::Task<OverviewLayoutLoad> OverviewLayoutService::reconcile(OverviewLayoutDocument fetched,
                                                                 std::optional<OverviewLayoutSafe> safe,
                                                                 std::optional<QUuid> user, CancelToken token) const
{
    // Tested before the pending save, so if both marks are set, the reset is what gets sent.
    if (safe && safe->pendingReset) {
        try {
            // Whether the copy has a desk decides which of the two reset procedures runs.
            QCoro::Task<OverviewLayoutDocument> reset = resetRemote(safe->document.desk.has_value(), token);
            OverviewLayoutDocument answer = co_await std::move(reset);
            writeClean(answer, user);
            co_return OverviewLayoutLoad{std::move(answer), false, false};
        } catch (const CancelledError &) {
            throw;
        } catch (...) {
            // Owed still: the next load tries again.
            co_return OverviewLayoutLoad{safe->document, true, false};
        }
    }
    if (safe && safe->pendingSync) {
        if (serverHolds(fetched, safe->document)) {
            // The save landed although its answer was lost: nothing to send.
            if (readSafe() == safe)
                writeClean(fetched, user);
            co_return OverviewLayoutLoad{std::move(fetched), false, false};
        }
        // The base is the server layout the copy was edited from. If it still equals the fetched
        // one, nobody else has changed the layout and the copy may be sent. If the server has
        // moved from version 4 to 5 since, sending would overwrite that change.
        if (!safe->base || *safe->base != fetched) {
            // The server's layout moved off what the copy was made from (or
            // the copy cannot say): the server wins.
            if (readSafe() == safe)
                writeClean(fetched, user);
            co_return OverviewLayoutLoad{std::move(fetched), false, true};
        }
        OverviewLayoutDocument sent = safe->document;
        // A copy without a desk borrows the server's desk and version, so that saving widgets does
        // not send a layout that lacks them.
        if (!sent.desk) {
            sent.version = fetched.version;
            sent.desk = fetched.desk;
        }
        try {
            QCoro::Task<OverviewLayoutDocument> push = pushRemote(std::move(sent), token);
            OverviewLayoutDocument answer = co_await std::move(push);
            writeClean(answer, user);
            co_return OverviewLayoutLoad{std::move(answer), false, false};
        } catch (const CancelledError &) {
            throw;
        } catch (...) {
            // The file is left untouched and keeps its pending mark, so the next load tries the
            // save again; meanwhile the operator sees their own edit.
            co_return OverviewLayoutLoad{safe->document, true, false};
        }
    }
    // A save or reset of this console that wrote the copy while the read was
    // out is newer than what the read found: it is not put back under it.
    if (readSafe() == safe)
        writeClean(fetched, user);
    // The fetched layout is returned even when the newer copy on disk was left in place.
    co_return OverviewLayoutLoad{std::move(fetched), false, false};
}

} // namespace orvo
