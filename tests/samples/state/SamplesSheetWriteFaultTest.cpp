// The Samples desk's writes in the fault matrix, started from the Samples
// sheets as the operator clicks them.
#include "samples/state/SamplesWriteFaultFixture.h"

#include "samples/views/SamplesAccessSheet.h"
#include "samples/views/SamplesCollectionSheet.h"
#include "samples/views/SamplesCreateSheet.h"
#include "samples/views/SamplesImportSheet.h"
#include "samples/views/SamplesItemSheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace orvo::test {
namespace {

// The same writes started from the Samples sheets, as the operator clicks
// them, with what was typed read back from the sheet's own fields.
class SamplesSheetWriteFaultTest : public SamplesWriteFaultTest
{
public:
    // Public because the test suite is instantiated outside the class, from this table, before any
    // fixture exists.
    static const std::vector<WriteFaultRowEntry<SamplesSheetWriteFaultTest>> &rows();

protected:
    // The sheet was built on the desk, so it is destroyed before the base class takes its own
    // parts down.
    void TearDown() override
    {
        sheet.reset();
        SamplesWriteFaultTest::TearDown();
    }

    // Gives null both when no sheet is open and when the sheet has no child of that type and name,
    // so a lookup after the sheet has closed is allowed as long as the caller checks.
    template <typename T>
    T *in(const QString &name) const
    {
        return sheet ? sheet->findChild<T *>(name) : nullptr;
    }

