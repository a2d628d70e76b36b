// A Story's documents in the seeded walk (see support/SeededWalk.h): a
// letter opened from the Story, typed (title, bearer, body) and issued, the
// issue pressed again; a call sheet prepared for the Story's shoot day or
// continued from its draft, typed (every field its save sends) and saved
// with the composer's own button, pressed again; CHECK on a save left
// unclear, the same save retried, keep editing or the current context taken
// after a check that did not find it; a colleague editing the sheet on the
// Call Sheets page and changing the Story's people; under every network fault
// on the save, the preparation, the operation's look-up and the call-sheet
// reads, the session's moves and the keychain's (the editor is protected
// there).
#include "StoryDocumentsFixture.h"

#include "publishing/StandInRendering.h"

#include "support/SeededWalk.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "publishing/story-documents/StoryDocumentCallSheets.h"
#include "workspace/WorkspaceWrites.h"

#include <QCoro/QCoroTimer>

namespace orvo::test {
namespace {

const QString kSave = QStringLiteral("/rest/v1/rpc/orvo_tovel_save_story_document");
const QUuid kWalkDay{QStringLiteral("da000000-0000-4000-8000-0000000000e7")};
const QUuid kWalkShoot{QStringLiteral("5e000000-0000-4000-8000-0000000000e7")};
const QString kSheetSaved = QStringLiteral("Call Sheet draft saved and linked.");

class StoryDocumentWalkTest;

class StoryDocumentWalkStore final : public WalkStore
{
public:
    explicit StoryDocumentWalkStore(StoryDocumentWalkTest &t)
        : m_t(t)
    {
    }

    QString name() const override { return QStringLiteral("story-documents"); }
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("save"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_save_story_document"))},
            {QStringLiteral("prepare"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_prepare_story_documents")), false},
            {QStringLiteral("operation-read"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_story_document_operation")),
             false},
            {QStringLiteral("sheets-read"),
             localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read"), QStringLiteral("GET")),
             false},
            {QStringLiteral("crew-read"),
             localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"),
                                                QStringLiteral("GET")),
             false},
        };
    }
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkControl> controls() override;
    QStringList keychainServices() const override { return {EditorialJournal::service()}; }
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    struct Press
    {
        int step = 0;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        int resultsBefore = 0;
        QString title;
        ShownOutcome shown;
        bool stillTyped = true;
        bool checked = false;
    };

    QCoro::Task<void> openLetter(WalkRandom &r);
    QCoro::Task<void> issue();
    QCoro::Task<void> check();
    ShownOutcome shown() const;
    bool editing() const;

    // The call sheet: prepared for the shoot day (or its designated draft),
    // continued from a listed draft, typed and saved with the composer's own
    // button.
    QCoro::Task<void> openSheet(WalkRandom &r, std::optional<QUuid> draft);
    QCoro::Task<void> saveSheet(bool twice);
    // Draws every field of the sheet its save sends that the operator types,
    // sets them in the composer and notes them.
    void typeSheet(WalkRandom &r, bool all);
    bool sheetEditing() const;
    std::optional<QUuid> dayDraft() const;
    std::optional<QUuid> listedDraft() const;
    ShownOutcome sheetShown(bool saved) const;
    const QJsonObject *storedSheet(const QString &id) const;

    StoryDocumentWalkTest &m_t;
    int m_intents = 0;
    std::vector<Press> m_presses;
    // Documents on the stand-in before the walk; new sheets started.
    int m_documentsBefore = 0;
    int m_sheetsBefore = 0;
    int m_sheetIntents = 0;
    // What was typed into the open sheet since it opened, and where.
    WalkFields m_typed;
    int m_typedAt = 0;
    WalkRecordBook m_book;
    struct SheetPress
    {
        int started = 0;
        QString id; // empty: a new sheet
        WalkFields fields;
    };
    std::vector<SheetPress> m_sheetPresses;
    int m_pressesStarted = 0;
    // Sheet saves begun and not yet landed in the book.
    int m_pressesOut = 0;
};

class StoryDocumentWalkTest : public StoryDocumentsTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class StoryDocumentWalkStore;

    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.story-documents";
        StoryDocumentsTest::SetUp();
        // The call sheets are the console's own, read and saved at the
        // stand-in, as the Story sheet makes them.
        store.reset();
        held = std::make_unique<StoryDocumentCallSheets>(
            standInRenderingService(appState(), &runs.manager(), standIn.baseUrl()));
        held->store().attach(&appState());
        store = std::make_unique<StoryDocumentState>(client, keychain, letters, *held);
        store->attach(&appState());
    }
    void TearDown() override
    {
        store.reset();
        held.reset();
        StoryDocumentsTest::TearDown();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &keychain.inner, session}; }
    CallSheetState &composer() { return held->store(); }
    localbackend::DocumentsStandIn &documents() { return *standIn.demoLetters(); }

