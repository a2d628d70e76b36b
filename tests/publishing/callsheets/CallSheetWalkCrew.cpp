// The call-sheet walk's crew rows added and taken off, and the sheets it
// made activated and cancelled (declared in CallSheetWalkStore.h): the live
// sheet's open slot given a row, a row the operator added removed again, a
// made draft activated, a made sheet cancelled with a reason, and what is
// checked of each.
#include "publishing/callsheets/CallSheetWalkStore.h"

#include <algorithm>

namespace orvo::test::callsheet_walk {

QCoro::Task<void> CallSheetWalkStore::addCrew(WalkRandom &r)
{
    if (m_state.selectedCallSheetId != m_liveId) {
        m_state.select(m_liveId);
        QCoro::Task<bool> loading = m_state.loadCrew(m_liveId);
        co_await std::move(loading);
    }
    const std::optional<CallSheetRead> sheet = m_state.selectedSheet();
    if (!sheet)
        co_return;
    const QList<CallSheetEnabledRole> open = m_state.openRoles(*sheet);
    if (open.isEmpty())
        co_return;
    const CallSheetEnabledRole &role = open.at(r.below(int(open.size())));
    m_state.beginCrewAdd(role);
    // A name never blank (the sheet asks for one before it sends anything),
    // and each add's own, to tell its rows apart.
    m_state.crewDraft.fullName = QStringLiteral("Crew %1 ").arg(++m_crewAdds) + walk_values::name(r);
    m_state.crewDraft.phoneOverride = walk_values::phone(r);
    QCoro::Task<void> adding = pressCrewAdd();
    co_await std::move(adding);
}

QCoro::Task<void> CallSheetWalkStore::pressCrewAdd()
{
    if (!m_state.showCrewAdd)
        co_return;
    CrewChange change;
    change.step = step();
    change.role = m_state.crewDraft.roleKey + u':' + QString::number(m_state.crewDraft.slotIndex);
    change.name = m_state.crewDraft.fullName;
    change.ledgerFrom = ledger().answered.size();
    QCoro::Task<void> saving = m_state.saveCrew(tenant());
    co_await std::move(saving);
    // As for an edit, the add sheet closes only once the row is saved: what
    // it says after that is about the delivery into the members' Orvo IDs.
    const bool delivery = !m_state.showCrewAdd && m_state.crewError
        && (m_state.crewError->startsWith(QString::fromLatin1(CallSheetState::kCrewHoldingFailedText).section(u':', 0, 0))
            || *m_state.crewError == QLatin1String(WriteOutcome::kUnclearText));
    if (!m_state.showCrewAdd && (!m_state.crewError || delivery))
        change.shown = ShownOutcome::success();
    else if (m_state.crewError)
        change.shown = shownFromErrorText(m_state.crewError);
    change.ledgerTo = ledger().answered.size();
    m_crewChanges.push_back(change);
}

QList<QUuid> CallSheetWalkStore::addedCrewShown() const
{
    QList<QUuid> added;
    if (m_state.selectedCallSheetId != m_liveId)
        return added;
    for (const CallSheetRecipientRead &row : m_state.crew) {
        if (!m_activeCrew.contains(lower(row.id)))
            added.append(row.id);
    }
    return added;
}

QCoro::Task<void> CallSheetWalkStore::removeAddedCrew(WalkRandom &r)
{
    const QList<QUuid> added = addedCrewShown();
    if (added.isEmpty())
        co_return;
    QCoro::Task<void> removing = pressCrewRemove(added.at(r.below(int(added.size()))));
    co_await std::move(removing);
}

QCoro::Task<void> CallSheetWalkStore::pressCrewRemove(QUuid row)
{
    CrewChange change;
    change.remove = true;
    change.step = step();
    change.row = row;
    change.ledgerFrom = ledger().answered.size();
    m_removeOpen = row;
    QCoro::Task<void> removing = m_state.removeCrew(row, tenant());
    co_await std::move(removing);
    const bool listed = std::any_of(m_state.crew.cbegin(), m_state.crew.cend(),
                                    [&](const CallSheetRecipientRead &shown) { return shown.id == row; });
    if (m_state.crewError) {
        change.shown = shownFromErrorText(m_state.crewError);
    } else if (!listed) {
        // The sheet no longer lists it: the press says it is gone.
        change.shown = ShownOutcome::success();
        m_removeOpen.reset();
    }
    change.ledgerTo = ledger().answered.size();
    m_crewChanges.push_back(change);
}

void CallSheetWalkStore::checkCrewChanges(WalkChecks &checks)
{
    // Once: an add, pressed once or again with what it holds, makes one row
    // (another slot's free, or a slot the sheet's crew list did not show as
    // taken, is another add: the service keeps one row per e-mail, not per slot).
    QSet<QString> names;
    for (const CrewChange &change : m_crewChanges) {
        if (!change.remove)
            names.insert(change.name);
    }
    for (const QString &name : names) {
        int rows = 0;
        for (const QJsonObject &row : m_documents->recipients) {
            rows += row.value("call_sheet_id").toString().toLower() == lower(m_liveId)
                    && row.value("status").toString() == QLatin1String("active")
                    && holdsText(row.value("full_name"), name);
        }
        checks.expect(WalkRule::once, rows <= 1, QStringLiteral("%1 active crew rows named \"%2\" on the live sheet").arg(rows).arg(name));
    }

    for (CrewChange &change : m_crewChanges) {
        if (change.checked)
            continue;
        change.checked = true;
        const QString what = (change.remove ? QStringLiteral("crew removal") : QStringLiteral("crew add"))
                             + QStringLiteral(" of step %1").arg(change.step);
        // What this press made at the stand-in.
        bool made = false;
        for (std::size_t i = change.ledgerFrom; i < change.ledgerTo; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.status >= 200 && a.status < 300 && a.path == (change.remove ? kCrewRemove : kCrewAdd))
                made = true;
        }
        const QJsonObject *held = nullptr;
        for (const QJsonObject &row : m_documents->recipients) {
            const bool same = change.remove
                ? row.value("id").toString().toLower() == lower(change.row)
                : row.value("call_sheet_id").toString().toLower() == lower(m_liveId)
                      && row.value("role_key").toString() + u':' + QString::number(row.value("slot_index").toInt())
                             == change.role
                      && holdsText(row.value("full_name"), change.name);
            if (same && row.value("status").toString() == QLatin1String("active"))
                held = &row;
        }
        if (change.shown.kind == ShownOutcome::Kind::success) {
            checks.expect(WalkRule::shownIsTrue, change.remove ? held == nullptr : held != nullptr,
                          what + (change.remove ? QStringLiteral(" shown saved, and the row is still on the sheet")
                                                : QStringLiteral(" shown saved, and the stand-in holds no such row")));
        } else if (change.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !made,
                          what + QStringLiteral(" applied, and shown failure: ") + change.shown.text);
        }
    }
}

