/*
 * Answers the /storage/v1 calls from a hash of buckets, each holding its objects in a map sorted
 * by name. handle() passes a request to route(), which serves public and signed reads before it
 * looks at the bearer token, then turns that token into a Caller and picks the operation. Reads,
 * listings and signing filter objects through a Reach function built on reaches(), while uploads
 * and removals ask mayStore(). Both upload() and putObject() write through store(), which keeps
 * the bytes in memory or, once m_keptFolder is set, in a file. Code that changes a bucket's
 * openness or its objects also resets m_keptState, or the cached state would go stale.
 */
#include "localbackend/storage/StorageService.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/MultipartForm.h"
#include "platform/json/IsoDateTime.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace orvo::localbackend {

namespace {

// The hosted error body; logical 4xx statuses travel as HTTP 400.
HttpResponse storageError(int statusCode, const QString &code, const QString &error, const QString &message)
{
    // The logical status survives only as text in the body: 404 gives HTTP 400 with
    // "statusCode":"404", while 500 stays HTTP 500.
    const int httpStatus = statusCode >= 400 && statusCode < 500 ? 400 : statusCode;
    return HttpResponse::json(httpStatus, QJsonObject{{"statusCode", QString::number(statusCode)},
                                                      {"code", code},
                                                      {"error", error},
                                                      {"message", message}});
}

HttpResponse noSuchBucket()
{
    return storageError(404, QStringLiteral("NoSuchBucket"), QStringLiteral("Bucket not found"),
                        QStringLiteral("Bucket not found"));
}

// Used for an object that does not exist, one the caller may not reach and one whose bytes cannot
// be read, so the answer does not tell these apart.
HttpResponse noSuchKey()
{
    return storageError(404, QStringLiteral("NoSuchKey"), QStringLiteral("not_found"), QStringLiteral("Object not found"));
}

HttpResponse invalidRequest(const QString &message)
{
    return storageError(400, QStringLiteral("InvalidRequest"), QStringLiteral("Bad Request"), message);
}

HttpResponse invalidJwt(const QString &message)
{
    return storageError(400, QStringLiteral("InvalidJWT"), QStringLiteral("Unauthorized"), message);
}

// Object names come from outside: no empty, "." or ".." segment, no leading
// "/", no backslash and no control character.
bool isValidObjectName(const QString &name)
{
    // The limit counts UTF-16 units, so a character outside the basic plane uses two of the 1024.
    if (name.isEmpty() || name.size() > 1024 || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
        return false;
    // split() keeps empty parts, so "a//b" and "a/" are refused through their empty segment, while
    // "a/..b" passes because only a whole segment of dots counts. Without ".." segments the
    // leading "tenants/<id>/" of a name can be taken literally when ownership is decided.
    const QStringList segments = name.split(QLatin1Char('/'));
    return std::none_of(segments.begin(), segments.end(), [](const QString &s) {
        return s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..");
    });
}

HttpResponse invalidKey(const QString &name)
{
    return storageError(400, QStringLiteral("InvalidKey"), QStringLiteral("InvalidKey"),
                        QStringLiteral("Invalid key: %1").arg(name));
}

QString isoTime(const QDateTime &time)
{
    return formatIsoDateTime(time, IsoFraction::Milliseconds);
}

// "/a/b/c" after a fixed prefix: the first segment and the rest.
std::pair<QString, QString> splitFirst(const QString &rest)
{
    // "avatars/a/b.png" gives {"avatars", "a/b.png"}. Both "avatars" and "avatars/" give an empty
    // second part, which route() reads as "no object named".
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {rest, QString()};
    return {rest.left(slash), rest.mid(slash + 1)};
}

// The workspace whose folder holds the object: "tenants/<id>/…".
std::optional<QString> folderWorkspace(const QString &path)
{
    static const QString folders = QStringLiteral("tenants/");
    if (!path.startsWith(folders))
        return std::nullopt;
    // The id must be closed by a slash: the prefix is 8 characters, so a plain 36-character id
    // puts the slash at 44 and sliced(8, 36) cuts out the id. "tenants/<id>" with nothing after
    // it, or a segment that is no UUID, belongs to no folder.
    const qsizetype slash = path.indexOf(QLatin1Char('/'), folders.size());
    const QUuid id = slash < 0 ? QUuid() : QUuid::fromString(QStringView(path).sliced(folders.size(), slash - folders.size()));
    if (id.isNull())
        return std::nullopt;
    // Written back from the parsed id, so an upper-case id in a path yields the same lower-case
    // text as the workspace ids it is compared with as strings.
    return id.toString(QUuid::WithoutBraces);
}

HttpResponse refusedByPolicy()
{
    return storageError(403, QStringLiteral("Unauthorized"), QStringLiteral("Unauthorized"),
                        QStringLiteral("new row violates row-level security policy"));
}

// Unlike storageError(), this sends a real HTTP 404 and a numeric statusCode, as it reports an
// unknown route and not a storage failure.
HttpResponse notFoundRoute(const HttpRequest &request)
{
    return HttpResponse::json(404, QJsonObject{{"statusCode", 404},
                                               {"error", "Not Found"},
                                               {"message", QStringLiteral("Route %1:%2 not found")
                                                               .arg(request.method, request.path)}});
}

} // namespace

StorageService::StorageService(QObject *parent)
    : Service(QStringLiteral("/storage/v1"), parent)
{
}

StorageService::~StorageService() = default;

void StorageService::createBucket(const QString &name, bool isPublic)
{
    // operator[] creates a missing bucket; for an existing one only its openness changes, and its
    // objects, policy and service mark stay.
    m_buckets[name].isPublic = isPublic;
    m_keptState.reset();
}

void StorageService::setServiceBucket(const QString &name)
{
    // The bucket has to be created first. For an unknown name nothing happens, since operator[]
    // alone would add an empty bucket as a side effect.
    if (m_buckets.contains(name))
        m_buckets[name].serviceOnly = true;
}

void StorageService::setHomeWorkspace(const QUuid &workspace)
{
    // Stored in the form folderWorkspace() returns, because owners are compared as text. A null id
    // clears the home workspace, and objects without another owner then have none.
    m_homeWorkspace = workspace.isNull() ? QString() : workspace.toString(QUuid::WithoutBraces);
}

QStringList StorageService::bucketNames() const
{
    // QHash returns its keys in no fixed order, hence the sort; objectNames() needs none because a
    // QMap is already ordered by key.
    QStringList names = m_buckets.keys();
    names.sort();
    return names;
}

void StorageService::setWritePolicy(const QString &bucket, WritePolicy policy)
{
    // Has no effect on a bucket that does not exist yet, so policies are set after createBucket().
    if (m_buckets.contains(bucket))
        m_buckets[bucket].mayWrite = std::move(policy);
}

bool StorageService::putObject(const QString &bucket, const QString &path, const QByteArray &data,
                               const QByteArray &contentType, const std::optional<QUuid> &workspace)
{
    // No caller or write policy is consulted here. The bucket check has to come before store(),
    // whose operator[] would otherwise create the bucket.
    return m_buckets.contains(bucket) && isValidObjectName(path)
        && store(bucket, path, data, contentType, QStringLiteral("no-cache"),
                 workspace ? workspace->toString(QUuid::WithoutBraces) : QString());
}

std::optional<QByteArray> StorageService::objectData(const QString &bucket, const QString &path) const
{
    const auto b = m_buckets.constFind(bucket);
    if (b == m_buckets.cend() || !b->objects.contains(path))
        return std::nullopt;
    // Can still be empty for a listed object, when its file cannot be opened.
    return objectBytes(b->objects.value(path));
}

QStringList StorageService::objectNames(const QString &bucket) const
{
    return m_buckets.value(bucket).objects.keys();
}

bool StorageService::needsApiKey(const HttpRequest &request) const
{
    // Public and signed URLs work in a plain browser.
    const QString path = subPath(request);
    // Only reading is exempt: a POST to /object/sign/ issues a signed URL and so still needs the
    // key.
    const bool read = request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD");
    return !(read && (path.startsWith(QLatin1String("/object/public/")) || path.startsWith(QLatin1String("/object/sign/"))));
}

void StorageService::handle(const HttpRequest &request, Responder responder)
{
    responder.respond(route(request));
}

HttpResponse StorageService::route(const HttpRequest &request)
{
    const QString path = subPath(request);
    const QString &method = request.method;
    const bool read = method == QLatin1String("GET") || method == QLatin1String("HEAD");
    if (!path.startsWith(QLatin1String("/object/")))
        return notFoundRoute(request);
    const QString rest = path.mid(QStringLiteral("/object/").size());

    // The public address: anyone reads a public bucket's objects.
    if (read && rest.startsWith(QLatin1String("public/"))) {
        // 7 is the length of "public/"; the mid(5) and mid(14) calls below likewise skip "sign/",
        // "list/" and "authenticated/".
        const auto [bucket, name] = splitFirst(rest.mid(7));
        // value() gives a default Bucket for an unknown name, whose isPublic is false, so a
        // private bucket and a missing one get the same answer.
        if (!m_buckets.value(bucket).isPublic)
            return noSuchBucket();
        // The empty Reach means no further check: a public bucket's address serves its objects
        // whatever workspace they belong to, service buckets included.
        return download(request, bucket, name, {});
    }
    if (read && rest.startsWith(QLatin1String("sign/"))) {
        const auto [bucket, name] = splitFirst(rest.mid(5));
        return downloadSigned(request, bucket, name);
    }

    // Everything else acts for the caller's token.
    const JwtSigner::Verified verified = backend()->bearerClaims(request);
    // The anonymous key is recognised by comparing the whole header, so such a caller gets past
    // the check below even when verification yields no claims.
    const bool anonymous = request.header("authorization") == "Bearer " + backend()->anonKey().toUtf8();
    if (verified.error == QLatin1String("missing"))
        return storageError(403, QStringLiteral("AccessDenied"), QStringLiteral("Unauthorized"),
                            QStringLiteral("headers must have required property 'authorization'"));
    if (!verified.claims && !anonymous)
        return invalidJwt(verified.expired ? QStringLiteral("jwt expired") : QStringLiteral("invalid signature"));
    const Caller caller = callerOf(verified.claims);
    const auto reachOf = [this, &caller](const QString &bucket) -> Reach {
        // Caller and bucket are captured by value, because the returned function is used after the
        // reachOf() call that received the bucket has ended.
        return [this, caller, bucket](const QString &name, const StoredObject &object) {
            return reaches(caller, bucket, name, object);
        };
    };

    // The operation words are matched before the first segment is taken as a bucket, so the order
    // matters: POST /object/list/x lists bucket "x" and never uploads "x" into a bucket called
    // "list".
    if (method == QLatin1String("POST") && rest.startsWith(QLatin1String("list/")))
        return list(request, rest.mid(5), reachOf(rest.mid(5)));
    if (method == QLatin1String("POST") && rest.startsWith(QLatin1String("sign/"))) {
        const auto [bucket, name] = splitFirst(rest.mid(5));
        // POST sign/<bucket> carries its paths in the body, while POST sign/<bucket>/<name> signs
        // that one object.
        return name.isEmpty() ? signMany(request, bucket, reachOf(bucket)) : sign(request, bucket, name, reachOf(bucket));
    }
    if (read && rest.startsWith(QLatin1String("authenticated/"))) {
        const auto [bucket, name] = splitFirst(rest.mid(14));
        return download(request, bucket, name, reachOf(bucket));
    }
    const auto [bucket, name] = splitFirst(rest);
    // Removal names its objects in the body. A DELETE that has a name in its path matches nothing
    // here and ends at the unknown route below.
    if (method == QLatin1String("DELETE") && name.isEmpty())
        return remove(request, bucket, caller);
    if (name.isEmpty())
        return notFoundRoute(request);
    if (read)
        return download(request, bucket, name, reachOf(bucket));
    const bool writing = method == QLatin1String("POST") || method == QLatin1String("PUT");
    // A missing bucket is let through on purpose of the answer: mayStore() would refuse it as a
    // policy matter, whereas upload() reports that the bucket does not exist.
    if (writing && m_buckets.contains(bucket) && !mayStore(caller, bucket, name))
        return refusedByPolicy();
    // What a member stores outside any workspace's folder is their workspace's.
    const QString workspace = caller.walled && !folderWorkspace(name) ? caller.workspace.value_or(QString()) : QString();
    if (method == QLatin1String("POST"))
        return upload(request, bucket, name, request.header("x-upsert").trimmed().toLower() == "true", workspace);
    // PUT replaces without asking for x-upsert, and creates the object when there is none.
    if (method == QLatin1String("PUT"))
        return upload(request, bucket, name, true, workspace);
    return notFoundRoute(request);
}

StorageService::Caller StorageService::callerOf(const std::optional<QJsonObject> &claims) const
{
    Caller caller;
    caller.claims = claims;
    caller.signedIn = claims && claims->value(QStringLiteral("role")).toString() != QLatin1String("anon");
    const RestService *rest = backend() ? backend()->service<RestService>() : nullptr;
    // Workspaces separate callers only once the REST service has a resolver; without that service
    // or resolver the simpler signed-in rules apply.
    caller.walled = rest && rest->hasWorkspaceResolver();
    if (caller.walled && caller.signedIn) {
        // A signed-in user the resolver knows no workspace for keeps an empty one, and reaches()
        // and mayStore() then refuse them. The id is parsed and written again to get the
        // lower-case form used in comparisons.
        if (const std::optional<QString> workspace = rest->workspaceFor(claims))
            caller.workspace = QUuid::fromString(*workspace).toString(QUuid::WithoutBraces);
    }
    return caller;
}

// The order is the rule: the folder in the path wins over the recorded workspace, which wins over
// the home workspace. An object at "tenants/<A>/x" is A's even if its workspace field says B.
std::optional<QString> StorageService::ownerOf(const QString &path, const StoredObject &object) const
{
    if (std::optional<QString> folder = folderWorkspace(path))
        return folder;
    if (!object.workspace.isEmpty())
        return object.workspace;
    if (!m_homeWorkspace.isEmpty())
        return m_homeWorkspace;
    return std::nullopt;
}

bool StorageService::reaches(const Caller &caller, const QString &bucket, const QString &path,
                             const StoredObject &object) const
{
    const auto b = m_buckets.constFind(bucket);
    if (b == m_buckets.cend())
        return false;
    // Before workspaces: a private bucket has no policy for the anonymous role.
    if (!caller.walled)
        return caller.signedIn || b->isPublic;
    if (b->serviceOnly || !caller.workspace)
        return false;
    const std::optional<QString> owner = ownerOf(path, object);
    // An object without an owner, possible only when no home workspace is set, is open to every
    // caller who has a workspace.
    return !owner || *owner == *caller.workspace;
}

bool StorageService::mayStore(const Caller &caller, const QString &bucket, const QString &path) const
{
    const auto b = m_buckets.constFind(bucket);
    if (b == m_buckets.cend())
        return false;
    // Public means public reads: the anonymous role writes nowhere.
    if (!caller.signedIn || (b->mayWrite && !b->mayWrite(caller.claims, path)))
        return false;
    if (!caller.walled)
        return true;
    if (b->serviceOnly || !caller.workspace)
        return false;
    // For an existing object its owner decides and not just its path. If B's member stored
    // "logo.png" outside any folder, A's member may neither overwrite nor remove it, although the
    // name lies in nobody's folder.
    if (const auto o = b->objects.constFind(path); o != b->objects.cend())
        return reaches(caller, bucket, path, *o);
    // A new name is free unless it lies in another workspace's folder. For a member of A,
    // "notes.txt" and "tenants/<A>/n.txt" pass and "tenants/<B>/n.txt" does not.
    const std::optional<QString> folder = folderWorkspace(path);
    return !folder || *folder == *caller.workspace;
}

HttpResponse StorageService::upload(const HttpRequest &request, const QString &bucket, const QString &path, bool upsert,
                                    const QString &workspace)
{
    if (!m_buckets.contains(bucket))
        return noSuchBucket();
    if (!isValidObjectName(path))
        return invalidKey(path);
    // Checked before the body is parsed, so a repeated POST without x-upsert gets the duplicate
    // error, logical 409 over HTTP 400, even if its form is malformed.
    if (!upsert && m_buckets.value(bucket).objects.contains(path)) {
        return storageError(409, QStringLiteral("ResourceAlreadyExists"), QStringLiteral("Duplicate"),
                            QStringLiteral("The resource already exists"));
    }
    QByteArray contentType = request.header("content-type");
    if (contentType.isEmpty())
        contentType = "application/octet-stream";
    const QByteArray cacheControlHeader = request.header("cache-control");
    // These are the values for a raw body: the request's own headers describe the object. For a
    // form they are replaced as a whole by what read() finds, since the request's content type
    // then describes the envelope.
    MultipartUpload upload{request.body, contentType,
                           cacheControlHeader.isEmpty() ? QStringLiteral("no-cache") : QString::fromLatin1(cacheControlHeader)};
    // A form (as browsers and the official JavaScript client send a file) carries the object in a part.
    if (MultipartForm::isFormData(contentType)) {
        QString error;
        std::optional<MultipartUpload> fromForm = MultipartUpload::read(contentType, request.body, &error);
        if (!fromForm)
            return invalidRequest(error);
        upload = std::move(*fromForm);
    }
    // A replaced object stays its workspace's.
    const auto existing = m_buckets.value(bucket).objects.constFind(path);
    const QString owner = existing != m_buckets.value(bucket).objects.cend() ? existing->workspace : workspace;
    // store() reports false only when the file could not be written, and the previous object is
    // then still in place.
    if (!store(bucket, path, upload.data, upload.contentType, upload.cacheControl, owner))
        return storageError(500, QStringLiteral("InternalError"), QStringLiteral("internal"),
                            QStringLiteral("could not write the object"));
    const StoredObject &object = m_buckets[bucket].objects[path];
    return HttpResponse::json(200, QJsonObject{{"Key", bucket + QLatin1Char('/') + path}, {"Id", object.id}});
}

HttpResponse StorageService::download(const HttpRequest &, const QString &bucket, const QString &path, const Reach &reach)
{
    // A mutable find, because a download changes the object: it records the access time below.
    const auto b = m_buckets.find(bucket);
    if (b == m_buckets.end())
        return noSuchBucket();
    const auto o = b->objects.find(path);
    // Reach may be empty here, as it is for public and signed downloads. list(), sign() and
    // signMany() call theirs unconditionally and must be given one.
    if (o == b->objects.end() || (reach && !reach(path, *o)))
        return noSuchKey();
    const std::optional<QByteArray> bytes = objectBytes(*o);
    if (!bytes)
        return noSuchKey();
    o->lastAccessedAt = QDateTime::currentDateTimeUtc();
    // The access time belongs to the object's data, so even a read makes the cached state stale.
    m_keptState.reset();
    HttpResponse response = HttpResponse::text(200, *bytes, o->contentType);
    response.setHeader("Cache-Control", o->cacheControl.toLatin1());
    response.setHeader("ETag", o->eTag);
    response.setHeader("Last-Modified", o->updatedAt.toString(Qt::RFC2822Date).toLatin1());
    return response;
}

HttpResponse StorageService::list(const HttpRequest &request, const QString &bucket, const Reach &reach) const
{
    if (!m_buckets.contains(bucket))
        return noSuchBucket();
    const QJsonObject body = request.jsonBody().toObject();
    if (!body.value(QStringLiteral("prefix")).isString())
        return invalidRequest(QStringLiteral("body must have required property 'prefix'"));
    QString prefix = body.value(QStringLiteral("prefix")).toString();
    // The added slash keeps "docs" from matching "docs2/x". An empty prefix stays empty and lists
    // the top level.
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    // An absent limit or one that is not a whole number falls back to 100, and the offset likewise
    // to 0.
    const int limit = body.value(QStringLiteral("limit")).toInt(100);
    const int offset = body.value(QStringLiteral("offset")).toInt(0);
    const QString search = body.value(QStringLiteral("search")).toString();
    const QJsonObject sortBy = body.value(QStringLiteral("sortBy")).toObject();
    const QString column = sortBy.value(QStringLiteral("column")).toString(QStringLiteral("name"));
    const bool descending = sortBy.value(QStringLiteral("order")).toString().toLower() == QLatin1String("desc");
    static const QStringList columns = {"name", "updated_at", "created_at", "last_accessed_at"};
    if (!columns.contains(column))
        return invalidRequest(QStringLiteral("body/sortBy/column must be equal to one of the allowed values"));

    // One level below the prefix: objects, and a folder for every deeper path.
    QList<QJsonObject> items;
    QStringList folders;
    const QMap<QString, StoredObject> objects = m_buckets.value(bucket).objects;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        // Reach is asked before folders are derived, so a folder that holds only objects hidden
        // from the caller does not appear at all.
        if (!it.key().startsWith(prefix) || !reach(it.key(), it.value()))
            continue;
        const QString rest = it.key().mid(prefix.size());
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        // With prefix "docs/", the key "docs/a.txt" leaves "a.txt", an object, while
        // "docs/2024/b.txt" and "docs/2024/c.txt" both leave "2024", a folder that is listed once.
        const QString name = slash < 0 ? rest : rest.left(slash);
        // The search matches the start of the name at this level, ignoring case: "re" finds
        // "Report.pdf" but not "2024/report.pdf", whose name here is "2024".
        if (!search.isEmpty() && !name.startsWith(search, Qt::CaseInsensitive))
            continue;
        if (slash >= 0) {
            if (!folders.contains(name)) {
                folders.append(name);
                items.append(QJsonObject{{"name", name},
                                         {"id", QJsonValue::Null},
                                         {"updated_at", QJsonValue::Null},
                                         {"created_at", QJsonValue::Null},
                                         {"last_accessed_at", QJsonValue::Null},
                                         {"metadata", QJsonValue::Null}});
            }
            continue;
        }
        QJsonObject item = objectJson(it.value());
        item.insert(QStringLiteral("name"), name);
        items.append(item);
    }
    // Entries that compare equal keep the order in which the sorted map produced them, so pages
    // stay consistent between calls. Two folders are both null in a time column; they fall through
    // to comparing empty strings and count as equal, as a sort predicate requires.
    std::stable_sort(items.begin(), items.end(), [&column, descending](const QJsonObject &a, const QJsonObject &b) {
        const QJsonValue x = a.value(column);
        const QJsonValue y = b.value(column);
        if (x.isNull() != y.isNull())
            return descending ? x.isNull() : y.isNull(); // nulls last ascending, first descending
        const int cmp = x.toString().compare(y.toString());
        return descending ? cmp > 0 : cmp < 0;
    });
    QJsonArray page;
    // Paging comes after sorting: of 5 items, offset 2 and limit 2 give the items at indexes 2 and
    // 3. A negative offset starts at 0, and a limit of 0 or less gives an empty page.
    for (qsizetype i = std::max(offset, 0); i < items.size() && page.size() < std::max(limit, 0); ++i)
        page.append(items.at(i));
    return HttpResponse::json(200, page);
}

