// The session's protected discussion input goes with a sign-out and stays
// through a reconnect or a failed load.
#include "communications/CommunicationsFixture.h"

#include "appstate/AppStateTestAccess.h"
#include "communications/screens/CommunicationsRegistration.h"
#include "communications/inbox/ContextInboxAttention.h"
#include "communications/views/ContextDiscussionView.h"
#include "localbackend/realtime/RealtimeService.h"

namespace orvo::test {
namespace {

class DraftSignOutTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        me = states.userId();
        ASSERT_FALSE(me.isNull());
        drafts = std::make_unique<ContextDraftQueue>(runs.keychain);
        ASSERT_EQ(static_cast<KeychainStore *>(&runs.keychain), &session->appState().auth().keychain());
        ContextSavedInput input;
        input.text = QStringLiteral("Half a note");
        for (const QString &key : {draftKey(me), ContextInboxAttention::scopeFor(me, tenant()), draftKey(other)})
            await(drafts->writeNow(input, key), kStandInFinishes);
    }
    void TearDown() override
    {
        drafts.reset();
        DemoWorkspaceTest::TearDown();
    }

    static QUuid tenant() { return localbackend::demo::tenantId(); }
    static QString draftKey(const QUuid &who)
    {
        return uuidText(who) + QLatin1Char(':') + uuidText(tenant()) + QStringLiteral(":editorial_story:draft");
    }
    ContextTransport sessionTransport() const
    {
        return directContextTransport(session->appState().auth().manager().client().http());
    }
    // The coast story's thread as `make` makes it, shown; none when its input never became ready.
    std::unique_ptr<ContextDiscussionView> shownThread(const ConversationThreadMaker &make) const
    {
        std::unique_ptr<ContextDiscussionView> view(
            make({{QStringLiteral("editorial_story"), demoStory("coast")}, me, tenant(), std::nullopt, std::nullopt,
                  ContextDiscussionPresentation::embedded},
                 nullptr));
        view->resize(480, 640);
        view->show();
        if (!waitUntil(
                [&] {
                    return view->store().phase() == ContextDiscussionState::Phase::loaded && view->store().inputReady();
                },
                kStandInFinishes))
            return nullptr;
        return view;
    }
    bool kept(const QString &key) const { return runs.keychain.item(ContextDraftQueue::service(), key).has_value(); }

    QUuid me;
    const QUuid other = QUuid::createUuid();
    std::unique_ptr<ContextDraftQueue> drafts;
};

TEST_F(DraftSignOutTest, ReconnectAndFailedLoadKeepTheDrafts)
{
    AppState &state = session->appState();
    state.setSessionGate(TovelSessionGate::signInRequired);
    state.setSessionGate(TovelSessionGate::open);
    AppStateTestAccess::setPhase(state, AppPhase::error(QStringLiteral("Loading failed")));
    session->disappear();
    QCoreApplication::processEvents();

    EXPECT_TRUE(kept(draftKey(me)));
    EXPECT_TRUE(kept(ContextInboxAttention::scopeFor(me, tenant())));
}

TEST_F(DraftSignOutTest, SignOutErasesTheOperatorsDrafts)
{
    await(session->appState().signOut(), kStandInFinishes);
    EXPECT_TRUE(kept(draftKey(me))) << "erased with the session, not before";
    // The shell takes the session off screen once signed out.
    session->disappear();

    EXPECT_TRUE(waitUntil([&] { return !kept(draftKey(me)); }, kStandInFinishes));
    EXPECT_FALSE(kept(ContextInboxAttention::scopeFor(me, tenant())));
    EXPECT_FALSE(kept(ContextDraftQueue::indexKey(me, tenant())));
    EXPECT_TRUE(kept(draftKey(other))) << "another operator's input is theirs";
}

