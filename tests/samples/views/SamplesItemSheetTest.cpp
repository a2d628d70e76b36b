// The item sheet over a desk signed in to the stand-in's demo supplier: its
// modes and their buttons, typing into the desk's edit fields, the save, the
// discard question, and the image pick's reading.
#include "samples/state/SamplesDeskFixture.h"
#include "samples/SamplesAnotherOperator.h"

#include "design/confirm/OrvoConfirmation.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesImagePick.h"
#include "samples/views/SamplesItemSheet.h"
#include "samples/views/SamplesSheetHeading.h"
#include "support/ScreenRefresh.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace orvo::test {
namespace {

class SamplesItemSheetTest : public SamplesDeskFixture
{
protected:
    void TearDown() override
    {
        // The sheet was built on *desk, so it has to go before the base fixture tears down.
        sheet.reset();
        SamplesDeskFixture::TearDown();
    }

    void openSheet()
    {
        // The callback only counts, so a dismissed sheet still exists and can be asked about its
        // state afterwards.
        sheet = std::make_unique<SamplesItemSheet>(*desk, [this] { ++dismissals; });
        sheet->show();
    }

    // The first demo unit, read into the desk.
    QUuid loadFirstUnit()
    {
        const QUuid unit = desk->stock().value()->first().unitId;
        // A gtest ASSERT_ returns without a value, which a function returning QUuid cannot do, so
        // a failed read is recorded with EXPECT_ and the test goes on.
        EXPECT_TRUE(await(desk->loadDetail(unit, true), kStandInFinishes));
        return unit;
    }

    QAbstractButton *button(const char *name) const
    {
        return sheet->findChild<QAbstractButton *>(QLatin1String(name));
    }

    QLineEdit *field(SamplesEditField which) const
    {
        // The object name ends in the enumerator's integer, so a field whose value is 3 is found
        // as "samplesItemField_3". Renumbering the enum moves the names on this side.
        return sheet->findChild<QLineEdit *>(QStringLiteral("samplesItemField_%1").arg(int(which)));
    }

    QString title() const { return sheet->findChild<QLabel *>(QStringLiteral("samplesSheetTitle"))->text(); }

    std::unique_ptr<SamplesItemSheet> sheet;
    int dismissals = 0;
};

TEST_F(SamplesItemSheetTest, WhileTheUnitIsReadOnlyCloseIsOfferedAndTheReadViewFollows)
{
    open();
    // No unit has been loaded yet, which is what puts the sheet in its loading state.
    openSheet();
    EXPECT_EQ(title(), "Item details");
    EXPECT_TRUE(sheet->findChild<QLabel *>(QStringLiteral("samplesItemLoading"))->isVisible());
    EXPECT_TRUE(button("samplesItemCloseOnly")->isVisible());
    EXPECT_FALSE(button("samplesItemEdit")->isVisible());
    EXPECT_FALSE(button("samplesItemSave")->isVisible());

    loadFirstUnit();
    const SamplesUnitDetail detail = *desk->detail().value();
    EXPECT_EQ(title(), detail.pieceName);
    EXPECT_FALSE(button("samplesItemCloseOnly")->isVisible());
    EXPECT_TRUE(button("samplesItemEdit")->isEnabled());
    // A missing token and an empty one both leave the print button disabled.
    EXPECT_EQ(button("samplesItemPrint")->isEnabled(), detail.labelToken && !detail.labelToken->isEmpty());
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("samplesItemEyebrow"))->text(),
              detail.brandName.toUpper() + " / " + detail.collectionName);
    // The sharing line leads with its eye, not an empty gap.
    const auto *eye = sheet->findChild<QLabel *>(QStringLiteral("samplesItemSharingSymbol"));
    ASSERT_TRUE(eye);
    EXPECT_FALSE(eye->pixmap().isNull()) << (detail.exposed ? "eye" : "eye.slash");

    button("samplesItemClose")->click();
    EXPECT_EQ(dismissals, 1) << "nothing unsaved: the sheet closes";
}

