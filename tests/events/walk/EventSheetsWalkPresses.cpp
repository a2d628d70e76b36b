// The create and edit sheets in the seeded walk: the operator's and the
// colleague's moves.
#include "events/walk/EventSheetsWalk.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "events/service/EventsCall.h"

#include <algorithm>

namespace orvo::test {

using namespace screen_walk;

void EventSheetsWalkStore::open()
{
    m_eventId = m_t.scene();
    m_t.showShell();
}

EventFormSheets *EventSheetsWalkStore::sheets() const { return m_t.module() ? m_t.module()->formSheets() : nullptr; }

QWidget *EventSheetsWalkStore::createView() const
{
    EventFormSheets *s = sheets();
    QWidget *view = s && s->createSheet()->isShown() ? s->createSheet()->content() : nullptr;
    return view && view->isVisible() ? view : nullptr;
}

QWidget *EventSheetsWalkStore::editView() const
{
    EventFormSheets *s = sheets();
    QWidget *view = s && s->editSheet()->isShown() ? s->editSheet()->content() : nullptr;
    return view && view->isVisible() ? view : nullptr;
}

std::vector<WalkAction> EventSheetsWalkStore::operatorActions()
{
    const auto noSheet = [this] { return m_t.noSheetShown(); };
    const auto onList = [this, noSheet] { return noSheet() && m_t.module()->area() == EventsModuleView::Area::list; };
    const auto createOpen = [this] { return createView() && m_openCreate && !m_openCreate->form->isSaving; };
    const auto editOpen = [this] { return editView() && m_openEdit && !m_openEdit->form->isSaving; };
    return {
        {QStringLiteral("open-create"), [this](WalkRandom &r) { return openCreate(r); }, onList},
        {QStringLiteral("type-create"), [this](WalkRandom &r) { return typeCreate(r); }, createOpen},
        {QStringLiteral("create"), [this](WalkRandom &) { return pressCreate(false); }, createOpen},
        {QStringLiteral("create-twice"), [this](WalkRandom &) { return pressCreate(true); }, createOpen},
        {QStringLiteral("open-edit"), [this](WalkRandom &r) { return openEdit(r); }, noSheet},
        {QStringLiteral("type-edit"), [this](WalkRandom &r) { return typeEdit(r); }, editOpen},
        {QStringLiteral("save"), [this](WalkRandom &) { return pressSave(false); }, editOpen},
        {QStringLiteral("save-twice"), [this](WalkRandom &) { return pressSave(true); }, editOpen},
        {QStringLiteral("escape"), [this](WalkRandom &r) { return escape(r); }, [this] { return m_t.shownSheet() != nullptr; }},
        {QStringLiteral("leave-and-back"), [this](WalkRandom &) { return leaveAndBack(); }, {}},
        // The sheet opened, typed and its create pressed in one step: the
        // press a lost create's retry with other input follows.
        {QStringLiteral("new-event"), [this](WalkRandom &r) { return newEvent(r); },
         [this, onList] { return onList() && m_t.module()->isVisible() && m_t.module()->newEventButton()->isEnabled(); }},
        // On the store: the events list has no refresh of its own.
        // EventsModuleView's [ RETRY ] shows only while no event is listed
        // after a failed read (never here: the walk's events stay listed),
        // and coming back to Events reads a list only two minutes old.
        {QStringLiteral("reload"), [this](WalkRandom &) { return untilDoneOrHeld(m_t.standIn, m_t.store->loadEvents(true)); },
         {}},
    };
}

std::vector<WalkAction> EventSheetsWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("edit-title"), [this](WalkRandom &r) { return colleagueEdits(r, QStringLiteral("title")); }, {}},
        {QStringLiteral("edit-venue"), [this](WalkRandom &r) { return colleagueEdits(r, QStringLiteral("venue_name")); }, {}},
        {QStringLiteral("create-alike"), [this](WalkRandom &) { return colleagueCreatesAlike(); }, {}},
        // Inside a create whose answer is lost: an event equal in every value
        // sent, made by the colleague.
        {QStringLiteral("delete-made"), [this](WalkRandom &) { return colleagueDeletesMade(); }, {}, false,
         WalkColleagueRole::deletes, QStringLiteral("create"), QStringLiteral("create-event")},
        {QStringLiteral("fill-events"), [this](WalkRandom &) { return colleagueFillsEvents(); },
         [this] { return !m_eventsFilled; }, false, WalkColleagueRole::fillsPastCap},
        {QStringLiteral("create-equal"), [this](WalkRandom &) { return colleagueCreatesEqual(); }, {}, false,
         WalkColleagueRole::makesEqual, QStringLiteral("create"), QStringLiteral("create-event")},
        // Inside a save whose answer is lost: a field the sheet does not
        // edit changes on the event its check reads back.
        {QStringLiteral("edit-description-meanwhile"),
         [this](WalkRandom &r) { return colleagueEdits(r, QStringLiteral("description_short")); }, {}, false,
         WalkColleagueRole::changesChecked, QStringLiteral("save"), QStringLiteral("update-event")},
    };
}

