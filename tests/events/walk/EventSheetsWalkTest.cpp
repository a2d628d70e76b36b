// The create-event and edit-event sheets in the seeded walk, pressed on
// screen in the console's shell: [ NEW EVENT ] and the detail's edit button
// open them, the title, venue and city are typed key by key, CREATE EVENT and
// SAVE CHANGES are pressed once or twice, Escape comes mid-send, the operator
// leaves for another module and comes back, while a colleague edits the same
// event and makes one alike, every network fault and the session's moves
// (the workspace made read-only while a sheet is open among them).
#include "events/walk/EventsScreenWalk.h"

#include "events/forms/CreateEventForm.h"
#include "events/forms/EditEventForm.h"
#include "events/service/EventsService.h"
#include "events/views/forms/EventFormSheets.h"

#include <QLineEdit>

namespace orvo::test {
namespace {

using namespace screen_walk;

QString sheetsRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

// The form's own fields a walk types into, by the object name of their line
// and the stand-in's column.
const std::pair<const char *, const char *> kTypedFields[] = {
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
        QString title; // as sent (trimmed)
        WalkFields fields;
        // The operator closed its sheet (cancel, or "Discard").
        bool closedByOperator = false;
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
    QLineEdit *field(QWidget *sheet, const char *name) const { return shown<QLineEdit>(sheet, QString::fromLatin1(name)); }

    QCoro::Task<void> openCreate(WalkRandom &r);
    QCoro::Task<void> typeCreate(WalkRandom &r);
    QCoro::Task<void> pressCreate(bool twice);
    QCoro::Task<void> openEdit(WalkRandom &r);
    QCoro::Task<void> typeEdit(WalkRandom &r);
    QCoro::Task<void> pressSave(bool twice);
    QCoro::Task<void> escape(WalkRandom &r);
    QCoro::Task<void> leaveAndBack();
    QCoro::Task<void> colleagueEdits(WalkRandom &r, QString column);
    QCoro::Task<void> colleagueCreatesAlike();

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
    // What the open sheet's fields were given last (object name → text), for
    // the steady rule.
    QHash<QString, QString> m_typed;
    // Escape pressed while the sheet sent: whether it stayed and said why.
    struct EscapeMidSend
    {
        int step = 0;
        bool stayed = false;
        bool said = false;
    };
    std::optional<EscapeMidSend> m_escapedMidSend;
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
    const auto noSheet = [this] { return !m_t.shownSheet(); };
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
    if (!press(button))
        co_return;
    pressed->step = step();
    if (std::find(m_creates.begin(), m_creates.end(), pressed) == m_creates.end())
        m_creates.push_back(pressed);
    if (twice)
        press(shown(sheet, QStringLiteral("createEvent")));
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [pressed] { return !pressed->form->isSaving; });
    co_await std::move(waiting);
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
    const bool sending = (m_openCreate && createView() && m_openCreate->form->isSaving)
        || (m_openEdit && editView() && m_openEdit->form->isSaving);
    QTest::keyClick(sheet->dialog(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    if (sending) {
        m_escapedMidSend = {step(), sheet->isShown(), sheet->closeRefusedNotice() != nullptr};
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

std::vector<WalkControl> EventSheetsWalkStore::controls()
{
    std::vector<WalkControl> out;
    // What the operator can press now: a button out of sight is not offered.
    const auto add = [&out](const QString &name, std::function<QWidget *()> find) {
        if (QWidget *widget = find(); widget && widget->isVisible())
            out.push_back(control(name, std::move(find)));
    };
    add(QStringLiteral("[ NEW EVENT ]"), [this]() -> QWidget * { return m_t.module() ? m_t.module()->newEventButton() : nullptr; });
    add(QStringLiteral("the detail's edit button"), [this]() -> QWidget * {
        return m_t.module() && m_t.module()->area() == EventsModuleView::Area::detail
            ? shown(m_t.module()->detailView(), QStringLiteral("editDetails"))
            : nullptr;
    });
    add(QStringLiteral("[ CREATE EVENT ]"), [this]() -> QWidget * { return shown(createView(), QStringLiteral("createEvent")); });
    add(QStringLiteral("[ SAVE CHANGES ]"), [this]() -> QWidget * { return shown(editView(), QStringLiteral("saveChanges")); });
    return out;
}

ShownOutcome EventSheetsWalkStore::createShown(const CreateEventForm &form)
{
    if (form.createdEventId())
        return ShownOutcome::success();
    if (form.isSaving || form.awaitsOutcomeCheck())
        return ShownOutcome::unclear(form.errorMessage.value_or(QString()));
    if (form.errorMessage)
        return ShownOutcome::failure(*form.errorMessage);
    return {};
}

void EventSheetsWalkStore::checkCreates(WalkChecks &checks) const
{
    for (const std::shared_ptr<CreatePress> &press : m_creates) {
        const QString what = QStringLiteral("the create of step %1").arg(press->step);
        QStringList made;
        for (const QJsonObject &row : m_t.events->events) {
            const QString id = row.value(QStringLiteral("id")).toString().toLower();
            if (row.value(QStringLiteral("title")).toString() == press->title && !m_colleagueEvents.contains(id))
                made.append(id);
        }
        checks.expect(WalkRule::once, made.size() <= 1, what + QStringLiteral(" made %1 events").arg(made.size()));
        const ShownOutcome shown = createShown(*press->form);
        if (shown.kind == ShownOutcome::Kind::failure)
            checks.expect(WalkRule::shownIsTrue, made.isEmpty(), what + QStringLiteral(" made the event, and shows: ") + shown.text);
        if (shown.kind != ShownOutcome::Kind::success) {
            // Not made: the sheet stays with what was typed, unless the
            // operator closed it.
            checks.expect(WalkRule::inputKept, createHeld(*press) || press->closedByOperator || press->form->isSaving,
                          what + QStringLiteral(" not shown made, and its sheet is gone with what was typed"));
            continue;
        }
        const QString id = uuidText(*press->form->createdEventId()).toLower();
        const QJsonObject *row = m_t.events->event(id);
        if (!row || m_colleagueEvents.contains(id)) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the stand-in holds no such event of its own"));
            continue;
        }
        for (const auto &[column, typed] : press->fields)
            checks.expect(WalkRule::shownIsTrue, walkHoldsText(row->value(column), typed),
                          QStringLiteral("%1 shown made, and its %2 is \"%3\", not \"%4\"")
                              .arg(what, column, row->value(column).toVariant().toString(), typed));
    }
}

bool EventSheetsWalkStore::createHeld(const CreatePress &press) const
{
    if (!sheets() || sheets()->createForm() != press.form || !sheets()->createSheet()->isRequested())
        return false;
    for (const auto &[column, typed] : press.fields) {
        const QString now = column == QLatin1String("title") ? press.form->title
            : column == QLatin1String("venue_name")          ? press.form->venueName
                                                             : press.form->city;
        if (now != typed)
            return false;
    }
    return true;
}

bool EventSheetsWalkStore::editHeld(const EditPress &press) const
{
    if (!sheets() || sheets()->editForm() != press.form || !sheets()->editSheet()->isRequested())
        return false;
    for (const auto &[column, typed] : press.fields) {
        const QString now = column == QLatin1String("title") ? press.form->title
            : column == QLatin1String("venue_name")          ? press.form->venueName
                                                             : press.form->city;
        if (now != typed)
            return false;
    }
    return true;
}

bool EventSheetsWalkStore::landEndedEdits()
{
    std::vector<EditOut> still;
    for (EditOut &out : m_editsOut) {
        if (out.press->form->isSaving) {
            still.push_back(std::move(out));
            continue;
        }
        const EditEventForm &form = *out.press->form;
        const std::optional<QString> &error = form.errorMessage;
        const bool unclear = error
            && (*error == QLatin1String(WriteOutcome::kUnclearText) || *error == QString::fromUtf8(WriteOutcome::kCheckingText));
        out.noted.shown = *out.press->saved ? ShownOutcome::success()
            : unclear                     ? ShownOutcome::unclear(*error)
            : error                       ? ShownOutcome::failure(*error)
                                          : ShownOutcome();
        // Not saved: the sheet still holds what was typed (hidden while the
        // session is paused, it comes back with it).
        out.noted.stillTyped = *out.press->saved || out.press->closedByOperator || editHeld(*out.press);
        m_book.land(std::move(out.noted), ledger());
    }
    m_editsOut = std::move(still);
    return !m_editsOut.empty();
}

// Steady: a refresh, a late answer or the session's return leaves the open
// sheet's fields as typed.
void EventSheetsWalkStore::checkTypedStays(WalkChecks &checks) const
{
    QWidget *sheet = createView() ? createView() : editView();
    if (!sheet)
        return;
    for (auto it = m_typed.cbegin(); it != m_typed.cend(); ++it) {
        QLineEdit *line = shown<QLineEdit>(sheet, it.key());
        checks.expect(WalkRule::steady, line && line->text() == it.value(),
                      QStringLiteral("the open sheet's %1 reads \"%2\", not \"%3\" as typed")
                          .arg(it.key(), line ? line->text() : QString(), it.value()));
    }
}

void EventSheetsWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    checkCreates(checks);
    if (!landEndedEdits())
        m_book.check(ledger(), [this](const QString &, const QString &id) { return m_t.events->event(id); }, checks);
    checkTypedStays(checks);
    expectOffSaysWhy(controls(), view, checks);
    if (m_escapedMidSend) {
        checks.expect(WalkRule::inputKept, m_escapedMidSend->stayed,
                      QStringLiteral("Escape of step %1 closed a sheet while it sent").arg(m_escapedMidSend->step));
        checks.expect(WalkRule::saysWhy, !m_escapedMidSend->stayed || m_escapedMidSend->said,
                      QStringLiteral("Escape of step %1 met a sheet that sends, and nothing said why it stays")
                          .arg(m_escapedMidSend->step));
        m_escapedMidSend.reset();
    }
}

bool EventSheetsWalkStore::busy() const
{
    const bool creating = std::any_of(m_creates.cbegin(), m_creates.cend(), [](const auto &p) { return p->form->isSaving; });
    const bool saving = std::any_of(m_editsOut.cbegin(), m_editsOut.cend(), [](const EditOut &e) { return e.press->form->isSaving; });
    return creating || saving || m_t.store->isLoading;
}

QCoro::Task<void> EventSheetsWalkStore::settle()
{
    // The operator's way back: a create or a save left unclear is pressed
    // again on its sheet (its check), then the list is read anew.
    for (int round = 0; round < 3; ++round) {
        QCoro::Task<void> idle = untilOrHeld(m_t.standIn, [this] { return !busy(); });
        co_await std::move(idle);
        if (m_openCreate && createView() && m_openCreate->form->awaitsOutcomeCheck()) {
            QCoro::Task<void> again = pressCreate(false);
            co_await std::move(again);
        }
        if (m_openEdit && editView() && m_openEdit->form->errorMessage && !m_openEdit->form->isSaving) {
            QCoro::Task<void> again = pressSave(false);
            co_await std::move(again);
        }
    }
    QCoro::Task<void> reload = m_t.store->loadEvents(true);
    co_await std::move(reload);
    if (m_t.detailShows(m_eventId)) {
        QCoro::Task<void> refresh = m_t.store->refreshEvent(m_eventId, false);
        co_await std::move(refresh);
    }
}

void EventSheetsWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    for (const std::shared_ptr<CreatePress> &press : m_creates) {
        checks.expect(WalkRule::settles, !press->form->isSaving,
                      QStringLiteral("the create of step %1 is still saving after the settle").arg(press->step));
        checks.expect(WalkRule::settles, !press->form->awaitsOutcomeCheck() || press->closedByOperator,
                      QStringLiteral("the create of step %1 still awaits its check after the settle").arg(press->step));
    }
    // What the screen shows of the walk's event is what the stand-in holds.
    const QJsonObject *row = m_t.events->event(uuidText(m_eventId));
    if (!row)
        return;
    const QString held = row->value(QStringLiteral("title")).toString();
    if (EventRowButton *listed = m_t.rowOf(m_eventId))
        checks.expect(WalkRule::settles, listed->cellTexts().value(1) == held.toUpper(),
                      QStringLiteral("the list shows \"%1\" where the stand-in holds \"%2\"").arg(listed->cellTexts().value(1), held));
    if (m_t.detailShows(m_eventId))
        checks.expect(WalkRule::settles, m_t.module()->detailView()->shownEvent()->title == held,
                      QStringLiteral("the detail shows \"%1\" where the stand-in holds \"%2\"")
                          .arg(m_t.module()->detailView()->shownEvent()->title, held));
}

TEST_P(EventSheetsWalkTest, HoldsTheSevenRules)
{
    EventSheetsWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EventSheets, EventSheetsWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
struct EventSheetsTrace
{
    const char *name;
    const char *trace;
};

const EventSheetsTrace kEventSheetsTraces[] = {
    // The workspace turned read-only under an open create sheet: CREATE
    // EVENT stayed on, without a word, as the sheet was built.
    {"TheCreateButtonFollowsTheWorkspaceTurningReadOnly", "seed 155: op:open-create; session:readOnly"},
    // The same for the edit sheet's SAVE CHANGES.
    {"TheSaveButtonFollowsTheWorkspaceTurningReadOnly", "seed 123: op:open-edit; session:readOnly"},
    // No title typed: CREATE EVENT was off with nothing saying why.
    {"AnOffCreateButtonSaysWhy", "seed 57: op:open-create"},
    // The title cleared: SAVE CHANGES was off with nothing saying why.
    {"AnOffSaveButtonSaysWhy", "seed 117: op:open-edit"},
    // Escape while the create was out: the sheet stayed, and nothing said why.
    {"EscapeMidSendSaysWhyTheSheetStays", "seed 3: op:open-create; net:Late@create-event; op:create; op:escape"},
};

class EventSheetsWalkTraceTest : public EventSheetsWalkTest
{
};

TEST_P(EventSheetsWalkTraceTest, Holds)
{
    EventSheetsWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kEventSheetsTraces[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(EventSheets, EventSheetsWalkTraceTest,
                         ::testing::Range(std::uint64_t(0), std::uint64_t(std::size(kEventSheetsTraces))),
                         [](const ::testing::TestParamInfo<std::uint64_t> &info) {
                             return std::string(kEventSheetsTraces[info.param].name);
                         });

} // namespace
} // namespace orvo::test
