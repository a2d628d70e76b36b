// Event media in storage: uploads, the hero replacement and the addresses to show.
#include "events/service/EventMedia.h"
#include "events/service/EventsService.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/backend/storage/StorageClient.h"
#include "platform/json/UuidText.h"

#include <QCryptographicHash>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace orvo {

namespace events_media_detail {

// The lifetime sent with an upload is one hour, 3600 seconds. With overwrite false an occupied
// path makes the upload fail instead of replacing the object, and uploadOnce depends on that
// failure to recognise its own earlier upload.
StorageUploadOptions mediaUploadOptions(QByteArray contentType, bool overwrite)
{
    StorageUploadOptions options;
    options.contentType = std::move(contentType);
    options.cacheMaxAge = std::chrono::seconds(3600);
    options.upsert = overwrite;
    return options;
}

// The type of the bytes, which must be a video exactly when one is wanted.
event_media::MediaType requireMediaType(const QByteArray &data, std::optional<bool> wantVideo)
{
    // An absent wantVideo accepts pictures and videos alike. With wantVideo true, bytes detected
    // as a picture give isVideo false, which differs, so they are refused. Bytes of no known type
    // are refused in every case.
    const std::optional<event_media::MediaType> type = event_media::detectMediaType(data);
    if (!type || (wantVideo && type->isVideo != *wantVideo))
        throw event_media::MediaTypeError();
    return *type;
}

// The parameters are taken by value because the coroutine outlives the call that starts it: its
// frame must own the bytes and the path while the upload is suspended. Failures pass through to
// the awaiting code, and the result is the path given, not something read from the answer.
QCoro::Task<QString> uploadNew(StorageClient storage, QString path, QByteArray data, QByteArray contentType,
                               CancelToken token)
{
    const QString bucket = EventsName(EventsService::kEventMediaBucket).toString();
    // A fresh name each time: an existing object is never overwritten.
    QCoro::Task<StorageUploadResult> uploading =
        storage.upload(bucket, path, data, mediaUploadOptions(std::move(contentType), false), token);
    co_await std::move(uploading);
    co_return path;
}

// As uploadNew under a name that is the bytes' own: an object already there
// under it holds them (an earlier attempt whose answer was lost).
QCoro::Task<QString> uploadOnce(StorageClient storage, QString path, QByteArray data, QByteArray contentType,
                                CancelToken token)
{
    try {
        // The path is copied while the other arguments are moved, because the final co_return
        // still needs it after a conflict.
        QCoro::Task<QString> uploading = uploadNew(std::move(storage), path, std::move(data), std::move(contentType),
                                                   std::move(token));
        const QString stored = co_await std::move(uploading);
        co_return stored;
    } catch (const StorageError &error) {
        // The conflict may show in either of the two codes, and one of them is enough. An error
        // with httpStatus 400 and statusCode 409 counts as already stored and falls through to the
        // path; one with 403 in both is thrown on.
        if (error.httpStatus() != 409 && error.statusCode() != 409)
            throw;
    }
    co_return path;
}

// Whether a failed save may still have been applied (no answer, or a 5xx).
bool saveMayHaveApplied(const std::exception_ptr &failure)
{
    // Rethrowing is how the stored exception is sorted by type. The pointer must not be null,
    // which replaceHero ensures by asking only when it holds a failure. An exception of a type not
    // listed counts as a save that was not applied.
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &) {
        return true;
    } catch (const PostgrestError &error) {
        // A 503 leaves the outcome open and gives true; a 409 is a definite answer and gives
        // false.
        return error.status() >= 500;
    } catch (const HttpError &error) {
        return error.status() >= 500;
    } catch (...) {
        return false;
    }
}

// Cancellation is the one standard failure let through. Its handler must stay ahead of the general
// one, since handlers are tried in order and the general one swallows what reaches it.
QCoro::Task<void> removeQuietly(StorageClient storage, QStringList paths, CancelToken token)
{
    // With nothing to remove, no request is sent.
    if (paths.isEmpty())
        co_return;
    try {
        QCoro::Task<QList<StorageObject>> removing =
            storage.remove(EventsName(EventsService::kEventMediaBucket).toString(), paths, token);
        co_await std::move(removing);
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &) {
        // A stray object is harmless; the event names the right one.
    }
}

