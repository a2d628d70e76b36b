#pragma once

#include "events/records/EventContactSearch.h"
#include "events/records/EventGuest.h"
#include "events/records/EventParams.h"
#include "events/records/EventRow.h"
#include "events/records/GuestGroupRecords.h"
#include "events/records/GuestListShare.h"
#include "events/records/LegacyEventGuest.h"
#include "events/records/LegacyInvitations.h"
#include "events/records/RsvpRecords.h"
#include "events/records/SaveTheDate.h"
#include "events/records/SeatingParams.h"
#include "events/records/SeatingRecords.h"
#include "events/service/EventSideReads.h"
#include "events/service/EventsCall.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <tuple>

namespace orvo {

class StorageClient;

// The stateless client through which the events area reaches the backend:
// the events procedures, reads of the event tables, the mail functions and
// the media buckets. Each operation turns into one request (or one batch of
// them), decodes the answer strictly into the event records and hands back
// the result or the failure; nothing is cached, logged or retried.
//
// An operation takes its client when it starts (the injected one, else the
// process-wide one) and keeps it: the service may be dropped while calls are
// under way. Identifiers are sent as upper-case UUID text. Every operation
// takes a cancel token; cancelling it aborts the request in flight.
//
// Unless stated otherwise an operation throws the backend client's errors
// unchanged (PostgrestError, HttpError, FunctionsHttpError, TransportError,
// CancelledError, ...) and JsonError for an answer of the wrong shape.
class EventsService final
{
public:
    // --- whole events ---
    static constexpr char kEventsTable[] = "orvo_events";
    static constexpr char kOverviewRsvpCountsProcedure[] = "orvo_tovel_overview_event_rsvp_counts";
    static constexpr char kCheckinSummaryProcedure[] = "orvo_console_event_checkin_summary";
    static constexpr char kCreateEventProcedure[] = "orvo_console_create_event";
    static constexpr char kUpdateEventProcedure[] = "orvo_console_update_event";
    static constexpr char kSetEventStatusProcedure[] = "orvo_console_set_event_status";
    static constexpr char kArchiveEventProcedure[] = "orvo_console_archive_event";
    static constexpr char kUnarchiveEventProcedure[] = "orvo_console_unarchive_event";
    static constexpr char kDeleteEventProcedure[] = "orvo_console_delete_event";
    // --- guests, RSVP, companions and check-in ---
    static constexpr char kEventGuestsProcedure[] = "orvo_console_get_event_guests";
    static constexpr char kLegacyGuestsProcedure[] = "orvo_tovel_get_event_legacy_guests";
    static constexpr char kEventInvitationsProcedure[] = "orvo_console_get_event_invitations";
    static constexpr char kAddGuestProcedure[] = "orvo_console_add_guest";
    static constexpr char kRemoveGuestProcedure[] = "orvo_console_remove_guest";
    static constexpr char kAddLegacyGuestProcedure[] = "orvo_tovel_add_legacy_guest";
    static constexpr char kRemoveLegacyGuestProcedure[] = "orvo_tovel_remove_legacy_guest";
    static constexpr char kSetMemberVipProcedure[] = "orvo_tovel_set_member_vip";
    static constexpr char kSetLegacyContactVipProcedure[] = "orvo_tovel_set_legacy_contact_vip";
    static constexpr char kConfirmDirectoryContactProcedure[] = "orvo_tovel_confirm_directory_contact";
    static constexpr char kSetMemberRsvpProcedure[] = "orvo_tovel_set_member_rsvp";
    static constexpr char kSetLegacyGuestRsvpProcedure[] = "orvo_tovel_set_legacy_guest_rsvp";
    static constexpr char kRsvpConfirmationFunction[] = "orvo-send-rsvp-confirmation";
    static constexpr char kSetLegacyGuestDietaryProcedure[] = "orvo_tovel_set_legacy_guest_dietary";
    static constexpr char kAddLegacyCompanionProcedure[] = "orvo_tovel_add_legacy_companion";
    static constexpr char kRemoveLegacyCompanionProcedure[] = "orvo_tovel_remove_legacy_companion";
    static constexpr char kGuestCheckInProcedure[] = "orvo_tovel_event_guest_check_in";
    static constexpr char kLegacyGuestCheckInProcedure[] = "orvo_tovel_legacy_guest_check_in";
    static constexpr char kLegacyCompanionCheckInProcedure[] = "orvo_tovel_legacy_companion_check_in";
    static constexpr char kSetLegacyGuestInviteEmailProcedure[] = "orvo_tovel_set_legacy_guest_invite_email";
    // --- seating ---
    static constexpr char kSeatingLayoutProcedure[] = "orvo_console_get_seating_layout";
    static constexpr char kUnassignedGuestsProcedure[] = "orvo_console_list_unassigned_guests";
    static constexpr char kDeleteElementProcedure[] = "orvo_console_delete_element";
    static constexpr char kUpdateElementCapacityProcedure[] = "orvo_console_update_element_capacity";
    static constexpr char kUpdateElementEndSeatsProcedure[] = "orvo_console_update_element_end_seats";
    static constexpr char kUnassignSeatProcedure[] = "orvo_console_unassign_seat";
    static constexpr char kAssignSeatProcedure[] = "orvo_console_assign_seat";
    static constexpr char kMoveSeatProcedure[] = "orvo_console_move_seat";
    static constexpr char kLockLayoutProcedure[] = "orvo_console_lock_layout";
    static constexpr char kPublishSeatingProcedure[] = "orvo_console_publish_seating";
    static constexpr char kUnpublishSeatingProcedure[] = "orvo_console_unpublish_seating";
    static constexpr char kCreateSeatingLayoutProcedure[] = "orvo_console_create_seating_layout";
    static constexpr char kCreateElementProcedure[] = "orvo_console_create_element";
    static constexpr char kUpdateElementTransformProcedure[] = "orvo_console_update_element_transform";
    // --- groups and guest-list shares ---
    static constexpr char kListGroupsProcedure[] = "orvo_console_list_groups";
    static constexpr char kAddGroupToEventProcedure[] = "orvo_console_add_group_to_event";
    static constexpr char kCreateGroupFromEventProcedure[] = "orvo_console_create_group_from_event";
    static constexpr char kUpdateGroupProcedure[] = "orvo_console_update_group";
    static constexpr char kCreateGuestListShareProcedure[] = "orvo_tovel_create_guest_list_share";
    static constexpr char kListGuestListSharesProcedure[] = "orvo_tovel_list_guest_list_shares";
    static constexpr char kRevokeGuestListShareProcedure[] = "orvo_tovel_revoke_guest_list_share";
    static constexpr char kGuestListShareMailFunction[] = "orvo-send-guest-list-share";

