// The Story documents walk's moves on the call sheet (opened, typed, saved)
// and the letter (opened, issued), and CHECK on a save left unclear.
#include "StoryDocumentWalkStore.h"

#include "publishing/WalkPressQuiet.h"

#include <QMenu>
#include <QToolButton>

namespace orvo::test::story_document_walk {

// The section's "[ PREPARE ]" → "Call Sheet" (the day's designated draft
// while it is one), or a listed draft's "[ OPEN DRAFT ]"; typed and saved on
// the composer's store (its screen is not shown here, see operatorActions).
QCoro::Task<void> StoryDocumentWalkStore::openSheet(WalkRandom &r, bool continuing)
{
    const bool held = m_t.store->editor().has_value();
    // The day's choice continues its designated draft; without one it
    // starts a sheet, counted as pressed (an opening held back may end only
    // after a later step saved it).
    const bool starts = !continuing && !dayDraft();
    const bool made = continuing ? pressSection(QStringLiteral("[ OPEN DRAFT ]")) : pickPrepare(QStringLiteral("Call Sheet"));
    if (made && starts && !held)
        ++m_sheetIntents;
    QCoro::Task<void> opening = pressed(made);
    co_await std::move(opening);
    if (!made)
        co_return;
    const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
    if (!held && editor && editor->sheet) {
        m_typed.clear();
        m_typedAt = step();
    }
    if (!sheetEditing())
        co_return;
    typeSheet(r, !continuing);
    QCoro::Task<void> saving = saveSheet(false);
    co_await std::move(saving);
}

bool StoryDocumentWalkStore::pickPrepare(const QString &item)
{
    QToolButton *prepare = m_t.section->prepareButton();
    QMenu *menu = m_t.section->prepareMenu();
    if (!prepare || !menu)
        return false;
    QAction *found = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == item)
            found = action;
    }
    return walkPick(found, *prepare);
}

bool StoryDocumentWalkStore::pressReview(const QString &caption)
{
    QWidget *review = m_t.host->reviewPanel();
    return review && walkPress(walkButton(*review, caption));
}

bool StoryDocumentWalkStore::pressSection(const QString &caption)
{
    return walkPress(walkButton(*m_t.section, caption));
}

QCoro::Task<void> StoryDocumentWalkStore::untilQuiet()
{
    return untilPressQuiet([store = m_t.store.get()] { return store->busy(); }, m_t.runs.manager().client().network(),
                           &m_t.keychain.inner);
}

QCoro::Task<void> StoryDocumentWalkStore::pressed(bool made)
{
    if (!made)
        co_return;
    QCoro::Task<void> quiet = untilQuiet();
    co_await std::move(quiet);
}

void StoryDocumentWalkStore::typeSheet(WalkRandom &r, bool all)
{
    CallSheetDraft &d = m_t.composer().draft;
    const auto note = [this](const QString &column, const QString &value) {
        for (auto &field : m_typed) {
            if (field.first == column) {
                field.second = value;
                return;
            }
        }
        m_typed.append({column, value});
    };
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
        if (!all && !r.chance(40))
            continue;
        const QString value = f.required ? walk_values::name(r) : walk_values::text(r);
        d.*(f.field) = value;
        note(QString::fromLatin1(f.column), value);
    }
    if (all || r.chance(40)) {
        d.productionDate = walk_values::date(r);
        note(QStringLiteral("production_date"), d.productionDate->toString(Qt::ISODate));
        // Chosen in the composer: the date now counts as confirmed.
        m_t.composer().contextualDateConfirmed = true;
    }
    if (all || r.chance(40)) {
        d.generalCall = walk_values::time(r);
        note(QStringLiteral("general_call"), d.generalCall->toString(QStringLiteral("HH:mm")));
    }
    if (all || r.chance(30)) {
        d.timezone = walk_values::zone(r);
        note(QStringLiteral("timezone"), d.timezone);
    }
    emit m_t.composer().changed();
}

ShownOutcome StoryDocumentWalkStore::sheetShown(bool saved) const
{
    const StoryDocumentState &store = *m_t.store;
    const std::optional<StoryDocumentEditor> &editor = store.editor();
    const QString notice = store.notice().value_or(QString());
    if (saved || (!editor && notice == kSheetSaved))
        return ShownOutcome::success();
    if (editor && editor->saved)
        return ShownOutcome::success();
    if (editor && editor->operation)
        return ShownOutcome::unclear(notice);
    const QString error = m_t.composer().saveError.value_or(notice);
    return error.isEmpty() ? ShownOutcome{} : ShownOutcome::failure(error);
}

