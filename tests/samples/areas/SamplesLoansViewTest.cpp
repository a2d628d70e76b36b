#include "samples/state/SamplesDeskFixture.h"

#include "design/controls/OrvoFilterMenu.h"
#include "design/table/PaintedTable.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "design/controls/DeskButtonChrome.h"
#include "localbackend/Fault.h"
#include "samples/SamplesAnotherOperator.h"
#include "samples/SamplesLoanRows.h"
#include "samples/views/areas/SamplesAreaWidgets.h"
#include "samples/views/requests/SamplesRequestsView.h"
#include "support/ShownAsTyped.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace orvo::test {
namespace {

using localbackend::Fault;

// Holds the view under test and finds its widgets. The desk is loaded separately with open(),
// which the tests call before show().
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

    // The view refers to the desk, so it goes first.
    void TearDown() override
    {
        view.reset();
        SamplesDeskFixture::TearDown();
    }

    // Only the first unit's phase is looked at, so the other units may be elsewhere. The loan is
    // returned as a copy and stays usable after the desk loads its loans again.
    SamplesLoan loanToPrepare() const
    {
        for (const SamplesLoan &loan : *desk->loans().value()) {
            if (!loan.units.isEmpty() && loan.units.first().phase == u"to_prepare")
                return loan;
        }
        ADD_FAILURE() << "no loan to prepare";
        return {};
    }

    // The view's widget of that name, or its review sheet's; a sheet closed
    // and not yet deleted counts for nothing.
    template <typename W = QWidget>
    W *child(const QString &name) const
    {
        // The search also reaches dialogs that are children of the view, hence the check of the
        // window each match sits in. The null returned without a match is used by tests to state
        // that something is absent.
        for (W *found : view->findChildren<W *>(name)) {
            const QWidget *window = found->window();
            if (window == view.get() || window->isVisible())
                return found;
        }
        return nullptr;
    }

    std::unique_ptr<SamplesLoansView> view;
};

// Selects one loan and then changes filter and search around it. The loan stays open throughout;
// what changes is whether the list can mark it, and a notice must say when it cannot.
TEST_F(SamplesLoansViewTest, TheFilterNarrowsTheLoansAndAHiddenOpenLoanIsSaid)
{
    open();
    show();
    const qsizetype all = desk->loans().value()->size();
    // arg() replaces both %1 with the same number, so nothing is filtered at the start.
    EXPECT_EQ(child<QLabel>("loanCount")->text(), QStringLiteral("%1 of %1 loaded loans").arg(all));
    const SamplesLoan loan = loanToPrepare();
    desk->selectLoan(loan.loanId);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->loanList()->selectedId(), uuidText(loan.loanId));

    // `listed` tells whether the open loan passes both the filter and the search of the case.
    struct Case
    {
        const char *filter;
        const char *search;
        bool listed;
    };
    const QString piece = loan.units.first().pieceName.value_or(QString());
    // Blanks alone count as no search, and a filter key that is not known hides nothing.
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
        // The two must change together: either the loan is marked in the list and the notice is
        // hidden, or the notice shows and the list has no selection.
        EXPECT_EQ(child<QLabel>("loanOutsideFilters")->isHidden(), c.listed);
        EXPECT_EQ(view->loanList()->selectedId().has_value(), c.listed);
    }
    view->setFilter(QStringLiteral("all"));
    view->setSearch(piece.toUpper());
    EXPECT_TRUE(SamplesLoansView::matches(loan, piece.toUpper(), QStringLiteral("all"), true)) << "any letter case";
    // matches() is asked directly about a changed copy, so the desk's own loan stays as it is.
    // With the last argument false, a closed loan is refused even by the filter "all" and an empty
    // search.
    SamplesLoan closed = loan;
    closed.status = QStringLiteral("closed");
    EXPECT_FALSE(SamplesLoansView::matches(closed, QString(), QStringLiteral("all"), false))
        << "with Samples off only loans still to complete are listed";
}