std::optional<QUuid> CallSheetWalkStore::madeSheet(bool draftOnly) const
{
    for (const CallSheetRead &sheet : m_state.sheets) {
        if (m_known.contains(lower(sheet.id)) || sheet.isCancelled())
            continue;
        if (!draftOnly || sheet.status == QLatin1String("draft"))
            return sheet.id;
    }
    return std::nullopt;
}

std::unique_ptr<CallSheetDetailView> CallSheetWalkStore::shownDetail(const CallSheetRead &sheet)
{
    auto detail = std::make_unique<CallSheetDetailView>(m_state, tenantContext(), m_state.appState());
    detail->resize(900, 700);
    detail->show();
    detail->setSheet(sheet);
    return detail;
}

QCoro::Task<void> CallSheetWalkStore::activateMade()
{
    const std::optional<QUuid> id = madeSheet(true);
    if (!id)
        co_return;
    m_state.select(*id);
    const std::optional<CallSheetRead> shown = m_state.sheetWithId(*id);
    if (!shown)
        co_return;
    // The sheet's detail shows it; "Activate" is an entry of its actions
    // menu. Shown for the press only: kept up, it follows every later change.
    const std::unique_ptr<CallSheetDetailView> detail = shownDetail(*shown);
    SheetChange change;
    change.step = step();
    change.sheet = *id;
    change.ledgerFrom = ledger().answered.size();
    // A press the entry refuses has no outcome.
    if (!walkPick(detail->menuAction(QStringLiteral("Activate")), *detail->actionsButton()))
        co_return;
    QCoreApplication::processEvents();
    while (m_state.activating) {
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
        co_await std::move(turn);
    }
    const std::optional<CallSheetRead> now = m_state.sheetWithId(*id);
    landSheetChange(change, m_state.activateError, now && now->status != QLatin1String("draft"));
}