    // Selecting everything first makes the keys replace the old text. They are sent as key presses
    // because `setText` does not emit `textEdited`, which a field emits for a user's edits. The
    // assertion leaves this function only, and the caller goes on.
    void typeInto(const QString &name, const QString &text)
    {
        QLineEdit *edit = in<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Clicks the sheet's button, then waits until the desk's work ended.
    std::function<QCoro::Task<void>()> click(const QString &name)
    {
        // The returned function runs long after `click` has ended, so it holds the name by value.
        // A coroutine lambda reads its captures from the function object, which must therefore
        // stay alive while the task runs.
        return [this, name]() -> QCoro::Task<void> {
            QAbstractButton *button = in<QAbstractButton>(name);
            // `EXPECT_` is used since an `ASSERT_` would put a plain `return` into a coroutine,
            // which does not compile. The null check before the click is needed for the same
            // reason.
            EXPECT_NE(button, nullptr) << name.toStdString();
            EXPECT_TRUE(button && button->isEnabled()) << name.toStdString();
            if (button)
                button->click();
            // The desk may be destroyed while this waits; the guarded pointer then turns null and
            // ends the loop.
            QPointer<SamplesState> samples(&desk());
            // The wait comes before the first look at `busy()`, so work that starts only when the
            // event loop runs again has a chance to begin. Otherwise the loop could end before the
            // write had started.
            do
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            while (samples && samples->busy());
        };
    }

    // A press as the operator makes it while something may run: nothing
    // happens on a button that is off.
    std::function<QCoro::Task<void>()> pressAgain(const QString &name)
    {
        // Unlike `click`, this expects nothing of the button: it may be missing or switched off,
        // and then the press does nothing. The wait follows either way, so work already under way
        // is finished when the task returns.
        return [this, name]() -> QCoro::Task<void> {
            QAbstractButton *button = in<QAbstractButton>(name);
            if (button && button->isEnabled())
                button->click();
            QPointer<SamplesState> samples(&desk());
            do
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            while (samples && samples->busy());
        };
    }

    void renameCollection()
    {
        another_operator::edit(server().collections, unit.collectionId, "name", QStringLiteral("Another season"));
    }

    // The field is looked up at each call, not once here, because the row is built before its
    // sheet exists. A field that is gone reads as empty.
    std::function<QString()> fieldText(const QString &name)
    {
        return [this, name] {
            QLineEdit *edit = in<QLineEdit>(name);
            return edit ? edit->text() : QString();
        };
    }

    // Like the other row builders, this only describes the write; the shared runner calls the
    // functions later, during the test. They must not refer to locals of the builder, so the field
    // name and the typed text are captured by value, and everything else is reached through the
    // fixture.
    WriteFaultRow itemSaveRow()
    {
        // The sheet names its fields by the number of the enum value, so the name is formed from
        // the enum and follows it if the values are reordered.
        const QString field = QStringLiteral("samplesItemField_%1").arg(int(SamplesEditField::pieceName));
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(kPieceUpsert);
        row.typedText = QStringLiteral("Sheet row piece & name");
        row.prepare = [this, field, text = row.typedText] {
            openFirstUnit();
            sheet = std::make_unique<SamplesItemSheet>(desk(), [] {});
            sheet->show();
            in<QAbstractButton>(QStringLiteral("samplesItemEdit"))->click();
            typeInto(field, text);
        };
        row.start = click(QStringLiteral("samplesItemSave"));
        row.retryAgain = pressAgain(QStringLiteral("samplesItemSave"));
        row.applied = [this] { return made(kPieceUpsert); };
        row.shown = [this] { return shown(keyOf(SamplesEditGroup::piece)); };
        row.typed = fieldText(field);
        row.refusal = samplesRefusal("revision_conflict");
        // The unit is known only once `prepare` has opened it, so its id is passed as a function
        // and not as a value.
        row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_unit"), "p_unit", [this] { return unit.unitId; });
        row.checkReadRereadsAfterRefusal = "a refused save reads the unit again to show the record as it is now";
        // The name this desk types, and the description it leaves alone:
        // told the piece moved on, the operator may save their name over
        // the colleague's; the description stays the colleague's.
        row.anotherChange = [this] {
            another_operator::edit(server().pieces, unit.pieceId, "name", QStringLiteral("Another operator's name"));
            another_operator::edit(server().pieces, unit.pieceId, "description", QStringLiteral("Another operator's note"));
        };
        // `lostEdit` returns an empty text when the value still stands. A replaced name is a loss
        // only if the typed name is not there either: with the typed name in the record the second
        // lookup is empty and the check moves on to the description, which has to be the
        // colleague's in every case.
        row.anotherChangeLost = [this, typed = row.typedText] {
            using another_operator::kept::lostEdit;
            const QString name = lostEdit(server().pieces, unit.pieceId, "name", QStringLiteral("Another operator's name"),
                                          "the other operator's piece");
            if (!name.isEmpty() && !lostEdit(server().pieces, unit.pieceId, "name", typed, "").isEmpty())
                return name;
            return lostEdit(server().pieces, unit.pieceId, "description", QStringLiteral("Another operator's note"),
                            "the other operator's piece");
        };
        return row;
    }

    // One press of the sheet's main button writes a brand, a collection, a piece and a unit.
    // `procedure` picks which of these steps meets the fault; the typing, the button and the
    // expected end are the same for each.
    WriteFaultRow createStepRow(const QString &procedure)
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(procedure);
        row.typedText = QStringLiteral("Sheet row new piece");
        row.prepare = [this, text = row.typedText] {
            openDesk();
            desk().openCreator();
            ASSERT_TRUE(desk().creator());
            sheet = std::make_unique<SamplesCreateSheet>(desk(), [] {});
            sheet->show();
            // Both a new brand and a new collection are typed, so their steps are part of the run.
            // With existing ones chosen, a fault set on the brand's step would have no request to
            // hit.
            typeInto(QStringLiteral("samplesCreate_Newbrandname"), QStringLiteral("Sheet Row House"));
            typeInto(QStringLiteral("samplesCreate_Newcollection"), QStringLiteral("Sheet Row Season"));
            typeInto(QStringLiteral("samplesCreate_Piecename"), text);
        };
        row.start = click(QStringLiteral("samplesCreateMain"));
        row.retryAgain = pressAgain(QStringLiteral("samplesCreateMain"));
        row.applied = [this, procedure] { return made(procedure); };
        row.shown = [this] {
            // Success needs both signs: the creator closed and the notice that the item was
            // recorded. In any other state the outcome is read from the operations whose key
            // starts with "create-".
            if (!desk().creator() && desk().notice() && desk().notice()->title == u"Catalogue item recorded")
                return ShownOutcome::success();
            return shown(QStringLiteral("create-"));
        };
        // The sheet closes once the item is recorded; until then its field.
        row.typed = [this] { return desk().creator() ? fieldText(QStringLiteral("samplesCreate_Piecename"))() : QString(); };
        row.refusal = samplesRefusal("revision_conflict");
        row.makesRecordNobodyHolds = "a brand, collection, piece and unit under the ids this desk made";
        // The creation is read back by its unit in the stock.
        row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered"));
        // Only the unit's step can be read back: its brand, collection and piece
        // show in no list until a unit of them exists.
        if (procedure != QLatin1String("orvo_sample_upsert_unit"))
            row.resentUnderItsOwnId = "no read shows a brand, collection or piece before its first unit";
        return row;
    }

