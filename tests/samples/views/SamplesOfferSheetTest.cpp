// The alternative offer sheet over the demo supplier's desk: what it shows
// of the request and the loaded units, the checks that send nothing, the
// offer sent with its unit and days, an unconfirmed offer sent again
// unchanged, and the frame presenting the sheet while the draft lasts.
#include "samples/state/SamplesDeskFixture.h"
#include "design/confirm/OrvoConfirmation.h"

#include "localbackend/Fault.h"
#include "samples/records/SamplesLabels.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesOfferSheet.h"

#include "design/sheet/SheetHost.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

const QString kOffer = QStringLiteral("orvo_sample_offer_alternative");

class SamplesOfferSheetTest : public SamplesDeskFixture
{
protected:
    // Leaves in request the first submitted request whose first line is still pending, the line
    // the tests make their offers on. If the demo has none, the fatal check at the end keeps the
    // test body from running.
    void SetUp() override
    {
        SamplesDeskFixture::SetUp();
        open();
        // A copy: opening a request reloads the list under the loop.
        for (const SamplesRequestSummary &row : QList<SamplesRequestSummary>(*desk->requests().value())) {
            if (row.status != u"submitted")
                continue;
            // The progress is read only after the request has been opened, and it is an optional:
            // a request that did not load is passed over, as is one without lines.
            await(desk->openRequest(row.requestId, std::nullopt), kStandInFinishes);
            const std::optional<SamplesRequestProgress> &progress = desk->progress().value();
            if (progress && !progress->lines.isEmpty() && progress->lines.first().decision == u"pending") {
                // A copy as well: progress refers to the desk's own state, while the tests compare
                // with the request as it stood here, its revision included.
                request = *progress;
                break;
            }
        }
        ASSERT_FALSE(request.lines.isEmpty());
    }

    void TearDown() override
    {
        // The sheet was built on a reference to the desk, so it goes before the base fixture takes
        // its state down.
        sheet.reset();
        SamplesDeskFixture::TearDown();
    }

    // "Offer alternative…" on the first line, as the review's picker does.
    void openSheet()
    {
        // The draft comes first, as the sheet is built over a desk that already holds the decision
        // it shows.
        desk->prepareDecision(QStringLiteral("offer"), request.lines.first());
        ASSERT_TRUE(desk->decision());
        sheet = std::make_unique<SamplesOfferSheet>(*desk, [this] { ++dismissals; });
        sheet->show();
    }

    // Needs an open sheet and the object name of a label inside it.
    QString labelText(const char *name) const { return sheet->findChild<QLabel *>(QLatin1String(name))->text(); }

    // As the operator types: what was there is deleted key by key first.
    void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // One Backspace over the selection empties the field, and with an empty text that is all
        // that happens. Key events make the field emit textEdited, which setText would not.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // Row 0 is the "Choose a loaded unit" line, so index 1 is the first unit in stock. A combo box
    // emits activated only for a choice by the user, not for setCurrentIndex, so the signal is
    // sent by hand. Works on the fixture's own sheet.
    void chooseUnit(int index)
    {
        sheet->unitPicker()->setCurrentIndex(index);
        emit sheet->unitPicker()->activated(index);
    }

    // Collects operation ids, not calls: an offer sent twice under one p_op counts once, which is
    // how a resend is told from a second offer.
    QSet<QString> offersMade() const
    {
        QSet<QString> ops;
        for (const QJsonObject &call : standIn.callsOf(kOffer))
            ops.insert(call.value(QStringLiteral("p_op")).toString());
        return ops;
    }

    SamplesRequestProgress request;
    std::unique_ptr<SamplesOfferSheet> sheet;
    int dismissals = 0;
};

