/*
 * Loads one contact through the store, looks up its portrait and invitation, and keeps what the
 * contact's actions came to on its feedback note. Construction, setContactId and readAgain all
 * lead to loadPage, which reads the contact and then hands over to lookUp; storeChanged runs
 * lookUp later when the contact arrives after the load. Each load raises m_load, and answers that
 * arrive after a wait are checked against it before they touch the page. Actions mark their start
 * and end on the note, whose signal comes back through feedbackChanged and refreshes the
 * invitation. An action may outlive the page, so after its wait it works on locals and not on
 * members.
 */
#include "directory/views/legacy/LegacyContactPageModel.h"

#include "directory/DirectoryState.h"
#include "directory/LegacyContactsService.h"
#include "directory/views/DirectoryRecordFeedback.h"
#include "directory/views/DirectoryScreenState.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/json/UuidText.h"

namespace orvo {

namespace {

// The invitation's full name: first and last name, blanks and tabs trimmed; none when empty.
std::optional<QString> legacyInviteFullName(const LegacyContact &contact)
{
    // The joining blank is there even when one part is missing, which is why the ends are trimmed:
    // "Ana" and "" give "Ana ", end moves from 4 to 3, and "Ana" is left. With both parts empty
    // the text is one blank, start reaches end at 1, and the result is nullopt. Blanks inside the
    // name stay as they are.
    QString name = contact.firstName + u' ' + contact.lastName;
    qsizetype start = 0;
    qsizetype end = name.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(name[start]))
        ++start;
    while (end > start && blank(name[end - 1]))
        --end;
    name = name.mid(start, end - start);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// The actions' names in the contact's note.
const QString kIssue = QStringLiteral("issue");
const QString kRevoke = QStringLiteral("revoke");
const QString kResend = QStringLiteral("resend");
const QString kDelete = QStringLiteral("delete");

// Splits the note's failure between two readers: inviteError takes what these three actions left,
// actionFailure takes the rest, delete included. A new invitation action has to be added here, or
// its failure shows as a record failure.
bool isInviteAction(const QString &action)
{
    return action == kIssue || action == kRevoke || action == kResend;
}

} // namespace

LegacyContactPageModel::LegacyContactPageModel(DirectoryState &state, QUuid contactId, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_contactId(contactId)
{
    // Remembered before the store's signal is connected, so that the first storeChanged compares
    // with the entry as it was at construction and does not take an old entry for a new one.
    m_watchedAvatar = storeAvatarEntry();
    connect(&state, &WorkspaceStore::changed, this, &LegacyContactPageModel::storeChanged);
    connect(&DirectoryRecordFeedback::of(state), &DirectoryRecordFeedback::changed, this,
            &LegacyContactPageModel::feedbackChanged);
    // An action started by an earlier page may still be running. Starting with true lets
    // feedbackChanged notice its end and look the invitation up again.
    m_inviteActionsRunning = inviteSending() || inviteWorking();
    // The callback is empty because nothing waits here: the load reports its progress through
    // changed().
    QCoro::connect(loadPage(), this, [] {});
}

LegacyContactPageModel::~LegacyContactPageModel() = default;

DirectoryState *LegacyContactPageModel::store() const
{
    return m_state.data();
}

void LegacyContactPageModel::readAgain()
{
    QCoro::connect(loadPage(), this, [] {});
}

// Both remembered values are taken again for the new contact before it loads. Otherwise, moving
// from a contact with a running resend to one with none would look to feedbackChanged like an
// action that had just ended.
void LegacyContactPageModel::setContactId(QUuid contactId)
{
    if (contactId == m_contactId)
        return;
    m_contactId = contactId;
    m_watchedAvatar = storeAvatarEntry();
    m_inviteActionsRunning = inviteSending() || inviteWorking();
    QCoro::connect(loadPage(), this, [] {});
}

// The pointer leads into the store's own copy, so it must not be kept across a co_await or a store
// change; code that waits copies the contact or its id first. Null means no store, no contact
// held, or a contact with another id.
const LegacyContact *LegacyContactPageModel::contact() const
{
    if (!m_state)
        return nullptr;
    const std::optional<LegacyContact> &detail = m_state->legacyContactDetail();
    return detail && detail->id == m_contactId ? &*detail : nullptr;
}

// The order decides: a copy in the store wins over everything, so a failed refresh of a contact
// already held still shows the record. Failure comes before loading, and notFound is what remains
// when none of the other cases holds.
LegacyContactPageModel::Content LegacyContactPageModel::content() const
{
    if (contact())
        return Content::record;
    // A read that failed is never a contact that is not there: it says so
    // until it is read again; a copy that went with the access waits.
    if (m_state && m_state->legacyContactDetailFailed(m_contactId))
        return Content::failed;
    if (m_state && (m_state->legacyContactDetailLoading() || m_state->legacyContactDetailMissed(m_contactId)))
        return Content::loading;
    return Content::notFound;
}

std::optional<QString> LegacyContactPageModel::storeAvatarEntry() const
{
    if (!m_state)
        return std::nullopt;
    const auto found = m_state->legacyAvatarUrls().constFind(m_contactId);
    if (found == m_state->legacyAvatarUrls().constEnd())
        return std::nullopt;
    return *found;
}

void LegacyContactPageModel::storeChanged()
{
    // A new portrait address for the contact replaces the resolved one; a removed one keeps it.
    const std::optional<QString> entry = storeAvatarEntry();
    // The store's signal also comes for changes that have nothing to do with the portrait, so the
    // entry is compared with the one last seen. If resolveAvatar found an address while the store
    // had no entry, later signals without an entry leave that address alone.
    if (entry != m_watchedAvatar) {
        m_watchedAvatar = entry;
        if (entry)
            m_resolvedAvatarUrl = entry;
    }
    emit changed();
    // Covers a contact that arrives after its load ended without one: lookUp then ran with
    // m_lookedUp false, and the first change that brings the contact runs it again under the same
    // load number. While a load is still running, its own lookUp does this work.
    if (m_loadFinished && !m_lookedUp && contact())
        QCoro::connect(lookUp(m_load), this, [] {});
}

void LegacyContactPageModel::setConfirmSheet(std::optional<LegacyConfirmSheet> sheet)
{
    // An unchanged value emits nothing, so listeners that set the sheet again while handling
    // changed() do not start an endless round.
    if (m_confirmSheet == sheet)
        return;
    m_confirmSheet = sheet;
    emit changed();
}

void LegacyContactPageModel::setConfirmingArchive(bool confirming)
{
    if (m_confirmingArchive == confirming)
        return;
    m_confirmingArchive = confirming;
    emit changed();
}

QCoro::Task<void> LegacyContactPageModel::loadPage()
{
    // Raised before the guard is taken, so the guard belongs to this load and the guards of
    // earlier loads stop being current.
    const qint64 load = ++m_load;
    auto guard = LifetimeGuard(this, &LegacyContactPageModel::m_load);
    m_loadFinished = false;
    // The invitation may belong to the contact shown before. Left in place, revokeInvite or
    // resendInvite could act on its id while the new contact is still being read.
    m_invite.reset();
    // What the contact's actions came to stays: it is the contact's, and a
    // page built again mid-action must still say it.
    emit changed();
    if (!m_state)
        co_return;
    QCoro::Task<void> reading = m_state->refreshLegacyContactDetail(m_contactId, false);
    co_await std::move(reading);
    // During the wait the page may have been deleted or moved to another load. Members may be
    // touched again only after this check.
    if (!guard.current())
        co_return;
    QCoro::Task<void> lookups = lookUp(load);
    co_await std::move(lookups);
    if (!guard.current())
        co_return;
    // A load that was overtaken has returned by now, so the flag speaks for the newest load. It is
    // set even when no contact was found, which is what storeChanged relies on to look it up
    // later.
    m_loadFinished = true;
    emit changed();
}

QCoro::Task<void> LegacyContactPageModel::lookUp(qint64 load)
{
    // Set before the lookups emit changed(), so that a store change arriving meanwhile does not
    // start a second round for the same contact.
    m_lookedUp = contact() != nullptr;
    // The portrait and the invitation at the same time.
    QCoro::Task<void> avatar = resolveAvatar(load);
    // QCoro tasks start running when they are created, so both requests are under way before the
    // first co_await.
    QCoro::Task<void> invite = refreshInvite(load);
    co_await std::move(avatar);
    co_await std::move(invite);
}

// The store's entry comes first, and the service is asked only when there is none and the contact
// has a portrait address. Until the answer arrives the resolved address is empty.
QCoro::Task<void> LegacyContactPageModel::resolveAvatar(qint64 load)
{
    auto guard = LifetimeGuard(this, &LegacyContactPageModel::m_load);
    m_resolvedAvatarUrl = storeAvatarEntry();
    emit changed();
    if (m_resolvedAvatarUrl || !m_state)
        co_return;
    const std::optional<LegacyContact> &detail = m_state->legacyContactDetail();
    if (!detail || !detail->avatarUrl || detail->avatarUrl->isEmpty())
        co_return;
    std::optional<QString> resolved;
    // A failed request counts as no portrait. If the exception got out, it would pass through
    // lookUp into loadPage, and m_loadFinished would stay false.
    try {
        const LegacyContactsService service = m_state->legacyContactsService();
        QCoro::Task<std::optional<QString>> asking = service.avatarURL(*detail->avatarUrl);
        resolved = co_await std::move(asking);
    } catch (...) {
        resolved.reset();
    }
    if (!guard.current() || m_load != load)
        co_return;
    m_resolvedAvatarUrl = resolved;
    emit changed();
}

// With a load number the answer counts only while that load is the newest. Without one, as after
// an invitation action, it is enough that the page still exists and the store still holds its
// contact.
QCoro::Task<void> LegacyContactPageModel::refreshInvite(std::optional<qint64> load)
{
    auto guard = LifetimeGuard(this, &LegacyContactPageModel::m_load);
    // Only this page's contact is looked up, never one the store holds for another page.
    const std::optional<LegacyContact> detail = contact() ? std::optional<LegacyContact>(*contact()) : std::nullopt;
    // A linked member, an archived contact or one without an e-mail address has no invitation to
    // look up, so an earlier one is cleared and the store is not asked.
    if (!detail || detail->orvoMemberId || detail->archivedAt || !detail->primaryEmail || detail->primaryEmail->isEmpty()) {
        m_invite.reset();
        emit changed();
        co_return;
    }
    m_inviteLoading = true;
    emit changed();
    QCoro::Task<std::optional<MemberInvite>> finding = m_state->findInvite(*detail->primaryEmail);
    const std::optional<MemberInvite> found = co_await std::move(finding);
    // A load's lookup is dropped once the page started another load; any
    // lookup is dropped once the store's contact is no longer this page's.
    if (!guard || (load && !guard.current()))
        co_return;
    if (!contact())
        co_return;
    m_invite = found;
    m_inviteLoading = false;
    emit changed();
}

QString LegacyContactPageModel::feedbackKey() const
{
    return DirectoryRecordFeedback::legacyKey(m_contactId);
}

bool LegacyContactPageModel::inviteSending() const
{
    return m_state && DirectoryRecordFeedback::of(*m_state).isRunning(feedbackKey(), kIssue);
}

// Covers revoke and resend; issuing is reported apart by inviteSending, because the panel has a
// sending state of its own.
bool LegacyContactPageModel::inviteWorking() const
{
    if (!m_state)
        return false;
    const DirectoryRecordNote note = DirectoryRecordFeedback::of(*m_state).note(feedbackKey());
    return note.running.contains(kRevoke) || note.running.contains(kResend);
}

std::optional<QString> LegacyContactPageModel::inviteError() const
{
    if (!m_state)
        return std::nullopt;
    const DirectoryRecordNote note = DirectoryRecordFeedback::of(*m_state).note(feedbackKey());
    return isInviteAction(note.from) ? note.failure : std::nullopt;
}

std::optional<QString> LegacyContactPageModel::actionFailure() const
{
    if (!m_state)
        return std::nullopt;
    const DirectoryRecordNote note = DirectoryRecordFeedback::of(*m_state).note(feedbackKey());
    return isInviteAction(note.from) ? std::nullopt : note.failure;
}

void LegacyContactPageModel::feedbackChanged()
{
    // An invitation action of this contact ended (this page's, or one a page
    // before it started): the panel shows the invitation as the server has it.
    const bool running = inviteSending() || inviteWorking();
    const bool ended = m_inviteActionsRunning && !running;
    // Stored before changed() goes out, so a listener that sets off another feedback signal cannot
    // make the same end count twice. Example: the flag is true while a resend runs; when it ends,
    // running is false, ended is true, and one lookup follows.
    m_inviteActionsRunning = running;
    emit changed();
    if (ended)
        QCoro::connect(refreshInvite(), this, [] {});
}

// Static and with its arguments taken by value: the coroutine keeps its own copies and does not
// need the page that started it. The ticket from begin goes back to end, so the note can tell
// which run has finished.
QCoro::Task<void> LegacyContactPageModel::runInviteAction(QPointer<DirectoryState> store, QString key, QString action,
                                                          QCoro::Task<bool> task, bool issue)
{
    if (!store)
        co_return;
    QPointer<DirectoryRecordFeedback> feedback(&DirectoryRecordFeedback::of(*store));
    const quint64 ticket = feedback->begin(key, action);
    const bool done = co_await std::move(task);
    if (!store || !feedback)
        co_return;
    std::optional<QString> failure;
    if (!done)
        failure = legacyInviteErrorMessage(store->actionError(), store->actionErrorCode());
    else if (issue && store->actionError())
        // Issued, but its e-mail did not go out: said so, never shown as sent.
        failure = *store->actionError();
    feedback->end(key, action, ticket, std::move(failure));
}

QCoro::Task<void> LegacyContactPageModel::issueInvite()
{
    // Copied, because the pointer from contact() may not outlive a change in the store.
    const std::optional<LegacyContact> detail = contact() ? std::optional<LegacyContact>(*contact()) : std::nullopt;
    if (!detail || !detail->primaryEmail || detail->primaryEmail->isEmpty() || !m_state)
        co_return;
    QPointer<DirectoryState> store = m_state;
    QCoro::Task<void> running = runInviteAction(
        store, feedbackKey(), kIssue, store->issueInvite(*detail->primaryEmail, legacyInviteFullName(*detail)), true);
    co_await std::move(running);
}

QCoro::Task<void> LegacyContactPageModel::revokeInvite()
{
    if (!m_invite || !m_state)
        co_return;
    QPointer<DirectoryState> store = m_state;
    QCoro::Task<void> running = runInviteAction(store, feedbackKey(), kRevoke, store->revokeInvite(m_invite->inviteId), false);
    co_await std::move(running);
}

QCoro::Task<void> LegacyContactPageModel::resendInvite()
{
    if (!m_invite || !m_state || inviteWorking())
        co_return;
    QPointer<DirectoryState> store = m_state;
    QCoro::Task<void> running = runInviteAction(store, feedbackKey(), kResend, store->resendInvite(m_invite->inviteId), false);
    co_await std::move(running);
}

// The note's key and the pointers are taken before the wait, since the page can be gone when the
// answer comes. The failure text is the store's own when it has one.
QCoro::Task<void> LegacyContactPageModel::deleteContact()
{
    if (!m_state)
        co_return;
    QPointer<DirectoryState> store = m_state;
    QPointer<DirectoryRecordFeedback> feedback(&DirectoryRecordFeedback::of(*store));
    const QString key = feedbackKey();
    const quint64 ticket = feedback->begin(key, kDelete);
    QCoro::Task<bool> deleting = store->deleteLegacyContact(m_contactId);
    const bool deleted = co_await std::move(deleting);
    if (!store || !feedback)
        co_return;
    std::optional<QString> failure;
    if (!deleted)
        failure = store->actionError() ? *store->actionError() : QStringLiteral("The contact could not be deleted.");
    feedback->end(key, kDelete, ticket, std::move(failure));
}

void LegacyContactPageModel::runConfirmedAction()
{
    // Copied before the sheet is closed, because closing clears m_confirmSheet and the choice
    // would be lost. With no sheet open, nothing runs.
    const std::optional<LegacyConfirmSheet> sheet = m_confirmSheet;
    setConfirmSheet(std::nullopt);
    if (!sheet)
        return;
    if (!m_state)
        return;
    // Each action runs on its own: closing or leaving the page does not stop it.
    switch (*sheet) {
    case LegacyConfirmSheet::issue:
        // The task is tied to the store and not to the page, so it has a context that outlasts the
        // page.
        QCoro::connect(issueInvite(), m_state.data(), [] {});
        break;
    case LegacyConfirmSheet::revoke:
        QCoro::connect(revokeInvite(), m_state.data(), [] {});
        break;
    case LegacyConfirmSheet::deleteContact:
        QCoro::connect(deleteContact(), m_state.data(), [] {});
        break;
    }
}

void LegacyContactPageModel::startResend()
{
    // A second press while a resend or revoke is running is ignored; resendInvite makes the same
    // check for callers that await it directly.
    if (inviteWorking() || !m_state)
        return;
    QCoro::connect(resendInvite(), m_state.data(), [] {});
}

void LegacyContactPageModel::editContact()
{
    // contact() is null without a store, so a contact in hand also means that m_state can be
    // dereferenced.
    if (const LegacyContact *shown = contact())
        DirectoryScreenState::of(*m_state).setEditingLegacyContact(*shown);
}

// Callers must have checked m_state, as it is dereferenced at once. The callback captures copies
// and not the page; fallback is the text shown when the store gives no reason of its own.
void LegacyContactPageModel::startRecordAction(QString action, QCoro::Task<bool> task, QString fallback)
{
    QPointer<DirectoryState> store = m_state;
    QPointer<DirectoryRecordFeedback> feedback(&DirectoryRecordFeedback::of(*store));
    const QString key = feedbackKey();
    const quint64 ticket = feedback->begin(key, action);
    // The store holds the task: the answer lands on the contact whatever became of this page.
    QCoro::connect(std::move(task), store.data(), [store, feedback, key, action, ticket, fallback](bool done) {
        if (!store || !feedback)
            return;
        std::optional<QString> failure;
        if (!done)
            failure = store->actionError() ? *store->actionError() : fallback;
        feedback->end(key, action, ticket, std::move(failure));
    });
}

void LegacyContactPageModel::archive()
{
    // The id is taken from the contact on show, so nothing is archived while the page is loading
    // or shows a failed read.
    if (!m_state || !contact())
        return;
    startRecordAction(QStringLiteral("archive"), m_state->setLegacyContactArchived(true, contact()->id),
                      QStringLiteral("The contact could not be archived."));
}

void LegacyContactPageModel::unarchive()
{
    if (!m_state || !contact())
        return;
    startRecordAction(QStringLiteral("unarchive"), m_state->setLegacyContactArchived(false, contact()->id),
                      QStringLiteral("The contact could not be restored."));
}

void LegacyContactPageModel::linkWithMember(const QUuid &memberId)
{
    if (!m_state || !contact())
        return;
    startRecordAction(QStringLiteral("link"), m_state->linkLegacyContact(contact()->id, memberId),
                      QStringLiteral("The contact could not be linked."));
}

void LegacyContactPageModel::connectToMember(const QUuid &memberId)
{
    // Needs no contact, unlike linking: the request names only the member, and the contact serves
    // just as the place where a failure is noted.
    if (!m_state)
        return;
    startRecordAction(QStringLiteral("connect"), m_state->connectMember(uuidText(memberId)),
                      QStringLiteral("The connection could not be requested."));
}

// Writes nothing to the feedback note, so neither a running state nor a failure of this action
// shows through actionFailure.
QCoro::Task<void> LegacyContactPageModel::toggleVip()
{
    if (!m_state || !contact())
        co_return;
    QPointer<DirectoryState> store = m_state;
    QCoro::Task<void> flipping = store->setLegacyContactVIP(contact()->id, contact()->isVip);
    co_await std::move(flipping);
}

} // namespace orvo