    // The operator types the collection's name while the other operator changes its letter rule.
    // The save may replace the name, but it must not send back the old rule along with it.
    WriteFaultRow collectionSaveRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_upsert_collection"));
        row.typedText = QStringLiteral("Sheet row season");
        row.prepare = [this, text = row.typedText] {
            openFirstUnit();
            sheet = std::make_unique<SamplesCollectionSheet>(desk(), false, [] {});
            sheet->show();
            typeInto(QStringLiteral("samplesCollectionName"), text);
        };
        row.start = click(QStringLiteral("samplesCollectionSave"));
        row.retryAgain = pressAgain(QStringLiteral("samplesCollectionSave"));
        row.applied = [this] { return made(QStringLiteral("orvo_sample_upsert_collection")); };
        row.shown = [this] { return shown(keyOf(SamplesEditGroup::collection)); };
        row.typed = fieldText(QStringLiteral("samplesCollectionName"));
        row.refusal = samplesRefusal("revision_conflict");
        row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_unit"), "p_unit", [this] { return unit.unitId; });
        row.checkReadRereadsAfterRefusal = "a refused save reads the unit again to show the record as it is now";
        // The value is found out in `anotherChange` and needed again in `anotherChangeLost`. The
        // two are separate functions that outlive this one, so they share it through a pointer
        // both own.
        auto theirs = std::make_shared<bool>();
        row.anotherChange = [this, theirs] {
            *theirs = !server().collections.value(lowerUuidText(unit.collectionId)).value(QStringLiteral("lor_required")).toBool();
            another_operator::edit(server().collections, unit.collectionId, "lor_required", *theirs);
        };
        row.anotherChangeLost = [this, theirs] {
            return another_operator::kept::lostEdit(server().collections, unit.collectionId, "lor_required", *theirs,
                                                    "the other operator's letter rule of the collection");
        };
        return row;
    }