HttpResponse StorageService::sign(const HttpRequest &request, const QString &bucket, const QString &path,
                                  const Reach &reach) const
{
    const QJsonValue expiresIn = request.jsonBody().toObject().value(QStringLiteral("expiresIn"));
    // Anything that is not a JSON number is refused, also "60" as a string. Fractions are cut when
    // the URL is made, so 1.9 lasts one second; the lower bound keeps 0.5 from becoming a lifetime
    // of zero.
    if (!expiresIn.isDouble() || expiresIn.toDouble() < 1)
        return invalidRequest(QStringLiteral("body/expiresIn must be >= 1"));
    if (!m_buckets.contains(bucket))
        return noSuchBucket();
    const auto o = m_buckets[bucket].objects.constFind(path);
    if (o == m_buckets[bucket].objects.cend() || !reach(path, *o))
        return noSuchKey();
    return HttpResponse::json(200, QJsonObject{{"signedURL", signedUrl(bucket, path, qint64(expiresIn.toDouble()))}});
}

HttpResponse StorageService::signMany(const HttpRequest &request, const QString &bucket, const Reach &reach) const
{
    const QJsonObject body = request.jsonBody().toObject();
    const QJsonValue expiresIn = body.value(QStringLiteral("expiresIn"));
    if (!expiresIn.isDouble() || expiresIn.toDouble() < 1)
        return invalidRequest(QStringLiteral("body/expiresIn must be >= 1"));
    if (!body.value(QStringLiteral("paths")).isArray())
        return invalidRequest(QStringLiteral("body must have required property 'paths'"));
    if (!m_buckets.contains(bucket))
        return noSuchBucket();
    QJsonArray answers;
    // Each requested path gets one answer, in the order asked, so a missing or hidden object fails
    // alone and the response stays 200.
    for (const QJsonValue &p : body.value(QStringLiteral("paths")).toArray()) {
        const QString path = p.toString();
        const auto o = m_buckets[bucket].objects.constFind(path);
        if (o != m_buckets[bucket].objects.cend() && reach(path, *o)) {
            answers.append(QJsonObject{{"error", QJsonValue::Null},
                                       {"path", path},
                                       {"signedURL", signedUrl(bucket, path, qint64(expiresIn.toDouble()))}});
        } else {
            answers.append(QJsonObject{{"error", "Either the object does not exist or you do not have access to it"},
                                       {"path", path},
                                       {"signedURL", QJsonValue::Null}});
        }
    }
    return HttpResponse::json(200, answers);
}

