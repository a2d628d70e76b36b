// The operator's choice after a lost new sheet whose check found a matching
// sheet made since: take it as the sheet they made, or make another.
#include "publishing/callsheets/CallSheetState.h"

#include "publishing/callsheets/CallSheetWriting.h"
#include "publishing/records/CallSheetTeam.h"

#include <QPointer>

#include <algorithm>

namespace orvo {

void CallSheetState::offerMatching(const QString &key, SheetMode mode, const SheetMatches &found, const CallSheetDraft &sent)
{
    m_matching = MatchingSheet{key, mode, found.ids, sent, found.changedSince};
    saveError = QString::fromLatin1(found.changedSince ? kTitledSheetText : kMatchingSheetText);
}

QCoro::Task<void> CallSheetState::keepMatchingSheet(QUuid tenantId)
{
    if (!m_matching || saving || m_matching->ids.isEmpty())
        co_return;
    // The kept sheet's crew is written: nothing goes out while writes are refused.
    if (std::optional<QString> refused = writeRefusal()) {
        saveError = std::move(refused);
        emit changed();
        co_return;
    }
    const MatchingSheet chosen = *m_matching;
    const QUuid kept = chosen.ids.first();
    m_matching.reset();
    if (m_unsettledSave && m_unsettledSave->key == chosen.key)
        m_unsettledSave.reset();
    m_listedBeforeCreates.remove(chosen.key);
    saving = true;
    saveError.reset();
    emit changed();
    QPointer<CallSheetState> self(this);
    const quint64 selectionAtPress = m_selectionStamp;
    // The create's answer was lost before its crew was written: the crew goes
    // on the sheet now, beside whatever crew it holds (it may be a colleague's
    // sheet: their rows are neither removed nor written over).
    CallSheetDraft team = chosen.sent;
    team.adoptScheduleCallTimesIfNeeded();
    std::exception_ptr crewFailure;
    if (std::any_of(team.team.cbegin(), team.team.cend(), [](const CallSheetTeamRow &row) { return row.isFilled(); })) {
        try {
            QCoro::Task<void> syncing = service().addCallSheetTeamBeside(kept, team.team, team.callTimesFollowSchedule);
            co_await std::move(syncing);
        } catch (...) {
            crewFailure = std::current_exception();
        }
        if (!self)
            co_return;
    }
    const bool typedSince = draft != chosen.sent;
    const bool crewSaved = !crewFailure;
    if (crewSaved && !typedSince && sheetMode == chosen.mode) {
        sheetMode.reset();
        showDiscardConfirm = false;
        m_openingDraft.reset();
    } else if (sheetMode == chosen.mode) {
        // What was typed since stays, on the kept sheet, for the next save.
        sheetMode = SheetMode{Mode::edit, kept};
        m_openingDraft = chosen.sent;
        m_keptBeside = kept;
    }
    if (!crewSaved)
        saveError = callsheet_writes::crewNotSavedText(*this, crewFailure);
    emit changed();
    QCoro::Task<void> reloading = reload(tenantId);
    co_await std::move(reloading);
    if (!self)
        co_return;
    if (sheetMode && sheetMode->sheetId == kept && m_keptBeside == kept) {
        // The composer shows the kept sheet as stored, with what was typed
        // since the lost create over it: what its next save stores.
        if (const std::optional<CallSheetRead> stored = sheetWithId(kept)) {
            const CallSheetDraft storedDraft = callSheetDraftFromRead(*stored, {});
            draft = callSheetEditOver(draft, chosen.sent, storedDraft);
            m_openingDraft = callSheetEditOver(chosen.sent, chosen.sent, storedDraft);
        }
    }
    if (selectionKeptSince(selectionAtPress))
        select(kept);
    saving = false;
    emit changed();
}

QCoro::Task<bool> CallSheetState::makeAnotherSheet(QUuid tenantId)
{
    if (!m_matching || saving)
        co_return false;
    const MatchingSheet chosen = *m_matching;
    m_matching.reset();
    // None of them is taken for the new sheet by a later check.
    for (const QUuid &id : chosen.ids)
        m_declinedMatches.insert(id);
    // The earlier send is settled by the choice: not checked again first.
    if (m_unsettledSave && m_unsettledSave->key == chosen.key)
        m_unsettledSave.reset();
    saveError.reset();
    if (!sheetMode)
        co_return false;
    // The operator's own second create, sent after the earlier one's check:
    // that check runs again first (its key still unsettled) and, finding no
    // sheet but those declined, sends.
    QCoro::Task<bool> sending = save(tenantId, *sheetMode);
    const bool saved = co_await std::move(sending);
    co_return saved;
}

} // namespace orvo
