#include "communications/CommunicationsFixture.h"
#include "communications/ContextDiscussionStateFixture.h"

#include "support/WriteFaultMatrix.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "communications/ContextSignalBus.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/realtime/RealtimeService.h"

#include <QSignalSpy>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpResponse;
using Phase = ContextDiscussionState::Phase;

using write_fault_detail::postgrestError;

TEST_F(ContextDiscussionStateTest, ReadsTheLatestPageThenEarlierAndBack)
{
    data->pageSize = 2;
    open("coast");
    ASSERT_EQ(store->phase(), Phase::loaded);
    EXPECT_EQ(sequences(), (QList<qint64>{3, 4}));
    EXPECT_TRUE(store->page()->hasEarlier);
    EXPECT_TRUE(store->inputReady());
    EXPECT_TRUE(store->journalScope().has_value());
    EXPECT_FALSE(store->readingHistory());

    finish(store->read(store->page()->messages.first().sequence));
    EXPECT_EQ(sequences(), (QList<qint64>{1, 2}));
    EXPECT_TRUE(store->readingHistory());
    const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_tovel_read_context"));
    EXPECT_EQ(calls.last().value("p_before").toInteger(), 3);
    EXPECT_TRUE(calls.last().value("p_message_id").isNull());

    // The repeat read stays on the page being read and, unchanged, publishes nothing.
    QSignalSpy changes(store.get(), &ContextDiscussionState::changed);
    finish(store->read());
    EXPECT_EQ(sequences(), (QList<qint64>{1, 2}));
    EXPECT_EQ(changes.count(), 0);

    finish(store->read(std::nullopt, std::nullopt, true));
    EXPECT_EQ(sequences(), (QList<qint64>{3, 4}));
    EXPECT_FALSE(store->readingHistory());
}

TEST_F(ContextDiscussionStateTest, ReadFailuresEndByCodeAndStatusNeverByText)
{
    struct Case
    {
        const char *name;
        HttpResponse answer;
        bool pageFirst;
        Phase phase;
        bool notice;
    };
    const Case cases[] = {
        {"42501 empties the page", postgrestError(403, "42501", "permission denied"), true, Phase::denied, false},
        {"401 ends access", postgrestError(401, "PGRST301", "JWT invalid"), true, Phase::denied, false},
        {"P0002 is unavailable", postgrestError(400, "P0002", "discussion not found"), true, Phase::unavailable, false},
        {"0A000 is unavailable", postgrestError(400, "0A000", "not supported"), false, Phase::unavailable, false},
        {"an echoed code is another failure", postgrestError(500, "XX000", "user 42501 (401) P0002"), true,
         Phase::stale, true},
        {"no page yet", postgrestError(500, "XX000", "failed"), false, Phase::failed, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store = makeStore();
        if (c.pageFirst)
            open("coast");
        const quint64 fault = standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_read_context")),
                                               Fault::respond(c.answer).persistent());
        if (c.pageFirst)
            finish(store->read());
        else
            open("coast");
        standIn.removeFault(fault);
        EXPECT_EQ(store->phase(), c.phase);
        EXPECT_EQ(store->page().has_value(), c.phase == Phase::stale);
        EXPECT_EQ(store->notice() == QLatin1String(ContextDiscussionState::kReadFailedText), c.notice);
        // A good read shows the discussion again and ends only the read's notice.
        finish(store->read());
        EXPECT_EQ(store->phase(), Phase::loaded);
        EXPECT_FALSE(store->notice().has_value());
    }
}

TEST_F(ContextDiscussionStateTest, ADefiniteRefusalEndsTheChangeAndKeepsTheText)
{
    open("coast");
    store->setText(QStringLiteral("Refused note"), {});
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_mutate_context")),
                     Fault::respond(postgrestError(400, "22023", "Refused for the test.")));
    finish(store->send());
    EXPECT_FALSE(store->input().pending.has_value());
    EXPECT_EQ(store->input().text, QStringLiteral("Refused note"));
    ASSERT_TRUE(store->notice().has_value());
    EXPECT_NE(*store->notice(), QString::fromLatin1(ContextDiscussionState::kNeedsCheckingText));
    EXPECT_EQ(messagesWithBody(QStringLiteral("Refused note")), 0);
}