    // This row has no typed text, as the change is a tick in a box. The planned changes held by
    // the desk take the place of a field that must survive the fault.
    WriteFaultRow accessChangeRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_set_exposure"));
        row.prepare = [this] {
            openDesk();
            sheet = std::make_unique<SamplesAccessSheet>(desk(), [] {});
            sheet->show();
            QCheckBox *first = in<QCheckBox>(QStringLiteral("samplesAccessShare"));
            ASSERT_NE(first, nullptr);
            first->click();
        };
        row.start = click(QStringLiteral("samplesAccessSave"));
        // "Retry the same changes", or after a refusal the review read again
        // and the change made once more.
        row.retry = [this]() -> QCoro::Task<void> {
            // A plan still held means the same changes can go out again as they are. Without one
            // the review is reloaded before the click, because a click toggles: on a box that
            // still showed the earlier choice it would undo the change.
            if (!desk().accessPlan()) {
                static_cast<SamplesAccessSheet &>(*sheet).reloadReview();
                in<QCheckBox>(QStringLiteral("samplesAccessShare"))->click();
            }
            // The temporary function returned by `click` lives until the whole expression ends,
            // which is after the awaited task has finished.
            co_await click(QStringLiteral("samplesAccessSave"))();
        };
        row.retryAgain = pressAgain(QStringLiteral("samplesAccessSave"));
        row.applied = [this] { return made(QStringLiteral("orvo_sample_set_exposure")); };
        // A recorded change is told by the text the sheet shows in the place of an issue, so that
        // text is looked at before the pending operation.
        row.shown = [this] {
            if (desk().accessIssue() && desk().accessIssue()->startsWith(u"The changes were recorded"))
                return ShownOutcome::success();
            return shown(QStringLiteral("exposure:"));
        };
        row.refusal = samplesRefusal("revision_conflict");
        row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered"));
        row.checkReadRereadsAfterRefusal = "a refused change reads the stock again to show the collections as they are now";
        auto theirs = std::make_shared<QUuid>();
        // The collection is picked when the change is made, since the desk has no list yet while
        // the row is being built. Its name is edited and not its sharing, so a write of the
        // sharing has no reason to touch it.
        row.anotherChange = [this, theirs] {
            *theirs = desk().collections().first().collectionId;
            another_operator::edit(server().collections, *theirs, "name", QStringLiteral("Another season"));
        };
        row.anotherChangeLost = [this, theirs] {
            return another_operator::kept::lostEdit(server().collections, *theirs, "name", QStringLiteral("Another season"),
                                                    "the other operator's name of the collection");
        };
        return row;
    }

    // A chosen file of three new items run from the import sheet; the fault
    // hits the second row's unit, its last step. The run pauses there and its
    // retry resumes at the unit: no row is written twice.
    WriteFaultRow importRunRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_upsert_unit"));
        // The procedure is called once for each item, so the match is narrowed by reference: the
        // unit of SR-IMP-1 goes through, and the fault waits for SR-IMP-2.
        row.request.where = [](const localbackend::HttpRequest &request) {
            return request.jsonBody().toObject().value(QStringLiteral("p_reference")).toString() == u"SR-IMP-2";
        };
        row.prepare = [this] {
            openDesk();
            ASSERT_TRUE(files.isValid());
            const QString path = files.filePath(QStringLiteral("sheet-import.csv"));
            QFile csv(path);
            ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
            // The three items name the same house and line, which the first row creates and the
            // later rows find. The references differ, so the writes of each row can be counted
            // apart.
            csv.write("Sample ID,Piece,Brand,Collection,Size,Description,Label\n"
                      "SR-IMP-1,Sheet import one,Sheet Import House,Sheet Import Line,M,,\n"
                      "SR-IMP-2,Sheet import two,Sheet Import House,Sheet Import Line,S,,\n"
                      "SR-IMP-3,Sheet import three,Sheet Import House,Sheet Import Line,L,,\n");
            // Closing writes out what `QFile` still buffers; the sheet opens the file by its path
            // and could otherwise find it incomplete.
            csv.close();
            // `sheet` owns the import sheet but knows it only by its base type, so the plain
            // pointer is kept for the calls that need the real one.
            auto *importSheet = new SamplesImportSheet(desk(), [] {});
            sheet.reset(importSheet);
            sheet->show();
            importSheet->fileChosen(path);
            // The file is read in the background. The run button is of use only after that, and
            // the count of 3 confirms that no row was rejected before the fault comes into play.
            ASSERT_TRUE(waitUntil([importSheet] { return !importSheet->import().loading(); }, kStandInFinishes));
            ASSERT_EQ(importSheet->import().readyCount(), 3);
        };
        row.start = [this]() -> QCoro::Task<void> {
            QAbstractButton *run = in<QAbstractButton>(QStringLiteral("samplesImportRun"));
            EXPECT_TRUE(run && run->isEnabled());
            if (!run)
                co_return;
            run->click();
            // Both conditions are needed, as the desk may be idle for a moment between two rows
            // while the run goes on. The guarded pointer is tested first, so a sheet that has been
            // destroyed is not asked.
            QPointer<QWidget> shownSheet(sheet.get());
            auto *importSheet = static_cast<SamplesImportSheet *>(sheet.get());
            do
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            while (shownSheet && (importSheet->import().running() || desk().busy()));
        };
        // A session the guard found paused is signed in again first, as the
        // notice bar offers; the run button waits for a ready session.
        row.retry = [this, run = row.start]() -> QCoro::Task<void> {
            if (!desk().session().isReady())
                co_await desk().retry(SamplesRetry::session);
            co_await run();
        };
        row.retryAgain = pressAgain(QStringLiteral("samplesImportRun"));
        row.applied = [this] { return unitsWritten(QStringLiteral("SR-IMP-2")); };
        // The house the first row made is listed by now: another operator
        // renames it while the second row's unit is on its way.
        row.anotherChange = [this] {
            // Changed in place through a reference, and found by name because the id was made
            // during the run and is not known here.
            for (QJsonObject &brand : server().brands) {
                if (brand.value(QStringLiteral("name")).toString() == u"Sheet Import House") {
                    brand.insert(QStringLiteral("name"), QStringLiteral("Another operator's house"));
                    another_operator::bump(brand);
                }
            }
        };
        row.anotherChangeLost = [this] {
            // The old name standing anywhere means that the rename was overwritten or that a later
            // row made the house a second time. `std::as_const` keeps the loop from detaching the
            // shared container.
            for (const QJsonObject &brand : std::as_const(server().brands)) {
                if (brand.value(QStringLiteral("name")).toString() == u"Sheet Import House")
                    return QStringLiteral("the other operator's name of the house the file made");
            }
            return QString();
        };
        row.shown = [this] {
            // The checks run from the strictest down: a first row written twice is a failure even
            // if the second row was imported in the end, so it is looked at before success.
            const auto &rows = static_cast<SamplesImportSheet &>(*sheet).import().rows();
            // A row before the fault is never written again.
            if (unitsWritten(QStringLiteral("SR-IMP-1")) > 1)
                return ShownOutcome::failure(QStringLiteral("the first row's unit written %1 times")
                                                 .arg(unitsWritten(QStringLiteral("SR-IMP-1"))));
            if (rows.size() == 3 && rows[1].outcome == u"imported")
                return ShownOutcome::success();
            const ShownOutcome outcome = shown(QStringLiteral("create-"));
            // The paused row says so on the sheet, where the operator looks.
            const QList<QLabel *> results = sheet->findChildren<QLabel *>(QStringLiteral("samplesImportResult"));
            // One result label is expected for each of the three rows. Any other number gives an
            // empty text, which fails the comparison below when the outcome is unclear.
            const QString second = results.size() == 3 ? results[1]->text() : QString();
            if (outcome.kind == ShownOutcome::Kind::unclear && second != u"Not complete · retry")
                return ShownOutcome::failure(QStringLiteral("the second row reads \"%1\"").arg(second));
            return outcome;
        };
        row.refusal = samplesRefusal("revision_conflict");
        // The row's unit is looked for in the stock.
        row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered"));
        return row;
    }

    // Distinct unit writes of one reference (a resent request is the same one).
    int unitsWritten(const QString &reference) const
    {
        // The operation id tells a resend from a new write: calls with the ids a, a and b count as
        // 2. A reference that was never sent gives 0.
        QSet<QString> ops;
        for (const QJsonObject &call : standIn.callsOf(QStringLiteral("orvo_sample_upsert_unit")))
            if (call.value(QStringLiteral("p_reference")).toString() == reference)
                ops.insert(call.value(QStringLiteral("p_op")).toString());
        return int(ops.size());
    }

    // The directory and the file in it are removed with the fixture, so the file is still there
    // for a retry within the same test.
    QTemporaryDir files;
};

