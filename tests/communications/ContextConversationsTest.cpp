// The conversations inbox against the stand-in: its page, paging, opening a
// conversation, what a failed read keeps and what a late answer may not
// replace; the panel offscreen.
#include "communications/CommunicationsFixture.h"

#include "support/ScreenRefresh.h"
#include "backend/BackendFailureText.h"
#include "backend/TovelSessionGate.h"
#include "workspace/WorkspaceWrites.h"
#include "support/ThemeScreenshots.h"
#include "support/WriteFaultMatrix.h"

#include "communications/inbox/ContextConversations.h"
#include "communications/ContextSignalBus.h"
#include "communications/views/ContextConversationsPanel.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpResponse;
using write_fault_detail::postgrestError;

// Shared ground for the inbox tests. A test either builds the whole panel with makePanel() and
// drives the inbox the panel owns, or takes a bare inbox from makeInbox() when no widget matters.
// Rows in `data` are what the backend answers from, so a test changes `data` first and then reads
// again.
class ConversationsTest : public DiscussionTest
{
protected:
    void TearDown() override
    {
        // The panel goes before the base fixture is torn down, because its inbox and conversation
        // views were built from what that fixture supplies. A test that made no panel leaves the
        // pointer null, and deleting null does nothing.
        delete panel;
        DiscussionTest::TearDown();
    }

    // The panel over an inbox of the test, its conversations over stores of the test.
    ContextConversations &makePanel()
    {
        panel = new ContextConversationsPanel(
            makeInbox(),
            [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
                // Runs when the panel needs a conversation view, so each view gets a store from
                // its own makeStore() call.
                return new ContextDiscussionView(std::move(inputs), makeStore(), parent);
            },
            [this](const ContextDestination &destination) { routed.append(destination); }, nullptr);
        // The reference points into the panel, so it is good only while the panel lives.
        return panel->store();
    }

    // Runs a page read to its end, so a test may check the inbox on the next line without waiting.
    void load(ContextConversations &inbox) { finish(inbox.loadInbox()); }
    void resolve(ContextConversations &inbox, const char *thread)
    {
        // The pointer carries a thread and no message, so the lookup is for the conversation as a
        // whole.
        finish(inbox.resolveDestination(ContextPointer{demoThread(thread), std::nullopt}));
    }

    // The titles in page order. No page and an empty page both give an empty list, so a test that
    // must tell them apart asks inbox() itself.
    static QStringList titles(const ContextConversations &inbox)
    {
        QStringList out;
        if (inbox.inbox())
            for (const ContextInboxItem &item : inbox.inbox()->items)
                out.append(item.title);
        return out;
    }

    // `count` more discussions the operator follows, each with one message,
    // the newest first.
    void followMore(int count)
    {
        // Each round adds four linked records: a subject, its thread, one message and the
        // operator's mark. Times count down from minute 59, so i = 0 is at 10:59 and i = 40 at
        // 10:19. Keep count at 60 or below: i = 60 would give minute -1, which is no valid time.
        for (int i = 0; i < count; ++i) {
            const QString thread = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const QString subject = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // The index is padded to two digits, so the fifth subject is "Story 04".
            data->subjects.append(QJsonObject{{"tenant_id", lowerUuidText(tenant())},
                                              {"subject_type", "editorial_story"},
                                              {"subject_id", subject},
                                              {"title", QStringLiteral("Story %1").arg(i, 2, 10, QLatin1Char('0'))},
                                              {"kind", "Story"}});
            // The thread finds its subject by type and id together, so both must match the record
            // above.
            data->threads.append(QJsonObject{{"id", thread},
                                             {"tenant_id", lowerUuidText(tenant())},
                                             {"subject_type", "editorial_story"},
                                             {"subject_id", subject},
                                             {"audience", "internal"},
                                             {"audience_revision", 1},
                                             {"number", 1},
                                             {"grants", QJsonArray{}}});
            data->messages.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                              {"thread_id", thread},
                                              {"sequence", 1},
                                              {"revision", 1},
                                              {"actor_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                              {"actor_kind", "operator"},
                                              {"actor_name", "Rhea Vance"},
                                              {"body", "News"},
                                              // In the future, so newer than the demo's.
                                              {"created_at", QStringLiteral("2099-01-01T10:%1:00.000Z").arg(59 - i, 2, 10, QLatin1Char('0'))},
                                              {"mentions", QJsonArray{}},
                                              {"reactions", QJsonObject{}}});
            // The mark's key is the thread id, a colon and the operator's id. Following is what
            // puts the discussion in the list, and read_sequence 1 equals the only message's
            // sequence, so these rows add nothing to the unread count.
            data->marks.insert(thread + QLatin1Char(':') + lowerUuidText(actor()),
                               QJsonObject{{"read_sequence", 1}, {"following", true}});
        }
    }

    // Turns null by itself if the panel is destroyed elsewhere, so deleting it again in TearDown
    // stays harmless.
    QPointer<ContextConversationsPanel> panel;
    // What the panel asked to have opened in the desk, in order; the route callback records it
    // instead of navigating.
    QList<ContextDestination> routed;
};