// Input saved by an older console names its mentions without tokens; a send
// writes the tokens into the text. A refused send leaves the input as typed.
TEST_F(ContextDiscussionStateTest, ARefusedSendLeavesOlderMentionsAsTyped)
{
    const struct
    {
        const char *what;
        std::function<void()> refuse;
        std::function<void()> restore;
    } refusals[] = {
        {"the server refuses",
         [&] {
             standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_mutate_context")),
                              Fault::respond(postgrestError(400, "22023", "Refused for the test.")));
         },
         [&] { standIn.clearFaults(); }},
        {"the workspace is read-only", [] { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true); },
         [] { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false); }},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        open("coast");
        ASSERT_TRUE(store->page());
        QList<QUuid> mentioned;
        for (const ContextPerson &person : store->page()->people)
            if (person.name == QLatin1String("Mina Sato"))
                mentioned.append(person.id);
        ASSERT_EQ(mentioned.size(), 1);
        store->setText(QStringLiteral("Ferry times?"), mentioned);
        refusal.refuse();
        finish(store->send());
        refusal.restore();
        EXPECT_FALSE(store->input().pending.has_value());
        EXPECT_EQ(store->input().text, QStringLiteral("Ferry times?")) << "no token written into the text";
        EXPECT_FALSE(store->input().mentionTokens.has_value());
        EXPECT_EQ(store->input().mentions, mentioned);
        EXPECT_TRUE(store->notice().has_value());
        store->close();
    }
}

// A mention is sent only where "@" and its label stand whole in the text:
// followed by the end or by a character that is neither letter nor digit,
// and not where a longer mention's label stands at the same place. A mention
// the operator deleted from the text is not sent because another's label
// begins with it.
TEST_F(ContextDiscussionStateTest, AMentionIsSentOnlyWhereItsLabelStandsWhole)
{
    open("coast");
    ASSERT_TRUE(store->page());
    // Three of the discussion's people, named for the case.
    QList<QUuid> people;
    for (const ContextPerson &person : store->page()->people)
        if (person.id != actor())
            people.append(person.id);
    ASSERT_GE(people.size(), 3);
    const QUuid park = people.at(0);
    const QUuid parker = people.at(1);
    const QUuid jo = people.at(2);
    const QList<ContextMention> tokens{{park, QStringLiteral("Jo Park"), std::nullopt},
                                       {parker, QStringLiteral("Jo Parker"), std::nullopt},
                                       {jo, QStringLiteral("Jo"), std::nullopt}};
    const struct
    {
        const char *text;
        QList<QUuid> sent;
    } cases[] = {
        {"Thanks @Jo Parker", {parker}},
        {"Thanks @Jo Parker, and @Jo Park.", {park, parker}},
        {"@Jo Park!", {park}},
        {"@Jo Parks are closed", {}},
        {"@Jo and @Jo Parker", {parker, jo}},
        {"Mail @Jo Park2 later", {}},
        {"@Jo Park\u00e9 is someone else", {}},
        {"@Jo Park\U0001F4F8 shoot", {park}},
        {"@Jo Park\u0301 with an accent typed after", {}},
        {"@Jo Park\u200D\U0001F4F8 joined", {}},
        {"@Jo Park_2", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString body = QString::fromUtf8(c.text);
        store->setText(body, {park, parker, jo}, tokens);
        const qsizetype before = standIn.callsOf(QStringLiteral("orvo_tovel_mutate_context")).size();
        finish(store->send());
        const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_tovel_mutate_context"));
        ASSERT_GT(calls.size(), before);
        QList<QUuid> sent;
        for (const QJsonValue &id : calls.last().value("p_payload").toObject().value("mentions").toArray())
            sent.append(QUuid(id.toString()));
        QList<QUuid> expected = c.sent;
        std::sort(sent.begin(), sent.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sent, expected);
        ASSERT_TRUE(waitUntil([&] { return !store->busy() && !store->input().pending; }, kStandInFinishes));
    }
}

TEST_F(ContextDiscussionStateTest, MarksReachedWhileOneIsOutGoAsOneForTheLatest)
{
    open("coast");
    colleagueWrites(5, QStringLiteral("five"));
    colleagueWrites(6, QStringLiteral("six"));
    colleagueWrites(7, QStringLiteral("seven"));
    finish(store->read());
    ASSERT_EQ(sequences().last(), 7);
    QSignalSpy read(&ContextSignalBus::shared(), &ContextSignalBus::contextRead);
    const QString attention = QStringLiteral("orvo_tovel_context_attention");
    standIn.suspendNext(attention);
    Started four(store->markRead(4));
    ASSERT_TRUE(standIn.waitForSuspended());
    for (qint64 sequence : {5, 6, 7})
        finish(store->markRead(sequence));
    EXPECT_EQ(store->queuedRead(), 7);
    standIn.releaseSuspended();
    ASSERT_TRUE(four.finish());
    ASSERT_TRUE(waitUntil([&] { return store->readSent() == 7; }, kStandInFinishes));
    QList<qint64> sent;
    for (const QJsonObject &call : standIn.callsOf(attention))
        sent.append(call.value("p_payload").toObject().value("sequence").toInteger());
    EXPECT_EQ(sent, (QList<qint64>{4, 7}));
    EXPECT_EQ(read.count(), 2);
    // A sequence the page does not show changes nothing.
    finish(store->markRead(42));
    EXPECT_EQ(store->queuedRead(), 7);
}

TEST_F(ContextDiscussionStateTest, InputIsProtectedUnderItsKeyBeforeAnotherRecordOpens)
{
    open("coast");
    const QString coastKey = *store->journalScope();
    store->setText(QStringLiteral("Draft for the coast"), {});
    open("ateliers");
    const std::optional<ContextSavedInput> kept = protectedInput(coastKey);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->text, QStringLiteral("Draft for the coast"));
    EXPECT_NE(*store->journalScope(), coastKey);
    EXPECT_TRUE(store->input().text.isEmpty());

    open("coast");
    EXPECT_EQ(store->input().text, QStringLiteral("Draft for the coast"));

    // Sign-out erases every draft of the operator in the workspace.
    finish(drafts->erase(actor(), tenant()));
    for (const auto &[key, bytes] : keychain.items())
        EXPECT_NE(key.first, ContextDraftQueue::service()) << key.second.toStdString();
}

