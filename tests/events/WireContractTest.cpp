/*
 * Feeds one complete sample of each record to checkRecordContract, which removes, nulls and
 * mistypes its keys in turn. A sample is parsed JSON, followed by the keys that must be present
 * and, where needed, the keys that take any JSON value. A new optional field has to be added to
 * its sample, because the check walks the keys of the sample and would not notice a field left out
 * of it. Each record runs under a SCOPED_TRACE, mostly inside its own braces so that the trace
 * ends with it.
 */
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

#include "RecordContract.h"

#include <gtest/gtest.h>

// The shared wire rules, checked for every decodable record against a full
// sample of it.
namespace orvo {

using namespace event_test;

namespace wire_contract_test {

// Shared ids of the samples (upper case, as records write them).
constexpr char kEvent[] = "0F8FAD5B-D9CB-469F-A165-70867728950E";
// Inserted into the EventRow sample below. The raw string samples spell the same ids out, since a
// constant cannot be spliced into a raw literal.
constexpr char kTenant[] = "6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61";

// The returned object becomes the first member of the RecordSample built in each call.
QJsonObject sample(const char *text)
{
    return object(text);
}

} // namespace wire_contract_test

using namespace wire_contract_test;

// A fatal failure inside checkRecordContract leaves that function and not the test, so in the
// tests below the records after a failed one are still checked.
TEST(WireContract, EventRecords)
{
    SCOPED_TRACE("CheckinSummary");
    // One key of four is optional. Without last_checked_in_at the record must still decode and
    // write back the other three keys. For the counts, the wrong-type step puts in the text "42",
    // which must fail at that key.
    checkRecordContract<CheckinSummary>(
        {sample(R"({"event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "total_guests": 80, "checked_in_count": 12,
                    "last_checked_in_at": "2025-06-12T19:04:11.532+00:00"})"),
         {"event_id", "total_guests", "checked_in_count"}});
}

// The widest record here: 43 keys, of which 4 are required. Taking away any one of the other 39
// must leave exactly 42 keys in the output, so a field that writes a default in place of nothing
// is caught.
TEST(WireContract, EventRowEveryField)
{
    // Timestamps end in Z in some places and in +00:00 in others, and one has six decimals. The
    // round trip compares text, so each must come back in the spelling it arrived in.
    QJsonObject full = sample(R"({
        "title": "Autumn Dinner", "starts_at": "2025-10-02T19:30:00+00:00", "ends_at": "2025-10-02T23:00:00+00:00",
        "timezone": "Europe/Paris", "location": "Upstairs", "venue_name": "Maison Ardent", "address": "4 Rue Fleury",
        "city": "Paris", "event_type": "dinner", "status": "active", "description_short": "Seated dinner",
        "about_this_event": "Long text", "personal_note_enabled": true, "about_this_event_enabled": false,
        "guest_ground": "invite_only", "presented_as": "private", "seated_capacity": 48,
        "close_rsvp_at_capacity": true, "collect_dietary_requirements": true, "collect_seating_preferences": false,
        "enable_vip_alerts": true, "rsvp_deadline": "2025-09-25T12:00:00Z", "invitation_media_kind": "video",
        "invitation_media_path": "events/a/invite.mp4", "invitation_media_poster_path": "events/a/poster.jpg",
        "invitation_media_url": "https://cdn.orvo-tovel.test/invite.mp4", "companions_enabled": true,
        "companions_max": 1, "companions_mode": "hybrid", "companions_max_vip": 2, "reminder_mode": "t_minus_24h",
        "hero_image_path": "events/a/hero.jpg", "std_hero_image_path": "events/a/std.jpg",
        "hide_hero_overlay": false, "wallet_pass_enabled": true, "archived_at": "2025-11-01T00:00:00Z",
        "published_at": "2025-09-01T08:00:00.123456+00:00", "cancellation_reason": "none",
        "report_note": "Went well", "created_at": "2025-08-01T08:00:00Z", "updated_at": "2025-09-01T08:00:00Z"})");
    // Adding the ids after the other keys has no effect on the comparison, because QJsonObject
    // sorts its keys.
    full.insert(QStringLiteral("id"), QLatin1String(kEvent));
    full.insert(QStringLiteral("tenant_id"), QLatin1String(kTenant));
    // An event cannot be decoded without its two ids, a title and a start. Its end, time zone and
    // status may all be absent.
    checkRecordContract<EventRow>({full, {"id", "tenant_id", "title", "starts_at"}});
}

