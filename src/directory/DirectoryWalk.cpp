#include "directory/DirectoryWalk.h"

#include "platform/json/CodePointOrder.h"
#include "platform/json/JsonParse.h"
#include "platform/json/UuidText.h"

namespace orvo {

namespace directory_walk {

template <typename Reader>
LivePresence decodePresence(const Reader &object)
{
    return {object.string(u"id"), object.optionalString(u"city")};
}

template <typename Reader>
DirectoryPageHeader decodeHeader(const Reader &object)
{
    DirectoryPageHeader header;
    header.actor = object.uuid(u"actor");
    header.tenant = object.uuid(u"tenant");
    header.version = object.integer64(u"version");
    header.next = object.optionalString(u"next");
    header.complete = object.boolean(u"complete");
    header.restart = object.boolean(u"restart");
    return header;
}

// Directory pages run to about a megabyte; below this size QtCore JSON is as quick.
qsizetype g_fastReaderThreshold = 16 * 1024;

} // namespace directory_walk

LivePresence LivePresence::fromJson(const JsonReader &object)
{
    return directory_walk::decodePresence(object);
}

LivePresence LivePresence::fromJson(const FastJsonReader &object)
{
    return directory_walk::decodePresence(object);
}

QJsonObject DirectoryPageParameters::toJson() const
{
    QJsonObject object{{QStringLiteral("p_scope"), scope}};
    if (after)
        object.insert(QStringLiteral("p_after"), *after);
    if (version)
        object.insert(QStringLiteral("p_version"), *version);
    if (group)
        object.insert(QStringLiteral("p_group"), *group);
    if (contact)
        object.insert(QStringLiteral("p_contact"), uuidText(*contact));
    if (member)
        object.insert(QStringLiteral("p_member"), uuidText(*member));
    return object;
}

DirectoryPageHeader DirectoryPageHeader::fromJson(const JsonReader &object)
{
    return directory_walk::decodeHeader(object);
}

DirectoryPageHeader DirectoryPageHeader::fromJson(const FastJsonReader &object)
{
    return directory_walk::decodeHeader(object);
}

DirectoryPageParameters DirectoryScopeRequest::parameters(std::optional<QString> after, qint64 version) const
{
    DirectoryPageParameters parameters;
    parameters.scope = scope;
    parameters.after = std::move(after);
    parameters.version = version;
    parameters.group = group;
    if (person) {
        parameters.contact = person->contactId;
        parameters.member = person->memberId;
    }
    return parameters;
}

namespace directory_walk {

QJsonValue parsePageBody(const QByteArray &body)
{
    return parseJson(body);
}

qsizetype fastReaderThreshold()
{
    return g_fastReaderThreshold;
}

void setFastReaderThreshold(qsizetype bytes)
{
    g_fastReaderThreshold = bytes;
}

bool answersFor(const DirectoryAccess &access, const DirectoryPageHeader &header)
{
    return access.actor && access.tenant && *access.actor == header.actor && *access.tenant == header.tenant;
}

bool leadsOn(const QString &after, const QString &next)
{
    return compareCodePoints(next.normalized(QString::NormalizationForm_C),
                             after.normalized(QString::NormalizationForm_C))
        > 0;
}

QCoro::Task<DirectoryPageHeader> checkpoint(DirectoryPageFetch fetch)
{
    DirectoryPageParameters parameters;
    parameters.scope = QStringLiteral("checkpoint");
    QCoro::Task<QByteArray> pending = fetch(std::move(parameters));
    const QByteArray body = co_await std::move(pending);
    co_return decodePage<QString>(body).header;
}

} // namespace directory_walk
} // namespace orvo
