// Representation on the demo workspace: every seventh of the first contacts
// has an agent (a later contact of the Directory) with an agency, some a
// manager with a territory and a typed-in publicist; the agents list whom
// they represent.
#include "localbackend/demo/DemoAreas.h"

#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/directory/DirectoryStandInDetail.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace orvo::localbackend::demo {

namespace {

QJsonObject demoRepresentationPerson(const QJsonObject &contact)
{
    QJsonObject person{{QStringLiteral("state"), QStringLiteral("available")},
                       {QStringLiteral("kind"), QStringLiteral("directory")},
                       {QStringLiteral("contact_id"), contact.value(QStringLiteral("id")).toString().toLower()},
                       {QStringLiteral("name"), contact.value(QStringLiteral("display_name"))},
                       {QStringLiteral("in_directory"), true}};
    for (const auto &[from, to] : {std::pair{"primary_email", "email"}, std::pair{"primary_phone", "phone"},
                                   std::pair{"role_title", "role"}}) {
        if (contact.contains(QLatin1String(from)))
            person.insert(QLatin1String(to), contact.value(QLatin1String(from)));
    }
    return person;
}

QJsonObject demoRepresentationLink(const QString &capacity, const QJsonObject &representative,
                                   const QJsonObject &agency, const QString &scope)
{
    QJsonObject link{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()},
                     {QStringLiteral("revision"), 1},
                     {QStringLiteral("capacity"), capacity},
                     {QStringLiteral("scope"), scope},
                     {QStringLiteral("person"), demoRepresentationPerson(representative)}};
    if (!agency.isEmpty()) {
        link.insert(QStringLiteral("agency"), agency.value(QStringLiteral("name")));
        link.insert(QStringLiteral("agency_id"), agency.value(QStringLiteral("id")));
    }
    return link;
}

} // namespace

void installRepresentations(DirectoryStandIn &directory)
{
    static const char *const agencyNames[] = {"Atlas & Co", "Nord Talent", "Kiln Artists", "Halden Management",
                                               "Northgate Talent"};
    if (directory.agencies.isEmpty()) {
        for (const char *name : agencyNames)
            directory.agencies.append(
                QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()},
                            {QStringLiteral("name"), QString::fromLatin1(name)}});
    }
    const QList<QJsonObject> &agencies = directory.agencies;
    const QList<QJsonObject> &people = directory.legacy;
    const qsizetype talents = std::min<qsizetype>(people.size() / 2, 84);
    for (qsizetype n = 0; n < talents; n += 7) {
        const QJsonObject &talent = people.at(n);
        const QJsonObject &agent = people.at(people.size() - 1 - n / 7);
        const QString talentKey = talent.value(QStringLiteral("id")).toString().toLower();
        const QString agentKey = agent.value(QStringLiteral("id")).toString().toLower();
        if (directory.representations.contains(talentKey))
            continue;
        QJsonObject record = directory_procedures_detail::emptyRepresentationAnswer();
        const QJsonObject &agency = agencies.at((n / 7) % 4);
        QJsonArray links{demoRepresentationLink(QStringLiteral("agent"), agent, agency, QString())};
        // The agent works for that agency (the link editor preselects it).
        directory.agentAgencies.insert(agentKey, {agency.value(QStringLiteral("id")).toString()});
        if ((n / 7) % 2 == 1)
            links.append(demoRepresentationLink(QStringLiteral("manager"), people.at(n + 1), QJsonObject(),
                                                QStringLiteral("Europe")));
        record.insert(QStringLiteral("links"), links);
        // The agent's agency is the one on file for the talent, so the one
        // agent link is the talent's agent without asking.
        record.insert(QStringLiteral("agencies"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), agency.value(QStringLiteral("id"))},
                                             {QStringLiteral("name"), agency.value(QStringLiteral("name"))}}});
        if ((n / 7) % 3 == 0)
            record.insert(QStringLiteral("manual"),
                          QJsonArray{QJsonObject{{QStringLiteral("capacity"), QStringLiteral("publicist")},
                                                 {QStringLiteral("name"), QStringLiteral("Lena Okoro")},
                                                 {QStringLiteral("email"), QStringLiteral("lena@okoro-press.test")},
                                                 {QStringLiteral("phone"), QStringLiteral("+44 20 7946 0321")}}});
        directory.representations.insert(talentKey, record);

        // The agent's side: whom the agent represents.
        QJsonObject agentRecord = directory.representations.value(agentKey, directory_procedures_detail::emptyRepresentationAnswer());
        QJsonArray represents = agentRecord.value(QStringLiteral("represents")).toArray();
        represents.append(QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()},
                                      {QStringLiteral("name"), talent.value(QStringLiteral("display_name"))},
                                      {QStringLiteral("capacity"), QStringLiteral("agent")},
                                      {QStringLiteral("scope"), QString()},
                                      {QStringLiteral("person"), demoRepresentationPerson(talent)}});
        agentRecord.insert(QStringLiteral("represents"), represents);
        directory.representations.insert(agentKey, agentRecord);
    }
}

} // namespace orvo::localbackend::demo
