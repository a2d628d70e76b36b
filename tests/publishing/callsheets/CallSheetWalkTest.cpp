// The call-sheet store in the seeded walk (see support/SeededWalk.h): the
// composer's saves of a new and a stored sheet, a crew row's edit, the same
// press twice, a switch of sheet mid-write, and the composer itself on screen
// (typed into key by key, typed on while its save runs, saved and saved
// again with its own button), under a colleague editing the same sheets and
// crew, every network fault, the session's moves and the keychain's.
#include "publishing/callsheets/CallSheetWriteFaultFixture.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkTyping.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"

#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QSet>

namespace orvo::test {
namespace {

const QString kCreate = QStringLiteral("/rest/v1/rpc/orvo_verify_create_call_sheet");
const QString kUpdate = QStringLiteral("/rest/v1/rpc/orvo_verify_update_call_sheet");
const QString kCrewUpdate = QStringLiteral("/rest/v1/rpc/orvo_verify_update_call_sheet_recipient");
const QString kCrewRead = QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read");

// A stored text holds what was typed: as typed, trimmed, or blank for blank.
bool holdsText(const QJsonValue &stored, const QString &typed)
{
    const QString text = stored.isString() ? stored.toString() : QString();
    if (typed.trimmed().isEmpty())
        return text.trimmed().isEmpty();
    return text == typed || text == typed.trimmed();
}

QString lower(const QUuid &id) { return uuidText(id).toLower(); }

class CallSheetWalkStore final : public WalkStore
{
public:
    explicit CallSheetWalkStore(CallSheetWriteFaultBase &fixture, CallSheetState &state,
                                std::shared_ptr<localbackend::DocumentsStandIn> documents, QUuid draft, QUuid live,
                                QUuid crew)
        : m_state(state)
        , m_documents(std::move(documents))
        , m_draftId(draft)
        , m_liveId(live)
        , m_crewId(crew)
    {
        (void)fixture;
    }

    QString name() const override { return QStringLiteral("callsheets"); }

    void open() override
    {
        for (const QJsonObject &row : m_documents->callSheets)
            m_known.insert(row.value("id").toString().toLower());
        for (const QJsonObject &row : m_documents->recipients) {
            if (row.value("status").toString() == QLatin1String("active"))
                m_activeCrew.insert(row.value("id").toString().toLower());
        }
        await(m_state.reload(tenant()), kStandInFinishes);
        m_state.select(m_liveId);
        await(m_state.loadCrew(m_liveId), kStandInFinishes);
    }