TEST(WireContract, StatusResult)
{
    // The sample uses false for success, so a record that dropped false as if it were absent would
    // fail the round trip.
    checkRecordContract<SetEventStatusResult>({sample(R"({"success": false, "message": "NOT_AUTHORIZED"})"), {"success"}});
}

// The email option is checked on its own first, because the guest sample contains a list of them.
// If both fail, start with the option.
TEST(WireContract, LegacyGuestRecords)
{
    {
        SCOPED_TRACE("ContactEmailOption");
        // Both keys are required, so a guest whose emails list has an entry without a label cannot
        // be decoded either.
        checkRecordContract<ContactEmailOption>(
            {sample(R"({"label": "work", "email": "ines@atelier-vauclair.test"})"), {"label", "email"}});
    }
    SCOPED_TRACE("LegacyEventGuest");
    // The sample needs every key present, not a plausible guest: it has a check-in time although
    // is_checked_in is false. The value "door-1" for checked_in_by shows that this field is text,
    // while added_by holds an id.
    checkRecordContract<LegacyEventGuest>(
        {sample(R"({
            "id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F", "event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
            "legacy_contact_id": "4C7D2E19-3B8A-4F56-9E01-2D3C4B5A6978",
            "tenant_id": "6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61", "rsvp_status": "accepted",
            "rsvp_responded_at": "2025-05-02T09:14:22.481+00:00", "reconfirm_requested_at": "2025-05-20T08:00:00+00:00",
            "is_checked_in": false, "checked_in_at": "2025-06-12T19:01:00+00:00", "checked_in_by": "door-1",
            "checkin_method": "qr", "seat_label": "T3-4", "qr_token": "qr_8f1c2d", "notes": "Prefers aisle",
            "added_by": "1E2D3C4B-5A69-4788-9A0B-C1D2E3F40516", "created_at": "2025-04-20T10:00:00+00:00",
            "updated_at": "2025-05-20T08:00:00+00:00", "display_name": "Inès Vauclair", "first_name": "Inès",
            "last_name": "Vauclair", "primary_email": "ines@atelier-vauclair.test",
            "resolved_email": "ines@atelier-vauclair.test", "invite_email": "press@atelier-vauclair.test",
            "emails": [{"label": "work", "email": "ines@atelier-vauclair.test"},
                       {"label": "press", "email": "press@atelier-vauclair.test"}],
            "organization": "Atelier Vauclair", "role_title": "Creative Director",
            "avatar_url": "https://cdn.orvo-tovel.test/a/ines.jpg", "is_vip": true, "talent_type": "designer",
            "dietary_preferences": {"vegetarian": true, "notes": "No shellfish"},
            "companions": [{"id": "5F6E7D8C-9B0A-4132-8475-A6B7C8D9E0F1", "name": "Paul Vauclair"}],
            "added_via_share_id": "7A8B9C0D-1E2F-4A3B-8C4D-5E6F7A8B9C0D",
            "added_by_collaborator_name": "Léa Martin", "directory_status": "pending_review"})"),
         {"id", "event_id", "legacy_contact_id", "tenant_id", "is_checked_in"},
         {"dietary_preferences", "companions"}});
}

