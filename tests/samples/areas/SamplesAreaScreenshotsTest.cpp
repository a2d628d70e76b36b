// The Samples areas dark and light, over the demo supplier, saved under
// screenshots/samples-areas for a look.
#include "samples/state/SamplesDeskFixture.h"

#include "samples/views/SamplesOfferSheet.h"
#include "samples/views/inventory/SamplesInventoryView.h"
#include "design/composer/TovelMessageComposer.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "samples/views/requests/SamplesRequestsView.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QDir>

namespace orvo::test {
namespace {

class SamplesAreaScreenshotsTest : public SamplesDeskFixture
{
};

TEST_F(SamplesAreaScreenshotsTest, Screenshots)
{
    open();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/samples-areas"));
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const SamplesImageState &image : desk->thumbnails())
                if (image.kind == SamplesImageState::Case::loading)
                    return false;
            return true;
        },
        kStandInFinishes));
    for (const SamplesPresentation mode : {SamplesPresentation::grid, SamplesPresentation::table}) {
        desk->setPresentation(mode);
        saveThemeScreenshots(dir, QStringLiteral("inventory-") + rawValue(mode),
                             [&](QWidget &window) -> QWidget * { auto *shown = new SamplesInventoryView(*desk, &window);
                                 shown->setMinimumSize(1360, 860);
                                 return shown; },
                             QSize(1360, 860));
    }
    SamplesRequestsView *requests = nullptr;
    const auto make = [&](QWidget &window) -> QWidget * {
        requests = new SamplesRequestsView(*desk, &window);
        requests->setMinimumSize(1360, 860);
        return requests;
    };
    const auto opened = [&](QWidget &window) -> QWidget * {
        EXPECT_TRUE(waitUntil(
            [&] { return desk->progress().value() && desk->context().isCurrent() && desk->share().isCurrent(); },
            kStandInFinishes));
        QApplication::processEvents();
        if (const std::optional<SamplesRequestProgress> &progress = desk->progress().value()) {
            for (const SamplesRequestLine &line : progress->lines) {
                if (line.decision == u"pending") {
                    requests->choose(line, QStringLiteral("approve"));
                    break;
                }
            }
        }
        if (requests->replyThread())
            requests->replyThread()->composer()->setText(QStringLiteral("Can the coat come & go on Friday?"));
        QApplication::processEvents();
        // The submitted looks and references opened.
        if (auto *disclosure = requests->findChild<QAbstractButton *>(QStringLiteral("projectDisclosure")))
            disclosure->click();
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("requests-review"), make, QSize(1360, 1000), opened);
    const auto review = [&](QWidget &window) -> QWidget * {
        opened(window);
        requests->openReview();
        QApplication::processEvents();
        return &window;
    };
    saveThemeScreenshots(dir, QStringLiteral("requests-decisions"), make, QSize(1360, 860), review);

    // The offer sheet of the open request's first pending line, a unit chosen
    // and the return day moved.
    const auto offer = [&](QWidget &window) -> QWidget * {
        if (const std::optional<SamplesRequestProgress> &progress = desk->progress().value()) {
            for (const SamplesRequestLine &line : progress->lines) {
                if (line.decision == u"pending") {
                    desk->prepareDecision(QStringLiteral("offer"), line);
                    break;
                }
            }
        }
        EXPECT_TRUE(desk->decision());
        if (desk->stock().value() && desk->stock().value()->size() > 2)
            desk->setOfferUnit(desk->stock().value()->at(2).unitId);
        if (desk->decision())
            desk->setDecisionDates(desk->decision()->collectOn, QStringLiteral("2027-03-14"));
        return new SamplesOfferSheet(*desk, [] {}, &window);
    };
    saveThemeScreenshots(dir, QStringLiteral("requests-offer-sheet"), offer, QSize(650, 560));
    desk->dropDecision();

    // A loan with its units ticked and history, then its movement review.
    const auto loans = [&](QWidget &window) -> QWidget * {
        auto *shown = new SamplesLoansView(*desk, &window);
        shown->setMinimumSize(1360, 860);
        return shown;
    };
    for (const SamplesLoan &loan : *desk->loans().value()) {
        if (!loan.movements.isEmpty() || loan.units.isEmpty() || loan.units.first().phase != u"to_prepare")
            continue;
        desk->selectLoan(loan.loanId);
        for (const SamplesLoanUnit &unit : loan.units)
            desk->toggleLoanUnit(unit.unitId);
        break;
    }
    saveThemeScreenshots(dir, QStringLiteral("loans"), loans, QSize(1360, 860));
    const SamplesState::MovementOptions options = desk->movementOptions();
    if (!options.options.isEmpty())
        desk->beginMovement(options.options.first().kind);
    // The review is a sheet over the loans: its dialog is what is saved.
    const auto reviewSheet = [](QWidget &window) -> QWidget * {
        auto *shown = window.findChild<SamplesLoansView *>();
        if (!shown || !waitUntil([shown] { return shown->review() && shown->review()->isVisible(); }))
            return nullptr;
        return shown->review()->window();
    };
    saveThemeScreenshots(dir, QStringLiteral("loans-movement-review"), loans, QSize(1360, 860), reviewSheet);
    desk->cancelMovement();

    // The loan with an exception and its history; then a hold reviewed on
    // the loan back at the agency, its kind chosen and a note typed.
    const auto loanIn = [&](const char *phase) {
        for (const SamplesLoan &loan : *desk->loans().value())
            if (loan.units.first().phase == QLatin1String(phase))
                return loan.loanId;
        return QUuid();
    };
    desk->selectLoan(loanIn("return_handed"));
    saveThemeScreenshots(dir, QStringLiteral("loans-exceptions"), loans, QSize(1360, 1000));
    const QUuid back = loanIn("agency_received");
    desk->selectLoan(back);
    desk->toggleLoanUnit(desk->selectedLoanRecord()->units.first().unitId);
    desk->beginMovement(QStringLiteral("hold"));
    desk->setMovementHoldKind(QStringLiteral("discrepancy"));
    desk->setMovementNote(QStringLiteral("Torn hem & a missing belt"));
    saveThemeScreenshots(dir, QStringLiteral("loans-hold-review"), loans, QSize(1360, 860), reviewSheet);
    desk->cancelMovement();
}

} // namespace
} // namespace orvo::test
