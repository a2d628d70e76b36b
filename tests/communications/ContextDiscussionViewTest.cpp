#include "communications/CommunicationsFixture.h"

#include "support/ScreenRefresh.h"
#include "support/ThemeScreenshots.h"
#include "support/WriteFaultMatrix.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "communications/inbox/ContextConversations.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextMessageFeed.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/sheet/SheetHost.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "communications/ContextSignalBus.h"
#include "communications/views/ContextReplyBar.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/ActionText.h"
#include "design/kit/ThemedWidgets.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "workspace/WorkspaceWrites.h"
#include "settings/OperatorPortraitStore.h"
#include "support/OperatorPortraitRows.h"

#include <QLabel>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpResponse;
using Phase = ContextDiscussionState::Phase;
using Presentation = ContextDiscussionPresentation;
using write_fault_detail::postgrestError;

class ContextDiscussionViewTest : public DiscussionTest
{
protected:
    std::unique_ptr<ContextDiscussionView> makeView(const char *key, Presentation presentation = Presentation::embedded,
                                                    std::optional<QUuid> thread = std::nullopt,
                                                    std::optional<QUuid> target = std::nullopt,
                                                    ContextDraftQueue *over = nullptr)
    {
        ContextDiscussionView::Inputs inputs{story(key), actor(), tenant(), thread, target, presentation};
        auto view = std::make_unique<ContextDiscussionView>(inputs, makeStore(over));
        view->resize(480, 640);
        return view;
    }

    // Shows the view and waits for its first read to end.
    static void showAndSettle(ContextDiscussionView &view)
    {
        view.show();
        ASSERT_TRUE(waitUntil([&] { return view.store().phase() != Phase::idle && view.store().phase() != Phase::loading; },
                              kStandInFinishes));
    }

    static bool shown(const QWidget *widget) { return widget && widget->isVisible(); }
    template <typename T = QWidget>
    static T *named(const QWidget &view, const char *name)
    {
        return view.findChild<T *>(QString::fromLatin1(name));
    }
    static QAbstractButton *button(const QWidget &view, const QString &text)
    {
        for (QAbstractButton *b : view.findChildren<QAbstractButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QString loadText(const ContextDiscussionView &view)
    {
        const QLabel *label = named<QLabel>(view, "discussion-load-state");
        return shown(label) ? label->text() : QString();
    }
    static int rows(const ContextDiscussionView &view)
    {
        return view.feed()->isVisible() ? view.feed()->rowCount() : 0;
    }
    static void type(ContextDiscussionView &view, const QString &text)
    {
        view.composer()->field()->setFocus();
        QTest::keyClicks(view.composer()->field(), text);
    }
    static void pressReturn(ContextDiscussionView &view)
    {
        QTest::keyClick(view.composer()->field(), Qt::Key_Return);
    }
    static bool settled(const ContextDiscussionView &view)
    {
        return waitUntil([&] { return !view.store().busy(); }, kStandInFinishes);
    }
    // The lead's discussion, where the operator has written the last message.
    std::unique_ptr<ContextDiscussionView> leadView()
    {
        const ContextSubject lead{QStringLiteral("editorial_lead"),
                                  localbackend::demo::demo_directory_detail::stableId(
                                      QStringLiteral("relationships/lead/verrier-cover"))};
        auto view = std::make_unique<ContextDiscussionView>(
            ContextDiscussionView::Inputs{lead, actor(), tenant(), std::nullopt, std::nullopt, Presentation::embedded},
            makeStore());
        view->resize(480, 640);
        return view;
    }
    // The feed row of the message by `author` (the first), hovered so its controls show.
    static int hoverRowBy(ContextDiscussionView &view, const QString &author)
    {
        const ContextFeedContent &content = view.feed()->content();
        for (int i = 0; i < content.rows.size(); ++i)
            if (content.rows.at(i).message.actorName == author) {
                view.feed()->hoverRow(i);
                return i;
            }
        ADD_FAILURE() << "no row by " << author.toStdString();
        return -1;
    }
    // The stand-in's row of a thread, to change it behind the console's back.
    QJsonObject *threadRow(const QUuid &id)
    {
        for (QJsonObject &row : data->threads)
            if (row.value("id").toString() == lowerUuidText(id))
                return &row;
        return nullptr;
    }
    static bool holdsGrantIn(const std::optional<ContextPage> &page, const QUuid &person)
    {
        return page && std::any_of(page->grants.begin(), page->grants.end(),
                                   [&](const ContextPerson &g) { return g.id == person; });
    }
    // The value under `key` anywhere in a request's JSON body.
    static QJsonValue bodyValue(const QJsonValue &value, const QString &key)
    {
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            if (object.contains(key))
                return object.value(key);
            for (const QJsonValue &v : object)
                if (const QJsonValue found = bodyValue(v, key); !found.isUndefined())
                    return found;
        }
        return QJsonValue(QJsonValue::Undefined);
    }
};

TEST_F(ContextDiscussionViewTest, WithoutAPageEachPhaseShowsItsStateAndOnlyAFailureOffersTryAgain)
{
    struct Case
    {
        const char *name;
        HttpResponse answer;
        const char *text;
        bool tryAgain;
    };
    const Case cases[] = {
        {"lost access", postgrestError(403, "42501", "permission denied"), ContextDiscussionView::kDeniedText, false},
        {"unavailable", postgrestError(400, "P0002", "discussion not found"), ContextDiscussionView::kUnavailableText,
         false},
        {"failed", postgrestError(500, "XX000", "failed"), "", true},
    };
    const QString tryAgain = QString::fromUtf8(ContextDiscussionView::kTryAgainText);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.clearFaults();
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_read_context")),
                         Fault::respond(c.answer).persistent());
        auto view = makeView("coast");
        showAndSettle(*view);
        EXPECT_EQ(loadText(*view), QString::fromUtf8(c.text));
        EXPECT_EQ(shown(button(*view, tryAgain)), c.tryAgain);
        EXPECT_FALSE(shown(view->composer()));
        EXPECT_EQ(rows(*view), 0);
        if (!c.tryAgain)
            continue;
        // Try again opens the same discussion once the backend answers.
        standIn.clearFaults();
        button(*view, tryAgain)->click();
        ASSERT_TRUE(waitUntil([&] { return view->store().page().has_value(); }, kStandInFinishes));
        EXPECT_FALSE(shown(button(*view, tryAgain)));
        EXPECT_EQ(rows(*view), view->store().page()->messages.size());
        EXPECT_TRUE(shown(view->composer()));
    }
}

TEST_F(ContextDiscussionViewTest, TypedTextIsProtectedAndLeavesTheFieldOnlyOnceSent)
{
    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_EQ(view->store().phase(), Phase::loaded);
    const int before = rows(*view);
    type(*view, QStringLiteral("Ferry & tides"));
    EXPECT_EQ(view->store().input().text, QStringLiteral("Ferry & tides"));
    const QString key = *view->store().journalScope();
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<ContextSavedInput> saved = protectedInput(key);
            return saved && saved->text == QStringLiteral("Ferry & tides");
        },
        kStandInFinishes))
        << "protected shortly after typing";

    // Shift+Return is a new line; Return sends.
    QTest::keyClick(view->composer()->field(), Qt::Key_Return, Qt::ShiftModifier);
    type(*view, QStringLiteral("B"));
    pressReturn(*view);
    ASSERT_TRUE(settled(*view));
    ASSERT_TRUE(waitUntil([&] { return rows(*view) == before + 1; }, kStandInFinishes));
    EXPECT_EQ(messagesWithBody(QStringLiteral("Ferry & tides\nB")), 1);
    EXPECT_TRUE(view->composer()->text().isEmpty());
    EXPECT_FALSE(view->composer()->composerDisabled());

    // Blanks never send.
    type(*view, QStringLiteral("   "));
    EXPECT_FALSE(view->composer()->sendButton()->isEnabled());
    pressReturn(*view);
    EXPECT_FALSE(view->store().busy());
}

// A colleague chosen in the composer goes with the note as its mention; the
// operator is never offered.
TEST_F(ContextDiscussionViewTest, AColleagueChosenInTheComposerIsMentionedInTheNote)
{
    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_EQ(view->store().phase(), Phase::loaded);
    ComposerTextField *field = view->composer()->field();
    field->setFocus();
    type(*view, QStringLiteral("Ask @"));
    for (const MentionCandidate &offered : field->choices())
        EXPECT_NE(offered.id, actor()) << "the operator is not offered";
    type(*view, QStringLiteral("rhe"));
    ASSERT_EQ(field->choices().size(), 1);
    pressReturn(*view);
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Ask @Rhea Vance "));
    ASSERT_TRUE(view->store().input().mentionTokens.has_value());
    ASSERT_EQ(view->store().input().mentionTokens->size(), 1);
    const QUuid rhea = view->store().input().mentionTokens->first().id;
    EXPECT_EQ(view->store().input().mentions, QList<QUuid>{rhea});
    type(*view, QStringLiteral("about the ferry"));
    pressReturn(*view);
    ASSERT_TRUE(settled(*view));
    const QString body = QStringLiteral("Ask @Rhea Vance about the ferry");
    ASSERT_TRUE(waitUntil([&] { return messagesWithBody(body) == 1; }, kStandInFinishes));
    for (const QJsonObject &m : data->messages) {
        if (m.value(QStringLiteral("body")).toString() != body)
            continue;
        const QJsonArray mentions = m.value(QStringLiteral("mentions")).toArray();
        ASSERT_EQ(mentions.size(), 1);
        EXPECT_EQ(QUuid(mentions.first().toObject().value(QStringLiteral("id")).toString()), rhea);
        EXPECT_EQ(mentions.first().toObject().value(QStringLiteral("label")).toString(), QStringLiteral("Rhea Vance"));
    }
}

