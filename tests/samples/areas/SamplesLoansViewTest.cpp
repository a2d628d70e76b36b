#include "samples/state/SamplesDeskFixture.h"

#include "design/controls/OrvoFilterMenu.h"
#include "design/table/PaintedTable.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/loans/SamplesLoansView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

namespace orvo::test {
namespace {

class SamplesLoansViewTest : public SamplesDeskFixture
{
protected:
    void show()
    {
        view = std::make_unique<SamplesLoansView>(*desk);
        view->resize(1400, 900);
        view->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        view.reset();
        SamplesDeskFixture::TearDown();
    }

    SamplesLoan loanToPrepare() const
    {
        for (const SamplesLoan &loan : *desk->loans().value()) {
            if (!loan.units.isEmpty() && loan.units.first().phase == u"to_prepare")
                return loan;
        }
        ADD_FAILURE() << "no loan to prepare";
        return {};
    }

    template <typename W = QWidget>
    W *child(const QString &name) const
    {
        return view->findChild<W *>(name);
    }

    std::unique_ptr<SamplesLoansView> view;
};

TEST_F(SamplesLoansViewTest, TheFilterNarrowsTheLoansAndAHiddenOpenLoanIsSaid)
{
    open();
    show();
    const qsizetype all = desk->loans().value()->size();
    EXPECT_EQ(child<QLabel>("loanCount")->text(), QStringLiteral("%1 of %1 loaded loans").arg(all));
    const SamplesLoan loan = loanToPrepare();
    desk->selectLoan(loan.loanId);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->loanList()->selectedId(), uuidText(loan.loanId));

    struct Case
    {
        const char *filter;
        const char *search;
        bool listed;
    };
    const QString piece = loan.units.first().pieceName.value_or(QString());
    const QList<Case> cases{{"prepare", "", true},
                            {"closed", "", false},
                            {"all", "   ", true},
                            {"all", "no such project", false},
                            {"unknown key", "", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        view->setFilter(QString::fromLatin1(c.filter));
        view->setSearch(QString::fromLatin1(c.search));
        QCoreApplication::processEvents();
        EXPECT_EQ(child<QLabel>("loanOutsideFilters")->isHidden(), c.listed);
        EXPECT_EQ(view->loanList()->selectedId().has_value(), c.listed);
    }
    view->setFilter(QStringLiteral("all"));
    view->setSearch(piece.toUpper());
    EXPECT_TRUE(SamplesLoansView::matches(loan, piece.toUpper(), QStringLiteral("all"), true)) << "any letter case";
    SamplesLoan closed = loan;
    closed.status = QStringLiteral("closed");
    EXPECT_FALSE(SamplesLoansView::matches(closed, QString(), QStringLiteral("all"), false))
        << "with Samples off only loans still to complete are listed";
}

TEST_F(SamplesLoansViewTest, TickedUnitsOfferTheirMovementReviewedThenRecordedInTheHistory)
{
    open();
    show();
    const SamplesLoan loan = loanToPrepare();
    desk->selectLoan(loan.loanId);
    QCoreApplication::processEvents();
    ASSERT_TRUE(child<QLabel>("movementMessage")) << "nothing ticked: the detail says why there is no movement";

    for (const SamplesLoanUnit &unit : loan.units) {
        auto *tick = child<QCheckBox>(QStringLiteral("unit:") + uuidText(unit.unitId));
        ASSERT_TRUE(tick);
        tick->click();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(desk->selectedLoanUnits().size(), loan.units.size());
    auto *dispatch = child<QAbstractButton>("movement:dispatch");
    ASSERT_TRUE(dispatch) << "the ticked units can be dispatched";
    ASSERT_TRUE(dispatch->isEnabled());
    const qsizetype before = desk->selectedLoanRecord()->movements.size();
    dispatch->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(desk->movement());
    ASSERT_TRUE(child<QWidget>("movementReview"));
    EXPECT_EQ(child<QLabel>("movementKind")->text(), samplesMovementKindLabel(QStringLiteral("dispatch")));
    child<QAbstractButton>("confirmMovement")->click();
    ASSERT_TRUE(waitUntil([&] { return !desk->movement() && !desk->busy(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    EXPECT_FALSE(child<QWidget>("movementReview"));
    const QList<QLabel *> history = view->findChildren<QLabel *>("historyRow");
    EXPECT_GT(history.size(), before);
    ASSERT_FALSE(history.isEmpty());
    const SamplesMovementRecord &last = desk->selectedLoanRecord()->movements.last();
    EXPECT_TRUE(history.last()->text().contains(desk->movementActorLabel(last.actorKind, last.actorUserId)));
}

} // namespace
} // namespace orvo::test
