// A letter save whose answer was lost after it was made, pressed again once
// the operator edited it: the earlier save is settled before anything else
// goes out, so the stand-in ends with one letter, the operator's, holding
// every field as edited.
#include "publishing/letters/PublishingStateFixture.h"

#include "support/Await.h"
#include "localbackend/Fault.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QSet>

namespace orvo::test {
namespace {

const QString kLostIssueProcedure = QStringLiteral("orvo_verify_issue_credential");
const QString kLostAmendProcedure = QStringLiteral("orvo_verify_update_credential");

TEST_F(PublishingStateTest, AnEditedRetryOfALostSaveLeavesOneLetterAsEdited)
{
    const struct
    {
        const char *what;
        bool amending;   // an amendment of a letter issued before, else a new letter
        bool checkReads; // the lost save's own check reads the letters (else it fails once)
        bool viaLetterhead = false; // the composer held under the letterhead and back before the edit
    } cases[] = {
        // The check finds the letter made, which may be a colleague's: the operator keeps it.
        {"an issue whose check finds the letter", false, true},
        {"an issue whose check could not read", false, false},
        // Still the same composer and letter: the earlier issue is settled as before.
        {"an issue whose check could not read, the letterhead opened over it", false, false, true},
        {"an amendment whose check could not read", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        load();
        store->openComposer(LORSheetMode::issue(), validDraft(QStringLiteral("Bo Ray")));
        std::optional<QUuid> amended;
        if (c.amending) {
            ASSERT_TRUE(run(store->submit(context(), LORSheetMode::issue())));
            ASSERT_TRUE(waitUntil([&] { return !store->composer().rendering; }, kStandInFinishes));
            ASSERT_TRUE(store->selectedCredential());
            amended = store->selectedCredential()->id;
            store->beginAmend(*store->selectedCredential());
            store->editDraft([](LORDraft &d) { d.bodyText = QStringLiteral("Amended & kept"); });
        }
        const LORSheetMode mode = amended ? LORSheetMode::amend(*amended) : LORSheetMode::issue();
        QSet<QString> before;
        for (const QJsonObject &letter : std::as_const(documents->letters))
            before.insert(letter.value(QStringLiteral("id")).toString().toLower());
        const qsizetype issues = standIn.rpcRequests(kLostIssueProcedure).size();

        const quint64 lost =
            standIn.addFault(StandIn::rpcMatch(c.amending ? kLostAmendProcedure : kLostIssueProcedure), localbackend::Fault::applyThenDrop());
        const quint64 unread =
            c.checkReads ? 0
                         : standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
                                            localbackend::Fault::status(503));
        EXPECT_FALSE(run(store->submit(context(), mode)));
        standIn.removeFault(lost);
        if (unread)
            standIn.removeFault(unread);
        ASSERT_TRUE(store->sheetMode) << "the typed letter stays";
        if (c.viaLetterhead) {
            store->openLetterheadOverComposer(context());
            ASSERT_TRUE(store->holdsComposerForLetterhead());
            ASSERT_TRUE(waitUntil([&] { return !store->stationery().loading; }, kStandInFinishes));
            store->closeLetterhead();
            ASSERT_TRUE(store->sheetMode) << "back to the letter as typed";
        }

        store->editDraft([](LORDraft &d) {
            d.projectTitle = QStringLiteral("Silk");
            d.signatoryTitle = QStringLiteral("Head of Casting");
        });
        // Pressed while the letters still cannot be read: the earlier save
        // cannot be told, so nothing goes out and what was typed stays.
        const qsizetype amendments = standIn.rpcRequests(kLostAmendProcedure).size();
        const quint64 stillUnread = standIn.addFault(
            localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
            localbackend::Fault::status(503).persistent());
        EXPECT_FALSE(run(store->submit(context(), mode)));
        standIn.removeFault(stillUnread);
        const qsizetype lostIssues = c.amending ? 0 : 1;
        EXPECT_EQ(standIn.rpcRequests(kLostIssueProcedure).size(), issues + lostIssues);
        EXPECT_EQ(standIn.rpcRequests(kLostAmendProcedure).size(), amendments) << "nothing sent while it cannot be told";
        EXPECT_TRUE(store->composer().issueError);
        ASSERT_TRUE(store->sheetMode);
        EXPECT_EQ(store->composer().draft.projectTitle, QStringLiteral("Silk"));

        bool saved = run(store->submit(context(), mode));
        if (store->matchingLetterOffered()) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(standIn.rpcRequests(kLostIssueProcedure).size(), issues + lostIssues) << "nothing issued while the choice waits";
            run(store->keepMatchingLetter(context()));
            saved = !store->sheetMode;
        }
        EXPECT_TRUE(saved) << store->composer().issueError.value_or(QString()).toStdString();
        EXPECT_EQ(standIn.rpcRequests(kLostIssueProcedure).size(), issues + lostIssues) << "issued once at most";

        QList<QJsonObject> made;
        for (const QJsonObject &letter : std::as_const(documents->letters)) {
            if (!before.contains(letter.value(QStringLiteral("id")).toString().toLower()))
                made.append(letter);
        }
        ASSERT_EQ(made.size(), c.amending ? 0 : 1) << "one press, one letter";
        const QJsonObject *mine =
            amended ? localbackend::procedure_kit::rowWithId(documents->letters, amended->toString(QUuid::WithoutBraces).toLower())
                    : &made.first();
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine->value(QStringLiteral("project_title")).toString(), QStringLiteral("Silk"));
        EXPECT_EQ(mine->value(QStringLiteral("signatory_title")).toString(), QStringLiteral("Head of Casting"));
        EXPECT_EQ(mine->value(QStringLiteral("bearer_name")).toString(), QStringLiteral("Bo Ray"));
        if (c.amending)
            EXPECT_EQ(mine->value(QStringLiteral("body_text")).toString(), QStringLiteral("Amended & kept"));
        ASSERT_TRUE(waitUntil([&] { return !store->composer().rendering; }, kStandInFinishes));
    }
}

} // namespace
} // namespace orvo::test