    // The answer of the capacity and end-seat edits: the layout's new version.
    struct CapacityResult
    {
        qint64 layoutVersion = 0;

        ORVO_EVENT_RECORD_CODING(CapacityResult)
        template <typename R = CapacityResult>
        static auto wireFields() { return std::tuple{event_wire::field(u"layout_version", &R::layoutVersion)}; }
    };
    // The answer of an element's move or rotation: the new transform version.
    struct TransformResult
    {
        qint64 transformVersion = 0;

        ORVO_EVENT_RECORD_CODING(TransformResult)
        template <typename R = TransformResult>
        static auto wireFields()
        {
            return std::tuple{event_wire::field(u"transform_version", &R::transformVersion)};
        }
    };

    // Without a client every operation uses the process-wide one.
    explicit EventsService(std::optional<BackendHttp> injectedClient = std::nullopt);

    // --- whole events ---
    // Every visible event, latest start first (no start last); ties keep the
    // backend's order.
    QCoro::Task<QList<EventRow>> fetchEvents(CancelToken token = CancelToken()) const;
    // Exactly one row; none or several fail with the backend's PostgrestError.
    QCoro::Task<EventRow> fetchEvent(QUuid eventId, CancelToken token = CancelToken()) const;
    // The first row answered, or zero counts for the event asked about.
    QCoro::Task<OverviewRsvpCounts> fetchOverviewRsvpCounts(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<CheckinSummary>> fetchCheckinSummaries(CancelToken token = CancelToken()) const;
    // The new event's id.
    QCoro::Task<QUuid> createEvent(CreateEventParams params, CancelToken token = CancelToken()) const;
    // The event as saved; an empty answer throws EventsServiceError "Update returned no event".
    QCoro::Task<EventRow> updateEvent(UpdateEventParams params, CancelToken token = CancelToken()) const;
    // Throws EventStatusError unless the first answered row reports success.
    QCoro::Task<void> setEventStatus(QUuid eventId, QString status, std::optional<QString> cancellationReason,
                                     CancelToken token = CancelToken()) const;
    // These complete on any successful answer.
    QCoro::Task<void> archiveEvent(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> unarchiveEvent(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> deleteEvent(QUuid eventId, CancelToken token = CancelToken()) const;

    // --- guests and the roster reads, in the order answered ---
    QCoro::Task<QList<EventGuest>> fetchEventGuests(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<LegacyEventGuest>> fetchLegacyGuests(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<EventInvitation>> fetchEventInvitations(QUuid eventId, CancelToken token = CancelToken()) const;
    // The new guest's id.
    QCoro::Task<QUuid> addGuest(QUuid eventId, QUuid memberId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> removeGuest(QUuid eventId, QUuid guestId, CancelToken token = CancelToken()) const;
    // The answered rows as they are (possibly none). An absent e-mail leaves
    // its key out.
    QCoro::Task<QList<LegacyEventGuest>> addLegacyGuest(QUuid eventId, QUuid legacyContactId,
                                                        std::optional<QString> inviteEmail,
                                                        CancelToken token = CancelToken()) const;
    QCoro::Task<void> removeLegacyGuest(QUuid eventId, QUuid legacyGuestId, CancelToken token = CancelToken()) const;
    // The address the guest's invitation goes to; none (the key left out)
    // returns to the contact's own. The answer is not read.
    QCoro::Task<void> setLegacyGuestInviteEmail(QUuid legacyGuestId, std::optional<QString> email,
                                                CancelToken token = CancelToken()) const;

    // --- VIP marks (of the member or contact, not of one event) ---
    // The procedures answer one boolean; false means the mark was not
    // changed and throws EventsChangeRefusedError.
    QCoro::Task<void> setMemberVip(QUuid memberId, bool isVip, CancelToken token = CancelToken()) const;
    QCoro::Task<void> setLegacyContactVip(QUuid legacyContactId, bool isVip, CancelToken token = CancelToken()) const;
    // The boolean answered: false is an outcome the caller shows, not a failure.
    // A record that says no is false too, or EventsChangeRefusedError with
    // its reason when it gives one.
    QCoro::Task<bool> confirmDirectoryContact(QUuid legacyContactId, CancelToken token = CancelToken()) const;

    // --- RSVP, confirmation mail, dietary answers ---
    // The first answered row. An empty answer throws EventsMissingAnswerError
    // "No result from set RSVP"; a row whose success is false throws
    // EventsChangeRefusedError (the answer was not stored).
    QCoro::Task<SetMemberRsvpResult> setMemberRsvp(QUuid eventId, QUuid memberId, QString status,
                                                   CancelToken token = CancelToken()) const;
    QCoro::Task<SetLegacyGuestRsvpResult> setLegacyGuestRsvp(QUuid legacyGuestId, QString status,
                                                             CancelToken token = CancelToken()) const;
    // Mails the confirmation of an accepted RSVP. A reply with the blocked
    // sender code throws SendBlockedError; a reply whose success is false
    // throws EventMailNotSentError.
    QCoro::Task<void> sendRsvpConfirmation(QString inviteToken, CancelToken token = CancelToken()) const;
    // Without a companion the answers are the legacy guest's own. The
    // procedure answers one boolean; false throws EventsChangeRefusedError.
    QCoro::Task<void> setLegacyGuestDietary(QUuid legacyGuestId, std::optional<QUuid> companionId,
                                            QMap<QString, bool> dietary, CancelToken token = CancelToken()) const;
    // The same with the whole object to store (answers and other keys such as notes).
    QCoro::Task<void> setLegacyGuestDietaryObject(QUuid legacyGuestId, std::optional<QUuid> companionId,
                                                  QJsonObject dietary, CancelToken token = CancelToken()) const;

    // --- companions of legacy guests ---
    // The first answered row, also when it reports no success (the caller
    // shows its message); an empty answer throws EventsMissingAnswerError.
    QCoro::Task<TovelCompanionMutationResult> addLegacyCompanion(QUuid legacyGuestId, QString name,
                                                                 CancelToken token = CancelToken()) const;
    QCoro::Task<TovelCompanionMutationResult> removeLegacyCompanion(QUuid legacyGuestId, QUuid companionId,
                                                                    CancelToken token = CancelToken()) const;

    // --- door check-in: true checks in, false undoes it ---
    QCoro::Task<void> setGuestCheckedIn(QUuid guestId, bool checkedIn, CancelToken token = CancelToken()) const;
    QCoro::Task<void> setLegacyGuestCheckedIn(QUuid legacyGuestId, bool checkedIn,
                                              CancelToken token = CancelToken()) const;
    QCoro::Task<void> setLegacyCompanionCheckedIn(QUuid legacyGuestId, QUuid companionId, bool checkedIn,
                                                  CancelToken token = CancelToken()) const;

    // --- seating ---
    // None when the event has no layout (an empty body, "null" or "[]" exactly).
    QCoro::Task<std::optional<SeatingLayout>> fetchSeatingLayout(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<UnassignedGuest>> fetchUnassignedGuests(QUuid eventId, CancelToken token = CancelToken()) const;
    // Element edits carry the layout version last read.
    QCoro::Task<void> deleteElement(QUuid elementId, qint64 layoutVersion, CancelToken token = CancelToken()) const;
    // The layout's new version.
    QCoro::Task<qint64> updateElementCapacity(QUuid elementId, qint64 layoutVersion, qint64 newCapacity,
                                              CancelToken token = CancelToken()) const;
    QCoro::Task<qint64> updateElementEndSeats(QUuid elementId, qint64 layoutVersion, qint64 endSeats,
                                              CancelToken token = CancelToken()) const;
    QCoro::Task<void> unassignSeat(QUuid layoutId, QUuid seatId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> assignSeat(AssignSeatParam params, CancelToken token = CancelToken()) const;
    QCoro::Task<void> moveSeat(QUuid layoutId, QUuid guestId, QUuid newSeatId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> lockLayout(QUuid eventId, bool locked, CancelToken token = CancelToken()) const;
    QCoro::Task<void> publishSeating(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> unpublishSeating(QUuid eventId, CancelToken token = CancelToken()) const;
    // A new, empty layout of the given kind ("dinner", "runway", "theater").
    QCoro::Task<CreateSeatingLayoutResult> createSeatingLayout(QUuid eventId, QString layoutType,
                                                               CancelToken token = CancelToken()) const;
    // A new table, stage or row; the answer is one object.
    QCoro::Task<CreateElementResult> createElement(CreateElementParam params, CancelToken token = CancelToken()) const;
    // Moves or turns an element; answers the layout's new transform version.
    QCoro::Task<qint64> updateElementTransform(UpdateElementTransformParam params,
                                               CancelToken token = CancelToken()) const;

    // --- groups and guest-list shares ---
    QCoro::Task<QList<GroupSummary>> fetchGroups(CancelToken token = CancelToken()) const;
    // Saves the event's guests ("all" or "confirmed") as a contact group; a
    // description is sent only when given. An answer without a row throws
    // EventsMissingAnswerError.
    QCoro::Task<CreateGroupFromEventResult> createGroupFromEvent(QUuid eventId, QString name,
                                                                 std::optional<QString> description,
                                                                 QString includeStatus,
                                                                 CancelToken token = CancelToken()) const;
    // A group's name and description (none: the stored one stays).
    QCoro::Task<void> updateGroup(QUuid groupId, QString name, std::optional<QString> description,
                                  CancelToken token = CancelToken()) const;
    // The first row's counts; an empty answer added and skipped nothing.
    QCoro::Task<AddGroupResult> addGroupToEvent(QUuid eventId, QUuid groupId, CancelToken token = CancelToken()) const;
    // The new share with its token. The password travels only in this
    // request's body; an empty one is sent as none. An empty answer throws
    // EventsMissingAnswerError "No result from create share".
    QCoro::Task<GuestListShare> createGuestListShare(CreateGuestListShareParam params,
                                                     CancelToken token = CancelToken()) const;
    QCoro::Task<QList<GuestListShare>> fetchGuestListShares(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<void> revokeGuestListShare(QUuid shareId, CancelToken token = CancelToken()) const;
    // Mails the share's link to its collaborator. The blocked sender code
    // throws SendBlockedError; a reply whose success is false throws
    // EventMailNotSentError.
    QCoro::Task<void> sendGuestListShare(QUuid shareId, CancelToken token = CancelToken()) const;

    // --- the invitation e-mail preview ---
    // A read: the request guard lets it through in a read-only workspace.
    static constexpr char kPreviewEventMailFunction[] = "orvo-preview-event-mail";
    // Posts the preview request body as it is and answers the body of a 2xx
    // reply; a non-2xx reply throws FunctionsHttpError (or FunctionsRelayError)
    // carrying the reply's bytes.
    QCoro::Task<QByteArray> previewEventMail(QJsonObject body, CancelToken token = CancelToken()) const;

private:
    // --- the frame every operation uses ---
    // The client of this operation: the injected one, else the process-wide one.
    BackendHttp client() const;
    QCoro::Task<QByteArray> callProcedure(EventsName name, QJsonObject params, CancelToken token) const;
    QCoro::Task<void> callIgnoringAnswer(EventsName name, QJsonObject params, CancelToken token) const;
    QCoro::Task<QByteArray> callFunction(EventsName name, QJsonObject body, CancelToken token) const;
    PostgrestQuery table(EventsName name) const;
    StorageClient storage() const;

    std::optional<BackendHttp> m_injectedClient;

    // Mail sending, legacy invitations, media storage and side reads.
public:
    // --- mail functions ---
    static constexpr char kSendEventInviteFunction[] = "orvo-send-event-invite";
    static constexpr char kSendEventStdFunction[] = "orvo-send-event-std";
    static constexpr char kSendSeatAssignmentFunction[] = "orvo-send-seat-assignment";
    static constexpr char kSendCancellationFunction[] = "orvo-send-event-cancellation";
    static constexpr char kSendRescheduleFunction[] = "orvo-send-event-reschedule";
    // Recipients per request of a batched send.
    static constexpr qsizetype kMailBatchSize = 50;

    // --- legacy invitations and save-the-date ---
    static constexpr char kCreateLegacyInvitationsProcedure[] = "orvo_tovel_create_legacy_invitations";
    static constexpr char kLegacyInvitationStatusProcedure[] = "orvo_tovel_get_legacy_invitation_status";
    static constexpr char kSendMemberRemindersProcedure[] = "orvo_tovel_send_member_reminders";
    static constexpr char kSetWalletEnabledProcedure[] = "orvo_tovel_set_event_wallet_enabled";
    static constexpr char kSetStdEnabledProcedure[] = "orvo_tovel_set_event_std_enabled";
    static constexpr char kSetStdHeroProcedure[] = "orvo_tovel_set_event_std_hero";
    static constexpr char kIssueStdProcedure[] = "orvo_tovel_issue_event_std";
    static constexpr char kStdStateProcedure[] = "orvo_tovel_get_event_std_state";
    static constexpr char kActivateStdMembersProcedure[] = "orvo_tovel_activate_event_std_members";
    static constexpr char kDeactivateStdMembersProcedure[] = "orvo_tovel_deactivate_event_std_members";
    static constexpr char kStdGuestSignalsProcedure[] = "orvo_tovel_get_event_std_guest_signals";
    static constexpr char kStdLegacyRecipientsProcedure[] = "orvo_tovel_get_event_std_legacy_recipients";

    // --- media storage and side reads ---
    static constexpr char kEventMediaBucket[] = "orvo-event-invitation-media";
    static constexpr char kTenantLogoBucket[] = "orvo-tenant-logos";
    static constexpr char kTenantsTable[] = "orvo_tenants";
    static constexpr char kEventGuestsTable[] = "orvo_event_guests";
    static constexpr char kLegacyEventGuestsTable[] = "orvo_legacy_event_guests";
    static constexpr char kLegacyContactsTable[] = "orvo_legacy_contacts";
    static constexpr char kMembersTable[] = "orvo_members";
    // Lifetime of the signed addresses of stored media.
    static constexpr std::chrono::seconds kSignedAddressLifetime{3600};

    // Mail sends (the RSVP confirmation and the guest-list share mail are
    // with their features above). A reply with success false fails with
    // EventMailNotSentError, a reply naming the unverified sending domain with
    // SendBlockedError, and a non-2xx
    // reply with the client's FunctionsHttpError or FunctionsRelayError,
    // whatever its body says.
    //
    // Batched sends go out 50 recipients per request, one request after the
    // other. When a request fails after earlier ones were answered, or its
    // outcome is unclear, the send stops and throws PartialSendError naming
    // who was sent, who may have been and who was not; sending again to its
    // notSentIds() never mails anyone twice. A first request refused outright
    // throws its own failure. An empty list sends nothing.
    QCoro::Task<SendEventInviteResult> sendEventInvites(QList<QUuid> invitationIds, bool reminder,
                                                        CancelToken token = CancelToken()) const;
    // The recipients are read first (fetchStdLegacyRecipients) unless given,
    // as for a retry of the rest.
    QCoro::Task<SendEventStdResult> sendStdEmails(QUuid eventId, bool onlyUnsent,
                                                  std::optional<QList<QUuid>> legacyGuestIds = std::nullopt,
                                                  CancelToken token = CancelToken()) const;
    // Without a list, the event's legacy guests that have a seat label.
    QCoro::Task<SendSeatAssignmentResult> sendSeatAssignments(QUuid eventId, std::optional<QList<QUuid>> legacyGuestIds,
                                                              bool isUpdate, CancelToken token = CancelToken()) const;
    QCoro::Task<SendCancellationResult> sendCancellationEmails(QUuid eventId, std::optional<QString> reason,
                                                               CancelToken token = CancelToken()) const;
    QCoro::Task<SendCancellationResult> sendRescheduleEmails(QUuid eventId, std::optional<QString> previousStartsAt,
                                                             CancelToken token = CancelToken()) const;

    // Legacy invitations, member reminders, the wallet switch and the
    // save-the-date. First-row results answer their default for no rows.
    QCoro::Task<CreateLegacyInvitationsResult> createLegacyInvitations(QUuid eventId,
                                                                       CancelToken token = CancelToken()) const;
    QCoro::Task<QList<LegacyEventInvitation>> fetchLegacyInvitationStatus(QUuid eventId,
                                                                          CancelToken token = CancelToken()) const;
    // Without a list every member the backend picks; an empty list is sent as one.
    QCoro::Task<qint64> sendMemberReminders(QUuid eventId, std::optional<QList<QUuid>> memberIds,
                                            CancelToken token = CancelToken()) const;
    QCoro::Task<void> setWalletEnabled(QUuid eventId, bool enabled, CancelToken token = CancelToken()) const;
    QCoro::Task<void> setStdEnabled(QUuid eventId, bool enabled, CancelToken token = CancelToken()) const;
    // Sets the save-the-date hero image's stored path; none removes it.
    QCoro::Task<void> setStdHero(QUuid eventId, std::optional<QString> path, CancelToken token = CancelToken()) const;
    QCoro::Task<std::optional<IssueEventStdResult>> issueStd(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<std::optional<StdEventState>> fetchStdState(QUuid eventId, CancelToken token = CancelToken()) const;
    // A "no" answer (false, success false) throws EventsChangeRefusedError.
    QCoro::Task<std::optional<ActivateStdMembersResult>> activateStdMembers(QUuid eventId,
                                                                            CancelToken token = CancelToken()) const;
    QCoro::Task<void> deactivateStdMembers(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<StdGuestSignal>> fetchStdGuestSignals(QUuid eventId, CancelToken token = CancelToken()) const;
    QCoro::Task<QList<StdLegacyRecipient>> fetchStdLegacyRecipients(QUuid eventId, bool onlyUnsent,
                                                                    CancelToken token = CancelToken()) const;

    // Media storage. Objects are named by the service: the event's folder,
    // a fixed stem, a fresh UUID and the extension of the bytes' own type
    // (EventMedia.h); bytes of another type are refused with MediaTypeError
    // before anything is sent.
    //
    // Invitation media under a fresh name in the workspace's event media
    // (no event needed yet); answers the path.
    QCoro::Task<QString> uploadInvitationMedia(QUuid tenantId, QByteArray data, CancelToken token = CancelToken()) const;
    // The save-the-date's own hero image in the workspace's event media,
    // under a name made from its bytes (the same picture sent again, a retry
    // after a lost answer, finds itself stored and is not stored twice),
    // labelled by its type; only JPEG, PNG and WebP (HeroImageTypeError
    // otherwise, nothing sent). Answers the path.
    QCoro::Task<QString> uploadStdHeroImage(QUuid tenantId, QByteArray data, CancelToken token = CancelToken()) const;
    // Replaces the event's invitation hero: uploads the file under a new
    // name, saves it on the event (image: hero and invitation media; video:
    // invitation media), and only then removes the event's earlier hero
    // files that the saved event no longer names. When the save fails the
    // event keeps its old hero, whose file stays; the new file is removed
    // unless the save's outcome is unclear. Answers the event as saved.
    QCoro::Task<EventRow> replaceHeroMedia(EventRow event, QByteArray data, bool isVideo,
                                           CancelToken token = CancelToken()) const;
    // The still of a hero video stored beside it; none when no still can be
    // made (see posterJpeg) or the upload fails. Never throws but for
    // cancellation.
    QCoro::Task<std::optional<QString>> uploadHeroPoster(QUuid tenantId, QUuid eventId, QByteArray videoData,
                                                         CancelToken token = CancelToken()) const;

    // Addresses to show. A stored reference is a path in its bucket (signed
    // for an hour, else its public address) or a web address, of which only
    // https with a host is used. None when there is nothing usable; only
    // cancellation is thrown.
    QCoro::Task<std::optional<QString>> fetchInvitationMediaURL(EventRow event, CancelToken token = CancelToken()) const;
    QCoro::Task<std::optional<QString>> fetchStdHeroURL(EventRow event, CancelToken token = CancelToken()) const;
    QCoro::Task<std::optional<QString>> fetchTenantLogoURL(QUuid tenantId, CancelToken token = CancelToken()) const;
    QCoro::Task<std::optional<QString>> fetchTenantWordmarkURL(QUuid tenantId, CancelToken token = CancelToken()) const;
    // A contact avatar: an https address as it is, a path in the logo bucket
    // signed for an hour (the storage error passes on). Other web addresses
    // throw MediaAddressError.
    QCoro::Task<QString> resolveStoredImageURL(QString reference, CancelToken token = CancelToken()) const;

    // The portrait and dietary flags of a seated guest; kind "legacy",
    // "legacy_companion" or anything else for a member guest. Never throws but
    // for cancellation: what cannot be read is left out.
    QCoro::Task<SeatGuestDetails> fetchSeatGuestDetails(QUuid guestId, QString kind,
                                                        std::optional<QUuid> parentLegacyGuestId,
                                                        std::optional<QUuid> companionId,
                                                        CancelToken token = CancelToken()) const;

    // The label of an uploaded hero by its extension (any case; JPEG for
    // anything unknown).
    static QByteArray contentType(const QString &extension);
    // The still of a video, as JPEG. This build has no video decoder, so it
    // answers none; callers then store no poster.
    static std::optional<QByteArray> posterJpeg(const QByteArray &video, const QString &fileExtension);
};

} // namespace orvo