// The read view is built from what it shows: an equal read of the unit
// keeps its widgets (and with them the operator's focus and selection in
// it), and a change of the unit is shown anew.
TEST_F(SamplesItemSheetTest, TheReadViewStaysThroughAnEqualReadAndFollowsAChangedUnit)
{
    open();
    openSheet();
    const QUuid unit = loadFirstUnit();
    // QPointer turns null when its object is deleted, so it tells a label that was kept from one
    // built again with the same text.
    QPointer<QLabel> eyebrow = sheet->findChild<QLabel *>(QStringLiteral("samplesItemEyebrow"));
    ASSERT_TRUE(eyebrow);

    ASSERT_TRUE(await(desk->loadDetail(unit, true), kStandInFinishes));
    EXPECT_TRUE(eyebrow) << "an equal read built the page again";

    // This changes the backend alone; the sheet keeps the old size until the desk reads the unit
    // again.
    another_operator::edit(another_operator::desk(standIn.backend())->units, unit, "size", QStringLiteral("XXL"));
    ASSERT_TRUE(await(desk->loadDetail(unit, true), kStandInFinishes));
    EXPECT_FALSE(eyebrow) << "the changed unit was not shown anew";
    const QList<QLabel *> labels = sheet->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(),
                            [](const QLabel *label) { return label->text().contains(QStringLiteral("XXL")); }));
}

TEST_F(SamplesItemSheetTest, ALabelThatCouldNotBePrintedIsSaidAndATokenlessUnitHasNoPrint)
{
    open();
    openSheet();
    std::optional<QString> printedToken;
    bool prints = false;
    // Takes the place of real printing. It records the token it was handed and returns prints,
    // which the test flips from false to true to cover a failure and then a success.
    sheet->setLabelPrinter([&](const SamplesUnitDetail &detail, QWidget *) {
        printedToken = detail.labelToken;
        return prints;
    });
    loadFirstUnit();
    const std::optional<QString> token = desk->detail().value()->labelToken;
    ASSERT_TRUE(token && !token->isEmpty()) << "the demo's units carry labels";
    ASSERT_TRUE(button("samplesItemPrint")->isEnabled());
    auto *failed = sheet->findChild<QLabel *>(QStringLiteral("samplesItemPrintFailed"));
    button("samplesItemPrint")->click();
    EXPECT_EQ(printedToken, token);
    EXPECT_TRUE(failed->isVisible());
    EXPECT_EQ(failed->text(), "The label could not be printed.");
    prints = true;
    // The second click goes through the same button, so a success has to clear the message left by
    // the failure.
    button("samplesItemPrint")->click();
    EXPECT_FALSE(failed->isVisible());

    // The label code cleared and saved: nothing left to print.
    ASSERT_TRUE(desk->setEditText(SamplesEditField::unitLabel, QString()));
    await(desk->saveCatalogueChanges(), kStandInFinishes);
    // value_or folds an absent token into an empty one, so either form counts as cleared.
    ASSERT_FALSE(desk->detail().value()->labelToken.value_or(QString()).size());
    EXPECT_FALSE(button("samplesItemPrint")->isEnabled());
}

TEST_F(SamplesItemSheetTest, EditingIsOffInAReadOnlyWorkspaceAndOnAStaleRecord)
{
    open();
    loadFirstUnit();
    openSheet();
    desk->setWorkspaceReadOnly(true);
    EXPECT_FALSE(button("samplesItemEdit")->isEnabled());
    desk->setWorkspaceReadOnly(false);
    EXPECT_TRUE(button("samplesItemEdit")->isEnabled());
    // Editing was just seen enabled again, so the button going off here comes from the stale mark
    // and not from the read-only workspace.
    desk->markDetailStale(desk->detail().value()->unitId, QStringLiteral("network"));
    EXPECT_FALSE(button("samplesItemEdit")->isEnabled());
    EXPECT_TRUE(sheet->findChild<QLabel *>(QStringLiteral("samplesItemStale"))->isVisible());
}

