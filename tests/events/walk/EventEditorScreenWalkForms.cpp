// The Events store's event writes in the seeded walk (EventEditorScreenWalk.h): events made through the create sheet and changed through the edit sheet, and the colleague editing them.
#include "events/walk/EventEditorScreenWalk.h"

#include "events/service/EventsCall.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimeEdit>

namespace orvo::test {

// Scans the presses from the oldest on and takes the first that has no event yet and either waits
// for its outcome check or shows an error. A press still sending for the first time, with neither,
// is not pending. The pointer is borrowed from the shared one in m_creates.
EventsEditorWalkStore::CreatePress *EventsEditorWalkStore::pendingCreate() const
{
    for (const std::shared_ptr<CreatePress> &press : m_creates) {
        if (!press->form->createdEventId() && (press->form->awaitsOutcomeCheck() || press->form->errorMessage))
            return press.get();
    }
    return nullptr;
}

EventFormSheets *EventsEditorWalkStore::formSheets() const
{
    // The cast gives null when the hook answers another widget or none. The lookups below then
    // read as "no sheet is up", and leaveFormSheet() as nothing left to leave.
    auto *module = qobject_cast<EventsModuleView *>(m_hooks.module());
    return module ? module->formSheets() : nullptr;
}

QWidget *EventsEditorWalkStore::createView() const
{
    EventFormSheets *sheets = formSheets();
    // Both tests are needed: the host must be shown and its content visible. Callers take null as
    // "no sheet to type into or press on", so content kept by a hidden host must not be handed
    // out.
    QWidget *view = sheets && sheets->createSheet()->isShown() ? sheets->createSheet()->content() : nullptr;
    return view && view->isVisible() ? view : nullptr;
}

QWidget *EventsEditorWalkStore::editView() const
{
    EventFormSheets *sheets = formSheets();
    QWidget *view = sheets && sheets->editSheet()->isShown() ? sheets->editSheet()->content() : nullptr;
    return view && view->isVisible() ? view : nullptr;
}

bool EventsEditorWalkStore::leaveFormSheet()
{
    EventFormSheets *sheets = formSheets();
    if (!sheets)
        return true;
    // Each sheet is left on its own, as either may be the one up. A sheet that holds typed input
    // asks before it goes, and that question is answered with discard. The result is read from the
    // screen afterwards, so an Escape that did not close a sheet gives false and the caller must
    // not go on.
    for (SheetHost *sheet : {sheets->createSheet(), sheets->editSheet()}) {
        if (!sheet->isShown())
            continue;
        walkEscape(*sheet);
        if (sheet->discardQuestion())
            answerDiscardQuestion(*sheet, true);
    }
    return !createView() && !editView();
}

// Notes one Escape for held() to judge: the step, whether the sheet's end is accounted for, and
// whether the refusal notice came up. There is one slot, so a later Escape replaces an earlier
// note. doneMeanwhile is asked after the Escape, and only when the sheet no longer stands.
void EventsEditorWalkStore::escapeMidSend(SheetHost *sheet, const std::function<bool()> &doneMeanwhile)
{
    if (!sheet || !sheet->isShown())
        return;
    walkEscape(*sheet);
    // A send that ended meanwhile closes its own sheet once it is done: that
    // close is the form's, not the Escape's.
    m_escapedMidSend = screen_walk::EscapeMidSend{step(), screen_walk::sheetStillStands(*sheet) || doneMeanwhile(),
                                                  sheet->closeRefusedNotice() != nullptr};
}

namespace {

// What the operator types into one section of a date or time field.
QString sectionKeys(QDateTimeEdit::Section section, QDate day, QTime time, const QLocale &locale)
{
    // 7 March at 09:05 gives "7", the locale's short name for March, the year's digits, "09" and
    // "05". Hours and minutes are padded to two digits, the day is not. Any other section gets no
    // keys.
    switch (section) {
    case QDateTimeEdit::DaySection:
        return QString::number(day.day());
    case QDateTimeEdit::MonthSection:
        return locale.monthName(day.month(), QLocale::ShortFormat);
    case QDateTimeEdit::YearSection:
        return QString::number(day.year());
    case QDateTimeEdit::HourSection:
        return QStringLiteral("%1").arg(time.hour(), 2, 10, QLatin1Char('0'));
    case QDateTimeEdit::MinuteSection:
        return QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
    default:
        return {};
    }
}

// Types a day and a time into a date or time field by keys: each section
// selected as the operator's double click selects it, and typed over (a
// month by its short name). Twice over, as the operator goes back to a day
// the month shown could not hold until the month and year were in.
void typeReading(QDateTimeEdit *edit, QDate day, QTime time)
{
    // A field that is missing, hidden, switched off or behind a sheet takes no keys, as an
    // operator could not reach it. The form then keeps its old value, which is why callers read
    // the reading back from the form.
    if (!edit || !walk_screen_detail::shownAndOn(*edit) || walk_screen_detail::behindASheet(*edit))
        return;
    edit->setFocus(Qt::TabFocusReason);
    // With February shown and 31 March to type, the 31 may not hold in the first pass, as the
    // month comes after it. The second pass types the 31 again with March in place.
    for (int pass = 0; pass < 2; ++pass) {
        // The sections are taken in the order the field displays them, so one function serves a
        // date field, a time field and a field with both. Each picks its own part of the day and
        // time.
        for (int i = 0; i < edit->sectionCount(); ++i) {
            edit->setSelectedSection(edit->sectionAt(i));
            walkKeys(edit, sectionKeys(edit->sectionAt(i), day, time, edit->locale()));
        }
    }
    // Leaving the field ends the edit there, and the events still queued run before the caller
    // reads the form.
    edit->clearFocus();
    QCoreApplication::processEvents();
}

// The zone's entry of a picker chosen (another one when it has none).
void chooseZone(QComboBox *box, const QString &zone, WalkRandom &random)
{
    if (!box || box->count() == 0)
        return;
    // findData() answers -1 for a zone the picker lacks, and an entry is then drawn at random. The
    // zone chosen can therefore differ from the one asked for: read it from the form, not from the
    // argument.
    const int found = box->findData(zone);
    walkChoose(box, found >= 0 ? found : random.below(box->count()));
}

// A text typed into a box, or pasted (Ctrl+V) when it runs to the box's
// limit, as the operator brings a long text in; each key would redraw the
// sheet and its preview once.
void typeOrPaste(QPlainTextEdit *box, const QString &text)
{
    // Texts of up to 200 are typed by key and longer ones pasted. size() counts UTF-16 units, so
    // an emoji outside the basic plane counts as two or more.
    if (!box || text.size() <= 200) {
        walkTypeIntoField(box, text);
        return;
    }
    if (!walk_screen_detail::shownAndOn(*box) || walk_screen_detail::behindASheet(*box))
        return;
    box->setFocus();
    // The old text is selected and deleted first, so that the paste replaces it instead of adding
    // to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    // This overwrites the application's clipboard and leaves the text there. It must be set before
    // Ctrl+V is sent.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

// A text section's box typed, its "Show on invitation" turned on first for a
// text to show.
void typeSection(QWidget *sheet, const QString &key, const QString &text)
{
    // The key names both widgets: "note" finds "noteEnabled" and "noteText". An empty text leaves
    // the checkbox as it is, and a checkbox already on is not pressed, as a press would turn it
    // off.
    auto *enabled = screen_walk::shown<QCheckBox>(sheet, key + QStringLiteral("Enabled"));
    if (enabled && !enabled->isChecked() && !text.isEmpty())
        walkPress(enabled);
    typeOrPaste(screen_walk::shown<QPlainTextEdit>(sheet, key + QStringLiteral("Text")), text);
}

// Reads a field as the form's value is compared. A picker answers the data of its entry, not its
// label. Null or any other kind of widget reads as empty.
QString fieldText(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    if (auto *box = qobject_cast<QPlainTextEdit *>(field))
        return box->toPlainText();
    if (auto *picker = qobject_cast<QComboBox *>(field))
        return picker->currentData().toString();
    return {};
}

} // namespace

// Opens the sheet, types every field, takes a copy of what the form then holds and presses CREATE
// EVENT. The copy is the standard checkCreates() later judges the stored event by, so it must be
// taken after the last field is typed and before the press.
QCoro::Task<void> EventsEditorWalkStore::create(WalkRandom &random)
{
    // Typing may let the sheet close (a session ending): gone, it reads as none.
    const QPointer<QWidget> sheet = openCreateSheet();
    if (!sheet)
        co_return;
    auto press = std::make_shared<CreatePress>();
    // The press shares the form, so its outcome can still be read after the sheet has closed or
    // moved on to another form.
    press->form = formSheets()->createForm();
    // The texts sit under "More options".
    if (!screen_walk::shown<QPlainTextEdit>(sheet, QStringLiteral("noteText")))
        walkPress(screen_walk::shown(sheet, QStringLiteral("moreOptions")));
    // A title of its own per press, so what each press made can be counted.
    const auto line = [sheet](const char *name) { return screen_walk::shown<QLineEdit>(sheet, QString::fromLatin1(name)); };
    // The step number makes the title unique: a create at step 12 ends in " #12". madeBy() finds
    // the press's events by this title alone, so without the number two creates with the same
    // drawn name would be counted together.
    walkTypeIntoField(line("title"), walk_values::name(random) + QStringLiteral(" #%1").arg(step()));
    if (auto *type = screen_walk::shown<QComboBox>(sheet, QStringLiteral("type")); type && type->count() > 0)
        walkChoose(type, random.below(type->count()));
    // One day and one time are drawn for both fields. The date field takes only the day's sections
    // and the time field only the time's, so together they form one reading.
    const QDate day = walk_values::date(random);
    const QTime time = walk_values::time(random);
    typeReading(screen_walk::shown<QDateEdit>(sheet, QStringLiteral("startDate")), day, time);
    typeReading(screen_walk::shown<QTimeEdit>(sheet, QStringLiteral("startTime")), day, time);
    chooseZone(screen_walk::shown<QComboBox>(sheet, QStringLiteral("timezone")), walk_values::zone(random), random);
    walkTypeIntoField(line("venueName"), walk_values::text(random));
    walkTypeIntoField(line("city"), walk_values::text(random));
    typeSection(sheet, QStringLiteral("note"), walk_values::text(random));
    typeSection(sheet, QStringLiteral("about"), walk_values::text(random, 4000));
    // What the sheet holds now is what the press sends.
    const CreateEventForm &form = *press->form;
    press->title = form.title.trimmed();
    press->zone = form.timezone;
    // Empty when the clock skips the reading, such as 02:30 on a night that jumps from 02:00 to
    // 03:00. checkCreates() then leaves the start unjudged, as no stored instant could read so.
    press->start = editorReadingIn(form.startsAtDate, form.startsAtTime, form.timezone);
    press->fields = {{QStringLiteral("title"), form.title},
                     {QStringLiteral("venue_name"), form.venueName},
                     {QStringLiteral("city"), form.city},
                     {QStringLiteral("description_short"), form.descriptionShort},
                     {QStringLiteral("about_this_event"), form.aboutThisEvent},
                     {QStringLiteral("timezone"), form.timezone}};
    const bool twice = random.chance(30);
    const bool escape = random.chance(25);
    QCoro::Task<void> pressing = pressCreate(press, twice, escape);
    co_await std::move(pressing);
}

// Used for the first press and for a retry. The press counts only if the sheet is up, still holds
// this very form and the button took the press; otherwise nothing is noted and the creates stay as
// they were.
QCoro::Task<void> EventsEditorWalkStore::pressCreate(std::shared_ptr<CreatePress> press, bool twice, bool escape)
{
    QWidget *sheet = createView();
    if (!sheet || formSheets()->createForm() != press->form)
        co_return;
    const QPointer<QAbstractButton> button = screen_walk::shown(sheet, QStringLiteral("createEvent"));
    if (!walkPress(button))
        co_return;
    // A retry moves the step on, so a failed check names the latest press.
    press->step = step();
    // A retry comes with the same CreatePress, so it is added once. A second entry would have the
    // same create judged twice.
    if (std::find(m_creates.begin(), m_creates.end(), press) == m_creates.end())
        m_creates.push_back(press);
    // The second press goes out before anything is awaited, so it falls while the first may still
    // be sending. Both belong to one CreatePress, and checkCreates() allows them one event
    // together.
    if (twice)
        walkPress(button);
    if (escape && press->form->isSaving)
        escapeMidSend(formSheets()->createSheet(), [press] { return press->form->createdEventId().has_value(); });
    // A read held as it was pressed (a stale reload's) is none the create
    // waits on: it ends in its own step, the event made open, before that
    // answer lands.
    QCoro::Task<void> waiting = screen_walk::untilOrNewlyHeld(m_standIn, [press] { return !press->form->isSaving; });
    co_await std::move(waiting);
}

QCoro::Task<void> EventsEditorWalkStore::createAgain()
{
    CreatePress *pending = pendingCreate();
    if (!pending)
        co_return;
    // Turns the borrowed pointer back into the shared one that owns it, as pressCreate() holds the
    // press across its wait. The search cannot miss: the pointer came from this list, and nothing
    // is awaited in between.
    const auto press = *std::find_if(m_creates.begin(), m_creates.end(),
                                     [pending](const std::shared_ptr<CreatePress> &p) { return p.get() == pending; });
    QCoro::Task<void> pressing = pressCreate(press, false, false);
    co_await std::move(pressing);
}

// The order of the cases matters. An event id settles it as made, whatever text is left over. A
// send still running or awaiting its check is unclear even with an error text up. Only an error
// with neither counts as a failure, the one outcome that claims no event was made.
ShownOutcome EventsEditorWalkStore::createShown(const CreateEventForm &form)
{
    if (form.createdEventId())
        return ShownOutcome::success();
    if (form.isSaving || form.awaitsOutcomeCheck())
        return ShownOutcome::unclear(form.errorMessage.value_or(QString()));
    if (form.errorMessage)
        return ShownOutcome::failure(*form.errorMessage);
    return {};
}

QStringList EventsEditorWalkStore::madeBy(const CreatePress &press) const
{
    QSet<QString> titles{press.title};
    for (const auto &[title, fields] : press.earlier)
        titles.insert(title);
    QStringList ids;
    for (const QJsonObject &row : m_events->events) {
        const QString id = row.value(QStringLiteral("id")).toString().toLower();
        if (titles.contains(row.value(QStringLiteral("title")).toString()) && !m_colleagueEvents.contains(id))
            ids.append(id);
    }
    return ids;
}

void EventsEditorWalkStore::checkCreates(WalkChecks &checks) const
{
    // Each create is judged in turn. The count of events holds for every outcome, a failure must
    // have left no event, and only a success has its id, fields and start compared with the stored
    // row. An unclear outcome is judged by the count alone.
    for (const std::shared_ptr<CreatePress> &press : m_creates) {
        const QString what = QStringLiteral("the create of step %1").arg(press->step);
        const QStringList made = madeBy(*press);
        // Once: one press, one event.
        checks.expect(WalkRule::once, made.size() <= 1,
                      what + QStringLiteral(" made %1 events").arg(made.size()));
        const ShownOutcome shown = createShown(*press->form);
        if (shown.kind == ShownOutcome::Kind::failure)
            checks.expect(WalkRule::shownIsTrue, made.isEmpty(),
                          what + QStringLiteral(" made the event, and shows: ") + shown.text);
        if (shown.kind != ShownOutcome::Kind::success)
            continue;
        const QString id = uuidText(*press->form->createdEventId()).toLower();
        // Kept as the operator's when asked: the colleague's equal event may be the one kept.
        if (m_colleagueEvents.contains(id) && !press->keptFound) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" took the colleague's event for its own"));
            continue;
        }
        const QJsonObject *row = m_events->event(id);
        if (!row) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the stand-in holds no such event"));
            continue;
        }
        // After a changed retry the event holds what one of the presses
        // sent: judged against the press whose title it has.
        const WalkFields *sent = &press->fields;
        // Starts from the latest values and falls back to an earlier press when the stored title
        // is that press's. Comparing with the latest alone would fail an event made by the first
        // press, whose answer was lost.
        for (const auto &[title, fields] : press->earlier) {
            if (row->value(QStringLiteral("title")).toString() == title)
                sent = &fields;
        }
        for (const auto &[column, typed] : *sent) {
            checks.expect(WalkRule::shownIsTrue, walkHoldsText(row->value(column), typed),
                          QStringLiteral("%1 shown made, and its %2 is \"%3\", not \"%4\"")
                              .arg(what, column, row->value(column).toVariant().toString(), typed));
        }
        if (press->start) {
            checks.expect(WalkRule::shownIsTrue, press->start->readsAt(row->value(QStringLiteral("starts_at")).toString()),
                          what + QStringLiteral(" shown made, and its start is ")
                              + row->value(QStringLiteral("starts_at")).toString() + QStringLiteral(", not ")
                              + press->start->text());
        }
    }
}

