// The link editor's agency choice, its removal of the replaced agent, its
// Escape order and its organisation and story modes, against the stand-in.

#include "representation/RepresentationFixture.h"

#include "representation/RepresentationLinkEditorModel.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

class LinkEditorAgencyTest : public RepresentationSectionTest
{
protected:
    void SetUp() override
    {
        RepresentationSectionTest::SetUp();
        // The ids are new for each test, so expectations compare with these fields and not with
        // fixed text.
        kestrel = QUuid::createUuid();
        northgate = QUuid::createUuid();
        // One name is in mixed case and one in capitals, which lets the search test show that case
        // is ignored. Expectations of a list of 2 rest on these two entries.
        directory->agencies = {QJsonObject{{QStringLiteral("id"), uuidText(kestrel).toLower()},
                                           {QStringLiteral("name"), QStringLiteral("Kestrel House")}},
                               QJsonObject{{QStringLiteral("id"), uuidText(northgate).toLower()},
                                           {QStringLiteral("name"), QStringLiteral("NORTHGATE TALENT")}}};
    }

    // Fills in subject, client and callbacks over what the caller passes, so a test sets just the
    // parts that choose a mode, such as replacing or organisation. The callbacks hold the section
    // by reference: it has to outlive the editor, which the tests ensure by declaring the section
    // first.
    std::unique_ptr<RepresentationLinkEditorModel> editor(RepresentationSectionModel &section,
                                                          RepresentationLinkEditorModel::Inputs inputs = {})
    {
        inputs.subjectName = section.inputs().person.name;
        inputs.client = section.inputs().client;
        // The counters belong to the fixture, not to one editor, so they add up when a test opens
        // several.
        inputs.close = [this] { ++closes; };
        inputs.saved = [this] {
            ++saves;
            return finishedTask();
        };
        // Taken out before inputs is moved away below. The persist callback then owns its copy,
        // which is empty when a new link is made and no agent is replaced.
        const auto replacing = inputs.replacing;
        inputs.persist = [&section, replacing](QUuid operation, EditorialJSON::Object details) {
            return section.persistLink(operation, std::move(details), replacing);
        };
        // Without a link to replace there is nothing to dereference, so the removal callback stays
        // unset. The link is captured by value: a test that passes an old revision gets exactly
        // that revision sent.
        if (replacing)
            inputs.removeCurrentAgent = [&section, link = *replacing] { return section.endReplacedAgent(link); };
        return std::make_unique<RepresentationLinkEditorModel>(std::move(inputs));
    }

    EditorialIdentity representative(const QString &name, const QStringList &agencies)
    {
        const QJsonObject row = addLegacy(name);
        EditorialIdentity identity;
        identity.state = QStringLiteral("available");
        identity.kind = QStringLiteral("directory");
        identity.contactId = QUuid(row.value(QStringLiteral("id")).toString());
        identity.name = name;
        // Keyed by the id in lower case, the same form in which the editor sends the contact's id.
        directory->agentAgencies.insert(row.value(QStringLiteral("id")).toString().toLower(), agencies);
        return identity;
    }

    // One procedure lists the workspace's agencies, the other those of a chosen representative.
    // Counting calls of each by name tells which read took place.
    static QString agenciesProcedure() { return QString::fromLatin1(RepresentationLinkEditorModel::kAgenciesProcedure); }
    static QString agentProcedure() { return QString::fromLatin1(RepresentationLinkEditorModel::kAgentAgenciesProcedure); }

    QUuid kestrel;
    QUuid northgate;
    int closes = 0;
    int saves = 0;
};

