// The Settings store in the seeded walk (see support/SeededWalk.h), pressed
// on its pages in the shell: the account's name and photo, the
// organisation's contact e-mail, its sending domain (saved, registered,
// verified, removed), its brand artwork (uploaded, replaced, removed, its ink
// set), the team (invites made, revoked, deleted and sent again, members
// removed) and devices (renamed, revoked and removed), each field typed,
// under a colleague changing the same organisation row, artwork, members and
// devices and inviting the address being invited straight into the
// stand-in, every network fault on the store's writes and reads, and the
// session's moves. The store keeps nothing in the keychain.
#include "settings/SettingsWalkStore.h"

namespace orvo::test {
namespace {

using namespace settings_walk;


class SettingsWalkTest : public SettingsStateTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.settings";
        SettingsStateTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), nullptr, session}; }
    SettingsWalkStore walkStore()
    {
        return SettingsWalkStore(store(), rest(), *standIn.backend().service<localbackend::StorageService>(), *session,
                                 standIn);
    }
};

TEST_P(SettingsWalkTest, HoldsTheSixRules)
{
    SettingsWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace. A device's removal
// answered `false` was shown done, the device still there.
TEST_F(SettingsWalkTest, ADeviceActionsNoIsARefusal)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: colleague:rename-device; op:reload; session:readOnly; op:remove-device; "
                                "op:email-sender; colleague:contact-email; op:screen-invite; net:ErrorWithoutSuccess@remove-device; "
                                "session:back; op:operator-name; op:screen-invite; op:screen-invite; op:operator-name; net:release; "
                                "op:email-sender; op:email-sender; net:SaysNo@remove-device; colleague:contact-email; "
                                "op:remove-device"));
}


// A picture stored, its answer lost, while a colleague put another picture in
// the slot: the colleague's picture is no record of the operator's, which is
// stored again under its own path and recorded.
TEST_F(SettingsWalkTest, AColleaguesPictureIsNoReceiptOfAnUpload)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 866: op:reload; colleague:contact-email; net:GateRecovering@remove-member; "
                                "net:AppliedThenReadFails@remove-member; colleague:ink; net:release; "
                                "inside:artwork@artwork-store; op:screen-domain-step; op:screen-invite-row; op:remove-device; "
                                "net:release; colleague:rename-device; session:readOnly; op:screen-artwork; "
                                "op:remove-wordmark; op:screen-domain-form; session:back; "
                                "net:AppliedThenDropped@artwork-store; op:screen-artwork"));
}

// A wordmark removed while its reload was still out, then another picture
// stored and removed too: the second removal shared the first one's answer
// and was shown done, the new picture still there.
TEST_F(SettingsWalkTest, ARemovalOfANewerPictureIsItsOwn)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 4126: op:screen-domain-form; op:screen-artwork; op:screen-domain-step; op:screen-remove-member; "
                                "net:ErrorWithoutSuccess@domain-function; session:paused; op:screen-domain-form; op:set-ink; "
                                "net:release; op:remove-device; op:reload; inside:sending-domain@members-read; "
                                "net:AppliedThenReadFails@operator-name; net:RefusedWithCode@remove-member; session:back; "
                                "op:operator-name; net:AppliedThenDropped@operator-name; op:screen-remove-member; "
                                "colleague:reorder-members; net:release; session:signInRequired; op:remove-device; "
                                "op:screen-domain-step; net:RefusedWithCode@operator-name; net:ErrorWithoutSuccess@remove-device; "
                                "net:release; session:back; op:reload; op:screen-invite-row; op:screen-invite-row; op:operator-name; "
                                "op:email-sender; op:set-ink; op:remove-wordmark; op:remove-device; op:remove-device; "
                                "op:email-sender; net:Late@tenant-read; op:operator-name; net:release; op:remove-wordmark; "
                                "net:AppliedThenDropped@invite; net:AppliedThenTimedOut@prepare-artwork; "
                                "colleague:sending-domain; op:screen-domain-step; net:AppliedThenReadFails@rename-device; "
                                "colleague:reorder-members; op:set-ink; session:readOnly; session:back; "
                                "inside:reorder-members@operator-name; op:screen-remove-member; op:screen-artwork; colleague:artwork; "
                                "op:remove-device; op:remove-wordmark; op:remove-wordmark; op:screen-remove-member; "
                                "op:operator-name; op:email-sender; colleague:contact-email; op:screen-artwork; "
                                "op:operator-name; colleague:sending-domain; op:screen-domain-form; "
                                "net:LostWhileAnotherChanges@invite; net:release"));
}