// Opens the edit sheet from the detail, changes some fields and saves. Only what really changed is
// noted in press->fields, as the form shows it after typing, so the record book compares the
// stored event with the operator's true changes.
QCoro::Task<void> EventsEditorWalkStore::edit(WalkRandom &random)
{
    // The sheet of a save still running stays up: no second one opens. The
    // form is the walk's event's (a send may have left another one shown).
    if (!m_store.selectedEvent || m_store.selectedEvent->id != m_scene.eventId || editSaving() || !leaveFormSheet())
        co_return;
    EventDetailView *detail = m_hooks.detail();
    // The wait also ends when the sheet cannot show now, for instance with the session closed. Its
    // success therefore does not prove a sheet, and the pointer is tested again below.
    if (!detail || !walkPress(screen_walk::shown(detail, QStringLiteral("editDetails")))
        || !waitUntil([&] { return editView() != nullptr || m_hooks.sheetCannotShowNow(); }, screen_walk::kScreenAppears))
        co_return;
    // As for the create: the sheet may close while the fields are typed.
    const QPointer<QWidget> sheet = editView();
    if (!sheet)
        co_return;
    auto press = std::make_shared<EditPress>();
    press->typedAt = step();
    press->form = formSheets()->editForm();
    EditEventForm &form = *press->form;
    // The press holds the form, so a shared pointer captured here would keep both alive for good.
    // The raw one relies on the press living while a save is out, which m_editsOut sees to.
    QObject::connect(&form, &EditEventForm::finished, &form, [raw = press.get()] { raw->saved = true; });
    // Some of the fields, each with a value drawn for it; often one
    // field alone (the title most of all), so a check must read each.
    const int only = random.chance(45) ? (random.chance(40) ? 0 : random.below(7)) : -1;
    // With `only` set to 2, the city alone is typed and the percentages are not drawn. With -1,
    // each field is drawn by its own percentage. The field numbers 0 to 6 here must match the
    // range drawn for `only`.
    const auto types = [&](int field, int percent) { return only >= 0 ? only == field : random.chance(percent); };
    const auto line = [sheet](const char *name) { return screen_walk::shown<QLineEdit>(sheet, QString::fromLatin1(name)); };
    const auto box = [sheet](const char *name) { return screen_walk::shown<QPlainTextEdit>(sheet, QString::fromLatin1(name)); };
    if (types(0, 50))
        typeInto(*press, line("title"), walk_values::name(random), QStringLiteral("title"));
    if (types(1, 50))
        typeInto(*press, line("venueName"), walk_values::text(random), QStringLiteral("venue_name"));
    if (types(2, 40))
        typeInto(*press, line("city"), walk_values::text(random), QStringLiteral("city"));
    if (types(3, 50))
        typeInto(*press, box("noteText"), walk_values::text(random), QStringLiteral("description_short"));
    if (types(4, 30)) {
        const QString about = walk_values::text(random, 4000);
        auto *enabled = screen_walk::shown<QCheckBox>(sheet, QStringLiteral("aboutEnabled"));
        if (enabled && !enabled->isChecked() && !about.isEmpty())
            walkPress(enabled);
        typeInto(*press, box("aboutText"), about, QStringLiteral("about_this_event"));
    }
    if (types(5, 40)) {
        auto *zone = screen_walk::shown<QComboBox>(sheet, QStringLiteral("timezone"));
        // The picker may land on the zone already set. Comparing with the form's earlier zone
        // keeps such a choice from being noted as a change.
        const QString before = form.timezone;
        chooseZone(zone, walk_values::zone(random), random);
        if (form.timezone != before)
            press->fields.append({QStringLiteral("timezone"), form.timezone});
    }
    // The start is typed as well when no other field changed, for example when the zone alone was
    // drawn and came out the same. It comes after the zone, so the reading is taken in the zone
    // the form now has.
    if (types(6, 50) || press->fields.isEmpty()) {
        const QDate day = walk_values::date(random);
        const QTime time = walk_values::time(random);
        auto *hasEnd = screen_walk::shown<QCheckBox>(sheet, QStringLiteral("hasEndDate"));
        // The end date is turned off first, so a start drawn at random need not come before an end
        // the event already had.
        if (hasEnd && hasEnd->isChecked())
            walkPress(hasEnd);
        typeReading(screen_walk::shown<QDateTimeEdit>(sheet, QStringLiteral("starts")), day, time);
        press->startTyped = true;
        press->start = editorReadingIn(form.startsAtDate, form.startsAtTime, form.timezone);
    }
    // Kept as the latest edit, so that editAgain() can save the same form again.
    m_edit = press;
    const bool twice = random.chance(30);
    const bool escape = random.chance(25);
    QCoro::Task<void> saving = saveEdit(press, twice, escape);
    co_await std::move(saving);
}

