// Loan movements on the desk store, against the stand-in's demo supplier.
#include "samples/state/SamplesDeskFixture.h"
#include "samples/SamplesAnotherOperator.h"

#include "localbackend/Fault.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace orvo::test {
namespace {

using localbackend::Fault;

const QString kOpen = QStringLiteral("orvo_sample_open_manifest_revised");
const QString kStage = QStringLiteral("orvo_sample_stage_revised");
const QString kConfirm = QStringLiteral("orvo_sample_confirm_dispatch_revised");
const QString kReadLoan = QStringLiteral("orvo_sample_read_loan");

class SamplesMovementTest : public SamplesDeskFixture
{
protected:
    // The first loan of the demo whose units are all still to prepare.
    SamplesLoan loanToPrepare() const
    {
        for (const SamplesLoan &loan : *desk->loans().value()) {
            if (!loan.units.isEmpty() && loan.units.first().phase == u"to_prepare")
                return loan;
        }
        ADD_FAILURE() << "no loan to prepare";
        return {};
    }

    // The movement calls the stand-in received, in order, by procedure name.
    QStringList sequence() const
    {
        QStringList names;
        for (const localbackend::HttpRequest &request : standIn.requests()) {
            const QString name = request.path.section(QLatin1Char('/'), -1);
            if (name == kOpen || name == kStage || name == kConfirm || name == kReadLoan)
                names.append(name);
        }
        return names;
    }
};

TEST_F(SamplesMovementTest, ADispatchStoppedAfterItsLastStageContinuesWithTheSameObservedTime)
{
    open();
    const SamplesLoan loan = loanToPrepare();
    ASSERT_EQ(loan.units.size(), 2);
    tickUnits(loan.loanId, {loan.units[0].unitId, loan.units[1].unitId});
    ASSERT_TRUE(desk->beginMovement(QStringLiteral("dispatch")));
    standIn.clearRequests();
    standIn.addFault(StandIn::rpcMatch(kConfirm), Fault::status(503).persistent());
    await(desk->sendMovement(), kStandInFinishes);

    EXPECT_EQ(sequence().mid(0, 7), (QStringList{kOpen, kReadLoan, kStage, kReadLoan, kStage, kReadLoan, kConfirm}));
    ASSERT_TRUE(desk->movement());
    const std::optional<QString> observed = desk->movement()->observedAt;
    ASSERT_TRUE(observed);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                    .match(*observed)
                    .hasMatch())
        << observed->toStdString();
    EXPECT_EQ(desk->movement()->finished.size(), 2);
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->retry, SamplesRetry::movement);
    const QList<localbackend::HttpRequest> refused = standIn.rpcRequests(kConfirm);
    ASSERT_EQ(refused.size(), 1);
    const QJsonObject first = refused.first().jsonBody().toObject();

    standIn.clearFaults();
    standIn.clearRequests();
    await(desk->retry(SamplesRetry::movement), kStandInFinishes);
    EXPECT_TRUE(standIn.rpcRequests(kOpen).isEmpty()) << "no second manifest";
    EXPECT_TRUE(standIn.rpcRequests(kStage).isEmpty()) << "the staged units are not staged again";
    const QList<QJsonObject> confirms = sent(kConfirm);
    ASSERT_EQ(confirms.size(), 1);
    EXPECT_EQ(confirms.first().value(QStringLiteral("p_observed_at")).toString(), *observed);
    const QJsonArray units = confirms.first().value(QStringLiteral("p_units")).toArray();
    ASSERT_EQ(units.size(), 2);
    EXPECT_LT(units[0].toString(), units[1].toString()) << "sent sorted";
    EXPECT_EQ(units[0].toString(), units[0].toString().toLower());
    EXPECT_EQ(confirms.first(), first) << "the saved request, byte for byte";
    EXPECT_FALSE(desk->movement());
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->title, u"Dispatch recorded");
    EXPECT_EQ(desk->selectedLoan(), loan.loanId) << "the loan stays open";
    EXPECT_TRUE(desk->selectedLoanUnits().isEmpty());
}

TEST_F(SamplesMovementTest, ALoanThatMovedOnBeforeTheFirstSendDropsTheDraft)
{
    open();
    const SamplesLoan loan = loanToPrepare();
    tickUnits(loan.loanId, {loan.units[0].unitId});
    ASSERT_TRUE(desk->beginMovement(QStringLiteral("dispatch")));
    // Another hand opens a manifest: the loan's revision moves on.
    call(kOpen, {{QStringLiteral("p_loan"), lowerUuidText(loan.loanId)},
                 {QStringLiteral("p_kind"), QStringLiteral("return")},
                 {QStringLiteral("p_loan_revision"), loan.revision},
                 {QStringLiteral("p_op"), op()}});
    await(desk->loadLoans(false), kStandInFinishes);
    ASSERT_EQ(desk->selectedLoan(), loan.loanId) << "a loan still listed stays open with its draft";
    ASSERT_TRUE(desk->movement());
    standIn.clearRequests();
    await(desk->sendMovement(), kStandInFinishes);
    EXPECT_TRUE(standIn.rpcRequests(kOpen).isEmpty());
    EXPECT_FALSE(desk->movement());
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->code, u"revision_conflict");
    EXPECT_FALSE(desk->notice()->retry);
}

TEST_F(SamplesMovementTest, AnOpeningLostWhileAnotherOperatorOpensAManifestIsNotTakenForTheDesksOwn)
{
    open();
    const SamplesLoan loan = loanToPrepare();
    tickUnits(loan.loanId, {loan.units[0].unitId});
    ASSERT_TRUE(desk->beginMovement(QStringLiteral("dispatch")));
    // The desk's opening never reaches the service; another operator's
    // dispatch manifest is opened on the same loan as it arrives.
    std::shared_ptr<localbackend::SamplesStandIn> server = another_operator::desk(standIn.backend());
    QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &standIn.backend(),
                     [&](const localbackend::HttpRequest &request) {
                         if (request.path.endsWith(kOpen) && !standIn.rpcRequests(kOpen).isEmpty()
                             && standIn.rpcRequests(kOpen).size() == 1)
                             another_operator::openManifest(*server, loan.loanId, QStringLiteral("dispatch"));
                     });
    standIn.addFault(StandIn::rpcMatch(kOpen), Fault::status(504));
    await(desk->sendMovement(), kStandInFinishes);

    ASSERT_TRUE(desk->notice());
    EXPECT_NE(desk->notice()->title, u"Dispatch recorded");
    EXPECT_EQ(desk->notice()->code, u"revision_conflict") << "the same opening, sent again, was refused";
    EXPECT_FALSE(desk->movement());
    const QJsonObject held = server->loans.value(lowerUuidText(loan.loanId));
    for (const QJsonValue &manifest : held.value(QStringLiteral("manifests")).toArray()) {
        EXPECT_TRUE(manifest.toObject().value(QStringLiteral("units")).toArray().isEmpty()
                    || manifest.toObject().value(QStringLiteral("status")).toString() == u"confirmed")
            << "nothing staged on the other operator's manifest";
    }
    EXPECT_TRUE(standIn.rpcRequests(kStage).isEmpty());
    EXPECT_TRUE(standIn.rpcRequests(kConfirm).isEmpty());
}

} // namespace
} // namespace orvo::test