// Follows one choice all the way: a load with nobody chosen, the choice, the second load that
// preselects the agency, the save and the section's new record.
TEST_F(LinkEditorAgencyTest, TheOneAgencyOfTheRepresentativeIsPreselectedAndSaved)
{
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    auto links = editor(*section);
    // The part before the slash stands for the chosen representative, "-" for nobody; the number
    // after it goes up with a reload. Equal values of loadedFor and agencyLoadKey mean that the
    // list fits the present choice.
    EXPECT_EQ(links->agencyLoadKey(), QStringLiteral("-/0"));
    await(links->loadAgencies(), kStandInFinishes);
    // Nobody chosen yet: the workspace's list only.
    EXPECT_EQ(standIn.callsOf(agenciesProcedure()).size(), 1);
    EXPECT_TRUE(standIn.callsOf(agentProcedure()).isEmpty());
    EXPECT_EQ(links->agencyId(), std::nullopt);
    EXPECT_EQ(links->loadedFor(), QStringLiteral("-/0"));

    const EditorialIdentity theo = representative(QStringLiteral("Theo Brandt"), {uuidText(kestrel).toLower()});
    links->choose(theo);
    // The choice restarts the load: the save waits for it.
    EXPECT_FALSE(links->agencies().has_value());
    EXPECT_FALSE(links->canSave());
    // The choice starts the load itself and leaves the test no task to await, so the test waits
    // until the two keys meet.
    ASSERT_TRUE(waitUntil([&] { return links->loadedFor() == links->agencyLoadKey(); }));
    EXPECT_EQ(links->agencyId(), kestrel);
    EXPECT_TRUE(links->canSave());
    const QList<QJsonObject> asked = standIn.callsOf(agentProcedure());
    // One call although the agencies were loaded twice: the first load had no representative to
    // ask about.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].value(QStringLiteral("p_person")).toObject().value(QStringLiteral("contact_id")).toString(),
              uuidText(*theo.contactId).toLower());

    await(links->save(), kStandInFinishes);
    ASSERT_EQ(saves, 1);
    // The agency is checked twice: its id goes out in the call's details, and its name, Kestrel
    // House, comes back in the section's record.
    const QJsonObject details
        = standIn.callsOf(QString::fromLatin1(RepresentationSectionModel::kLinkProcedure)).last().value(
              QStringLiteral("p_details")).toObject();
    EXPECT_EQ(details.value(QStringLiteral("agency_id")).toString(), uuidText(kestrel).toLower());
    ASSERT_TRUE(section->record());
    EXPECT_EQ(section->record()->links.last().agency, QStringLiteral("Kestrel House"));
}

// An agency is preselected when the representative has exactly one and the workspace lists it. Two
// leave the choice open, an unknown id matches nothing, and none gives nothing to select. The save
// stays possible in all three cases, because a link needs no agency.
TEST_F(LinkEditorAgencyTest, NothingIsPreselectedUnlessExactlyOneKnownAgency)
{
    auto section = model(false);
    struct Case
    {
        const char *name;
        QStringList agencies;
    };
    const Case cases[] = {
        {"two agencies", {uuidText(kestrel).toLower(), uuidText(northgate).toLower()}},
        {"one not on file", {uuidText(QUuid::createUuid()).toLower()}},
        {"none", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto links = editor(*section);
        links->choose(representative(QStringLiteral("Rae Lund"), c.agencies));
        await(links->loadAgencies(), kStandInFinishes);
        EXPECT_EQ(links->agencyId(), std::nullopt);
        // Still the two agencies on file: the id that is not on file adds no entry.
        EXPECT_EQ(links->agencies()->size(), 2);
        EXPECT_TRUE(links->canSave());
    }
}

// Both reads have to succeed before a list is shown. Otherwise a link could be saved without the
// agency that a complete answer would have preselected.
TEST_F(LinkEditorAgencyTest, AFailedAgencyReadKeepsTheSaveOffUntilAReloadWorks)
{
    auto section = model(false);
    auto links = editor(*section);
    links->choose(representative(QStringLiteral("Theo Brandt"), {uuidText(kestrel).toLower()}));
    // Just the representative's read fails; the workspace's list is still answered.
    standIn.fail(agentProcedure(), QStringLiteral("XX000"), QStringLiteral("boom"));
    await(links->loadAgencies(), kStandInFinishes);
    // The workspace's list arrived, the representative's did not: no list.
    EXPECT_TRUE(links->agencyError());
    EXPECT_FALSE(links->agencies().has_value());
    EXPECT_FALSE(links->canSave());

    // The refusal lasts until it is lifted, so this has to come before the reload.
    restoreStandIn();
    // Earlier loads have called this procedure already, so the test compares with the count so far
    // and expects one more.
    const qsizetype listed = standIn.callsOf(agenciesProcedure()).size();
    links->reloadAgencies();
    // The representative is the same, but the count went from 0 to 1. The key therefore differs
    // from the last loaded one and a new load is due.
    EXPECT_EQ(links->agencyLoadKey().right(2), QStringLiteral("/1"));
    ASSERT_TRUE(waitUntil([&] { return links->loadedFor() == links->agencyLoadKey(); }));
    EXPECT_EQ(standIn.callsOf(agenciesProcedure()).size(), listed + 1);
    EXPECT_FALSE(links->agencyError());
    EXPECT_EQ(links->agencyId(), kestrel);
    EXPECT_TRUE(links->canSave());
}

// Two loads overlap and the older one finishes last. Its answer, Kestrel House, must not replace
// Northgate, which belongs to the present choice.
TEST_F(LinkEditorAgencyTest, AnAnswerForAnEarlierRepresentativeIsIgnored)
{
    auto section = model(false);
    auto links = editor(*section);
    const EditorialIdentity first = representative(QStringLiteral("Theo Brandt"), {uuidText(kestrel).toLower()});
    const EditorialIdentity second = representative(QStringLiteral("Rae Lund"), {uuidText(northgate).toLower()});
    // Set before the first choice, so that it is this choice's call that is held back.
    standIn.suspendNext(agentProcedure());
    links->choose(first);
    // Wait until the call is really held. If the second choice came sooner, its call could be the
    // one suspended and the order would be reversed.
    ASSERT_TRUE(standIn.waitForSuspended(1));
    links->choose(second);
    ASSERT_TRUE(waitUntil([&] { return links->loadedFor() == links->agencyLoadKey(); }));
    standIn.releaseSuspended();
    // The first representative's answer arrives last and changes nothing.
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(agentProcedure()).size() == 2; }));
    // Gives the released answer a chance to be delivered. Without it the checks below could pass
    // merely because they ran too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(links->agencyId(), northgate);
    EXPECT_EQ(links->loadedFor(), links->agencyLoadKey());
}