// Types every field the walk gives the sheet, key by key, and notes them.
QCoro::Task<void> EventSheetsWalkStore::typeCreate(WalkRandom &r)
{
    QWidget *sheet = createView();
    if (!sheet || !m_openCreate)
        co_return;
    m_openCreate->fields.clear();
    for (const auto &[name, column] : kTypedFields) {
        QLineEdit *line = field(sheet, name);
        if (!line)
            continue;
        // A title of its own per press, so what each press made can be
        // counted; now and then none, which the create button must say.
        const bool title = QString::fromLatin1(name) == QLatin1String("title");
        const QString text = title && r.chance(15) ? QString()
            : title                                 ? walk_values::name(r, 80) + QStringLiteral(" #%1").arg(step())
                                                    : walk_values::text(r, 80);
        walkTypeInto(line, text);
        m_typed.insert(QString::fromLatin1(name), line->text());
        m_openCreate->fields.append({QString::fromLatin1(column), line->text()});
    }
    m_openCreate->title = m_typed.value(QStringLiteral("title")).trimmed();
    co_return;
}

QCoro::Task<void> EventSheetsWalkStore::openCreate(WalkRandom &r)
{
    if (!press(m_t.module()->newEventButton()))
        co_return;
    if (!waitUntil([&] { return createView() != nullptr; }, kScreenAppears))
        co_return;
    m_typed.clear();
    m_openCreate = std::make_shared<CreatePress>();
    m_openCreate->form = sheets()->createForm();
    QCoro::Task<void> typing = typeCreate(r);
    co_await std::move(typing);
}

QCoro::Task<void> EventSheetsWalkStore::pressCreate(bool twice)
{
    QWidget *sheet = createView();
    std::shared_ptr<CreatePress> pressed = m_openCreate;
    if (!sheet || !pressed)
        co_return;
    QAbstractButton *button = shown(sheet, QStringLiteral("createEvent"));
    const bool sends = !pressed->form->awaitsOutcomeCheck();
    if (!press(button))
        co_return;
    pressed->step = step();
    if (sends) {
        pressed->sentTitle = pressed->title;
        pressed->sent = pressed->fields;
    }
    if (std::find(m_creates.begin(), m_creates.end(), pressed) == m_creates.end())
        m_creates.push_back(pressed);
    if (twice)
        press(shown(sheet, QStringLiteral("createEvent")));
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [pressed] { return !pressed->form->isSaving; });
    co_await std::move(waiting);
    pressed->lost = pressed->lost || pressed->form->awaitsOutcomeCheck();
}

QCoro::Task<void> EventSheetsWalkStore::newEvent(WalkRandom &r)
{
    QCoro::Task<void> opening = openCreate(r);
    co_await std::move(opening);
    QCoro::Task<void> pressing = pressCreate(false);
    co_await std::move(pressing);
}

bool EventSheetsWalkStore::createRetryOffered() const
{
    // Its lost create may have been settled since (the sheet checks again
    // as the session comes back): the operator types anew all the same.
    return m_openCreate && m_openCreate->lost && createView() && sheets()->createForm() == m_openCreate->form
        && !m_openCreate->form->isSaving && !m_openCreate->form->createdEventId();
}

QCoro::Task<void> EventSheetsWalkStore::createEdited(WalkRandom &r)
{
    if (!createRetryOffered())
        co_return;
    QCoro::Task<void> typing = typeCreate(r);
    co_await std::move(typing);
    QCoro::Task<void> pressing = pressCreate(false);
    co_await std::move(pressing);
}

QCoro::Task<void> EventSheetsWalkStore::openEdit(WalkRandom &r)
{
    if (!m_t.openEvent(m_eventId, EventDetailTab::overview))
        co_return;
    QAbstractButton *edit = nullptr;
    waitUntil([&] { return (edit = shown(m_t.module()->detailView(), QStringLiteral("editDetails"))) != nullptr; },
              kScreenAppears);
    if (!press(edit) || !waitUntil([&] { return editView() != nullptr; }, kScreenAppears))
        co_return;
    m_typed.clear();
    m_openEdit = std::make_shared<EditPress>();
    m_openEdit->form = sheets()->editForm();
    QObject::connect(m_openEdit->form.get(), &EditEventForm::finished, m_openEdit->form.get(),
                     [saved = m_openEdit->saved] { *saved = true; });
    QCoro::Task<void> typing = typeEdit(r);
    co_await std::move(typing);
}

