// The create-event and edit-event sheets in the seeded walk, pressed on
// screen in the console's shell: [ NEW EVENT ] and the detail's edit button
// open them, the title, venue and city are typed key by key, CREATE EVENT and
// SAVE CHANGES are pressed once or twice, Escape comes mid-send, the operator
// leaves for another module and comes back, while a colleague edits the same
// event and makes one alike, every network fault and the session's moves
// (the workspace made read-only while a sheet is open among them).
#include "events/walk/EventSheetsWalk.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {

using namespace screen_walk;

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
            if (row.value(QStringLiteral("title")).toString() == press->sentTitle && !m_colleagueEvents.contains(id))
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
        // Kept as the operator's when asked: the colleague's equal event may be the one kept.
        if (!row || (m_colleagueEvents.contains(id) && !press->keptFound)) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the stand-in holds no such event of its own"));
            continue;
        }
        // Typed on after the press: the sheet stays with it, unsaved.
        if (press->fields != press->sent)
            checks.expect(WalkRule::inputKept, createHeld(*press) || press->closedByOperator,
                          what + QStringLiteral(" shown made, and its sheet is gone with what was typed since"));
        for (const auto &[column, typed] : press->sent)
            checks.expect(WalkRule::shownIsTrue, walkHoldsText(row->value(column), typed),
                          QStringLiteral("%1 shown made, and its %2 is \"%3\", not \"%4\"")
                              .arg(what, column, row->value(column).toVariant().toString(), typed));
    }
}

// The form holds what was typed into it.
template <typename Form>
bool formHoldsTyped(const Form &form, const WalkFields &fields)
{
    for (const auto &[column, typed] : fields) {
        const QString now = column == QLatin1String("title") ? form.title
            : column == QLatin1String("venue_name")          ? form.venueName
                                                             : form.city;
        if (now != typed)
            return false;
    }
    return true;
}

bool EventSheetsWalkStore::createHeld(const CreatePress &press) const
{
    return sheets() && sheets()->createForm() == press.form && sheets()->createSheet()->isRequested()
        && formHoldsTyped(*press.form, press.fields);
}

bool EventSheetsWalkStore::editHeld(const EditPress &press) const
{
    return sheets() && sheets()->editForm() == press.form && sheets()->editSheet()->isRequested()
        && formHoldsTyped(*press.form, press.fields);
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
    screen_walk::checkEscapeMidSend(m_escapedMidSend, checks);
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
        // The notice of an Escape refused while a send was out is put away
        // before the sheet is pressed again.
        if (SheetHost *host = sheets() ? sheets()->createSheet() : nullptr) {
            if (OrvoWindowConfirmation *notice = host->closeRefusedNotice())
                notice->setPresented(false);
        }
        if (m_openCreate && createView() && m_openCreate->form->awaitsOutcomeCheck()) {
            QCoro::Task<void> again = pressCreate(false);
            co_await std::move(again);
        }
        QCoro::Task<void> answered = answerFoundChoice();
        co_await std::move(answered);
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
        // Beside several equal events the form asks the operator, and
        // keeps nothing by itself: that question is a settled end.
        const bool asksAmongSeveral = press->form->offersFoundChoice() && !press->form->offersKeepFound();
        checks.expect(WalkRule::settles, !press->form->awaitsOutcomeCheck() || press->closedByOperator || asksAmongSeveral,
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
const NamedWalkTrace kEventSheetsTraces[] = {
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
    // A save whose answer was lost, the colleague changing the event after
    // it: the check found none of the values sent and said "not saved",
    // though the save had been made.
    {"AColleaguesEditAfterALostSaveIsNoRefusal",
     "seed 27: colleague:edit-venue; keychain:slow; session:signInRequired; net:Late@events; op:open-create; op:reload; "
     "session:back; net:AppliedThen504@update-event; inside:edit-title@create-event; op:open-edit; op:save; "
     "colleague:edit-venue; net:release; op:leave-and-back"},
    // A create whose answer was lost, a colleague retitling the event, the
    // operator opening it to edit: after the list was read again the detail
    // still showed the old title.
    {"AColleaguesTitleShowsAfterTheSettle",
     "seed 127: net:AppliedThenTimedOut@create-event; op:open-create; op:create; colleague:edit-title; op:open-edit"},
    {"AColleaguesTitleShowsAfterAFailedListRead",
     "seed 87: op:open-create; net:ReadFails@events; op:reload; op:open-edit; session:back; op:create-twice; "
     "colleague:edit-title"},
    // A create whose answer and check were lost, the operator typing on: the
    // next check found the event made and closed the sheet as created, the
    // values typed since never sent and gone.
    {"ValuesTypedAfterALostCreateStayWhenItIsFound",
     "seed 1130: op:open-create; net:ReadFails@events; net:release; net:AppliedThenCheckFails@create-event; "
     "op:create-twice; session:back; stale:reload@type-create"},
    // A create made whose answer was lost, Escape pressed while its check
    // was out: the sheet asked whether the event found was the operator's,
    // and the walk's way back pressed nothing under the notice still up.
    {"AnEqualEventFoundBehindAnEscapesNoticeIsAnswered",
     "seed 9095180634: unclear:new-event@AppliedThenDropped@create-event; net:SlowAnswer@events; session:blip; op:escape"},
    // A colleague makes an event equal in every value inside a create whose
    // answer was lost before it was made: the check took the colleague's
    // event for the one made.
    {"AColleaguesEqualEventInsideALostCreateIsNoReceipt",
     "seed 48100: lost:create-equal@ServerErrorNotApplied@create-event; op:open-create; op:type-create; op:create"},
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
                         namedWalkTraceIndices(kEventSheetsTraces), namedWalkTraceIndexName(kEventSheetsTraces));

} // namespace orvo::test
