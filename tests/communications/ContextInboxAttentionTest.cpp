// The inbox's mark-all-read against the stand-in: one saved operation, sent
// again unchanged until it is confirmed, protected in the test's keychain.
#include "communications/CommunicationsFixture.h"

#include "support/WriteFaultMatrix.h"
#include "communications/inbox/ContextInboxAttention.h"
#include "communications/ContextSignalBus.h"

#include <QSignalSpy>

namespace orvo::test {
namespace {

using localbackend::Fault;
using write_fault_detail::postgrestError;

class InboxAttentionTest : public DiscussionTest
{
protected:
    // The base goes first: the drafts and the session used here come from it.
    void SetUp() override
    {
        DiscussionTest::SetUp();
        attention = makeAttention(keychainInputHooks(*drafts));
    }
    void TearDown() override
    {
        // The attention is attached to the session's app state and writes through the drafts, so
        // it goes before the base takes those down.
        attention.reset();
        DiscussionTest::TearDown();
    }

    // What is returned is attached but not configured. It belongs to no operator or workspace
    // until configure has read the saved copy.
    std::unique_ptr<ContextInboxAttention> makeAttention(ContextInputHooks hooks)
    {
        auto made = std::make_unique<ContextInboxAttention>(std::move(hooks));
        made->attach(&session->appState());
        return made;
    }
    ContextTransport transport() { return directContextTransport(runs.manager().client().http()); }
    QString scope() { return ContextInboxAttention::scopeFor(actor(), tenant()); }
    void configured(ContextInboxAttention &on)
    {
        // Configuring reads the keychain and may finish later, so it is awaited before ready is
        // checked.
        await(on.configure(actor(), tenant()), kStandInFinishes);
        ASSERT_TRUE(on.ready());
    }
    void markAll(ContextInboxAttention &on) { await(on.markAllRead(transport()), kStandInFinishes); }

    // Mark-all-read operations the stand-in applied.
    int applied() const
    {
        int count = 0;
        for (const QJsonObject &receipt : std::as_const(data->receipts))
            count += receipt.contains(QStringLiteral("through")) ? 1 : 0;
        return count;
    }
    qint64 coastRead()
    {
        // The marks are kept per thread and reader, with both ids in lower case and a colon
        // between them. Where no mark exists yet the lookup gives an empty object, and the result
        // is 0.
        const QString key = lowerUuidText(localbackend::demo::demo_directory_detail::stableId(
                                QStringLiteral("communications/thread/coast")))
                          + QLatin1Char(':') + lowerUuidText(states.userId());
        return data->marks.value(key).value(QStringLiteral("read_sequence")).toInteger();
    }
    qint64 coastLatest() const
    {
        const QString thread = lowerUuidText(
            localbackend::demo::demo_directory_detail::stableId(QStringLiteral("communications/thread/coast")));
        // The highest sequence is searched for because the messages of all threads lie together in
        // the list. A thread without messages gives 0, the same as one never read.
        qint64 latest = 0;
        for (const QJsonObject &m : std::as_const(data->messages))
            if (m.value(QStringLiteral("thread_id")).toString() == thread)
                latest = std::max(latest, m.value(QStringLiteral("sequence")).toInteger());
        return latest;
    }

    std::unique_ptr<ContextInboxAttention> attention;
};

TEST_F(InboxAttentionTest, ConfirmedMarkReadsEveryConversationAndClearsTheSavedCopy)
{
    configured(*attention);
    EXPECT_FALSE(attention->pending());
    // Were the coast already read, the equality after the mark would hold without anything having
    // been done.
    ASSERT_LT(coastRead(), coastLatest()) << "the demo leaves the coast unread";
    // The bus is shared, so the spy is made just before the press and counts from there.
    QSignalSpy read(&ContextSignalBus::shared(), &ContextSignalBus::contextRead);

    markAll(*attention);

    EXPECT_EQ(applied(), 1);
    EXPECT_EQ(coastRead(), coastLatest());
    EXPECT_FALSE(attention->pending());
    EXPECT_FALSE(attention->busy());
    EXPECT_FALSE(attention->notice().has_value());
    EXPECT_EQ(read.count(), 1);
    const std::optional<ContextSavedInput> kept = protectedInput(scope());
    ASSERT_TRUE(kept.has_value()) << "the item is written back, never deleted";
    EXPECT_FALSE(kept->pending.has_value());
    // The index lists the saved items of this operator and workspace, so sign-out can find them
    // without knowing each key.
    EXPECT_TRUE(keychain.item(ContextDraftQueue::service(), ContextDraftQueue::indexKey(actor(), tenant())).has_value())
        << "listed for sign-out";
}

TEST_F(InboxAttentionTest, UnclearMarkOutlivesTheConsoleAndRetriesTheSameOperation)
{
    configured(*attention);
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_mark_conversations_read")), Fault::applyThenDrop());
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")),
                     Fault::respond(postgrestError(500, "XX000", "check failed")));
    QSignalSpy read(&ContextSignalBus::shared(), &ContextSignalBus::contextRead);

