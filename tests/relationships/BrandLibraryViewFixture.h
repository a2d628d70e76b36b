#pragma once

// The brand library's widgets offscreen over the stand-in: two brands (one
// archived) beside two active ones, an agency with its people and talent, and
// Ines's contact panel on a window of its own.
#include "app/areas/BrandPanelBridge.h"
#include "directory/state/DirectoryStateTestSupport.h"

#include "editorial/EditorialService.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/views/brands/BrandOrganisationList.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"

#include <QJsonObject>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidget>

namespace orvo::test {

// Written in lower case without braces, the form QUuid::WithoutBraces gives the random ids, so
// fixed and random ids look alike in the JSON.
inline const QString kViewVerrier = QStringLiteral("0c000000-0000-4000-8000-000000000001");
inline const QString kViewAgency = QStringLiteral("0c000000-0000-4000-8000-000000000002");
inline const QString kViewContact = QStringLiteral("0c000000-0000-4000-8000-0000000000c1");

// An empty website leaves the key out of the row instead of storing an empty string.
inline QJsonObject viewOrganisation(const QString &id, const QString &name, bool archived = false, const QString &website = {})
{
    QJsonObject row{{"id", id}, {"name", name}, {"revision", 1}, {"archived", archived}};
    if (!website.isEmpty())
        row.insert(QStringLiteral("website"), website);
    return row;
}

inline QJsonObject viewPerson(const QString &name, const QString &contact = {})
{
    QJsonObject person{{"state", "available"}, {"kind", contact.isEmpty() ? "manual" : "directory"}, {"name", name},
                       {"email", name.section(QLatin1Char(' '), 0, 0).toLower() + QStringLiteral("@studio.test")},
                       {"role", "Press"}, {"in_directory", !contact.isEmpty()}};
    if (!contact.isEmpty())
        person.insert(QStringLiteral("contact_id"), contact);
    return person;
}

// Each call makes a fresh link id, so two links to one person stay separate records. The person's
// contact_id is repeated on the link itself, which keeps link and identity in agreement; a manual
// person leaves it out of both.
inline QJsonObject viewLink(const QString &organisation, const QString &association, const QString &role,
                     const QJsonObject &person)
{
    QJsonObject link{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"brand_id", organisation}, {"kind", "contact"},
                     {"association", association}, {"role_title", role}, {"scope", ""}, {"provenance", "operator"},
                     {"revision", 1}, {"ended", false}, {"identity", person}};
    if (person.contains(QStringLiteral("contact_id")))
        link.insert(QStringLiteral("contact_id"), person.value(QStringLiteral("contact_id")));
    return link;
}

