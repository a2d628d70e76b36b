// Publishing's Documents, its sheets and the desk's header in the console's
// shell while the operator's membership turns read-only and back: each write
// control follows the session's access as it is now, whatever the workspace
// was when its screen or sheet was made.
#include "PublishingReadOnlySupport.h"

#include "app/session/WorkspaceSession.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/sheet/SheetHost.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetCrewSheet.h"
#include "publishing/callsheets/views/CallSheetDeliveryPane.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterDetailView.h"
#include "publishing/letters/views/LetterFilingSheet.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"
#include "publishing/screens/module/PublishingModuleFrame.h"
#include "support/ReadOnlyTable.h"
#include "support/WriteControls.h"

#include <QAbstractButton>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvo::test {
namespace {

// Checks seven write controls, each in a shell of its own, by turning the workspace between
// read-only and writable while the control's screen stays open. The table pairs a way to open a
// screen with a way to find the control on it, and the cases take each row twice, once opened
// writable and once opened read-only. The test looks the control up again at every check, so a
// view that rebuilds its buttons is judged by the button it has now. Opening comes before finding:
// the control closure is handed the widget that the open closure returned.
struct AccessFlipRow
{
    // Becomes part of the generated test name, so it has to be unique in the table and keep to
    // letters, digits and underscores, as GoogleTest requires.
    const char *name;
    // Opens the screen or sheet; null when it did not come.
    std::function<QWidget *(ReadOnlyShell &)> open;
    // The write control on it; null when it is not there.
    std::function<QAbstractButton *(ReadOnlyShell &, QWidget &)> control;
};

// One run of one row. It holds an index instead of the row itself, so the parameter stays a small
// plain value.
struct AccessFlipCase
{
    std::size_t row;
    // The access the shell starts with, and also the state the test comes back to at the end.
    bool madeReadOnly;
};

// Asked anew at each use and null when the module has no such view, so callers check it before
// going on.
PublishingModuleFrame *frameOf(ReadOnlyShell &console)
{
    return console.stage().moduleView<PublishingModuleFrame>();
}

// The first shown button under `screen` whose caption is one of `captions`.
QAbstractButton *shownCaptioned(QWidget &screen, const QStringList &captions)
{
    // Searches all descendants, not just direct children, and compares whole captions, brackets
    // included. Hidden buttons are passed over, so a control that exists but is not shown counts
    // as missing.
    for (QAbstractButton *button : screen.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && captions.contains(button->text()))
            return button;
    }
    return nullptr;
}

// Reached as the operator's own destination, so a later access answer does
// not route the module back to the desk.
QWidget *documentsColumn(ReadOnlyShell &console)
{
    QWidget *column = publishingDocumentsRow(console).open();
    // Comes after the page is open, and the column found before it is what gets returned.
    console.session().publishingState().openDestination(QStringLiteral("Documents"));
    return column;
}

QWidget *callSheetsColumn(ReadOnlyShell &console)
{
    // The same two steps as for the letters, with the call sheets' own destination: open first,
    // then claim the destination.
    QWidget *column = publishingCallSheetsRow(console).open();
    console.session().publishingState().openDestination(QStringLiteral("Call Sheets"));
    return column;
}

// A sheet of the module frame, once it is shown, by the content it hosts.
template <typename Content>
QWidget *shownSheet(ReadOnlyShell &console, SheetHost *(PublishingModuleFrame::*sheet)() const)
{
    // Each poll writes this afresh, so a host that is hidden, or that holds content of another
    // type, puts it back to null. After a timeout the caller therefore gets null and not a stale
    // pointer.
    Content *content = nullptr;
    waitUntil(
        [&] {
            PublishingModuleFrame *frame = frameOf(console);
            SheetHost *host = frame ? (frame->*sheet)() : nullptr;
            content = host && host->isShown() ? qobject_cast<Content *>(host->content()) : nullptr;
            return content != nullptr;
        },
        kStandInFinishes);
    return content;
}