    markAll(*attention);
    standIn.clearFaults();
    // The lost answer sent the session to recovering; the operator retries once it is back.
    if (session->appState().sessionGate() == TovelSessionGate::recovering)
        await(session->appState().handleRecovered(), kStandInFinishes);

    EXPECT_TRUE(attention->pending());
    EXPECT_EQ(attention->notice(), QString::fromLatin1(ContextInboxAttention::kNotConfirmedText));
    // The rest of the console is told of the reading after a confirmation, so an unclear outcome
    // must not announce it.
    EXPECT_EQ(read.count(), 0);
    const std::optional<ContextSavedInput> kept = protectedInput(scope());
    ASSERT_TRUE(kept && kept->pending);
    EXPECT_EQ(kept->pending->action, QStringLiteral("mark_all_read"));
    // The saved copy names its workspace. A copy whose workspace differs from the one configured
    // is not accepted when it is read back.
    EXPECT_EQ(kept->pending->payload.value(QStringLiteral("tenant_id")), ContextValue(uuidText(tenant())));
    // The id is kept for comparison: the retry must go out under it, as that is how the service
    // knows an operation it has already applied.
    const QUuid saved = kept->pending->id;

    // The console starts again: the saved operation is offered at once.
    attention = makeAttention(keychainInputHooks(*drafts));
    configured(*attention);
    EXPECT_TRUE(attention->pending());
    markAll(*attention);

