// The demo's editorial desk: two Issues (the same as the relationship
// workspace's), a shortlist for each with picks by the team, Stories with
// candidates, the city list and the people the desk's forms find.
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>

namespace orvo::localbackend::demo {

namespace {

using demo_directory_detail::stableId;

QString demoDeskId(const QString &what)
{
    return procedure_kit::lowerUuid(stableId(what));
}

struct DemoDeskPerson
{
    const char *key;
    const char *name;
    const char *role;
    const char *city;
    const char *discipline;
    bool member;
};

constexpr DemoDeskPerson kDemoDeskPeople[] = {
    {"ines", "Inès Marchetti", "Photographer", "Paris", "photographer", true},
    {"tobias", "Tobias Lindqvist", "Stylist", "Stockholm", "stylist", false},
    {"amara", "Amara Okafor", "Model", "London", "model", true},
    {"kenji", "Kenji Aramaki", "Set designer", "Tokyo", "set_designer", false},
    {"lucia", "Lucía Ferrer", "Hair and make-up", "Madrid", "hmu_artist", false},
    {"noor", "Noor Haddad", "Writer", "Berlin", "writer", true},
    {"felix", "Félix Aubert", "Art director", "Paris", "art_director", false},
    {"maren", "Maren Solberg", "Photographer", "Oslo", "photographer", false},
    {"dario", "Dario Conti", "Designer", "Milan", "designer", true},
    {"yara", "Yara Mendes", "Choreographer", "Lisbon", "choreographer", false},
};

QJsonObject demoDeskIdentity(const DemoDeskPerson &person)
{
    QJsonObject identity{{QStringLiteral("state"), QStringLiteral("available")},
                         {QStringLiteral("kind"), person.member ? QStringLiteral("member") : QStringLiteral("contact")},
                         {QStringLiteral("contact_id"), demoDeskId(QStringLiteral("desk/contact/") + QLatin1String(person.key))},
                         {QStringLiteral("name"), QString::fromUtf8(person.name)},
                         {QStringLiteral("city"), QString::fromUtf8(person.city)},
                         {QStringLiteral("role"), QString::fromUtf8(person.role)},
                         {QStringLiteral("disciplines"), QJsonArray{QString::fromLatin1(person.discipline)}},
                         {QStringLiteral("in_directory"), true},
                         {QStringLiteral("reference_revision"), 1}};
    if (person.member)
        identity.insert(QStringLiteral("member_id"), demoDeskId(QStringLiteral("desk/member/") + QLatin1String(person.key)));
    return identity;
}

QJsonObject demoDeskEntry(const QString &key, const QString &issue, const DemoDeskPerson &person)
{
    return {{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/entry/") + key)},
            {QStringLiteral("issue_id"), issue},
            {QStringLiteral("revision"), 1},
            {QStringLiteral("archived"), false},
            {QStringLiteral("discipline"), QString::fromLatin1(person.discipline)},
            {QStringLiteral("identity"), demoDeskIdentity(person)},
            {QStringLiteral("suggested_name"), QString::fromUtf8(person.name)},
            {QStringLiteral("reference_id"), demoDeskId(QStringLiteral("desk/reference/") + key)}};
}

QJsonObject demoDeskStory(const QString &key, const QString &title, const QString &issue, const QString &stage,
                          const QString &created)
{
    return {{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/story/") + key)},
            {QStringLiteral("tenant_id"), QString::fromLatin1(kTenantIdText)},
            {QStringLiteral("title"), title},
            {QStringLiteral("concept"), QString()},
            {QStringLiteral("owner_id"), demoDeskId(QStringLiteral("desk/owner/demo"))},
            {QStringLiteral("owner_name"), QString::fromLatin1(kOperatorName)},
            {QStringLiteral("owner_eligible"), true},
            {QStringLiteral("issue_id"), issue},
            {QStringLiteral("stage"), stage},
            {QStringLiteral("archived"), false},
            {QStringLiteral("revision"), 1},
            {QStringLiteral("created_at"), created}};
}

void seedDemoEditorialDesk(EditorialDeskStandIn &s)
{
    s.actorName = QString::fromLatin1(kOperatorName);
    // The relationship workspace names the same Issues.
    const QString spring = demoDeskId(QStringLiteral("relationships/issue/spring"));
    const QString summer = demoDeskId(QStringLiteral("relationships/issue/summer"));
    s.issues = {
        {{QStringLiteral("id"), spring}, {QStringLiteral("name"), QStringLiteral("Spring 2027")},
         {QStringLiteral("revision"), 1}, {QStringLiteral("archived"), false}},
        {{QStringLiteral("id"), summer}, {QStringLiteral("name"), QStringLiteral("Summer 2027")},
         {QStringLiteral("revision"), 1}, {QStringLiteral("archived"), false}},
    };
    int n = 0;
    for (const DemoDeskPerson &person : kDemoDeskPeople) {
        const QString issue = n % 3 == 2 ? summer : spring;
        s.entries.append(demoDeskEntry(QLatin1String(person.key), issue, person));
        ++n;
    }
    // One person typed by hand, to save in the Directory (the candidate check
    // finds the Directory's "Lena Brandt").
    s.entries.append({{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/entry/lena-typed"))},
                      {QStringLiteral("issue_id"), spring},
                      {QStringLiteral("revision"), 1},
                      {QStringLiteral("archived"), false},
                      {QStringLiteral("discipline"), QStringLiteral("photographer")},
                      {QStringLiteral("identity"),
                       QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                   {QStringLiteral("kind"), QStringLiteral("manual")},
                                   {QStringLiteral("name"), QStringLiteral("Lena Brandt")},
                                   {QStringLiteral("city"), QStringLiteral("Lisbon")},
                                   {QStringLiteral("instagram"), QStringLiteral("lena.frames")},
                                   {QStringLiteral("disciplines"), QJsonArray{QStringLiteral("photographer")}},
                                   {QStringLiteral("reference_revision"), 1}}},
                      {QStringLiteral("suggested_name"), QStringLiteral("Lena Brandt")},
                      {QStringLiteral("reference_id"), demoDeskId(QStringLiteral("desk/reference/lena-typed"))}});
    // Two colleagues favour the first photographer.
    s.picks.insert(demoDeskId(QStringLiteral("desk/entry/ines")),
                   QJsonObject{{demoDeskId(QStringLiteral("desk/colleague/rhea")),
                                QJsonObject{{QStringLiteral("starred"), true}, {QStringLiteral("revision"), 1},
                                            {QStringLiteral("name"), QStringLiteral("Rhea Vance")}}}});
    s.stories = {
        demoDeskStory(QStringLiteral("coast"), QStringLiteral("The Northern Coast"), spring, QStringLiteral("planning"),
                      QStringLiteral("2026-11-02T09:00:00Z")),
        demoDeskStory(QStringLiteral("ateliers"), QStringLiteral("Inside the Ateliers"), spring,
                      QStringLiteral("production"), QStringLiteral("2026-11-10T09:00:00Z")),
        demoDeskStory(QStringLiteral("night"), QStringLiteral("City at Night"), summer, QStringLiteral("planning"),
                      QStringLiteral("2026-12-01T09:00:00Z")),
    };
    s.candidates = {
        {{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/candidate/coast-ines"))},
         {QStringLiteral("story_id"), demoDeskId(QStringLiteral("desk/story/coast"))},
         {QStringLiteral("reference_id"), demoDeskId(QStringLiteral("desk/reference/ines"))},
         {QStringLiteral("role_key"), QStringLiteral("photographer")},
         {QStringLiteral("consideration"), QStringLiteral("Shot the coast series last year.")},
         {QStringLiteral("selected"), true},
         {QStringLiteral("removed"), false},
         {QStringLiteral("revision"), 1},
         {QStringLiteral("identity"), demoDeskIdentity(kDemoDeskPeople[0])}},
    };
    s.owners = {{{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/owner/demo"))},
                 {QStringLiteral("name"), QString::fromLatin1(kOperatorName)}}};
    s.formats = {{{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/format/portfolio"))},
                  {QStringLiteral("name"), QStringLiteral("Portfolio")},
                  {QStringLiteral("revision"), 1}}};
    s.cities = {
        {{QStringLiteral("slug"), QStringLiteral("paris")}, {QStringLiteral("name"), QStringLiteral("Paris")},
         {QStringLiteral("country_code"), QStringLiteral("FR")}},
        {{QStringLiteral("slug"), QStringLiteral("london")}, {QStringLiteral("name"), QStringLiteral("London")},
         {QStringLiteral("country_code"), QStringLiteral("GB")}},
        {{QStringLiteral("slug"), QStringLiteral("milan")}, {QStringLiteral("name"), QStringLiteral("Milan")},
         {QStringLiteral("country_code"), QStringLiteral("IT")}},
        {{QStringLiteral("slug"), QStringLiteral("tokyo")}, {QStringLiteral("name"), QStringLiteral("Tokyo")},
         {QStringLiteral("country_code"), QStringLiteral("JP")}},
    };
    s.directoryPeople.append(QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                         {QStringLiteral("kind"), QStringLiteral("directory")},
                                         {QStringLiteral("contact_id"), demoDeskId(QStringLiteral("desk/contact/lena"))},
                                         {QStringLiteral("name"), QStringLiteral("Lena Brandt")},
                                         {QStringLiteral("email"), QStringLiteral("lena@brandt-studio.example")},
                                         {QStringLiteral("instagram"), QStringLiteral("lena.frames")},
                                         {QStringLiteral("city"), QStringLiteral("Lisbon")},
                                         {QStringLiteral("in_directory"), true},
                                         {QStringLiteral("reference_revision"), 1}});
    for (const DemoDeskPerson &person : kDemoDeskPeople) {
        s.directoryPeople.append(demoDeskIdentity(person));
        if (person.member)
            s.members.append(demoDeskIdentity(person));
    }
}

} // namespace

void installEditorialDesk(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    auto desk = std::make_shared<EditorialDeskStandIn>(tenantId());
    const bool kept = procedure_kit::hasKeptArea(*rest, QString::fromLatin1(EditorialDeskStandIn::kKeptAreaName));
    if (!kept)
        seedDemoEditorialDesk(*desk);
    EditorialDeskStandIn::install(backend, desk);
}

} // namespace orvo::localbackend::demo