// Follows one panel through three lists: discussions, private conversations, and discussions again
// once nothing is followed. Both the inbox state and the rows drawn from it are checked.
TEST_F(ConversationsTest, ListsFollowedDiscussionsAndPrivateConversationsWithTheirUnreadCounts)
{
    ContextConversations &inbox = makePanel();
    load(inbox);
    ASSERT_TRUE(inbox.inbox());
    // Newest message first; only what the operator follows.
    EXPECT_EQ(titles(inbox), (QStringList{QStringLiteral("The Northern Coast"), QStringLiteral("Spring cover partnership"),
                                          QStringLiteral("Inside the Ateliers")}));
    // Two colleagues' messages after the coast's mark, one on the ateliers.
    EXPECT_EQ(inbox.unread(), 3);
    const QList<ContextConversationRow *> rows = panel->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->item().unread, 2);
    EXPECT_EQ(rows[1]->item().unread, 0);
    EXPECT_EQ(ContextConversationRow::subtitle(rows[0]->item()), QStringLiteral("STORY \u00B7 INTERNAL TEAM"));
    EXPECT_EQ(ContextConversationRow::subtitle(rows[1]->item()), QStringLiteral("LEAD \u00B7 INTERNAL TEAM"));
    EXPECT_EQ(panel->markAllReadCaption(), QStringLiteral("MARK ALL READ"));

    // Another kind empties the list at once and reads that kind's page.
    inbox.setKind(QString::fromLatin1(ContextConversations::kPrivate));
    // Checked with no wait in between: the old page must go within setKind() itself. The wait
    // below relies on this, since a page left over from the old kind would satisfy it at once.
    EXPECT_FALSE(inbox.inbox());
    ASSERT_TRUE(waitUntil([&] { return inbox.inbox().has_value(); }, kStandInFinishes));
    ASSERT_EQ(panel->rows().size(), 1);
    EXPECT_EQ(ContextConversationRow::subtitle(panel->rows()[0]->item()), QStringLiteral("STORY \u00B7 PRIVATE HISTORY"));
    // The last recorded call is the one setKind() caused, so this shows the kind reaching the
    // server and not merely filtering rows on the client.
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_conversations")).last().value("p_kind").toString(),
              QStringLiteral("private"));

    // An operator pair names the conversation, not its kind.
    ContextInboxItem pair;
    pair.subjectType = QStringLiteral("operator_pair");
    pair.kind = QStringLiteral("Private");
    pair.audience = QStringLiteral("private");
    EXPECT_EQ(ContextConversationRow::subtitle(pair), QStringLiteral("PRIVATE CONVERSATION"));

    // Nothing followed: the list says so.
    data->marks.clear();
    // With the marks gone the read succeeds and brings a page of no items. That differs from
    // having no page, which is why the wait is for has_value() and the emptiness is checked on the
    // rows.
    inbox.setKind(QString::fromLatin1(ContextConversations::kDiscussions));
    ASSERT_TRUE(waitUntil([&] { return inbox.inbox().has_value(); }, kStandInFinishes));
    EXPECT_TRUE(panel->rows().isEmpty());
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("conversations-empty"))->text(),
              QString::fromLatin1(ContextConversationsPanel::kEmptyDiscussionsText));
}

