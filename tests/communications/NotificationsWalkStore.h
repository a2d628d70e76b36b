// The bell's panel in the seeded walk (see support/SeededWalk.h): the
// operator opens and closes the bell, opens a row (which marks it read),
// dismisses rows (a quick second click on the cross too), marks all read,
// clears the inbox through its question or cancels it, presses Escape (the
// bell on the console's shell's toolbar, the panel it opens), under
// another operator's inbox changes straight into the stand-in, every network
// fault on the inbox's writes and reads (its list and its count), and the
// session's moves, with some notifications delivered to another workspace
// under the same ids. What the panel shows is read after every step. The
// inbox keeps nothing in the keychain.
#pragma once

#include "communications/CommunicationsFixture.h"

#include "NotificationsWalkShown.h"
#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "communications/NotificationsState.h"
#include "communications/TenantNotification.h"
#include "communications/views/NotificationsPanel.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace notifications_walk {

// The inbox's procedures answer nothing; a `false` is their "no".
const QByteArray kNo = "false";
const QString kInboxPath = QStringLiteral("/rest/v1/orvo_tovel_operational_notifications");

class NotificationsWalkStore final : public WalkStore
{
public:
    NotificationsWalkStore(WorkspaceSession &session, localbackend::CommunicationsStandIn &data, StandIn &standIn,
                           QNetworkAccessManager *network)
        : m_session(&session)
        , m_inbox(session.notificationsState())
        , m_data(data)
        , m_standIn(standIn)
        , m_network(network)
    {
    }