// The composer's save button: the call-sheet store's save, which hands the
// sheet to the Story's store through its submit hook.
QCoro::Task<void> StoryDocumentWalkStore::saveSheet(bool twice)
{
    if (!sheetEditing() || !m_t.composer().sheetMode)
        co_return;
    const std::optional<QUuid> documentId = m_t.store->editor()->documentId;
    WalkRecordBook::Press press = m_book.begin(QStringLiteral("sheet"), documentId ? lowerUuidText(*documentId) : QString(),
                                               QStringLiteral("sheet save"), step(), m_typedAt, m_typed, ledger());
    const int started = ++m_pressesStarted;
    ++m_pressesOut;
    m_sheetPresses.push_back({started, press.id, m_typed});
    press.isItsWrite = [](const WalkLedger::Answered &a) { return a.path == kSave; };
    const QString title = m_t.composer().draft.productionTitle;
    const CallSheetState::SheetMode mode = *m_t.composer().sheetMode;
    QCoro::Task<bool> first = m_t.composer().save(StoryDocumentWalkTest::tenant(), mode);
    std::optional<QCoro::Task<bool>> second;
    if (twice)
        second.emplace(m_t.composer().save(StoryDocumentWalkTest::tenant(), mode));
    const bool saved = co_await std::move(first);
    if (second) {
        const bool again = co_await std::move(*second);
        (void)again;
    }
    press.shown = sheetShown(saved);
    if (press.shown.kind == ShownOutcome::Kind::success && press.id.isEmpty()) {
        // The sheet this save made: the answered save's operation names it.
        for (std::size_t i = press.ledgerFrom; i < ledger().answered.size() && press.id.isEmpty(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path != kSave || a.status < 200 || a.status >= 300
                || a.body.value("p_kind").toString() == QLatin1String("lor"))
                continue;
            const QString operation = a.body.value("p_operation_id").toString().toLower();
            press.id = m_t.data->results.value(operation).value("document_id").toString().toLower();
        }
    }
    if (press.shown.kind != ShownOutcome::Kind::success) {
        const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
        press.stillTyped = (m_t.held->composerOpen() && m_t.composer().draft.productionTitle == title)
            || (editor && editor->sheet && editor->sheet->productionTitle == title);
    } else {
        m_typed.clear(); // the next sheet starts afresh
    }
    // A later save of the same sheet begun before this one ended wins the
    // fields it sent by right.
    for (const SheetPress &later : m_sheetPresses) {
        if (later.started <= started || later.id != press.id || press.id.isEmpty())
            continue;
        for (const auto &sent : later.fields) {
            const QString column = sent.first;
            press.fields.erase(std::remove_if(press.fields.begin(), press.fields.end(),
                                              [&column](const auto &field) { return field.first == column; }),
                               press.fields.end());
        }
    }
    m_book.land(std::move(press), ledger());
    --m_pressesOut;
}

// The section's "[ PREPARE ]" → "Letter of Responsibility"; the letter
// typed (every field its save sends that the operator types) and issued on
// the composer's store (its screen is not shown here, see operatorActions).
QCoro::Task<void> StoryDocumentWalkStore::openLetter(WalkRandom &r)
{
    const QString title = walk_values::name(r);
    const QString bearer = walk_values::name(r);
    const QString body = walk_values::text(r, 0, false);
    // Counted as pressed: an opening held back may end only after a later
    // step issued the letter.
    const bool made = pickPrepare(QStringLiteral("Letter of Responsibility"));
    m_intents += made ? 1 : 0;
    QCoro::Task<void> opening = pressed(made);
    co_await std::move(opening);
    if (!editing())
        co_return;
    m_t.letters.typed.projectTitle = title;
    m_t.letters.typed.bearerName = bearer;
    if (!body.trimmed().isEmpty())
        m_t.letters.typed.bodyText = body;
    QCoro::Task<void> issuing = issue();
    co_await std::move(issuing);
}

ShownOutcome StoryDocumentWalkStore::shown() const
{
    const StoryDocumentState &store = *m_t.store;
    const QString notice = store.notice().value_or(QString());
    if (!store.editor())
        return notice.startsWith(QLatin1String("Letter issued.")) ? ShownOutcome::success() : ShownOutcome::failure(notice);
    if (store.editor()->saved)
        return ShownOutcome::success();
    if (store.editor()->operation)
        return ShownOutcome::unclear(notice);
    return notice.isEmpty() ? ShownOutcome{} : ShownOutcome::failure(notice);
}

// The composer's issue, as the letter store runs its submit hook.
QCoro::Task<void> StoryDocumentWalkStore::issue()
{
    if (!editing())
        co_return;
    Press press;
    press.step = step();
    press.ledgerFrom = ledger().answered.size();
    for (const QJsonObject &result : m_t.data->results)
        press.resultsBefore += result.value("kind").toString() == QLatin1String("lor");
    press.title = m_t.letters.typed.projectTitle;
    try {
        QCoro::Task<QUuid> issuing = m_t.store->submitLetter(m_t.letters.typed, *m_t.letters.shownMode);
        co_await std::move(issuing);
    } catch (...) {
        // The composer shows the failure; the store keeps what it needs.
    }
    press.ledgerTo = ledger().answered.size();
    press.shown = shown();
    if (press.shown.kind != ShownOutcome::Kind::success) {
        const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
        press.stillTyped = editor && editor->letter && editor->letter->projectTitle == press.title;
    }
    m_presses.push_back(press);
}

// The page's "[ CHECK SAVE ]".
QCoro::Task<void> StoryDocumentWalkStore::check()
{
    QCoro::Task<void> checking = pressed(pressReview(QStringLiteral("[ CHECK SAVE ]")));
    co_await std::move(checking);
}

} // namespace orvo::test::story_document_walk
