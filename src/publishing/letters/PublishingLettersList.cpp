// The letters list, its segments and selection, and the stationery and
// document-service load that runs with it.
#include "publishing/letters/PublishingState.h"

#include "publishing/letters/LetterErrorTexts.h"

#include <QPointer>

#include <algorithm>

#include <utility>

namespace orvo {

namespace {

// An absent value and a blank one both come out as the empty string, so the callers below can
// compare and test for emptiness without treating null as a case of its own.
QString lettersListTrimmed(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

} // namespace

// Runs readLetters and drops its result. A caller of this one learns of a failed list read only
// through m_letters.error, and not even there when afterReceipt is set.
QCoro::Task<void> PublishingState::loadLetters(TenantContext context, bool afterReceipt)
{
    QCoro::Task<bool> reading = readLetters(std::move(context), afterReceipt);
    co_await std::move(reading);
}

// Reads in three steps: the list, then the stationery, then the issuing rights, putting the list
// on show before the later steps are awaited. The result says only whether the list itself was
// read: it is true even when the answer was dropped as stale or a later step failed.
QCoro::Task<bool> PublishingState::readLetters(TenantContext context, bool afterReceipt)
{
    QPointer<PublishingState> self(this);
    const QUuid tenant = context.tenantId;
    adoptTenant(tenant);
    // Loads overlap (a render's reload and a write's): once a later load has
    // shown its answer, what this one answers afterwards is dropped.
    const qint64 run = ++m_lettersLoadRun;
    // Asked again after the awaits, as the object may be gone, the workspace changed or a later
    // load shown by then. With runs 4 and 5 under way, 5 answering first sets the shown run to 5
    // and 4 is dropped; if 4 answers first it is shown, and 5 then replaces it. A pass also
    // records this run as shown, so ask only when about to write state.
    const auto superseded = [&] {
        if (!self || !sameTenant(tenant) || run < m_lettersShownRun)
            return true;
        m_lettersShownRun = run;
        return false;
    };
    m_letters.loading = true;
    m_letters.error.reset();
    emit changed();
    const PublishingService calls = service();

    std::optional<QList<VerifyCredential>> read;
    // Kept outside the handler so that staleness is judged once, for success and failure alike,
    // before either touches the state.
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<VerifyCredential>> reading = calls.loadCredentials(tenant);
        read = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    // A late answer for a workspace no longer adopted is dropped too.
    if (superseded())
        co_return read.has_value();
    if (read) {
        m_letters.credentials = std::move(*read);
        m_letters.hasLoaded = true;
        if (selectedCredentialId) {
            const QList<VerifyCredential> shown = segmentCredentials();
            const bool kept = std::any_of(shown.begin(), shown.end(), [this](const VerifyCredential &letter) {
                return letter.id == *selectedCredentialId;
            });
            // Searched in the full list, not the segment, to tell a letter that sits in another
            // segment from one that is gone.
            const auto moved = std::find_if(m_letters.credentials.cbegin(), m_letters.credentials.cend(),
                                            [this](const VerifyCredential &letter) {
                                                return letter.id == *selectedCredentialId;
                                            });
            // Only a letter that showLetter is following pulls the segment along with it. Any
            // other selection that the shown segment lacks is cleared, and so is a followed letter
            // missing from the whole list.
            if (!kept && m_followLetter == selectedCredentialId && moved != m_letters.credentials.cend())
                m_letters.segment = moved->segment();
            else if (!kept)
                selectCredential(std::nullopt);
        }
        // Comes after the selection is settled, because it looks only at the selected letter.
        settleUnclearActivation();
        settleUnclearSends(tenant);
        // A letter gone from the list (deleted here or elsewhere) has no
        // document left to build again.
        if (m_composer.pdfErrorLetter
            && std::none_of(m_letters.credentials.cbegin(), m_letters.credentials.cend(),
                            [this](const VerifyCredential &letter) { return letter.id == *m_composer.pdfErrorLetter; }))
            m_composer.pdfError.reset();
    } else if (!afterReceipt) {
        // The letters read earlier stay in the list beside this error. After a receipt the failed
        // reload stays silent.
        m_letters.error = letter_error_texts::descriptionOf(failure);
    }
    // Shows the list now, while loading stays true until the last step has ended.
    emit changed();

    QCoro::Task<void> stationery = loadStationery(context);
    co_await std::move(stationery);
    if (superseded())
        co_return read.has_value();

    // Turns true only when both answers are in, so one failed call makes the pair count as
    // unchecked.
    bool checked = false;
    try {
        QCoro::Task<bool> issuing = calls.canIssueLetters(tenant);
        const bool canIssue = co_await std::move(issuing);
        if (superseded())
            co_return read.has_value();
        m_letters.canIssue = canIssue;
        QCoro::Task<bool> enabled = calls.isDocumentServiceEnabled(tenant, QStringLiteral("verify"));
        const bool verify = co_await std::move(enabled);
        if (superseded())
            co_return read.has_value();
        m_letters.verifyAllocated = verify;
        checked = true;
    } catch (...) {
        if (superseded())
            co_return read.has_value();
    }
    // Undoes a canIssue already set when the second call failed. Issuing falls back to not
    // allowed, while verifyAllocated is emptied, which keeps "unknown" apart from a plain no.
    if (!checked) {
        m_letters.canIssue = false;
        m_letters.verifyAllocated.reset();
    }
    m_letters.letterAccessFailed = !checked;
    m_letters.loading = false;
    emit changed();
    co_return read.has_value();
}

QList<VerifyCredential> PublishingState::segmentCredentials() const
{
    QList<VerifyCredential> shown;
    for (const VerifyCredential &letter : m_letters.credentials) {
        if (letter.segment() == m_letters.segment)
            shown.append(letter);
    }
    return shown;
}

// Also empty when an id is selected but the list does not hold it, as between showLetter's
// selection and the end of its reload. The result is a copy, so changing it does not change the
// list.
std::optional<VerifyCredential> PublishingState::selectedCredential() const
{
    if (!selectedCredentialId)
        return std::nullopt;
    for (const VerifyCredential &letter : m_letters.credentials) {
        if (letter.id == *selectedCredentialId)
            return letter;
    }
    return std::nullopt;
}

// Leaves the selection alone, so it may name a letter outside the new segment. The next list that
// is read clears it, or moves the segment back if that letter is being followed.
void PublishingState::setSegment(LettersSegment segment)
{
    m_letters.segment = segment;
    emit changed();
}

QCoro::Task<void> PublishingState::showLetter(TenantContext context, QUuid id)
{
    QPointer<PublishingState> self(this);
    // A letter just issued stands among the active ones; the reload moves the
    // segment to wherever it is found.
    m_letters.segment = LettersSegment::active;
    selectCredential(id);
    // Set before the load starts: without it readLetters would drop the selection if the letter
    // turned up outside the active segment.
    m_followLetter = id;
    QCoro::Task<void> reading = loadLetters(std::move(context));
    co_await std::move(reading);
    // Another showLetter may have put its own letter here during the await, and that one must stay
    // followed.
    if (self && m_followLetter == id)
        m_followLetter.reset();
}

void PublishingState::selectCredential(std::optional<QUuid> id)
{
    const std::optional<QUuid> previous = selectedCredentialId;
    selectedCredentialId = id;
    selectedCredentialDidChange(previous);
}

// An activation left unsettled counts as done once the list shows the selected letter with
// heldInOrvoId set. A list that does not show this proves nothing, so the flag and the error stay
// for a later read. While an activation is running nothing is settled here.
void PublishingState::settleUnclearActivation()
{
    if (!m_delivery.activationUnsettled || m_delivery.activating || !selectedCredentialId)
        return;
    for (const VerifyCredential &letter : std::as_const(m_letters.credentials)) {
        if (letter.id != *selectedCredentialId || !letter.heldInOrvoId)
            continue;
        m_delivery.activationUnsettled = false;
        m_delivery.activateError.reset();
        m_delivery.sentNotice = QStringLiteral("Delivered into %1's Orvo ID.")
                                    .arg(letter.bearerFullName.value_or(QStringLiteral("\u2014")));
    }
}

void PublishingState::selectedCredentialDidChange(std::optional<QUuid> previous)
{
    // Choosing the same letter again keeps its notices. Only a real change clears them, since they
    // speak of the letter selected before.
    if (previous != selectedCredentialId) {
        m_delivery.sentNotice.reset();
        m_delivery.sendError.reset();
        m_delivery.activateError.reset();
        m_delivery.activationUnsettled = false;
    }
    emit changed();
}

// Two counters guard the answers. The generation lets only the latest load apply, so load 7 is
// dropped once load 8 has begun; the defaults epoch drops a read if the defaults moved on while it
// was under way.
QCoro::Task<void> PublishingState::loadStationery(TenantContext context)
{
    // In this case readLetters gets control back at once and goes on to its rights check with the
    // stationery as it was.
    if (m_stationery.saving) {
        m_refreshAfterSave = true; // run when the write ends
        co_return;
    }
    QPointer<PublishingState> self(this);
    const QUuid tenant = context.tenantId;
    if (!sameTenant(tenant))
        adoptTenant(tenant);
    const qint64 generation = ++m_stationeryGeneration;
    const qint64 epoch = m_defaultsEpoch;
    // Blocks canSaveDocumentDefaults until this read has landed, so the drafts are not saved
    // against values that may be out of date.
    m_stationery.defaultsCurrent = false;
    m_stationery.loading = true;
    emit changed();
    const PublishingService calls = service();
    const auto current = [&] { return self && m_stationeryGeneration == generation && sameTenant(tenant); };

    std::optional<DocumentServices> services;
    std::optional<LORStationery> record;
    try {
        QCoro::Task<DocumentServices> reading = calls.loadDocumentServices();
        services = co_await std::move(reading);
        if (!self)
            co_return;
        QCoro::Task<LORStationery> stationery = calls.loadStationery(tenant);
        record = co_await std::move(stationery);
    } catch (...) {
        if (!current())
            co_return;
        m_stationery.readFailed = true;
        m_stationery.defaultsCurrent = false;
        // Stationery from an earlier successful load keeps its allocation. Only when nothing was
        // ever applied does the allocation itself turn to failed.
        if (!m_stationery.ready)
            m_stationery.allocation.kind = DocumentAllocation::Kind::failed;
        m_stationery.loading = false;
        emit changed();
        co_return;
    }
    if (!self)
        co_return;
    if (current() && m_defaultsEpoch == epoch) {
        m_stationery.allocation = DocumentAllocation::ready(*services);
        applyStationery(*record, true);
        m_stationery.readFailed = false;
        m_stationery.defaultsCurrent = true;
        emit changed();
        QCoro::Task<void> preview = refreshSignaturePreview();
        co_await std::move(preview);
    }
    // Tested by generation alone, so loading ends even when the answers were dropped for a moved
    // epoch or another workspace. A later load clears the flag itself.
    if (self && m_stationeryGeneration == generation) {
        m_stationery.loading = false;
        emit changed();
    }
}

void PublishingState::applyStationery(const LORStationery &record, bool preservingEdits)
{
    // Before the first record has been applied there are no edits to protect, so every draft is
    // filled whatever the caller asked.
    const bool keep = preservingEdits && m_stationery.ready;
    const LORStationery &previous = m_stationery.stationery;
    // A draft counts as edited when, trimmed, it differs from the record held before. With "A"
    // held and "B" arriving, a draft of "A " becomes "B", while a draft of "C" stays. With folded
    // set, a difference in case alone is no edit.
    const auto take = [keep](QString &draft, const std::optional<QString> &before, const std::optional<QString> &now,
                             bool folded) {
        QString typed = draft.trimmed();
        QString held = lettersListTrimmed(before);
        if (folded) {
            typed = typed.toLower();
            held = held.toLower();
        }
        if (keep && typed != held)
            return; // the operator's edit stays
        draft = now.value_or(QString());
    };
    take(m_stationery.footerDraft, previous.letterheadFooter, record.letterheadFooter, false);
    take(m_stationery.signatoryNameDraft, previous.signatoryName, record.signatoryName, false);
    take(m_stationery.signatoryTitleDraft, previous.signatoryTitle, record.signatoryTitle, false);
    take(m_stationery.lorSenderDraft, previous.lorSenderEmail, record.lorSenderEmail, true);
    // Must follow the takes: previous refers to this same object, and overwriting it first would
    // compare the drafts with the new record.
    m_stationery.stationery = record;
    m_stationery.ready = true;
    emit changed();
}

void PublishingState::openLetterhead(TenantContext context)
{
    m_stationery.error.reset();
    m_stationery.showStationery = true;
    emit changed();
    QPointer<PublishingState> self(this);
    // The sheet shows what the read brings; the read reports in the store.
    m_letterheadTask.start([self, context](CancelToken) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> loading = self->loadStationery(context);
        co_await std::move(loading);
    });
}

void PublishingState::openLetterheadOverComposer(TenantContext context)
{
    if (sheetMode && !m_composer.issuing) {
        // Copied before closeSheet, so that closeLetterhead can put back the mode, draft, opening
        // draft and serial. A composer that is issuing is neither held nor closed.
        m_composerUnderLetterhead = HeldComposer{*sheetMode, m_composer.draft, m_composer.sheetOpeningDraft, m_composerSerial};
        closeSheet();
        // A composer that cannot close (a Story's) stays as it is.
        if (sheetMode)
            m_composerUnderLetterhead.reset();
    }
    openLetterhead(std::move(context));
}

void PublishingState::closeLetterhead()
{
    m_stationery.showStationery = false;
    // The exchange empties the slot, so a second close reopens nothing. If another composer is
    // open by now it stays, and the held one is dropped.
    if (std::optional<HeldComposer> held = std::exchange(m_composerUnderLetterhead, std::nullopt); held && !sheetMode) {
        // Back to the letter as it was typed, still unsaved.
        openComposer(held->mode, held->draft);
        // Set after openComposer so that the held values stand over whatever it put there.
        m_composer.sheetOpeningDraft = held->openingDraft;
        m_composerSerial = held->serial;
    }
    emit changed();
}

// Changes the draft only. The stored record stays as it was, which is how applyStationery later
// recognises the text as an edit.
void PublishingState::setDefaultsDraft(DefaultsDraft field, QString text)
{
    switch (field) {
    case DefaultsDraft::footer: m_stationery.footerDraft = std::move(text); break;
    case DefaultsDraft::signatoryName: m_stationery.signatoryNameDraft = std::move(text); break;
    case DefaultsDraft::signatoryTitle: m_stationery.signatoryTitleDraft = std::move(text); break;
    case DefaultsDraft::lorSender: m_stationery.lorSenderDraft = std::move(text); break;
    }
    emit changed();
}

QCoro::Task<void> PublishingState::refreshSignaturePreview()
{
    QPointer<PublishingState> self(this);
    // Raised even when there is no path, so an address still being signed for an earlier signature
    // cannot appear after the preview was cleared.
    const qint64 epoch = ++m_signaturePreviewEpoch;
    const std::optional<QUuid> tenant = m_tenant;
    const qint64 defaults = m_defaultsEpoch;
    const QString path = lettersListTrimmed(m_stationery.stationery.signaturePath);
    if (path.isEmpty()) {
        m_stationery.signaturePreview.reset();
        m_stationery.signaturePreviewFailed = false;
        emit changed();
        co_return;
    }
    const PublishingService calls = service();
    try {
        // The trimmed path was not empty, so the optional surely holds a value here.
        QCoro::Task<QUrl> signing = calls.signatureURL(*m_stationery.stationery.signaturePath);
        const QUrl address = co_await std::move(signing);
        if (!self || m_signaturePreviewEpoch != epoch || m_defaultsEpoch != defaults || !sameTenant(tenant))
            co_return;
        m_stationery.signaturePreview = address;
        m_stationery.signaturePreviewFailed = false;
    } catch (...) {
        if (!self || m_signaturePreviewEpoch != epoch || !sameTenant(tenant))
            co_return;
        m_stationery.signaturePreview.reset();
        m_stationery.signaturePreviewFailed = true;
    }
    emit changed();
}

// Letters win when both services are allocated; call sheets are the target only without verify.
// Until a current read has succeeded there is no target at all.
DocumentDefaultsTarget PublishingState::documentDefaultsTarget() const
{
    const PublishingStationery &s = m_stationery;
    if (!s.defaultsCurrent || !s.ready || s.readFailed || !s.allocation.isReady())
        return DocumentDefaultsTarget::none;
    if (s.allocation.verify)
        return DocumentDefaultsTarget::letters;
    return s.allocation.sheets ? DocumentDefaultsTarget::callSheets : DocumentDefaultsTarget::none;
}

bool PublishingState::canSaveDocumentDefaults(bool readOnly) const
{
    const PublishingStationery &s = m_stationery;
    return s.defaultsCurrent && !s.readFailed && !s.loading && !s.saving && !readOnly
           && documentDefaultsTarget() != DocumentDefaultsTarget::none;
}

// With no signatory name held, the signature applies to any name. Otherwise the names must match
// apart from case and outer spaces: " Desk Head " held matches "desk head", while a missing name
// does not match.
bool PublishingState::signatureApplies(const std::optional<QString> &signatoryName) const
{
    const QString held = lettersListTrimmed(m_stationery.stationery.signatoryName).toLower();
    return held.isEmpty() || lettersListTrimmed(signatoryName).toLower() == held;
}

} // namespace orvo