    EXPECT_FALSE(attention->pending());
    EXPECT_TRUE(data->receipts.contains(lowerUuidText(saved)));
    EXPECT_EQ(applied(), 1) << "the retry sent the saved id, applied once";
    EXPECT_EQ(read.count(), 1);
}

// A saved operation under this operator's and workspace's key names its
// workspace and kind: one naming another workspace, or of another kind, is
// no copy of this inbox's (a retry would send it there): unreadable, offered
// for discarding, never sent.
TEST_F(InboxAttentionTest, ASavedOperationOfAnotherWorkspaceOrKindIsNeverSent)
{
    const struct
    {
        const char *name;
        QString action;
        bool thisWorkspace; // the copy names this workspace
        bool ours;
    } cases[] = {
        {"this workspace's mark", QStringLiteral("mark_all_read"), true, true},
        {"another workspace's mark", QStringLiteral("mark_all_read"), false, false},
        {"another kind of operation", QStringLiteral("post"), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests add up over the rounds, so each round counts from where the last one ended.
        const qsizetype sentBefore = standIn.rpcRequests(QStringLiteral("orvo_tovel_mark_conversations_read")).size();
        ContextSavedInput input;
        input.pending = ContextPendingOperation{QUuid::createUuid(), c.action, {{QStringLiteral("tenant_id"), uuidText(c.thisWorkspace ? tenant() : QUuid::createUuid())}}};
        // The copy is put straight into the keychain under this inbox's own key, as if an earlier
        // run had left it there. The key is right in all three cases; what differs is the content.
        keychain.setItem(ContextDraftQueue::service(), scope(), input.toBody());
        attention = makeAttention(keychainInputHooks(*drafts));
        // The configured helper is not used, because it requires ready, and a copy that is not
        // this inbox's must leave it not ready.
        await(attention->configure(actor(), tenant()), kStandInFinishes);
        EXPECT_EQ(attention->pending(), c.ours);
        EXPECT_EQ(attention->unreadable(), !c.ours);
        // The press is made in each case. For the workspace's own copy it sends the saved
        // operation; for the others it must stop before the service and leave the notice.
        markAll(*attention);
        const qsizetype sent = standIn.rpcRequests(QStringLiteral("orvo_tovel_mark_conversations_read")).size() - sentBefore;
        EXPECT_EQ(sent, c.ours ? 1 : 0);
        if (!c.ours) {
            EXPECT_EQ(attention->notice(), QString::fromLatin1(ContextInboxAttention::kUnreadableText));
            // Discarding is enough to make the inbox ready; no second configure is needed. Nothing
            // is pending afterwards, so the foreign operation is gone.
            await(attention->discardUnreadable(), kStandInFinishes);
            EXPECT_TRUE(attention->ready());
            EXPECT_FALSE(attention->pending());
        }
    }
}

TEST_F(InboxAttentionTest, ReceiptIsDoneEvenWhenTheClearFailsAndTheCopyIsClearedLater)
{
    configured(*attention);
    QSignalSpy read(&ContextSignalBus::shared(), &ContextSignalBus::contextRead);
    // The operation is protected (pending from then on), then the keychain refuses the clear.
    const QMetaObject::Connection refuse = QObject::connect(attention.get(), &WorkspaceStore::changed, attention.get(), [&] {
        // The handler runs at each change. The first time pending is true the operation has
        // already been written, so refusing from here on hits the later clear and not the
        // protecting write.
        if (attention->pending())
            keychain.setWritesRefused(true);
    });

    markAll(*attention);

    EXPECT_EQ(applied(), 1);
    // What is offered and what is stored differ on purpose here: the keychain still holds the
    // operation, but the receipt has settled it, so the operator sees neither a retry nor a
    // notice.
    EXPECT_FALSE(attention->pending()) << "a receipt is success";
    EXPECT_FALSE(attention->notice().has_value());
    EXPECT_EQ(read.count(), 1);
    std::optional<ContextSavedInput> kept = protectedInput(scope());
    ASSERT_TRUE(kept && kept->pending) << "the clear failed";

    // The handler goes first; left in place, it could refuse writes again at a later change.
    QObject::disconnect(refuse);
    keychain.setWritesRefused(false);
    // Configuring the same pair while ready does nothing, so the reset is needed to have the saved
    // copy read again.
    attention->reset();
    configured(*attention);
    EXPECT_FALSE(attention->pending()) << "a confirmed operation is not offered again";
    kept = protectedInput(scope());
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->pending.has_value()) << "cleared at the next configuration";
    EXPECT_EQ(applied(), 1);
}

TEST_F(InboxAttentionTest, DefiniteRefusalEndsTheOperationWithItsReason)
{
    configured(*attention);
    data->canRead = false;

    markAll(*attention);

    EXPECT_EQ(applied(), 0);
    EXPECT_FALSE(attention->pending());
    ASSERT_TRUE(attention->notice().has_value());
    // The wording of the reason is left open; it must not be the sentence for an unclear outcome.
    EXPECT_NE(*attention->notice(), QString::fromLatin1(ContextInboxAttention::kNotConfirmedText));
    const std::optional<ContextSavedInput> kept = protectedInput(scope());
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->pending.has_value());
}