TEST_F(ConversationsTest, AFullPageContinuesAfterItsFortiethRowAndTheLatestPageAsksWithNoCursor)
{
    // 41 added and the demo's three make 44 discussions: a full page of 40 and a second page of 4.
    followMore(41);
    ContextConversations &inbox = makePanel();
    load(inbox);
    ASSERT_EQ(inbox.inbox()->items.size(), ContextConversations::kPageSize);
    EXPECT_TRUE(inbox.offersOlder());
    auto *more = panel->findChild<OrvoCompactButton *>(QStringLiteral("conversations-more"));
    ASSERT_FALSE(more->isHidden());
    // A copy, because paging replaces the items it comes from. Index 39 is the fortieth row, here
    // the added story with i = 39, dated 10:20.
    const ContextInboxItem fortieth = inbox.inbox()->items.at(39);

    more->click();
    // Not loading is no proof by itself, as it also holds for the first page; fewer than 40 items
    // shows that the older page has replaced it.
    ASSERT_TRUE(waitUntil([&] { return !inbox.isLoading() && inbox.inbox()->items.size() < 40; }, kStandInFinishes));
    const QJsonObject older = standIn.callsOf(QStringLiteral("orvo_tovel_conversations")).last();
    // The cursor is the time and the thread id of the last row shown, taken together. Both must
    // come from the same row, or the next page would start at the wrong place.
    EXPECT_EQ(older.value("p_before").toString(), fortieth.lastMessageAt);
    EXPECT_EQ(older.value("p_after_id").toString(), uuidText(fortieth.threadId));
    // The 41st added, then the demo's three.
    EXPECT_EQ(inbox.inbox()->items.size(), 4);
    // Four items are less than a full page, so there is nothing further to offer.
    EXPECT_FALSE(inbox.offersOlder());
    auto *latest = panel->findChild<QToolButton *>(QStringLiteral("conversations-latest"));
    ASSERT_FALSE(latest->isHidden());

    latest->click();
    ASSERT_TRUE(waitUntil([&] { return inbox.inbox()->items.size() == 40; }, kStandInFinishes));
    const QJsonObject first = standIn.callsOf(QStringLiteral("orvo_tovel_conversations")).last();
    // A missing key reads as undefined in Qt's JSON, and isNull() is false for that. The request
    // must therefore carry both cursor fields as explicit nulls.
    EXPECT_TRUE(first.value("p_before").isNull());
    EXPECT_TRUE(first.value("p_after_id").isNull());
    EXPECT_TRUE(latest->isHidden());
}

