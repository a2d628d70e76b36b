// The letter and call-sheet sheets of Publishing's Documents page in the
// console's shell over the demo workspace: the gate-flip table's rows for the
// letter composer (a new letter and an amendment), the withdraw confirmation,
// and the call sheets' crew (add and edit), send, notify and cancel sheets.
#include "design/document/DocumentKit.h"
#include "design/sheet/SheetHost.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetCancelSheet.h"
#include "publishing/callsheets/views/CallSheetCrewSheet.h"
#include "publishing/callsheets/views/CallSheetDetailColumn.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/callsheets/views/CallSheetListView.h"
#include "publishing/callsheets/views/CallSheetSendSheet.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamNameField.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/letters/views/LetterDetailColumn.h"
#include "publishing/letters/views/LetterDetailView.h"
#include "publishing/letters/views/LetterDocumentCanvas.h"
#include "publishing/letters/views/LettersListView.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"
#include "publishing/letters/views/LetterFilingSheet.h"
#include "publishing/screens/module/PublishingModuleFrame.h"
#include "localbackend/demo/DemoAreas.h"
#include "support/Await.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/ShellWorkspaceTest.h"
#include "support/StandIn.h"
#include "design/controls/DeskButtonChrome.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QRadioButton>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Drives the letter and call-sheet documents through the real shell, partly as lists and actions
// and partly as sheets that must keep their input. For the second kind a test builds a row of
// closures that open a sheet, put something into it and read it back, and hands the row to the
// shared gate-flip runner. Rows open sheets through the stores or the page's own buttons, then
// wait for the module frame to show the matching host. The document lists have to be loaded before
// a letter or call sheet is picked, and call-sheet crew must be read before a crew row is opened.
class PublishingDocumentsShellTest : public ShellWorkspaceTest
{
protected:
    void SetUp() override
    {
        // Creates the session that the next lines use. The subarea is set before the stage is
        // built, so the module is made with Documents as its place.
        ShellWorkspaceTest::SetUp();
        session->publishingState().setSubarea(PublishingSubarea::documents);
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::publishing);
        ASSERT_NE(stage->moduleView<PublishingModuleFrame>(), nullptr) << "the Publishing module shows its Documents";
        // Tests read the letter list without waiting for it themselves, so it must have arrived,
        // with no read still running, before they begin.
        ASSERT_TRUE(waitUntil([&] { return store().letters().hasLoaded && !store().letters().loading; }, kStandInFinishes));
    }
    PublishingState &store() { return session->publishingState(); }
    TenantContext context() const { return session->context(); }
    // A letter the operator may amend and withdraw.
    std::optional<VerifyCredential> liveLetter()
    {
        for (const VerifyCredential &letter : store().letters().credentials) {
            // Returns a copy, so a caller can keep the letter in a closure while the store's list
            // is read again.
            if (letter.publicState() == CredentialPublicState::active && !letter.archivedAt)
                return letter;
        }
        return std::nullopt;
    }
    // Takes a function on the frame instead of a host, because the frame is looked up again on
    // each poll and a host fetched earlier could belong to a frame that is gone.
    SheetHost *shown(std::function<SheetHost *(PublishingModuleFrame &)> sheet)
    {
        SheetHost *host = nullptr;
        waitUntil([&] {
            PublishingModuleFrame *frame = stage->moduleView<PublishingModuleFrame>();
            host = frame ? sheet(*frame) : nullptr;
            // Only the host being shown is asked for. Callers that need a certain content cast it
            // themselves and deal with null.
            return host && host->isShown();
        });
        // A wait that ran out leaves the last host looked at, perhaps a hidden one; this turns it
        // into null.
        return host && host->isShown() ? host : nullptr;
    }
    // Null when the host holds something other than the letter composer, which the closures below
    // use to fail or to read back an empty text.
    static QLineEdit *composerTitle(SheetHost &sheet)
    {
        auto *composer = qobject_cast<LetterComposer *>(sheet.content());
        return composer ? composer->field(QStringLiteral("projectTitle"))->field() : nullptr;
    }
    SheetGateFlipRow composerRow(const char *name, std::function<void()> open)
    {
        // The members are filled in order: name, open, type, read. The opening function is
        // captured by value because the row is run after this function has returned.
        SheetGateFlipRow row{name,
                [this, open]() -> SheetHost * {
                    open();
                    return shown([](PublishingModuleFrame &frame) { return frame.composerSheet(); });
                },
                [](SheetHost &sheet, const QString &text) {
                    QLineEdit *title = composerTitle(sheet);
                    ASSERT_NE(title, nullptr);
                    typeIntoLineEdit(*title, text);
                },
                [](SheetHost &sheet) { return composerTitle(sheet) ? composerTitle(sheet)->text() : QString(); }};
        row.signInRequiredToo = true;
        return row;
    }
};

