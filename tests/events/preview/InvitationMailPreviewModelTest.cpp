/*
 * Drives the preview model against a local backend and checks what it shows at each stage. A draft
 * goes in through schedule, which waits for a pause in the changes, or refreshNow; the model sends
 * it with its revision, and the answer moves the phase from loading to ready or failed. Tests
 * queue plans that say how coming requests are answered, then run the event loop until a phase or
 * a request count is reached. The recorded requests show what was sent, and the model's html,
 * revision and previous flag show what the user would see.
 */
#include "backend/TovelSessionPausedError.h"
#include "events/preview/PreviewStandInTest.h"
#include "support/Await.h"

#include <QElapsedTimer>
#include <QNetworkRequest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using Phase = InvitationMailPreviewModel::PhaseCase;
using Outcome = localbackend::EventPreviewStandIn::Outcome;

// The base class supplies the backend, the service and the draft builder. The helpers here keep
// the event loop turning, without which neither timers nor answers would get through.
class InvitationMailPreviewModelTest : public PreviewStandInTest
{
protected:
    // Looks at the current phase only, so a phase left over from an earlier request satisfies it
    // as well. Where that could happen, a test has to wait on something more.
    bool waitForPhase(InvitationMailPreviewModel &model, Phase phase)
    {
        return waitUntil([&] { return model.phase().value == phase; });
    }

    // Lets the event loop run for a while (late answers arrive meanwhile).
    static void settle(std::chrono::milliseconds time)
    {
        QElapsedTimer clock;
        clock.start();
        // The limit lies one second beyond the wanted time, so the clock ends the wait and not the
        // limit: settle(400 ms) may take up to 1400 ms before it gives up.
        waitUntil([&] { return clock.elapsed() >= time.count(); }, time + std::chrono::seconds(1));
    }

    // GoogleTest builds a new fixture for each test, so these ids differ from test to test and no
    // state can be shared through them.
    const QUuid eventA = QUuid::createUuid();
    const QUuid eventB = QUuid::createUuid();
};

TEST_F(InvitationMailPreviewModelTest, LoadsThenShowsTheRenderedMail)
{
    InvitationMailPreviewModel model(service());
    const InvitationMailDraft draft = draftFor(eventA, QStringLiteral("Salon & Supper"));
    model.schedule(draft);
    // Checked before the event loop has run: schedule itself must set loading, not the later
    // sending of the request.
    EXPECT_EQ(model.phase().value, Phase::loading);
    EXPECT_FALSE(model.html());

    ASSERT_TRUE(waitForPhase(model, Phase::ready));
    ASSERT_TRUE(model.html());
    EXPECT_TRUE(model.html()->contains(QStringLiteral("Salon &amp; Supper")));
    EXPECT_EQ(model.htmlRevision(), draft.previewRevision());
    EXPECT_EQ(model.artwork(), QStringLiteral("included"));
    EXPECT_FALSE(model.showingPrevious());
    ASSERT_EQ(preview->requests.size(), 1);
    EXPECT_EQ(preview->requests.first().value("revision").toString(), draft.previewRevision());
}

TEST_F(InvitationMailPreviewModelTest, ChangesWithinTheDebounceSendOneRequestForTheLast)
{
    InvitationMailPreviewModel model(service());
    model.schedule(draftFor(eventA, QStringLiteral("First")));
    // Must stay shorter than the model's debounce, or the first draft would be sent and the count
    // below would be two.
    settle(std::chrono::milliseconds(100));
    const InvitationMailDraft second = draftFor(eventA, QStringLiteral("Second"));
    model.schedule(second);
    ASSERT_TRUE(waitForPhase(model, Phase::ready));
    // Keeps listening after the answer, so that a leftover timer from the first draft would still
    // show up as a second request.
    settle(std::chrono::milliseconds(400));
    ASSERT_EQ(preview->requests.size(), 1);
    EXPECT_EQ(preview->requests.first().value("revision").toString(), second.previewRevision());
}