TEST_F(ContextDiscussionStateTest, AReadOnlyWorkspaceReadsWithWritesOff)
{
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    open("coast");
    EXPECT_EQ(store->phase(), Phase::loaded);
    store->setText(QStringLiteral("Not while read-only"), {});
    const qsizetype sent = standIn.rpcRequests(QStringLiteral("orvo_tovel_mutate_context")).size();
    finish(store->send());
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_tovel_mutate_context")).size(), sent);
    EXPECT_FALSE(store->input().pending.has_value());
    EXPECT_EQ(store->input().text, QStringLiteral("Not while read-only"));
    ASSERT_TRUE(store->notice().has_value());
    EXPECT_TRUE(store->notice()->contains(ReadOnlyGuardURLProtocol::readOnlyRefusal().description));
}

TEST_F(ContextDiscussionStateTest, SignalsAndTheTickReadAgain)
{
    RealtimeClient *realtime = &runs.manager().client().realtime();
    store->setRealtime([realtime] { return realtime; });
    open("coast");
    ASSERT_TRUE(store->listening());
    colleagueWrites(5, QStringLiteral("five"));
    // Pushed once the channel has joined (the filter is the operator's id).
    ASSERT_TRUE(waitUntil(
        [&] {
            return standIn.realtime().pushPostgresChange(QStringLiteral("public"),
                                                         QStringLiteral("orvo_context_user_signals"),
                                                         QStringLiteral("UPDATE"),
                                                         QJsonObject{{"user_id", uuidText(actor())}}) > 0;
        },
        kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return sequences().contains(5); }, kStandInFinishes));

    // Without signals the tick keeps it current.
    auto ticking = makeStore();
    ticking->setSleep([](std::chrono::milliseconds, CancelToken token) {
        return sleepFor(std::chrono::milliseconds(50), token);
    });
    open("coast", ticking.get());
    colleagueWrites(6, QStringLiteral("six"));
    ASSERT_TRUE(waitUntil([&] { return ticking->page() && ticking->page()->messages.last().sequence == 6; },
                          kStandInFinishes));
    ticking->close();
    EXPECT_EQ(ticking->phase(), Phase::idle);
}

// A note still being protected (the keychain slow to answer) is not kept
// for checking yet: neither [ CHECK / RETRY ] nor [ REVIEW UNSENT INPUT ]
// reaches it, so nothing sends it before it is protected nor drops it while
// it goes; it is posted once, and the thread's reads apply after it.
TEST_F(ContextDiscussionStateTest, ANoteBeingProtectedIsNotCheckedFromUnderIt)
{
    open("coast");
    const QString body = QStringLiteral("Protected before it goes");
    store->setText(body, {});
    keychain.setDelay(std::chrono::milliseconds(150));
    QCoro::Task<void> sending = store->send();
    ASSERT_TRUE(store->input().pending.has_value());
    EXPECT_FALSE(store->canCheckPending()) << "offered for checking while it is being protected";
    QCoro::Task<void> reviewing = store->settle();
    QCoro::Task<std::optional<QUuid>> retrying = store->perform();
    finish(std::move(reviewing));
    finish(std::move(retrying));
    finish(std::move(sending));
    keychain.setDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(waitUntil([&] { return !store->busy(); }, kStandInFinishes));
    EXPECT_EQ(messagesWithBody(body), 1);
    EXPECT_FALSE(store->input().pending.has_value());
    EXPECT_TRUE(store->input().text.isEmpty());
    EXPECT_FALSE(store->sendingNote().has_value()) << "a note shown sending with nothing out";
    EXPECT_NE(store->notice(), QString::fromLatin1(ContextDiscussionState::kUnsentRetainedText));
    EXPECT_EQ(store->phase(), ContextDiscussionState::Phase::loaded);
}

