#include "directory/representation/PersonRepresentation.h"

#include "platform/json/JsonParse.h"
#include "platform/json/UuidText.h"
#include "editorial/EditorialWire.h"
#include "editorial/EditorialService.h"

#include <QSet>

#include <algorithm>

namespace orvo {

namespace person_representation_detail {

QString trimmedLower(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed().toLower();
}

// First letter of each word upper case, the rest lower case.
QString capitalised(const QString &text)
{
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

EditorialJSON optionalTextJson(const std::optional<QString> &value)
{
    return value ? EditorialJSON::string(*value) : EditorialJSON::null();
}

} // namespace person_representation_detail

using namespace person_representation_detail;

ORVO_EDITORIAL_DEFINE_CODING(RepresentationFact)

EditorialJSON RepresentationFact::payload() const
{
    return EditorialJSON::object({{QStringLiteral("capacity"), EditorialJSON::string(capacity)},
                                  {QStringLiteral("name"), optionalTextJson(name)},
                                  {QStringLiteral("email"), optionalTextJson(email)},
                                  {QStringLiteral("phone"), optionalTextJson(phone)}});
}

ORVO_EDITORIAL_DEFINE_CODING(PersonRepresentation::Link)

QString PersonRepresentation::Link::summaryLine() const
{
    QStringList parts;
    for (const QString &part : {capitalised(capacity), agency.value_or(QString()), scope}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

ORVO_EDITORIAL_DEFINE_CODING(PersonRepresentation::Client)

QString PersonRepresentation::Client::label() const
{
    const QString role = person.roleLine();
    return role.isEmpty() ? name.toUpper() : name.toUpper() + QStringLiteral(" · ") + role;
}

ORVO_EDITORIAL_DEFINE_CODING(PersonRepresentation::Agency)

ORVO_EDITORIAL_DEFINE_CODING(PersonRepresentation)

PersonRepresentation PersonRepresentation::fromJson(const QByteArray &body)
{
    return read(EditorialReader(parseJson(body)));
}

QList<RepresentationFact> PersonRepresentation::representationFacts() const
{
    QList<RepresentationFact> out;
    for (const RepresentationFact &fact : manual) {
        const QString nameKey = trimmedLower(fact.name);
        const QString emailKey = trimmedLower(fact.email);
        const QString phoneKey = trimmedLower(fact.phone);
        if (nameKey.isEmpty() || (emailKey.isEmpty() && phoneKey.isEmpty())) {
            out.append(fact);
            continue;
        }
        const bool shown = std::any_of(links.cbegin(), links.cend(), [&](const Link &link) {
            return link.capacity == fact.capacity && link.person.name.trimmed().toLower() == nameKey
                   && (emailKey.isEmpty() || trimmedLower(link.person.email) == emailKey)
                   && (phoneKey.isEmpty() || trimmedLower(link.person.phone) == phoneKey);
        });
        if (!shown)
            out.append(fact);
    }
    return out;
}

std::optional<PersonRepresentation::Link> PersonRepresentation::preferredAgentLink() const
{
    const auto isAgent = [](const auto &item) { return item.capacity == QLatin1String("agent"); };
    if (std::count_if(links.cbegin(), links.cend(), isAgent) != 1)
        return std::nullopt;
    const Link &link = *std::find_if(links.cbegin(), links.cend(), isAgent);
    if (link.person.state != QLatin1String("available") || !link.scope.trimmed().isEmpty())
        return std::nullopt;
    if (std::any_of(memberShared.cbegin(), memberShared.cend(), isAgent))
        return std::nullopt;
    const QList<RepresentationFact> facts = representationFacts();
    if (std::any_of(facts.cbegin(), facts.cend(), isAgent) || !agencies)
        return std::nullopt;
    QSet<QUuid> onFile;
    for (const Agency &agency : *agencies)
        onFile.insert(agency.id);
    const QSet<QUuid> expected = link.agencyId ? QSet<QUuid>{*link.agencyId} : QSet<QUuid>{};
    if (onFile != expected)
        return std::nullopt;
    return link;
}

PersonRepresentation PersonRepresentation::storable() const
{
    PersonRepresentation out;
    out.links = links;
    for (Link &link : out.links)
        link.person = link.person.directoryCopy();
    return out;
}

QCoro::Task<PersonRepresentation> PersonRepresentation::fetch(EditorialJSON subject,
                                                              std::shared_ptr<EditorialClient> client,
                                                              CancelToken token)
{
    EditorialJSON::Object params{{QStringLiteral("p_subject"), std::move(subject)}};
    QCoro::Task<QByteArray> call = client->rpcData(QString::fromLatin1(kProcedure), std::move(params), token);
    const QByteArray body = co_await std::move(call);
    co_return fromJson(body);
}

QCoro::Task<QHash<QUuid, PersonRepresentation>> PersonRepresentation::sheetAgentChoices(
    QList<QUuid> contactIds, std::shared_ptr<EditorialClient> client, CancelToken token)
{
    QHash<QUuid, PersonRepresentation> result;
    for (qsizetype start = 0; start < contactIds.size(); start += kSheetChunk) {
        const QList<QUuid> chunk = contactIds.mid(start, kSheetChunk);
        EditorialJSON::Array ids;
        for (const QUuid &id : chunk)
            ids.append(EditorialJSON::string(lowerUuidText(id)));
        EditorialJSON::Object params{{QStringLiteral("p_contacts"), EditorialJSON::array(std::move(ids))}};
        QCoro::Task<QByteArray> call =
            client->rpcData(QString::fromLatin1(kSheetAgentChoicesProcedure), std::move(params), token);
        const QByteArray body = co_await std::move(call);
        const QJsonValue parsed = parseJson(body);
        const QJsonObject object = JsonNode(parsed, QString()).toObject();
        QHash<QString, PersonRepresentation> decoded;
        for (auto it = object.begin(); it != object.end(); ++it)
            decoded.insert(it.key(), read(EditorialReader(it.value(), it.key())));
        for (const QUuid &id : chunk) {
            const auto found = decoded.constFind(lowerUuidText(id));
            if (found != decoded.cend())
                result.insert(id, *found);
            else
                result.remove(id);
        }
    }
    co_return result;
}

} // namespace orvo