TEST_F(InvitationMailPreviewModelTest, BlankTitleIsSentAsUntitledAndOthersUntrimmed)
{
    InvitationMailPreviewModel model(service());
    InvitationMailDraft blank = draftFor(eventA, QStringLiteral(" \n\t "));
    model.refreshNow(blank);
    ASSERT_TRUE(waitForPhase(model, Phase::ready));
    InvitationMailDraft expected = blank;
    // The title is replaced before hashing, so the revision that comes back belongs to the
    // replaced draft and not to the one passed in. A title that is not blank keeps its outer
    // spaces, as "  Gala  " shows below.
    expected.title = QStringLiteral("Untitled Event");
    EXPECT_EQ(preview->requests.last().value("draft").toObject().value("title").toString(), expected.title);
    EXPECT_EQ(model.htmlRevision(), expected.previewRevision());
    EXPECT_EQ(blank.title, QStringLiteral(" \n\t ")); // the operator's input stays as typed

    model.refreshNow(draftFor(eventA, QStringLiteral("  Gala  ")));
    // The request count is part of the condition because the model was ready already; the phase
    // alone might be the one left by the first request.
    ASSERT_TRUE(waitUntil([&] { return preview->requests.size() == 2 && model.phase().value == Phase::ready; }));
    EXPECT_EQ(preview->requests.last().value("draft").toObject().value("title").toString(), QStringLiteral("  Gala  "));
}

TEST_F(InvitationMailPreviewModelTest, FailuresShowTheirMessage)
{
    struct Case
    {
        const char *name;
        localbackend::EventPreviewStandIn::Plan plan;
        QString message;
    };
    const QString text160(160, QLatin1Char('x'));
    const QString text161(161, QLatin1Char('x'));
    const QString notRendered = InvitationMailPreviewModel::notRenderedMessage();
    const QString mismatch = InvitationMailPreviewModel::mismatchMessage();
    // Each plan gives the outcome, a delay, a status and a refusal text. The server's own text is
    // shown up to 160 characters; at 161, or when empty, the general message replaces it. An
    // answer whose revision is missing or different counts as a mismatch even though it arrived.
    const Case cases[] = {
        {"not ok", {Outcome::notRendered, {}, 0, {}}, notRendered},
        {"empty html", {Outcome::emptyHtml, {}, 0, {}}, notRendered},
        {"another revision", {Outcome::otherRevision, {}, 0, {}}, mismatch},
        {"no revision", {Outcome::missingRevision, {}, 0, {}}, mismatch},
        {"refusal with 160 characters", {Outcome::refused, {}, 422, text160}, text160},
        {"refusal with 161 characters", {Outcome::refused, {}, 422, text161}, notRendered},
        {"refusal with an empty text", {Outcome::refused, {}, 403, QString()}, notRendered},
        {"server error without JSON", {Outcome::serverError, {}, 0, {}}, notRendered},
    };
    for (const Case &c : cases) {
        // A new model for each case has no earlier mail to keep, so html must be empty after the
        // failure and nothing may be marked as previous.
        InvitationMailPreviewModel model(service());
        preview->plan(c.plan);
        model.refreshNow(draftFor(eventA, QStringLiteral("Gala")));
        ASSERT_TRUE(waitForPhase(model, Phase::failed)) << c.name;
        EXPECT_EQ(model.phase().message, c.message) << c.name;
        EXPECT_FALSE(model.html()) << c.name;
        EXPECT_FALSE(model.showingPrevious()) << c.name;
    }
}