// A colleague invites the address being invited, under a name and role of
// theirs, as the invite arrives and is not made: the check took their open
// invitation for the operator's, shown sent (from the store and the form).
TEST_F(SettingsWalkTest, AColleaguesInvitationOfTheAddressIsNoReceipt)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1: inside:invite-same-address@invite; net:ServerErrorNotApplied@invite; "
                                "op:screen-invite; op:reload"));
}

// A lost invitation left unclear, the operator's own revoke of it, then the
// form pressed again and its send lost unmade: the walk took the revoked
// invitation for one the stand-in held, the send shown not saved.
TEST_F(SettingsWalkTest, ARevokedInvitationHoldsNothing)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 3157: stale:reload@screen-invite-lost; op:screen-invite-again; "
                                "net:ServerErrorNotApplied@invite; op:screen-resize; session:paused; op:screen-domain-step; "
                                "inside:invite-same-address@remove-member; op:screen-domain-step; session:back; "
                                "net:RefusedWithCode@portrait; op:screen-invite-again; net:AppliedThen504@revoke-invite; "
                                "op:screen-invite-row; op:screen-invite-again"));
}

// The publication's name corrected by Orvo, then a new mark stored: the
// stand-in's record of the mark wrote the whole row from what it knew and
// put the old name back.
TEST_F(SettingsWalkTest, ANewMarkLeavesTheNameAsCorrected)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 21: net:AppliedThenReadFails@revoke-invite; session:readOnly; session:back; "
                                "colleague:display-name; op:remove-wordmark; net:ErrorWithoutSuccess@ink; net:release; "
                                "op:screen-artwork"));
}

// A colleague saves another sending domain: the records read for the old
// one were still shown (and written into the DNS instructions) under it.
TEST_F(SettingsWalkTest, AnotherDomainsRecordsAreNotShownForIt)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 39: op:screen-artwork; op:remove-device; op:screen-domain-step; op:reload; "
                                "inside:ink@domain-function; net:AppliedThenCheckFails@revoke-invite; op:screen-invite-row; "
                                "session:recovering; net:release; op:screen-invite-row; net:ServerErrorNotApplied@revoke-invite; "
                                "op:screen-remove-member; op:screen-invite; net:AppliedThenTimedOut@rename-device; op:screen-invite-row; "
                                "net:RefusedWithCode@artwork-store; colleague:sending-domain; op:screen-invite-row; "
                                "colleague:member-role; net:release; session:back; net:release; op:screen-remove-member; "
                                "op:screen-invite-row"));
}

// Signing in again while the workspace's row is held back: the sign-in reads
// the row's logo too and waits for that answer; it ends once the answer comes.
TEST_F(SettingsWalkTest, SigningInAgainWaitsForAHeldRead)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 58: op:rename-device; op:operator-name; session:signInRequired; op:screen-invite; "
                                "op:operator-name; op:screen-invite; net:release; colleague:contact-email; "
                                "net:LostThenCheckFails@invite; net:Late@tenant-read; op:screen-invite; op:screen-invite-row; "
                                "inside:contact-email@rename-device; colleague:rename-device; op:rename-device; "
                                "colleague:rename-device; colleague:contact-email; net:release; "
                                "net:ErrorWithoutSuccess@email-sender; colleague:contact-email; session:back"));
}

// Signing in again while the workspace's row is held back: the backend
// session is back and the gate still closed, and a press of any write then
// reached the backend (the request guard reads only the session).
TEST_F(SettingsWalkTest, APressWhileASignInCompletesSendsNothing)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 58: session:signInRequired; net:Late@tenant-read; session:back"));
}