    std::vector<WalkAction> operatorActions() override
    {
        return {
            {QStringLiteral("new-sheet"), [this](WalkRandom &r) { return newSheet(r); }, [this] { return !m_state.saving; }},
            {QStringLiteral("edit-sheet"), [this](WalkRandom &r) { return editSheet(r); },
             [this] { return !m_state.saving; }},
            {QStringLiteral("save-again"), [this](WalkRandom &) { return pressSave(false); },
             [this] { return m_state.sheetMode.has_value(); }},
            {QStringLiteral("save-twice"), [this](WalkRandom &) { return pressSave(true); },
             [this] { return m_state.sheetMode.has_value() && !m_state.saving; }},
            {QStringLiteral("edit-crew"), [this](WalkRandom &r) { return editCrew(r); },
             [this] { return !m_state.savingCrew; }},
            {QStringLiteral("save-crew-again"), [this](WalkRandom &) { return pressCrew(); },
             [this] { return m_state.showCrewEdit; }},
            {QStringLiteral("switch-sheet"), [this](WalkRandom &r) { return switchSheet(r); }, {}},
            {QStringLiteral("composer-new"), [this](WalkRandom &r) { return composerNew(r); },
             [this] { return !m_state.saving && !m_composer; }},
            {QStringLiteral("composer-type"), [this](WalkRandom &r) { return composerType(r); },
             [this] { return composerOpen(); }},
            {QStringLiteral("composer-save"), [this](WalkRandom &) { return composerPress(); },
             [this] { return composerOpen(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return m_state.reload(tenant()); }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("edit-sheet"), [this](WalkRandom &r) { return colleagueSheet(r); }, {}},
            {QStringLiteral("edit-crew-phone"), [this](WalkRandom &r) { return colleagueCrew(r); }, {}},
            {QStringLiteral("unreadable-team"), [this](WalkRandom &) { return unreadableTeam(); },
             [this] { return !m_garbled; }},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("create"), StandIn::rpcMatch(QStringLiteral("orvo_verify_create_call_sheet"))},
            {QStringLiteral("update"), StandIn::rpcMatch(QStringLiteral("orvo_verify_update_call_sheet"))},
            {QStringLiteral("crew-update"), StandIn::rpcMatch(QStringLiteral("orvo_verify_update_call_sheet_recipient"))},
            {QStringLiteral("sheets-read"), localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read")),
             false},
            {QStringLiteral("crew-read"),
             localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read")), false},
        };
    }

    std::vector<WalkControl> controls() override
    {
        return {
            {QStringLiteral("save sheet"), [this] { return !m_state.authorRefusal(); },
             [this] { return m_state.authorRefusal().value_or(QString()); },
             [this]() -> QCoro::Task<void> {
                 if (!m_state.sheetMode)
                     co_return;
                 QCoro::Task<bool> saving = m_state.save(tenant(), *m_state.sheetMode);
                 co_await std::move(saving);
             }},
            {QStringLiteral("save crew"), [this] { return !m_state.authorRefusal(); },
             [this] { return m_state.authorRefusal().value_or(QString()); },
             [this]() -> QCoro::Task<void> {
                 if (!m_state.showCrewEdit)
                     co_return;
                 QCoro::Task<void> saving = m_state.saveCrew(tenant());
                 co_await std::move(saving);
             }},
        };
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        // Once: no more sheets made than the operator started.
        int made = 0;
        for (const QJsonObject &row : m_documents->callSheets)
            made += !m_known.contains(row.value("id").toString().toLower());
        checks.expect(WalkRule::once, made <= m_createIntents,
                      QStringLiteral("%1 sheets made for %2 new sheets started").arg(made).arg(m_createIntents));

        // Nothing lost: the crew the operator did not remove stays on its sheets.
        for (const QJsonObject &row : m_documents->recipients) {
            const QString id = row.value("id").toString().toLower();
            checks.expect(WalkRule::nothingLost, !m_activeCrew.contains(id) || row.value("status").toString() == "active",
                          QStringLiteral("crew row %1 went from its sheet").arg(row.value("full_name").toString()));
        }
        // Nothing lost: a colleague's change survives a write that did not read it.
        for (const ColleagueChange &change : m_colleagueChanges) {
            if (change.overwrittenByLater)
                continue;
            const QJsonObject *row = rowWithId(change.crew ? m_documents->recipients : m_documents->callSheets, change.id);
            if (!row)
                continue;
            const bool overwritten = !holdsText(row->value(change.column), change.value);
            // The operator's own later change of that field wins by right.
            if (overwritten && !operatorChangedSince(change))
                checks.fail(WalkRule::nothingLost,
                            QStringLiteral("the colleague's %1 \"%2\"%4 was overwritten with \"%3\" by a write that did not read it")
                                .arg(change.column, change.value, row->value(change.column).toString(),
                                     !change.insideItsWrite ? QString()
                                     : change.crew          ? QStringLiteral(", landed as a crew write arrived,")
                                                            : QStringLiteral(", landed as a sheet update arrived,")));
        }

        // Shown is true and input kept, for each outcome that landed since.
        for (Outcome &outcome : m_outcomes) {
            if (outcome.checked)
                continue;
            outcome.checked = true;
            checkOutcome(outcome, checks);
        }
        (void)view;
    }

    QCoro::Task<void> settle() override
    {
        // The operator's way back: a save or crew edit still open with a
        // failure is saved again; then the list is read afresh.
        if (m_state.sheetMode && m_state.saveError && !m_state.saving) {
            QCoro::Task<void> saving = pressSave(false);
            co_await std::move(saving);
        }
        if (m_state.showCrewEdit && m_state.crewError && !m_state.savingCrew) {
            QCoro::Task<void> saving = pressCrew();
            co_await std::move(saving);
        }
        QCoro::Task<void> reloading = m_state.reload(tenant());
        co_await std::move(reloading);
    }

    bool busy() const override { return m_state.saving || m_state.savingCrew || m_state.loading; }

    std::vector<KnownFault> knownFaults() const override
    {
        return {{WalkRule::nothingLost, QStringLiteral(", landed as a crew write arrived,"),
                 "a crew row's phone another operator saves while a crew update of the same row is on its way (or "
                 "between the console's read of the crew and that update) is overwritten: the recipient update "
                 "carries every field and no revision, and the service offers no conditional form of it"},
                {WalkRule::nothingLost, QStringLiteral(", landed as a sheet update arrived,"),
                 "a sheet field another operator saves between the composer's read of the stored sheet and its update "
                 "is overwritten: the update procedure takes the whole sheet and no revision"}};
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !m_state.saving && !m_state.savingCrew && !m_state.loading,
                      QStringLiteral("still busy after the settle"));
        for (const std::optional<QString> *text : {&m_state.saveError, &m_state.crewError, &m_state.error}) {
            const ShownOutcome shown = shownFromErrorText(*text);
            checks.expect(WalkRule::settles, shown.kind != ShownOutcome::Kind::unclear,
                          QStringLiteral("still unclear after the settle: ") + shown.text);
        }
        // The list shows what the stand-in holds.
        QSet<QString> stored;
        for (const QJsonObject &row : m_documents->callSheets)
            stored.insert(row.value("id").toString().toLower());
        QSet<QString> listed;
        for (const CallSheetRead &sheet : m_state.sheets) {
            listed.insert(lower(sheet.id));
            const QJsonObject *row = rowWithId(m_documents->callSheets, lower(sheet.id));
            if (row) {
                const QString title = sheet.productionTitle.value_or(QString());
                checks.expect(WalkRule::settles, holdsText(row->value("production_title"), title),
                              QStringLiteral("the list shows \"%1\" where the stand-in holds \"%2\"")
                                  .arg(title, row->value("production_title").toString()));
            }
        }
        checks.expect(WalkRule::settles, listed == stored, QStringLiteral("the list and the stand-in differ"));
    }

private:
    struct Outcome
    {
        enum class Kind { sheet, crew } kind = Kind::sheet;
        int step = 0;
        std::optional<QUuid> sheet; // none: a new sheet
        QUuid crew;
        // The drawn fields: column → typed value.
        QList<std::pair<QString, QString>> fields;
        // The writes answered while the press ran.
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        ShownOutcome shown;
        bool stillTyped = true;
        bool checked = false;
    };
    struct ColleagueChange
    {
        int step = 0;
        bool crew = false;
        QString id;
        QString column;
        QString value;
        bool overwrittenByLater = false;
        // Made as the record's own update (a crew row's, or the sheet's) reached
        // the stand-in, after the read it went out from.
        bool insideItsWrite = false;
    };
    // A composer or crew edit opened at a step, with what it drew.
    struct Opened
    {
        int step = 0;
        std::optional<QUuid> sheet;
        QList<std::pair<QString, QString>> fields;
    };