// A first note typed as the operator signs out, before its protected copy
// was written (the copy waits 0.18 s after the last key): the sign-out's
// erase runs before the views close and before that copy is due; nothing of
// the note may be written for the signed-out operator after it, neither by
// the copy due nor by the view closing, in their workspace's keychain. Also
// when the server ended the session while the note was typed and the
// operator then signs out from the sign-in screen.
TEST_F(DraftSignOutTest, AFirstNoteTypedAsTheOperatorSignsOutDoesNotOutliveTheSignOut)
{
    const struct
    {
        const char *what;
        bool serverEndsTheSessionFirst;
    } ways[] = {{"the operator signs out", false}, {"the server ends the session, then the operator signs out", true}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        AppState &state = session->appState();
        std::unique_ptr<ContextDiscussionView> view = shownThread(sessionThreadMaker(state, sessionTransport()));
        ASSERT_TRUE(view);
        const QString key = view->store().journalScope().value_or(QString());
        ASSERT_FALSE(key.isEmpty());
        ASSERT_FALSE(kept(key)) << "a first note: no copy yet";
        view->store().setText(QStringLiteral("A first note"), {});

        if (way.serverEndsTheSessionFirst)
            await(state.handleTerminalLoss(), kStandInFinishes);
        await(state.signOut(), kStandInFinishes);
        // The shell takes the session off screen, then its views go.
        session->disappear();
        view.reset();
        EXPECT_FALSE(waitUntil([&] { return kept(key); }, ContextDraftQueue::kScheduleDelay * 5))
            << "the note's copy outlived the sign-out";
        EXPECT_FALSE(kept(ContextDraftQueue::indexKey(me, tenant())));
        EXPECT_TRUE(kept(draftKey(other))) << "another operator's input is theirs";

        // Signed in again, the operator's drafts are protected as before.
        workspace.clear();
        states.clear();
        runs.clear();
        standIn.installDemo();
        session = &workspace.open();
        me = states.userId();
    }
    // Signed in again through the same keychain: the new session's views
    // protect what is typed as before.
    AppState &state = session->appState();
    std::unique_ptr<ContextDiscussionView> view(
        sessionThreadMaker(state, directContextTransport(state.auth().manager().client().http()))(
            {{QStringLiteral("editorial_story"), demoStory("coast")}, me, tenant(), std::nullopt, std::nullopt,
             ContextDiscussionPresentation::embedded},
            nullptr));
    view->show();
    ASSERT_TRUE(waitUntil(
        [&] { return view->store().phase() == ContextDiscussionState::Phase::loaded && view->store().inputReady(); },
        kStandInFinishes));
    view->store().setText(QStringLiteral("After signing in again"), {});
    const QString key = view->store().journalScope().value_or(QString());
    EXPECT_TRUE(waitUntil([&] { return kept(key); }, kStandInFinishes));
}

// A thread view still held as its session's state goes, its note's
// protected copy not yet due: the copy is written as the session ends, and
// nothing the view does after reaches the keychain, which may go next (a
// later keychain at its address is another's).
TEST_F(DraftSignOutTest, ANoteStillDueAsTheSessionEndsIsWrittenAndTheKeychainLeftAlone)
{
    // The maker holds the session's queue past the session, as any holder of a thread's maker may.
    ConversationThreadMaker make = sessionThreadMaker(session->appState(), sessionTransport());
    std::unique_ptr<ContextDiscussionView> view = shownThread(make);
    ASSERT_TRUE(view);
    const QString key = view->store().journalScope().value_or(QString());
    ASSERT_FALSE(key.isEmpty());
    view->store().setText(QStringLiteral("A note still due"), {});
    ASSERT_FALSE(kept(key)) << "the copy waits after the last key";

    workspace.clear();
    states.clear();
    ASSERT_TRUE(kept(key)) << "the copy still due went with the session";
    EXPECT_EQ(ContextSavedInput::fromBody(*runs.keychain.item(ContextDraftQueue::service(), key)).text,
              QStringLiteral("A note still due"));

    const auto before = runs.keychain.items();
    view->store().setText(QStringLiteral("Typed after the session"), {});
    view.reset();
    EXPECT_FALSE(waitUntil([&] { return runs.keychain.items() != before; }, ContextDraftQueue::kScheduleDelay * 5))
        << "the keychain was reached after its session went";
}