// A device removed by a colleague while the operator renamed one, then the
// Documents page's fields typed and the sign-in cover: the focus came back
// to the sidebar's row the operator had left, not to the field they were in.
TEST_F(SettingsWalkTest, TheCoverGivesTheFocusBackToTheDocumentsFieldTypedIn)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 5070711578: op:rename-device; colleague:remove-device; op:letterhead; "
                                "session:signInRequired"));
}

// The operator's name saved, then the Team page read after the settle: the
// stand-in listed the operator under their old name (a restart too).
TEST_F(SettingsWalkTest, TheTeamPageNamesTheOperatorAsRenamed)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 1: op:operator-name"));
}

// The photo pressed on the Account page, then the session paused (or
// recovering): its [ REMOVE ] and [ CHOOSE ] stayed on, though a press meets
// the closed session's refusal. The photo passes the read-only guard: in a
// read-only workspace it stays on (the walk had held it to be off).
TEST_F(SettingsWalkTest, ThePhotoIsOffWhileTheSessionIsNotOpen)
{
    for (const char *trace : {"seed 124: op:portrait; session:paused", "seed 128: op:portrait; session:recovering",
                              "seed 152: stale:reload@portrait; session:readOnly"}) {
        SCOPED_TRACE(trace);
        SettingsWalkStore walked = walkStore();
        runWalkTrace(walkContext(), walked, QString::fromLatin1(trace));
    }
}

// A device's [ REMOVE ] pressed and its question answered BACK, then the
// session paused: the row's action the shell window's focus was left on went
// off, and the focus Qt handed on scrolled the Devices page down to the next
// control.
TEST_F(SettingsWalkTest, ThePausedSessionLeavesTheDevicesPageWhereItWas)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 328: op:screen-resize; colleague:artwork; net:AppliedThenTimedOut@remove-member; "
                                "net:release; op:screen-invite-row; session:blip; op:email-sender; net:release; "
                                "held:member-joins@prepare-artwork; op:screen-remove-member; op:email-sender; op:set-ink; "
                                "net:AppliedThenDropped@wordmark-dark-record; stale:reload@portrait; "
                                "inside:sending-domain@invite; op:email-sender; net:release; op:screen-leave-and-return; "
                                "op:set-ink; session:blip; op:remove-device; session:paused"));
}

// Not faults of the console: the contact e-mail's field typed into again on
// coming back to the Sending page, and the domain form opened below it,
// scroll the page to themselves; and the name's editor typed into
// again while an earlier save of it was still out, which the walk took for the
// earlier press's input lost (the editor's text is the store's, kept as the
// operator leaves the page); and the Account page built again under the
// typing (a failed profile read shows its notice), whose gone SAVE the walk
// reached for; and the Sending page at its end (also its new end, once
// shorter), its error line going and coming back with each press the walk
// made while writes were blocked. A fault of the page showed in the last
// trace now and then: the closing contact form left the keys on the
// domain's [ EDIT ], and turning read-only handed them down the page from
// one control going off to the next, the page scrolling after them.
TEST_F(SettingsWalkTest, TheOperatorsOwnStepsMoveWhatTheyLeft)
{
    for (const char *trace :
         {"seed 126: op:email-sender; op:operator-name; op:screen-resize; op:email-sender",
          "seed 721: stale:reload@email-sender; op:email-sender; op:screen-domain-form",
          "seed 751: session:ended; net:AppliedThen504@resend-invite; net:Late@members-read; op:reload; colleague:ink; "
          "net:LostWhileAnotherChanges@operator-name; session:back; op:rename-device; op:screen-artwork; "
          "op:operator-name",
          "seed 1070: colleague:contact-email; session:readOnly; stale:reload@revoke-device; op:portrait; net:release; "
          "op:email-sender; op:reload; net:release; op:operator-name; net:RefusedWithCode@invite; session:back; "
          "net:ReadFails@tenant-read; op:screen-invite-row; net:LostThenCheckFails@portrait; op:operator-name",
          "seed 598: session:readOnly; op:screen-domain-step; session:back; op:email-sender; session:ended",
          "seed 649: op:screen-invite-row; op:reload; colleague:display-name; net:AppliedThenTimedOut@revoke-device; "
          "op:screen-invite-row; net:ReadFails@members-read; op:screen-domain-step; op:reload; "
          "net:AppliedThenCheckFails@artwork-store; op:email-sender; session:readOnly; "
          "net:ServerErrorNotApplied@wordmark-record; net:release; op:email-sender; net:release; op:set-ink; "
          "op:screen-resize; colleague:sending-domain; session:back; session:readOnly"}) {
        SCOPED_TRACE(trace);
        SettingsWalkStore walked = walkStore();
        runWalkTrace(walkContext(), walked, QString::fromLatin1(trace));
    }
}