HttpResponse StorageService::downloadSigned(const HttpRequest &request, const QString &bucket, const QString &path)
{
    const QString token = request.queryItem(QStringLiteral("token"));
    if (token.isEmpty())
        return invalidRequest(QStringLiteral("querystring must have required property 'token'"));
    const JwtSigner::Verified verified = backend()->jwt().verify(token);
    // Tested before the claims so that a token past its time is reported as expired and not as
    // badly signed.
    if (verified.expired)
        return invalidJwt(QStringLiteral("jwt expired"));
    if (!verified.claims)
        return invalidJwt(QStringLiteral("invalid signature"));
    // Ties the token to a single object: one signed for "docs/a.pdf" cannot fetch "docs/b.pdf".
    // The claim holds the plain path without URL encoding, so bucket and name have to be plain
    // text here too.
    if (verified.claims->value(QStringLiteral("url")).toString() != bucket + QLatin1Char('/') + path) {
        return storageError(400, QStringLiteral("InvalidSignature"), QStringLiteral("InvalidSignature"),
                            QStringLiteral("The url and token do not match"));
    }
    // No Reach is passed, because access was decided when the URL was signed; the token stands in
    // for the caller until it expires.
    return download(request, bucket, path, {});
}

HttpResponse StorageService::remove(const HttpRequest &request, const QString &bucket, const Caller &caller)
{
    const QJsonValue prefixes = request.jsonBody().toObject().value(QStringLiteral("prefixes"));
    if (!prefixes.isArray())
        return invalidRequest(QStringLiteral("body must have required property 'prefixes'"));
    const auto b = m_buckets.find(bucket);
    if (b == m_buckets.end())
        return noSuchBucket();
    QJsonArray removed;
    for (const QJsonValue &p : prefixes.toArray()) {
        // Despite the field's name, each entry is looked up as a complete object name: "docs/"
        // does not remove what lies below it. A name given twice is reported once, since the
        // second lookup finds nothing.
        const QString path = p.toString();
        const auto o = b->objects.find(path);
        // What the caller may not remove is not there for it.
        if (o == b->objects.end() || !mayStore(caller, bucket, path))
            continue;
        // The answer and the file path are both taken from the object before erase(), which
        // invalidates the iterator. The name is the full path here, unlike in list(), which gives
        // the part at one level.
        QJsonObject item = objectJson(*o);
        item.insert(QStringLiteral("name"), path);
        item.insert(QStringLiteral("bucket_id"), bucket);
        removed.append(item);
        if (!o->bytes)
            dropFileWhenKept(filePath(*o));
        b->objects.erase(o);
        m_keptState.reset();
    }
    return HttpResponse::json(200, removed);
}

