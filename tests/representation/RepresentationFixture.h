#pragma once

#include "directory/state/DirectoryStateTestSupport.h"

#include "editorial/EditorialService.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/RepresentationSectionModel.h"

#include <QJsonArray>

namespace orvo::test {

// Why a link's lost answer is settled by the same request again: the link
// goes under an operation id the backend applies once and answers again with
// its first answer, and no read tells this desk's new link from an equal one.
inline constexpr char kLinkResentUnderItsOperation[] =
    "the backend applies an operation id once and answers a resend with its first answer; no read tells this "
    "desk's new link from an equal one";

// A callback's task that has nothing left to do.
inline QCoro::Task<void> finishedTask()
{
    co_return;
}

// The demo workspace open, a Directory of our own on the stand-in and one
// person whose representation holds a manager link of revision 3.
class RepresentationSectionTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        contact = QUuid::createUuid();
        linkId = QUuid::createUuid();
        directory->representations.insert(uuidText(contact).toLower(), recordWithManager(3));
    }

    void TearDown() override
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        DirectoryStateTest::TearDown();
    }

    QJsonObject recordWithManager(qint64 revision) const
    {
        return {{QStringLiteral("links"),
                 QJsonArray{QJsonObject{{QStringLiteral("id"), uuidText(linkId).toLower()},
                                        {QStringLiteral("revision"), revision},
                                        {QStringLiteral("capacity"), QStringLiteral("manager")},
                                        {QStringLiteral("scope"), QStringLiteral("Europe")},
                                        {QStringLiteral("agency"), QStringLiteral("Nord Talent")},
                                        {QStringLiteral("person"),
                                         QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                                     {QStringLiteral("name"), QStringLiteral("Mira Holt")},
                                                     {QStringLiteral("email"), QStringLiteral("mira@nord.test")}}}}}},
                {QStringLiteral("represents"), QJsonArray()},
                {QStringLiteral("manual"), QJsonArray()},
                {QStringLiteral("member_shared"), QJsonArray()},
                {QStringLiteral("can_write"), true}};
    }

    EditorialIdentity person() const
    {
        EditorialIdentity identity;
        identity.state = QStringLiteral("available");
        identity.kind = QStringLiteral("directory");
        identity.contactId = contact;
        identity.name = QStringLiteral("Ines Calder");
        return identity;
    }

    std::unique_ptr<RepresentationSectionModel> model(
        bool throughDirectory, RepresentationSectionModel::Layer layer = RepresentationSectionModel::Layer::combined,
        bool dossier = false)
    {
        RepresentationSectionModel::Inputs inputs;
        inputs.layer = layer;
        inputs.embeddedInDossier = dossier;
        inputs.person = person();
        inputs.client = std::make_shared<EditorialService>(appState().tenant().supabase());
        inputs.allowEditing = true;
        if (throughDirectory)
            inputs.directory = store;
        inputs.changed = [this] {
            ++changedCalls;
            return finishedTask();
        };
        auto made = std::make_unique<RepresentationSectionModel>(std::move(inputs));
        if (!throughDirectory)
            made->attach(&appState());
        return made;
    }

    static QString readProcedure() { return QString::fromLatin1(PersonRepresentation::kProcedure); }
    static QString endProcedure() { return QString::fromLatin1(RepresentationSectionModel::kEndProcedure); }
    void restoreStandIn() { localbackend::DirectoryStandIn::install(standIn.backend(), directory); }

    // Another operator's changes of the person's representation, made
    // straight on the stand-in as their own writes leave it: the manager
    // link's scope changed (the link a revision on), or a link of their own
    // added beside it.
    void colleagueRescopesManager()
    {
        QJsonObject &record = directory->representations[uuidText(contact).toLower()];
        QJsonArray links = record.value(QStringLiteral("links")).toArray();
        for (qsizetype i = 0; i < links.size(); ++i) {
            QJsonObject link = links.at(i).toObject();
            if (link.value(QStringLiteral("id")).toString() != uuidText(linkId).toLower())
                continue;
            link.insert(QStringLiteral("scope"), QStringLiteral("Worldwide"));
            link.insert(QStringLiteral("revision"), link.value(QStringLiteral("revision")).toInteger() + 1);
            links.replace(i, link);
        }
        record.insert(QStringLiteral("links"), links);
        ++directory->relationshipVersion;
    }
    // A new agent link of revision 1 for the Nordics.
    static QJsonObject agentLink(const QString &name)
    {
        return {{QStringLiteral("id"), uuidText(QUuid::createUuid()).toLower()},
                {QStringLiteral("revision"), 1},
                {QStringLiteral("capacity"), QStringLiteral("agent")},
                {QStringLiteral("scope"), QStringLiteral("Nordics")},
                {QStringLiteral("person"),
                 QJsonObject{{QStringLiteral("state"), QStringLiteral("available")}, {QStringLiteral("name"), name}}}};
    }
    void colleagueAddsLink()
    {
        QJsonObject &record = directory->representations[uuidText(contact).toLower()];
        QJsonArray links = record.value(QStringLiteral("links")).toArray();
        QJsonObject asha = agentLink(QStringLiteral("Asha Vey"));
        QJsonObject person = asha.value(QStringLiteral("person")).toObject();
        person.insert(QStringLiteral("email"), QStringLiteral("asha@vey.test"));
        asha.insert(QStringLiteral("person"), person);
        links.append(asha);
        record.insert(QStringLiteral("links"), links);
        ++directory->relationshipVersion;
        colleagueLinked = true;
    }
    // Whether the colleague's link, once added, is still held once: the
    // operator's link goes in beside it.
    bool colleagueLinkKept() const
    {
        if (!colleagueLinked)
            return true;
        int held = 0;
        for (const QJsonValue &link : directory->representations.value(uuidText(contact).toLower())
                                          .value(QStringLiteral("links"))
                                          .toArray())
            held += link.toObject().value(QStringLiteral("person")).toObject().value(QStringLiteral("name")).toString()
                    == QLatin1String("Asha Vey");
        return held == 1;
    }

    QUuid contact;
    QUuid linkId;
    int changedCalls = 0;
    bool colleagueLinked = false;
};

