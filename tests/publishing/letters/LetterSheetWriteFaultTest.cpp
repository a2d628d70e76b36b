// The letter writes the operator starts from the letter sheets, in the fault
// matrix (see support/WriteFaultMatrix.h): issuing and amending from the
// composer with the letter typed into its fields, withdrawing with a typed
// reason, archiving and deleting from their confirmations.
#include "publishing/letters/LetterWriteFaultFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "platform/async/SleepFor.h"
#include "publishing/letters/views/LetterBearerSection.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/letters/views/LetterFilingSheet.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace orvo::test {
namespace {

const QString kFaultReason = QStringLiteral("Lent to the wrong studio");

// Each row is a set of closures over this fixture, made by `composerRow` or `filingRow` and run by
// the matrix against one fault. They hold `this` and look the sheet up at every call, because a
// filing retry puts a new sheet in place of the first.
class LetterSheetWriteFaultTest : public LetterWriteFaultBase, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static, because the suite's cases and their names are listed before any fixture exists. It
    // is also the scope that lets the table's lambdas reach the protected row makers.
    static const std::vector<WriteFaultRowEntry<LetterSheetWriteFaultTest>> &rows();

protected:
    void TearDown() override
    {
        // The sheet is built on the store and the app state, so it goes first, and no widget is
        // left looking at them while the base tears down.
        sheet.reset();
        LetterWriteFaultBase::TearDown();
    }

    // Replaces the text through key events, so the field emits its edit signals as it would for
    // the operator; `setText` never emits `textEdited`. Clearing first means an empty `text`
    // leaves the field blank.
    static void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Presses a sheet's button and waits for the store to settle.
    QCoro::Task<void> pressed(QAbstractButton *button, std::function<bool()> busy)
    {
        // The busy flag has to be up by the time `click` returns, or the loop ends at once; a
        // disabled button ignores the click and ends the same way. `busy` is taken by value, so it
        // lives in the coroutine's frame past the caller's temporary.
        button->click();
        while (busy()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
            co_await std::move(turn);
        }
    }
    // An unchecked cast, as is the one in `filingSheet`: valid only once the matching row's
    // `prepare` has put that kind of sheet in place.
    LetterComposer &composer() { return *static_cast<LetterComposer *>(sheet.get()); }
    LetterFilingSheet &filingSheet() { return *static_cast<LetterFilingSheet *>(sheet.get()); }