    static QUuid tenant() { return localbackend::demo::tenantId(); }

    static const QJsonObject *rowWithId(const QList<QJsonObject> &rows, const QString &id)
    {
        for (const QJsonObject &row : rows) {
            if (row.value("id").toString().toLower() == id.toLower())
                return &row;
        }
        return nullptr;
    }

    // Draws every text field of the sheet the composer sends, and its day,
    // call time and zone; sets them on the draft.
    QList<std::pair<QString, QString>> drawSheet(WalkRandom &r, bool all)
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

    // The composer on screen: open while the store has it open.
    bool composerOpen() const { return m_composer && m_state.sheetMode.has_value(); }

    // A store-level press stands for another composer: the one on screen goes.
    void closeComposerView() { m_composer.reset(); }

    // The composer's own fields, as labelled, and the column each writes.
    static const std::vector<std::pair<QString, QString>> &composerFields()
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

    // Types into some of the composer's fields key by key (the title always
    // when `title`); returns what each field holds after.
    QList<std::pair<QString, QString>> typeIntoComposer(WalkRandom &r, bool title)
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

    // Notes what was typed on the open composer since it opened (the latest
    // value of each field).
    void noteTyped(const QList<std::pair<QString, QString>> &typed)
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

    QCoro::Task<void> composerNew(WalkRandom &r)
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

    QCoro::Task<void> composerType(WalkRandom &r)
    {
        noteTyped(typeIntoComposer(r, false));
        co_return;
    }

    QCoro::Task<void> composerPress()
    {
        QCoro::Task<void> pressing = composerPressTyping(nullptr);
        co_await std::move(pressing);
    }

