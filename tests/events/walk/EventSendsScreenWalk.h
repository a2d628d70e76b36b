#pragma once

// An event's sends in the seeded walk, pressed on screen in the console's
// shell: an event cancelled from its overview's danger zone with a reason
// typed into the sheet (its cancellation notices to the guests it invited),
// the active event moved in its edit sheet with the new-date notice asked
// for, the save-the-date's members switched on and off through its
// confirmation sheets, its picture chosen and saved or removed in its sheet;
// each pressed once or twice, Escape mid-send, the operator switching events
// while an answer is out, beside a colleague who cancels, moves the event,
// changes the picture or the members, and judged by what the screen says
// and what the stand-in holds.

#include "events/walk/EventNoticeWalk.h"
#include "events/walk/EventsScreenWalk.h"

#include "events/forms/EditEventForm.h"
#include "events/views/forms/EventFormSheets.h"
#include "events/views/invitations/EditStdHeroSheet.h"
#include "events/views/invitations/EventStdSection.h"

#include <QSet>
#include <QTemporaryDir>

namespace orvo::test {

class EventSendsScreenWalkStore;

class EventSendsScreenWalkTest : public EventsScreenWalkTest
{
protected:
    friend class EventSendsScreenWalkStore;

    struct Scene
    {
        QUuid stdEvent;   // in planning: its save-the-date band shows
        QUuid movedEvent; // under way: a move of it tells the guests
        QList<QUuid> spares; // under way, each with guests its invitations reached
    };
    Scene scene();
};

class EventSendsScreenWalkStore final : public EventNoticeWalkStore
{
public:
    explicit EventSendsScreenWalkStore(EventSendsScreenWalkTest &t)
        : EventNoticeWalkStore(t.standIn, *t.store, t.events, t.mail)
        , m_t(t)
    {
    }

    ~EventSendsScreenWalkStore() override { *m_walkAlive = false; }
    EventSendsScreenWalkStore(const EventSendsScreenWalkStore &) = delete;
    EventSendsScreenWalkStore &operator=(const EventSendsScreenWalkStore &) = delete;

    QString name() const override { return QStringLiteral("event-sends"); }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::keptInput});
        out.push_back({QStringLiteral("lost:equal"),
                       QStringLiteral("its writes set states of one event (its status, day, members' switch, hero) or "
                                      "send notices no read can tell: a colleague's equal change is the very state the "
                                      "operator's makes, no record of its own to tell apart")});
        out.push_back({QStringLiteral("pastCap"),
                       QStringLiteral("no check of its writes reads a list: a status, a move and a picture are read "
                                      "back on the event's own row, the members' switch on its save-the-date state, "
                                      "and a notice's lost answer has no read that tells")});
        return out;
    }
    QWidget *screen() override;
    // Moving about the shell and the detail is no write, nor are the list's
    // filters.
    QStringList notWriteControls() const override
    {
        return screen_walk::shellMovesAreNoWrites() + QStringList{QStringLiteral("Active"), QStringLiteral("Archived")};
    }
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override;
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("cancel"), QStringLiteral("cancel-mail")},
                {QStringLiteral("reschedule"), QStringLiteral("reschedule-mail")},
                {QStringLiteral("std-members"), QStringLiteral("std-activate")},
                {QStringLiteral("std-members"), QStringLiteral("std-deactivate")},
                {QStringLiteral("std-hero"), QStringLiteral("std-hero")}};
    }
    bool drawsUnappliedLoss() const override { return true; }
    // Another event opened, its save-the-date or its row read held, then
    // signed out of.
    std::vector<WalkMidRead> closesMidRead() override
    {
        return {{QStringLiteral("switch-event"), QStringLiteral("std-state"), QStringLiteral("session:signOut")},
                {QStringLiteral("switch-event"), QStringLiteral("events"), QStringLiteral("session:signOut")}};
    }
    // A list read held while a colleague changes it, a newer read answered
    // before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // A move whose notice was left unclear, saved again from the same sheet
    // with another day and time typed first: a move of its own, told to the
    // guests once.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("reschedule-edited"), [this](WalkRandom &r) { return rescheduleEdited(r); },
                 [this] { return m_form && !*m_form->saved && !m_form->form->isSaving && editView(); }, false,
                 WalkColleagueRole::change, QStringLiteral("reschedule"), QStringLiteral("reschedule-mail")}};
    }
    // A cancellation's reason typed key by key while the session ends or
    // the operator signs out: the cancel sheet holds it after.
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }
    std::vector<WalkControl> controls() override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

protected:
    bool holds(const EventPress &press) const override;

