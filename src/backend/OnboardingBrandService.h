#pragma once

#include "platform/async/CancelToken.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/BackendHttp.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

// A brand-image step the backend answered with a "no" (a refused record, a
// slot skipped or not prepared), with a text for the operator: the backend's
// own typed error, so a write's rules take it as definite, never as unclear.
class BrandAssetError : public BackendError
{
public:
    explicit BrandAssetError(const QString &text);
};

// The brand-image calls of first-run setup: store the organisation's mark or
// wordmark for a workspace and ask the backend to prepare a stored slot. The
// images arrive ready to store (bytes and their content type); decoding and
// scaling them is the caller's business.
// Stateless; every call keeps its own copy of the client, so the service may
// go away while calls are in flight.
class OnboardingBrandService final
{
public:
    static constexpr char kBucket[] = "orvo-tenant-logos";
    static constexpr char kIngestFunction[] = "orvo-ingest-tenant-logo";
    static constexpr char kUpdateLogo[] = "orvo_tovel_update_tenant_logo";
    static constexpr char kUpdateWordmark[] = "orvo_tovel_update_tenant_wordmark";
    static constexpr char kUpdateWordmarkDark[] = "orvo_tovel_update_tenant_wordmark_dark";

    // The slot's name on the wire: "mark", "wordmark" or "wordmark_dark".
    enum class Slot { mark, wordmark, wordmarkDark };
    static QString slotName(Slot slot);

    explicit OnboardingBrandService(BackendHttp http);

    // The stored file's extension for a content type: "jpg" for
    // "image/jpeg", "png" for anything else.
    static QString extensionFor(const QByteArray &contentType);
    // "tenants/<tenant id in lower case>/logo.<extension>" and ".../wordmark.<extension>".
    static QString logoPath(QUuid tenantId, const QString &extension);
    static QString wordmarkPath(QUuid tenantId, const QString &extension);

    // Uploads the image (replacing an earlier one) under the slot's path
    // with the content type's extension, and records the path for the
    // workspace. Throws the storage or procedure error, or BrandAssetError
    // with the server's message ("Failed to update logo" / "Failed to update
    // wordmark" when it gives none) when the answer does not show success.
    QCoro::Task<void> uploadLogo(QUuid tenantId, QByteArray data, QByteArray contentType) const;
    QCoro::Task<void> uploadWordmark(QUuid tenantId, QByteArray data, QByteArray contentType) const;

    // Asks the backend to prepare the stored slot. Rethrows the call's error;
    // throws BrandAssetError("The image was saved, but it could not be
    // prepared.") when the answer does not show success.
    QCoro::Task<void> analyseBrandAsset(Slot slot) const;

    // Where replaceImage stores these bytes for the slot:
    // "tenants/<id>/<stem>-<digest>.<extension>" (stem "logo", "wordmark" or
    // "wordmark-dark", the digest the bytes'), so a retry of the same image
    // goes to the same path and a check can look for exactly that path.
    static QString replacementPath(Slot slot, QUuid tenantId, const QByteArray &data, const QByteArray &contentType);

    // The settings pages' replacement of a slot's image, safe for the image
    // shown: the new image goes to a path of its own (replacementPath,
    // written over when it is there), the row is pointed at it, and only
    // then is `previous` (the path the row named) removed. A failed record
    // leaves the row on the old image and removes the new object unless the
    // row named it before. A failed removal of the old object is no failure
    // of the replacement. Answers the new path.
    QCoro::Task<QString> replaceImage(Slot slot, QUuid tenantId, QByteArray data, QByteArray contentType,
                                      std::optional<QString> previous, CancelToken token = CancelToken()) const;
    // Clears a wordmark's path on the row ("p_wordmark_url": null); the mark
    // has no removal. Throws BrandAssetError ("Failed to remove wordmark" /
    // "Failed to remove dark-surface wordmark") when the answer says no.
    QCoro::Task<void> clearWordmark(Slot slot, CancelToken token = CancelToken()) const;

private:
    BackendHttp m_http;
};

} // namespace orvo