TEST_F(InboxAttentionTest, ConfigurationReadsTheSavedOperationOncePerPair)
{
    // No operator: nothing is read or written.
    await(attention->configure(std::nullopt, tenant()), kStandInFinishes);
    EXPECT_FALSE(attention->ready());
    // A press without an operator must end before anything is protected. The keychain is therefore
    // empty altogether, without even an index.
    markAll(*attention);
    EXPECT_TRUE(keychain.items().empty());

    configured(*attention);
    // The epoch tells one configuration from the next. If it is unchanged after the second call,
    // that call did not start over and calls under way would still count as current.
    const qint64 epoch = attention->epoch();
    await(attention->configure(actor(), tenant()), kStandInFinishes);
    EXPECT_EQ(attention->epoch(), epoch) << "the same pair while ready";

    // Two workspaces keep separate items.
    const QUuid other = QUuid::createUuid();
    EXPECT_NE(ContextInboxAttention::scopeFor(actor(), other), scope());

    // An unreadable item: not ready, the notice says so, and only its
    // discard lets the operator mark again.
    keychain.setItem(ContextDraftQueue::service(), scope(), "not json");
    // Without the reset the pair would still be ready, and the damaged item would not be read.
    attention->reset();
    await(attention->configure(actor(), tenant()), kStandInFinishes);
    EXPECT_FALSE(attention->ready());
    EXPECT_TRUE(attention->unreadable());
    EXPECT_EQ(attention->notice(), QString::fromLatin1(ContextInboxAttention::kUnreadableText));
    await(attention->discardUnreadable(), kStandInFinishes);
    // Here the item is removed altogether, unlike after a confirmed mark, where it is written back
    // without its operation.
    EXPECT_FALSE(keychain.item(ContextDraftQueue::service(), scope()).has_value());
    EXPECT_TRUE(attention->ready());
    EXPECT_FALSE(attention->unreadable());
    EXPECT_FALSE(attention->notice().has_value());

    // A keychain that cannot be read: not ready, nothing to discard.
    keychain.setUnavailable();
    attention->reset();
    await(attention->configure(actor(), tenant()), kStandInFinishes);
    EXPECT_FALSE(attention->ready());
    // An item that could not be reached is not known to be damaged. Offering to discard it could
    // throw away a good operation.
    EXPECT_FALSE(attention->unreadable());
    EXPECT_EQ(attention->notice(), QString::fromLatin1(ContextInboxAttention::kNotOpenedText));
    keychain.setAvailable();
    // The next pages of the same opening do not ask the keychain again; the
    // operator's own ask does, and the action is possible once it answers.
    EXPECT_TRUE(attention->unopened());
    await(attention->configure(actor(), tenant()), kStandInFinishes);
    EXPECT_FALSE(attention->ready());
    await(attention->readAgain(), kStandInFinishes);
    EXPECT_TRUE(attention->ready());
    EXPECT_FALSE(attention->unopened());
    EXPECT_FALSE(attention->notice().has_value());
}

TEST_F(InboxAttentionTest, UnprotectedMarkSendsNothing)
{
    configured(*attention);
    // The refusal starts after configuring, so the inbox is ready and the write that protects the
    // operation is what fails. Nothing may be sent without that copy, since a lost answer could
    // not be followed up after a restart.
    keychain.setWritesRefused(true);
    markAll(*attention);
    EXPECT_EQ(attention->notice(), QString::fromLatin1(ContextInboxAttention::kNotProtectedText));
    EXPECT_FALSE(attention->pending());
    EXPECT_FALSE(attention->busy());
    EXPECT_EQ(applied(), 0);
    // pending() is false because nothing was sent, yet the saved input still holds the operation
    // with its id. The next attempt goes out under that id and does not make a new one.
    const std::optional<QUuid> first = attention->saved().pending ? std::optional(attention->saved().pending->id) : std::nullopt;
    ASSERT_TRUE(first);

    keychain.setWritesRefused(false);
    markAll(*attention);
    EXPECT_TRUE(data->receipts.contains(lowerUuidText(*first))) << "the same id on the next attempt";
}

// While the saved action is protected in a slow keychain the press is under
// way: the inbox shows it busy at once, and a second press starts nothing.
TEST_F(InboxAttentionTest, APressWhileItsActionIsProtectedIsBusyAndASecondStartsNothing)
{
    DelayedKeychain slow(keychain, std::chrono::milliseconds(150));
    ContextDraftQueue queue(slow);
    std::unique_ptr<ContextInboxAttention> slowAttention = makeAttention(keychainInputHooks(queue));
    configured(*slowAttention);
    // Requests are counted as well as applied marks: a second request under the same id would be
    // applied once and go unnoticed in the receipts.
    const auto sent = [this] {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requests())
            count += request.path.endsWith(QLatin1String("/orvo_tovel_mark_conversations_read"));
        return count;
    };
    const qsizetype before = sent();

    // Started sets the call going without waiting for it, so the next line runs while the 150 ms
    // write is still out. Busy is what keeps the second press from starting.
    Started first(slowAttention->markAllRead(transport()));
    EXPECT_TRUE(slowAttention->busy()) << "busy from the press, not from the keychain's answer";
    Started second(slowAttention->markAllRead(transport()));
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());

    EXPECT_EQ(sent() - before, 1);
    EXPECT_EQ(applied(), 1);
    EXPECT_FALSE(slowAttention->busy());
    EXPECT_FALSE(slowAttention->pending());
    slowAttention.reset();
    // Journal calls may still be running after the attention has gone. They use the queue and the
    // slow keychain, which end with this test, so the count has to reach zero first.
    waitUntil([] { return EditorialJournal::callsInFlight() == 0; }, kStandInFinishes);
}