// Fails each of the two reads in five ways, ten rounds in all, each with a new inbox so that no
// failure text or page carries over. Failures that may pass keep what is shown; a refusal of
// access or a missing record closes the conversation.
TEST_F(ConversationsTest, AFailedReadKeepsThePageAndTheConversationUnlessAccessOrTheThreadIsGone)
{
    struct Case
    {
        const char *name;
        Fault fault;
        // Whether this failure must take the open conversation off the screen.
        bool closes;
    };
    // The second case puts 42501 and 404 into the message of a plain 500. It must count as
    // passing, so the decision has to rest on the status and code and not on the words.
    const Case cases[] = {
        {"5xx", Fault::respond(postgrestError(503, "PGRST001", "unavailable")).persistent(), false},
        {"500 whose text names 42501", Fault::respond(postgrestError(500, "XX000", "42501 not found 404")).persistent(),
         false},
        {"dropped connection", Fault::drop().persistent(), false},
        {"42501", Fault::respond(postgrestError(403, "42501", "permission denied")).persistent(), true},
        {"404", Fault::respond(postgrestError(404, "PT404", "conversation not found")).persistent(), true},
    };
    for (const char *procedure : {"orvo_tovel_conversations", "orvo_tovel_context_destination"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(procedure) + ": " + c.name);
            std::unique_ptr<ContextConversations> inbox = makeInbox();
            load(*inbox);
            resolve(*inbox, "coast");
            // Without an open conversation the later check that it was kept or closed would mean
            // nothing.
            ASSERT_TRUE(inbox->destination());
            // Added only after the good page and lookup, so the inbox has something to lose.
            const quint64 fault = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(procedure)), c.fault);
            // A poll looks the open conversation up again after its page.
            if (QLatin1String(procedure) == QLatin1String("orvo_tovel_conversations"))
                load(*inbox);
            else
                resolve(*inbox, "coast");
            standIn.removeFault(fault);
            // A failed lookup never costs the list its page; a failed page read does so only when
            // it closes. For example 42501 on the page read drops the page, while 42501 on the
            // lookup leaves it.
            const bool page = QLatin1String(procedure) == QLatin1String("orvo_tovel_context_destination") || !c.closes;
            EXPECT_EQ(inbox->inbox().has_value(), page);
            EXPECT_EQ(inbox->destination().has_value(), !c.closes);
            // Four outcomes. A passing failure gives the refresh text for the page read and no
            // text for the lookup, since the conversation stays open. A closing one gives the
            // closed text for the page read and the gone text for the lookup.
            const char *text = !c.closes ? (QLatin1String(procedure) == QLatin1String("orvo_tovel_conversations")
                                                ? ContextConversations::kRefreshFailedText
                                                : nullptr)
                             : QLatin1String(procedure) == QLatin1String("orvo_tovel_conversations")
                                 ? ContextConversations::kClosedText
                                 : ContextConversations::kGoneText;
            // A null text stands for no failure at all and becomes nullopt, which is not the same
            // as an empty sentence.
            EXPECT_EQ(inbox->failure(), text ? std::optional(QString::fromLatin1(text)) : std::nullopt);
            // The next good read clears the failure.
            load(*inbox);
            EXPECT_TRUE(inbox->inbox());
            if (QLatin1String(procedure) == QLatin1String("orvo_tovel_conversations")) {
                EXPECT_FALSE(inbox->failure());
            }
        }
    }

    // Opening a conversation whose lookup fails for a time says so; the list stays.
    std::unique_ptr<ContextConversations> inbox = makeInbox();
    // Nothing has been opened in this inbox, so unlike the rounds above there is no conversation
    // to keep and the failure has to be told.
    load(*inbox);
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_destination")), Fault::drop().persistent());
    resolve(*inbox, "coast");
    EXPECT_FALSE(inbox->destination());
    EXPECT_TRUE(inbox->inbox());
    EXPECT_EQ(inbox->failure(), QString::fromLatin1(ContextConversations::kOpenFailedText));
}

