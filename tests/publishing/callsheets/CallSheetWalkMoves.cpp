// The call-sheet walk's other moves: a new and a stored sheet saved from the
// composer, a crew row's edit in the crew sheet, a switch of sheet in the
// Documents page's list, and the colleague's changes.
#include "publishing/callsheets/CallSheetWalkStore.h"

namespace orvo::test::callsheet_walk {

int CallSheetWalkStore::madeCount() const
{
    int made = 0;
    for (const QJsonObject &row : m_documents->callSheets)
        made += !m_known.contains(row.value("id").toString().toLower());
    return made;
}

TenantContext CallSheetWalkStore::tenantContext()
{
    TenantContext made;
    made.tenantId = tenant();
    return made;
}

QCoro::Task<void> CallSheetWalkStore::newSheet(WalkRandom &r)
{
    QCoro::Task<void> making = composerNew(r, true);
    co_await std::move(making);
}

QCoro::Task<void> CallSheetWalkStore::editSheet(WalkRandom &r)
{
    std::vector<QUuid> open;
    for (const CallSheetRead &sheet : m_state.sheets) {
        if (!sheet.isCancelled())
            open.push_back(sheet.id);
    }
    if (open.empty())
        co_return;
    const QUuid id = open.at(std::size_t(r.below(int(open.size()))));
    QCoro::Task<bool> opening = openComposerOn(id);
    if (!co_await std::move(opening))
        co_return;
    m_opened = Opened{step(), id, {}, {}};
    noteTyped(typeIntoComposer(r, r.chance(60)));
    QCoro::Task<void> saving = pressSave(false);
    co_await std::move(saving);
}

void CallSheetWalkStore::keepUnsentOpen(Outcome &outcome)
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

bool CallSheetWalkStore::draftHolds(const QList<std::pair<QString, QString>> &fields) const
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

QCoro::Task<void> CallSheetWalkStore::editCrew(WalkRandom &r)
{
    QCoro::Task<bool> opening = openCrewEdit();
    if (!co_await std::move(opening))
        co_return;
    QList<std::pair<QString, QString>> drawn;
    // Each field alone or together: a phone-only edit is an edit too. A
    // value as it was is no change. The name is locked while editing (the
    // update does not send it), and the role's name shows for a custom role only.
    const auto type = [&](const char *label, const char *column, QString CallSheetCrewDraft::*member, const QString &value) {
        const QString before = m_state.crewDraft.*member;
        const std::optional<QString> now = typeIntoCrew(QString::fromLatin1(label), value);
        if (now && *now != before)
            drawn.append({QString::fromLatin1(column), *now});
    };
    const int alone = r.chance(50) ? r.below(3) : -1;
    if (alone < 0 ? r.chance(50) : alone == 0)
        type("Phone", "phone_override", &CallSheetCrewDraft::phoneOverride, walk_values::phone(r));
    if (alone < 0 ? r.chance(50) : alone == 1)
        type("Personal note", "personal_note", &CallSheetCrewDraft::personalNote, walk_values::text(r));
    if (alone < 0 ? r.chance(30) : alone == 2)
        type("Role name", "role_label", &CallSheetCrewDraft::roleLabel, walk_values::name(r));
    m_openedCrew = Opened{step(), m_liveId, drawn, {}};
    QCoro::Task<void> saving = pressCrew();
    co_await std::move(saving);
}

QCoro::Task<void> CallSheetWalkStore::pressCrew()
{
    if (!m_state.showCrewEdit || !m_state.editingCrewId)
        co_return;
    CallSheetCrewSheet *sheet = crewSheetShown();
    if (!sheet)
        co_return;
    Outcome outcome;
    outcome.kind = Outcome::Kind::crew;
    outcome.step = step();
    outcome.crew = *m_state.editingCrewId;
    outcome.fields = m_openedCrew ? m_openedCrew->fields : QList<std::pair<QString, QString>>{};
    outcome.ledgerFrom = ledger().answered.size();
    const int opened = m_openedCrew ? m_openedCrew->step : step();
    const QList<localbackend::HttpRequest> before = m_standIn.requests();
    const std::pair<QString, quint64> pressed{lower(outcome.crew), before.isEmpty() ? 0 : before.last().id};
    // A press the button refuses (a change out, a read-only workspace) has no outcome.
    if (!walkPress(sheet->confirmButton()))
        co_return;
    m_crewEditPressed = pressed;
    noteOperatorCrewWrite(outcome.crew, outcome.fields, opened);
    QCoro::Task<void> saving = crewSaveEnds();
    co_await std::move(saving);
    // Held past its step: the crew sheet may be a later edit's now, so
    // this one is judged by what the stand-in holds alone.
    if (step() != outcome.step && m_state.showCrewEdit && m_state.editingCrewId != outcome.crew)
        co_return;
    // The crew sheet closes only once the row is saved: what it says after
    // that is about the delivery into the members' Orvo IDs that follows
    // (refused, or left unclear by session trouble), not about the row.
    const bool delivery = !m_state.showCrewEdit && m_state.crewError
        && (m_state.crewError->startsWith(QString::fromLatin1(CallSheetState::kCrewHoldingFailedText).section(u':', 0, 0))
            || *m_state.crewError == QLatin1String(WriteOutcome::kUnclearText));
    const bool saved = !m_state.showCrewEdit && (!m_state.crewError || delivery);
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

QCoro::Task<void> CallSheetWalkStore::switchSheet(WalkRandom &r)
{
    // The other sheet's row clicked in the page's list (none while a sheet
    // stands over the page); its detail reads its crew.
    const QUuid other = r.chance(50) ? m_draftId : m_liveId;
    QCoro::Task<bool> picking = pickSheet(other);
    co_await std::move(picking);
}

QCoro::Task<void> CallSheetWalkStore::colleagueSheet(WalkRandom &r)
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
        // As the service stamps a save.
        row.insert("revision", row.value("revision").toInteger() + 1);
        row.insert("updated_at", QDateTime::currentDateTimeUtc().addMSecs(m_colleagueStamps++).toString(Qt::ISODateWithMs));
    }
    m_documents->publish();
    supersede(false, id, column);
    // As the sheet's update arrives, or once the read a save makes of the
    // stored sheet just before its update is answered (or while that read's
    // answer, worked out already, is held back).
    const bool insideSheetWrite = (insideOf()
        && (insideOf()->path == kUpdate || (insideOf()->path.startsWith(kSheetsRead) && m_state.saving)))
        || sheetSaveBetweenReadAndWrite(id);
    m_colleagueChanges.push_back({step(), false, id, column, value, false, insideSheetWrite});
    co_return;
}

