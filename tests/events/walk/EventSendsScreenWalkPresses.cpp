// An event's sends in the seeded walk: the operator's presses on screen.
#include "events/walk/EventSendsScreenWalk.h"

#include <QBuffer>
#include <QCheckBox>
#include <QColor>
#include <QDateTimeEdit>
#include <QImage>
#include <QPlainTextEdit>

namespace orvo::test {

using namespace screen_walk;

// Acts as the operator on the events screen: finders look up what is visible now, and coroutine
// actions open an event, press through its sheet and wait until the write behind it ends. An
// action that doesn't find the control it needs ends early without the press. Before most
// confirmations it records the expected call, column and value, plus a closure that reads the
// outcome off the screen. The date move instead lives in m_form, which a later retry presses again
// and Escape reads to see whether a save is running. The save-the-date band is also compared with
// the store, and the first lasting difference is kept with its step.
EventDetailView *EventSendsScreenWalkStore::detail() const
{
    EventsModuleView *module = m_t.module();
    return module && module->area() == EventsModuleView::Area::detail ? module->detailView() : nullptr;
}

QWidget *EventSendsScreenWalkStore::overview() const
{
    return shown<QWidget>(detail(), QStringLiteral("tabContent:Overview"));
}

EventStdSection *EventSendsScreenWalkStore::stdSection() const
{
    EventDetailView *view = detail();
    auto *section = view ? qobject_cast<EventStdSection *>(view->stdSection()) : nullptr;
    // A section that exists but is hidden counts as none, so callers can take null to mean that
    // the band is not on screen.
    return section && section->isVisible() ? section : nullptr;
}

QWidget *EventSendsScreenWalkStore::sheetContent() const
{
    SheetHost *sheet = m_t.shownSheet();
    QWidget *content = sheet ? sheet->content() : nullptr;
    return content && content->isVisible() ? content : nullptr;
}

QWidget *EventSendsScreenWalkStore::editView() const
{
    EventFormSheets *sheets = m_t.module() ? m_t.module()->formSheets() : nullptr;
    // The edit sheet is reached through the module's form sheets, not through shownSheet(). Both
    // the sheet and its content must be showing, else callers would type into a form the operator
    // can't see.
    QWidget *view = sheets && sheets->editSheet()->isShown() ? sheets->editSheet()->content() : nullptr;
    return view && view->isVisible() ? view : nullptr;
}

EditStdHeroSheet *EventSendsScreenWalkStore::heroSheet() const
{
    QWidget *content = sheetContent();
    if (!content)
        return nullptr;
    // The content may be the hero sheet itself or a wrapper around it. findChild looks only at
    // descendants, so the cast has to come first.
    if (auto *sheet = qobject_cast<EditStdHeroSheet *>(content))
        return sheet;
    return content->findChild<EditStdHeroSheet *>();
}

bool EventSendsScreenWalkStore::openOn(const QUuid &eventId, EventDetailTab tab)
{
    // Behind the sign-in nothing opens.
    const TovelSessionGate gate = m_store.appState() ? m_store.appState()->sessionGate() : TovelSessionGate::open;
    // Without an app state the gate counts as open. Only these two values refuse; any other lets
    // the opening go ahead.
    if (gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable)
        return false;
    // openEvent comes last because it acts: with a sheet up, or the module missing or hidden, the
    // chain stops before anything is opened.
    if (m_t.shownSheet() || !m_t.module() || !m_t.module()->isVisible() || !m_t.openEvent(eventId, tab))
        return false;
    // The notices' outcomes show in the status panel: the operator opens it
    // once, and the detail keeps it open from event to event.
    if (CollapsibleEventFrame *panel = detail() ? detail()->statusPanel() : nullptr; panel && !panel->isExpanded()) {
        press(shown(panel, QStringLiteral("frameHeader")));
        // The result is dropped on purpose of the return below: a panel that stays folded doesn't
        // make the opening fail, it only costs the wait.
        appears([this] { return detail() && detail()->statusPanel() && detail()->statusPanel()->isExpanded(); });
    }
    // Asked afresh, since the wait above lets other work run and the detail may show another event
    // by now.
    return m_t.detailShows(eventId);
}

bool EventSendsScreenWalkStore::stdShown() const
{
    // The band asks for the save-the-date's state as it opens, folded: the
    // operator unfolds it.
    return appears([this] {
        EventStdSection *section = stdSection();
        // While stdEnable is offered the save-the-date has no member buttons to press, so the wait
        // goes on and in the end gives false.
        if (!section || shown(section, QStringLiteral("stdEnable")))
            return false;
        auto *frame = section->findChild<CollapsibleEventFrame *>();
        // This press sits inside a polled condition, so it can happen more than once. The
        // isExpanded check keeps a later poll from folding the frame again.
        if (frame && !frame->isExpanded())
            press(shown(frame, QStringLiteral("frameHeader")));
        return shown(section, QStringLiteral("stdEdit")) || shown(section, QStringLiteral("stdActivate"))
            || shown(section, QStringLiteral("stdDeactivate"));
    });
}

QString EventSendsScreenWalkStore::bandDiffers() const
{
    EventDetailView *view = detail();
    // An empty answer means "no difference" and also "nothing to compare": with another event on
    // show, or the module hidden, the band is not judged.
    if (!view || !m_t.module()->isVisible() || !m_t.detailShows(m_scene.stdEvent) || !view->stdSection())
        return {};
    EventStdSection *section = stdSection();
    if (!section)
        return QStringLiteral("the save-the-date band is not on screen");
    const auto said = [](const QString &what, const QString &shownText, const std::optional<QString> &held) {
        return QStringLiteral("the save-the-date band shows %1 \"%2\", the store holds \"%3\"")
            .arg(what, shownText, held.value_or(QString()));
    };
    const auto errorDiffers = [&] {
        const QString error = labelText(section, QStringLiteral("stdError"));
        // An unset error in the store and an empty label count as equal, so only a real text on
        // one side, or two different texts, is reported.
        return error != m_store.stdError.value_or(QString()) ? said(QStringLiteral("the error"), error, m_store.stdError)
                                                             : QString();
    };
    // Without its state read, or switched off, the band is a card with its
    // error and no member switch; folded, it shows only its summary.
    if (!m_store.stdState || !m_store.stdState->stdEnabled)
        return errorDiffers();
    auto *frame = section->findChild<CollapsibleEventFrame *>();
    if (!frame || !frame->isVisible())
        return QStringLiteral("the save-the-date band shows no status frame, the store holds the save-the-date on");
    // A folded frame ends the comparison before the error, the members' line and the switches are
    // read, as none of them is on show then.
    if (!frame->isExpanded())
        return {};
    if (const QString differs = errorDiffers(); !differs.isEmpty())
        return differs;
    if (const QString feedback = labelText(section, QStringLiteral("stdMemberFeedback"));
        feedback != m_store.stdMemberFeedback.value_or(QString()))
        return said(QStringLiteral("the members' line"), feedback, m_store.stdMemberFeedback);
    const bool cancelled = m_store.selectedEvent && m_store.selectedEvent->status == QStringLiteral("cancelled");
    const bool live = m_store.stdState->stdMemberStatus == QLatin1String("activated");
    // The order decides: a running activation wins even over a cancelled event, and a cancelled
    // event has no switch whatever its member status. For example, status "activated" on a
    // cancelled event with no write running gives an empty name, not stdDeactivate.
    const QString due = m_store.isActivatingStdMembers() ? QStringLiteral("stdActivating")
        : cancelled                                      ? QString()
        : live                                           ? QStringLiteral("stdDeactivate")
                                                         : QStringLiteral("stdActivate");
    QStringList switches;
    // Each switch on show is collected rather than the first found, so two at once are caught:
    // stdActivating together with stdActivate gives a list of two, which can't equal the one name
    // due.
    for (const char *name : {"stdActivating", "stdDeactivate", "stdActivate"}) {
        if (shown<QWidget>(section, QString::fromLatin1(name)))
            switches.append(QString::fromLatin1(name));
    }
    if (switches != (due.isEmpty() ? QStringList() : QStringList{due}))
        return QStringLiteral("the save-the-date band shows the members' switch as [%1], the store holds it as [%2]")
            .arg(switches.join(QStringLiteral(", ")), due);
    return {};
}

void EventSendsScreenWalkStore::untilBandSettled() const
{
    if (waitUntil([this] { return bandDiffers().isEmpty(); }, kScreenAppears))
        return;
    // Compared once more after the wait ran out, because the band may have caught up since. Only
    // the first difference is kept, so a later one doesn't overwrite the step where it began.
    if (const QString differs = bandDiffers(); !differs.isEmpty() && !m_bandUnsettled)
        m_bandUnsettled = differs + QStringLiteral(" (step %1)").arg(step());
}

QCoro::Task<void> EventSendsScreenWalkStore::untilIdle(std::function<bool()> running)
{
    // A copy of the shared flag, so it can still be read after the store is gone. The loop tests
    // it before running(), whose closures use the store and must not be called once the walk has
    // ended.
    const std::shared_ptr<bool> alive = m_walkAlive;
    // The condition is tested before the first sleep, so a press that started nothing returns at
    // once. Coming back means idle or the walk over, so it says nothing about how a write went.
    while (*alive && running()) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
}

QList<QUuid> EventSendsScreenWalkStore::cancellableShown() const
{
    QList<QUuid> shownIds;
    // The outer loop runs over the scene's spares, so the result follows their order and not that
    // of the store's list; a random index then means the same spare however the rows are sorted.
    // Cancelled spares drop out through the status test.
    for (const QUuid &id : m_scene.spares) {
        for (const EventRow &event : m_store.events) {
            if (event.id == id && event.status == QStringLiteral("active"))
                shownIds.append(id);
        }
    }
    return shownIds;
}

// [ CANCEL EVENT ] in the overview's danger zone, the reason typed, then
// [ CONFIRM CANCELLATION ]; twice: the confirmation pressed again as the
// sheet goes.
QCoro::Task<void> EventSendsScreenWalkStore::cancel(WalkRandom &random)
{
    const QList<QUuid> shownIds = cancellableShown();
    if (shownIds.isEmpty())
        co_return;
    const QUuid event = shownIds.at(random.below(int(shownIds.size())));
    // The button is looked up only after openOn succeeded, since overview() belongs to whichever
    // event the detail shows at that moment.
    if (!openOn(event, EventDetailTab::overview) || !press(shown(overview(), QStringLiteral("cancelEvent"))))
        co_return;
    QPlainTextEdit *box = nullptr;
    // The condition also assigns box, so on success it holds the widget found by the last poll; on
    // failure it is null and must not be used.
    if (!appears([&] { return (box = shown<QPlainTextEdit>(sheetContent(), QStringLiteral("cancellationReason"))) != nullptr; }))
        co_return;
    walkTypeInto(box, walk_values::name(random, 500));
    // A guarded pointer, because the sheet may be deleted before the second press; that press then
    // finds null and is reported as not made.
    QPointer<QWidget> sheet = sheetContent();
    EventPress pressed;
    pressed.what = QStringLiteral("cancel");
    pressed.procedure = eventsRpcPath(EventsService::kSetEventStatusProcedure);
    pressed.bodyField = QStringLiteral("p_event_id");
    pressed.recordId = uuidText(event);
    pressed.column = QStringLiteral("status");
    pressed.value = QStringLiteral("cancelled");
    pressed.saysNo = true;
    pressed.shownNow = [this, event] { return cancelShown(event); };
    Notice made = notice(QStringLiteral("the cancellation notice"), EventsService::kSendCancellationFunction, event);
    // Written with this-> because the local variable of the same name hides the method.
    QCoro::Task<void> pressing = this->pressed(
        pressed,
        [this, sheet, made, event] {
            // The confirmation runs inside the notice's check. The last closure tells whether the
            // cancellation itself is shown as done, apart from what the notice's own line says.
            return noticed(
                made, confirmCancel(sheet, event), [this, event] { return cancellationShown(event); },
                [this, event] { return cancelShown(event).kind == ShownOutcome::Kind::success; }, true);
        },
        random.chance(25));
    co_await std::move(pressing);
}

QCoro::Task<bool> EventSendsScreenWalkStore::confirmCancel(QPointer<QWidget> sheet, QUuid event)
{
    if (!press(sheet ? shown(sheet.data(), QStringLiteral("confirmAction")) : nullptr))
        co_return false;
    // Waits for both the status write and this event's notice sending, as the notice can still be
    // going out after the write has ended. The true that follows means "pressed", not "succeeded".
    QCoro::Task<void> idle = untilIdle([this, event] { return m_store.eventChangeWrite().busy() || m_store.isSendingCancellationOf(event); });
    co_await std::move(idle);
    co_return true;
}

// The active event's edit sheet: the start moved, no end, SAVE CHANGES,
// then the notice's [ SAVE & EMAIL ].
QCoro::Task<void> EventSendsScreenWalkStore::reschedule(WalkRandom &random)
{
    if (!openOn(m_scene.movedEvent, EventDetailTab::overview) || !press(shown(detail(), QStringLiteral("editDetails"))))
        co_return;
    QWidget *view = nullptr;
    if (!appears([&] { return (view = editView()) != nullptr; }))
        co_return;
    // Shared, because the move outlives this coroutine: m_form keeps it for a retry, and the
    // running save holds it too.
    auto moved = std::make_shared<FormPress>();
    moved->form = m_t.module()->formSheets()->editForm();
    moved->step = step();
    moved->day = walk_values::date(random);
    moved->time = walk_values::time(random);
    moved->zone = moved->form->timezone;
    // The flag is captured by value as a shared pointer and the form is the context object, so the
    // connection ends with the form while the flag stays readable.
    QObject::connect(moved->form.get(), &EditEventForm::finished, moved->form.get(), [saved = moved->saved] { *saved = true; });
    // Clicked only when checked; a click on an unchecked box would add an end date instead of
    // removing it.
    if (auto *end = shown<QCheckBox>(view, QStringLiteral("hasEndDate")); end && end->isChecked())
        click(end);
    auto *starts = shown<QDateTimeEdit>(view, QStringLiteral("starts"));
    if (!starts)
        co_return;
    starts->setFocus();
    starts->setDateTime(QDateTime(moved->day, moved->time));
    // Nothing to tell for the same day and time (the sheet saves at once).
    if (!press(shown(view, QStringLiteral("saveChanges"))) || !noticeAppears(view))
        co_return;
    // Set only once the notice is up. A save that asked nothing leaves the earlier m_form in place
    // and is not counted as a reschedule.
    m_form = moved;
    ++m_reschedules;
    QCoro::Task<void> saving = saveMoved(moved);
    co_await std::move(saving);
}

// The sheet may close while the notice is awaited (saved at once, the
// session ended): it is watched, never read once gone.
bool EventSendsScreenWalkStore::noticeAppears(QWidget *view) const
{
    const QPointer<QWidget> watched = view;
    // A view destroyed during the wait ends it at once, as the pointer turns null; the test after
    // it then makes the answer false, so a vanished sheet is never taken for a notice.
    return appears([watched] { return !watched || shown<QWidget>(watched.data(), QStringLiteral("dateChangeNotice")) != nullptr; })
        && watched;
}

// The notice's question again after a move that did not go through.
QCoro::Task<void> EventSendsScreenWalkStore::rescheduleAgain()
{
    QWidget *view = editView();
    if (!m_form || *m_form->saved || m_form->form->isSaving || !view)
        co_return;
    // If the notice is still up, saveChanges is not pressed again; the press is needed only to
    // bring the question back.
    if (!shown<QWidget>(view, QStringLiteral("dateChangeNotice")) && !press(shown(view, QStringLiteral("saveChanges"))))
        co_return;
    if (!noticeAppears(view))
        co_return;
    // The same move with the same day and time, so m_reschedules is left as it is.
    QCoro::Task<void> saving = saveMoved(m_form);
    co_await std::move(saving);
}

QCoro::Task<void> EventSendsScreenWalkStore::saveMoved(std::shared_ptr<FormPress> moved)
{
    Notice made = notice(QStringLiteral("the new-date notice"), EventsService::kSendRescheduleFunction, m_scene.movedEvent);
    const QDateTime typed(moved->day, moved->time, QTimeZone(moved->zone.toUtf8()));
    // A local time skipped by a clock change has no exact match: 02:30 on a day that jumps from
    // 02:00 to 03:00 comes out invalid or shifted. movedTo then stays unset, so no exact time is
    // expected of the notice.
    if (typed.isValid() && typed.date() == moved->day && typed.time() == moved->time)
        made.movedTo = std::pair{QDateTime(moved->day, moved->time), moved->zone};
    QCoro::Task<bool> running = noticed(
        made, pressSaveAndEmail(moved), [this] { return newDateShown(); }, [moved] { return *moved->saved; }, false);
    QCoro::Task<void> waiting = untilDoneOrHeld(madeOrNot(std::move(running)));
    co_await std::move(waiting);
}

QCoro::Task<bool> EventSendsScreenWalkStore::pressSaveAndEmail(std::shared_ptr<FormPress> moved)
{
    QWidget *view = editView();
    if (!view || !press(shown(view, QStringLiteral("saveAndEmail"))))
        co_return false;
    // Both are awaited, since the form's saving flag and the store's new-date write are separate
    // states and either may end first.
    QCoro::Task<void> idle = untilIdle([this, moved] { return moved->form->isSaving || m_store.newDateWrite().busy(); });
    co_await std::move(idle);
    co_return true;
}

// [ ACTIVATE SAVE-THE-DATE ] or [ DEACTIVATE SAVE-THE-DATE ], and its
// sheet's confirmation (pressed twice now and then).
QCoro::Task<void> EventSendsScreenWalkStore::stdMembers(WalkRandom &random)
{
    if (!openOn(m_scene.stdEvent, EventDetailTab::overview) || !stdShown())
        co_return;
    EventStdSection *section = stdSection();
    QAbstractButton *activate = section ? shown(section, QStringLiteral("stdActivate")) : nullptr;
    QAbstractButton *deactivate = section ? shown(section, QStringLiteral("stdDeactivate")) : nullptr;
    // The direction comes from the button on screen, not from the store. With stdDeactivate shown,
    // the press is "members off" and expects std_member_status "inactive"; otherwise it is
    // "members on" and expects "activated".
    const bool live = deactivate != nullptr;
    if (!press(live ? deactivate : activate))
        co_return;
    if (!appears([this] { return shown(sheetContent(), QStringLiteral("confirmAction")) != nullptr; }))
        co_return;
    QPointer<QWidget> sheet = sheetContent();
    EventPress pressed;
    pressed.what = live ? QStringLiteral("members off") : QStringLiteral("members on");
    pressed.procedure = eventsRpcPath(live ? EventsService::kDeactivateStdMembersProcedure
                                           : EventsService::kActivateStdMembersProcedure);
    pressed.bodyField = QStringLiteral("p_event_id");
    pressed.recordId = uuidText(m_scene.stdEvent);
    pressed.column = QStringLiteral("std_member_status");
    pressed.value = live ? QStringLiteral("inactive") : QStringLiteral("activated");
    pressed.shownNow = [this] { return membersShown(); };
    QCoro::Task<void> pressing =
        this->pressed(pressed, [this, sheet] { return confirmMembers(sheet); }, random.chance(25));
    co_await std::move(pressing);
}

QCoro::Task<bool> EventSendsScreenWalkStore::confirmMembers(QPointer<QWidget> sheet)
{
    if (!press(sheet ? shown(sheet.data(), QStringLiteral("confirmAction")) : nullptr))
        co_return false;
    QCoro::Task<void> idle = untilIdle([this] { return m_store.isActivatingStdMembers(); });
    co_await std::move(idle);
    co_return true;
}

// A picture of its own per press (the stored name is the picture's), as a
// file the sheet's chooser answers.
QString EventSendsScreenWalkStore::picture()
{
    QImage image(16, 20, QImage::Format_RGB32);
    // The counter goes up here, before the file name uses it, so color and name belong to the same
    // picture. At step 10 the first picture gets 10 * 37 + 1 * 11 = 381, hue 21 after the modulo,
    // and the name hero-1.png.
    image.fill(QColor::fromHsv((step() * 37 + ++m_pictures * 11) % 360, 200, 220));
    const QString path = m_files.filePath(QStringLiteral("hero-%1.png").arg(m_pictures));
    image.save(path, "PNG");
    return path;
}

// [ EDIT STD ], then a picture chosen and [ SAVE IMAGE ], or [ REMOVE IMAGE ].
QCoro::Task<void> EventSendsScreenWalkStore::stdHero(WalkRandom &random)
{
    if (!openOn(m_scene.stdEvent, EventDetailTab::overview) || !stdShown())
        co_return;
    EventStdSection *section = stdSection();
    if (!section || !press(shown(section, QStringLiteral("stdEdit"))))
        co_return;
    QPointer<EditStdHeroSheet> sheet;
    if (!appears([&] { return (sheet = heroSheet()) != nullptr; }))
        co_return;
    // The chance is drawn only when the remove button is shown; without it the press is always a
    // save.
    const bool removing = shown(sheet.data(), QStringLiteral("stdHeroRemove")) && random.chance(40);
    if (!removing) {
        const QString file = picture();
        // Answers the chooser with the file at once, so no file dialog opens and blocks the walk.
        // The path is captured by value because the sheet may keep the picker longer than this
        // block lasts.
        sheet->setFilePicker([file](QWidget *) { return file; });
        // Save counts as ready only when shown and enabled. The sheet is tested on each poll, as
        // it may go while the picture is taken in.
        if (!press(shown(sheet.data(), QStringLiteral("stdHeroChoose")))
            || !appears([&] { return sheet && shown(sheet.data(), QStringLiteral("stdHeroSave")) && shown(sheet.data(), QStringLiteral("stdHeroSave"))->isEnabled(); }))
            co_return;
    }
    const QJsonObject *row = m_events->event(uuidText(m_scene.stdEvent));
    EventPress pressed;
    pressed.what = removing ? QStringLiteral("picture removed") : QStringLiteral("picture saved");
    pressed.procedure = eventsRpcPath(EventsService::kSetStdHeroProcedure);
    pressed.bodyField = QStringLiteral("p_event_id");
    pressed.recordId = uuidText(m_scene.stdEvent);
    pressed.column = QStringLiteral("std_hero_image_path");
    // A bool here, true after a save and false after a removal, where cancel and stdMembers give
    // the column's exact text.
    pressed.value = !removing;
    // Read before the press, so the check has the earlier value to compare with; a missing row
    // gives a null value.
    pressed.before = row ? row->value(pressed.column) : QJsonValue();
    // Not saved: the sheet says why (kept while the session's gate hides
    // it); saved: it closes. One the gate hides is still open, and one gone
    // with its event (another opened meanwhile) says nothing: no word.
    QPointer<SheetHost> host = section->heroSheet();
    pressed.shownNow = [this, sheet, host] {
        // Cut off by the session, the save published no outcome: the sheet
        // tells it once the session is back, and the store's line it shows
        // meanwhile is another's word.
        if (!m_store.stdHeroWrite().outcome())
            return ShownOutcome();
        if (sheet && !sheet->errorText().isEmpty())
            return sheetErrorShown(sheet->errorText());
        // A host that is gone gives no word rather than success; only one that still exists and is
        // no longer requested counts as closed by the save.
        return host && !host->isRequested() ? ShownOutcome::success() : ShownOutcome();
    };
    const QString button = removing ? QStringLiteral("stdHeroRemove") : QStringLiteral("stdHeroSave");
    QCoro::Task<void> pressing =
        this->pressed(pressed, [this, sheet, button] { return heroPressed(sheet, button); }, random.chance(20));
    co_await std::move(pressing);
}

QCoro::Task<bool> EventSendsScreenWalkStore::heroPressed(QPointer<EditStdHeroSheet> sheet, QString button)
{
    // The button comes in by name and is looked up at each press, so saving and removing share
    // this path and a second press on a closed sheet returns false.
    if (!press(sheet ? shown(sheet.data(), button) : nullptr))
        co_return false;
    QCoro::Task<void> idle = untilIdle([this] { return m_store.isSavingStdHero(); });
    co_await std::move(idle);
    co_return true;
}

// Escape over the sheet shown: one still sending stays and says why.
QCoro::Task<void> EventSendsScreenWalkStore::escape(WalkRandom &random)
{
    SheetHost *sheet = m_t.shownSheet();
    if (!sheet || !sheet->dialog())
        co_return;
    // What a sheet sends itself; the store's other sends (a cancellation's
    // notices) keep no sheet open.
    const auto sheetSends = [this] {
        return m_store.isActivatingStdMembers() || m_store.isSavingStdHero() || (m_form && m_form->form->isSaving);
    };
    // Taken before the key press, because Escape and the events handled after it can change the
    // answer.
    const bool sending = sheetSends();
    QTest::keyClick(sheet->dialog(), Qt::Key_Escape);
    const bool said = sheet->closeRefusedNotice() != nullptr;
    QCoreApplication::processEvents();
    // A send that ended meanwhile closed its own sheet: no Escape did.
    if (sending && sheetSends()) {
        // The refusal counts whether its notice was there right after the key or only once the
        // pending events ran.
        m_escapedMidSend = EscapeMidSend{step(), sheetStillStands(*sheet), said || sheet->closeRefusedNotice() != nullptr};
        co_return;
    }
    if (sheet->discardQuestion())
        answerDiscardQuestion(*sheet, random.chance(60));
}

// Another event opened, as the operator may while an answer is out.
QCoro::Task<void> EventSendsScreenWalkStore::switchEvent(WalkRandom &random)
{
    QList<QUuid> others{m_scene.stdEvent, m_scene.movedEvent};
    others.append(m_scene.spares);
    // The event on show is taken out, so the pick is always a change of event. openOn may still
    // refuse, with a sheet up or the gate closed, and then nothing is opened.
    others.removeIf([this](const QUuid &id) { return m_t.detailShows(id); });
    openOn(others.at(random.below(int(others.size()))), EventDetailTab::overview);
    co_return;
}

} // namespace orvo::test