// Every demo letter lists in its segment and opens; the rendered one shows
// its PDF and the sent one its delivery from both ends.
TEST_F(PublishingDocumentsShellTest, TheDemoLettersListAndOpen)
{
    // The desk access may have routed the module to the desk: go to the Documents.
    store().setSubarea(PublishingSubarea::documents);
    PublishingDocumentsPage *page = nullptr;
    // The page pointer is set inside the wait and used after it, so the wait has to succeed before
    // the test goes on.
    ASSERT_TRUE(waitUntil([&] {
        PublishingModuleFrame *frame = stage->moduleView<PublishingModuleFrame>();
        page = frame ? frame->documentsPage() : nullptr;
        return page && store().letters().hasLoaded && !store().letters().loading;
    }, kStandInFinishes));
    int opened = 0;
    bool rendered = false;
    bool sent = false;
    // The three segments are visited in turn, and the letters are taken from the store after each
    // change, so list and expectation come from the same segment.
    for (const LettersSegment segment : {LettersSegment::active, LettersSegment::past, LettersSegment::archived}) {
        store().setSegment(segment);
        const QList<VerifyCredential> letters = store().segmentCredentials();
        EXPECT_FALSE(letters.isEmpty()) << "every segment has a letter";
        // Fatal on a mismatch: if the list does not show the segment's letters, looking at the
        // details of each would say little.
        ASSERT_EQ(page->letterList()->rows().size(), letters.size());
        for (const VerifyCredential &letter : letters) {
            store().selectCredential(letter.id);
            // Read straight after the selection, with no wait in between, so the page has to
            // follow a selected letter within the same call.
            LetterDetailView *detail = page->letterDetail()->detail();
            ASSERT_FALSE(page->letterDetail()->showsPlaceholder());
            EXPECT_EQ(detail->titleText(), letter.projectTitle);
            ++opened;
            if (letter.pdfPath) {
                // The wait stands to the left of the or, so it runs for each letter that has a PDF
                // path, even after one has rendered. A first true followed by a timeout gives
                // false or true, which stays true: one rendered letter is enough.
                rendered = waitUntil([&] { return detail->canvas()->hasDocument(); }, kStandInFinishes) || rendered;
            }
            // The footer names both ends only when the sender is known too, so a letter without
            // that is left out of the check. The footer may hold more text, as the match is on a
            // part of it.
            if (letter.deliveredAt && letter.deliveredFrom) {
                EXPECT_TRUE(detail->footerText().contains(QStringLiteral("Sent to ") + *letter.deliveredTo
                                                          + QStringLiteral(" from ") + *letter.deliveredFrom))
                    << detail->footerText().toStdString();
                sent = true;
            }
        }
    }
    // The segments being non-empty would already be satisfied by three letters; this asks for at
    // least five opened in all.
    EXPECT_GE(opened, 5);
    EXPECT_TRUE(rendered) << "a rendered letter shows its PDF";
    EXPECT_TRUE(sent) << "a sent letter names where it went and where from";
}

TEST_F(PublishingDocumentsShellTest, ANewLettersTypedTitleSurvivesTheGateTheModuleSwitchAndTheWindowsClose)
{
    // The context is read when the row opens its sheet, so an opening after the gate has changed
    // uses the session's context of that moment.
    runSheetGateFlipRow(stage->stage(), composerRow("new letter composer", [this] { store().beginNewLetter(context()); }));
}