    std::unique_ptr<StoryDocumentCallSheets> held;
};

void StoryDocumentWalkStore::open()
{
    // The Story's one planned shoot day, and people with contacts for its crew.
    QJsonObject day = localbackend::SharedShootsStandIn::newDay(lowerUuidText(kWalkShoot), "Day 1", "2031-06-15",
                                                                 "Europe/Paris", "confirmed");
    day.insert("id", lowerUuidText(kWalkDay));
    day.insert("schedule_timezone", "Europe/Paris");
    const QString story = lowerUuidText(kDocsStory);
    m_t.shootData->addShoot(story, {{"id", lowerUuidText(kWalkShoot)},
                                    {"title", "Coast shoot"},
                                    {"owner_id", QJsonValue::Null},
                                    {"organiser", "internal"},
                                    {"note", ""},
                                    {"expected_material", ""},
                                    {"delivery_on", QJsonValue::Null},
                                    {"revision", 1},
                                    {"days", QJsonArray{day}}});
    m_t.data->setPeople(story, QJsonArray{QJsonObject{{"candidate_id", "7c000000-0000-4000-8000-0000000000e1"},
                                                      {"role_key", "photographer"},
                                                      {"name", "Ada Marsh"},
                                                      {"contact_id", "7d000000-0000-4000-8000-0000000000e1"},
                                                      {"available", true}}});
    m_documentsBefore = int(m_t.data->results.size());
    m_sheetsBefore = int(m_t.documents().callSheets.size());
    m_t.bind();
}

bool StoryDocumentWalkStore::editing() const
{
    const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
    return editor && editor->letter && !editor->saved && m_t.letters.shownMode.has_value();
}