// Takes one loan through a whole dispatch: tick its units, open the review, confirm, and read the
// new entry in the history. Along the way it checks that ticking moves neither the ticks nor the
// dispatch button.
TEST_F(SamplesLoansViewTest, TickedUnitsOfferTheirMovementReviewedThenRecordedInTheHistory)
{
    open();
    show();
    const SamplesLoan loan = loanToPrepare();
    desk->selectLoan(loan.loanId);
    QCoreApplication::processEvents();
    ASSERT_TRUE(child<QLabel>("movementMessage")) << "nothing ticked: the detail says why there is no movement";
    EXPECT_EQ(child<QLabel>("noHistory")->text(), "No movement has been recorded on this loan.");
    // The movement buttons stand where they did while the hint gives way to
    // the ticked units' choices (made anew: looked up by name each time).
    const auto dispatchAt = [&] {
        // Carries out layouts still waiting in the event queue, as a position read before them
        // would be out of date. Without a button the result is empty, which differs from any
        // position.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *button = child<QAbstractButton>("movement:dispatch");
        return button ? std::optional<QPoint>(button->mapTo(view.get(), QPoint(0, 0))) : std::nullopt;
    };
    const std::optional<QPoint> dispatchBefore = dispatchAt();
    ASSERT_TRUE(dispatchBefore) << "nothing ticked: the dispatch is offered, off";

    for (const SamplesLoanUnit &unit : loan.units) {
        SamplesLoanUnitRow *row = unitRow(*view, unit.unitId);
        ASSERT_TRUE(row);
        // The label is looked up once and read again after the click, so ticking has to keep the
        // row's widgets in place.
        QLabel *mark = row->findChild<QLabel *>("unitMark");
        EXPECT_EQ(mark->text(), "SELECT");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Position and size together, in the view's coordinates: the longer word "SELECTED" may
        // neither widen the mark nor push it aside.
        const QRect markAt(mark->mapTo(view.get(), QPoint(0, 0)), mark->size());
        row->click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(mark->text(), "SELECTED");
        EXPECT_EQ(QRect(mark->mapTo(view.get(), QPoint(0, 0)), mark->size()), markAt)
            << "the tick stays under the pointer";
    }
    EXPECT_EQ(desk->selectedLoanUnits().size(), loan.units.size());
    EXPECT_FALSE(child<QLabel>("movementMessage")->isVisibleTo(view.get())) << "the hint is gone once units are ticked";
    // Compared with the place the button had before any tick, when the hint was still showing.
    EXPECT_EQ(dispatchAt(), dispatchBefore) << "ticking units moved [ REVIEW DISPATCH ]";
    auto *dispatch = child<QAbstractButton>("movement:dispatch");
    ASSERT_TRUE(dispatch) << "the ticked units can be dispatched";
    ASSERT_TRUE(dispatch->isEnabled());
    EXPECT_EQ(dispatch->text(), "[ REVIEW DISPATCH ]");
    dispatch->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(desk->movement());
    // The review is a sheet like the console's others: its own dialog over
    // the loans, named by its title, the loan's page whole under it.
    ASSERT_TRUE(waitUntil([&] { return view->review() && view->review()->isVisible(); }));
    // The review sits inside the sheet, so its top-level window is the dialog. Were it drawn in
    // the page, window() would give the view and the cast would yield null.
    auto *sheet = qobject_cast<QDialog *>(view->review()->window());
    ASSERT_NE(sheet, nullptr) << "the review is drawn on the loan page, not in a sheet";
    EXPECT_NE(static_cast<QWidget *>(sheet), view.get());
    // Either way of being modal will do: the flag or the window modality.
    EXPECT_TRUE(sheet->isModal() || sheet->windowModality() != Qt::NonModal);
    QAccessibleInterface *named = QAccessible::queryAccessibleInterface(sheet);
    ASSERT_NE(named, nullptr);
    // Assistive technology announces the dialog by this name, so it must match the title shown in
    // it.
    EXPECT_EQ(named->text(QAccessible::Name), QStringLiteral("Review dispatch"));
    EXPECT_TRUE(view->detail() && view->detail()->isVisible()) << "the loan stays under its review";
    EXPECT_TRUE(view->review()->closeButton()->isVisible());
    EXPECT_EQ(child<QLabel>("sheetTitle")->text(), "Review dispatch");
    EXPECT_EQ(child<QLabel>("movementAllUnits")->text(), "Every unit on this loan is in this review.");
    child<QAbstractButton>("confirmMovement")->click();
    // The draft movement disappears once it is recorded, and the desk must also have finished its
    // work before the loan is read again.
    ASSERT_TRUE(waitUntil([&] { return !desk->movement() && !desk->busy(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    EXPECT_FALSE(child<QWidget>("movementReview"));
    ASSERT_TRUE(desk->selectedLoanRecord());
    // A copy of the record after the dispatch, whose movements and manifests must each have a row
    // in the history.
    const SamplesLoan after = *desk->selectedLoanRecord();
    EXPECT_EQ(view->findChildren<QWidget *>("historyRow").size(), after.movements.size());
    EXPECT_EQ(view->findChildren<QWidget *>("historyManifest").size(), after.manifests.size());
    ASSERT_FALSE(after.movements.isEmpty());
    const QList<QLabel *> actors = view->findChildren<QLabel *>("historyActor");
    ASSERT_FALSE(actors.isEmpty());
    // The dispatch just confirmed is the last row, and an operator's own entry says "You" instead
    // of naming a role.
    EXPECT_TRUE(actors.last()->text().startsWith(u"You · recorded ")) << actors.last()->text().toStdString();
}

// Counts the paints a widget is given.
struct PaintCount final : QObject
{
    // It has no parent, so a test can keep it on the stack next to what it measures.
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint and 0 for other events. Returning false lets each
        // event go on to the widget, which therefore still paints.
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

// A loan of the stand-in changed for a case, then read again.
class SamplesLoanShapesTest : public SamplesLoansViewTest
{
protected:
    localbackend::SamplesStandIn &server() const { return *another_operator::desk(standIn.backend()); }

    SamplesLoan reread(const QUuid &loanId, const std::function<void(QJsonObject &loan)> &change)
    {
        QJsonObject &loan = server().loans[lowerUuidText(loanId)];
        change(loan);
        await(desk->loadLoans(true), kStandInFinishes);
        desk->selectLoan(loanId);
        QCoreApplication::processEvents();
        return *desk->selectedLoanRecord();
    }

    static void setPhase(QJsonObject &loan, int unit, const QString &phase)
    {
        // QJsonArray and QJsonObject are handed out as copies, so the changed unit is put back
        // into the array and the array back into the loan; without both steps the change would be
        // lost.
        QJsonArray units = loan.value(QStringLiteral("units")).toArray();
        QJsonObject changed = units[unit].toObject();
        changed.insert(QStringLiteral("phase"), phase);
        units[unit] = changed;
        loan.insert(QStringLiteral("units"), units);
    }

    // Labels of that name whose parents inside the view are not hidden, in the order the search
    // finds them. Hidden ones are left out, so an empty list means that nothing of the kind is
    // shown.
    QStringList texts(const char *name) const
    {
        QStringList out;
        for (QLabel *label : view->findChildren<QLabel *>(QLatin1String(name)))
            if (label->isVisibleTo(view.get()))
                out.append(label->text());
        return out;
    }

    // The buttons' texts in order, with " (off)" after a disabled one, so a single comparison
    // covers which are offered, their order and their state. The choices must be on the page.
    QStringList choiceButtons() const
    {
        QStringList out;
        for (QAbstractButton *button : child<QWidget>("movementChoices")->findChildren<QAbstractButton *>())
            out.append(button->text() + (button->isEnabled() ? "" : " (off)"));
        return out;
    }
};

TEST_F(SamplesLoanShapesTest, EachRowNamesTheLoanItsReturnDayAndItsExceptions)
{
    open();
    show();
    const QAbstractItemModel *rows = view->loanList()->listView()->model();
    // One row for each loan and in the desk's order, which lets the loop below pair row and loan
    // by index.
    ASSERT_EQ(rows->rowCount(), qsizetype(desk->loans().value()->size()));
    int withExceptions = 0;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const SamplesLoan &loan = desk->loans().value()->at(row);
        const QString description = rows->index(row, 0).data(Qt::AccessibleDescriptionRole).toString();
        EXPECT_TRUE(description.contains(QStringLiteral("Return ") + samplesDayLabel(loan.requestedReturnOn)))
            << description.toStdString();
        // The exception is named exactly when the loan has incidents, so a missing mention and a
        // needless one both fail.
        EXPECT_EQ(description.contains(u"1 exception"), !loan.incidents.isEmpty()) << description.toStdString();
        withExceptions += !loan.incidents.isEmpty();
    }
    EXPECT_EQ(withExceptions, 1) << "the demo's loan with a discrepancy";

    // Without a brief the row reads "Loan".
    const SamplesLoan loan = loanToPrepare();
    reread(loan.loanId, [](QJsonObject &l) { l.insert(QStringLiteral("brief"), QJsonValue::Null); });
    bool named = false;
    for (int row = 0; row < rows->rowCount(); ++row)
        named = named || rows->index(row, 0).data(Qt::DisplayRole).toString() == u"Loan";
    EXPECT_TRUE(named);
    EXPECT_EQ(child<QLabel>("loanTitle")->text(), "Sample loan") << "the detail's own title";

    // While the desk works, only the open loan's row may be chosen, and the
    // rows are painted again each way, dimmed and back.
    QWidget *viewport = view->loanList()->listView()->viewport();
    PaintCount paints(viewport);
    desk->setBusy(true);
    // While busy, the rule is checked for each row, so the open loan must be enabled and the
    // others must not.
    for (int row = 0; row < rows->rowCount(); ++row)
        EXPECT_EQ(view->rowEnabled(row), desk->loans().value()->at(row).loanId == loan.loanId);
    EXPECT_TRUE(waitUntil([&] { return paints.count > 0; }, kStandInFinishes)) << "dimmed as the work starts";
    // Set back to 0, so that the paint waited for next belongs to the end of the work and not to
    // its start.
    paints.count = 0;
    desk->setBusy(false);
    EXPECT_TRUE(waitUntil([&] { return paints.count > 0; }, kStandInFinishes)) << "back as it ends";
}

TEST_F(SamplesLoanShapesTest, TheOpenLoanShowsWhatWasAgreedItsExceptionsAndItsUnits)
{
    open();
    show();
    const auto withIncident = std::find_if(desk->loans().value()->cbegin(), desk->loans().value()->cend(),
                                           [](const SamplesLoan &l) { return !l.incidents.isEmpty(); });
    ASSERT_NE(withIncident, desk->loans().value()->cend());
    // The demo's loan with an incident also gets a unit in the phase "exception", so that the
    // incident line and the held unit's line are both on the page.
    const SamplesLoan loan = reread(withIncident->loanId, [](QJsonObject &l) { setPhase(l, 0, QStringLiteral("exception")); });
    EXPECT_EQ(child<QLabel>("loanKicker")->text(), "AGREED LOAN");
    EXPECT_EQ(child<QLabel>("loanTitle")->text(), *loan.brief);
    EXPECT_EQ(child<QLabel>("loanUnitCount")->text(), QStringLiteral("%1 physical units").arg(loan.units.size()));
    auto *pill = child<samples_area::StatusPill>("statusPill");
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->text(), samplesStatusLabel(loan.status));
    EXPECT_EQ(pill->tone(), samples_painting::PillTone::attention) << "an exception stands";
    // The three facts in their order: the day of collection, the day of return and the delivery
    // note, with "Not specified" where the loan has none.
    EXPECT_EQ(texts("factValue"), (QStringList{samplesDayLabel(loan.requestedCollectOn),
                                               samplesDayLabel(loan.requestedReturnOn),
                                               loan.requestedDeliveryNote.value_or(QStringLiteral("Not specified"))}));
    EXPECT_EQ(child<QLabel>("loanExceptions")->text(), "Exceptions");
    EXPECT_EQ(texts("loanIncident"), QStringList{QStringLiteral("Discrepancy · Open · The belt was not in the returned bag")});
    EXPECT_EQ(texts("unitHeld"), QStringList{QStringLiteral("Held. This unit is not back in stock.")});
    EXPECT_EQ(view->findChildren<SamplesLoanUnitRow *>("loanUnit").size(), loan.units.size());
    EXPECT_TRUE(child<QLabel>("loanInstruction"));

    // Closed: nothing to tick, no instruction, no movement, a muted pill.
    const SamplesLoan closed = reread(loan.loanId, [](QJsonObject &l) {
        l.insert(QStringLiteral("status"), QStringLiteral("closed"));
        // The incidents are emptied along with the closing, but unit 0 keeps the phase set
        // earlier. The neutral pill below therefore has to hold in spite of that phase.
        l.insert(QStringLiteral("incidents"), QJsonArray{});
    });
    ASSERT_EQ(closed.status, u"closed");
    EXPECT_FALSE(child<QLabel>("loanInstruction"));
    EXPECT_FALSE(child<QWidget>("movementChoices"));
    EXPECT_TRUE(texts("unitMark").isEmpty());
    EXPECT_EQ(child<samples_area::StatusPill>("statusPill")->tone(), samples_painting::PillTone::neutral);
    SamplesLoanUnitRow *row = unitRow(*view, closed.units.first().unitId);
    ASSERT_TRUE(row);
    // The row is still there but without its mark; a click on it must leave the desk's selection
    // empty.
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_TRUE(desk->selectedLoanUnits().isEmpty()) << "a closed loan's unit is not ticked";
}

// A newer record of the open loan (another unit moved, an exception
// recorded) is shown in the same detail: the focused unit keeps its focus
// and shows the desk's tick, and only the changed unit reads anew.
TEST_F(SamplesLoanShapesTest, ANewerRecordOfTheOpenLoanKeepsTheFocusedUnit)
{
    open();
    show();
    // Qt reports hasFocus() only in the active window, so the test cannot judge the focus before
    // the window is active.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    const SamplesLoan loan = loanToPrepare();
    // Two units are needed: unit 0 is changed by the newer record and unit 1 must come through
    // untouched.
    ASSERT_GE(loan.units.size(), 2);
    desk->selectLoan(loan.loanId);
    QCoreApplication::processEvents();
    // A QPointer becomes null when its widget is deleted. That is how the test notices a detail or
    // a row that was built again, where a plain pointer would dangle.
    const QPointer<QWidget> detail = child<QWidget>("loanDetail");
    const QPointer<SamplesLoanUnitRow> kept = unitRow(*view, loan.units[1].unitId);
    ASSERT_TRUE(detail && kept);
    QTest::mouseClick(kept, Qt::LeftButton);
    kept->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(kept->isSelected());

    // Changes the phase of the other unit and the title, so something visible must be updated
    // around the row that keeps its focus.
    const SamplesLoan newer = reread(loan.loanId, [](QJsonObject &l) {
        setPhase(l, 0, QStringLiteral("exception"));
        l.insert(QStringLiteral("brief"), QStringLiteral("Resort stories, revised"));
    });
    ASSERT_EQ(newer.units[0].phase, u"exception");
    EXPECT_EQ(child<QWidget>("loanDetail"), detail.data()) << "the same loan is not built again";
    ASSERT_TRUE(kept) << "an unchanged unit keeps its row";
    EXPECT_TRUE(kept->hasFocus());
    // Compared with the desk and not with a fixed value: whether the tick outlives the reload is
    // the desk's decision, and the row only has to agree with it.
    EXPECT_EQ(kept->isSelected(), desk->selectedLoanUnits().contains(kept->unitId()));
    EXPECT_EQ(child<QLabel>("loanTitle")->text(), "Resort stories, revised");
    EXPECT_EQ(texts("unitHeld"), QStringList{QStringLiteral("Held. This unit is not back in stock.")});
    EXPECT_EQ(view->findChildren<SamplesLoanUnitRow *>("loanUnit").size(), newer.units.size());
}

TEST_F(SamplesLoanShapesTest, TheMovementChoicesFollowTheSelectedUnits)
{
    open();
    show();
    // Unit 0 stays to be prepared and unit 1 is out, so the two have no movement in common.
    const SamplesLoan loan = reread(loanToPrepare().loanId, [](QJsonObject &l) { setPhase(l, 1, QStringLiteral("out")); });
    ASSERT_EQ(loan.units.size(), 2);
    const QUuid preparing = loan.units[0].unitId;
    const QUuid away = loan.units[1].unitId;
    // The units to tick, then the message and the buttons expected for them. An empty list means
    // that nothing of that kind may be shown.
    struct Case
    {
        const char *name;
        QList<QUuid> ticked;
        QStringList message;
        QStringList buttons;
    };
    // With nothing ticked, the loan's possible movements are listed but off. With both ticked no
    // button is left, and with the unit that is out only return and loss are offered.
    const QList<Case> cases{
        {"nothing selected", {}, {QStringLiteral("Select the units that should move.")},
         {"[ REVIEW DISPATCH ] (off)", "[ REVIEW RETURN ] (off)", "[ REVIEW LOSS ] (off)"}},
        {"both selected", {preparing, away}, {QStringLiteral("The selected units do not share one movement.")}, {}},
        {"the unit out", {away}, {}, {"[ REVIEW RETURN ]", "[ REVIEW LOSS ]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting the loan again has to clear the ticks of the case before, since a click
        // toggles. Otherwise the third case would start with both units ticked, and its click
        // would leave the wrong one selected.
        desk->selectLoan(loan.loanId);
        for (const QUuid &unit : c.ticked)
            unitRow(*view, unit)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(texts("movementMessage"), c.message);
        EXPECT_EQ(choiceButtons(), c.buttons);
    }
}

// The first press of a choice opens its review: a tick by the pointer, then
// a press of the choice made for it, with the keys still on the unit's row.
TEST_F(SamplesLoanShapesTest, TheFirstPressOfAChoiceOpensItsReview)
{
    open();
    show();
    const SamplesLoan loan = reread(loanToPrepare().loanId, [](QJsonObject &l) { setPhase(l, 1, QStringLiteral("out")); });
    desk->selectLoan(loan.loanId);
    QCoreApplication::processEvents();
    SamplesLoanUnitRow *row = unitRow(*view, loan.units[1].unitId);
    ASSERT_TRUE(row);
    // Puts the keyboard focus on the row first, so the press below comes while the focus is
    // elsewhere than on the button.
    row->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(row, Qt::LeftButton);
    // The tick replaces the choices, so the button is looked up on each try until the new one is
    // there, enabled and visible.
    ASSERT_TRUE(waitUntil([&] {
        auto *button = child<QAbstractButton>("movement:return");
        return button && button->isEnabled() && button->isVisible();
    }));
    auto *review = child<QAbstractButton>("movement:return");
    // A single click in the middle of the button; a press used up by the change of focus would
    // leave the desk without a movement.
    QTest::mouseClick(review, Qt::LeftButton, Qt::NoModifier, review->rect().center());
    EXPECT_TRUE(waitUntil([&] { return desk->movement().has_value(); })) << "one press opens the review";
    EXPECT_TRUE(waitUntil([&] { return view->review() && view->review()->isVisible(); }));
}

// Opens one review after another on the same desk: dispatch, return to the agency, hold and loss.
// Each has to be cancelled or completed before the next begins, and the hold is also sent twice to
// see what a retry keeps.
TEST_F(SamplesLoanShapesTest, TheReviewSaysWhatMovesWhatStaysAndWhatIsRecorded)
{
    open();
    show();
    // Ticks the first `units` units of the loan on the desk itself, without going through the
    // rows, and begins a movement of the given kind. With 1 of 2 units, unit 0 moves and unit 1
    // stays.
    const auto review = [&](const SamplesLoan &loan, const QString &kind, int units) {
        desk->selectLoan(loan.loanId);
        for (int i = 0; i < units; ++i)
            desk->toggleLoanUnit(loan.units[i].unitId);
        EXPECT_TRUE(desk->beginMovement(kind)) << kind.toStdString();
        QCoreApplication::processEvents();
    };
    // Finds a loan by its first unit's phase and returns a copy. If there is none, the test is
    // marked as failed and gets an empty loan.
    const auto loanIn = [&](const char *phase) {
        for (const SamplesLoan &loan : *desk->loans().value())
            if (loan.units.first().phase == QLatin1String(phase))
                return loan;
        ADD_FAILURE() << phase;
        return SamplesLoan{};
    };

    // A dispatch of one unit of two: the other stays, told apart by its size
    // (two units of one piece read alike without it).
    const SamplesLoan preparing = loanToPrepare();
    review(preparing, QStringLiteral("dispatch"), 1);
    EXPECT_EQ(child<QLabel>("sheetTitle")->text(), "Review dispatch");
    EXPECT_EQ(child<QLabel>("movementObserved")->text(), "The observed time is taken from this desk when you confirm.");
    const SamplesLoanUnit &stays = preparing.units[1];
    // The expected line below includes the size, so the demo unit must have one.
    ASSERT_TRUE(stays.size);
    EXPECT_EQ(texts("stayingUnit"), QStringList{stays.pieceName.value_or(QString()) + " · " + *stays.size + " · "
                                                + samplesStatusLabel(stays.phase)});
    EXPECT_TRUE(qobject_cast<OrvoPrimaryButton *>(child<QAbstractButton>("confirmMovement")));
    EXPECT_EQ(child<QAbstractButton>("confirmMovement")->text(), "[ CONFIRM ]");
    EXPECT_TRUE(child<QAbstractButton>("cancelMovement")->isVisible());
    child<QAbstractButton>("cancelMovement")->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(desk->movement());
    EXPECT_TRUE(child<QWidget>("loanCard")) << "the loan is back";

    // The agency's receipt of a confirmed return reads as a return.
    review(loanIn("return_handed"), QStringLiteral("agency"), 1);
    // The movement's kind is "agency", but the operator reads "return". The explanation particular
    // to this receipt must be there, and the one about a movement that continues must not.
    EXPECT_EQ(child<QLabel>("sheetTitle")->text(), "Review return");
    EXPECT_TRUE(child<QLabel>("movementAgency"));
    EXPECT_FALSE(child<QLabel>("movementContinues"));
    desk->cancelMovement();

    // A hold: its kind and note go into the draft; the confirm warns.
    review(loanIn("agency_received"), QStringLiteral("hold"), 1);
    auto *kind = child<QComboBox>("holdKind");
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->currentText(), "Damage");
    QStringList kinds;
    for (int i = 0; i < kind->count(); ++i)
        kinds.append(kind->itemText(i));
    EXPECT_EQ(kinds, (QStringList{"Damage", "Discrepancy", "Loss"}));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    // The test therefore emits it by hand, and index 1 reaches the draft as "discrepancy".
    kind->setCurrentIndex(1);
    emit kind->activated(1);
    EXPECT_EQ(desk->movement()->holdKind, "discrepancy");
    QTest::keyClicks(child<QLineEdit>("movementNote"), QStringLiteral("Torn hem & loose button"));
    EXPECT_EQ(desk->movement()->note, "Torn hem & loose button");
    EXPECT_TRUE(qobject_cast<OrvoDestructiveButton *>(child<QAbstractButton>("confirmMovement")));

    // Sent, its answer lost: the same time is kept for the retry, and
    // nothing of it can be changed or cancelled.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_inspect_hold_revised")), Fault::status(503));
    // The first sending meets the fault. The desk is no longer busy afterwards but still holds the
    // movement, now with the time it was observed.
    child<QAbstractButton>("confirmMovement")->click();
    ASSERT_TRUE(waitUntil([&] { return !desk->busy(); }, kStandInFinishes));
    QCoreApplication::processEvents();
    ASSERT_TRUE(desk->movement() && desk->movement()->observedAt);
    EXPECT_EQ(child<QLabel>("movementObserved")->text(),
              "Observed " + samplesTimeLabel(desk->movement()->observedAt) + ". A retry uses this same time.");
    // From here on the server may already have the movement. Cancelling is withdrawn and the kind
    // and note are locked, so that the retry can only repeat what was sent.
    EXPECT_FALSE(child<QAbstractButton>("cancelMovement")->isVisible());
    EXPECT_EQ(child<QAbstractButton>("confirmMovement")->text(), "[ RETRY THE SAME MOVEMENT ]");
    EXPECT_FALSE(child<QComboBox>("holdKind")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("movementNote")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("movementNote")->text(), "Torn hem & loose button");
    // Presses the same button again. The fault is used up by now, so this attempt is recorded and
    // the draft goes away.
    child<QAbstractButton>("confirmMovement")->click();
    ASSERT_TRUE(waitUntil([&] { return !desk->movement() && !desk->busy(); }, kStandInFinishes));
    const QList<QJsonObject> holds = sent(QStringLiteral("orvo_sample_inspect_hold_revised"));
    ASSERT_FALSE(holds.isEmpty());
    // The last request is the retry, and it must carry the kind and the note entered before the
    // first attempt.
    EXPECT_EQ(holds.last().value("p_kind").toString(), "discrepancy");
    EXPECT_EQ(holds.last().value("p_note").toString(), "Torn hem & loose button");

    // A loss: the note, then what a loss is not.
    review(loanIn("member_received"), QStringLiteral("loss"), 1);
    QWidget *note = child<QLineEdit>("movementNote");
    QWidget *explanation = child<QLabel>("movementLoss");
    ASSERT_TRUE(note && explanation);
    // Both positions are brought into the view's coordinates before comparing; the smaller y is
    // the one higher up.
    EXPECT_LT(note->mapTo(view.get(), QPoint()).y(), explanation->mapTo(view.get(), QPoint()).y());
    EXPECT_TRUE(qobject_cast<OrvoDestructiveButton *>(child<QAbstractButton>("confirmMovement")));
    // A loss has a fixed kind, so unlike a hold it offers no picker.
    EXPECT_FALSE(child<QComboBox>("holdKind"));
}

// Adds a made-up movement to a loan the member has received, to see how the history copes with a
// unit it cannot name and a time it cannot read.
TEST_F(SamplesLoanShapesTest, TheHistoryNamesWhoRecordedWhatAndAUnitNoLongerOnTheLoan)
{
    open();
    show();
    const auto received = std::find_if(desk->loans().value()->cbegin(), desk->loans().value()->cend(),
                                       [](const SamplesLoan &l) { return l.units.first().phase == u"member_received"; });
    ASSERT_NE(received, desk->loans().value()->cend());
    const SamplesLoan loan = reread(received->loanId, [](QJsonObject &l) {
        // A movement of a unit that has left the loan since.
        QJsonArray movements = l.value(QStringLiteral("movements")).toArray();
        QJsonObject gone = movements.first().toObject();
        gone.insert(QStringLiteral("unit_id"), lowerUuidText(QUuid::createUuid()));
        // An id of its own, so that the copy counts as a further movement and not as the one it
        // was made from.
        gone.insert(QStringLiteral("movement_id"), lowerUuidText(QUuid::createUuid()));
        gone.insert(QStringLiteral("accepted_at"), QStringLiteral("not a time"));
        movements.append(gone);
        l.insert(QStringLiteral("movements"), movements);
    });
    const QStringList titles = texts("historyTitle");
    // One title for each manifest and each movement: the manifests come first and the appended
    // movement ends the list.
    ASSERT_EQ(titles.size(), loan.manifests.size() + loan.movements.size());
    EXPECT_EQ(titles.first(), "Dispatch manifest · Confirmed") << "manifests first";
    EXPECT_EQ(titles.last(), QStringLiteral("Unit · Dispatch"));
    const QStringList actors = texts("historyActor");
    // The appended movement is the last, so the last genuine one is at size() - 2: with three real
    // movements and the added one, that is index 2 of 4.
    EXPECT_TRUE(actors.contains(QStringLiteral("The member · recorded ") + samplesTimeLabel(loan.movements[loan.movements.size() - 2].acceptedAt)))
        << actors.join(" | ").toStdString();
    EXPECT_EQ(actors.last(), "An operator · recorded not a time") << "an unreadable time is shown as sent";
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// Data put into buttons and pickers shows as typed: an "&" is no shortcut
// and nothing is doubled. The loans area's unit ticks and movement buttons,
// the hold review's picker, the requests' decision and reply pickers.
TEST_F(SamplesLoanShapesTest, TicksButtonsAndPickersShowTheirDataAsTyped)
{
    // Holds an "&", which Qt's buttons read as a shortcut mark, and a tag, which a label may take
    // for rich text. Either would change what is shown.
    const QString piece = QStringLiteral("Coat & <b>belt</b>");
    open();
    show();
    // A piece of a loan being prepared, and a pending line naming it.
    const SamplesLoan loan = loanToPrepare();
    const QString pieceId
        = server().units.value(lowerUuidText(loan.units.first().unitId)).value(QStringLiteral("piece_id")).toString();
    another_operator::edit(server().pieces, QUuid(pieceId), "name", piece);
    // Nothing more to change on the loan: the call only makes the desk load it again, so that the
    // new name arrives.
    reread(loan.loanId, [](QJsonObject &) {});
    ASSERT_EQ(desk->selectedLoanRecord()->units.first().pieceName, piece);
    expectShownAsTyped(*view, {piece + QStringLiteral(" · ")});
    // Ticking brings up the movement choices for this unit, so the page is checked a second time
    // with them on it.
    unitRow(*view, loan.units.first().unitId)->click();
    QCoreApplication::processEvents();
    expectShownAsTyped(*view);

    // The hold review's picker.
    for (const SamplesLoan &back : *desk->loans().value()) {
        if (back.units.first().phase != u"agency_received")
            continue;
        // A hold is possible once the agency has the unit back, and its review is the one with a
        // picker for the kind.
        desk->selectLoan(back.loanId);
        desk->toggleLoanUnit(back.units.first().unitId);
        ASSERT_TRUE(desk->beginMovement(QStringLiteral("hold")));
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(child<QComboBox>("holdKind"));
    expectShownAsTyped(*view, {QStringLiteral("Discrepancy")});
    // Ends the hold before going on, as the rest of the test uses the same desk for the requests
    // area.
    desk->cancelMovement();

    // The requests area: a pending line's piece in the reply's picker.
    for (const SamplesRequestSummary &row : QList<SamplesRequestSummary>(*desk->requests().value())) {
        if (row.status != u"submitted")
            continue;
        QJsonObject &request = server().requests[lowerUuidText(row.requestId)];
        QJsonArray lines = request.value(QStringLiteral("lines")).toArray();
        QJsonObject first = lines.first().toObject();
        first.insert(QStringLiteral("requested_piece_name"), piece);
        // As with the loans, the copies are written back from the inside out: line into lines,
        // then lines into the request.
        lines[0] = first;
        request.insert(QStringLiteral("lines"), lines);
        auto requests = std::make_unique<SamplesRequestsView>(*desk);
        requests->show();
        await(desk->selectRequest(row.requestId), kStandInFinishes);
        // The reply's picker is checked only once the desk's context for this request is current.
        ASSERT_TRUE(waitUntil([&] { return desk->context().isCurrent(); }, kStandInFinishes));
        QCoreApplication::processEvents();
        expectShownAsTyped(*requests, {piece, QStringLiteral("Offer alternative…")});
        // One submitted request is enough, so the loop ends with the first.
        break;
    }
}

} // namespace
} // namespace orvo::test
