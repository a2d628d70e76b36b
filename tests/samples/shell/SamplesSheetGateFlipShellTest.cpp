// The Samples sheets over the console's shell, through a session gate that
// flips and a recovery: what was typed or shown stays. Leaving Samples while
// a sheet holds the desk's work is vetoed (the sheet and its input stay,
// Samples stays selected); once the input is discarded or the sheet closed
// the shell leaves.
#include "support/DemoWorkspaceTest.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"

#include "samples/SamplesLiveSettled.h"
#include "samples/SamplesState.h"
#include "samples/import/SamplesImport.h"
#include "samples/views/SamplesAccessSheet.h"
#include "samples/views/SamplesCollectionSheet.h"
#include "samples/views/SamplesCreateSheet.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesImportSheet.h"
#include "samples/views/SamplesItemSheet.h"
#include "samples/views/SamplesOfferSheet.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "samples/views/requests/SamplesFulfilmentReplies.h"
#include "samples/views/requests/SamplesRequestsView.h"
#include "design/composer/TovelMessageComposer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace orvo::test {
namespace {

class SamplesSheetGateFlipShellTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::samples);
    }

    void TearDown() override
    {
        // The frame owns its sheets; those still there go before the shell.
        for (const QPointer<SheetHost> &host : hosts)
            delete host.data();
        stage.reset();
        DemoWorkspaceTest::TearDown();
    }

    SamplesState &desk() { return session->samplesState(); }

    // A sheet over the Samples frame, behind the application's gate, as the
    // inventory area presents its sheets; discarding its input discards the
    // desk's edits too.
    SheetHost *present(std::function<QWidget *(std::function<void()> dismiss)> make, std::function<void()> discard)
    {
        SamplesFrame *frame = stage->moduleView<SamplesFrame>();
        if (!frame)
            return nullptr;
        auto host = std::make_shared<QPointer<SheetHost>>();
        auto *sheet = new SheetHost(
            frame, &stage->app(),
            [make, host](QDialog &) { return make([host] { if (*host) (*host)->setRequested(false); }); }, [] {});
        *host = sheet;
        QObject::connect(sheet, &SheetHost::inputDiscarded, sheet, discard);
        hosts.append(sheet);
        sheet->setRequested(true);
        return sheet;
    }

    std::unique_ptr<ShellSheetStage> stage;
    QList<QPointer<SheetHost>> hosts;
};

