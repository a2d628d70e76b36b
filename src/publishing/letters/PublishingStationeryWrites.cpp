// The document defaults' writes (the letterhead, the sender, the signature)
// and the sample call sheet rendered with the footer being edited.
#include "publishing/letters/PublishingState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "design/document/PdfPlugin.h"
#include "design/document/PdfPlugins.h"
#include "platform/async/CancelledError.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/storage/StorageClient.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/letters/LetterErrorTexts.h"
#include "publishing/letters/PublishingLetterWrites.h"

#include <QBuffer>
#include <QPointer>

#include <QCoro/QCoroSignal>

namespace orvo {

namespace {

using publishing_writes::FailureBox;
using publishing_writes::keepingFailure;

QString stationeryTrimmed(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

// "Saved. Letters keep sending from <default domain> until <domain> finishes verification in Settings → Sending & domains."
QString stationeryDomainNote(const QString &defaultSender, const LORStationery &record)
{
    // A build without the setting does not know the domain: said so rather
    // than leaving a gap in the sentence.
    const QString defaultDomain = defaultSender.isEmpty()
                                      ? QStringLiteral("the default sending domain (not set in this build)")
                                      : defaultSender.section(u'@', -1);
    const QString domain = record.senderDomain.value_or(QStringLiteral("your sending domain"));
    return QStringLiteral("Saved. Letters keep sending from %1 until ").arg(defaultDomain) + domain
           + QStringLiteral(" finishes verification in Settings \u2192 Sending & domains.");
}

// Whether the bytes open as a PDF of at least one page.
QCoro::Task<bool> stationeryOpensAsPdf(QByteArray bytes)
{
    PdfPlugin *pdf = pdf_plugin::installed();
    const std::unique_ptr<PdfPages> document = pdf ? pdf->open(bytes) : nullptr;
    co_return document && document->pageCount() >= 1;
}

} // namespace

// One write of the document defaults: its calls, the check of a lost
// answer, and what follows a record read back and applied.
struct StationeryWriteRun
{
    bool signature = false;
    // Names the write: a save pressed again after an unclear end is checked
    // before it goes out again.
    QString key;
    std::function<QCoro::Task<void>(PublishingService, QUuid, FailureBox)> call;
    // Whether the defaults, read back, hold every value the write sent.
    std::function<bool(const LORStationery &)> holds;
    // Whether they still hold, for every value the write sends, what the
    // operator's view held as it was pressed (unset: not asked).
    std::function<bool(const LORStationery &)> unchangedSince;
    // Whether this run sent its write (a check before it settles an earlier one).
    std::shared_ptr<bool> sent = std::make_shared<bool>(false);
    // The signature's stored bytes, when the record must name the operator's
    // own file (a colleague's upload goes to the same path).
    std::optional<QByteArray> signatureBytes;
    std::function<QCoro::Task<void>(PublishingState &, const LORStationery &)> accepted;
    // The defaults as the check of a lost answer read them, before the
    // write goes out again: what the operator left as read is sent as it is
    // now, not as it was (the letterhead's procedure keeps no revision).
    std::shared_ptr<std::optional<LORStationery>> checked = std::make_shared<std::optional<LORStationery>>();
};

namespace {

// The check of a lost answer: the defaults read back hold what was sent
// (and the signature's path holds the bytes sent); a read that fails
// cannot tell, nor can defaults moved since the operator's view to other
// values after this run sent its write (made, another may have saved over
// it). The next press's check takes a record not holding it as not made.
QCoro::Task<bool> stationeryHolds(PublishingService calls, QUuid tenant, std::shared_ptr<const StationeryWriteRun> run,
                                  std::function<void(const LORStationery &)> notHeld)
{
    QCoro::Task<LORStationery> reading = calls.loadStationery(tenant);
    const LORStationery record = co_await std::move(reading);
    *run->checked = record;
    if (!run->holds(record)) {
        if (*run->sent && run->unchangedSince && !run->unchangedSince(record))
            throw WriteCheckCannotTell();
        notHeld(record);
        co_return false;
    }
    if (!run->signatureBytes)
        co_return true;
    const StorageClient storage(calls.connection().http);
    std::optional<QByteArray> stored;
    try {
        QCoro::Task<QByteArray> download =
            storage.download(QString::fromLatin1(PublishingService::kStationeryBucket), *record.signaturePath);
        stored = co_await std::move(download);
    } catch (const StorageError &e) {
        // No file at the path the record names: not this upload.
        if (!e.isNotFound())
            throw;
    }
    co_return stored == run->signatureBytes;
}

} // namespace

QCoro::Task<void> PublishingState::writeStationery(TenantContext context, std::shared_ptr<const StationeryWriteRun> run)
{
    // Pressed again while a save is out: the control is off, the first save decides.
    if (m_stationery.saving)
        co_return;
    const bool gateHolds = canSaveDocumentDefaults(context.isReadOnly)
                           && (!run->signature || documentDefaultsTarget() == DocumentDefaultsTarget::letters);
    if (!gateHolds) {
        // The press's own refusal is the one word shown: an earlier save's
        // note ("Saved. …") goes with it.
        m_stationery.error = QString::fromUtf8(context.isReadOnly ? kReadOnlyText : kDefaultsUnreadText);
        m_stationery.notice.reset();
        emit changed();
        co_return;
    }
    QPointer<PublishingState> self(this);
    const QUuid tenant = context.tenantId;
    m_stationery.saving = true;
    m_stationery.error.reset();
    if (run->signature)
        ++m_signaturePreviewEpoch;
    const qint64 epoch = ++m_defaultsEpoch;
    emit changed();

    const auto box = std::make_shared<std::exception_ptr>();
    const auto unread = std::make_shared<bool>(false);
    const PublishingService calls = service();
    Write<void> write;
    write.call = [calls, tenant, box, run](CancelToken) {
        *run->sent = true;
        return run->call(calls, tenant, box);
    };
    // A check that finds the write not made shows the defaults it read: the
    // drafts the operator left as read move on to them (the edits stay), so
    // the save pressed again sends nobody's old value.
    const auto notHeld = [self, tenant, epoch](const LORStationery &record) {
        if (self && self->m_defaultsEpoch == epoch && self->sameTenant(tenant))
            self->applyStationery(record, true);
    };
    write.confirm = [calls, tenant, run, notHeld](CancelToken) { return stationeryHolds(calls, tenant, run, notHeld); };
    write.key = run->key;
    // The server's values are trusted only once read back.
    write.after = [self, calls, tenant, epoch, unread, run](std::optional<std::monostate>) -> QCoro::Task<void> {
        std::optional<LORStationery> record;
        try {
            QCoro::Task<LORStationery> reading = calls.loadStationery(tenant);
            record = co_await std::move(reading);
        } catch (...) {
            *unread = true;
            co_return;
        }
        if (!self || self->m_defaultsEpoch != epoch || !self->sameTenant(tenant))
            co_return;
        ++self->m_defaultsEpoch;
        self->applyStationery(*record, true);
        QCoro::Task<void> following = run->accepted(*self, *record);
        co_await std::move(following);
    };
    QCoro::Task<WriteResult<void>> running = runWrite(m_stationeryWrites, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return;
    if (!sameTenant(tenant)) {
        m_stationery.saving = false;
        emit changed();
        co_return;
    }
    if (result.outcome.isApplied() && *unread) {
        // Saved all the same: the gate stays shut until the defaults are read
        // again, and says so on the next save.
        m_stationery.notice = QString::fromUtf8(kDefaultsSavedUnreadText);
        m_stationery.defaultsCurrent = false;
        m_stationery.readFailed = true;
    } else if (result.outcome.isUnsettled()) {
        m_stationery.error = QString::fromUtf8(WriteOutcome::kUnclearText);
    } else if (!result.outcome.isApplied()) {
        m_stationery.error = *box ? letter_error_texts::descriptionOf(*box) : result.outcome.message();
    }
    const bool owed = std::exchange(m_refreshAfterSave, false);
    m_stationery.saving = false;
    emit changed();
    if (owed) {
        QCoro::Task<void> loading = loadStationery(context);
        co_await std::move(loading);
    }
}

QCoro::Task<void> PublishingState::saveDocumentDefaults(TenantContext context)
{
    const DocumentDefaultsTarget target = documentDefaultsTarget();
    const PublishingStationery drafts = m_stationery;
    auto run = std::make_shared<StationeryWriteRun>();
    const LORStationery &before = drafts.stationery;
    const bool sendsSender = target == DocumentDefaultsTarget::letters
                             && drafts.lorSenderDraft.trimmed().toLower()
                                    != stationeryTrimmed(before.lorSenderEmail).toLower();
    run->key = QStringLiteral("defaults:%1").arg(int(target));
    // The letterhead as last sent: the drafts, each one the operator left as
    // read following the defaults the check read before a resend.
    auto sent = std::make_shared<PublishingStationery>(drafts);
    // Every value sent, as the service keeps it: the sender trimmed (an
    // address reads the same in any case), the letterhead as typed.
    run->holds = [target, sent, sendsSender](const LORStationery &now) {
        if (now.letterheadFooter.value_or(QString()) != sent->footerDraft)
            return false;
        if (target == DocumentDefaultsTarget::callSheets)
            return true;
        if (sendsSender
            && stationeryTrimmed(now.lorSenderEmail).compare(sent->lorSenderDraft.trimmed(), Qt::CaseInsensitive) != 0)
            return false;
        return now.signatoryName.value_or(QString()) == sent->signatoryNameDraft
               && now.signatoryTitle.value_or(QString()) == sent->signatoryTitleDraft;
    };
    run->unchangedSince = [target, before, sendsSender](const LORStationery &now) {
        const auto same = [](const std::optional<QString> &a, const std::optional<QString> &b) {
            return a.value_or(QString()) == b.value_or(QString());
        };
        if (!same(now.letterheadFooter, before.letterheadFooter))
            return false;
        if (target == DocumentDefaultsTarget::callSheets)
            return true;
        if (sendsSender && stationeryTrimmed(now.lorSenderEmail).compare(stationeryTrimmed(before.lorSenderEmail),
                                                                          Qt::CaseInsensitive) != 0)
            return false;
        return same(now.signatoryName, before.signatoryName) && same(now.signatoryTitle, before.signatoryTitle);
    };
    run->call = [target, drafts, sent, checked = run->checked](PublishingService calls, QUuid,
                                                                 FailureBox box) -> QCoro::Task<void> {
        const LORStationery &held = drafts.stationery;
        if (*checked) {
            const auto follow = [](QString &draft, const std::optional<QString> &asRead, const std::optional<QString> &now) {
                if (draft == asRead.value_or(QString()))
                    draft = now.value_or(QString());
            };
            follow(sent->footerDraft, held.letterheadFooter, (*checked)->letterheadFooter);
            follow(sent->signatoryNameDraft, held.signatoryName, (*checked)->signatoryName);
            follow(sent->signatoryTitleDraft, held.signatoryTitle, (*checked)->signatoryTitle);
        }
        if (target == DocumentDefaultsTarget::callSheets) {
            if (drafts.footerDraft.trimmed() != stationeryTrimmed(held.letterheadFooter)) {
                QCoro::Task<void> footer = keepingFailure(calls.setLetterheadFooter(drafts.footerDraft), box);
                co_await std::move(footer);
            }
            co_return;
        }
        if (drafts.lorSenderDraft.trimmed().toLower() != stationeryTrimmed(held.lorSenderEmail).toLower()) {
            QCoro::Task<QString> sender = keepingFailure(calls.setLetterSender(drafts.lorSenderDraft), box);
            co_await std::move(sender);
        }
        QCoro::Task<void> letterhead = keepingFailure(
            calls.setLetterhead(sent->footerDraft, sent->signatoryNameDraft, sent->signatoryTitleDraft), box);
        co_await std::move(letterhead);
    };
    run->accepted = [target](PublishingState &store, const LORStationery &record) -> QCoro::Task<void> {
        store.m_stationery.defaultsCurrent = true;
        store.m_stationery.readFailed = false;
        if (target == DocumentDefaultsTarget::letters && record.lorSenderEmail && !record.isSendingDomainVerified())
            store.m_stationery.notice =
                stationeryDomainNote(store.service().connection().settings.defaultSender, record);
        else
            store.m_stationery.showStationery = false;
        emit store.changed();
        co_return;
    };
    if (canSaveDocumentDefaults(context.isReadOnly)) {
        m_stationery.notice.reset();
        emit changed();
    }
    return writeStationery(std::move(context), std::move(run));
}

QCoro::Task<void> PublishingState::uploadSignature(TenantContext context, QByteArray data)
{
    auto run = std::make_shared<StationeryWriteRun>();
    run->signature = true;
    run->key = QStringLiteral("signature:upload");
    run->holds = [](const LORStationery &now) { return !stationeryTrimmed(now.signaturePath).isEmpty(); };
    run->signatureBytes = data;
    run->call = [data](PublishingService calls, QUuid tenant, FailureBox box) -> QCoro::Task<void> {
        QCoro::Task<QString> uploading = keepingFailure(calls.uploadSignature(tenant, data), box);
        co_await std::move(uploading);
    };
    run->accepted = [](PublishingState &store, const LORStationery &) { return store.refreshSignaturePreview(); };
    return writeStationery(std::move(context), std::move(run));
}

QCoro::Task<void> PublishingState::removeSignature(TenantContext context)
{
    auto run = std::make_shared<StationeryWriteRun>();
    run->signature = true;
    run->key = QStringLiteral("signature:remove");
    run->holds = [](const LORStationery &now) { return stationeryTrimmed(now.signaturePath).isEmpty(); };
    run->call = [](PublishingService calls, QUuid, FailureBox box) {
        return keepingFailure(calls.clearSignature(), box);
    };
    run->accepted = [](PublishingState &store, const LORStationery &) -> QCoro::Task<void> {
        store.m_stationery.signaturePreview.reset();
        store.m_stationery.signaturePreviewFailed = false;
        emit store.changed();
        co_return;
    };
    return writeStationery(std::move(context), std::move(run));
}

void PublishingState::refreshSetupCallSheet(TenantContext context, QString footer, bool debounce)
{
    if (!sameTenant(context.tenantId))
        adoptTenant(context.tenantId);
    const qint64 generation = ++m_setupCallSheetGeneration;
    m_setupPreview.loading = true;
    m_setupPreview.failed = false;
    m_setupPreview.pdf.reset();
    emit changed();
    QPointer<PublishingState> self(this);
    m_setupPreviewTask.start([self, tenant = context.tenantId, footer, debounce, generation](CancelToken token) {
        return self ? self->renderSetupCallSheet(tenant, footer, debounce, generation, token)
                    : []() -> QCoro::Task<void> { co_return; }();
    });
}

QCoro::Task<void> PublishingState::renderSetupCallSheet(QUuid tenant, QString footer, bool debounce,
                                                        qint64 generation, CancelToken token)
{
    QPointer<PublishingState> self(this);
    const auto current = [&] {
        return self && !token.isCancelled() && m_setupCallSheetGeneration == generation && sameTenant(tenant);
    };
    bool cancelled = false;
    if (debounce) {
        try {
            QCoro::Task<void> pausing = sleepFor(kSetupPreviewPause, token);
            co_await std::move(pausing);
        } catch (const CancelledError &) {
            cancelled = true;
        }
    }
    if (!cancelled && current()) {
        std::optional<QByteArray> bytes;
        bool failed = false;
        try {
            const PublishingService calls = service();
            QCoro::Task<QByteArray> rendering =
                calls.previewCallSheet(sampleCallSheet(), QStringLiteral("draft"), 0, footer);
            bytes = co_await std::move(rendering);
        } catch (const CancelledError &) {
            cancelled = true;
        } catch (...) {
            failed = true;
        }
        if (!cancelled && current()) {
            bool opens = false;
            if (bytes) {
                QCoro::Task<bool> opening = stationeryOpensAsPdf(*bytes);
                opens = co_await std::move(opening);
            }
            if (current()) {
                if (failed || !opens) {
                    m_setupPreview.pdf.reset();
                    m_setupPreview.failed = true;
                } else {
                    m_setupPreview.pdf = bytes;
                    m_setupPreview.revision = QUuid::createUuid();
                    m_setupPreview.failed = false;
                }
            }
        }
    }
    if (self && m_setupCallSheetGeneration == generation) {
        m_setupPreview.loading = false;
        emit changed();
    }
}

} // namespace orvo