bool StorageService::store(const QString &bucket, const QString &path, const QByteArray &data,
                           const QByteArray &contentType, const QString &cacheControl, const QString &workspace)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Works on a copy, so a failed write leaves the stored object untouched. The bucket must
    // exist, which both callers check, because operator[] would create it.
    StoredObject object = m_buckets[bucket].objects.value(path);
    // Names the old file only if there is one to drop; it is empty for a new object and for one
    // whose bytes were in memory.
    const QString replaced = object.id.isEmpty() || object.bytes ? QString() : filePath(object);
    // A replacement keeps its id and creation time; the other fields are set anew.
    if (object.id.isEmpty()) {
        object.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        object.createdAt = now;
    }
    object.contentType = contentType;
    object.cacheControl = cacheControl;
    object.size = data.size();
    object.eTag = '"' + QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex() + '"';
    object.updatedAt = now;
    object.lastAccessedAt = now;
    // Overwrites the recorded owner, so a caller that wants to keep it has to pass it in again.
    object.workspace = workspace;

    if (m_keptFolder.isEmpty()) {
        // Nothing is kept past the stand-in: the bytes stay in memory (files
        // in a temporary folder cost a file system round trip per object, and
        // the demo puts many).
        object.bytes = data;
    } else {
        // Narrowed before anything is written, like every file the stand-in keeps.
        object.bytes.reset();
        // A new file name for every write leaves the previous bytes in their own file until the
        // change is kept.
        object.file = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSaveFile file(filePath(object));
        // The steps stop at the first failure, a short write included. QSaveFile puts the file
        // under its final name only in commit(), so leaving early discards the partial data.
        if (!file.open(QIODevice::WriteOnly)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || file.write(data) != data.size() || !file.commit())
            return false;
        // Reached only after the new file is complete. Both names are handed over so that
        // whichever file loses can go: the old one once the change is kept, the new one if it is
        // put back.
        dropFileWhenKept(replaced, filePath(object));
    }
    m_buckets[bucket].objects.insert(path, object);
    m_keptState.reset();
    return true;
}