// Two kinds of search hit with nearly the same fields, but with different required keys.
TEST(WireContract, ContactSearchRecords)
{
    {
        SCOPED_TRACE("EventContactResult");
        // Neither member_id nor contact_id is required, so code that uses a hit has to cope with
        // either one absent. What it can count on is the kind and the already_added flag.
        checkRecordContract<EventContactResult>(
            {sample(R"({"kind": "member", "member_id": "2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B",
                        "contact_id": "4C7D2E19-3B8A-4F56-9E01-2D3C4B5A6978", "display_name": "Noor Haddad",
                        "email": "noor@haddad.test", "primary_email": "noor@haddad.test", "organization": "Haddad Studio",
                        "avatar_url": "https://cdn.orvo-tovel.test/m/noor.jpg", "is_vip": false,
                        "talent_type": "photographer", "already_added": false, "has_email": true,
                        "emails": [{"label": "studio", "email": "noor@haddad.test"}]})"),
             {"kind", "already_added"}});
    }
    {
        SCOPED_TRACE("LegacyContactSearchResult");
        // Here the id is required and there is no kind key. The emails list is not among the keys
        // of any type, so an object in its place must fail at "emails".
        checkRecordContract<LegacyContactSearchResult>(
            {sample(R"({"id": "4C7D2E19-3B8A-4F56-9E01-2D3C4B5A6978", "display_name": "Inès Vauclair",
                        "primary_email": "ines@atelier-vauclair.test", "organization": "Atelier Vauclair",
                        "avatar_url": "https://cdn.orvo-tovel.test/a/ines.jpg", "is_vip": true,
                        "talent_type": "designer", "already_added": true, "has_email": true,
                        "emails": [{"label": "work", "email": "ines@atelier-vauclair.test"}]})"),
             {"id", "already_added"}});
    }
    // The last trace of a test has no braces and lasts until the test ends. A record added after
    // it would report its failures under both names, so put new blocks above it.
    SCOPED_TRACE("OverviewRsvpCounts");
    // With every key required, the reduced object at the end of the check equals the full sample,
    // and a missing count is a failure instead of a zero.
    checkRecordContract<OverviewRsvpCounts>(
        {sample(R"({"event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "confirmed": 31, "unanswered": 9})"),
         {"event_id", "confirmed", "unanswered"}});
}