void EventsEditorWalkStore::typeInto(EditPress &press, QWidget *field, const QString &value, const QString &column)
{
    if (!field)
        return;
    // What the field shows already is no change of the operator's.
    const QString shown = qobject_cast<QLineEdit *>(field) ? QString(value).replace(u'\n', u' ') : value;
    // A line edit holds no line breaks, so "A\nB" is compared as "A B". When the field already
    // shows the value nothing is typed or noted; a noted one would count as the operator's change.
    if (fieldText(field) == shown)
        return;
    if (auto *box = qobject_cast<QPlainTextEdit *>(field))
        typeOrPaste(box, value);
    else
        walkTypeIntoField(field, value);
    // The field typed again: what it holds now is the change.
    press.fields.removeIf([&column](const auto &f) { return f.first == column; });
    // Notes what the field holds, not what was drawn, as a field with a limit may have kept only
    // part of it. The earlier entry for the column was removed, leaving one per column.
    press.fields.append({column, fieldText(field)});
}

// Presses save on the same form with nothing typed anew. The press keeps its first typedAt, so a
// colleague's change made between the typing and this retry still falls inside the span the record
// book is given.
QCoro::Task<void> EventsEditorWalkStore::editAgain()
{
    if (!m_edit || m_edit->saved)
        co_return;
    QCoro::Task<void> saving = saveEdit(m_edit, false, false);
    co_await std::move(saving);
}

