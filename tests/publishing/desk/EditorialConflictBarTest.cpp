// The conflict bar offscreen against the stand-in: its row for each state of
// a pending change, reached through real refusals and lost answers, and what
// each press settles.
#include "publishing/EditorialDeskFixture.h"

#include "editorial/EditorialMutation.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/screens/desk/EditorialConflictBar.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <memory>

namespace orvo::test {
namespace {

class ConflictBarTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        view = std::make_unique<EditorialDeskViewState>(EditorialDeskInputs{});
    }
    // The bar's row as captions, "(off)" marking a disabled button; the
    // board instruction as "text".
    static QStringList row(EditorialConflictBar &bar)
    {
        // New buttons show once the event loop runs; the old ones go then too.
        QApplication::processEvents();
        // An empty list and "hidden" are different results: the first is a bar on show without
        // buttons or instruction, the second a bar that is not shown.
        QStringList out;
        if (bar.isHidden())
            return {QStringLiteral("hidden")};
        // Children come in tree order, so the expected lists fix the order of the buttons as well
        // as their captions.
        for (QWidget *child : bar.findChildren<QWidget *>()) {
            // isHidden() covers the child itself and the parent test the containers above it. For
            // a direct child the parent is the bar, and the walk then goes on up to its window, so
            // the window must have been shown or the row reads as empty.
            if (child->isHidden() || !child->parentWidget()->isVisibleTo(&bar))
                continue;
            // Other labels, the notice among them, are left out of the row, which is why a bar
            // with just a notice gives an empty list.
            if (auto *button = qobject_cast<QAbstractButton *>(child))
                out.append(button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (off)")));
            else if (child->objectName() == QLatin1String("instruction"))
                out.append(QStringLiteral("text"));
        }
        return out;
    }
    // Gives null when no button with that caption is showing. It does not run the event loop, so
    // newly built buttons need a row() call or a wait first.
    static QAbstractButton *button(EditorialConflictBar &bar, const QString &caption)
    {
        for (QAbstractButton *b : bar.buttons())
            if (b->text() == caption && b->isVisibleTo(&bar))
                return b;
        return nullptr;
    }
    void refuseAsStale() { refuse(EditorialDeskState::kMutateProcedure, QStringLiteral("PT409"), QStringLiteral("stale_revision")); }
    // A failed ASSERT here leaves this helper but not the calling test, which runs on.
    void settle() { ASSERT_TRUE(waitUntil([&] { return !desk().writing(); }, kStandInFinishes)); }

    std::unique_ptr<EditorialDeskViewState> view;
};

TEST_F(ConflictBarTest, RowFollowsThePendingChange)
{
    loaded();
    QWidget window;
    auto *bar = new EditorialConflictBar(desk(), *view, &window);
    // The window owns the bar and deletes it at the end of the test.
    window.show();
    EXPECT_EQ(row(*bar), QStringList{QStringLiteral("hidden")}) << "no notice, no bar";

    desk().showNotice(QStringLiteral("Your change is saved."));
    EXPECT_EQ(row(*bar), QStringList{}) << "a notice without a pending change stands alone";
    EXPECT_EQ(bar->noticeLabel()->text(), QStringLiteral("Your change is saved."));

    // Refused as changed meanwhile: apply waits for the review.
    data->entries[0].insert(QStringLiteral("revision"), 5);
    EXPECT_FALSE(mutate("archive_entry", archiveAda(1)));
    ASSERT_TRUE(desk().conflict());
    EXPECT_EQ(row(*bar), (QStringList{"[ CHECK CHANGE ]", "[ REVIEW LATEST ]", "[ APPLY MY CHANGES ] (off)",
                                     "[ KEEP CURRENT VERSION ]"}));
    EXPECT_EQ(button(*bar, QStringLiteral("[ APPLY MY CHANGES ]"))->toolTip(),
              QStringLiteral("Review the latest version first."));
    button(*bar, QStringLiteral("[ REVIEW LATEST ]"))->click();
    ASSERT_TRUE(waitUntil([&] { return desk().conflictReviewed(); }, kStandInFinishes));
    EXPECT_EQ(row(*bar), (QStringList{"[ CHECK CHANGE ]", "[ REVIEW LATEST ]", "[ APPLY MY CHANGES ]",
                                     "[ KEEP CURRENT VERSION ]"}));
    button(*bar, QStringLiteral("[ APPLY MY CHANGES ]"))->click();
    ASSERT_TRUE(waitUntil([&] { return !desk().pending() && !desk().writing(); }, kStandInFinishes));
    EXPECT_TRUE(archived(kDeskEntryAda));

    // A board move in conflict cannot be re-applied from here.
    refuseAsStale();
    EXPECT_FALSE(mutate("board_place", {{QStringLiteral("id"), id(kDeskCandidate)}}));
    ASSERT_TRUE(desk().conflict());
    // The instruction takes the place of the apply button, so the row has no way to send the move
    // again.
    EXPECT_EQ(row(*bar), (QStringList{"[ CHECK CHANGE ]", "[ REVIEW LATEST ]", "text", "[ KEEP CURRENT VERSION ]"}));
    button(*bar, QStringLiteral("[ KEEP CURRENT VERSION ]"))->click();
    ASSERT_TRUE(waitUntil([&] { return !desk().pending() && !desk().writing(); }, kStandInFinishes));
    EXPECT_EQ(row(*bar), QStringList{}) << "only the store's closing notice";

    // Outcome unknown: retry sends the same operation again.
    const auto down = localbackend::HttpResponse::json(500, QJsonObject{{"code", "XX000"}, {"message", "down"}});
    standIn.addFault(rpc(EditorialDeskState::kMutateProcedure), localbackend::Fault::respond(down));
    // Read afresh because the archive applied above also wrote this entry; with a current revision
    // the 500 answer is what makes the change fail.
    const qint64 revision = entryRow(kDeskEntryAda)->value(QStringLiteral("revision")).toInteger();
    EXPECT_FALSE(mutate("restore_entry", archiveAda(revision)));
    recoverIfNeeded();
    if (!desk().pending())
        load();
    ASSERT_TRUE(desk().pending());
    // Taken before the retry, since the pending change and its id are gone once it succeeds.
    const QString sentId = lowerUuidText(desk().pending()->id);
    EXPECT_EQ(row(*bar), (QStringList{"[ CHECK CHANGE ]", "[ RETRY ]", "[ KEEP CURRENT VERSION ]"}));

    // While it is written the bar is gone.
    standIn.addFault(rpc(EditorialDeskState::kMutateProcedure),
                     localbackend::Fault::delay(std::chrono::milliseconds(200)));
    // The 200 ms delay keeps the write open long enough for the wait below to see writing() true.
    button(*bar, QStringLiteral("[ RETRY ]"))->click();
    ASSERT_TRUE(waitUntil([&] { return desk().writing(); }, kStandInFinishes));
    EXPECT_TRUE(bar->isHidden());
    settle();
    // The same id in the last call shows that retry repeated the first operation and did not
    // create a second one.
    EXPECT_EQ(lastCall(EditorialDeskState::kMutateProcedure).value(QStringLiteral("p_operation_id")).toString(), sentId);
    EXPECT_FALSE(archived(kDeskEntryAda));
    EXPECT_FALSE(desk().pending());
}

// Covers a change that the service has applied but the desk could not confirm. mutate() returns
// false although the entry is archived, so sending it again would be wrong and the row has neither
// retry nor apply.
TEST_F(ConflictBarTest, SavedButNotReadBackOffersOnlyCheckAndKeep)
{
    loaded();
    QWidget window;
    auto *bar = new EditorialConflictBar(desk(), *view, &window);
    window.show();
    // The write lands; the read after it does not, and no saved copy stands in.
    desk().localStore = {};
    const auto down = localbackend::HttpResponse::json(500, QJsonObject{{"code", "XX000"}, {"message", "down"}});
    localbackend::Fault failing = localbackend::Fault::respond(down);
    failing.count = localbackend::Fault::kPersistent;
    // The fault is persistent, so repeated reads fail too until it is removed by its id. It has to
    // go before the check is pressed, because that press must be able to read the desk.
    const quint64 fault = standIn.addFault(rpc(EditorialDeskState::kContributorsProcedure), failing);
    EXPECT_FALSE(mutate("archive_entry", archiveAda(1)));
    EXPECT_TRUE(archived(kDeskEntryAda));
    ASSERT_TRUE(desk().saved());
    EXPECT_EQ(row(*bar), (QStringList{"[ CHECK CHANGE ]", "[ KEEP CURRENT VERSION ]"}));
    standIn.removeFault(fault);
    button(*bar, QStringLiteral("[ CHECK CHANGE ]"))->click();
    ASSERT_TRUE(waitUntil([&] { return !desk().pending(); }, kStandInFinishes));
    EXPECT_EQ(desk().notice(), QStringLiteral("Your change is saved."));
}

// Saved input that no longer reads back (not JSON, or the shape of another
// version) never holds the desk: it opens live, says so, and offers erasing
// the item after a question; until then nothing is written over it.
TEST_F(ConflictBarTest, UnreadableSavedInputIsOfferedForDiscardingAfterAQuestion)
{
    // One unreadable item: the name for the trace, the suffix added to scope() to form its
    // keychain key, and the raw bytes stored there.
    struct Case
    {
        const char *name;
        QString suffix;
        QByteArray item;
    };
    loaded();
    ASSERT_TRUE(desk().access() && desk().access()->tenantId && desk().access()->actorId);
    // A change that reads as one but was kept for another workspace or
    // operator under this desk's key is none of this desk's: never sent.
    const QUuid stranger{QStringLiteral("a1000000-0000-4000-8000-0000000000ff")};
    // Encodes a well-formed change, so the owner is the sole reason to reject it. The cases swap
    // the tenant or the actor for the stranger and keep the other as the desk's own, showing that
    // one mismatch is enough.
    const auto keptFor = [](const QUuid &tenant, const QUuid &actor) {
        return EditorialMutation::encode(EditorialMutation::create(
            tenant, actor, QStringLiteral("story_archive"), {{QStringLiteral("id"), EditorialJSON::string(QStringLiteral("kept-elsewhere"))}}));
    };
    const QList<Case> cases{
        {"pending change, not JSON", QString(), QByteArrayLiteral("{not json")},
        {"pending change, older shape", QString(), QByteArrayLiteral("{\"version\":1,\"change\":\"archive\"}")},
        {"booking review, older shape", QStringLiteral(":booking-review"), QByteArrayLiteral("[1,2]")},
        {"pending change of another workspace", QString(), keptFor(stranger, *desk().access()->actorId)},
        {"pending change of another operator", QString(), keptFor(*desk().access()->tenantId, stranger)},
    };
    // Without a parent the bar is its own window. The same bar serves all the cases, so it must
    // follow the desk through each reset and load.
    EditorialConflictBar bar(desk(), *view);
    bar.show();
    const QString discard = QStringLiteral("[ DISCARD SAVED CHANGE ]");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The item is stored before the reset and load, so that this load is the one that finds
        // it.
        runs.keychain.setItem(EditorialJournal::service(), scope() + c.suffix, c.item);
        desk().reset(false, true);
        load();
        EXPECT_EQ(desk().phase(), EditorialLoad::loaded);
        EXPECT_FALSE(desk().usingSavedCopy()) << "the live desk is shown";
        EXPECT_EQ(desk().notice(), QString::fromLatin1(EditorialDeskState::kUnreadableInputText));
        EXPECT_FALSE(desk().canWrite()) << "nothing is written over the saved item unseen";
        EXPECT_FALSE(desk().pending());
        EXPECT_EQ(row(bar), QStringList{discard});
        load();
        EXPECT_EQ(row(bar), QStringList{discard}) << "the next read keeps the offer";

        // Cancelled: the item stays.
        button(bar, discard)->click();
        ASSERT_TRUE(bar.discardConfirmation().isPresented());
        ASSERT_NE(bar.discardConfirmation().sheet(), nullptr);
        bar.discardConfirmation().sheet()->card()->cancelButton()->click();
        // The stored bytes must be unchanged after cancelling, and the desk still refuses writes.
        EXPECT_EQ(journal(c.suffix), c.item);
        EXPECT_FALSE(desk().canWrite());

        button(bar, discard)->click();
        ASSERT_NE(bar.discardConfirmation().sheet(), nullptr);
        bar.discardConfirmation().sheet()->card()->confirmButton()->click();
        // Writing becoming possible again marks the end of the discard; the keychain is checked
        // after that.
        ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
        EXPECT_FALSE(journal(c.suffix)) << "erased from the keychain";
        EXPECT_FALSE(desk().notice());
        // Hidden rather than empty, because the notice went together with the item.
        EXPECT_EQ(row(bar), QStringList{QStringLiteral("hidden")});
    }
    // Checked after the loop, so it covers all the cases, including the two well-formed changes
    // that could have been sent.
    EXPECT_TRUE(standIn.rpcRequests(QString::fromLatin1(EditorialDeskState::kMutateProcedure)).isEmpty())
        << "no kept change was sent";
}

} // namespace
} // namespace orvo::test
