// The demo's relationship workspace: brands and creative agencies with the
// people linked to them, standing relationships with tiers, represented
// talent, and leads with next steps and a history, dated around today.
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/editorial/EditorialStoryStandIn.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/json/IsoDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>

namespace orvo::localbackend::demo {

namespace {

using demo_directory_detail::stableId;

QString demoRelId(const QString &what)
{
    return procedure_kit::lowerUuid(stableId(QStringLiteral("relationships/") + what));
}

QJsonObject demoRelPerson(const QString &name, const QString &role, const QString &city)
{
    return {{QStringLiteral("state"), QStringLiteral("available")},
            {QStringLiteral("kind"), QStringLiteral("manual")},
            {QStringLiteral("name"), name},
            {QStringLiteral("role"), role},
            {QStringLiteral("city"), city},
            {QStringLiteral("in_directory"), false}};
}

QJsonObject demoRelOrganisation(const QString &key, const QString &name, bool archived, const QString &website)
{
    QJsonObject row{{QStringLiteral("id"), demoRelId(key)},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("revision"), 1},
                    {QStringLiteral("archived"), archived}};
    if (!website.isEmpty())
        row.insert(QStringLiteral("website"), website);
    return row;
}

QJsonObject demoRelLink(const QString &key, const QString &organisation, const QString &association,
                        const QString &roleTitle, const QJsonObject &identity)
{
    QJsonObject link{{QStringLiteral("id"), demoRelId(key)},
            {QStringLiteral("brand_id"), demoRelId(organisation)},
            {QStringLiteral("kind"), QStringLiteral("contact")},
            {QStringLiteral("association"), association},
            {QStringLiteral("role_title"), roleTitle},
            {QStringLiteral("scope"), QString()},
            {QStringLiteral("provenance"), QStringLiteral("operator")},
            {QStringLiteral("revision"), 1},
            {QStringLiteral("ended"), false},
            {QStringLiteral("identity"), identity}};
    // A Directory person's link carries the person's ids, as the backend's do.
    for (const char *id : {"contact_id", "member_id"})
        if (identity.contains(QLatin1String(id)))
            link.insert(QLatin1String(id), identity.value(QLatin1String(id)));
    return link;
}

// The Directory's people the links below name, noted when the Directory was made.
QList<QJsonObject> &demoRelDirectoryPeople()
{
    static QList<QJsonObject> people;
    return people;
}

QJsonObject demoRelDirectoryPerson(const QJsonObject &contact)
{
    QJsonObject person{{QStringLiteral("state"), QStringLiteral("available")},
                       {QStringLiteral("kind"), QStringLiteral("directory")},
                       {QStringLiteral("contact_id"), contact.value(QStringLiteral("id")).toString().toLower()},
                       {QStringLiteral("name"), contact.value(QStringLiteral("display_name"))},
                       {QStringLiteral("in_directory"), true}};
    for (const auto &[from, to] : {std::pair{"primary_email", "email"}, std::pair{"role_title", "role"},
                                   std::pair{"city", "city"}})
        if (contact.contains(QLatin1String(from)))
            person.insert(QLatin1String(to), contact.value(QLatin1String(from)));
    return person;
}

// A person sent by id gets the Directory's name and details.
QJsonObject demoRelCompleteIdentity(const QJsonObject &identity)
{
    const QString contact = identity.value(QStringLiteral("contact_id")).toString();
    if (contact.isEmpty())
        return identity;
    for (const QJsonObject &row : demoRelDirectoryPeople())
        if (row.value(QStringLiteral("id")).toString().compare(contact, Qt::CaseInsensitive) == 0)
            return demoRelDirectoryPerson(row);
    return identity;
}

QString demoRelTime(int daysAgo, int hour)
{
    const QDateTime when(QDate::currentDate().addDays(-daysAgo), QTime(hour, 0), Qt::UTC);
    return formatIsoDateTime(when, IsoFraction::None);
}

void seedDemoRelationships(RelationshipsStandIn &s)
{
    s.actorName = QString::fromLatin1(kOperatorName);
    s.issues = {
        {{QStringLiteral("id"), demoRelId(QStringLiteral("issue/spring"))}, {QStringLiteral("name"), QStringLiteral("Spring 2027")},
         {QStringLiteral("revision"), 1}, {QStringLiteral("archived"), false}},
        {{QStringLiteral("id"), demoRelId(QStringLiteral("issue/summer"))}, {QStringLiteral("name"), QStringLiteral("Summer 2027")},
         {QStringLiteral("revision"), 1}, {QStringLiteral("archived"), false}},
    };
    s.brands = {
        demoRelOrganisation(QStringLiteral("brand/verrier"), QStringLiteral("Maison Verrier"), false,
                            QStringLiteral("https://verrier.example")),
        demoRelOrganisation(QStringLiteral("brand/koss"), QStringLiteral("Atelier Koss"), false, {}),
        demoRelOrganisation(QStringLiteral("brand/northlight"), QStringLiteral("Northlight Optics"), false,
                            QStringLiteral("https://northlight.example")),
        demoRelOrganisation(QStringLiteral("brand/salt"), QStringLiteral("Salt & Cedar"), false, {}),
        demoRelOrganisation(QStringLiteral("brand/haldane"), QStringLiteral("Haldane Watches"), false, {}),
        demoRelOrganisation(QStringLiteral("brand/orchard"), QStringLiteral("Orchard Row"), true, {}),
    };
    s.brands[0].insert(QStringLiteral("annual_partner"), true);
    s.agencies = {
        demoRelOrganisation(QStringLiteral("agency/meridian"), QStringLiteral("Studio Meridian Talent"), false, {}),
        demoRelOrganisation(QStringLiteral("agency/foxglove"), QStringLiteral("Foxglove Management"), false, {}),
        demoRelOrganisation(QStringLiteral("agency/lumen"), QStringLiteral("Lumen Artists"), false, {}),
    };
    s.associations = {
        demoRelLink(QStringLiteral("link/verrier-ines"), QStringLiteral("brand/verrier"), QStringLiteral("works_for"),
                    QStringLiteral("Head of Communications"),
                    demoRelPerson(QStringLiteral("Inès Marchetti"), QStringLiteral("Communications"), QStringLiteral("Paris"))),
        demoRelLink(QStringLiteral("link/koss-jonah"), QStringLiteral("brand/koss"), QStringLiteral("works_for"),
                    QStringLiteral("Creative Director"),
                    demoRelPerson(QStringLiteral("Jonah Koss"), QStringLiteral("Design"), QStringLiteral("Antwerp"))),
        demoRelLink(QStringLiteral("link/northlight-priya"), QStringLiteral("brand/northlight"),
                    QStringLiteral("associated_with"), QString(),
                    demoRelPerson(QStringLiteral("Priya Raman"), QStringLiteral("Partnerships"), QStringLiteral("London"))),
        demoRelLink(QStringLiteral("link/salt-theo"), QStringLiteral("brand/salt"), QStringLiteral("works_for"),
                    QStringLiteral("Marketing Lead"),
                    demoRelPerson(QStringLiteral("Theo Brandt"), QStringLiteral("Marketing"), QStringLiteral("Berlin"))),
    };
    // A few of the Directory's people, linked as staff, loosely and as talent.
    const QList<QJsonObject> &directory = demoRelDirectoryPeople();
    if (directory.size() >= 4) {
        s.associations.append(demoRelLink(QStringLiteral("link/verrier-directory"), QStringLiteral("brand/verrier"),
                                          QStringLiteral("works_for"), QStringLiteral("Press Officer"),
                                          demoRelDirectoryPerson(directory.at(0))));
        s.associations.append(demoRelLink(QStringLiteral("link/northlight-directory"), QStringLiteral("brand/northlight"),
                                          QStringLiteral("associated_with"), QString(),
                                          demoRelDirectoryPerson(directory.at(0))));
        s.associations.append(demoRelLink(QStringLiteral("link/haldane-directory"), QStringLiteral("brand/haldane"),
                                          QStringLiteral("associated_with"), QString(),
                                          demoRelDirectoryPerson(directory.at(1))));
    }
    // The agents are contacts of their own: their links and agency records meet in one row.
    QJsonObject agentMara = demoRelPerson(QStringLiteral("Mara Lindqvist"), QStringLiteral("Agent"), QStringLiteral("Stockholm"));
    agentMara.insert(QStringLiteral("contact_id"), demoRelId(QStringLiteral("person/mara")));
    QJsonObject agentLeo = demoRelPerson(QStringLiteral("Leo Okafor"), QStringLiteral("Agent"), QStringLiteral("London"));
    agentLeo.insert(QStringLiteral("contact_id"), demoRelId(QStringLiteral("person/leo")));
    s.agencyAssociations = {
        demoRelLink(QStringLiteral("link/meridian-mara"), QStringLiteral("agency/meridian"), QStringLiteral("works_for"),
                    QStringLiteral("Senior Agent"), agentMara),
        demoRelLink(QStringLiteral("link/foxglove-leo"), QStringLiteral("agency/foxglove"), QStringLiteral("works_for"),
                    QStringLiteral("Agent"), agentLeo),
    };
    if (directory.size() >= 4) {
        s.agencyAssociations.append(demoRelLink(QStringLiteral("link/meridian-directory"), QStringLiteral("agency/meridian"),
                                                QStringLiteral("represented_by"), QString(),
                                                demoRelDirectoryPerson(directory.at(2))));
        s.agencyAssociations.append(demoRelLink(QStringLiteral("link/lumen-directory"), QStringLiteral("agency/lumen"),
                                                QStringLiteral("associated_with"), QString(),
                                                demoRelDirectoryPerson(directory.at(3))));
        s.agencyAssociations.append(demoRelLink(QStringLiteral("link/foxglove-directory"), QStringLiteral("agency/foxglove"),
                                                QStringLiteral("works_for"), QStringLiteral("Booker"),
                                                demoRelDirectoryPerson(directory.at(1))));
    }
    s.agencyContacts = {
        {{QStringLiteral("id"), demoRelId(QStringLiteral("contact/meridian-mara"))},
         {QStringLiteral("agency_id"), demoRelId(QStringLiteral("agency/meridian"))},
         {QStringLiteral("capacity"), QStringLiteral("agent")},
         {QStringLiteral("identity"), agentMara}},
    };
    const QJsonObject talentAda = demoRelPerson(QStringLiteral("Ada Voss"), QStringLiteral("Photographer"), QStringLiteral("Berlin"));
    const QJsonObject talentSami = demoRelPerson(QStringLiteral("Sami Haddad"), QStringLiteral("Stylist"), QStringLiteral("Paris"));
    s.agencyTalent = {
        {{QStringLiteral("id"), demoRelId(QStringLiteral("talent/meridian-ada"))},
         {QStringLiteral("agency_id"), demoRelId(QStringLiteral("agency/meridian"))},
         {QStringLiteral("reference_id"), demoRelId(QStringLiteral("reference/ada"))},
         {QStringLiteral("capacity"), QStringLiteral("agent")},
         {QStringLiteral("identity"), talentAda},
         {QStringLiteral("agent"), agentMara},
         {QStringLiteral("revision"), 1}},
    };

    const auto relationship = [](const QString &key, const QString &kind, const QString &brand,
                                 const QString &classification, const QJsonObject &identity) {
        QJsonObject row{{QStringLiteral("id"), demoRelId(key)},
                        {QStringLiteral("kind"), kind},
                        {QStringLiteral("archived"), false},
                        {QStringLiteral("classification"), classification},
                        {QStringLiteral("revision"), 1}};
        if (!brand.isEmpty())
            row.insert(QStringLiteral("brand_id"), demoRelId(brand));
        if (!identity.isEmpty()) {
            row.insert(QStringLiteral("identity"), identity);
            row.insert(QStringLiteral("reference_id"), demoRelId(QStringLiteral("reference/") + key));
        }
        return row;
    };
    s.relationships = {
        relationship(QStringLiteral("rel/verrier"), QStringLiteral("brand"), QStringLiteral("brand/verrier"), QStringLiteral("T1"), {}),
        relationship(QStringLiteral("rel/koss"), QStringLiteral("brand"), QStringLiteral("brand/koss"), QStringLiteral("T2"), {}),
        relationship(QStringLiteral("rel/northlight"), QStringLiteral("brand"), QStringLiteral("brand/northlight"), QStringLiteral("T2"), {}),
        relationship(QStringLiteral("rel/salt"), QStringLiteral("brand"), QStringLiteral("brand/salt"), QStringLiteral("T3"), {}),
        relationship(QStringLiteral("rel/ada"), QStringLiteral("talent"), {}, QStringLiteral("T1"), talentAda),
        relationship(QStringLiteral("rel/sami"), QStringLiteral("talent"), {}, QString(), talentSami),
    };
    s.representatives = {
        {{QStringLiteral("id"), demoRelId(QStringLiteral("rep/ada-mara"))},
         {QStringLiteral("relationship_id"), demoRelId(QStringLiteral("rel/ada"))},
         {QStringLiteral("agency_id"), demoRelId(QStringLiteral("agency/meridian"))},
         {QStringLiteral("capacity"), QStringLiteral("agent")},
         {QStringLiteral("scope"), QStringLiteral("Editorial")},
         {QStringLiteral("provenance"), QStringLiteral("operator")},
         {QStringLiteral("revision"), 1},
         {QStringLiteral("ended"), false},
         {QStringLiteral("identity"), agentMara}},
    };

    const auto lead = [](const QString &key, const QString &rel, const QString &title, const QString &stage,
                         const QString &next, int dueInDays, const QString &issue) {
        QJsonObject row{{QStringLiteral("id"), demoRelId(key)},
                        {QStringLiteral("relationship_id"), demoRelId(rel)},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("summary"), QString()},
                        {QStringLiteral("stage"), stage},
                        {QStringLiteral("next_action"), next},
                        // The desk's demo owner, so the Leads page can name them.
                        {QStringLiteral("owner_id"), procedure_kit::lowerUuid(stableId(QStringLiteral("desk/owner/demo")))},
                        {QStringLiteral("next_step_completed"), false},
                        {QStringLiteral("revision"), 1},
                        {QStringLiteral("archived"), false},
                        {QStringLiteral("issue_ids"), issue.isEmpty() ? QJsonArray() : QJsonArray{demoRelId(issue)}},
                        {QStringLiteral("story_ids"), QJsonArray()}};
        if (dueInDays != 0)
            row.insert(QStringLiteral("due_date"), QDate::currentDate().addDays(dueInDays).toString(Qt::ISODate));
        return row;
    };
    s.opportunities = {
        lead(QStringLiteral("lead/verrier-cover"), QStringLiteral("rel/verrier"), QStringLiteral("Spring cover partnership"),
             QStringLiteral("proposal"), QStringLiteral("Send the revised proposal"), 3, QStringLiteral("issue/spring")),
        lead(QStringLiteral("lead/koss-capsule"), QStringLiteral("rel/koss"), QStringLiteral("Capsule collection feature"),
             QStringLiteral("conversation"), QStringLiteral("Call Jonah about the studio visit"), 7, QStringLiteral("issue/summer")),
        lead(QStringLiteral("lead/northlight-film"), QStringLiteral("rel/northlight"), QStringLiteral("Short film sponsorship"),
             QStringLiteral("idea"), QString(), 0, {}),
        lead(QStringLiteral("lead/salt-dinner"), QStringLiteral("rel/salt"), QStringLiteral("Launch dinner coverage"),
             QStringLiteral("confirmed"), QStringLiteral("Confirm the guest list"), 12, QStringLiteral("issue/spring")),
        lead(QStringLiteral("lead/ada-portfolio"), QStringLiteral("rel/ada"), QStringLiteral("Portfolio story"),
             QStringLiteral("conversation"), QStringLiteral("Review Ada's new series"), 5, QStringLiteral("issue/summer")),
        lead(QStringLiteral("lead/sami-cover"), QStringLiteral("rel/sami"), QStringLiteral("Summer styling cover"),
             QStringLiteral("shortlisted"), QStringLiteral("Ask Sami for his autumn dates"), 9, QStringLiteral("issue/summer")),
    };
    s.opportunities.last().insert(QStringLiteral("target_slot"), QStringLiteral("Main Model Cover"));
    // The Leads list's talent rows show a lead's brand tie-in.
    s.opportunities.last().insert(QStringLiteral("brand_tie_in"), QStringLiteral("Maison Verrier"));
    // Stories the desk plans from two leads (the desk's demo Stories).
    const auto deskStories = [](std::initializer_list<const char *> keys) {
        QJsonArray ids;
        for (const char *key : keys)
            ids.append(procedure_kit::lowerUuid(stableId(QStringLiteral("desk/story/") + QLatin1String(key))));
        return ids;
    };
    s.opportunities[0].insert(QStringLiteral("story_ids"), deskStories({"coast", "ateliers"}));
    s.opportunities[4].insert(QStringLiteral("story_ids"), deskStories({"night"}));

