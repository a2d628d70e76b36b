// The demo workspace answers the brand library's actions over its own brands,
// agencies and Directory people.
#include "directory/state/DirectoryStateTestSupport.h"

#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/brands/TovelPersonAssociation.h"
#include "relationships/leads/LeadRows.h"
#include "relationships/leads/TovelNewOpportunity.h"
#include "relationships/leads/TovelTalentDirectoryForm.h"

namespace orvo::test {
namespace {

// The demo's relationship workspace, read by the Directory's store.
class DemoBrandLibraryTest : public DirectoryStateTest
{
protected:
    // The static cast checks nothing at run time, so the tests first assert that the organisations
    // store is there.
    TovelRelationshipState &relationships()
    {
        return static_cast<RelationshipDirectoryStore *>(store->organisations())->store();
    }
    // Gives false when the store is still busy at the time limit, so callers have to assert the
    // result.
    bool settled()
    {
        return waitUntil([&] { return !relationships().isBusy(); }, kStandInFinishes);
    }
};

// Takes one Directory person through a new brand link, then changes an agency link's
// classification, then archives and restores a brand. The steps share one store and build on each
// other's data, so their order matters.
TEST_F(DemoBrandLibraryTest, DirectoryPeopleAreLinkedAndCanBeLinkedAgain)
{
    ASSERT_NE(store->organisations(), nullptr);
    TovelRelationshipState &relationshipStore = relationships();
    ASSERT_TRUE(await(relationshipStore.refresh(), kStandInFinishes));
    // The permission is waited for separately, since the sheet and the libraries below can only
    // write once the store allows the action.
    ASSERT_TRUE(waitUntil([&] { return relationshipStore.canPerform(QStringLiteral("association_add")); }, kStandInFinishes));

    // A Directory person with a brand link, as their record's panel shows them.
    std::optional<EditorialIdentity> person;
    // The check for an unset person keeps the first match. A contact id is required because the
    // later link is made by id.
    for (const TovelBrandAssociation &link : relationshipStore.data()->associations)
        if (!person && link.identity.kind == QLatin1String("directory") && link.contactId)
            person = link.identity;
    ASSERT_TRUE(person.has_value());
    // The panel sits on the same store as the sheet below, so asking it for its rows again shows
    // the new link without building a second panel.
    TovelContactBrandAssociations panel({true, true, *person, &relationshipStore, {}, nullptr, {}, {}, {}, {}});
    const QList<TovelContactBrandAssociations::Row> rows = panel.rows();
    // Staff of one brand, loosely linked to another.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).name, QStringLiteral("Maison Verrier"));
    EXPECT_EQ(rows.at(0).detail, QStringLiteral("Press Officer"));
    EXPECT_EQ(rows.at(1).name, QStringLiteral("Northlight Optics"));

    // Linked to one more brand by id alone: the demo names them from the Directory.
    TovelAssociationDraft draft{QStringLiteral("koss"), std::nullopt};
    int closed = 0;
    // Only the name is cleared in this copy; the contact stays. A name on the saved link can
    // therefore not have come from the sheet's input.
    EditorialIdentity byId = *person;
    byId.name.clear();
    TovelPersonAssociation sheet(relationshipStore, byId, TovelOrganisationKind::brand(), draft, {}, [&closed] { ++closed; });
    // The draft's query "koss" narrows the demo's brands to one, which makes taking the first one
    // below unambiguous.
    ASSERT_EQ(sheet.organisations().size(), 1);
    sheet.choose(uuidText(sheet.organisations().first().id));
    ASSERT_TRUE(sheet.canConfirm());
    await(sheet.confirm(), kStandInFinishes);
    // The sheet reports that it wants to close through the callback, and the count also shows that
    // it did so once.
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kStandInFinishes));
    ASSERT_EQ(panel.rows().size(), 3);
    EXPECT_EQ(panel.rows().at(2).name, QStringLiteral("Atelier Koss"));
    bool named = false;
    // Brand and name must match on the same link. The person already has two other links, and a
    // match on the name alone could be one of those.
    for (const TovelBrandAssociation &link : relationshipStore.data()->associations)
        named = named || (link.brandId == sheet.organisations().first().id && link.identity.name == person->name);
    EXPECT_TRUE(named) << "the link carries the Directory's name";

    // The agencies' loose link is set to staff, and a brand archived and restored.
    TovelBrandLibrary agencies(relationshipStore, {TovelOrganisationKind::agency(), std::nullopt, {}, {}, {}});
    // Unlike the search for the person, this loop keeps overwriting its result and ends with the
    // last match.
    std::optional<TovelBrandAssociation> loose;
    for (const TovelBrandAssociation &link : relationshipStore.data()->agencyAssociations)
        if (link.association == QLatin1String("associated_with") && link.contactId)
            loose = link;
    ASSERT_TRUE(loose.has_value());
    agencies.select(loose->brandId);
    // Proposing only records the wanted change; the confirm below starts the write.
    agencies.proposeClassification(*loose, QStringLiteral("works_for"));
    ASSERT_TRUE(agencies.confirmClassification());
    // The group empties only if this was the agency's one loosely linked contact, so another such
    // contact in the demo data would make the wait fail.
    ASSERT_TRUE(waitUntil([&] { return agencies.contactRows(loose->brandId, BrandPeopleGroup::otherLinked).isEmpty(); },
                          kStandInFinishes));
    // The group can look right while the store is still working, and the archive steps should
    // begin with it idle.
    ASSERT_TRUE(settled());