    // The composer's primary button pressed; with `typeOn`, the operator
    // types on while its save runs.
    QCoro::Task<void> composerPressTyping(WalkRandom *typeOn)
    {
        if (!composerOpen() || m_state.saving)
            co_return;
        DeskButtonChrome *button = m_composer->primaryButton();
        if (!button || !button->isEnabled())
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
        button->click();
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

    int madeCount() const
    {
        int made = 0;
        for (const QJsonObject &row : m_documents->callSheets)
            made += !m_known.contains(row.value("id").toString().toLower());
        return made;
    }

    static TenantContext tenantContext()
    {
        TenantContext made;
        made.tenantId = tenant();
        return made;
    }

    QCoro::Task<void> newSheet(WalkRandom &r)
    {
        closeComposerView();
        m_state.beginCreate();
        ++m_createIntents;
        m_opened = Opened{step(), std::nullopt, drawSheet(r, true)};
        QCoro::Task<void> saving = pressSave(false);
        co_await std::move(saving);
    }

    QCoro::Task<void> editSheet(WalkRandom &r)
    {
        std::vector<QUuid> open;
        for (const CallSheetRead &sheet : m_state.sheets) {
            if (!sheet.isCancelled())
                open.push_back(sheet.id);
        }
        if (open.empty())
            co_return;
        const QUuid id = open.at(std::size_t(r.below(int(open.size()))));
        closeComposerView();
        m_state.select(id);
        const std::optional<CallSheetRead> sheet = m_state.sheetWithId(id);
        if (!sheet)
            co_return;
        QCoro::Task<void> opening = m_state.beginEdit(*sheet);
        co_await std::move(opening);
        if (!m_state.sheetMode || m_state.sheetMode->sheetId != id)
            co_return;
        m_opened = Opened{step(), id, drawSheet(r, false)};
        QCoro::Task<void> saving = pressSave(false);
        co_await std::move(saving);
    }

    // The composer's save as its button presses it: the mode read at the press.
    QCoro::Task<void> pressSave(bool twice)
    {
        if (!m_state.sheetMode)
            co_return;
        Outcome outcome;
        outcome.step = step();
        outcome.sheet = m_state.sheetMode->sheetId;
        outcome.fields = m_opened ? m_opened->fields : QList<std::pair<QString, QString>>{};
        outcome.ledgerFrom = ledger().answered.size();
        const int opened = m_opened ? m_opened->step : step();
        if (walkVerbose()) {
            std::cout << "      save press at " << step() << ": error " << m_state.saveError.value_or(QStringLiteral("-")).toStdString()
                      << " saving " << m_state.saving << " gate " << int(m_state.appState()->sessionGate()) << " sheet "
                      << (outcome.sheet ? lower(*outcome.sheet).toStdString() : std::string("new")) << '\n';
            for (const auto &[column, value] : outcome.fields)
                std::cout << "        " << column.toStdString() << " = " << value.toStdString() << '\n';
        }
        // The fields typed are the operator's from the press on, however long it takes to land.
        noteOperatorWrite(outcome.sheet, outcome.fields, opened);
        QCoro::Task<bool> first = m_state.save(tenant(), *m_state.sheetMode);
        std::optional<QCoro::Task<bool>> second;
        if (twice && m_state.sheetMode)
            second.emplace(m_state.save(tenant(), *m_state.sheetMode));
        const bool saved = co_await std::move(first);
        if (walkVerbose())
            std::cout << "      save ends: " << saved << " error " << m_state.saveError.value_or(QStringLiteral("-")).toStdString() << '\n';
        if (second) {
            const bool again = co_await std::move(*second);
            (void)again;
        }
        // A sheet saved without its crew is saved: the composer says so and asks for the crew.
        if (saved || m_state.saveError == QLatin1String(CallSheetState::kCrewNotSavedText))
            outcome.shown = ShownOutcome::success();
        else if (m_state.saveError)
            outcome.shown = shownFromErrorText(m_state.saveError);
        // else: a press while the save runs does nothing; its outcome is the running save's.
        if (saved && !outcome.sheet) {
            // The new sheet is the one the store selected.
            outcome.sheet = m_state.selectedCallSheetId;
        }
        outcome.stillTyped = saved || draftHolds(outcome.fields);
        keepUnsentOpen(outcome);
        if (!outcome.fields.isEmpty() && saved && outcome.sheet)
            noteOperatorWrite(outcome.sheet, outcome.fields, opened);
        outcome.ledgerTo = ledger().answered.size();
        m_outcomes.push_back(outcome);
    }

    // A press that sent nothing and showed saved settled an earlier save
    // whose answer was lost: the composer stops on that sheet and keeps what
    // was typed since for the next press. A field the stand-in does not hold
    // must still be in the open composer; it is not this press's claim.
    void keepUnsentOpen(Outcome &outcome)
    {
        if (outcome.shown.kind != ShownOutcome::Kind::success || !outcome.sheet)
            return;
        for (std::size_t i = outcome.ledgerFrom; i < ledger().answered.size(); ++i) {
            const QString &path = ledger().answered.at(i).path;
            if (path == kCreate || path == kUpdate)
                return;
        }
        const QJsonObject *row = rowWithId(m_documents->callSheets, lower(*outcome.sheet));
        if (!row || !m_state.sheetMode || m_state.sheetMode->sheetId != outcome.sheet)
            return;
        QList<std::pair<QString, QString>> claimed;
        for (const auto &field : outcome.fields) {
            const bool stored = field.first == QLatin1String("general_call")
                ? row->value(field.first).toString().startsWith(field.second)
                : holdsText(row->value(field.first), field.second);
            if (stored || !draftHolds({field}))
                claimed.append(field);
        }
        outcome.fields = claimed;
    }

    bool draftHolds(const QList<std::pair<QString, QString>> &fields) const
    {
        if (!m_state.sheetMode)
            return false;
        const QJsonObject now = m_state.draft.toJson();
        const CallSheetDraft &d = m_state.draft;
        for (const auto &[column, value] : fields) {
            QString current;
            if (column == QLatin1String("production_title")) current = d.productionTitle;
            else if (column == QLatin1String("unit_label")) current = d.unitLabel;
            else if (column == QLatin1String("client_name")) current = d.clientName;
            else if (column == QLatin1String("location_name")) current = d.locationName;
            else if (column == QLatin1String("location_address")) current = d.locationAddress;
            else if (column == QLatin1String("location_notes")) current = d.locationNotes;
            else if (column == QLatin1String("hospital_name")) current = d.hospitalName;
            else if (column == QLatin1String("hospital_phone")) current = d.hospitalPhone;
            else if (column == QLatin1String("weather_note")) current = d.weatherNote;
            else if (column == QLatin1String("general_notes")) current = d.generalNotes;
            else if (column == QLatin1String("production_date")) current = d.productionDate ? d.productionDate->toString(Qt::ISODate) : QString();
            else if (column == QLatin1String("general_call")) current = d.generalCall ? d.generalCall->toString(QStringLiteral("HH:mm")) : QString();
            else if (column == QLatin1String("timezone")) current = d.timezone;
            if (current != value)
                return false;
        }
        (void)now;
        return true;
    }

    QCoro::Task<void> editCrew(WalkRandom &r)
    {
        if (m_state.selectedCallSheetId != m_liveId) {
            m_state.select(m_liveId);
            QCoro::Task<bool> loading = m_state.loadCrew(m_liveId);
            co_await std::move(loading);
        }
        const CallSheetRecipientRead *row = nullptr;
        for (const CallSheetRecipientRead &c : m_state.crew) {
            if (c.id == m_crewId)
                row = &c;
        }
        if (!row)
            co_return;
        m_state.beginCrewEdit(*row);
        QList<std::pair<QString, QString>> drawn;
        CallSheetCrewDraft &d = m_state.crewDraft;
        // Each field alone or together: a phone-only edit is an edit too. A
        // value as it was is no change.
        const auto set = [&](QString CallSheetCrewDraft::*field, const char *column, const QString &value) {
            if (d.*field != value)
                drawn.append({QString::fromLatin1(column), value});
            d.*field = value;
        };
        // A blank label or name is left out of the update (the row keeps its own).
        const int alone = r.chance(50) ? r.below(4) : -1;
        if (alone < 0 ? r.chance(50) : alone == 0)
            set(&CallSheetCrewDraft::phoneOverride, "phone_override", walk_values::phone(r));
        if (alone < 0 ? r.chance(50) : alone == 1)
            set(&CallSheetCrewDraft::personalNote, "personal_note", walk_values::text(r));
        if (alone < 0 ? r.chance(30) : alone == 2)
            set(&CallSheetCrewDraft::roleLabel, "role_label", walk_values::name(r));
        if (alone < 0 ? r.chance(30) : alone == 3)
            set(&CallSheetCrewDraft::fullName, "full_name", walk_values::name(r));
        m_openedCrew = Opened{step(), m_liveId, drawn};
        QCoro::Task<void> saving = pressCrew();
        co_await std::move(saving);
    }

    QCoro::Task<void> pressCrew()
    {
        if (!m_state.showCrewEdit || !m_state.editingCrewId)
            co_return;
        Outcome outcome;
        outcome.kind = Outcome::Kind::crew;
        outcome.step = step();
        outcome.crew = *m_state.editingCrewId;
        outcome.fields = m_openedCrew ? m_openedCrew->fields : QList<std::pair<QString, QString>>{};
        outcome.ledgerFrom = ledger().answered.size();
        const int opened = m_openedCrew ? m_openedCrew->step : step();
        noteOperatorCrewWrite(outcome.crew, outcome.fields, opened);
        QCoro::Task<void> saving = m_state.saveCrew(tenant());
        co_await std::move(saving);
        // Held past its step: the crew sheet may be a later edit's now, so
        // this one is judged by what the stand-in holds alone.
        if (step() != outcome.step && m_state.showCrewEdit && m_state.editingCrewId != outcome.crew)
            co_return;
        const bool saved = !m_state.showCrewEdit && !m_state.crewError;
        if (saved)
            outcome.shown = ShownOutcome::success();
        else if (m_state.crewError)
            outcome.shown = shownFromErrorText(m_state.crewError);
        if (!saved) {
            const CallSheetCrewDraft &d = m_state.crewDraft;
            for (const auto &[column, value] : outcome.fields) {
                const QString now = column == QLatin1String("phone_override") ? d.phoneOverride
                    : column == QLatin1String("personal_note")                ? d.personalNote
                    : column == QLatin1String("role_label")                   ? d.roleLabel
                                                                              : d.fullName;
                outcome.stillTyped = outcome.stillTyped && m_state.showCrewEdit && now == value;
            }
        }
        outcome.ledgerTo = ledger().answered.size();
        m_outcomes.push_back(outcome);
    }

    QCoro::Task<void> switchSheet(WalkRandom &r)
    {
        const QUuid other = r.chance(50) ? m_draftId : m_liveId;
        m_state.select(other);
        QCoro::Task<bool> loading = m_state.loadCrew(other);
        co_await std::move(loading);
    }

    // A colleague's change straight into the stand-in, as another operator's
    // save lands: the row's revision moves on.
    QCoro::Task<void> colleagueSheet(WalkRandom &r)
    {
        static const QStringList columns{QStringLiteral("weather_note"), QStringLiteral("general_notes"),
                                         QStringLiteral("client_name"), QStringLiteral("unit_label")};
        const QString column = columns.at(r.below(columns.size()));
        const QString id = lower(r.chance(50) ? m_draftId : m_liveId);
        const QString value = QStringLiteral("Colleague ") + walk_values::name(r);
        for (QJsonObject &row : m_documents->callSheets) {
            if (row.value("id").toString().toLower() != id)
                continue;
            row.insert(column, value);
            row.insert("revision", row.value("revision").toInteger() + 1);
        }
        m_documents->publish();
        supersede(false, id, column);
        const bool insideSheetWrite = insideOf() && insideOf()->path == kUpdate;
        m_colleagueChanges.push_back({step(), false, id, column, value, false, insideSheetWrite});
        co_return;
    }

    QCoro::Task<void> colleagueCrew(WalkRandom &r)
    {
        const QString id = lower(m_crewId);
        const QString value = QStringLiteral("+39 06 ") + QString::number(1000000 + r.below(8999999));
        for (QJsonObject &row : m_documents->recipients) {
            if (row.value("id").toString().toLower() == id)
                row.insert("phone_override", value);
        }
        m_documents->publish();
        supersede(true, id, QStringLiteral("phone_override"));
        // As a crew update arrives, or once the crew's read is answered and
        // before the update that follows it: the same unconditional update.
        const bool insideCrewWrite =
            insideOf() && (insideOf()->path == kCrewUpdate || insideOf()->path.startsWith(kCrewRead));
        m_colleagueChanges.push_back({step(), true, id, QStringLiteral("phone_override"), value, false, insideCrewWrite});
        co_return;
    }

    // Another version of the console stores the draft sheet's team in a form
    // this one cannot read (a role without its key), with crew on it: no save
    // may write it back empty.
    QCoro::Task<void> unreadableTeam()
    {
        m_garbled = true;
        for (QJsonObject &row : m_documents->callSheets) {
            if (row.value("id").toString().toLower() == lower(m_draftId)) {
                row.insert("enabled_roles", QJsonArray{QJsonObject{{"slot", 1}}});
                row.insert("revision", row.value("revision").toInteger() + 1);
            }
        }
        QJsonObject kept = m_documents->recipientRow({{"call_sheet_id", lower(m_draftId)},
                                                       {"role_key", "photographer"},
                                                       {"slot_index", 1},
                                                       {"full_name", "Kept Crew"}});
        m_activeCrew.insert(kept.value("id").toString().toLower());
        m_documents->recipients.append(kept);
        m_documents->publish();
        co_return;
    }

    void supersede(bool crew, const QString &id, const QString &column)
    {
        for (ColleagueChange &earlier : m_colleagueChanges) {
            if (earlier.crew == crew && earlier.id == id && earlier.column == column)
                earlier.overwrittenByLater = true;
        }
    }

    // The operator's own writes of a field, by the step they were typed and
    // the step they landed: a write typed after a colleague's change read it.
    struct OperatorWrite
    {
        bool crew = false;
        QString id;
        QStringList columns;
        int opened = 0;
    };
    void noteOperatorWrite(const std::optional<QUuid> &sheet, const QList<std::pair<QString, QString>> &fields, int opened)
    {
        if (!sheet)
            return;
        OperatorWrite write{false, lower(*sheet), {}, opened};
        for (const auto &f : fields)
            write.columns.append(f.first);
        m_operatorWrites.push_back(write);
    }
    void noteOperatorCrewWrite(const QUuid &crew, const QList<std::pair<QString, QString>> &fields, int opened)
    {
        OperatorWrite write{true, lower(crew), {}, opened};
        for (const auto &f : fields)
            write.columns.append(f.first);
        m_operatorWrites.push_back(write);
    }
    // Whether the operator typed that field on that record after the colleague's change.
    bool operatorChangedSince(const ColleagueChange &change) const
    {
        for (const OperatorWrite &w : m_operatorWrites) {
            if (w.crew == change.crew && w.id == change.id && w.columns.contains(change.column))
                return true;
        }
        return false;
    }

    void checkOutcome(const Outcome &outcome, WalkChecks &checks)
    {
        const bool crew = outcome.kind == Outcome::Kind::crew;
        const QString what = (crew ? QStringLiteral("crew edit") : outcome.sheet ? QStringLiteral("sheet save") : QStringLiteral("new sheet"))
                             + QStringLiteral(" of step %1").arg(outcome.step);
        // What the write applied on the stand-in since it started.
        bool applied = false;
        for (std::size_t i = outcome.ledgerFrom; i < outcome.ledgerTo; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.status < 200 || a.status >= 300)
                continue;
            if (crew && a.path == kCrewUpdate && a.body.value("p_id").toString().toLower() == lower(outcome.crew))
                applied = true;
            if (!crew && a.path == kCreate && !outcome.sheet)
                applied = true;
            if (!crew && (a.path == kUpdate || a.path == kCreate) && outcome.sheet
                && (a.path == kCreate || a.body.value("p_call_sheet_id").toString().toLower() == lower(*outcome.sheet)))
                applied = true;
        }
        const QString shown = QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
        if (outcome.shown.kind == ShownOutcome::Kind::success) {
            const QJsonObject *row = nullptr;
            if (crew)
                row = rowWithId(m_documents->recipients, lower(outcome.crew));
            else if (outcome.sheet)
                row = rowWithId(m_documents->callSheets, lower(*outcome.sheet));
            if (!row) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown saved, and the stand-in holds no such record"));
                return;
            }
            for (const auto &[column, value] : outcome.fields) {
                if (changedByColleagueSince(crew, row->value("id").toString().toLower(), column, outcome.step))
                    continue;
                const QJsonValue stored = row->value(column);
                bool holds = holdsText(stored, value);
                if (column == QLatin1String("general_call"))
                    holds = stored.toString().startsWith(value);
                checks.expect(WalkRule::shownIsTrue, holds,
                              QStringLiteral("%1 shown saved, and the stand-in's %2 is \"%3\", not \"%4\"")
                                  .arg(what, column, stored.toVariant().toString(), value));
            }
        } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !applied, what + QStringLiteral(" applied, and shown ") + shown);
        }
        // A press that showed nothing of its own (one that ran while another did) keeps nothing of its own.
        if (outcome.shown.kind != ShownOutcome::Kind::success && outcome.shown.kind != ShownOutcome::Kind::nothing)
            checks.expect(WalkRule::inputKept, outcome.stillTyped, what + QStringLiteral(" not shown saved (") + shown
                                                                          + QStringLiteral("), and what was typed is gone"));
    }

    bool changedByColleagueSince(bool crew, const QString &id, const QString &column, int step) const
    {
        for (const ColleagueChange &c : m_colleagueChanges) {
            if (c.crew == crew && c.id == id && c.column == column && c.step >= step)
                return true;
        }
        return false;
    }

    CallSheetState &m_state;
    std::unique_ptr<CallSheetComposerView> m_composer;
    std::shared_ptr<localbackend::DocumentsStandIn> m_documents;
    QUuid m_draftId;
    QUuid m_liveId;
    QUuid m_crewId;
    QSet<QString> m_known;
    QSet<QString> m_activeCrew;
    int m_createIntents = 0;
    bool m_garbled = false;
    std::optional<Opened> m_opened;
    std::optional<Opened> m_openedCrew;
    std::vector<Outcome> m_outcomes;
    std::vector<ColleagueChange> m_colleagueChanges;
    std::vector<OperatorWrite> m_operatorWrites;
};