// Holds answers back at the server and lets them go in a chosen order, so each race happens the
// same way on every run. An answer counts only if the inbox still wants the page it was asked for.
TEST_F(ConversationsTest, ALateAnswerForAnotherCursorKindOrEpochIsDropped)
{
    followMore(41);
    std::unique_ptr<ContextConversations> inbox = makeInbox();
    load(*inbox);
    const ContextInboxItem fortieth = inbox->inbox()->items.at(39);

    // A poll of the latest page held while the operator pages on: its answer
    // lands after the older page and does not replace it.
    standIn.suspendNext(QStringLiteral("orvo_tovel_conversations"));
    // Started sets the read going without waiting for it, which leaves the test free to act while
    // the answer is held.
    Started poll(inbox->loadInbox());
    // The poll must have reached the server before the operator pages on; otherwise the older
    // page's request could be the one held.
    ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
    inbox->showOlder(fortieth);
    ASSERT_TRUE(waitUntil([&] { return inbox->inbox()->items.size() == 4; }, kStandInFinishes));
    standIn.releaseSuspended();
    // The poll has to end before the checks. Checking sooner would pass simply because the late
    // answer had not been handled yet.
    ASSERT_TRUE(poll.finish());
    EXPECT_EQ(inbox->inbox()->items.size(), 4);
    EXPECT_EQ(inbox->before(), fortieth.lastMessageAt);

    // The other way round: the superseded answer lands while the newer read is
    // still out, and the inbox still says it is loading until that one ends.
    inbox->showLatest();
    // Back to the page of 40, so that 4 items at the end can only come from the newer read.
    ASSERT_TRUE(waitUntil([&] { return !inbox->isLoading() && inbox->inbox()->items.size() == 40; }, kStandInFinishes));
    standIn.suspendNext(QStringLiteral("orvo_tovel_conversations"));
    Started superseded(inbox->loadInbox());
    ASSERT_TRUE(standIn.waitForSuspended(1));
    // The ids are kept so the two held requests can be let go one at a time, the older first.
    const quint64 older = standIn.suspendedRequests().first().id;
    standIn.suspendNext(QStringLiteral("orvo_tovel_conversations"));
    inbox->showOlder(fortieth);
    ASSERT_TRUE(standIn.waitForSuspended(2));
    const quint64 newer = standIn.suspendedRequests().last().id;
    ASSERT_NE(newer, older);
    standIn.releaseSuspended(older);
    ASSERT_TRUE(superseded.finish());
    // Loading belongs to the newest read. If any finished read cleared it, the superseded answer
    // would end the loading state too early.
    EXPECT_TRUE(inbox->isLoading()) << "the page asked for is still out";
    standIn.releaseSuspended(newer);
    ASSERT_TRUE(waitUntil([&] { return !inbox->isLoading(); }, kStandInFinishes));
    EXPECT_EQ(inbox->inbox()->items.size(), 4);

    // The same for a change of kind, for the popover closing and for the
    // workspace entry leaving the screen; the held answer would list nothing.
    struct Change
    {
        const char *name;
        std::function<void(ContextConversations &)> run;
        // How many items are listed at the end. Nullopt means no page at all, whereas 0 would mean
        // that the held, empty answer had been applied.
        std::optional<qsizetype> items;
    };
    // The change of kind ends on its own page of one private conversation. Closing the popover and
    // going back keep the 40 already shown, and leaving the screen drops the page.
    const Change changes[] = {
        {"kind", [](ContextConversations &i) { i.setKind(QString::fromLatin1(ContextConversations::kPrivate)); }, 1},
        {"popover closing", [](ContextConversations &i) { i.setVisible(false); }, 40},
        {"back from a conversation", [](ContextConversations &i) { i.goBack(); }, 40},
        {"entry left the screen", [](ContextConversations &i) { i.disappear(); }, std::nullopt},
    };
    // Each round clears the marks, so they are put back from this copy for the next inbox to start
    // with a full page.
    const QHash<QString, QJsonObject> marks = data->marks;
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        data->marks = marks;
        std::unique_ptr<ContextConversations> shown = makeInbox();
        shown->setVisible(true);
        // The read begun by becoming visible must be over before suspendNext(), or it would be
        // held in place of the poll.
        ASSERT_TRUE(waitUntil([&] { return shown->inbox() && !shown->isLoading(); }, kStandInFinishes));
        data->marks.clear();
        standIn.suspendNext(QStringLiteral("orvo_tovel_conversations"));
        Started late(shown->loadInbox());
        ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
        c.run(*shown);
        standIn.releaseSuspended();
        ASSERT_TRUE(late.finish());
        // Turns "no page" into nullopt, so one comparison covers all four changes.
        const auto listed = [&] { return shown->inbox() ? std::optional(shown->inbox()->items.size()) : std::nullopt; };
        // A change of kind reads its own page meanwhile.
        waitUntil([&] { return listed() == c.items; }, kStandInFinishes);
        EXPECT_EQ(listed(), c.items);
    }
}

