// The letters' sheets that send, in the console's shell over the demo
// workspace, each held at the stand-in while every way out is tried: the
// letters' amendment, withdraw, archive and delete confirmations, the
// letterhead's save and a call sheet's cancellation. Each stays saying why, and the answer ends
// it: a filing closes its sheet, a refusal is said on the sheet.
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/sheet/SheetHost.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetCancelSheet.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/letters/views/LetterFilingSheet.h"
#include "publishing/screens/module/PublishingModuleFrame.h"
#include "support/Await.h"
#include "support/SheetHeldWhileSending.h"
#include "support/ShellSheetStage.h"
#include "support/ShellWorkspaceTest.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using FrameSheet = SheetHost *(PublishingModuleFrame::*)() const;

class LetterSheetsHeldWhileSendingTest : public ShellWorkspaceTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, since the next line already uses the session.
        ShellWorkspaceTest::SetUp();
        session->publishingState().setSubarea(PublishingSubarea::documents);
        // Built after the subarea is set, and kept by the fixture because the sheets live in its
        // shell for the whole test.
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::publishing);
        ASSERT_NE(stage->moduleView<PublishingModuleFrame>(), nullptr);
        // Both flags are needed: hasLoaded can stay true while a later read is running, and
        // letter() walks the list this read fills.
        ASSERT_TRUE(waitUntil([&] { return store().letters().hasLoaded && !store().letters().loading; }, kStandInFinishes));
    }
    PublishingState &store() { return session->publishingState(); }
    TenantContext context() const { return session->context(); }
    // The first letter, not archived, that is live (`live`) or closed.
    std::optional<QUuid> letter(bool live)
    {
        for (const VerifyCredential &shown : store().letters().credentials) {
            // Expired and revoked both count as closed. Archiving is a separate mark, so a revoked
            // letter can still be unarchived and be picked for the archive or delete row.
            const bool closed = shown.publicState() == CredentialPublicState::expired
                                || shown.publicState() == CredentialPublicState::revoked;
            // The inequality serves both requests. With live true, an active letter has closed
            // false, the two differ, and it is taken; a revoked one has closed true and is passed
            // over. With live false the same two letters swap places.
            if (!shown.archivedAt && closed != live)
                return shown.id;
        }
        return std::nullopt;
    }
    SheetHost *shown(FrameSheet sheet)
    {
        // Written by the polling lambda through its reference, so after the wait it holds the last
        // poll's answer, which may be a sheet that is not up.
        SheetHost *host = nullptr;
        waitUntil([&] {
            // The frame is looked up on each poll and may be null; a host is accepted only once it
            // is shown and has content, since the callers go straight on to cast or search that
            // content.
            PublishingModuleFrame *frame = stage->moduleView<PublishingModuleFrame>();
            host = frame ? (frame->*sheet)() : nullptr;
            return host && host->isShown() && host->content();
        });
        // The result of the wait is not read, so this second look is what turns a timeout into
        // null.
        return host && host->isShown() ? host : nullptr;
    }
    // A filing confirmation over the letter `live` picks, asked by `ask`.
    SheetHeldWhileSendingRow filingRow(const char *name, bool live, void (PublishingState::*ask)(), FrameSheet sheet,
                                       const char *procedure)
    {
        // The closures run long after this function has returned, so they capture the arguments by
        // value, along with the fixture, which outlives them.
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QString::fromLatin1(procedure);
        row.open = [this, live, ask, sheet]() -> SheetHost * {
            // The letter is picked when the row opens, not when the table is built, so earlier
            // rows' changes to the letters count.
            const std::optional<QUuid> target = letter(live);
            if (!target)
                return nullptr;
            // The ask methods take no letter; they work on the store's selection, so selecting has
            // to come first.
            store().selectCredential(*target);
            (store().*ask)();
            return shown(sheet);
        };
        row.send = [](SheetHost &host) {
            auto *filing = qobject_cast<LetterFilingSheet *>(host.content());
            // A fatal assertion returns from this lambda alone, which is why the lambda returns
            // void. The test function goes on, with the failure recorded.
            ASSERT_NE(filing, nullptr);
            // The previous row's letters read back may still be on its way.
            ASSERT_TRUE(waitUntil([&] { return filing->confirmButton()->isEnabled(); }, kStandInFinishes));
            filing->confirmButton()->click();
        };
        // The cancel button is a way out of the sheet, not the sending one. Null tells that the
        // host holds some other content.
        row.ownClose = [](SheetHost &host) -> QAbstractButton * {
            auto *filing = qobject_cast<LetterFilingSheet *>(host.content());
            return filing ? filing->cancelButton() : nullptr;
        };
        // These rows set no refusal code, so a good answer is expected and the sheet has to close
        // by itself.
        row.ended = [](SheetHost &host) { return !host.isShown(); };
        return row;
    }
};

