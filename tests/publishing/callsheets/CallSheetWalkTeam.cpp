// The call-sheet walk's team moves (declared in CallSheetWalkStore.h): the
// live sheet opened in the composer from its detail and a crew row's dietary
// need ticked in its card's details, or a row given the person it represents,
// then saved with the composer's own button; what the save showed against the
// dietary record and the sheet the stand-in holds.
#include "publishing/callsheets/CallSheetWalkStore.h"

#include "publishing/callsheets/views/composer/team/CallSheetDietaryEditor.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamDetails.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"

#include <QCheckBox>

namespace orvo::test::callsheet_walk {

namespace {

const QString kDietaryPath = QStringLiteral("/rest/v1/rpc/orvo_verify_save_call_sheet_dietary");
const QString &kRepresentedPath = kRepresented;

} // namespace

QCoro::Task<void> CallSheetWalkStore::editTeam(WalkRandom &r, bool dietary)
{
    QCoro::Task<bool> opening = openComposerOn(m_liveId);
    if (!co_await std::move(opening))
        co_return;
    CallSheetComposerView *composer = composerShown();
    CallSheetTeamEditor *team = composer ? composer->teamEditor() : nullptr;
    if (!team)
        co_return;
    TeamChange change;
    change.step = step();
    change.dietary = dietary;
    // The crew row's team row, found by id again after each press (a press
    // may rebuild the team it sits in).
    const auto teamRow = [this](const auto &matches) -> CallSheetTeamRow * {
        for (CallSheetTeamRow &row : m_state.draft.team) {
            if (matches(row))
                return &row;
        }
        return nullptr;
    };
    if (dietary) {
        const CallSheetTeamRow *row = teamRow([this](const CallSheetTeamRow &t) { return t.sheetRecipientId == m_crewId; });
        const QUuid rowId = row ? row->id : QUuid();
        // The row's card, its "Details", and a need not chosen yet ticked in
        // its dietary editor (off on a row whose needs did not read, or the
        // member's own).
        CallSheetTeamCard *card = row ? team->card(rowId) : nullptr;
        // The details are built as "Details" opens them.
        if (card && (!card->details() || !card->details()->isVisible()) && walkPress(card->detailsButton()))
            QCoreApplication::processEvents(); // a layout shows what it was given on the next turn
        card = row ? team->card(rowId) : nullptr;
        CallSheetDietaryEditor *needs = card && card->details() ? card->details()->dietary() : nullptr;
        static const QStringList kinds{QStringLiteral("vegetarian"), QStringLiteral("vegan"), QStringLiteral("gluten_free")};
        QStringList open;
        for (const QString &kind : kinds) {
            if (QCheckBox *box = needs ? needs->optionBox(kind) : nullptr; box && !box->isChecked())
                open.append(kind);
        }
        const QString kind = open.isEmpty() ? QString() : open.at(r.below(int(open.size())));
        if (!kind.isEmpty() && walkPress(needs->optionBox(kind))) {
            const CallSheetTeamRow *now = teamRow([&](const CallSheetTeamRow &t) { return t.id == rowId; });
            if (now && now->dietarySelections.contains(kind))
                change.selection = kind;
        }
    } else if (CallSheetTeamRow *row = teamRow([](const CallSheetTeamRow &t) { return t.sheetRecipientId.has_value(); })) {
        // Left on the draft: the team editor offers the represented person
        // only on an agent's row (CallSheetAgentChoice, found through a
        // representation search), and this sheet's crew has no agent; the
        // save that carries it is the composer's press.
        change.selection = QStringLiteral("Rep ") + walk_values::name(r);
        row->representedPeople = QList<CallSheetRepresentedPerson>{{QUuid::createUuid(), change.selection, {}}};
    }
    if (change.selection.isEmpty())
        co_return;
    const std::size_t outcomes = m_outcomes.size();
    change.ledgerFrom = ledger().answered.size();
    QCoro::Task<void> saving = pressSave(false);
    co_await std::move(saving);
    change.ledgerTo = ledger().answered.size();
    if (m_outcomes.size() > outcomes)
        change.shown = m_outcomes.back().shown;
    // The sheet saved without its crew says so: the crew's writes, the
    // dietary one among them, are what it did not do, or may not have done.
    if (CallSheetState::saysCrewNotSaved(m_state.saveError))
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
