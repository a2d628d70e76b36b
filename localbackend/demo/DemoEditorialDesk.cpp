// The demo's editorial desk: two Issues (the same as the relationship
// workspace's), a shortlist for each with picks by the team, Stories with
// candidates, the city list and the people the desk's forms find.
#include "localbackend/LocalBackend.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/storage/StorageService.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonArray>
#include <QStringList>

#include <iterator>

namespace orvo::localbackend::demo {

namespace {

using demo_directory_detail::stableId;

// Each place that needs an id derives it again from the same text. The spelling is therefore the
// link between rows: desk/reference/ plus a key ties a shortlist entry to its candidates, and a
// prefix or key changed in one place cuts that tie without an error.
QString demoDeskId(const QString &what)
{
    return procedure_kit::lowerUuid(stableId(what));
}

// One table row feeds a shortlist entry, a directory identity and, for some, a candidate. Name,
// role and city are read as UTF-8 and may hold accents; key and discipline are read as Latin-1, so
// they have to stay plain ASCII.
struct DemoDeskPerson
{
    // Part of the entry, reference, contact and member ids, so it has to be unique across both
    // tables below.
    const char *key;
    const char *name;
    const char *role;
    const char *city;
    const char *discipline;
    // True gives the identity a member_id besides its contact_id.
    bool member;
};

// The order counts: the first two rows are picked by index for candidates, and a row's place
// decides its Issue.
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

// The rest of the team the editors consider: enough people that the
// shortlists fill the desk.
constexpr DemoDeskPerson kDemoDeskTeam[] = {
    {"oskar", "Oskar Brenner", "Photographer", "Berlin", "photographer", false},
    {"sahar", "Sahar Rostami", "Stylist", "London", "stylist", true},
    {"mei", "Mei Lin Zhou", "Set designer", "Paris", "set_designer", false},
    {"theo", "Théo Garnier", "Photographer", "Lyon", "photographer", false},
    {"ada", "Ada Nwosu", "Writer", "Lagos", "writer", true},
    {"jonas", "Jonas Vik", "Art director", "Oslo", "art_director", false},
    {"carmen", "Carmen Ruiz", "Hair and make-up", "Barcelona", "hmu_artist", false},
    {"hugo", "Hugo Lambert", "Model", "Antwerp", "model", true},
    {"ilse", "Ilse de Vries", "Designer", "Amsterdam", "designer", false},
    {"rafael", "Rafael Costa", "Photographer", "São Paulo", "photographer", false},
    {"sun", "Sun-hee Park", "Stylist", "Seoul", "stylist", true},
    {"elena", "Elena Moretti", "Writer", "Rome", "writer", false},
};

// Entries, candidates, the directory and the member list all build on this, so a person carries
// the same data in each. member_id is left out, not set to null, for those who are not members.
QJsonObject demoDeskIdentity(const DemoDeskPerson &person)
{
    QJsonObject identity{{QStringLiteral("state"), QStringLiteral("available")},
                         {QStringLiteral("kind"), QStringLiteral("directory")},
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

// A catalogue of some thousands of cities, as the hosted list has: the main
// cities of the desk's countries, then towns named from syllables, each
// under a slug of its own (name and country).
QList<QJsonObject> buildDemoDeskCityCatalogue()
{
    // These 30 rows come first in the list and the first four are treated apart below, so a
    // reorder changes slugs.
    static constexpr const char *kMainCities[][2] = {
        {"Paris", "FR"},     {"London", "GB"},    {"Milan", "IT"},      {"Tokyo", "JP"},   {"Stockholm", "SE"},
        {"Madrid", "ES"},    {"Berlin", "DE"},    {"Oslo", "NO"},       {"Lisbon", "PT"},  {"New York", "US"},
        {"Los Angeles", "US"}, {"Copenhagen", "DK"}, {"Amsterdam", "NL"}, {"Antwerp", "BE"}, {"Vienna", "AT"},
        {"Zürich", "CH"},    {"Seoul", "KR"},     {"Lagos", "NG"},      {"São Paulo", "BR"}, {"Mexico City", "MX"},
        {"Lyon", "FR"},      {"Marseille", "FR"}, {"Rome", "IT"},       {"Florence", "IT"}, {"Barcelona", "ES"},
        {"Munich", "DE"},    {"Hamburg", "DE"},   {"Manchester", "GB"}, {"Glasgow", "GB"}, {"Kyoto", "JP"},
    };
    // 20 starts times 20 ends times 6 copies makes 2400 towns, or 2430 rows with the main cities.
    static constexpr const char *kStarts[] = {"Val", "Bren", "Mar", "Ost", "Lin", "Cor", "Sal", "Ter", "Alt", "Ros",
                                              "Fen", "Dor", "Kal", "Mir", "Tor", "Bel", "Stav", "Lau", "Nor", "Ves"};
    static constexpr const char *kEnds[] = {"mont", "haven", "berg", "ford", "ville", "stad", "dal", "wick", "ona",
                                            "ento", "holm", "field", "ac", "burg", "minde", "sund", "era", "ley",
                                            "o", "is"};
    static constexpr const char *kCountries[] = {"FR", "GB", "IT", "JP", "SE", "ES", "DE", "NO", "PT", "US",
                                                 "DK", "NL", "BE", "AT", "CH"};
    // Lower-cases the name, turns spaces into hyphens and adds the country: New York in US becomes
    // new-york-us. Accents stay, so Zürich becomes zürich-ch. The country suffix keeps equal names
    // in two countries apart.
    const auto city = [](const QString &name, const QString &country) {
        QString slug = name.toLower();
        slug.replace(QLatin1Char(' '), QLatin1Char('-'));
        return QJsonObject{{QStringLiteral("slug"), slug + QLatin1Char('-') + country.toLower()},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("country_code"), country}};
    };
    QList<QJsonObject> out;
    for (const auto &main : kMainCities) {
        // The desk's first cities keep their plain slugs.
        QJsonObject row = city(QString::fromUtf8(main[0]), QString::fromLatin1(main[1]));
        // out.size() is the row's index here: Paris, London, Milan and Tokyo get slugs such as
        // paris, while Stockholm, the fifth, keeps stockholm-se. The plain slug skips the hyphen
        // step, so a name with a space among the first four would keep that space.
        if (out.size() < 4)
            row.insert(QStringLiteral("slug"), QString::fromUtf8(main[0]).toLower());
        out.append(row);
    }
    int index = 0;
    for (const char *start : kStarts) {
        for (const char *end : kEnds) {
            for (int copy = 0; copy < 6; ++copy, ++index) {
                // The index runs on across all three loops. 0 to 5 puts Valmont in FR, Upper
                // Valmont in GB, Lower Valmont in IT, then JP, SE and ES; Valhaven goes on with DE
                // at 6, and 15 wraps round to FR.
                const QString country = QString::fromLatin1(kCountries[index % std::size(kCountries)]);
                // The list has one item for each copy number, with an empty one at 0 to keep the
                // places aligned. at() needs an index inside the list, so a higher copy count
                // needs more prefixes.
                const QString prefix = copy == 0 ? QString() : QStringList{QString(), QStringLiteral("Upper "),
                    QStringLiteral("Lower "), QStringLiteral("North "), QStringLiteral("South "),
                    QStringLiteral("Port ")}.at(copy);
                out.append(city(prefix + QLatin1String(start) + QLatin1String(end), country));
            }
        }
    }
    return out;
}

// Some two and a half thousand rows, the same every install: built once.
QList<QJsonObject> demoDeskCityCatalogue()
{
    // The static is initialised on the first call only. Callers get an implicitly shared QList:
    // handing it out copies no rows, and a caller that changes its list detaches and leaves this
    // one as it was.
    static const QList<QJsonObject> catalogue = buildDemoDeskCityCatalogue();
    return catalogue;
}

// The key names the entry and its reference while the person fills the rest. The callers pass the
// person's own key, which lets demoDeskCandidate arrive at the same reference_id.
QJsonObject demoDeskEntry(const QString &key, const QString &issue, const DemoDeskPerson &person)
{
    return {{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/entry/") + key)},
            {QStringLiteral("issue_id"), issue},
            {QStringLiteral("revision"), 1},
            {QStringLiteral("archived"), false},
            {QStringLiteral("discipline"), QString::fromLatin1(person.discipline)},
            {QStringLiteral("identity"), demoDeskIdentity(person)},
            // Suggested by the demo's editor, never by the person themselves.
            {QStringLiteral("suggested_name"), QString::fromLatin1(kOperatorName)},
            {QStringLiteral("reference_id"), demoDeskId(QStringLiteral("desk/reference/") + key)}};
}

// Only the fields that differ between the demo's Stories are parameters. The board's seed copies
// one of these objects for its own Stories, so a field added here reaches them as well.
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
            // The service says of each Story whether it can be commissioned: the demo's can.
            {QStringLiteral("commissioning_available"), true},
            {QStringLiteral("created_at"), created}};
}

// A person weighed for a Story in their own discipline, not yet chosen.
QJsonObject demoDeskCandidate(const QString &story, const DemoDeskPerson &person)
{
    // The candidate id joins Story and person, so one person can stand in two Stories under two
    // ids, while reference_id depends on the person alone and shows that both are the same.
    const QString key = QLatin1String(person.key);
    return {{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/candidate/") + story + QLatin1Char('-') + key)},
            {QStringLiteral("story_id"), demoDeskId(QStringLiteral("desk/story/") + story)},
            {QStringLiteral("reference_id"), demoDeskId(QStringLiteral("desk/reference/") + key)},
            {QStringLiteral("role_key"), QString::fromLatin1(person.discipline)},
            {QStringLiteral("consideration"), QStringLiteral("considering")},
            {QStringLiteral("selected"), false},
            {QStringLiteral("removed"), false},
            {QStringLiteral("revision"), 1},
            {QStringLiteral("identity"), demoDeskIdentity(person)}};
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
        // A closed Issue, listed once archived Issues are shown.
        {{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/issue/winter"))},
         {QStringLiteral("name"), QStringLiteral("Winter 2026")},
         {QStringLiteral("revision"), 3}, {QStringLiteral("archived"), true}},
    };
    int n = 0;
    for (const DemoDeskPerson &person : kDemoDeskPeople) {
        // n counts from 0, so rows 2, 5 and 8 go to summer: seven of the ten people land in spring
        // and three in summer.
        const QString issue = n % 3 == 2 ? summer : spring;
        s.entries.append(demoDeskEntry(QLatin1String(person.key), issue, person));
        ++n;
    }
    n = 0;
    for (const DemoDeskPerson &person : kDemoDeskTeam) {
        // Counted afresh for the second table: rows 3, 7 and 11 go to summer, the other nine to
        // spring. With the typed entry below, spring gets 17 entries and summer 6.
        const QString issue = n % 4 == 3 ? summer : spring;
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
                      {QStringLiteral("suggested_name"), QString::fromLatin1(kOperatorName)},
                      {QStringLiteral("reference_id"), demoDeskId(QStringLiteral("desk/reference/lena-typed"))}});
    // Colleagues favour the first photographer (one of them has left the
    // team) and the writer.
    const auto colleaguePick = [](const char *name, bool active = true) {
        QJsonObject pick{{QStringLiteral("starred"), true}, {QStringLiteral("revision"), 1},
                         {QStringLiteral("name"), QString::fromUtf8(name)}};
        // The key is written only for the colleague who has left; for the others it is absent, not
        // true.
        if (!active)
            pick.insert(QStringLiteral("active"), false);
        return pick;
    };
    // Keyed first by entry, then by colleague. The colleague who starred both entries has the same
    // id in each, so the two stars belong to one person.
    s.picks.insert(demoDeskId(QStringLiteral("desk/entry/ines")),
                   QJsonObject{{demoDeskId(QStringLiteral("desk/colleague/rhea")), colleaguePick("Rhea Vance")},
                               {demoDeskId(QStringLiteral("desk/colleague/oskar")), colleaguePick("Oskar Berg")},
                               {demoDeskId(QStringLiteral("desk/colleague/mina")), colleaguePick("Mina Sato")},
                               {demoDeskId(QStringLiteral("desk/colleague/jules")), colleaguePick("Jules Park", false)}});
    s.picks.insert(demoDeskId(QStringLiteral("desk/entry/noor")),
                   QJsonObject{{demoDeskId(QStringLiteral("desk/colleague/mina")), colleaguePick("Mina Sato")}});
    // An agency and a trip show in the rows' detail and location.
    for (QJsonObject &entry : s.entries) {
        // Runs after the entries are in and finds its rows by id. The set designer gets
        // current_city Paris beside the identity, whose own city stays Tokyo.
        const QString id = entry.value(QStringLiteral("id")).toString();
        if (id == demoDeskId(QStringLiteral("desk/entry/amara")))
            entry.insert(QStringLiteral("agency_label"), QStringLiteral("Northway Models"));
        if (id == demoDeskId(QStringLiteral("desk/entry/kenji")))
            entry.insert(QStringLiteral("current_city"), QStringLiteral("Paris"));
    }
    // coast has to stay first: the board's seed copies the first Story as its template. The list
    // is assigned, not appended to, so the board's Stories would be lost if they were added before
    // this.
    s.stories = {
        demoDeskStory(QStringLiteral("coast"), QStringLiteral("The Northern Coast"), spring, QStringLiteral("planning"),
                      QStringLiteral("2026-11-02T09:00:00Z")),
        demoDeskStory(QStringLiteral("ateliers"), QStringLiteral("Inside the Ateliers"), spring,
                      QStringLiteral("production"), QStringLiteral("2026-11-10T09:00:00Z")),
        demoDeskStory(QStringLiteral("night"), QStringLiteral("City at Night"), summer, QStringLiteral("planning"),
                      QStringLiteral("2026-12-01T09:00:00Z")),
        demoDeskStory(QStringLiteral("harbour"), QStringLiteral("Harbour Light"), spring, QStringLiteral("planning"),
                      QStringLiteral("2026-12-03T09:00:00Z")),
        demoDeskStory(QStringLiteral("studio"), QStringLiteral("Black&White Studio"), spring, QStringLiteral("production"),
                      QStringLiteral("2026-12-05T09:00:00Z")),
        demoDeskStory(QStringLiteral("dunes"), QStringLiteral("Between the Dunes"), summer, QStringLiteral("planning"),
                      QStringLiteral("2026-12-08T09:00:00Z")),
    };
    // Two rows are written out in full, since demoDeskCandidate yields only unselected people
    // still being considered. The first has the photographer confirmed and selected for coast,
    // with ids in the helper's scheme. The typed set designer's reference belongs to no shortlist
    // entry.
    s.candidates = {
        {{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/candidate/coast-ines"))},
         {QStringLiteral("story_id"), demoDeskId(QStringLiteral("desk/story/coast"))},
         {QStringLiteral("reference_id"), demoDeskId(QStringLiteral("desk/reference/ines"))},
         {QStringLiteral("role_key"), QStringLiteral("photographer")},
         {QStringLiteral("consideration"), QStringLiteral("confirmed")},
         {QStringLiteral("selected"), true},
         {QStringLiteral("removed"), false},
         {QStringLiteral("revision"), 1},
         {QStringLiteral("identity"), demoDeskIdentity(kDemoDeskPeople[0])}},
        // The stylist is weighed for two Stories: the inspector lists both.
        demoDeskCandidate(QStringLiteral("ateliers"), kDemoDeskPeople[1]),
        demoDeskCandidate(QStringLiteral("coast"), kDemoDeskPeople[1]),
        // A set designer typed by hand: the booking review offers to save them in the Directory.
        {{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/candidate/harbour-sol"))},
         {QStringLiteral("story_id"), demoDeskId(QStringLiteral("desk/story/harbour"))},
         {QStringLiteral("reference_id"), demoDeskId(QStringLiteral("desk/reference/sol-typed"))},
         {QStringLiteral("role_key"), QStringLiteral("set_designer")},
         {QStringLiteral("consideration"), QStringLiteral("preferred")},
         {QStringLiteral("selected"), true},
         {QStringLiteral("removed"), false},
         {QStringLiteral("revision"), 1},
         {QStringLiteral("identity"),
          QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                      {QStringLiteral("kind"), QStringLiteral("manual")},
                      {QStringLiteral("name"), QStringLiteral("Sol Ferreira")},
                      {QStringLiteral("instagram"), QStringLiteral("sol.writes")},
                      {QStringLiteral("email"), QStringLiteral("sol@ferreira.example")},
                      {QStringLiteral("reference_revision"), 1}}}},
    };
    // Names with "&" show as typed in every menu and button they reach.
    s.owners = {{{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/owner/demo"))},
                 {QStringLiteral("name"), QString::fromLatin1(kOperatorName)}},
                {{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/owner/features"))},
                 {QStringLiteral("name"), QStringLiteral("Features & Picture Desk")}}};
    // The portfolio slot on the board derives its format_id from this same text.
    s.formats = {{{QStringLiteral("id"), demoDeskId(QStringLiteral("desk/format/portfolio"))},
                  {QStringLiteral("name"), QStringLiteral("Portfolio")},
                  {QStringLiteral("revision"), 1}}};
    s.cities = demoDeskCityCatalogue();
    // The counterpart of the typed shortlist entry: name, city and Instagram handle are the same,
    // yet only this one has a contact_id and an e-mail address. Change them together, or the two
    // no longer describe one person.
    s.directoryPeople.append(QJsonObject{{QStringLiteral("state"), QStringLiteral("available")},
                                         {QStringLiteral("kind"), QStringLiteral("directory")},
                                         {QStringLiteral("contact_id"), demoDeskId(QStringLiteral("desk/contact/lena"))},
                                         {QStringLiteral("name"), QStringLiteral("Lena Brandt")},
                                         {QStringLiteral("email"), QStringLiteral("lena@brandt-studio.example")},
                                         {QStringLiteral("instagram"), QStringLiteral("lena.frames")},
                                         {QStringLiteral("city"), QStringLiteral("Lisbon")},
                                         {QStringLiteral("in_directory"), true},
                                         {QStringLiteral("reference_revision"), 1}});
    // With the row above and the loop below, this adds 23 people to the directory: 1, these 12 and
    // then 10.
    for (const DemoDeskPerson &person : kDemoDeskTeam)
        s.directoryPeople.append(demoDeskIdentity(person));
    for (const DemoDeskPerson &person : kDemoDeskPeople) {
        s.directoryPeople.append(demoDeskIdentity(person));
        // The member network finds linked people again: the search shows them once.
        if (person.member) {
            // The copy becomes a network row by its kind and loses contact_id. member_id stays and
            // equals the one on the directory row, so the two can still be recognised as one
            // person.
            QJsonObject member = demoDeskIdentity(person);
            member.insert(QStringLiteral("kind"), QStringLiteral("member"));
            member.remove(QStringLiteral("contact_id"));
            s.members.append(member);
        }
    }
}

} // namespace

// Gives the first table's four members a detail record in the directory and, where storage exists,
// a portrait. It works from the table alone, so it does not need the desk to be installed.
void addEditorialDeskMembers(LocalBackend &backend, DirectoryStandIn &directory)
{
    auto *storage = backend.service<StorageService>();
    const QString bucket = QStringLiteral("orvo-demo-portraits");
    quint32 seed = 7;
    for (const DemoDeskPerson &person : kDemoDeskPeople) {
        if (!person.member)
            continue;
        // The same text as in demoDeskIdentity, so the member_id on a shortlist row leads to this
        // record.
        const QString memberId = demoDeskId(QStringLiteral("desk/member/") + QLatin1String(person.key));
        QJsonObject detail{{QStringLiteral("member_id"), memberId},
                           {QStringLiteral("display_name"), QString::fromUtf8(person.name)},
                           {QStringLiteral("primary_city"), QString::fromUtf8(person.city)},
                           {QStringLiteral("role_title"), QString::fromUtf8(person.role)},
                           {QStringLiteral("pending_active_upgrade"), false},
                           {QStringLiteral("tenant_is_vip"), false},
                           {QStringLiteral("social_consent"), false}};
        // Without storage the member still gets a record, just with no avatar_url.
        if (storage) {
            const QString path = QStringLiteral("members/%1.png").arg(memberId);
            // The seed moves on only when a portrait is stored, so the four members take 7, 8, 9
            // and 10. The product is unsigned and wraps on overflow, and because the factor is odd
            // the four results differ.
            storage->putObject(bucket, path, demo_directory_detail::portrait(seed++ * 2246822519u), "image/png");
            // The address is built from the same bucket and path as the upload; change one and the
            // other has to follow.
            detail.insert(QStringLiteral("avatar_url"),
                          backend.url(QStringLiteral("/storage/v1/object/public/") + bucket + u'/' + path).toString());
        }
        directory.memberDetails.insert(memberId, detail);
    }
}

namespace {

// Returned by reference so that the installer can assign to it. The pointer is weak, so the slot
// by itself keeps no desk alive after its last owner lets go.
std::weak_ptr<EditorialDeskStandIn> &demoDeskStandInSlot()
{
    static std::weak_ptr<EditorialDeskStandIn> slot;
    return slot;
}

} // namespace

std::shared_ptr<EditorialDeskStandIn> demoEditorialDeskStandIn()
{
    // Null before the first install and again once the desk is gone, so callers have to check.
    return demoDeskStandInSlot().lock();
}

void installEditorialDesk(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    auto desk = std::make_shared<EditorialDeskStandIn>(tenantId());
    // Has to be known before seeding: with a kept area the desk is handed on unseeded, so demo
    // rows are not mixed with the kept ones.
    const bool kept = procedure_kit::hasKeptArea(*rest, QString::fromLatin1(EditorialDeskStandIn::kKeptAreaName));
    if (!kept) {
        // The desk goes before the board, which takes the desk's first Story as its template and
        // marks the cover among its Stories.
        seedDemoEditorialDesk(*desk);
        seedDemoEditorialBoard(*desk);
        seedDemoStorySheet(*desk);
    }
    // Set for a kept desk too, and before install, so code that asks for the desk meanwhile finds
    // it. The slot holds one desk: the latest install wins.
    demoDeskStandInSlot() = desk;
    EditorialDeskStandIn::install(backend, desk);
}

} // namespace orvo::localbackend::demo
