// The Story documents walk's moves offered, the controls it presses and its
// checks (declared in StoryDocumentWalkStore.h).
#include "StoryDocumentWalkStore.h"

#include "publishing/story-documents/StoryDocumentState.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"

#include <QToolButton>

namespace orvo::test::story_document_walk {

void StoryDocumentWalkStore::open()
{
    // The Story's one planned shoot day, and people with contacts for its crew.
    QJsonObject day = localbackend::SharedShootsStandIn::newDay(lowerUuidText(kWalkShoot), "Day 1", "2031-06-15",
                                                                 "Europe/Paris", "confirmed");
    day.insert("id", lowerUuidText(kWalkDay));
    day.insert("schedule_timezone", "Europe/Paris");
    const QString story = lowerUuidText(kWalkStory);
    QJsonObject shoot = localbackend::SharedShootsStandIn::newShoot("Coast shoot", QJsonArray{day});
    shoot.insert("id", lowerUuidText(kWalkShoot));
    const StoryDeskDocuments installed = installStoryDeskDocuments(m_t.standIn, shoot);
    m_t.docs = installed.documents;
    m_t.shootData = installed.shoots;
    m_t.docs->setPeople(story, QJsonArray{QJsonObject{{"candidate_id", "7c000000-0000-4000-8000-0000000000e1"},
                                                      {"role_key", "photographer"},
                                                      {"name", "Ada Marsh"},
                                                      {"contact_id", "7d000000-0000-4000-8000-0000000000e1"},
                                                      {"available", true}}});
    m_documentsBefore = int(m_t.docs->results.size());
    m_sheetsBefore = int(m_t.documents().callSheets.size());
    m_t.loaded();
    // The desk in the shell on its Stories page, the Story opened by its row.
    m_screen.show();
    await(documentsUp(), kStandInFinishes);
}

StoryDocumentState *StoryDocumentWalkStore::docs() const
{
    EditorialStorySheetView *story = m_screen.storySheet();
    return story ? story->sheet().documents() : nullptr;
}

const std::optional<StoryDocumentEditor> &StoryDocumentWalkStore::editor() const
{
    static const std::optional<StoryDocumentEditor> none;
    const StoryDocumentState *documents = docs();
    return documents ? documents->editor() : none;
}

bool StoryDocumentWalkStore::docsBusy() const { return docs() && docs()->busy(); }
bool StoryDocumentWalkStore::docsVisible() const { return docs() && docs()->visible(); }
bool StoryDocumentWalkStore::checkedMissing() const { return docs() && docs()->checkedMissing(); }
bool StoryDocumentWalkStore::contextReview() const { return docs() && docs()->contextReview(); }

StoryDocumentPublishingLetters *StoryDocumentWalkStore::letterStore() const
{
    StoryDocumentState *documents = docs();
    return documents ? dynamic_cast<StoryDocumentPublishingLetters *>(&documents->letters()) : nullptr;
}

CallSheetState *StoryDocumentWalkStore::sheetStore() const
{
    StoryDocumentState *documents = docs();
    auto *sheets = documents ? dynamic_cast<StoryDocumentCallSheets *>(&documents->sheets()) : nullptr;
    return sheets ? &sheets->store() : nullptr;
}

StoryDocumentsSection *StoryDocumentWalkStore::section() const
{
    // The page is built anew as the sheet follows the desk: the one shown.
    EditorialStorySheetView *story = m_screen.storySheet();
    StoryDocumentsSection *found = nullptr;
    for (StoryDocumentsSection *section : story ? story->findChildren<StoryDocumentsSection *>() : QList<StoryDocumentsSection *>()) {
        if (!found || section->isVisible())
            found = section;
    }
    return found;
}

StoryDocumentHost *StoryDocumentWalkStore::host() const
{
    EditorialStorySheetView *story = m_screen.storySheet();
    return story ? qobject_cast<StoryDocumentHost *>(story->documentHost()) : nullptr;
}

QCoro::Task<bool> StoryDocumentWalkStore::documentsUp()
{
    if (!m_screen.storyView()) {
        QCoro::Task<void> opening = m_screen.openStory(false);
        co_await std::move(opening);
    }
    // [ PREPARE ] shows once the Story's documents and shoots are read.
    const auto shows = [this] {
        StoryDocumentsSection *shown = section();
        return m_screen.storyView() && shown && shown->isVisible() && shown->prepareButton()
            && shown->prepareButton()->isVisible();
    };
    QCoro::Task<void> reading = m_screen.untilEndedOrQuiet(shows);
    co_await std::move(reading);
    co_return shows();
}

bool StoryDocumentWalkStore::editing() const
{
    const std::optional<StoryDocumentEditor> &editor = this->editor();
    return editor && editor->letter && !editor->saved && letterComposer();
}

bool StoryDocumentWalkStore::sheetEditing() const
{
    const std::optional<StoryDocumentEditor> &editor = this->editor();
    return editor && editor->sheet && !editor->saved && sheetComposer();
}

QWidget *StoryDocumentWalkStore::shownComposer() const
{
    StoryDocumentHost *host = this->host();
    QWidget *composer = host && host->isVisible() ? host->composer() : nullptr;
    return composer && composer->isVisible() ? composer : nullptr;
}

LetterComposer *StoryDocumentWalkStore::letterComposer() const { return qobject_cast<LetterComposer *>(shownComposer()); }

CallSheetComposerView *StoryDocumentWalkStore::sheetComposer() const
{
    return qobject_cast<CallSheetComposerView *>(shownComposer());
}

// What the day's choice in the PREPARE menu continues: the day's designated
// sheet while it is a draft.
std::optional<QUuid> StoryDocumentWalkStore::dayDraft() const
{
    for (const QJsonObject &shoot : m_t.shootData->shoots) {
        for (const QJsonValue &value : shoot.value("days").toArray()) {
            const QJsonObject day = value.toObject();
            if (!localbackend::procedure_kit::sameId(day.value("id").toString(), lowerUuidText(kWalkDay))
                || !day.value("sheet_designated").toBool())
                continue;
            return QUuid::fromString(day.value("call_sheet_id").toString());
        }
    }
    return std::nullopt;
}

// A call-sheet draft the documents list offers "[ OPEN DRAFT ]" on.
std::optional<QUuid> StoryDocumentWalkStore::listedDraft() const
{
    const std::optional<StoryDocumentSource> &source = docs() ? docs()->source() : std::nullopt;
    if (!source || !source->documents)
        return std::nullopt;
    for (const StoryDocumentLink &link : *source->documents) {
        if (!link.isLetter() && link.status == QLatin1String("draft") && link.dayId && link.shootId)
            return link.documentId;
    }
    return std::nullopt;
}

const QJsonObject *StoryDocumentWalkStore::storedSheet(const QString &id) const
{
    for (const QJsonObject &row : m_t.documents().callSheets) {
        if (localbackend::procedure_kit::sameId(row.value("id").toString(), id))
            return &row;
    }
    return nullptr;
}

bool StoryDocumentWalkStore::readUnderWay()
{
    return !m_refreshReturned || (docs() && docs()->phase() == EditorialLoad::loading);
}

// Every operator step but the refresh is a press on the Documents section
// and the page over it: opening, typing into the letter's and the call
// sheet's composers (built by the Story sheet's makers), issuing and saving
// with their own buttons, checking, retrying, keeping and taking the context.
std::vector<WalkAction> StoryDocumentWalkStore::operatorActions()
{
    const auto idle = [this] { return !docsBusy(); };
    const auto review = [this](const QString &caption) {
        return [this, caption](WalkRandom &) { return pressed(pressReview(caption)); };
    };
    return {
        // Opened from the Story's Documents section, the Story opened first
        // through the shell when it is not up.
        {QStringLiteral("open-letter"), [this](WalkRandom &r) { return openLetter(r); },
         [this, idle] { return idle() && !editor(); }},
        {QStringLiteral("issue"), [this](WalkRandom &) { return issue(false, false); },
         [this, idle] { return idle() && editing() && !editor()->operation; }},
        // Pressed whatever runs: a press the button refuses does nothing.
        {QStringLiteral("issue-again"), [this](WalkRandom &) { return issue(false, false); }, [this] { return editing(); }},
        {QStringLiteral("issue-twice"), [this](WalkRandom &) { return issue(true, false); },
         [this, idle] { return idle() && editing() && !editor()->operation; }},
        {QStringLiteral("issue-and-leave"), [this](WalkRandom &) { return issue(false, true); },
         [this, idle] { return idle() && editing() && !editor()->operation; }},
        {QStringLiteral("check"), [this](WalkRandom &) { return check(); },
         [this, idle] { return idle() && editor() && editor()->operation && !editor()->saved; }},
        {QStringLiteral("keep-editing"), review(QStringLiteral("[ KEEP EDITING ]")), [this] { return checkedMissing(); }},
        {QStringLiteral("retry-same"), review(QStringLiteral("[ RETRY SAME SAVE ]")),
         [this, idle] { return idle() && checkedMissing(); }},
        {QStringLiteral("use-context"), review(QStringLiteral("[ USE CURRENT CONTEXT ]")),
         [this] { return checkedMissing() && contextReview(); }},
        // After a failed read the section's "[ TRY AGAIN ]" reads again. Once
        // its list is read the section offers no reload: the Story sheet
        // reads the documents again as it opens and on its own periodic
        // pass, which no control reaches: that pass is run here (it skips a
        // store that is busy or holds a pending save).
        {QStringLiteral("refresh"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             if (pressSection(QStringLiteral("[ TRY AGAIN ]"))) {
                 m_refreshReturned = false;
                 QCoro::Task<void> reading = untilQuiet();
                 co_await std::move(reading);
                 m_refreshReturned = true;
                 co_return;
             }
             EditorialStorySheetView *story = m_screen.storyView();
             if (!story)
                 co_return;
             m_refreshReturned = false;
             QCoro::Task<void> reading = story->sheet().refreshStores();
             co_await std::move(reading);
             m_refreshReturned = true;
         },
         idle},
        {QStringLiteral("open-sheet"), [this](WalkRandom &r) { return openSheet(r, false); },
         [this, idle] { return idle() && !editor(); }},
        {QStringLiteral("open-draft"), [this](WalkRandom &r) { return openSheet(r, true); },
         [this, idle] { return idle() && !editor() && listedDraft(); }},
        // Typed on while a save runs, too: the composer takes what it lets through.
        {QStringLiteral("type-sheet"),
         [this](WalkRandom &r) -> QCoro::Task<void> {
             typeSheet(r, false);
             co_return;
         },
         [this] { return sheetEditing(); }},
        {QStringLiteral("save-sheet"), [this](WalkRandom &) { return saveSheet(false, false); },
         [this] { return sheetEditing(); }},
        {QStringLiteral("save-sheet-twice"), [this](WalkRandom &) { return saveSheet(true, false); },
         [this] { return sheetEditing() && !sheetStore()->saving; }},
        {QStringLiteral("save-sheet-and-leave"), [this](WalkRandom &) { return saveSheet(false, true); },
         [this] { return sheetEditing() && !sheetStore()->saving; }},
        // The Story sheet closed with Escape and its row opened again: it
        // reads its documents (the call sheets among them) as it opens.
        {QStringLiteral("reopen-story"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             QCoro::Task<void> closing = closeStory();
             co_await std::move(closing);
             QCoro::Task<void> opening = m_screen.openStory(false);
             co_await std::move(opening);
         },
         [this, idle] { return idle() && !editor(); }},
        {QStringLiteral("close-story"), [this](WalkRandom &) { return closeStory(); },
         [this] { return m_screen.storyView() != nullptr; }},
    };
}

QCoro::Task<void> StoryDocumentWalkStore::closeStory()
{
    EditorialDeskView *desk = m_screen.deskView();
    SheetHost *host = desk ? &desk->sheets().storySheet() : nullptr;
    if (!host || !host->isShown())
        co_return;
    walkEscape(*host);
    // A save left unsettled keeps the sheet, and "Not closed yet" says why
    // over it: the operator reads it and answers OK, or every later press on
    // the sheet (the settle's CHECK SAVE among them) lands on the notice.
    if (OrvoWindowConfirmation *notice = host->closeRefusedNotice(); notice && notice->sheet() && notice->sheet()->card()) {
        walkPress(notice->sheet()->card()->confirmButton());
        QCoreApplication::processEvents();
        co_return;
    }
    QCoro::Task<void> closing = m_screen.untilEndedOrQuiet([this] { return m_screen.storyView() == nullptr; });
    co_await std::move(closing);
}

// The Story sheet taken away while its documents page reads the call sheets
// (or a draft's crew): closed, or signed out of.
std::vector<WalkMidRead> StoryDocumentWalkStore::closesMidRead()
{
    return {
        {QStringLiteral("open-sheet"), QStringLiteral("sheets-read"), QStringLiteral("close-story")},
        {QStringLiteral("open-sheet"), QStringLiteral("sheets-read"), QStringLiteral("session:signOut")},
        {QStringLiteral("open-draft"), QStringLiteral("sheets-read"), QStringLiteral("close-story")},
        {QStringLiteral("open-draft"), QStringLiteral("crew-read"), QStringLiteral("close-story")},
    };
}

// The composers' issue and save, read from their buttons and pressed as
// such, and the same save's retry after a check that did not find it.
std::vector<WalkControl> StoryDocumentWalkStore::controls()
{
    std::vector<WalkControl> out;
    const auto button = [&out](const QString &name, QPointer<QAbstractButton> primary) {
        out.push_back({name, [primary] { return primary && primary->isEnabled(); },
                       [primary] { return primary ? primary->toolTip() : QString(); },
                       [primary]() -> QCoro::Task<void> {
                           walkPress(primary);
                           co_return;
                       }});
    };
    if (LetterComposer *letter = letterComposer(); letter && editing())
        button(QStringLiteral("issue letter"), letter->primaryButton());
    if (CallSheetComposerView *sheet = sheetComposer(); sheet && sheetEditing())
        button(QStringLiteral("save sheet"), sheet->primaryButton());
    if (checkedMissing()) {
        out.push_back({QStringLiteral("retry same save"), [this] { return docs() && docs()->canRetrySave(); },
                       [this] { return docs() ? docs()->writeRefusal().value_or(QString()) : QString(); },
                       [this]() -> QCoro::Task<void> { return pressed(pressReview(QStringLiteral("[ RETRY SAME SAVE ]"))); }});
    }
    return out;
}

std::vector<WalkAction> StoryDocumentWalkStore::colleagueActions()
{
    return {
        // Another operator edits a Story's sheet on the Call Sheets page: its
        // row moves on a revision.
        {QStringLiteral("edit-sheet"),
         [this](WalkRandom &r) -> QCoro::Task<void> {
             static const QStringList columns{QStringLiteral("weather_note"), QStringLiteral("general_notes"),
                                              QStringLiteral("location_notes")};
             const QString column = columns.at(r.below(columns.size()));
             const QString value = QStringLiteral("Colleague ") + walk_values::name(r);
             for (QJsonObject &row : m_t.documents().callSheets) {
                 const QString id = row.value("id").toString();
                 if (!storedSheet(id) || row.value("status").toString() != QLatin1String("draft"))
                     continue;
                 bool ours = false;
                 for (const QJsonObject &result : m_t.docs->results)
                     ours = ours || localbackend::procedure_kit::sameId(result.value("document_id").toString(), id);
                 if (!ours)
                     continue;
                 row.insert(column, value);
                 row.insert("revision", row.value("revision").toInteger() + 1);
                 row.insert("updated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
                 m_book.colleague(step(), QStringLiteral("sheet"), id, column, value);
                 break;
             }
             co_return;
         },
         {}},
        // The Story's people change: its document context moves on.
        {QStringLiteral("people"), [this](WalkRandom &r) { return changePeople(r); }, {}},
        // ... inside a sheet's save whose answer is lost, before its check:
        // the check that finds the save not made reads the context again,
        // and must not take the colleague's move for the operator's.
        {QStringLiteral("people-while-checked"), [this](WalkRandom &r) { return changePeople(r); }, {}, false,
         WalkColleagueRole::changesChecked, QStringLiteral("save-sheet"), QStringLiteral("save")},
        // ... inside the letter's issue, once it is made and before its
        // check: the letter deleted on the Documents page, and with it its
        // place among the Story's documents.
        {QStringLiteral("delete-letter"), [this](WalkRandom &) { return colleagueDeletesLetter(); }, {}, false,
         WalkColleagueRole::deletes, QStringLiteral("issue"), QStringLiteral("save")},
    };
}

QCoro::Task<void> StoryDocumentWalkStore::colleagueDeletesLetter()
{
    if (!insideOf() || insideOf()->path != kSave)
        co_return;
    const QString operation = insideOf()->jsonBody().toObject().value("p_operation_id").toString().toLower();
    const QJsonObject made = m_t.docs->results.value(operation);
    const QString id = made.value("document_id").toString();
    if (id.isEmpty() || made.value("kind").toString() != QLatin1String("lor"))
        co_return;
    QList<QJsonObject> &letters = m_t.documents().letters;
    letters.removeIf([&id](const QJsonObject &row) { return localbackend::procedure_kit::sameId(row.value("id").toString(), id); });
    for (QJsonObject &story : m_t.docs->stories) {
        QJsonArray links = story.value("documents").toArray();
        for (qsizetype i = links.size() - 1; i >= 0; --i) {
            if (localbackend::procedure_kit::sameId(links.at(i).toObject().value("document_id").toString(), id))
                links.removeAt(i);
        }
        story.insert(QStringLiteral("documents"), links);
    }
    m_t.documents().publish();
}

QCoro::Task<void> StoryDocumentWalkStore::changePeople(WalkRandom &r)
{
    m_t.docs->setPeople(lowerUuidText(kWalkStory),
                        QJsonArray{QJsonObject{{"candidate_id", "7c000000-0000-4000-8000-0000000000e2"},
                                               {"role_key", r.chance(50) ? "stylist" : "photographer"},
                                               {"name", walk_values::name(r)},
                                               {"contact_id", "7d000000-0000-4000-8000-0000000000e2"},
                                               {"available", true}}});
    co_return;
}

std::optional<WalkKeychainItem> StoryDocumentWalkStore::foreignItem()
{
    // The key names the workspace and the operator it was kept for.
    const StoryDocumentState *state = docs();
    const QStringList key = state && state->scope() ? state->scope()->split(u':') : QStringList();
    if (key.size() < 2)
        return std::nullopt;
    StoryDocumentEditor editor;
    editor.origin.storyId = QUuid(QStringLiteral("75000000-0000-4000-8000-0000000000f9"));
    editor.kind = QStringLiteral("lor");
    LORDraft letter;
    letter.projectTitle = kForeignTitle;
    letter.bearerName = QStringLiteral("Ada Marsh");
    letter.bodyText = QStringLiteral("Body");
    letter.signatoryName = QStringLiteral("Dena Okoro");
    editor.letter = letter;
    const EditorialMutation record = EditorialMutation::create(QUuid(key.at(0)), QUuid(key.at(1)),
                                                               QStringLiteral("document-editor"),
                                                               {{QStringLiteral("editor"), editor.journalValue()}});
    return WalkKeychainItem{EditorialJournal::service(), *state->scope(), EditorialMutation::encode(record)};
}

void StoryDocumentWalkStore::held(const WalkView &, WalkChecks &checks)
{
    checkDraft(checks);
    // Another Story's letter kept under this Story's key is never sent from here.
    for (const localbackend::HttpRequest &request : m_t.standIn.requests()) {
        if (request.body.contains(kForeignTitle.toUtf8()))
            checks.fail(WalkRule::once, QStringLiteral("a letter kept for another Story was sent: ") + request.path);
    }
    // Once: no more letters issued than the operator opened, no more sheets
    // made than the operator started.
    int letters = 0;
    QSet<QString> sheets;
    for (const QJsonObject &result : m_t.docs->results) {
        if (result.value("kind").toString() == QLatin1String("lor"))
            ++letters;
        else
            sheets.insert(result.value("document_id").toString().toLower());
    }
    for (const QString &wrong : m_wrong)
        checks.fail(WalkRule::inputKept, wrong);
    m_wrong.clear();
    checks.expect(WalkRule::once, letters <= m_intents,
                  QStringLiteral("%1 letters issued for %2 letters opened").arg(letters).arg(m_intents));
    checks.expect(WalkRule::once, int(sheets.size()) <= m_sheetIntents,
                  QStringLiteral("%1 call sheets made for %2 started").arg(sheets.size()).arg(m_sheetIntents));
    const int madeSheets = int(m_t.documents().callSheets.size()) - m_sheetsBefore;
    checks.expect(WalkRule::once, madeSheets <= m_sheetIntents,
                  QStringLiteral("%1 call sheets held by the documents for %2 started").arg(madeSheets).arg(m_sheetIntents));
    // Shown is true and nothing lost, for the sheets' saves. A save still
    // out may have written the fields it sends already, over an earlier
    // save of the same sheet that landed since it began: the book is read
    // once it landed too, so that it wins them by right.
    if (m_pressesOut == 0)
        m_book.check(ledger(), [this](const QString &, const QString &id) { return storedSheet(id); }, checks);
    for (Press &press : m_presses) {
        if (press.checked)
            continue;
        press.checked = true;
        const QString what = QStringLiteral("issue of step %1").arg(press.step);
        bool applied = false;
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            applied = applied || (a.path == kSave && a.status >= 200 && a.status < 300);
        }
        if (press.shown.kind == ShownOutcome::Kind::success) {
            checks.expect(WalkRule::shownIsTrue, letters > press.resultsBefore || applied,
                          what + QStringLiteral(" shown saved, and the stand-in holds no new document"));
        } else if (press.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !applied,
                          what + QStringLiteral(" applied, and shown not saved: ") + press.shown.text);
        }
        if (press.shown.kind != ShownOutcome::Kind::success && press.shown.kind != ShownOutcome::Kind::nothing)
            checks.expect(WalkRule::inputKept, press.stillTyped,
                          what + QStringLiteral(" not shown saved, and the letter's title as typed is gone"));
    }
    // A save waiting for its check takes no other: the composer's issue or
    // save is off and says why on itself (the review's CHECK is the way on).
    const std::optional<StoryDocumentEditor> &editor = this->editor();
    if (editor && editor->operation && !editor->saved && !docsBusy()) {
        const QPointer<QAbstractButton> primary = letterComposer() ? letterComposer()->primaryButton()
                                                  : sheetComposer() ? sheetComposer()->primaryButton()
                                                                    : nullptr;
        if (primary && !primary->text().contains(u'\u2026'))
            checks.expect(WalkRule::saysWhy, !primary->isEnabled() && !primary->toolTip().trimmed().isEmpty(),
                          primary->text() + QStringLiteral(" is on, or says nothing, while the last save waits for its check"));
    }
}