// A press that first clears the kept copy of a mark already done: the inbox
// reset (signed out, another workspace) while that clear is out, the press
// ends there. No mark is sent or kept for the workspace left: back in it,
// nothing is offered as unfinished.
TEST_F(InboxAttentionTest, ResetWhileTheDoneCopyIsClearedLeavesNoMarkSentOrKept)
{
    DelayedKeychain slow(keychain, std::chrono::milliseconds(150));
    ContextDraftQueue queue(slow);
    std::unique_ptr<ContextInboxAttention> slowAttention = makeAttention(keychainInputHooks(queue));
    configured(*slowAttention);
    // Done, but the keychain refused the clear: the next press clears it first.
    const QMetaObject::Connection refuse =
        QObject::connect(slowAttention.get(), &WorkspaceStore::changed, slowAttention.get(), [&] {
            // Writes are refused from the moment the operation is protected, so the mark is
            // confirmed while its saved copy stays behind.
            if (slowAttention->pending())
                keychain.setWritesRefused(true);
        });
    await(slowAttention->markAllRead(transport()), kStandInFinishes);
    QObject::disconnect(refuse);
    keychain.setWritesRefused(false);
    ASSERT_EQ(applied(), 1);
    // The press below takes the path under test only if the finished operation is still stored.
    const std::optional<ContextSavedInput> kept = protectedInput(scope());
    ASSERT_TRUE(kept && kept->pending) << "the clear failed";
    const auto sent = [this] {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requests())
            count += request.path.endsWith(QLatin1String("/orvo_tovel_mark_conversations_read"));
        return count;
    };
    const qsizetype before = sent();

    // This press starts by clearing the old copy, which takes the slow keychain 150 ms. The reset
    // comes right after it, before that write can answer and before a new operation has been made.
    Started press(slowAttention->markAllRead(transport()));
    ASSERT_TRUE(slowAttention->busy());
    slowAttention->reset();
    // The press is still waited for. What counts is what it does when the clear answers: it has to
    // notice the reset and end without sending.
    ASSERT_TRUE(press.finish());

    EXPECT_EQ(sent(), before);
    EXPECT_EQ(applied(), 1);
    EXPECT_FALSE(slowAttention->busy());
    EXPECT_FALSE(slowAttention->pending());
    EXPECT_FALSE(slowAttention->notice().has_value());
    const std::optional<ContextSavedInput> left = protectedInput(scope());
    ASSERT_TRUE(left);
    // The clear already under way lands all the same, so the old operation is gone too.
    // Configuring again then reads a copy with nothing in it to offer.
    EXPECT_FALSE(left->pending.has_value()) << "no new mark kept after the reset";
    configured(*slowAttention);
    EXPECT_FALSE(slowAttention->pending());
    EXPECT_EQ(sent(), before);
    slowAttention.reset();
}

TEST_F(InboxAttentionTest, ResetDuringTheCallDropsItsCompletion)
{
    configured(*attention);
    // The answer is held back for 300 ms, which gives the reset time to come between the request
    // and its completion.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_mark_conversations_read")),
                     Fault::delay(std::chrono::milliseconds(300)));
    QSignalSpy read(&ContextSignalBus::shared(), &ContextSignalBus::contextRead);
    Started call(attention->markAllRead(transport()));
    // Protected and sent: the call is out.
    ASSERT_TRUE(waitUntil([&] { return attention->busy() && attention->pending(); }, kStandInFinishes));

    attention->reset();
    // Busy ends with the reset itself, not with the late answer.
    EXPECT_FALSE(attention->busy());
    ASSERT_TRUE(call.finish());

    // The call has run to its end by now, so these checks show that its completion was dropped: it
    // sets no notice, brings no operation back and announces no reading for a workspace that has
    // been left.
    EXPECT_FALSE(attention->notice().has_value());
    EXPECT_FALSE(attention->pending());
    EXPECT_EQ(read.count(), 0);
}

} // namespace
} // namespace orvo::test