private:
    // A move typed into the edit sheet, its notice asked for.
    struct FormPress
    {
        std::shared_ptr<EditEventForm> form;
        std::shared_ptr<bool> saved = std::make_shared<bool>(false);
        QDate day;
        QTime time;
        QString zone;
        int step = 0;
    };

    // --- the screen ---
    EventDetailView *detail() const;
    QWidget *overview() const;
    EventStdSection *stdSection() const;
    QWidget *sheetContent() const;
    QWidget *editView() const;
    EditStdHeroSheet *heroSheet() const;
    // Opens the event on the tab, its status panel open (where the notices' outcomes show).
    bool openOn(const QUuid &eventId, EventDetailTab tab);
    // Waits, as the operator does, until `done` or the limit; a sheet is held
    // back while the session's gate is closed, so then only a moment.
    bool appears(const std::function<bool()> &done) const
    {
        const bool gateOpen = m_store.appState() && m_store.appState()->sessionGate() == TovelSessionGate::open;
        return waitUntil(done, gateOpen ? screen_walk::kScreenAppears : std::chrono::milliseconds(100));
    }
    // The edit sheet's new-date notice shown, the sheet still open.
    bool noticeAppears(QWidget *view) const;
    // The save-the-date band shows the state read for it.
    bool stdShown() const;
    // What the save-the-date band shows that the store does not hold, named
    // (empty: it shows the store's state, or no band is due on screen).
    QString bandDiffers() const;
    // Waits, within the screen's bound, until the band shows what the store
    // holds: it is built again on each change the store publishes, so a read
    // between a change and its publish meets the old build. When it never
    // does, what it shows is kept for the step's check (a screen fault).
    void untilBandSettled() const;
    QCoro::Task<void> untilIdle(std::function<bool()> running);

    ShownOutcome cancelShown(const QUuid &eventId) const;
    ShownOutcome cancellationShown(const QUuid &eventId) const;
    ShownOutcome newDateShown() const;
    ShownOutcome membersShown() const;
    static ShownOutcome sheetErrorShown(const QString &text);

    // --- the operator ---
    QList<QUuid> cancellableShown() const;
    QCoro::Task<void> cancel(WalkRandom &random);
    QCoro::Task<bool> confirmCancel(QPointer<QWidget> sheet, QUuid event);
    QCoro::Task<void> reschedule(WalkRandom &random);
    QCoro::Task<void> rescheduleAgain();
    QCoro::Task<void> saveMoved(std::shared_ptr<FormPress> press);
    QCoro::Task<bool> pressSaveAndEmail(std::shared_ptr<FormPress> press);
    // A changed retry and a first draft (EventSendsScreenWalkRetries.cpp).
    QCoro::Task<void> rescheduleEdited(WalkRandom &random);
    QCoro::Task<void> typeDraft(WalkRandom &random);
    // The first draft's reason as its box took it, until judged once the
    // session's move is over.
    std::optional<QString> m_draft;
    void checkDraft(WalkChecks &checks);
    QCoro::Task<void> stdMembers(WalkRandom &random);
    QCoro::Task<bool> confirmMembers(QPointer<QWidget> sheet);
    QCoro::Task<void> stdHero(WalkRandom &random);
    QCoro::Task<bool> heroPressed(QPointer<EditStdHeroSheet> sheet, QString button);
    QCoro::Task<void> escape(WalkRandom &random);
    QCoro::Task<void> switchEvent(WalkRandom &random);
    QString stdMemberStatus() const;
    QString picture();

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueCancels(WalkRandom &random);
    QCoro::Task<void> colleagueMoves(WalkRandom &random);
    QCoro::Task<void> colleagueSetsHero(WalkRandom &random);
    QCoro::Task<void> colleagueRemovesHero();
    QCoro::Task<void> colleagueSwitchesMembers();
    QString colleagueStamp() const;

    // Any of the walk's events' cancellation notices still out, each asked
    // of its own event as its screen asks.
    bool cancellationsOut() const
    {
        QList<QUuid> events = m_scene.spares;
        events << m_scene.movedEvent << m_scene.stdEvent;
        return std::any_of(events.cbegin(), events.cend(),
                           [this](const QUuid &event) { return m_store.isSendingCancellationOf(event); });
    }

    bool sendsBusy() const
    {
        return cancellationsOut() || m_store.eventChangeWrite().busy() || m_store.newDateWrite().busy()
            || m_store.isActivatingStdMembers() || m_store.isSavingStdHero() || (m_form && m_form->form->isSaving)
            || noticesRunning() > 0 || running() > 0;
    }

    EventSendsScreenWalkTest &m_t;
    EventSendsScreenWalkTest::Scene m_scene;
    std::shared_ptr<FormPress> m_form;
    int m_reschedules = 0;
    QSet<QString> m_colleagueHeroes;
    int m_pictures = 0;
    QTemporaryDir m_files;
    std::optional<screen_walk::EscapeMidSend> m_escapedMidSend;
    // The band seen not showing what the store holds, within the bound.
    mutable std::optional<QString> m_bandUnsettled;
    // A press still waiting when the walk ends resumes on a store that is gone.
    std::shared_ptr<bool> m_walkAlive = std::make_shared<bool>(true);
};

} // namespace orvo::test