TEST_F(SamplesOfferSheetTest, ItShowsTheRequestAndTheLoadedUnitsAndSendsOnlyACheckedOffer)
{
    openSheet();
    const SamplesRequestLine &line = request.lines.first();
    EXPECT_EQ(labelText("samplesOfferPiece"), line.requestedPieceName.value_or(QStringLiteral("Piece unavailable")));
    EXPECT_EQ(labelText("samplesOfferDays"), QStringLiteral("Collect ") + samplesDayLabel(request.requestedCollectOn)
                                                 + QStringLiteral(" · Return ")
                                                 + samplesDayLabel(request.requestedReturnOn));
    EXPECT_EQ(labelText("samplesOfferDelivery"),
              QStringLiteral("Delivery: ") + request.requestedDeliveryNote.value_or(QStringLiteral("No delivery note")));
    EXPECT_EQ(labelText("samplesOfferRevision"), QStringLiteral("Other lines are not changed."))
        << "the revision is the desk's to check, not the operator's to read";
    // The first ten characters are the YYYY-MM-DD part of the day, the form the fields take.
    EXPECT_EQ(sheet->collectField()->text(), request.requestedCollectOn->left(10));
    EXPECT_EQ(sheet->returnField()->text(), request.requestedReturnOn->left(10));

    // Only a unit in stock can be lent instead: one out on a loan, reserved
    // or held is not offered.
    QList<SamplesStockUnit> inStock;
    QList<QUuid> elsewhere;
    // Keeps the desk's order, so inStock.first() is the unit in row 1 of the picker; the sent
    // p_unit is compared with it further down.
    for (const SamplesStockUnit &unit : *desk->stock().value()) {
        if (unit.custody == u"in_stock")
            inStock.append(unit);
        else
            elsewhere.append(unit.unitId);
    }
    ASSERT_FALSE(inStock.isEmpty());
    ASSERT_FALSE(elsewhere.isEmpty()) << "the demo's loaded stock has units away";
    QComboBox *units = sheet->unitPicker();
    ASSERT_EQ(units->count(), inStock.size() + 1);
    EXPECT_EQ(units->itemText(0), "Choose a loaded unit");
    EXPECT_EQ(units->itemText(1), inStock.first().pieceName + " · " + inStock.first().size.value_or("No size"));
    // Rows carry the unit's id as their data, so this finds a unit by identity even when two read
    // the same; -1 means no row has it.
    for (const QUuid &away : elsewhere)
        EXPECT_EQ(units->findData(away), -1);
    EXPECT_TRUE(units->isEnabled());
    // The demo's stock has more to load, which is what makes the sheet show its partial list
    // label.
    ASSERT_TRUE(desk->stockMore());
    // isVisibleTo asks whether the label would show along with the sheet, whatever the state of
    // the window around it.
    EXPECT_TRUE(sheet->findChild<QLabel *>("samplesOfferPartial")->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->confirmButton()->text(), "[ CONFIRM ]");

    // Each check stops before anything is sent; what was chosen and typed stays.
    struct Check
    {
        const char *name;
        std::function<void()> arrange;
        QString code;
        QString detail;
    };
    // The order matters, as each row starts from what the rows before it left. The second chooses
    // the unit for all that follow, the third sets the collection to 2027-03-01, and the last
    // three change only the return day. In the last, 2027-02-28 is a real date and fails just
    // because it lies one day before the collection.
    const Check checks[] = {
        {"no unit chosen", [] {}, QStringLiteral("unit_not_found"), QStringLiteral("Nothing was sent.")},
        {"a one-digit month",
         [&] {
             chooseUnit(1);
             type(sheet->collectField(), QStringLiteral("2027-3-01"));
         },
         QStringLiteral("date_required"), QStringLiteral("Use YYYY-MM-DD. Nothing was sent.")},
        {"an empty return day",
         [&] {
             type(sheet->collectField(), QStringLiteral("2027-03-01"));
             type(sheet->returnField(), QString());
         },
         QStringLiteral("date_required"), QStringLiteral("Use YYYY-MM-DD. Nothing was sent.")},
        // Written as asked, and still no day of the calendar.
        {"a thirteenth month", [&] { type(sheet->returnField(), QStringLiteral("2027-13-45")); },
         QStringLiteral("date_required"), QStringLiteral("Use YYYY-MM-DD. Nothing was sent.")},
        {"the thirtieth of February", [&] { type(sheet->returnField(), QStringLiteral("2027-02-30")); },
         QStringLiteral("date_required"), QStringLiteral("Use YYYY-MM-DD. Nothing was sent.")},
        {"a return before the collection", [&] { type(sheet->returnField(), QStringLiteral("2027-02-28")); },
         QStringLiteral("date_required"), QStringLiteral("Use YYYY-MM-DD. Nothing was sent.")},
    };
    for (const Check &check : checks) {
        SCOPED_TRACE(check.name);
        check.arrange();
        // Read after the row has typed and before the confirm, so the comparison below shows that
        // a refused confirm rewrites neither day.
        const QString collect = sheet->collectField()->text();
        const QString giveBack = sheet->returnField()->text();
        // Five rows expect the same code and detail; without clearing, the notice of the row
        // before could pass for this one's.
        desk->clearNotice();
        await(sheet->confirm(), kStandInFinishes);
        ASSERT_TRUE(desk->notice());
        EXPECT_EQ(desk->notice()->code, check.code);
        EXPECT_EQ(desk->notice()->detail, check.detail);
        // Counts over the whole test so far, so a call let through by an earlier row would show
        // here too.
        EXPECT_TRUE(offersMade().isEmpty());
        ASSERT_TRUE(desk->decision()) << "the draft stays for the operator";
        EXPECT_EQ(sheet->collectField()->text(), collect);
        EXPECT_EQ(sheet->returnField()->text(), giveBack);
    }

    // Only the return day needs mending: the unit and the collection day 2027-03-01 are still
    // those of the rows above.
    type(sheet->returnField(), QStringLiteral("2027-03-09"));
    // Unlike the awaited confirm(), a click returns at once, so the receipt and the end of the
    // work are waited for before the calls are read.
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return desk->lastDecisionReceipt() == line.lineId && !desk->busy(); },
                          kStandInFinishes));
    const QList<QJsonObject> sent = standIn.callsOf(kOffer);
    // Counts calls, not operation ids, so one click must have made exactly one call.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value("p_unit").toString(), lowerUuidText(inStock.first().unitId));
    EXPECT_EQ(sent.first().value("p_collect").toString(), "2027-03-01");
    EXPECT_EQ(sent.first().value("p_return").toString(), "2027-03-09");
    // The revision read in SetUp goes out as the expected one.
    EXPECT_EQ(sent.first().value("p_expected").toInt(), request.revision);
    EXPECT_FALSE(desk->decision()) << "a confirmed offer ends the draft";
    EXPECT_FALSE(desk->hasUnsavedWork());
}

