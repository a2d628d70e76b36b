#pragma once

// The create-event and edit-event sheets in the seeded walk: the store that
// presses them on screen and its fixture.

#include "events/walk/EventsScreenWalk.h"

#include "events/forms/CreateEventForm.h"
#include "events/forms/EditEventForm.h"
#include "events/service/EventsService.h"
#include "events/views/forms/EventFormSheets.h"

#include <QLineEdit>

namespace orvo::test {

inline QString sheetsRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

// The form's own fields a walk types into, by the object name of their line
// and the stand-in's column.
inline constexpr std::pair<const char *, const char *> kTypedFields[] = {
    {"title", "title"}, {"venueName", "venue_name"}, {"city", "city"}};

class EventSheetsWalkTest;

class EventSheetsWalkStore final : public WalkStore
{
public:
    explicit EventSheetsWalkStore(EventSheetsWalkTest &t)
        : m_t(t)
    {
    }

    QString name() const override { return QStringLiteral("event-sheets"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A list read held while a colleague changes the event, a newer read
    // answered before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        return walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput, WalkLacks::saysNo});
    }
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        return {
            {QStringLiteral("create-event"), StandIn::rpcMatch(QString::fromLatin1(S::kCreateEventProcedure)), true},
            {QStringLiteral("update-event"), StandIn::rpcMatch(QString::fromLatin1(S::kUpdateEventProcedure)), true},
            {QStringLiteral("events"), localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events")), false},
        };
    }
    // A new event's create left unclear, its fields typed anew and pressed
    // again from the same sheet: the press settles the earlier create first
    // (made: the event holds what that one sent), so one sheet makes one event.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("create-edited"), [this](WalkRandom &r) { return createEdited(r); },
                 [this] { return createRetryOffered(); }, false, WalkColleagueRole::change, QStringLiteral("new-event"),
                 QStringLiteral("create-event")}};
    }
    // A new event's create whose answer is lost as it goes: never shown
    // made unless the stand-in holds it, and its sheet keeps what was typed.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("new-event"), QStringLiteral("create-event")}};
    }
    std::vector<WalkControl> controls() override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    struct CreatePress
    {
        std::shared_ptr<CreateEventForm> form;
        int step = 0;
        QString title; // as typed (trimmed)
        WalkFields fields;
        // What the last press that sent (not a check) sent: typing on after
        // it is no part of the event it made.
        QString sentTitle;
        WalkFields sent;
        // The operator closed its sheet (cancel, or "Discard").
        bool closedByOperator = false;
        // A press of it ended unclear (settled since, or not).
        bool lost = false;
        // Asked whether an equal event found was the operator's, it was kept.
        bool keptFound = false;
    };
    struct EditPress
    {
        std::shared_ptr<EditEventForm> form;
        std::shared_ptr<bool> saved = std::make_shared<bool>(false);
        int typedAt = 0;
        WalkFields fields;
        bool closedByOperator = false;
    };
    struct EditOut
    {
        WalkRecordBook::Press noted;
        std::shared_ptr<EditPress> press;
    };

    EventFormSheets *sheets() const;
    QWidget *createView() const;
    QWidget *editView() const;
    QLineEdit *field(QWidget *sheet, const char *name) const { return screen_walk::shown<QLineEdit>(sheet, QString::fromLatin1(name)); }

    QCoro::Task<void> openCreate(WalkRandom &r);
    QCoro::Task<void> typeCreate(WalkRandom &r);
    QCoro::Task<void> pressCreate(bool twice);
    QCoro::Task<void> newEvent(WalkRandom &r);
    bool createRetryOffered() const;
    QCoro::Task<void> createEdited(WalkRandom &r);
    QCoro::Task<void> openEdit(WalkRandom &r);
    QCoro::Task<void> typeEdit(WalkRandom &r);
    QCoro::Task<void> pressSave(bool twice);
    QCoro::Task<void> escape(WalkRandom &r);
    QCoro::Task<void> leaveAndBack();
    QCoro::Task<void> colleagueEdits(WalkRandom &r, QString column);
    QCoro::Task<void> colleagueCreatesAlike();
    QCoro::Task<void> colleagueCreatesEqual();
    // Another desk adds events until the list is one past the service's cap
    // on one answer: a check reading one page of it misses events.
    QCoro::Task<void> colleagueFillsEvents();
    // Inside a create whose answer is lost: the event it made deleted at
    // once by another desk.
    QCoro::Task<void> colleagueDeletesMade();
    // The operator's answer to "it may be a colleague's": keep it when an
    // event of the create's own is among the equal ones, else make another.
    QCoro::Task<void> answerFoundChoice();

    void checkCreates(WalkChecks &checks) const;
    bool landEndedEdits();
    static ShownOutcome createShown(const CreateEventForm &form);
    void checkTypedStays(WalkChecks &checks) const;
    // The sheet still holds the press's form and what was typed into it.
    bool createHeld(const CreatePress &press) const;
    bool editHeld(const EditPress &press) const;

    EventSheetsWalkTest &m_t;
    QUuid m_eventId;
    std::vector<std::shared_ptr<CreatePress>> m_creates;
    std::shared_ptr<CreatePress> m_openCreate;
    std::shared_ptr<EditPress> m_openEdit;
    std::vector<EditOut> m_editsOut;
    WalkRecordBook m_book;
    QSet<QString> m_colleagueEvents;
    bool m_eventsFilled = false;
    // What the open sheet's fields were given last (object name → text), for
    // the steady rule.
    QHash<QString, QString> m_typed;
    // Escape pressed while a sheet sent (checkEscapeMidSend).
    std::optional<screen_walk::EscapeMidSend> m_escapedMidSend;
};

class EventSheetsWalkTest : public EventsScreenWalkTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class EventSheetsWalkStore;

    QUuid scene()
    {
        return addEvent(QStringLiteral("Spring Gala"), QStringLiteral("dinner"),
                        QJsonObject{{QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
                                    {QStringLiteral("venue_name"), QStringLiteral("Hall & Garden")},
                                    {QStringLiteral("city"), QStringLiteral("Paris")},
                                    {QStringLiteral("status"), QStringLiteral("planning")}});
    }
};

} // namespace orvo::test
