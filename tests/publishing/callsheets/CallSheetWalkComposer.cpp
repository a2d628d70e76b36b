// The call-sheet walk's composer on screen: a sheet drawn, typed into key by
// key, typed on while its save runs, and saved with its own button.
#include "publishing/callsheets/CallSheetWalkStore.h"

namespace orvo::test::callsheet_walk {

QList<std::pair<QString, QString>> CallSheetWalkStore::drawSheet(WalkRandom &r, bool all)
{
    QList<std::pair<QString, QString>> drawn;
    CallSheetDraft &d = m_state.draft;
    struct TextField
    {
        const char *column;
        QString CallSheetDraft::*field;
        bool required;
    };
    static const TextField kTexts[] = {
        {"production_title", &CallSheetDraft::productionTitle, true},
        {"unit_label", &CallSheetDraft::unitLabel, false},
        {"client_name", &CallSheetDraft::clientName, false},
        {"location_name", &CallSheetDraft::locationName, false},
        {"location_address", &CallSheetDraft::locationAddress, false},
        {"location_notes", &CallSheetDraft::locationNotes, false},
        {"hospital_name", &CallSheetDraft::hospitalName, false},
        {"hospital_phone", &CallSheetDraft::hospitalPhone, false},
        {"weather_note", &CallSheetDraft::weatherNote, false},
        {"general_notes", &CallSheetDraft::generalNotes, false},
    };
    for (const TextField &f : kTexts) {
        if (!all && !f.required && !r.chance(40))
            continue;
        if (!all && f.required && !r.chance(60))
            continue;
        const QString value = f.required ? walk_values::name(r) : walk_values::text(r);
        // A value as it was is no change.
        if (d.*(f.field) != value)
            drawn.append({QString::fromLatin1(f.column), value});
        d.*(f.field) = value;
    }
    if (all || r.chance(50)) {
        const QDate day = walk_values::date(r);
        if (d.productionDate != day)
            drawn.append({QStringLiteral("production_date"), day.toString(Qt::ISODate)});
        d.productionDate = day;
    }
    if (all || r.chance(50)) {
        const QTime call = walk_values::time(r);
        if (d.generalCall != call)
            drawn.append({QStringLiteral("general_call"), call.toString(QStringLiteral("HH:mm"))});
        d.generalCall = call;
    }
    if (all || r.chance(40)) {
        const QString zone = walk_values::zone(r);
        if (d.timezone != zone)
            drawn.append({QStringLiteral("timezone"), zone});
        d.timezone = zone;
    }
    return drawn;
}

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

QList<std::pair<QString, QString>> CallSheetWalkStore::typeIntoComposer(WalkRandom &r, bool title)
{
    QList<std::pair<QString, QString>> typed;
    for (const auto &[label, column] : composerFields()) {
        const bool isTitle = column == QLatin1String("production_title");
        if (!(isTitle && title) && !r.chance(35))
            continue;
        LORLabeledField *field = m_composer->field(label);
        if (!field || !field->field())
            continue;
        QLineEdit *line = field->field();
        walkTypeInto(line, isTitle ? walk_values::name(r) : walk_values::text(r));
        typed.append({column, line->text()});
    }
    return typed;
}

void CallSheetWalkStore::noteTyped(const QList<std::pair<QString, QString>> &typed)
{
    if (!m_opened)
        m_opened = Opened{step(), m_state.sheetMode ? m_state.sheetMode->sheetId : std::nullopt, {}};
    for (const auto &[column, value] : typed) {
        bool replaced = false;
        for (auto &field : m_opened->fields) {
            if (field.first == column) {
                field.second = value;
                replaced = true;
            }
        }
        if (!replaced)
            m_opened->fields.append({column, value});
    }
}

QCoro::Task<void> CallSheetWalkStore::composerNew(WalkRandom &r)
{
    m_state.beginCreate();
    ++m_createIntents;
    m_composer = std::make_unique<CallSheetComposerView>(m_state, tenantContext(), m_state.appState());
    m_composer->show();
    m_opened = Opened{step(), std::nullopt, {}};
    noteTyped(typeIntoComposer(r, true));
    const bool typeOn = r.chance(50);
    QCoro::Task<void> pressing = composerPressTyping(typeOn ? &r : nullptr);
    co_await std::move(pressing);
}

QCoro::Task<void> CallSheetWalkStore::composerType(WalkRandom &r)
{
    noteTyped(typeIntoComposer(r, false));
    co_return;
}

QCoro::Task<void> CallSheetWalkStore::composerPress()
{
    QCoro::Task<void> pressing = composerPressTyping(nullptr);
    co_await std::move(pressing);
}

QCoro::Task<void> CallSheetWalkStore::composerPressTyping(WalkRandom *typeOn)
{
    if (!composerOpen() || m_state.saving)
        co_return;
    DeskButtonChrome *button = m_composer->primaryButton();
    if (!button || !button->isEnabled() || !button->isVisible())
        co_return;
    Outcome outcome;
    outcome.step = step();
    // What the store says the composer edits now.
    outcome.sheet = m_state.sheetMode->sheetId;
    outcome.fields = m_opened ? m_opened->fields : QList<std::pair<QString, QString>>{};
    outcome.ledgerFrom = ledger().answered.size();
    const int opened = m_opened ? m_opened->step : step();
    const int created = madeCount();
    noteOperatorWrite(outcome.sheet, outcome.fields, opened);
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
        // press's, so this one is judged by rule 1 alone.
        if (!m_state.sheetMode)
            m_composer.reset();
        co_return;
    }
    if (!started) {
        // Refused before it went out: what it says is the store's own.
        if (m_state.saveError)
            outcome.shown = shownFromErrorText(m_state.saveError);
    } else if (!m_state.sheetMode || m_state.saveError == QLatin1String(CallSheetState::kCrewNotSavedText)
               || (!m_state.saveError && m_state.sheetMode->sheetId)) {
        // Closed as saved, saved without its crew, or saved and kept open
        // with what was typed on meanwhile.
        outcome.shown = ShownOutcome::success();
    } else if (m_state.saveError) {
        outcome.shown = shownFromErrorText(m_state.saveError);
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

} // namespace orvo::test::callsheet_walk