TEST_F(InvitationMailPreviewModelTest, PausedSessionShowsItsOwnText)
{
    // Refuses each request before it leaves the client, which is why the backend has recorded none
    // at the end while the model still reports a failure.
    class PausedGuard : public RequestGuard
    {
    public:
        std::optional<GuardRefusal> check(const GuardedRequest &, const QByteArray &) const override
        {
            return TovelSessionPausedError::refusal();
        }
    };
    // Declared before the model, so it is destroyed after it; the model's service works through
    // the plain pointer taken from it.
    auto paused = StandIn::guardedManager(std::make_shared<PausedGuard>());
    InvitationMailPreviewModel model(EventsService(standIn.http(paused.get())));
    model.refreshNow(draftFor(eventA, QStringLiteral("Gala")));
    ASSERT_TRUE(waitForPhase(model, Phase::failed));
    EXPECT_EQ(model.phase().message, TovelSessionPausedError::errorDescription());
    EXPECT_TRUE(preview->requests.isEmpty());
}

// A slow answer to an older request never changes what a newer one set,
// whether the late answer is a success or a failure.
TEST_F(InvitationMailPreviewModelTest, LateAnswersAreDropped)
{
    struct Case
    {
        const char *name;
        Outcome late;
        Outcome current;
        Phase phase;
    };
    const Case cases[] = {
        {"late failure after a success", Outcome::refused, Outcome::rendered, Phase::ready},
        {"late success after a failure", Outcome::rendered, Outcome::notRendered, Phase::failed},
    };
    for (const Case &c : cases) {
        InvitationMailPreviewModel model(service());
        // The backend is shared by both cases, and the wait for exactly one request below needs
        // the record to start empty.
        preview->requests.clear();
        // Plans are used up in the order of the requests: the old draft gets the slow answer, the
        // new one the quick answer.
        preview->plan({c.late, std::chrono::milliseconds(900), 422, QStringLiteral("late refusal")});
        preview->plan({c.current, {}, 0, {}});
        model.refreshNow(draftFor(eventA, QStringLiteral("Old")));
        // The old request must have reached the backend before the new one starts. Otherwise the
        // new one could take the slow plan and the test would no longer have a late answer.
        ASSERT_TRUE(waitUntil([&] { return preview->requests.size() == 1; })) << c.name;
        const InvitationMailDraft current = draftFor(eventA, QStringLiteral("New"));
        model.refreshNow(current);
        ASSERT_TRUE(waitForPhase(model, c.phase)) << c.name;
        // The whole phase is kept, message included, so a late refusal that only swapped the
        // failure text would be noticed too.
        const InvitationMailPreviewModel::Phase settled = model.phase();
        const std::optional<QString> html = model.html();
        // The late answer is due 900 ms after its request arrived, so 1200 ms of waiting covers
        // it.
        settle(std::chrono::milliseconds(1200));
        EXPECT_EQ(model.phase(), settled) << c.name;
        EXPECT_EQ(model.html(), html) << c.name;
        if (c.phase == Phase::ready) {
            EXPECT_EQ(model.htmlRevision(), current.previewRevision()) << c.name;
        }
    }
}

TEST_F(InvitationMailPreviewModelTest, PreviousPreviewStaysWhileTheNextLoads)
{
    InvitationMailPreviewModel model(service());
    const InvitationMailDraft a = draftFor(eventA, QStringLiteral("Version A"));
    const InvitationMailDraft b = draftFor(eventA, QStringLiteral("Version B"));
    model.refreshNow(a);
    ASSERT_TRUE(waitForPhase(model, Phase::ready));
    const std::optional<QString> htmlA = model.html();

    // B loads slowly: A stays on show, marked as previous.
    preview->plan({Outcome::rendered, std::chrono::milliseconds(1500), 0, {}});
    model.schedule(b);
    // These checks run before the event loop turns again, so schedule must set both the phase and
    // the previous mark at once.
    EXPECT_EQ(model.phase().value, Phase::loading);
    EXPECT_EQ(model.html(), htmlA);
    EXPECT_TRUE(model.showingPrevious());

    // Back to A before B answers: A is current again, not previous.
    model.schedule(a);
    // Whether the mail counts as previous depends on the draft now wanted, not on whether a load
    // took place in between.
    EXPECT_FALSE(model.showingPrevious());
    EXPECT_EQ(model.html(), htmlA);
    ASSERT_TRUE(waitForPhase(model, Phase::ready));
    // Taken as a starting point for the next check, which asks only that the count does not grow.
    const qsizetype sent = preview->requests.size();

    // Already on show: nothing is sent.
    model.schedule(a);
    settle(std::chrono::milliseconds(500));
    EXPECT_EQ(preview->requests.size(), sent);
    EXPECT_EQ(model.phase().value, Phase::ready);

    // A failure for B keeps A on show as the previous preview.
    preview->plan({Outcome::notRendered, {}, 0, {}});
    model.refreshNow(b);
    ASSERT_TRUE(waitForPhase(model, Phase::failed));
    EXPECT_EQ(model.html(), htmlA);
    EXPECT_TRUE(model.showingPrevious());
}