TEST_F(LetterSheetsHeldWhileSendingTest, EverySheetThatSendsStaysUntilItsAnswerComes)
{
    // Compared whole with the labels on the letterhead sheet, so a change of wording in the
    // product needs the same change here.
    const QString refusal = QStringLiteral("Check the required fields and choices, then save again.");
    SheetHeldWhileSendingRow letterhead;
    letterhead.name = "letterhead, refused";
    letterhead.procedure = QStringLiteral("orvo_verify_set_letterhead");
    // A row with a refusal code ends with its sheet still up and the reason on it; the rows
    // without one end with the sheet gone.
    letterhead.refusedWith = QStringLiteral("22023");
    letterhead.open = [this]() -> SheetHost * {
        store().openLetterhead(context());
        SheetHost *sheet = shown(&PublishingModuleFrame::letterheadSheet);
        if (!sheet)
            return nullptr;
        QPlainTextEdit *footer = nullptr;
        // The field exists before it can be edited, so the wait asks for both. Content is used
        // without a check because shown() returns a host only when it has some.
        waitUntil([&] {
            footer = sheet->content()->findChild<QPlainTextEdit *>(QStringLiteral("footer"));
            return footer && !footer->isReadOnly();
        }, kStandInFinishes);
        if (!footer)
            return nullptr;
        footer->setFocus();
        // Selecting first makes the insertion replace the old footer instead of adding to it.
        footer->selectAll();
        footer->insertPlainText(QStringLiteral("Studio & Co \u2014 Lyon"));
        return sheet;
    };
    letterhead.send = [](SheetHost &sheet) {
        auto *save = sheet.content()->findChild<QAbstractButton *>(QStringLiteral("defaultsSave"));
        ASSERT_NE(save, nullptr);
        // Clicking a disabled Qt button does nothing, so without this wait the save might not be
        // sent and the row would have no request to hold.
        ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }, kStandInFinishes));
        save->click();
    };
    letterhead.ownClose = [](SheetHost &sheet) -> QAbstractButton * {
        return sheet.content()->findChild<QToolButton *>(QStringLiteral("letterheadClose"));
    };
    letterhead.ended = [refusal](SheetHost &sheet) {
        const QList<QLabel *> labels = sheet.content()->findChildren<QLabel *>();
        // Visibility counts as well as the text: a hidden label already carrying the refusal must
        // not pass for one the operator can read.
        return sheet.isShown() && std::any_of(labels.cbegin(), labels.cend(), [&](const QLabel *label) {
                   return label->isVisible() && label->text() == refusal;
               });
    };

    SheetHeldWhileSendingRow amendment;
    amendment.name = "amendment";
    amendment.procedure = QStringLiteral("orvo_verify_update_credential");
    amendment.open = [this]() -> SheetHost * {
        const std::optional<QUuid> target = letter(true);
        if (!target)
            return nullptr;
        // letter() gives an id while beginAmend takes the whole letter, so the list is searched
        // again for it.
        for (const VerifyCredential &shown : store().letters().credentials)
            if (shown.id == *target)
                store().beginAmend(shown);
        SheetHost *sheet = shown(&PublishingModuleFrame::composerSheet);
        auto *composer = sheet ? qobject_cast<LetterComposer *>(sheet->content()) : nullptr;
        if (!composer)
            return nullptr;
        // The typed words make the amendment differ from the letter it starts from.
        QLineEdit *title = composer->field(QStringLiteral("projectTitle"))->field();
        title->setFocus();
        QTest::keyClicks(title, QStringLiteral(" (amended)"));
        return sheet;
    };
    amendment.send = [](SheetHost &sheet) {
        auto *composer = qobject_cast<LetterComposer *>(sheet.content());
        ASSERT_NE(composer, nullptr);
        ASSERT_TRUE(waitUntil([&] { return composer->primaryButton()->isEnabled(); }, kStandInFinishes));
        composer->primaryButton()->click();
    };
    amendment.ownClose = [](SheetHost &sheet) -> QAbstractButton * {
        auto *composer = qobject_cast<LetterComposer *>(sheet.content());
        return composer ? composer->cancelButton() : nullptr;
    };
    amendment.ended = [](SheetHost &sheet) { return !sheet.isShown(); };

    SheetHeldWhileSendingRow cancelSheet;
    cancelSheet.name = "call sheet cancellation, refused";
    cancelSheet.procedure = QStringLiteral("orvo_verify_cancel_call_sheet");
    cancelSheet.refusedWith = QStringLiteral("P0001");
    cancelSheet.open = [this]() -> SheetHost * {
        CallSheetState &sheets = session->callSheetState();
        store().setDocumentKind(PublishingDocumentKind::callSheets);
        if (!waitUntil([&] { return sheets.hasLoaded() && !sheets.loading; }, kStandInFinishes))
            return nullptr;
        // The segment is a plain member, so setting it tells nobody; the signal is emitted by hand
        // for the views that listen. The active sheet is then looked for among the current ones.
        sheets.segment = CallSheetsSegment::current;
        emit sheets.changed();
        // There is no break, so with several active sheets the last one ends up selected.
        for (const CallSheetRead &sheet : sheets.filteredSheets())
            if (sheet.status == QLatin1String("active"))
                sheets.select(sheet.id);
        // Guards the dereference below for the case where no active sheet was found; the row then
        // reports that it could not open.
        if (!sheets.selectedSheet())
            return nullptr;
        sheets.beginCancel(*sheets.selectedSheet());
        return shown(&PublishingModuleFrame::callSheetCancelSheet);
    };
    cancelSheet.send = [](SheetHost &sheet) {
        auto *cancel = qobject_cast<CallSheetCancelSheet *>(sheet.content());
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(waitUntil([&] { return cancel->confirmButton()->isEnabled(); }, kStandInFinishes));
        cancel->confirmButton()->click();
    };
    cancelSheet.ownClose = [](SheetHost &sheet) -> QAbstractButton * {
        auto *cancel = qobject_cast<CallSheetCancelSheet *>(sheet.content());
        // Here the way out is the button that keeps the call sheet, while confirmButton sends the
        // cancellation.
        return cancel ? cancel->keepButton() : nullptr;
    };
    // Both halves matter: a sheet that closed on the refusal, or one that stayed without any error
    // text, has not ended as it should.
    cancelSheet.ended = [](SheetHost &sheet) {
        auto *cancel = qobject_cast<CallSheetCancelSheet *>(sheet.content());
        return sheet.isShown() && cancel && !cancel->errorText().isEmpty();
    };

    // The order matters because the rows share the demo letters. Amendment comes before
    // withdrawal, since both need a live letter and a withdrawal can use one up. Archive and
    // delete look for a closed letter that is not archived, and the two refused rows come last.
    const SheetHeldWhileSendingRow rows[] = {
        amendment,
        filingRow("withdraw", true, &PublishingState::askToRevoke, &PublishingModuleFrame::withdrawSheet,
                  PublishingState::kRevokeProcedure),
        filingRow("archive", false, &PublishingState::askToArchive, &PublishingModuleFrame::archiveSheet,
                  "orvo_verify_archive_credential"),
        filingRow("delete", false, &PublishingState::askToDelete, &PublishingModuleFrame::deleteSheet,
                  "orvo_verify_delete_credential"),
        letterhead,
        cancelSheet,
    };
    for (const SheetHeldWhileSendingRow &row : rows) {
        runSheetHeldWhileSendingRow(standIn, *stage->shell().window(), row);
        // Clears a confirmation the row may have left asked, then lets queued events run, so the
        // next row does not start with the last one's sheet.
        store().dismissConfirmations();
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace orvo::test