// Another conversation opening protects what the page holds first (a slow
// keychain keeps that out): a note sent meanwhile belongs to the page being
// left, so it is not sent from under the opening, stays in that page's
// protected copy, and the store is free once the other one has opened.
TEST_F(ContextDiscussionStateTest, ANoteSentWhileAnotherDiscussionOpensStaysWithItsPage)
{
    open("coast");
    const QString coastKey = *store->journalScope();
    const QString body = QStringLiteral("Sent as the page was left");
    store->setText(body, {});
    keychain.setDelay(std::chrono::milliseconds(150));
    QCoro::Task<void> opening = store->open(story("ateliers"), std::nullopt, actor(), tenant());
    EXPECT_FALSE(store->canChangeConversation()) << "the page being left offers its changes";
    QCoro::Task<void> sending = store->send();
    finish(std::move(sending));
    finish(std::move(opening));
    keychain.setDelay(std::chrono::milliseconds(0));
    EXPECT_TRUE(waitUntil([&] { return !store->busy(); }, kStandInFinishes)) << "busy for good after the opening";
    EXPECT_EQ(store->phase(), Phase::loaded);
    EXPECT_NE(*store->journalScope(), coastKey);
    EXPECT_FALSE(store->input().pending.has_value());
    EXPECT_EQ(messagesWithBody(body), 0) << "sent from a page no longer shown";
    const std::optional<ContextSavedInput> kept = protectedInput(coastKey);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->text, body);
    EXPECT_FALSE(kept->pending.has_value());
}

// A read answered while another conversation's opening protects the page
// being left (a slow keychain) does not give that page its changes back: a
// change pressed there would be made on a page already going.
TEST_F(ContextDiscussionStateTest, AReadAnsweredAsAnotherDiscussionOpensLeavesThePageBeingLeftClosed)
{
    open("coast");
    const QString coastKey = *store->journalScope();
    keychain.setDelay(std::chrono::milliseconds(300));
    QCoro::Task<void> opening = store->open(story("ateliers"), std::nullopt, actor(), tenant());
    ASSERT_EQ(store->phase(), Phase::loading);
    finish(store->read());
    EXPECT_EQ(store->phase(), Phase::loading) << "the page being left shown loaded again";
    EXPECT_FALSE(store->canChangeConversation()) << "the page being left offers its changes";
    finish(std::move(opening));
    keychain.setDelay(std::chrono::milliseconds(0));
    EXPECT_EQ(store->phase(), Phase::loaded);
    EXPECT_NE(*store->journalScope(), coastKey);
}

// The access lost while a note pressed Send is still being protected: the
// note is not sent, it stays kept in the page's protected copy, and once the
// access is back the store is free to check it (not busy for good, with
// Send and every other change off and nothing out).
TEST_F(ContextDiscussionStateTest, ANoteBeingProtectedAsTheAccessGoesIsKeptForItsCheckOnceItIsBack)
{
    open("coast");
    const QString body = QStringLiteral("Pressed as the access went");
    store->setText(body, {});
    keychain.setDelay(std::chrono::milliseconds(300));
    QCoro::Task<void> sending = store->send();
    ASSERT_TRUE(store->busy());
    const quint64 fault = standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_read_context")),
                                           Fault::respond(postgrestError(403, "42501", "permission denied")).persistent());
    finish(store->read());
    EXPECT_EQ(store->phase(), Phase::denied);
    finish(std::move(sending));
    standIn.removeFault(fault);
    keychain.setDelay(std::chrono::milliseconds(0));
    finish(store->read());
    EXPECT_EQ(store->phase(), Phase::loaded);
    EXPECT_TRUE(waitUntil([&] { return !store->busy(); }, std::chrono::seconds(2))) << "busy for good after the access came back";
    EXPECT_EQ(messagesWithBody(body), 0) << "sent while the access was gone";
    ASSERT_TRUE(store->input().pending.has_value());
    EXPECT_TRUE(store->canCheckPending());
    const ContextValue sent = store->input().pending->payload.value(QStringLiteral("body"));
    ASSERT_NE(sent.string(), nullptr);
    EXPECT_EQ(*sent.string(), body);
}

} // namespace
} // namespace orvo::test