// Runs from the smallest record to the layout that contains the others, so the first failure
// reported tends to be the nearest to its cause.
TEST(WireContract, SeatingRecords)
{
    {
        SCOPED_TRACE("SeatingSeat");
        // A seat is valid with nothing but its id. The position index of 0 has to be written back,
        // since zero is a value and not an absence.
        checkRecordContract<SeatingSeat>(
            {sample(R"({"id": "A1B2C3D4-E5F6-4718-9A0B-1C2D3E4F5A6B", "seat_label": "T1-1", "seat_identifier": "T1S1",
                        "position_index": 0, "seat_display_order": 1, "is_vip": true, "notes": "Host"})"),
             {"id"}});
    }
    {
        SCOPED_TRACE("SeatingElement");
        // The null note inside metadata must survive: dropping null applies to the keys of the
        // record, not to the contents of its metadata map. The metadata itself must still be an
        // object, so a list in its place fails. Equality of elements ignores seats and metadata,
        // which leaves the text comparison to prove that both are kept.
        checkRecordContract<SeatingElement>(
            {sample(R"({"id": "B1C2D3E4-F5A6-4B7C-8D9E-0F1A2B3C4D5E", "element_type": "rect_table", "label": "Table 1",
                        "capacity": 10, "position_x": 320.5, "position_y": 140, "rotation": 90, "width": 180,
                        "height": 80, "table_number": 1, "sort_order": 0,
                        "seats": [{"id": "A1B2C3D4-E5F6-4718-9A0B-1C2D3E4F5A6B", "seat_label": "T1-1"}],
                        "metadata": {"end_seats": 2, "numbering_direction": "asc", "note": null}})"),
             {"id"}});
    }
    {
        SCOPED_TRACE("SeatingAssignment");
        // The three ids that tie an assignment to a seat and a guest are required; everything
        // about the guest is optional. The assigned_by value "operator" shows a text field, not an
        // id.
        checkRecordContract<SeatingAssignment>(
            {sample(R"({"id": "C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F", "seat_id": "A1B2C3D4-E5F6-4718-9A0B-1C2D3E4F5A6B",
                        "guest_id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F",
                        "legacy_guest_id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F",
                        "legacy_companion_id": "5F6E7D8C-9B0A-4132-8475-A6B7C8D9E0F1", "assigned_by": "operator",
                        "assigned_at": "2025-06-01T10:00:00+00:00", "guest_name": "Paul Vauclair",
                        "guest_kind": "legacy_companion", "member_id": "2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B",
                        "is_vip": false, "checked_in_at": "2025-06-12T19:02:00+00:00"})"),
             {"id", "seat_id", "guest_id"}});
    }
    {
        SCOPED_TRACE("SeatingLayout");
        // The empty second list says that nothing is required, and it has to be written out so
        // that canvas_state lands in the third place. The reduced object is then empty and must be
        // written back as empty. The canvas state may be any JSON value, so it is left out of the
        // wrong-type step, but removing it or setting it to null is still checked.
        checkRecordContract<SeatingLayout>(
            {sample(R"({"layout_id": "D1E2F3A4-B5C6-4D7E-8F90-A1B2C3D4E5F6", "layout_type": "dinner",
                        "layout_version": 7, "transform_version": 19, "is_locked": false,
                        "published_at": "2025-06-10T12:00:00+00:00", "canvas_state": {"zoom": 1.25, "offset": [0, -40]},
                        "elements": [{"id": "B1C2D3E4-F5A6-4B7C-8D9E-0F1A2B3C4D5E", "element_type": "stage"}],
                        "assignments": [{"id": "C1D2E3F4-A5B6-4C7D-8E9F-0A1B2C3D4E5F",
                                         "seat_id": "A1B2C3D4-E5F6-4718-9A0B-1C2D3E4F5A6B",
                                         "guest_id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F"}]})"),
             {},
             {"canvas_state"}});
    }
    {
        SCOPED_TRACE("UnassignedGuest");
        // The guest kind is optional, so an entry can arrive with ids and no kind.
        checkRecordContract<UnassignedGuest>(
            {sample(R"({"guest_id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F",
                        "member_id": "2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B", "display_name": "Paul Vauclair",
                        "guest_kind": "legacy_companion", "is_vip": false,
                        "legacy_guest_id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F",
                        "legacy_companion_id": "5F6E7D8C-9B0A-4132-8475-A6B7C8D9E0F1"})"),
             {"guest_id"}});
    }
    {
        SCOPED_TRACE("CreateSeatingLayoutResult");
        // A result without ids or versions still decodes; the caller must test each field before
        // using it.
        checkRecordContract<CreateSeatingLayoutResult>(
            {sample(R"({"layout_id": "D1E2F3A4-B5C6-4D7E-8F90-A1B2C3D4E5F6", "layout_version": 1,
                        "transform_version": 1})"),
             {}});
    }
    SCOPED_TRACE("CreateElementResult");
    // Both keys are optional here too, so a new version can arrive without an element id.
    checkRecordContract<CreateElementResult>(
        {sample(R"({"element_id": "B1C2D3E4-F5A6-4B7C-8D9E-0F1A2B3C4D5E", "layout_version": 8})"), {}});
}

