#include "communications/CommunicationsFixture.h"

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

class ContextDiscussionStateTest : public DiscussionTest
{
protected:
    // Sends the note (or saves the edit) with its write's answer lost as
    // `lost` says and the check after it failing, then lets the session come
    // back from the recovery that loss began: the operation stays kept.
    void sendLosingTheAnswer(Fault lost, bool edit = false)
    {
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_mutate_context")), std::move(lost));
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")),
                         Fault::respond(postgrestError(500, "XX000", "check failed")));
        finish(edit ? store->saveEdit() : store->send());
        standIn.clearFaults();
        AppState &app = session->appState();
        if (app.sessionGate() == TovelSessionGate::recovering)
            finish(app.handleRecovered());
    }
};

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

} // namespace
} // namespace orvo::test