TEST_F(SamplesItemSheetTest, TypingDirtiesOnlyItsGroupAndARecordAppliedDirtiesNothing)
{
    open();
    loadFirstUnit();
    openSheet();
    button("samplesItemEdit")->click();
    ASSERT_TRUE(sheet->editing());
    EXPECT_EQ(title(), "Edit item");
    EXPECT_FALSE(button("samplesItemSave")->isEnabled()) << "nothing typed yet";

    // Applying a record sets the text of the line edits, and QLineEdit emits textChanged for that
    // too. Only what the operator types may mark a group dirty.
    ASSERT_TRUE(await(desk->reloadSelectedDetail(), kStandInFinishes));
    EXPECT_FALSE(desk->isDirty(SamplesEditGroup::piece)) << "a record applied to the form is not an edit";
    EXPECT_FALSE(desk->isDirty(SamplesEditGroup::unit));

    QTest::keyClicks(field(SamplesEditField::unitSize), QStringLiteral("4"));
    EXPECT_TRUE(desk->isDirty(SamplesEditGroup::unit));
    EXPECT_FALSE(desk->isDirty(SamplesEditGroup::piece));
    QTest::keyClicks(field(SamplesEditField::pieceName), QStringLiteral(" & Co"));
    EXPECT_TRUE(desk->isDirty(SamplesEditGroup::piece));
    EXPECT_TRUE(button("samplesItemSave")->isEnabled());
    EXPECT_FALSE(button("samplesItemAddUnit")->isEnabled()) << "open edits are saved or cancelled first";

    // Read before saving, while the field is still open for editing, so the reloaded record can be
    // compared with exactly what was typed.
    const QString typed = field(SamplesEditField::pieceName)->text();
    button("samplesItemSave")->click();
    // Leaving edit mode is the sign that the save has finished; the notice and the record are
    // checked only after it.
    ASSERT_TRUE(waitUntil([&] { return !sheet->editing(); }, kStandInFinishes));
    EXPECT_EQ(desk->notice()->code, "recorded");
    EXPECT_EQ(desk->detail().value()->pieceName, typed) << "the reloaded record, \"&\" as typed";
    EXPECT_EQ(title(), typed);
}

TEST_F(SamplesItemSheetTest, TheNoticesReloadReadsTheUnitAgainAndKeepsWhatWasTyped)
{
    open();
    const QUuid unit = loadFirstUnit();
    openSheet();
    button("samplesItemEdit")->click();
    // With the whole name selected, the first key replaces it; otherwise the typed text would join
    // the loaded name.
    field(SamplesEditField::pieceName)->selectAll();
    QTest::keyClicks(field(SamplesEditField::pieceName), QStringLiteral("Mine, as typed"));
    // Meanwhile the unit's size changed on the server, and a read failed.
    another_operator::edit(another_operator::desk(standIn.backend())->units, unit, "size", QStringLiteral("XXL"));
    // The failure is applied by hand, so no request has to fail. SamplesRetry::detail goes with
    // the reload action checked next.
    desk->applyFailure(SamplesFailure(QStringLiteral("unreachable"), false), SamplesRetry::detail);
    QAbstractButton *reload = button("samplesNoticeAction");
    ASSERT_TRUE(reload && reload->isVisible());
    ASSERT_EQ(reload->text(), "[ RELOAD ]");

    // One read is taken up group by group: the dirty piece group keeps "Mine, as typed", while the
    // untouched unit group takes the new size.
    reload->click();
    ASSERT_TRUE(waitUntil([&] { return !desk->notice(); }, kStandInFinishes)) << "a current read ends the notice";
    EXPECT_EQ(field(SamplesEditField::pieceName)->text(), "Mine, as typed");
    EXPECT_TRUE(desk->isDirty(SamplesEditGroup::piece));
    EXPECT_TRUE(sheet->editing());
    EXPECT_EQ(field(SamplesEditField::unitSize)->text(), "XXL") << "a group not being edited shows the new read";
}

