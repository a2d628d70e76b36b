// A person's representation in the seeded walk (see support/SeededWalk.h),
// pressed on a contact's page of the Directory in the console's shell: the
// section's [ LINK REPRESENTATIVE ] and its editor (the contact searched and
// picked, the role and scope), an agent's [ CHANGE AGENT ] and its
// [ REMOVE AGENT ], a row's [ UNLINK ] confirmed, the section read again
// ("Try again", the window made active; at the settle also a linked person's
// record opened and left), another contact looked at and back,
// the module left and the window resized; under a colleague changing the same
// links on the stand-in, every network fault on the writes and the reads,
// the session's moves.
#include "representation/RepresentationFixture.h"
#include "representation/RepresentationWalkStore.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "directory/views/legacy/LegacyContactPageModel.h"

#include "support/NamedWalkTrace.h"
#include "support/SeededWalk.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QCoro/QCoroTimer>
#include <QJsonArray>
#include <QLineEdit>

namespace orvo::test {
namespace {

using namespace representation_walk;

// The subject a contact of the Directory's book with a manager (unlinked
// from its row) and an agent (changed or removed from its sheet), and
// another contact to look at meanwhile.
class RepresentationWalkFixture : public RepresentationSectionTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.representation";
        RepresentationSectionTest::SetUp();
        directory->representations.remove(uuidText(contact).toLower());
        contact = QUuid(addLegacy(QStringLiteral("Ines Calder")).value(QStringLiteral("id")).toString());
        QJsonObject record = recordWithManager(3);
        QJsonArray links = record.value(QStringLiteral("links")).toArray();
        links.append(agentLink(QStringLiteral("Jonas Weld")));
        record.insert(QStringLiteral("links"), links);
        directory->representations.insert(uuidText(contact).toLower(), record);
        other = QUuid(addLegacy(QStringLiteral("Noor Ellis")).value(QStringLiteral("id")).toString());
        QJsonObject empty = recordWithManager(1);
        empty.insert(QStringLiteral("links"), QJsonArray());
        directory->representations.insert(uuidText(other).toLower(), empty);
        ++directory->version;
        await(store->refreshContacts(true), kStandInFinishes);
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    RepresentationWalkStore walkStore()
    {
        return RepresentationWalkStore(*session, directory, contact, other, [this](int n) {
            const QString name = QStringLiteral("Rep %1 Brandt").arg(n);
            const QString email = QStringLiteral("rep%1@atlas.test").arg(n);
            addLegacy(name, email);
            return std::pair{name, email};
        });
    }

