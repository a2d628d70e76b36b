// The demo workspace answers the representation procedures with data of its
// own Directory.

#include "directory/state/DirectoryStateTestSupport.h"
#include "support/DemoWorkspaceTest.h"

#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "representation/RepresentationContactSearch.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/RepresentationSectionModel.h"

namespace orvo::test {
namespace {

using DemoRepresentationTest = DemoWorkspaceTest;

TEST_F(DemoRepresentationTest, DemoPeopleHaveAgentsThatCanBeChanged)
{
    DirectoryState &store = session->directoryState();
    auto client = std::make_shared<EditorialService>(store.appState()->tenant().supabase());
    // Find represented people through the contact search.
    std::optional<EditorialIdentity> talent;
    for (const char *text : {"an", "ar", "el", "in", "ma", "on", "ra", "li"}) {
        EditorialJSON::Object params{{QStringLiteral("p_query"), EditorialJSON::string(QString::fromLatin1(text))}};
        const QByteArray body = await(client->rpcData(QString::fromLatin1(RepresentationContactSearch::kProcedure),
                                                      std::move(params)),
                                      kStandInFinishes);
        for (const EditorialIdentity &person : EditorialReader::decodeList(body, &EditorialIdentity::read)) {
            const PersonRepresentation record = await(PersonRepresentation::fetch(person.payload(), client),
                                                      kStandInFinishes);
            if (!record.links.isEmpty()) {
                talent = person;
                break;
            }
        }
        if (talent)
            break;
    }
    ASSERT_TRUE(talent.has_value());

    RepresentationSectionModel::Inputs inputs;
    inputs.person = *talent;
    inputs.client = client;
    inputs.allowEditing = true;
    inputs.directory = &store;
    RepresentationSectionModel section(std::move(inputs));
    await(section.load(true), kStandInFinishes);
    ASSERT_TRUE(section.record());
    const PersonRepresentation::Link agent = section.record()->links.first();
    EXPECT_EQ(agent.capacity, QStringLiteral("agent"));
    EXPECT_TRUE(agent.agency.has_value());

    // The demo's agencies: the agent's own is preselected for a new link.
    RepresentationLinkEditorModel::Inputs editorInputs;
    editorInputs.client = client;
    RepresentationLinkEditorModel editor(std::move(editorInputs));
    editor.choose(agent.person);
    ASSERT_TRUE(waitUntil([&] { return editor.loadedFor() == editor.agencyLoadKey(); }, kStandInFinishes));
    ASSERT_TRUE(editor.chosenAgency().has_value());
    EXPECT_EQ(editor.chosenAgency()->name, *agent.agency);
    EXPECT_EQ(editor.agencyId(), agent.agencyId);

    // An agent change (here to the same contact) replaces the link with a new one.
    const WriteOutcome changed = await(
        section.persistLink(QUuid::createUuid(),
                            {{QStringLiteral("capacity"), EditorialJSON::string(QStringLiteral("agent"))},
                             {QStringLiteral("scope"), EditorialJSON::string(QString())},
                             {QStringLiteral("person"), agent.person.payload()}},
                            agent),
        kStandInFinishes);
    EXPECT_TRUE(changed.isApplied()) << changed.message().toStdString();
    ASSERT_TRUE(section.record());
    ASSERT_FALSE(section.record()->links.isEmpty());
    EXPECT_NE(section.record()->links.first().id, agent.id);
}

} // namespace
} // namespace orvo::test