QCoro::Task<void> EventsEditorWalkStore::saveEdit(std::shared_ptr<EditPress> press, bool twice, bool escape)
{
    QWidget *sheet = editView();
    if (!sheet || formSheets()->editForm() != press->form)
        co_return;
    // Begun before the button is pressed, with the ledger as it stands then. Begun later, it could
    // miss an answer that came in at once. If the press does not go through, the note is dropped
    // without being landed.
    WalkRecordBook::Press noted =
        m_book.begin(QStringLiteral("event"), uuidText(m_scene.eventId), QStringLiteral("edit"), step(), press->typedAt,
                     press->fields, ledger());
    const QString eventId = uuidText(m_scene.eventId).toLower();
    // The event's id is compared as well as the procedure's path, so an update of another event is
    // not taken for this save. Both ids are lower-cased to match whichever way they were written.
    noted.isItsWrite = [eventId](const WalkLedger::Answered &a) {
        return a.path == editorRpcPath(EventsService::kUpdateEventProcedure)
            && a.body.value(QStringLiteral("p_event_id")).toString().toLower() == eventId;
    };
    if (!walkPress(screen_walk::shown(sheet, QStringLiteral("saveChanges"))))
        co_return;
    // A new start with guests asks first whether to e-mail them: the walk
    // saves without the mail (the sends are judged on their own).
    QPointer<QAbstractButton> send = screen_walk::shown(sheet, QStringLiteral("saveChanges"));
    if (press->form->showRescheduleConfirm) {
        send = screen_walk::shown(sheet, QStringLiteral("saveOnly"));
        // When SAVE ONLY cannot be pressed, the question is cancelled and nothing goes into
        // m_editsOut, as no save was sent.
        if (!walkPress(send)) {
            walkPress(screen_walk::shown(sheet, QStringLiteral("noticeCancel")));
            co_return;
        }
    }
    // Out until it ends: held() lands it then (the walk may look while
    // an answer is held back).
    m_editsOut.push_back({std::move(noted), press, step()});
    // `send` is the button that started the save: SAVE ONLY after the question about the date,
    // SAVE CHANGES otherwise.
    if (twice)
        walkPress(send);
    if (escape && press->form->isSaving)
        escapeMidSend(formSheets()->editSheet(), [press] { return press->saved; });
    // As the create: a read held as it was pressed is none the save waits on.
    QCoro::Task<void> saving = screen_walk::untilOrNewlyHeld(m_standIn, [press] { return !press->form->isSaving; });
    co_await std::move(saving);
    // The wait may have ended on a held answer with the save still running. Such a save stays in
    // m_editsOut and is landed by a later call.
    landEndedEdits();
}

