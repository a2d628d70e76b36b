// The operator's choice after a lost new letter whose check found a letter
// made since for its title and bearer: take it as theirs, or issue another.
#include "publishing/letters/PublishingState.h"

#include <QPointer>

#include <utility>

namespace orvo {

QCoro::Task<void> PublishingState::keepMatchingLetter(TenantContext context)
{
    if (m_matchingLetters.isEmpty() || m_composer.issuing || !sheetMode)
        co_return;
    const QUuid kept = m_matchingLetters.first();
    m_matchingLetters.clear();
    const bool typedSince = m_pendingIssue && m_pendingIssue->draft != m_composer.draft;
    m_pendingIssue.reset();
    m_composer.issueError.reset();
    if (!typedSince) {
        sheetMode.reset();
        m_composer.showDiscardConfirm = false;
        m_composer.sheetOpeningDraft.reset();
        resetBearerSearch();
    }
    m_composer.issuing = true;
    emit changed();
    QPointer<PublishingState> self(this);
    QCoro::Task<void> reloading = loadLetters(context, true);
    co_await std::move(reloading);
    if (!self)
        co_return;
    selectAfterWrite(kept);
    m_composer.issuing = false;
    emit changed();
    if (typedSince && sheetMode) {
        // What was typed since goes on the kept letter, as a press after a
        // lost issue found made amends it (one composer, one letter).
        sheetMode = LORSheetMode::amend(kept);
        QCoro::Task<bool> amending = submit(context, *sheetMode);
        co_await std::move(amending);
    }
}

QCoro::Task<bool> PublishingState::issueAnotherLetter(TenantContext context)
{
    if (m_matchingLetters.isEmpty() || m_composer.issuing || !sheetMode)
        co_return false;
    // None of them is taken for this letter by a later check.
    if (m_pendingIssue) {
        for (const QUuid &id : std::as_const(m_matchingLetters))
            m_pendingIssue->known.insert(id);
    }
    m_matchingLetters.clear();
    m_composer.issueError.reset();
    QCoro::Task<bool> issuing = submit(context, *sheetMode);
    const bool issued = co_await std::move(issuing);
    co_return issued;
}

} // namespace orvo