// What MARK ALL READ confirmed stays read on the page: a page read begun
// before it and answered after, or the read after it failing, does not show
// the conversations unread again.
TEST_F(ConversationsTest, APageReadBegunBeforeMarkAllReadDoesNotShowItUnread)
{
    // The two ways an old unread count could come back: an answer worked out before the mark
    // arrives late, or the read that should confirm the mark fails.
    enum class Way { heldPollAnswersAfter, readAfterFails };
    for (const Way way : {Way::heldPollAnswersAfter, Way::readAfterFails}) {
        SCOPED_TRACE(way == Way::heldPollAnswersAfter ? "a poll held over the mark" : "the read after the mark fails");
        // The coast unread again: another colleague's message.
        const QString coast = lowerUuidText(demoThread("coast"));
        qint64 latest = 0;
        for (const QJsonObject &m : std::as_const(data->messages))
            if (m.value(QStringLiteral("thread_id")).toString() == coast)
                latest = std::max(latest, m.value(QStringLiteral("sequence")).toInteger());
        data->messages.append(QJsonObject{{"id", lowerUuidText(QUuid::createUuid())}, {"thread_id", coast},
                                          {"sequence", latest + 1}, {"revision", 1},
                                          {"actor_id", lowerUuidText(QUuid::createUuid())}, {"actor_kind", "operator"},
                                          {"actor_name", "Rhea Vance"}, {"body", "One more"},
                                          {"created_at", "2026-03-01T10:00:00Z"}, {"mentions", QJsonArray{}},
                                          {"reactions", QJsonObject{}}});
        std::unique_ptr<ContextConversations> inbox = makeInbox();
        inbox->setVisible(true);
        ASSERT_TRUE(waitUntil([&] { return inbox->inbox() && !inbox->isLoading() && inbox->attention().ready(); },
                              kStandInFinishes));
        // The count must start above zero, or the zero at the end would prove nothing.
        ASSERT_GT(inbox->unread(), 0);
        std::optional<Started> poll;
        if (way == Way::heldPollAnswersAfter) {
            // Read as it arrives, before the mark; answered once the mark and its read are done.
            standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_conversations")),
                             Fault::applyThenAnswerAfter(std::chrono::milliseconds(2000)));
            // Counted before the poll starts; one more request shows that the poll has arrived,
            // and so that its answer predates the mark.
            const qsizetype before = standIn.requests().size();
            poll.emplace(inbox->loadInbox());
            ASSERT_TRUE(waitUntil([&] { return standIn.requests().size() > before; }, kStandInFinishes));
        } else {
            // The fault matches page reads alone, so the mark itself succeeds and only the read
            // following it fails.
            standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_conversations")), Fault::status(503));
        }
        Started marking(inbox->markAllRead());
        ASSERT_TRUE(marking.finish());
        // Waited for after the mark, so the late answer has been handled by the time the counts
        // are checked.
        if (poll)
            ASSERT_TRUE(poll->finish());
        standIn.clearFaults();
        EXPECT_EQ(inbox->unread(), 0);
        // The rows are checked as well as the total, because either could be right while the other
        // still showed old counts.
        for (const ContextInboxItem &item : inbox->inbox()->items)
            EXPECT_EQ(item.unread, 0) << item.title.toStdString();
    }
}

// A paused session sends nothing: MARK ALL READ is off before it is pressed,
// and says why; back on, it marks again.
TEST_F(ConversationsTest, APausedSessionHoldsMarkAllReadAndSaysWhy)
{
    ContextConversations &inbox = makePanel();
    inbox.setVisible(true);
    ASSERT_TRUE(waitUntil([&] { return inbox.inbox() && !inbox.isLoading() && inbox.attention().ready(); },
                          kStandInFinishes));
    auto *markAll = panel->findChild<QToolButton *>(QStringLiteral("conversations-mark-all-read"));
    // A widget counts as visible only when its parents are shown too, which is why the inbox was
    // made visible first.
    ASSERT_TRUE(markAll && markAll->isVisible());
    AppState &app = session->appState();
    // No wait follows, so the button and its tooltip must change as part of the gate changing.
    app.setSessionGate(TovelSessionGate::recovering);
    EXPECT_FALSE(markAll->isEnabled());
    // The same sentence a refused workspace write gives, so the reason reads alike in both places.
    EXPECT_EQ(markAll->toolTip(), workspaceGuardRefusalText(WorkspaceWriteRefusal::sessionPaused));
    app.setSessionGate(TovelSessionGate::open);
    EXPECT_TRUE(markAll->isEnabled());
}

// MARK ALL READ answered with an error object and no success is refused
// with the sentence of the error's code, never the server's words.
TEST_F(ConversationsTest, AMarkAllReadRefusedByAnErrorObjectSaysItsCodesReason)
{
    ContextConversations &inbox = makePanel();
    inbox.setVisible(true);
    ASSERT_TRUE(waitUntil([&] { return inbox.inbox() && !inbox.isLoading() && inbox.attention().ready(); },
                          kStandInFinishes));
    auto *markAll = panel->findChild<QToolButton *>(QStringLiteral("conversations-mark-all-read"));
    ASSERT_TRUE(markAll && markAll->isVisible());
    // The status is 200, so success cannot be read from it; the body has to be looked into. The
    // message is wording that must not reach the notice.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(ContextInboxAttention::kProcedure)),
                     Fault::respond(HttpResponse::json(
                         200, QJsonObject{{"error", QJsonObject{{"code", "42501"}, {"message", "policy on receipts"}}}})));
    markAll->click();
    auto *notice = panel->findChild<QLabel *>(QStringLiteral("conversations-notice"));
    ASSERT_TRUE(notice);
    // Both conditions are needed: the mark has ended, and the notice has been shown for it.
    ASSERT_TRUE(waitUntil([&] { return !inbox.attention().busy() && notice->isVisible(); }, kStandInFinishes));
    EXPECT_EQ(notice->text(), QString::fromUtf8(backend_failure_text::kAccessDenied));
    EXPECT_FALSE(inbox.attention().pending()) << "a certain refusal leaves nothing to retry";
}

