/*
 * Keeps the shoots of one Story for the current context, together with the one change on them that
 * is not settled yet. setContext starts from nothing; refresh reads the workspace from the service
 * and then looks in the keychain journal for a change left from before, and editing stays off
 * until both have answered. Coroutines note m_epoch before they wait and compare it afterwards, so
 * an answer for a context that was left is dropped. Reads and people searches have counters of
 * their own, so that a newer one overtakes an older one.
 */
#include "publishing/shoots/SharedShootState.h"

#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "editorial/EditorialFailure.h"
#include "editorial/EditorialJournalErase.h"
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
constexpr char kSearchPeople[] = "orvo_tovel_search_editorial_identities";

} // namespace

// The documents' adapter receives this store while it is still being built. That works because its
// constructor only connects to changed(), and the base class is complete by then.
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

// Rethrows the stored exception to tell its type. An empty code counts as none, and so does any
// other kind of failure, such as an answer that could not be decoded.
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

// Does not emit: callers set the notice together with other fields and emit changed() once, so
// that no view sees half of a step.
void SharedShootState::setNotice(std::optional<QString> notice)
{
    m_notice = std::move(notice);
}

void SharedShootState::setContext(std::optional<SharedShootContext> context)
{
    // Setting the same context again keeps the workspace, the held change and a running read.
    if (context == m_context)
        return;
    // Raising the counters comes with clearing the fields: a coroutine still waiting would
    // otherwise write the old Story's answer into the new context. m_ended is not cleared, so a
    // change already discarded stays ignored when its Story is opened again.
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

// Compares with the refusal last announced, so repeated calls with the same answer cause no
// redraw.
void SharedShootState::guardChanged()
{
    std::optional<QString> refusal = writeRefusal();
    if (refusal == m_shownRefusal)
        return;
    m_shownRefusal = std::move(refusal);
    emit changed();
}

std::optional<QString> SharedShootState::writeRefusal() const
{
    // The guard's reason goes before the role's. The role is judged only after a load, because
    // until then the access is unknown and a refusal would be a guess.
    if (std::optional<QString> guard = writeGuard ? writeGuard() : std::nullopt)
        return guard;
    if (m_phase == EditorialLoad::loaded && m_workspace && !m_workspace->access.canWrite)
        return QStringLiteral("Your role can read this Story's shoots but not change them.");
    return std::nullopt;
}

bool SharedShootState::canEdit() const
{
    // The journal conditions matter as much as the role: a change started before the journal was
    // read could overwrite one that is still unsettled. The write guard is not part of this
    // answer; writeRefusal and guardRefuses ask it.
    return m_phase == EditorialLoad::loaded && m_workspace && m_workspace->access.canWrite && !m_busy && !m_pending
           && !m_unreadableJournal && m_journalRead && !m_journalFailed;
}

// The old workspace goes too, so that shoots the operator may no longer read do not stay on
// screen. 42501 is PostgreSQL's code for insufficient privilege; other codes, or none, count as a
// plain failure.
void SharedShootState::failRead(const std::exception_ptr &failure)
{
    m_workspace.reset();
    m_phase = errorCode(failure) == QStringLiteral("42501") ? EditorialLoad::denied : EditorialLoad::failed;
    setNotice(QString::fromUtf8(m_phase == EditorialLoad::denied ? kDeniedText : kRefreshFailedText));
    emit changed();
}

// Reads the shoots and then the journal. Failures end up in the phase and the notice, so callers
// need not catch a refusal.
QCoro::Task<void> SharedShootState::refresh()
{
    if (!m_context)
        co_return;
    QPointer<SharedShootState> self(this);
    const quint64 epoch = m_epoch;
    // The newest read wins. If read 5 starts while read 4 is out, the answer to 4 finds
    // m_readEpoch at 5 and is dropped, even if it arrives last.
    const quint64 read = ++m_readEpoch;
    const SharedShootContext context = *m_context;
    const auto current = [&] { return self && self->m_epoch == epoch && self->m_readEpoch == read; };
    // Only a first read shows as loading; a repeated one leaves the known shoots in place until
    // the answer is there.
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
        // An answer for another tenant or actor, or without the right to read, is turned into the
        // same 42501 the server would give. The catch below then hands it to failRead, which shows
        // it as denied.
        if (answer.access.tenantId != context.tenant || answer.access.actorId != context.actor || !answer.access.canRead)
            throw EditorialFailure(QStringLiteral("42501"), QStringLiteral("Shoot access unavailable."));
        if (m_workspace != answer)
            m_workspace = std::move(answer);
        m_phase = EditorialLoad::loaded;
        emit changed();
        // A change held in memory is newer than its copy, so the journal is read only without one.
        // From here on only m_epoch is compared: a second refresh in the same context does not
        // make this journal answer wrong.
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
            // exchange sets the flag and returns its old value: learned is true on the first good
            // read in a context, wasFailed when the last try got no answer.
            const bool wasFailed = std::exchange(m_journalFailed, false);
            const bool learned = !std::exchange(m_journalRead, true);
            // Only the notice about the journal is withdrawn; another one may have replaced it
            // meanwhile.
            if (wasFailed && m_notice == QString::fromUtf8(kJournalUnreadText))
                m_notice.reset();
            if (learned || wasFailed)
                emit changed();
            // m_pending is checked again because a change may have come up while the keychain was
            // answering.
            if (item && !m_pending) {
                try {
                    // QJsonDocument does not throw on broken text but yields an empty object, so
                    // it is left to fromJson to reject it with a JsonError.
                    m_pending = EditorialMutation::fromJson(QJsonDocument::fromJson(*item).object());
                    // An envelope of another tenant or operator never leaves under this context.
                    if (m_pending->id == m_ended) {
                        m_pending.reset();
                    } else if (m_pending->tenantId != context.tenant || m_pending->actorId != context.actor) {
                        // The foreign copy is not erased here. It counts as unreadable, which
                        // keeps canEdit false until discardUnreadable removes it.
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
    // A failed read that was overtaken must not speak, since failRead would wipe the workspace a
    // newer read has just brought.
    if (current())
        failRead(failure);
}

// For the start of an action: true means it must stop, and the reason is already shown. Without a
// guard nothing is refused.
bool SharedShootState::guardRefuses()
{
    const std::optional<QString> refusal = writeGuard ? writeGuard() : std::nullopt;
    if (!refusal)
        return false;
    setNotice(*refusal);
    emit changed();
    return true;
}

// The result is not whether the erase worked but whether the caller may still touch the store:
// false when it is gone or its context has changed.
QCoro::Task<bool> SharedShootState::eraseJournal(std::optional<QString> scope, quint64 epoch)
{
    QPointer<SharedShootState> self(this);
    const std::optional<SharedShootContext> context = m_context;
    // Delisted only once the copy is gone: one the keychain kept stays
    // listed, so the sign-out's erase still finds it.
    if (scope && context) {
        QCoro::Task<void> erasing =
            m_journal.discardDelisted(EditorialJournal::shootsIndexKey(context->tenant, context->actor), *scope);
        // Without a context there is no index key to build, so the branch below removes the copy
        // alone.
        co_await std::move(erasing);
    } else if (scope) {
        QCoro::Task<void> erasing = m_journal.discard(*scope);
        co_await std::move(erasing);
    }
    co_return self && self->m_epoch == epoch;
}

// m_busy is cleared only after the reread, so canEdit stays false until the revisions on screen
// are current. If the context changed meanwhile, setContext has already cleared the flag, and it
// now belongs to the new context.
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

QCoro::Task<void> SharedShootState::discardPending()
{
    if (m_busy || !m_checkedMissing || !m_pending)
        co_return;
    QPointer<SharedShootState> self(this);
    const quint64 epoch = m_epoch;
    // Scope and context are copied because setContext may replace both while the keychain is still
    // working.
    const std::optional<QString> scope = m_scope;
    const std::optional<SharedShootContext> context = m_context;
    // Off at once: a slow keychain still erasing the copy leaves nothing a
    // retry could send, and a read of the copy meanwhile restores nothing.
    // Busy until the erase ends: the copy's key and the index are its own.
    m_ended = m_pending->id;
    m_pending.reset();
    m_conflict = false;
    m_checkedMissing = false;
    m_notice.reset();
    m_busy = true;
    emit changed();
    bool erased = true;
    if (scope) {
        try {
            // Unlike discard, says whether the keychain let the copy go.
            QCoro::Task<void> erasing = m_journal.save({}, *scope);
            co_await std::move(erasing);
        } catch (const EditorialFailure &) {
            erased = false;
        }
        // A copy left stays listed, for the sign-out to erase.
        if (erased && self && context) {
            // The journal is a member, so the store must still exist here. The epoch is not asked:
            // the copied context names the right index even after the operator moved on to another
            // Story.
            QCoro::Task<void> delisting =
                self->m_journal.delist(EditorialJournal::shootsIndexKey(context->tenant, context->actor), *scope);
            co_await std::move(delisting);
        }
    }
    // After a change of context, m_busy and the notice belong to the new one and must be left
    // alone.
    if (!self || self->m_epoch != epoch)
        co_return;
    m_busy = false;
    if (!erased)
        setNotice(QString::fromUtf8(kDiscardNotErasedText));
    emit changed();
}

QCoro::Task<void> SharedShootState::discardUnreadable()
{
    if (m_busy || !m_unreadableJournal || !m_scope)
        co_return;
    // A false answer leaves the flags as they are, for they may already describe another context.
    // After a true one no new read is needed: the journal was read, only its content was unusable.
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
    // The erase is handed to the application state, so it does not depend on this store staying
    // open. Both phases may follow each other; the first clears m_scope through setContext, so the
    // second finds nothing to start.
    connect(state, &AppState::phaseChanged, this, [this, state] {
        const AppPhase::Kind phase = state->phase().kind;
        if ((phase == AppPhase::Kind::signingOut || phase == AppPhase::Kind::unauthenticated) && m_scope)
            state->runDetached(eraseForSignOut());
    });
}

QCoro::Task<void> SharedShootState::eraseForSignOut()
{
    // Taken before setContext, which clears both. Without these copies nothing would be left to
    // say what to erase.
    const std::optional<QString> scope = m_scope;
    const std::optional<SharedShootContext> context = m_context;
    setContext(std::nullopt);
    // While the application state (and with it the keychain) is there, not
    // only the store: it may close with the session while a write of its
    // input still out on a slow keychain holds the erase back.
    const QObject *keeper = appState() ? static_cast<const QObject *>(appState()) : this;
    const EditorialJournalAt journal = editorialJournalWhile(QPointer<const QObject>(keeper), m_journal.keychain());
    // journal() is asked again before each of the two erases, since the keychain may have gone
    // during the wait between them.
    if (EditorialJournal *at = scope ? journal() : nullptr) {
        QCoro::Task<bool> erasing = at->erase(*scope);
        co_await std::move(erasing);
    }
    // The operator's changes on Stories not open go too.
    if (EditorialJournal *at = context ? journal() : nullptr) {
        QCoro::Task<void> erasing = at->discardListed(EditorialJournal::shootsIndexKey(context->tenant, context->actor));
        co_await std::move(erasing);
    }
}

// Raising the counter comes before the length check, so shortening the text to one letter also
// cancels the search in flight and leaves an empty, idle list. The length is taken from the
// trimmed text, but the query is sent as typed.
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
    // Stays empty if the call or the decoding throws; that is how a failure is told from an answer
    // with no people in it.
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
    // Two checks for two cases: m_epoch for a changed context, m_peopleEpoch for a newer search or
    // a cleared one.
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
    // Identities in another state are left out, so the list can be empty although the service
    // found someone; the phase is loaded all the same.
    for (const EditorialIdentity &identity : *found)
        if (identity.state == QLatin1String("available"))
            m_people.append(identity);
    m_peoplePhase = EditorialLoad::loaded;
    emit changed();
}

void SharedShootState::clearPeople()
{
    // Without this step a search still out would fill the list again after it was cleared.
    ++m_peopleEpoch;
    m_people.clear();
    m_peoplePhase = EditorialLoad::idle;
    emit changed();
}

} // namespace orvo
