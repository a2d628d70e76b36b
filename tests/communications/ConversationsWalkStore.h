// The conversations inbox in the seeded walk (see support/SeededWalk.h): the
// session in the console's shell, the operator opens the inbox's window from
// its entry in the toolbar, presses MARK ALL READ (twice too, and its RETRY
// over a saved action), opens a conversation from its row and goes back,
// switches between the discussions and the private conversations, closes it
// with Escape and opens it again, and the inbox reads its page again as its
// poll does; the saved read action unopened or unreadable is read again or
// discarded as the window offers. A colleague posts into the conversations
// and reads their own, and the operator reads one on another console,
// straight into the stand-in, also inside the operator's requests; every
// network fault on the mark and the inbox's reads, the session's moves and
// the keychain's (the saved read action is protected there).
#pragma once

#include "communications/CommunicationsFixture.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/WriteFaultRows.h"
#include "communications/inbox/ContextInboxAttention.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/ToolbarEntries.h"
#include "communications/views/ContextConversationsPanel.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace orvo::test::conversations_walk {

const QByteArray kSaysNo = R"({"success":false,"message":"Refused for the walk."})";

class ConversationsWalkStore final : public WalkStore
{
public:
    ConversationsWalkStore(StandIn &standIn, localbackend::CommunicationsStandIn &data, WorkspaceSession &session,
                           QUuid actor)
        : m_standIn(standIn)
        , m_data(data)
        , m_session(session)
        , m_actor(actor)
    {
    }

