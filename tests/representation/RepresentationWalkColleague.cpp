// The representation walk's colleague inside a lost save (RepresentationWalkStore.h):
// a link equal to the one it sends, or the link it replaces ended.
#include "representation/RepresentationWalkStore.h"

namespace orvo::test::representation_walk {

QCoro::Task<void> RepresentationWalkStore::colleagueLinksEqual()
{
    const QJsonObject details = insideOf() ? insideOf()->jsonBody().toObject().value("p_details").toObject() : QJsonObject();
    if (details.isEmpty())
        co_return;
    QJsonObject person = details.value("person").toObject();
    if (details.contains("create"))
        person = QJsonObject{{"name", details.value("create").toObject().value("name")}};
    // The name the stand-in shows for a person the save names by id.
    for (const QJsonValue &l : links()) {
        const QJsonObject held = l.toObject().value("person").toObject();
        for (const char *key : {"contact_id", "member_id"}) {
            if (person.contains(QLatin1String(key)) && held.value(QLatin1String(key)) == person.value(QLatin1String(key)))
                person.insert("name", held.value("name"));
        }
    }
    if (person.value("name").toString().isEmpty())
        co_return;
    person.insert("state", "available");
    QJsonObject link{{"id", uuidText(QUuid::createUuid()).toLower()}, {"revision", 1}, {"capacity", details.value("capacity")},
                     {"scope", details.value("scope")}, {"person", person}};
    if (details.contains("agency_id"))
        link.insert("agency_id", details.value("agency_id"));
    QJsonObject record = m_directory->representations.value(m_subject);
    QJsonArray all = record.value("links").toArray();
    all.append(link);
    record.insert("links", all);
    m_directory->representations.insert(m_subject, record);
    ++m_directory->relationshipVersion;
    // Not a change of the operator's links: it excuses nothing they were shown.
    m_colleagueLinks.insert(link.value("id").toString());
}

QCoro::Task<void> RepresentationWalkStore::colleagueEnds(WalkRandom &random)
{
    QJsonObject record = m_directory->representations.value(m_subject);
    QJsonArray all = record.value("links").toArray();
    if (all.isEmpty())
        co_return;
    int at = random.below(int(all.size()));
    const QString named = insideOf() ? insideOf()->jsonBody().toObject().value("p_details").toObject().value("replace_id").toString()
                                     : QString();
    for (int i = 0; i < all.size(); ++i) {
        if (!named.isEmpty() && all.at(i).toObject().value("id").toString().compare(named, Qt::CaseInsensitive) == 0)
            at = i;
    }
    all.removeAt(at);
    record.insert("links", all);
    m_directory->representations.insert(m_subject, record);
    ++m_directory->relationshipVersion;
    m_colleagueAt = step();
}

QCoro::Task<void> RepresentationWalkStore::colleagueRescopes(WalkRandom &random)
{
    QJsonObject record = m_directory->representations.value(m_subject);
    QJsonArray all = record.value("links").toArray();
    // Drawn inside a request, it may run once the operator's end left no link.
    if (all.isEmpty())
        co_return;
    const int at = random.below(int(all.size()));
    QJsonObject l = all.at(at).toObject();
    l.insert("scope", QStringLiteral("Colleague's ") + walk_values::name(random, 40).trimmed());
    l.insert("revision", l.value("revision").toInteger() + 1);
    all.replace(at, l);
    record.insert("links", all);
    m_directory->representations.insert(m_subject, record);
    ++m_directory->relationshipVersion;
    m_colleagueAt = step();
    co_return;
}

} // namespace orvo::test::representation_walk