    TovelBrandLibrary brands(relationshipStore, {});
    const TovelBrand first = relationshipStore.data()->brands.first();
    brands.toggleArchive(first);
    // The brand is found again by its place in the list, so this relies on archiving leaving the
    // first brand first.
    ASSERT_TRUE(waitUntil([&] { return !relationshipStore.isBusy() && relationshipStore.data()->brands.first().archived; }, kStandInFinishes));
    // Passes the brand as it is now. The copy taken earlier still describes it before the archive,
    // and a toggle depends on the current state.
    brands.toggleArchive(relationshipStore.data()->brands.first());
    ASSERT_TRUE(waitUntil([&] { return !relationshipStore.isBusy() && !relationshipStore.data()->brands.first().archived; }, kStandInFinishes));
    // One check for the whole sequence: none of the writes left a message behind.
    EXPECT_FALSE(relationshipStore.notice().has_value());
}

// The demo's Leads page lists brand and talent leads, and takes a new one.
TEST_F(DemoBrandLibraryTest, LeadsOfBothKindsAndANewOne)
{
    ASSERT_NE(store->organisations(), nullptr);
    TovelRelationshipState &state = relationships();
    ASSERT_TRUE(await(state.refresh(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return state.canPerform(QStringLiteral("opportunity_create")); }, kStandInFinishes));
    // Filters by kind alone, so the counts before and after the new lead cover the same set.
    LeadFilter talent;
    talent.kind = QStringLiteral("talent");
    EXPECT_GE(leadRows(state.data(), {}, {}, {}).size(), 3);
    EXPECT_GE(leadRows(state.data(), {}, talent, {}).size(), 2);

    // Filled by the form's callback with the new lead's id; it stays empty if the form never
    // reports one.
    std::optional<QUuid> made;
    TovelNewOpportunity form(state, {}, QStringLiteral("talent"), [&](QUuid id) { made = id; }, {});
    form.prepare();
    form.title = QStringLiteral("Studio portrait");
    form.setName(QStringLiteral("Noor Demo"));
    ASSERT_TRUE(form.createEnabled());
    await(form.create(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return made.has_value(); }, kStandInFinishes));
    // The exact count needs a demo that starts with two talent leads: 2 + 1 = 3. A third one in
    // the demo data would still pass the earlier check but fail here.
    EXPECT_EQ(leadRows(state.data(), {}, talent, {}).size(), 3);
}

// A demo talent typed in by hand can be saved in the Directory; the next
// one is linked to a contact already there.
TEST_F(DemoBrandLibraryTest, HandTypedTalentCanBeSavedOrLinked)
{
    ASSERT_NE(store->organisations(), nullptr);
    TovelRelationshipState &relationshipStore = relationships();
    ASSERT_TRUE(await(relationshipStore.refresh(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return relationshipStore.canPerform(QStringLiteral("talent_save_directory")); },
                          kStandInFinishes));
    // Holds copies, so both talents can still be used after the first save has changed the store's
    // data.
    QList<TovelContinuingRelationship> manual;
    for (const TovelContinuingRelationship &row : relationshipStore.data()->relationships)
        if (row.kind == QLatin1String("talent") && row.identity && row.identity->kind == QLatin1String("manual"))
            manual.append(row);
    // Two are needed because the first is saved as a new contact and the second is then linked to
    // that contact.
    ASSERT_GE(manual.size(), 2);

    TovelTalentDirectoryForm saving(relationshipStore, manual.at(0), {}, {});
    saving.holdIdentity();
    ASSERT_TRUE(saving.available());
    LegacyCreateParams params;
    // The name comes from the form's own prefill, which splits the typed name in two, so the later
    // comparison follows whatever the demo calls this talent. The identity must be held first, as
    // it is dereferenced here.
    params.firstName = saving.prefill(*saving.identityInUse()).value(QStringLiteral("firstName"));
    params.lastName = saving.prefill(*saving.identityInUse()).value(QStringLiteral("lastName"));
    params.fields.city = QStringLiteral("Lisbon");
    // The new contact's id is needed twice below: to open the record and to link the second
    // talent.
    const QUuid contact = await(saving.saveInDirectory(params), kStandInFinishes);
    ASSERT_FALSE(contact.isNull());

    // The saved talent's record opens from the demo's Directory (the fixture's
    // own Directory stepped aside), with the name and fields the save sent.
    localbackend::DirectoryStandIn::install(standIn.backend(), standIn.demoDirectory());
    await(store->refreshLegacyContactDetail(contact, false), kStandInFinishes);
    ASSERT_TRUE(store->legacyContactDetail().has_value());
    EXPECT_EQ(store->legacyContactDetail()->id, contact);
    EXPECT_EQ(store->legacyContactDetail()->firstName, params.firstName);
    EXPECT_EQ(store->legacyContactDetail()->lastName, params.lastName);
    ASSERT_TRUE(store->legacyContactDetail()->city.has_value());
    EXPECT_EQ(*store->legacyContactDetail()->city, QStringLiteral("Lisbon"));

    TovelTalentDirectoryForm linking(relationshipStore, manual.at(1), {}, {});
    linking.holdIdentity();
    // No result is looked at here, so an exception is what would mark a failed link at this step.
    EXPECT_NO_THROW(await(linking.linkExisting(contact), kStandInFinishes));
    for (const TovelContinuingRelationship &row : relationshipStore.data()->relationships)
        if (row.id == manual.at(1).id) {
            EXPECT_EQ(row.identity->kind, QStringLiteral("directory"));
            EXPECT_EQ(row.identity->contactId, contact);
            // The second talent takes over the contact's name. Trimming covers an empty last name:
            // "Noor" plus a space plus nothing gives "Noor", with no trailing space.
            EXPECT_EQ(row.identity->name, (params.firstName + u' ' + params.lastName).trimmed())
                << "named from the Directory contact just saved";
        }
}

} // namespace
} // namespace orvo::test
