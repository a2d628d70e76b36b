// The Settings store's organisation page: the brand artwork, its preparation and ink.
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

#include <QCryptographicHash>
#include <QPointer>
#include <QRegularExpression>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cstdio>

namespace orvo {

using namespace settings_state;

// --- brand artwork ---

bool SettingsState::isUploading(BrandSlot slot) const
{
    // slotIndex gives 0 for the mark, 1 for the wordmark and 2 for the dark wordmark, so
    // m_uploading has to answer to these three indexes and each slot is busy on its own.
    return m_uploading[slotIndex(slot)];
}

// Signals even when the flag already has this value. Callers rely on that: they set an error text
// first and let this one signal show both.
void SettingsState::setUploading(BrandSlot slot, bool uploading)
{
    m_uploading[slotIndex(slot)] = uploading;
    emit changed();
}

std::optional<QString> SettingsState::brandActionError(BrandSlot slot) const
{
    const auto found = m_brandActionError.constFind(brandSlotWireValue(slot));
    return found == m_brandActionError.cend() ? std::nullopt : std::optional(*found);
}

// An empty optional withdraws the slot's text. remove() tells whether there was one, so clearing a
// slot without an error ends with no signal, while storing a text always signals.
void SettingsState::setBrandActionError(BrandSlot slot, std::optional<QString> message)
{
    const QString key = brandSlotWireValue(slot);
    if (message)
        m_brandActionError.insert(key, *message);
    else if (!m_brandActionError.remove(key))
        return;
    emit changed();
}

// Runs for the same slot share one key, so a second ask joins the one still out. The result is
// dropped here; uploadArtworkOnce and setInkOverrideOnce look in m_brandProcessingError afterwards
// to learn how it went.
QCoro::Task<void> SettingsState::analyseBrandArtwork(BrandSlot slot)
{
    QCoro::Task<bool> sharing =
        joined(QStringLiteral("analyse:") + brandSlotWireValue(slot), [this, slot] { return analyseBrandArtworkOnce(slot); });
    co_await std::move(sharing);
}

// Gives three answers: true when the profile names a source file, false when it names none or this
// slot cannot be looked up, and nullopt when the read itself failed. Callers must keep the last
// two apart, because only false allows another preparation.
QCoro::Task<std::optional<bool>> SettingsState::artworkPrepared(BrandSlot slot)
{
    // Only the prepared mark leaves a trace a read shows (its source file);
    // a wordmark's preparation is looked for by preparing it again.
    if (slot != BrandSlot::mark || !m_tenantId)
        co_return false;
    try {
        QCoro::Task<TenantProfile> reading = service().fetchProfile(*m_tenantId, CancelToken());
        const TenantProfile profile = co_await std::move(reading);
        // A missing, empty or blank source path all count as not prepared.
        co_return !profile.logoSourceUrl.value_or(QString()).trimmed().isEmpty();
    } catch (...) {
        // Nothing is known after a failed read. Answering false here would let
        // analyseBrandArtworkOnce prepare an image again whose first preparation may have gone
        // through.
        co_return std::nullopt;
    }
}

// Prepares the stored image and returns whether that is known to have worked. A refusal before
// sending goes to m_brandActionError; an image saved but not prepared goes to
// m_brandProcessingError. m_unclearAnalyses remembers a slot whose answer was lost and could not
// be looked up, so that the next run looks before it sends.
QCoro::Task<bool> SettingsState::analyseBrandArtworkOnce(BrandSlot slot)
{
    // The store can be destroyed during a wait, and the QPointer then turns null. It is tested
    // after each co_await below, before a member or one of the lambdas holding this is used.
    QPointer<SettingsState> self(this);
    const QString key = brandSlotWireValue(slot);
    const QString notPrepared = QStringLiteral("The image was saved, but it could not be prepared.");
    // Removed without a signal, since each path below that ends with the store alive signals once
    // it has its result.
    m_brandActionError.remove(key);
    // The source path is filled in on the held profile only; the next applyProfile replaces it
    // with what was fetched. An existing source path is left alone.
    const auto prepared = [this, key, slot] {
        m_unclearAnalyses.remove(key);
        m_brandProcessingError.remove(key);
        // The answer said so: the card no longer waits for the next read to tell.
        if (slot == BrandSlot::mark && m_profile && m_profile->logoUrl
            && m_profile->logoSourceUrl.value_or(QString()).trimmed().isEmpty())
            m_profile->logoSourceUrl = m_profile->logoUrl;
        emit changed();
    };
    // Leaves the slot in m_unclearAnalyses, which is what makes the next run start with a look
    // instead of a second preparation.
    const auto unclear = [this, key] {
        m_unclearAnalyses.insert(key);
        m_brandProcessingError.insert(key, QString::fromUtf8(WriteOutcome::kUnclearText));
        emit changed();
    };
    // One left unclear is looked for first: never prepared twice.
    if (m_unclearAnalyses.contains(key)) {
        QCoro::Task<std::optional<bool>> looking = artworkPrepared(slot);
        const std::optional<bool> found = co_await std::move(looking);
        if (!self)
            co_return false;
        // Still unreadable: the slot stays unclear and nothing is sent in this run either.
        if (!found) {
            unclear();
            co_return false;
        }
        if (*found) {
            prepared();
            co_return true;
        }
        // The look found no source file, so the earlier preparation left no trace and a new one
        // may go out.
        m_unclearAnalyses.remove(key);
    }
    // C++ does not allow co_await inside a catch handler. The exception is kept here and sorted
    // after the block, where artworkPrepared can be awaited.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> analysing = service().analyseBrandAsset(slot, CancelToken());
        co_await std::move(analysing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (!failure) {
        prepared();
        co_return true;
    }
    // The console's own refusal says why in the card; nothing went out.
    if (const std::optional<QString> refused = guardRefusalText(failure)) {
        m_brandActionError.insert(key, *refused);
        emit changed();
        co_return false;
    }
    // Without an app state the failure is judged as if no session were signed in.
    AppState *app = appState();
    const TovelRequestDisposition disposition(
        TovelRequestFacts::fromError(failure, app ? app->hasSignedInSession() : false));
    // Telling the session's owner does not end the run: the failure is still sorted below, so the
    // card gets its own text as well.
    if (disposition.kind() == TovelRequestDisposition::Kind::signInRequired && onSessionTrouble)
        onSessionTrouble(TovelRequestDisposition::signInRequired());
    // A lost answer: the mark's source file read back settles it.
    if (WriteOutcome::ofFailure(failure).isUnsettled()) {
        // For the mark, no reading leaves the slot unclear, a source file counts as success, and
        // none falls through to the plain failure. A wordmark gets false at once without a read
        // and so ends in the plain failure too.
        QCoro::Task<std::optional<bool>> looking = artworkPrepared(slot);
        const std::optional<bool> found = co_await std::move(looking);
        if (!self)
            co_return false;
        if (!found) {
            unclear();
            co_return false;
        }
        if (*found) {
            prepared();
            co_return true;
        }
    }
    // Reached by an ordinary failure, and by a lost answer whose look found nothing. The slot is
    // not marked unclear, so the next run sends straight away.
    m_brandProcessingError.insert(key, notPrepared);
    emit changed();
    co_return false;
}

// The key holds the SHA-256 of the bytes as 64 hex digits. Pressing twice with one picture joins
// the upload still out, while a different picture for the same slot is an upload of its own.
QCoro::Task<bool> SettingsState::uploadArtwork(BrandSlot slot, QByteArray data, QByteArray contentType)
{
    const QString key = QStringLiteral("artwork:") + brandSlotWireValue(slot) + QLatin1Char(':')
        + QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    return joined(key, [this, slot, data, contentType] { return uploadArtworkOnce(slot, data, contentType); });
}

// Stores the image, signs its address, has it prepared and reloads the profile, in that order. The
// uploading flag stays set until the last step, so the card is busy for the whole chain and not
// just for the transfer. The result is true only when the preparation left no error either.
QCoro::Task<bool> SettingsState::uploadArtworkOnce(BrandSlot slot, QByteArray data, QByteArray contentType)
{
    if (!m_tenantId)
        co_return false;
    QPointer<SettingsState> self(this);
    // Fixed at the start, because another workspace may be open by the time the upload ends; the
    // two are compared after the write.
    const QUuid tenant = *m_tenantId;
    // Read before the write, as the reload at the end replaces the profile that names the former
    // image.
    const std::optional<QString> previous = slotPath(m_profile, slot);
    m_brandActionError.remove(brandSlotWireValue(slot));
    setUploading(slot, true);
    m_profileError.reset();
    // The lambdas below hold their own copy of the service, so the request itself does not reach
    // through the store, which may be gone by then.
    SettingsService settings = service();
    Write<QString> write;
    write.call = [settings, slot, tenant, data, contentType, previous](CancelToken token) {
        return settings.uploadArtwork(slot, tenant, data, contentType, previous, std::move(token));
    };
    // Lost answers: only the row naming this image's own path is its record;
    // another path there (a colleague's image) is no receipt.
    const QString path = SettingsService::artworkPath(slot, tenant, data, contentType);
    // Throws when the store is gone instead of returning false, since false would claim that the
    // row was read and names another image.
    write.confirm = [self, slot, path](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        return self->reloadedProfileMatches([slot, path](const TenantProfile &p) { return slotPath(p, slot) == path; },
                                            std::move(token));
    };
    write.key = QStringLiteral("artwork:") + brandSlotWireValue(slot) + QLatin1Char(':') + path;
    const WriteKind kind = slot == BrandSlot::mark       ? WriteKind::markUpload
                       : slot == BrandSlot::wordmark ? WriteKind::wordmarkUpload
                                                     : WriteKind::wordmarkDarkUpload;
    // Wraps the call that was set above, so it has to follow that assignment and come before the
    // write is moved into runWrite.
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QString>> running = runWrite(writable(kind), std::move(write));
    const WriteResult<QString> result = co_await std::move(running);
    if (!self)
        co_return false;
    const char *tag = slot == BrandSlot::mark ? "[Logo] Upload failed: "
                      : slot == BrandSlot::wordmark ? "[Wordmark] Upload failed: "
                                                    : "[Wordmark] Dark-surface upload failed: ";
    if (!result.outcome.isApplied()) {
        brandLine(QString::fromLatin1(tag) + result.outcome.message());
        m_brandActionError.insert(brandSlotWireValue(slot), result.outcome.message());
        if (result.landed)
            m_profileError = result.outcome.message();
        // Comes after the texts are set, so that its signal shows the errors together with the end
        // of the upload.
        setUploading(slot, false);
        co_return false;
    }
    // The image belongs to the workspace it was started for. Going on would put its signed address
    // on the page of the one open now and start a preparation there.
    if (m_tenantId != tenant) {
        setUploading(slot, false);
        co_return false;
    }
    // A write can count as applied without an answer, when the read-back confirmed it. There is no
    // path to sign then, and the reload below fetches the address.
    if (result.answer) {
        std::optional<QString> url;
        // A failed signing does not undo the upload: url stays empty, the slot shows no image for
        // the moment, and loadProfile signs the path again.
        try {
            QCoro::Task<QString> signing = settings.signedAssetURL(*result.answer, CancelToken());
            url = co_await std::move(signing);
        } catch (...) {
        }
        if (!self)
            co_return false;
        setSignedUrl(slot, url);
    }
    // Runs before the reload so that the profile read next can already carry what the preparation
    // stored. A failed preparation does not stop the chain; it only leaves its text behind.
    QCoro::Task<void> analysing = analyseBrandArtwork(slot);
    co_await std::move(analysing);
    if (!self)
        co_return false;
    QCoro::Task<void> reloading = loadProfile(true);
    co_await std::move(reloading);
    if (!self)
        co_return false;
    setUploading(slot, false);
    // False here can mean that the image is stored but could not be prepared, for example when
    // analyseBrandArtworkOnce left its text for this slot.
    co_return !m_brandProcessingError.contains(brandSlotWireValue(slot));
}

QCoro::Task<bool> SettingsState::removeWordmark(BrandSlot slot)
{
    // Keyed on the image removed: a press on a picture stored since is a removal of its own,
    // never the answer of one still out for the picture before it.
    return joined(QStringLiteral("artwork-removal:") + brandSlotWireValue(slot) + QLatin1Char(':')
                      + slotPath(m_profile, slot).value_or(QString()),
                  [this, slot] { return removeWordmarkOnce(slot); });
}

QCoro::Task<bool> SettingsState::removeWordmarkOnce(BrandSlot slot)
{
    if (slot == BrandSlot::mark)
        co_return false; // the mark has no removal
    QPointer<SettingsState> self(this);
    m_brandActionError.remove(brandSlotWireValue(slot));
    setUploading(slot, true);
    m_profileError.reset();
    SettingsService settings = service();
    Write<void> write;
    write.call = [settings, slot](CancelToken token) { return settings.removeWordmark(slot, std::move(token)); };
    write.confirm = [self, slot](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        return self->reloadedProfileMatches(
            [slot](const TenantProfile &p) {
                const std::optional<QString> path = slotPath(p, slot);
                // A removed wordmark may read back as no value or as empty text; both confirm the
                // removal.
                return !path || path->isEmpty();
            },
            std::move(token));
    };
    write.key = QStringLiteral("artwork-removal:") + brandSlotWireValue(slot) + QLatin1Char(':')
                + slotPath(m_profile, slot).value_or(QString());
    // Two kinds are enough, as the mark has already returned above.
    const WriteKind kind = slot == BrandSlot::wordmark ? WriteKind::wordmarkRemoval : WriteKind::wordmarkDarkRemoval;
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<void>> running = runWrite(writable(kind), std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return false;
    if (!result.outcome.isApplied()) {
        brandLine(QString::fromLatin1(slot == BrandSlot::wordmark ? "[Wordmark] Remove failed: "
                                                                   : "[Wordmark] Dark-surface remove failed: ")
                  + result.outcome.message());
        m_brandActionError.insert(brandSlotWireValue(slot), result.outcome.message());
        if (result.landed)
            m_profileError = result.outcome.message();
        setUploading(slot, false);
        co_return false;
    }
    // Cleared ahead of the reload, so the removed picture leaves the page even if that reload
    // fails: loadProfile keeps the signed addresses it has when its fetch fails.
    setSignedUrl(slot, std::nullopt);
    QCoro::Task<void> reloading = loadProfile(true);
    co_await std::move(reloading);
    // The removal was applied before the store went away, so the answer is still true.
    if (!self)
        co_return true;
    setUploading(slot, false);
    co_return true;
}

QCoro::Task<bool> SettingsState::setInkOverride(BrandSlot slot, std::optional<InkPolarity> ink)
{
    // The chosen ink is part of the key, so picking another one while the first is still out is a
    // run of its own and does not receive the first one's answer.
    const QString key = QStringLiteral("ink:") + brandSlotWireValue(slot) + QLatin1Char(':')
        + (ink ? QString::number(int(*ink)) : QStringLiteral("auto"));
    return joined(key, [this, slot, ink] { return setInkOverrideOnce(slot, ink); });
}

QCoro::Task<bool> SettingsState::setInkOverrideOnce(BrandSlot slot, std::optional<InkPolarity> ink)
{
    QPointer<SettingsState> self(this);
    m_profileError.reset();
    m_brandActionError.remove(brandSlotWireValue(slot));
    // Only the mark is prepared again after an ink change, so only the mark shows as busy.
    if (slot == BrandSlot::mark)
        setUploading(slot, true);
    SettingsService settings = service();
    Write<void> write;
    write.call = [settings, slot, ink](CancelToken token) { return settings.setLogoInk(slot, ink, std::move(token)); };
    // A lost answer: the row read back holds the ink as declared, or no declared ink for "auto".
    write.confirm = [self, slot, ink](CancelToken token) -> QCoro::Task<bool> {
        if (!self)
            throw SettingsServiceError(QStringLiteral("The settings closed."));
        return self->reloadedProfileMatches(
            [slot, ink](const TenantProfile &p) {
                const std::optional<QString> &held = slot == BrandSlot::mark       ? p.logoInk
                                                     : slot == BrandSlot::wordmark ? p.logoWordmarkInk
                                                                                   : p.logoWordmarkDarkInk;
                const std::optional<QString> &source = slot == BrandSlot::mark       ? p.logoInkSource
                                                       : slot == BrandSlot::wordmark ? p.logoWordmarkInkSource
                                                                                     : p.logoWordmarkDarkInkSource;
                const bool declared = source == QStringLiteral("declared");
                // With an ink chosen, the source must be "declared" and the held value must be
                // that ink. For "auto" the source alone decides: a missing source, or one other
                // than "declared", confirms it whatever ink is held.
                return ink ? declared && held == inkPolarityRawValue(*ink) : !declared;
            },
            std::move(token));
    };
    write.key = QStringLiteral("ink:") + brandSlotWireValue(slot) + QLatin1Char(':')
                + (ink ? inkPolarityRawValue(*ink) : QStringLiteral("auto"));
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<void>> running = runWrite(writable(WriteKind::ink), std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return false;
    if (!result.outcome.isApplied()) {
        brandLine(QStringLiteral("[Brand] Ink override failed for ") + brandSlotWireValue(slot) + QStringLiteral(": ")
                  + result.outcome.message());
        m_brandActionError.insert(brandSlotWireValue(slot), result.outcome.message());
        if (result.landed)
            m_profileError = result.outcome.message();
        if (slot == BrandSlot::mark)
            setUploading(slot, false);
        // A wordmark skipped setUploading, so this signal is what brings its error to the page.
        emit changed();
        co_return false;
    }
    // The mark is prepared anew under the ink just stored, and before the reload, so the reload
    // reads the profile after both steps.
    if (slot == BrandSlot::mark) {
        QCoro::Task<void> analysing = analyseBrandArtwork(slot);
        co_await std::move(analysing);
        if (!self)
            co_return false;
    }
    QCoro::Task<void> reloading = loadProfile(true);
    co_await std::move(reloading);
    if (!self)
        co_return false;
    if (slot == BrandSlot::mark)
        setUploading(slot, false);
    co_return !m_brandProcessingError.contains(brandSlotWireValue(slot));
}

} // namespace orvo
