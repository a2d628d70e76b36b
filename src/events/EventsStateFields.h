#pragma once

// The fields the events store publishes for its views (announced by
// EventsState::changed()), the records its operations answer and the
// console's own sentences. EventsState is the only one that writes them.

#include "events/EventSendFeedback.h"
#include "events/records/EventContactSearch.h"
#include "events/records/EventGuest.h"
#include "events/records/EventParams.h"
#include "events/records/EventRow.h"
#include "events/records/GuestGroupRecords.h"
#include "events/records/GuestListShare.h"
#include "events/records/GuestRows.h"
#include "events/records/LegacyEventGuest.h"
#include "events/records/LegacyInvitations.h"
#include "events/records/SaveTheDate.h"
#include "events/records/SeatingRecords.h"
#include "events/roster/GuestOrdering.h"
#include "workspace/WriteOutcome.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QUuid>

#include <array>
#include <chrono>
#include <optional>

namespace orvo {

// Which part of the event list is shown.
enum class EventsSegment { active, archived };
QString eventsSegmentRawValue(EventsSegment segment);
// "Active" or "Archived" exactly; anything else is none.
std::optional<EventsSegment> eventsSegmentFromRaw(QStringView raw);

struct EventsStateFields
{
    using GuestSortColumn = orvo::GuestSortColumn;
    using GuestNameMode = orvo::GuestNameMode;

    // Said on the guest list when the guest a notification names is on it no
    // more, and on a guest's open sheet once the list read holds her no more.
    static constexpr char kRevealedGuestGoneText[] = "This guest is no longer on the event's guest list.";
    // Why a change of an event is not sent now: another one is out; or it is
    // saved and what follows its receipt still runs, the event read again (a
    // change beside it would be undone on screen by that read) and, after a
    // cancellation, the guests' notices.
    static constexpr char kEventChangeOutText[] =
        "Another change of this event is still being saved. Try again once it has ended.";
    static constexpr char kEventChangeRefreshingText[] =
        "The last change of this event is saved; its details are still being refreshed. Try again once they are.";
    static constexpr char kEventChangeNoticesText[] =
        "This event's cancellation is saved; its emails to the guests are still being sent. Try again once they have gone.";
    // An event opened by id (a notification, a link) that the workspace no longer has.
    static constexpr char kOpenedEventGoneText[] = "This event no longer exists.";

    // A request to show one guest of an event (or just its guest list).
    struct GuestReveal
    {
        QUuid eventId;
        std::optional<QUuid> memberId;
        std::optional<QUuid> legacyGuestId;
        bool operator==(const GuestReveal &) const = default;
    };
    // The seating canvas's zoom and pan, remembered per event.
    struct CanvasViewState
    {
        double zoom = 1.0;
        double panX = 0.0;
        double panY = 0.0;
    };

    static constexpr qint64 kRosterFreshSeconds = 300;
    static constexpr qint64 kEventRowFreshSeconds = 300;
    static constexpr qint64 kSignedAddressReuseSeconds = 2700;
    static constexpr std::chrono::milliseconds kRealtimeDebounce{500};
    static constexpr std::chrono::milliseconds kRevealHighlight{3000};
    static constexpr qint64 kEventContactsPageSize = 50;
    static constexpr char kCouldNotLoadText[] = "Could not load.";
    // The tables whose changes reload the open event's roster, in binding order.
    static constexpr auto kRealtimeTables = std::to_array<const char *>({"orvo_event_guests", "orvo_invitations",
                                                                 "orvo_legacy_event_guests",
                                                                 "orvo_legacy_event_invitations",
                                                                 "orvo_seating_layouts"});

    // --- event list ---
    EventsSegment segment = EventsSegment::active;
    std::optional<QUuid> selectedEventId;
    QList<EventRow> events;
    QHash<QUuid, CheckinSummary> checkinSummaries;
    bool isLoading = false;
    std::optional<QString> errorMessage;
    // Said over the list when the event asked for by id was not found; the
    // next event opened clears it.
    std::optional<QString> openedEventGone;
    QString searchQuery;
    bool showCreateSheet = false;

    // --- Overview counters ---
    QHash<QUuid, OverviewRsvpCounts> overviewRsvpByEvent;
    QSet<QUuid> overviewRsvpLoadingIDs;
    QHash<QUuid, QString> overviewRsvpErrors;

    // --- event detail ---
    std::optional<EventRow> selectedEvent;
    bool isLoadingDetail = false;
    EventDetailTab detailTab = EventDetailTab::overview;
    bool showEditSheet = false;
    bool editStartsAtHero = false;