TEST_F(ContextDiscussionViewTest, AFailedSendPutsTheTextBackInTheField)
{
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    const QString checkOrRetry = QStringLiteral("[ CHECK / RETRY ]");
    struct Case
    {
        const char *name;
        Fault fault;
        bool pending;
    };
    const Case cases[] = {
        {"lost answer", Fault::applyThenDrop(), true},
        {"server fault", Fault::respond(postgrestError(503, "XX000", "unavailable")), true},
        {"definite refusal", Fault::respond(postgrestError(400, "22023", "Refused for the test.")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString body = QStringLiteral("Note after ") + QString::fromLatin1(c.name);
        auto view = makeView("coast");
        showAndSettle(*view);
        type(*view, body);
        standIn.addFault(StandIn::rpcMatch(mutate), c.fault);
        // The check after an unclear answer fails too: the operation stays saved.
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")),
                         Fault::respond(postgrestError(500, "XX000", "check failed")));
        pressReturn(*view);
        ASSERT_TRUE(waitUntil([&] { return view->store().busy(); }, kStandInFinishes) || view->store().notice());
        ASSERT_TRUE(settled(*view));
        standIn.clearFaults();
        AppState &app = session->appState();
        if (app.sessionGate() == TovelSessionGate::recovering)
            finish(app.handleRecovered());

        EXPECT_EQ(view->composer()->text(), body) << "the text is back in the field";
        ASSERT_TRUE(shown(named(*view, "discussion-notice")));
        EXPECT_EQ(view->store().input().pending.has_value(), c.pending);
        EXPECT_EQ(protectedInput(*view->store().journalScope())->text, body) << "the journal keeps it";
        EXPECT_EQ(shown(button(*view, checkOrRetry)), c.pending);
        // A saved operation holds the composer until it is checked.
        EXPECT_EQ(view->composer()->composerDisabled(), c.pending);
        if (!c.pending) {
            EXPECT_EQ(messagesWithBody(body), 0);
            continue;
        }
        button(*view, checkOrRetry)->click();
        ASSERT_TRUE(waitUntil([&] { return !view->store().input().pending; }, kStandInFinishes));
        ASSERT_TRUE(settled(*view));
        EXPECT_EQ(messagesWithBody(body), 1) << "posted once";
        EXPECT_TRUE(view->composer()->text().isEmpty());
        EXPECT_FALSE(shown(button(*view, checkOrRetry)));
    }
}

// An unconfirmed operation under a paused session: both of its actions ask
// the service, so they are off and say why, a press sends nothing, and once
// the session is back the retry posts the note once.
TEST_F(ContextDiscussionViewTest, AnUnconfirmedOperationWaitsOutAPausedSession)
{
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    const QString body = QStringLiteral("Note kept over a pause");
    auto view = makeView("coast");
    showAndSettle(*view);
    type(*view, body);
    standIn.addFault(StandIn::rpcMatch(mutate), Fault::applyThenDrop());
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")),
                     Fault::respond(postgrestError(500, "XX000", "check failed")));
    pressReturn(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().canCheckPending(); }, kStandInFinishes));
    standIn.clearFaults();
    AppState &app = session->appState();
    if (app.sessionGate() == TovelSessionGate::recovering)
        finish(app.handleRecovered());
    ASSERT_TRUE(waitUntil([&] { return !view->store().busy(); }, kStandInFinishes));
    const auto sent = [&] {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requests())
            count += StandIn::rpcMatch(mutate).matches(request);
        return count;
    };

    app.setSessionGate(TovelSessionGate::recovering);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    QCoreApplication::processEvents();
    const qsizetype before = sent();
    for (OrvoCompactButton *action : {view->checkRetryButton(), view->reviewUnsentButton()}) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_TRUE(action->isVisible());
        EXPECT_FALSE(action->isEnabled());
        EXPECT_EQ(action->toolTip(), workspaceGuardRefusalSentence(&app).value_or(QString())) << "it says why";
        EXPECT_FALSE(action->toolTip().isEmpty());
        QTest::mouseClick(action, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(sent(), before) << "nothing was sent";
    EXPECT_TRUE(view->store().input().pending.has_value()) << "the operation stays saved";

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    app.setSessionGate(TovelSessionGate::open);
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->checkRetryButton()->isEnabled());
    view->checkRetryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !view->store().input().pending; }, kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(messagesWithBody(body), 1) << "posted once";
}

TEST_F(ContextDiscussionViewTest, LeavingClosesTheStoreAndReturningReopensWithTheTypedText)
{
    open("coast");
    const QUuid targetId = store->page()->messages.first().id;
    const QString read = QStringLiteral("orvo_tovel_read_context");
    auto view = makeView("coast", Presentation::embedded, std::nullopt, targetId);
    showAndSettle(*view);
    EXPECT_EQ(standIn.callsOf(read).last().value("p_message_id").toString(), uuidText(targetId));
    type(*view, QStringLiteral("Half-typed"));

    view->hide();
    EXPECT_FALSE(view->store().page().has_value() && view->store().listening()) << "closed";
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded && view->store().inputReady(); },
                          kStandInFinishes));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Half-typed"));

    // Another thread opens without the host's target; its failure offers the way back,
    // which passes the target again.
    const QUuid elsewhere = QUuid::createUuid();
    view->setBranch(elsewhere);
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::unavailable; }, kStandInFinishes));
    EXPECT_EQ(standIn.callsOf(read).last().value("p_thread_id").toString(), uuidText(elsewhere));
    EXPECT_TRUE(standIn.callsOf(read).last().value("p_message_id").isNull());
    QAbstractButton *back = button(*view, QStringLiteral("Back to internal discussion"));
    ASSERT_TRUE(shown(back));
    back->click();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded; }, kStandInFinishes));
    EXPECT_EQ(standIn.callsOf(read).last().value("p_message_id").toString(), uuidText(targetId));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Half-typed")) << "kept across the threads";
}

// A keychain that takes its time: leaving writes the typed text at once, and
// coming straight back reads it only after that write, never the older copy.
TEST_F(ContextDiscussionViewTest, LeavingAndComingBackAtOnceOverASlowKeychainKeepsTheTypedText)
{
    DelayedKeychain slow(keychain, std::chrono::milliseconds(120));
    ContextDraftQueue queue(slow);
    auto view = makeView("coast", Presentation::embedded, std::nullopt, std::nullopt, &queue);
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    const QString key = *view->store().journalScope();
    type(*view, QStringLiteral("Typed before leaving"));

    view->hide();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded && view->store().inputReady(); },
                          kStandInFinishes));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Typed before leaving"));
    type(*view, QStringLiteral("!"));
    ASSERT_TRUE(waitUntil([&] { return !queue.hasScheduled(key); }, kStandInFinishes));
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<ContextSavedInput> saved = protectedInput(key);
            return saved && saved->text.endsWith(QLatin1Char('!'));
        },
        kStandInFinishes));
    EXPECT_EQ(protectedInput(key)->text, QStringLiteral("Typed before leaving!"));
    view.reset();
    // The queue's last writes land before the keychain goes.
    pauseFor(std::chrono::milliseconds(600));
}

TEST_F(ContextDiscussionViewTest, ThePageDecidesTheAudienceLineTheEmptyTextAndTheWritingArea)
{
    // The coast's private reply thread, granted to two colleagues, then archived.
    open("coast");
    ASSERT_FALSE(store->page()->branches.isEmpty());
    const QUuid privateThread = store->page()->branches.first().id;
    QJsonObject *thread = threadRow(privateThread);
    ASSERT_TRUE(thread);
    QJsonArray grants;
    QStringList names;
    for (const ContextPerson &person : store->page()->people) {
        if (person.id != actor() && grants.size() < 2) {
            grants.append(lowerUuidText(person.id));
            names.append(person.name);
        }
    }
    ASSERT_EQ(grants.size(), 2);
    thread->insert("grants", grants);

    auto view = makeView("coast", Presentation::embedded, privateThread);
    showAndSettle(*view);
    const QLabel *audience = named<QLabel>(*view, "discussion-audience");
    ASSERT_TRUE(shown(audience));
    EXPECT_EQ(audience->text(), QStringLiteral("Only ") + names.join(QStringLiteral(", ")));
    EXPECT_EQ(named<QLabel>(*view, "discussion-badge")->text(), QStringLiteral("PRIVATE"));
    EXPECT_TRUE(shown(view->composer()));

    view->hide();
    thread->insert("archived_at", "2026-03-02T09:00:00Z");
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded; }, kStandInFinishes));
    EXPECT_FALSE(shown(view->composer()));
    // An archived conversation is not live: no "Read-only discussion", no empty text.
    EXPECT_FALSE(shown(named(*view, "discussion-read-only")));
    EXPECT_FALSE(shown(named(*view, "discussion-empty")));
}

