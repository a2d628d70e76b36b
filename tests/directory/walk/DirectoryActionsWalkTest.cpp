// The directory-actions walk as tests: its seeds and the traces of the faults
// it found (the walk itself: DirectoryActionsWalk.h).
#include "directory/walk/DirectoryActionsWalk.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using directory_actions_walk::DirectoryActionsWalkStore;

class DirectoryActionsWalkFixture : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.directory-actions";
        DirectoryStateTest::SetUp();
        screens = std::make_unique<DirectoryWalkScreens>(*session);
        screens->setDraftEdits(&DirectoryWalkScreens::formPhotoIsDraft);
    }
    void TearDown() override
    {
        screens.reset();
        DirectoryStateTest::TearDown();
    }

    std::unique_ptr<DirectoryWalkScreens> screens;

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
};

class DirectoryActionsWalkTest : public DirectoryActionsWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(DirectoryActionsWalkTest, HoldsTheSixRules)
{
    DirectoryActionsWalkStore walked(standIn, *store, directory, *screens);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(DirectoryActions, DirectoryActionsWalkTest, ::testing::ValuesIn(walkSeeds(16)));

// Faults the walk found, each replayed from its trace.
class DirectoryActionsWalkTraceTest : public DirectoryActionsWalkFixture,
                                      public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(DirectoryActionsWalkTraceTest, Holds)
{
    DirectoryActionsWalkStore walked(standIn, *store, directory, *screens);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundActionsTraces[] = {
    // An issue's answer lost (made or not), the colleague inviting the same
    // address meanwhile; an invite resent, the colleague deleting it.
    {"ColleaguesEqualInviteInsideALostIssue", "seed 1: op:issue-invite; lost:issue-invite-equal@LostWhileAnotherChanges@issue; op:issue-press"},
    {"ColleaguesEqualInviteInsideAMadeIssue", "seed 1: op:issue-invite; lost:issue-invite-equal@AppliedThen504@issue; op:issue-press"},
    {"ColleaguesInviteInsideALostIssue", "seed 1: op:issue-invite; lost:issue-invite@LostWhileAnotherChanges@issue; op:issue-press"},
    {"InviteDeletedInsideALostResend",
     "seed 1: op:issue-invite; op:issue-press; lost:delete-invite@LostWhileAnotherChanges@resend; op:resend-invite"},
    // The photo's removal deleted the picture before the contact let go of
    // it: refused, the contact named a picture that was gone.
    {"ARefusedPhotoRemovalKeepsThePicture",
     "seed 42: colleague:link; colleague:add-contact; colleague:link; net:RefusedWithCode@photo-set; op:import-file; "
     "colleague:set-photo; op:import-run; colleague:revoke-invite; colleague:link; op:remove-photo"},
    // A new photo of the kind the contact had overwrote the picture before
    // the contact named it: refused, the contact showed the new one.
    {"ARefusedPhotoReplaceKeepsThePicture", "seed 1: op:upload-photo; net:RefusedWithCode@photo-set; op:upload-photo"},
    // A lost issue's check compared the stored address with the trimmed one
    // it sent: an invite made to "  mia+set@example.test " was shown not made.
    {"ALostInviteIsFoundByTheAddressAsSent",
     "seed 209: net:AppliedThen504@photo-set; keychain:ok; op:upload-photo; inside:issue-invite@create; session:back; "
     "op:issue-invite; net:AppliedThenTimedOut@invite-mail; net:AppliedThen504@issue; colleague:issue-invite; "
     "op:import-file; op:upload-photo; colleague:issue-invite; op:issue-invite"},
    // A lost issue's check took the colleague's invite to the same address,
    // under another name, for its own: shown made, while the issue was refused.
    {"AColleaguesInviteIsNoReceipt",
     "seed 173: op:issue-invite; op:upload-photo; op:issue-invite; keychain:ok; op:reload; op:link; net:release; "
     "colleague:issue-invite; op:resend-invite; inside:add-contact@photo-set; colleague:add-contact; "
     "net:AppliedThenDropped@issue; op:unlink; net:ReadFails@invites-read; colleague:add-contact; colleague:issue-invite; "
     "op:import-file; op:reload; keychain:ok; op:issue-invite"},
    // A direct upgrade's lost answer was left unclear with nothing to check
    // it by: pressed again, it was sent again and refused as asked already,
    // though the first one was made.
    {"ALostUpgradeIsCheckedBeforeItIsSentAgain",
     "seed 6: op:open-member; net:AppliedThen504@upgrade; op:upgrade; session:back; op:member-retry"},
    // Not a fault of the store: an import's run held by a late read of the
    // book was still out when the walk picked another file, which the wizard
    // cannot do while its run is out; the new file's check took the run's
    // outcome for its own.
    {"AFileIsNotPickedWhileARunIsOut",
     "seed 1: net:Late@book-page; op:import-file; op:import-run; net:ReadFails@import-check; op:import-file; net:release"},
    // Not a fault of the store: the import's photo step pressed again while
    // the session recovered stored nothing; the walk counted the pictures
    // the first press had stored as this one's.
    {"AnImportsPhotosStoredBeforeAreNotTheRetrysOwn",
     "seed 1075: colleague:revoke-invite; op:unlink; net:AppliedThenDropped@link; net:release; op:issue-invite; "
     "session:signInRequired; op:reload; op:open-member; op:upload-photo; session:back; "
     "net:RefusedWithCode@bulk-import; op:remove-photo; op:link; colleague:set-photo; op:reload; op:import-file; "
     "op:unlink; op:import-again; op:unlink; op:remove-photo; op:import-photos; op:remove-photo; net:release; "
     "inside:set-photo@link; net:AppliedThenTimedOut@withdraw; op:issue-invite; op:remove-photo; "
     "colleague:member-answers; session:recovering; op:replace-photo; op:resend-invite; op:invite-contacts; "
     "inside:end-connection@unlink; op:replace-photo; inside:revoke-invite@resend; op:remove-photo; "
     "op:invite-contacts; op:import-photos"},
    // An issue held while the session signed in again was made, landed
    // nowhere and asked for no e-mail, yet its press closed as sent.
    {"AnIssueThatLandedNowhereIsNotShownSent",
     "seed 2310: keychain:refusing; op:upload-photo; colleague:set-photo; net:SaysNo@link; keychain:ok; "
     "op:remove-photo; session:signInRequired; colleague:issue-invite; op:revoke-invite; session:back; "
     "op:open-member; session:readOnly; op:issue-invite; op:revoke-invite; op:downgrade; op:issue-invite; "
     "inside:issue-invite@photo-object; net:AppliedThenReadFails@issue; net:AppliedThen504@connect; "
     "op:invite-contacts; session:back; op:issue-invite; op:remove-photo; inside:member-answers@downgrade; "
     "session:signInRequired"},
    // Found once the walk pressed the screens:
    // A new invite was listed last, and one past its expiry read "Pending".
    {"TheInvitesAreNewestFirst", "seed 8: op:invite-contacts"},
    {"AnInvitePastItsExpiryReadsExpired",
     "seed 6: colleague:member-answers; op:leave-and-back; session:readOnly; op:reload; op:revoke-invite; colleague:set-photo; "
     "op:link; net:ErrorWithoutSuccess@unlink; session:back; op:invite-contacts"},
    // The batch sheet closed with Escape while it sent: its failures were shown nowhere.
    {"ABatchClosedWhileItSendsStillSaysItsFailures",
     "seed 10: session:readOnly; colleague:end-connection; op:upload-photo; op:resize; keychain:ok; op:leave-and-back; "
     "op:open-member; op:leave-and-back; op:resize; op:invite-contacts; op:revoke-invite; op:unlink; op:leave-and-back; "
     "op:resize; colleague:link; net:release; op:invite-contacts; net:AppliedThenDropped@disconnect; op:invite-contacts; "
     "net:release; op:unlink; colleague:end-connection; keychain:ok; colleague:end-connection; colleague:issue-invite; "
     "colleague:expire-invite; session:back; colleague:link; net:ErrorWithoutSuccess@invite-mail; op:invite-contacts"},
    // The typed invite's sheet closed while it sent: its failed e-mail was shown nowhere.
    {"AnInviteClosedWhileItSendsStillSaysItsFailure",
     "seed 249: net:GateRecovering@photo-delete; op:unlink; op:resize; op:resend-invite; keychain:ok; op:link; session:paused; "
     "op:replace-photo; op:invite-contacts; colleague:add-contact; op:invite-contacts; colleague:expire-invite; session:back; "
     "op:open-member; keychain:ok; inside:end-connection@connect; keychain:ok; op:upload-photo; net:AppliedThenDropped@unlink; "
     "session:recovering; session:back; net:LostThenCheckFails@invite-mail; op:resend-invite; op:close-sheet; "
     "net:ServerErrorNotApplied@resend; op:issue-invite; op:issue-twice"},
    // Sheets open as the workspace turned read-only kept their sends on, or said nothing of why they were off.
    {"TheInviteSheetFollowsTheAccessWhileOpen",
     "seed 162: colleague:revoke-invite; op:remove-photo; op:reload; op:replace-photo; op:resize; op:reload; op:remove-photo; "
     "op:remove-photo; op:issue-invite; net:SaysNo@upgrade; session:paused; op:resend-invite; op:link; op:resend-invite; "
     "op:unlink; op:open-member; op:issue-invite; op:resize; op:open-member; session:back; op:link; op:unlink; session:readOnly"},
    {"TheBatchSheetFollowsTheAccessWhileOpen",
     "seed 216: colleague:link; colleague:end-connection; op:invite-contacts; op:resend-invite; op:invite-contacts; "
     "op:leave-and-back; op:resend-invite; colleague:end-connection; op:resize; session:paused; session:back; session:readOnly"},
    {"TheLinkSheetFollowsTheAccessWhileOpen",
     "seed 27: colleague:expire-invite; keychain:ok; session:recovering; net:Late@invites-read; op:unlink; op:revoke-invite; "
     "session:back; net:GateRecovering@photo-delete; inside:member-answers@issue; op:leave-and-back; colleague:issue-invite; "
     "op:reload; op:invite-contacts; colleague:member-answers; colleague:member-answers; inside:end-connection@photo-object; "
     "colleague:set-photo; colleague:link; colleague:end-connection; op:link; session:readOnly"},
    // The disconnect's confirmation up as the workspace turned read-only: its "[ DISCONNECT ]" stayed on.
    {"TheDisconnectConfirmationFollowsTheAccess",
     "seed 97: net:LostThenCheckFails@withdraw; net:LostWhileAnotherChanges@resend; net:AppliedThen504@resend; "
     "op:unlink; op:upload-photo; colleague:end-connection; op:replace-photo; net:release; "
     "colleague:issue-invite; op:resize; op:open-member; op:unlink; colleague:revoke-invite; "
     "op:leave-and-back; net:release; op:link; op:leave-and-back; net:release; op:resend-invite; "
     "op:issue-invite; op:link; op:link; keychain:failsOnce; op:reload; op:issue-twice; op:invite-contacts; "
     "op:replace-photo; net:AppliedThenDropped@downgrade; op:revoke-invite; op:revoke-invite; op:open-member; "
     "op:disconnect; net:LostWhileAnotherChanges@disconnect; op:upgrade; session:readOnly"},
    {"TheInviteSheetSaysWhySendIsOff",
     "seed 31: net:SaysNo@downgrade; op:link; net:ReadFails@book-page; op:close-sheet; op:unlink; session:signInRequired; "
     "inside:revoke-invite@invites-read; session:back; net:LostWhileAnotherChanges@invite-mail; op:link; op:issue-invite; "
     "session:recovering; op:link; op:remove-photo; op:link; colleague:member-answers; session:back; op:resend-invite; "
     "op:resize; op:unlink; op:upload-photo; op:issue-invite; op:reload; op:revoke-invite; op:resend-invite; "
     "net:AppliedThenTimedOut@photo-delete; net:ReadFails@book-page; net:ErrorWithoutSuccess@withdraw; op:invite-contacts; "
     "session:readOnly"},
    // An invite's delete confirmation up as the workspace turned read-only:
    // its "[ DELETE INVITE ]" stayed on (seed 2096 of a longer walk).
    {"TheInviteDeleteConfirmationFollowsTheAccess",
     "seed 2096: op:issue-invite; session:recovering; op:link; session:back; op:delete-invite; session:readOnly"},
    // Found once the walk opened a contact's further details: their
    // "[ DELETE CONTACT ]" stayed on while the workspace was read-only.
    {"TheRecordsDeleteFollowsTheAccess", "seed 33: op:delete-contact; session:readOnly"},
    // An archive refused from the row's menu left its line on the Contacts
    // page; the record's delete of the same contact, made, closed the record
    // and was judged by that line (seed 857 of a longer walk).
    {"ARecordsDeleteIsJudgedOnTheRecordNotByAnEarlierMenuLine",
     "seed 857: net:RefusedWithCode@enrich; keychain:failsAfterReceipt/read; stale:reload@resize; "
     "net:SaysNo@archive-contact; colleague:set-photo; op:open-member; held:end-connection@delete-contact; "
     "op:invite-contacts; op:reload; net:AppliedThenTimedOut@connect; colleague:revoke-invite; colleague:issue-invite; "
     "op:remove-photo; colleague:add-contact; colleague:revoke-invite; inside:end-connection@delete-contact; "
     "net:SaysNo@link; session:back; keychain:failsAfterReceipt/write; op:archive-contact; op:delete-contact"},
    // The settle closed the sheets, then one came up over the window (the
    // last step had opened a member's page): the Invites page could not be
    // pressed, and a failed invites read stayed on it (seed 405 of a sweep;
    // seed 608 ended on the same words).
    {"TheSettleClosesWhatCameUpBeforeReadingTheInvites",
     "seed 405: op:leave-and-back; op:archive-contact; net:AppliedThenTimedOut@resend; op:delete-invite; "
     "net:AppliedThenCheckFails@issue; colleague:issue-invite; op:delete-contact; session:ended; net:release; "
     "op:resize; session:back; op:open-member; net:GateRecovering@upgrade; op:archive-contact; "
     "held:end-connection@disconnect; session:recovering; op:upload-photo; op:remove-photo; "
     "colleague:member-answers; net:RefusedWithCode@unlink; colleague:expire-invite; net:Late@book-page; "
     "session:back; net:RefusedWithCode@photo-object; op:reload; inside:revoke-invite@disconnect; op:unlink; "
     "colleague:add-contact; op:leave-and-back; op:issue-invite; op:unlink; colleague:end-connection; "
     "net:ReadFails@member-read; op:delete-invite; op:revoke-invite; colleague:set-photo; op:replace-photo; "
     "net:AppliedThenDropped@disconnect; op:open-member"},
    // Not a fault of the store: a revoke refused while the invites read was
    // held, the operator gone to a contact's photo before it ended; the walk
    // took the page gone, saying nothing, for the revoke shown made.
    {"AnInviteChangeEndingAfterItsPageWentIsNotShown",
     "seed 1635: net:ErrorWithoutSuccess@revoke; net:Late@invites-read; op:revoke-invite; op:upload-photo"},
    // A batch's lost issue while a colleague revoked the invite it made: the
    // check passed over the revoked invite and showed it not saved.
    {"ALostIssueRevokedSinceIsNotShownNotSaved",
     "seed 2150: op:delete-invite; held:revoke-invite@issue; net:AppliedThen504@issue; op:invite-contacts"},
    // Not a fault of the store: the colleague deleted a batch's invite while
    // its e-mail went out; the walk took it gone for one shown invited and
    // never made.
    {"ABatchInviteDeletedSinceIsNotShownNeverMade",
     "seed 1: lost:delete-invite@LostWhileAnotherChanges@invite-mail; op:invite-contacts"},
};

INSTANTIATE_TEST_SUITE_P(DirectoryActions, DirectoryActionsWalkTraceTest, ::testing::ValuesIn(kFoundActionsTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
