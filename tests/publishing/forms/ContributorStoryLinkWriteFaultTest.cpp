// The contributor link's write in the fault matrix (see
// support/WriteFaultMatrix.h): a shortlisted person added to a Story under a
// role, as the sheet sends it.
#include "ContributorStoryLinkFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/forms/ContributorStoryLink.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <memory>

namespace orvo::test {
namespace {

class ContributorStoryLinkWriteFaultTest : public ContributorStoryLinkDeskTest,
                                           public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<ContributorStoryLinkWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    void prepareSheet()
    {
        storiesLoaded();
        confirmed = false;
        sheet = std::make_unique<ContributorStoryLink>(desk(), entry(kDeskEntryBo), [] {});
        sheet->chooseInitialRole();
        sheet->setRole(QStringLiteral("stylist_assistant"));
        sheet->choose(desk().storyData()->stories.first());
    }
    QCoro::Task<void> link()
    {
        QCoro::Task<bool> linking = sheet->link();
        confirmed = co_await std::move(linking);
    }
    int linksMade() const
    {
        int count = 0;
        for (const QJsonObject &row : data->candidates)
            count += row.value(QStringLiteral("reference_id")).toString() == kContributorLinkBoReference
                     && row.value(QStringLiteral("role_key")).toString() == QLatin1String("stylist_assistant");
        return count;
    }

    std::unique_ptr<ContributorStoryLink> sheet;
    bool confirmed = false;
};

using LinkT = ContributorStoryLinkWriteFaultTest;

const std::vector<WriteFaultRowEntry<LinkT>> &ContributorStoryLinkWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<LinkT>> table{
        {"ContributorStoryLink", [](LinkT &t) {
             WriteFaultRow made;
             made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
             made.prepare = [&t] { t.prepareSheet(); };
             made.start = [&t] { return t.link(); };
             made.retry = [&t] { return retriedDeskWrite(t.desk(), t.confirmed, [&t] { return t.link(); }); };
             made.applied = [&t] { return t.linksMade(); };
             made.shown = [&t] { return shownDeskWrite(t.desk(), t.confirmed); };
             // Another operator retitles the Story the person is linked to.
             auto story = std::make_shared<QString>();
             made.anotherChange = [&t, story] {
                 *story = t.desk().storyData()->stories.first().id.toString(QUuid::WithoutBraces);
                 colleagueChangesDeskRow(t.data->stories, *story, "title", QStringLiteral("Retitled by a colleague"));
             };
             made.anotherChangeLost = [&t, story] {
                 return deskStoryChangeLost([&t]() -> EditorialDeskState & { return t.desk(); }, t.data->stories, *story, "title", QStringLiteral("Retitled by a colleague"))();
             };
             return made;
         }},
    };
    return table;
}

TEST_P(ContributorStoryLinkWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(ContributorStoryLink, ContributorStoryLinkWriteFaultTest,
                         writeFaultCases(ContributorStoryLinkWriteFaultTest::rows()),
                         writeFaultCaseName(ContributorStoryLinkWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
