#pragma once

// The Events store's event writes in the seeded walk (see support/SeededWalk.h),
// with the event's detail on screen in the console's shell: events made
// through the create sheet (the list's NEW EVENT) and changed through the
// edit sheet (the detail's edit), every field typed there (titles, days
// across a year end and a zone's change typed by keys, the zone picked,
// venue, the personal note and about boxes with "&", markup, emoji and the
// limits), tables added and resized on the seating plan, and the
// sends pressed on the detail (the status panel's invitations and reminder,
// the save-the-date band's send, each through its confirmation, and the
// reminders' retry on their result), each pressed once, twice and again
// after an unclear end, under a colleague changing the same event, seating
// and guest list on the stand-in, every network fault, the session's moves.
// Guests are seated, moved and unseated by the seating screen's own walk
// (walk.event-seating).
//
// The store (this header), its rules and settle (EventEditorScreenWalkRules.cpp),
// the create and edit sheets (EventEditorScreenWalkForms.cpp), the seating plan
// (EventEditorScreenWalkSeating.cpp), the sends (EventEditorScreenWalkSends.cpp),
// the fixture and the cases (EventEditorScreenWalkTest.cpp).
#include "events/walk/EventsScreenWalk.h"
#include "events/walk/SeatingCanvasRest.h"

#include "events/EventsStateSendKit.h"
#include "events/forms/CreateEventForm.h"
#include "events/forms/EditEventForm.h"
#include "events/forms/EventFormRules.h"
#include "events/seating/SeatingGeometry.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/transform/SeatingElementEdits.h"
#include "events/seating/transform/SeatingLayoutSaves.h"
#include "events/service/EventsService.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/forms/EventFormSheets.h"
#include "events/views/seating/SeatingEditorView.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/IsoDateTime.h"
#include "workspace/WorkspaceWrites.h"

#include <QJsonArray>
#include <QMap>
#include <QPointer>

#include <memory>

namespace orvo::test {

inline const QString kEditorColleagueVenue = QStringLiteral("Colleague's Hall");

inline QString editorRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }
inline QString editorFunctionPath(const char *function) { return QStringLiteral("/functions/v1/") + QString::fromLatin1(function); }

// A wall-clock reading in a zone, as typed; none in the zone's gap, where
// the reading does not exist.
struct EditorReading
{
    QDate day;
    QTime time;
    QString zone;
    // Whether a stored instant reads so in the zone (either of the two
    // instants of an hour the clock repeats).
    bool readsAt(const QString &stored) const
    {
        const std::optional<QDateTime> instant = parseIsoDateTime(stored);
        if (!instant)
            return false;
        const QDateTime there = instant->toTimeZone(QTimeZone(zone.toUtf8()));
        return there.date() == day && there.time() == time;
    }
    QString text() const { return day.toString(Qt::ISODate) + u' ' + time.toString(QStringLiteral("HH:mm")) + u' ' + zone; }
};

inline std::optional<EditorReading> editorReadingIn(QDate day, QTime time, const QString &zone)
{
    const QDateTime reading(day, time, QTimeZone(zone.toUtf8()));
    if (!reading.isValid() || reading.time() != time || reading.date() != day)
        return std::nullopt;
    return EditorReading{day, time, zone};
}

// One send of the operator: the mails of its function counted before it.
struct EditorSendPress
{
    QString what;
    QString function;
    qsizetype mailsBefore = 0;
    qsizetype mailsAfter = 0;
    int step = 0;
    ShownOutcome shown;
    // Those the send is due to mail as it starts (by the mails' recipient
    // ids); empty: not judged by them.
    QStringList due;
    // The recipients its mails are counted over (the invitations' send and
    // the reminders share a function); empty: every recipient.
    QStringList scope;
};

inline EditorSendPress editorSendPress(QString what, const char *function)
{
    EditorSendPress press;
    press.what = std::move(what);
    press.function = QString::fromLatin1(function);
    return press;
}