TEST_F(PublishingDocumentsShellTest, AnAmendmentsTypedTitleSurvivesTheGateTheModuleSwitchAndTheWindowsClose)
{
    const std::optional<VerifyCredential> letter = liveLetter();
    ASSERT_TRUE(letter) << "the demo has a live letter";
    // The letter is held by value in the closure, so the amendment can be opened without looking
    // it up in a list that may have changed.
    runSheetGateFlipRow(stage->stage(), composerRow("amend composer", [this, letter] { store().beginAmend(*letter); }));
}

TEST_F(PublishingDocumentsShellTest, AWithdrawalsTypedReasonSurvivesTheGateTheModuleSwitchAndTheWindowsClose)
{
    const std::optional<VerifyCredential> letter = liveLetter();
    ASSERT_TRUE(letter);
    // Done once, ahead of the row: the opening closure asks about whatever letter is selected.
    store().selectCredential(letter->id);
    // Shared by the typing and the reading closures, so both look at the same field of the sheet's
    // present content.
    const auto reason = [](SheetHost &sheet) {
        auto *filing = qobject_cast<LetterFilingSheet *>(sheet.content());
        return filing ? filing->reasonField() : nullptr;
    };
    SheetGateFlipRow row{
        "withdraw sheet",
        [this]() -> SheetHost * {
            // Emptied before asking, so a reason left from an earlier opening cannot pass for the
            // text this row types.
            store().setRevokeReason({});
            store().askToRevoke();
            return shown([](PublishingModuleFrame &frame) { return frame.withdrawSheet(); });
        },
        [reason](SheetHost &sheet, const QString &text) {
            QLineEdit *field = reason(sheet);
            ASSERT_NE(field, nullptr);
            typeIntoLineEdit(*field, text);
        },
        [reason](SheetHost &sheet) { return reason(sheet) ? reason(sheet)->text() : QString(); }};
    row.signInRequiredToo = true;
    runSheetGateFlipRow(stage->stage(), row);
}

