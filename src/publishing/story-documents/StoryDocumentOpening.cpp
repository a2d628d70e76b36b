#include "publishing/story-documents/StoryDocumentState.h"

#include "editorial/EditorialFailure.h"
#include "publishing/story-documents/StoryDocumentLetters.h"

#include <QPointer>
#include <QStringList>

namespace orvo {

namespace {

QString openingNamesOf(const StoryDocumentSource &source, QLatin1StringView role)
{
    QStringList names;
    for (const StoryDocumentPerson &person : source.people) {
        if (person.available && person.roleKey == role)
            names.append(person.name);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

LORDraft storyDocumentLetterPrefill(LORDraft draft, const StoryDocumentSource &source)
{
    draft.projectTitle = source.title;
    draft.issueLabel = source.issueLabel.value_or(QString());
    draft.photographerName = openingNamesOf(source, QLatin1StringView("photographer"));
    draft.talentName = openingNamesOf(source, QLatin1StringView("talent"));
    for (const StoryDocumentPerson &person : source.people) {
        if (person.available && person.roleKey == QLatin1String("stylist")) {
            draft.documentCandidateId = person.candidateId;
            draft.bearerName = person.name;
            draft.bearerContactId = person.contactId;
            draft.bearerEmail = person.email.value_or(QString());
            draft.keepInDirectory = false;
            break;
        }
    }
    return draft;
}

QCoro::Task<void> StoryDocumentState::openLetter(SharedDocumentOrigin origin, std::optional<QUuid> documentId)
{
    if (m_busy || m_journalBlocked || !m_tenant)
        co_return;
    QPointer<StoryDocumentState> self(this);
    const qint64 epoch = m_epoch;
    const QUuid tenant = *m_tenant;
    m_busy = true;
    m_notice.reset();
    emit changed();
    try {
        if (m_editor) {
            // Held input is shown again, whatever was asked for.
            QCoro::Task<void> restoring = restoreEditor(*m_editor);
            co_await std::move(restoring);
        } else {
            QCoro::Task<StoryDocumentSource> preparing = prepare(origin);
            const StoryDocumentSource source = co_await std::move(preparing);
            if (!source.canLor)
                throw EditorialFailure(QStringLiteral("42501"),
                                       QStringLiteral("This workspace does not currently have document-authoring access."));
            StoryDocumentEditor editor;
            editor.origin = origin;
            editor.origin.fingerprint = source.fingerprint;
            editor.kind = QStringLiteral("lor");
            editor.documentId = documentId;
            editor.dateConfirmed = true;
            editor.prefill = source;
            QCoro::Task<void> loading = m_letters.load(tenant);
            co_await std::move(loading);
            if (!self || epoch != m_epoch)
                co_return; // the rebinding owns `busy` now
            LORDraft draft;
            LORSheetMode mode = LORSheetMode::issue();
            if (documentId) {
                const std::optional<VerifyCredential> letter = m_letters.letter(*documentId);
                if (!letter || letter->publicStateRaw == QLatin1String("revoked") || letter->archivedAt)
                    throw EditorialFailure(QStringLiteral("document"),
                                           QStringLiteral("This letter is not available for amendment."));
                draft = LORDraft(*letter);
                mode = LORSheetMode::amend(*documentId);
                editor.documentUpdatedAt = letter->updatedAt;
            } else {
                draft = storyDocumentLetterPrefill(m_letters.newLetter(), source);
            }
            editor.letter = draft;
            m_letters.present(draft, mode, false);
            m_editor = editor;
            try {
                QCoro::Task<void> writing = writeJournal();
                co_await std::move(writing);
                if (self && epoch == m_epoch)
                    m_visible = true;
            } catch (...) {
                // The editor stays held, not shown, and can be resumed.
                if (self && epoch == m_epoch)
                    m_notice = noticeOf(std::current_exception());
            }
        }
    } catch (...) {
        if (self && epoch == m_epoch)
            m_notice = noticeOf(std::current_exception());
    }
    if (self && epoch == m_epoch) {
        m_busy = false;
        emit changed();
    }
}

} // namespace orvo
