#pragma once

#include "cache/images/RemoteImageStore.h"
#include "events/EventsStateEventSlots.h"
#include "events/EventsStateFields.h"
#include "events/EventsStateLinePresses.h"
#include "events/EventsStateLoadBook.h"
#include "events/EventsStateSendSlots.h"
#include "events/EventsStateWriteMemory.h"
#include "events/hero/InvitationMediaChange.h"
#include "events/records/EventParams.h"
#include "events/roster/ContactSearchPaging.h"
#include "events/service/EventsService.h"
#include "platform/async/CancelToken.h"
#include "platform/async/RunInTurn.h"
#include "platform/async/TaskSlot.h"
#include "platform/backend/BackendHttp.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "workspace/FoundRecordChoice.h"
#include "workspace/WorkspaceStore.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <array>
#include <cstddef>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orvo {

class CacheStore;
class TovelImageCache;

// The one store of the events area: the event list with its check-in
// summaries and Overview counters, the selected event with its roster,
// save-the-date, seating, door and share state, the searches of the
// add-guest sheets, the signed media addresses of the event and the realtime
// channel of the open event. Views read the public fields (announced by
// changed()) and call the operations, which never throw: a failure becomes
// the text of the area's error field.
//
// Every answer about the selected event is checked against the selection it
// was asked under (the event and the selection's epoch) and dropped when the
// operator has moved on; the roster snapshot is written to the read cache
// only while every part of it belongs to one event. A newer list load aborts
// an older one.
//
// Split by job: the published fields and records (EventsStateFields.h), the
// tickets and the order of loads (EventsStateLoadBook.h), the presses that
// own the action lines (EventsStateLinePresses.h), what the writes remember
// between presses (EventsStateWriteMemory.h), the sends' slots
// (EventsStateSendSlots.h), and here the operations and
// the bookkeeping of slots and lines.
class EventsState final : public WorkspaceStore,
                          public EventsStateFields,
                          public EventsStateSendSlots,
                          private EventsStateLoadBook,
                          private EventsStateLinePresses,
                          private EventsStateWriteMemory
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    using ImageWarmUp = std::function<void(QList<RemoteImageSource>)>;
    // Drops an address (or none) from the image cache under a key.
    using ImageInvalidate = std::function<QCoro::Task<void>(std::optional<QString>, QString)>;
    using RealtimeLookup = std::function<RealtimeClient *()>;
    using ImageCacheLookup = std::function<TovelImageCache *()>;

    // The application's store: the client of the application state it is
    // attached to (the process-wide one without it).
    explicit EventsState(QObject *parent = nullptr);
    // A store over its own backend client.
    EventsState(std::optional<BackendHttp> client, QObject *parent = nullptr);
    ~EventsState() override;

    void setClock(Clock clock);
    void setImageWarmUp(ImageWarmUp warmUp);
    void setImageInvalidate(ImageInvalidate invalidate);
    // Where the realtime client comes from; without one, the process-wide client's.
    void setRealtime(RealtimeLookup lookup);
    // The workspace's image cache the event views draw media through; none
    // without one.
    void setImageCache(ImageCacheLookup lookup) { m_imageCache = std::move(lookup); }
    TovelImageCache *imageCache() const { return m_imageCache ? m_imageCache() : nullptr; }

    // The service every call goes through.
    EventsService service() const;
    // Media addresses: https with a host only.
    static std::optional<QUrl> httpsAddress(const std::optional<QString> &text);

    // The status, archive, restore and delete of events from the list or the
    // overview: busy while any is out; the list shows the latest to end when
    // it failed. Each event's own slot holds its latest change's outcome.
    const EventWriteSlots &eventChangeWrite() const noexcept { return m_eventChanges; }
    const WriteSlot &eventChangeWrite(const QUuid &eventId) const { return m_eventChanges.of(eventId); }
    // One change of an event at a time: why a status change of the event is
    // not sent now (its screens turn the press off with it), none when it is:
    // kEventChangeOutText while one is out, the saved one's texts while what
    // follows its receipt runs.
    std::optional<QString> eventChangeRefusal(const QUuid &eventId) const;
    // What one press of a change of an event came to: why nothing was sent,
    // or its own run's outcome (by then a later press of the event may hold
    // the event's slot, so the slot is no answer to this press).
    struct EventChangeAnswer
    {
        std::optional<QString> refusal;
        std::optional<WriteOutcome> outcome;
        // What the operator is told where they pressed: the refusal, or the
        // outcome of a run that did not apply; none once it is saved.
        std::optional<QString> failure() const;
    };
    // The saves of the edit form: a lost answer is checked before a retry is sent.
    const WriteSlot &eventUpdateWrite() const noexcept { return m_eventUpdateWrite; }

    // A seating change that did not take or ended unclear is still reading
    // the layout again: what the editor draws is not the backend's yet.
    bool isSeatingChangeEnding() const { return m_seatingChangesEnding > 0; }
    // The reminder e-mails of `eventId` a batch answered as failed: a retry
    // mails only them.
    qsizetype reminderRetryCount(QUuid eventId) const { return m_reminderRetry.value(eventId).size(); }
    QCoro::Task<void> retryFailedReminders(QUuid eventId);

    // Announces a change made to the fields from outside.
    void publish() { emit changed(); }
    // Kept for the shell: the pending reveal.
    const std::optional<GuestReveal> &pendingReveal() const noexcept { return pendingGuestReveal; }
    bool realtimeSubscribed() const noexcept { return m_channel != nullptr; }
    // The event whose detail is shown: the selected id, else the record's.
    std::optional<QUuid> shownEventId() const;
    // The operator's text for a failed seating save made outside the store
    // (none for a cancellation); the failure also reaches the application state.
    // A layout someone else changed meanwhile gets kSeatingConflictText.
    std::optional<QString> seatingFailureText(std::exception_ptr failure);
    // Selects an event (or none) without loading anything.
    void selectEvent(std::optional<QUuid> eventId);

    // --- opening, selecting, revealing ---
    void openEvent(QUuid eventId, EventDetailTab tab);
    void revealGuest(GuestReveal reveal);
    void clearEventDetail();
    QCoro::Task<void> refreshIfStale();
    // The Overview's shortcuts.
    void openEventGuestList(QUuid eventId);
    void resetToEventList();

    // --- the event list ---
    QCoro::Task<void> loadEvents(bool force);
    void restoreEventsFromCache();
    void prefetchEventHeroImages();
    QCoro::Task<void> loadOverviewRsvp(QUuid eventId);
    bool selectedEventSupportsSeating() const;
    static bool isUpcomingEvent(const EventRow &event, const QDateTime &now);
    static bool isPastEvent(const EventRow &event, const QDateTime &now);
    static bool upcomingEventOrder(const EventRow &a, const EventRow &b);
    static bool pastEventOrder(const EventRow &a, const EventRow &b);

    // --- the selected event ---
    QCoro::Task<void> refreshEvent(QUuid eventId, bool force);
    void restoreSelectedEventFromCache(QUuid eventId);
    void restoreRosterFromCache(QUuid eventId);
    void applyCachedMediaURLs(const std::optional<EventRow> &event);
    QCoro::Task<void> refreshMediaURLs();

    // --- detail load, reveal and realtime ---
    QCoro::Task<void> loadEventDetail(QUuid eventId, bool force);
    void applyPendingGuestReveal(QUuid eventId);
    void subscribeRealtime(QUuid eventId);
    void stopRealtime();

    // --- roster part loads ---
    QCoro::Task<void> loadGuests(QUuid eventId);
    QCoro::Task<void> loadLegacyGuests(QUuid eventId);
    QCoro::Task<void> loadInvitations(QUuid eventId);
    QCoro::Task<void> loadLegacyInvitations(QUuid eventId);
    QCoro::Task<void> reloadSaveTheDateIfEnabled(QUuid eventId);
    // afterReceipt: the reload that follows a write's receipt; its failure
    // leaves the part as it was and the write's line alone (the receipt
    // decided the write).
    QCoro::Task<void> loadSaveTheDate(QUuid eventId, bool afterReceipt = false);
    QCoro::Task<void> loadSeatingLayout(QUuid eventId, bool afterReceipt = false);
    // The same, answering false when the layout or its unseated guests could
    // not be read (a read a newer one replaced counts as read).
    QCoro::Task<bool> readSeatingLayout(QUuid eventId, bool afterReceipt);
    QCoro::Task<void> loadGuestListShares(QUuid eventId, bool afterReceipt = false);
    // Writes the roster to the read cache when every part belongs to the event.
    void saveRosterSnapshot(QUuid eventId);
    QCoro::Task<std::optional<QString>> resolveStoredImage(std::optional<QString> reference);

    // --- creation and editing ---
    // The new event's id, or none (errorMessage says why while what was
    // shown at the press still is).
    QCoro::Task<std::optional<QUuid>> createEvent(CreateEventParams params);
    // The create with whether a failure may still have made the event.
    QCoro::Task<CreateOutcome> createEventReportingOutcome(CreateEventParams params);
    // The stored object's path, or none. The object is named by the bytes' own type.
    QCoro::Task<std::optional<QString>> uploadInvitationMedia(QUuid tenantId, QByteArray data);
    QCoro::Task<void> setStdEnabled(QUuid eventId, bool enabled);
    QCoro::Task<void> setStdHero(QUuid eventId, std::optional<QString> path);
    // The same, answering the refusal's text (or none) for a caller whose event is not shown yet.
    QCoro::Task<std::optional<QString>> setStdEnabledTelling(QUuid eventId, bool enabled);
    QCoro::Task<std::optional<QString>> setStdHeroTelling(QUuid eventId, std::optional<QString> path);
    QCoro::Task<bool> updateEvent(UpdateEventParams params);
    // The same, answering the save's outcome for the sheet that pressed it
    // (errorMessage says a failure only while the event is shown).
    QCoro::Task<WriteOutcome> updateEventTelling(UpdateEventParams params);
    // Applies the hero field's decision to an existing event: a picked
    // medium is stored under a new name in the signed-in workspace, the event
    // saved, and only then are its earlier hero files removed; a removal
    // saves empty hero paths. A failure (errorMessage says why) leaves the
    // event's hero as it was. True when saved or nothing was to do.
    QCoro::Task<bool> changeEventHero(QUuid eventId, InvitationMediaChange change);
    QCoro::Task<void> loadTenantBrandURLs(QUuid tenantId);

    // --- invitation counts, reminders and legacy invitations ---
    QList<QUuid> legacyReminderInvitationIds() const;
    // Of these invitations, those due a reminder (sent, unanswered, not yet reminded).
    static QList<QUuid> reminderDueIds(const QList<LegacyEventInvitation> &rows);
    QList<QUuid> remindableMemberIds() const;
    QList<QUuid> decideLaterMemberIds() const;
    qint64 legacyGuestsWithEmailCount() const;
    QCoro::Task<void> sendReminders(QUuid eventId);
    QCoro::Task<void> remindDecideLaterMembers(QUuid eventId);
    QCoro::Task<void> createAndSendLegacyInvitations(QUuid eventId);
    // One guest's reminder and the new-date e-mail.
    QCoro::Task<void> sendGuestReminder(UnifiedGuestRow row, QUuid eventId);
    QCoro::Task<void> sendNewDateEmail(QUuid eventId, std::optional<QString> previousStartsAt);

    // --- save-the-date ---
    QCoro::Task<void> sendStd(QUuid eventId);
    QCoro::Task<void> activateStdMembers(QUuid eventId);
    QCoro::Task<void> deactivateStdMembers(QUuid eventId);
    QCoro::Task<bool> removeStdHero(QUuid eventId);
    // Uploads a JPEG, PNG or WebP image into the open workspace's event
    // media, records it as the save-the-date's hero and re-reads the event
    // and its addresses; false (errorMessage says why) when the upload or
    // the record failed. The previous image leaves the image cache.
    QCoro::Task<bool> saveStdHero(QUuid eventId, QByteArray data);
    // A picture change the session cut off, told once it is back; true when made.
    QCoro::Task<bool> settleStdHeroCutOff(QUuid eventId);
    // The open workspace's tenant, from the session; none without one.
    std::optional<QUuid> sessionTenantId() const;

    // --- status, wallet, archive and delete ---
    QList<EventRow> filteredEvents() const;
    QList<EventDetailTab> detailTabs() const;
    // Answer why nothing was sent (eventChangeRefusal), or the outcome of
    // the change sent; it shows on the event's slot and line as well.
    QCoro::Task<EventChangeAnswer> setEventStatus(QUuid eventId, QString status,
                                                  std::optional<QString> cancellationReason);
    QCoro::Task<void> setWalletEnabled(QUuid eventId, bool enabled);
    QCoro::Task<EventChangeAnswer> archiveEvent(QUuid eventId);
    QCoro::Task<EventChangeAnswer> unarchiveEvent(QUuid eventId);
    QCoro::Task<EventChangeAnswer> deleteEvent(QUuid eventId);
    // Mails the cancellation when any of the event's own legacy invitations
    // went out by e-mail (read for that event, selected or not).
    QCoro::Task<void> sendCancellationEmails(QUuid eventId, std::optional<QString> reason);

    // --- guest-list shares ---
    // A lost answer beside an equal link that may be a colleague's stays
    // unclear and asks (shareCreateFoundUnowned); the press again with the
    // operator's choice keeps that link as the one made or makes another.
    QCoro::Task<std::optional<GuestListShare>> createGuestListShare(CreateGuestListShareParam params, QUuid eventId,
                                                                    FoundRecordChoice choice = FoundRecordChoice::ask);
    // The ask after a lost create beside equal records new since the press.
    // Beside several none is kept (keeping one could leave the operator's
    // own beside it unseen): their count is shown instead.
    static QString equalFoundText(qsizetype count);
    // How many equal links the last check found that nothing proves are
    // this create's; keep is taken beside one only.
    qsizetype shareCreateFoundUnowned(QUuid eventId, const QString &name, const std::optional<QString> &email) const;
    QCoro::Task<void> revokeGuestListShare(QUuid shareId, QUuid eventId);
    QCoro::Task<bool> sendGuestListShareEmail(QUuid shareId);

    // --- guests, groups and companions ---
    QCoro::Task<bool> addGuest(QUuid eventId, QUuid memberId);
    QCoro::Task<void> removeGuest(QUuid eventId, QUuid guestId);
    QCoro::Task<void> loadGroups();
    // Saves the group, then reloads the groups here and in the Directory;
    // `earlier`, the same sheet's last save, is settled first if unclear.
    QCoro::Task<GroupSaveOutcome> saveGuestListAsGroup(QUuid eventId, QString name, std::optional<QString> description,
                                                       QString includeStatus,
                                                       std::optional<GroupSaveAttempt> earlier = std::nullopt);
    // How the Directory's group list is reloaded after a group was made here.
    using GroupsRefresh = std::function<QCoro::Task<void>()>;
    void setDirectoryGroupsRefresh(GroupsRefresh refresh) { m_directoryGroupsRefresh = std::move(refresh); }
    // (added, skipped), or none on failure.
    QCoro::Task<std::optional<std::pair<qint64, qint64>>> addGroupToEvent(QUuid eventId, QUuid groupId);
    QCoro::Task<void> toggleVip(UnifiedGuestRow row, QUuid eventId);
    QCoro::Task<bool> addLegacyGuest(QUuid eventId, QUuid legacyContactId, std::optional<QString> inviteEmail);
    QCoro::Task<void> removeLegacyGuest(QUuid eventId, QUuid legacyGuestId);
    QCoro::Task<bool> confirmDirectoryContact(QUuid legacyContactId, QUuid eventId);
    QCoro::Task<void> setLegacyGuestInviteEmail(QUuid legacyGuestId, QUuid eventId, std::optional<QString> email);
    // (accepted transition, invite token).
    QCoro::Task<std::pair<bool, std::optional<QString>>> setLegacyGuestRsvp(QUuid legacyGuestId, QUuid eventId,
                                                                           QString status);
    QCoro::Task<void> setMemberRsvp(QUuid eventId, QUuid memberId, QString status);
    // None once sent; else the failure's own text (the guest line may hold
    // other guests' words too).
    QCoro::Task<std::optional<QString>> sendRsvpConfirmation(QString inviteToken);
    // A lost answer beside an equal companion new since the press stays
    // unclear and asks (companionAddFoundUnowned); the press again with the
    // operator's choice keeps that one as made or adds another.
    QCoro::Task<bool> addCompanion(QUuid eventId, QUuid legacyGuestId, QString name,
                                   FoundRecordChoice choice = FoundRecordChoice::ask);
    qsizetype companionAddFoundUnowned(QUuid legacyGuestId, const QString &name) const;
    // Before an add under another name: the guest's earlier adds left
    // unclear, settled by the roster read again. `made`: the earlier name
    // found on the guest (nothing new is sent; `proven` when it is that
    // add's); `checked` false when it could not be read.
    struct EarlierCompanionAdd { std::optional<QString> made; bool proven = false; bool checked = true; };
    QCoro::Task<EarlierCompanionAdd> settleEarlierCompanionAdds(QUuid eventId, QUuid legacyGuestId, QString name);
    QCoro::Task<bool> removeCompanion(QUuid eventId, QUuid legacyGuestId, QUuid companionId);
    // Stores the dietary object of a legacy guest (no companion) or of one
    // of its companions and reloads the legacy guests; answers the failure's
    // text, none once the backend took it (even when the reload fails).
    // `openedOn`: the answers the operator's editor opened on (the roster's
    // when not given); sent only while the backend still holds them.
    QCoro::Task<std::optional<QString>> saveLegacyGuestDietary(QUuid eventId, QUuid legacyGuestId,
                                                               std::optional<QUuid> companionId, QJsonObject dietary,
                                                               std::optional<QJsonObject> openedOn = std::nullopt);

    // --- door check-in ---
    QList<DoorAttendee> doorAttendees() const;
    // The attendee must come from the roster of `eventId`, the event shown.
    QCoro::Task<void> setCheckedIn(DoorAttendee attendee, bool checkedIn, QUuid eventId);

    // --- contact searches ---
    QCoro::Task<void> searchLegacyContactsForEvent(QUuid eventId, QString query);
    QCoro::Task<void> searchMembersForEvent(QUuid eventId, QString query);
    QCoro::Task<void> searchEventContacts(QUuid eventId, QString query, std::optional<QString> kind);
    QCoro::Task<void> loadMoreEventContacts(QUuid eventId);
    const QString &eventContactsQuery() const { return m_contactPaging.query(); }
    const std::optional<QString> &eventContactsKind() const { return m_contactPaging.kind(); }

    // --- seating ---
    QCoro::Task<bool> createSeatingLayout(QUuid eventId, QString layoutType);
    QCoro::Task<void> deleteSeatingElement(QUuid elementId, std::optional<qint64> layoutVersion, QUuid eventId);
    // Empties a seat and reloads the layout; like the two below, a call
    // whose answer was lost is checked against the reloaded layout. With
    // the guest the operator sees there, the layout is read first and a seat
    // that holds someone else by now is left alone as a conflict: the
    // procedure names only the seat.
    QCoro::Task<void> unassignSeat(QUuid layoutId, QUuid seatId, QUuid eventId,
                                   std::optional<QUuid> shownGuest = std::nullopt);
    // Seats a guest, or moves a seated one, and reloads the layout; true
    // when the seat changed. A call whose answer was lost is checked against
    // the reloaded layout before it counts as failed.
    QCoro::Task<bool> assignSeat(AssignSeatParam params, QUuid eventId);
    QCoro::Task<bool> moveSeat(QUuid layoutId, QUuid guestId, QUuid newSeatId, QUuid eventId);
    // A seated guest's portrait and dietary flags; none when the selection
    // moved on before the answer came.
    QCoro::Task<std::optional<SeatGuestDetails>> loadSeatGuestDetails(QUuid eventId, QUuid guestId, QString kind,
                                                                      std::optional<QUuid> legacyGuestId,
                                                                      std::optional<QUuid> companionId);
    QCoro::Task<void> toggleSeatingLock(QUuid eventId);
    QCoro::Task<bool> publishSeating(QUuid eventId);
    QCoro::Task<bool> unpublishSeating(QUuid eventId);
    QCoro::Task<void> sendPublishedSeatEmails(QUuid eventId);
    QCoro::Task<void> sendSeatAssignmentEmail(QUuid eventId, QUuid legacyGuestId, std::optional<QUuid> legacyCompanionId);
    QCoro::Task<void> sendSeatMoveEmail(QUuid eventId, QUuid legacyGuestId);
    // After a seat e-mail send stopped part-way: mails only those not yet mailed.
    QCoro::Task<void> retrySeatAssignmentEmails(QUuid eventId);
    bool hasSeatEmailRetry(QUuid eventId) const { return m_seatMailRetry.contains(eventId); }
    void moveSeatingElementLocally(QUuid elementId, double x, double y);
    // Creates a table, stage or row, turns it when `rotation` is not 0 and
    // reloads the layout. Refused (false, no request) while another create
    // runs. A lost answer may have been applied: the layout is reloaded and
    // the failure shown, or beside an equal new element, asked (FoundUnowned).
    QCoro::Task<bool> createSeatingElement(CreateElementParam params, double rotation,
                                           FoundRecordChoice choice = FoundRecordChoice::ask);
    qsizetype seatingCreateFoundUnowned(const CreateElementParam &params) const;

    // --- guest, door and seating writes ---
    // Each kind's writes, a slot per record (the guest, contact or group;
    // the event for the door and the seating), so another guest's write
    // never hides one's outcome: busy while any is out, and the outcome the
    // latest to end published; `of(record)` is the record's own.
    const EventWriteSlots &rosterWrite(RosterWrite kind) const noexcept { return m_rosterWrites[std::size_t(kind)]; }
    // Clears the guest list's action line (the operator dismissed it).
    void dismissGuestActionError();
    // What the record's latest press says on a guest line, without the name:
    // the line may hold other guests' words, which a guest's sheet never shows.
    std::optional<QString> guestLineWord(std::optional<QString> EventsState::*line, const QUuid &record) const;
    // The guest is off her event's list as read: the list shown was read for
    // that event and holds no row of hers (one still loading tells nothing).
    bool guestLeftList(QUuid eventId, QUuid guestId, bool legacy) const;
    // The text for a failed seating edit: the conflict sentence for a stale
    // layout version, else the outcome's own.
    static QString seatingOutcomeText(const WriteOutcome &outcome);
    // A refusal because the layout changed meanwhile.
    static bool isSeatingConflict(const WriteOutcome &outcome);
    // No later seating press has begun since `press`.
    bool ownsSeatingLine(quint64 press) { return ownsLine(&EventsState::seatingError, press); }
    // One save of the seating editor (a move or turn, a capacity or end-seat
    // change) as a write of its kind: the layout read back settles a lost
    // answer (`holds`: the read layout has the change). A refusal because
    // the layout changed meanwhile reloads the layout and says so.
    QCoro::Task<SeatingEditOutcome> saveSeatingEdit(RosterWrite kind, QUuid eventId, QString key, Call<qint64> call,
                                                    std::function<bool(const std::optional<SeatingLayout> &)> holds);

