/*
 * Drives the add-guest sheets: a shared base handles search text and messages, and one model each
 * serves mixed contacts, members and legacy contacts. A search passes through a debounce slot and
 * runs on EventsState, which also holds the results and guest lists that the models read. An add
 * marks its row as busy, starts a coroutine that calls the store, and comes back through
 * addFinished to reportAdd, which picks the message. The store and the model can each go away
 * during a wait, so both are held through QPointer and tested again before use.
 */
#include "events/guestlist/AddGuestSheetModels.h"

#include "events/EventsState.h"
#include "platform/async/SleepFor.h"

namespace orvo {

namespace add_guest_models_detail {

// Takes its arguments by value, so the token and the search live in the coroutine frame until the
// run ends, whatever happens to the caller's copies.
QCoro::Task<void> addSheetDelayedSearch(std::chrono::milliseconds delay, CancelToken token,
                                        GuestSearchDebounce::Search search)
{
    if (delay.count() > 0) {
        QCoro::Task<void> wait = sleepFor(delay, token);
        co_await std::move(wait); // throws CancelledError when a newer search came
    }
    // Covers the path without a delay, where no sleep is there to throw, so a run that is already
    // cancelled does not start its search.
    if (token.isCancelled())
        co_return;
    QCoro::Task<void> run = search();
    co_await std::move(run);
}

// Takes a copy of the hit, since the row it came from may be replaced while the store is working.
// After the wait only the model is used, and if that is gone the result goes unreported.
QCoro::Task<void> addContactRun(QPointer<EventsState> state, QPointer<AddContactModel> model, EventContactResult hit,
                                QUuid eventId, std::optional<QString> inviteEmail)
{
    if (!state)
        co_return;
    bool added = false;
    // A hit goes in as a member only when it also carries a member id; otherwise its contact id is
    // used. With neither id added stays false, but AddContactModel::add turns such hits away
    // beforehand.
    if (hit.kind == QStringLiteral("member") && hit.memberId) {
        QCoro::Task<bool> call = state->addGuest(eventId, *hit.memberId);
        added = co_await std::move(call);
    } else if (hit.contactId) {
        QCoro::Task<bool> call = state->addLegacyGuest(eventId, *hit.contactId, std::move(inviteEmail));
        added = co_await std::move(call);
    }
    // The missing-address flag is raised for non-member hits only, so adding a member never leads
    // to the no-email warning.
    if (model)
        model->addFinished(hit.id(), added, hit.kind != QStringLiteral("member") && hit.hasEmail == false);
}

QCoro::Task<void> addMemberRun(QPointer<EventsState> state, QPointer<AddMemberGuestModel> model, QUuid memberId,
                               QUuid eventId)
{
    if (!state)
        co_return;
    QCoro::Task<bool> call = state->addGuest(eventId, memberId);
    const bool added = co_await std::move(call);
    if (model)
        model->addFinished(memberId, added);
}

// hasNoEmail is settled at the press and carried through the wait, because the search results it
// came from may have changed by the time the add ends.
QCoro::Task<void> addLegacyRun(QPointer<EventsState> state, QPointer<AddLegacyGuestModel> model, QUuid contactId,
                               QUuid eventId, std::optional<QString> inviteEmail, bool hasNoEmail)
{
    if (!state)
        co_return;
    QCoro::Task<bool> call = state->addLegacyGuest(eventId, contactId, std::move(inviteEmail));
    const bool added = co_await std::move(call);
    if (model)
        model->addFinished(contactId, added, hasNoEmail);
}

// An already finished task, which gives scheduleSearch something to return when the store has
// gone.
QCoro::Task<void> addSheetNoSearch()
{
    co_return;
}

} // namespace add_guest_models_detail

using namespace add_guest_models_detail;

std::optional<QString> chosenInviteEmail(const std::optional<QList<ContactEmailOption>> &emails,
                                         const std::optional<QString> &picked)
{
    // A pick counts only where there was a choice: with one address on file the result is empty
    // even if that address was picked. With two addresses and no pick it is empty as well,
    // although shownInviteEmail then displays the first.
    if (!emails || emails->size() < 2 || !picked)
        return std::nullopt;
    return picked;
}

QString shownInviteEmail(const std::optional<QList<ContactEmailOption>> &emails, const std::optional<QString> &picked)
{
    if (picked)
        return *picked;
    if (emails && !emails->isEmpty())
        return emails->first().email;
    return {};
}

// --- debounce ---

void GuestSearchDebounce::schedule(Search search)
{
    // Copied to a local so that the stored lambda does not reach back into this object.
    const std::chrono::milliseconds delay = m_delay;
    m_slot.start([delay, search = std::move(search)](CancelToken token) {
        return addSheetDelayedSearch(delay, std::move(token), search);
    });
}

void GuestSearchDebounce::runNow(Search search)
{
    // Uses the same slot as schedule, so an immediate search also takes the place of a typed one
    // that is still waiting.
    m_slot.start([search = std::move(search)](CancelToken token) {
        return addSheetDelayedSearch(std::chrono::milliseconds(0), std::move(token), search);
    });
}

// --- the shared frame ---

GuestAddSheetModel::GuestAddSheetModel(EventsState &state, QUuid eventId, Searcher searcher, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_eventId(eventId)
    , m_searcher(std::move(searcher))
{
    // Passes message changes on as the model's own signal, so a view needs to listen to the model
    // only.
    connect(&m_messages, &SheetMessages::changed, this, &GuestAddSheetModel::changed);
}

EventsState *GuestAddSheetModel::state() const
{
    return m_state.data();
}

void GuestAddSheetModel::setSearchText(const QString &text)
{
    // Setting the same text again neither signals nor restarts the delay.
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit changed();
    scheduleSearch(false);
}

void GuestAddSheetModel::scheduleSearch(bool immediate)
{
    // The event and the text are fixed now, while the store is tested only when the search runs,
    // since it may go away during the delay.
    GuestSearchDebounce::Search search = [state = m_state, eventId = m_eventId, text = m_searchText,
                                          searcher = m_searcher]() -> QCoro::Task<void> {
        if (!state)
            return addSheetNoSearch();
        return searcher(*state, eventId, text);
    };
    if (immediate)
        m_debounce.runNow(std::move(search));
    else
        m_debounce.schedule(std::move(search));
}

void GuestAddSheetModel::showOtherRefusals()
{
    // The press took only its own guest's word off the line: another
    // guest's refusal still says whose it was.
    if (m_state && m_state->guestActionError)
        m_messages.showFailure(m_state->guestActionError);
}

// Ends every add. A refusal shows the store's own error text, while a success shows either the
// no-email warning or the success line and clears the other, so a message from an earlier add does
// not contradict the new one.
void GuestAddSheetModel::reportAdd(bool added, bool hasNoEmail, const QString &successText)
{
    if (!added) {
        m_messages.showFailure(m_state ? m_state->guestActionError : std::nullopt);
    } else if (hasNoEmail) {
        m_messages.clearSuccess();
        m_messages.showWarning(QStringLiteral("Added \u2014 but this contact has no email on file, so they won't "
                                              "receive an invitation or save-the-date until one is added."));
    } else {
        m_messages.clearWarning();
        m_messages.showSuccess(successText);
    }
    emit changed();
}

// --- add contact ---

const QList<AddContactModel::Filter> &AddContactModel::filters()
{
    static const QList<Filter> all{Filter::all, Filter::members, Filter::legacy};
    return all;
}

QString AddContactModel::filterCaption(Filter filter)
{
    // Without a default label, compilers can warn when a new filter has no caption; the return
    // after the switch covers values outside the enumeration.
    switch (filter) {
    case Filter::all:
        return QStringLiteral("ALL");
    case Filter::members:
        return QStringLiteral("MEMBERS");
    case Filter::legacy:
        return QStringLiteral("LEGACY");
    }
    return {};
}

std::optional<QString> AddContactModel::filterKind(Filter filter)
{
    switch (filter) {
    case Filter::all:
        return std::nullopt;
    case Filter::members:
        return QStringLiteral("member");
    case Filter::legacy:
        return QStringLiteral("legacy");
    }
    return std::nullopt;
}

// The base constructor only stores the searcher and does not call it. That matters because
// m_filter is not yet constructed at that point and may be read only once a search runs.
AddContactModel::AddContactModel(EventsState &state, QUuid eventId, QObject *parent)
    : GuestAddSheetModel(
          state, eventId,
          // The kind is the filter's when the search runs (a filter change
          // searches at once with its own).
          [this](EventsState &store, QUuid event, QString text) {
              return store.searchEventContacts(event, std::move(text), filterKind(m_filter));
          },
          parent)
{
}

void AddContactModel::appear()
{
    // Searches without the typing delay, so the sheet has results to show before the operator
    // enters anything.
    scheduleSearch(true);
}

void AddContactModel::setFilter(Filter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit changed();
    // Replaces a typed search still waiting in the slot; nothing is lost, because the new one
    // carries the latest text.
    scheduleSearch(true);
}

void AddContactModel::rowShown(const QString &rowId)
{
    // Only the last row asks for more. The empty test must come before last(), which needs at
    // least one element.
    if (!m_state || m_state->eventContactResults.isEmpty() || m_state->eventContactResults.last().id() != rowId)
        return;
    QCoro::connect(m_state->loadMoreEventContacts(m_eventId), this, [] {});
}

// Collects the ids of the event's current guests in two sets, members apart from legacy contacts.
// Guests without a member id are left out, and the sets are empty once the store has gone.
AddContactModel::AddedIds AddContactModel::addedIds() const
{
    AddedIds ids;
    if (!m_state)
        return ids;
    for (const EventGuest &guest : std::as_const(m_state->guests)) {
        if (guest.outMemberId)
            ids.memberIds.insert(*guest.outMemberId);
    }
    for (const LegacyEventGuest &guest : std::as_const(m_state->legacyGuests))
        ids.contactIds.insert(guest.legacyContactId);
    return ids;
}

bool AddContactModel::isAdded(const EventContactResult &hit, const AddedIds &ids)
{
    // The flag on the hit is as old as the search, so the sets are consulted too: a guest added
    // since then is recognised without searching again.
    if (hit.alreadyAdded)
        return true;
    if (hit.kind == QStringLiteral("member"))
        return hit.memberId && ids.memberIds.contains(*hit.memberId);
    return hit.contactId && ids.contactIds.contains(*hit.contactId);
}

QString AddContactModel::shownEmail(const EventContactResult &hit) const
{
    const std::optional<QString> picked =
        hit.contactId && m_pickedEmail.contains(*hit.contactId) ? std::optional(m_pickedEmail.value(*hit.contactId))
                                                                 : std::nullopt;
    return shownInviteEmail(hit.emails, picked);
}

void AddContactModel::chooseEmail(const QUuid &contactId, const QString &email)
{
    // Keyed by contact, not by row, so a pick outlives a new search; picking again overwrites it.
    m_pickedEmail.insert(contactId, email);
    emit changed();
}

std::optional<QString> AddContactModel::inviteEmail(const EventContactResult &hit) const
{
    if (hit.kind == QStringLiteral("member") || !hit.contactId || !m_pickedEmail.contains(*hit.contactId))
        return std::nullopt;
    return chosenInviteEmail(hit.emails, m_pickedEmail.value(*hit.contactId));
}

// Order matters here. The row is marked before the task starts, because a QCoro task runs at once
// up to its first suspension and could already reach addFinished. Other guests' refusals are read
// back last, after the started call has dealt with its own guest's error.
void AddContactModel::add(const EventContactResult &hit)
{
    if (!m_state)
        return;
    const bool member = hit.kind == QStringLiteral("member") && hit.memberId;
    if (!member && !hit.contactId)
        return;
    m_addingId = hit.id();
    m_messages.clearFailure();
    emit changed();
    // The invite address is worked out at the press, so a later pick does not alter an add under
    // way. The callback is empty because the result arrives through addFinished.
    QCoro::connect(addContactRun(m_state, this, hit, m_eventId, inviteEmail(hit)), this, [] {});
    showOtherRefusals();
}

void AddContactModel::addFinished(const QString &rowId, bool added, bool hasNoEmail)
{
    // Only the latest press owns the mark: if A is pressed and then B, A finishing leaves B marked
    // as busy, yet A's outcome is still reported.
    if (m_addingId == rowId)
        m_addingId.reset();
    reportAdd(added, hasNoEmail, QStringLiteral("Guest added."));
}

// --- add member ---

AddMemberGuestModel::AddMemberGuestModel(EventsState &state, QUuid eventId, QObject *parent)
    : GuestAddSheetModel(
          state, eventId,
          [](EventsState &store, QUuid event, QString text) { return store.searchMembersForEvent(event, std::move(text)); },
          parent)
{
}

QSet<QUuid> AddMemberGuestModel::guestMemberIds() const
{
    QSet<QUuid> ids;
    if (!m_state)
        return ids;
    for (const EventGuest &guest : std::as_const(m_state->guests)) {
        if (guest.outMemberId)
            ids.insert(*guest.outMemberId);
    }
    return ids;
}

void AddMemberGuestModel::add(const DirectorySearchResult &hit)
{
    if (!m_state)
        return;
    m_adding = hit.memberId;
    m_messages.clearFailure();
    emit changed();
    // Started after the mark is set and before the remaining refusals are shown, in the same order
    // as in AddContactModel::add.
    QCoro::connect(addMemberRun(m_state, this, hit.memberId, m_eventId), this, [] {});
    showOtherRefusals();
}

void AddMemberGuestModel::addFinished(const QUuid &memberId, bool added)
{
    if (m_adding == memberId)
        m_adding.reset();
    // Passes false for the missing address, so a member add ends in either the success line or a
    // failure.
    reportAdd(added, false, QStringLiteral("Guest added successfully."));
}

// --- add legacy guest ---

AddLegacyGuestModel::AddLegacyGuestModel(EventsState &state, QUuid eventId, QObject *parent)
    : GuestAddSheetModel(
          state, eventId,
          [](EventsState &store, QUuid event, QString text) {
              return store.searchLegacyContactsForEvent(event, std::move(text));
          },
          parent)
{
}

QSet<QUuid> AddLegacyGuestModel::guestContactIds() const
{
    QSet<QUuid> ids;
    if (!m_state)
        return ids;
    for (const LegacyEventGuest &guest : std::as_const(m_state->legacyGuests))
        ids.insert(guest.legacyContactId);
    return ids;
}

QString AddLegacyGuestModel::shownEmail(const LegacyContactSearchResult &hit) const
{
    // Without a pick this falls back to the first address on file, or to an empty text when there
    // is none.
    return shownInviteEmail(hit.emails, m_pickedEmail.contains(hit.id) ? std::optional(m_pickedEmail.value(hit.id))
                                                                       : std::nullopt);
}

void AddLegacyGuestModel::chooseEmail(const QUuid &contactId, const QString &email)
{
    m_pickedEmail.insert(contactId, email);
    emit changed();
}

std::optional<QString> AddLegacyGuestModel::inviteEmail(const LegacyContactSearchResult &hit) const
{
    if (!m_pickedEmail.contains(hit.id))
        return std::nullopt;
    return chosenInviteEmail(hit.emails, m_pickedEmail.value(hit.id));
}

void AddLegacyGuestModel::add(const LegacyContactSearchResult &hit)
{
    if (!m_state)
        return;
    // Whether the contact has an address on file, as the latest hits say.
    bool hasNoEmail = false;
    // The first hit with this id decides. A contact that is no longer among the results leaves the
    // flag false, so its add is reported as a plain success.
    for (const LegacyContactSearchResult &current : std::as_const(m_state->addLegacySearchResults)) {
        if (current.id == hit.id) {
            hasNoEmail = current.hasEmail == false;
            break;
        }
    }
    m_adding = hit.id;
    m_messages.clearFailure();
    emit changed();
    QCoro::connect(addLegacyRun(m_state, this, hit.id, m_eventId, inviteEmail(hit), hasNoEmail), this, [] {});
    showOtherRefusals();
}

void AddLegacyGuestModel::addFinished(const QUuid &contactId, bool added, bool hasNoEmail)
{
    // Compares ids, so an earlier add that ends late does not clear the mark of a newer one.
    if (m_adding == contactId)
        m_adding.reset();
    reportAdd(added, hasNoEmail, QStringLiteral("Legacy guest added."));
}

} // namespace orvo