QCoro::Task<void> EventSheetsWalkStore::typeEdit(WalkRandom &r)
{
    QWidget *sheet = editView();
    if (!sheet || !m_openEdit)
        co_return;
    m_openEdit->typedAt = step();
    for (const auto &[name, column] : kTypedFields) {
        QLineEdit *line = field(sheet, name);
        if (!line || !r.chance(60))
            continue;
        // A title cleared now and then: the save button must say why it is off.
        const bool title = QString::fromLatin1(name) == QLatin1String("title");
        const QString text = title && r.chance(15) ? QString() : title ? walk_values::name(r, 80) : walk_values::text(r, 80);
        // What the field shows already is no change of the operator's.
        if (line->text() == QString(text).replace(u'\n', u' '))
            continue;
        walkTypeInto(line, text);
        m_typed.insert(QString::fromLatin1(name), line->text());
        // The field typed again: what it holds now is the change.
        m_openEdit->fields.removeIf([key = QString::fromLatin1(column)](const auto &f) { return f.first == key; });
        m_openEdit->fields.append({QString::fromLatin1(column), line->text()});
    }
    co_return;
}

QCoro::Task<void> EventSheetsWalkStore::pressSave(bool twice)
{
    QWidget *sheet = editView();
    std::shared_ptr<EditPress> pressed = m_openEdit;
    if (!sheet || !pressed || !press(shown(sheet, QStringLiteral("saveChanges"))))
        co_return;
    WalkRecordBook::Press noted = m_book.begin(QStringLiteral("event"), uuidText(m_eventId), QStringLiteral("edit"), step(),
                                               pressed->typedAt, pressed->fields, ledger());
    const QString eventId = uuidText(m_eventId).toLower();
    noted.isItsWrite = [eventId](const WalkLedger::Answered &a) {
        return a.path == sheetsRpcPath(EventsService::kUpdateEventProcedure)
            && a.body.value(QStringLiteral("p_event_id")).toString().toLower() == eventId;
    };
    m_editsOut.push_back({std::move(noted), pressed});
    if (twice)
        press(shown(sheet, QStringLiteral("saveChanges")));
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [pressed] { return !pressed->form->isSaving; });
    co_await std::move(waiting);
    landEndedEdits();
}

// Escape over the open sheet: mid-send it stays and says why; with typed
// input it asks first, and the operator keeps editing or discards.
QCoro::Task<void> EventSheetsWalkStore::escape(WalkRandom &r)
{
    SheetHost *sheet = m_t.shownSheet();
    if (!sheet || !sheet->dialog())
        co_return;
    const bool creating = m_openCreate && createView() && m_openCreate->form->isSaving;
    const bool saving = m_openEdit && editView() && m_openEdit->form->isSaving;
    QTest::keyClick(sheet->dialog(), Qt::Key_Escape);
    const bool said = sheet->closeRefusedNotice() != nullptr;
    QCoreApplication::processEvents();
    if (creating || saving) {
        // A send that ended meanwhile closes its own sheet once it is done:
        // that close is the form's, not the Escape's.
        const bool doneMeanwhile = (creating && !m_openCreate->form->isSaving && m_openCreate->form->createdEventId())
            || (saving && !m_openEdit->form->isSaving && *m_openEdit->saved);
        m_escapedMidSend = {step(), sheetStillStands(*sheet) || doneMeanwhile,
                            said || sheet->closeRefusedNotice() != nullptr};
        co_return;
    }
    if (sheet->discardQuestion()) {
        const bool discard = r.chance(40);
        answerDiscardQuestion(*sheet, discard);
        if (discard) {
            if (m_openCreate && !createView())
                m_openCreate->closedByOperator = true;
            if (m_openEdit && !editView())
                m_openEdit->closedByOperator = true;
        }
    } else {
        if (m_openCreate && !createView())
            m_openCreate->closedByOperator = true;
        if (m_openEdit && !editView())
            m_openEdit->closedByOperator = true;
    }
    co_return;
}

QCoro::Task<void> EventSheetsWalkStore::leaveAndBack()
{
    m_t.stage->select(TovelModule::settings);
    QCoreApplication::processEvents();
    m_t.stage->select(TovelModule::events);
    QCoreApplication::processEvents();
    co_return;
}