// The service's cap of rows and one more: a check that reads one page misses one.
QCoro::Task<void> CallSheetWalkStore::colleagueFillsSheets()
{
    if (m_sheetsFilled)
        co_return;
    m_sheetsFilled = true;
    for (int i = 0; i <= 1000; ++i) {
        QJsonObject sheet = m_documents->sheetRow({{"production_title", QStringLiteral("Colleague's sheet %1").arg(i)}});
        m_colleagueSheets.insert(sheet.value("id").toString().toLower());
        m_documents->callSheets.append(sheet);
    }
    m_documents->publish();
}

QCoro::Task<void> CallSheetWalkStore::colleagueCreatesEqual(bool otherWeather)
{
    if (!insideOf() || insideOf()->path != kCreate)
        co_return;
    const QJsonObject sent = insideOf()->jsonBody().toObject();
    QJsonObject sheet = m_documents->sheetRow({});
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        if (it.key().startsWith(QLatin1String("p_")))
            sheet.insert(it.key().mid(2), it.value());
    }
    if (otherWeather)
        sheet.insert("weather_note", QStringLiteral("Colleague's forecast"));
    // Not a change of the operator's sheets: it excuses nothing they were shown.
    const QString id = sheet.value("id").toString().toLower();
    m_colleagueSheets.insert(id);
    m_documents->callSheets.prepend(sheet);
    // The colleague's crew on their sheet's first slot: kept as the
    // operator's, the sheet keeps it whole beside the operator's crew.
    const QJsonArray roles = sent.value("p_enabled_roles").toArray();
    if (!roles.isEmpty()) {
        const QJsonObject role = roles.first().toObject();
        const QJsonObject crew = m_documents->recipientRow({{"call_sheet_id", id},
                                                            {"role_key", role.value("key")},
                                                            {"slot_index", role.value("slot")},
                                                            {"full_name", QStringLiteral("Colleague's crew")},
                                                            {"email", QStringLiteral("colleague.crew@example.test")},
                                                            {"personal_note", QStringLiteral("Colleague's note & kit")}});
        m_colleagueSheetCrew.insert(id, crew);
        m_documents->recipients.append(crew);
    }
    m_documents->publish();
}