TEST_F(ContextDiscussionViewTest, TheHeaderNamesTheAudienceAndFollowTogglesOnlyOnceRead)
{
    open("coast");
    const QUuid privateThread = store->page()->branches.first().id;
    struct Case
    {
        const char *name;
        Presentation presentation;
        std::optional<QUuid> thread;
        const char *badge;
        bool recordTitle;
    };
    const Case cases[] = {
        {"embedded, internal", Presentation::embedded, std::nullopt, "INTERNAL TEAM", false},
        {"popover, internal", Presentation::popover, std::nullopt, "INTERNAL", true},
        {"popover, private", Presentation::popover, privateThread, "PRIVATE", true},
        {"conversation, private", Presentation::conversation, privateThread, "PRIVATE", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeView("coast", c.presentation, c.thread);
        showAndSettle(*view);
        EXPECT_EQ(named<QLabel>(*view, "discussion-badge")->text(), QString::fromLatin1(c.badge));
        const QLabel *title = named<QLabel>(*view, "discussion-record-title");
        EXPECT_EQ(shown(title), c.recordTitle);
        if (c.recordTitle) {
            EXPECT_EQ(title->text(), QStringLiteral("THE NORTHERN COAST"));
            EXPECT_EQ(title->toolTip(), plainToolTip(QStringLiteral("The Northern Coast")));
        }
    }

    // Follow sends the negation of what the page says; the label follows the page read after it.
    auto view = makeView("coast", Presentation::popover);
    showAndSettle(*view);
    OrvoCompactButton *follow = view->followButton();
    const bool before = view->store().page()->following;
    EXPECT_EQ(follow->text(), before ? QStringLiteral("Following") : QStringLiteral("Follow"));
    follow->click();
    EXPECT_FALSE(follow->isEnabled()) << "one change at a time";
    ASSERT_TRUE(settled(*view));
    ASSERT_TRUE(waitUntil([&] { return view->store().page()->following != before; }, kStandInFinishes));
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_context_attention")).last().value("p_payload").toObject()
                  .value("following").toBool(before),
              !before);
    EXPECT_EQ(follow->text(), before ? QStringLiteral("Follow") : QStringLiteral("Following"));
    EXPECT_EQ(follow->kind(), before ? OrvoCompactButton::Kind::secondary : OrvoCompactButton::Kind::selected);
    EXPECT_TRUE(follow->isEnabled());
}

TEST_F(ContextDiscussionViewTest, EarlierMessagesReadsBeforeTheFirstShownAndLatestComesBack)
{
    data->pageSize = 2;
    auto view = makeView("coast");
    showAndSettle(*view);
    const QString read = QStringLiteral("orvo_tovel_read_context");
    QAbstractButton *earlier = button(*view, QStringLiteral("Earlier messages"));
    QAbstractButton *latest = button(*view, QStringLiteral("Latest messages"));
    ASSERT_TRUE(shown(earlier));
    EXPECT_FALSE(shown(latest));
    const qint64 first = view->store().page()->messages.first().sequence;
    earlier->click();
    ASSERT_TRUE(waitUntil([&] { return view->store().page()->messages.first().sequence < first; }, kStandInFinishes));
    EXPECT_TRUE(view->store().readingHistory());
    EXPECT_EQ(standIn.callsOf(read).last().value("p_before").toInteger(), first);
    EXPECT_TRUE(shown(latest));
    EXPECT_FALSE(shown(earlier)) << "nothing before the first page";
    EXPECT_EQ(rows(*view), 2);
    latest->click();
    ASSERT_TRUE(waitUntil([&] { return view->store().page()->messages.first().sequence == first; }, kStandInFinishes));
    EXPECT_TRUE(standIn.callsOf(read).last().value("p_before").isNull());
    EXPECT_FALSE(shown(latest));
}

TEST_F(ContextDiscussionViewTest, APausedSessionHoldsTheComposerAndSaysWhyKeepingTheText)
{
    auto view = makeView("coast");
    showAndSettle(*view);
    type(*view, QStringLiteral("Typed before the pause"));
    AppState &app = session->appState();
    app.setSessionGate(TovelSessionGate::recovering);
    EXPECT_TRUE(view->composer()->composerDisabled());
    EXPECT_FALSE(view->composer()->toolTip().isEmpty());
    EXPECT_FALSE(view->followButton()->isEnabled());
    pressReturn(*view);
    EXPECT_FALSE(view->store().busy()) << "nothing sent";
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Typed before the pause"));
    app.setSessionGate(TovelSessionGate::open);
    EXPECT_FALSE(view->composer()->composerDisabled());
    EXPECT_TRUE(view->composer()->toolTip().isEmpty());
}

TEST_F(ContextDiscussionViewTest, AnArchivedConversationOpensFromTheHistoryAndLeadsBackToTheActiveOne)
{
    auto view = makeView("ateliers");
    showAndSettle(*view);
    const std::optional<ContextArchive> archive = view->store().page()->archive;
    ASSERT_TRUE(archive && archive->history.size() == 1);
    const QUuid active = *view->store().page()->threadId;
    QToolButton *history = view->historyMenuButton();
    ASSERT_TRUE(shown(history));
    EXPECT_EQ(history->text(), QStringLiteral("Archived conversations (1)"));
    // Its items are built as it opens.
    openMenuOnItem(*history->menu(), *history, 0);
    ASSERT_EQ(history->menu()->actions().size(), 1);
    EXPECT_EQ(history->menu()->actions().first()->text(),
              QStringLiteral("Discussion 1 · ") + ContextDiscussionView::archiveDateText(archive->history.first().date));
    EXPECT_FALSE(shown(button(*view, QStringLiteral("Open active conversation")))) << "the active one is shown";

    // What was typed is protected before the view moves, and is back with the active one.
    type(*view, QStringLiteral("Kept while reading the archive"));
    history->menu()->actions().first()->trigger();
    ASSERT_TRUE(waitUntil([&] { return view->store().page() && view->store().page()->archive->archivedAt; },
                          kStandInFinishes));
    EXPECT_EQ(view->branch(), archive->history.first().id);
    const QLabel *line = named<QLabel>(*view, "discussion-archived-line");
    ASSERT_TRUE(shown(line));
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("Discussion 1 · Archived "))) << line->text().toStdString();
    EXPECT_FALSE(shown(view->composer()));
    EXPECT_FALSE(shown(named(*view, "discussion-read-only"))) << "an archived conversation is not read-only, it is over";
    EXPECT_FALSE(shown(view->followButton()));

    QAbstractButton *openActive = button(*view, QStringLiteral("Open active conversation"));
    ASSERT_TRUE(shown(openActive));
    openActive->click();
    ASSERT_TRUE(waitUntil([&] { return view->store().page() && view->store().page()->threadId == active; },
                          kStandInFinishes));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Kept while reading the archive"));

    // Dates that are no dates show as sent.
    EXPECT_EQ(ContextDiscussionView::archiveDateText(QStringLiteral("last spring")), QStringLiteral("last spring"));
}

TEST_F(ContextDiscussionViewTest, ArchivingAsksThenChecksTheDiscussionAgainBeforeAnythingLeaves)
{
    open("ateliers");
    const qint64 last = store->page()->messages.last().sequence;
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    QJsonObject *thread = threadRow(*store->page()->threadId);
    ASSERT_TRUE(thread);
    struct Case
    {
        const char *name;
        // What happens to the discussion while the sheet is up.
        std::function<void()> meanwhile;
        bool archives;
    };
    const Case cases[] = {
        {"unchanged", [] {}, true},
        {"a colleague wrote", [&] { colleagueWrites(last + 1, QStringLiteral("One more thing")); }, false},
        {"the audience changed",
         [&] { thread->insert("audience_revision", thread->value("audience_revision").toInteger(1) + 1); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeView("ateliers");
        showAndSettle(*view);
        QToolButton *archive = view->archiveButton();
        ASSERT_TRUE(shown(archive));
        ASSERT_TRUE(waitUntil([&] { return archive->isEnabled(); }, kStandInFinishes)) << "once the input is open";
        EXPECT_EQ(archive->toolTip(), QStringLiteral("Archive conversation"));
        EXPECT_EQ(archive->accessibleName(), QStringLiteral("Archive conversation"));
        standIn.clearRequests();

        // Back sends nothing; Escape is back.
        archive->click();
        ASSERT_TRUE(view->archiveSheet()->isShown());
        auto *sheet = qobject_cast<OrvoRemovalSheet *>(view->archiveSheet()->content());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->questionLabel()->text(), QStringLiteral("Archive this conversation for the team?"));
        EXPECT_EQ(sheet->removeButton()->text(), QStringLiteral("[ ARCHIVE ]"));
        QTest::keyClick(sheet, Qt::Key_Escape);
        EXPECT_FALSE(view->archiving());
        EXPECT_FALSE(view->archiveSheet()->isRequested());

        archive->click();
        ASSERT_TRUE(view->archiving());
        c.meanwhile();
        await(view->store().read(), kStandInFinishes);
        sheet = qobject_cast<OrvoRemovalSheet *>(view->archiveSheet()->content());
        ASSERT_TRUE(sheet);
        sheet->removeButton()->click();
        EXPECT_FALSE(view->archiveSheet()->isRequested());
        ASSERT_TRUE(settled(*view));
        const QList<localbackend::HttpRequest> sent = standIn.rpcRequests(mutate);
        if (!c.archives) {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(view->store().notice(), QString::fromUtf8(ContextDiscussionView::kArchiveChangedText));
            EXPECT_TRUE(shown(archive)) << "the operator can look again and ask again";
            continue;
        }
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(bodyValue(QJsonDocument::fromJson(sent.first().body).object(), QStringLiteral("message_sequence")).toInteger(), last);
        ASSERT_TRUE(waitUntil([&] { return view->store().page() && view->store().page()->archive->archivedAt; },
                              kStandInFinishes));
        EXPECT_FALSE(shown(archive)) << "an archived conversation is archived once";
        EXPECT_FALSE(shown(view->followButton()));
        // The record's conversation starts again for the next case.
        thread->remove("archived_at");
    }

    // Leaving the view takes the sheet down: its selection was of the page that left with the store.
    auto view = makeView("ateliers");
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->archiveButton()->isEnabled(); }, kStandInFinishes));
    view->archiveButton()->click();
    ASSERT_TRUE(view->archiveSheet()->isShown());
    view->hide();
    EXPECT_FALSE(view->archiveSheet()->isRequested());
    EXPECT_FALSE(view->archiving());
}