TEST_F(DraftSignOutTest, TheSessionsThreadViewsShareOneQueue)
{
    // Two entries of one record on two screens, each with its own maker as the
    // desk makes one per button: what the first has still scheduled is what
    // the second reads, not the older copy in the keychain.
    AppState &state = session->appState();
    const ContextTransport transport = directContextTransport(state.auth().manager().client().http());
    const ContextDiscussionView::Inputs inputs{{QStringLiteral("editorial_story"), demoStory("coast")},
                                               me,
                                               tenant(),
                                               std::nullopt,
                                               std::nullopt,
                                               ContextDiscussionPresentation::embedded};
    const auto opened = [&](const ConversationThreadMaker &make) {
        std::unique_ptr<ContextDiscussionView> view(make(inputs, nullptr));
        view->resize(480, 640);
        view->show();
        EXPECT_TRUE(waitUntil(
            [&] {
                return view->store().phase() == ContextDiscussionState::Phase::loaded && view->store().inputReady();
            },
            kStandInFinishes));
        return view;
    };
    std::unique_ptr<ContextDiscussionView> first = opened(sessionThreadMaker(state, transport));
    first->store().setText(QStringLiteral("The newer note"), {});
    std::unique_ptr<ContextDiscussionView> second = opened(sessionThreadMaker(state, transport));
    EXPECT_EQ(second->store().input().text, QStringLiteral("The newer note"));

    // Written through the same queue, the key is in the operator's index: the
    // sign-out takes it.
    const QString key = first->store().journalScope().value_or(QString());
    ASSERT_FALSE(key.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return kept(key); }, kStandInFinishes));
    first.reset();
    second.reset();
    await(state.signOut(), kStandInFinishes);
    session->disappear();
    EXPECT_TRUE(waitUntil([&] { return !kept(key); }, kStandInFinishes));
}

// The inbox's and the desk's thread views hear the operator's signals, not
// only the poll: a change on their signal rows reads the discussion again.
TEST_F(DraftSignOutTest, TheSessionsThreadViewsListenForTheOperatorsSignals)
{
    AppState &state = session->appState();
    const ContextTransport transport = directContextTransport(state.auth().manager().client().http());
    std::unique_ptr<ContextDiscussionView> view(sessionThreadMaker(state, transport)(
        {{QStringLiteral("editorial_story"), demoStory("coast")}, me, tenant(), std::nullopt, std::nullopt,
         ContextDiscussionPresentation::conversation},
        nullptr));
    view->resize(480, 640);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == ContextDiscussionState::Phase::loaded; },
                          kStandInFinishes));
    EXPECT_TRUE(view->store().listening()) << "a channel for the operator's signals";
    const qsizetype reads = standIn.callsOf(QStringLiteral("orvo_tovel_read_context")).size();
    ASSERT_TRUE(waitUntil(
        [&] {
            return standIn.realtime().pushPostgresChange(QStringLiteral("public"), QStringLiteral("orvo_context_user_signals"),
                                                         QStringLiteral("INSERT"), QJsonObject{{"user_id", uuidText(me)}})
                   > 0;
        },
        kStandInFinishes));
    EXPECT_TRUE(waitUntil([&] { return standIn.callsOf(QStringLiteral("orvo_tovel_read_context")).size() > reads; },
                          kStandInFinishes))
        << "the signal reads again";
}

