// The operator's choice after a lost new letter whose check found a letter
// made since for its title and bearer: take it as theirs, or issue another.
#include "publishing/letters/PublishingState.h"

#include <QPointer>

#include <algorithm>
#include <tuple>
#include <utility>

namespace orvo {

namespace {

// The kept letter as stored, with each field typed since the lost issue
// (the typed draft against the one sent) over it: a field the operator left
// alone keeps the kept letter's value, which may be a colleague's wording.
LORDraft typedSinceOver(LORDraft merged, const LORDraft &sent, const LORDraft &typed)
{
    const auto take = [&](auto member) {
        if (typed.*member != sent.*member)
            merged.*member = typed.*member;
    };
    std::apply([&](const auto &...field) { (take(field.member), ...); }, LORDraft::wireFields());
    take(&LORDraft::shootDate);
    take(&LORDraft::validUntil);
    return merged;
}

} // namespace

QCoro::Task<void> PublishingState::keepMatchingLetter(TenantContext context)
{
    if (m_matchingLetters.isEmpty() || m_composer.issuing || !sheetMode)
        co_return;
    const QUuid kept = m_matchingLetters.first();
    m_matchingLetters.clear();
    const bool typedSince = m_pendingIssue && m_pendingIssue->draft != m_composer.draft;
    const LORDraft sent = m_pendingIssue ? m_pendingIssue->draft : m_composer.draft;
    m_pendingIssue.reset();
    m_composer.issueError.reset();
    if (!typedSince) {
        sheetMode.reset();
        m_composer.showDiscardConfirm = false;
        m_composer.sheetOpeningDraft.reset();
        resetBearerSearch();
    }
    m_composer.issuing = true;
    // The kept letter is chosen as the operator presses: a list read that
    // answers late then moves nothing, and leaves a letter the operator
    // chose meanwhile chosen.
    selectAfterWrite(kept);
    QPointer<PublishingState> self(this);
    QCoro::Task<void> reloading = loadLetters(context, true);
    co_await std::move(reloading);
    if (!self)
        co_return;
    if (stillSelecting(kept))
        selectAfterWrite(kept);
    m_composer.issuing = false;
    emit changed();
    if (typedSince && sheetMode) {
        // What was typed since goes on the kept letter, as a press after a
        // lost issue found made amends it (one composer, one letter).
        sheetMode = LORSheetMode::amend(kept);
        const auto stored = std::find_if(m_letters.credentials.cbegin(), m_letters.credentials.cend(),
                                         [&kept](const VerifyCredential &letter) { return letter.id == kept; });
        if (stored == m_letters.credentials.cend()) {
            // Unread, the kept letter's own wording is unknown: nothing is
            // sent over it; what was typed stays for the operator's press.
            emit changed();
            co_return;
        }
        m_composer.sheetOpeningDraft = LORDraft(*stored);
        m_composer.draft = typedSinceOver(LORDraft(*stored), sent, m_composer.draft);
        emit changed();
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