class EventsEditorWalkStore final : public WalkStore
{
public:
    struct Scene
    {
        QUuid eventId;
        QUuid layoutId;
        QUuid tableId;
        QList<QUuid> seats;
        // Invitations waiting to be e-mailed (their guests answered already,
        // so no reminder is due them) and invitations e-mailed, due a reminder.
        QList<QUuid> toInvite;
        QList<QUuid> toRemind;
        // An event still in planning, its save-the-date on and not sent.
        QUuid stdEventId;
    };
    struct Hooks
    {
        std::function<Scene()> make;
        std::function<void(QUuid)> load;
        // A new guest with an invitation waiting to be e-mailed; answers it.
        std::function<QUuid(QUuid)> addInvitee;
        // The screen: the event opened on a tab as the operator opens it
        // (answers whether it shows), the detail and the sheet shown now,
        // whether a sheet asked for cannot show now, the module's view.
        std::function<bool(QUuid, EventDetailTab)> openOn;
        std::function<EventDetailView *()> detail;
        std::function<SheetHost *()> shownSheet;
        std::function<bool()> sheetCannotShowNow;
        std::function<QWidget *()> module;
        // Waits until the condition holds or what it waits for cannot come
        // now (the session closed, the console quiet); answers the condition.
        std::function<bool(const std::function<bool()> &)> untilShownOrClosed;
        // The same, or until the console has been quiet a while without it.
        std::function<bool(const std::function<bool()> &)> untilShownOrQuiet;
    };

    EventsEditorWalkStore(StandIn &standIn, EventsState &store, std::shared_ptr<localbackend::EventsStandIn> events,
                          std::shared_ptr<localbackend::EventMailStandIn> mail, Hooks hooks)
        : m_standIn(standIn)
        , m_store(store)
        , m_events(std::move(events))
        , m_mail(std::move(mail))
        , m_hooks(std::move(hooks))
    {
    }

    ~EventsEditorWalkStore() override { *m_alive = false; }
    EventsEditorWalkStore(const EventsEditorWalkStore &) = delete;
    EventsEditorWalkStore &operator=(const EventsEditorWalkStore &) = delete;