TEST_F(SamplesOfferSheetTest, TheUnitsCanBeChosenOnlyFromACurrentStockList)
{
    // Persistent, so the list goes on failing until clearFaults. The units loaded before stay on
    // the desk, which makes the list stale and not empty.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered")),
                     localbackend::Fault::status(503).persistent());
    await(desk->loadStock(true, false), kStandInFinishes);
    ASSERT_EQ(desk->stock().kind(), SamplesState::StockLoad::Case::stale);
    openSheet();
    // Counted again from the stale list, as the picker filters it by custody just as it does a
    // current one.
    const auto inStock = std::count_if(desk->stock().value()->cbegin(), desk->stock().value()->cend(),
                                       [](const SamplesStockUnit &unit) { return unit.custody == u"in_stock"; });
    EXPECT_EQ(sheet->unitPicker()->count(), inStock + 1) << "the stale units are listed";
    EXPECT_FALSE(sheet->unitPicker()->isEnabled());
    standIn.clearFaults();
    await(desk->loadStock(true, false), kStandInFinishes);
    ASSERT_EQ(desk->stock().kind(), SamplesState::StockLoad::Case::loaded);
    // The same sheet, not opened anew: it has to follow the desk when the list becomes current
    // again.
    EXPECT_TRUE(sheet->unitPicker()->isEnabled());
}

TEST_F(SamplesOfferSheetTest, AnUnconfirmedOfferLocksTheSheetAndIsSentAgainUnchanged)
{
    openSheet();
    chooseUnit(2);
    type(sheet->collectField(), QStringLiteral("2027-04-02"));
    type(sheet->returnField(), QStringLiteral("2027-04-09"));
    // The offer gets no answer, so the desk cannot tell whether it was recorded and keeps the
    // operation pending.
    standIn.addFault(StandIn::rpcMatch(kOffer), localbackend::Fault::drop());
    await(sheet->confirm(), kStandInFinishes);
    // Pending operations are kept by a text key; an offer's is "offer:" and the id of its line.
    const QString key = QStringLiteral("offer:") + uuidText(request.lines.first().lineId);
    ASSERT_TRUE(desk->isOperationPending(key));
    // Lets the sheet take up the pending state before its buttons and fields are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->confirmButton()->text(), "[ RETRY THE SAME DECISION ]");
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    EXPECT_FALSE(sheet->cancelButton()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->unitPicker()->isEnabled());
    EXPECT_FALSE(sheet->collectField()->isEnabled());
    EXPECT_TRUE(sheet->refusesClose()) << "nothing to discard while the offer is out";
    EXPECT_TRUE(desk->hasUnsavedWork());
    // A dropped draft would take the offer's retry with it, so the desk must ignore the call while
    // the operation is pending.
    desk->dropDecision();
    EXPECT_TRUE(desk->decision()) << "an unconfirmed offer is not dropped";

    // The fault goes before the click, so that the retry gets its answer.
    standIn.clearFaults();
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !desk->decision() && !desk->busy(); }, kStandInFinishes));
    // A size of 1 means that no call went out under a second operation id; the number of calls is
    // not checked.
    EXPECT_EQ(offersMade().size(), 1) << "the same request again";
    EXPECT_FALSE(desk->isOperationPending(key));
}

