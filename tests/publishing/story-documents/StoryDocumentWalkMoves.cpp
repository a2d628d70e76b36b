// The Story documents walk's moves on the call sheet (opened, typed, saved)
// and the letter (opened, typed, issued) in their composers on the Story's
// document page, and CHECK on a save left unclear.
#include "StoryDocumentWalkStore.h"

#include "publishing/StoryComposerWalk.h"

#include "publishing/story-documents/StoryDocumentState.h"

#include "design/controls/AddressAutocompleteField.h"
#include "design/document/DocumentKit.h"
#include "backend/TovelSessionGate.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <utility>

namespace orvo::test::story_document_walk {

// The section's "[ PREPARE ]" → "Call Sheet" (the day's designated draft
// while it is one), or a listed draft's "[ OPEN DRAFT ]"; typed in its
// composer on the page and saved with the composer's own button.
QCoro::Task<void> StoryDocumentWalkStore::openSheet(WalkRandom &r, bool continuing)
{
    QCoro::Task<bool> up = documentsUp();
    if (!co_await std::move(up))
        co_return;
    const bool held = editor().has_value();
    // The day's choice continues its designated draft; without one it
    // starts a sheet, counted as pressed (an opening held back may end only
    // after a later step saved it).
    const bool starts = !continuing && !dayDraft();
    const bool made = continuing ? pressSection(QStringLiteral("[ OPEN DRAFT ]")) : pickPrepare(QStringLiteral("Call Sheet"));
    if (made && starts && !held)
        ++m_sheetIntents;
    const int pressedAt = step();
    QCoro::Task<void> opening = pressed(made);
    co_await std::move(opening);
    if (!made)
        co_return;
    const std::optional<StoryDocumentEditor> &editor = this->editor();
    if (!held && editor && editor->sheet) {
        m_typed.clear();
        m_typedAt = step();
    }
    // An opening held back past its step: the operator has moved on and
    // types into the composer by later steps, not over them.
    if (!sheetEditing() || step() != pressedAt)
        co_return;
    typeSheet(r, !continuing);
    QCoro::Task<void> saving = saveSheet(false, false);
    co_await std::move(saving);
}

bool StoryDocumentWalkStore::pickPrepare(const QString &item)
{
    StoryDocumentsSection *shown = section();
    QToolButton *prepare = shown ? shown->prepareButton() : nullptr;
    QMenu *menu = shown ? shown->prepareMenu() : nullptr;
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
    StoryDocumentHost *page = host();
    QWidget *review = page ? page->reviewPanel() : nullptr;
    return review && walkPress(walkButton(*review, caption));
}

bool StoryDocumentWalkStore::pressSection(const QString &caption)
{
    StoryDocumentsSection *shown = section();
    return shown && walkPress(walkButton(*shown, caption));
}

QCoro::Task<void> StoryDocumentWalkStore::untilQuiet()
{
    // What was out as the press began (a read held back) is another move's.
    // Under the shell's cover (a first draft's press as the session ends)
    // what the press opens cannot come now: a read held for a later release
    // is no reason to wait.
    return m_screen.untilEndedOrQuiet(
        [this] {
            const QWidget *desk = m_screen.deskView();
            return desk && walkShellCovered(*desk);
        },
        {}, [this] { return docsBusy(); });
}

QCoro::Task<void> StoryDocumentWalkStore::pressed(bool made)
{
    if (!made)
        co_return;
    QCoro::Task<void> quiet = untilQuiet();
    co_await std::move(quiet);
}

// The composer's fields its save sends, by the label the operator reads,
// with the column each is stored in.
static const std::pair<const char *, const char *> kSheetFields[] = {
    {"Title", "production_title"},
    {"Unit", "unit_label"},
    {"Client", "client_name"},
    {"Location name", "location_name"},
    {"Location notes", "location_notes"},
    {"Hospital", "hospital_name"},
    {"Hospital phone", "hospital_phone"},
    {"Weather note", "weather_note"},
};

// What the composer shows of every field its save sends, by column.
WalkFields StoryDocumentWalkStore::sheetFieldsShown() const
{
    WalkFields shown;
    CallSheetComposerView *composer = sheetComposer();
    if (!composer)
        return shown;
    for (const auto &[label, column] : kSheetFields) {
        if (LORLabeledField *field = composer->field(QString::fromLatin1(label)); field && field->field())
            shown.append({QString::fromLatin1(column), field->field()->text()});
    }
    if (AddressAutocompleteField *address = composer->mainAddress(); address && address->lineEdit())
        shown.append({QStringLiteral("location_address"), address->lineEdit()->text()});
    if (QPlainTextEdit *notes = composer->notes())
        shown.append({QStringLiteral("general_notes"), notes->toPlainText()});
    // What the composer wrote of its pickers is what the save sends.
    const CallSheetDraft &d = sheetStore()->draft;
    if (d.productionDate)
        shown.append({QStringLiteral("production_date"), d.productionDate->toString(Qt::ISODate)});
    if (d.generalCall)
        shown.append({QStringLiteral("general_call"), d.generalCall->toString(QStringLiteral("HH:mm"))});
    if (!d.timezone.isEmpty())
        shown.append({QStringLiteral("timezone"), d.timezone});
    return shown;
}

// Every field of the composer on the page typed key by key (`all`), or some
// of them; what changed is noted under its column.
void StoryDocumentWalkStore::typeSheet(WalkRandom &r, bool all)
{
    CallSheetComposerView *composer = sheetComposer();
    if (!composer)
        return;
    const WalkFields before = sheetFieldsShown();
    if (all) {
        walkTypeIntoComposer(*composer, r);
        walkFillBlanksUntilOn(*composer, composer->primaryButton(), r);
    } else {
        QList<QPointer<QWidget>> fields;
        for (QWidget *field : walkFields(*composer))
            fields.append(field);
        for (const QPointer<QWidget> &field : fields) {
            if (field && r.chance(30))
                walkTypeIntoField(field, walk_values::text(r));
        }
    }
    noteSheetTyped(before);
}

void StoryDocumentWalkStore::noteSheetTyped(const WalkFields &before)
{
    for (const auto &field : sheetFieldsShown()) {
        const QString &column = field.first;
        const QString &value = field.second;
        const auto was = std::find_if(before.cbegin(), before.cend(), [&column](const auto &f) { return f.first == column; });
        if (was != before.cend() && was->second == value)
            continue;
        const auto at = std::find_if(m_typed.begin(), m_typed.end(), [&column](const auto &f) { return f.first == column; });
        if (at != m_typed.end())
            at->second = value;
        else
            m_typed.append({column, value});
    }
}

ShownOutcome StoryDocumentWalkStore::sheetShown() const
{
    const StoryDocumentState *store = docs();
    if (!store)
        return {};
    const std::optional<StoryDocumentEditor> &editor = store->editor();
    const QString notice = store->notice().value_or(QString());
    if (!editor && notice == kSheetSaved)
        return ShownOutcome::success();
    if (editor && editor->saved)
        return ShownOutcome::success();
    if (editor && editor->operation)
        return ShownOutcome::unclear(notice);
    const CallSheetState *sheets = sheetStore();
    const QString error = sheets && sheets->saveError ? *sheets->saveError : notice;
    return error.isEmpty() ? ShownOutcome{} : ShownOutcome::failure(error);
}

// The composer's own save button, pressed once or twice, then Escape or
// its close while the save runs (`leave`).
QCoro::Task<void> StoryDocumentWalkStore::saveSheet(bool twice, bool leave)
{
    CallSheetComposerView *composer = sheetComposer();
    if (!sheetEditing() || !composer)
        co_return;
    const QPointer<QAbstractButton> button(composer->primaryButton());
    const std::optional<QUuid> documentId = editor()->documentId;
    const QString title = sheetStore()->draft.productionTitle;
    WalkRecordBook::Press press = m_book.begin(QStringLiteral("sheet"), documentId ? lowerUuidText(*documentId) : QString(),
                                               QStringLiteral("sheet save"), step(), m_typedAt, m_typed, ledger());
    // A press the button refuses has no outcome.
    if (!(twice ? walkPressTwice(button) > 0 : walkPress(button)))
        co_return;
    const int started = ++m_pressesStarted;
    ++m_pressesOut;
    m_sheetPresses.push_back({started, press.id, press.fields});
    press.isItsWrite = [](const WalkLedger::Answered &a) { return a.path == kSave; };
    if (leave)
        leaveMidSend(*composer);
    bool stillTyped = true;
    QCoro::Task<void> sending = untilSent(button, [this, &press, &stillTyped, &title] {
        press.shown = sheetShown();
        const std::optional<StoryDocumentEditor> &editor = this->editor();
        const CallSheetState *sheets = sheetStore();
        // A title typed on a later step while this save was out is what the
        // composer holds by right: the input kept is the last typed.
        const auto typedSince = std::find_if(m_typed.cbegin(), m_typed.cend(), [](const auto &field) {
            return field.first == QLatin1String("production_title");
        });
        const QString kept = typedSince != m_typed.cend() ? typedSince->second : title;
        stillTyped = (sheets && sheets->sheetMode && sheets->draft.productionTitle == kept)
            || (editor && editor->sheet && editor->sheet->productionTitle == kept);
    });
    co_await std::move(sending);
    if (press.shown.kind == ShownOutcome::Kind::success && press.id.isEmpty()) {
        // The sheet this save made: the answered save's operation names it.
        for (std::size_t i = press.ledgerFrom; i < ledger().answered.size() && press.id.isEmpty(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path != kSave || a.status < 200 || a.status >= 300
                || a.body.value("p_kind").toString() == QLatin1String("lor"))
                continue;
            const QString operation = a.body.value("p_operation_id").toString().toLower();
            press.id = m_t.docs->results.value(operation).value("document_id").toString().toLower();
        }
    }
    if (press.shown.kind != ShownOutcome::Kind::success) {
        press.stillTyped = stillTyped;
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

// The section's "[ PREPARE ]" → "Letter of Responsibility"; every field of
// the letter's composer typed key by key and its issue pressed.
QCoro::Task<void> StoryDocumentWalkStore::openLetter(WalkRandom &r)
{
    QCoro::Task<bool> up = documentsUp();
    if (!co_await std::move(up))
        co_return;
    // Counted as pressed: an opening held back may end only after a later
    // step issued the letter.
    const bool made = pickPrepare(QStringLiteral("Letter of Responsibility"));
    m_intents += made ? 1 : 0;
    const int pressedAt = step();
    QCoro::Task<void> opening = pressed(made);
    co_await std::move(opening);
    // Held back past its step, as the sheet's opening.
    if (!editing() || step() != pressedAt)
        co_return;
    LetterComposer *composer = letterComposer();
    walkTypeIntoComposer(*composer, r);
    walkFillBlanksUntilOn(*composer, composer->primaryButton(), r);
    QCoro::Task<void> issuing = issue(false, false);
    co_await std::move(issuing);
}

QCoro::Task<void> StoryDocumentWalkStore::typeLetterDraft(WalkRandom &r)
{
    // Into the new letter open now, else one opened for it.
    if (!editing() || editor()->operation) {
        if (editor())
            co_return;
        QCoro::Task<bool> up = documentsUp();
        if (!co_await std::move(up))
            co_return;
        const bool made = pickPrepare(QStringLiteral("Letter of Responsibility"));
        m_intents += made ? 1 : 0;
        QCoro::Task<void> opening = pressed(made);
        co_await std::move(opening);
    }
    LetterComposer *composer = editing() && !editor()->operation ? letterComposer() : nullptr;
    LORLabeledField *field = composer ? composer->field(QStringLiteral("projectTitle")) : nullptr;
    QPointer<QLineEdit> line = field ? field->field() : nullptr;
    if (!line || !line->isEnabled())
        co_return;
    line->setFocus();
    line->selectAll();
    // Key by key while the field is on the screen: once the session's end
    // takes the composer away (or its issue holds it), the operator's keys
    // no longer reach it, so what it read then is the draft.
    const QString text = QStringLiteral("Draft ") + walk_values::name(r, 24).replace(u'\n', u' ');
    for (qsizetype i = 0; i < text.size() && line && line->isVisible() && line->isEnabled(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        walkKeys(line.data(), text.mid(i, length));
        m_letterDraft = line->text();
        i += length - 1;
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
        co_await std::move(turn);
    }
}

void StoryDocumentWalkStore::checkLetterDraft(WalkChecks &checks)
{
    const TovelSessionGate gate = m_t.appState().sessionGate();
    // Judged once the documents have read their protected input again (a
    // keychain read with no busy flag up).
    if (!m_letterDraft || gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable || !docs()
        || EditorialJournal::callsInFlight() > 0)
        return;
    const QString typed = *std::exchange(m_letterDraft, std::nullopt);
    const StoryDocumentPublishingLetters *letters = letterStore();
    std::optional<QString> held;
    if (letters && letters->composerOpen())
        held = letters->draft().projectTitle;
    else if (editor() && editor()->letter)
        held = editor()->letter->projectTitle;
    bool issued = false;
    if (!held) {
        // The way back issued the letter: the title it went with is the
        // draft's, as the issue trims it.
        for (auto it = m_t.docs->results.cbegin(); it != m_t.docs->results.cend(); ++it) {
            const QJsonObject payload = m_t.docs->asked.value(it.key())
                                            .value(QStringLiteral("payload"))
                                            .toObject()
                                            .value(QStringLiteral("fields"))
                                            .toObject();
            issued = issued
                     || (it->value(QStringLiteral("kind")).toString() == QLatin1String("lor")
                         && payload.value(QStringLiteral("p_project_title")).toString() == typed.trimmed());
        }
    }
    checks.expect(WalkRule::inputKept, issued || held == typed,
                  QStringLiteral("the new letter's first draft \"%1\" reads \"%2\"").arg(typed, held.value_or(QStringLiteral("(gone)"))));
}

ShownOutcome StoryDocumentWalkStore::shown() const
{
    const StoryDocumentState *found = docs();
    if (!found)
        return {};
    const StoryDocumentState &store = *found;
    const QString notice = store.notice().value_or(QString());
    if (!store.editor())
        return notice.startsWith(QLatin1String("Letter issued.")) ? ShownOutcome::success() : ShownOutcome::failure(notice);
    if (store.editor()->saved)
        return ShownOutcome::success();
    if (store.editor()->operation)
        return ShownOutcome::unclear(notice);
    return notice.isEmpty() ? ShownOutcome{} : ShownOutcome::failure(notice);
}

// The letter composer's issue, pressed once or twice, then Escape or its
// close while the issue runs (`leave`).
QCoro::Task<void> StoryDocumentWalkStore::issue(bool twice, bool leave)
{
    LetterComposer *composer = letterComposer();
    if (!editing() || !composer)
        co_return;
    const QPointer<QAbstractButton> button(composer->primaryButton());
    Press press;
    press.step = step();
    press.ledgerFrom = ledger().answered.size();
    for (const QJsonObject &result : m_t.docs->results)
        press.resultsBefore += result.value("kind").toString() == QLatin1String("lor");
    press.title = letterStore()->draft().projectTitle;
    // A press the button refuses has no outcome.
    if (!(twice ? walkPressTwice(button) > 0 : walkPress(button)))
        co_return;
    if (leave)
        leaveMidSend(*composer);
    QCoro::Task<void> sending = untilSent(button, [this, &press] {
        press.ledgerTo = ledger().answered.size();
        press.shown = shown();
        if (press.shown.kind != ShownOutcome::Kind::success) {
            const std::optional<StoryDocumentEditor> &editor = this->editor();
            press.stillTyped = (editor && editor->letter && editor->letter->projectTitle == press.title)
                || (letterStore() && letterStore()->composerOpen() && letterStore()->draft().projectTitle == press.title);
        }
    });
    co_await std::move(sending);
    m_presses.push_back(press);
}

// Escape in the composer, or its close, while its send is out: the composer
// stays, and its input with it.
void StoryDocumentWalkStore::leaveMidSend(QWidget &composer)
{
    if (!docsBusy())
        return;
    const QPointer<QWidget> pressed(&composer);
    if (m_leaveWithClose)
        walkPress(walkButton(composer, QStringLiteral("Close")));
    else
        walkKey(composer.focusWidget() ? composer.focusWidget() : &composer, Qt::Key_Escape);
    m_leaveWithClose = !m_leaveWithClose;
    QCoreApplication::processEvents();
    if (docsBusy() && (!pressed || !pressed->isVisible()))
        m_wrong.append(QStringLiteral("the composer of step %1 went while it sent").arg(step()));
}

// Until the send the press began has ended (its store done, its button no
// longer saying it sends) and nothing of it is out. `atEnd` judges it at the
// first moment it ended, as the screen shows it then: a held answer
// elsewhere can keep the wait going for steps, and by then the notice may
// be another change's. A press that never ran is judged at the wait's end.
QCoro::Task<void> StoryDocumentWalkStore::untilSent(QPointer<QAbstractButton> button, std::function<void()> atEnd)
{
    struct Seen
    {
        bool ran = false;
        bool judged = false;
    };
    const auto seen = std::make_shared<Seen>();
    // A button no longer on screen says nothing more: the page left with
    // the save's outcome (its composer's own store may still be reading).
    const auto ended = [this, button] {
        return walkComposerSendEnded(docsBusy(), button && button->isVisible() ? button : QPointer<QAbstractButton>());
    };
    const auto look = [ended, seen, atEnd] {
        if (!ended()) {
            seen->ran = true;
        } else if (seen->ran && !seen->judged) {
            seen->judged = true;
            atEnd();
        }
    };
    QObject watching;
    // The stores of the Story sheet the press was made on.
    if (StoryDocumentState *documents = docs())
        QObject::connect(documents, &StoryDocumentState::changed, &watching, look);
    if (CallSheetState *sheets = sheetStore())
        QObject::connect(sheets, &WorkspaceStore::changed, &watching, look);
    if (StoryDocumentPublishingLetters *letters = letterStore())
        QObject::connect(&letters->state(), &WorkspaceStore::changed, &watching, look);
    look();
    QCoro::Task<void> quiet = m_screen.untilEndedOrQuiet({}, {}, [ended, look] {
        look();
        return !ended();
    });
    co_await std::move(quiet);
    if (!seen->judged) {
        seen->judged = true;
        atEnd();
    }
}

// The page's "[ CHECK SAVE ]".
QCoro::Task<void> StoryDocumentWalkStore::check()
{
    QCoro::Task<void> checking = pressed(pressReview(QStringLiteral("[ CHECK SAVE ]")));
    co_await std::move(checking);
}

QCoro::Task<void> StoryDocumentWalkStore::saveEdited(WalkRandom &r)
{
    QCoro::Task<void> checking = check();
    co_await std::move(checking);
    if (!checkedMissing())
        co_return;
    QCoro::Task<void> keeping = pressed(pressReview(QStringLiteral("[ KEEP EDITING ]")));
    co_await std::move(keeping);
    if (!sheetEditing())
        co_return;
    typeSheet(r, true);
    QCoro::Task<void> saving = saveSheet(false, false);
    co_await std::move(saving);
}

QCoro::Task<void> StoryDocumentWalkStore::typeSheetDraft(WalkRandom &r)
{
    if (!editor()) {
        QCoro::Task<bool> up = documentsUp();
        if (!co_await std::move(up))
            co_return;
        const bool starts = !dayDraft();
        const bool made = pickPrepare(QStringLiteral("Call Sheet"));
        if (made && starts)
            ++m_sheetIntents;
        QCoro::Task<void> opening = pressed(made);
        co_await std::move(opening);
        if (!made)
            co_return;
        if (editor() && editor()->sheet) {
            m_typed.clear();
            m_typedAt = step();
        }
    }
    CallSheetComposerView *composer = sheetEditing() ? sheetComposer() : nullptr;
    LORLabeledField *field = composer ? composer->field(QStringLiteral("Title")) : nullptr;
    QPointer<QLineEdit> line = field ? field->field() : nullptr;
    if (!line || !line->isEnabled())
        co_return;
    const QString was = line->text();
    line->setFocus();
    line->selectAll();
    // Key by key as the console goes on; the operator's keys stop once the
    // composer is out of sight (the session's cover over it).
    const QString text = QStringLiteral("Draft ") + walk_values::name(r, 24).replace(u'\n', u' ');
    for (qsizetype i = 0; i < text.size() && line && line->isVisible(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        walkKeys(line.data(), text.mid(i, length));
        i += length - 1;
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
        co_await std::move(turn);
    }
    // The typing ends early when the composer goes with the session: what
    // its store took of the keys is what a save sends later.
    const CallSheetState *sheets = sheetStore();
    const QString took = sheets ? sheets->draft.productionTitle : QString();
    if (!sheets || took == was)
        co_return;
    const auto at = std::find_if(m_typed.begin(), m_typed.end(),
                                 [](const auto &f) { return f.first == QLatin1String("production_title"); });
    if (at != m_typed.end())
        at->second = took;
    else
        m_typed.append({QStringLiteral("production_title"), took});
    m_sheetDraft = took;
}

void StoryDocumentWalkStore::checkSheetDraft(WalkChecks &checks)
{
    if (!m_sheetDraft)
        return;
    const QString typed = *std::exchange(m_sheetDraft, std::nullopt);
    const CallSheetState *sheets = sheetStore();
    // The composer's store holds what it shows; the documents' editor is let
    // go while the sign-in is lost and taken up again from its protected
    // copy once it is back.
    if (!sheets) {
        checks.fail(WalkRule::inputKept, QStringLiteral("the call sheet's first draft \"%1\" is gone").arg(typed));
        return;
    }
    checks.expect(WalkRule::inputKept, sheets->draft.productionTitle == typed,
                  QStringLiteral("the call sheet's first draft \"%1\" reads \"%2\"").arg(typed, sheets->draft.productionTitle));
}

QCoro::Task<void> StoryDocumentWalkStore::typeDraft(WalkRandom &r)
{
    // Into the composer open now; with none, one of the two by the seed.
    const bool sheet = sheetEditing() || (!editing() && !editor() && r.below(2) == 1);
    QCoro::Task<void> typing = sheet ? typeSheetDraft(r) : typeLetterDraft(r);
    co_await std::move(typing);
}

void StoryDocumentWalkStore::checkDraft(WalkChecks &checks)
{
    checkLetterDraft(checks);
    checkSheetDraft(checks);
}

} // namespace orvo::test::story_document_walk