TEST_F(InvitationMailPreviewModelTest, AnotherEventNeverShowsTheOldMail)
{
    InvitationMailPreviewModel model(service());
    model.refreshNow(draftFor(eventA, QStringLiteral("Event A")));
    ASSERT_TRUE(waitForPhase(model, Phase::ready));

    preview->plan({Outcome::notRendered, std::chrono::milliseconds(300), 0, {}});
    model.refreshNow(draftFor(eventB, QStringLiteral("Event B")));
    // Checked at once, while the answer is still 300 ms away. For another draft of the same event
    // the old mail would stay on show; a change of event has to clear it immediately, and the
    // failure must not bring it back.
    EXPECT_FALSE(model.html());
    EXPECT_FALSE(model.showingPrevious());
    ASSERT_TRUE(waitForPhase(model, Phase::failed));
    EXPECT_FALSE(model.html());
    EXPECT_FALSE(model.showingPrevious());
}

TEST_F(InvitationMailPreviewModelTest, StandInRefusesMalformedBodies)
{
    // Goes to the service directly, since the model fills in the revision itself. The upper-case
    // "R" is the malformed part; the backend answers 400 and leaves the body out of its record.
    QJsonObject body = invitationMailPreviewBody(draftFor(eventA, QStringLiteral("x")), QStringLiteral("R"));
    try {
        await(service().previewEventMail(body));
        ADD_FAILURE() << "an upper-case revision was accepted";
    } catch (const FunctionsHttpError &e) {
        EXPECT_EQ(e.status(), 400);
    }
    EXPECT_TRUE(preview->requests.isEmpty());
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// The demo workspace renders previews too, so the console works end to end.
TEST(InvitationMailPreviewDemo, TheDemoRendersTheDraft)
{
    StandIn standIn;
    standIn.installDemo();
    auto network = StandIn::guardedManager();
    BackendHttp http = standIn.http(network.get());
    const QString token = standIn.signedIn().accessToken;
    // The token is captured by value, so the provider does not depend on the local variable. It is
    // set before the service is built from http.
    http.setBearerProvider([token]() -> QCoro::Task<QString> { co_return token; });
    // The braces are needed: with round brackets this line would declare a function taking an
    // EventsService named http.
    InvitationMailPreviewModel model{EventsService(http)};
    InvitationMailDraft draft;
    draft.title = QStringLiteral("Studio <Open> Night");
    draft.guestGround = QStringLiteral("light");
    draft.hero = InvitationMailDraft::Hero::local;
    draft.heroToken = QStringLiteral("0123456789abcdef0123456789abcdef");
    model.refreshNow(draft);
    ASSERT_TRUE(waitUntil([&] { return model.phase().value == InvitationMailPreviewModel::PhaseCase::ready; }));
    ASSERT_TRUE(model.html());
    // The angle brackets must arrive escaped, so a title cannot become markup in the mail. The
    // draft has no event id, so this also covers an event not yet saved.
    EXPECT_TRUE(model.html()->contains(QStringLiteral("Studio &lt;Open&gt; Night")));
    // For a local hero the mail holds this fixed address in place of the picture, and the token
    // does not appear in it.
    EXPECT_TRUE(model.html()->contains(QStringLiteral("orvo-preview-local://hero")));
}

} // namespace
} // namespace orvo::test