bool StoryDocumentWalkStore::sheetEditing() const
{
    const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
    return editor && editor->sheet && !editor->saved && m_t.store->visible() && m_t.held->composerOpen();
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
    const std::optional<StoryDocumentSource> &source = m_t.store->source();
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

std::vector<WalkAction> StoryDocumentWalkStore::operatorActions()
{
    const auto idle = [this] { return !m_t.store->busy(); };
    return {
        {QStringLiteral("open-letter"), [this](WalkRandom &r) { return openLetter(r); },
         [this, idle] { return idle() && !m_t.store->editor(); }},
        {QStringLiteral("issue"), [this](WalkRandom &) { return issue(); },
         [this, idle] { return idle() && editing() && !m_t.store->editor()->operation; }},
        {QStringLiteral("issue-again"), [this](WalkRandom &) { return issue(); }, [this] { return editing(); }},
        {QStringLiteral("check"), [this](WalkRandom &) { return check(); },
         [this, idle] { return idle() && m_t.store->editor() && m_t.store->editor()->operation && !m_t.store->editor()->saved; }},
        {QStringLiteral("keep-editing"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             m_t.store->keepEditing();
             co_return;
         },
         [this] { return m_t.store->checkedMissing(); }},
        {QStringLiteral("retry-same"), [this](WalkRandom &) { return m_t.store->retrySave(); },
         [this, idle] { return idle() && m_t.store->checkedMissing(); }},
        {QStringLiteral("use-context"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             m_t.store->useCurrentContext();
             co_return;
         },
         [this] { return m_t.store->checkedMissing() && m_t.store->contextReview(); }},
        {QStringLiteral("refresh"), [this](WalkRandom &) { return m_t.store->refresh(); }, idle},
        {QStringLiteral("open-sheet"), [this](WalkRandom &r) { return openSheet(r, dayDraft()); },
         [this, idle] { return idle() && !m_t.store->editor(); }},
        {QStringLiteral("open-draft"), [this](WalkRandom &r) { return openSheet(r, listedDraft()); },
         [this, idle] { return idle() && !m_t.store->editor() && listedDraft(); }},
        {QStringLiteral("type-sheet"),
         [this](WalkRandom &r) -> QCoro::Task<void> {
             typeSheet(r, false);
             QCoro::Task<void> protecting = m_t.store->protectInput();
             co_await std::move(protecting);
         },
         [this] { return sheetEditing() && !m_t.composer().saving; }},
        {QStringLiteral("save-sheet"), [this](WalkRandom &) { return saveSheet(false); },
         [this] { return sheetEditing(); }},
        {QStringLiteral("save-sheet-twice"), [this](WalkRandom &) { return saveSheet(true); },
         [this] { return sheetEditing() && !m_t.composer().saving; }},
    };
}

// The composers' save and issue, which the console's refusal turns off, and
// the same save's retry after a check that did not find it.
std::vector<WalkControl> StoryDocumentWalkStore::controls()
{
    const auto refusal = [this] { return workspaceWriteRefusalSentence(&m_t.appState()); };
    std::vector<WalkControl> out;
    if (editing()) {
        out.push_back({QStringLiteral("issue letter"), [this, refusal] { return !m_t.store->busy() && !refusal(); },
                       [refusal] { return refusal().value_or(QString()); },
                       [this]() -> QCoro::Task<void> {
                           if (!editing())
                               co_return;
                           try {
                               QCoro::Task<QUuid> issuing = m_t.store->submitLetter(m_t.letters.typed, *m_t.letters.shownMode);
                               co_await std::move(issuing);
                           } catch (...) {
                               // Refused: the composer shows it and keeps the letter.
                           }
                       }});
    }
    if (sheetEditing()) {
        out.push_back({QStringLiteral("save sheet"), [this, refusal] { return !m_t.composer().saving && !refusal(); },
                       [refusal] { return refusal().value_or(QString()); },
                       [this]() -> QCoro::Task<void> {
                           if (!sheetEditing() || !m_t.composer().sheetMode)
                               co_return;
                           QCoro::Task<bool> saving =
                               m_t.composer().save(StoryDocumentWalkTest::tenant(), *m_t.composer().sheetMode);
                           co_await std::move(saving);
                       }});
    }
    if (m_t.store->checkedMissing()) {
        out.push_back({QStringLiteral("retry same save"), [this] { return m_t.store->canRetrySave(); },
                       [this] { return m_t.store->writeRefusal().value_or(QString()); },
                       [this]() -> QCoro::Task<void> {
                           QCoro::Task<void> retrying = m_t.store->retrySave();
                           co_await std::move(retrying);
                       }});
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
                 for (const QJsonObject &result : m_t.data->results)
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
        {QStringLiteral("people"),
         [this](WalkRandom &r) -> QCoro::Task<void> {
             m_t.data->setPeople(lowerUuidText(kDocsStory),
                                 QJsonArray{QJsonObject{{"candidate_id", "7c000000-0000-4000-8000-0000000000e2"},
                                                        {"role_key", r.chance(50) ? "stylist" : "photographer"},
                                                        {"name", walk_values::name(r)},
                                                        {"contact_id", "7d000000-0000-4000-8000-0000000000e2"},
                                                        {"available", true}}});
             co_return;
         },
         {}},
    };
}

QCoro::Task<void> StoryDocumentWalkStore::openSheet(WalkRandom &r, std::optional<QUuid> draft)
{
    const bool continuing = draft.has_value();
    const bool held = m_t.store->editor().has_value();
    QCoro::Task<void> opening = m_t.store->open(QStringLiteral("sheet"),
                                                SharedDocumentOrigin{kDocsStory, kWalkShoot, kWalkDay, {}}, draft);
    co_await std::move(opening);
    const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
    if (!held && editor && editor->sheet) {
        // A new editor, shown or held to be resumed: a new sheet started.
        if (!editor->documentId)
            ++m_sheetIntents;
        m_typed.clear();
        m_typedAt = step();
    }
    if (!sheetEditing())
        co_return;
    typeSheet(r, !continuing);
    QCoro::Task<void> saving = saveSheet(false);
    co_await std::move(saving);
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

QCoro::Task<void> StoryDocumentWalkStore::openLetter(WalkRandom &r)
{
    // Every field the letter's save sends that the operator types.
    const QString title = walk_values::name(r);
    const QString bearer = walk_values::name(r);
    const QString body = walk_values::text(r, 0, false);
    QCoro::Task<void> opening =
        m_t.store->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, QUuid::createUuid(), std::nullopt, {}},
                        std::nullopt);
    co_await std::move(opening);
    if (!editing())
        co_return;
    ++m_intents;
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

QCoro::Task<void> StoryDocumentWalkStore::check()
{
    QCoro::Task<void> checking = m_t.store->checkSave();
    co_await std::move(checking);
}

void StoryDocumentWalkStore::held(const WalkView &, WalkChecks &checks)
{
    // Once: no more letters issued than the operator opened, no more sheets
    // made than the operator started.
    int letters = 0;
    QSet<QString> sheets;
    for (const QJsonObject &result : m_t.data->results) {
        if (result.value("kind").toString() == QLatin1String("lor"))
            ++letters;
        else
            sheets.insert(result.value("document_id").toString().toLower());
    }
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
}

QCoro::Task<void> StoryDocumentWalkStore::settle()
{
    // The operator's way back: CHECK a pending save, keep editing one the
    // check did not find, issue again what was not saved.
    for (int round = 0; round < 3; ++round) {
        // The operator waits for what still runs (an opening or a save let go
        // with the faults) before pressing anything: a press meanwhile does nothing.
        for (int waited = 0; m_t.store->busy() && waited < 2000; ++waited) {
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await std::move(turn);
        }
        const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
        if (editor && editor->operation && !editor->saved) {
            QCoro::Task<void> checking = check();
            co_await std::move(checking);
        }
        if (m_t.store->checkedMissing() && m_t.store->contextReview())
            m_t.store->useCurrentContext();
        if (m_t.store->checkedMissing())
            m_t.store->keepEditing();
        if (editing() && !m_t.store->editor()->operation) {
            QCoro::Task<void> issuing = issue();
            co_await std::move(issuing);
        }
        if (m_t.store->editor() && m_t.store->editor()->sheet && !m_t.store->editor()->operation
            && !m_t.store->visible()) {
            QCoro::Task<void> resuming = m_t.store->resume();
            co_await std::move(resuming);
        }
        if (sheetEditing() && !m_t.store->editor()->operation) {
            QCoro::Task<void> saving = saveSheet(false);
            co_await std::move(saving);
        }
    }
    QCoro::Task<void> refreshing = m_t.store->refresh();
    co_await std::move(refreshing);
}

bool StoryDocumentWalkStore::busy() const { return m_t.store->busy(); }

void StoryDocumentWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
    checks.expect(WalkRule::settles, !m_t.store->busy(), QStringLiteral("still busy after the settle"));
    checks.expect(WalkRule::settles, !(editor && editor->operation && !editor->saved),
                  QStringLiteral("a save still unclear after the settle: ") + m_t.store->notice().value_or(QString()));
}

