#pragma once

#include "platform/backend/BackendError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// What the events area stores in its media bucket, and where: the type of an
// uploaded file, taken from its own bytes, and the object paths, built only
// from identifiers the console holds and extensions of that type.
namespace orvo::event_media {

// A file type the invitation media may have.
struct MediaType
{
    QString extension;      // "jpg", "png", "gif", "webp", "mp4" or "mov"
    QByteArray contentType; // as labelled on upload
    bool isVideo = false;

    bool operator==(const MediaType &) const = default;
};

// The type by the file's first bytes: a JPEG, PNG, GIF or WebP image, or an
// ISO media video (QuickTime when its brand says so, else MP4); none for
// anything else.
std::optional<MediaType> detectMediaType(QByteArrayView bytes);

// The type of a still hero image by its first bytes: a JPEG, PNG or WebP
// image; none for anything else (a GIF, a video, a renamed file). The one
// check for every upload that takes only these three.
std::optional<MediaType> detectHeroImageType(QByteArrayView bytes);

// The label of an uploaded file by its extension, in any letter case: "png",
// "gif", "webp", "mov" and "mp4" have their own; anything else, the empty
// extension included, is labelled a JPEG.
QByteArray contentTypeForExtension(const QString &extension);

// The extensions a stored media object may have.
const QStringList &allowedExtensions();

// The upload is not an image (or, for a hero video, not a video) of a
// supported type; nothing was sent.
class MediaTypeError : public BackendError
{
public:
    MediaTypeError();
};

// The upload is not a JPEG, PNG or WebP image; nothing was sent.
class HeroImageTypeError : public BackendError
{
public:
    HeroImageTypeError();
};

// An object path would have been built from a part outside the allowed
// forms; nothing was sent.
class MediaPathError : public BackendError
{
public:
    MediaPathError();
};

// A stored reference is a web address other than https with a host.
class MediaAddressError : public BackendError
{
public:
    MediaAddressError();
};

// "tenants/<tenant>/events/<file id>.<extension>": invitation media stored
// before its event exists. Throws MediaPathError as eventObjectPath does.
QString generatedMediaPath(const QUuid &tenant, const QUuid &fileId, const QString &extension);
// "tenants/<tenant>/events/<event>": the folder of one event's media, ids in
// lower case.
QString eventFolder(const QUuid &tenant, const QUuid &event);
// "<folder>/<stem>-<file id>.<extension>" for a stem of the fixed set
// ("hero", "hero_video", "hero_poster", "media") and an extension of the
// allow-list (lower case). Throws MediaPathError for anything else.
QString eventObjectPath(const QUuid &tenant, const QUuid &event, const QString &stem, const QUuid &fileId,
                        const QString &extension);
// True when `path` is an object of that event's folder (a file directly in
// it, in its exact form): the only objects a replacement may remove.
bool isObjectOfEvent(const QString &path, const QUuid &tenant, const QUuid &event);

// A path read from the backend that may be used as an object name: relative,
// no empty, "." or ".." segment, no backslash, "?", "#", "%" or control
// character.
bool isSafeStoredPath(const QString &path);

// An https address with a host; none for any other text.
std::optional<QString> httpsAddress(const QString &text);

} // namespace orvo::event_media