// The item sheet with its edits open through the refresh table: a read
// that changes nothing, another unit changed and the operator's own brand
// rename coming back leave the piece name being typed, its caret, its
// selection and the focus as they were.
TEST_F(SamplesItemSheetTest, EditsOpenInTheSheetStayThroughEveryRefresh)
{
    // A refresh that brings nothing new. The pass count must stay put while an edit is open, so
    // the unit is read directly, and processEvents() then delivers queued updates to the widgets.
    const auto pass = [&] {
        const int passes = desk->livePasses();
        desk->requestLiveRefresh();
        // The typed edit holds the pass back; the desk reads the unit itself.
        EXPECT_EQ(desk->livePasses(), passes);
        await(desk->reloadSelectedDetail(), kStandInFinishes);
        QCoreApplication::processEvents();
    };
    // The functions are given in order: build the sheet, leave work in it, refresh without a
    // change, change another unit, save the operator's own brand. The last two report whether the
    // renamed piece and the new brand have arrived, so the row cannot pass on a refresh that
    // brought nothing.
    const ScreenRefreshRow row{
        "item sheet with edits open",
        [&]() -> QWidget * {
            open();
            loadFirstUnit();
            openSheet();
            button("samplesItemEdit")->click();
            // A widget holds keyboard focus only in the active window, so the focus check needs
            // the sheet activated first.
            sheet->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
            return sheet.get();
        },
        [&](QWidget &) {
            QLineEdit *name = field(SamplesEditField::pieceName);
            name->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(name, QStringLiteral(" & more"));
            // The selection is made after typing, because a key typed over a selection would
            // replace it.
            selectInLineEdit(*name, 2, 3);
            return ScreenWork{name, nullptr, nullptr, {}};
        },
        pass,
        [&] {
            // The sheet shows the unit at index 0, so index 5 is another one; the stock has to
            // hold at least six units.
            const SamplesStockUnit other = desk->stock().value()->at(5);
            another_operator::edit(another_operator::desk(standIn.backend())->pieces, other.pieceId, "name",
                                   QStringLiteral("Theirs, renamed"));
            await(desk->loadStock(true, false), kStandInFinishes);
            QCoreApplication::processEvents();
        },
        [&] {
            // Only the brand is saved here. The piece name typed earlier must stay unsaved, as the
            // check after the row confirms.
            ASSERT_TRUE(desk->setEditText(SamplesEditField::brandName, QStringLiteral("House, mine")));
            await(desk->saveBrand(), kStandInFinishes);
            QCoreApplication::processEvents();
        },
        [&](QWidget &) {
            for (const SamplesStockUnit &unit : *desk->stock().value())
                if (unit.pieceName == u"Theirs, renamed")
                    return true;
            return false;
        },
        [&](QWidget &) { return desk->detail().value() && desk->detail().value()->brandName == u"House, mine"; },
    };
    runScreenRefreshRow(row);
    EXPECT_TRUE(desk->isDirty(SamplesEditGroup::piece)) << "the piece name is still the operator's edit";
}

TEST_F(SamplesItemSheetTest, ClosingWithEditsAsksAndOnlyDiscardingForgetsThem)
{
    open();
    loadFirstUnit();
    openSheet();
    button("samplesItemEdit")->click();
    QTest::keyClicks(field(SamplesEditField::pieceNotes), QStringLiteral("Hold for the March shoot"));
    ASSERT_TRUE(sheet->holdsInput());

    sheet->findChild<SamplesSheetHeading *>()->closeButton()->click();
    ASSERT_TRUE(sheet->discardQuestion()->isPresented());
    EXPECT_EQ(dismissals, 0);
    emit sheet->discardQuestion()->cancelled();
    // The test emits the answer itself and then puts the question away, so finding it presented
    // after Escape proves that Escape raised it again.
    sheet->discardQuestion()->setPresented(false);
    // endsWith leaves room for notes the unit already had, since the typing does not clear the
    // field first.
    EXPECT_EQ(desk->editFields().pieceNotes.endsWith("Hold for the March shoot"), true) << "Keep editing";
    EXPECT_EQ(dismissals, 0);

    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    ASSERT_TRUE(sheet->discardQuestion()->isPresented()) << "Escape asks the same";
    emit sheet->discardQuestion()->confirmed();
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(desk->isDirty(SamplesEditGroup::piece));
    // Confirming also puts the desk's edit field back, not just the dirty flag.
    EXPECT_FALSE(desk->editFields().pieceNotes.contains("March shoot"));
}

