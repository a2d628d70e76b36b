// The call-sheet walk's team moves (declared in CallSheetWalkStore.h): the
// live sheet opened in the composer and a crew row's dietary needs chosen,
// or an agent's row given the person it represents, then saved with the
// composer's own save; what the save showed against the dietary record and
// the sheet the stand-in holds.
#include "publishing/callsheets/CallSheetWalkStore.h"

namespace orvo::test::callsheet_walk {

namespace {

const QString kDietaryPath = QStringLiteral("/rest/v1/rpc/orvo_verify_save_call_sheet_dietary");
const QString &kRepresentedPath = kRepresented;

} // namespace

QCoro::Task<void> CallSheetWalkStore::editTeam(WalkRandom &r, bool dietary)
{
    const std::optional<CallSheetRead> sheet = m_state.sheetWithId(m_liveId);
    if (!sheet || sheet->isCancelled())
        co_return;
    closeComposerView();
    m_state.select(m_liveId);
    QCoro::Task<void> opening = m_state.beginEdit(*sheet);
    co_await std::move(opening);
    if (!m_state.sheetMode || m_state.sheetMode->sheetId != m_liveId)
        co_return;
    TeamChange change;
    change.step = step();
    change.dietary = dietary;
    for (CallSheetTeamRow &row : m_state.draft.team) {
        // As the dietary editor's choice sets it: only on a row it lets the operator edit.
        const bool editable = row.dietaryLoaded && !row.dietaryLoadFailed && row.dietarySource != QLatin1String("failed")
                              && row.dietarySource != QLatin1String("member");
        if (dietary && row.sheetRecipientId == m_crewId && editable) {
            static const QStringList kinds{QStringLiteral("vegetarian"), QStringLiteral("vegan"),
                                           QStringLiteral("gluten_free")};
            row.dietarySelections = {kinds.at(r.below(kinds.size()))};
            row.dietaryTouched = true;
            row.dietaryRequirementsCleared = false;
            row.dietaryPrefilledFromContact = false;
            row.dietaryAdoptedFromContact = false;
            row.dietaryConfirmedNone = false;
            change.selection = row.dietarySelections.first();
            break;
        }
        if (!dietary && row.sheetRecipientId) {
            change.selection = QStringLiteral("Rep ") + walk_values::name(r);
            row.representedPeople = QList<CallSheetRepresentedPerson>{{QUuid::createUuid(), change.selection, {}}};
            break;
        }
    }
    if (change.selection.isEmpty())
        co_return;
    m_opened = Opened{step(), m_liveId, {}};
    const std::size_t outcomes = m_outcomes.size();
    change.ledgerFrom = ledger().answered.size();
    QCoro::Task<void> saving = pressSave(false);
    co_await std::move(saving);
    change.ledgerTo = ledger().answered.size();
    if (m_outcomes.size() > outcomes)
        change.shown = m_outcomes.back().shown;
    // The sheet saved without its crew says so: the crew's writes, the
    // dietary one among them, are what it did not do, or may not have done.
    if (m_state.saveError == QLatin1String(CallSheetState::kCrewNotSavedText))
        change.shown = ShownOutcome::unclear(*m_state.saveError);
    m_teamChanges.push_back(change);
}

void CallSheetWalkStore::checkTeamChanges(WalkChecks &checks)
{
    for (TeamChange &change : m_teamChanges) {
        if (change.checked)
            continue;
        change.checked = true;
        const QString path = change.dietary ? kDietaryPath : kRepresentedPath;
        const QString what = (change.dietary ? QStringLiteral("dietary save") : QStringLiteral("represented save"))
                             + QStringLiteral(" of step %1").arg(change.step);
        bool applied = false;
        for (std::size_t i = change.ledgerFrom; i < change.ledgerTo; ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            applied = applied || (a.path == path && a.status >= 200 && a.status < 300);
        }
        if (change.shown.kind == ShownOutcome::Kind::success && change.dietary) {
            const QJsonObject record = m_documents->dietary.value(lower(m_crewId));
            checks.expect(WalkRule::shownIsTrue,
                          record.value("out_selections").toArray().contains(QJsonValue(change.selection)),
                          what + QStringLiteral(" shown saved, and the stand-in's dietary record does not hold \"%1\"")
                                     .arg(change.selection));
        } else if (change.shown.kind == ShownOutcome::Kind::success) {
            checks.expect(WalkRule::shownIsTrue, applied,
                          what + QStringLiteral(" shown saved, and no represented save reached the stand-in"));
        } else if (change.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !applied, what + QStringLiteral(" applied, and shown ") + change.shown.text);
        }
    }
}

} // namespace orvo::test::callsheet_walk