// Completes the note with what the screen showed and hands it to the record book. A save that
// finished wins over any error text, and one that ended with neither gets an empty outcome. The
// typed values must still be in the form unless the save succeeded.
void EventsEditorWalkStore::landEdit(WalkRecordBook::Press noted, const EditPress &press, int from)
{
    noted.shown = press.saved ? ShownOutcome::success()
        : press.form->errorMessage ? editFailureShown(*press.form->errorMessage)
                                   : ShownOutcome();
    noted.stillTyped = press.saved || formStillHolds(press);
    m_book.land(std::move(noted), ledger());
    // Only a start typed in a save that finished is kept for checkDates(), with the step it was
    // pressed at.
    if (press.saved && press.startTyped)
        m_editDates.push_back({from, press.start});
}

bool EventsEditorWalkStore::landEndedEdits()
{
    // Saves still running are moved into a new list, which then replaces the old one, so each
    // ended save is landed exactly once. The return value is true while any is left.
    std::vector<EditOut> still;
    for (EditOut &out : m_editsOut) {
        if (out.press->form->isSaving)
            still.push_back(std::move(out));
        else
            landEdit(std::move(out.noted), *out.press, out.from);
    }
    m_editsOut = std::move(still);
    return !m_editsOut.empty();
}

ShownOutcome EventsEditorWalkStore::editFailureShown(const QString &text)
{
    // Only these two texts, matched exactly, leave the outcome open. Any other text is taken as
    // the screen's claim that the save failed.
    if (text == QLatin1String(WriteOutcome::kUnclearText) || text == QString::fromUtf8(WriteOutcome::kCheckingText))
        return ShownOutcome::unclear(text);
    return ShownOutcome::failure(text);
}

