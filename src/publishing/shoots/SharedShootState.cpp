#include "publishing/shoots/SharedShootState.h"

#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "editorial/EditorialFailure.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "editorial/EditorialWire.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"
#include "publishing/shoots/SharedShootDocumentDays.h"
#include "publishing/shoots/SharedShootPayloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <utility>

namespace orvo {

namespace {

constexpr char kGetShoots[] = "orvo_tovel_get_shoots";
constexpr char kMutateShoot[] = "orvo_tovel_mutate_shoot";
constexpr char kShootOperation[] = "orvo_tovel_get_shoot_operation";
constexpr char kSearchPeople[] = "orvo_tovel_search_editorial_identities";

// The operation lookup's answer: "found" is required, the rest ignored.
struct SharedShootLookup
{
    bool found = false;

    static SharedShootLookup read(const EditorialReader &reader);

    template <typename R = SharedShootLookup>
    static auto wireFields()
    {
        return std::tuple{wire::field(u"found", &R::found)};
    }
};

SharedShootLookup SharedShootLookup::read(const EditorialReader &reader)
{
    return wire::decode<SharedShootLookup>(reader.json());
}

bool shootOperationFound(const QByteArray &body)
{
    return EditorialReader::decode(body, &SharedShootLookup::read).found;
}

// A refusal that says nothing of the change: the console's own guard kept the
// request back, or the sign-in is gone (no session, a 401, an expired token).
bool refusedBeforeJudged(const std::exception_ptr &failure)
{
    if (guardRefusalText(failure))
        return true;
    return TovelRequestDisposition(TovelRequestFacts::fromError(failure, true)).kind()
           == TovelRequestDisposition::Kind::signInRequired;
}

bool shootConflictCode(const std::optional<QString> &code)
{
    return code
           && (*code == QLatin1String("PT409") || *code == QLatin1String("22023") || *code == QLatin1String("23505"));
}

} // namespace

SharedShootState::SharedShootState(std::shared_ptr<EditorialClient> client, KeychainStore &keychain, QObject *parent)
    : WorkspaceStore(parent), m_client(std::move(client)), m_journal(keychain),
      m_documentDays(std::make_unique<SharedShootDocumentDays>(*this))
{
}

SharedShootState::~SharedShootState() = default;

QString SharedShootState::journalScope(const SharedShootContext &context)
{
    return EditorialJournal::shootsKey(context.tenant, context.actor, context.story);
}

EditorialJSON::Object SharedShootState::actionPayload(const SharedShoot &shoot, const std::optional<SharedShootDay> &day)
{
    return shootChangePayload(shoot, day);
}

std::optional<QString> SharedShootState::errorCode(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EditorialFailure &e) {
        return e.code();
    } catch (const PostgrestError &e) {
        return e.code().isEmpty() ? std::nullopt : std::optional<QString>(e.code());
    } catch (...) {
        return std::nullopt;
    }
}

void SharedShootState::setFormOpen(bool open)
{
    if (m_formOpen == open)
        return;
    m_formOpen = open;
    emit changed();
}

void SharedShootState::setNotice(std::optional<QString> notice)
{
    m_notice = std::move(notice);
}

void SharedShootState::setContext(std::optional<SharedShootContext> context)
{
    if (context == m_context)
        return;
    ++m_epoch;
    ++m_readEpoch;
    ++m_peopleEpoch;
    m_people.clear();
    m_peoplePhase = EditorialLoad::idle;
    m_context = std::move(context);
    m_workspace.reset();
    m_pending.reset();
    m_phase = EditorialLoad::idle;
    m_notice.reset();
    m_busy = false;
    m_conflict = false;
    m_checkedMissing = false;
    m_unreadableJournal = false;
    m_journalRead = false;
    m_journalFailed = false;
    m_lastApplied.reset();
    m_writes.reset();
    m_scope = m_context ? std::optional<QString>(journalScope(*m_context)) : std::nullopt;
    emit changed();
}

EditorialJSON::Object SharedShootState::storyParam() const
{
    const std::optional<QUuid> story = m_context ? m_context->story : std::nullopt;
    return {{QStringLiteral("p_story_id"),
             story ? EditorialJSON::string(lowerUuidText(*story)) : EditorialJSON::null()}};
}

void SharedShootState::guardChanged()
{
    std::optional<QString> refusal = writeRefusal();
    if (refusal == m_shownRefusal)
        return;
    m_shownRefusal = std::move(refusal);
    emit changed();
}

bool SharedShootState::canEdit() const
{
    return m_phase == EditorialLoad::loaded && m_workspace && m_workspace->access.canWrite && !m_busy && !m_pending
           && !m_unreadableJournal && m_journalRead && !m_journalFailed;
}

