// The call-sheet walk's composer on screen over the Documents page: opened by
// the page's "New call sheet…", or from a stored sheet's detail, typed into
// key by key, its day, call and zone picked, typed on while its save runs,
// and saved with its own button.
#include "publishing/callsheets/CallSheetWalkStore.h"

#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamNameField.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"

#include <utility>

namespace orvo::test::callsheet_walk {

const std::vector<std::pair<QString, QString>> &CallSheetWalkStore::composerFields()
{
    static const std::vector<std::pair<QString, QString>> fields{
        {QStringLiteral("Title"), QStringLiteral("production_title")},
        {QStringLiteral("Unit"), QStringLiteral("unit_label")},
        {QStringLiteral("Client"), QStringLiteral("client_name")},
        {QStringLiteral("Location name"), QStringLiteral("location_name")},
        {QStringLiteral("Location notes"), QStringLiteral("location_notes")},
        {QStringLiteral("Hospital"), QStringLiteral("hospital_name")},
        {QStringLiteral("Hospital phone"), QStringLiteral("hospital_phone")},
        {QStringLiteral("Weather note"), QStringLiteral("weather_note")},
    };
    return fields;
}

QList<std::pair<QString, QString>> CallSheetWalkStore::typeIntoComposer(WalkRandom &r, bool title, bool all)
{
    QList<std::pair<QString, QString>> typed;
    CallSheetComposerView *composer = composerShown();
    if (!composer)
        return typed;
    for (const auto &[label, column] : composerFields()) {
        const bool isTitle = column == QLatin1String("production_title");
        if (!all && !(isTitle && title) && !r.chance(35))
            continue;
        LORLabeledField *field = composer->field(label);
        if (!field || !field->field() || !field->field()->isEnabled())
            continue;
        // A value typed as it was is no change: the save leaves that field
        // to the stored sheet, a colleague's change of it since included.
        QLineEdit *line = field->field();
        const QString before = line->text();
        walkTypeInto(line, isTitle ? walk_values::name(r) : walk_values::text(r));
        if (line->text() != before) {
            typed.append({column, line->text()});
            m_typedFrom.insert(column, before);
        }
    }
    if (QPlainTextEdit *notes = composer->notes(); notes && notes->isEnabled() && (all || r.chance(35))) {
        const QString before = notes->toPlainText();
        walkTypeInto(notes, walk_values::text(r));
        if (notes->toPlainText() != before) {
            typed.append({QStringLiteral("general_notes"), notes->toPlainText()});
            m_typedFrom.insert(QStringLiteral("general_notes"), before);
        }
    }
    typed.append(pickDayInComposer(r, all));
    // On a new sheet, now and then a crew member named in the team's first
    // card: the create writes the crew after the sheet (a kept matching
    // sheet takes it on beside its own crew).
    if (m_state.sheetMode && !m_state.sheetMode->sheetId && r.chance(35)) {
        const QList<CallSheetTeamCard *> cards = composer->teamEditor() ? composer->teamEditor()->cards()
                                                                         : QList<CallSheetTeamCard *>();
        QLineEdit *name = cards.isEmpty() || !cards.first()->nameField() ? nullptr : cards.first()->nameField()->edit();
        if (name && name->isEnabled() && name->text().isEmpty())
            walkTypeInto(name, QStringLiteral("Crew ") + walk_values::name(r));
    }
    return typed;
}

QList<std::pair<QString, QString>> CallSheetWalkStore::pickDayInComposer(WalkRandom &r, bool all)
{
    QList<std::pair<QString, QString>> picked;
    CallSheetComposerView *composer = composerShown();
    if (!composer)
        return picked;
    // What the composer wrote of each pick is what the save sends.
    const CallSheetDraft &d = m_state.draft;
    if (QDateEdit *date = composer->datePicker(); date && (all || r.chance(25))) {
        walkTypeIntoField(date, walk_values::date(r).toString(Qt::ISODate));
        if (d.productionDate)
            picked.append({QStringLiteral("production_date"), d.productionDate->toString(Qt::ISODate)});
    }
    if (CallSheetTimeField *call = composer->generalCall(); call && (all || r.chance(25))) {
        // An unset call is set first, then its hour and minute entered.
        if (call->setButton() && call->setButton()->isVisible())
            walkPress(call->setButton());
        if (call->entry() && call->entry()->isVisible() && call->entry()->isEnabled()) {
            call->entry()->setTime(walk_values::time(r));
            QCoreApplication::processEvents();
        }
        if (d.generalCall)
            picked.append({QStringLiteral("general_call"), d.generalCall->toString(QStringLiteral("HH:mm"))});
    }
    if (QComboBox *zone = composer->timezonePicker(); zone && zone->count() > 0 && (all || r.chance(20))) {
        if (walkChoose(zone, r.below(zone->count())) && !d.timezone.isEmpty())
            picked.append({QStringLiteral("timezone"), d.timezone});
    }
    return picked;
}

void CallSheetWalkStore::noteTyped(const QList<std::pair<QString, QString>> &typed)
{
    if (!m_opened)
        m_opened = Opened{step(), m_state.sheetMode ? m_state.sheetMode->sheetId : std::nullopt, {}, {}};
    for (const auto &[column, value] : typed) {
        if (!m_opened->before.contains(column) && m_typedFrom.contains(column))
            m_opened->before.insert(column, m_typedFrom.value(column));
        // Typed back to what it held as the composer opened: the save leaves
        // it to the stored sheet, as a value typed as it was.
        const bool back = m_opened->before.contains(column) && m_opened->before.value(column) == value;
        bool replaced = false;
        for (auto &field : m_opened->fields) {
            if (field.first == column) {
                field.second = value;
                replaced = true;
            }
        }
        if (back)
            m_opened->fields.removeIf([name = column](const auto &field) { return field.first == name; });
        else if (!replaced)
            m_opened->fields.append({column, value});
    }
    m_typedFrom.clear();
}

CallSheetComposerView *CallSheetWalkStore::composerShown()
{
    if (!m_state.sheetMode) {
        m_composer.reset();
        return nullptr;
    }
    if (!m_composer) {
        m_composer = std::make_unique<CallSheetComposerView>(m_state, tenantContext(), m_state.appState());
        showOverPage(*m_composer, QSize(1200, 800));
    }
    return m_composer.get();
}

QCoro::Task<bool> CallSheetWalkStore::openComposerOn(QUuid id)
{
    const std::optional<CallSheetRead> sheet = m_state.sheetWithId(id);
    if (!sheet || sheet->isCancelled())
        co_return false;
    const int at = step();
    QCoro::Task<CallSheetDetailView *> showing = pageDetail(id);
    CallSheetDetailView *detail = co_await std::move(showing);
    if (!detail || step() != at)
        co_return false;
    QAction *entry = detail->menuAction(QStringLiteral("Edit call sheet\u2026"));
    const bool pressed = entry ? walkPick(entry, *detail->actionsButton())
                               : detail->mainButton()->text() == QLatin1String("[ EDIT DRAFT ]")
                                     && walkPress(detail->mainButton());
    if (!pressed)
        co_return false;
    // A composer opened afresh: what was typed in another is not this one's.
    // Noted as the press goes through, not once the opening lands: an opening
    // held past its step lands as the walk goes on, and a save the settle
    // presses then, or what a later step types, is this composer's.
    m_composer.reset();
    m_opened = Opened{step(), id, {}, {}};
    // The opening reads the crew and the dietary needs first: a read that
    // fails says so in the store's save error, one held keeps the step out.
    const std::optional<QString> before = m_state.saveError;
    while (!(m_state.sheetMode && m_state.sheetMode->sheetId == id)) {
        if (m_state.saveError == QLatin1String(CallSheetState::kCrewUnreadText) && m_state.saveError != before)
            co_return false;
        if (step() != at && m_standIn.suspendedRequests().isEmpty())
            co_return false;
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
    co_return composerShown() != nullptr && step() == at;
}

QCoro::Task<void> CallSheetWalkStore::composerNew(WalkRandom &r, bool all)
{
    // The page's "[ + NEW ]" menu and its "New call sheet…" (none while a
    // sheet stands over the page, or the entry is off).
    if (!walkPick(m_page->newCallSheetAction(), *m_page->newDocumentButton()) || !m_state.sheetMode
        || m_state.sheetMode->sheetId)
        co_return;
    ++m_createIntents;
    m_composer.reset();
    if (!composerShown())
        co_return;
    m_opened = Opened{step(), std::nullopt, {}, {}};
    noteTyped(typeIntoComposer(r, true, all));
    const bool typeOn = !all && r.chance(50);
    QCoro::Task<void> pressing = composerPressTyping(typeOn ? &r : nullptr);
    co_await std::move(pressing);
}

QCoro::Task<void> CallSheetWalkStore::composerType(WalkRandom &r)
{
    noteTyped(typeIntoComposer(r, false));
    co_return;
}

QCoro::Task<void> CallSheetWalkStore::pressEdited(WalkRandom &r)
{
    if (!retryOffered())
        co_return;
    noteTyped(typeIntoComposer(r, true));
    QCoro::Task<void> pressing = composerPressTyping(nullptr);
    co_await std::move(pressing);
}

QCoro::Task<void> CallSheetWalkStore::typeDraft(WalkRandom &r)
{
    if (!onPage() || !walkPick(m_page->newCallSheetAction(), *m_page->newDocumentButton()) || !m_state.sheetMode
        || m_state.sheetMode->sheetId)
        co_return;
    ++m_createIntents;
    m_composer.reset();
    CallSheetComposerView *composer = composerShown();
    if (!composer)
        co_return;
    m_opened = Opened{step(), std::nullopt, {}, {}};
    QString label;
    for (const auto &[name, column] : composerFields()) {
        if (column == QLatin1String("production_title"))
            label = name;
    }
    LORLabeledField *field = composer->field(label);
    QPointer<QLineEdit> line = field ? field->field() : nullptr;
    if (!line || !line->isEnabled())
        co_return;
    const QString before = line->text();
    line->setFocus();
    line->selectAll();
    QCoro::Task<void> typing = walkTypeSlowly(line.data(), QStringLiteral("Draft ") + walk_values::name(r, 24).replace(u'\n', u' '));
    co_await std::move(typing);
    if (!line || line->text() == before)
        co_return;
    m_typedFrom.insert(QStringLiteral("production_title"), before);
    noteTyped({{QStringLiteral("production_title"), line->text()}});
    m_draft = line->text();
}

void CallSheetWalkStore::checkDraft(WalkChecks &checks)
{
    if (!m_draft)
        return;
    const QString typed = *std::exchange(m_draft, std::nullopt);
    if (!m_state.sheetMode || m_state.sheetMode->sheetId) {
        checks.fail(WalkRule::inputKept, QStringLiteral("the new sheet's first draft \"%1\" is gone").arg(typed));
        return;
    }
    checks.expect(WalkRule::inputKept, m_state.draft.productionTitle == typed,
                  QStringLiteral("the new sheet's first draft \"%1\" reads \"%2\"").arg(typed, m_state.draft.productionTitle));
}

QCoro::Task<void> CallSheetWalkStore::composerPress()
{
    QCoro::Task<void> pressing = composerPressTyping(nullptr);
    co_await std::move(pressing);
}

QCoro::Task<void> CallSheetWalkStore::composerPressTyping(WalkRandom *typeOn, bool twice, bool another)
{
    if (!composerShown() || m_state.saving)
        co_return;
    DeskButtonChrome *button = another ? m_composer->makeAnotherButton() : m_composer->primaryButton();
    if (!button || !button->isEnabled() || !button->isVisible())
        co_return;
    Outcome outcome;
    outcome.step = step();
    // What the store says the composer edits now.
    outcome.sheet = m_state.sheetMode->sheetId;
    outcome.fields = m_opened ? m_opened->fields : QList<std::pair<QString, QString>>{};
    outcome.ledgerFrom = ledger().answered.size();
    const int opened = m_opened ? m_opened->step : step();
    // Made anew by the operator's own answer: a second sheet started.
    if (another)
        ++m_createIntents;
    const int created = madeCount();
    const std::optional<QUuid> selectedAtPress = m_state.selectedCallSheetId;
    noteOperatorWrite(outcome.sheet, outcome.fields, opened);
    const QList<localbackend::HttpRequest> before = m_standIn.requests();
    if (outcome.sheet)
        m_sheetSavePressed = std::pair{lower(*outcome.sheet), before.isEmpty() ? 0 : before.last().id};
    if (twice)
        walkPressTwice(button);
    else
        walkPress(button);
    const bool started = m_state.saving;
    if (typeOn && started && m_composer)
        noteTyped(typeIntoComposer(*typeOn, false));
    while (m_state.saving) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
    if (step() != outcome.step) {
        // Held past its step: what the composer shows now may be a later
        // press's, so this one is judged by rule 1 alone. Its end selects
        // the sheet it made, which the list scrolls to by right.
        if (m_state.selectedCallSheetId != selectedAtPress && m_state.selectedCallSheetId
            && !m_known.contains(lower(*m_state.selectedCallSheetId)))
            m_ownSelectionStep = step();
        if (!m_state.sheetMode)
            m_composer.reset();
        co_return;
    }
    if (!started) {
        // Refused before it went out: what it says is the store's own.
        if (m_state.saveError)
            outcome.shown = shownOfSheetSave(m_state.saveError);
    } else if (!m_state.sheetMode || CallSheetState::saysCrewNotSaved(m_state.saveError)
               || (!m_state.saveError && m_state.sheetMode->sheetId)) {
        // Closed as saved, saved without its crew, or saved and kept open
        // with what was typed on meanwhile.
        outcome.shown = ShownOutcome::success();
    } else if (m_state.saveError) {
        outcome.shown = shownOfSheetSave(m_state.saveError);
    }
    if (outcome.shown.kind == ShownOutcome::Kind::success && !outcome.sheet) {
        // The sheet it made, or the one an earlier create left unclear
        // made: the press's check found it, and the store selects it.
        const auto madeInTheWalk = [this](const std::optional<QUuid> &id) {
            return id && rowWithId(m_documents->callSheets, lower(*id)) && !m_known.contains(lower(*id));
        };
        if (m_state.sheetMode && m_state.sheetMode->sheetId)
            outcome.sheet = m_state.sheetMode->sheetId;
        else if (madeCount() > created || madeInTheWalk(m_state.selectedCallSheetId))
            outcome.sheet = m_state.selectedCallSheetId;
    }
    // What was typed last, during the save too, is what the fields must still hold.
    outcome.stillTyped = outcome.shown.kind == ShownOutcome::Kind::success
        || draftHolds(m_opened ? m_opened->fields : outcome.fields);
    keepUnsentOpen(outcome);
    if (!outcome.fields.isEmpty() && outcome.shown.kind == ShownOutcome::Kind::success && outcome.sheet)
        noteOperatorWrite(outcome.sheet, outcome.fields, opened);
    outcome.ledgerTo = ledger().answered.size();
    m_outcomes.push_back(outcome);
    if (!m_state.sheetMode)
        m_composer.reset();
}

QCoro::Task<void> CallSheetWalkStore::pressKeepMatching()
{
    if (!composerShown() || m_state.saving)
        co_return;
    OrvoSecondaryButton *button = m_composer->keepMatchingButton();
    if (!button || !button->isEnabled() || !button->isVisible())
        co_return;
    Kept kept{step(), ledger().answered.size(), 0, std::nullopt, false, {}, false};
    // The crew typed, which the kept sheet takes on when the composer then
    // closes (nothing typed since the lost create: what it sent).
    std::vector<CallSheetTeamRow> typed;
    for (const CallSheetTeamRow &row : m_state.draft.team) {
        if (row.isFilled())
            typed.push_back(row);
    }
    if (!walkPress(button))
        co_return;
    while (m_state.saving) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
    kept.ledgerTo = ledger().answered.size();
    kept.crewFailed = m_state.saveError.has_value();
    if (!m_state.sheetMode)
        kept.crew = std::move(typed);
    // Left open on the kept sheet, the composer shows that sheet with what was
    // typed since the lost create over it: a field it no longer shows as typed
    // is no claim of the next save.
    if (m_state.sheetMode && m_opened) {
        QList<std::pair<QString, QString>> shown;
        for (const auto &field : m_opened->fields) {
            if (draftHolds({field}))
                shown.append(field);
        }
        m_opened->fields = shown;
    }
    kept.selected = m_state.selectedCallSheetId;
    kept.composerOpen = m_state.sheetMode && !m_state.sheetMode->sheetId;
    m_kept.push_back(kept);
    // The sheet kept is selected by the operator's own answer.
    if (kept.selected)
        m_ownSelectionStep = step();
    if (!m_state.sheetMode)
        m_composer.reset();
}

QCoro::Task<void> CallSheetWalkStore::chooseMatching()
{
    if (!m_state.matchingSheetOffered() || m_state.saving)
        co_return;
    QCoro::Task<void> choosing = step() % 2 ? pressKeepMatching() : composerPressTyping(nullptr, false, true);
    co_await std::move(choosing);
}

void CallSheetWalkStore::checkKept(WalkChecks &checks)
{
    for (const Kept &kept : std::exchange(m_kept, {})) {
        const QString what = QStringLiteral("the matching sheet kept at step %1").arg(kept.step);
        for (std::size_t i = kept.ledgerFrom; i < kept.ledgerTo; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            checks.expect(WalkRule::once, a.path != kCreate || a.status < 200 || a.status >= 300,
                          what + QStringLiteral(": a new sheet was made as well"));
        }
        checks.expect(WalkRule::shownIsTrue, !kept.composerOpen, what + QStringLiteral(": the composer still offers a new sheet"));
        checks.expect(WalkRule::shownIsTrue, kept.selected && rowWithId(m_documents->callSheets, lower(*kept.selected)),
                      what + QStringLiteral(": no sheet the stand-in holds is selected"));
        if (!kept.selected)
            continue;
        const QString sheet = lower(*kept.selected);
        // The colleague's crew on the kept sheet stays as they left it.
        const auto theirs = m_colleagueSheetCrew.constFind(sheet);
        if (theirs != m_colleagueSheetCrew.cend()) {
            const QJsonObject *row = rowWithId(m_documents->recipients, theirs->value("id").toString().toLower());
            checks.expect(WalkRule::nothingLost, row && row->value("status").toString() == QLatin1String("active"),
                          what + QStringLiteral(": the colleague's crew row on it is gone"));
            for (const char *column : {"full_name", "email", "personal_note"}) {
                checks.expect(WalkRule::nothingLost, row && row->value(column) == theirs->value(column),
                              what + QStringLiteral(": the colleague's crew row's %1 was written over").arg(column));
            }
        }
        // And the crew the operator sent is on it, each person on their slot.
        if (kept.crewFailed)
            continue;
        for (const CallSheetTeamRow &sent : kept.crew) {
            bool found = false;
            for (const QJsonObject &row : m_documents->recipients) {
                if (row.value("call_sheet_id").toString().toLower() != sheet
                    || row.value("status").toString() != QLatin1String("active")
                    || row.value("role_key").toString() != sent.key || row.value("slot_index").toInteger() != sent.slot)
                    continue;
                found = found || (sent.email.trimmed().isEmpty() ? walkHoldsText(row.value("full_name"), sent.name)
                                                                 : walkHoldsText(row.value("email"), sent.email));
            }
            checks.expect(WalkRule::shownIsTrue, found,
                          what + QStringLiteral(": the operator's %1 on %2 is not on it").arg(sent.name, sent.slotKey()));
        }
    }
}

} // namespace orvo::test::callsheet_walk