    QString name() const override { return QStringLiteral("event-editor"); }
    // What its walk is without leaves those moves nothing to act on.
    // Only the two mails answer a "no" inside a success, two of its nine
    // writes: its seeds aim at the error without success.
    QStringList aimsAlso() const override { return {QStringLiteral("net:ErrorWithoutSuccess")}; }
    std::vector<WalkMoveLeftOut> movesLeftOut() const override { return walkMovesLeftOutFor({WalkLacks::keptInput}); }
    // The event opened from its row, its read held, then signed out of.
    std::vector<WalkMidRead> closesMidRead() override
    {
        return {{QStringLiteral("open-event"), QStringLiteral("events"), QStringLiteral("session:signOut")}};
    }
    bool drawsUnappliedLoss() const override { return true; }
    // A list read held while a colleague changes it, a newer read answered
    // before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // A save whose end is unclear, pressed at once: a check that reads one
    // field short shows only on an edit not made (often one field alone).
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("edit"), QStringLiteral("update-event")}};
    }
    // A new event's create whose answer was lost, pressed again from the
    // same sheet with its title and venue typed anew first: the earlier
    // create is settled before anything goes out, so one sheet makes one
    // event at most, holding what one of its presses sent.
    std::vector<WalkAction> changedRetries() override
    {
        return {{QStringLiteral("create-edited"), [this](WalkRandom &r) { return createEdited(r); },
                 [this] { return retryOffered(); }, false, WalkColleagueRole::change, QStringLiteral("create"),
                 QStringLiteral("create-event")}};
    }
    // A new event's title typed key by key while the session ends or the
    // operator signs out: the create sheet holds it after.
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }
    QWidget *screen() override
    {
        if (QWidget *content = sheetContent())
            return content;
        return m_hooks.module();
    }
    // Moving about the shell and the detail, and looking about the seating
    // canvas, are no writes: the list's filters, the canvas's zoom, fit and
    // full screen, the guests' panel's fold, the layout's refresh and a
    // failed read's retry (the plan's, an overview card's). The create
    // sheet's CREATE AS SAVE-THE-DATE only picks which fields it asks for.
    QStringList notWriteControls() const override
    {
        return screen_walk::shellMovesAreNoWrites()
            + QStringList{QStringLiteral("Active"),          QStringLiteral("Archived"),
                          QStringLiteral("tool:zoomIn"),     QStringLiteral("tool:zoomOut"),
                          QStringLiteral("tool:zoomPercent"), QStringLiteral("tool:FIT"),
                          QStringLiteral("tool:fullscreen"), QStringLiteral("seatingPanelCollapse"),
                          QStringLiteral("seatingRefresh"),  QStringLiteral("seatingRetry"),
                          QStringLiteral("seatingErrorRetry"), QStringLiteral("retry"),
                          QStringLiteral("dateHoldMode")};
    }

    void open() override
    {
        m_scene = m_hooks.make();
        m_hooks.load(m_scene.eventId);
    }

    std::vector<WalkAction> operatorActions() override;

    std::vector<WalkAction> colleagueActions() override;

    std::vector<WalkRequest> requests() override;

    std::vector<WalkControl> controls() override;

    void held(const WalkView &view, WalkChecks &checks) override;

    QCoro::Task<void> settle() override;

    bool busy() const override;

    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    // --- creates ---
    struct CreatePress
    {
        std::shared_ptr<CreateEventForm> form;
        int step = 0;
        QString title;      // as sent (trimmed)
        WalkFields fields;  // the columns typed and their values
        std::optional<EditorReading> start;
        QString zone;
        // What the sheet held at each earlier press, typed anew since (a
        // changed retry): the event made holds one of them, or `fields`.
        std::vector<std::pair<QString, WalkFields>> earlier;
        // Asked whether an equal event found was the operator's, it was kept.
        bool keptFound = false;
    };

    CreatePress *pendingCreate() const;

    // The create and edit sheets over the module, their content while shown.
    EventFormSheets *formSheets() const;
    QWidget *createView() const;
    QWidget *editView() const;
    // The operator leaves a create or edit sheet the walk left up (Escape,
    // and "Discard" when asked): answers whether none is up now.
    bool leaveFormSheet();
    // Escape pressed over a sheet that sends: noted for held().
    void escapeMidSend(SheetHost *sheet, const std::function<bool()> &doneMeanwhile);

    QCoro::Task<void> create(WalkRandom &random);

    QCoro::Task<void> createAgain();

    // CREATE EVENT pressed on the open sheet once or twice, Escape now and
    // then while it sends; waits for the send.
    QCoro::Task<void> pressCreate(std::shared_ptr<CreatePress> press, bool twice, bool escape);

    static ShownOutcome createShown(const CreateEventForm &form);

    // The operator's events of a press on the stand-in: those of its title
    // the colleague did not make.
    QStringList madeBy(const CreatePress &press) const;

    void checkCreates(WalkChecks &checks) const;

    // --- a changed retry and a first draft (EventEditorScreenWalkRetries.cpp) ---
    bool retryOffered() const;
    QCoro::Task<void> createEdited(WalkRandom &random);
    QCoro::Task<void> typeDraft(WalkRandom &random);
    // The create sheet shown from the list's NEW EVENT (the detail left
    // first); null when it cannot show now.
    QWidget *openCreateSheet();
    // The first draft's title as its field took it, until judged once the
    // session's move is over.
    std::optional<QString> m_draft;
    void checkDraft(WalkChecks &checks);

    // --- edits ---
    struct EditPress
    {
        std::shared_ptr<EditEventForm> form;
        bool saved = false;
        int typedAt = 0;
        WalkFields fields;
        std::optional<EditorReading> start;
        bool startTyped = false;
    };
    struct EditOut
    {
        WalkRecordBook::Press noted;
        std::shared_ptr<EditPress> press;
        int from = 0;
    };
    struct EditDates
    {
        int step = 0;
        std::optional<EditorReading> start;
    };

    bool editSaving() const
    {
        return std::any_of(m_editsOut.cbegin(), m_editsOut.cend(), [](const EditOut &e) { return e.press->form->isSaving; });
    }

    QCoro::Task<void> edit(WalkRandom &random);

    // Types a value into a field of the sheet; one the field already shows
    // is no change of the operator's.
    static void typeInto(EditPress &press, QWidget *field, const QString &value, const QString &column);

    QCoro::Task<void> editAgain();

    // SAVE CHANGES pressed on the open sheet (and SAVE ONLY when it asks
    // about the new date), once or twice, Escape now and then while it sends.
    QCoro::Task<void> saveEdit(std::shared_ptr<EditPress> press, bool twice, bool escape);

    void landEdit(WalkRecordBook::Press noted, const EditPress &press, int from);

    // Lands the saves that ended since; answers whether one is still out.
    bool landEndedEdits();

    static ShownOutcome editFailureShown(const QString &text);

    static bool formStillHolds(const EditPress &press);

    void checkDates(const EditDates &dates, WalkChecks &checks) const;

    // --- seating ---
    std::optional<QJsonObject> layout() const;
    // Seat → guest, on the stand-in and as shown.
    QMap<QUuid, QUuid> seatsHeld() const;
    QMap<QUuid, QUuid> seatsShown() const;
    SeatingEditorView *seatingEditor() const;
    qsizetype tablesHeld() const;
    // The seating editor on screen with its layout read (waits while one
    // can come).
    bool seatingShown() const;
    bool seatingReadable() const;
    // A tool of the seating editor pressed on the event's seating tab; waits
    // for the save it starts.
    QCoro::Task<void> pressSeatingTool(const QString &tool);

    QCoro::Task<void> addTable(WalkRandom &random);
    // The error row's answer to a lost table's create beside an equal one
    // found: kept as the one placed, or another placed (`another`).
    QCoro::Task<void> answerFoundTable(bool another);
    bool foundTableOffered(const QString &button) const;

    QCoro::Task<void> capacity(WalkRandom &random);

    void checkSeatedOnce(WalkChecks &checks) const;

    // --- sends ---
    qsizetype mailsOf(const QString &function, const QStringList &scope) const;
    static QStringList recipientsOf(const QList<QUuid> &ids);

    // The screen's parts the sends are pressed on: a button of the detail
    // shown now, the content of the sheet over it, the confirmation a press
    // asked for (null when it did not come, or cannot show now).
    QAbstractButton *detailButton(const QString &name) const;
    QWidget *sheetContent() const;
    QAbstractButton *confirmation() const;
    // The reminders' result stays over the detail until the operator
    // presses its OK: pressed before anything else on the detail.
    bool dismissResult();
    // The event's detail on the tab, its status panel unfolded for the sends
    // and folded for the seating plan.
    bool onDetail(EventDetailTab tab, QUuid eventId = {});
    bool stdBandShown();

    // Runs a send the operator starts with `start` (its confirmation
    // pressed; false: refused, no outcome), `again` pressed while it runs
    // when twice, and judges what it shows the moment `running` ends.
    QCoro::Task<void> sendRun(EditorSendPress press, std::function<bool()> start, std::function<void()> again,
                              std::function<bool()> running, std::function<ShownOutcome()> shown);

    ShownOutcome legacySendShown() const;
    ShownOutcome stdShown() const;
    ShownOutcome reminderShown() const;

    QCoro::Task<void> sendInvitations(bool twice);
    QCoro::Task<void> sendStd(bool twice);
    QCoro::Task<void> sendReminders(bool twice);

    QCoro::Task<void> retryReminders();

    void judgeSend(const EditorSendPress &press, WalkChecks &checks) const;

    // Once: an invitation is e-mailed once and reminded once; a guest gets
    // one save-the-date.
    void checkMailsOnce(WalkChecks &checks) const;

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueEdits(WalkRandom &random, QString column);

    bool colleagueChangedEventSince(const QString &column, int since) const
    {
        return std::any_of(m_colleagueEventChanges.cbegin(), m_colleagueEventChanges.cend(),
                           [&](const std::pair<QString, int> &c) { return c.first == column && c.second >= since; });
    }

    // Another operator makes an event of the same title and start as the
    // operator's latest create, elsewhere.
    QCoro::Task<void> colleagueCreatesAlike(WalkRandom &random);
    // Inside a create whose answer is lost: an event equal in every value sent.
    QCoro::Task<void> colleagueCreatesEqual();
    // Inside a create whose answer is lost: the event it made deleted at
    // once by another desk.
    QCoro::Task<void> colleagueDeletesMade();
    // Another desk adds events until the list is one past the service's cap
    // on one answer: a create's check reading one page of it misses events.
    QCoro::Task<void> colleagueFillsEvents();
    // The settle's answers to the creates left open: checked again, and the
    // question of an equal event found answered as the operator would.
    QCoro::Task<void> answerCreates();

    // Another desk seats a guest who waits, or unseats one.
    QCoro::Task<void> colleagueSeats(WalkRandom &random);
    // Inside a table's create: another desk places one equal to it in every
    // field sent.
    QCoro::Task<void> colleaguePlacesEqualTable();

    // Another desk reminds a guest who has not answered: the mail goes out
    // and the invitation carries the mark.
    QCoro::Task<void> colleagueReminds(WalkRandom &random);

    QCoro::Task<void> colleagueAddsInvitee()
    {
        m_invitees.append(m_hooks.addInvitee(m_scene.eventId));
        co_return;
    }

    // --- running ---
    // The operator's way to the walk's event from wherever a create left
    // them (a made event opens in its place): a sheet left up closed, then
    // its row in the list pressed.
    void backToEvent();

    // A reload held back by a late answer may end after the walk: it stops
    // once the walk is gone.
    QCoro::Task<void> reloadAll();

    // An answer lost after the walk brought the session back pauses it again,
    // as the console does; the console's recovery brings it back.
    QCoro::Task<void> sessionBack();

    // The operator waits for what is still running to end.
    QCoro::Task<void> untilIdle();

    QCoro::Task<void> untilDoneOrHeld(QCoro::Task<void> task)
    {
        return orvo::test::untilDoneOrHeld(m_standIn, std::move(task));
    }

    StandIn &m_standIn;
    EventsState &m_store;
    std::shared_ptr<localbackend::EventsStandIn> m_events;
    std::shared_ptr<localbackend::EventMailStandIn> m_mail;
    Hooks m_hooks;
    Scene m_scene;
    WalkRecordBook m_book;
    std::vector<std::shared_ptr<CreatePress>> m_creates;
    std::shared_ptr<EditPress> m_edit;
    std::vector<EditDates> m_editDates;
    std::vector<EditOut> m_editsOut;
    std::vector<EditorSendPress> m_sendPresses;
    QSet<QString> m_colleagueEvents;
    bool m_eventsFilled = false;
    std::vector<std::pair<QString, int>> m_colleagueEventChanges;
    int m_tablesPressed = 0;
    int m_colleagueTables = 0;
    QList<QUuid> m_invitees;
    int m_colleagueSeatedAt = -1;
    QMap<QString, int> m_sendGeneration;
    int m_sendsUnjudged = 0;
    // Escape pressed while a sheet sent (checkEscapeMidSend).
    std::optional<screen_walk::EscapeMidSend> m_escapedMidSend;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo::test