QString StorageService::filePath(const StoredObject &object) const
{
    // Empty without a kept folder. An object that has no file name of its own is found under its
    // id.
    return m_keptFolder.isEmpty() ? QString() : QDir(m_keptFolder).filePath(object.file.isEmpty() ? object.id : object.file);
}

std::optional<QByteArray> StorageService::objectBytes(const StoredObject &object) const
{
    // Bytes in memory take precedence; otherwise the file is read, and one that cannot be opened
    // gives nothing rather than an empty array, which would be a valid empty object.
    if (object.bytes)
        return object.bytes;
    QFile file(filePath(object));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString StorageService::signedUrl(const QString &bucket, const QString &path, qint64 expiresIn) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The lifetime is in seconds: signed at 1000 for 60, the token expires at 1060. It carries the
    // unencoded path that downloadSigned() compares.
    const QString token = backend()->jwt().sign(
        QJsonObject{{"url", bucket + QLatin1Char('/') + path}, {"iat", now}, {"exp", now + expiresIn}});
    // Like the hosted service: the path as text, only URL delimiters encoded.
    QString urlPath = bucket + QLatin1Char('/') + path;
    // The percent sign has to go first, or the "%" of a fresh "%23" would itself become "%2523".
    urlPath.replace(QLatin1Char('%'), QLatin1String("%25"));
    urlPath.replace(QLatin1Char('#'), QLatin1String("%23"));
    urlPath.replace(QLatin1Char('?'), QLatin1String("%3F"));
    // Both values go into one arg() call, which fills the places in a single pass. Chained calls
    // could take a "%23" or "%25" in the path for a place marker.
    return QStringLiteral("/object/sign/%1?token=%2").arg(urlPath, token);
}

QJsonObject StorageService::objectJson(const StoredObject &object) const
{
    return QJsonObject{{"id", object.id},
                       {"updated_at", isoTime(object.updatedAt)},
                       {"created_at", isoTime(object.createdAt)},
                       {"last_accessed_at", isoTime(object.lastAccessedAt)},
                       {"metadata", QJsonObject{{"eTag", QString::fromLatin1(object.eTag)},
                                                {"size", object.size},
                                                {"mimetype", QString::fromLatin1(object.contentType)},
                                                {"cacheControl", object.cacheControl},
                                                {"lastModified", isoTime(object.updatedAt)},
                                                {"contentLength", object.size},
                                                {"httpStatusCode", 200}}}};
}

} // namespace orvo::localbackend
