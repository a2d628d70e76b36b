#include "directory/records/DirectoryBook.h"

#include "platform/json/FastJsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvo {

DirectoryBook DirectoryBook::withoutPresenceCities(const QList<DirectoryMember> &connections,
                                                   const QList<LegacyContact> &legacy)
{
    DirectoryBook book{connections, legacy};
    for (DirectoryMember &member : book.connections)
        member.presenceCity.reset();
    return book;
}

DirectoryBook DirectoryBook::fromPayload(const QByteArray &payload)
{
    const FastJsonDocument document(payload);
    const FastJsonReader object = document.root().toReader();
    DirectoryBook book;
    book.connections = object.list(u"connections", [](const FastJsonReader &row) { return DirectoryMember::fromJson(row); });
    book.legacy = object.list(u"legacy", [](const FastJsonReader &row) { return LegacyContact::fromJson(row); });
    return book;
}

QByteArray DirectoryBook::toPayload() const
{
    QJsonArray members;
    for (const DirectoryMember &member : connections)
        members.append(member.toJson());
    QJsonArray contacts;
    for (const LegacyContact &contact : legacy)
        contacts.append(contact.toJson());
    return QJsonDocument(QJsonObject{{QStringLiteral("connections"), members}, {QStringLiteral("legacy"), contacts}})
        .toJson(QJsonDocument::Compact);
}

} // namespace orvo