// A wordmark refused before anything was sent (too narrow for its slot),
// while the shell read something of its own: the card's refusal is the
// press's outcome, not the earlier upload's receipt.
TEST_F(SettingsWalkTest, AnUploadRefusedBeforeSendingIsNoReceipt)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 42: colleague:artwork; colleague:reorder-members; colleague:artwork; "
                                "net:RefusedWithCode@wordmark-record; op:screen-page; colleague:member-joins; op:revoke-device; "
                                "colleague:display-name; colleague:artwork; op:rename-device; op:screen-remove-member; "
                                "net:ServerErrorNotApplied@portrait; op:screen-remove-member; op:screen-domain-step; op:screen-invite-row; "
                                "net:release; net:release; stale:reload@screen-remove-member; colleague:member-leaves; "
                                "op:screen-invite-row; net:AppliedThenCheckFails@ink; op:set-ink; op:screen-invite; "
                                "stale:reload@screen-domain-form; op:portrait; op:reload; op:screen-leave-and-return; op:portrait; "
                                "net:AppliedThenReadFails@prepare-artwork; colleague:artwork; session:back; op:screen-artwork; "
                                "stale:reload@screen-resize; op:screen-domain-form; op:set-ink; "
                                "net:RefusedWithCode@prepare-artwork; net:ErrorWithoutSuccess@email-sender; op:set-ink; "
                                "op:screen-artwork; net:AppliedThenDropped@wordmark-record; stale:reload@remove-device; "
                                "net:AppliedThen504@email-sender; colleague:contact-email; op:set-ink; held:ink@delete-invite; "
                                "session:blip; op:screen-artwork"));
}

// Not a fault of the console: the walk left for Publishing where the
// operator has no way there. Every read failing while the session came back
// (a lost domain answer's check) failed the read of the workspace's modules
// too, so the sidebar offers none but Settings until they are read again;
// the sign-in screen over the shell takes no input; and the sidebar's rows
// come a moment after the modules are read.
TEST_F(SettingsWalkTest, TheOperatorLeavesOnlyAsTheSidebarOffers)
{
    for (const char *trace :
         {"seed 5090: net:AppliedThenCheckFails@revoke-invite; net:GateRecovering@remove-device; session:paused; "
          "session:back; net:AppliedThenCheckFails@domain-function; op:screen-invite-row; "
          "held:rename-device@wordmark-dark-record; op:screen-remove-member; op:screen-invite; session:readOnly; "
          "op:screen-invite-row; op:email-sender; op:screen-domain-step; colleague:rename-device; op:screen-page; session:back; "
          "op:screen-leave-and-return",
          "seed 6023: session:signInRequired; op:screen-leave-and-return",
          "seed 6025: session:ended; op:screen-leave-and-return", "seed 6097: op:screen-leave-and-return"}) {
        SCOPED_TRACE(trace);
        SettingsWalkStore walked = walkStore();
        runWalkTrace(walkContext(), walked, QString::fromUtf8(trace));
    }
}