TEST_F(ContextDiscussionViewTest, ThePrivateOptionsGoBackAdmitAfterAskingAndWithdrawAtOnce)
{
    open("coast");
    const QUuid parent = *store->page()->threadId;
    const QUuid privateThread = store->page()->branches.first().id;
    QJsonObject *thread = threadRow(privateThread);
    ASSERT_TRUE(thread);
    // The operator and one colleague hold access; the others may be admitted.
    std::optional<ContextPerson> granted;
    for (const ContextPerson &person : store->page()->people)
        if (person.id != actor() && !granted)
            granted = person;
    ASSERT_TRUE(granted);
    thread->insert("grants", QJsonArray{lowerUuidText(actor()), lowerUuidText(granted->id)});

    // Only a private continuation in Conversations has the menu.
    for (const Presentation presentation : {Presentation::embedded, Presentation::popover}) {
        auto other = makeView("coast", presentation, privateThread);
        showAndSettle(*other);
        EXPECT_FALSE(shown(other->privateOptionsButton()));
    }
    auto internal = makeView("coast", Presentation::conversation);
    showAndSettle(*internal);
    EXPECT_FALSE(shown(internal->privateOptionsButton())) << "the internal discussion has no private options";

    auto view = makeView("coast", Presentation::conversation, privateThread);
    showAndSettle(*view);
    QToolButton *options = view->privateOptionsButton();
    ASSERT_TRUE(shown(options));
    EXPECT_EQ(options->accessibleName(), QStringLiteral("Existing private discussion options"));
    ASSERT_TRUE(waitUntil([&] { return options->isEnabled(); }, kStandInFinishes)) << "once the input is open";
    const ContextPage page = *view->store().page();
    QStringList expected{QStringLiteral("Back to Discussion")};
    std::optional<ContextPerson> admitted;
    for (const ContextPerson &person : page.people)
        if (person.id != actor() && person.id != granted->id) {
            expected.append(plainActionText(QStringLiteral("Add ") + person.name + QStringLiteral("…")));
            admitted = admitted ? admitted : person;
        }
    ASSERT_TRUE(admitted) << "someone to admit";
    expected.append(plainActionText(QStringLiteral("Remove ") + granted->name));
    const auto item = [&](const QString &text) -> QAction * {
        emit options->menu()->aboutToShow();
        for (QAction *action : options->menu()->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    };
    QStringList titles;
    emit options->menu()->aboutToShow();
    for (const QAction *action : options->menu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, expected) << "the operator is neither admitted nor withdrawn";

    std::optional<ContextPointer> opened;
    QObject::connect(&ContextSignalBus::shared(), &ContextSignalBus::contextOpen, view.get(),
                     [&](const ContextPointer &pointer) { opened = pointer; });
    item(QStringLiteral("Back to Discussion"))->trigger();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->thread, parent);
    EXPECT_FALSE(opened->message);

    // Admitting asks first; Cancel sends nothing.
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    const QString addTitle = plainActionText(QStringLiteral("Add ") + admitted->name + QStringLiteral("…"));
    standIn.clearRequests();
    item(addTitle)->trigger();
    ASSERT_TRUE(view->shareHistoryConfirmation()->isPresented());
    EXPECT_EQ(view->adding()->id, admitted->id);
    OrvoConfirmationCard *card = view->shareHistoryConfirmation()->sheet()->card();
    EXPECT_EQ(card->texts().title, QStringLiteral("Share this private history?"));
    card->cancelButton()->click();
    EXPECT_TRUE(standIn.rpcRequests(mutate).isEmpty());

    item(addTitle)->trigger();
    view->shareHistoryConfirmation()->sheet()->card()->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !standIn.rpcRequests(mutate).isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    QJsonObject body = QJsonDocument::fromJson(standIn.rpcRequests(mutate).first().body).object();
    EXPECT_EQ(bodyValue(body, QStringLiteral("person_id")), QJsonValue(uuidText(admitted->id))) << "upper-case text";
    EXPECT_EQ(bodyValue(body, QStringLiteral("history_acknowledged")), QJsonValue(true));
    ASSERT_TRUE(waitUntil([&] { return holdsGrantIn(view->store().page(), admitted->id); }, kStandInFinishes));

    // Withdrawing needs no question.
    standIn.clearRequests();
    item(plainActionText(QStringLiteral("Remove ") + granted->name))->trigger();
    ASSERT_TRUE(waitUntil([&] { return !standIn.rpcRequests(mutate).isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    body = QJsonDocument::fromJson(standIn.rpcRequests(mutate).first().body).object();
    EXPECT_EQ(bodyValue(body, QStringLiteral("person_id")), QJsonValue(uuidText(granted->id)));
    ASSERT_TRUE(waitUntil([&] { return !holdsGrantIn(view->store().page(), granted->id); }, kStandInFinishes));
}

// A colleague picked from the "@" list with the mouse goes into the note;
// the popover or inbox the thread is in stays open, with its conversation.
TEST_F(ContextDiscussionViewTest, AMentionChosenWithTheMouseKeepsItsHostOpen)
{
    const auto chooseFirst = [](ContextDiscussionView &view) {
        view.composer()->field()->setFocus();
        view.composer()->field()->selectAll();
        type(view, QStringLiteral("Ask @"));
        ComposerTextField *field = view.composer()->field();
        ComposerMentionPanel *list = field->mentionPanel();
        EXPECT_TRUE(list && list->isVisible());
        if (!list)
            return QString();
        const QString first = list->choices().value(0).name;
        QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(0).center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first;
    };

    QWidget window;
    window.resize(700, 760);
    window.show();
    auto *thread = makeView("coast", Presentation::popover).release();
    QPointer<ContextDiscussionPopover> popover = new ContextDiscussionPopover(thread, &window);
    popover->show();
    ASSERT_TRUE(waitUntil([&] { return thread->store().phase() == Phase::loaded && thread->store().inputReady(); },
                          kStandInFinishes));
    const QString colleague = chooseFirst(*thread);
    ASSERT_TRUE(popover) << "the popover is still there";
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(thread->composer()->text(), QStringLiteral("Ask @") + colleague + QLatin1Char(' '));
    EXPECT_TRUE(thread->store().page().has_value()) << "its discussion still open";
    delete popover;

    ContextConversationsPanel panel(
        makeInbox(),
        [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
            return new ContextDiscussionView(std::move(inputs), makeStore(), parent);
        },
        [](const ContextDestination &) {}, &window);
    panel.store().open(ContextPointer{demoThread("coast"), std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return panel.thread() && panel.thread()->store().phase() == Phase::loaded
                                       && panel.thread()->store().inputReady(); },
                          kStandInFinishes));
    QPointer<ContextDiscussionView> conversation = panel.thread();
    const QString mentioned = chooseFirst(*conversation);
    EXPECT_TRUE(panel.isVisible()) << "the inbox stays open";
    ASSERT_TRUE(conversation) << "with its conversation";
    EXPECT_TRUE(panel.store().destination().has_value());
    EXPECT_EQ(conversation->composer()->text(), QStringLiteral("Ask @") + mentioned + QLatin1Char(' '));
}

// Replying privately says so above the composer, which then holds the
// private reply's own input; "Back to Discussion" brings the team note back,
// and the private reply on its way shows where it is written.
TEST_F(ContextDiscussionViewTest, APrivateReplyIsNamedCanBeLeftAndShowsWhileSent)
{
    auto view = makeView("coast", Presentation::conversation);
    view->resize(520, 760);
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    type(*view, QStringLiteral("Team note draft"));
    const auto replyPrivately = [&] {
        hoverRowBy(*view, QStringLiteral("Oskar Berg"));
        QToolButton *reply = view->feed()->control(ContextMessageFeed::Control::reply);
        ASSERT_TRUE(reply->menu());
        for (QAction *action : reply->menu()->actions())
            if (action->text() == QLatin1String("Reply privately"))
                action->trigger();
        ASSERT_TRUE(waitUntil([&] { return view->store().privateReply() && view->store().inputReady() && !view->store().busy(); },
                              kStandInFinishes));
    };
    replyPrivately();
    QWidget *header = named(*view, "discussion-private-header");
    ASSERT_TRUE(shown(header)) << "the private reply is named";
    EXPECT_EQ(named<QLabel>(*view, "discussion-private-name")->text(), QStringLiteral("Private Oskar Berg"));
    EXPECT_TRUE(view->composer()->text().isEmpty()) << "its own input";
    // The discussion's messages wait, and say why.
    hoverRowBy(*view, QStringLiteral("Mina Sato"));
    QToolButton *react = view->feed()->control(ContextMessageFeed::Control::reaction);
    EXPECT_FALSE(react->isEnabled());
    EXPECT_TRUE(react->toolTip().contains(QStringLiteral("Back to Discussion"))) << react->toolTip().toStdString();

    QAbstractButton *back = button(*view, QStringLiteral("Back to Discussion"));
    ASSERT_TRUE(shown(back));
    back->click();
    ASSERT_TRUE(waitUntil([&] { return !view->store().privateReply() && view->store().inputReady(); }, kStandInFinishes));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Team note draft")) << "the team note is back";
    EXPECT_FALSE(shown(header));
    view->hide();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded && view->store().inputReady(); },
                          kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    EXPECT_FALSE(view->store().privateReply().has_value()) << "left for good, not resumed";
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Team note draft"));

    replyPrivately();
    type(*view, QStringLiteral("Privately noted"));
    standIn.suspendNext(QStringLiteral("orvo_tovel_send_private_reply"));
    pressReturn(*view);
    ASSERT_TRUE(standIn.waitForSuspended());
    auto *sending = named<ContextMessageFeed>(*view, "discussion-private-sending");
    ASSERT_TRUE(shown(sending)) << "the private reply on its way, in the writing area";
    ASSERT_TRUE(sending->content().note.has_value());
    EXPECT_EQ(sending->content().note->text, QStringLiteral("Privately noted"));
    EXPECT_EQ(sending->content().noteAuthor, QString::fromLatin1(localbackend::demo::kOperatorName));
    EXPECT_FALSE(view->feed()->content().note.has_value()) << "not in the discussion's feed";
    EXPECT_TRUE(waitUntil([&] { return sending->sendingShown(); }, std::chrono::seconds(2))) << "\"Sending…\" after a moment";
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !view->store().privateReply() && !view->store().busy(); }, kStandInFinishes));
    EXPECT_FALSE(shown(sending));
    EXPECT_EQ(messagesWithBody(QStringLiteral("Privately noted")), 1);
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Team note draft")) << "back to the team note once sent";
}

