// The manual representative form's link write in the fault matrix (see
// support/WriteFaultMatrix.h): a typed-in representative linked as the
// Directory contact its candidate search found.
#include "representation/RepresentationFixture.h"

#include "editorial/EditorialFailure.h"
#include "representation/ManualRepresentativeModel.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "support/WriteFaultMatrix.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

class ManualLinkWriteFaultTest : public RepresentationSectionTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<ManualLinkWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    void prepare()
    {
        const QJsonObject lena = addLegacy(QStringLiteral("Lena Park"), QStringLiteral("lena@park.test"));
        picked = QUuid(lena.value(QStringLiteral("id")).toString());
        ManualRepresentativeModel::Inputs inputs;
        inputs.person = person();
        inputs.fact.capacity = QStringLiteral("publicist");
        inputs.fact.name = QStringLiteral("Lena Park");
        inputs.client = std::make_shared<EditorialService>(appState().tenant().supabase());
        form = std::make_unique<ManualRepresentativeModel>(std::move(inputs));
        form->attach(&appState());
        await(form->findCandidates(QStringLiteral("Lena Park"), QString(), QString()), kStandInFinishes);
        ASSERT_TRUE(form->candidates().contains(picked));
    }

    // The operator picks the candidate; the contact form shows the hook's failure.
    QCoro::Task<void> linkPicked()
    {
        lastFailure.reset();
        try {
            QCoro::Task<void> linking = form->linkExisting(picked);
            co_await std::move(linking);
        } catch (const EditorialFailure &failure) {
            lastFailure = failure.message();
        }
    }

    int linksMade() const
    {
        int made = 0;
        const QJsonObject record = directory->representations.value(uuidText(contact).toLower());
        for (const QJsonValue &link : record.value(QStringLiteral("links")).toArray())
            made += link.toObject().value(QStringLiteral("person")).toObject().value(QStringLiteral("contact_id")).toString()
                    == uuidText(picked).toLower();
        return made;
    }

    WriteFaultRow row()
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(RepresentationSectionModel::kLinkProcedure));
        made.prepare = [this] { prepare(); };
        made.start = [this] { return linkPicked(); };
        made.applied = [this] {
            EXPECT_TRUE(colleagueLinkKept()) << "the colleague's link is lost";
            return linksMade();
        };
        made.shown = [this] { return shownFromErrorText(lastFailure); };
        made.saysNoBody = QByteArray("false");
        made.anotherChange = [this] { colleagueAddsLink(); };
        made.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_person_representation"));
        made.resentUnderItsOwnId = kLinkResentUnderItsOperation;
        return made;
    }

    std::unique_ptr<ManualRepresentativeModel> form;
    QUuid picked;
    std::optional<QString> lastFailure;
};

using ManualLinkRows = ManualLinkWriteFaultTest;

const std::vector<WriteFaultRowEntry<ManualLinkRows>> &ManualLinkWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<ManualLinkRows>> table{
        {"LinkExistingContact", [](ManualLinkRows &t) { return t.row(); }},
    };
    return table;
}

TEST_P(ManualLinkWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(ManualRepresentative, ManualLinkWriteFaultTest, writeFaultCases(ManualLinkWriteFaultTest::rows()),
                         writeFaultCaseName(ManualLinkWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
