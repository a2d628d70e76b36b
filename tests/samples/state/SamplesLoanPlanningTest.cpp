// A loan read into the desk, the reviews its ticked units allow, the
// refusals the loans view shows, and who recorded a movement; against the
// stand-in's demo supplier, whose loans stand in every phase.
#include "samples/state/SamplesDeskFixture.h"

#include "localbackend/Fault.h"
#include "samples/SamplesAnotherOperator.h"

namespace orvo::test {
namespace {

using localbackend::Fault;
namespace other = another_operator;

const QString kLoanRead = QStringLiteral("orvo_sample_read_loan");

class SamplesLoanPlanningTest : public SamplesDeskFixture
{
protected:
    // The demo's first loan whose units all stand in `phase`.
    SamplesLoan loanIn(const char *phase) const
    {
        for (const SamplesLoan &loan : *desk->loans().value()) {
            if (!loan.units.isEmpty() && loan.units.first().phase == QLatin1String(phase))
                return loan;
        }
        ADD_FAILURE() << "no loan in " << phase;
        return {};
    }

    static QStringList optionTexts(const QList<SamplesLoanAction> &options)
    {
        QStringList out;
        for (const SamplesLoanAction &o : options)
            out << o.title + QLatin1Char('/') + o.kind;
        return out;
    }

    QList<QUuid> loanUnits(const SamplesLoan &loan, int count = -1) const
    {
        QList<QUuid> ids;
        for (const SamplesLoanUnit &u : loan.units)
            ids.append(u.unitId);
        return count < 0 ? ids : ids.mid(0, count);
    }

    // Ticks `units`, begins `kind` and sends it; the notice code it ended with.
    QString move(const SamplesLoan &loan, const QList<QUuid> &units, const QString &kind)
    {
        tickUnits(loan.loanId, units);
        if (!desk->beginMovement(kind)) {
            ADD_FAILURE() << kind.toStdString() << " refused: "
                          << desk->movementBlocker(kind).value_or(QString()).toStdString();
            return {};
        }
        await(desk->sendMovement(), kStandInFinishes);
        return desk->notice() ? desk->notice()->code : QString();
    }

    std::optional<SamplesLoan> listed(const QUuid &loanId) const
    {
        for (const SamplesLoan &loan : *desk->loans().value()) {
            if (loan.loanId == loanId)
                return loan;
        }
        return std::nullopt;
    }
};

TEST_F(SamplesLoanPlanningTest, ALoanReadIsListedOnceAtTheEndAndOpened)
{
    open();
    const SamplesLoan first = desk->loans().value()->first();
    const qsizetype count = desk->loans().value()->size();
    const SamplesLoan other = loanIn("out");
    tickUnits(other.loanId, loanUnits(other, 1));
    ASSERT_TRUE(desk->beginMovement(QStringLiteral("loss")));
    desk->toggleLoanUnit(other.units.first().unitId);
    EXPECT_TRUE(desk->selectedLoanUnits().isEmpty());
    EXPECT_TRUE(desk->holdsWork()) << "a draft in review holds the desk with nothing ticked";

    // The draft in review or a ticked unit would go with the loan it was
    // for: the opening is refused and reads nothing.
    standIn.clearRequests();
    await(desk->loadLoan(first.loanId), kStandInFinishes);
    EXPECT_TRUE(standIn.rpcRequests(kLoanRead).isEmpty());
    EXPECT_EQ(desk->selectedLoan(), other.loanId);
    EXPECT_TRUE(desk->movement()) << "the draft in review stays";
    desk->cancelMovement();
    desk->toggleLoanUnit(other.units.first().unitId);
    await(desk->loadLoan(first.loanId), kStandInFinishes);
    EXPECT_TRUE(standIn.rpcRequests(kLoanRead).isEmpty());
    EXPECT_EQ(desk->selectedLoanUnits(), QSet<QUuid>{other.units.first().unitId}) << "the ticked unit stays";
    desk->toggleLoanUnit(other.units.first().unitId);

    for (int twice = 0; twice < 2; ++twice)
        await(desk->loadLoan(first.loanId), kStandInFinishes);
    const QList<SamplesLoan> &loans = *desk->loans().value();
    EXPECT_EQ(loans.size(), count) << "read twice, listed once";
    EXPECT_EQ(loans.last().loanId, first.loanId);
    EXPECT_EQ(desk->selectedLoan(), first.loanId);
    EXPECT_TRUE(desk->selectedLoanUnits().isEmpty());

    // A stale list keeps its loans and loses its message.
    standIn.addFault(StandIn::rpcMatch(kLoanRead), Fault::status(503).persistent());
    await(desk->loadLoans(false), kStandInFinishes);
    ASSERT_EQ(desk->loans().kind(), SamplesState::LoansLoad::Case::stale);
    standIn.clearFaults();
    await(desk->loadLoan(other.loanId), kStandInFinishes);
    EXPECT_EQ(desk->loans().kind(), SamplesState::LoansLoad::Case::loaded);
    EXPECT_EQ(desk->loans().value()->size(), count);
    EXPECT_EQ(desk->selectedLoan(), other.loanId);

    // A desk that never listed loans starts its list with this one.
    remake();
    await(desk->loadLoan(first.loanId), kStandInFinishes);
    ASSERT_EQ(desk->loans().kind(), SamplesState::LoansLoad::Case::loaded);
    ASSERT_EQ(desk->loans().value()->size(), 1);
    EXPECT_EQ(desk->selectedLoan(), first.loanId);
}

// A loan opened from the Overview whose answer comes after the operator
// chose another loan: its record joins the list, the choice stays; an
// answer to an open nobody overtook selects its loan.
TEST_F(SamplesLoanPlanningTest, ALateOpenFromElsewhereDoesNotTakeBackTheOperatorsLoan)
{
    open();
    const SamplesLoan opened = loanIn("to_prepare");
    const SamplesLoan chosen = loanIn("out");
    desk->selectLoan(chosen.loanId);
    other::touchLoan(*other::desk(standIn.backend()), opened.loanId);

    standIn.suspendNext(kLoanRead);
    QCoro::Task<void> opening = desk->loadLoan(opened.loanId);
    auto held = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(std::move(opening), held);
    ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
    const SamplesLoan clicked = loanIn("agency_received");
    desk->selectLoan(clicked.loanId);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return held->done; }, kStandInFinishes));
    EXPECT_EQ(desk->selectedLoan(), clicked.loanId) << "the operator's later choice stays";
    const std::optional<SamplesLoan> read = listed(opened.loanId);
    ASSERT_TRUE(read);
    EXPECT_GT(read->revision, opened.revision) << "the answer's record is applied";

    // The open loan clicked again while another opens: the operator's choice too.
    standIn.suspendNext(kLoanRead);
    QCoro::Task<void> again = desk->loadLoan(opened.loanId);
    auto second = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(std::move(again), second);
    ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
    desk->selectLoan(clicked.loanId);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return second->done; }, kStandInFinishes));
    EXPECT_EQ(desk->selectedLoan(), clicked.loanId);

    await(desk->loadLoan(opened.loanId), kStandInFinishes);
    EXPECT_EQ(desk->selectedLoan(), opened.loanId);
}