// Compares each noted change with the form's present value. The last branch reads the time zone
// for any column not named before it, so a new column in press.fields needs a branch of its own
// here. The start is not compared.
bool EventsEditorWalkStore::formStillHolds(const EditPress &press)
{
    const EditEventForm &form = *press.form;
    for (const auto &[column, typed] : press.fields) {
        const QString now = column == QLatin1String("title")           ? form.title
            : column == QLatin1String("venue_name")                      ? form.venueName
            : column == QLatin1String("city")                            ? form.city
            : column == QLatin1String("description_short")               ? form.descriptionShort
            : column == QLatin1String("about_this_event")                ? form.aboutThisEvent
                                                                         : form.timezone;
        if (now != typed)
            return false;
    }
    return true;
}

void EventsEditorWalkStore::checkDates(const EditDates &dates, WalkChecks &checks) const
{
    // Nothing is judged when the reading does not exist in its zone, when the event is gone, or
    // when a colleague changed the start in the same step or later: the stored start may then
    // rightly be another.
    if (!dates.start)
        return;
    const QJsonObject *row = m_events->event(uuidText(m_scene.eventId));
    if (!row || colleagueChangedEventSince(QStringLiteral("starts_at"), dates.step))
        return;
    checks.expect(WalkRule::shownIsTrue, dates.start->readsAt(row->value(QStringLiteral("starts_at")).toString()),
                  QStringLiteral("the edit of step %1 shown saved, and the start is %2, not %3")
                      .arg(dates.step)
                      .arg(row->value(QStringLiteral("starts_at")).toString(), dates.start->text()));
}