const std::vector<AccessFlipRow> &rows()
{
    // Built on the first call and kept for the whole run. The cases are generated from it while
    // the tests are being registered, and the test holds a reference into it, so it must neither
    // move nor be rebuilt.
    static const std::vector<AccessFlipRow> table{
        {"DocumentsNew", documentsColumn,
         [](ReadOnlyShell &, QWidget &screen) -> QAbstractButton * {
             auto *page = screen.findChild<PublishingDocumentsPage *>();
             return page ? page->newDocumentButton() : nullptr;
         }},
        {"LetterFootAction", documentsColumn,
         [](ReadOnlyShell &, QWidget &screen) -> QAbstractButton * {
             auto *detail = screen.findChild<LetterDetailView *>();
             // Which of the three captions shows depends on the state of the selected letter. Any
             // of them will do, since the row is about access and not about one action.
             return detail ? shownCaptioned(*detail, {QStringLiteral("WITHDRAW LETTER"), QStringLiteral("ARCHIVE LETTER"),
                                                      QStringLiteral("RESTORE LETTER")})
                           : nullptr;
         }},
        {"WithdrawConfirmation",
         [](ReadOnlyShell &console) -> QWidget * {
             if (!documentsColumn(console))
                 return nullptr;
             PublishingState &store = console.session().publishingState();
             for (const VerifyCredential &letter : store.letters().credentials) {
                 // Takes the first active letter that is not archived, and returns from inside the
                 // loop once its confirmation has been asked for.
                 if (letter.publicState() == CredentialPublicState::active && !letter.archivedAt) {
                     // The question is put about the selected letter, so the selection precedes
                     // it; the reason is emptied in between so that the confirmation opens blank.
                     store.selectCredential(letter.id);
                     store.setRevokeReason({});
                     store.askToRevoke();
                     return shownSheet<LetterFilingSheet>(console, &PublishingModuleFrame::withdrawSheet);
                 }
             }
             return nullptr;
         },
         [](ReadOnlyShell &, QWidget &screen) -> QAbstractButton * {
             // For the sheet rows the screen is the sheet's content itself, so it is cast and not
             // searched for a child.
             auto *sheet = qobject_cast<LetterFilingSheet *>(&screen);
             return sheet ? sheet->confirmButton() : nullptr;
         }},
        {"CallSheetCancel", callSheetsColumn,
         [](ReadOnlyShell &, QWidget &screen) -> QAbstractButton * {
             auto *detail = screen.findChild<CallSheetDetailView *>();
             return detail ? detail->cancelAction() : nullptr;
         }},
        {"CallSheetCrewRow", callSheetsColumn,
         [](ReadOnlyShell &, QWidget &screen) -> QAbstractButton * {
             auto *pane = screen.findChild<CallSheetDeliveryPane *>();
             if (!pane)
                 return nullptr;
             // Tries slots 0 to 7 and takes the first that has an edit button; a slot without one
             // gives null and the search moves on.
             for (int slot = 0; slot < 8; ++slot) {
                 if (QAbstractButton *edit = pane->slotButton(slot, QStringLiteral("[ EDIT ]")))
                     return edit;
             }
             return nullptr;
         }},
        {"CrewEditSheet",
         [](ReadOnlyShell &console) -> QWidget * {
             if (!callSheetsColumn(console))
                 return nullptr;
             CallSheetState &sheets = console.session().callSheetState();
             // The next step takes the first crew member, which needs a list that is not empty.
             // Null here makes the test fail with a message instead of reading past the end.
             if (sheets.crew.isEmpty())
                 return nullptr;
             sheets.beginCrewEdit(sheets.crew.at(0));
             return shownSheet<CallSheetCrewSheet>(console, &PublishingModuleFrame::callSheetCrewEditSheet);
         },
         [](ReadOnlyShell &, QWidget &screen) -> QAbstractButton * {
             auto *sheet = qobject_cast<CallSheetCrewSheet *>(&screen);
             return sheet ? sheet->confirmButton() : nullptr;
         }},
        {"DeskAdd", [](ReadOnlyShell &console) -> QWidget * { return publishingReadOnlyDesk(console); },
         [](ReadOnlyShell &, QWidget &screen) -> QAbstractButton * {
             // Two captions are accepted, and the first shown button carrying either is the one
             // followed.
             return shownCaptioned(screen, {QStringLiteral("[ + ADD ]"), QStringLiteral("[ + STORY ]")});
         }},
    };
    return table;
}

