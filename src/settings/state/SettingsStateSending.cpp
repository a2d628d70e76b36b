// The Settings store's sending page: the contact e-mail, the sending domain and its records.
#include "settings/SettingsState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "appstate/ClientVersion.h"
#include "backend/AuthService.h"
#include "backend/ErrorDescription.h"
#include "backend/OnboardingBrandService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "backend/TovelRequestFacts.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "settings/DnsInstructions.h"
#include "settings/state/SettingsStateHelpers.h"
#include "workspace/WriteUnlessRefused.h"

#include <QPointer>
#include <QRegularExpression>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cstdio>

namespace orvo {

using namespace settings_state;

// --- e-mail sender, sending domain ---

QCoro::Task<bool> SettingsState::saveEmailSender()
{
    // Built from the same trimmed texts that saveEmailSenderOnce sends. " Studio " and "studio"
    // therefore share one save, while a contact address that differs only in case is a save of its
    // own.
    return joined(QStringLiteral("sender:") + trimSpacesAndTabs(m_editedEmailHandle).toLower() + QLatin1Char('/')
                      + trimSpacesAndTabs(m_editedContactEmail),
                  [this] { return saveEmailSenderOnce(); });
}

QCoro::Task<bool> SettingsState::saveEmailSenderOnce()
{
    QPointer<SettingsState> self(this);
    m_emailSenderError.reset();
    // Taken before the first wait, so the request, its check and its key agree even if the user
    // goes on typing.
    const QString handle = trimSpacesAndTabs(m_editedEmailHandle).toLower();
    const QString contact = trimSpacesAndTabs(m_editedContactEmail);
    SettingsService settings = service();
    Write<EmailSenderResult> write;
    write.call = [settings, handle, contact](CancelToken token) {
        return settings.updateEmailSender(handle, contact, std::move(token));
    };
    write.confirm = [self, handle, contact](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        return self->reloadedProfileMatches(
            [handle, contact](const TenantProfile &p) {
                // A missing column counts as empty text, so saving an empty contact address is
                // confirmed by a row that holds none. The contact address must match in case as
                // well, as it is sent the way it was typed.
                return p.emailHandle.value_or(QString()) == handle && p.contactEmail.value_or(QString()) == contact;
            },
            std::move(token));
    };
    write.key = QStringLiteral("sender:") + handle + QLatin1Char('/') + contact;
    write.refusedText = QStringLiteral("Failed to update email sender");
    // Brings the stored handle and address back into the profile. The store is tested first, since
    // this runs once the write has had its time to wait.
    write.after = [self](std::optional<EmailSenderResult>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> reloading = self->loadProfile(true);
        co_await std::move(reloading);
    };
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<EmailSenderResult>> running = runWrite(writable(WriteKind::emailSender), std::move(write));
    const WriteResult<EmailSenderResult> result = co_await std::move(running);
    // The page's error and editor change only for a result that landed, while the return value
    // reports the outcome in either case. After a failure the editor stays open with the typed
    // text.
    if (self && result.landed) {
        m_emailSenderError = failureText(result.outcome);
        if (result.outcome.isApplied())
            m_isEditingEmailSender = false;
        emit changed();
    }
    co_return result.outcome.isApplied();
}

// --- sending domain ---

void SettingsState::stopVerifyPolling()
{
    // Only lowers the flag. The loop in verifySendingDomain sees it after its next pause; a check
    // already on its way is not called back, and its answer is still stored.
    m_isVerifyPolling = false;
    emit changed();
}

bool SettingsState::isDomainSyntax(const QString &domain)
{
    if (domain.isEmpty() || domain.size() > 253)
        return false;
    // One label is 1 to 63 characters: a first one, up to 61 in the middle and a last one. The
    // optional group lets a single "a" pass, while "-a" and "a-" fail since a hyphen may not stand
    // at either end. The empty part in "a..b" fails as well.
    static const QRegularExpression label(QStringLiteral("^[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$"));
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (labels.size() < 2)
        return false;
    for (const QString &part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return !digits.match(labels.last()).hasMatch();
}

bool SettingsState::isAddressOnDomain(const QString &address, const QString &domain)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    // Catches three cases: no @ gives -1, an empty name gives 0, and a second @ makes the first
    // and last positions differ.
    if (at <= 0 || address.indexOf(QLatin1Char('@')) != at)
        return false;
    return address.mid(at + 1).toLower() == domain.toLower();
}

QCoro::Task<bool> SettingsState::saveSendingDomain()
{
    // All three parts are lowered as in saveSendingDomainOnce, so entries that differ only in case
    // or outer blanks share one save.
    return joined(QStringLiteral("domain:") + trimSpacesAndTabs(m_editedSenderDomain).toLower() + QLatin1Char('/')
                      + trimSpacesAndTabs(m_editedSenderEmail).toLower() + QLatin1Char('/')
                      + trimSpacesAndTabs(m_editedReplyTo).toLower(),
                  [this] { return saveSendingDomainOnce(); });
}

// Checks the input, saves the three addresses and then registers the domain. Invalid input ends
// before any request, with its text in m_sendingDomainError.
QCoro::Task<bool> SettingsState::saveSendingDomainOnce()
{
    QPointer<SettingsState> self(this);
    m_sendingDomainError.reset();
    const QString domain = trimSpacesAndTabs(m_editedSenderDomain).toLower();
    const QString sender = trimSpacesAndTabs(m_editedSenderEmail).toLower();
    const QString replyTo = trimSpacesAndTabs(m_editedReplyTo).toLower();
    // Checked before anything is sent: the domain's syntax and the sender on it.
    if (!isDomainSyntax(domain)) {
        m_sendingDomainError = QStringLiteral("Enter a domain such as mail.example.org.");
        emit changed();
        co_return false;
    }
    if (!isAddressOnDomain(sender, domain)) {
        m_sendingDomainError = QStringLiteral("The sender address must be on ") + domain + QLatin1Char('.');
        emit changed();
        co_return false;
    }
    // Takes a former error off the page now, before the request is awaited.
    emit changed();
    // Without a profile each held value counts as empty. The domain has passed the syntax check
    // and is not empty, so a save without a profile never counts as unchanged.
    const bool unchanged = domain == lowerOrEmpty(m_profile ? m_profile->senderDomain : std::nullopt)
                           && sender == lowerOrEmpty(m_profile ? m_profile->senderEmail : std::nullopt)
                           && replyTo == lowerOrEmpty(m_profile ? m_profile->replyToEmail : std::nullopt);
    // There is nothing to save, but the domain may still need its registration, so saving the same
    // values again serves as another try. The answer is true whatever the registration brings; its
    // error shows in m_sendingDomainError.
    if (unchanged) {
        m_isEditingSendingDomain = false;
        emit changed();
        QCoro::Task<void> registering = registerSendingDomain();
        co_await std::move(registering);
        co_return true;
    }
    SettingsService settings = service();
    Write<SenderDomainUpdateResult> write;
    write.call = [settings, domain, sender, replyTo](CancelToken token) {
        return settings.updateSenderDomain(domain, sender, replyTo, std::move(token));
    };
    write.confirm = [self, domain, sender, replyTo](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        return self->reloadedProfileMatches(
            [domain, sender, replyTo](const TenantProfile &p) {
                // Both sides are in lower case, and a missing column equals an empty entry, so a
                // reply address left blank is confirmed by a row without one.
                return lowerOrEmpty(p.senderDomain) == domain && lowerOrEmpty(p.senderEmail) == sender
                       && lowerOrEmpty(p.replyToEmail) == replyTo;
            },
            std::move(token));
    };
    write.key = QStringLiteral("domain:") + domain + QLatin1Char('/') + sender + QLatin1Char('/') + replyTo;
    write.refusedText = QStringLiteral("Failed to save sending domain");
    write.after = [self](std::optional<SenderDomainUpdateResult>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> reloading = self->loadProfile(true);
        co_await std::move(reloading);
    };
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<SenderDomainUpdateResult>> running = runWrite(writable(WriteKind::sendingDomain), std::move(write));
    const WriteResult<SenderDomainUpdateResult> result = co_await std::move(running);
    // The outcome is known even with the store gone, so it is still passed on; only the page's
    // fields are left untouched.
    if (!self)
        co_return result.outcome.isApplied();
    if (result.landed) {
        m_sendingDomainError = failureText(result.outcome);
        if (result.outcome.isApplied())
            m_isEditingSendingDomain = false;
        emit changed();
    }
    if (!result.outcome.isApplied())
        co_return false;
    // Registration follows only a save that was applied. Its failure does not turn the result
    // around, because the domain is stored by then.
    QCoro::Task<void> registering = registerSavedDomain();
    co_await std::move(registering);
    co_return true;
}

// The shared run behind register, status and verify. With clearsDmarc the held DMARC check is
// replaced by the answer's, even when the answer has none; with keepDmarc it is left alone; with
// neither, only a check in the answer replaces it. A followsAChange call is the second half of a
// change and skips the refusal wrapper.
QCoro::Task<void> SettingsState::runDomainAction(QString action, QString failure, bool keepDmarc, bool clearsDmarc,
                                                 std::function<bool(const TenantProfile &)> applied, bool followsAChange)
{
    QPointer<SettingsState> self(this);
    // Kept to notice a switch of workspace during the wait, since the answer would then describe
    // another workspace's domain.
    const std::optional<QUuid> tenant = m_tenantId;
    m_domainActionInProgress = true;
    m_sendingDomainError.reset();
    emit changed();
    SettingsService settings = service();
    Write<SendingDomainResponse> write;
    write.call = [settings, action](CancelToken token) { return settings.sendingDomainAction(action, token); };
    write.refusedText = failure;
    // Status and verify pass no test, so they go out without a read-back and without a key.
    // Register passes one, as the profile can show whether it happened.
    if (applied) {
        write.confirm = [self, applied](CancelToken token) -> QCoro::Task<bool> {
            if (!self)
                throw SettingsServiceError(QStringLiteral("The settings closed."));
            return self->reloadedProfileMatches(applied, std::move(token));
        };
        write.key = QStringLiteral("domain-") + action + QLatin1Char(':')
            + lowerOrEmpty(m_profile ? m_profile->senderDomain : std::nullopt);
    }
    // The wrapper is left off for a follow-up, so that a domain already saved is not left without
    // its registration by a refusal between the two steps.
    if (!followsAChange)
        write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<SendingDomainResponse>> running = runWrite(writable(WriteKind::domainAction), std::move(write));
    const WriteResult<SendingDomainResponse> result = co_await std::move(running);
    if (!self || m_tenantId != tenant)
        co_return;
    if (result.landed)
        m_sendingDomainError = failureText(result.outcome);
    // Found made by the check: the page reads what the answer would have said.
    if (result.landed && result.outcome.isApplied() && !result.answer) {
        QCoro::Task<void> reloading = loadProfile(true);
        co_await std::move(reloading);
        if (!self)
            co_return;
    }
    if (result.landed && result.answer) {
        // setDnsRecords notes the domain of the profile held now. The reload below goes through
        // applyProfile, which drops the records again if the fetched profile names another domain
        // or no registration.
        setDnsRecords(result.answer->records.value_or(QList<SendingDomainRecord>()));
        if (clearsDmarc)
            m_dmarcCheck = result.answer->dmarc;
        else if (!keepDmarc && result.answer->dmarc)
            m_dmarcCheck = result.answer->dmarc;
        emit changed();
        QCoro::Task<void> reloading = loadProfile(true);
        co_await std::move(reloading);
        if (!self)
            co_return;
    }
    // Lowered only after the reload, so the page stays busy until the profile matches the answer.
    m_domainActionInProgress = false;
    emit changed();
}

QCoro::Task<void> SettingsState::registerSendingDomain()
{
    // A lost answer: the profile naming a registered domain is the registration.
    return runDomainAction(QStringLiteral("register"), QStringLiteral("Domain registration failed"), false, true,
                           [](const TenantProfile &p) { return p.resendDomainId && !p.resendDomainId->isEmpty(); });
}

// Differs from registerSendingDomain only in its last argument: it continues a save that has just
// been applied, so its call is not wrapped in callUnlessWritesRefused.
QCoro::Task<void> SettingsState::registerSavedDomain()
{
    return runDomainAction(QStringLiteral("register"), QStringLiteral("Domain registration failed"), false, true,
                           [](const TenantProfile &p) { return p.resendDomainId && !p.resendDomainId->isEmpty(); }, true);
}

QCoro::Task<void> SettingsState::checkSendingDomainStatus()
{
    // Keeps the DMARC check: a status answer replaces the DNS records only.
    return runDomainAction(QStringLiteral("status"), QStringLiteral("Status check failed"), true, false);
}

// Asks for verification once and, while the profile says "pending", asks for the status at
// intervals. The loop ends when the status changes, when it is stopped, when a newer run or
// another workspace takes over, or after the sixth check.
QCoro::Task<void> SettingsState::verifySendingDomain()
{
    QPointer<SettingsState> self(this);
    const std::optional<QUuid> tenant = m_tenantId;
    QCoro::Task<void> verifying =
        runDomainAction(QStringLiteral("verify"), QStringLiteral("Verification failed"), true, false);
    co_await std::move(verifying);
    // runDomainAction returns nothing, so its result is read from the write slot it ran in. No
    // outcome, or one that was not applied, means there is nothing to poll for.
    if (!self || m_tenantId != tenant || !slot(WriteKind::domainAction).outcome()
        || !slot(WriteKind::domainAction).outcome()->isApplied())
        co_return;
    // Reads the held profile each time it is called, so it gives a new answer only after a
    // loadProfile.
    const auto pending = [this] {
        return m_profile && m_profile->domainStatus && *m_profile->domainStatus == QLatin1String("pending");
    };
    if (!pending())
        co_return;
    // Each polling run takes a number. If run 3 is pausing when a second verification starts run
    // 4, the older loop finds the number changed and ends, and so the two never poll side by side.
    const qint64 run = ++m_pollRun;
    m_isVerifyPolling = true;
    emit changed();
    SettingsService settings = service();
    // The limit is tested at the end of the body: poll goes from 0 to 5, which makes six pauses
    // and at most six checks. Failed checks count towards it, so a dead connection cannot keep the
    // loop going.
    for (int poll = 0;; ++poll) {
        QCoro::Task<void> waiting = QCoro::sleepFor(m_pollInterval);
        co_await std::move(waiting);
        // Stopped (the flag cleared, another workspace, another run): no more checks.
        if (!self || !m_isVerifyPolling || m_pollRun != run || m_tenantId != tenant)
            break;
        std::optional<SendingDomainResponse> answer;
        try {
            QCoro::Task<SendingDomainResponse> checking = settings.sendingDomainAction(QStringLiteral("status"),
                                                                                         CancelToken());
            answer = co_await std::move(checking);
        } catch (...) {
            // A failed poll counts and says nothing.
        }
        if (!self || m_pollRun != run || m_tenantId != tenant)
            break;
        // An answer without success changes nothing on the page; the records from before stay and
        // the next pause begins.
        if (answer && answer->success) {
            setDnsRecords(answer->records.value_or(QList<SendingDomainRecord>()));
            emit changed();
            QCoro::Task<void> reloading = loadProfile(true);
            co_await std::move(reloading);
            if (!self)
                co_return;
            if (!pending())
                break;
        }
        if (poll >= 5)
            break;
    }
    // A loop replaced by a newer run must leave the flag alone, since it now belongs to that run.
    if (self && m_pollRun == run) {
        m_isVerifyPolling = false;
        emit changed();
    }
}

// Clears the stored configuration by saving three empty texts. removeSendingDomainOnce passes true
// when it has just removed the domain, so that the second step is not refused after the first went
// through.
QCoro::Task<bool> SettingsState::clearDomainConfig(bool followsAChange)
{
    QPointer<SettingsState> self(this);
    SettingsService settings = service();
    Write<SenderDomainUpdateResult> write;
    write.call = [settings](CancelToken token) {
        return settings.updateSenderDomain(QString(), QString(), QString(), std::move(token));
    };
    write.confirm = [self](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        // An empty sender domain is enough to confirm the clearing; the other two addresses are
        // not looked at.
        return self->reloadedProfileMatches(
            [](const TenantProfile &p) { return lowerOrEmpty(p.senderDomain).isEmpty(); }, std::move(token));
    };
    write.key = QStringLiteral("domain-clear");
    write.refusedText = QStringLiteral("Failed to clear domain config");
    if (!followsAChange)
        write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<SenderDomainUpdateResult>> running = runWrite(writable(WriteKind::domainClear), std::move(write));
    const WriteResult<SenderDomainUpdateResult> result = co_await std::move(running);
    if (!self)
        co_return result.outcome.isApplied();
    if (result.landed && !result.outcome.isApplied())
        m_sendingDomainError = result.outcome.message();
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> SettingsState::removeSendingDomain()
{
    // Keyed on the domain removed: a domain saved since is a removal of its own.
    return joined(QStringLiteral("domain-remove:") + lowerOrEmpty(m_profile ? m_profile->senderDomain : std::nullopt),
                  [this] { return removeSendingDomainOnce(); });
}

// Removes in two steps: first the registered domain, then the addresses in the profile.
// m_domainRemovedAwaitingClear holds the domain between them, so if the second step fails, the
// next press starts there and does not remove again.
QCoro::Task<bool> SettingsState::removeSendingDomainOnce()
{
    QPointer<SettingsState> self(this);
    const std::optional<QUuid> tenant = m_tenantId;
    m_domainActionInProgress = true;
    m_sendingDomainError.reset();
    emit changed();
    // Taken before the first wait, because a reload could change the profile while the removal is
    // out.
    const QString domain = lowerOrEmpty(m_profile ? m_profile->senderDomain : std::nullopt);
    // With nothing noted, or another domain noted, the removal goes first. After
    // "mail.example.org" was removed but not cleared, a press for the same domain gives false here
    // and goes straight to the clearing.
    const bool removesFirst = m_domainRemovedAwaitingClear != domain;
    if (removesFirst) {
        SettingsService settings = service();
        Write<SendingDomainResponse> write;
        write.call = [settings](CancelToken token) {
            return settings.sendingDomainAction(QStringLiteral("remove"), std::move(token));
        };
        write.confirm = [self](CancelToken token) -> QCoro::Task<bool> {
            if (!self)
                throw SettingsServiceError(QStringLiteral("The settings closed."));
            // The removal is proven by a profile that names no registered domain; the sender
            // domain is still there at this point and says nothing.
            return self->reloadedProfileMatches(
                [](const TenantProfile &p) { return !p.resendDomainId || p.resendDomainId->isEmpty(); },
                std::move(token));
        };
        write.key = QStringLiteral("domain-remove");
        write.refusedText = QStringLiteral("Failed to remove domain");
        write.call = callUnlessWritesRefused(appState(), std::move(write.call));
        QCoro::Task<WriteResult<SendingDomainResponse>> running = runWrite(writable(WriteKind::domainRemove), std::move(write));
        const WriteResult<SendingDomainResponse> result = co_await std::move(running);
        if (!self)
            co_return false;
        if (m_tenantId != tenant)
            co_return false;
        if (!result.outcome.isApplied()) {
            if (result.landed)
                m_sendingDomainError = result.outcome.message();
            m_domainActionInProgress = false;
            emit changed();
            co_return false;
        }
        // Noted before the clearing starts, so that the finished first step is remembered if the
        // second fails.
        m_domainRemovedAwaitingClear = domain;
    }
    // Passes on whether a removal went out in this run. A clearing left over from an earlier press
    // stands alone, and so goes through the refusal wrapper like a first step.
    QCoro::Task<bool> clearing = clearDomainConfig(removesFirst);
    const bool cleared = co_await std::move(clearing);
    if (!self)
        co_return cleared;
    if (m_tenantId != tenant)
        co_return false;
    // The noted domain is kept on purpose here; it is what lets the next press resume with the
    // clearing.
    if (!cleared) {
        m_domainActionInProgress = false;
        emit changed();
        co_return false;
    }
    // Both steps are done. The note goes, or saving and removing the same domain later would skip
    // its removal.
    m_domainRemovedAwaitingClear.reset();
    m_dnsRecords.clear();
    m_dmarcCheck.reset();
    emit changed();
    QCoro::Task<void> reloading = loadProfile(true);
    co_await std::move(reloading);
    if (!self)
        co_return true;
    m_domainActionInProgress = false;
    emit changed();
    co_return true;
}

namespace {

// One quiet read of the sending domain: its answer, or why there is none.
struct SendingDomainAsked
{
    // Empty only when the request threw, and failure then has the text. An answer with success
    // false is still an answer, so callers test both.
    std::optional<SendingDomainResponse> answer;
    QString failure;
};

// Turns an exception into text, so loadDnsRecords needs no handlers of its own. It takes the
// service by value and touches no store, so it can finish after the store is gone.
QCoro::Task<SendingDomainAsked> askSendingDomain(SettingsService settings, QString action)
{
    SendingDomainAsked asked;
    try {
        QCoro::Task<SendingDomainResponse> asking = settings.sendingDomainAction(std::move(action), CancelToken());
        SendingDomainResponse answered = co_await std::move(asking);
        asked.answer = std::move(answered);
    } catch (...) {
        asked.failure = describe(std::current_exception());
    }
    co_return asked;
}

} // namespace

// Reads the DNS records and then the DMARC check, skipping what is already held. If the second
// read fails the records stay, and the next call asks for the DMARC check alone.
QCoro::Task<void> SettingsState::loadDnsRecords()
{
    // Records held and their DMARC check too, or nothing failed: nothing to
    // ask (a DMARC check whose own read failed is asked again).
    const bool dmarcOnly = !m_dnsRecords.isEmpty();
    if (dmarcOnly && (m_dmarcCheck || !m_dnsReadError))
        co_return;
    if (!m_profile || !m_profile->resendDomainId || m_profile->resendDomainId->isEmpty())
        co_return;
    // A second ask while one is out waits for that one's answer on screen.
    if (m_dnsRecordsLoading)
        co_return;
    QPointer<SettingsState> self(this);
    // Taking a new number sets this read apart from earlier ones; forgetDnsRead takes one too,
    // which is how it cancels a read. After each wait a number that moved on ends this call
    // without touching the fields.
    const qint64 run = ++m_dnsReadRun;
    // Stands only while no other workspace, domain or read took over.
    const auto current = [&] { return self && m_dnsReadRun == run; };
    SettingsService settings = service();
    m_dnsRecordsLoading = true;
    m_dnsReadError.reset();
    emit changed();
    // Lowers the loading flag together with the error, so a failed read can be asked again. The
    // dmarc argument records which half failed, and dnsReadError and setDnsRecords use that to
    // tell when the error is past.
    const auto fail = [&](bool dmarc, const QString &reason) {
        m_dnsRecordsLoading = false;
        m_dnsReadErrorIsDmarc = dmarc;
        m_dnsReadError = (dmarc ? QStringLiteral("The DMARC check could not be read. ")
                                : QStringLiteral("The DNS records could not be read. "))
                         + reason;
        emit changed();
    };
    if (!dmarcOnly) {
        QCoro::Task<SendingDomainAsked> asking = askSendingDomain(settings, QStringLiteral("status"));
        const SendingDomainAsked asked = co_await std::move(asking);
        const std::optional<SendingDomainResponse> &answer = asked.answer;
        if (!current())
            co_return;
        if (!answer || !answer->success) {
            // A refusal in an answer brings its own message or the fixed text; a request that
            // threw has only the failure text.
            fail(false, answer ? answer->message.value_or(QStringLiteral("Status check failed")) : asked.failure);
            co_return;
        }
        // An action's answer that came in meanwhile is newer than this read.
        if (m_dnsRecords.isEmpty())
            setDnsRecords(answer->records.value_or(QList<SendingDomainRecord>()));
        emit changed();
    }
    // Tested here and again after the wait, because an action's answer may have filled the check
    // in the meantime, and that newer one is kept.
    if (!m_dmarcCheck) {
        QCoro::Task<SendingDomainAsked> asking = askSendingDomain(settings, QStringLiteral("dmarc_check"));
        const SendingDomainAsked asked = co_await std::move(asking);
        const std::optional<SendingDomainResponse> &answer = asked.answer;
        if (!current())
            co_return;
        if (!answer || !answer->success) {
            fail(true, answer ? answer->message.value_or(QStringLiteral("DMARC check failed")) : asked.failure);
            co_return;
        }
        if (!m_dmarcCheck) {
            // An answer without a check leaves the field empty. With records held and no error,
            // the next call then returns early and does not ask again.
            m_dmarcCheck = answer->dmarc;
            m_dnsRecordsDomain = lowerOrEmpty(m_profile ? m_profile->senderDomain : std::nullopt);
        }
    }
    m_dnsRecordsLoading = false;
    emit changed();
}

// The abandoned read returns without lowering the loading flag, so it is lowered here; otherwise
// loadDnsRecords would take a read to be out and never start another.
void SettingsState::forgetDnsRead()
{
    ++m_dnsReadRun;
    m_dnsRecordsLoading = false;
    m_dnsReadError.reset();
}

// Hides an error once its half is there: a failed DMARC read when a check is held, a failed
// records read when the list is not empty. The stored error itself is not cleared.
std::optional<QString> SettingsState::dnsReadError() const
{
    // Past once what failed arrived another way (an action's answer).
    if (!m_dnsReadError || (m_dnsReadErrorIsDmarc ? m_dmarcCheck.has_value() : !m_dnsRecords.isEmpty()))
        return std::nullopt;
    return m_dnsReadError;
}

// Replaces the list and notes which domain it belongs to, in lower case, for the comparison in
// applyProfile. A failed DMARC read keeps its error, since new records do not settle it.
void SettingsState::setDnsRecords(QList<SendingDomainRecord> records)
{
    m_dnsRecords = std::move(records);
    // The records arrived: a failed read of them is past.
    if (!m_dnsReadErrorIsDmarc)
        m_dnsReadError.reset();
    m_dnsRecordsDomain = lowerOrEmpty(m_profile ? m_profile->senderDomain : std::nullopt);
}

QString SettingsState::dnsInstructionsText(QDate today) const
{
    return dnsInstructions(m_profile, m_dnsRecords, m_dmarcCheck, today, m_supportAddress);
}

} // namespace orvo