// The views that share the queue close while its write of a listed item is
// still at a slow keychain (a recovery or a sign-out rebuilding the session):
// the write ends as it began, and lands.
TEST_F(DraftSignOutTest, AQueueClosedWhileItsWriteIsAtTheKeychainLetsTheWriteEnd)
{
    DelayedKeychain slow(runs.keychain, std::chrono::milliseconds(120));
    auto queue = std::make_unique<ContextDraftQueue>(slow);
    ContextSavedInput input;
    input.text = QStringLiteral("Typed as the views closed");
    const QString key = uuidText(me) + QLatin1Char(':') + uuidText(tenant()) + QStringLiteral(":editorial_story:late");
    QCoro::Task<void> writing = queue->writeNow(input, key);
    QCoreApplication::processEvents();
    queue.reset();
    bool ended = false;
    QCoro::Task<void> running = [](QCoro::Task<void> task, bool &done) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const std::exception &) {
        }
        done = true;
    }(std::move(writing), ended);
    ASSERT_TRUE(waitUntil([&] { return ended; }, kStandInFinishes));
    EXPECT_TRUE(kept(key));
}

// The keychain misses the index's read once, then fails one removal: the
// erase asks again, and nothing is left. A removal that keeps failing leaves
// the index naming what is left, so the next erase takes it.
TEST_F(DraftSignOutTest, AnEraseMetByAMissedReadOrAFailedRemovalLeavesNothingUnfound)
{
    const QString index = ContextDraftQueue::indexKey(me, tenant());
    runs.keychain.failNextReads(1);
    await(drafts->erase(me, tenant()), kStandInFinishes);
    EXPECT_FALSE(kept(draftKey(me))) << "the index read again";
    EXPECT_FALSE(kept(index));

    ContextSavedInput input;
    input.text = QStringLiteral("Typed again");
    const auto typeAgain = [&] {
        await(drafts->writeNow(input, draftKey(me)), kStandInFinishes);
        await(drafts->writeNow(input, ContextInboxAttention::scopeFor(me, tenant())), kStandInFinishes);
    };
    typeAgain();
    runs.keychain.failNextRemovals(1);
    await(drafts->erase(me, tenant()), kStandInFinishes);
    EXPECT_FALSE(kept(draftKey(me))) << "the failed removal asked again";
    EXPECT_FALSE(kept(ContextInboxAttention::scopeFor(me, tenant())));
    EXPECT_FALSE(kept(index));

    typeAgain();
    runs.keychain.failNextRemovals(ContextDraftQueue::kEraseReads);
    await(drafts->erase(me, tenant()), kStandInFinishes);
    const bool leftOne = kept(draftKey(me)) || kept(ContextInboxAttention::scopeFor(me, tenant()));
    EXPECT_TRUE(leftOne) << "one removal kept failing";
    EXPECT_TRUE(kept(index)) << "the index still names what is left";
    await(drafts->erase(me, tenant()), kStandInFinishes);
    EXPECT_FALSE(kept(draftKey(me)));
    EXPECT_FALSE(kept(ContextInboxAttention::scopeFor(me, tenant())));
    EXPECT_FALSE(kept(index));
    EXPECT_TRUE(kept(draftKey(other))) << "another operator's input is theirs";
}

// The index reads as something else (damaged, an older shape): the items
// this queue wrote are still found and go with the sign-out.
TEST_F(DraftSignOutTest, AnEraseOverADamagedIndexTakesTheItemsItWrote)
{
    ContextSavedInput input;
    input.text = QStringLiteral("Typed before the index was damaged");
    await(drafts->writeNow(input, draftKey(me)), kStandInFinishes);
    await(drafts->writeNow(input, ContextInboxAttention::scopeFor(me, tenant())), kStandInFinishes);
    runs.keychain.setItem(ContextDraftQueue::service(), ContextDraftQueue::indexKey(me, tenant()),
                          QByteArray("\x01not an index", 14));
    await(drafts->erase(me, tenant()), kStandInFinishes);
    EXPECT_FALSE(kept(draftKey(me)));
    EXPECT_FALSE(kept(ContextInboxAttention::scopeFor(me, tenant())));
    EXPECT_FALSE(kept(ContextDraftQueue::indexKey(me, tenant())));
    EXPECT_TRUE(kept(draftKey(other))) << "another operator's input is theirs";
}

} // namespace
} // namespace orvo::test