// The demo's call sheets list in their segments and open; the live one shows
// its delivered and behind crew, and sends and cancels end to end.
TEST_F(PublishingDocumentsShellTest, TheDemoCallSheetsListOpenSendAndCancel)
{
    CallSheetState &sheets = session->callSheetState();
    // The desk access may have routed the module to the desk: go to the Documents.
    store().setSubarea(PublishingSubarea::documents);
    // Switches the page from letters to call sheets; the wait that follows asks for the page and
    // for the sheets to have been read.
    store().setDocumentKind(PublishingDocumentKind::callSheets);
    PublishingDocumentsPage *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        PublishingModuleFrame *frame = stage->moduleView<PublishingModuleFrame>();
        page = frame ? frame->documentsPage() : nullptr;
        return page && sheets.hasLoaded() && !sheets.loading;
    }, kStandInFinishes)) << "page " << bool(page) << " loaded " << sheets.hasLoaded() << " sheets " << sheets.sheets.size();
    for (const CallSheetsSegment segment : {CallSheetsSegment::current, CallSheetsSegment::past, CallSheetsSegment::cancelled}) {
        // A plain member, so the signal is emitted by hand to bring the list up to date. The count
        // is compared right after, which relies on the list following within the emit.
        sheets.segment = segment;
        emit sheets.changed();
        EXPECT_EQ(page->callSheetList()->model()->rowCount(), sheets.filteredSheets().size());
        EXPECT_GE(sheets.filteredSheets().size(), 1) << "every segment has a sheet";
    }
    // The loop ends on the cancelled segment, where the active sheet is not expected; the search
    // below needs the current one.
    sheets.segment = CallSheetsSegment::current;
    emit sheets.changed();
    // Kept as a copy, because selecting, sending and cancelling can replace the store's sheets
    // while its id and title are still needed. If several are active, the last one is used.
    std::optional<CallSheetRead> live;
    for (const CallSheetRead &sheet : sheets.filteredSheets()) {
        if (sheet.status == QLatin1String("active"))
            live = sheet;
    }
    ASSERT_TRUE(live);
    for (const CallSheetRead &sheet : sheets.filteredSheets()) {
        if (sheet.status == QLatin1String("draft")) {
            EXPECT_EQ(callSheetRowTexts(sheet).state, CallSheetPublicState::Draft) << "a draft is tagged as one";
        }
    }
    sheets.select(live->id);
    CallSheetDetailView *detail = page->callSheetDetail()->detail();
    // The crew is read separately after the selection. The status lines and button captions below
    // depend on it, so they are looked at only once all four members are in.
    ASSERT_TRUE(waitUntil([&] { return sheets.crew.size() == 4; }, kStandInFinishes));
    EXPECT_EQ(detail->titleText(), live->productionTitle.value_or(QString()));
    // Matched as a whole line. One of the four crew is behind, and the send sheet's first choice
    // must give the same number.
    EXPECT_TRUE(detail->statusLines().contains(QStringLiteral("1 person is behind.")));
    EXPECT_EQ(detail->mainButton()->text(), QStringLiteral("[ SEND AGAIN ]"));

    // The click goes through the real button, so this covers the path from the detail view to the
    // sheet, not just the store's method.
    detail->mainButton()->click();
    SheetHost *send = shown([](PublishingModuleFrame &frame) { return frame.callSheetSendSheet(); });
    ASSERT_NE(send, nullptr);
    auto *sendSheet = qobject_cast<CallSheetSendSheet *>(send->content());
    ASSERT_NE(sendSheet, nullptr);
    // The first choice carries the count of those behind, here one, in its caption.
    EXPECT_EQ(sendSheet->audienceChoice(0)->text(), QStringLiteral("Affected (1 behind)"));
    sendSheet->confirmButton()->click();
    // Not sending is also true before a send has begun, so the sheet's own flag is asked as well:
    // both are off only when the send has ended and its sheet has been put away.
    ASSERT_TRUE(waitUntil([&] { return !sheets.sending && !sheets.showSend; }, kStandInFinishes));
    EXPECT_TRUE(sheets.sentNotice) << "the send says what it did";

    detail->cancelAction()->click();
    SheetHost *cancel = shown([](PublishingModuleFrame &frame) { return frame.callSheetCancelSheet(); });
    ASSERT_NE(cancel, nullptr);
    auto *cancelSheet = qobject_cast<CallSheetCancelSheet *>(cancel->content());
    ASSERT_NE(cancelSheet, nullptr);
    cancelSheet->confirmButton()->click();
    // The same pair as for the send: the request is over and the sheet is no longer wanted. A
    // refused cancellation would leave the sheet up and run the wait out.
    ASSERT_TRUE(waitUntil([&] { return !sheets.cancelling && !sheets.showCancel; }, kStandInFinishes));
    // The sheet has to stay selected after its cancellation, since the detail and the notice that
    // follows are about it.
    ASSERT_TRUE(sheets.selectedSheet());
    EXPECT_TRUE(sheets.selectedSheet()->isCancelled());
    EXPECT_TRUE(shown([](PublishingModuleFrame &frame) { return frame.callSheetSendSheet(); }))
        << "the cancellation notice is offered next";
}