private:
    EventTicket ticket(QUuid eventId) const { return {eventId, m_selectionEpoch}; }
    // A seat change, settled by the layout read back when its answer is lost
    // (`shows`: the read layout holds it); the layout reloads however it ended.
    QCoro::Task<bool> changeSeat(RosterWrite kind, QUuid eventId, QString key, Call<void> call,
                                 std::function<bool(const std::optional<SeatingLayout> &)> shows);
    bool applies(const EventTicket &ticket) const;
    // The ticket applies and the shown record is its event's.
    bool showsEvent(const EventTicket &ticket) const
    {
        return applies(ticket) && selectedEvent && selectedEvent->id == ticket.eventId;
    }
    // The save-the-date's busy flags (StdBusy) and the runs that raised them.
    bool &stdBusyFlag(StdBusy kind);
    quint64 raiseStdBusy(StdBusy kind);
    void lowerStdBusy(StdBusy kind, quint64 run);
    // Stores a new save-the-date image (data) or removes it (none).
    QCoro::Task<bool> changeStdHero(QUuid eventId, std::optional<QByteArray> data, bool checkOnly = false);
    // Records a saved or removed save-the-date image on the shown event and
    // its cached copy.
    void noteStdHeroPath(QUuid eventId, std::optional<QString> path, const EventTicket &asked);
    // Drops the image under the key when the event's stored path changed.
    QCoro::Task<void> evictChangedImages(std::optional<EventRow> before, EventRow after);
    void finishCancellation(QUuid eventId);
    void bumpSelection();
    QDateTime now() const;
    CacheStore *cacheStore() const;
    std::optional<BackendHttp> backendClient() const;
    RealtimeClient *realtimeClient() const;
    // Hands a failure to the application state and answers its text for the
    // operator; none for a cancellation, which is never shown.
    std::optional<QString> failureText(std::exception_ptr failure);
    // Awaits a change of the event that answers it saved; a failure's text
    // goes to `errorMessage` while that event is shown (a cancellation leaves
    // it as it was) and the answer is none.
    QCoro::Task<std::optional<EventRow>> savedEvent(QUuid eventId, QCoro::Task<EventRow> call);
    // Runs a change of a whole event in its event's slot; a failure's text also
    // goes to `errorMessage` while that event is the one shown. `confirm`
    // reads the event back and says whether the change is on it; `after`
    // follows an applied change. This run's outcome, whether or not it
    // landed; none when the same change was still out and nothing was sent.
    // Why a change of the whole event under `key` is not sent now, none when it is.
    std::optional<QString> wholeEventChangeRefusal(const QUuid &eventId, const QString &key) const;
    QCoro::Task<std::optional<WriteResult<void>>> changeWholeEvent(QUuid eventId, QString key, Call<void> call,
                                                              std::function<QCoro::Task<bool>(CancelToken)> confirm,
                                                              std::function<QCoro::Task<void>()> after);
    // Runs a change of the guest-list shares in the slot of `record` (the
    // share, or the event for a new one); `shareError` shows its failure.
    template <typename T>
    QCoro::Task<WriteResult<T>> changeShare(QUuid record, Write<T> write);
    // The event is gone from view: an open detail of it closes.
    void dropSelectionOf(QUuid eventId);
    // The reads a change made stale, loaded one after another in this order;
    // stops when the store is gone.
    struct StaleReads
    {
        bool guests = false;
        bool legacyGuests = false;
        bool invitations = false;
        bool saveTheDate = false;
        bool eventList = false;
    };
    QCoro::Task<void> reloadStale(QUuid eventId, StaleReads stale);
    void warmImages(QList<RemoteImageSource> sources) const;
    QCoro::Task<void> invalidateImage(std::optional<QString> address, QString key) const;
    void setPartOwner(RosterPart part, std::optional<QUuid> eventId);
    QCoro::Task<void> loadRosterParts(QUuid eventId, bool withMedia);
    // After a successful save: the hero's cache entries and address when the
    // media changed, the shown record and the list.
    QCoro::Task<void> applySavedEvent(EventRow saved, bool mediaChanged);
    // After a save: its answer, or none when the check found it saved.
    QCoro::Task<void> applyUpdatedEvent(QUuid eventId, std::optional<EventRow> saved, bool mediaChanged);
    template <typename Row>
    QCoro::Task<void> loadList(QUuid eventId, LoadKind kind, RosterPart part, QCoro::Task<QList<Row>> call,
                               QList<Row> EventsState::*field, bool EventsState::*flag,
                               std::optional<QString> EventsState::*error, bool quietWhenShown);
    void scheduleRealtimeReload(QUuid eventId);
    QCoro::Task<void> realtimeReload(QUuid eventId, CancelToken token);
    void channelStatusChanged(RealtimeChannel *channel, int status);
    void clearRevealedGuestLater(QUuid guestId);

    std::optional<BackendHttp> m_client;
    Clock m_clock;
    ImageWarmUp m_warmUp;
    ImageInvalidate m_invalidate;
    RealtimeLookup m_realtimeLookup;
    ImageCacheLookup m_imageCache;
    GroupsRefresh m_directoryGroupsRefresh;
    EventWriteSlots m_eventChanges;
    WriteSlot m_eventUpdateWrite;
    // By share (the event for a new one): another share's change never hides a refusal.
    EventWriteSlots m_shareWrites;

    // --- the sends and the save-the-date changes (their slots: EventsStateSendSlots) ---
    struct ReminderRun;
    // One run of the bulk reminders: the e-mails to `ids`, then (with
    // `pushes`) the members' reminder the backend picks.
    QCoro::Task<void> runReminders(QUuid eventId, QList<QUuid> ids, bool pushes, QString key);
    // Runs a change of the save-the-date's member side in m_stdMembersWrite
    // (one at a time), to `live` or off, with its check; `stdError` shows
    // its failure.
    template <typename T>
    QCoro::Task<void> changeStdMembers(QUuid eventId, bool live, Write<T> write);
    // The reloads and the result once a reminder run went through.
    QCoro::Task<void> finishReminders(std::shared_ptr<ReminderRun> run);
    // A saved or removed save-the-date image: the old one leaves the image
    // cache, the shown event and its cached copy name the new path.
    QCoro::Task<void> stdHeroChanged(QUuid eventId, std::optional<QString> path, EventTicket asked);
    CancelToken m_listToken;
    QPointer<RealtimeChannel> m_channel;
    QPointer<RealtimeClient> m_channelClient;
    bool m_realtimeFailureLogged = false;

    EventContactPaging m_contactPaging;
    // Why some seat e-mails of an answered send failed, and who may be sent
    // to again (none when the answer does not tell who failed).
    struct SeatMailFailure
    {
        QString reason;
        QList<QUuid> retryIds;
    };
    SeatMailFailure seatMailFailure(const SendSeatAssignmentResult &answer,
                                    const std::optional<QList<QUuid>> &legacyGuestIds) const;
    QSet<QUuid> m_cancellingEvents;
    void applyContactPaging();
    QCoro::Task<void> sendSeatEmails(QUuid eventId, std::optional<QList<QUuid>> legacyGuestIds, bool isUpdate,
                                     QString label);

    // --- guest, door and seating writes ---
    std::array<EventWriteSlots, std::size_t(RosterWrite::count)> m_rosterWrites;
    // The guest lines, composed from each guest's word (m_guestLineWords).
    static bool isGuestLine(std::optional<QString> EventsState::*line);
    // The name the operator sees for a guest, contact or group; empty when
    // none is listed.
    QString guestLineName(const QUuid &record) const;
    void beginGuestLinePress(std::optional<QString> EventsState::*line, const QUuid &record, quint64 press);
    // The word of `press`, while it is still the record's latest there.
    void sayOnGuestLine(std::optional<QString> EventsState::*line, const QUuid &record, quint64 press,
                        std::optional<QString> text);
    // Replaces the text the record's word says now, if it says one.
    void rewordOnGuestLine(std::optional<QString> EventsState::*line, const QUuid &record, const QString &text);
    // A word of the store's own on the line, gone with the next press.
    void noteOnGuestLine(std::optional<QString> EventsState::*line, const QString &text);
    void clearGuestLine(std::optional<QString> EventsState::*line);
    void composeGuestLine(std::optional<QString> EventsState::*line);
    // Runs a write of the event's roster or seating in its slot: the event's
    // ticket (and the selection epoch) decides where it lands; `error`, when
    // given, shows a failure (cleared at the start, and written only while
    // no later press on the same line has begun), then the write's own
    // `shown` runs. `press`: the press the caller began on `error` (none:
    // one begins here).
    // `record`: whose write it is (none: the event's).
    template <typename T>
    QCoro::Task<WriteResult<T>> runRosterWrite(RosterWrite kind, QUuid eventId,
                                               std::optional<QString> EventsState::*error, Write<T> write,
                                               quint64 press = 0, QUuid record = {});
    // runRosterWrite for the seating: its failure in `seatingError`; a
    // refusal or an unclear end reads the layout again with the line kept,
    // and a refusal because the layout changed meanwhile says so once read,
    // both only while no later seating press has begun (`press`,
    // when given, is set to this one's, for what the caller writes after).
    template <typename T>
    QCoro::Task<WriteResult<T>> runSeatingWrite(RosterWrite kind, QUuid eventId, Write<T> write,
                                                quint64 *press = nullptr);
    // A lock, publish or unpublish through runSeatingWrite, its lost answer
    // checked by `holds` on the layout read back; `shownAtOnce` (the lock's
    // switch) moves once the marks as shown are taken; nothing is sent or
    // checked before `after` (an earlier press) has ended. True once applied.
    QCoro::Task<bool> runSeatingMark(RosterWrite kind, QUuid eventId, Write<void> write,
                                     std::function<bool(const std::optional<SeatingLayout> &)> holds,
                                     std::function<void()> shownAtOnce = {}, std::shared_ptr<RunTurn> after = {});
    // Seating changes whose layout read after a refusal or an unclear end is out.
    int m_seatingChangesEnding = 0;
    // The latest layout read's end: a read it overtook says what it read.
    std::shared_ptr<RunTurn> m_seatingReadTurn;

    // Last: their tasks wind down while the fields above still exist.
    TaskSlot m_realtimeDebounce;
};

} // namespace orvo