QCoro::Task<void> StoryDocumentWalkStore::settle()
{
    // The operator's way back: CHECK a pending save, keep editing one the
    // check did not find, issue again what was not saved.
    for (int round = 0; round < 3; ++round) {
        // The Story opened again where the session took it down.
        if (!m_screen.storyView()) {
            QCoro::Task<bool> opening = documentsUp();
            co_await std::move(opening);
        }
        // The operator waits for what still runs (an opening or a save let go
        // with the faults, the Story's held input read back from the keychain
        // as it binds again after a sign-in) before pressing anything: a
        // press meanwhile does nothing.
        QCoro::Task<void> quiet = untilQuiet();
        co_await std::move(quiet);
        for (int waited = 0; docsBusy() && waited < 2000; ++waited) {
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(turn);
        }
        // The documents read their protected input again once the session is
        // back (a keychain read, no busy flag): what it restores is settled too.
        QCoro::Task<void> quietAgain = untilQuiet();
        co_await std::move(quietAgain);
        // Input held off the page is brought back with the section's
        // "[ RESUME DOCUMENT ]" first.
        if (editor() && !docsVisible()) {
            QCoro::Task<void> resuming = pressed(pressSection(QStringLiteral("[ RESUME DOCUMENT ]")));
            co_await std::move(resuming);
        }
        if (const std::optional<StoryDocumentEditor> &open = editor(); open && open->operation && !open->saved) {
            QCoro::Task<void> checking = check();
            co_await std::move(checking);
        }
        if (checkedMissing() && contextReview()) {
            QCoro::Task<void> taking = pressed(pressReview(QStringLiteral("[ USE CURRENT CONTEXT ]")));
            co_await std::move(taking);
        }
        if (checkedMissing()) {
            QCoro::Task<void> keeping = pressed(pressReview(QStringLiteral("[ KEEP EDITING ]")));
            co_await std::move(keeping);
        }
        if (editing() && !editor()->operation) {
            QCoro::Task<void> issuing = issue(false, false);
            co_await std::move(issuing);
        }
        if (editor() && editor()->sheet && !editor()->operation && !docsVisible()) {
            QCoro::Task<void> resuming = pressed(pressSection(QStringLiteral("[ RESUME DOCUMENT ]")));
            co_await std::move(resuming);
        }
        if (sheetEditing() && !editor()->operation) {
            QCoro::Task<void> saving = saveSheet(false, false);
            co_await std::move(saving);
        }
    }
    if (StoryDocumentState *documents = docs()) {
        QCoro::Task<void> refreshing = documents->refresh();
        co_await std::move(refreshing);
    }
}

bool StoryDocumentWalkStore::busy() const { return docsBusy(); }

void StoryDocumentWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    checkDraft(checks);
    const std::optional<StoryDocumentEditor> &editor = this->editor();
    checks.expect(WalkRule::settles, !docsBusy(), QStringLiteral("still busy after the settle"));
    checks.expect(WalkRule::settles, !(editor && editor->operation && !editor->saved),
                  QStringLiteral("a save still unclear after the settle: ")
                      + (docs() ? docs()->notice().value_or(QString()) : QString()));
}

} // namespace orvo::test::story_document_walk