// Takes a conversation from a signal to the screen, on to its record in the desk, and then back to
// the list. The panel has to exist before the signal is posted.
TEST_F(ConversationsTest, OpenedFromTheBusItShowsTheConversationAndRoutesToItsRecord)
{
    ContextConversations &inbox = makePanel();
    load(inbox);
    // The bus is shared by the whole process. The visibility checks follow without a wait, so the
    // popover opens at once and the conversation fills in when its lookup answers.
    ContextSignalBus::shared().postOpen(ContextPointer{demoThread("coast"), std::nullopt});
    EXPECT_TRUE(inbox.isVisible());
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(waitUntil([&] { return inbox.destination().has_value() && panel->thread(); }, kStandInFinishes));
    EXPECT_EQ(inbox.destination()->subjectId, demoStory("coast"));
    EXPECT_EQ(inbox.destination()->title, QStringLiteral("The Northern Coast"));
    const QJsonObject lookup = standIn.callsOf(QStringLiteral("orvo_tovel_context_destination")).last();
    EXPECT_EQ(lookup.value("p_thread_id").toString(), uuidText(demoThread("coast")));
    // An explicit null, as the pointer named no message.
    EXPECT_TRUE(lookup.value("p_message_id").isNull());
    // Holds whether the rows were removed or only hidden. The empty test comes first because
    // first() on an empty list is not allowed.
    EXPECT_TRUE(panel->rows().isEmpty() || !panel->rows().first()->isVisible());
    EXPECT_TRUE(panel->markAllReadCaption().isEmpty());
    auto *back = panel->findChild<QToolButton *>(QStringLiteral("conversations-back"));
    EXPECT_FALSE(back->isHidden());

    // The title opens the record in the desk and closes the popover.
    auto *title = panel->findChild<QToolButton *>(QStringLiteral("conversation-title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->toolTip(), plainToolTip(QStringLiteral("Open The Northern Coast in Editorial Desk")));
    title->click();
    // Exactly one route for one click; a second would open the record twice.
    ASSERT_EQ(routed.size(), 1);
    EXPECT_EQ(routed.first().threadId, demoThread("coast"));
    EXPECT_FALSE(inbox.isVisible());
    // Closing lets go of the conversation as well, so the next opening does not begin on it.
    EXPECT_FALSE(inbox.destination());
    EXPECT_FALSE(panel->isVisible());

    // Back from a conversation: the list again, the page kept.
    inbox.open(ContextPointer{demoThread("verrier"), std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return inbox.destination().has_value(); }, kStandInFinishes));
    back->click();
    EXPECT_FALSE(inbox.destination());
    EXPECT_TRUE(inbox.inbox());
    // The demo's three rows are back with no new read waited for.
    EXPECT_EQ(panel->rows().size(), 3);
}

// Hands the shared screen refresh check a set of steps: build the panel, put the operator
// somewhere in the list, refresh with nothing new, refresh with a change, then write. The last two
// functions tell when the change and the write can be seen.
TEST_F(ConversationsTest, RefreshesKeepTheOperatorsPlaceInTheList)
{
    // With the demo's three this makes 15 rows, enough for the list to scroll.
    followMore(12);
    ContextConversations *inbox = nullptr;
    runScreenRefreshRow({
        "Conversations inbox",
        [&]() -> QWidget * {
            // Filled in by the building step, and used by the later steps through the captured
            // pointer, so building has to run first.
            inbox = &makePanel();
            inbox->setVisible(true);
            // EXPECT and not ASSERT, because ASSERT returns without a value and this function must
            // return a widget.
            EXPECT_TRUE(waitUntil([&] { return panel->rows().size() == 15 && inbox->attention().ready(); },
                                  kStandInFinishes));
            // Qt gives keyboard focus only inside the active window, so the row focused below
            // needs this.
            QApplication::setActiveWindow(panel);
            return panel;
        },
        [&](QWidget &) {
            panel->rows().at(4)->setFocus(Qt::TabFocusReason);
            auto *scroll = panel->findChild<QScrollArea *>(QStringLiteral("conversations-scroll"));
            // Lets the layout settle, since the scroll range is not final until the rows have
            // their sizes.
            QApplication::processEvents();
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the list scrolls";
            // A little past the middle, for example 203 of 400. A place at either end could be
            // kept by accident.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 3);
            return ScreenWork{nullptr, nullptr, scroll, {}};
        },
        [&] { load(*inbox); },
        [&] {
            // A colleague writes in the ateliers' discussion.
            data->messages.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                              {"thread_id", lowerUuidText(demoThread("ateliers-2"))},
                                              {"sequence", 2},
                                              {"revision", 1},
                                              {"actor_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                              {"actor_kind", "operator"},
                                              {"actor_name", "Rhea Vance"},
                                              {"body", "Visits moved to Tuesday."},
                                              {"created_at", "2026-01-01T10:00:00.000Z"},
                                              {"mentions", QJsonArray{}},
                                              {"reactions", QJsonObject{}}});
            load(*inbox);
        },
        [&] { finish(inbox->markAllRead()); },
        [&](QWidget &) {
            const QList<ContextConversationRow *> rows = panel->rows();
            return std::any_of(rows.begin(), rows.end(), [](ContextConversationRow *row) {
                // One message was unread already and the colleague's makes two.
                return row->item().title == QStringLiteral("Inside the Ateliers") && row->item().unread == 2;
            });
        },
        [&](QWidget &) {
            const QList<ContextConversationRow *> rows = panel->rows();
            // The total, the caption and every row must agree before the write counts as shown.
            return inbox->unread() == 0 && panel->markAllReadCaption().isEmpty()
                && std::all_of(rows.begin(), rows.end(), [](ContextConversationRow *row) { return row->item().unread == 0; });
        },
    });
}