TEST_F(SamplesLoanPlanningTest, AFailedLoanReadLeavesTheListAndAHeldMovementIsNotDisturbed)
{
    open();
    const SamplesLoan shown = loanIn("to_prepare");
    const SamplesLoan wanted = loanIn("out");
    desk->selectLoan(shown.loanId);
    const QList<SamplesLoan> before = *desk->loans().value();

    standIn.addFault(StandIn::rpcMatch(kLoanRead), Fault::status(503).persistent());
    await(desk->loadLoan(wanted.loanId), kStandInFinishes);
    EXPECT_EQ(*desk->loans().value(), before);
    EXPECT_EQ(desk->loans().kind(), SamplesState::LoansLoad::Case::loaded);
    EXPECT_EQ(desk->selectedLoan(), shown.loanId);
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->code, u"unreachable");
    EXPECT_EQ(desk->notice()->retry, SamplesRetry::loans);

    // A movement left unconfirmed holds the loan: no read, no other loan.
    tickUnits(shown.loanId, loanUnits(shown, 1));
    standIn.clearFaults();
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_open_manifest_revised")),
                     Fault::status(503).persistent());
    ASSERT_TRUE(desk->beginMovement(QStringLiteral("dispatch")));
    await(desk->sendMovement(), kStandInFinishes);
    ASSERT_TRUE(desk->loansPending());
    standIn.clearFaults();
    standIn.clearRequests();
    await(desk->loadLoan(wanted.loanId), kStandInFinishes);
    EXPECT_TRUE(standIn.rpcRequests(kLoanRead).isEmpty());
    desk->selectLoan(wanted.loanId);
    desk->cancelMovement();
    EXPECT_EQ(desk->selectedLoan(), shown.loanId);
    ASSERT_TRUE(desk->movement()) << "a sent draft cannot be cancelled";
    EXPECT_EQ(desk->movementOptions().message, u"A movement is still unfinished.");
    EXPECT_EQ(desk->movementBlocker(QStringLiteral("dispatch")), u"A movement is still unfinished.");
}