// The query and the chosen agency are separate state: choosing empties the query, while clearing
// the choice leaves the query as it is.
TEST_F(LinkEditorAgencyTest, TheSearchFiltersAndChoosingClearsIt)
{
    auto section = model(false);
    auto links = editor(*section);
    await(links->loadAgencies(), kStandInFinishes);
    struct Case
    {
        QString query;
        qsizetype found;
    };
    // The query is trimmed, case is ignored and a match may lie anywhere in the name: "  north "
    // finds NORTHGATE TALENT and "house" the second word of Kestrel House. A query of blanks
    // filters nothing and gives both.
    for (const Case &c : {Case{QStringLiteral("  north "), 1}, Case{QStringLiteral("   "), 2},
                          Case{QStringLiteral("house"), 1}, Case{QStringLiteral("zz"), 0}}) {
        SCOPED_TRACE(c.query.toStdString());
        links->setAgencyQuery(c.query);
        EXPECT_EQ(links->filteredAgencies().size(), c.found);
    }
    links->setAgencyQuery(QStringLiteral("north"));
    // The id is accepted in capitals too, since it is compared as an id and not as text.
    links->chooseAgency(uuidText(northgate).toUpper());
    EXPECT_EQ(links->agencyId(), northgate);
    EXPECT_TRUE(links->agencyQuery().isEmpty());
    // The chosen agency stays while the query filters it out.
    links->setAgencyQuery(QStringLiteral("house"));
    // Looked up in the whole list: "house" leaves Kestrel House alone among the filtered ones.
    EXPECT_EQ(links->chosenAgency()->name, QStringLiteral("NORTHGATE TALENT"));
    links->clearAgency();
    EXPECT_EQ(links->agencyId(), std::nullopt);
    EXPECT_EQ(links->agencyQuery(), QStringLiteral("house"));
    links->chooseAgency(QStringLiteral("not an id"));
    EXPECT_EQ(links->agencyId(), std::nullopt);
    // QUuid's own toString() puts braces around the id, unlike uuidText.
    links->chooseAgency(northgate.toString());
    EXPECT_EQ(links->agencyId(), std::nullopt) << "a braced id is no record id";
}

// Two editors work on the same link, the first with an outdated revision and the second with the
// current one. The backend accepts a removal only for the revision it holds.
TEST_F(LinkEditorAgencyTest, RemovingTheAgentEndsTheLinkOrSaysItCouldNot)
{
    QJsonObject record = recordWithManager(3);
    QJsonObject agent = record.value(QStringLiteral("links")).toArray().first().toObject();
    agent.insert(QStringLiteral("capacity"), QStringLiteral("agent"));
    // Qt's JSON values are copies, so the changed link has to be put back into the record, and the
    // record into the directory before the section loads.
    record.insert(QStringLiteral("links"), QJsonArray{agent});
    directory->representations.insert(uuidText(contact).toLower(), record);
    auto section = model(true);
    await(section->load(false), kStandInFinishes);
    PersonRepresentation::Link replaced = section->record()->links.first();

    RepresentationLinkEditorModel::Inputs stale;
    PersonRepresentation::Link older = replaced;
    older.revision = 2; // the backend holds 3: PT409
    stale.replacing = older;
    auto failing = editor(*section, stale);
    EXPECT_EQ(failing->removalMessage(), QStringLiteral("Remove Mira Holt as Ines Calder\u2019s agent? Ines Calder "
                                                        "stays represented by Nord Talent."));
    await(failing->removeAgent(), kStandInFinishes);
    // The first sentence belongs to the removal, the second to the refusal's code; a refused save
    // begins with "The link was not saved." instead.
    EXPECT_EQ(failing->error(), QStringLiteral("The agent was not removed. Someone changed this record. Review the latest "
                                               "version before applying your changes."));
    EXPECT_FALSE(failing->saving());
    EXPECT_EQ(saves, 0);

    RepresentationLinkEditorModel::Inputs current;
    // Still at revision 3, since the outdated link above was a copy.
    current.replacing = replaced;
    auto removing = editor(*section, current);
    await(removing->removeAgent(), kStandInFinishes);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(removing->saving());
    const QList<QJsonObject> ends = standIn.callsOf(endProcedure());
    // The refused call counts as well: revision 2 first, then 3.
    ASSERT_EQ(ends.size(), 2);
    EXPECT_EQ(ends.last().value(QStringLiteral("p_revision")).toInteger(), 3);
    ASSERT_TRUE(section->record());
    EXPECT_TRUE(section->record()->links.isEmpty());
    // No agency is read in the agent change.
    EXPECT_TRUE(standIn.callsOf(agenciesProcedure()).isEmpty());
}

