// The link editor's removal of the replaced agent in the fault matrix (see
// support/WriteFaultMatrix.h): the end of the agent link, confirmed by a
// fresh read when its answer is lost.
#include "representation/RepresentationFixture.h"

#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "support/WriteFaultMatrix.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

class AgentRemovalWriteFaultTest : public RepresentationSectionTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<AgentRemovalWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    void prepare()
    {
        QJsonObject record = recordWithManager(3);
        QJsonObject agent = record.value(QStringLiteral("links")).toArray().first().toObject();
        agent.insert(QStringLiteral("capacity"), QStringLiteral("agent"));
        // The array is rebuilt with this one link, so ending it leaves the list empty, which is
        // what ended() looks for.
        record.insert(QStringLiteral("links"), QJsonArray{agent});
        directory->representations.insert(uuidText(contact).toLower(), record);
        section = model(true);
        // The load has to finish first, because the editor's inputs are taken from the loaded
        // record and its first link.
        await(section->load(false), kStandInFinishes);
        ASSERT_TRUE(section->record());
        RepresentationLinkEditorModel::Inputs inputs;
        inputs.subjectName = person().name;
        inputs.replacing = section->record()->links.first();
        inputs.client = section->inputs().client;
        // The section closes the editor once the agent is removed.
        inputs.saved = [this] {
            ++closedAfterRemoval;
            return finishedTask();
        };
        // The link is captured by value before inputs is moved from below, so the callback keeps
        // its own copy.
        inputs.removeCurrentAgent = [this, link = *inputs.replacing] { return section->endReplacedAgent(link); };
        editor = std::make_unique<RepresentationLinkEditorModel>(std::move(inputs));
    }

    int ended() const
    {
        const QJsonObject record = directory->representations.value(uuidText(contact).toLower());
        return record.value(QStringLiteral("links")).toArray().isEmpty() ? 1 : 0;
    }

    // The lambdas run later against this fixture, and editor is null until prepare() has run, so
    // prepare must come before start.
    WriteFaultRow row()
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(endProcedure());
        made.prepare = [this] { prepare(); };
        made.start = [this] { return editor->removeAgent(); };
        made.applied = [this] { return ended(); };
        // The saved callback's count decides success; with the count still 0, the outcome is read
        // from the editor's error text.
        made.shown = [this] {
            return closedAfterRemoval > 0 ? ShownOutcome::success() : shownFromErrorText(editor->error());
        };
        made.saysNoBody = QByteArray(R"({"success":false})");
        // Another operator widens the agent's scope: the link a revision on.
        made.anotherChange = [this] {
            // QJson values are copies, so the edited agent is put back into the array, the record
            // and the directory in turn. A link at revision 7 becomes 8 and stays listed, so
            // ended() still gives 0.
            QJsonObject record = directory->representations.value(uuidText(contact).toLower());
            QJsonArray links = record.value(QStringLiteral("links")).toArray();
            QJsonObject agent = links.first().toObject();
            agent.insert(QStringLiteral("scope"), QStringLiteral("Worldwide"));
            agent.insert(QStringLiteral("revision"), agent.value(QStringLiteral("revision")).toInteger() + 1);
            links.replace(0, agent);
            record.insert(QStringLiteral("links"), links);
            directory->representations.insert(uuidText(contact).toLower(), record);
        };
        made.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_person_representation"));
        return made;
    }

    std::unique_ptr<RepresentationSectionModel> section;
    // Declared after section, so it is destroyed first, while the section its callback uses still
    // exists.
    std::unique_ptr<RepresentationLinkEditorModel> editor;
    int closedAfterRemoval = 0;
};

using AgentRemovalRows = AgentRemovalWriteFaultTest;

const std::vector<WriteFaultRowEntry<AgentRemovalRows>> &AgentRemovalWriteFaultTest::rows()
{
    // A function-local static is built on the first call, whatever the order of static
    // initialisation.
    static const std::vector<WriteFaultRowEntry<AgentRemovalRows>> table{
        {"RemoveReplacedAgent", [](AgentRemovalRows &t) { return t.row(); }},
    };
    return table;
}

TEST_P(AgentRemovalWriteFaultTest, HoldsTheWriteRules)
{
    // The parameter's row is an index into rows(); make builds that row on this test's own
    // fixture.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(LinkEditor, AgentRemovalWriteFaultTest, writeFaultCases(AgentRemovalWriteFaultTest::rows()),
                         writeFaultCaseName(AgentRemovalWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