void SharedShootState::failRead(const std::exception_ptr &failure)
{
    m_workspace.reset();
    m_phase = errorCode(failure) == QStringLiteral("42501") ? EditorialLoad::denied : EditorialLoad::failed;
    setNotice(QString::fromUtf8(m_phase == EditorialLoad::denied ? kDeniedText : kRefreshFailedText));
    emit changed();
}

QCoro::Task<void> SharedShootState::refresh()
{
    if (!m_context)
        co_return;
    QPointer<SharedShootState> self(this);
    const quint64 epoch = m_epoch;
    const quint64 read = ++m_readEpoch;
    const SharedShootContext context = *m_context;
    const auto current = [&] { return self && self->m_epoch == epoch && self->m_readEpoch == read; };
    if (!m_workspace) {
        m_phase = EditorialLoad::loading;
        emit changed();
    }
    std::exception_ptr failure;
    try {
        const std::shared_ptr<EditorialClient> client = m_client;
        QCoro::Task<QByteArray> call = client->rpcData(QString::fromLatin1(kGetShoots), storyParam());
        const QByteArray body = co_await std::move(call);
        SharedShootWorkspace answer = SharedShootWorkspace::decode(body);
        if (!current())
            co_return;
        if (answer.access.tenantId != context.tenant || answer.access.actorId != context.actor || !answer.access.canRead)
            throw EditorialFailure(QStringLiteral("42501"), QStringLiteral("Shoot access unavailable."));
        if (m_workspace != answer)
            m_workspace = std::move(answer);
        m_phase = EditorialLoad::loaded;
        emit changed();
        if (!m_pending && !m_unreadableJournal && m_scope) {
            QCoro::Task<std::optional<QByteArray>> reading = m_journal.read(*m_scope);
            std::optional<QByteArray> item;
            try {
                item = co_await std::move(reading);
            } catch (const EditorialFailure &) {
                // The keychain did not answer: the shoots stay shown, but no
                // change starts over an item nobody could read; the next
                // read tries the journal again. Also after an earlier good
                // read: the journal refuses to write the item until a read
                // answers, so a change now could only fail as unprotected.
                if (!self || self->m_epoch != epoch)
                    co_return;
                m_journalFailed = true;
                // A notice the operator has not acted on yet stays; the
                // strip's [ TRY AGAIN ] shows either way.
                if (!m_journalRead || !m_notice)
                    setNotice(QString::fromUtf8(kJournalUnreadText));
                emit changed();
                co_return;
            }
            if (!self || self->m_epoch != epoch)
                co_return;
            const bool wasFailed = std::exchange(m_journalFailed, false);
            const bool learned = !std::exchange(m_journalRead, true);
            if (wasFailed && m_notice == QString::fromUtf8(kJournalUnreadText))
                m_notice.reset();
            if (learned || wasFailed)
                emit changed();
            if (item && !m_pending) {
                try {
                    m_pending = EditorialMutation::fromJson(QJsonDocument::fromJson(*item).object());
                    // An envelope of another tenant or operator never leaves under this context.
                    if (m_pending->tenantId != context.tenant || m_pending->actorId != context.actor) {
                        m_pending.reset();
                        m_unreadableJournal = true;
                    }
                } catch (const JsonError &) {
                    m_pending.reset();
                    m_unreadableJournal = true;
                }
                if (m_unreadableJournal)
                    setNotice(QString::fromUtf8(kUnreadableText));
                emit changed();
            }
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (current())
        failRead(failure);
}

bool SharedShootState::guardRefuses()
{
    const std::optional<QString> refusal = writeGuard ? writeGuard() : std::nullopt;
    if (!refusal)
        return false;
    setNotice(*refusal);
    emit changed();
    return true;
}

QCoro::Task<bool> SharedShootState::eraseJournal(std::optional<QString> scope, quint64 epoch)
{
    QPointer<SharedShootState> self(this);
    const std::optional<SharedShootContext> context = m_context;
    if (scope) {
        QCoro::Task<void> erasing = m_journal.discard(*scope);
        co_await std::move(erasing);
        if (context && self) {
            QCoro::Task<void> delisting =
                self->m_journal.delist(EditorialJournal::shootsIndexKey(context->tenant, context->actor), *scope);
            co_await std::move(delisting);
        }
    }
    co_return self && self->m_epoch == epoch;
}

QCoro::Task<void> SharedShootState::refreshThenIdle(quint64 epoch)
{
    QPointer<SharedShootState> self(this);
    QCoro::Task<void> reading = refresh();
    co_await std::move(reading);
    if (self && self->m_epoch == epoch) {
        m_busy = false;
        emit changed();
    }
}

QCoro::Task<bool> SharedShootState::mutate(QString action, EditorialJSON::Object payload,
                                           std::optional<QUuid> operationId)
{
    if (!canEdit() || !m_context || !m_scope || guardRefuses())
        co_return false;
    QCoro::Task<bool> run = journalAndSend(std::move(action), std::move(payload), operationId);
    auto awaited = co_await std::move(run);
    co_return awaited;
}

QCoro::Task<bool> SharedShootState::resubmit(QString action, EditorialJSON::Object payload)
{
    if (!m_conflict || m_busy || !m_pending || !m_context || !m_scope || !m_workspace || !m_workspace->access.canWrite
        || guardRefuses())
        co_return false;
    QCoro::Task<bool> run = journalAndSend(std::move(action), std::move(payload), std::nullopt);
    auto awaited = co_await std::move(run);
    co_return awaited;
}

QCoro::Task<bool> SharedShootState::journalAndSend(QString action, EditorialJSON::Object payload,
                                                   std::optional<QUuid> operationId)
{
    QPointer<SharedShootState> self(this);
    const quint64 epoch = m_epoch;
    const QString scope = *m_scope;
    EditorialMutation change =
        EditorialMutation::create(m_context->tenant, m_context->actor, std::move(action), std::move(payload));
    if (operationId)
        change.id = *operationId;
    m_busy = true; // nothing else starts while the input is protected
    emit changed();
    try {
        // Listed first: a sign-out finds the item even when its Story is not open.
        QCoro::Task<void> listing = m_journal.enlist(EditorialJournal::shootsIndexKey(change.tenantId, change.actorId), scope);
        co_await std::move(listing);
        QCoro::Task<void> writing = m_journal.write(change, scope);
        co_await std::move(writing);
    } catch (const EditorialFailure &e) {
        if (self && self->m_epoch == epoch) {
            m_busy = false;
            setNotice(e.description());
            emit changed();
        }
        co_return false;
    } catch (const JsonError &e) {
        if (self && self->m_epoch == epoch) {
            m_busy = false;
            setNotice(QString::fromUtf8(e.what()));
            emit changed();
        }
        co_return false;
    }
    if (!self || self->m_epoch != epoch)
        co_return false;
    m_busy = false;
    m_pending = std::move(change);
    m_conflict = false;
    m_checkedMissing = false;
    QCoro::Task<bool> sending = send(epoch, true);
    auto awaited = co_await std::move(sending);
    co_return awaited;
}

QCoro::Task<bool> SharedShootState::sendPending()
{
    if (m_busy || m_conflict || !m_pending || !m_context || m_pending->tenantId != m_context->tenant
        || m_pending->actorId != m_context->actor)
        co_return false;
    // Refused here, the kept change is neither sent nor ended.
    if (guardRefuses())
        co_return false;
    QCoro::Task<bool> run = send(m_epoch, false);
    auto awaited = co_await std::move(run);
    co_return awaited;
}

QCoro::Task<bool> SharedShootState::send(quint64 epoch, bool firstAttempt)
{
    QPointer<SharedShootState> self(this);
    const EditorialMutation change = *m_pending;
    const std::optional<QString> scope = m_scope;
    m_busy = true;
    m_notice.reset();
    emit changed();

    EditorialJSON::Object params = storyParam();
    params.insert(QStringLiteral("p_operation_id"), EditorialJSON::string(lowerUuidText(change.id)));
    EditorialJSON::Object lookup = params;
    params.insert(QStringLiteral("p_action"), EditorialJSON::string(change.action));
    params.insert(QStringLiteral("p_payload"), EditorialJSON::object(change.payload));
    const std::shared_ptr<EditorialClient> client = m_client;
    auto checkedAbsent = std::make_shared<bool>(false);
    auto thrown = std::make_shared<std::exception_ptr>();
    Write<QByteArray> write;
    write.call = [client, params, thrown, checkedAbsent](CancelToken token) -> QCoro::Task<QByteArray> {
        // Sent: what the answer says is the verdict, not a check before it
        // that found the change missing.
        *checkedAbsent = false;
        try {
            QCoro::Task<QByteArray> calling = client->rpcData(QString::fromLatin1(kMutateShoot), params, token);
            auto awaited = co_await std::move(calling);
            co_return awaited;
        } catch (...) {
            *thrown = std::current_exception();
            throw;
        }
    };
    write.confirm = [client, lookup, checkedAbsent](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<QByteArray> asking = client->rpcData(QString::fromLatin1(kShootOperation), lookup, token);
        const QByteArray body = co_await std::move(asking);
        const bool found = shootOperationFound(body);
        *checkedAbsent = !found;
        co_return found;
    };
    // An answer that says no ("false", success false, an error) is a refusal.
    write.judge = [](const QByteArray &body) -> std::optional<WriteOutcome> {
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]");
        if (!wrapped.isArray() || wrapped.array().size() != 1)
            return std::nullopt;
        return refusalInAnswer(wrapped.array().first());
    };
    write.key = QStringLiteral("shoot:") + uuidText(change.id);
    QCoro::Task<WriteResult<QByteArray>> running = runWrite(m_writes, std::move(write));
    const WriteResult<QByteArray> result = co_await std::move(running);
    if (!self || self->m_epoch != epoch)
        co_return false;

    const WriteOutcome &outcome = result.outcome;
    if (outcome.isApplied()) {
        // A receipt under another operation's id is no receipt of this change.
        if (result.answer) {
            const std::optional<EditorialReceipt> receipt = [&]() -> std::optional<EditorialReceipt> {
                try {
                    return EditorialReceipt::decode(*result.answer);
                } catch (...) {
                    return std::nullopt;
                }
            }();
            if (!receipt || receipt->operationId != change.id) {
                m_busy = false;
                setNotice(QString::fromUtf8(kUnconfirmedText));
                emit changed();
                co_return false;
            }
        }
        QCoro::Task<bool> erasing = eraseJournal(scope, epoch);
        if (!co_await std::move(erasing))
            co_return false;
        m_pending.reset();
        m_checkedMissing = false;
        m_conflict = false;
        m_lastApplied = change.id;
        emit changed();
        QCoro::Task<void> settling = refreshThenIdle(epoch);
        co_await std::move(settling);
        co_return true;
    }
    if (outcome.kind() == WriteOutcome::Kind::refused && !firstAttempt && *thrown && refusedBeforeJudged(*thrown)) {
        // The console's guard, or a session the server no longer knows: no
        // verdict on a change an earlier attempt may have made, which stays
        // journalled to go again once the operator may write. (A change on
        // its first attempt ends: it never left, and the editor keeps it.)
        m_busy = false;
        setNotice(outcome.message());
        emit changed();
        co_return false;
    }
    if (outcome.kind() == WriteOutcome::Kind::refused && *checkedAbsent) {
        // The lost answer was checked: the change is not on the server.
        m_checkedMissing = true;
        m_busy = false;
        setNotice(QString::fromUtf8(kNotSavedText));
        emit changed();
        co_return false;
    }
    if (outcome.kind() == WriteOutcome::Kind::refused) {
        const std::optional<QString> code = outcome.code();
        if (shootConflictCode(code)) {
            // Kept for a rebuild on the current records; never sent again as it is.
            m_conflict = true;
            setNotice(QString::fromUtf8(kConflictText));
            emit changed();
            QCoro::Task<void> settling = refreshThenIdle(epoch);
            co_await std::move(settling);
            co_return false;
        }
        // A definite refusal ends the change with its reason; the editor
        // keeps what was typed.
        QCoro::Task<bool> erasing = eraseJournal(scope, epoch);
        if (!co_await std::move(erasing))
            co_return false;
        m_pending.reset();
        m_conflict = false;
        if (code == QStringLiteral("42501")) {
            m_workspace.reset();
            m_phase = EditorialLoad::denied;
            setNotice(QString::fromUtf8(kAccessChangedText));
        } else {
            setNotice(outcome.message());
        }
        m_busy = false;
        emit changed();
        co_return false;
    }
    // Unclear: kept, to be checked before it is sent again (a change found
    // missing before and sent again now may have been made after all).
    m_conflict = false;
    m_checkedMissing = false;
    m_busy = false;
    setNotice(QString::fromUtf8(kUnconfirmedText));
    emit changed();
    co_return false;
}

QCoro::Task<void> SharedShootState::checkPending()
{
    if (!m_pending || m_busy || !m_context)
        co_return;
    QPointer<SharedShootState> self(this);
    const quint64 epoch = m_epoch;
    const EditorialMutation change = *m_pending;
    const std::optional<QString> scope = m_scope;
    m_busy = true;
    emit changed();
    EditorialJSON::Object params = storyParam();
    params.insert(QStringLiteral("p_operation_id"), EditorialJSON::string(lowerUuidText(change.id)));
    std::exception_ptr failure;
    bool found = false;
    try {
        const std::shared_ptr<EditorialClient> client = m_client;
        QCoro::Task<QByteArray> asking = client->rpcData(QString::fromLatin1(kShootOperation), params);
        const QByteArray body = co_await std::move(asking);
        found = shootOperationFound(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->m_epoch != epoch)
        co_return;
    if (failure) {
        m_workspace.reset();
        m_phase = errorCode(failure) == QStringLiteral("42501") ? EditorialLoad::denied : EditorialLoad::failed;
        setNotice(QString::fromUtf8(kCheckFailedText));
        m_busy = false;
        emit changed();
        co_return;
    }
    m_checkedMissing = !found;
    if (found) {
        QCoro::Task<bool> erasing = eraseJournal(scope, epoch);
        if (!co_await std::move(erasing))
            co_return;
        m_pending.reset();
        m_conflict = false;
        m_lastApplied = change.id;
        setNotice(QString::fromUtf8(kSavedText));
    } else {
        setNotice(QString::fromUtf8(kNotSavedText));
    }
    emit changed();
    QCoro::Task<void> settling = refreshThenIdle(epoch);
    co_await std::move(settling);
}

QCoro::Task<void> SharedShootState::discardPending()
{
    if (m_busy || !m_checkedMissing)
        co_return;
    QCoro::Task<bool> erasing = eraseJournal(m_scope, m_epoch);
    if (!co_await std::move(erasing))
        co_return;
    m_pending.reset();
    m_conflict = false;
    m_checkedMissing = false;
    m_notice.reset();
    emit changed();
}

QCoro::Task<void> SharedShootState::discardUnreadable()
{
    if (m_busy || !m_unreadableJournal || !m_scope)
        co_return;
    QCoro::Task<bool> erasing = eraseJournal(m_scope, m_epoch);
    if (!co_await std::move(erasing))
        co_return;
    m_unreadableJournal = false;
    m_notice.reset();
    emit changed();
}

void SharedShootState::followSignOut()
{
    AppState *state = appState();
    if (!state)
        return;
    connect(state, &AppState::phaseChanged, this, [this, state] {
        const AppPhase::Kind phase = state->phase().kind;
        if ((phase == AppPhase::Kind::signingOut || phase == AppPhase::Kind::unauthenticated) && m_scope)
            state->runDetached(eraseForSignOut());
    });
}

QCoro::Task<void> SharedShootState::eraseForSignOut()
{
    const std::optional<QString> scope = m_scope;
    const std::optional<SharedShootContext> context = m_context;
    setContext(std::nullopt);
    QPointer<SharedShootState> self(this);
    if (scope) {
        QCoro::Task<void> erasing = m_journal.discard(*scope);
        co_await std::move(erasing);
    }
    // The operator's changes on Stories not open go too.
    if (context && self) {
        QCoro::Task<void> erasing = self->m_journal.discardListed(EditorialJournal::shootsIndexKey(context->tenant, context->actor));
        co_await std::move(erasing);
    }
}

QCoro::Task<void> SharedShootState::searchPeople(QString query)
{
    const quint64 people = ++m_peopleEpoch;
    m_people.clear();
    m_peoplePhase = EditorialLoad::idle;
    emit changed();
    if (query.trimmed().size() < 2 || !m_context)
        co_return;
    QPointer<SharedShootState> self(this);
    const quint64 epoch = m_epoch;
    m_peoplePhase = EditorialLoad::loading;
    emit changed();
    std::optional<QList<EditorialIdentity>> found;
    try {
        const std::shared_ptr<EditorialClient> client = m_client;
        QCoro::Task<QByteArray> asking =
            client->rpcData(QString::fromLatin1(kSearchPeople), {{QStringLiteral("p_source"), EditorialJSON::string(QStringLiteral("directory"))},
                                                                 {QStringLiteral("p_query"), EditorialJSON::string(query)}});
        const QByteArray body = co_await std::move(asking);
        found = EditorialReader::decodeList(body, &EditorialIdentity::read);
    } catch (...) {
    }
    if (!self || self->m_epoch != epoch || self->m_peopleEpoch != people)
        co_return;
    if (!found) {
        m_people.clear();
        m_peoplePhase = EditorialLoad::failed;
        emit changed();
        co_return;
    }
    if (!m_workspace || !m_workspace->access.canRead)
        co_return;
    for (const EditorialIdentity &identity : *found)
        if (identity.state == QLatin1String("available"))
            m_people.append(identity);
    m_peoplePhase = EditorialLoad::loaded;
    emit changed();
}

void SharedShootState::clearPeople()
{
    ++m_peopleEpoch;
    m_people.clear();
    m_peoplePhase = EditorialLoad::idle;
    emit changed();
}

} // namespace orvo