// Each call-sheet sheet holds what the operator gave it across the gate, the
// module switch and the window's close.
TEST_F(PublishingDocumentsShellTest, TheCallSheetSheetsKeepTheirInputAcrossTheGate)
{
    CallSheetState &sheets = session->callSheetState();
    // The desk access may have routed the module to the desk: go to the Documents.
    store().setSubarea(PublishingSubarea::documents);
    store().setDocumentKind(PublishingDocumentKind::callSheets);
    ASSERT_TRUE(waitUntil([&] { return sheets.hasLoaded() && !sheets.loading; }, kStandInFinishes));
    // Copied out of the store for the rows, which run later and may cause the sheets to be read
    // again.
    std::optional<CallSheetRead> live;
    for (const CallSheetRead &sheet : sheets.filteredSheets()) {
        if (sheet.status == QLatin1String("active"))
            live = sheet;
    }
    ASSERT_TRUE(live);
    sheets.select(live->id);
    // The crew rows need this: one of them takes the first member of the list, which must not be
    // empty by then.
    ASSERT_TRUE(waitUntil([&] { return sheets.crew.size() == 4; }, kStandInFinishes));

    // Makes a field finder for one label, so the add and edit rows can share it. The label must be
    // one the crew sheet has, as the field it names is used without a check.
    const auto crewField = [](const QString &label) {
        return [label](SheetHost &sheet) -> QLineEdit * {
            auto *crew = qobject_cast<CallSheetCrewSheet *>(sheet.content());
            return crew ? crew->field(label)->field() : nullptr;
        };
    };
    // Builds a row for a sheet with a one-line field. The finder is copied into both the typing
    // and the reading closure, so each looks the field up anew in the content the sheet has at
    // that time.
    const auto lineRow = [](const char *name, std::function<SheetHost *()> open,
                            std::function<QLineEdit *(SheetHost &)> edit) {
        SheetGateFlipRow row{name, std::move(open),
                             [edit](SheetHost &sheet, const QString &text) {
                                 QLineEdit *field = edit(sheet);
                                 ASSERT_NE(field, nullptr);
                                 typeIntoLineEdit(*field, text);
                             },
                             [edit](SheetHost &sheet) { return edit(sheet) ? edit(sheet)->text() : QString(); }};
        row.signInRequiredToo = true;
        return row;
    };
    // The send sheets take no typed text: the audience chosen is what they hold.
    const auto audienceRow = [](const char *name, std::function<SheetHost *()> open) {
        // Choice 2 is the one the row picks; finding it again for the read-back tells whether the
        // sheet still holds that choice.
        const auto chosen = [](SheetHost &sheet) -> QRadioButton * {
            auto *send = qobject_cast<CallSheetSendSheet *>(sheet.content());
            return send ? send->audienceChoice(2) : nullptr;
        };
        SheetGateFlipRow row{name, std::move(open),
                             [chosen](SheetHost &sheet, const QString &) {
                                 QRadioButton *all = chosen(sheet);
                                 ASSERT_NE(all, nullptr);
                                 all->click();
                             },
                             [chosen](SheetHost &sheet) {
                                 QRadioButton *all = chosen(sheet);
                                 // The caption stands in for typed text: it is returned only while
                                 // the button is checked, so a sheet that fell back to another
                                 // audience reads as empty.
                                 return all && all->isChecked() ? all->text() : QString();
                             }};
        // What the read-back is compared with, so it has to equal the caption of choice 2 letter
        // for letter.
        row.text = QStringLiteral("Everyone with an email");
        // Nothing is typed here, so the row says that the sheet holds no typed input.
        row.holdsTypedInput = false;
        row.signInRequiredToo = true;
        return row;
    };
    // The role the crew add row opens its sheet for, with its key and slot filled in by hand.
    CallSheetEnabledRole extra;
    extra.key = QStringLiteral("photo_assistant");
    extra.slot = 2;
    // Finds the field by its label in the call-sheet composer, which is a different content type
    // from the letter composer.
    const auto composerTitle = [](SheetHost &sheet) -> QLineEdit * {
        auto *composer = qobject_cast<CallSheetComposerView *>(sheet.content());
        return composer ? composer->field(QStringLiteral("Title"))->field() : nullptr;
    };
    // A new sheet's first team card and its typed name.
    const auto firstCard = [](SheetHost &sheet) -> CallSheetTeamCard * {
        auto *composer = qobject_cast<CallSheetComposerView *>(sheet.content());
        // Taking the first card of an empty list is not allowed, so a composer without cards
        // answers null, and the row fails on its missing field.
        if (!composer || composer->teamEditor()->cards().isEmpty())
            return nullptr;
        return composer->teamEditor()->cards().first();
    };
    const auto newComposer = [this, page = &sheets]() -> SheetHost * {
        // A gate that opened again may have routed the module to the desk: back to the Documents.
        store().setSubarea(PublishingSubarea::documents);
        PublishingDocumentsPage *documents = nullptr;
        // The frame is looked up on each poll, because going back to the Documents can take a
        // moment to give it its page.
        waitUntil([&] {
            PublishingModuleFrame *frame = stage->moduleView<PublishingModuleFrame>();
            documents = frame ? frame->documentsPage() : nullptr;
            return documents != nullptr;
        });
        if (!documents)
            return nullptr;
        // Goes through the page's own action, as the operator would, and not through the store.
        documents->newCallSheetAction()->trigger();
        // A non-fatal check, since this lambda returns a host and a fatal one needs a void
        // function. The last line still reports a sheet that did not come, by returning null.
        EXPECT_TRUE(page->sheetMode);
        return shown([](PublishingModuleFrame &frame) { return frame.callSheetComposerSheet(); });
    };
    // The new composer is opened twice, once for a name on its first team card and once for its
    // title, because the two are held by different parts of the sheet. The rows run in this order
    // on one session and none of them confirms its sheet, so the live call sheet stays active for
    // the rows that need it.
    const QList<SheetGateFlipRow> rows{
        lineRow("new call-sheet composer's team name", newComposer,
                [firstCard](SheetHost &sheet) -> QLineEdit * {
                    CallSheetTeamCard *card = firstCard(sheet);
                    return card ? card->nameField()->edit() : nullptr;
                }),
        lineRow("new call-sheet composer", newComposer,
                composerTitle),
        lineRow("call-sheet composer editing",
                [this, &sheets, live]() -> SheetHost * {
                    // beginEdit gives a task that is not waited for here. Connecting it with an
                    // empty callback, tied to the call-sheet state, lets it run on while shown()
                    // waits for its sheet.
                    QCoro::connect(sheets.beginEdit(*live), &sheets, [] {});
                    return shown([](PublishingModuleFrame &frame) { return frame.callSheetComposerSheet(); });
                },
                composerTitle),
        lineRow("crew add sheet",
                [this, &sheets, extra]() -> SheetHost * {
                    sheets.beginCrewAdd(extra);
                    return shown([](PublishingModuleFrame &frame) { return frame.callSheetCrewAddSheet(); });
                },
                crewField(QStringLiteral("Name"))),
        lineRow("crew edit sheet",
                [this, &sheets]() -> SheetHost * {
                    // Uses the first member of the crew that was waited for above; the personal
                    // note is the field typed into.
                    sheets.beginCrewEdit(sheets.crew.at(0));
                    return shown([](PublishingModuleFrame &frame) { return frame.callSheetCrewEditSheet(); });
                },
                crewField(QStringLiteral("Personal note"))),
        audienceRow("send sheet",
                    [this, &sheets]() -> SheetHost * {
                        // The selection made before the table is still the live sheet, which the
                        // dereference depends on.
                        sheets.beginSend(*sheets.selectedSheet());
                        return shown([](PublishingModuleFrame &frame) { return frame.callSheetSendSheet(); });
                    }),
        audienceRow("notify sheet",
                    [this, &sheets]() -> SheetHost * {
                        // As a save that moved the live sheet proposes it.
                        sheets.sendChangeKind = CallSheetChangeKind::updated;
                        // These are plain members, set before the signal so that the frame finds
                        // kind, audience and flag together when it reacts.
                        sheets.sendAudience = CallSheetAudience::affected;
                        sheets.showNotify = true;
                        emit sheets.changed();
                        return shown([](PublishingModuleFrame &frame) { return frame.callSheetNotifySheet(); });
                    }),
        lineRow("cancel sheet",
                [this, &sheets]() -> SheetHost * {
                    // Cleared before each opening, so text found later was typed in this row.
                    sheets.cancelReason.clear();
                    sheets.beginCancel(*sheets.selectedSheet());
                    return shown([](PublishingModuleFrame &frame) { return frame.callSheetCancelSheet(); });
                },
                [](SheetHost &sheet) -> QLineEdit * {
                    auto *cancel = qobject_cast<CallSheetCancelSheet *>(sheet.content());
                    return cancel ? cancel->reasonField() : nullptr;
                }),
    };
    // One sheet after another on the same stage; a failing row does not keep the later ones from
    // running.
    for (const SheetGateFlipRow &row : rows)
        runSheetGateFlipRow(stage->stage(), row);
}