QUuid demoPerson(const char *key)
{
    return localbackend::demo::demo_directory_detail::stableId(QStringLiteral("communications/person/")
                                                               + QLatin1String(key));
}

// The "@" beside the composer lists who may be mentioned and puts the one
// chosen at the caret, each choice again; the operator is never listed.
TEST_F(ContextDiscussionViewTest, TheMentionMenuOffersTheColleaguesAndInsertsTheOneChosen)
{
    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    QToolButton *menu = view->mentionMenuButton();
    ASSERT_TRUE(shown(menu));
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("Mention colleague"));
    EXPECT_EQ(menu->text(), QStringLiteral("@"));
    emit menu->menu()->aboutToShow();
    QStringList items;
    for (QAction *action : menu->menu()->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("@Rhea Vance"), QStringLiteral("@Oskar Berg"), QStringLiteral("@Mina Sato")}))
        << "the page's people but the operator, in their order";

    type(*view, QStringLiteral("Thanks "));
    const auto choose = [&](const QString &item) {
        emit menu->menu()->aboutToShow();
        for (QAction *action : menu->menu()->actions())
            if (action->text() == item)
                action->trigger();
    };
    choose(QStringLiteral("@Mina Sato"));
    type(*view, QStringLiteral("and "));

    choose(QStringLiteral("@Mina Sato"));
    EXPECT_EQ(view->composer()->text(), QStringLiteral("Thanks @Mina Sato and @Mina Sato "));
    ASSERT_TRUE(view->store().input().mentionTokens.has_value());
    ASSERT_EQ(view->store().input().mentionTokens->size(), 1) << "one mention of her";
    EXPECT_EQ(view->store().input().mentionTokens->first().id, demoPerson("mina"));
    EXPECT_TRUE(view->composer()->field()->hasFocus() || !view->isActiveWindow());

    // Off with the composer.
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    emit view->store().changed();
    EXPECT_FALSE(menu->isEnabled());
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
}

// An older input names its mentions without tokens: each one shows as a chip
// that takes the person out of the saved input at once.
TEST_F(ContextDiscussionViewTest, SavedMentionsShowAsChipsThatRemoveThem)
{
    open("coast");
    const QString key = *store->journalScope();
    store->close();
    const QUuid rhea = demoPerson("rhea");
    const QUuid mina = demoPerson("mina");
    const QUuid gone = QUuid::createUuid();
    ContextSavedInput older;
    older.text = QStringLiteral("See the ferry times");
    older.mentions = {mina, rhea, gone, mina};
    keychain.setItem(ContextDraftQueue::service(), key, older.toBody());

    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    QStringList chips;
    for (QAbstractButton *chip : view->savedMentionChips())
        chips.append(chip->text());
    EXPECT_EQ(chips, (QStringList{QStringLiteral("@Rhea Vance \u00D7"), QStringLiteral("@Mina Sato \u00D7")}))
        << "one per colleague offered, in the page's order";
    ASSERT_FALSE(view->savedMentionChips().isEmpty());
    EXPECT_EQ(view->savedMentionChips().last()->toolTip(), QStringLiteral("Remove saved mention"));
    view->savedMentionChips().last()->click();
    EXPECT_EQ(view->store().input().mentions, (QList<QUuid>{rhea, gone})) << "every time she was there; the rest stays";
    ASSERT_TRUE(waitUntil([&] { return protectedInput(key)->mentions == (QList<QUuid>{rhea, gone}); }, kStandInFinishes))
        << "protected at once";
    chips.clear();
    for (QAbstractButton *chip : view->savedMentionChips())
        chips.append(chip->text());
    EXPECT_EQ(chips, QStringList{QStringLiteral("@Rhea Vance \u00D7")});

    // Input saved with its tokens shows them in the field, and no chips.
    view.reset();
    older.mentionTokens = QList<ContextMention>{{rhea, QStringLiteral("Rhea Vance"), std::nullopt}};
    older.text = QStringLiteral("Ask @Rhea Vance");
    keychain.setItem(ContextDraftQueue::service(), key, older.toBody());
    view = makeView("coast");
    showAndSettle(*view);
    ASSERT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
    EXPECT_TRUE(view->savedMentionChips().isEmpty());
}

// A private reply kept in the record's input is taken up in Conversations:
// the record's page and the popover lead there; the conversation resumes it.
TEST_F(ContextDiscussionViewTest, ASavedPrivateReplyLeadsToConversations)
{
    open("coast");
    const QString key = *store->journalScope();
    const QUuid thread = *store->page()->threadId;
    store->close();
    ContextSavedInput withIntent;
    withIntent.privateIntent =
        ContextPrivateReply{demoPerson("oskar"), QStringLiteral("Oskar Berg"), QUuid::createUuid(), thread, std::nullopt};
    keychain.setItem(ContextDraftQueue::service(), key, withIntent.toBody());
    const QString label = QStringLiteral("Open saved private reply in Conversations");
    for (const Presentation presentation : {Presentation::embedded, Presentation::popover, Presentation::conversation}) {
        SCOPED_TRACE(int(presentation));
        auto view = makeView("coast", presentation);
        std::optional<ContextPointer> posted;
        QObject::connect(&ContextSignalBus::shared(), &ContextSignalBus::contextOpen, view.get(),
                         [&](const ContextPointer &pointer) { posted = pointer; });
        showAndSettle(*view);
        ASSERT_TRUE(waitUntil([&] { return view->store().inputReady() && !view->store().busy(); }, kStandInFinishes));
        QAbstractButton *open = button(*view, label);
        if (presentation == Presentation::conversation) {
            EXPECT_FALSE(shown(open)) << "never in Conversations itself";
            continue;
        }
        ASSERT_TRUE(shown(open));
        open->click();
        ASSERT_TRUE(posted.has_value());
        EXPECT_EQ(posted->thread, thread);
        EXPECT_FALSE(posted->message.has_value());
    }
}