// The event's own media objects that `event` names and `saved` no longer does.
QStringList replacedObjects(const EventRow &event, const EventRow &saved, const QString &newPath)
{
    // The poster and the std hero are in the set although they are no candidates for removal, so
    // an object they share with an old hero is kept. An absent column enters as an empty string.
    const QSet<QString> stillNamed{saved.invitationMediaPath.value_or(QString()), saved.heroImagePath.value_or(QString()),
                                   saved.invitationMediaPosterPath.value_or(QString()),
                                   saved.stdHeroImagePath.value_or(QString()), newPath};
    QStringList out;
    // An old hero picture A may stand in both columns. If the saved row names B in both, the first
    // pass adds A and the second skips it as a duplicate. If the saved row still has A as
    // heroImagePath, say after a change to a video, A stays. Paths that isObjectOfEvent does not
    // accept for this tenant and event are left alone.
    for (const std::optional<QString> &old : {event.invitationMediaPath, event.heroImagePath}) {
        if (old && !stillNamed.contains(*old) && !out.contains(*old)
            && event_media::isObjectOfEvent(*old, event.tenantId, event.id))
            out.append(*old);
    }
    return out;
}

// The order protects the old hero: check the bytes, upload under a new name, save the event, and
// only then remove what the saved row no longer names. A failure before the last step leaves the
// old files untouched.
QCoro::Task<EventRow> replaceHero(EventsService service, StorageClient storage, EventRow event, QByteArray data,
                                  bool isVideo, CancelToken token)
{
    // This comes first so that bytes of the wrong kind are refused before anything is uploaded.
    const event_media::MediaType type = requireMediaType(data, isVideo);
    // The extension follows the detected bytes, not the caller's word. The new UUID keeps the name
    // apart from the old hero's, which must survive until the save is done.
    const QString path = event_media::eventObjectPath(event.tenantId, event.id,
                                                      isVideo ? QStringLiteral("hero_video") : QStringLiteral("hero"),
                                                      QUuid::createUuid(), type.extension);
    QCoro::Task<QString> uploading =
        uploadNew(storage, path, std::move(data), event_media::contentTypeForExtension(type.extension), token);
    // The result is dropped because uploadNew returns the very path it was given.
    co_await std::move(uploading);

    UpdateEventParams params(event.id);
    params.pInvitationMediaPath = path;
    params.pInvitationMediaKind = isVideo ? QStringLiteral("video") : QStringLiteral("image");
    // A video leaves this parameter unset; only a picture serves as invitation media and hero
    // image at once.
    if (!isVideo)
        params.pHeroImagePath = path;
    // The failure is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the clean-up has to be awaited.
    std::exception_ptr failure;
    std::optional<EventRow> saved;
    try {
        QCoro::Task<EventRow> saving = service.updateEvent(params, token);
        saved = co_await std::move(saving);
    } catch (const CancelledError &) {
        throw; // unclear: both files stay
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The event still names its old hero, which stays. The new file goes
        // unless the save may have gone through after all.
        if (!saveMayHaveApplied(failure)) {
            QCoro::Task<void> cleaning = removeQuietly(storage, QStringList{path}, token);
            co_await std::move(cleaning);
        }
        // The caller gets the save's own error. A failed removal cannot take its place, as
        // removeQuietly swallows ordinary errors; a cancellation during the removal can.
        std::rethrow_exception(failure);
    }
    // The comparison uses the row the save returned, so the backend's view of what is still named
    // decides, not the parameters sent.
    QCoro::Task<void> cleaning = removeQuietly(storage, replacedObjects(event, *saved, path), token);
    co_await std::move(cleaning);
    co_return *saved;
}