    QString name() const override { return QStringLiteral("notifications"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keychain});
        out.push_back({QStringLiteral("lost:equal"), QStringLiteral("its writes mark and remove rows: none makes a record "
                                                                    "a colleague could make equal")});
        out.push_back({QStringLiteral("changed"), QStringLiteral("nothing is typed into the inbox: a retry presses the "
                                                                 "same row's mark or cross again, with no input to change")});
        return out;
    }
    bool drawsSlowAnswers() const override { return true; }
    bool drawsNewerReads() const override { return true; }
    // Each press of the panel sends at once; its end may be unclear.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("press-row"), QStringLiteral("mark-read")},
                {QStringLiteral("press-dismiss"), QStringLiteral("delete")},
                {QStringLiteral("press-mark-all"), QStringLiteral("mark-all")},
                {QStringLiteral("press-clear"), QStringLiteral("clear")}};
    }

    void open() override
    {
        // A stop of the inbox's live work (the session lost) drops the
        // outcome of a write still out: it is shown nowhere. The inbox and
        // the count are captured, not this adapter: the session stops the
        // inbox once more as it closes, after the adapter is gone.
        NotificationsState *inbox = &m_inbox;
        QObject::connect(inbox, &WorkspaceStore::changed, inbox, [inbox, stops = m_stops] {
            if (!inbox->hasStarted && !inbox->polling())
                ++*stops;
        });
        // The session in the console's shell; the operator works the bell on
        // its toolbar and the panel it opens (a row opened goes where the
        // shell routes it).
        // Some of the inbox delivered to another workspace under the same ids.
        const QList<QJsonObject> seeded = ours();
        for (qsizetype i = 0; i < seeded.size(); i += 2)
            addTwin(seeded.at(i));
        m_screen = std::make_unique<WalkScreen>(*m_session, TovelModule::settings);
        m_bell = m_screen->shell().findChild<QAbstractButton *>(QStringLiteral("notificationsBell"));
        QCoro::Task<void> opening = pressBell();
        await(std::move(opening), kStandInFinishes);
        EXPECT_TRUE(panelOpen()) << "the toolbar's bell opened no panel";
        waitUntil([this] { return !m_inbox.isLoading(); }, kStandInFinishes);
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto rows = [this] { return panelOpen() && !m_panel->rows().isEmpty(); };
        const auto never = [] { return false; };
        return {
            {QStringLiteral("bell"), [this](WalkRandom &) { return pressBell(); }, {}},
            // The bell closed and opened again at once, to see the list anew
            // (a read again: it may be held while the operator acts).
            {QStringLiteral("bell-again"), [this](WalkRandom &) { return pressBellAgain(); }, [this] { return panelOpen(); },
             true},
            {QStringLiteral("press-row"), [this](WalkRandom &r) { return openRow(r); }, rows},
            {QStringLiteral("press-dismiss"), [this](WalkRandom &r) { return dismiss(r, false); }, rows},
            {QStringLiteral("press-dismiss-twice"), [this](WalkRandom &r) { return dismiss(r, true); }, rows},
            {QStringLiteral("press-mark-all"), [this](WalkRandom &r) { return markAll(r.chance(25)); },
             [this] { return shown(m_panel ? m_panel->markAllReadButton() : nullptr); }},
            {QStringLiteral("press-clear"), [this](WalkRandom &r) { return clearAll(r.chance(75)); },
             [this] { return shown(m_panel ? m_panel->clearAllButton() : nullptr); }},
            {QStringLiteral("escape"), [this](WalkRandom &) { return escape(); }, [this] { return panelOpen(); }},
            // The names the older fixed traces use, never drawn: each is the
            // panel's press of the same change (a read again is the bell
            // closed and opened; a row's mark is the row opened).
            {QStringLiteral("open-panel"), [this](WalkRandom &) { return panelOpen() ? pressBellAgain() : pressBell(); }, never},
            {QStringLiteral("mark-read"), [this](WalkRandom &r) { return openRow(r); }, never},
            {QStringLiteral("mark-read-twice"), [this](WalkRandom &r) { return openRow(r); }, never},
            {QStringLiteral("mark-all-read"), [this](WalkRandom &r) { return markAll(r.chance(25)); }, never},
            {QStringLiteral("dismiss"), [this](WalkRandom &r) { return dismiss(r, r.chance(25)); }, never},
            {QStringLiteral("clear-all"), [this](WalkRandom &) { return clearAll(true); }, never},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            // (A row arriving before a "mark all" check reads the inbox.)
            {QStringLiteral("new-notification"), [this](WalkRandom &r) { return colleagueAdd(r); }, {}, false,
             WalkColleagueRole::changesChecked, QStringLiteral("press-mark-all"), QStringLiteral("mark-all")},
            {QStringLiteral("read-one"), [this](WalkRandom &r) { return colleagueChange(r, false); },
             [this] { return !ours().isEmpty(); }},
            {QStringLiteral("remove-one"), [this](WalkRandom &r) { return colleagueChange(r, true); },
             [this] { return !ours().isEmpty(); }, false, WalkColleagueRole::deletes, QStringLiteral("press-row"),
             QStringLiteral("mark-read")},
            // A burst of newer rows past the read's cap, once: a check that
            // reads the newest page no longer finds the row it changed.
            {QStringLiteral("fill-inbox"), [this](WalkRandom &) { return colleagueFill(); }, [this] { return !m_filled; },
             false, WalkColleagueRole::fillsPastCap},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("mark-read"), StandIn::rpcMatch(QStringLiteral("orvo_console_mark_notification_read")), true, kNo},
            {QStringLiteral("delete"), StandIn::rpcMatch(QStringLiteral("orvo_console_delete_notification")), true, kNo},
            {QStringLiteral("mark-all"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_mark_operational_notifications_read")), true, kNo},
            {QStringLiteral("clear"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_clear_operational_notifications")), true, kNo},
            {QStringLiteral("list"), localbackend::RequestMatch::exact(QStringLiteral("GET"), kInboxPath), false},
            {QStringLiteral("count"), localbackend::RequestMatch::exact(QStringLiteral("HEAD"), kInboxPath), false},
        };
    }

    // The panel's own buttons. The inbox is the operator's own, so the guard
    // lets them through a read-only workspace; a paused session stops the
    // inbox, which closes the panel and its controls with it (the shell's
    // banner says why). A press is a click on the widget.
    std::vector<WalkControl> controls() override
    {
        const auto press = [](QPointer<QAbstractButton> button) -> QCoro::Task<void> {
            if (button && button->isVisible() && button->isEnabled())
                walkPress(button);
            co_return;
        };
        std::vector<WalkControl> out{
            {QStringLiteral("mark all read"), [this] { return m_panel && shown(m_panel->markAllReadButton()); }, {},
             [this, press] { return press(m_panel ? m_panel->markAllReadButton() : nullptr); }, true},
            {QStringLiteral("clear all"), [this] { return m_panel && shown(m_panel->clearAllButton()); }, {},
             [this, press] { return press(m_panel ? m_panel->clearAllButton() : nullptr); }, true},
        };
        if (panelOpen() && !m_panel->rows().isEmpty()) {
            QPointer<QAbstractButton> cross = m_panel->rows().first()->dismissButton();
            out.push_back({QStringLiteral("dismiss"), [this, cross] { return cross && shown(cross); }, {},
                           [press, cross] { return press(cross); }, true});
        }
        return out;
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        // Another workspace's notifications stay as delivered, whatever the
        // operator marked or removed of their own under the same ids.
        checks.expect(WalkRule::nothingLost, theirs() == m_twins,
                      QStringLiteral("another workspace holds %1 of its %2 notifications as delivered")
                          .arg(std::count_if(m_twins.cbegin(), m_twins.cend(),
                                             [held = theirs()](const QJsonObject &row) { return held.contains(row); }))
                          .arg(m_twins.size()));
        for (Outcome &outcome : m_outcomes) {
            if (!outcome.checked) {
                outcome.checked = true;
                checkOutcome(outcome, checks);
            }
        }
        // The panel shows the store's rows, and says the store's word.
        if (panelOpen()) {
            QList<QUuid> inPanel, inStore;
            for (NotificationRow *row : m_panel->rows())
                inPanel.append(row->notification().notificationId);
            for (const TenantNotification &row : m_inbox.notifications())
                inStore.append(row.notificationId);
            checks.expect(WalkRule::shownIsTrue, inPanel == inStore,
                          QStringLiteral("the panel lists %1 rows where its store holds %2").arg(inPanel.size()).arg(inStore.size()));
            checks.expect(WalkRule::shownIsTrue, m_panel->notice() == m_inbox.updateError().value_or(QString()),
                          QStringLiteral("the panel says \"%1\" where its store says \"%2\"")
                              .arg(m_panel->notice(), m_inbox.updateError().value_or(QString())));
        }
        // A change of the operator's that landed is not taken back by a list
        // read that began before it: a row the operator marked read and the
        // stand-in holds read shows read; one dismissed or cleared stays gone.
        for (const TenantNotification &row : m_inbox.notifications()) {
            const QJsonObject *stored = serverRow(row.notificationId);
            if (!row.isRead && stored && stored->value(QStringLiteral("is_read")).toBool() && m_markedRead.contains(row.notificationId))
                checks.fail(WalkRule::steady,
                            QStringLiteral("a notification the operator marked read shows unread again, and the stand-in holds it read"));
            if (!stored && m_removed.contains(row.notificationId))
                checks.fail(WalkRule::steady,
                            QStringLiteral("a notification the operator dismissed or cleared shows again, and the stand-in holds none"));
        }
        // What the panel shows is true: a row shown read is read on the
        // stand-in, unless the last change is still out or unclear.
        if (view.inFlight || m_inbox.writes().busy() || m_inbox.updateOutcome() == WriteOutcome::Kind::unclear)
            return;
        // Nor does a list answer take back what the panel already showed of
        // the stand-in: the colleague's rows, marks and removals too. A stop
        // of the inbox starts its list over; one still loading or failed
        // shows what it had.
        if (*m_stops != m_agreedStops) {
            m_agreement = ShownAgreement();
            m_agreedStops = *m_stops;
        }
        if (panelOpen() && !m_inbox.isLoading() && !m_inbox.listError()) {
            for (const QString &back : m_agreement.taken(ours(), m_inbox.notifications()))
                checks.fail(WalkRule::steady, QStringLiteral("a notification ") + back);
        }
        for (const TenantNotification &row : m_inbox.notifications()) {
            const QJsonObject *held = serverRow(row.notificationId);
            checks.expect(WalkRule::shownIsTrue, !held || !row.isRead || held->value(QStringLiteral("is_read")).toBool(),
                          QStringLiteral("a notification shown read is unread on the stand-in"));
        }
    }

    QCoro::Task<void> settle() override
    {
        // The operator's way back: the bell opened again reads the list.
        if (panelOpen()) {
            QCoro::Task<void> closing = pressBell();
            co_await std::move(closing);
        }
        QCoro::Task<void> opening = pressBell();
        co_await std::move(opening);
        QCoro::Task<void> reading = m_inbox.loadList();
        co_await std::move(reading);
    }

    bool busy() const override { return m_inbox.writes().busy() || m_inbox.isLoading(); }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !m_inbox.writes().busy() && !m_inbox.isLoading(),
                      QStringLiteral("the inbox is busy after the settle"));
        checks.expect(WalkRule::settles, !m_inbox.listError(), QStringLiteral("the list does not read after the settle"));
        const QList<QJsonObject> held = ShownAgreement::listed(ours());
        QList<QUuid> heldIds, shownIds;
        int unread = 0;
        for (const QJsonObject &row : held) {
            if (heldIds.size() < NotificationsState::kListLimit)
                heldIds.append(QUuid::fromString(row.value(QStringLiteral("notification_id")).toString()));
            unread += !row.value(QStringLiteral("is_read")).toBool();
        }
        for (const TenantNotification &row : m_inbox.notifications()) {
            shownIds.append(row.notificationId);
            const QJsonObject *stored = serverRow(row.notificationId);
            checks.expect(WalkRule::settles, stored && stored->value(QStringLiteral("is_read")).toBool() == row.isRead,
                          QStringLiteral("a notification's read mark differs from the stand-in's after the settle"));
        }
        checks.expect(WalkRule::settles, shownIds == heldIds,
                      QStringLiteral("the list shows %1 rows where the stand-in holds %2").arg(shownIds.size()).arg(heldIds.size()));
        checks.expect(WalkRule::settles, m_inbox.unreadCount() == unread,
                      QStringLiteral("the badge says %1 unread where the stand-in holds %2").arg(m_inbox.unreadCount()).arg(unread));
    }

private:
    enum class Kind { markRead, markAll, dismiss, clear };
    struct Outcome
    {
        Kind kind = Kind::markRead;
        int step = 0;
        int stops = 0;
        QUuid target;
        // The rows on the stand-in when the operator pressed.
        QSet<QUuid> present;
        ShownOutcome shown;
        bool checked = false;
    };

    bool panelOpen() const { return m_panel && m_panel->isVisible() && m_inbox.isPanelOpen(); }
    bool shown(const QAbstractButton *button) const
    {
        return panelOpen() && button && button->isVisible() && button->isEnabled();
    }

    const QJsonObject *serverRow(const QUuid &id) const
    {
        for (const QJsonObject &row : m_data.notifications) {
            if (isOurs(row) && QUuid::fromString(row.value(QStringLiteral("notification_id")).toString()) == id)
                return &row;
        }
        return nullptr;
    }

    ShownOutcome shown() const
    {
        if (const std::optional<QString> &error = m_inbox.updateError())
            return m_inbox.updateOutcome() == WriteOutcome::Kind::unclear ? ShownOutcome::unclear(*error)
                                                                          : ShownOutcome::failure(*error);
        return ShownOutcome::success();
    }

    // The toolbar's bell: it closes an open panel, or opens it and starts a
    // read of the list (the press does not wait for it). The bell makes the
    // panel as it first opens.
    QCoro::Task<void> pressBell()
    {
        walkPress(m_bell);
        // The panel is a tool window of the shell's.
        if (!m_panel && m_bell)
            m_panel = m_bell->window()->findChild<NotificationsPanel *>();
        co_return;
    }

    QCoro::Task<void> pressBellAgain()
    {
        QCoro::Task<void> closing = pressBell();
        co_await std::move(closing);
        QCoro::Task<void> opening = pressBell();
        co_await std::move(opening);
    }

    QCoro::Task<void> escape()
    {
        QTest::keyClick(m_panel, Qt::Key_Escape);
        co_return;
    }

    // A press ends once the inbox's write is done (an answer held back keeps
    // it in flight); its outcome is read then. The operator then looks at
    // the panel for a moment (look): the answers already on their way land
    // (those the stand-in holds back stay).
    QCoro::Task<void> untilWritten()
    {
        QCoreApplication::processEvents();
        while (m_inbox.writes().busy()) {
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(pause);
        }
    }

    QCoro::Task<void> look()
    {
        QDeadlineTimer look(std::chrono::milliseconds(1000));
        while (m_network && !look.hasExpired()) {
            const QList<QNetworkReply *> replies = m_network->findChildren<QNetworkReply *>();
            const auto running = std::count_if(replies.cbegin(), replies.cend(),
                                               [](const QNetworkReply *reply) { return reply->isRunning(); });
            if (running <= m_standIn.suspendedRequests().size())
                break;
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(pause);
        }
    }

    NotificationRow *pickRow(WalkRandom &r) const
    {
        const QList<NotificationRow *> rows = m_panel->rows();
        return rows.isEmpty() ? nullptr : rows.at(r.below(int(rows.size())));
    }

    // A click on a row opens its record: the row is marked read and the
    // panel closes.
    QCoro::Task<void> openRow(WalkRandom &r)
    {
        NotificationRow *row = panelOpen() ? pickRow(r) : nullptr;
        if (!row)
            co_return;
        const TenantNotification target = row->notification();
        Outcome outcome = begin(Kind::markRead, target.notificationId);
        if (!walkClick(row))
            co_return;
        QCoro::Task<void> writing = untilWritten();
        co_await std::move(writing);
        if (!target.isRead)
            finish(std::move(outcome));
        QCoro::Task<void> looking = look();
        co_await std::move(looking);
    }

    QCoro::Task<void> dismiss(WalkRandom &r, bool twice)
    {
        NotificationRow *row = panelOpen() ? pickRow(r) : nullptr;
        if (!row)
            co_return;
        Outcome outcome = begin(Kind::dismiss, row->notification().notificationId);
        QPointer<QAbstractButton> cross = row->dismissButton();
        walkPress(cross);
        // The second click of a quick double click, before the row went.
        if (twice && cross)
            walkPress(cross);
        QCoro::Task<void> writing = untilWritten();
        co_await std::move(writing);
        finish(std::move(outcome));
        QCoro::Task<void> looking = look();
        co_await std::move(looking);
    }

    QCoro::Task<void> markAll(bool twice)
    {
        if (!panelOpen())
            co_return;
        QPointer<QToolButton> button = m_panel->markAllReadButton();
        Outcome outcome = begin(Kind::markAll, QUuid());
        walkPress(button);
        if (twice && button && button->isVisible())
            walkPress(button);
        QCoro::Task<void> writing = untilWritten();
        co_await std::move(writing);
        finish(std::move(outcome));
        QCoro::Task<void> looking = look();
        co_await std::move(looking);
    }

    // CLEAR ALL asks first: the operator confirms, or cancels and nothing is sent.
    QCoro::Task<void> clearAll(bool confirm)
    {
        if (!panelOpen())
            co_return;
        walkPress(m_panel->clearAllButton());
        OrvoWindowConfirmation *question = m_panel->clearConfirmation();
        if (!question->isPresented() || !question->sheet())
            co_return;
        if (!confirm) {
            walkPress(question->sheet()->card()->cancelButton());
            co_return;
        }
        Outcome outcome = begin(Kind::clear, QUuid());
        walkPress(question->sheet()->card()->confirmButton());
        QCoro::Task<void> writing = untilWritten();
        co_await std::move(writing);
        finish(std::move(outcome));
        QCoro::Task<void> looking = look();
        co_await std::move(looking);
    }

    Outcome begin(Kind kind, const QUuid &target)
    {
        Outcome outcome{kind, step(), *m_stops, target, {}, {}, false};
        for (const QJsonObject &row : ours())
            outcome.present.insert(QUuid::fromString(row.value(QStringLiteral("notification_id")).toString()));
        return outcome;
    }

    void finish(Outcome outcome)
    {
        outcome.shown = *m_stops == outcome.stops ? shown() : ShownOutcome{};
        // No word of a failure: what the list shows says whether it is done
        // (another action's success clears the line a refusal left).
        if (outcome.shown.kind == ShownOutcome::Kind::success && !listShowsDone(outcome))
            outcome.shown = {};
        // What the operator made and saw made: a later list read must not take it back.
        if (outcome.shown.kind == ShownOutcome::Kind::success) {
            switch (outcome.kind) {
            case Kind::markRead: m_markedRead.insert(outcome.target); break;
            case Kind::markAll: m_markedRead.unite(outcome.present); break;
            case Kind::dismiss: m_removed.insert(outcome.target); break;
            case Kind::clear: m_removed.unite(outcome.present); break;
            }
        }
        m_outcomes.push_back(std::move(outcome));
    }

    bool listShowsDone(const Outcome &outcome) const
    {
        for (const TenantNotification &row : m_inbox.notifications()) {
            const bool touched = outcome.kind == Kind::markAll || outcome.kind == Kind::clear
                ? outcome.present.contains(row.notificationId)
                : row.notificationId == outcome.target;
            if (!touched)
                continue;
            if (outcome.kind == Kind::dismiss || outcome.kind == Kind::clear || !row.isRead)
                return false;
        }
        return true;
    }

    // Shown is true: an action shown done is held for every row it touched;
    // one refused leaves the stand-in as the colleague left it.
    void checkOutcome(const Outcome &outcome, WalkChecks &checks) const
    {
        if (outcome.shown.kind != ShownOutcome::Kind::success)
            return;
        const auto isRead = [this](const QUuid &id) {
            const QJsonObject *row = serverRow(id);
            return !row || row->value(QStringLiteral("is_read")).toBool();
        };
        switch (outcome.kind) {
        case Kind::markRead:
            checks.expect(WalkRule::shownIsTrue, isRead(outcome.target),
                          QStringLiteral("a notification shown read is unread on the stand-in"));
            break;
        case Kind::markAll:
            for (const QUuid &id : outcome.present)
                checks.expect(WalkRule::shownIsTrue, isRead(id),
                              QStringLiteral("all shown read, and a notification is unread on the stand-in"));
            break;
        case Kind::dismiss:
            checks.expect(WalkRule::shownIsTrue, serverRow(outcome.target) == nullptr,
                          QStringLiteral("a notification shown dismissed is still on the stand-in"));
            break;
        case Kind::clear:
            for (const QUuid &id : outcome.present)
                checks.expect(WalkRule::shownIsTrue, serverRow(id) == nullptr,
                              QStringLiteral("the inbox shown cleared, and a notification is still on the stand-in"));
            break;
        }
    }

    // --- the colleague, straight into the stand-in ---

    QCoro::Task<void> colleagueAdd(WalkRandom &r);
    // Marks one of the workspace's rows read, or removes it: inside a write
    // that names a row, that row.
    QCoro::Task<void> colleagueChange(WalkRandom &r, bool remove);
    QCoro::Task<void> colleagueFill();

    // --- another workspace's inbox, which no step of the operator's reaches

    static bool isOurs(const QJsonObject &row)
    {
        return localbackend::procedure_kit::sameId(row.value(QStringLiteral("tenant_id")).toString(),
                                                   lowerUuidText(localbackend::demo::tenantId()));
    }
    QList<QJsonObject> ours(bool own = true) const
    {
        QList<QJsonObject> rows;
        std::copy_if(m_data.notifications.cbegin(), m_data.notifications.cend(), std::back_inserter(rows),
                     [own](const QJsonObject &row) { return isOurs(row) == own; });
        return rows;
    }
    QList<QJsonObject> theirs() const { return ours(false); }
    // A notification delivered to two workspaces keeps its id in both: the
    // operator's mark or removal of theirs must leave the other's alone.
    void addTwin(QJsonObject row)
    {
        row.insert(QStringLiteral("tenant_id"), lowerUuidText(localbackend::demo::secondTenantId()));
        row.insert(QStringLiteral("is_read"), false);
        row.remove(QStringLiteral("read_at"));
        m_data.notifications.append(row);
        m_twins.append(row);
        m_data.publishInbox();
    }

    WorkspaceSession *m_session = nullptr;
    NotificationsState &m_inbox;
    localbackend::CommunicationsStandIn &m_data;
    StandIn &m_standIn;
    QNetworkAccessManager *m_network = nullptr;
    std::unique_ptr<WalkScreen> m_screen;
    QPointer<QAbstractButton> m_bell;
    QPointer<NotificationsPanel> m_panel;
    std::vector<Outcome> m_outcomes;
    QSet<QUuid> m_markedRead;
    ShownAgreement m_agreement;
    int m_agreedStops = 0;
    QSet<QUuid> m_removed;
    std::shared_ptr<int> m_stops = std::make_shared<int>(0);
    QList<QJsonObject> m_twins;
    bool m_filled = false;
};

} // namespace notifications_walk
} // namespace orvo::test