TEST_F(PublishingDocumentsShellTest, TheLetterheadsTypedFooterSurvivesTheGateTheModuleSwitchAndTheWindowsClose)
{
    const auto footer = [](SheetHost &sheet) -> QPlainTextEdit * {
        QPlainTextEdit *field = nullptr;
        // The editor shows its fields once the defaults are read.
        waitUntil([&] {
            // Content can be missing for a moment while a sheet changes, so it is checked on each
            // poll before it is searched.
            field = sheet.content() ? sheet.content()->findChild<QPlainTextEdit *>(QStringLiteral("footer")) : nullptr;
            return field && !field->isReadOnly();
        }, kStandInFinishes);
        return field;
    };
    SheetGateFlipRow row{
        "letterhead sheet from the letter composer",
        [this]() -> SheetHost * {
            // The letterhead is opened from inside the letter composer, so this row covers one
            // sheet opened from another; the composer must be up before its button can be found.
            store().beginNewLetter(context());
            SheetHost *composer = shown([](PublishingModuleFrame &frame) { return frame.composerSheet(); });
            if (!composer)
                return nullptr;
            composer->content()->findChild<QAbstractButton *>(QStringLiteral("composerLetterhead"))->click();
            return shown([](PublishingModuleFrame &frame) { return frame.letterheadSheet(); });
        },
        [footer](SheetHost &sheet, const QString &text) {
            QPlainTextEdit *field = footer(sheet);
            ASSERT_NE(field, nullptr);
            field->setFocus();
            // Replaces the stored footer, so the read-back can be compared with the typed text
            // alone.
            field->selectAll();
            field->insertPlainText(text);
        },
        [footer](SheetHost &sheet) { return footer(sheet) ? footer(sheet)->toPlainText() : QString(); }};
    row.signInRequiredToo = true;
    runSheetGateFlipRow(stage->stage(), row);
}

