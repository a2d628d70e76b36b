/*
 * Opens the document editor of a Story, either on input already held or on a new editor prefilled
 * from the Story or a stored document. open() checks access, lets prefillLetter() or
 * prefillSheet() load the list, build the draft and present it, then holds the editor and journals
 * it before marking it visible. Each wait may outlast the store or its binding, so the code
 * compares m_epoch with the value it started from before touching members again.
 */
#include "publishing/story-documents/StoryDocumentState.h"

#include "editorial/EditorialFailure.h"
#include "platform/json/DayDate.h"
#include "publishing/story-documents/StoryDocumentLetters.h"
#include "publishing/story-documents/StoryDocumentSheets.h"
#include "publishing/story-documents/StoryDocumentTeamRows.h"

#include <QPointer>
#include <QStringList>

namespace orvo {

namespace {

// Joins the names in the source's order: two available photographers A and B give "A, B".
// Unavailable people are skipped, and no match gives an empty string.
QString openingNamesOf(const StoryDocumentSource &source, QLatin1StringView role)
{
    QStringList names;
    for (const StoryDocumentPerson &person : source.people) {
        if (person.available && person.roleKey == role)
            names.append(person.name);
    }
    return names.join(QStringLiteral(", "));
}

const QString kOpeningSaveNote = QString::fromUtf8(StoryDocumentState::kSheetSaveNote);

const QString kSheetsUnreadText = QStringLiteral("The call sheets could not be read. Try again.");

} // namespace

// Overwrites the title, issue and names of the given draft and keeps the rest, such as the body
// from the stationery. A letter has one bearer, so the first available stylist is taken; with
// none, the bearer fields stay as they came.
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

// Ends silently while another opening runs, the journal is blocked or no workspace is bound. Later
// refusals are thrown inside and end up in m_notice.
QCoro::Task<void> StoryDocumentState::open(QString kind, SharedDocumentOrigin origin, std::optional<QUuid> documentId)
{
    if (m_busy || m_journalBlocked || !m_tenant)
        co_return;
    QPointer<StoryDocumentState> self(this);
    // A sign-out raises m_epoch and clears m_busy itself. An opening that began at epoch 4 and
    // wakes at 5 must therefore leave the busy flag and notice alone, as they belong to the newer
    // binding.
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
            const bool letter = kind == QLatin1String("lor");
            // Any kind other than "lor" is handled as a call sheet, here and in the choice of
            // prefill below.
            if (!(letter ? source.canLor : source.canSheet))
                throw EditorialFailure(QStringLiteral("42501"),
                                       QStringLiteral("This workspace does not currently have document-authoring access."));
            StoryDocumentEditor editor;
            editor.origin = origin;
            // The fingerprint comes from the source just prepared, not from the caller's origin,
            // so it matches the data the draft is filled from.
            editor.origin.fingerprint = source.fingerprint;
            editor.kind = kind;
            editor.documentId = documentId;
            editor.dateConfirmed = true;
            editor.prefill = source;
            QCoro::Task<bool> prefilling = letter ? prefillLetter(editor, tenant, epoch)
                                                  : prefillSheet(editor, tenant, epoch);
            if (!co_await std::move(prefilling))
                co_return; // the rebinding owns `busy` now
            // Held only once the prefill has succeeded, so a refusal leaves no editor behind. It
            // must be set before writeJournal(), which writes m_editor; the cleared record makes
            // that call create a new id.
            m_editor = editor;
            m_journalRecord.reset();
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

// Answers false only when the store is gone or rebound; a letter that cannot be amended throws
// instead. `editor` lives in the frame of open(), which waits for this call, so the reference
// holds across the load.
QCoro::Task<bool> StoryDocumentState::prefillLetter(StoryDocumentEditor &editor, QUuid tenant, qint64 epoch)
{
    QPointer<StoryDocumentState> self(this);
    QCoro::Task<void> loading = m_letters.load(tenant);
    co_await std::move(loading);
    if (!self || epoch != m_epoch)
        co_return false;
    LORDraft draft;
    LORSheetMode mode = LORSheetMode::issue();
    if (editor.documentId) {
        const std::optional<VerifyCredential> letter = m_letters.letter(*editor.documentId);
        // Revoked and archived letters are refused along with unlisted ones. A failed load also
        // ends here if it left the letter unlisted.
        if (!letter || letter->publicStateRaw == QLatin1String("revoked") || letter->archivedAt)
            throw EditorialFailure(QStringLiteral("document"), QStringLiteral("This letter is not available for amendment."));
        draft = LORDraft(*letter);
        mode = LORSheetMode::amend(*editor.documentId);
        editor.documentUpdatedAt = letter->updatedAt;
    } else {
        draft = storyDocumentLetterPrefill(m_letters.newLetter(), *editor.prefill);
    }
    editor.letter = draft;
    m_letters.present(draft, mode, false);
    co_return true;
}

// Follows the same contract as prefillLetter(): false for a lost binding, a throw for a refusal.
// The day is checked before anything is loaded, since the prepared source is enough for that.
QCoro::Task<bool> StoryDocumentState::prefillSheet(StoryDocumentEditor &editor, QUuid tenant, qint64 epoch)
{
    const StoryDocumentSource &source = *editor.prefill;
    if (!source.day || source.day->state != QLatin1String("planned"))
        throw EditorialFailure(QStringLiteral("document"), QStringLiteral("Choose an unfinished Shoot day for this Call Sheet."));
    // Applies to new sheets only: a stored draft can still be continued when the day already has a
    // designated sheet.
    if (!editor.documentId && source.day->sheetDesignated)
        throw EditorialFailure(QStringLiteral("schedule"),
                               QStringLiteral("To prepare another Call Sheet, first choose Edit Day \u2192 Start a new "
                                              "plan. The current sheet stays authoritative until you make that "
                                              "deliberate change."));
    QPointer<StoryDocumentState> self(this);
    QCoro::Task<void> loading = m_sheets.load(tenant);
    co_await std::move(loading);
    if (!self || epoch != m_epoch)
        co_return false;
    StoryDocumentSheetShown shown;
    shown.saveNote = kOpeningSaveNote;
    if (editor.documentId) {
        // Only a read list tells whether the sheet is still a draft.
        if (!m_sheets.listRead())
            throw EditorialFailure(QStringLiteral("document"), kSheetsUnreadText);
        const std::optional<CallSheetRead> stored = m_sheets.sheet(*editor.documentId);
        if (!stored || stored->status != QLatin1String("draft"))
            throw EditorialFailure(QStringLiteral("document"),
                                   QStringLiteral("This Call Sheet is already active. Continue in Call Sheets to "
                                                  "revise, activate or send it."));
        QCoro::Task<std::optional<CallSheetDraft>> opening = m_sheets.openStored(*editor.documentId, tenant);
        const std::optional<CallSheetDraft> opened = co_await std::move(opening);
        if (!self || epoch != m_epoch)
            co_return false;
        if (!opened)
            throw EditorialFailure(QStringLiteral("document"), QStringLiteral("The saved crew could not be opened. Try again."));
        editor.documentRevision = stored->revision;
        editor.documentUpdatedAt = stored->updatedAt;
        // sheetBase keeps the draft as it was opened, while `sheet` starts equal to it and later
        // takes the composer's edits in takeLiveInput().
        editor.sheetBase = *opened;
        shown.draft = *opened;
        shown.sheetId = editor.documentId;
        shown.dateConfirmed = true;
    } else {
        CallSheetDraft draft = m_sheets.newSheet();
        draft.productionTitle = source.title;
        // A date that does not read is not confirmed: the sheet would
        // otherwise save the composer's default date as the shoot's.
        const std::optional<QDate> day =
            source.day->scheduledOn ? parseDayDate(*source.day->scheduledOn) : std::optional<QDate>();
        // Without a readable date the draft keeps the one newSheet() gave it, and dateConfirmed
        // becomes false below for both editor and composer.
        if (day)
            draft.productionDate = *day;
        draft.timezone = source.day->scheduleTimezone.value_or(QString());
        draft.team = storyDocumentTeamRows(source);
        // The row ids are noted before the composer can change the team, so they name exactly the
        // rows that came from the Story.
        editor.prefilledRows.clear();
        for (const CallSheetTeamRow &row : draft.team)
            editor.prefilledRows.append(row.id);
        editor.dateConfirmed = day.has_value();
        shown.draft = draft;
        shown.dateConfirmed = editor.dateConfirmed;
    }
    // The editor needs its own copy now: the first journal write comes before m_visible is set and
    // does not ask the composer for its draft.
    editor.sheet = shown.draft;
    m_sheets.present(shown);
    co_return true;
}

} // namespace orvo
