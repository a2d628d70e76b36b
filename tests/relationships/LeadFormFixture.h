#pragma once

#include "RelationshipStateFixture.h"

#include "platform/json/UuidText.h"
#include "relationships/leads/TovelNewOpportunity.h"
#include "relationships/leads/TovelOpportunityEditor.h"

#include <QJsonArray>

namespace orvo::test {

inline const QString kLeadNouveau = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000b2");
inline const QString kLeadOldHouse = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000b3");
inline const QString kLeadAna = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000d1");
inline const QString kLeadBen = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000d2");
inline const QString kLeadCara = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000d4");
inline const QString kLeadTalent = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000e1");
inline const QString kLeadRui = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000e2");
inline const QString kLeadCleoContact = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000e3");
inline const QString kLeadIssue = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000f1");

// The kind follows from the contact: without one the person is "manual" and has no contact_id key,
// with one it is "directory" and carries the id.
inline QJsonObject leadFormPerson(const char *name, const QString &contact = {})
{
    QJsonObject person{{"state", "available"}, {"kind", contact.isEmpty() ? "manual" : "directory"}, {"name", name}};
    if (!contact.isEmpty())
        person.insert(QStringLiteral("contact_id"), contact);
    return person;
}

// The identity inside is manual, since no contact is passed on. The revision matters to the tests:
// a chosen contact's revision turns up as contact_revision in the payload.
inline QJsonObject leadFormLink(const QString &id, const QString &brand, const char *name, int revision,
                                bool ended = false)
{
    return {{"id", id},         {"brand_id", brand},    {"kind", "contact"},      {"association", "works_for"},
            {"role_title", ""}, {"scope", ""},          {"provenance", "operator"}, {"revision", revision},
            {"ended", ended},   {"identity", leadFormPerson(name)}};
}

// The relationship store over the stand-in, with the brands, contacts, talent
// and Issue the lead forms choose among: "Maison Verrier" (a brand
// relationship, one contact), "Nouveau" (no relationship, two live contacts),
// an archived "Old House", the talent "Cleo" with one representative.
class LeadFormTest : public RelationshipStateTest
{
public:
    void SetUp() override
    {
        // The base must run first: brands and relationships are appended to its rows below, while
        // issues, associations and representatives are assigned whole.
        RelationshipStateTest::SetUp();
        data->issues = {{{"id", kLeadIssue}, {"name", "Spring"}, {"revision", 1}, {"archived", false}}};
        // The website has a path so that a test can see the suggestion cut it down to the host.
        data->brands.append({{"id", kLeadNouveau}, {"name", "Nouveau"}, {"website", "https://nouveau.example/shop"},
                             {"revision", 1}, {"archived", false}});
        data->brands.append({{"id", kLeadOldHouse}, {"name", "Old House"}, {"revision", 1}, {"archived", true}});
        // The revisions 3, 5 and 7 differ so that a payload shows whose contact it took. The ended
        // link gives "Nouveau" three links but two candidates.
        data->associations = {leadFormLink(kLeadAna, kLeadNouveau, "Ana", 3), leadFormLink(kLeadBen, kLeadNouveau, "Ben", 5),
                              leadFormLink(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000d3"), kLeadNouveau, "Gone", 1, true),
                              leadFormLink(kLeadCara, kStateBrand, "Cara", 7)};
        data->relationships.append({{"id", kLeadTalent}, {"kind", "talent"}, {"archived", false}, {"classification", ""},
                                    {"revision", 1}, {"identity", leadFormPerson("Cleo", kLeadCleoContact)}});
        data->representatives = {{{"id", kLeadRui}, {"relationship_id", kLeadTalent}, {"capacity", "agent"}, {"scope", ""},
                                  {"provenance", "operator"}, {"revision", 2}, {"ended", false},
                                  {"identity", leadFormPerson("Rui")}}};
    }

    // The version goes into the data before loading, then is compared with what the store took,
    // nullopt included. Callers assert the result, as a failed load returns false.
    bool loadedAt(std::optional<int> version)
    {
        data->leadControlsVersion = version;
        return loaded() && store->data()->leadControlsVersion == version;
    }

    // Lower case, because payload ids are compared as text.
    QString actor() const { return lowerUuidText(store->data()->access.actorId); }

    // The callbacks capture this, so a form must not outlive the fixture.
    std::unique_ptr<TovelNewOpportunity> form(const char *kind = "brand")
    {
        NewOpportunityDesk desk;
        desk.owners = {{store->data()->access.actorId, QStringLiteral("Demo Operator")},
                       {QUuid(QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000a9")), QStringLiteral("Lena Maria Ost")}};
        desk.issueFilter = issueFilter;
        // The explicit return type hands out the member itself, not a copy, so a test may fill
        // identities after the form is made.
        desk.identities = [this]() -> const QList<EditorialIdentity> & { return identities; };
        desk.clearIdentitySearch = [this] {
            ++searchCleared;
            identities.clear();
        };
        auto made = std::make_unique<TovelNewOpportunity>(
            *store, desk, QString::fromLatin1(kind), [this](QUuid id) { completed.append(id); },
            [this] { ++cancelled; });
        made->prepare();
        return made;
    }

    // Returns a copy that a test may change without touching the store, or nullopt for an unknown
    // id.
    std::optional<TovelOpportunity> lead(const QString &id) const
    {
        for (const TovelOpportunity &o : store->data()->opportunities)
            if (o.id == QUuid(id))
                return o;
        return std::nullopt;
    }
    std::optional<TovelContinuingRelationship> relationship(const QString &id) const
    {
        for (const TovelContinuingRelationship &r : store->data()->relationships)
            if (r.id == QUuid(id))
                return r;
        return std::nullopt;
    }

    // Copied into the desk when form() runs, so set it before that call.
    std::optional<QUuid> issueFilter;
    QList<EditorialIdentity> identities;
    int searchCleared = 0;
    QList<QUuid> completed;
    int cancelled = 0;
};

} // namespace orvo::test
