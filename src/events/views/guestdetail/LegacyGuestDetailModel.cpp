/*
 * Carries each change of the legacy guest sheet to the store and keeps what the sheet must show
 * meanwhile. The plain methods open, close or reset an editor and emit changed. The coroutines
 * check their guards, clear the last error, emit, await the store, then record the outcome and
 * emit again; all but the address choice also hold a busy flag across the wait. Either the model
 * or the store can be destroyed during an await, so each coroutine holds both by QPointer and
 * tests them on resuming.
 */
#include "events/views/guestdetail/LegacyGuestDetailModel.h"

#include "events/EventsState.h"
#include "events/views/guestdetail/DietaryPreferences.h"

namespace orvo {

namespace legacy_model_detail {

// Gives nullopt both for an unknown companion and for one with no stored answers. Otherwise each
// stored value is turned into JSON, so keys the editor does not know come through as well.
std::optional<QJsonObject> companionDietary(const LegacyEventGuest &guest, const QUuid &companionId)
{
    for (const LegacyCompanion &companion : guest.decodedCompanions()) {
        if (companion.id != companionId)
            continue;
        if (!companion.dietaryPreferences)
            return std::nullopt;
        QJsonObject object;
        for (auto it = companion.dietaryPreferences->begin(); it != companion.dietaryPreferences->end(); ++it)
            object.insert(it.key(), it.value().toJson());
        return object;
    }
    return std::nullopt;
}

// Tab is named apart because Unicode classes it as a control character, not a space separator. A
// no-break space counts as blank here; a line break does not.
bool companionBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace legacy_model_detail

using namespace legacy_model_detail;

LegacyGuestDetailModel::LegacyGuestDetailModel(EventsState &state, LegacyEventGuest guest, EventRow event,
                                               QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_guest(std::move(guest))
    , m_event(std::move(event))
{
    connect(&state, &EventsState::changed, this, &LegacyGuestDetailModel::changed);
}

// Returns a copy, so a caller can keep it while the store reloads its list. When the store is gone
// or no row has this id, the copy from construction answers.
LegacyEventGuest LegacyGuestDetailModel::currentGuest() const
{
    if (m_state) {
        for (const LegacyEventGuest &row : m_state->legacyGuests) {
            if (row.id == m_guest.id)
                return row;
        }
    }
    return m_guest;
}

bool LegacyGuestDetailModel::guestLeftList() const
{
    return m_state && m_state->guestLeftList(m_event.id, m_guest.id, true);
}

bool LegacyGuestDetailModel::invitationViewedWithoutDecision() const
{
    if (!m_state)
        return false;
    // The first invitation with this guest's id decides. A missing status counts as pending, so
    // viewed with no status gives true, while viewed and accepted gives false.
    for (const LegacyEventInvitation &invitation : m_state->legacyInvitations) {
        if (invitation.legacyGuestId == m_guest.id) {
            return invitation.rsvpStatus.value_or(QStringLiteral("pending")) == QLatin1String("pending")
                   && invitation.viewedAt.has_value();
        }
    }
    return false;
}

// Emits nothing itself: callers set their flags and the error first, then emit once, so that both
// reach the sheet together.
void LegacyGuestDetailModel::setError(std::optional<QString> error)
{
    m_error = std::move(error);
}

std::optional<QString> LegacyGuestDetailModel::ownWord() const
{
    // The line holds other guests' words too, each named: this sheet's guest
    // is the only one it tells of.
    return m_state ? m_state->guestLineWord(&EventsState::legacyGuestActionError, m_guest.id) : std::nullopt;
}

// The address is taken by value because it must live in the coroutine's frame, beyond the menu
// press that started it.
QCoro::Task<void> LegacyGuestDetailModel::chooseInviteEmail(QString address)
{
    QPointer<LegacyGuestDetailModel> self(this);
    QPointer<EventsState> state = m_state;
    if (!state || guestLeftList())
        co_return;
    const LegacyEventGuest current = currentGuest();
    const QList<ContactEmailOption> options = current.emails.value_or(QList<ContactEmailOption>());
    // With the addresses A and B listed in that order, choosing A sends nullopt and choosing B
    // sends B. With no list, the address goes out as given.
    std::optional<QString> chosen = address;
    if (!options.isEmpty() && options.first().email == address)
        chosen.reset();
    setError(std::nullopt);
    emit changed();
    QCoro::Task<void> call = state->setLegacyGuestInviteEmail(current.id, m_event.id, chosen);
    co_await std::move(call);
    if (!self || !state)
        co_return;
    // The store call returns no result, so the outcome is read from the store's line for this
    // guest; no word there leaves the error clear.
    setError(ownWord());
    emit changed();
}

QCoro::Task<void> LegacyGuestDetailModel::addToDirectory()
{
    QPointer<LegacyGuestDetailModel> self(this);
    QPointer<EventsState> state = m_state;
    if (!state || m_confirmingDirectory || guestLeftList())
        co_return;
    m_confirmingDirectory = true;
    setError(std::nullopt);
    emit changed();
    QCoro::Task<bool> call = state->confirmDirectoryContact(currentGuest().legacyContactId, m_event.id);
    const bool confirmed = co_await std::move(call);
    // Only the model is tested here. A vanished store must still let the busy flag come down, or
    // the button would stay on its waiting label.
    if (!self)
        co_return;
    m_confirmingDirectory = false;
    if (!confirmed && state)
        setError(ownWord());
    // The copy the sheet opened with speaks for a guest the list no longer
    // holds (taken off the event meanwhile): her contact is in now.
    if (confirmed)
        m_guest.directoryStatus = QStringLiteral("active");
    emit changed();
}

// Takes one snapshot of the stored answers and derives the ticks from it, so the later check
// compares with exactly what was shown. Opening again discards earlier ticks.
void LegacyGuestDetailModel::editPrimaryDietary()
{
    m_editingPrimary = true;
    m_primaryOpenedOn = dietaryObject(currentGuest().dietaryPreferences).value_or(QJsonObject());
    m_primarySelection = dietarySelection(m_primaryOpenedOn);
    emit changed();
}

void LegacyGuestDetailModel::cancelPrimaryDietary()
{
    m_editingPrimary = false;
    emit changed();
}

// There is one companion editor at a time: opening a second replaces the id, the snapshot and the
// ticks of the first.
void LegacyGuestDetailModel::editCompanionDietary(QUuid companionId)
{
    m_editingCompanion = companionId;
    m_companionOpenedOn = companionDietary(currentGuest(), companionId).value_or(QJsonObject());
    m_companionSelection = dietarySelection(m_companionOpenedOn);
    emit changed();
}

void LegacyGuestDetailModel::cancelCompanionDietary()
{
    m_editingCompanion.reset();
    emit changed();
}

QCoro::Task<void> LegacyGuestDetailModel::saveDietary(std::optional<QUuid> companionId)
{
    QPointer<LegacyGuestDetailModel> self(this);
    QPointer<EventsState> state = m_state;
    if (!state || m_savingDietary || guestLeftList())
        co_return;
    // Read from the live row at the moment of saving, so the merge starts from the latest notes
    // and not from those the editor opened on.
    const LegacyEventGuest current = currentGuest();
    // The stored object with only the answers replaced: notes and other keys stay.
    const QJsonObject dietary = companionId
                                    ? mergedDietary(companionDietary(current, *companionId), m_companionSelection)
                                    : mergedDietary(dietaryObject(current.dietaryPreferences), m_primarySelection);
    m_savingDietary = true;
    setError(std::nullopt);
    emit changed();
    // Checked against what the editor opened on: one kept open through a
    // refusal must not replace answers a colleague gave that it never showed.
    const bool opened = companionId ? m_editingCompanion == companionId : m_editingPrimary;
    // Nullopt means that no matching editor was open. An editor opened on a guest without answers
    // gives an empty object instead, which is still something to check against.
    std::optional<QJsonObject> openedOn;
    if (opened)
        openedOn = companionId ? m_companionOpenedOn : m_primaryOpenedOn;
    QCoro::Task<std::optional<QString>> call =
        state->saveLegacyGuestDietary(m_event.id, m_guest.id, companionId, dietary, std::move(openedOn));
    const std::optional<QString> failure = co_await std::move(call);
    if (!self)
        co_return;
    m_savingDietary = false;
    if (failure) {
        // The editor stays open with what was ticked.
        setError(failure);
    } else if (companionId) {
        // Another companion's editor may have been opened during the wait; only the one just saved
        // is closed.
        if (m_editingCompanion == companionId)
            m_editingCompanion.reset();
    } else {
        m_editingPrimary = false;
    }
    emit changed();
}

void LegacyGuestDetailModel::openAddCompanion()
{
    m_newCompanionName.clear();
    m_addingCompanion = true;
    emit changed();
}

void LegacyGuestDetailModel::cancelAddCompanion()
{
    // While an add is on its way the field stays, so a failure still finds the typed name in
    // place.
    if (m_savingCompanion)
        return;
    m_addingCompanion = false;
    m_newCompanionName.clear();
    emit changed();
}

// For a tab, a space, "Ann" and two spaces, start stops at 2 and end at 5, which leaves "Ann". A
// name of blanks alone gives an empty string.
QString LegacyGuestDetailModel::trimmedCompanionName(const QString &name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && companionBlank(name[start]))
        ++start;
    while (end > start && companionBlank(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

// Each name is filled into its own sentence before the two are joined, so a "%1" inside the
// earlier name is not replaced by the typed one.
QString LegacyGuestDetailModel::companionAddedBeforeText(const QString &earlier, bool proven, const QString &typed)
{
    const QString found = proven ? QStringLiteral("\u201C%1\u201D was added: its answer had been lost.")
                                 : QStringLiteral("\u201C%1\u201D is on the guest now, and it may be another desk\u2019s.");
    return found.arg(earlier)
        + QStringLiteral(" \u201C%1\u201D was not sent; save it to add one more companion.").arg(typed);
}

qsizetype LegacyGuestDetailModel::companionFoundUnowned() const
{
    if (!m_state || !m_addingCompanion || m_savingCompanion)
        return 0;
    return m_state->companionAddFoundUnowned(m_guest.id, trimmedCompanionName(m_newCompanionName));
}

bool LegacyGuestDetailModel::canSaveCompanion() const
{
    return !m_savingCompanion && !trimmedCompanionName(m_newCompanionName).isEmpty();
}

QCoro::Task<void> LegacyGuestDetailModel::addCompanion(FoundRecordChoice choice)
{
    QPointer<LegacyGuestDetailModel> self(this);
    QPointer<EventsState> state = m_state;
    const QString name = trimmedCompanionName(m_newCompanionName);
    // The guards repeat what the Save button shows, because Return in the field starts this method
    // too.
    if (!state || name.isEmpty() || m_savingCompanion || guestLeftList())
        co_return;
    m_savingCompanion = true;
    setError(std::nullopt);
    emit changed();
    // An earlier add of another name whose answer was lost is settled
    // first: found made, the name typed since stays for the operator to
    // send as one more, or not.
    QCoro::Task<EventsState::EarlierCompanionAdd> settling = state->settleEarlierCompanionAdds(m_event.id, m_guest.id, name);
    const EventsState::EarlierCompanionAdd earlier = co_await std::move(settling);
    if (!self)
        co_return;
    // Two outcomes stop here with the typed name kept: an earlier add was found made, or the check
    // gave no clear answer. Otherwise the new name goes out below.
    if (earlier.made || !earlier.checked) {
        m_savingCompanion = false;
        setError(earlier.made ? companionAddedBeforeText(*earlier.made, earlier.proven, name)
                              : QString::fromLatin1(WriteOutcome::kUnclearText));
        emit changed();
        co_return;
    }
    // The store may have gone during the first await, so it is tested again before the second
    // call.
    if (!state) {
        m_savingCompanion = false;
        emit changed();
        co_return;
    }
    QCoro::Task<bool> call = state->addCompanion(m_event.id, m_guest.id, name, choice);
    const bool added = co_await std::move(call);
    if (!self)
        co_return;
    m_savingCompanion = false;
    if (added) {
        m_newCompanionName.clear();
        m_addingCompanion = false;
    } else if (state) {
        setError(ownWord().value_or(QStringLiteral("Could not add companion.")));
    }
    emit changed();
}

void LegacyGuestDetailModel::setHoveredCompanion(std::optional<QUuid> companionId)
{
    if (m_hovered == companionId)
        return;
    // The row being left is noted before the hover moves on. Its pending question is dropped only
    // while no removal runs, since a running one still shows its progress there.
    const std::optional<QUuid> left = m_hovered;
    m_hovered = companionId;
    // Leaving a row abandons its unconfirmed removal; a hover alone changes
    // no more than the row's own mark, which the sheet shows itself.
    if (left && m_pendingRemoval == left && !m_removingCompanion) {
        m_pendingRemoval.reset();
        emit changed();
    }
}

void LegacyGuestDetailModel::askRemoveCompanion(QUuid companionId)
{
    m_pendingRemoval = companionId;
    emit changed();
}

void LegacyGuestDetailModel::keepCompanion()
{
    m_pendingRemoval.reset();
    emit changed();
}

QCoro::Task<void> LegacyGuestDetailModel::removeCompanion(QUuid companionId)
{
    QPointer<LegacyGuestDetailModel> self(this);
    QPointer<EventsState> state = m_state;
    if (!state || m_removingCompanion || guestLeftList())
        co_return;
    m_removingCompanion = true;
    setError(std::nullopt);
    emit changed();
    QCoro::Task<bool> call = state->removeCompanion(m_event.id, m_guest.id, companionId);
    const bool removed = co_await std::move(call);
    if (!self)
        co_return;
    m_removingCompanion = false;
    // The question is withdrawn on failure as well: the row returns to its ordinary form and the
    // error line tells what happened.
    m_pendingRemoval.reset();
    if (!removed && state)
        setError(ownWord().value_or(QStringLiteral("Could not remove companion.")));
    emit changed();
}

} // namespace orvo
