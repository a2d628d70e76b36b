// A discussion's change whose answer was lost, kept for its retry: the retry
// under the same id, checked first when opened again, and what becomes of
// text typed after it once it is made or did not go.
#include "communications/CommunicationsFixture.h"
#include "communications/ContextDiscussionStateFixture.h"

#include "support/WriteFaultMatrix.h"

#include "backend/TovelSessionGate.h"
#include "localbackend/Fault.h"

namespace orvo::test {
namespace {

using localbackend::Fault;

using write_fault_detail::postgrestError;

TEST_F(ContextDiscussionStateTest, LostAnswerKeepsTheOperationAndTheRetrySendsTheSameId)
{
    open("coast");
    store->setText(QStringLiteral("Ferry booked & paid"), {});
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    // The lost answer sends the session to recovering; the operator retries once it is back.
    sendLosingTheAnswer(Fault::applyThenDrop());
    ASSERT_TRUE(store->input().pending.has_value());
    EXPECT_EQ(store->notice(), QString::fromLatin1(ContextDiscussionState::kNeedsCheckingText));
    EXPECT_EQ(store->input().text, QStringLiteral("Ferry booked & paid"));
    EXPECT_FALSE(store->sendingNote().has_value());
    EXPECT_EQ(messagesWithBody(QStringLiteral("Ferry booked & paid")), 1);
    // Protected with its operation.
    EXPECT_TRUE(protectedInput(*store->journalScope())->pending.has_value());

    finish(store->perform());
    EXPECT_FALSE(store->input().pending.has_value());
    EXPECT_EQ(messagesWithBody(QStringLiteral("Ferry booked & paid")), 1) << "applied once";
    EXPECT_TRUE(store->input().text.isEmpty());
    QSet<QString> ids;
    for (const QJsonObject &call : standIn.callsOf(mutate))
        ids.insert(call.value("p_operation_id").toString());
    EXPECT_EQ(ids.size(), 1);
    EXPECT_FALSE(protectedInput(*store->journalScope())->pending.has_value());
}

// A kept note whose answer was lost, opened again from its protected copy
// (the discussion left and come back): its retry asks the backend first. A
// note already made is not sent again and is shown made; one not made goes,
// and a refusal of it ends the change with its own reason, the text kept.
TEST_F(ContextDiscussionStateTest, AKeptOperationOpenedAgainIsCheckedBeforeItIsSentAgain)
{
    struct Case
    {
        const char *name;
        bool made;
    };
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    for (const Case &c : {Case{"made", true}, Case{"not made, then refused", false}}) {
        SCOPED_TRACE(c.name);
        open("coast");
        const QString body = QStringLiteral("Kept & opened again: %1").arg(QLatin1String(c.name));
        store->setText(body, {});
        sendLosingTheAnswer(c.made ? Fault::applyThenDrop() : Fault::drop());
        ASSERT_TRUE(store->input().pending.has_value());
        const QUuid kept = store->input().pending->id;
        store->close();
        store = makeStore();
        open("coast");
        ASSERT_TRUE(store->input().pending.has_value());
        ASSERT_EQ(store->input().pending->id, kept);

        // Every send that reached the stand-in, answered by its handler or by a fault.
        const auto sends = [&] {
            const QList<localbackend::HttpRequest> log = standIn.requests();
            return std::count_if(log.begin(), log.end(), [&](const localbackend::HttpRequest &r) { return r.path.endsWith(mutate); });
        };
        const auto sent = sends();
        if (!c.made)
            standIn.addFault(StandIn::rpcMatch(mutate), Fault::respond(postgrestError(400, "P0001", "Refused here")));
        finish(store->perform());
        standIn.clearFaults();
        EXPECT_FALSE(store->input().pending.has_value());
        EXPECT_EQ(messagesWithBody(body), c.made ? 1 : 0);
        if (c.made) {
            EXPECT_EQ(sends(), sent) << "found made by the check, not sent again";
            EXPECT_TRUE(store->input().text.isEmpty());
        } else {
            EXPECT_EQ(sends(), sent + 1) << "found absent, sent once";
            EXPECT_EQ(store->input().text, body);
            EXPECT_NE(store->notice(), QString::fromLatin1(ContextDiscussionState::kUnsentRetainedText))
                << "the refusal's own reason: " << store->notice().value_or(QString()).toStdString();
        }
        store->close();
        store = makeStore();
    }
}

// A kept note or edit whose retry is made empties the composer or the editor
// of what it carried only: text typed there after it (the kept operation
// came back with its input) stays, and in the protected copy.
TEST_F(ContextDiscussionStateTest, AKeptChangeMadeLeavesTheTextTypedAfterIt)
{
    struct Case
    {
        const char *name;
        bool edit;
    };
    for (const Case &c : {Case{"note", false}, Case{"edit", true}}) {
        SCOPED_TRACE(c.name);
        open("coast");
        const QString kept = QStringLiteral("Kept %1").arg(QLatin1String(c.name));
        const QString later = QStringLiteral("Typed after the %1").arg(QLatin1String(c.name));
        if (c.edit) {
            store->setText(QStringLiteral("Own note to edit"), {});
            finish(store->send());
            ASSERT_TRUE(store->page());
            const auto own = std::find_if(store->page()->messages.begin(), store->page()->messages.end(),
                                          [](const ContextMessage &m) { return m.body == QStringLiteral("Own note to edit"); });
            ASSERT_NE(own, store->page()->messages.end());
            store->beginEdit(*own);
            store->setEditText(kept);
        } else {
            store->setText(kept, {});
        }
        sendLosingTheAnswer(Fault::applyThenDrop(), c.edit);
        ASSERT_TRUE(store->input().pending.has_value());

        const auto typed = [&c](const ContextSavedInput &input) {
            return c.edit ? input.editText.value_or(QString()) : input.text;
        };
        if (c.edit)
            store->setEditText(later);
        else
            store->setText(later, {});
        finish(store->perform());
        EXPECT_FALSE(store->input().pending.has_value());
        EXPECT_EQ(messagesWithBody(kept), 1);
        EXPECT_EQ(messagesWithBody(later), 0);
        EXPECT_EQ(typed(store->input()), later);
        const std::optional<ContextSavedInput> saved = protectedInput(*store->journalScope());
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(typed(*saved), later);
        EXPECT_FALSE(saved->pending.has_value());
        store->close();
    }
}

// A kept note or edit that did not go (its retry refused, or the review's
// check finding it absent) with other text typed after it: both stay in the
// composer or the editor, the kept text first, and in the protected copy. Only
// text that opens with the kept one holds it already: a short note standing
// inside the newer text still comes back.
TEST_F(ContextDiscussionStateTest, AKeptChangeThatDidNotGoComesBackBesideTheTextTypedAfterIt)
{
    struct Case
    {
        const char *name;
        bool edit;
        bool review;
        QString kept;
        QString later;
        QString shown;
    };
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    const QString kept = QStringLiteral("Kept & not sent");
    const QString later = QStringLiteral("Typed after it");
    const QString both = kept + QStringLiteral("\n\n") + later;
    const QString shortNote = QStringLiteral("Ferry at 9");
    const QString holdsIt = QStringLiteral("Moved: Ferry at 9 is now at 10");
    const QString goesOn = kept + QStringLiteral(" and typed on");
    const Case cases[] = {
        {"note, retry refused", false, false, kept, later, both},
        {"note, review finds it absent", false, true, kept, later, both},
        {"note inside the newer text", false, false, shortNote, holdsIt, shortNote + QStringLiteral("\n\n") + holdsIt},
        {"note typed on after", false, true, kept, goesOn, goesOn},
        {"edit, retry refused", true, false, kept, later, both},
        {"edit, review finds it absent", true, true, kept, later, both},
        {"edit inside the newer text", true, true, shortNote, holdsIt, shortNote + QStringLiteral("\n\n") + holdsIt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open("coast");
        const auto typed = [&c](const ContextSavedInput &input) {
            return c.edit ? input.editText.value_or(QString()) : input.text;
        };
        if (c.edit) {
            const QString own = QStringLiteral("Own note to edit: %1").arg(QLatin1String(c.name));
            store->setText(own, {});
            finish(store->send());
            ASSERT_TRUE(store->page());
            const auto message = std::find_if(store->page()->messages.begin(), store->page()->messages.end(),
                                              [&](const ContextMessage &m) { return m.body == own; });
            ASSERT_NE(message, store->page()->messages.end());
            store->beginEdit(*message);
            store->setEditText(c.kept);
        } else {
            store->setText(c.kept, {});
        }
        sendLosingTheAnswer(Fault::drop(), c.edit);
        ASSERT_TRUE(store->input().pending.has_value());
        if (c.edit)
            store->setEditText(c.later);
        else
            store->setText(c.later, {});
        if (c.review) {
            finish(store->settle());
        } else {
            standIn.addFault(StandIn::rpcMatch(mutate), Fault::respond(postgrestError(400, "P0001", "Refused here")));
            finish(store->perform());
            standIn.clearFaults();
        }
        EXPECT_FALSE(store->input().pending.has_value());
        EXPECT_EQ(messagesWithBody(c.kept), 0);
        EXPECT_EQ(typed(store->input()), c.shown);
        const std::optional<ContextSavedInput> saved = protectedInput(*store->journalScope());
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(typed(*saved), c.shown);
        store->close();
        store = makeStore();
    }
}

// The check finds a note whose answer was lost committed: the note is sent,
// shown from the page and no longer as on its way, and the thread goes on
// taking what its reads bring.
TEST_F(ContextDiscussionStateTest, ALostAnswerTheCheckFindsCommittedEndsTheNoteAndTheThreadKeepsReading)
{
    open("coast");
    const QString body = QStringLiteral("Committed though unanswered");
    store->setText(body, {});
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_mutate_context")), Fault::applyThenDrop());
    finish(store->send());
    standIn.clearFaults();
    AppState &app = session->appState();
    if (app.sessionGate() == TovelSessionGate::recovering)
        finish(app.handleRecovered());
    EXPECT_FALSE(store->input().pending.has_value()) << "the check settled it";
    EXPECT_EQ(messagesWithBody(body), 1);
    EXPECT_FALSE(store->sendingNote().has_value()) << "no longer on its way";
    const auto shows = [this](const QString &text) {
        return store->page() && std::any_of(store->page()->messages.begin(), store->page()->messages.end(),
                                            [&](const ContextMessage &m) { return m.body == text; });
    };
    EXPECT_TRUE(shows(body)) << "the page shows the note";

    colleagueWrites(99, QStringLiteral("A colleague answers"));
    finish(store->read());
    EXPECT_TRUE(shows(QStringLiteral("A colleague answers"))) << "a later read is applied";
}

} // namespace
} // namespace orvo::test