QCoro::Task<void> CallSheetWalkStore::cancelMade(WalkRandom &r)
{
    const std::optional<QUuid> id = madeSheet(false);
    const std::optional<CallSheetRead> sheet = id ? m_state.sheetWithId(*id) : std::nullopt;
    if (!sheet)
        co_return;
    // "CANCEL SHEET" under the sheet's detail opens the cancel sheet, shown
    // as its host shows it; both up for the press only, as the detail above.
    const std::unique_ptr<CallSheetDetailView> detail = shownDetail(*sheet);
    if (!walkPress(detail->cancelAction()) || !m_state.showCancel)
        co_return;
    const auto asked = std::make_unique<CallSheetCancelSheet>(m_state, tenantContext(), m_state.appState());
    asked->resize(520, 360);
    asked->show();
    walkTypeInto(asked->reasonField(), walk_values::text(r));
    SheetChange change;
    change.cancel = true;
    change.step = step();
    change.sheet = *id;
    change.ledgerFrom = ledger().answered.size();
    // A press the button refuses has no outcome.
    if (!walkPress(asked->confirmButton()))
        co_return;
    QCoreApplication::processEvents();
    while (m_state.cancelling) {
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
        co_await std::move(turn);
    }
    // What the sheet says its press ended with.
    const QString said = asked->errorText();
    const std::optional<QString> error = said.isEmpty() ? std::nullopt : std::optional<QString>(said);
    landSheetChange(change, error, !m_state.showCancel && !error);
}

void CallSheetWalkStore::landSheetChange(SheetChange change, const std::optional<QString> &error, bool done)
{
    change.ledgerTo = ledger().answered.size();
    // Held past its step: judged by what the stand-in holds alone.
    if (step() == change.step) {
        if (error)
            change.shown = shownFromErrorText(error);
        else if (done)
            change.shown = ShownOutcome::success();
    }
    m_sheetChanges.push_back(change);
}

void CallSheetWalkStore::checkSheetChanges(WalkChecks &checks)
{
    for (SheetChange &change : m_sheetChanges) {
        if (change.checked)
            continue;
        change.checked = true;
        const QString what = (change.cancel ? QStringLiteral("sheet cancel") : QStringLiteral("sheet activation"))
                             + QStringLiteral(" of step %1").arg(change.step);
        bool made = false;
        for (std::size_t i = change.ledgerFrom; i < change.ledgerTo; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            made = made
                || (a.status >= 200 && a.status < 300 && a.path == (change.cancel ? kCancel : kActivate)
                    && a.body.value("p_call_sheet_id").toString().toLower() == lower(change.sheet));
        }
        const QJsonObject *row = rowWithId(m_documents->callSheets, lower(change.sheet));
        const QString status = row ? row->value("status").toString() : QString();
        if (change.shown.kind == ShownOutcome::Kind::success)
            checks.expect(WalkRule::shownIsTrue,
                          change.cancel ? status == QLatin1String("cancelled") : status != QLatin1String("draft"),
                          what + QStringLiteral(" shown saved, and the stand-in's status is \"%1\"").arg(status));
        else if (change.shown.kind == ShownOutcome::Kind::failure)
            checks.expect(WalkRule::shownIsTrue, !made, what + QStringLiteral(" applied, and shown failure: ") + change.shown.text);
    }
}

} // namespace orvo::test::callsheet_walk