TEST_F(SamplesSheetGateFlipShellTest, TypedInputSurvivesTheGateAndHoldsTheShellOnSamplesUntilDiscarded)
{
    ASSERT_TRUE(waitUntil([&] { return samplesLiveSettled(desk()) && desk().stock().value(); }, kStandInFinishes));
    const QUuid unit = desk().stock().value()->first().unitId;
    SamplesState &samples = desk();
    ASSERT_FALSE(samples.collections().isEmpty());
    const SamplesStockUnit first = samples.collections().first();
    const QString firstShare = QStringLiteral("Share ") + first.brandName + QStringLiteral(" / ") + first.collectionName;
    const bool firstExposed = first.exposed;
    // The demo file's ten items (one description runs over two lines).
    const int inventoryRows = 10;
    const auto reviewed = [](SamplesImportSheet &sheet) {
        return sheet.import().filename() + QStringLiteral(": %1 rows").arg(sheet.import().rows().size());
    };
    // Whether the row's sheet holds the desk's work, which keeps the shell on
    // Samples; a sheet that does not simply hides while another module shows.
    bool holdsTheDesk = true;
    const SheetGateFlipStage flips{
        stage->app(),
        [&] {
            if (holdsTheDesk) {
                EXPECT_FALSE(stage->shell().switchToModule(TovelModule::settings)) << "held work vetoes leaving";
                EXPECT_EQ(stage->app().selectedModule(), TovelModule::samples);
            } else {
                stage->select(TovelModule::settings);
            }
        },
        [&] {
            if (!holdsTheDesk)
                stage->select(TovelModule::samples);
        }};
    const auto accessShare = [](SheetHost &sheet) -> QCheckBox * {
        return sheet.content() ? sheet.content()->findChild<QCheckBox *>(QStringLiteral("samplesAccessShare")) : nullptr;
    };
    const std::function<SheetHost *()> openAccess = [&]() -> SheetHost * {
        return present([&](auto dismiss) { return new SamplesAccessSheet(samples, dismiss); }, [] {});
    };
    const auto importOf = [](SheetHost &sheet) { return qobject_cast<SamplesImportSheet *>(sheet.content()); };
    struct Row
    {
        SheetGateFlipRow flip;
        bool holdsTheDesk = true;
    };
    // The offer sheet is the frame's own, shown while the desk holds the
    // offer draft: the days typed into it hold the desk. It runs last, after
    // every earlier row's recovery: a pause leaves the desk's session and
    // its requests to read.
    const Row offerRow{{"offer sheet",
                        [&]() -> SheetHost * {
                            std::optional<SamplesRequestLine> pending;
                            // A copy: reading a request may reload the list.
                            if (!waitUntil([&] { return samples.requests().value() && !samples.busy(); },
                                           kStandInFinishes))
                                return nullptr;
                            const QList<SamplesRequestSummary> listed = *samples.requests().value();
                            for (const SamplesRequestSummary &request : listed) {
                                if (request.status != u"submitted")
                                    continue;
                                if (!await(samples.readRequest(request.requestId, true, true), kStandInFinishes))
                                    return nullptr;
                                const std::optional<SamplesRequestProgress> &progress = samples.progress().value();
                                if (progress && !progress->lines.isEmpty()
                                    && progress->lines.first().decision == u"pending") {
                                    pending = progress->lines.first();
                                    break;
                                }
                            }
                            if (!pending)
                                return nullptr;
                            samples.prepareDecision(QStringLiteral("offer"), *pending);
                            QCoreApplication::processEvents();
                            SamplesFrame *frame = stage->moduleView<SamplesFrame>();
                            return frame && qobject_cast<SamplesOfferSheet *>(frame->sheet()->content()) ? frame->sheet()
                                                                                                         : nullptr;
                        },
                        typeIntoSheetLineEdit(QStringLiteral("samplesOfferCollect")),
                        readSheetLineEdit(QStringLiteral("samplesOfferCollect")), true,
                        QStringLiteral("2027-06-01"), false}};
    const Row rows[] = {
        {{"item edit form",
         [&]() -> SheetHost * {
             if (!await(samples.loadDetail(unit, true), kStandInFinishes))
                 return nullptr;
             SheetHost *sheet = present([&](auto dismiss) { return new SamplesItemSheet(samples, dismiss); },
                                        [&] { samples.discardCatalogueEdits(); });
             if (sheet && sheet->content())
                 sheet->content()->findChild<QAbstractButton *>(QStringLiteral("samplesItemEdit"))->click();
             return sheet;
         },
         typeIntoSheetLineEdit(QStringLiteral("samplesItemField_%1").arg(int(SamplesEditField::pieceName))),
         readSheetLineEdit(QStringLiteral("samplesItemField_%1").arg(int(SamplesEditField::pieceName))), true,
         QStringLiteral("Typed before the gate flipped"), false}},
        {{"create sheet",
         [&]() -> SheetHost * {
             // The discard before lets the held-back live refresh run, and
             // the creator opens only on an idle desk with its stock current.
             if (!waitUntil(
                     [&] {
                         samples.openCreator();
                         return samples.creator().has_value();
                     },
                     kStandInFinishes))
                 return nullptr;
             return present([&](auto dismiss) { return new SamplesCreateSheet(samples, dismiss); },
                            [&] { samples.cancelCreator(); });
         },
         typeIntoSheetLineEdit(QStringLiteral("samplesCreate_Piecename")),
         readSheetLineEdit(QStringLiteral("samplesCreate_Piecename")), true, QStringLiteral("Typed before the gate flipped"),
         false}},
        {{"collection sheet",
         [&]() -> SheetHost * {
             if (!await(samples.loadDetail(unit, true), kStandInFinishes))
                 return nullptr;
             return present([&](auto dismiss) { return new SamplesCollectionSheet(samples, false, dismiss); },
                            [&] { samples.discardCatalogueEdits(); });
         },
         typeIntoSheetLineEdit(QStringLiteral("samplesCollectionName")),
         readSheetLineEdit(QStringLiteral("samplesCollectionName")), true, QStringLiteral("Typed before the gate flipped"),
         false}},
        // The review as loaded: nothing chosen, so nothing to discard and
        // nothing held; the row reads the first collection's switch.
        {{"access sheet",
          openAccess,
          [](SheetHost &, const QString &) {},
          [&](SheetHost &sheet) {
              QCheckBox *share = accessShare(sheet);
              return share ? share->accessibleName() : QString();
          },
          false, firstShare},
         false},
        // A share choice made: the sheet asks before it goes.
        {{"access sheet with a choice made",
          openAccess,
          // The choice is set, not toggled: the table has changed the
          // sheet's other controls already.
          [&](SheetHost &sheet, const QString &) {
              QCheckBox *share = accessShare(sheet);
              ASSERT_NE(share, nullptr);
              if (share->isChecked() == firstExposed)
                  share->click();
          },
          [&](SheetHost &sheet) {
              QCheckBox *share = accessShare(sheet);
              return share ? QString::number(int(share->isChecked())) : QString();
          },
          true, QString::number(int(!firstExposed))},
         false},
        // A file reviewed: the review is read again from the file, nothing
        // typed; the open import holds the desk.
        {{"import sheet",
          [&]() -> SheetHost * {
              return present([&](auto dismiss) { return new SamplesImportSheet(samples, dismiss); }, [] {});
          },
          [&](SheetHost &sheet, const QString &) {
              SamplesImportSheet *import = importOf(sheet);
              ASSERT_NE(import, nullptr);
              import->fileChosen(QStringLiteral(ORVO_SAMPLE_INVENTORY_CSV));
              ASSERT_TRUE(waitUntil([&] { return !import->import().loading(); }, kStandInFinishes));
          },
          [&](SheetHost &sheet) {
              SamplesImportSheet *import = importOf(sheet);
              return import ? reviewed(*import) : QString();
          },
          false, QStringLiteral("sample-inventory.csv: %1 rows").arg(inventoryRows), false}},
        offerRow,
    };
    for (const Row &entry : rows) {
        const Row &row = entry;
        holdsTheDesk = row.holdsTheDesk;
        runSheetGateFlipRow(flips, row.flip);
        // A closed sheet's content goes with its dialog, deleted later.
        EXPECT_TRUE(waitUntil([&] { return !samples.hasUnsavedWork(); }, std::chrono::seconds(5)))
            << row.flip.name << ": the discard went to the desk";
        EXPECT_TRUE(stage->shell().switchToModule(TovelModule::settings))
            << row.flip.name << ": nothing held, the shell leaves";
        EXPECT_TRUE(stage->shell().switchToModule(TovelModule::samples));
    }
}