// An invite given to the store while the form is on screen: the form shows
// what the operator gave it last.
TEST_F(SettingsWalkTest, AnInviteFormShowsTheLastAddressGiven)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 4: op:screen-remove-member; colleague:reorder-members; op:screen-invite-row; op:set-ink; "
                                "net:LostWhileAnotherChanges@resend-invite; op:screen-domain-step; op:rename-device; "
                                "op:screen-remove-member; stale:reload@screen-invite; net:ReadFails@devices-read; "
                                "op:screen-invite-row; op:screen-artwork; held:member-leaves@invite; colleague:member-leaves; "
                                "op:screen-domain-step; session:back; colleague:rename-device; session:paused; "
                                "colleague:display-name; op:screen-invite-row; op:set-ink; colleague:contact-email; "
                                "op:screen-domain-step; net:release; net:AppliedThenReadFails@wordmark-dark-record; op:email-sender; "
                                "op:screen-artwork; session:back; op:screen-domain-step; inside:member-joins@email-sender; "
                                "inside:display-name@resend-invite; net:release; op:rename-device; net:release; op:screen-invite; "
                                "net:LostWhileAnotherChanges@prepare-artwork; session:readOnly; op:screen-leave-and-return; "
                                "op:remove-device; op:screen-leave-and-return; op:screen-domain-step; op:operator-name; "
                                "net:LostWhileAnotherChanges@sending-domain; op:screen-invite"));
}

// Not a fault of the store: the page's [ RESEND ] refused by the mail
// function was judged sent, as if any press of it left a mail.
TEST_F(SettingsWalkTest, ARefusedResendFromThePageIsNoMail)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 12: session:paused; net:release; op:screen-domain-step; net:RefusedWithCode@sending-domain; "
                                "session:back; op:screen-invite-row; net:ErrorWithoutSuccess@resend-invite; "
                                "inside:member-leaves@resend-invite; op:screen-domain-step; stale:reload@screen-invite-row"));
}

// An invite made, its answer lost and its check unable to read, pressed
// again from the form once the session is back: the second press finds the
// first one's invite and sends nothing.
TEST_F(SettingsWalkTest, AnInvitePressedAgainAfterAnUnreadableCheckIsMadeOnce)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: op:screen-invite-lost; session:back; op:screen-invite-again"));
}

// Not a fault of the console: an invite pressed as the Team page read its
// invites, its answer lost, and the reads after it failing paused the
// session, so its check could not read and it ended unclear. The walk took
// the page's read, which came before the invite, for the check's.
TEST_F(SettingsWalkTest, AnInvitesReadBeforeItArrivedIsNoCheckOfIt)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 689: unclear:screen-invite@LostThenCheckFails@invite"));
}

// A press on what a sheet stands over (a row's button under the invite
// form, the form's send under a sheet over it) makes nothing, and the walk
// judged the outcome an earlier write had left as the press's own.
TEST_F(SettingsWalkTest, APressThatCouldNotBeMadeHasNoOutcome)
{
    for (const char *trace : {"seed 81: op:screen-invite; stale:reload@screen-leave-and-return; op:screen-invite",
                              "seed 103: stale:reload@screen-invite; stale:reload@screen-invite-row; op:screen-invite-row",
                              "seed 126: op:screen-invite-row; op:screen-invite-lost; session:back; "
                              "stale:reload@screen-invite-row"}) {
        SCOPED_TRACE(trace);
        SettingsWalkStore walked = walkStore();
        runWalkTrace(walkContext(), walked, QString::fromUtf8(trace));
    }
}

// The letterhead typed and saved, then the workspace turned read-only: the
// field the operator was in went off and the Documents page scrolled away
// from where they were.
TEST_F(SettingsWalkTest, TurningReadOnlyLeavesTheDocumentsPageWhereItWas)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 1095: op:screen-domain-form; op:letterhead; session:readOnly"));
}