    const auto entry = [](const QString &key, const QString &rel, const QString &leadKey, const QString &type,
                          const QString &title, const QString &detail, int daysAgo, const QJsonObject &changes) {
        QJsonObject row{{QStringLiteral("id"), demoRelId(key)},
                        {QStringLiteral("relationship_id"), demoRelId(rel)},
                        {QStringLiteral("event_type"), type},
                        {QStringLiteral("title"), title},
                        {QStringLiteral("detail"), detail},
                        {QStringLiteral("actor_name"), QString::fromLatin1(kOperatorName)},
                        {QStringLiteral("statement_source"), QString()},
                        {QStringLiteral("context_issues"), QJsonArray()},
                        {QStringLiteral("context_stories"), QJsonArray()},
                        {QStringLiteral("changes"), changes},
                        {QStringLiteral("created_at"), demoRelTime(daysAgo, 10)}};
        if (!leadKey.isEmpty())
            row.insert(QStringLiteral("opportunity_id"), demoRelId(leadKey));
        return row;
    };
    const auto nextStep = [](const QString &text) {
        return QJsonObject{{QStringLiteral("before"), QJsonObject{{QStringLiteral("next_action"), QString()},
                                                                  {QStringLiteral("next_step_completed"), false}}},
                           {QStringLiteral("after"), QJsonObject{{QStringLiteral("next_action"), text},
                                                                 {QStringLiteral("next_step_completed"), false}}}};
    };
    s.events = {
        entry(QStringLiteral("event/verrier-pitch"), QStringLiteral("rel/verrier"), QStringLiteral("lead/verrier-cover"),
              QStringLiteral("call_pitch"), QStringLiteral("Call with Inès"), QStringLiteral("Send the revised proposal"), 1,
              nextStep(QStringLiteral("Send the revised proposal"))),
        entry(QStringLiteral("event/koss-note"), QStringLiteral("rel/koss"), QStringLiteral("lead/koss-capsule"),
              QStringLiteral("team_note"), QStringLiteral("Studio visit"), QStringLiteral("Call Jonah about the studio visit"), 2,
              nextStep(QStringLiteral("Call Jonah about the studio visit"))),
        // An earlier step of the spring cover, set on a call and since done.
        entry(QStringLiteral("event/verrier-lookbook-done"), QStringLiteral("rel/verrier"), QStringLiteral("lead/verrier-cover"),
              QStringLiteral("opportunity_edit"), QStringLiteral("Next step completed"), QString(), 3,
              QJsonObject{{QStringLiteral("before"), QJsonObject{{QStringLiteral("next_action"), QStringLiteral("Share the spring lookbook")},
                                                                 {QStringLiteral("next_step_completed"), false}}},
                          {QStringLiteral("after"), QJsonObject{{QStringLiteral("next_action"), QStringLiteral("Share the spring lookbook")},
                                                                {QStringLiteral("next_step_completed"), true}}}}),
        entry(QStringLiteral("event/salt-created"), QStringLiteral("rel/salt"), QStringLiteral("lead/salt-dinner"),
              QStringLiteral("opportunity_create"), QStringLiteral("Launch dinner coverage"), QString(), 4, {}),
        entry(QStringLiteral("event/ada-created"), QStringLiteral("rel/ada"), QStringLiteral("lead/ada-portfolio"),
              QStringLiteral("opportunity_create"), QStringLiteral("Portfolio story"), QString(), 6, {}),
        entry(QStringLiteral("event/verrier-intro"), QStringLiteral("rel/verrier"), QStringLiteral("lead/verrier-cover"),
              QStringLiteral("call_pitch"), QStringLiteral("Intro call with Inès"), QStringLiteral("Share the spring lookbook"), 5,
              nextStep(QStringLiteral("Share the spring lookbook"))),
        entry(QStringLiteral("event/verrier-note"), QStringLiteral("rel/verrier"), QString(),
              QStringLiteral("relationship_note"), QStringLiteral("Annual partnership renewed"),
              QStringLiteral("Annual partnership renewed for 2027."), 9, {}),
        entry(QStringLiteral("event/verrier-created"), QStringLiteral("rel/verrier"), QStringLiteral("lead/verrier-cover"),
              QStringLiteral("opportunity_create"), QStringLiteral("Spring cover partnership"), QString(), 14, {}),
    };
    // The latest call was about the spring Issue.
    s.events.first().insert(QStringLiteral("context_issues"), QJsonArray{demoRelId(QStringLiteral("issue/spring"))});
    seedDemoRelationshipPage(s);
}

} // namespace