class CallSheetWalkTest : public CallSheetWriteFaultBase, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.callsheets";
        CallSheetWriteFaultBase::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    CallSheetWalkStore walkStore() { return CallSheetWalkStore(*this, store(), documents, draftId, liveId, crewId); }
};

TEST_P(CallSheetWalkTest, HoldsTheSixRules)
{
    CallSheetWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(CallSheets, CallSheetWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each as the trace that showed it.
struct CallSheetWalkCase
{
    const char *name;
    const char *trace;
};

const CallSheetWalkCase kCallSheetWalkCases[] = {
    // A crew sheet left open while another sheet is selected saved its row,
    // then looked for it on the other sheet and said it was not saved.
    {"CrewSavedWhileAnotherSheetIsSelected",
     "seed 195: op:edit-sheet; op:reload; op:edit-crew; colleague:edit-sheet; net:GateRecovering@crew-update; "
     "net:RefusedWithCode@create; op:edit-sheet; op:save-again; op:switch-sheet; keychain:ok; keychain:ok; "
     "net:ReadFails@sheets-read; op:switch-sheet; keychain:ok; op:edit-crew; op:save-crew-again; "
     "net:AppliedThenDropped@update; op:edit-crew; colleague:edit-crew-phone; op:reload; op:save-crew-again; "
     "session:back; net:AppliedThenTimedOut@crew-update; op:save-crew-again"},
    // A crew edit opened before a colleague changed the row's phone wrote
    // the phone back as it had been read.
    {"CrewEditKeepsAColleaguesPhone",
     "seed 13: net:AppliedThenReadFails@crew-update; op:reload; colleague:edit-sheet; colleague:edit-sheet; "
     "colleague:edit-crew-phone; op:edit-crew"},
    // A phone-only crew edit whose answer was lost (500, not applied) was
    // shown saved by a check that compared some of the fields it sent.
    {"PhoneOnlyCrewEditUnderALostAnswer",
     "seed 180: op:reload; op:edit-crew; colleague:edit-crew-phone; op:switch-sheet; net:release; session:paused; "
     "session:back; op:new-sheet; colleague:edit-sheet; op:edit-crew; op:reload; net:release; op:edit-sheet; "
     "op:edit-sheet; colleague:unreadable-team; net:ServerErrorNotApplied@crew-update; session:signInRequired; "
     "op:new-sheet; colleague:edit-crew-phone; op:reload; op:edit-crew; session:back; op:reload; op:edit-crew"},
    // A sheet's save from the composer opened before a colleague changed
    // another of its fields wrote that field back as it had been read.
    {"SheetSaveKeepsAColleaguesField", "seed 237: colleague:edit-sheet; net:release; op:edit-sheet"},
    // A new sheet's create answered lost and unchecked; the next press of the
    // composer found it made and closed as saved: that press names the sheet
    // its check found.
    {"APressSettlingAnEarlierCreateNamesItsSheet",
     "seed 493: colleague:edit-sheet; op:edit-sheet; net:AppliedThenCheckFails@create; colleague:unreadable-team; "
     "colleague:edit-crew-phone; colleague:edit-crew-phone; session:paused; colleague:edit-sheet; "
     "net:ReadFails@sheets-read; op:edit-sheet; session:back; op:new-sheet; colleague:edit-crew-phone; op:reload; "
     "op:save-twice; net:AppliedThenCheckFails@create; op:save-again; op:edit-sheet; colleague:edit-crew-phone; "
     "session:back; colleague:edit-crew-phone; colleague:edit-crew-phone; op:composer-new; session:back; "
     "op:switch-sheet; op:composer-save"},
    // The read of the sheet just before its update failed, and the update
    // went out as typed: a field the operator left, changed by a colleague
    // since, was written back as the composer had opened it.
    {"AnUnreadSheetIsNotWrittenOver",
     "seed 670: session:readOnly; op:reload; net:release; inside:edit-sheet@crew-update; colleague:edit-sheet; "
     "op:reload; op:new-sheet; net:release; op:switch-sheet; net:release; colleague:edit-crew-phone; "
     "colleague:edit-sheet; net:AppliedThenDropped@update; colleague:edit-sheet; op:edit-sheet; "
     "net:ReadFails@sheets-read; session:back; colleague:edit-sheet; op:save-twice"},
    // A stored sheet's save synced the team as the composer had read it: a
    // crew row a colleague put on a slot the draft left empty was removed.
    {"TeamSaveKeepsAColleaguesCrewRow",
     "seed 37: op:switch-sheet; op:edit-crew; net:AppliedThen504@crew-update; net:AppliedThen504@crew-update; "
     "op:reload; op:edit-crew; net:AppliedThen504@crew-update; op:edit-sheet; op:reload; colleague:edit-crew-phone; "
     "op:edit-crew; colleague:edit-sheet; op:new-sheet; keychain:refusing; op:switch-sheet; op:new-sheet; "
     "op:new-sheet; net:Late@sheets-read; colleague:edit-sheet; net:Late@sheets-read; op:edit-sheet; "
     "net:AppliedThenDropped@crew-update; colleague:edit-crew-phone; colleague:unreadable-team"},
    // ... and wrote back a crew row's phone a colleague changed while the
    // save waited to be sent.
    {"TeamSaveKeepsAColleaguesCrewPhone",
     "seed 237: colleague:edit-crew-phone; net:release; op:edit-sheet; session:readOnly; session:back; op:new-sheet; "
     "net:GateRecovering@update; op:edit-sheet; net:AppliedThenDropped@crew-update; "
     "net:AppliedThenDropped@crew-update; op:edit-crew; colleague:edit-crew-phone; session:back"},
    // A new sheet's create kept the composer open (typed on while it ran, or
    // its crew refused): the composer's next press updates the sheet it made.
    {"ThePressAfterACreateKeptOpenUpdatesIt",
     "seed 78: op:composer-new; op:edit-crew; colleague:unreadable-team; inside:edit-sheet@sheets-read; op:composer-save"},
    // A new sheet's create kept the composer open (typed on while it ran);
    // a field then cleared was taken for one left as opened, and the next
    // save kept the value the create had stored.
    {"AFieldClearedAfterACreateIsSaved",
     "seed 70: op:new-sheet; inside:edit-sheet@update; op:edit-crew; colleague:edit-crew-phone; op:composer-new; "
     "op:save-twice"},
    // A sheet save held past its step (its reads failing after the receipt):
    // the fields it sent are the operator's from the press on, so a
    // colleague's earlier change of one of them is not lost to it.
    {"ASaveHeldPastItsStepOwnsWhatItSent",
     "seed 23: op:edit-crew; op:switch-sheet; op:edit-crew; colleague:edit-sheet; op:switch-sheet; "
     "net:ReadFails@crew-read; op:switch-sheet; colleague:edit-sheet; op:edit-crew; keychain:failsOnce; "
     "colleague:edit-crew-phone; session:back; net:GateRecovering@crew-update; op:new-sheet; op:edit-sheet; "
     "net:AppliedThenReadFails@update; net:AppliedThenTimedOut@crew-update; op:edit-sheet"},
    // A create whose answer was lost, found made by a later press's check:
    // that press stops on the sheet it made, and what was typed since the
    // create went out stays in the open composer for the next press.
    {"ThePressThatFindsALostCreateKeepsWhatWasTypedSince",
     "seed 155: op:new-sheet; session:readOnly; session:back; net:AppliedThenTimedOut@crew-update; op:edit-crew; "
     "net:release; net:AppliedThen504@create; net:AppliedThen504@update; op:reload; op:reload; "
     "net:AppliedThenCheckFails@create; inside:unreadable-team@update; op:edit-sheet; op:composer-new; "
     "net:ReadFails@crew-read; inside:edit-sheet@create; op:save-again; colleague:edit-crew-phone; session:back; "
     "op:save-again; colleague:edit-sheet; op:reload; op:composer-save; op:switch-sheet"},
    // A sheet's team sync that read the crew before a crew edit landed wrote
    // the row back as read, undoing the edit the crew sheet had shown saved.
    {"TeamSyncLeavesARowItDoesNotChange",
     "seed 101: colleague:edit-sheet; op:edit-sheet; op:new-sheet; keychain:refusing; "
     "net:AppliedThenReadFails@update; net:AppliedThen504@create; colleague:edit-sheet; op:composer-new; op:reload; "
     "inside:unreadable-team@crew-update; colleague:edit-crew-phone; inside:unreadable-team@create; op:reload; "
     "op:edit-sheet; op:edit-crew"},
    // A crew edit whose row could not be read just before it went out wrote
    // the phone as the sheet had opened, over a colleague's newer one.
    {"ACrewEditWhoseRowCannotBeReadSendsNothing",
     "seed 68: colleague:edit-crew-phone; keychain:ok; net:ReadFails@crew-read; op:edit-crew"},
    // A save over a team stored unreadably wrote it back empty and took the
    // crew off the sheet.
    {"SaveOverAnUnreadableTeam",
     "seed 4: op:switch-sheet; colleague:unreadable-team; op:reload; op:edit-sheet; net:AppliedThenReadFails@create; "
     "op:reload; op:reload; op:edit-sheet"},
};

class CallSheetWalkCaseTest : public CallSheetWalkTest
{
};

TEST_P(CallSheetWalkCaseTest, Holds)
{
    CallSheetWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kCallSheetWalkCases[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(CallSheets, CallSheetWalkCaseTest,
                         ::testing::Range(std::uint64_t(0), std::uint64_t(std::size(kCallSheetWalkCases))),
                         [](const ::testing::TestParamInfo<std::uint64_t> &info) {
                             return std::string(kCallSheetWalkCases[info.param].name);
                         });

} // namespace
} // namespace orvo::test