const std::vector<WriteFaultRowEntry<SamplesSheetWriteFaultTest>> &SamplesSheetWriteFaultTest::rows()
{
    // Built at the first call and kept, so every caller gets the same order of rows. The creation
    // appears with its first and its last step, of which only the last can be read back. The
    // functions stand inside a member, which lets them call the protected builders.
    static const std::vector<WriteFaultRowEntry<SamplesSheetWriteFaultTest>> table{
        {"ItemSave", [](SamplesSheetWriteFaultTest &f) { return f.itemSaveRow(); }},
        {"CreateBrand",
         [](SamplesSheetWriteFaultTest &f) { return f.createStepRow(QStringLiteral("orvo_sample_upsert_brand")); }},
        {"CreateUnit",
         [](SamplesSheetWriteFaultTest &f) { return f.createStepRow(QStringLiteral("orvo_sample_upsert_unit")); }},
        {"CollectionSave", [](SamplesSheetWriteFaultTest &f) { return f.collectionSaveRow(); }},
        {"AccessChange", [](SamplesSheetWriteFaultTest &f) { return f.accessChangeRow(); }},
        {"ImportRun", [](SamplesSheetWriteFaultTest &f) { return f.importRunRow(); }},
    };
    return table;
}

TEST_P(SamplesSheetWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    // The parameter carries only the row's index. The row itself is made here, because its
    // functions need the fixture of the running test.
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// The cases and their names come from the same table, so an index means the same row in both.
INSTANTIATE_TEST_SUITE_P(SamplesSheets, SamplesSheetWriteFaultTest, writeFaultCasesWithRaces(SamplesSheetWriteFaultTest::rows()),
                         writeFaultCaseName(SamplesSheetWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