QCoro::Task<void> EventSheetsWalkStore::colleagueEdits(WalkRandom &r, QString column)
{
    QJsonObject *row = m_t.events->event(uuidText(m_eventId));
    if (!row)
        co_return;
    const QString value = QStringLiteral("Colleague ") + walk_values::name(r, 60);
    row->insert(column, value);
    row->insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    m_t.events->publishEvents();
    m_book.colleague(step(), QStringLiteral("event"), uuidText(m_eventId), column, value);
    co_return;
}

QCoro::Task<void> EventSheetsWalkStore::colleagueCreatesAlike()
{
    // An event of the title the operator typed last, which a lost create's
    // check must not take for its own.
    const QString title = m_typed.value(QStringLiteral("title")).trimmed();
    if (title.isEmpty())
        co_return;
    const QUuid id = m_t.addEvent(title, QStringLiteral("reception"));
    m_colleagueEvents.insert(uuidText(id).toLower());
    co_return;
}

QCoro::Task<void> EventSheetsWalkStore::colleagueCreatesEqual()
{
    // Only an event's create has an event to be equal to.
    const localbackend::HttpRequest *inside = insideOf();
    if (!inside || !inside->path.endsWith(QLatin1String(EventsService::kCreateEventProcedure)))
        co_return;
    const QJsonObject sent = inside->jsonBody().toObject();
    QJsonObject values;
    for (auto it = sent.begin(); it != sent.end(); ++it)
        values.insert(it.key().mid(2), it.value());
    const QUuid id = m_t.addEvent(values.value(QStringLiteral("title")).toString(),
                                  values.value(QStringLiteral("event_type")).toString(), values);
    m_colleagueEvents.insert(uuidText(id).toLower());
}

QCoro::Task<void> EventSheetsWalkStore::colleagueFillsEvents()
{
    m_eventsFilled = true;
    for (qsizetype n = m_t.events->events.size(); n <= qsizetype(events_call::kAnswerRowCap); ++n) {
        const QString id = uuidText(QUuid::createUuid()).toLower();
        m_colleagueEvents.insert(id);
        m_t.events->events.append(QJsonObject{{QStringLiteral("id"), id},
                                              {QStringLiteral("tenant_id"), uuidText(m_t.events->tenant())},
                                              {QStringLiteral("title"), QStringLiteral("Archive Night %1").arg(n)},
                                              {QStringLiteral("starts_at"), QStringLiteral("2029-03-01T18:00:00Z")},
                                              {QStringLiteral("event_type"), QStringLiteral("dinner")},
                                              {QStringLiteral("status"), QStringLiteral("active")}});
    }
    m_t.events->publishEvents();
    co_return;
}

QCoro::Task<void> EventSheetsWalkStore::colleagueDeletesMade()
{
    const localbackend::HttpRequest *inside = insideOf();
    if (!inside || !inside->path.endsWith(QLatin1String(EventsService::kCreateEventProcedure)))
        co_return;
    const QString title = inside->jsonBody().toObject().value(QStringLiteral("p_title")).toString();
    QList<QJsonObject> &events = m_t.events->events;
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        const QString id = events.at(i).value(QStringLiteral("id")).toString().toLower();
        if (events.at(i).value(QStringLiteral("title")).toString() == title && !m_colleagueEvents.contains(id)
            && id != uuidText(m_eventId).toLower()) {
            events.removeAt(i);
            m_t.events->publishEvents();
            co_return;
        }
    }
}

QCoro::Task<void> EventSheetsWalkStore::answerFoundChoice()
{
    std::shared_ptr<CreatePress> pressed = m_openCreate;
    QWidget *sheet = createView();
    if (!pressed || !sheet || !pressed->form->offersFoundChoice())
        co_return;
    // What stands over the sheet is met first: the notice of an Escape
    // refused while the check was out is put away, and "Discard this
    // input?" answered keeping it.
    SheetHost *host = sheets()->createSheet();
    if (OrvoWindowConfirmation *notice = host->closeRefusedNotice())
        notice->setPresented(false);
    if (host->discardQuestion())
        answerDiscardQuestion(*host, false);
    const bool ownMade = std::any_of(m_t.events->events.cbegin(), m_t.events->events.cend(), [&](const QJsonObject &row) {
        return row.value(QStringLiteral("title")).toString() == pressed->sentTitle
            && !m_colleagueEvents.contains(row.value(QStringLiteral("id")).toString().toLower());
    });
    const bool pressedOk = press(shown(sheet, ownMade ? QStringLiteral("keepFound") : QStringLiteral("makeAnother")));
    if (!pressedOk)
        co_return;
    pressed->keptFound = ownMade;
    if (!ownMade) {
        pressed->sentTitle = pressed->title;
        pressed->sent = pressed->fields;
    }
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [pressed] { return !pressed->form->isSaving; });
    co_await std::move(waiting);
}

} // namespace orvo::test