    // --- member guests ---
    QList<EventGuest> guests;
    bool isLoadingGuests = false;
    std::optional<QString> guestsError;
    std::optional<QString> doorCheckInError;
    // The last guest-list action that failed (add, remove, RSVP, VIP, group,
    // confirmation e-mail). Kept apart from the load errors: a refused action
    // never makes the roster or its totals read as unavailable.
    std::optional<QString> guestActionError;
    QString guestSearchQuery;
    bool showAddGuestSheet = false;
    bool showAddGroupSheet = false;
    bool showSaveAsGroupSheet = false;
    bool showAddContactSheet = false;
    // The member guest whose detail sheet is open (set by the guest list).
    std::optional<QUuid> selectedGuestId;
    std::optional<GuestReveal> pendingGuestReveal;
    bool pendingOverviewCreate = false;
    std::optional<QUuid> revealedGuestId;
    GuestSortColumn guestSortColumn = GuestSortColumn::name;
    bool guestSortAscending = true;
    GuestNameMode guestNameMode = GuestNameMode::first;

    // --- legacy guests ---
    QList<LegacyEventGuest> legacyGuests;
    bool isLoadingLegacyGuests = false;
    std::optional<QString> legacyGuestsError;
    bool showAddLegacyGuestSheet = false;
    // The legacy guest whose detail sheet is open (set by the guest list).
    std::optional<QUuid> selectedLegacyGuestId;
    // The failure of the last change to a legacy guest (companions, invitation
    // address, Directory review, dietary answers): never a load failure, so
    // the roster does not read as unavailable after a refused change.
    std::optional<QString> legacyGuestActionError;
    QList<LegacyContactSearchResult> addLegacySearchResults;
    bool isSearchingLegacyContacts = false;

    // --- guest-list shares ---
    bool showGuestListShareSheet = false;
    QList<GuestListShare> guestListShares;
    bool isLoadingShares = false;
    std::optional<QString> shareError;

    // --- member invitations ---
    QList<EventInvitation> invitations;
    bool isLoadingInvitations = false;
    std::optional<QString> invitationsError;

    // --- legacy invitations and reminders ---
    QList<LegacyEventInvitation> legacyInvitations;
    bool isLoadingLegacyInvitations = false;
    std::optional<QString> legacyInvitationsError;
    std::optional<EventSendFeedback> legacySendFeedback;
    std::optional<QString> reminderMessage;
    bool reminderFailed = false;
    // An invitations' or save-the-date send that did not go through after the
    // operator left its event, under that event's title: its own line went
    // with the event, so it is said over the list.
    std::optional<QString> leftEventSendFailure;

    // --- save-the-date ---
    std::optional<StdEventState> stdState;
    QList<StdGuestSignal> stdGuestSignals;
    bool isUpdatingStdEnabled = false;
    std::optional<EventSendFeedback> stdSendFeedback;
    std::optional<QString> stdError;
    std::optional<QString> stdMemberFeedback;

    // --- seating ---
    std::optional<SeatingLayout> seatingLayout;
    QList<UnassignedGuest> unassignedGuests;
    bool isLoadingSeating = false;
    std::optional<QString> seatingError;
    bool showCreateElementSheet = false;
    bool showAssignSeatSheet = false;
    std::optional<SeatingSeat> selectedSeatForAssign;
    std::optional<SeatingElement> selectedElementForAssign;
    bool isSeatingFullscreen = false;
    bool isSeatingPanelCollapsed = false;
    // True while an element is being created; a second create waits for it.
    bool isCreatingSeatingElement = false;
    // The outcome of the last seat e-mail send ("Seat e-mails: 3 sent, 0 failed").
    std::optional<QString> seatingMailFeedback;

    // --- door mode ---
    bool isDoorModeFullscreen = false;
    std::optional<QString> doorLastCheckedInName;

    // --- seating canvas ---
    QHash<QUuid, CanvasViewState> canvasStateCache;

    // --- add-guest search and groups ---
    QList<DirectorySearchResult> addGuestSearchResults;
    bool isSearchingGuests = false;
    QList<GroupSummary> availableGroups;
    bool isLoadingGroups = false;

    // --- media addresses (https only) ---
    std::optional<QUrl> heroMediaURL;
    qint64 heroMediaRevision = 0;
    std::optional<QUrl> stdHeroMediaURL;
    std::optional<QUrl> tenantLogoURL;
    std::optional<QUrl> tenantWordmarkURL;

    // --- realtime ---
    bool isRealtimeConnected = false;
    std::optional<QUuid> subscribedEventId;

    // The event list has been shown at least once.
    bool hasLoaded = false;