// Saves the list and an open conversation in the themes, each from a panel built anew under its
// window.
TEST_F(ConversationsTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/discussion"));
    const auto inboxUnder = [this](QWidget &window) -> QWidget * {
        auto *anchor = new QWidget(&window);
        anchor->setFixedSize(28, 28);
        // The function may run again for another window. The earlier panel has to go before the
        // pointer is replaced, as TearDown deletes only the last one.
        delete panel;
        panel = new ContextConversationsPanel(
            makeInbox(),
            [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
                return new ContextDiscussionView(std::move(inputs), makeStore(), parent);
            },
            [](const ContextDestination &) {}, anchor);
        return anchor;
    };
    const auto listed = [this](QWidget &) -> QWidget * {
        panel->store().setVisible(true);
        EXPECT_TRUE(waitUntil([&] { return panel->rows().size() == 3 && panel->store().attention().ready(); },
                              kStandInFinishes));
        QApplication::processEvents();
        // The popover itself is returned, not the window. The window needs room for the 28 by 28
        // anchor alone, hence its size of 40 by 40.
        return panel;
    };
    saveThemeScreenshots(dir, QStringLiteral("inbox"), inboxUnder, QSize(40, 40), listed);
    const auto conversation = [this, listed](QWidget &window) -> QWidget * {
        listed(window);
        panel->store().open(ContextPointer{demoThread("coast"), std::nullopt});
        // The view exists before its messages have arrived, so the wait is for the loaded phase
        // too; otherwise the picture could show a conversation still loading.
        EXPECT_TRUE(waitUntil([&] { return panel->thread() && panel->thread()->store().phase()
                                                               == ContextDiscussionState::Phase::loaded; },
                              kStandInFinishes));
        QApplication::processEvents();
        return panel;
    };
    saveThemeScreenshots(dir, QStringLiteral("inbox-conversation"), inboxUnder, QSize(40, 40), conversation);
}

} // namespace
} // namespace orvo::test
