// Publishing's documents under the operator's own rights: one who may read
// the letters but not issue them, or read the call sheets but not author
// them, finds every write of that kind off, saying why in the words the area
// gives that right, and nothing is sent; a new letter's composer and a call
// sheet's sheets (composer, crew, send, cancel), opened with the right,
// follow it as it goes while they are open.
#include "PublishingReadOnlySupport.h"

#include "localbackend/documents/DocumentsStandIn.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/module/PublishingModuleFrame.h"
#include "app/session/WorkspaceSession.h"
#include "design/sheet/SheetHost.h"
#include "support/ReadOnlyTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <vector>

// Named apart: a unity build joins this file to the desk's module-right rows.
namespace orvo::test::documents_rights {
namespace {

void withholdIssuing(StandIn &standIn, bool withheld)
{
    if (standIn.demoLetters())
        standIn.demoLetters()->canIssue = !withheld;
}

void withholdAuthoring(StandIn &standIn, bool withheld)
{
    if (standIn.demoLetters())
        standIn.demoLetters()->canAuthorSheets = !withheld;
}

// The menu items of the screen captioned `caption`.
QList<QAction *> itemsCaptioned(QWidget &screen, const QString &caption)
{
    QList<QAction *> items;
    for (QAction *action : screen.findChildren<QAction *>())
        if (action->text() == caption)
            items.append(action);
    return items;
}

// "+ NEW" offers a letter and a call sheet: the other kind's right keeps it on.
const QString kNewDocument = QStringLiteral("[ + NEW ]");

ReadOnlyRow lettersUnissued(ReadOnlyShell &console)
{
    ReadOnlyRow row = publishingDocumentsRow(console);
    // The right answers for new letters and amendments; sending and
    // withdrawing an issued one follow the workspace.
    row.notWrites = {kNewDocument, QStringLiteral("[ SEND TO BEARER ]"), QStringLiteral("WITHDRAW LETTER")};
    row.writeActions = [](QWidget &screen) {
        QList<QAction *> items = itemsCaptioned(screen, QStringLiteral("New letter\u2026"));
        EXPECT_FALSE(items.isEmpty()) << "the new-letter item is in + NEW's menu";
        return items;
    };
    return row;
}

ReadOnlyRow callSheetsUnauthored(ReadOnlyShell &console)
{
    ReadOnlyRow row = publishingCallSheetsRow(console);
    row.notWrites = {kNewDocument};
    const auto sheetWrites = row.writeActions;
    row.writeActions = [sheetWrites](QWidget &screen) {
        QList<QAction *> items = sheetWrites(screen);
        const QList<QAction *> created = itemsCaptioned(screen, QStringLiteral("New call sheet\u2026"));
        EXPECT_FALSE(created.isEmpty()) << "the new-call-sheet item is in + NEW's menu";
        return items + created;
    };
    // The main button stays the sheet's write, off; its PDFs are still saved.
    row.stillWorks = [](QWidget &screen) {
        auto *detail = screen.findChild<CallSheetDetailView *>();
        ASSERT_NE(detail, nullptr);
        QAction *catering = detail->menuAction(QStringLiteral("Save production & catering PDF\u2026"));
        ASSERT_NE(catering, nullptr);
        EXPECT_TRUE(catering->isEnabled());
    };
    return row;
}

// The call sheets read again until their authoring right is `answer`.
bool authoringLearnt(ReadOnlyShell &console, CallSheetAuthoring answer)
{
    CallSheetState &sheets = console.session().callSheetState();
    await(sheets.reload(), kStandInFinishes);
    return waitUntil([&] { return sheets.authoring == answer && !sheets.loading; }, kStandInFinishes)
           && console.drainRequests();
}

using CallSheetStart = std::function<void(CallSheetState &)>;
using FrameSheet = SheetHost *(PublishingModuleFrame::*)() const;

// A sheet of the live call sheet (`start` asks for it, the frame hosts it in
// `host`): its ways in are off without the authoring right, so it opens with
// the right, and under the withheld right the right goes while it is open.
std::function<ReadOnlyRow(ReadOnlyShell &)> callSheetSheet(CallSheetStart start, FrameSheet host)
{
    return [start, host](ReadOnlyShell &console) {
        ReadOnlyRow row;
        row.sheet = true;
        row.open = [&console, start, host]() -> QWidget * {
            const bool withheld = console.block() == WriteBlock::moduleRight;
            if (withheld)
                withholdAuthoring(console.standIn(), false);
            if (!publishingCallSheetsRow(console).open()
                || (withheld && !authoringLearnt(console, CallSheetAuthoring::allowed)))
                return nullptr;
            start(console.session().callSheetState());
            QWidget *content = nullptr;
            waitUntil(
                [&] {
                    PublishingModuleFrame *frame = console.stage().moduleView<PublishingModuleFrame>();
                    SheetHost *sheet = frame ? (frame->*host)() : nullptr;
                    content = sheet && sheet->isShown() ? sheet->content() : nullptr;
                    return content && content->isVisible();
                },
                kStandInFinishes);
            if (!content)
                return nullptr;
            QPointer<QWidget> shown(content);
            console.drainRequests();
            if (withheld) {
                withholdAuthoring(console.standIn(), true);
                if (!authoringLearnt(console, CallSheetAuthoring::withheld))
                    return nullptr;
                QCoreApplication::processEvents();
            }
            return shown.data();
        };
        return row;
    };
}

CallSheetRead liveSheet(const CallSheetState &sheets)
{
    return *sheets.selectedSheet();
}

// The letters read again until their issuing right is `mayIssue`.
bool issuingLearnt(ReadOnlyShell &console, bool mayIssue)
{
    PublishingState &store = console.session().publishingState();
    await(store.loadLetters(console.session().context()), kStandInFinishes);
    return waitUntil([&] { return store.letters().canIssue == mayIssue && !store.letters().loading; }, kStandInFinishes)
           && console.drainRequests();
}

// A new letter's composer: its ways in are off without the issuing right,
// so it opens with the right, and under the withheld right the right goes
// while it is open.
ReadOnlyRow newLetterComposer(ReadOnlyShell &console)
{
    ReadOnlyRow row;
    row.sheet = true;
    row.open = [&console]() -> QWidget * {
        const bool withheld = console.block() == WriteBlock::moduleRight;
        if (withheld)
            withholdIssuing(console.standIn(), false);
        if (!publishingDocumentsRow(console).open() || (withheld && !issuingLearnt(console, true)))
            return nullptr;
        console.session().publishingState().beginNewLetter(console.session().context());
        QWidget *content = nullptr;
        waitUntil(
            [&] {
                PublishingModuleFrame *frame = console.stage().moduleView<PublishingModuleFrame>();
                SheetHost *sheet = frame ? frame->composerSheet() : nullptr;
                content = sheet && sheet->isShown() ? sheet->content() : nullptr;
                return content && content->isVisible();
            },
            kStandInFinishes);
        if (!content)
            return nullptr;
        QPointer<QWidget> shown(content);
        console.drainRequests();
        if (withheld) {
            withholdIssuing(console.standIn(), true);
            if (!issuingLearnt(console, false))
                return nullptr;
            QCoreApplication::processEvents();
        }
        return shown.data();
    };
    return row;
}

class DocumentsModuleRightTest : public ::testing::TestWithParam<ModuleRightRowEntry>
{
public:
    static std::vector<ModuleRightRowEntry> rows()
    {
        return {
            {"Documents", TovelModule::publishing, "can_issue", withholdIssuing, lettersUnissued,
             "cannot issue letters"},
            {"LetterComposer", TovelModule::publishing, "can_issue", withholdIssuing, newLetterComposer,
             "cannot issue letters"},
            {"CallSheets", TovelModule::publishing, "can_author_sheet", withholdAuthoring, callSheetsUnauthored,
             "You don't have access to this."},
            {"CallSheetComposer", TovelModule::publishing, "can_author_sheet", withholdAuthoring,
             [](ReadOnlyShell &console) {
                 ReadOnlyRow row = callSheetSheet(
                     [](CallSheetState &sheets) { QCoro::connect(sheets.beginEdit(liveSheet(sheets)), &sheets, [] {}); },
                     &PublishingModuleFrame::callSheetComposerSheet)(console);
                 // The draft's own rows change nothing until the sheet is saved.
                 row.notWrites = {QStringLiteral("ADD TEAM MEMBER"), QStringLiteral("[ ADD LOCATION ]"),
                                  QStringLiteral("[ ADD BEAT ]"), QStringLiteral("[ REMOVE ]")};
                 return row;
             },
             "You don't have access to this."},
            {"CallSheetCrew", TovelModule::publishing, "can_author_sheet", withholdAuthoring,
             callSheetSheet([](CallSheetState &sheets) { sheets.beginCrewEdit(sheets.crew.at(0)); },
                            &PublishingModuleFrame::callSheetCrewEditSheet),
             "You don't have access to this."},
            {"CallSheetSend", TovelModule::publishing, "can_author_sheet", withholdAuthoring,
             callSheetSheet([](CallSheetState &sheets) { sheets.beginSend(liveSheet(sheets)); },
                            &PublishingModuleFrame::callSheetSendSheet),
             "You don't have access to this."},
            {"CallSheetCancel", TovelModule::publishing, "can_author_sheet", withholdAuthoring,
             callSheetSheet(
                 [](CallSheetState &sheets) {
                     sheets.cancelReason = QStringLiteral("Rain");
                     sheets.beginCancel(liveSheet(sheets));
                 },
                 &PublishingModuleFrame::callSheetCancelSheet),
             "You don't have access to this."},
        };
    }
};

TEST_P(DocumentsModuleRightTest, EveryWriteControlRefusesAndSaysWhy)
{
    runModuleRightCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentsModuleRightTest, ::testing::ValuesIn(DocumentsModuleRightTest::rows()),
                         moduleRightCaseName);

} // namespace
} // namespace orvo::test::documents_rights