    QString name() const override { return QStringLiteral("conversations"); }
    bool drawsSlowAnswers() const override { return true; }
    // A mark's answer lost before it is made, a colleague's post landing
    // meanwhile: its check must not take the post's read state for the mark.
    bool drawsUnappliedLoss() const override { return true; }
    // The page read again held while a colleague posts, a newer one landing first.
    bool drawsNewerReads() const override { return true; }
    // MARK ALL READ sends at once; its end may be unclear.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("press-mark-all"), QStringLiteral("mark-all")}};
    }
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        return {
            {QStringLiteral("changed"), QStringLiteral("nothing is typed into the inbox: MARK ALL READ has no input to "
                                                       "change before it is pressed again")},
            {QStringLiteral("lost:equal"), QStringLiteral("its one write marks what the operator read: it makes no record "
                                                          "a colleague could make equal")},
            {QStringLiteral("lost:deletes"), QStringLiteral("MARK ALL READ names no record: nothing of it for a colleague "
                                                            "to delete inside its answer")},
            {QStringLiteral("pastCap"), QStringLiteral("a lost mark's check reads the operation's own receipt by its id, "
                                                       "no list")},
            // The conversation a row opens, composer and all, is the discussion
            // screen's walk in its inbox presentation, which types its first draft then.
            {QStringLiteral("signOut:draft"), QStringLiteral("nothing is typed into the inbox's list: no first draft to "
                                                             "type as the console signs out")},
            {QStringLiteral("ended:draft"), QStringLiteral("nothing is typed into the inbox's list: no first draft to "
                                                           "type as the session ends")},
            {QStringLiteral("signOut:keychainWrite"), QStringLiteral("nothing is typed into the inbox's list: no draft's "
                                                                     "protected copy is being written as the sign-out begins")},
        };
    }
    // A conversation opened from its row, its destination's answer held, then
    // left for the list, the window closed, or the console signed out of.
    std::vector<WalkMidRead> closesMidRead() override
    {
        const QString opener = QStringLiteral("open-row");
        const QString read = QStringLiteral("destination");
        return {{opener, read, QStringLiteral("back")},
                {opener, read, QStringLiteral("escape")},
                {opener, read, QStringLiteral("session:signOut")}};
    }
    QStringList keychainServices() const override { return {ContextDraftQueue::service()}; }
    // A saved read action that decodes, under this operator's and
    // workspace's key, naming another workspace: a retry must never send it.
    std::optional<WalkKeychainItem> foreignItem() override
    {
        const std::optional<QUuid> tenant = m_screen ? store().attention().tenant() : std::nullopt;
        if (!tenant)
            return std::nullopt;
        ContextSavedInput input;
        input.pending = ContextPendingOperation{QUuid::createUuid(), QStringLiteral("mark_all_read"),
                                                {{QStringLiteral("tenant_id"), uuidText(m_otherTenant)}}};
        return WalkKeychainItem{ContextDraftQueue::service(), ContextInboxAttention::scopeFor(m_actor, *tenant),
                                input.toBody()};
    }
    // The inbox's window: what the operator is in there stays through refreshes and recoveries.
    QWidget *screen() override { return m_screen && panelShown() ? panel() : nullptr; }

    void open() override
    {
        // The session in the console's shell, the inbox's entry in its toolbar.
        m_screen = std::make_unique<WalkScreen>(m_session, TovelModule::settings);
        m_screen->shell().resize(1280, 800);
        QCoreApplication::processEvents();
        store();
        QCoro::Task<void> opening = openInbox();
        await(std::move(opening), kStandInFinishes);
        waitUntil([this] { return store().attention().ready() && !store().isLoading(); }, kStandInFinishes);
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto listed = [this] { return shownList() && !panel()->rows().isEmpty(); };
        return {
            {QStringLiteral("press-mark-all"), [this](WalkRandom &) { return markAll(false); },
             [this] { return shown(part(&ContextConversationsPanel::markAllReadButton)); }},
            {QStringLiteral("press-mark-all-twice"), [this](WalkRandom &) { return markAll(true); },
             [this] { return shown(part(&ContextConversationsPanel::markAllReadButton)); }},
            {QStringLiteral("open-row"), [this](WalkRandom &r) { return openRow(r); }, listed},
            {QStringLiteral("back"), [this](WalkRandom &) { return back(); },
             [this] { return panelShown() && store().destination().has_value(); }},
            {QStringLiteral("switch-kind"), [this](WalkRandom &) { return switchKind(); },
             [this] { return shownList(); }},
            {QStringLiteral("escape"), [this](WalkRandom &) { return escape(); }, [this] { return panelShown(); }},
            {QStringLiteral("open-inbox"), [this](WalkRandom &) { return openInbox(); },
             [this] { return !panelShown(); }},
            {QStringLiteral("read-saved-again"),
             [this](WalkRandom &) { return pressCompact(part(&ContextConversationsPanel::readSavedAgainButton)); },
             [this] { return shown(part(&ContextConversationsPanel::readSavedAgainButton)); }},
            {QStringLiteral("discard-saved"), [this](WalkRandom &) { return discardSaved(); },
             [this] { return shown(part(&ContextConversationsPanel::discardSavedButton)); }},
            // The inbox's poll: its page read again on its own, the operator going on meanwhile.
            {QStringLiteral("refresh"), [this](WalkRandom &) { return poll(); }, {}, true},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            // Inside a lost MARK ALL READ: a new message arriving before its check.
            {QStringLiteral("post"), [this](WalkRandom &r) { return colleaguePost(r); }, {}, false,
             WalkColleagueRole::changesChecked, QStringLiteral("press-mark-all"), QStringLiteral("mark-all")},
            {QStringLiteral("colleague-reads"), [this](WalkRandom &r) { return readThread(r, m_colleague); }, {}},
            // The operator on another console reads one conversation.
            {QStringLiteral("read-elsewhere"), [this](WalkRandom &r) { return readThread(r, m_actor); }, {}},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("mark-all"), StandIn::rpcMatch(QString::fromLatin1(ContextInboxAttention::kProcedure)), true,
             kSaysNo},
            {QStringLiteral("list"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_conversations")), false},
            {QStringLiteral("destination"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_destination")), false},
            {QStringLiteral("check"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")), false},
        };
    }

    // The window's mark: the guard lets it through a read-only workspace (the
    // operator's own reads); a paused session turns it off, saying why.
    std::vector<WalkControl> controls() override
    {
        return {{QStringLiteral("mark all read"),
                 [this] { return shown(part(&ContextConversationsPanel::markAllReadButton)); },
                 [this] {
                     // Before the window is made there is no control to say it.
                     const QToolButton *button = part(&ContextConversationsPanel::markAllReadButton);
                     return button ? button->toolTip() : QStringLiteral("The inbox's window is not made.");
                 },
                 [this]() -> QCoro::Task<void> {
                     QToolButton *button = part(&ContextConversationsPanel::markAllReadButton);
                     if (shown(button))
                         walkPress(button);
                     co_return;
                 },
                 true}};
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        // Once, and only here: a saved action of another workspace's is never sent.
        int foreign = 0;
        for (const localbackend::HttpRequest &request : m_standIn.rpcRequests(QString::fromLatin1(ContextInboxAttention::kProcedure)))
            foreign += request.body.contains(uuidText(m_otherTenant).toUtf8()) ? 1 : 0;
        checks.expect(WalkRule::once, foreign == 0,
                      QStringLiteral("a saved read action naming another workspace was sent %1 times").arg(foreign));
        // Shown is true: a mark shown done is held at the stand-in, one shown
        // refused is not.
        for (Outcome &outcome : m_outcomes) {
            if (outcome.checked || !outcome.ended)
                continue;
            outcome.checked = true;
            const bool applied = m_data.receipts.contains(lowerUuidText(outcome.operation));
            if (outcome.shown.kind == ShownOutcome::Kind::success)
                checks.expect(WalkRule::shownIsTrue, applied,
                              QStringLiteral("all conversations shown marked read, and the stand-in has no such mark"));
            // A press that could not clear an earlier mark's saved copy names
            // that mark, made before it: its failure is of the new attempt.
            if (outcome.shown.kind == ShownOutcome::Kind::failure && !outcome.appliedBefore)
                checks.expect(WalkRule::shownIsTrue, !applied,
                              QStringLiteral("the mark shown refused (\"%1\"), and the stand-in made it")
                                  .arg(outcome.shown.text));
        }
        // The window says the store's word.
        const QString notice = store().attention().notice().value_or(QString());
        if (panelShown() && !store().destination())
            expectNoticeShown(checks, notice);
        // A mark shown done is not taken back by a page read that began
        // before it: a conversation it read, with nothing new since, is not
        // shown unread (a failed read again says so instead).
        if (view.inFlight || !shownList() || store().isLoading() || store().failure() || !store().inbox() || !m_mark)
            return;
        for (const ContextInboxItem &item : store().inbox()->items) {
            const QString thread = lowerUuidText(item.threadId);
            if (item.unread > 0 && m_mark->latest.contains(thread) && latestOf(thread) == m_mark->latest.value(thread)
                && unreadOnStandIn(thread) == 0)
                checks.fail(WalkRule::steady,
                            QStringLiteral("a conversation the operator marked read shows %1 unread again, and the "
                                           "stand-in holds it read")
                                .arg(item.unread));
        }
    }

    QCoro::Task<void> settle() override
    {
        // The operator's way back: the window open on the list, what the saved
        // action asks for, then the page read again.
        QCoro::Task<void> idle = untilIdle();
        co_await std::move(idle);
        if (!panelShown()) {
            QCoro::Task<void> opening = openInbox();
            co_await std::move(opening);
        }
        if (store().destination()) {
            QCoro::Task<void> leaving = back();
            co_await std::move(leaving);
        }
        QCoro::Task<void> reading = store().loadInbox();
        co_await std::move(reading);
        QCoro::Task<void> found = untilSavedActionRead();
        co_await std::move(found);
        ContextInboxAttention &attention = store().attention();
        if (attention.unopened()) {
            QCoro::Task<void> again = attention.readAgain();
            co_await std::move(again);
        }
        if (attention.unreadable()) {
            QCoro::Task<void> discarding = discardSaved();
            co_await std::move(discarding);
        }
        if (attention.pending()) {
            QCoro::Task<void> marking = markAll(false);
            co_await std::move(marking);
        }
        QCoro::Task<void> again = store().loadInbox();
        co_await std::move(again);
        QCoro::Task<void> last = untilSavedActionRead();
        co_await std::move(last);
    }

    bool busy() const override { return m_screen && (store().attention().busy() || store().isLoading()); }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        const ContextInboxAttention &attention = store().attention();
        checks.expect(WalkRule::settles, !attention.busy() && !store().isLoading(),
                      QStringLiteral("the inbox is busy after the settle"));
        checks.expect(WalkRule::settles, !attention.pending(),
                      QStringLiteral("the saved read action is still pending after the settle"));
        checks.expect(WalkRule::settles, attention.ready(), QStringLiteral("the saved read action is not read after the settle"));
        checks.expect(WalkRule::settles, !store().failure(), QStringLiteral("the inbox does not read after the settle"));
        if (!store().inbox())
            return checks.fail(WalkRule::settles, QStringLiteral("the inbox shows no page after the settle"));
        for (const ContextInboxItem &item : store().inbox()->items) {
            const qint64 held = unreadOnStandIn(lowerUuidText(item.threadId));
            checks.expect(WalkRule::settles, item.unread == held,
                          QStringLiteral("a conversation shows %1 unread where the stand-in holds %2").arg(item.unread).arg(held));
        }
    }

private:
    struct Outcome
    {
        QUuid operation;
        bool appliedBefore = false;
        ShownOutcome shown;
        bool ended = false;
        bool checked = false;
    };
    // The last mark shown done: each conversation's latest message as it was pressed.
    struct Mark
    {
        QHash<QString, qint64> latest;
    };

    ContextConversations &store() const
    {
        ContextConversations &now = entry()->inbox();
        if (&now != m_polled) {
            now.setPollInterval(std::chrono::hours(1));
            m_polled = &now;
        }
        return now;
    }
    bool panelShown() const { return panel() && panel()->isVisible(); }
    // One of the window's controls; null until the window is made.
    template <typename Control>
    Control *part(Control *(ContextConversationsPanel::*control)() const noexcept) const
    {
        return panel() ? (panel()->*control)() : nullptr;
    }
    bool shown(const QAbstractButton *button) const
    {
        return panelShown() && button && button->isVisible() && button->isEnabled();
    }
    bool shownList() const { return panelShown() && !store().destination(); }

    void expectNoticeShown(WalkChecks &checks, const QString &notice) const
    {
        for (const QLabel *label : panel()->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == notice)
                return;
        }
        if (!notice.isEmpty())
            checks.fail(WalkRule::shownIsTrue, QStringLiteral("the inbox's window does not say \"%1\"").arg(notice));
    }

    qint64 latestOf(const QString &thread) const
    {
        qint64 latest = 0;
        for (const QJsonObject &m : std::as_const(m_data.messages))
            if (m.value(QStringLiteral("thread_id")).toString() == thread)
                latest = std::max(latest, m.value(QStringLiteral("sequence")).toInteger());
        return latest;
    }

    // As the stand-in counts them for the operator: others' messages past the
    // operator's read mark, not removed.
    qint64 unreadOnStandIn(const QString &thread) const
    {
        const qint64 read = m_data.marks.value(thread + QLatin1Char(':') + lowerUuidText(m_actor))
                                .value(QStringLiteral("read_sequence"))
                                .toInteger(0);
        qint64 unread = 0;
        for (const QJsonObject &m : std::as_const(m_data.messages)) {
            if (m.value(QStringLiteral("thread_id")).toString() == thread
                && m.value(QStringLiteral("sequence")).toInteger() > read
                && QUuid::fromString(m.value(QStringLiteral("actor_id")).toString()) != m_actor
                && !m.value(QStringLiteral("removed_at")).isString())
                ++unread;
        }
        return unread;
    }

    static ShownOutcome shownOf(const ContextInboxAttention &attention)
    {
        const QString notice = attention.notice().value_or(QString());
        if (attention.pending())
            return ShownOutcome::unclear(notice);
        if (!notice.isEmpty())
            return ShownOutcome::failure(notice);
        const std::optional<WriteOutcome> &outcome = attention.writes().outcome();
        return outcome && outcome->isApplied() ? ShownOutcome::success() : ShownOutcome();
    }

    QCoro::Task<void> untilIdle()
    {
        QCoreApplication::processEvents();
        while (store().attention().busy() || store().isLoading()) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
        }
    }

    // The saved read action's read, begun as a page was accepted, runs on
    // after the page's read ends (the keychain's turn, a slow call): what the
    // settle does next is chosen by what it found, so it waits for its end.
    QCoro::Task<void> untilSavedActionRead()
    {
        const ContextInboxAttention &attention = store().attention();
        const auto reading = [&attention] {
            return attention.actor() && !attention.ready() && !attention.unopened() && !attention.unreadable();
        };
        QDeadlineTimer waiting(kStandInFinishes);
        while (reading() && !waiting.hasExpired()) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
        }
    }

    // MARK ALL READ (or its RETRY) as the operator presses it; a second click
    // lands while the first is out. The press ends once the mark and the page
    // read after it are done (an answer held back keeps it in flight).
    QCoro::Task<void> markAll(bool twice)
    {
        QToolButton *button = part(&ContextConversationsPanel::markAllReadButton);
        if (!shown(button))
            co_return;
        QHash<QString, qint64> latest;
        for (const QJsonObject &thread : std::as_const(m_data.threads)) {
            const QString id = thread.value(QStringLiteral("id")).toString();
            latest.insert(id, latestOf(id));
        }
        walkPress(button);
        if (twice && button->isVisible() && button->isEnabled())
            walkPress(button);
        const ContextInboxAttention &attention = store().attention();
        if (!attention.saved().pending)
            co_return;
        const QUuid operation = attention.saved().pending->id;
        m_outcomes.push_back({operation, m_data.receipts.contains(lowerUuidText(operation)), {}, false, false});
        const std::size_t at = m_outcomes.size() - 1;
        // Judged by what the inbox says as the mark ends: a page read held
        // back can keep the press going past its step, and by then the word
        // shown may be a later press's.
        auto said = std::make_shared<std::optional<ShownOutcome>>();
        if (!attention.busy())
            *said = shownOf(attention);
        const QMetaObject::Connection watch
            = QObject::connect(&attention, &ContextInboxAttention::changed, &attention, [&attention, said] {
                  if (!*said && !attention.busy())
                      *said = shownOf(attention);
              });
        QCoro::Task<void> idle = untilIdle();
        co_await std::move(idle);
        QObject::disconnect(watch);
        m_outcomes[at].shown = said->value_or(shownOf(attention));
        m_outcomes[at].ended = true;
        if (m_outcomes[at].shown.kind == ShownOutcome::Kind::success)
            m_mark = Mark{latest};
    }

    QCoro::Task<void> openRow(WalkRandom &r)
    {
        if (!shownList())
            co_return;
        const QList<ContextConversationRow *> rows = panel()->rows();
        if (rows.isEmpty())
            co_return;
        // A row the list does not show now (a conversation open over it) is
        // not there to click.
        if (!walkPress(rows.at(r.below(int(rows.size())))))
            co_return;
        QCoro::Task<void> idle = untilOpened();
        co_await std::move(idle);
    }

    QCoro::Task<void> untilOpened()
    {
        // The destination's answer, or its failure (a held answer keeps the press in flight).
        QCoreApplication::processEvents();
        while (panelShown() && !store().destination() && !store().failure() && m_standIn.suspendedRequests().isEmpty()) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
            if (!panelShown())
                break;
        }
    }

    QCoro::Task<void> back()
    {
        if (panelShown() && store().destination())
            if (auto *button = panel()->findChild<QToolButton *>(QStringLiteral("conversations-back")))
                walkPress(button);
        co_return;
    }

    QCoro::Task<void> switchKind()
    {
        // The list's own switch pressed, where the panel shows it.
        auto *kinds = panel() ? panel()->findChild<OrvoSegmentedControl *>(QStringLiteral("conversations-kind")) : nullptr;
        const int other = store().kind() == QLatin1String(ContextConversations::kDiscussions) ? 1 : 0;
        if (!kinds || !walkPress(kinds->segment(other)))
            co_return;
        QCoro::Task<void> idle = untilIdle();
        co_await std::move(idle);
    }

    QCoro::Task<void> poll()
    {
        QCoro::connect(store().loadInbox(), &store(), [] {});
        co_return;
    }

    QCoro::Task<void> escape()
    {
        walkKey(panel(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        co_return;
    }

    // The entry in the shell's toolbar, as the operator sees it.
    ContextDiscussionEntry *entry() const
    {
        return m_screen ? m_screen->shell().findChild<ContextDiscussionEntry *>(QStringLiteral("conversationsEntry"))
                        : nullptr;
    }
    // The inbox's window under the entry, made when the inbox first opens; the
    // shell makes a new entry (and window) for each workspace identity. The
    // inbox reads its page again when the walk's poll says so, not on its own
    // timer.
    ContextConversationsPanel *panel() const { return entry()->panel(); }

    // The entry pressed: the window opens and reads its page (a press on a
    // window already open closes it, so the walk offers it only while closed).
    QCoro::Task<void> openInbox()
    {
        if (!walkPress(entry()))
            co_return;
        QCoro::Task<void> idle = untilIdle();
        co_await std::move(idle);
    }

    QCoro::Task<void> pressCompact(QAbstractButton *button)
    {
        if (shown(button))
            walkPress(button);
        QCoro::Task<void> idle = untilIdle();
        co_await std::move(idle);
    }

    QCoro::Task<void> discardSaved()
    {
        if (!shown(part(&ContextConversationsPanel::discardSavedButton)))
            co_return;
        walkPress(panel()->discardSavedButton());
        OrvoWindowConfirmation *question = panel()->discardConfirmation();
        if (question->isPresented() && question->sheet())
            walkPress(question->sheet()->card()->confirmButton());
        // The removal from the keychain ends on its own.
        QDeadlineTimer waiting(std::chrono::milliseconds(2000));
        while (store().attention().unreadable() && !waiting.hasExpired()) {
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
        }
    }

    // A conversation of the workspace, drawn (a private one the operator may not see).
    std::optional<QString> drawThread(WalkRandom &r) const
    {
        QStringList ids;
        for (const QJsonObject &thread : std::as_const(m_data.threads))
            if (!thread.value(QStringLiteral("archived_at")).isString())
                ids.append(thread.value(QStringLiteral("id")).toString());
        if (ids.isEmpty())
            return std::nullopt;
        return ids.at(r.below(int(ids.size())));
    }

    QCoro::Task<void> colleaguePost(WalkRandom &r)
    {
        if (const std::optional<QString> thread = drawThread(r))
            m_data.messages.append(colleagueMessageRow(*thread, latestOf(*thread) + 1,
                                                      QStringLiteral("Colleague: ") + walk_values::name(r), lowerUuidText(m_colleague)));
        co_return;
    }

    QCoro::Task<void> readThread(WalkRandom &r, const QUuid &who)
    {
        if (const std::optional<QString> thread = drawThread(r)) {
            QJsonObject &mark = m_data.marks[*thread + QLatin1Char(':') + lowerUuidText(who)];
            mark.insert(QStringLiteral("read_sequence"), latestOf(*thread));
        }
        co_return;
    }

    StandIn &m_standIn;
    localbackend::CommunicationsStandIn &m_data;
    WorkspaceSession &m_session;
    QUuid m_actor;
    const QUuid m_colleague = QUuid::createUuid();
    // The workspace a foreign saved read action names.
    const QUuid m_otherTenant = QUuid::createUuid();
    std::unique_ptr<WalkScreen> m_screen;
    mutable QPointer<ContextConversations> m_polled;
    std::vector<Outcome> m_outcomes;
    std::optional<Mark> m_mark;
};

} // namespace orvo::test::conversations_walk
