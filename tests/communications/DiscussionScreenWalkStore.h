// A record's discussion on screen in the seeded walk (see
// support/SeededWalk.h): the thread view embedded in a window, the operator
// typing notes key by key and pressing Send (once or twice), editing an own
// message in its row (typed, saved or cancelled), reacting from a row's
// picker, removing an own message through its question, asking for earlier
// and latest messages, a kept note's [ CHECK / RETRY ] and [ REVIEW UNSENT
// INPUT ], an unreadable saved input discarded through its question, the
// conversation archived through its sheet (or the sheet left), another of
// the record's conversations opened from the archived conversations' menu
// or the strip; the discussion as the inbox shows it, where a colleague's
// message is answered privately from its reply menu and the private
// continuation's options give or take its history; leaving and coming back,
// resizing; under a colleague
// posting one or many notes, editing, reacting to and deleting the
// operator's messages straight into the stand-in, every network fault on
// the discussion's writes and reads, the session's moves and the keychain's.
// What the view shows is read after every step.
// The store; its seeds and fixed traces are in DiscussionScreenWalkTest.cpp.
#pragma once

#include "communications/CommunicationsFixture.h"

#include "DiscussionScreenKit.h"
#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "communications/screens/CommunicationsRegistration.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextFeedPosition.h"
#include "communications/views/ContextMessageFeed.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QAbstractButton>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <utility>

namespace orvo::test::discussion_screen_walk {

// The note of another record's saved copy, put in place of this record's.
inline const QString kForeignNote = QStringLiteral("A note kept for another record");
inline const QByteArray kThreadSaysNo = R"({"success":false,"message":"Refused for the walk."})";

class DiscussionScreenWalkStore final : public WalkStore
{
public:
    // The view over the record's discussion, or one of its conversations, in a presentation.
    using Make = std::function<std::unique_ptr<ContextDiscussionView>(ContextDiscussionPresentation, std::optional<QUuid>)>;

    DiscussionScreenWalkStore(const StandIn &standIn, Make make, localbackend::CommunicationsStandIn &data, QUuid actor)
        : m_standIn(standIn)
        , m_make(std::move(make))
        , m_data(data)
        , m_actor(actor)
    {
    }

    QString name() const override { return QStringLiteral("discussion-screen"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // The thread view: what the operator is in stays through refreshes and
    // recoveries, and while writes are blocked its write controls are off
    // and say why.
    QWidget *screen() override { return m_view && m_view->isVisible() ? m_view.get() : nullptr; }
    QStringList keychainServices() const override { return {ContextDraftQueue::service()}; }
    // A copy that decodes, under this discussion's key, whose kept note is
    // another record's: the view must never post it anywhere.
    std::optional<WalkKeychainItem> foreignItem() override;
    // The feed keeps to its latest while the operator is within a few points
    // of it (a row's controls brought into view can leave it just short).
    bool followsItsEnd(const QAbstractScrollArea &area) const override
    {
        const auto *feed = qobject_cast<const ContextMessageFeed *>(&area);
        return feed && feed->verticalScrollBar() && feedIsNearBottom(*feed->verticalScrollBar());
    }
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("type-send"), QStringLiteral("mutate")}};
    }
    // A read again held while the colleague posts, a newer one landing first.
    bool drawsNewerReads() const override { return true; }
    std::vector<WalkMoveLeftOut> movesLeftOut() const override;
    // A note typed key by key into the composer as the session ends or signs out.
    std::optional<WalkAction> firstDraft() override;