// A poster is optional: an ordinary upload failure becomes an absent path, and the caller carries
// on without one. Cancellation still ends the work.
QCoro::Task<std::optional<QString>> uploadPoster(StorageClient storage, QString path, QByteArray jpeg, CancelToken token)
{
    try {
        QCoro::Task<QString> uploading = uploadNew(storage, path, std::move(jpeg), "image/jpeg", token);
        auto awaited = co_await std::move(uploading);
        co_return awaited;
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// The public methods here are plain functions that hand back a task, so an early "none" must
// itself be a task.
QCoro::Task<std::optional<QString>> noAddress()
{
    co_return std::nullopt;
}

QCoro::Task<QString> givenAddress(QString address)
{
    co_return address;
}

QCoro::Task<QString> refusedAddress()
{
    // Thrown inside a coroutine, the error is stored in the task and reaches the caller at
    // co_await, as other failures do, not at the call.
    throw event_media::MediaAddressError();
    // Never reached, but the co_return is what makes this function a coroutine. Without it the
    // throw would leave the call directly.
    co_return QString();
}

// A signed address of a path of the bucket, else its public address; none
// when neither is an https address.
QCoro::Task<std::optional<QString>> signedOrPublic(StorageClient storage, QString bucket, QString path,
                                                   CancelToken token)
{
    // An unacceptable path gives none before storage is asked to sign it; signedAvatar throws in
    // the same case.
    if (!event_media::isSafeStoredPath(path))
        co_return std::nullopt;
    std::optional<QUrl> address;
    // After the try block the address is set: signing filled it, the fallback did, or an exception
    // has already left the function. The dereference below relies on this.
    try {
        QCoro::Task<QUrl> signing = storage.createSignedUrl(bucket, path, EventsService::kSignedAddressLifetime, token);
        address = co_await std::move(signing);
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &) {
        address = storage.publicUrl(bucket, path);
    }
    // The fully encoded form keeps percent escapes, so a space in an object name stays %20 in the
    // address. Signed and public addresses pass the same https test.
    co_return event_media::httpsAddress(address->toString(QUrl::FullyEncoded));
}

// A stored reference: absent or empty gives none; a web address only as
// https (an event's reference that does not parse is taken as a path); else
// a path of the bucket.
QCoro::Task<std::optional<QString>> storedAddress(StorageClient storage, QString bucket,
                                                  std::optional<QString> reference, bool unparsedIsPath,
                                                  CancelToken token)
{
    if (!reference || reference->isEmpty())
        co_return std::nullopt;
    // Only a prefix is compared, so an object name that begins with these letters enters this
    // branch too.
    if (reference->startsWith(QLatin1String("http"))) {
        if (const std::optional<QString> https = event_media::httpsAddress(*reference))
            co_return https;
        // A refused reference that is still a valid URL gives none in both modes. Only with
        // unparsedIsPath does one that fails to parse go on as a path. Strict mode matters: the
        // tolerant mode repairs faults such as a stray percent sign, and such a name would then
        // count as a URL.
        if (!unparsedIsPath || QUrl(*reference, QUrl::StrictMode).isValid())
            co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> resolving = signedOrPublic(storage, bucket, *reference, token);
    auto awaited = co_await std::move(resolving);
    co_return awaited;
}

// The row type decides which reference is used, through its reference(). A failed read or an
// undecodable answer gives none, and so does a tenant without a row, because the reference stays
// absent and storedAddress returns early.
template <typename Row>
QCoro::Task<std::optional<QString>> tenantImage(StorageClient storage, QCoro::Task<PostgrestResponse> read,
                                                CancelToken token)
{
    std::optional<QString> reference;
    try {
        const PostgrestResponse response = co_await std::move(read);
        const QList<Row> rows = event_wire::decodeRows<Row>(response.data);
        if (!rows.isEmpty())
            reference = rows.first().reference();
    } catch (const CancelledError &) {
        throw;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    // With false, a reference beginning with http is an https address or nothing, never a path of
    // the logo bucket.
    QCoro::Task<std::optional<QString>> resolving = storedAddress(
        storage, EventsName(EventsService::kTenantLogoBucket).toString(), reference, false, token);
    auto awaited = co_await std::move(resolving);
    co_return awaited;
}

// The strict counterpart of signedOrPublic: there is no public fallback, and a failure to sign
// reaches the caller as an error.
QCoro::Task<QString> signedAvatar(StorageClient storage, QString path, CancelToken token)
{
    if (!event_media::isSafeStoredPath(path))
        throw event_media::MediaAddressError();
    QCoro::Task<QUrl> signing = storage.createSignedUrl(EventsName(EventsService::kTenantLogoBucket).toString(), path,
                                                        EventsService::kSignedAddressLifetime, token);
    const QUrl url = co_await std::move(signing);
    const std::optional<QString> https = event_media::httpsAddress(url.toString(QUrl::FullyEncoded));
    if (!https)
        throw event_media::MediaAddressError();
    co_return *https;
}

QCoro::Task<QString> uploadRefused()
{
    throw event_media::MediaTypeError();
    co_return QString();
}

QCoro::Task<QString> heroImageRefused()
{
    throw event_media::HeroImageTypeError();
    co_return QString();
}

} // namespace events_media_detail

using namespace events_media_detail;

QByteArray EventsService::contentType(const QString &extension)
{
    return event_media::contentTypeForExtension(extension);
}

std::optional<QByteArray> EventsService::posterJpeg(const QByteArray &video, const QString &fileExtension)
{
    // Frames need a video decoder, which this build does not link; without
    // one there is no still, and callers store none.
    Q_UNUSED(video);
    Q_UNUSED(fileExtension);
    return std::nullopt;
}

// Either kind of media is accepted. The work runs in a free coroutine that holds its own storage
// client, so the task does not refer back to this service object.
QCoro::Task<QString> EventsService::uploadInvitationMedia(QUuid tenantId, QByteArray data, CancelToken token) const
{
    const std::optional<event_media::MediaType> type = event_media::detectMediaType(data);
    if (!type)
        return uploadRefused();
    const QString path = event_media::generatedMediaPath(tenantId, QUuid::createUuid(), type->extension);
    return uploadNew(storage(), path, std::move(data), type->contentType, std::move(token));
}

QCoro::Task<QString> EventsService::uploadStdHeroImage(QUuid tenantId, QByteArray data, CancelToken token) const
{
    const std::optional<event_media::MediaType> type = event_media::detectHeroImageType(data);
    if (!type)
        return heroImageRefused();
    // The name is the picture's: an object of that name holds these bytes.
    const QUuid named = QUuid::createUuidV5(tenantId, QCryptographicHash::hash(data, QCryptographicHash::Sha256));
    // The version 5 UUID is computed from the tenant and the hash, so a retry with the same
    // picture meets the same path and uploadOnce can take the conflict as success. The same
    // picture under another tenant gets another name.
    const QString path = event_media::generatedMediaPath(tenantId, named, type->extension);
    return uploadOnce(storage(), path, std::move(data), type->contentType, std::move(token));
}

QCoro::Task<EventRow> EventsService::replaceHeroMedia(EventRow event, QByteArray data, bool isVideo,
                                                      CancelToken token) const
{
    // The service is copied into the coroutine's parameter, so the task does not depend on the
    // lifetime of this object.
    return replaceHero(*this, storage(), std::move(event), std::move(data), isVideo, std::move(token));
}

QCoro::Task<std::optional<QString>> EventsService::uploadHeroPoster(QUuid tenantId, QUuid eventId,
                                                                    QByteArray videoData, CancelToken token) const
{
    // Bytes that are no video, a missing still and a failed upload all give the same absent
    // result.
    const std::optional<event_media::MediaType> type = event_media::detectMediaType(videoData);
    if (!type || !type->isVideo)
        return noAddress();
    std::optional<QByteArray> jpeg = posterJpeg(videoData, type->extension);
    if (!jpeg)
        return noAddress();
    const QString path =
        event_media::eventObjectPath(tenantId, eventId, QStringLiteral("hero_poster"), QUuid::createUuid(),
                                     QStringLiteral("jpg"));
    return uploadPoster(storage(), path, std::move(*jpeg), std::move(token));
}

QCoro::Task<std::optional<QString>> EventsService::fetchInvitationMediaURL(EventRow event, CancelToken token) const
{
    // An empty invitation media reference means "none", not "use the hero".
    std::optional<QString> reference = event.invitationMediaPath ? event.invitationMediaPath : event.heroImagePath;
    return storedAddress(storage(), EventsName(kEventMediaBucket).toString(), std::move(reference), true,
                         std::move(token));
}

// There is no fallback to another picture: an absent or empty std hero gives none.
QCoro::Task<std::optional<QString>> EventsService::fetchStdHeroURL(EventRow event, CancelToken token) const
{
    return storedAddress(storage(), EventsName(kEventMediaBucket).toString(), event.stdHeroImagePath, true,
                         std::move(token));
}

QCoro::Task<std::optional<QString>> EventsService::fetchTenantLogoURL(QUuid tenantId, CancelToken token) const
{
    PostgrestQuery query = table(kTenantsTable);
    query.select(QStringLiteral("logo_url")).eq(QStringLiteral("id"), uuidText(tenantId));
    return tenantImage<event_side_reads::LogoRow>(storage(), query.execute(token), token);
}

QCoro::Task<std::optional<QString>> EventsService::fetchTenantWordmarkURL(QUuid tenantId, CancelToken token) const
{
    PostgrestQuery query = table(kTenantsTable);
    query.select(QStringLiteral("logo_wordmark_dark_url, logo_wordmark_url")).eq(QStringLiteral("id"), uuidText(tenantId));
    // Both columns arrive in one row, and the row's reference() yields the single one to resolve.
    return tenantImage<event_side_reads::WordmarkRow>(storage(), query.execute(token), token);
}

// Here an unusable reference is an error, unlike the fetch methods above, which answer with none.
QCoro::Task<QString> EventsService::resolveStoredImageURL(QString reference, CancelToken token) const
{
    if (reference.startsWith(QLatin1String("http"))) {
        // The check only decides; the caller gets the reference back as it was given.
        if (event_media::httpsAddress(reference))
            return givenAddress(std::move(reference));
        return refusedAddress();
    }
    return signedAvatar(storage(), std::move(reference), std::move(token));
}

} // namespace orvo