    QUuid other;
};

class RepresentationWalkTest : public RepresentationWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(RepresentationWalkTest, HoldsTheSixRules)
{
    RepresentationWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Representation, RepresentationWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class RepresentationWalkTraceTest : public RepresentationWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(RepresentationWalkTraceTest, Holds)
{
    RepresentationWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kFoundTraces[] = {
    // The colleague's rescope, drawn while a link was there, ran inside the
    // read after the link had gone and rescoped a link past the end (a crash).
    {"AColleagueRescopesNoLinkThatIsGone",
     "seed 491: net:release; net:release; colleague:rescope; net:LostThenCheckFails@link; net:release; op:reload; "
     "session:paused; op:reload; op:link; session:back; inside:rescope@read; op:link; op:unlink; op:reload; "
     "net:ServerErrorNotApplied@end; op:reload; net:Late@read; keychain:ok; net:AppliedThen504@end; op:reload; "
     "net:AppliedThen504@end; op:link; op:reload; net:RefusedWithCode@link"},
    // The operator's own unlink ended a link whose agent change was still
    // out: the change was saved, and the link gone by the operator's hand.
    // Replayed, an unlink or a change can also come where no link is shown
    // (the run drew it while one was): it took a link of none (a crash).
    {"AnAgentChangeTheOperatorUnlinkedBeforeItEnded",
     "seed 2874: op:link; colleague:rescope; keychain:ok; inside:rescope@link; op:reload; net:release; op:change-agent; "
     "inside:rescope@read; op:unlink; net:AppliedThen504@link; keychain:ok; op:reload; colleague:rescope; op:change-agent; "
     "op:reload; net:AppliedThenDropped@end; net:release; net:AppliedThenTimedOut@link; op:link; net:Late@read; op:reload; "
     "net:release; op:reload; net:AppliedThenReadFails@link; op:reload; session:back; op:reload; op:link; net:release; "
     "op:change-agent; net:AppliedThenReadFails@link; keychain:ok; op:unlink; op:reload; op:reload; op:change-agent; "
     "keychain:ok; op:reload; keychain:refusing; op:unlink"},
    // An unlink refused with a 500, its check read held: the agent change
    // pressed next (the section's store then, any link; on the page, the
    // agent's CHANGE AGENT beside the manager's UNLINK) moved the links on,
    // and the unlink, never applied, was rightly shown failed.
    {"AnUnlinkRefusedThenItsLinkReplaced",
     "seed 632: net:ServerErrorNotApplied@end; net:Late@read; op:unlink; op:change-agent"},
    // Another operator's rescope read again moved the Directory's generation
    // on: the load that followed joined the dropped read and ended with it,
    // the read it overtook answered for nothing, and the page kept its bar.
    {"AColleaguesChangeShowsOnceReadAgain", "seed 2: colleague:rescope"},
    // The operator's Try again after the session's last return met a
    // colleague's newer version: the copy shown until then matched for a
    // moment, the new version moved the record's key on and the section
    // showed its bar while it read again. Judged then, not once that read
    // had answered, the walk saw a bar for good.
    {"ATryAgainThatMeetsANewerVersionIsJudgedOnceItAnswers",
     "seed 1454: colleague:rescope; keychain:failsAfterReceipt/write; net:release; session:blip; op:remove-agent; "
     "session:blip; colleague:rescope; op:switch-contact; op:switch-contact; session:blip; op:leave; net:release; "
     "keychain:failsAfterReceipt/read; op:resize; op:leave; net:GateRecovering@link; op:leave; session:blip; keychain:ok; "
     "colleague:rescope; op:switch-contact; net:release; session:recovering; net:LostThenCheckFails@end; op:resize; "
     "session:back; op:leave; op:leave; colleague:rescope; session:recovering; op:leave"},
    // The session ended again, the shell's sign-in screen over the page: its
    // send, off until an address is typed, and the page's controls out of
    // sight under it were taken for the section's.
    {"TheSignInScreenOverThePageIsNotTheSection",
     "seed 191: op:resize; session:ended; op:resize; session:back; colleague:rescope; session:ended"},
    // The workspace made read-only under an agent change's sheet, its
    // removal's end unclear and the sheet back after a sign-in: the section
    // heard nothing of the new phase, and REMOVE AGENT stayed on.
    {"AReadOnlyWorkspaceReachesAnOpenAgentChange",
     "seed 1446: net:AppliedThen504@end; op:remove-agent; session:signInRequired; session:back; session:readOnly"},
    // The session lost with the focus on a contact's row: the contacts,
    // erased, gave way to their "not downloaded" panel, which the stack
    // handed the focus to; back from the sign-in the table showed again and
    // the focus stayed on the hidden panel.
    {"TheFocusOnTheContactsComesBackFromTheSignIn", "seed 3872619793: session:signInRequired; session:back; session:blip"},
    // An agent removal refused: its press put the confirmation away before
    // the write began, and that change was taken for its end, so the step
    // ended (and the refusal was judged) while the sheet still said SAVING.
    {"ARefusedRemovalIsJudgedOnceItsAnswerIsIn",
     "seed 7048767854: net:RefusedWithCode@end; stale:reload@leave; op:reload; op:resize; op:resize; session:back; "
     "op:switch-contact; op:remove-agent"},
    // A link's lost answer, its check failing: the session paused and the
    // operator looked at another contact and back meanwhile; the contacts
    // read on the way back landed after that and the list lost the row the
    // operator was on.
    {"TheContactsKeepTheirRowAcrossAPause",
     "seed 5778579041: session:storage; keychain:ok; session:back; net:LostThenCheckFails@link; session:paused; "
     "op:switch-contact; session:back"},
    // An unlink refused with the service's reason while the record's read
    // was out: a newer read the window's activation began wiped the reason
    // off the section.
    {"AnUnlinksRefusalOutlivesANewerRead", "seed 4323646296: net:RefusedWithCode@end; stale:reload@unlink@reload"},
};

INSTANTIATE_TEST_SUITE_P(Representation, RepresentationWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
