// The Events store's event writes in the seeded walk (EventEditorScreenWalk.h): events made through the create form and changed through the edit form, and the colleague editing them.
#include "events/walk/EventEditorScreenWalk.h"

namespace orvo::test {

EventsEditorWalkStore::CreatePress *EventsEditorWalkStore::pendingCreate() const
{
    for (const std::shared_ptr<CreatePress> &press : m_creates) {
        if (!press->form->createdEventId() && (press->form->awaitsOutcomeCheck() || press->form->errorMessage))
            return press.get();
    }
    return nullptr;
}

QCoro::Task<void> EventsEditorWalkStore::create(WalkRandom &random)
{
    auto press = std::make_shared<CreatePress>();
    press->step = step();
    press->form = std::make_unique<CreateEventForm>(&m_store, std::nullopt, QDateTime(QDate(2031, 1, 10), QTime(9, 0), QTimeZone::utc()));
    CreateEventForm &form = *press->form;
    // A title of its own per press, so what each press made can be counted.
    form.title = walk_values::name(random) + QStringLiteral(" #%1").arg(step());
    static const QStringList types{QStringLiteral("dinner"), QStringLiteral("reception"), QStringLiteral("party"),
                                   QStringLiteral("screening")};
    form.eventType = types.at(random.below(types.size()));
    form.setStartsAtDate(walk_values::date(random));
    form.startsAtTime = walk_values::time(random);
    form.timezone = walk_values::zone(random);
    form.venueName = walk_values::text(random);
    form.city = walk_values::text(random);
    form.descriptionShort = walk_values::text(random);
    form.aboutThisEvent = walk_values::text(random, 4000);
    form.aboutThisEventEnabled = !form.aboutThisEvent.isEmpty();
    press->title = form.title.trimmed();
    press->zone = form.timezone;
    press->start = editorReadingIn(form.startsAtDate, form.startsAtTime, form.timezone);
    press->fields = {{QStringLiteral("title"), form.title},
                     {QStringLiteral("venue_name"), form.venueName},
                     {QStringLiteral("city"), form.city},
                     {QStringLiteral("description_short"), form.descriptionShort},
                     {QStringLiteral("about_this_event"), form.aboutThisEvent},
                     {QStringLiteral("timezone"), form.timezone}};
    m_creates.push_back(press);
    QCoro::Task<void> creating = untilDoneOrHeld(form.create());
    co_await std::move(creating);
}

QCoro::Task<void> EventsEditorWalkStore::createAgain()
{
    CreatePress *press = pendingCreate();
    if (!press)
        co_return;
    QCoro::Task<void> creating = untilDoneOrHeld(press->form->create());
    co_await std::move(creating);
}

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
    QStringList ids;
    for (const QJsonObject &row : m_events->events) {
        const QString id = row.value(QStringLiteral("id")).toString().toLower();
        if (row.value(QStringLiteral("title")).toString() == press.title && !m_colleagueEvents.contains(id))
            ids.append(id);
    }
    return ids;
}

