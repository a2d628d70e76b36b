#include "localbackend/assets/AssetFilesStandIn.h"

#include "localbackend/HttpResponse.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/functions/FunctionKit.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace orvo::localbackend {

namespace {

QString assetsNewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// A lower-case uuid text, or empty when the text is none.
QString assetsId(const QJsonValue &value)
{
    const QUuid id = QUuid::fromString(value.toString());
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces).toLower();
}

QString assetsNow(qint64 secondsAhead = 0)
{
    return QDateTime::currentDateTimeUtc().addSecs(secondsAhead).toString(Qt::ISODateWithMs);
}

HttpResponse assetsError(int status, const char *code)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), QString::fromLatin1(code)}});
}

QString assetsDigest(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

int assetsIndexOf(const QJsonArray &rows, const QString &id)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (assetsId(rows.at(i).toObject().value(QStringLiteral("id"))) == id)
            return i;
    }
    return -1;
}

} // namespace

AssetFilesStandIn::AssetFilesStandIn(QUuid tenant)
    : m_tenant(tenant)
{
}

std::shared_ptr<AssetFilesStandIn> AssetFilesStandIn::blankFor(const AssetFilesStandIn &home, const QUuid &workspace)
{
    auto blank = std::make_shared<AssetFilesStandIn>(workspace);
    blank->operationSeconds = home.operationSeconds;
    return blank;
}