// Ines's panel on a window of its own, the panel outliving its view.
struct PanelStage
{
    PanelStage(TovelRelationshipState &store, const EditorialIdentity &person)
        : panel({true, true, person, &store, {}, nullptr, {}, {}, {}, {}})
    {
        // The window is the parent of layout and view, so it deletes them and the raw view pointer
        // needs no delete.
        auto *layout = new QVBoxLayout(&window);
        view = new TovelContactBrandAssociationsView(&panel, {}, &window);
        layout->addWidget(view);
        window.show();
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // and its child view go while the panel they point to still exists.
    TovelContactBrandAssociations panel;
    QWidget window;
    TovelContactBrandAssociationsView *view = nullptr;
};

class BrandLibraryViewTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        data = std::make_shared<localbackend::RelationshipsStandIn>(directory->tenant());
        // The order is unsorted, with Atelier 10 ahead of Atelier 2, so a test can tell sorting
        // from seed order. Maison Verrier must stay at index 1, because the lines below and
        // several tests edit brands[1].
        data->brands = {viewOrganisation(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Atelier 10")),
                        viewOrganisation(kViewVerrier, QStringLiteral("Maison Verrier"), false, QStringLiteral("example.com")),
                        viewOrganisation(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Atelier 2"), false,
                                         QStringLiteral("https://atelier.example")),
                        viewOrganisation(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Orchard Row"), true)};
        data->brands[1].insert(QStringLiteral("annual_partner"), true);
        data->brands[1].insert(QStringLiteral("instagram"), QStringLiteral("maisonverrier"));
        data->agencies = {viewOrganisation(kViewAgency, QStringLiteral("Studio Meridian Talent"))};
        // One identity serves the agency's link, its contact record and the talent's agent, so all
        // three carry the same contact id.
        const QJsonObject agent = viewPerson(QStringLiteral("Mara Lindqvist"), QStringLiteral("0c000000-0000-4000-8000-0000000000c9"));
        data->associations = {viewLink(kViewVerrier, QStringLiteral("works_for"), QStringLiteral("Head of Communications"),
                                       viewPerson(QStringLiteral("Inès Marchetti"), kViewContact)),
                              viewLink(kViewVerrier, QStringLiteral("associated_with"), QString(),
                                       viewPerson(QStringLiteral("Priya Raman")))};
        data->agencyAssociations = {viewLink(kViewAgency, QStringLiteral("works_for"), QStringLiteral("Senior Agent"), agent),
                                    viewLink(kViewAgency, QStringLiteral("associated_with"), QString(),
                                             viewPerson(QStringLiteral("Kit Oyelaran"))),
                                    viewLink(kViewAgency, QStringLiteral("represented_by"), QString(),
                                             viewPerson(QStringLiteral("Inès Marchetti"), kViewContact))};
        data->agencyContacts = {{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"agency_id", kViewAgency},
                                 {"capacity", "agent"}, {"identity", agent}}};
        data->agencyTalent = {{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"agency_id", kViewAgency},
                               {"reference_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"capacity", "agent"},
                               {"identity", viewPerson(QStringLiteral("Ada Voss"))}, {"agent", agent}, {"revision", 1}}};
        data->completeIdentity = [](QJsonObject identity) {
            identity.insert(QStringLiteral("name"), QStringLiteral("Inès Marchetti"));
            return identity;
        };
        // Installed before the refresh, so that the refresh is answered from this seed.
        localbackend::RelationshipsStandIn::install(standIn.backend(), data);
        // relationships() dereferences this pointer, so it is checked first.
        ASSERT_TRUE(store->organisations());
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        // The tests press the new-brand button straight away, so setup ends only when the store
        // grants brand_create.
        ASSERT_TRUE(waitUntil([&] { return relationships().canPerform(QStringLiteral("brand_create")); }));
    }
    TovelRelationshipState &relationships()
    {
        // The cast is unchecked: it relies on organisations() being a RelationshipDirectoryStore.
        return static_cast<RelationshipDirectoryStore *>(store->organisations())->store();
    }
    EditorialIdentity ines() const
    {
        EditorialIdentity person;
        person.state = QStringLiteral("available");
        person.kind = QStringLiteral("directory");
        person.contactId = QUuid(kViewContact);
        person.name = QStringLiteral("Inès Marchetti");
        person.role = QStringLiteral("Communications");
        return person;
    }
    // Reads the model in row order, so one comparison covers both the filter and the sorting.
    QStringList listed(const TovelBrandLibraryView &view) const
    {
        QStringList names;
        for (const TovelBrand &brand : view.listModel()->organisations())
            names.append(brand.name);
        return names;
    }
    // The shared link form, as the workspace's area list joins it.
    BrandLibraryHooks hooks()
    {
        BrandLibraryHooks made;
        // The lambda holds the client by shared pointer, which keeps it alive after hooks()
        // returns and for as long as a copy of the hook exists.
        const auto client = std::make_shared<EditorialService>(appState().tenant().supabase());
        made.linkForm = [client](AssociationLinkFormInputs in, QWidget *parent) {
            return brandPanelLinkForm(std::move(in), client, parent);
        };
        return made;
    }

    // Shared with the installed backend: an edit here reaches the store at its next refresh.
    std::shared_ptr<localbackend::RelationshipsStandIn> data;
};

} // namespace orvo::test