// A signature uploaded over the one the record already names, its record
// refused: the page says the change was not saved, and the picture the
// record names is the earlier one again.
TEST_F(SettingsWalkTest, ARefusedSignatureRecordOverTheNamedFileIsShownNotSaved)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1151: op:signature; colleague:artwork; session:readOnly; "
                                "net:RefusedWithCode@signature-record; op:screen-invite-row; op:remove-device; net:release; "
                                "session:signInRequired; op:rename-device; session:back; session:ended; "
                                "op:screen-remove-member; op:portrait; net:SaysNo@letter-sender; op:revoke-device; "
                                "colleague:member-joins; op:operator-name; net:release; op:remove-wordmark; op:screen-page; "
                                "session:back; op:screen-domain-form; net:SaysNo@email-sender; op:screen-remove-member; "
                                "net:release; op:screen-invite; op:screen-leave-and-return; op:screen-domain-form; "
                                "stale:reload@remove-wordmark; op:revoke-device; inside:sending-domain@remove-member; "
                                "net:release; op:signature"));
}

// The contact e-mail's editor opened on the saved address and left so, while
// a held read brought a colleague's address: the store took the colleague's
// for the editor's and saved it, shown saved.
TEST_F(SettingsWalkTest, AnOpenContactEditorSavesWhatItShows)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 597: stale:reload@set-ink; net:release; unclear:screen-invite@AppliedThen504@invite; "
                                "colleague:artwork; colleague:artwork; colleague:rename-device; op:screen-remove-member; "
                                "op:set-ink; op:screen-invite; op:remove-device; op:remove-wordmark; session:back; "
                                "op:email-sender; colleague:display-name; op:rename-device; colleague:contact-email; "
                                "net:release; op:email-sender"));
}

// Not a fault of the console: the page's domain removal ends once the
// configuration is cleared after the service's removal, and the walk took
// the service's answer for its end, so a colleague's reply-to set while the
// clear was still out looked undone by a write that did not change it.
TEST_F(SettingsWalkTest, ADomainRemovalEndsWithItsClear)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 91: op:screen-domain-step; colleague:sending-domain"));
}

// A signature uploaded over the picture the record already names while the
// session paused: the record and the put-back were refused before sending,
// the new picture stayed in effect, and the page said it was not saved.
TEST_F(SettingsWalkTest, ASignatureLeftInEffectUnderAPauseIsNotShownNotSaved)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1674: inside:letterhead@mark-record; net:release; net:LostWhileAnotherChanges@rename-device; "
                                "net:AppliedThenCheckFails@sending-domain; op:remove-device; held:letterhead@artwork-store; "
                                "op:screen-page; op:screen-page; op:portrait; op:screen-leave-and-return; op:screen-resize; "
                                "net:LostWhileAnotherChanges@portrait; op:screen-resize; net:AppliedThenTimedOut@signature-record; "
                                "net:release; op:portrait; held:contact-email@email-sender; net:release; op:remove-wordmark; "
                                "colleague:member-leaves; net:SaysNo@letter-sender; op:remove-wordmark; op:remove-device; "
                                "op:screen-resize; op:screen-domain-step; net:AppliedThen504@domain-function; op:operator-name; "
                                "op:reload; colleague:member-leaves; colleague:ink; session:recovering; colleague:artwork; "
                                "session:back; net:LostThenCheckFails@wordmark-dark-record; op:signature; op:revoke-device; "
                                "op:portrait; net:GateRecovering@signature-store; net:release; op:rename-device; net:release; "
                                "op:set-ink; net:release; net:AppliedThenDropped@wordmark-record; "
                                "net:LostWhileAnotherChanges@resend-invite; colleague:display-name; op:email-sender; "
                                "op:remove-wordmark; stale:reload@screen-invite-row; op:screen-invite-row; op:revoke-device; "
                                "op:portrait; op:signature"));
}

// Not a fault of the console: a brand card's refused removal, pressed on
// the cards' own page while the shell showed the Documents page, was read
// on the shell, where its reason is not; the cards show it.
TEST_F(SettingsWalkTest, ARefusalOnTheBrandCardsIsReadOnTheirPage)
{
    SettingsWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6528064553: inside:fill-invites@invites-read; op:remove-wordmark; op:letterhead; net:RefusedWithCode@wordmark-dark-record; op:remove-wordmark"));
}

} // namespace
} // namespace orvo::test