// The link editor over a section of that person.
class RepresentationEditorTest : public RepresentationSectionTest
{
protected:
    std::unique_ptr<RepresentationLinkEditorModel> editor(RepresentationSectionModel &section,
                                                          std::optional<PersonRepresentation::Link> replacing = {})
    {
        RepresentationLinkEditorModel::Inputs inputs;
        inputs.subjectName = section.inputs().person.name;
        inputs.replacing = replacing;
        inputs.client = section.inputs().client;
        inputs.close = [this] { ++closes; };
        inputs.saved = [this] {
            ++saves;
            return finishedTask();
        };
        inputs.persist = [&section, replacing](QUuid operation, EditorialJSON::Object details) {
            return section.persistLink(operation, std::move(details), replacing);
        };
        inputs.persistAfterUnclear = [&section, replacing](QUuid operation, EditorialJSON::Object details, QUuid earlier) {
            return section.persistLinkAfter(earlier, operation, std::move(details), replacing);
        };
        return std::make_unique<RepresentationLinkEditorModel>(std::move(inputs));
    }
    static QString linkProcedure() { return QString::fromLatin1(RepresentationSectionModel::kLinkProcedure); }
    QList<QJsonObject> linkCalls() const { return standIn.callsOf(linkProcedure()); }

    // A Directory contact of the workspace to link.
    EditorialIdentity representative()
    {
        const QJsonObject row = addLegacy(QStringLiteral("Theo Brandt"), QStringLiteral("theo@atlas.test"));
        EditorialIdentity identity;
        identity.state = QStringLiteral("available");
        identity.kind = QStringLiteral("directory");
        identity.contactId = QUuid(row.value(QStringLiteral("id")).toString());
        identity.name = QStringLiteral("Theo Brandt");
        return identity;
    }

    int closes = 0;
    int saves = 0;
};

} // namespace orvo::test