QCoro::Task<void> EventsEditorWalkStore::colleagueEdits(WalkRandom &random, QString column)
{
    QJsonObject *row = m_events->event(uuidText(m_scene.eventId));
    if (!row)
        co_return;
    const QString value = column == QLatin1String("title") ? walk_values::name(random) + QStringLiteral(" (colleague)")
                                                            : QStringLiteral("Colleague: ") + walk_values::name(random);
    row->insert(column, value);
    // As the service stamps every change of the row.
    row->insert(QStringLiteral("updated_at"), QStringLiteral("2031-01-10T09:00:%1Z").arg(step() % 60, 2, 10, QLatin1Char('0')));
    m_events->publishEvents();
    m_book.colleague(step(), QStringLiteral("event"), uuidText(m_scene.eventId), column, value);
    m_colleagueEventChanges.push_back({column, step()});
    co_return;
}

// Copies the create being answered into a second event with an id of its own, so only the id, not
// the values sent, tells the two apart. Outside a create's request it does nothing.
QCoro::Task<void> EventsEditorWalkStore::colleagueCreatesEqual()
{
    // Only an event's create has an event to be equal to.
    const localbackend::HttpRequest *inside = insideOf();
    if (!inside || !inside->path.endsWith(QLatin1String(EventsService::kCreateEventProcedure)))
        co_return;
    const QJsonObject sent = inside->jsonBody().toObject();
    const QString id = uuidText(QUuid::createUuid()).toLower();
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("tenant_id"), uuidText(m_events->tenant()).toLower()},
                    {QStringLiteral("created_at"), QStringLiteral("2031-01-10T09:00:00Z")}};
    // The parameters are the columns with a two-character prefix: "p_title" becomes "title". They
    // go in last, so a value sent replaces one set above.
    for (auto it = sent.begin(); it != sent.end(); ++it)
        row.insert(it.key().mid(2), it.value());
    // Noted before the event is published, as madeBy() would otherwise count it as a second event
    // of the operator's.
    m_colleagueEvents.insert(id);
    m_events->events.append(row);
    m_events->publishEvents();
}