// Required keys differ between results that look alike, so the lists cannot be copied from one
// record to the next.
TEST(WireContract, ShareAndRsvpRecords)
{
    {
        SCOPED_TRACE("GuestListShare");
        // Ten of the 15 keys are required, among them all six flags. A share that lacks a
        // permission flag must fail to decode, so a missing flag is not silently read as false.
        // The other five keys, such as the expiry and the last access, may be absent.
        checkRecordContract<GuestListShare>(
            {sample(R"({"id": "E1F2A3B4-C5D6-4E7F-8A9B-C0D1E2F3A4B5", "share_token": "gls_5d1f0a9c",
                        "collaborator_name": "Léa Martin", "collaborator_email": "lea@martin-pr.test",
                        "has_password": true, "can_add_guests": true, "require_email_on_add": false,
                        "show_existing_emails": false, "show_seating": true, "show_companions": true,
                        "status": "active", "expires_at": "2025-07-01T00:00:00+00:00",
                        "last_accessed_at": "2025-06-02T18:21:09.112+00:00", "guest_count": 6,
                        "created_at": "2025-05-28T09:00:00+00:00"})"),
             {"id", "share_token", "has_password", "can_add_guests", "require_email_on_add", "show_existing_emails",
              "show_seating", "show_companions", "status", "guest_count"}});
    }
    {
        SCOPED_TRACE("SetLegacyGuestRsvpResult");
        // A bare success answer is enough; the status, token and transition flag are extras that
        // may be absent.
        checkRecordContract<SetLegacyGuestRsvpResult>(
            {sample(R"({"success": true, "status": "accepted", "invite_token": "inv_77ab", "accepted_transition": true})"),
             {"success"}});
    }
    {
        SCOPED_TRACE("SetMemberRsvpResult");
        checkRecordContract<SetMemberRsvpResult>({sample(R"({"success": true, "status": "declined"})"), {"success"}});
    }
    {
        SCOPED_TRACE("SendRsvpConfirmationResult");
        // The one RSVP result here in which success is optional. An empty object passes, and
        // absence stays distinct from false.
        checkRecordContract<SendRsvpConfirmationResult>({sample(R"({"success": true})"), {}});
    }
    SCOPED_TRACE("TovelCompanionMutationResult");
    // The keys carry an out_ prefix, and the failure is reported under that full name, such as
    // "out_success".
    checkRecordContract<TovelCompanionMutationResult>(
        {sample(R"({"out_success": false, "out_message": "companion limit reached"})"), {"out_success"}});
}

TEST(WireContract, InvitationAndSendRecords)
{
    {
        SCOPED_TRACE("LegacyEventInvitation");
        // Three ids are required and the whole delivery history is optional. That includes
        // is_checked_in, which the legacy guest record above requires, so the same key can be
        // absent in one record and not in the other.
        checkRecordContract<LegacyEventInvitation>(
            {sample(R"({"invitation_id": "F1A2B3C4-D5E6-4F70-8192-A3B4C5D6E7F8",
                        "legacy_guest_id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F",
                        "legacy_contact_id": "4C7D2E19-3B8A-4F56-9E01-2D3C4B5A6978", "invite_token": "inv_77ab",
                        "delivery_status": "delivered", "sent_at": "2025-05-01T09:00:00+00:00",
                        "delivered_at": "2025-05-01T09:00:04+00:00", "delivery_error": "none",
                        "recipient_email": "ines@atelier-vauclair.test", "recipient_name": "Inès Vauclair",
                        "rsvp_status": "accepted", "rsvp_responded_at": "2025-05-02T09:14:22.481+00:00",
                        "is_checked_in": false, "created_at": "2025-04-30T16:00:00+00:00",
                        "reminder_sent_at": "2025-05-10T09:00:00+00:00", "viewed_at": "2025-05-01T12:40:00+00:00"})"),
             {"invitation_id", "legacy_guest_id", "legacy_contact_id"}});
    }
    {
        SCOPED_TRACE("CreateLegacyInvitationsResult");
        // All three counts are required, and each must be a number: the text "42" in place of
        // created_count fails there.
        checkRecordContract<CreateLegacyInvitationsResult>(
            {sample(R"({"created_count": 4, "skipped_count": 1, "total_legacy": 5})"),
             {"created_count", "skipped_count", "total_legacy"}});
    }
    {
        SCOPED_TRACE("SendMemberRemindersResult");
        checkRecordContract<SendMemberRemindersResult>({sample(R"({"reminded_count": 3})"), {"reminded_count"}});
    }
    {
        SCOPED_TRACE("SendMailResult");
        // Failures of SendEventInviteResult appear under the trace SendMailResult. The sample
        // describes a partial outcome, with success false while 4 were sent, so the counts must be
        // kept even when success is false.
        checkRecordContract<SendEventInviteResult>(
            {sample(R"({"success": false, "sent": 4, "failed": 1, "error": "One address bounced", "code": "PARTIAL"})"),
             {"success"}});
    }
    SCOPED_TRACE("SendCancellationResult");
    // Adds total and message to the keys of the invite result. The failed count of 0 must be
    // written, since leaving it out would change the round-trip text.
    checkRecordContract<SendCancellationResult>(
        {sample(R"({"success": true, "sent": 12, "failed": 0, "total": 12, "message": "Notices sent",
                    "error": "none", "code": "OK"})"),
         {"success"}});
}