TEST_F(SamplesLoanPlanningTest, TheTickedUnitsDecideTheReviewsOffered)
{
    open();
    struct Case
    {
        const char *name;
        const char *phase;
        int ticked; // -1: all the loan's units
        QStringList options;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {"nothing ticked lists every review", "to_prepare", 0, {"REVIEW DISPATCH/dispatch"},
         QStringLiteral("Select the units that should move.")},
        {"to prepare", "to_prepare", 1, {"REVIEW DISPATCH/dispatch"}, std::nullopt},
        {"away without a return", "out", -1, {"REVIEW RETURN/return", "REVIEW LOSS/loss"}, std::nullopt},
        {"away after a confirmed return", "return_handed", 2, {"REVIEW RETURN/agency", "REVIEW LOSS/loss"},
         std::nullopt},
        {"back at the agency", "agency_received", -1, {"REVIEW RELEASE/release", "REVIEW HOLD/hold"}, std::nullopt},
    };
    for (const Case &c : cases) {
        const SamplesLoan loan = loanIn(c.phase);
        tickUnits(loan.loanId, loanUnits(loan, c.ticked));
        const SamplesState::MovementOptions shown = desk->movementOptions();
        EXPECT_EQ(optionTexts(shown.options), c.options) << c.name;
        EXPECT_EQ(shown.message, c.message) << c.name;
    }

    // The refusals the loans view shows, first match first.
    const SamplesLoan away = loanIn("out");
    tickUnits(away.loanId, loanUnits(away, 1));
    EXPECT_EQ(desk->movementBlocker(QStringLiteral("dispatch")),
              u"1 selected unit is not in a phase that can be dispatched.");
    EXPECT_FALSE(desk->beginMovement(QStringLiteral("dispatch")));
    EXPECT_FALSE(desk->movement());
    desk->toggleLoanUnit(away.units[1].unitId);
    EXPECT_EQ(desk->movementBlocker(QStringLiteral("teleport")), u"2 selected units are not in a phase that can move.");
    desk->toggleLoanUnit(away.units[1].unitId);
    desk->toggleLoanUnit(away.units[0].unitId);
    EXPECT_EQ(desk->movementBlocker(QStringLiteral("loss")), u"Select the units that should move.");

    desk->setWorkspaceReadOnly(true);
    EXPECT_EQ(desk->movementBlocker(QStringLiteral("loss")), u"Loans are not editable until the list is current.");
    EXPECT_TRUE(desk->movementOptions().options.isEmpty());
    EXPECT_EQ(desk->movementOptions().message, u"Loans are not editable until the list is current.");
    desk->setWorkspaceReadOnly(false);

    remake();
    open();
    EXPECT_EQ(desk->movementOptions().message, u"Select a loan.");
    EXPECT_EQ(desk->movementBlocker(QStringLiteral("dispatch")), u"Select a loan.");
}

TEST_F(SamplesLoanPlanningTest, UnitsInDifferentPhasesShareNoMovementAndTheHistorySaysWhoMovedThem)
{
    open();
    const SamplesLoan away = loanIn("out");
    // One unit received back at the agency; the others are still out.
    ASSERT_EQ(move(away, loanUnits(away, 1), QStringLiteral("agency")), u"recorded");
    const std::optional<SamplesLoan> mixed = listed(away.loanId);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(desk->selectedLoan(), away.loanId);
    tickUnits(away.loanId, loanUnits(*mixed, 2));
    const SamplesState::MovementOptions shown = desk->movementOptions();
    EXPECT_TRUE(shown.options.isEmpty());
    EXPECT_EQ(shown.message, u"The selected units do not share one movement.");

    // The receipt is the operator's own; the seeded dispatch was someone else's.
    QStringList labels;
    for (const SamplesMovementRecord &m : mixed->movements)
        labels << m.kind + QLatin1Char(':') + desk->movementActorLabel(m.actorKind, m.actorUserId);
    EXPECT_TRUE(labels.contains(u"dispatch:An operator")) << labels.join(u", ").toStdString();
    EXPECT_TRUE(labels.contains(u"agency_receipt:You")) << labels.join(u", ").toStdString();

    const std::optional<QUuid> self = deskTransport->actorId();
    ASSERT_TRUE(self);
    struct Label
    {
        const char *kind;
        std::optional<QUuid> user;
        const char *label;
    };
    const Label table[] = {
        {"member", *self, "You"},
        {"operator", QUuid::createUuid(), "An operator"},
        {"member", std::nullopt, "The member"},
        {"agency_received", std::nullopt, "Received, not inspected"},
        {"courier_desk", std::nullopt, "courier desk"},
    };
    for (const Label &l : table)
        EXPECT_EQ(desk->movementActorLabel(QLatin1String(l.kind), l.user), QLatin1String(l.label)) << l.kind;
}

TEST_F(SamplesLoanPlanningTest, EveryDemoLoanCanBeMovedByItsFirstReview)
{
    open();
    const QList<SamplesLoan> loans = *desk->loans().value();
    ASSERT_EQ(loans.size(), 6);
    QSet<QString> kinds;
    for (const SamplesLoan &loan : loans) {
        const QList<SamplesLoanAction> offered = samplesLoanActions(loan);
        ASSERT_FALSE(offered.isEmpty()) << loan.units.first().phase.toStdString();
        const QString kind = offered.first().kind;
        kinds.insert(kind);
        EXPECT_EQ(move(loan, loanUnits(loan), kind), u"recorded") << kind.toStdString();
        const std::optional<SamplesLoan> after = listed(loan.loanId);
        ASSERT_TRUE(after);
        EXPECT_NE(after->units.first().phase, loan.units.first().phase) << kind.toStdString();
    }
    EXPECT_EQ(kinds, (QSet<QString>{"dispatch", "return", "agency", "release"}));
}

} // namespace
} // namespace orvo::test