// The popover names its record once, in the thread's header, whose row ends
// with the close button.
TEST_F(ContextDiscussionViewTest, ThePopoversHeaderNamesTheRecordOnceAndCloses)
{
    QWidget window;
    window.resize(700, 760);
    window.show();
    auto *thread = makeView("coast", Presentation::popover).release();
    QPointer<ContextDiscussionPopover> popover = new ContextDiscussionPopover(thread, &window);
    popover->show();
    ASSERT_TRUE(waitUntil([&] { return thread->store().phase() == Phase::loaded; }, kStandInFinishes));
    int named = 0;
    for (const QLabel *label : popover->findChildren<QLabel *>())
        named += label->isVisible() && label->text().compare(QStringLiteral("The Northern Coast"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(named, 1) << "the record's title once";
    QToolButton *close = thread->closeButton();
    ASSERT_TRUE(shown(close));
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close discussion"));
    EXPECT_EQ(close->parentWidget(), thread->followButton()->parentWidget()) << "in the header's row";
    EXPECT_GT(close->x(), thread->followButton()->x()) << "at its end";
    close->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popover.isNull()) << "closed";
}

TEST_F(ContextDiscussionViewTest, ThePopoverStaysOnTheAnchorsScreen)
{
    const QRect screen(0, 0, 1440, 900);
    const QSize size = ContextDiscussionPopover::kSize;
    struct Case
    {
        const char *name;
        QRect anchor;
        QPoint at;
    };
    const Case cases[] = {
        {"under the anchor, right edges aligned", QRect(600, 100, 24, 24), QPoint(624 - 380, 130)},
        {"no room below: above", QRect(600, 700, 24, 24), QPoint(624 - 380, 700 - 6 - 520)},
        {"left edge", QRect(10, 100, 24, 24), QPoint(0, 130)},
        {"right edge", QRect(1430, 100, 24, 24), QPoint(1440 - 380, 130)},
        {"no room above or below: inside the screen", QRect(600, 450, 24, 24), QPoint(244, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContextDiscussionPopover::placement(c.anchor, size, QRect(0, 0, 1440, 900)), c.at);
        EXPECT_TRUE(screen.contains(QRect(ContextDiscussionPopover::placement(c.anchor, size, screen), size)));
    }
}

TEST_F(ContextDiscussionViewTest, ThePopoverStaysOpenBehindItsRemovalConfirmation)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    auto *popover = new ContextDiscussionPopover(leadView().release(), &host);
    std::unique_ptr<ContextDiscussionPopover> owned(popover);
    popover->show();
    ContextDiscussionView &thread = *popover->thread();
    ASSERT_TRUE(waitUntil([&] { return thread.store().phase() == Phase::loaded; }, kStandInFinishes));
    hoverRowBy(thread, QString::fromLatin1(localbackend::demo::kOperatorName));
    thread.feed()->control(ContextMessageFeed::Control::remove)->click();
    ASSERT_TRUE(thread.removalConfirmation()->isPresented());
    QWidget *sheet = thread.removalConfirmation()->sheet();
    ASSERT_TRUE(sheet);

    // A press in the sheet, or in another window, while the question is up.
    QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(popover->isVisible()) << "the popover stays behind its confirmation";
    EXPECT_TRUE(thread.removalConfirmation()->isPresented());

    thread.removalConfirmation()->sheet()->card()->cancelButton()->click();
    QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(popover->isVisible()) << "once answered, a press outside closes it again";
}

TEST_F(ContextDiscussionViewTest, RefreshesKeepTheOperatorsWork)
{
    std::unique_ptr<ContextDiscussionView> view;
    runScreenRefreshRow({
        "Discussion",
        [&]() -> QWidget * {
            view = makeView("coast", Presentation::conversation);
            view->resize(480, 560);
            showAndSettle(*view);
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            EXPECT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
            type(*view, QStringLiteral("Ferry & tides"));
            QPlainTextEdit *field = view->composer()->field();
            QTextCursor cursor = field->textCursor();
            cursor.setPosition(2);
            cursor.setPosition(5, QTextCursor::KeepAnchor);
            field->setTextCursor(cursor);
            QScrollBar *bar = view->feed()->verticalScrollBar();
            EXPECT_GT(bar->maximum(), 0) << "the feed scrolls";
            bar->setValue(bar->maximum() / 2 + 3);
            QApplication::processEvents();
            return ScreenWork{field, nullptr, view->feed(), {}};
        },
        [&] { await(view->store().read(), kStandInFinishes); },
        [&] {
            open("coast"); // the fixture's store names the thread the colleague writes in
            colleagueWrites(5, QStringLiteral("The tide table is in the sheet."));
            await(view->store().read(), kStandInFinishes);
        },
        [&] {
            const ContextMessage mina = view->feed()->content().rows.at(3).message;
            await(view->store().react(mina, QStringLiteral("🔥")), kStandInFinishes);
        },
        [&](QWidget &) {
            return view->feed()->content().rows.last().message.body == QStringLiteral("The tide table is in the sheet.");
        },
        [&](QWidget &) {
            const std::optional<QList<ContextReaction>> &reactions = view->feed()->content().rows.at(3).message.reactions;
            return reactions && std::any_of(reactions->begin(), reactions->end(), [](const ContextReaction &r) {
                       return r.emoji == QStringLiteral("🔥") && r.mine;
                   });
        },
    });
}

// The same three legs while the operator edits their own message in place.
TEST_F(ContextDiscussionViewTest, RefreshesKeepTheMessageEditorAsTyped)
{
    std::unique_ptr<ContextDiscussionView> view;
    runScreenRefreshRow({
        "DiscussionEditing",
        [&]() -> QWidget * {
            view = leadView();
            showAndSettle(*view);
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            EXPECT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
            hoverRowBy(*view, QString::fromLatin1(localbackend::demo::kOperatorName));
            view->feed()->control(ContextMessageFeed::Control::edit)->click();
            ComposerTextField *editor = view->feed()->editor();
            editor->setFocus();
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("Draft on Friday & Monday"));
            QTextCursor cursor = editor->textCursor();
            cursor.setPosition(6);
            cursor.setPosition(12, QTextCursor::KeepAnchor);
            editor->setTextCursor(cursor);
            return ScreenWork{editor, nullptr, nullptr, {}, {}};
        },
        [&] { await(view->store().read(), kStandInFinishes); },
        [&] {
            await(store->open(view->inputs().subject, std::nullopt, actor(), tenant()), kStandInFinishes);
            colleagueWrites(9, QStringLiteral("Friday works for Verrier."));
            await(view->store().read(), kStandInFinishes);
        },
        [&] {
            const ContextMessage rhea = view->feed()->content().rows.first().message;
            await(view->store().react(rhea, QStringLiteral("✅")), kStandInFinishes);
        },
        [&](QWidget &) { return view->feed()->content().rows.last().message.body == QStringLiteral("Friday works for Verrier."); },
        [&](QWidget &) {
            const std::optional<QList<ContextReaction>> &reactions = view->feed()->content().rows.first().message.reactions;
            return reactions && std::any_of(reactions->begin(), reactions->end(),
                                            [](const ContextReaction &r) { return r.emoji == QStringLiteral("✅") && r.mine; });
        },
    });
}

// And while the operator picks a colleague from the composer's "@" list.
TEST_F(ContextDiscussionViewTest, RefreshesKeepTheMentionListOpen)
{
    std::unique_ptr<ContextDiscussionView> view;
    runScreenRefreshRow({
        "DiscussionMentioning",
        [&]() -> QWidget * {
            view = makeView("coast");
            showAndSettle(*view);
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            EXPECT_TRUE(waitUntil([&] { return view->store().inputReady(); }, kStandInFinishes));
            type(*view, QStringLiteral("Ask @"));
            QTest::keyClick(view->composer()->field(), Qt::Key_Down);
            ComposerTextField *field = view->composer()->field();
            const QString text = field->toPlainText();
            const int caret = field->textCursor().position();
            const QUuid picked = field->choices().value(field->choiceIndex()).id;
            return ScreenWork{nullptr, nullptr, nullptr, {}, [field, text, caret, picked] {
                                  return field->mentionPanel() && field->mentionPanel()->isVisible()
                                         && field->toPlainText() == text && field->textCursor().position() == caret
                                         && field->choices().value(field->choiceIndex()).id == picked;
                              }};
        },
        [&] { await(view->store().read(), kStandInFinishes); },
        [&] {
            open("coast");
            colleagueWrites(5, QStringLiteral("The tide table is in the sheet."));
            await(view->store().read(), kStandInFinishes);
        },
        [&] {
            const ContextMessage mina = view->feed()->content().rows.at(3).message;
            await(view->store().react(mina, QStringLiteral("🔥")), kStandInFinishes);
        },
        [&](QWidget &) {
            return view->feed()->content().rows.last().message.body == QStringLiteral("The tide table is in the sheet.");
        },
        [&](QWidget &) {
            const std::optional<QList<ContextReaction>> &reactions = view->feed()->content().rows.at(3).message.reactions;
            return reactions && std::any_of(reactions->begin(), reactions->end(),
                                            [](const ContextReaction &r) { return r.emoji == QStringLiteral("🔥") && r.mine; });
        },
    });
}