// The areas' own input that is no sheet's: a reply being typed, a movement's
// note, the staged decisions in their review. Each holds the desk, so leaving
// Samples is vetoed; each stays through every gate move.
TEST_F(SamplesSheetGateFlipShellTest, AnAreasOwnInputSurvivesTheGateAndHoldsTheShellOnSamples)
{
    ASSERT_TRUE(waitUntil([&] { return samplesLiveSettled(desk()) && desk().stock().value() && desk().loans().value(); },
                          kStandInFinishes));
    SamplesState &samples = desk();
    const SheetGateFlipStage flips{
        stage->app(),
        [&] {
            EXPECT_FALSE(stage->shell().switchToModule(TovelModule::settings)) << "held work vetoes leaving";
            EXPECT_EQ(stage->app().selectedModule(), TovelModule::samples);
        },
        [] {}};
    // A submitted request open in the requests area, its thread loaded.
    const auto requests = [&]() -> SamplesRequestsView * {
        SamplesFrame *frame = stage->moduleView<SamplesFrame>();
        if (!frame)
            return nullptr;
        samples.setArea(SamplesArea::requests);
        for (const SamplesRequestSummary &row : QList<SamplesRequestSummary>(*samples.requests().value())) {
            if (row.status == u"submitted") {
                await(samples.selectRequest(row.requestId), kStandInFinishes);
                break;
            }
        }
        if (!waitUntil([&] { return samples.context().isCurrent() && !samples.busy(); }, kStandInFinishes))
            return nullptr;
        QCoreApplication::processEvents();
        return frame->findChild<SamplesRequestsView *>();
    };
    const ScreenGateFlipRow rows[] = {
        {"reply composer", [&]() -> QWidget * { return requests(); },
         [&](QWidget &screen, const QString &text) {
             TovelMessageComposer *composer = static_cast<SamplesRequestsView &>(screen).replyThread()->composer();
             composer->field()->setFocus();
             QTest::keyClicks(composer->field(), text);
         },
         [](QWidget &screen) {
             auto *view = static_cast<SamplesRequestsView *>(&screen);
             return view->replyThread() ? view->replyThread()->composer()->text() : QString();
         },
         QStringLiteral("Typed & not sent")},
        {"decision review",
         [&]() -> QWidget * {
             SamplesRequestsView *view = requests();
             if (view) {
                 view->choose(samples.progress().value()->lines.first(), QStringLiteral("approve"));
                 view->openReview();
             }
             return view;
         },
         [](QWidget &, const QString &) {},
         [](QWidget &screen) {
             auto *view = static_cast<SamplesRequestsView *>(&screen);
             return view->reviewing() ? QStringLiteral("%1 staged").arg(view->choices().size()) : QString();
         },
         QStringLiteral("1 staged")},
        {"movement review note",
         [&]() -> QWidget * {
             SamplesFrame *frame = stage->moduleView<SamplesFrame>();
             if (!frame)
                 return nullptr;
             samples.setArea(SamplesArea::loans);
             for (const SamplesLoan &loan : *samples.loans().value()) {
                 if (loan.units.first().phase != u"agency_received")
                     continue;
                 samples.selectLoan(loan.loanId);
                 samples.toggleLoanUnit(loan.units.first().unitId);
                 samples.beginMovement(QStringLiteral("hold"));
                 break;
             }
             QCoreApplication::processEvents();
             return frame->findChild<SamplesLoansView *>();
         },
         // The note is typed in the review's sheet over the loans.
         [](QWidget &screen, const QString &text) {
             SamplesMovementReview *review = static_cast<SamplesLoansView &>(screen).review();
             auto *note = review ? review->findChild<QLineEdit *>(QStringLiteral("movementNote")) : nullptr;
             ASSERT_NE(note, nullptr);
             typeIntoLineEdit(*note, text);
         },
         [](QWidget &screen) {
             SamplesMovementReview *review = static_cast<SamplesLoansView &>(screen).review();
             auto *note = review ? review->findChild<QLineEdit *>(QStringLiteral("movementNote")) : nullptr;
             return note ? note->text() : QString();
         },
         QStringLiteral("Torn hem & a missing belt")},
    };
    for (const ScreenGateFlipRow &row : rows) {
        runScreenGateFlipRow(flips, row);
        EXPECT_TRUE(samples.holdsWork()) << row.name << ": the input holds the desk";
        // The input given up, the shell leaves.
        if (auto *view = stage->moduleView<SamplesFrame>()->findChild<SamplesRequestsView *>()) {
            view->closeReview();
            if (samples.progress().value())
                view->choose(samples.progress().value()->lines.first(), QString());
            if (view->replyThread()) {
                view->replyThread()->composer()->field()->selectAll();
                QTest::keyClick(view->replyThread()->composer()->field(), Qt::Key_Backspace);
            }
        }
        samples.cancelMovement();
        samples.selectLoan(QUuid());
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([&] { return !samples.hasUnsavedWork(); }, std::chrono::seconds(5))) << row.name;
        EXPECT_TRUE(stage->shell().switchToModule(TovelModule::settings)) << row.name << ": nothing held, the shell leaves";
        EXPECT_TRUE(stage->shell().switchToModule(TovelModule::samples));
    }
}

} // namespace
} // namespace orvo::test