TEST_P(StoryDocumentWalkTest, HoldsTheSixRules)
{
    StoryDocumentWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(StoryDocuments, StoryDocumentWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
struct StoryDocumentWalkCase
{
    const char *name;
    const char *trace;
};

const StoryDocumentWalkCase kStoryDocumentWalkCases[] = {
    // A sheet's save left unclear, typed on while it was pending; the check
    // found it not made under a changed context, and taking the current
    // context put the sheet back as it was first sent: what was typed since
    // is what goes out.
    {"TypingWhileASaveIsPendingSurvivesTheCurrentContext",
     "seed 141: op:refresh; op:refresh; op:refresh; keychain:ok; net:release; colleague:edit-sheet; op:refresh; "
     "op:refresh; net:ServerErrorNotApplied@save; op:open-sheet; op:save-sheet-twice; colleague:people; "
     "net:ReadFails@crew-read; op:type-sheet; op:save-sheet-twice; op:type-sheet; op:type-sheet; op:refresh; op:check; "
     "net:ReadFails@sheets-read; op:check; keychain:failsOnce; inside:people@sheets-read; colleague:people"},
    // CHECK pressed while the sheet's save was still out; its answer came
    // first and closed the editor: the check ends instead of staying busy.
    {"ACheckOvertakenByItsSaveEnds",
     "seed 116: net:AppliedThenReadFails@save; op:open-sheet; colleague:edit-sheet; net:AppliedThenCheckFails@save; "
     "op:check; colleague:people; colleague:people; colleague:edit-sheet; colleague:edit-sheet; colleague:edit-sheet; "
     "colleague:people; colleague:people; colleague:edit-sheet; colleague:edit-sheet; colleague:people; "
     "colleague:edit-sheet; colleague:edit-sheet; colleague:edit-sheet; net:ServerErrorNotApplied@save; "
     "keychain:refusing; colleague:people; session:recovering; colleague:edit-sheet; colleague:edit-sheet"},
    // A colleague's change of the draft on the Call Sheets page made the
    // sheet's save stale; saved again, the sheet goes over it as stored now,
    // so the colleague's field the operator left stays.
    {"ASaveRefusedAsStaleGoesOverTheSheetAsStored",
     "seed 1: net:LostThenCheckFails@save; op:open-sheet; op:refresh; net:AppliedThen504@save; op:check; "
     "op:type-sheet; session:back; colleague:edit-sheet; op:check; op:keep-editing; op:save-sheet; session:back; "
     "op:check; colleague:people; session:recovering; op:open-letter; op:open-sheet; op:open-letter; op:open-letter; "
     "colleague:edit-sheet; session:back; net:GateRecovering@save; op:open-sheet; op:refresh"},
    // A new sheet's save answered only once a later step began; the next
    // step continued the sheet and saved it again, which was written before
    // its own answer came: the first save is held to the fields the second
    // did not send.
    {"ASecondSaveOfTheSheetStillOutWinsItsFields",
     "seed 394: op:refresh; session:signInRequired; op:open-sheet; colleague:people; op:refresh; inside:edit-sheet@save; "
     "op:refresh; net:AppliedThenTimedOut@save; session:back; op:refresh; op:open-letter; keychain:failsOnce; "
     "colleague:people; session:back; net:release; net:AppliedThenReadFails@save; op:refresh; op:issue-again; "
     "colleague:edit-sheet; op:issue-again; op:issue-again; op:issue-again; op:refresh; op:check; colleague:edit-sheet; "
     "op:refresh; op:open-sheet; inside:people@save; net:GateRecovering@save; op:check; op:open-sheet"},
};

class StoryDocumentWalkCaseTest : public StoryDocumentWalkTest
{
};

TEST_P(StoryDocumentWalkCaseTest, Holds)
{
    StoryDocumentWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kStoryDocumentWalkCases[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(StoryDocuments, StoryDocumentWalkCaseTest,
                         ::testing::Range(std::uint64_t(0), std::uint64_t(std::size(kStoryDocumentWalkCases))),
                         [](const ::testing::TestParamInfo<std::uint64_t> &info) {
                             return std::string(kStoryDocumentWalkCases[info.param].name);
                         });

} // namespace
} // namespace orvo::test