namespace {

QJsonObject assetsHashToObject(const QHash<QString, QJsonObject> &hash)
{
    QJsonObject object;
    for (auto it = hash.begin(); it != hash.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QHash<QString, QJsonObject> assetsObjectToHash(const QJsonValue &value)
{
    QHash<QString, QJsonObject> hash;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        hash.insert(it.key(), it.value().toObject());
    return hash;
}

} // namespace

QJsonObject AssetFilesStandIn::saveState() const
{
    QJsonObject counts;
    for (auto it = applied.begin(); it != applied.end(); ++it)
        counts.insert(it.key(), it.value());
    return {{QStringLiteral("stories"), assetsHashToObject(stories)},
            {QStringLiteral("operations"), assetsHashToObject(operations)},
            {QStringLiteral("receipts"), assetsHashToObject(receipts)},
            {QStringLiteral("applied"), counts}};
}

void AssetFilesStandIn::restoreState(const QJsonObject &state)
{
    stories = assetsObjectToHash(state.value(QStringLiteral("stories")));
    operations = assetsObjectToHash(state.value(QStringLiteral("operations")));
    receipts = assetsObjectToHash(state.value(QStringLiteral("receipts")));
    applied.clear();
    const QJsonObject counts = state.value(QStringLiteral("applied")).toObject();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        applied.insert(it.key(), it.value().toInt());
}

int AssetFilesStandIn::appliedCount(const QString &operationId) const
{
    return applied.value(operationId.toLower(), 0);
}

namespace {

QJsonObject assetsStory(AssetFilesStandIn &assets, const QString &storyId)
{
    QJsonObject story = assets.stories.value(storyId);
    if (!story.contains(QStringLiteral("references")))
        story.insert(QStringLiteral("references"), QJsonArray());
    if (!story.contains(QStringLiteral("folders")))
        story.insert(QStringLiteral("folders"), QJsonArray());
    return story;
}

QJsonObject assetsVersion(const QString &assetId, const QString &name, const QString &type, const QByteArray &bytes)
{
    return {{QStringLiteral("id"), assetsNewId()},
            {QStringLiteral("sequence"), 1},
            {QStringLiteral("sha256"), assetsDigest(bytes)},
            {QStringLiteral("asset_id"), assetId},
            {QStringLiteral("original_name"), name},
            {QStringLiteral("content_type"), type},
            {QStringLiteral("byte_size"), qint64(bytes.size())},
            {QStringLiteral("created_at"), assetsNow()}};
}

QString assetsObjectPath(const QString &storyId, const QString &versionId)
{
    return storyId + QLatin1Char('/') + versionId;
}

} // namespace

QJsonObject AssetFilesStandIn::addReference(LocalBackend &backend, const QString &storyId, const QString &name,
                                            const QString &contentType, const QByteArray &bytes,
                                            const QString &folderId)
{
    const QString story = storyId.toLower();
    const QString assetId = assetsNewId();
    QJsonObject version = assetsVersion(assetId, name, contentType, bytes);
    if (auto *storage = backend.service<StorageService>())
        storage->putObject(QString::fromLatin1(kBucket),
                           assetsObjectPath(story, version.value(QStringLiteral("id")).toString()), bytes,
                           contentType.toUtf8(), m_tenant);
    QJsonObject reference{{QStringLiteral("id"), assetsNewId()},
                          {QStringLiteral("revision"), 1},
                          {QStringLiteral("story_id"), story},
                          {QStringLiteral("asset_id"), assetId},
                          {QStringLiteral("selected_version"), version},
                          {QStringLiteral("previous_versions"), QJsonArray()}};
    if (!folderId.isEmpty())
        reference.insert(QStringLiteral("folder_id"), folderId.toLower());
    QJsonObject record = assetsStory(*this, story);
    QJsonArray references = record.value(QStringLiteral("references")).toArray();
    references.append(reference);
    record.insert(QStringLiteral("references"), references);
    stories.insert(story, record);
    return reference;
}

QJsonObject AssetFilesStandIn::addFolder(const QString &storyId, const QString &name)
{
    const QString story = storyId.toLower();
    const QJsonObject folder{{QStringLiteral("id"), assetsNewId()},
                             {QStringLiteral("name"), name},
                             {QStringLiteral("revision"), 1}};
    QJsonObject record = assetsStory(*this, story);
    QJsonArray folders = record.value(QStringLiteral("folders")).toArray();
    folders.append(folder);
    record.insert(QStringLiteral("folders"), folders);
    stories.insert(story, record);
    return folder;
}

void AssetFilesStandIn::detach(const QString &storyId, const QString &referenceId, qint64 recoveryDays)
{
    const QString story = storyId.toLower();
    QJsonObject record = assetsStory(*this, story);
    QJsonArray references = record.value(QStringLiteral("references")).toArray();
    const int at = assetsIndexOf(references, referenceId.toLower());
    if (at < 0)
        return;
    QJsonObject reference = references.at(at).toObject();
    reference.insert(QStringLiteral("detached_at"), assetsNow());
    reference.insert(QStringLiteral("recovery_until"), assetsNow(recoveryDays * 86400));
    reference.insert(QStringLiteral("revision"), reference.value(QStringLiteral("revision")).toInteger() + 1);
    references.replace(at, reference);
    record.insert(QStringLiteral("references"), references);
    stories.insert(story, record);
}

namespace {

// One request of the function, by its sub-path.
class AssetFilesCall
{
public:
    AssetFilesCall(AssetFilesStandIn &assets, StorageService *storage, const FunctionCall &call)
        : m_assets(assets)
        , m_storage(storage)
        , m_call(call)
        , m_parts(call.subPath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    {
    }

    HttpResponse answer()
    {
        if (!m_call.claims)
            return assetsError(401, "access_required");
        const QString method = m_call.request.method;
        if (method == QLatin1String("GET") && m_parts.size() == 3 && m_parts[0] == QLatin1String("stories")
            && m_parts[2] == QLatin1String("references"))
            return list(assetsId(m_parts[1]));
        if (method == QLatin1String("GET") && m_parts.size() == 5 && m_parts[0] == QLatin1String("references"))
            return bytes(assetsId(m_parts[1]), assetsId(m_parts[3]));
        if (method == QLatin1String("GET") && m_parts.size() == 2 && m_parts[0] == QLatin1String("operations"))
            return status(assetsId(m_parts[1]));
        if (method != QLatin1String("POST"))
            return assetsError(404, "asset_not_found");
        if (m_parts == QStringList{QStringLiteral("prepare")})
            return prepare();
        if (m_parts.size() == 3 && m_parts[0] == QLatin1String("operations") && m_parts[2] == QLatin1String("upload"))
            return upload(assetsId(m_parts[1]));
        if (m_parts.size() == 3 && m_parts[0] == QLatin1String("operations") && m_parts[2] == QLatin1String("commit"))
            return commit(assetsId(m_parts[1]));
        if (m_parts == QStringList{QStringLiteral("actions")} || m_parts == QStringList{QStringLiteral("organisation")})
            return change(m_parts[0] == QLatin1String("actions"));
        return assetsError(404, "asset_not_found");
    }

private:
    // The records are the caller's workspace's own copy: another
    // workspace's Stories have no references there.
    bool ownStory(const QString &storyId) const { return !storyId.isEmpty(); }

    HttpResponse list(const QString &storyId)
    {
        if (!ownStory(storyId))
            return assetsError(403, "access_required");
        const bool detached = m_call.request.queryItem(QStringLiteral("include_detached")) == QLatin1String("true");
        const QJsonObject record = assetsStory(m_assets, storyId);
        const QJsonArray folders = record.value(QStringLiteral("folders")).toArray();
        QJsonArray references;
        QHash<QString, int> counts;
        for (const QJsonValue &value : record.value(QStringLiteral("references")).toArray()) {
            const QJsonObject reference = value.toObject();
            const bool gone = reference.contains(QStringLiteral("detached_at"));
            if (!gone)
                ++counts[reference.value(QStringLiteral("folder_id")).toString()];
            if (!gone || detached)
                references.append(reference);
        }
        QJsonArray counted;
        for (const QJsonValue &value : folders) {
            QJsonObject folder = value.toObject();
            folder.insert(QStringLiteral("item_count"), counts.value(folder.value(QStringLiteral("id")).toString()));
            counted.append(folder);
        }
        return HttpResponse::json(200, QJsonObject{{QStringLiteral("loaded"), true},
                                                   {QStringLiteral("tenant_id"), m_assets.tenant().toString(QUuid::WithoutBraces).toLower()},
                                                   {QStringLiteral("story_id"), storyId},
                                                   {QStringLiteral("access_revision"), QStringLiteral("1")},
                                                   {QStringLiteral("references"), references},
                                                   {QStringLiteral("folders"), counted},
                                                   {QStringLiteral("server_now"), assetsNow()}});
    }

    HttpResponse bytes(const QString &referenceId, const QString &versionId)
    {
        const QString storyId = assetsId(m_call.request.queryItem(QStringLiteral("story")));
        const QJsonArray references = assetsStory(m_assets, storyId).value(QStringLiteral("references")).toArray();
        if (assetsIndexOf(references, referenceId) < 0 || !m_storage)
            return assetsError(404, "asset_not_found");
        const std::optional<QByteArray> data =
            m_storage->objectData(QString::fromLatin1(AssetFilesStandIn::kBucket), assetsObjectPath(storyId, versionId));
        if (!data)
            return assetsError(404, "asset_not_found");
        HttpResponse response = HttpResponse::text(200, *data, "application/octet-stream");
        return response;
    }

    HttpResponse status(const QString &operationId)
    {
        const auto it = m_assets.operations.constFind(operationId);
        if (it == m_assets.operations.cend())
            return assetsError(404, "asset_not_found");
        return HttpResponse::json(200, shown(it.value()));
    }

    static QJsonObject shown(QJsonObject operation)
    {
        operation.remove(QStringLiteral("input"));
        return operation;
    }

    bool expired(const QJsonObject &operation) const
    {
        return QDateTime::fromString(operation.value(QStringLiteral("expires_at")).toString(), Qt::ISODateWithMs)
               < QDateTime::currentDateTimeUtc();
    }

    HttpResponse prepare()
    {
        const QJsonObject body = m_call.request.jsonBody().toObject();
        const QString id = assetsId(body.value(QStringLiteral("operation_id")));
        const QJsonObject input = body.value(QStringLiteral("input")).toObject();
        if (id.isEmpty() || input.isEmpty())
            return assetsError(422, "asset_input_rejected");
        const auto it = m_assets.operations.constFind(id);
        if (it != m_assets.operations.cend())
            return HttpResponse::json(200, shown(it.value()));
        const QString type = input.value(QStringLiteral("content_type")).toString();
        const qint64 size = input.value(QStringLiteral("byte_size")).toInteger();
        const bool image = type == QLatin1String("image/jpeg") || type == QLatin1String("image/png")
                           || type == QLatin1String("image/webp");
        if (!image && type != QLatin1String("application/pdf"))
            return assetsError(422, "asset_input_rejected");
        if (size < 1 || size > (image ? 8 : 10) * 1024 * 1024)
            return assetsError(422, "asset_file_limits");
        const QJsonObject operation{{QStringLiteral("operation_id"), id},
                                    {QStringLiteral("state"), QStringLiteral("prepared")},
                                    {QStringLiteral("reference_id"), assetsNewId()},
                                    {QStringLiteral("asset_id"), assetsNewId()},
                                    {QStringLiteral("version_id"), assetsNewId()},
                                    {QStringLiteral("expires_at"), assetsNow(m_assets.operationSeconds)},
                                    {QStringLiteral("story_id"), assetsId(input.value(QStringLiteral("story_id")))},
                                    {QStringLiteral("input"), input}};
        m_assets.operations.insert(id, operation);
        return HttpResponse::json(200, shown(operation));
    }

    HttpResponse upload(const QString &id)
    {
        auto it = m_assets.operations.find(id);
        if (it == m_assets.operations.end())
            return assetsError(404, "asset_not_found");
        QJsonObject operation = it.value();
        const QString state = operation.value(QStringLiteral("state")).toString();
        if (state == QLatin1String("uploaded") || state == QLatin1String("committed"))
            return HttpResponse::json(200, shown(operation));
        if (state != QLatin1String("prepared") || expired(operation))
            return assetsError(409, "asset_operation_closed");
        const QJsonObject input = operation.value(QStringLiteral("input")).toObject();
        const QByteArray &data = m_call.request.body;
        if (data.size() != input.value(QStringLiteral("byte_size")).toInteger()
            || assetsDigest(data) != input.value(QStringLiteral("sha256")).toString())
            return assetsError(422, "asset_input_rejected");
        if (m_storage)
            m_storage->putObject(QString::fromLatin1(AssetFilesStandIn::kBucket),
                                 assetsObjectPath(operation.value(QStringLiteral("story_id")).toString(),
                                                  operation.value(QStringLiteral("version_id")).toString()),
                                 data, input.value(QStringLiteral("content_type")).toString().toUtf8(), m_assets.tenant());
        operation.insert(QStringLiteral("state"), QStringLiteral("uploaded"));
        ++m_assets.applied[id + QStringLiteral(":bytes")];
        it.value() = operation;
        return HttpResponse::json(200, shown(operation));
    }

    HttpResponse commit(const QString &id)
    {
        auto it = m_assets.operations.find(id);
        if (it == m_assets.operations.end())
            return assetsError(404, "asset_not_found");
        QJsonObject operation = it.value();
        const QString state = operation.value(QStringLiteral("state")).toString();
        const QJsonObject receipt{{QStringLiteral("operation_id"), id},
                                  {QStringLiteral("state"), QStringLiteral("committed")},
                                  {QStringLiteral("reference_id"), operation.value(QStringLiteral("reference_id"))},
                                  {QStringLiteral("asset_id"), operation.value(QStringLiteral("asset_id"))},
                                  {QStringLiteral("version_id"), operation.value(QStringLiteral("version_id"))},
                                  {QStringLiteral("revision"), 1}};
        if (state == QLatin1String("committed"))
            return HttpResponse::json(200, receipt);
        if (state != QLatin1String("uploaded") || expired(operation))
            return assetsError(409, "asset_operation_closed");
        const QJsonObject input = operation.value(QStringLiteral("input")).toObject();
        const QString storyId = operation.value(QStringLiteral("story_id")).toString();
        QJsonObject version{{QStringLiteral("id"), operation.value(QStringLiteral("version_id"))},
                            {QStringLiteral("sequence"), 1},
                            {QStringLiteral("sha256"), input.value(QStringLiteral("sha256"))},
                            {QStringLiteral("asset_id"), operation.value(QStringLiteral("asset_id"))},
                            {QStringLiteral("original_name"), input.value(QStringLiteral("original_name"))},
                            {QStringLiteral("content_type"), input.value(QStringLiteral("content_type"))},
                            {QStringLiteral("byte_size"), input.value(QStringLiteral("byte_size"))},
                            {QStringLiteral("created_at"), assetsNow()}};
        const QJsonObject reference{{QStringLiteral("id"), operation.value(QStringLiteral("reference_id"))},
                                    {QStringLiteral("revision"), 1},
                                    {QStringLiteral("story_id"), storyId},
                                    {QStringLiteral("asset_id"), operation.value(QStringLiteral("asset_id"))},
                                    {QStringLiteral("selected_version"), version},
                                    {QStringLiteral("previous_versions"), QJsonArray()}};
        QJsonObject record = assetsStory(m_assets, storyId);
        QJsonArray references = record.value(QStringLiteral("references")).toArray();
        references.append(reference);
        record.insert(QStringLiteral("references"), references);
        m_assets.stories.insert(storyId, record);
        operation.insert(QStringLiteral("state"), QStringLiteral("committed"));
        it.value() = operation;
        ++m_assets.applied[id];
        return HttpResponse::json(200, receipt);
    }

    HttpResponse change(bool action)
    {
        const QJsonObject body = m_call.request.jsonBody().toObject();
        const QString id = assetsId(body.value(QStringLiteral("operation_id")));
        const QJsonObject input = body.value(QStringLiteral("input")).toObject();
        if (id.isEmpty() || input.isEmpty())
            return assetsError(422, "asset_input_rejected");
        const auto done = m_assets.receipts.constFind(id);
        if (done != m_assets.receipts.cend())
            return HttpResponse::json(200, done.value());
        const QString storyId = assetsId(input.value(QStringLiteral("story_id")));
        if (!ownStory(storyId))
            return assetsError(403, "access_required");
        QJsonObject record = assetsStory(m_assets, storyId);
        QJsonArray references = record.value(QStringLiteral("references")).toArray();
        QJsonArray folders = record.value(QStringLiteral("folders")).toArray();
        const QString kind = input.value(QStringLiteral("action")).toString();
        QJsonObject receipt{{QStringLiteral("operation_id"), id}, {QStringLiteral("state"), QStringLiteral("applied")}};
        const QJsonValue expected = input.value(QStringLiteral("expected_revision"));
        const QString referenceId = assetsId(input.value(QStringLiteral("reference_id")));
        const QString folderId = assetsId(input.value(QStringLiteral("folder_id")));
        const int referenceAt = assetsIndexOf(references, referenceId);
        const int folderAt = assetsIndexOf(folders, folderId);
        auto staleReference = [&] {
            return referenceAt < 0
                   || references.at(referenceAt).toObject().value(QStringLiteral("revision")).toInteger()
                          != expected.toInteger(-1);
        };
        if (action && kind == QLatin1String("cancel_upload")) {
            const QString upload = assetsId(input.value(QStringLiteral("upload_operation_id")));
            auto it = m_assets.operations.find(upload);
            if (it == m_assets.operations.end())
                return assetsError(404, "asset_not_found");
            const QString state = it.value().value(QStringLiteral("state")).toString();
            if (state == QLatin1String("committed"))
                return assetsError(409, "asset_operation_closed");
            it.value().insert(QStringLiteral("state"), QStringLiteral("cancelled"));
        } else if (action && (kind == QLatin1String("detach") || kind == QLatin1String("recover"))) {
            if (staleReference())
                return assetsError(409, "stale_revision");
            QJsonObject reference = references.at(referenceAt).toObject();
            if (kind == QLatin1String("detach")) {
                reference.insert(QStringLiteral("detached_at"), assetsNow());
                reference.insert(QStringLiteral("recovery_until"), assetsNow(30 * 86400));
            } else {
                reference.remove(QStringLiteral("detached_at"));
                reference.remove(QStringLiteral("recovery_until"));
            }
            reference.insert(QStringLiteral("revision"), expected.toInteger() + 1);
            references.replace(referenceAt, reference);
            receipt.insert(QStringLiteral("reference_id"), referenceId);
            receipt.insert(QStringLiteral("revision"), expected.toInteger() + 1);
        } else if (!action && (kind == QLatin1String("folder_create") || kind == QLatin1String("folder_rename"))) {
            const QString name = input.value(QStringLiteral("name")).toString().trimmed();
            if (name.isEmpty() || name.toUcs4().size() > 80)
                return assetsError(422, "asset_folder_name");
            for (int i = 0; i < folders.size(); ++i) {
                if (i != folderAt
                    && folders.at(i).toObject().value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0)
                    return assetsError(409, "asset_folder_duplicate");
            }
            if (kind == QLatin1String("folder_create")) {
                const QJsonObject folder{{QStringLiteral("id"), assetsNewId()},
                                         {QStringLiteral("name"), name},
                                         {QStringLiteral("revision"), 1}};
                folders.append(folder);
                receipt.insert(QStringLiteral("folder_id"), folder.value(QStringLiteral("id")));
            } else {
                if (folderAt < 0)
                    return assetsError(410, "asset_folder_unavailable");
                QJsonObject folder = folders.at(folderAt).toObject();
                if (folder.value(QStringLiteral("revision")).toInteger() != expected.toInteger(-1))
                    return assetsError(409, "stale_revision");
                folder.insert(QStringLiteral("name"), name);
                folder.insert(QStringLiteral("revision"), expected.toInteger() + 1);
                folders.replace(folderAt, folder);
                receipt.insert(QStringLiteral("folder_id"), folderId);
            }
        } else if (!action && kind == QLatin1String("folder_delete")) {
            if (folderAt < 0)
                return assetsError(410, "asset_folder_unavailable");
            if (folders.at(folderAt).toObject().value(QStringLiteral("revision")).toInteger() != expected.toInteger(-1))
                return assetsError(409, "stale_revision");
            folders.removeAt(folderAt);
            // Its references return to the main collection.
            for (int i = 0; i < references.size(); ++i) {
                QJsonObject reference = references.at(i).toObject();
                if (reference.value(QStringLiteral("folder_id")).toString() == folderId) {
                    reference.remove(QStringLiteral("folder_id"));
                    references.replace(i, reference);
                }
            }
        } else if (!action && kind == QLatin1String("reference_move")) {
            if (!folderId.isEmpty() && folderAt < 0)
                return assetsError(410, "asset_folder_unavailable");
            if (staleReference())
                return assetsError(409, "stale_revision");
            QJsonObject reference = references.at(referenceAt).toObject();
            if (folderId.isEmpty())
                reference.remove(QStringLiteral("folder_id"));
            else
                reference.insert(QStringLiteral("folder_id"), folderId);
            reference.insert(QStringLiteral("revision"), expected.toInteger() + 1);
            references.replace(referenceAt, reference);
            receipt.insert(QStringLiteral("reference_id"), referenceId);
        } else {
            return assetsError(422, "asset_input_rejected");
        }
        record.insert(QStringLiteral("references"), references);
        record.insert(QStringLiteral("folders"), folders);
        m_assets.stories.insert(storyId, record);
        m_assets.receipts.insert(id, receipt);
        ++m_assets.applied[id];
        return HttpResponse::json(200, receipt);
    }

    AssetFilesStandIn &m_assets;
    StorageService *m_storage;
    const FunctionCall &m_call;
    QStringList m_parts;
};

} // namespace

void AssetFilesStandIn::install(LocalBackend &backend, const std::shared_ptr<AssetFilesStandIn> &assets)
{
    auto *functions = backend.service<FunctionsService>();
    if (!functions)
        return;
    RestService *rest = backend.service<RestService>();
    if (rest)
        procedure_kit::keepArea(*rest, assets, QString::fromLatin1(kKeptAreaName));
    StorageService *storage = backend.service<StorageService>();
    if (storage)
        storage->createBucket(QString::fromLatin1(kBucket));
    function_kit::setWorkspaceFunction(*functions, rest, assets, QString::fromLatin1(kFunctionName),
                                       [storage](AssetFilesStandIn *own, const FunctionCall &call) {
                                           if (!own)
                                               return assetsError(call.claims ? 403 : 401, "access_required");
                                           return AssetFilesCall(*own, storage, call).answer();
                                       });
}

} // namespace orvo::localbackend