void noteDirectoryPeopleForRelationships(const DirectoryStandIn &directory)
{
    QList<QJsonObject> &people = demoRelDirectoryPeople();
    people.clear();
    for (const QJsonObject &contact : directory.legacy)
        if (!contact.contains(QStringLiteral("archived_at")))
            people.append(contact);
}

namespace {
std::weak_ptr<RelationshipsStandIn> g_demoRelationships;
} // namespace

std::shared_ptr<RelationshipsStandIn> demoRelationshipsStandIn()
{
    return g_demoRelationships.lock();
}

void installRelationships(LocalBackend &backend, const std::shared_ptr<DirectoryStandIn> &directory)
{
    auto relationships = std::make_shared<RelationshipsStandIn>(tenantId());
    relationships->directoryService = directory;
    // A person linked by id is named from the Directory as it stands now, so
    // a talent saved there a moment ago is found too.
    relationships->completeIdentity = [known = std::weak_ptr<DirectoryStandIn>(directory)](
                                          const QJsonObject &identity) {
        const std::shared_ptr<DirectoryStandIn> people = known.lock();
        const QJsonObject *contact
            = people ? people->legacyContact(identity.value(QStringLiteral("contact_id")).toString()) : nullptr;
        return contact && !contact->contains(QStringLiteral("archived_at")) ? demoRelDirectoryPerson(*contact)
                                                                            : demoRelCompleteIdentity(identity);
    };
    // A Story developed from a lead is the desk's own new Story.
    relationships->developStory = [desk = std::weak_ptr<EditorialDeskStandIn>(demoEditorialDeskStandIn())](
                                      const QJsonObject &payload, const QString &caller) -> QString {
        const std::shared_ptr<EditorialDeskStandIn> stories = desk.lock();
        if (!stories)
            return procedure_kit::newId();
        QJsonObject fields = payload;
        fields.remove(QStringLiteral("id"));
        fields.remove(QStringLiteral("revision"));
        QJsonObject receipt;
        if (applyEditorialStoryAction(*stories, caller, QStringLiteral("story_create"), fields, receipt))
            return {};
        return receipt.value(QStringLiteral("story_id")).toString();
    };
    // Every lead has its discussion: a new one becomes a record the
    // conversations know (installed after this, so looked up when called).
    relationships->opportunityCreated = [](const QJsonObject &lead) {
        if (const std::shared_ptr<CommunicationsStandIn> conversations = demoCommunicationsStandIn())
            addDemoLeadDiscussion(*conversations, lead);
    };
    auto *rest = backend.service<RestService>();
    const bool kept = rest && procedure_kit::hasKeptArea(*rest, QString::fromLatin1(RelationshipsStandIn::kKeptAreaName));
    if (!kept)
        seedDemoRelationships(*relationships);
    RelationshipsStandIn::install(backend, relationships);
    g_demoRelationships = relationships;
}

} // namespace orvo::localbackend::demo