std::vector<AccessFlipCase> cases()
{
    std::vector<AccessFlipCase> all;
    // Seven rows give fourteen cases: row 0 becomes {0, false} and {0, true}, then row 1 the same,
    // and so on.
    for (std::size_t row = 0; row < rows().size(); ++row) {
        all.push_back({row, false});
        all.push_back({row, true});
    }
    return all;
}

// Carries the parameter and no state. The shell is made inside the test body, so no case sees the
// access another case left behind.
class PublishingAccessFlipTest : public ::testing::TestWithParam<AccessFlipCase>
{
};

// Opened writable: off saying the workspace is read-only once it is, on
// again once writable. Opened read-only: on once writable, and off again.
TEST_P(PublishingAccessFlipTest, TheWriteControlFollowsTheSessionsAccessWhileOpen)
{
    const AccessFlipRow &row = rows()[GetParam().row];
    const bool madeReadOnly = GetParam().madeReadOnly;
    // The starting access is chosen before the screen opens, so the control is created under it
    // and the later turns have to reach a control that already exists.
    ReadOnlyShell console(madeReadOnly ? WriteBlock::readOnlyWorkspace : WriteBlock::sessionPaused,
                          TovelModule::publishing, ReadOnlyShell::ReadOnlyBy::membership);
    // Turning the access may destroy the screen. The guarded pointer then reads as null, and the
    // lookup below answers null instead of touching a deleted widget.
    QPointer<QWidget> screen = row.open(console);
    ASSERT_NE(screen, nullptr) << "the screen opened";
    const auto control = [&]() -> QAbstractButton * { return screen ? row.control(console, *screen) : nullptr; };
    ASSERT_TRUE(waitUntil([&] { return control() != nullptr; }, kStandInFinishes)) << "the control is on the screen";
    // Opened writable, the states are writable, read-only, writable; opened read-only, they are
    // read-only, writable, read-only. The first pass checks the control as it was made, the other
    // two check it after a turn.
    for (const bool readOnly : {madeReadOnly, !madeReadOnly, madeReadOnly}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        // Turns the access only when it differs from the state wanted, so the first pass can judge
        // the control without a change before it.
        if (readOnly != workspaceWritesRefused(&console.app()))
            turnWorkspaceAccess(console, readOnly);
        // Both conditions are tested on the same button. Read-only needs it disabled and saying
        // so; writable needs it enabled with that message gone. A button that goes off without a
        // reason fails, and so does one that comes back with the old reason.
        const auto follows = [&] {
            QAbstractButton *now = control();
            return now && now->isEnabled() == !readOnly
                   && controlSaysWriteBlock(*now, WriteBlock::readOnlyWorkspace) == readOnly;
        };
        EXPECT_TRUE(waitUntil(follows, kStandInFinishes))
            << "enabled " << (control() && control()->isEnabled()) << ", says \""
            << (control() ? shownToolTip(*control()).toStdString() : std::string("(gone)")) << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(Publishing, PublishingAccessFlipTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<AccessFlipCase> &info) {
                             // Gives names such as DocumentsNew_OpenedReadOnly, which let one row
                             // and one starting state be run alone.
                             return std::string(rows()[info.param.row].name)
                                    + (info.param.madeReadOnly ? "_OpenedReadOnly" : "_OpenedWritable");
                         });

} // namespace
} // namespace orvo::test