void EventsEditorWalkStore::checkCreates(WalkChecks &checks) const
{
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
        if (m_colleagueEvents.contains(id)) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" took the colleague's event for its own"));
            continue;
        }
        const QJsonObject *row = m_events->event(id);
        if (!row) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the stand-in holds no such event"));
            continue;
        }
        for (const auto &[column, typed] : press->fields) {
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

QCoro::Task<void> EventsEditorWalkStore::edit(WalkRandom &random)
{
    // The sheet of a save still running stays up: no second one opens. The
    // form is the walk's event's (a send may have left another one shown).
    if (!m_store.selectedEvent || m_store.selectedEvent->id != m_scene.eventId || editSaving())
        co_return;
    auto press = std::make_shared<EditPress>();
    press->typedAt = step();
    press->form = std::make_unique<EditEventForm>(&m_store, *m_store.selectedEvent, std::nullopt, false,
                                                  QDateTime(QDate(2031, 1, 10), QTime(9, 0), QTimeZone::utc()));
    EditEventForm &form = *press->form;
    QObject::connect(&form, &EditEventForm::finished, &form, [raw = press.get()] { raw->saved = true; });
    // Some of the fields, each with a value drawn for it; often one
    // field alone (the title most of all), so a check must read each.
    const int only = random.chance(45) ? (random.chance(40) ? 0 : random.below(7)) : -1;
    const auto types = [&](int field, int percent) { return only >= 0 ? only == field : random.chance(percent); };
    if (types(0, 50)) {
        typeInto(*press, form.title, walk_values::name(random), QStringLiteral("title"));
    }
    if (types(1, 50)) {
        typeInto(*press, form.venueName, walk_values::text(random), QStringLiteral("venue_name"));
    }
    if (types(2, 40)) {
        typeInto(*press, form.city, walk_values::text(random), QStringLiteral("city"));
    }
    if (types(3, 50)) {
        typeInto(*press, form.descriptionShort, walk_values::text(random), QStringLiteral("description_short"));
    }
    if (types(4, 30)) {
        typeInto(*press, form.aboutThisEvent, walk_values::text(random, 4000), QStringLiteral("about_this_event"));
    }
    if (types(5, 40)) {
        typeInto(*press, form.timezone, walk_values::zone(random), QStringLiteral("timezone"));
    }
    if (types(6, 50) || press->fields.isEmpty()) {
        const QDate day = walk_values::date(random);
        const QTime time = walk_values::time(random);
        form.setStartsAt(day, time);
        if (form.hasEndDate)
            form.setHasEndDate(false);
        press->startTyped = true;
        press->start = editorReadingIn(day, time, form.timezone);
    }
    m_edit = press;
    QCoro::Task<void> saving = saveEdit(press);
    co_await std::move(saving);
}

void EventsEditorWalkStore::typeInto(EditPress &press, QString &field, const QString &value, const QString &column)
{
    if (field == value)
        return;
    field = value;
    press.fields.append({column, value});
}

QCoro::Task<void> EventsEditorWalkStore::editAgain()
{
    if (!m_edit || m_edit->saved)
        co_return;
    QCoro::Task<void> saving = saveEdit(m_edit);
    co_await std::move(saving);
}

QCoro::Task<void> EventsEditorWalkStore::saveEdit(std::shared_ptr<EditPress> press)
{
    WalkRecordBook::Press noted =
        m_book.begin(QStringLiteral("event"), uuidText(m_scene.eventId), QStringLiteral("edit"), step(), press->typedAt,
                     press->fields, ledger());
    const QString eventId = uuidText(m_scene.eventId).toLower();
    noted.isItsWrite = [eventId](const WalkLedger::Answered &a) {
        return a.path == editorRpcPath(EventsService::kUpdateEventProcedure)
            && a.body.value(QStringLiteral("p_event_id")).toString().toLower() == eventId;
    };
    // Out until it ends: held() lands it then (the walk may look while
    // an answer is held back).
    m_editsOut.push_back({std::move(noted), press, step()});
    QCoro::Task<void> saving = untilDoneOrHeld(press->form->save(false));
    co_await std::move(saving);
    landEndedEdits();
}

void EventsEditorWalkStore::landEdit(WalkRecordBook::Press noted, const EditPress &press, int from)
{
    noted.shown = press.saved ? ShownOutcome::success()
        : press.form->errorMessage ? editFailureShown(*press.form->errorMessage)
                                   : ShownOutcome();
    noted.stillTyped = press.saved || formStillHolds(press);
    m_book.land(std::move(noted), ledger());
    if (press.saved && press.startTyped)
        m_editDates.push_back({from, press.start});
}

bool EventsEditorWalkStore::landEndedEdits()
{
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
    if (text == QLatin1String(WriteOutcome::kUnclearText) || text == QString::fromUtf8(WriteOutcome::kCheckingText))
        return ShownOutcome::unclear(text);
    return ShownOutcome::failure(text);
}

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

QCoro::Task<void> EventsEditorWalkStore::colleagueCreatesAlike(WalkRandom &random)
{
    if (m_creates.empty())
        co_return;
    const CreatePress &press = *m_creates.back();
    const QString id = uuidText(QUuid::createUuid()).toLower();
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