// While a letterhead save is out its sheet stays, through Escape and its
// close symbol alike, and says why; the refusal that ends the save is then
// read on it, by its code, with the typed footer kept.
TEST_F(PublishingDocumentsShellTest, TheLetterheadSheetStaysWhileItsSaveIsOutAndSaysItsRefusal)
{
    // The same way in as in the test above: composer first, then the letterhead from its button.
    store().beginNewLetter(context());
    SheetHost *composer = shown([](PublishingModuleFrame &frame) { return frame.composerSheet(); });
    ASSERT_NE(composer, nullptr);
    composer->content()->findChild<QAbstractButton *>(QStringLiteral("composerLetterhead"))->click();
    SheetHost *sheet = shown([](PublishingModuleFrame &frame) { return frame.letterheadSheet(); });
    ASSERT_NE(sheet, nullptr);
    QPlainTextEdit *footer = nullptr;
    // Typing into a read-only field would be lost, so the test waits until the defaults have been
    // read and the footer is open for editing.
    ASSERT_TRUE(waitUntil([&] {
        footer = sheet->content() ? sheet->content()->findChild<QPlainTextEdit *>(QStringLiteral("footer")) : nullptr;
        return footer && !footer->isReadOnly();
    }, kStandInFinishes));
    const QString typed = QStringLiteral("Studio & Co \u2014 Lyon");
    footer->setFocus();
    footer->selectAll();
    footer->insertPlainText(typed);

    const QString procedure = QStringLiteral("orvo_verify_set_letterhead");
    // Both are set before the click: the first decides that the answer is a refusal, the second
    // holds that answer back. Set later, the save could be over before a way out had been tried.
    standIn.fail(procedure, QStringLiteral("22023"), QStringLiteral("footer refused"));
    standIn.suspendNext(procedure);
    auto *save = sheet->content()->findChild<QAbstractButton *>(QStringLiteral("defaultsSave"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }, kStandInFinishes));
    save->click();
    ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(store().stationery().saving);

    const std::function<void()> leaves[] = {
        [&] { QTest::keyClick(sheet->dialog()->focusWidget() ? sheet->dialog()->focusWidget() : sheet->dialog(), Qt::Key_Escape); },
        [&] { sheet->content()->findChild<QToolButton *>(QStringLiteral("letterheadClose"))->click(); },
    };
    for (const std::function<void()> &leave : leaves) {
        leave();
        // A close that was put off until the event loop would go unnoticed without this, and the
        // checks below would pass too early.
        QCoreApplication::processEvents();
        EXPECT_TRUE(sheet->isShown()) << "left while its save was out";
        EXPECT_TRUE(store().stationery().showStationery);
        EXPECT_NE(sheet->closeRefusedNotice(), nullptr) << "stays without saying why";
        // The notice is put away before the next way out is tried. Left up, the one raised by
        // Escape would also satisfy the check for the close button.
        if (OrvoWindowConfirmation *notice = sheet->closeRefusedNotice())
            notice->setPresented(false);
    }

    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !store().stationery().saving; }, kStandInFinishes));
    const QString reason = QStringLiteral("Check the required fields and choices, then save again.");
    EXPECT_EQ(store().stationery().error, std::optional<QString>(reason));
    ASSERT_TRUE(sheet->isShown());
    // The store holding the reason is not enough: it must also stand on the sheet, in a label the
    // operator can see.
    const QList<QLabel *> labels = sheet->content()->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(),
                            [&](const QLabel *label) { return label->isVisible() && label->text() == reason; }))
        << "the refusal's reason is not on the sheet";
    // After the refusal the operator must find the footer as typed, ready to be corrected and
    // saved again.
    EXPECT_EQ(footer->toPlainText(), typed);
}