    // The composer opened for a new letter or the held one, typed into.
    WriteFaultRow composerRow(bool amending)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(amending ? QStringLiteral("orvo_verify_update_credential")
                                                  : QStringLiteral("orvo_verify_issue_credential"));
        made.prepare = [this, amending] {
            // The store is put into its mode before the composer is built on it. Amending needs a
            // selected letter, since `selectedCredential` is dereferenced unchecked.
            prepare([this, amending] {
                if (amending)
                    store().beginAmend(*store().selectedCredential());
                else
                    store().beginNewLetter(tenantContext());
                sheet = std::make_unique<LetterComposer>(store(), tenantContext(), &appState(), KeepInDirectoryMaker());
                sheet->show();
                if (!amending) {
                    type(composer().bearer()->nameField(), QStringLiteral("Bo Ray"));
                    type(composer().field(QStringLiteral("signatoryName"))->field(), QStringLiteral("Ed"));
                }
                // From here the steps serve both modes and fill only what is still blank, so an
                // amended letter keeps its own validity, body and signatory.
                if (!composer().validUntil()->date())
                    composer().validUntil()->setButton()->click();
                if (composer().body()->toPlainText().trimmed().isEmpty())
                    QTest::keyClicks(composer().body(), QStringLiteral("Body"));
                if (composer().field(QStringLiteral("signatoryName"))->text().trimmed().isEmpty())
                    type(composer().field(QStringLiteral("signatoryName"))->field(), QStringLiteral("Ed"));
                // Typed in both modes over whatever the field held, because `typedText` below
                // expects exactly this title.
                type(composer().field(QStringLiteral("projectTitle"))->field(), kFaultTitle);
            });
        };
        made.start = [this] {
            return pressed(composer().primaryButton(), [this] { return store().composer().issuing; });
        };
        made.retry = [this] {
            // The refusal is over (the guard lifted, the workspace moved on):
            // the screen looks at the workspace again before the press.
            emit store().changed();
            return pressed(composer().primaryButton(), [this] { return store().composer().issuing; });
        };
        made.applied = [this] { return lettersTitled(); };
        made.shown = [this] {
            // A closed sheet counts as saved and is judged first, before any status text is read.
            // With the sheet open, an empty status is neither success nor failure, the four listed
            // texts mean the outcome is unclear, and any other text is a failure.
            if (!store().sheetMode)
                return ShownOutcome::success();
            const QString status = composer().statusText();
            if (status == QLatin1String(PublishingState::kIssueUnclearText)
                || status == QLatin1String(PublishingState::kIssueUnclearUnreadText)
                          || status == QLatin1String(PublishingState::kMatchingLetterText)
                || status == QLatin1String(WriteOutcome::kUnclearText))
                return ShownOutcome::unclear(status);
            return status.isEmpty() ? ShownOutcome() : ShownOutcome::failure(status);
        };
        made.typed = [this] {
            LORLabeledField *title = composer().field(QStringLiteral("projectTitle"));
            // The title counts as kept only when field and draft agree. If just one of them still
            // holds it, the answer is empty and does not match the typed title.
            return title->text() == store().composer().draft.projectTitle ? title->text() : QString();
        };
        made.typedText = kFaultTitle;
        // Only an amendment has an existing row that a colleague can change meanwhile. A new
        // letter has none, so its row states instead what makes its lost save hard to tell.
        if (amending) {
            made.anotherChange = [this] { colleagueAmendsLetter(); };
            made.anotherChangeLost = [this] { return colleaguesAmendmentLost(true); };
        } else {
            made.makesRecordNobodyHolds = "a new letter";
            made.readShowsOnlyAbsence = "a letter names no author and its issue takes no key: a matching letter may be a colleague's";
        }
        // A lost issue or amendment is settled by reading the workspace's letters.
        made.checkRead = lettersRead();
        return made;
    }

    // A confirmation opened on the held letter, answered.
    WriteFaultRow filingRow(LetterFilingSheet::Kind kind, const QString &procedure, std::function<int()> applied)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(procedure);
        // The operator opens the confirmation from the letter and answers it;
        // a failure closes it, so a retry opens it again.
        const auto open = [this, kind] {
            if (kind == LetterFilingSheet::Kind::withdraw) {
                // Blanked before the question is asked, so a retry types its reason into a fresh
                // opening and not over the one left from the first try.
                store().setRevokeReason({});
                store().askToRevoke();
            } else if (kind == LetterFilingSheet::Kind::archive) {
                store().askToArchive();
            } else {
                store().askToDelete();
            }
            // On a retry the new sheet is constructed before the assignment destroys the old one,
            // so both exist for a moment.
            sheet = std::make_unique<LetterFilingSheet>(kind, store(), tenantContext(), &appState());
            sheet->show();
            if (kind == LetterFilingSheet::Kind::withdraw)
                type(filingSheet().reasonField(), kFaultReason);
        };
        made.prepare = [this, open] { prepare(open); };
        made.start = [this] {
            // Waiting on either flag lets one closure serve withdrawing, archiving and deleting.
            return pressed(filingSheet().confirmButton(),
                           [this] { return store().filing().revoking || store().filing().filing; });
        };
        made.retry = [this, open] {
            // The calls in `open` name no letter, so the selection is put back first if the failed
            // try or a reload dropped it.
            if (!store().selectedCredentialId)
                store().selectCredential(letterId);
            open();
            return pressed(filingSheet().confirmButton(),
                           [this] { return store().filing().revoking || store().filing().filing; });
        };
        made.applied = std::move(applied);
        // Read from the letters' error and not from the sheet, since a failure closes the
        // confirmation.
        made.shown = [this] { return shownFromErrorText(store().letters().error); };
        made.anotherChange = [this] { colleagueAmendsLetter(); };
        made.anotherChangeLost = [this] { return colleaguesAmendmentLost(); };
        made.checkRead = lettersRead();
        // Archiving and deleting take no text, so their rows leave `typed` and `typedText` unset.
        if (kind == LetterFilingSheet::Kind::withdraw) {
            // The reason stays in the store, and in the field, until the next opening.
            made.typed = [this] { return store().filing().revokeReason; };
            made.typedText = kFaultReason;
        }
        return made;
    }

    std::unique_ptr<QWidget> sheet;
};

using SheetT = LetterSheetWriteFaultTest;

const std::vector<WriteFaultRowEntry<SheetT>> &LetterSheetWriteFaultTest::rows()
{
    // The table holds makers, not finished rows: it is built once for all tests, while a row needs
    // the live fixture it captures.
    static const std::vector<WriteFaultRowEntry<SheetT>> table{
        {"IssueFromComposer", [](SheetT &t) { return t.composerRow(false); }},
        {"AmendFromComposer", [](SheetT &t) { return t.composerRow(true); }},
        {"WithdrawWithReason",
         [](SheetT &t) {
             return t.filingRow(LetterFilingSheet::Kind::withdraw, QString::fromLatin1(PublishingState::kRevokeProcedure),
                                [&t] { return int(t.heldLetter().value("public_state").toString() == QLatin1String("revoked")); });
         }},
        {"ArchiveFromSheet",
         [](SheetT &t) {
             // Runs while the row is being made, so the letter is already expired when `prepare`
             // opens the sheet. The list must not be empty here.
             t.documents->letters.last().insert("public_state", "expired");
             return t.filingRow(LetterFilingSheet::Kind::archive, QStringLiteral("orvo_verify_archive_credential"),
                                [&t] { return int(!t.heldLetter().value("archived_at").isNull()); });
         }},
        {"DeleteFromSheet",
         [](SheetT &t) {
             t.documents->letters.last().insert("public_state", "expired");
             return t.filingRow(LetterFilingSheet::Kind::remove, QStringLiteral("orvo_verify_delete_credential"),
                                [&t] { return int(t.documents->letters.isEmpty()); });
         }},
    };
    return table;
}

TEST_P(LetterSheetWriteFaultTest, HoldsTheWriteRules)
{
    // `row` is an index into `rows()`, the same table the cases and their names come from, so the
    // order of entries ties all three together.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(LetterSheets, LetterSheetWriteFaultTest, writeFaultCases(LetterSheetWriteFaultTest::rows()),
                         writeFaultCaseName(LetterSheetWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
