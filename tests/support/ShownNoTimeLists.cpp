// The screens and documents declared to show no time: each is read for
// one whenever a table opens or prints it (ShownNoTime.h).
#include "support/ShownNoTimeLists.h"

namespace orvo::test {

// The screens (by class, as the census counts them) that show no time:
// forms and sheets whose fields are the operator's words and choices, and
// lists of names. Not here, though they showed none over the demo: screens
// that paint their rows (a painted time is read by no scan) and screens
// whose records held no time there (a release's day on About, a shoot's day).
const QSet<QString> &screensShowingNoTime()
{
    static const QSet<QString> screens{
        QStringLiteral("orvo::AddContactSheet"),
        QStringLiteral("orvo::AddGroupMemberSheet"),
        QStringLiteral("orvo::AddGuestSheet"),
        QStringLiteral("orvo::AddLegacyGuestSheet"),
        QStringLiteral("orvo::ArchivedContactsView"),
        QStringLiteral("orvo::CallSheetCancelSheet"),
        QStringLiteral("orvo::CallSheetCrewSheet"),
        QStringLiteral("orvo::CallSheetSendSheet"),
        QStringLiteral("orvo::ContributorStoryLinkView"),
        // The Directory's confirmations: what is asked and of whom.
        QStringLiteral("orvo::DirectoryConfirmationCard"),
        QStringLiteral("orvo::DirectoryContactGroupPicker"),
        QStringLiteral("orvo::DocumentsSettingsView"),
        QStringLiteral("orvo::EditStdHeroSheet"),
        QStringLiteral("orvo::EditorialBoardNewIssueFormView"),
        QStringLiteral("orvo::EditorialBoardStructureFormView"),
        QStringLiteral("orvo::EditorialBookingReviewView"),
        QStringLiteral("orvo::EditorialCommissionReviewView"),
        QStringLiteral("orvo::EditorialContactDetailsSheet"),
        QStringLiteral("orvo::EditorialIssueFormView"),
        QStringLiteral("orvo::EditorialNewStoryFormView"),
        QStringLiteral("orvo::EditorialOutputFormView"),
        QStringLiteral("orvo::EditorialPersonFormView"),
        QStringLiteral("orvo::EditorialScopeFormView"),
        QStringLiteral("orvo::EnrichMemberSheet"),
        QStringLiteral("orvo::GroupFormSheet"),
        QStringLiteral("orvo::GuestListCollabSheet"),
        QStringLiteral("orvo::InviteForm"),
        QStringLiteral("orvo::IssueInviteSheet"),
        QStringLiteral("orvo::LegacyContactFormView"),
        QStringLiteral("orvo::LetterFilingSheet"),
        QStringLiteral("orvo::LetterheadSheet"),
        QStringLiteral("orvo::LinkContactSheet"),
        QStringLiteral("orvo::ManualRepresentativeFormView"),
        // The Creative folder editor: a folder's name and its buttons.
        QStringLiteral("orvo::MoodboardFolderEditor"),
        QStringLiteral("orvo::NewOpportunityView"),
        QStringLiteral("orvo::OperationalEventEditorView"),
        QStringLiteral("orvo::OpportunityLinksView"),
        QStringLiteral("orvo::OrvoRemovalSheet"),
        QStringLiteral("orvo::OutcomesAddEvidenceSheet"),
        QStringLiteral("orvo::OutcomesEditEvidenceSheet"),
        QStringLiteral("orvo::OverviewClockSettingsSheet"),
        QStringLiteral("orvo::OverviewResetWidgetsSheet"),
        QStringLiteral("orvo::OverviewSeasonSettingsSheet"),
        QStringLiteral("orvo::RepresentationLinkEditorView"),
        QStringLiteral("orvo::SamplesAccessSheet"),
        QStringLiteral("orvo::SamplesCollectionSheet"),
        QStringLiteral("orvo::SamplesCreateSheet"),
        // The inventory's frame: its painted grid and table hold an item's
        // picture, name, size, collection and status, no time.
        QStringLiteral("orvo::SamplesFrame"),
        QStringLiteral("orvo::SamplesImportSheet"),
        QStringLiteral("orvo::SaveAsGroupSheet"),
        QStringLiteral("orvo::SidebarView"),
        QStringLiteral("orvo::TeamView"),
        // The console's top bar: its wordmark, the operator's initials and
        // its buttons; the notifications' times are in their own window.
        QStringLiteral("orvo::ThemedPane"),
        QStringLiteral("orvo::TovelBrandLibraryView"),
        QStringLiteral("orvo::TovelOrganisationDestination"),
        // A paired device's new name: its field, the install id and buttons.
        QStringLiteral("orvo::VarrowRenameSheet"),
    };
    return screens;
}

// The documents (by the document table's name) that print no time.
const QSet<QString> &documentsShowingNoTime()
{
    static const QSet<QString> documents{QStringLiteral("label")};
    return documents;
}

} // namespace orvo::test