TEST_F(SamplesItemSheetTest, ABusyDeskKeepsTheSheetWithoutAsking)
{
    open();
    loadFirstUnit();
    openSheet();
    desk->setBusy(true);
    EXPECT_TRUE(sheet->refusesClose());
    EXPECT_FALSE(sheet->findChild<SamplesSheetHeading *>()->closeButton()->isEnabled());
    button("samplesItemClose")->click();
    EXPECT_EQ(dismissals, 0);
    EXPECT_FALSE(sheet->discardQuestion()->isPresented());
    // The same button is clicked before and after, so the busy state alone accounts for the first
    // click doing nothing.
    desk->setBusy(false);
    button("samplesItemClose")->click();
    EXPECT_EQ(dismissals, 1);
}

TEST(SamplesImagePickTest, APickIsReadToTheCapPlusOneAndTypedByItsContent)
{
    // 4 + 60 bytes make 64, exactly the cap passed to the reader below; the later rows rely on
    // that length.
    const QByteArray jpeg = QByteArrayLiteral("\xFF\xD8\xFF\xE0") + QByteArray(60, 'j');
    const QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1A\n") + QByteArray(50, 'p');
    // QByteArrayLiteral takes its length from the array, so the zero bytes inside are kept where a
    // plain C string would end at the first.
    const QByteArray webp = QByteArrayLiteral("RIFF\x10\0\0\0WEBPVP8 ") + QByteArray(40, 'w');
    // The literal is split after \x18 because a hex escape takes in every hex digit that follows,
    // and the "f" of "ftyp" is one.
    const QByteArray heic = QByteArrayLiteral("\0\0\0\x18" "ftypheic") + QByteArray(40, 'h');
    struct Row
    {
        const char *name;
        QByteArray bytes;
        QString type;
        QString failure;
    };
    // A row has either a type or a failure. The cap is tried from both sides: 64 bytes are
    // accepted, and the same bytes plus "x", 65 in all, are refused.
    const Row rows[] = {
        {"JPEG", jpeg, QStringLiteral("image/jpeg"), {}},
        {"PNG", png, QStringLiteral("image/png"), {}},
        {"WebP", webp, QStringLiteral("image/webp"), {}},
        {"HEIC", heic, {}, QStringLiteral("file_unreadable")},
        {"empty", {}, {}, QStringLiteral("file_empty")},
        {"exactly the cap", jpeg.left(64), QStringLiteral("image/jpeg"), {}},
        {"one byte over", jpeg + "x", {}, QStringLiteral("file_too_large")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QBuffer buffer;
        // The buffer is handed over unopened, so opening it is the reader's part.
        buffer.setData(row.bytes);
        const SamplesImagePick pick = readSamplesImagePick(buffer, 64);
        EXPECT_EQ(pick.failure, row.failure);
        EXPECT_EQ(pick.contentType, row.type);
        // A refused pick carries no bytes, even when, like the HEIC row's 52, they would fit under
        // the cap.
        EXPECT_EQ(pick.bytes, row.failure.isEmpty() ? row.bytes : QByteArray());
        // Reading a 65th byte is enough to tell a file of 64 from a larger one, so the rest of a
        // huge file need not be loaded.
        EXPECT_LE(buffer.pos(), 65) << "never more than the cap plus one byte";
    }
}

} // namespace
} // namespace orvo::test