    void open() override
    {
        // The conversation's changes that reached the stand-in, by action,
        // counted as they come: a press that sent none leaves the outcome of
        // an earlier change.
        QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestReceived, &m_window,
                         [sent = m_changesSent, foreign = m_foreignSent](const localbackend::HttpRequest &request) {
                             if (request.body.contains(kForeignNote.toUtf8()))
                                 ++*foreign;
                             if (request.path.startsWith(u"/rest/v1/rpc/orvo_tovel_mutate_context"))
                                 ++(*sent)[QJsonDocument::fromJson(request.body).object().value(QStringLiteral("p_action")).toString()];
                         });
        // A short window, so a few notes push a message out of it.
        m_data.pageSize = 8;
        m_window.resize(520, 700);
        m_window.show();
        show();
        waitUntil([this] { return ready(); }, kStandInFinishes);
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto typable = [this] { return ready() && composerOn(); };
        const auto rows = [this] { return ready() && !feed()->content().rows.isEmpty(); };
        return {
            {QStringLiteral("type"), [this](WalkRandom &r) { return type(r); }, typable},
            {QStringLiteral("send"), [this](WalkRandom &) { return send(false); }, typable},
            {QStringLiteral("send-twice"), [this](WalkRandom &) { return send(true); }, typable},
            {QStringLiteral("type-send"), [this](WalkRandom &r) { return typeAndSend(r); }, typable},
            {QStringLiteral("edit-own"), [this](WalkRandom &r) { return editOwn(r); },
             [this, rows] { return rows() && !ownRows().isEmpty(); }},
            {QStringLiteral("save-edit"), [this](WalkRandom &) { return pressEditor(true); },
             [this] { return shown(feed() ? feed()->saveButton() : nullptr); }},
            {QStringLiteral("cancel-edit"), [this](WalkRandom &) { return pressEditor(false); },
             [this] { return shown(feed() ? feed()->cancelButton() : nullptr); }},
            {QStringLiteral("react"), [this](WalkRandom &r) { return react(r); }, rows},
            {QStringLiteral("remove-own"), [this](WalkRandom &r) { return removeOwn(r); },
             [this, rows] { return rows() && !ownRows().isEmpty(); }},
            {QStringLiteral("earlier"), [this](WalkRandom &) { return pressNamed(QStringLiteral("Earlier messages")); },
             [this] { return namedButton(QStringLiteral("Earlier messages")) != nullptr; }},
            {QStringLiteral("latest"), [this](WalkRandom &) { return pressNamed(QStringLiteral("Latest messages")); },
             [this] { return namedButton(QStringLiteral("Latest messages")) != nullptr; }},
            {QStringLiteral("show-edited"), [this](WalkRandom &) { return pressBar(QStringLiteral("showEditedMessage")); },
             [this] { return barButton(QStringLiteral("showEditedMessage")) != nullptr; }},
            {QStringLiteral("discard-edit"), [this](WalkRandom &) { return pressBar(QStringLiteral("discardEdit")); },
             [this] { return barButton(QStringLiteral("discardEdit")) != nullptr; }},
            {QStringLiteral("check-retry"), [this](WalkRandom &) { return pressKept(true); },
             [this] { return shown(m_view ? m_view->checkRetryButton() : nullptr); }},
            {QStringLiteral("review-unsent"), [this](WalkRandom &) { return pressKept(false); },
             [this] { return shown(m_view ? m_view->reviewUnsentButton() : nullptr); }},
            {QStringLiteral("discard-saved"), [this](WalkRandom &r) { return discardSaved(r); },
             [this] { return shown(m_view ? m_view->discardSavedButton() : nullptr); }},
            {QStringLiteral("archive"), [this](WalkRandom &r) { return archive(r); },
             [this] { return shown(m_view ? m_view->archiveButton() : nullptr); }},
            {QStringLiteral("reopen-conversation"), [this](WalkRandom &r) { return changeConversation(QStringLiteral("reopen"), r); },
             [this] { return shown(m_view ? m_view->findChild<QAbstractButton *>(QStringLiteral("discussion-reopen")) : nullptr); }},
            {QStringLiteral("start-conversation"), [this](WalkRandom &r) { return changeConversation(QStringLiteral("start"), r); },
             [this] { return shown(m_view ? m_view->findChild<QAbstractButton *>(QStringLiteral("discussion-start")) : nullptr); }},
            {QStringLiteral("history"), [this](WalkRandom &r) { return openFromHistory(r); },
             [this] { return shown(m_view ? m_view->historyMenuButton() : nullptr); }},
            {QStringLiteral("open-active"), [this](WalkRandom &) { return openActive(); },
             [this] { return namedButton(QStringLiteral("Open active conversation")) != nullptr; }},
            // The conversations walk presses the inbox's rows; here the view
            // its row opens comes in the inbox's presentation.
            {QStringLiteral("open-in-inbox"), [this](WalkRandom &r) { return openInInbox(r); },
             [this] { return m_presentation != ContextDiscussionPresentation::conversation; }},
            {QStringLiteral("open-record-page"), [this](WalkRandom &) { return openRecordPage(); },
             [this] { return m_presentation == ContextDiscussionPresentation::conversation; }},
            {QStringLiteral("reply-privately"), [this](WalkRandom &r) { return replyPrivately(r); },
             [this, rows] { return rows() && !privateReplyRows().isEmpty(); }},
            {QStringLiteral("back-to-discussion"), [this](WalkRandom &) { return pressNamedAndWait(QStringLiteral("Back to Discussion")); },
             [this] { return namedButton(QStringLiteral("Back to Discussion")) != nullptr; }},
            {QStringLiteral("grant"), [this](WalkRandom &r) { return grant(r); },
             [this] { return shown(m_view ? m_view->privateOptionsButton() : nullptr); }},
            // Back from another application: the view reads again, changing nothing.
            {QStringLiteral("back-from-another-app"), [this](WalkRandom &) { return backFromAnotherApplication(); },
             [this] { return ready(); }, true},
            {QStringLiteral("leave-and-back"), [this](WalkRandom &) { return leaveAndBack(); }, {}},
            {QStringLiteral("resize"), [this](WalkRandom &r) { return resize(r); }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        const auto threaded = [this] { return thread().has_value(); };
        return {
            // Inside a lost note: a post in the thread its check reads, or the very text the note sends.
            {QStringLiteral("post"), [this](WalkRandom &r) { return colleaguePost(r, 1); }, threaded, false,
             WalkColleagueRole::changesChecked, QStringLiteral("type-send"), QStringLiteral("mutate")},
            {QStringLiteral("post-equal"), [this](WalkRandom &) { return colleaguePostsEqual(); }, threaded, false,
             WalkColleagueRole::makesEqual, QStringLiteral("type-send"), QStringLiteral("mutate")},
            // Enough notes at once to push the operator's messages out of the window read.
            {QStringLiteral("post-many"), [this](WalkRandom &r) { return colleaguePost(r, 6 + r.below(8)); }, threaded},
            {QStringLiteral("edit-operators-message"), [this](WalkRandom &r) { return colleagueEdit(r); }, threaded},
            // Inside a lost removal: the message it names removed already.
            {QStringLiteral("delete-operators-message"), [this](WalkRandom &r) { return colleagueDelete(r); }, threaded,
             false, WalkColleagueRole::deletes, QStringLiteral("remove-own"), QStringLiteral("mutate")},
            // A teammate of the workspace, whom the operator may answer privately.
            {QStringLiteral("teammate-posts"), [this](WalkRandom &r) { return teammatePost(r); }, threaded},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("mutate"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_mutate_context")), true, kThreadSaysNo},
            {QStringLiteral("react"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_react_context")), true, kThreadSaysNo},
            {QStringLiteral("read"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_read_context")), false},
            {QStringLiteral("operation"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")), false},
            {QStringLiteral("private-reply"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_send_private_reply")), true, kThreadSaysNo},
            {QStringLiteral("prepare-private"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_prepare_private_reply")), false},
        };
    }

    // The view's Send, read from the widget: off with the guard's sentence
    // while writes are refused.
    std::vector<WalkControl> controls() override
    {
        if (!m_view)
            return {};
        QPointer<QToolButton> sendButton = m_view->composer()->sendButton();
        return {{QStringLiteral("send"), [sendButton] { return sendButton && sendButton->isVisible() && sendButton->isEnabled(); },
                 [sendButton] { return sendButton ? sendButton->toolTip() : QString(); },
                 [sendButton]() -> QCoro::Task<void> {
                     if (sendButton && sendButton->isEnabled())
                         walkPress(sendButton);
                     co_return;
                 }}};
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        if (!m_view)
            return;
        const ContextDiscussionState &store = m_view->store();
        // An edit is open: its message's editor, or a bar that says so,
        // offers a way out; otherwise every other control answers "finish
        // your edit first" and nothing on screen ends it.
        if (store.input().editingId && !store.busy() && store.phase() == ContextDiscussionState::Phase::loaded) {
            OrvoCompactButton *cancel = feed()->cancelButton();
            const bool rowEditor = cancel && cancel->isVisible() && feedRowOf(*feed(), *store.input().editingId);
            QWidget *bar = m_view->findChild<QWidget *>(QStringLiteral("editElsewhere"));
            const bool barShown = bar && bar->isVisible() && !bar->findChildren<QAbstractButton *>().isEmpty();
            checks.expect(WalkRule::saysWhy, rowEditor || barShown,
                          QStringLiteral("an edit is open, its message is not shown, and nothing on screen ends it"));
        }
        checks.expect(WalkRule::once, *m_foreignSent == 0,
                      QStringLiteral("another record's kept note, found under this discussion's key, was sent %1 times")
                          .arg(*m_foreignSent));
        // Once: every note typed was posted at most once.
        for (const QString &typed : std::as_const(m_sentBodies)) {
            const int count = postedCount(typed);
            checks.expect(WalkRule::once, count <= 1, QStringLiteral("the note \"%1\" was posted %2 times").arg(typed).arg(count));
        }
        // Shown is true: a note whose send ended with the composer emptied
        // and nothing kept is on the stand-in.
        for (const QString &note : std::exchange(m_shownSentNotHeld, {}))
            checks.fail(WalkRule::shownIsTrue,
                        QStringLiteral("the note \"%1\" is shown sent (the composer emptied, nothing kept) and the stand-in does not hold it")
                            .arg(note));
        for (const QString &change : std::exchange(m_shownNotHeld, {}))
            checks.fail(WalkRule::shownIsTrue, change + QStringLiteral(", and the stand-in does not hold it"));
        // Input kept: what the composer shows is the store's input.
        if (!store.input().pending && store.inputReady() && !store.inputUnreadable())
            checks.expect(WalkRule::inputKept, m_view->composer()->field()->toPlainText() == store.input().text,
                          QStringLiteral("the composer shows \"%1\" where the input holds \"%2\"")
                              .arg(m_view->composer()->field()->toPlainText(), store.input().text));
        checkDraft(checks);
    }

    QCoro::Task<void> settle() override;

    bool busy() const override { return m_view && m_view->store().busy(); }

    void settled(const WalkView &, WalkChecks &checks) override;

private:
    ContextMessageFeed *feed() const { return m_view ? m_view->feed() : nullptr; }
    bool ready() const
    {
        return m_view && m_view->store().phase() == ContextDiscussionState::Phase::loaded && m_view->store().inputReady();
    }
    bool composerOn() const
    {
        return m_view && m_view->composer()->field()->isEnabled() && !m_view->composer()->field()->isReadOnly();
    }
    static bool shown(const QWidget *widget) { return widget && widget->isVisible() && widget->isEnabled(); }

    std::optional<QString> thread() const
    {
        if (!m_view || !m_view->store().page() || !m_view->store().page()->threadId)
            return std::nullopt;
        return lowerUuidText(*m_view->store().page()->threadId);
    }

    QList<int> ownRows() const
    {
        QList<int> out;
        const QList<ContextMessageRowValue> &rows = feed()->content().rows;
        for (int i = 0; i < rows.size(); ++i) {
            const ContextMessage &m = rows.at(i).message;
            if (m.actorId == m_actor && !m.removedAt)
                out.append(i);
        }
        return out;
    }

    QAbstractButton *namedButton(const QString &text) const
    {
        if (!m_view)
            return nullptr;
        for (QAbstractButton *button : m_view->findChildren<QAbstractButton *>())
            if (button->text() == text && button->isVisible() && button->isEnabled())
                return button;
        return nullptr;
    }

    void show()
    {
        m_view = m_make(m_presentation, m_thread);
        ++m_views;
        m_view->setParent(&m_window);
        m_view->setGeometry(0, 0, m_window.width(), m_window.height());
        m_view->show();
    }

    // A press ends once the store is idle again (an answer held back keeps it in flight)
    // and what its last change queued has run: the feed is placed a turn after
    // the change, and a placement left for the next step moves it there.
    QCoro::Task<void> untilIdle()
    {
        QCoreApplication::processEvents();
        while (m_view && m_view->store().busy()) {
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(pause);
        }
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }

    // --- the operator ---

    QCoro::Task<void> type(WalkRandom &r)
    {
        // Each note its own, to tell whether it was posted twice.
        const QString text = walk_values::name(r) + QStringLiteral(" #%1").arg(++m_typed);
        walkTypeIntoText(m_view->composer()->field(), text);
        co_return;
    }

    QCoro::Task<void> send(bool twice)
    {
        QToolButton *button = m_view->composer()->sendButton();
        const QString typed = m_view->composer()->field()->toPlainText();
        if (!button->isEnabled() || typed.trimmed().isEmpty())
            co_return;
        m_sentBodies.append(typed);
        const int view = m_views;
        const int touchesBefore = m_colleagueTouches;
        walkPress(button);
        if (twice && button->isEnabled())
            walkPress(button);
        QCoro::Task<void> waiting = untilIdle();
        co_await std::move(waiting);
        // The send has ended on the same screen, no colleague's hand on the
        // operator's messages meanwhile: emptied of the note, it is made.
        if (!m_view || m_views != view || m_colleagueTouches != touchesBefore || m_view->store().busy())
            co_return;
        const ContextDiscussionState &store = m_view->store();
        if (!store.input().pending && !m_view->composer()->field()->toPlainText().contains(typed.trimmed())
            && postedCount(typed) == 0)
            m_shownSentNotHeld.append(typed);
    }

    QCoro::Task<void> typeAndSend(WalkRandom &r)
    {
        QCoro::Task<void> typing = type(r);
        co_await std::move(typing);
        QCoro::Task<void> sending = send(false);
        co_await std::move(sending);
    }

    int postedCount(const QString &typed) const
    {
        int count = 0;
        for (const QJsonObject &m : m_data.messages)
            count += m.value(QStringLiteral("body")).toString().trimmed() == typed.trimmed()
                     && m.value(QStringLiteral("actor_id")).toString().compare(uuidText(m_actor), Qt::CaseInsensitive) == 0;
        return count;
    }

    // Picks one of the operator's own rows and presses its control; false
    // when there is none or the control is not offered.
    bool pressOwnRow(WalkRandom &r, ContextMessageFeed::Control control)
    {
        const QList<int> own = ownRows();
        if (own.isEmpty())
            return false;
        const int row = own.at(r.below(int(own.size())));
        return pressRowControl(*feed(), row, control);
    }

    QCoro::Task<void> editOwn(WalkRandom &r)
    {
        if (!pressOwnRow(r, ContextMessageFeed::Control::edit))
            co_return;
        QCoreApplication::processEvents();
        if (shown(feed()->editor()))
            walkTypeIntoText(feed()->editor(), walk_values::name(r) + QStringLiteral(" (edited %1)").arg(++m_typed));
        if (r.chance(50)) {
            QCoro::Task<void> saving = pressEditor(true);
            co_await std::move(saving);
        }
    }

    QCoro::Task<void> pressEditor(bool save)
    {
        OrvoCompactButton *button = save ? feed()->saveButton() : feed()->cancelButton();
        if (!shown(button))
            co_return;
        walkPress(button);
        QCoro::Task<void> waiting = untilIdle();
        co_await std::move(waiting);
    }

    QCoro::Task<void> react(WalkRandom &r)
    {
        // A trace replays a step whether or not it is offered.
        const QList<ContextMessageRowValue> &rows = feed()->content().rows;
        if (rows.isEmpty())
            co_return;
        const int row = r.below(int(rows.size()));
        if (!pressRowControl(*feed(), row, ContextMessageFeed::Control::reaction))
            co_return;
        QWidget *picker = feed()->reactionPicker();
        if (!picker)
            co_return;
        const QList<QAbstractButton *> choices = picker->findChildren<QAbstractButton *>();
        if (choices.isEmpty())
            co_return;
        walkPress(choices.at(r.below(int(choices.size()))));
        QCoro::Task<void> waiting = untilIdle();
        co_await std::move(waiting);
    }

    QCoro::Task<void> removeOwn(WalkRandom &r)
    {
        if (!pressOwnRow(r, ContextMessageFeed::Control::remove))
            co_return;
        OrvoWindowConfirmation *question = m_view->removalConfirmation();
        if (!question->isPresented() || !question->sheet())
            co_return;
        if (r.chance(25))
            walkPress(question->sheet()->card()->cancelButton());
        else
            walkPress(question->sheet()->card()->confirmButton());
        QCoro::Task<void> waiting = untilIdle();
        co_await std::move(waiting);
    }

    // The conversation archived through its sheet: shown done (nothing kept,
    // the store's outcome applied), the stand-in holds it archived.
    QCoro::Task<void> archive(WalkRandom &r);
    // The archived strip's Reopen or Start conversation (`action`), pressed
    // once or twice: shown done, the record has a live conversation at the
    // stand-in.
    QCoro::Task<void> changeConversation(QString action, WalkRandom &r);
    // The changes of `action` sent so far.
    int changesSent(const QString &action) const { return m_changesSent->value(action); }
    // Shown done: nothing kept and the store's outcome applied.
    bool shownDone() const
    {
        const std::optional<WriteOutcome> &outcome = m_view->store().operationSlot().outcome();
        return !m_view->store().input().pending && outcome && outcome->isApplied();
    }
    // [ CHECK / RETRY ] (or [ REVIEW UNSENT INPUT ]) under a kept note: once
    // the answer is in and nothing is kept, a note neither back in the
    // composer nor made at the stand-in (its operation's receipt: the
    // colleague may have changed the message since) was shown sent.
    QCoro::Task<void> pressKept(bool retry);
    // "Discard saved input", then its question confirmed (or cancelled).
    QCoro::Task<void> discardSaved(WalkRandom &r);

    // --- the record's other conversations and the inbox's view (DiscussionScreenWalkInbox.cpp) ---

    // Until the view has opened what it was moved to, or says why not.
    QCoro::Task<void> untilOpened();
    // An archived conversation chosen from the strip's menu.
    QCoro::Task<void> openFromHistory(WalkRandom &r);
    QCoro::Task<void> openActive();
    // The view goes and the inbox's comes: the record's discussion, or a
    // private continuation of it the operator reads.
    QCoro::Task<void> openInInbox(WalkRandom &r);
    QCoro::Task<void> openRecordPage();
    // Rows whose reply menu offers "Reply privately".
    QList<int> privateReplyRows() const;
    QCoro::Task<void> replyPrivately(WalkRandom &r);
    QCoro::Task<void> pressNamedAndWait(QString text);
    // One of the private options' "Add …" (through its question) or
    // "Remove …": shown done, the stand-in's continuation gives or denies
    // that colleague its history.
    QCoro::Task<void> grant(WalkRandom &r);
    QCoro::Task<void> teammatePost(WalkRandom &r);

    QAbstractButton *barButton(const QString &name) const
    {
        auto *button = m_view ? m_view->findChild<QAbstractButton *>(name) : nullptr;
        return button && button->isVisible() && button->isEnabled() ? button : nullptr;
    }

    QCoro::Task<void> pressBar(QString name)
    {
        QAbstractButton *button = barButton(name);
        if (!button)
            co_return;
        walkPress(button);
        QCoro::Task<void> waiting = untilIdle();
        co_await std::move(waiting);
        // A read it asked for lands before the step ends.
        QDeadlineTimer patience(std::chrono::seconds(2));
        while (!patience.hasExpired() && m_view && m_view->store().phase() == ContextDiscussionState::Phase::loading) {
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(pause);
        }
    }

    // Earlier or Latest messages: the press ends once the window it asked
    // for is shown, the read failed, or its answer is held back.
    QCoro::Task<void> pressNamed(QString text);

    // The record's page left and opened again: the view goes (its input to
    // the protected copy) and a new one reads the discussion and the copy.
    QCoro::Task<void> leaveAndBack()
    {
        m_view.reset();
        QCoreApplication::processEvents();
        show();
        QCoro::Task<void> opening = untilOpened();
        co_await std::move(opening);
    }

    QCoro::Task<void> resize(WalkRandom &r)
    {
        static const QList<QSize> sizes{{520, 700}, {360, 420}, {800, 900}};
        const QSize size = sizes.at(r.below(int(sizes.size())));
        m_window.resize(size);
        if (m_view)
            m_view->resize(size);
        QCoreApplication::processEvents();
        co_return;
    }

    // --- the colleague, straight into the stand-in ---

    QCoro::Task<void> colleaguePost(WalkRandom &r, int notes)
    {
        QStringList bodies;
        for (int n = 0; n < notes; ++n)
            bodies.append(QStringLiteral("Colleague: ") + walk_values::name(r));
        if (const std::optional<QString> id = thread())
            appendColleagueNotes(m_data.messages, *id, bodies);
        co_return;
    }

    // Inside the operator's note: the colleague posts its very text.
    QCoro::Task<void> colleaguePostsEqual();
    // Back from another application: the view reads again.
    QCoro::Task<void> backFromAnotherApplication();
    QJsonObject *operatorsMessage(WalkRandom &r);
    QCoro::Task<void> colleagueEdit(WalkRandom &r);
    // The operator's message is gone from the server (removed elsewhere, the
    // record's discussion cleaned up): the server no longer holds it.
    QCoro::Task<void> colleagueDelete(WalkRandom &r);

    const StandIn &m_standIn;
    std::shared_ptr<QHash<QString, int>> m_changesSent = std::make_shared<QHash<QString, int>>();
    std::shared_ptr<int> m_foreignSent = std::make_shared<int>(0);
    const QUuid m_elsewhere = QUuid::createUuid();
    Make m_make;
    localbackend::CommunicationsStandIn &m_data;
    QUuid m_actor;
    QWidget m_window;
    std::unique_ptr<ContextDiscussionView> m_view;
    ContextDiscussionPresentation m_presentation = ContextDiscussionPresentation::embedded;
    std::optional<QUuid> m_thread;
    QStringList m_sentBodies;
    // Notes whose send ended emptied from the composer, nothing kept, and not on the stand-in.
    QStringList m_shownSentNotHeld;
    // Other changes shown done that the stand-in does not hold.
    QStringList m_shownNotHeld;
    // The colleague's edits and removals of the operator's messages.
    int m_colleagueTouches = 0;
    // Views made so far: a send that ends after the screen was left and made again is not judged.
    int m_views = 0;
    int m_typed = 0;
    QCoro::Task<void> typeDraft(WalkRandom &r);
    void checkDraft(WalkChecks &checks);
    std::optional<QString> m_draft; // the composer as the first draft's typing ended
};

} // namespace orvo::test::discussion_screen_walk