QCoro::Task<void> EventsEditorWalkStore::colleagueDeletesMade()
{
    const localbackend::HttpRequest *inside = insideOf();
    if (!inside || !inside->path.endsWith(QLatin1String(EventsService::kCreateEventProcedure)))
        co_return;
    const QString title = inside->jsonBody().toObject().value(QStringLiteral("p_title")).toString();
    QList<QJsonObject> &events = m_events->events;
    // Searches from the end, where new events are appended, and removes one at most. Events noted
    // as the colleague's are passed over, even with an equal title, and so is the walk's own
    // event, which the rest of the walk needs.
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        const QString id = events.at(i).value(QStringLiteral("id")).toString().toLower();
        if (events.at(i).value(QStringLiteral("title")).toString() == title && !m_colleagueEvents.contains(id)
            && id != uuidText(m_scene.eventId).toLower()) {
            events.removeAt(i);
            m_events->publishEvents();
            co_return;
        }
    }
}

QCoro::Task<void> EventsEditorWalkStore::colleagueFillsEvents()
{
    m_eventsFilled = true;
    // The bound is inclusive, so the list ends one past the cap. With a cap of 10 and 4 events, n
    // runs from 4 to 10 and adds 7, which makes 11. A list already past the cap gets none.
    for (qsizetype n = m_events->events.size(); n <= qsizetype(events_call::kAnswerRowCap); ++n) {
        const QString id = uuidText(QUuid::createUuid()).toLower();
        m_colleagueEvents.insert(id);
        m_events->events.append(QJsonObject{{QStringLiteral("id"), id},
                                            {QStringLiteral("tenant_id"), uuidText(m_events->tenant()).toLower()},
                                            {QStringLiteral("title"), QStringLiteral("Archive Night %1").arg(n)},
                                            {QStringLiteral("starts_at"), QStringLiteral("2029-03-01T18:00:00Z")},
                                            {QStringLiteral("event_type"), QStringLiteral("dinner")},
                                            {QStringLiteral("status"), QStringLiteral("active")}});
    }
    // Published once after the loop, so the whole batch shows as one change.
    m_events->publishEvents();
    co_return;
}

// Makes an event that shares the title and start of the latest create but has another venue, and
// in about half the cases the zone too. Its id is noted as the colleague's, so checkCreates()
// fails a create that takes it for its own without having asked.
QCoro::Task<void> EventsEditorWalkStore::colleagueCreatesAlike(WalkRandom &random)
{
    if (m_creates.empty())
        co_return;
    const CreatePress &press = *m_creates.back();
    const QString id = uuidText(QUuid::createUuid()).toLower();
    // A form without a valid start gives none, and a fixed date stands in, so the event still has
    // one.
    const std::optional<QDateTime> start = press.form->startInstant();
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("tenant_id"), uuidText(m_events->tenant()).toLower()},
                    {QStringLiteral("title"), press.title},
                    {QStringLiteral("starts_at"), start ? event_form::isoText(*start) : QStringLiteral("2031-05-01T18:00:00Z")},
                    {QStringLiteral("timezone"), random.chance(50) ? press.zone : QStringLiteral("UTC")},
                    {QStringLiteral("venue_name"), kEditorColleagueVenue},
                    {QStringLiteral("event_type"), QStringLiteral("meeting")},
                    {QStringLiteral("status"), QStringLiteral("planning")},
                    {QStringLiteral("created_at"), QStringLiteral("2031-01-10T09:00:00Z")}};
    m_colleagueEvents.insert(id);
    m_events->events.append(row);
    m_events->publishEvents();
    co_return;
}

} // namespace orvo::test