// The frame shows the sheet while the desk holds an offer draft; a refused
// day is said once, in the sheet, in words; Cancel drops the draft, what was
// refused of it, and the sheet goes with it.
TEST_F(SamplesOfferSheetTest, TheFrameShowsTheSheetWhileTheDraftLasts)
{
    // This sheet is the frame's own. The fixture's sheet pointer stays empty here, so chooseUnit,
    // which goes through it, cannot be used.
    SamplesFrame frame(*desk);
    frame.resize(1200, 800);
    frame.show();
    QCoreApplication::processEvents();
    // No draft yet, so no sheet: what follows is brought about by prepareDecision alone.
    EXPECT_FALSE(frame.sheet()->isRequested());
    desk->prepareDecision(QStringLiteral("offer"), request.lines.first());
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame.sheet()->isShown());
    auto *shown = qobject_cast<SamplesOfferSheet *>(frame.sheet()->content());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(desk->hasUnsavedWork()) << "an open offer keeps the operator on the desk";

    // The same two steps as chooseUnit, on the frame's sheet: set the row, then send the signal
    // that only a user's choice would send.
    shown->unitPicker()->setCurrentIndex(1);
    emit shown->unitPicker()->activated(1);
    type(shown->collectField(), QStringLiteral("2027-13-45"));
    await(shown->confirm(), kStandInFinishes);
    // Both notice bars have the same object name. The frame's is its direct child, so the search
    // must not go deeper or it could return the sheet's.
    auto *deskBar = frame.findChild<QWidget *>(QStringLiteral("samplesNoticeBar"), Qt::FindDirectChildrenOnly);
    auto *sheetBar = shown->findChild<QWidget *>(QStringLiteral("samplesNoticeBar"));
    ASSERT_TRUE(deskBar && sheetBar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetBar->isVisible(); }));
    EXPECT_EQ(sheetBar->findChild<QLabel *>(QStringLiteral("samplesNoticeTitle"))->text(),
              QStringLiteral("The collect date is not a date of the calendar"));
    EXPECT_FALSE(sheetBar->findChild<QLabel *>(QStringLiteral("samplesNoticeCode"))->isVisible())
        << "a check of the console's own prints no code";
    EXPECT_FALSE(deskBar->isVisible()) << "the notice is said once, in the sheet";

    // Cancel drops the draft at once, without a question; the sheet may take longer to go, so that
    // is waited for below.
    shown->cancelButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(desk->decision());
    EXPECT_TRUE(waitUntil([&] { return !frame.sheet()->isRequested(); }, std::chrono::seconds(5)));
    EXPECT_FALSE(desk->hasUnsavedWork());
    EXPECT_FALSE(desk->notice()) << "what was refused of the draft goes with it";
    EXPECT_FALSE(deskBar->isVisible());
}

// One Escape asks before the chosen unit and days go, whichever of the
// sheet's controls holds the keys, the unit list among them, after a refused
// day too.
TEST_F(SamplesOfferSheetTest, OneEscapeFromAnyControlAsksBeforeTheDraftGoes)
{
    SamplesFrame frame(*desk);
    frame.resize(1200, 800);
    frame.show();
    desk->prepareDecision(QStringLiteral("offer"), request.lines.first());
    ASSERT_TRUE(waitUntil([&] { return frame.sheet()->isShown(); }, std::chrono::seconds(5)));
    auto *shown = qobject_cast<SamplesOfferSheet *>(frame.sheet()->content());
    ASSERT_TRUE(shown);
    shown->unitPicker()->setCurrentIndex(1);
    emit shown->unitPicker()->activated(1);
    // A refused day first, so that a notice is up in the sheet when Escape is pressed.
    type(shown->collectField(), QStringLiteral("2027-13-45"));
    await(shown->confirm(), kStandInFinishes);
    // A line edit, a combo box and a button handle keys in their own ways, so each must let the
    // first Escape through to the question.
    const std::pair<const char *, QWidget *> controls[] = {
        {"unit list", shown->unitPicker()},
        {"collect", shown->collectField()},
        {"cancel", shown->cancelButton()},
    };
    for (const auto &[what, held] : controls) {
        SCOPED_TRACE(what);
        // A plain copy, as the lambda below cannot capture a structured binding before C++20.
        QWidget *control = held;
        control->setFocus(Qt::TabFocusReason);
        // The key is sent only once the control really holds the focus, otherwise the round would
        // not test that control.
        ASSERT_TRUE(waitUntil([&] { return control->hasFocus(); }, std::chrono::seconds(5)));
        QTest::keyClick(control, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return shown->discardQuestion()->isPresented(); }, std::chrono::seconds(5)))
            << "the first Escape asks";
        EXPECT_TRUE(desk->decision()) << "nothing goes before the answer";
        // Takes the question down without an answer, so the draft is still there for the next
        // control to ask about.
        shown->discardQuestion()->setPresented(false);
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace orvo::test