TEST_F(ContextDiscussionViewTest, ANarrowHeaderPutsTheBadgeUnderTheTitle)
{
    struct Case
    {
        const char *name;
        Presentation presentation;
        int width;
        bool narrow;
    };
    const Case cases[] = {
        {"wide", Presentation::embedded, 480, false},
        {"narrow", Presentation::embedded, 200, true},
        {"narrow conversation", Presentation::conversation, 200, true},
        // The popover's own header always holds the badge beside its title.
        {"popover", Presentation::popover, 200, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeView("coast", c.presentation);
        view->resize(c.width, 640);
        showAndSettle(*view);
        QApplication::processEvents();
        EXPECT_EQ(view->headerIsNarrow(), c.narrow);
        const QWidget *title = named(*view, "discussion-title");
        const QWidget *badge = named(*view, "discussion-badge");
        ASSERT_TRUE(shown(title) && shown(badge));
        const int titleBottom = title->mapTo(view.get(), QPoint(0, title->height())).y();
        const int badgeTop = badge->mapTo(view.get(), QPoint(0, 0)).y();
        EXPECT_EQ(badgeTop >= titleBottom, c.narrow) << "the badge " << (c.narrow ? "under" : "beside") << " the title";
        EXPECT_GE(badge->width(), badge->sizeHint().width()) << "the badge is never cut";
        // Widened again, the badge goes back beside the title.
        view->resize(600, 640);
        QApplication::processEvents();
        EXPECT_FALSE(view->headerIsNarrow());
    }
}

TEST_F(ContextDiscussionViewTest, RefreshesKeepTheArchivedConversationsMenuOpenOnItsItem)
{
    std::unique_ptr<ContextDiscussionView> view;
    runScreenRefreshRow({
        "Archived conversations",
        [&]() -> QWidget * {
            view = makeView("ateliers");
            showAndSettle(*view);
            return view.get();
        },
        [&](QWidget &) {
            QToolButton *history = view->historyMenuButton();
            EXPECT_TRUE(shown(history));
            return ScreenWork{nullptr, openMenuOnItem(*history->menu(), *history, 0), nullptr, {}};
        },
        [&] { await(view->store().read(), kStandInFinishes); },
        [&] {
            open("ateliers");
            colleagueWrites(2, QStringLiteral("Visits move to Tuesday."));
            await(view->store().read(), kStandInFinishes);
        },
        {},
        [&](QWidget &) {
            return view->feed()->content().rows.last().message.body == QStringLiteral("Visits move to Tuesday.");
        },
        {},
    });
}

TEST_F(ContextDiscussionViewTest, MessagesSeenInTheActiveWindowAreMarkedReadOnTheServer)
{
    const QString key = lowerUuidText(localbackend::demo::demo_directory_detail::stableId(
                            QStringLiteral("communications/thread/coast")))
                        + QLatin1Char(':') + lowerUuidText(actor());
    const auto readTo = [&] { return data->marks.value(key).value("read_sequence").toInteger(); };
    ASSERT_EQ(readTo(), 2);
    QWidget other;
    other.show();
    auto view = makeView("coast");
    // Shown, then put behind another window before its page arrives.
    view->show();
    QApplication::processEvents();
    QApplication::setActiveWindow(&other);
    ASSERT_FALSE(view->isActiveWindow());
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded; }, kStandInFinishes));
    QTest::qWait(50);
    EXPECT_EQ(readTo(), 2) << "nothing is read while the window is behind another";
    QApplication::setActiveWindow(view.get());
    EXPECT_TRUE(waitUntil([&] { return readTo() == 4; }, kStandInFinishes)) << "the last message shown is read";
}

// Authors drawn in the feed show their photos from the source placed over
// the view; initials until the photo is there.
TEST_F(ContextDiscussionViewTest, AuthorsShowTheirPhotosFromThePortraitSource)
{
    const QUuid mina = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("communications/person/mina"));
    putOperatorPortrait(standIn.rest(), tenant(), mina, portraitPng(QSize(40, 40)));
    OperatorPortraitStore photos(nullptr, runs.manager().client().http());
    photos.bind(tenant(), actor());
    auto view = makeView("coast");
    setOperatorPortraitSource(view.get(), &photos);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->store().phase() == Phase::loaded; }, kStandInFinishes));
    QWidget *rows = view->feed()->viewport();
    rows->repaint();
    EXPECT_EQ(redPixels(rows->grab().toImage()), 0) << "initials while the photo is read";
    ASSERT_TRUE(waitUntil([&] { return !photos.operatorPortrait(mina).isNull(); }, kStandInFinishes))
        << "painting the row asked for the author's photo";
    ASSERT_TRUE(waitUntil([&] { return redPixels(rows->grab().toImage()) > 100; }, std::chrono::seconds(2)))
        << "the row is painted again with the photo";
}

TEST_F(ContextDiscussionViewTest, TypedTextSurvivesTheGateAndLeavingInEveryPresentation)
{
    QWidget window;
    window.resize(800, 600);
    auto *anchor = new QPushButton(QStringLiteral("Discuss"), &window);
    window.show();
    AppState &app = session->appState();
    for (const Presentation presentation : {Presentation::embedded, Presentation::popover}) {
        const bool popover = presentation == Presentation::popover;
        SCOPED_TRACE(popover ? "popover" : "embedded");
        const QString typed = popover ? QStringLiteral("Popover draft") : QStringLiteral("Embedded draft");
        const auto make = [&]() -> ContextDiscussionView * {
            auto view = makeView("ateliers", presentation);
            ContextDiscussionView *shown = view.get();
            if (popover) {
                (new ContextDiscussionPopover(view.release(), anchor))->show();
            } else {
                view->setParent(&window);
                view->show();
                view.release();
            }
            EXPECT_TRUE(waitUntil([&] { return shown->store().phase() == Phase::loaded && shown->store().inputReady(); },
                                  kStandInFinishes));
            return shown;
        };
        QPointer<ContextDiscussionView> view = make();
        view->composer()->field()->clear();
        type(*view, typed);

        app.setSessionGate(TovelSessionGate::recovering);
        QTest::qWait(50);
        app.setSessionGate(TovelSessionGate::open);
        EXPECT_EQ(view->composer()->text(), typed) << "kept across the gate";

        // Leaving: the popover closes (Escape), the embedded thread goes with its page.
        if (popover)
            QTest::keyClick(view->window(), Qt::Key_Escape);
        else
            delete view.data();
        ASSERT_TRUE(waitUntil([&] { return view.isNull(); }, kStandInFinishes));
        view = make();
        EXPECT_EQ(view->composer()->text(), typed) << "back from the keychain";
        if (popover)
            view->window()->close();
        else
            delete view.data();
        ASSERT_TRUE(waitUntil([&] { return view.isNull(); }, kStandInFinishes));
    }
}

TEST_F(ContextDiscussionViewTest, RemovalAsksFirstAndSendsTheRevisionTheOperatorSaw)
{
    auto view = leadView();
    showAndSettle(*view);
    ASSERT_EQ(view->store().phase(), Phase::loaded);
    const QString owner = QString::fromLatin1(localbackend::demo::kOperatorName);
    const int own = hoverRowBy(*view, owner);
    ASSERT_GE(own, 0);
    const ContextMessage seen = view->feed()->content().rows.at(own).message;
    const QString mutate = QStringLiteral("orvo_tovel_mutate_context");
    standIn.clearRequests();
    const auto removeControl = [&] { return view->feed()->control(ContextMessageFeed::Control::remove); };

    // Back: nothing leaves, the message stays.
    removeControl()->click();
    ASSERT_TRUE(view->removalConfirmation()->isPresented());
    OrvoConfirmationCard *card = view->removalConfirmation()->sheet()->card();
    EXPECT_EQ(card->texts().title, QStringLiteral("Remove message"));
    card->cancelButton()->click();
    EXPECT_FALSE(view->removalConfirmation()->isPresented());
    EXPECT_FALSE(view->removing());
    EXPECT_TRUE(standIn.rpcRequests(mutate).isEmpty());

    // Asked again; a newer copy of the message arrives while the question is up.
    hoverRowBy(*view, owner);
    removeControl()->click();
    ASSERT_TRUE(view->removalConfirmation()->isPresented());
    QJsonObject *row = localbackend::procedure_kit::rowWithId(data->messages, lowerUuidText(seen.id));
    ASSERT_TRUE(row);
    row->insert("revision", seen.revision + 1);
    row->insert("edited_at", "2026-03-01T12:00:00Z");
    await(view->store().read(), kStandInFinishes);
    ASSERT_EQ(view->feed()->content().rows.at(own).message.revision, seen.revision + 1);

    card = view->removalConfirmation()->sheet()->card();
    QTest::keyClick(card, Qt::Key_Return);
    QTest::keyClick(card->confirmButton(), Qt::Key_Return);
    EXPECT_TRUE(view->removalConfirmation()->isPresented()) << "Return never confirms";
    EXPECT_TRUE(standIn.rpcRequests(mutate).isEmpty());
    card->confirmButton()->click();
    EXPECT_FALSE(view->removalConfirmation()->isPresented()) << "closed before the removal leaves";
    ASSERT_TRUE(waitUntil([&] { return !standIn.rpcRequests(mutate).isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    const QJsonValue body = QJsonDocument::fromJson(standIn.rpcRequests(mutate).first().body).object();
    const QJsonValue id = bodyValue(body, QStringLiteral("message_id"));
    const QJsonValue revision = bodyValue(body, QStringLiteral("message_revision"));
    EXPECT_EQ(id, QJsonValue(uuidText(seen.id))) << "the id as upper-case text";
    ASSERT_TRUE(revision.isDouble()) << "the revision as a number";
    EXPECT_EQ(revision.toInteger(), seen.revision) << "the revision seen when the operator asked";
}

TEST_F(ContextDiscussionViewTest, AReplyQuotesTheMessageAboveTheComposerAndAQuoteOpensItsThread)
{
    auto view = makeView("coast");
    showAndSettle(*view);
    ASSERT_EQ(view->store().phase(), Phase::loaded);
    EXPECT_FALSE(shown(view->replyBar()));
    hoverRowBy(*view, QStringLiteral("Mina Sato"));
    view->feed()->control(ContextMessageFeed::Control::reply)->click();
    ASSERT_TRUE(shown(view->replyBar()));
    EXPECT_EQ(view->replyBar()->title(), QStringLiteral("Reply to Mina Sato"));
    EXPECT_EQ(view->replyBar()->excerpt(), QStringLiteral("Ferry leaves at 07:40, back at 18:10."));
    view->replyBar()->cancelButton()->click();
    EXPECT_FALSE(shown(view->replyBar()));
    EXPECT_FALSE(view->store().input().replyTo);

    // Oskar's message quotes Rhea's: the quote opens the thread at that message.
    std::optional<ContextPointer> opened;
    QObject::connect(&ContextSignalBus::shared(), &ContextSignalBus::contextOpen, view.get(),
                     [&](const ContextPointer &pointer) { opened = pointer; });
    const int quoting = hoverRowBy(*view, QStringLiteral("Oskar Berg"));
    const QRect quote = view->feed()->quoteRect(quoting);
    ASSERT_FALSE(quote.isEmpty());
    QTest::mouseClick(view->feed()->widget(), Qt::LeftButton, {}, quote.center());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->thread, *view->store().page()->threadId);
    EXPECT_EQ(opened->message, view->feed()->content().rows.at(quoting).message.reply->messageId);
}

TEST_F(ContextDiscussionViewTest, TheOwnMessageIsEditedInPlace)
{
    auto view = leadView();
    showAndSettle(*view);
    ASSERT_EQ(view->store().phase(), Phase::loaded);
    hoverRowBy(*view, QString::fromLatin1(localbackend::demo::kOperatorName));
    view->feed()->control(ContextMessageFeed::Control::edit)->click();
    ASSERT_TRUE(view->store().input().editingId);
    ComposerTextField *editor = view->feed()->editor();
    ASSERT_TRUE(shown(editor));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("On it; draft tomorrow."));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Draft on Friday & Monday"));
    EXPECT_EQ(view->store().input().editText, QStringLiteral("Draft on Friday & Monday")) << "kept as typed";
    // The editor offers colleagues too; the one chosen is mentioned by the edit.
    QTest::keyClicks(editor, QStringLiteral(" @"));
    ASSERT_FALSE(editor->choices().isEmpty());
    const MentionCandidate colleague = editor->choices().first();
    QTest::keyClick(editor, Qt::Key_Return);
    const QString body = QStringLiteral("Draft on Friday & Monday @") + colleague.name + QLatin1Char(' ');
    EXPECT_EQ(view->store().input().editText, body);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return messagesWithBody(body) == 1; }, kStandInFinishes));
    ASSERT_TRUE(settled(*view));
    for (const QJsonObject &m : data->messages) {
        if (m.value(QStringLiteral("body")).toString() != body)
            continue;
        const QJsonArray mentions = m.value(QStringLiteral("mentions")).toArray();
        ASSERT_EQ(mentions.size(), 1);
        EXPECT_EQ(QUuid(mentions.first().toObject().value(QStringLiteral("id")).toString()), colleague.id);
    }
    ASSERT_TRUE(waitUntil([&] { return !view->store().input().editingId; }, kStandInFinishes));
    EXPECT_FALSE(shown(editor));
}

