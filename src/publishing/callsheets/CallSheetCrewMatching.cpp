// The operator's choice after a lost crew add whose check found a row on its
// slot holding every field it sent: take it as the row they added, or add another.
#include "publishing/callsheets/CallSheetState.h"

#include "publishing/records/CallSheetTeam.h"

#include <QPointer>

namespace orvo {

QList<QUuid> CallSheetState::crewRowsMatching(const QList<CallSheetRecipientRead> &rows, const CallSheetCrewDraft &sent,
                                              const QSet<QUuid> &declined)
{
    QList<QUuid> found;
    for (const CallSheetRecipientRead &row : rows) {
        if (row.roleKey == sent.roleKey && row.slotIndex == sent.slotIndex && !declined.contains(row.id) &&
            callSheetRecipientHolds(row, sent, true))
            found.append(row.id);
    }
    return found;
}

void CallSheetState::offerMatchingCrew(QUuid sheet, QList<QUuid> ids, const CallSheetCrewDraft &sent, quint64 answeredAt)
{
    m_matchingCrew = MatchingCrewRow{sheet, std::move(ids), sent, answeredAt};
    crewError = QString::fromLatin1(mayAddAnotherCrewRow() ? kMatchingCrewText : kMatchingCrewEmailText);
}

bool CallSheetState::crewAddWaitsOnChoice()
{
    if (!m_matchingCrew || editingCrewId || m_crewSheetId != m_matchingCrew->sheet)
        return false;
    crewError = QString::fromLatin1(mayAddAnotherCrewRow() ? kMatchingCrewText : kMatchingCrewEmailText);
    emit changed();
    return true;
}

bool CallSheetState::mayAddAnotherCrewRow() const
{
    if (!m_matchingCrew)
        return false;
    // The matching row holds the e-mail sent: a second row of it is refused.
    const QString email = crewDraft.email.trimmed();
    return email.isEmpty() || email.compare(m_matchingCrew->sent.email.trimmed(), Qt::CaseInsensitive) != 0;
}

QCoro::Task<void> CallSheetState::keepMatchingCrewRow(QUuid tenantId)
{
    if (!m_matchingCrew || savingCrew || m_matchingCrew->ids.isEmpty())
        co_return;
    if (std::optional<QString> refused = writeRefusal()) {
        crewError = std::move(refused);
        emit changed();
        co_return;
    }
    const MatchingCrewRow chosen = *m_matchingCrew;
    const QUuid kept = chosen.ids.first();
    m_matchingCrew.reset();
    m_unclearCrewWrite.reset();
    crewError.reset();
    if (showCrewAdd && m_crewSheetId == chosen.sheet) {
        showCrewAdd = false;
        if (crewDraft != chosen.sent) {
            // What was typed since stays, as an edit of the kept row.
            editingCrewId = kept;
            m_crewOpened = chosen.sent;
            showCrewEdit = true;
        } else {
            resetCrewSearch();
        }
    }
    savingCrew = true;
    emit changed();
    QPointer<CallSheetState> self(this);
    QCoro::Task<void> reloading = reload(tenantId);
    co_await std::move(reloading);
    if (!self)
        co_return;
    if (selectedCallSheetId == chosen.sheet) {
        savingCrew = false;
        QCoro::Task<bool> crewRead = loadCrew(chosen.sheet);
        co_await std::move(crewRead);
        if (!self)
            co_return;
        // Kept on a live sheet, its linked member gets the sheet as a receipt would give it.
        const std::optional<CallSheetRead> sheet = sheetWithId(chosen.sheet);
        if (sheet && sheet->status != QLatin1String("draft") && selectedCallSheetId == chosen.sheet) {
            savingCrew = true;
            QCoro::Task<void> delivering = deliverCrewHoldings(*sheet, chosen.answeredAt);
            co_await std::move(delivering);
            if (!self)
                co_return;
        }
    }
    savingCrew = false;
    emit changed();
}

QCoro::Task<void> CallSheetState::addAnotherCrewRow(QUuid tenantId)
{
    if (!m_matchingCrew || savingCrew || !mayAddAnotherCrewRow())
        co_return;
    // None of them is taken for the new row by a later check; the earlier
    // add's key stays unsettled, so that check runs first and, finding only
    // these, sends once.
    for (const QUuid &id : m_matchingCrew->ids)
        m_declinedCrewRows.insert(id);
    m_matchingCrew.reset();
    crewError.reset();
    QCoro::Task<void> saving = saveCrew(tenantId);
    co_await std::move(saving);
}

} // namespace orvo
