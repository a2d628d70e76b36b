// The Directory's contacts in the seeded walk (see support/SeededWalk.h): the
// contact form's sheet opened in the console's shell ([ + CONTACT ], a
// contact's EDIT), every field it sends typed key by key, its save pressed
// once or twice, closed with Escape and reopened, a switch of contact, the
// module left and come back to, the window resized; the star and the book's
// reads; under a colleague editing the same contacts, every network fault on
// the writes and the reads, the session's moves.
#include "directory/walk/DirectoryContactWalk.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

using namespace directory_contact_walk;


class DirectoryWalkFixture : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.directory";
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

class DirectoryContactWalkTest : public DirectoryWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(DirectoryContactWalkTest, HoldsTheSixRules)
{
    DirectoryContactWalkStore walked(standIn, *store, directory, *screens);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Directory, DirectoryContactWalkTest, ::testing::ValuesIn(walkSeeds(24)));

// Faults the walk found, each replayed from its trace.
class DirectoryContactWalkTraceTest : public DirectoryWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(DirectoryContactWalkTraceTest, Holds)
{
    DirectoryContactWalkStore walked(standIn, *store, directory, *screens);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundTraces[] = {
    // A colleague changed fields of a contact the operator then edited from
    // the book as read before: the save wrote every field back over theirs.
    {"ColleaguesFieldsKept",
     "seed 5: op:open-new; op:save; session:signInRequired; colleague:edit-field; keychain:ok; op:open-contact; "
     "session:back; op:reload; op:star; op:reload; colleague:star; net:ReadFails@book-page; colleague:edit-field; "
     "op:open-new; op:reload; op:open-contact; net:Late@contact-read; colleague:edit-field; keychain:ok; net:release; "
     "op:save-twice"},
    // Not a fault of the store: a save held while a read was late sent the
    // field typed into the form meanwhile; the walk took it for one not typed.
    {"TypedWhileTheSaveWasOut",
     "seed 167: op:star-member; op:reload; net:SaysNo@update; net:AppliedThen504@member-star; op:reload; "
     "session:signInRequired; inside:star-member@contact-read; op:star-member; keychain:failsOnce; op:star-member; "
     "op:open-contact; session:back; session:signInRequired; session:back; op:reload; net:Late@dietary-read; "
     "op:open-contact; inside:edit-field@member-star; op:type; keychain:refusing; net:release; op:save; op:type; "
     "session:recovering"},
    // The form's save off as the workspace turned read-only, its reason only in the line beside it.
    {"TheFormsSaveSaysWhyItIsOff",
     "seed 8: op:open-contact; net:release; op:save-twice; net:Late@member-read; inside:star-member@member-star; "
     "session:recovering; op:open-contact; op:open-new; session:back; net:release; op:reload; op:reload; op:reload; "
     "keychain:failsOnce; keychain:ok; inside:star-member@update; colleague:edit-field; session:readOnly"},
    {"TheNewContactsCreateSaysWhyItIsOff",
     "seed 12: op:open-new; op:type; session:paused; net:release; op:resize; net:RefusedWithCode@create; session:back; "
     "op:resize; net:ServerErrorNotApplied@member-star; inside:star@member-star; op:type-every-field; op:reload; "
     "inside:edit-field@update; op:close; op:type; op:star; inside:edit-field@member-star; op:star-member; session:readOnly"},
    // The session paused with a form open: its save stayed on, without a reason.
    {"SaveOffWhilePaused", "seed 12: op:open-contact; op:open-new; session:paused"},
    // A form opened while the workspace was read-only kept that flag: once
    // the workspace could be written again, what was typed could not be saved.
    {"AFormOpenedReadOnlySavesOnceWritable", "seed 1: session:readOnly; op:open-new; session:back"},
    // A book read that ended while the session was paused stayed the book's
    // running load for good: every later reload answered at once, reading nothing.
    {"BookReadsAgainAfterAPause",
     "seed 26: op:open-new; colleague:star; op:star; net:Late@contact-read; op:type-every-field; op:open-new; "
     "op:save-twice; op:open-new; net:AppliedThenDropped@create; op:open-contact; net:ReadFails@contact-read; "
     "session:paused; net:SaysNo@create; net:ReadFails@book-page; net:Late@dietary-read; op:save; op:reload; op:save; "
     "net:ReadFails@book-page; colleague:star; op:type-every-field; keychain:refusing; op:open-new; op:save"},
    // Not a fault of the store: the member's star pressed as a late read was
    // let go, while another read was held; the walk judged the mark shown at
    // once before its write had ended.
    {"AMemberStarIsJudgedOnceItsWriteEnded",
     "seed 171: op:open-new; op:star-member; op:type-every-field; op:type-every-field; op:star-member; "
     "op:save-twice; op:star; colleague:star; net:ReadFails@book-page; op:star-member; net:ReadFails@book-page; "
     "colleague:star-member; net:Late@member-read; op:open-new; colleague:star-member; op:type; op:star; op:star; "
     "net:release; colleague:star; net:AppliedThenDropped@member-star; op:star; op:type; op:close; op:star-member; "
     "op:star; keychain:refusing; op:star; net:Late@book-page; net:ServerErrorNotApplied@member-star; keychain:ok; "
     "op:reload; net:release"},
    // Not a fault of the store: a save held until after the operator typed
    // the same fields again; the walk asked the form for what the save sent.
    {"TypedAgainWhileTheSaveWasOut",
     "seed 167: op:star-member; op:reload; net:SaysNo@update; net:AppliedThen504@member-star; op:reload; "
     "session:signInRequired; inside:star-member@contact-read; op:star-member; keychain:failsOnce; op:star-member; "
     "op:open-contact; session:back; session:signInRequired; session:back; op:reload; net:Late@dietary-read; "
     "op:open-contact; inside:edit-field@member-star; op:type; keychain:refusing; net:release; op:save; op:type; "
     "session:recovering; keychain:ok; op:type; op:type; inside:star-member@dietary-read; op:type; op:save; "
     "op:type; op:type-every-field; keychain:refusing; op:reload; session:back"},
    // A new contact's create applied with its answer lost and its check
    // failing: the book read after it held the contact, and the next press
    // took that book for the one before the create, found nothing new and
    // made the contact a second time.
    {"ALostCreateIsCheckedAgainstTheBookBeforeItsFirstPress",
     "seed 367: net:release; op:open-new; net:release; keychain:ok; net:ServerErrorNotApplied@member-star; "
     "op:type-every-field; keychain:refusing; net:LostThenCheckFails@update; op:save-twice; "
     "net:AppliedThenCheckFails@update; net:Late@member-read; op:close; op:open-new; op:save; op:star; op:reload; "
     "net:release; net:AppliedThenCheckFails@create; op:star; op:reload; colleague:star; op:star-member; "
     "net:release; op:open-contact; net:release; op:open-contact; op:save; session:back; op:reload; "
     "colleague:edit-field; op:save-twice; op:star; op:star-member; op:reload; net:release; op:star-member; "
     "op:open-new; op:save-twice; net:release; op:star-member; colleague:star; keychain:failsOnce; session:back; "
     "net:Late@contact-read; net:AppliedThenCheckFails@member-star; op:reload; colleague:star-member; op:type"},
    {"ALostCreateIsCheckedAgainstTheBookBeforeItsFirstPressAfterASignIn",
     "seed 507: colleague:star-member; net:RefusedWithCode@create; session:readOnly; op:reload; session:back; "
     "net:RefusedWithCode@update; op:open-new; keychain:ok; colleague:star; op:star-member; op:save-twice; "
     "op:type-every-field; op:open-contact; op:close; keychain:refusing; net:RefusedWithCode@member-star; "
     "net:ServerErrorNotApplied@member-star; net:release; net:LostThenCheckFails@create; "
     "net:AppliedThenCheckFails@update; inside:star@update; colleague:star-member; net:ReadFails@book-page; "
     "net:AppliedThenCheckFails@create; op:star-member; op:star-member; colleague:star; op:open-new; "
     "keychain:failsOnce; session:recovering; net:release; keychain:refusing; op:reload; keychain:refusing; "
     "op:type; session:back; op:star; op:type-every-field; net:release; session:back; op:save-twice; session:back; "
     "inside:star-member@book-page; op:type; net:LostThenCheckFails@create; op:star; net:ReadFails@member-read; "
     "net:AppliedThen504@member-star"},
    // Not a fault of the store: a save held while the session recovered
    // ended after a later form's save on the same contact had sent a field
    // typed there; the walk took that field for one this save changed.
    {"ALaterFormsFieldIsNotThisSavesLoss",
     "seed 601: op:star; op:open-new; op:reload; op:type; net:ErrorWithoutSuccess@update; "
     "net:AppliedThen504@member-star; op:open-contact; op:open-contact; net:AppliedThen504@create; op:star-member; "
     "inside:star-member@update; session:signInRequired; session:back; op:type; net:Late@dietary-read; op:save; "
     "net:ReadFails@book-page; op:reload; colleague:edit-field; net:RefusedWithCode@member-star; op:close; "
     "op:open-contact; op:type; op:open-contact; net:ServerErrorNotApplied@member-star; keychain:ok; keychain:ok; "
     "op:close; keychain:failsOnce; net:GateRecovering@member-star; net:Late@member-read; op:open-contact; "
     "op:close; op:reload; op:reload; op:open-contact; op:save-twice; colleague:star; net:GateRecovering@update; "
     "op:reload; op:open-contact; op:type; keychain:ok; op:save; colleague:star; net:release"},
    // A new contact's create lost with its check's read failing; the last
    // name retyped and pressed again: the press counted as another create,
    // sent unchecked, and the contact was made twice.
    {"ALostCreateIsSettledBeforeARetypedDraftGoes",
     "seed 3326: net:GateRecovering@update; op:open-new; session:readOnly; op:open-contact; op:type-every-field; "
     "keychain:ok; op:type; op:star; net:ServerErrorNotApplied@create; op:star-member; net:Late@dietary-read; op:save; "
     "op:type; session:back; net:AppliedThenCheckFails@create; session:readOnly; inside:star@member-star; "
     "net:GateRecovering@member-star; net:AppliedThenDropped@update; colleague:edit-field; op:type; "
     "net:ServerErrorNotApplied@member-star; colleague:star; net:release; op:reload; session:back; op:open-contact; "
     "op:open-contact; net:Late@dietary-read; op:type-every-field; op:type-every-field; inside:edit-field@create; "
     "op:save; keychain:ok; net:GateRecovering@member-star; op:star; op:open-new; op:save-twice; op:star; "
     "op:type-every-field; net:LostThenCheckFails@update; net:AppliedThenTimedOut@member-star; "
     "net:ReadFails@member-read; op:star; session:back; session:readOnly; op:star; net:AppliedThenTimedOut@update"},
    // The member's record was being read as the session ended: its page
    // stood "loading" for good, and a click on the member's row read
    // nothing (seed 455).
    {"AMemberReadTheSessionDroppedIsReadAgain",
     "seed 455: net:Late@member-read; op:star-member; session:signInRequired; op:close; op:star-member; "
     "stale:reload@star-member; session:ended; net:AppliedThenTimedOut@create; session:back; op:star-member"},
    // The last sign-in again moved a focused button's record out of the
    // window its focus ring hung in: the ring's layer went with that window
    // and the next change of the button used it (seed 1059, a crash).
    {"AFocusRingsLayerGoneWithItsWindowIsNotUsed",
     "seed 1059: session:ended; op:star-member; colleague:edit-field; net:AppliedThenDropped@create; op:resize; "
     "net:ErrorWithoutSuccess@create; op:leave-and-back; op:star; session:back; keychain:failsAfterReceipt/read; "
     "colleague:edit-field; session:readOnly; net:ServerErrorNotApplied@create; net:release; op:resize; "
     "op:leave-and-back; op:star-member; op:star; net:ServerErrorNotApplied@create; op:resize; colleague:star-member; "
     "op:leave-and-back; colleague:star-member; stale:reload@star-member; session:back; stale:reload@resize; "
     "colleague:star-member; op:reload; session:ended; op:reload; net:GateRecovering@member-star; "
     "stale:reload@leave-and-back; net:AppliedThenTimedOut@member-star; op:reload; colleague:edit-field; session:back"},
    // The session lost while a contact's record was open: a part its sync
    // made and showed at once started a read whose change synced the record
    // again inside that pass, which went on over a record no longer there
    // (seed 1461, a crash).
    {"ARecordSyncedAgainWhileItsPartsShowRunsAfterThePass",
     "seed 1461: net:AppliedThenCheckFails@create; op:star; op:open-contact; op:close; net:RefusedWithCode@dietary-save; "
     "op:resize; keychain:ok; colleague:star; colleague:star; net:release; op:reload; op:resize; colleague:edit-field; "
     "op:reload; op:open-new; op:resize; op:leave-and-back; net:SaysNo@update; op:star-member; colleague:star-member; "
     "op:leave-and-back; op:reload; op:dietary; colleague:star-member; session:signInRequired"},
    // A colleague's contact equal to a new one, made as the operator's create
    // arrived, its answer lost: the form asks whose it is, never takes it for
    // the operator's; the operator answers (made: keep it; not made: another
    // beside it). Before, the colleague's contact was taken as made.
    {"AColleaguesEqualContactBesideALostCreateIsTheOperatorsToAnswer",
     "seed 9101: op:open-new; op:type-every-field; lost:create-equal@LostWhileAnotherChanges@create; op:save; "
     "op:type; op:answer-found; op:reload"},
    {"AColleaguesEqualContactBesideAMadeLostCreateIsTheOperatorsToAnswer",
     "seed 9102: op:open-new; op:type-every-field; lost:create-equal@AppliedThen504@create; op:save; op:type; "
     "op:answer-found; op:reload"},
};

INSTANTIATE_TEST_SUITE_P(Directory, DirectoryContactWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