    // --- cancellation e-mails ---
    // Each cancelled event's notices' outcome, shown under that event only.
    QHash<QUuid, EventSendFeedback> cancellationSendFeedback;

    // --- the sends and the save-the-date changes ---
    // What a send whose answer was lost says. Reminders are checked against
    // their marks before a resend; no read tells about a notice, so the same
    // notice is not sent again.
    static constexpr char kRemindersUnclearText[] =
        "The reminders may have gone out, but the answer did not arrive. Sending again checks first and mails nobody twice.";
    // What the reminders say when the invitations they pick from could not be
    // read again: nobody was mailed.
    static constexpr char kRemindersUnreadText[] =
        "The invitations could not be read again, so no reminder was sent. Please try again.";
    // ... and when the operator turned to another event before any went.
    static constexpr char kRemindersLeftText[] =
        "No reminder was sent: the event was left before they went. Open it to send them again.";
    static constexpr char kNewDateUnclearText[] =
        "The new-date email may have been sent, but its answer did not arrive. It is not sent again from here.";
    static constexpr char kCancellationUnclearText[] =
        "The cancellation emails may have been sent, but the answer did not arrive. They are not sent again from here.";
    // What a legacy send says when the invitations it picks from could not be
    // read again: nothing was sent.
    static constexpr char kLegacyInvitationsUnreadText[] =
        "The invitations could not be loaded, so none were sent. Please try again.";
    // A save-the-date picture change the session cut off, found not made
    // once the session was back.
    static constexpr char kStdHeroCutOffText[] =
        "The picture was not saved before the session was interrupted. Save it again.";
    // The last new-date e-mail's outcome, shown with its event apart from the
    // reminders' result.
    std::optional<QString> newDateMessage;
    bool newDateFailed = false;
    std::optional<QUuid> newDateEventId;

    // --- contact searches ---
    QList<EventContactResult> eventContactResults;
    bool isLoadingEventContacts = false;
    bool isLoadingMoreEventContacts = false;
    bool eventContactsHasMore = false;

    // A create that says whether a failure may still have created the event
    // (no answer, or a 5xx): then only a reload of the list can tell. The
    // list is reloaded after a success. A failure's text is the caller's to
    // tell; errorMessage holds it too while what was shown at the press still is.
    struct CreateOutcome
    {
        std::optional<QUuid> eventId;
        bool unclear = false;
        std::optional<QString> failureText;
    };

    // Saving the guest list as a contact group: the group made, or the text
    // to show the operator (nothing is shown elsewhere).
    struct GroupSaveOutcome
    {
        std::optional<CreateGroupFromEventResult> saved;
        std::optional<QString> errorText;
    };
    // A save of the list as a group as one sheet last sent it: a later save
    // from that sheet with other values settles it first.
    struct GroupSaveAttempt
    {
        QString name;
        std::optional<QString> description;
        QString includeStatus;
    };

    // One slot per kind of write: its busy flag and the outcome its last run
    // published for the event shown.
    enum class RosterWrite {
        addGuest, removeGuest, addGroup, vip, addLegacyGuest, removeLegacyGuest, confirmContact, inviteEmail,
        legacyRsvp, memberRsvp, rsvpConfirmation, addCompanion, removeCompanion, dietary, saveAsGroup, checkIn,
        createLayout, createElement, deleteElement, assignSeat, moveSeat, unassignSeat, seatingLock,
        publishSeating, unpublishSeating, seatMail, elementTransform, elementCapacity, elementEndSeats, count
    };
    // A seating edit made on a layout someone else changed meanwhile.
    static constexpr char kSeatingConflictText[] =
        "Someone else changed this seating layout meanwhile. The latest layout is shown: make your change again.";
    // A layout the backend names no version of takes no change under one.
    static constexpr char kSeatingNoVersionText[] =
        "This seating layout has no version to change it under, so nothing was changed. Refresh the layout and try again.";
    // The same when the latest layout could not be read.
    static constexpr char kSeatingConflictUnreadText[] =
        "Someone else changed this seating layout meanwhile, and the latest layout could not be read. Refresh the "
        "layout before you make your change again.";

    // What one save of the seating editor came to (saveSeatingEdit).
    struct SeatingEditOutcome
    {
        WriteOutcome outcome = WriteOutcome::unclear();
        // The counter's new value from the answer; none when the read found
        // the change (a reload brings it) or the save was not made.
        std::optional<qint64> version;
        // The outcome was shown for the event it was made for.
        bool landed = false;
        // The seating press it ran as: what the caller writes on the line
        // after it, it writes only while ownsSeatingLine(press).
        quint64 press = 0;
    };
};

} // namespace orvo