QCoro::Task<void> CallSheetWalkStore::colleagueRemovesCrew()
{
    if (!insideOf() || insideOf()->path != kCrewUpdate)
        co_return;
    const QString id = insideOf()->jsonBody().toObject().value("p_id").toString().toLower();
    for (QJsonObject &row : m_documents->recipients) {
        if (row.value("id").toString().toLower() == id)
            row.insert("status", "removed");
    }
    // Gone by the colleague's hand, not lost by the console's.
    m_activeCrew.remove(id);
    m_documents->publish();
}

QCoro::Task<void> CallSheetWalkStore::colleagueCrew(WalkRandom &r)
{
    const QString id = lower(m_crewId);
    const QString value = QStringLiteral("+39 06 ") + QString::number(1000000 + r.below(8999999));
    for (QJsonObject &row : m_documents->recipients) {
        if (row.value("id").toString().toLower() == id)
            row.insert("phone_override", value);
    }
    m_documents->publish();
    supersede(true, id, QStringLiteral("phone_override"));
    // As a crew update or a represented save (its crew rows carried whole)
    // arrives, or once the crew's read is answered and before the update that
    // follows it (or while that read's answer, worked out already, is held
    // back): the same unconditional update.
    const bool insideCrewWrite = (insideOf()
        && (insideOf()->path == kCrewUpdate || insideOf()->path == kRepresented
            || insideOf()->path.startsWith(kCrewRead) || representedSaveBetweenReadAndWrite()))
        || crewEditBetweenReadAndWrite(id);
    m_colleagueChanges.push_back({step(), true, id, QStringLiteral("phone_override"), value, false, insideCrewWrite});
    co_return;
}

bool CallSheetWalkStore::representedSaveBetweenReadAndWrite() const
{
    if (!m_state.saving || !m_state.draft.hasRepresentedTeam())
        return false;
    quint64 sheetRead = 0;
    quint64 crewRead = 0;
    quint64 sent = 0;
    for (const WalkLedger::Read &read : ledger().reads) {
        if (read.path.startsWith(kSheetsRead))
            sheetRead = std::max(sheetRead, read.id);
        else if (read.path.startsWith(kCrewRead) && read.answered)
            crewRead = std::max(crewRead, read.id);
    }
    for (const WalkLedger::Answered &answered : ledger().answered) {
        if (answered.path == kRepresented)
            sent = std::max(sent, answered.id);
    }
    return crewRead > sheetRead && crewRead > sent;
}

bool CallSheetWalkStore::crewEditBetweenReadAndWrite(const QString &row) const
{
    if (!m_state.savingCrew || !m_crewEditPressed || m_crewEditPressed->first != row)
        return false;
    bool read = false;
    for (const localbackend::HttpRequest &request : m_standIn.requests()) {
        if (request.id <= m_crewEditPressed->second)
            continue;
        if (request.path == kCrewUpdate)
            return false;
        read = read || request.path.startsWith(kCrewRead);
    }
    return read;
}

bool CallSheetWalkStore::sheetSaveBetweenReadAndWrite(const QString &sheet) const
{
    if (!m_state.saving || !m_sheetSavePressed || m_sheetSavePressed->first != sheet)
        return false;
    bool read = false;
    for (const localbackend::HttpRequest &request : m_standIn.requests()) {
        if (request.id <= m_sheetSavePressed->second)
            continue;
        if (request.path == kUpdate || request.path == kRepresented)
            return false;
        // The sheet's own read, not the list's.
        read = read
            || (request.path.startsWith(kSheetsRead)
                && request.query.queryItemValue(QStringLiteral("id")).toLower() == QStringLiteral("eq.") + sheet);
    }
    return read;
}

QCoro::Task<void> CallSheetWalkStore::unreadableTeam()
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

} // namespace orvo::test::callsheet_walk