// Each Escape takes away one layer: the removal question, then the agency list, then the editor
// itself. The last step raises the discard question, so the close callback has not run.
TEST_F(LinkEditorAgencyTest, EscapeClosesTheInnermostFirst)
{
    auto section = model(false);
    RepresentationLinkEditorModel::Inputs inputs;
    inputs.organisation = RepresentationLinkEditorModel::Organisation::brand;
    auto links = editor(*section, inputs);
    links->role = QStringLiteral("Booker");
    links->setConfirmingRemoval(true);
    links->setAgencyPresented(true);
    links->handleExitCommand();
    EXPECT_FALSE(links->confirmingRemoval());
    EXPECT_TRUE(links->agencyPresented());
    links->handleExitCommand();
    EXPECT_FALSE(links->agencyPresented());
    links->handleExitCommand();
    EXPECT_TRUE(links->confirmingDiscard()); // a typed role would be lost
    EXPECT_EQ(closes, 0);
}

// The mode follows from the inputs and decides the title, the fields sent and what a save
// requires. Neither mode sends an agency.
TEST_F(LinkEditorAgencyTest, OrganisationAndStoryModesAskTheirOwnFields)
{
    auto section = model(false);
    EditorialIdentity chosen = representative(QStringLiteral("Theo Brandt"), {});
    using Organisation = RepresentationLinkEditorModel::Organisation;
    struct Case
    {
        const char *name;
        std::optional<Organisation> organisation;
        bool story;
        QString title;
        QStringList keys;
    };
    // The order of the keys counts in the comparison, so they are listed alphabetically.
    // role_title is sent for the brand although no role is typed here.
    const Case cases[] = {
        {"brand contact", Organisation::brand, false, QStringLiteral("Link Contact"),
         {"association", "capacity", "person", "role_title", "scope"}},
        {"story review", std::nullopt, true, QStringLiteral("Link Representative"),
         {"capacity", "person", "provenance", "scope"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepresentationLinkEditorModel::Inputs inputs;
        inputs.organisation = c.organisation;
        // That the callback is set is what makes this a story review; the test does not call it.
        if (c.story)
            inputs.storyRecovery = [](QWidget *) -> QWidget * { return nullptr; };
        auto links = editor(*section, inputs);
        EXPECT_EQ(links->title(), c.title);
        EXPECT_FALSE(links->hasUnsavedEdits());
        links->choose(chosen);
        if (c.story) {
            EXPECT_TRUE(links->hasUnsavedEdits());
            // Blanks alone do not count as a provenance, so the save stays off. Real text is sent
            // as typed, with the blanks around it, as the check of the details shows.
            links->provenance = QStringLiteral("   ");
            EXPECT_FALSE(links->canSave());
            links->provenance = QStringLiteral(" Her agent told us ");
        } else {
            // Another contact than the one it opened with is an edit.
            EXPECT_TRUE(links->hasUnsavedEdits());
            links->association = QStringLiteral("represents");
        }
        EXPECT_TRUE(links->canSave());
        const EditorialJSON::Object details = *links->details();
        EXPECT_EQ(details.keys(), c.keys);
        if (c.story) {
            EXPECT_EQ(details.value(QStringLiteral("provenance")), EditorialJSON::string(QStringLiteral(" Her agent told us ")));
        } else {
            EXPECT_EQ(details.value(QStringLiteral("association")), EditorialJSON::string(QStringLiteral("represents")));
        }
        links->requestClose();
        EXPECT_TRUE(links->confirmingDiscard());
        links->answerDiscard(false);
    }
    // Lets queued work run first, so that an agency read started by either mode would show up in
    // the count.
    QCoreApplication::processEvents();
    EXPECT_TRUE(standIn.callsOf(agenciesProcedure()).isEmpty());
}

} // namespace
} // namespace orvo::test
