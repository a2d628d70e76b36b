/*
 * Turns the failure of a call-sheet request into a disposition the console can show, pairing a
 * fixed table of refusal words with the shared classification. callSheetFailureDisposition hands
 * the failure's facts and the table from callSheetErrorMessages to TovelRequestDisposition. One
 * refusal word, "not_authenticated", is swapped for a database code on the way, so it has no
 * sentence in the table. The table is the only thing shared between calls, and it does not change
 * once built.
 */
#include "publishing/records/CallSheetErrorMessages.h"

#include "backend/TovelRequestFacts.h"

namespace orvo {

// The table is a function-local static: it is built on the first call, once even when threads race
// for it, and the returned reference stays valid until the program's statics are destroyed. Keys
// match as whole strings with case, so "Sheet_changed" or a trailing space would miss the
// "sheet_changed" entry. A QHash holds one value per key, so a new refusal word needs an entry of
// its own, spelled exactly as it is raised.
const QHash<QString, QString> &callSheetErrorMessages()
{
    // Two of the procedures' refusals are phrases rather than words; they
    // arrive as the whole raised text and are matched exactly, like the rest.
    static const QHash<QString, QString> messages{
        {QStringLiteral("No tenant context"),
         QStringLiteral("Your account is not attached to a publication.")},
        {QStringLiteral("tenant_not_active"),
         QStringLiteral("This publication is not active.")},
        {QStringLiteral("verify_suspended"),
         QStringLiteral("Issuing has been suspended for this publication.")},
        {QStringLiteral("production_title_required"),
         QStringLiteral("A production title is required.")},
        {QStringLiteral("production_date_required"),
         QStringLiteral("A production date is required.")},
        {QStringLiteral("invalid_timezone"),
         QStringLiteral("Choose a timezone from the list.")},
        {QStringLiteral("call_sheet_not_found"),
         QStringLiteral("That call sheet no longer exists.")},
        {QStringLiteral("choose_existing_contact"),
         QStringLiteral("That email belongs to a Directory contact. Choose the person from the search results.")},
        {QStringLiteral("member_representation_changed"),
         QStringLiteral("The member\u2019s sharing or agent details changed. Refresh the contact and choose again.")},
        {QStringLiteral("member_representation_is_read_only"),
         QStringLiteral("Member-shared details can be used for this shoot. Choose an independently known contact to file a Directory link.")},
        {QStringLiteral("choose_directory_contacts"),
         QStringLiteral("Choose both people from Directory before saving their relationship.")},
        {QStringLiteral("sheet_changed"),
         QStringLiteral("Another edit was saved. Reopen the current sheet before applying your changes.")},
        {QStringLiteral("operation_changed"),
         QStringLiteral("A previous save has already completed. Reopen the saved sheet to continue editing.")},
        {QStringLiteral("call_sheet_cancelled"),
         QStringLiteral("A cancelled sheet cannot be changed.")},
        {QStringLiteral("call_sheet_not_draft"),
         QStringLiteral("Only a draft can be activated.")},
        {QStringLiteral("call_sheet_not_active"),
         QStringLiteral("Activate the sheet first.")},
        {QStringLiteral("role_slot_not_enabled"),
         QStringLiteral("That role is not enabled on this sheet.")},
        {QStringLiteral("unknown_role_key"),
         QStringLiteral("That role is not in the catalog.")},
        {QStringLiteral("custom_role_label_required"),
         QStringLiteral("A custom role needs a name.")},
        {QStringLiteral("department_required"),
         QStringLiteral("A department is required.")},
        {QStringLiteral("recipient_already_on_sheet"),
         QStringLiteral("That person is already on this sheet.")},
        {QStringLiteral("call_sheet_recipient_not_found"),
         QStringLiteral("That crew row is no longer on the sheet.")},
        {QStringLiteral("enabled_roles_unknown_key"),
         QStringLiteral("An enabled role is not in the catalog.")},
        {QStringLiteral("enabled_roles_not_repeatable"),
         QStringLiteral("That role can only appear once.")},
        {QStringLiteral("enabled_roles_custom_department_required"),
         QStringLiteral("A custom slot needs a department.")},
        {QStringLiteral("enabled_roles_duplicate_slot"),
         QStringLiteral("The same role slot is listed twice.")},
        {QStringLiteral("locations_label_address_required"),
         QStringLiteral("Each extra location needs a name and an address.")},
        {QStringLiteral("schedule_label_required"),
         QStringLiteral("Each schedule line needs a label.")},
        {QStringLiteral("schedule_time_invalid"),
         QStringLiteral("Each schedule line needs a time.")},
        {QStringLiteral("contacts_name_required"),
         QStringLiteral("Each contact needs a name.")},
        {QStringLiteral("Contact not found in this Directory"),
         QStringLiteral("That contact is not in your Directory.")},
        {QStringLiteral("tovel_not_enabled"),
         QStringLiteral("This workspace cannot deliver call sheets into Orvo ID.")},
        {QStringLiteral("not_a_linked_member"),
         QStringLiteral("That person is not a Directory-linked member.")},
        {QStringLiteral("call_sheet_recipient_removed"),
         QStringLiteral("That person is no longer on the sheet.")},
        {QStringLiteral("contact_dietary_conflict"),
         QStringLiteral("Saved contact preferences changed. Reload before replacing them.")},
        {QStringLiteral("member_dietary_locked"),
         QStringLiteral("These preferences are managed in Orvo ID.")},
        {QStringLiteral("dietary_read_unavailable"),
         QStringLiteral("Dietary requirements could not be read. Nothing was saved.")},
    };
    // Callers share this one const table; a caller that wants to add or replace a sentence has to
    // copy it first.
    return messages;
}

// The word is compared exactly and before the classification runs. A failure with another code, an
// empty one included, goes through as it came.
TovelRequestDisposition callSheetFailureDisposition(const TovelRequestFacts &facts)
{
    // The procedures raise "not_authenticated" for a caller they cannot place:
    // classified as the database's own access refusal (with a session the
    // access sentence, without one a sign-in), after the statuses as always.
    if (facts.code == QLatin1String("not_authenticated")) {
        // A copy, because only the code is to change: the remaining facts travel along as
        // received, and the caller's own object keeps the word that was raised.
        TovelRequestFacts refused = facts;
        // 42501 is the SQLSTATE for insufficient privilege. After this line the facts read like a
        // refusal by the database itself.
        refused.code = QStringLiteral("42501");
        // The table has no entry for 42501, so the sentence for this case has to come from
        // TovelRequestDisposition and not from the call-sheet wording.
        return TovelRequestDisposition(refused, callSheetErrorMessages());
    }
    // A failure with code "sheet_changed", for example, arrives here untouched and has its
    // sentence under that key.
    return TovelRequestDisposition(facts, callSheetErrorMessages());
}

} // namespace orvo
