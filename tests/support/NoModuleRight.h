#pragma once

// The areas whose access answers carry no right of the operator's own: their
// writes follow the workspace's read-only mode, the session and the module's
// availability (the read-only and gate-flip tables hold those), and there is
// no right to withhold from one operator. The rights the answers do carry
// are the editorial desk's (`can_write`, `directory_can_write`), the
// relationships' (`editorial_can_write`, `directory_can_write`), a person's
// representation's (`can_write`), the shoots' (`can_write`), the letters'
// (`can_issue`, which answers for new letters and amendments only), the call
// sheets' (`can_author_sheet`) and a discussion's (`can_post`): screens of
// those areas need a module-right row (`ModuleRightRowEntry`), never a line
// here, save the letters' filing sheet, which no right of theirs governs. The world census counts a screen listed here as in the module-right
// table, says the area's reason, and fails a screen that is listed here and
// also has a module-right row (one of the two is wrong).

#include <vector>

namespace orvo::test {

struct NoModuleRightArea
{
    const char *area;
    const char *reason;
    // The screens and sheets of the area, by class as the census counts them.
    std::vector<const char *> screens;
};

inline const std::vector<NoModuleRightArea> &areasWithoutModuleRight()
{
    static const std::vector<NoModuleRightArea> areas{
        {"events",
         "the events answers name no right of the operator's: an event, its guests, door, invitations and sharing "
         "are written by anyone the workspace lets write",
         {"orvo::AddGuestSheet", "orvo::AddLegacyGuestSheet", "orvo::CreateEventSheetView", "orvo::EditEventSheetView",
          "orvo::EditStdHeroSheet", "orvo::EventDoorModeView", "orvo::EventsModuleView", "orvo::GuestListCollabSheet",
          "orvo::LegacyGuestDetailSheet", "orvo::SaveAsGroupSheet", "orvo::AddContactSheet"}},
        {"directory",
         "the Directory's own screens answer to the workspace alone; `directory_can_write` is the editorial "
         "screens' right to write to it, not the Directory's",
         {"orvo::AddGroupMemberSheet", "orvo::ArchivedContactsView", "orvo::DirectoryConfirmationCard",
          "orvo::DirectoryContactGroupPicker",
          "orvo::DirectoryModule", "orvo::EnrichMemberSheet", "orvo::GroupFormSheet", "orvo::LegacyContactFormView",
          "orvo::LinkContactSheet", "orvo::IssueInviteSheet"}},
        {"outcomes",
         "the outcome records, evidence and capture jobs name no right of the operator's; their writes follow the "
         "workspace and the module's availability",
         {"orvo::OutcomeRecordView", "orvo::OutcomesAddEvidenceSheet", "orvo::OutcomesCreateCaptureJobSheet",
          "orvo::OutcomesEditEvidenceSheet", "orvo::OutcomesLedgerView", "orvo::OutcomesModuleView",
          "orvo::OutcomesReviewQueueView"}},
        {"overview",
         "the Overview's layout and widgets are the operator's own; editing them follows the workspace's read-only "
         "mode and the module availability",
         {"orvo::OverviewAddWidgetSheet", "orvo::OverviewClockSettingsSheet", "orvo::OverviewModuleView",
          "orvo::OverviewPickerHolder", "orvo::OverviewResetWidgetsSheet", "orvo::OverviewSeasonSettingsSheet"}},
        {"samples",
         "Samples writes follow the module's switch, the server's refusal of the desk and the workspace's read-only "
         "mode; no answer names a right of the operator's",
         {"orvo::SamplesAccessSheet", "orvo::SamplesCollectionSheet", "orvo::SamplesCreateSheet", "orvo::SamplesFrame",
          "orvo::SamplesImportSheet", "orvo::SamplesItemSheet", "orvo::SamplesLoansView", "orvo::SamplesMovementReview",
          "orvo::SamplesOfferSheet", "orvo::SamplesRequestsView"}},
        {"settings",
         "Settings pages follow the operator's role (an owner or admin manages the workspace; other roles see only "
         "their account, About and paired devices), which hides a page rather than turning its controls off; the "
         "letterhead sheet the letters open is the Documents settings' editor of the workspace's letterhead, open "
         "to every role whose workspace has the letters service, its save following the workspace alone",
         {"orvo::AboutView", "orvo::DocumentsSettingsView", "orvo::InviteForm", "orvo::ProfileView", "orvo::TeamView",
          "orvo::VarrowView", "orvo::VarrowRenameSheet", "orvo::LetterheadSheet"}},
        {"letter filing",
         "withdrawing, archiving and deleting an issued letter follow the workspace's read-only mode and the store's "
         "own progress; the issuing right answers only for new letters and amendments, and the service refuses "
         "none of the three for it",
         {"orvo::LetterFilingSheet"}},
        {"shell",
         "the sidebar and the module's frame write nothing of an area; what they open follows module availability "
         "and role",
         {"orvo::SidebarView", "orvo::ThemedPane"}},
        {"discovery",
         "Discovery's answers name no right of the operator's: a connection request follows the workspace; a "
         "member's page is the Directory's own (declared with it), its representation section answering to the "
         "representation's right, whose rows open it on the Directory's page",
         {"orvo::DiscoveryColumns"}},
        {"work calendar",
         "the shoot-day sheet shows a shoot's day read for the calendar's guard and writes nothing, so no right of "
         "the operator's has anything to turn off",
         {"orvo::ShootDayHolder"}},
    };
    return areas;
}

} // namespace orvo::test