TEST_F(ContextDiscussionViewTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/discussion"));
    ContextDiscussionView *shown = nullptr;
    const auto thread = [&](Presentation presentation, std::optional<QUuid> branch) {
        return [&, presentation, branch](QWidget &window) -> QWidget * {
            shown = makeView("coast", presentation, branch).release();
            shown->setParent(&window);
            return shown;
        };
    };
    // Once the page is in, with a note being written.
    const auto loaded = [&](QWidget &window) -> QWidget * {
        EXPECT_TRUE(waitUntil([&] { return shown->store().phase() == Phase::loaded; }, kStandInFinishes));
        if (shown->composer()->isVisible())
            shown->composer()->field()->setPlainText(QStringLiteral("Drafting a note & a question"));
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("embedded"), thread(Presentation::embedded, std::nullopt), QSize(520, 620),
                         loaded);
    saveThemeScreenshots(dir, QStringLiteral("popover"), thread(Presentation::popover, std::nullopt), QSize(380, 560),
                         loaded);
    open("coast");
    saveThemeScreenshots(dir, QStringLiteral("private-reply"),
                         thread(Presentation::embedded, store->page()->branches.first().id), QSize(520, 420), loaded);
    open("ateliers");
    const QUuid archived = store->page()->archive->history.first().id;
    const auto archivedThread = [&](QWidget &window) -> QWidget * {
        shown = makeView("ateliers", Presentation::embedded, archived).release();
        shown->setParent(&window);
        return shown;
    };
    saveThemeScreenshots(dir, QStringLiteral("archived"), archivedThread, QSize(520, 460), loaded);

    // A reply being written, the controls of the quoted row showing.
    const auto replying = [&](QWidget &window) -> QWidget * {
        loaded(window);
        hoverRowBy(*shown, QStringLiteral("Mina Sato"));
        // In a conversation the reply control is a menu: "Reply here".
        shown->feed()->control(ContextMessageFeed::Control::reply)->menu()->actions().first()->trigger();
        EXPECT_TRUE(waitUntil([&] { return shown->replyBar()->isVisible(); }, kStandInFinishes));
        hoverRowBy(*shown, QStringLiteral("Oskar Berg"));
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("reply"), thread(Presentation::conversation, std::nullopt), QSize(520, 640),
                         replying);
    // The removal confirmation over the lead's thread.
    const auto leadThread = [&](QWidget &window) -> QWidget * {
        shown = leadView().release();
        shown->setParent(&window);
        return shown;
    };
    const auto removal = [&](QWidget &window) -> QWidget * {
        loaded(window);
        hoverRowBy(*shown, QString::fromLatin1(localbackend::demo::kOperatorName));
        shown->feed()->control(ContextMessageFeed::Control::remove)->click();
        EXPECT_TRUE(shown->removalConfirmation()->isPresented());
        QApplication::processEvents();
        // The sheet is a window of its own over the thread's: both in one picture.
        QPixmap picture = window.grab();
        const QPixmap sheet = shown->removalConfirmation()->sheet()->grab();
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor(0, 0, 0, 90));
        painter.drawPixmap((picture.width() - sheet.width()) / 2, 40, sheet);
        painter.end();
        auto *composed = new QLabel(&window);
        composed->setPixmap(picture);
        composed->resize(picture.size());
        composed->hide();
        return composed;
    };
    saveThemeScreenshots(dir, QStringLiteral("removal"), leadThread, QSize(520, 560), removal);

    // The mention list by the caret, part of the popover's own picture.
    const auto mentioning = [&](QWidget &window) -> QWidget * {
        EXPECT_TRUE(waitUntil([&] { return shown->store().phase() == Phase::loaded && shown->store().inputReady(); },
                              kStandInFinishes));
        window.activateWindow();
        ComposerTextField *field = shown->composer()->field();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("Ferry times, @"));
        EXPECT_TRUE(field->mentionPanel() && field->mentionPanel()->isVisible());
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("mention-panel"), thread(Presentation::popover, std::nullopt), QSize(380, 560),
                         mentioning);

    // Writing a private reply in a conversation: its header, then the reply
    // on its way above the composer.
    const auto privately = [&](QWidget &window, bool sending) -> QWidget * {
        EXPECT_TRUE(waitUntil([&] { return shown->store().phase() == Phase::loaded && shown->store().inputReady(); },
                              kStandInFinishes));
        hoverRowBy(*shown, QStringLiteral("Oskar Berg"));
        for (QAction *action : shown->feed()->control(ContextMessageFeed::Control::reply)->menu()->actions())
            if (action->text() == QLatin1String("Reply privately"))
                action->trigger();
        EXPECT_TRUE(waitUntil([&] { return shown->store().privateReply() && shown->store().inputReady(); }, kStandInFinishes));
        type(*shown, QStringLiteral("Only between us & the budget"));
        if (sending) {
            standIn.suspendNext(QStringLiteral("orvo_tovel_send_private_reply"));
            pressReturn(*shown);
            EXPECT_TRUE(standIn.waitForSuspended());
            auto *row = named<ContextMessageFeed>(*shown, "discussion-private-sending");
            EXPECT_TRUE(waitUntil([&] { return row && row->sendingShown(); }, std::chrono::seconds(2)));
        }
        shown->feed()->hoverRow(std::nullopt);
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("private-continuation"), thread(Presentation::conversation, std::nullopt),
                         QSize(520, 700), [&](QWidget &window) { return privately(window, false); });
    saveThemeScreenshots(
        dir, QStringLiteral("private-sending"),
        [&](QWidget &window) -> QWidget * {
            // Each theme from the start: the reply held for the last one is let go, its input gone.
            standIn.releaseSuspended();
            finish(drafts->erase(actor(), tenant()));
            return thread(Presentation::conversation, std::nullopt)(window);
        },
        QSize(520, 700), [&](QWidget &window) { return privately(window, true); });
    standIn.releaseSuspended();

    // An older input's saved mentions, as chips above the composer.
    open("coast");
    const QString key = *store->journalScope();
    store->close();
    ContextSavedInput older;
    older.text = QStringLiteral("Check the ferry & the tides");
    older.mentions = {demoPerson("rhea"), demoPerson("mina")};
    saveThemeScreenshots(
        dir, QStringLiteral("saved-mentions"),
        [&](QWidget &window) -> QWidget * {
            keychain.setItem(ContextDraftQueue::service(), key, older.toBody());
            return thread(Presentation::embedded, std::nullopt)(window);
        },
        QSize(520, 620), [&](QWidget &window) -> QWidget * {
            EXPECT_TRUE(waitUntil([&] { return shown->store().inputReady() && !shown->savedMentionChips().isEmpty(); },
                                  kStandInFinishes));
            QApplication::processEvents();
            return &window;
        });
}

} // namespace
} // namespace orvo::test