// The save-the-date records share key names but not their rules: std_sent_at is optional in each
// record that has it, while std_member_status is optional in one and required in another.
TEST(WireContract, SaveTheDateRecords)
{
    {
        SCOPED_TRACE("StdEventState");
        // Ten of 13 keys are required. The three that may be absent are when it was sent, by whom,
        // and the member status. The counters are required even at 0, as member_dismissed is here.
        checkRecordContract<StdEventState>(
            {sample(R"({"std_enabled": true, "std_status": "sent", "std_sent_at": "2025-04-01T09:00:00+00:00",
                        "std_sent_by": "1E2D3C4B-5A69-4788-9A0B-C1D2E3F40516", "std_member_status": "activated",
                        "legacy_total": 5, "legacy_sent": 5, "legacy_saved": 3, "legacy_dismissed": 1,
                        "member_total": 8, "member_sent": 8, "member_saved": 6, "member_dismissed": 0})"),
             {"std_enabled", "std_status", "legacy_total", "legacy_sent", "legacy_saved", "legacy_dismissed",
              "member_total", "member_sent", "member_saved", "member_dismissed"}});
    }
    {
        SCOPED_TRACE("IssueEventStdResult");
        // The sending time is the one optional key of seven; the status, the counts and the
        // first-issue flag must all be present.
        checkRecordContract<IssueEventStdResult>(
            {sample(R"({"std_status": "sent", "std_sent_at": "2025-04-01T09:00:00+00:00", "legacy_tokens_issued": 5,
                        "legacy_total": 5, "member_stamped": 8, "member_total": 8, "was_first_issue": true})"),
             {"std_status", "legacy_tokens_issued", "legacy_total", "member_stamped", "member_total",
              "was_first_issue"}});
    }
    {
        SCOPED_TRACE("ActivateStdMembersResult");
        // No key is optional, so only the required branch of the check runs for this record. Its
        // std_member_status is required, unlike in the event state above.
        checkRecordContract<ActivateStdMembersResult>(
            {sample(R"({"std_member_status": "activated", "member_total": 8, "member_stamped": 8, "member_pushed": 7,
                        "was_first_activation": false})"),
             {"std_member_status", "member_total", "member_stamped", "member_pushed", "was_first_activation"}});
    }
    {
        SCOPED_TRACE("StdGuestSignal");
        // The signal and its time are optional, so a guest who has not reacted decodes with both
        // absent. The track, the guest id and the token flag must be there.
        checkRecordContract<StdGuestSignal>(
            {sample(R"({"track": "legacy", "guest_id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F",
                        "display_name": "Inès Vauclair", "std_sent_at": "2025-04-01T09:00:00+00:00",
                        "std_signal": "saved", "std_signal_at": "2025-04-02T07:45:12+00:00", "has_std_token": true})"),
             {"track", "guest_id", "has_std_token"}});
    }
    SCOPED_TRACE("StdLegacyRecipient");
    // Just the guest id is required, which means that a recipient can come without an email
    // address or an email status.
    checkRecordContract<StdLegacyRecipient>(
        {sample(R"({"legacy_guest_id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F", "recipient_name": "Inès Vauclair",
                    "recipient_email": "ines@atelier-vauclair.test", "std_email_status": "sent",
                    "std_email_sent_at": "2025-04-01T09:00:00+00:00", "std_signal": "saved"})"),
         {"legacy_guest_id"}});
}