// The letterhead sheet follows the workspace turned read-only while it is up
// (the operator's membership changed at the service): its signature's upload
// goes off, saying why, and comes back when writes return.
TEST_F(PublishingDocumentsShellTest, TheLetterheadSheetFollowsTheWorkspaceTurnedReadOnlyWhileUp)
{
    store().beginNewLetter(context());
    SheetHost *composer = shown([](PublishingModuleFrame &frame) { return frame.composerSheet(); });
    ASSERT_NE(composer, nullptr);
    composer->content()->findChild<QAbstractButton *>(QStringLiteral("composerLetterhead"))->click();
    SheetHost *sheet = shown([](PublishingModuleFrame &frame) { return frame.letterheadSheet(); });
    ASSERT_NE(sheet, nullptr);
    // Looked up at each use, since the sheet may remake its content when the access changes; null
    // when the button is not there.
    const auto upload = [sheet] {
        return sheet->content() ? sheet->content()->findChild<QAbstractButton *>(QStringLiteral("signatureUpload")) : nullptr;
    };
    // A button that is already off would pass the read-only check for the wrong reason, so it has
    // to be seen on first.
    ASSERT_TRUE(waitUntil([&] { return upload() && upload()->isEnabled(); }, kStandInFinishes));

    AppState &app = stage->app();
    const QUuid operatorId = app.auth().currentSession()->user.id;
    const auto membership = [&](bool readOnly) {
        localbackend::demo::setOperatorReadOnly(standIn.rest(), localbackend::demo::tenantId(), operatorId, readOnly);
        // Waited for to its end, so that the context read next is the one the check has brought.
        await(app.checkStandingAccess(), kStandInFinishes);
        // As the root view hands the shell a refreshed context.
        if (app.phase().readyContext())
            stage->shell().setContext(*app.phase().readyContext());
    };
    membership(true);
    // Separates two failures: if the session itself has not turned read-only, the test stops here
    // and the sheet is not blamed.
    ASSERT_TRUE(waitUntil([&] { return session->context().isReadOnly; }, kStandInFinishes));
    EXPECT_TRUE(waitUntil([&] { return upload() && !upload()->isEnabled(); }, kStandInFinishes))
        << "the upload stays on in a read-only workspace";
    EXPECT_FALSE(upload() && upload()->toolTip().isEmpty()) << "and says why";

    membership(false);
    // The same open sheet has to recover, without being closed and opened again.
    EXPECT_TRUE(waitUntil([&] { return upload() && upload()->isEnabled(); }, kStandInFinishes));
}

} // namespace
} // namespace orvo::test