// Covers member guests and their invitations, then the results of group and directory calls.
TEST(WireContract, MemberGuestAndGroupRecords)
{
    {
        SCOPED_TRACE("EventGuest");
        // Each key has an out_ prefix. The member id is optional, so an entry need not belong to a
        // member, and the dietary preferences accept any JSON value, which exempts them from the
        // wrong-type step.
        checkRecordContract<EventGuest>(
            {sample(R"({"out_id": "3D4E5F60-7182-4394-A5B6-C7D8E9F0A1B2",
                        "out_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
                        "out_member_id": "2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B",
                        "out_checked_in_at": "2025-06-12T19:00:41.27+00:00", "out_rsvp_status": "accepted",
                        "out_created_at": "2025-04-20T10:00:00+00:00", "out_display_name": "Noor Haddad",
                        "out_email": "noor@haddad.test", "out_avatar_url": "https://cdn.orvo-tovel.test/m/noor.jpg",
                        "out_qr_token": "qr_noor", "out_tenant_is_vip": true, "out_guest_kind": "member",
                        "out_parent_guest_id": "4E5F6071-8293-44A5-B6C7-D8E9F0A1B2C3", "out_guest_name": "Noor H.",
                        "out_dietary_preferences": {"notes": "Vegan"}, "out_seating_preference": "near the stage"})"),
             {"out_id", "out_event_id"},
             {"out_dietary_preferences"}});
    }
    {
        SCOPED_TRACE("EventInvitation");
        // Keyed by the member alone: the record has no invitation id. The lifecycle, the RSVP
        // status and the timestamps may each be absent, so no one of them can be assumed from
        // another.
        checkRecordContract<EventInvitation>(
            {sample(R"({"member_id": "2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B", "invitation_lifecycle": "issued",
                        "rsvp_status": "accepted", "issued_at": "2025-04-21T09:00:00+00:00",
                        "responded_at": "2025-04-22T10:00:00+00:00", "reminder_sent_at": "2025-04-28T09:00:00+00:00",
                        "reconfirm_requested_at": "2025-05-20T08:00:00+00:00",
                        "decide_later_at": "2025-04-21T12:00:00+00:00"})"),
             {"member_id"}});
    }
    {
        SCOPED_TRACE("AddGroupResult");
        // Both counts are required, so a result that omits skipped_count fails instead of hiding
        // skipped guests.
        checkRecordContract<AddGroupResult>({sample(R"({"added_count": 5, "skipped_count": 2})"),
                                             {"added_count", "skipped_count"}});
    }
    {
        SCOPED_TRACE("CreateGroupFromEventResult");
        // The new group's id and all three counts are required, including the number of companions
        // that were skipped.
        checkRecordContract<CreateGroupFromEventResult>(
            {sample(R"({"group_id": "5E6F7081-92A3-44B5-86C7-D8E9F0A1B2C3", "member_count": 2, "legacy_count": 1,
                        "skipped_companions": 4})"),
             {"group_id", "member_count", "legacy_count", "skipped_companions"}});
    }
    {
        SCOPED_TRACE("DirectorySearchResult");
        // A directory hit needs its member id and nothing else, so a display name cannot be taken
        // for granted.
        checkRecordContract<DirectorySearchResult>(
            {sample(R"({"member_id": "2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B", "display_name": "Noor Haddad",
                        "email": "noor@haddad.test", "avatar_url": "https://cdn.orvo-tovel.test/m/noor.jpg",
                        "is_vip": true, "connection_status": "connected"})"),
             {"member_id"}});
    }
    SCOPED_TRACE("GroupSummary");
    // A group must have an id and a name. Its member_count is optional, although the counts in the
    // two group results above are required, so an absent count means unknown and not zero.
    checkRecordContract<GroupSummary>(
        {sample(R"({"id": "5E6F7081-92A3-44B5-86C7-D8E9F0A1B2C3", "name": "Press", "description": "Press contacts",
                    "member_count": 14})"),
         {"id", "name"}});
}

} // namespace orvo
