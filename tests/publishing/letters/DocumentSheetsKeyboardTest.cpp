// The Documents page's sheets in the console's shell over the demo desk, as
// the keyboard and a screen reader meet them: a call sheet's composer, its
// crew row's sheet and its cancel sheet; a letter's filing sheet and the
// letterhead.
#include "support/KeyboardTable.h"

#include "design/document/LivePDFPreview.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"
#include "publishing/screens/module/PublishingModuleFrame.h"

#include <gtest/gtest.h>

#include <algorithm>

// Named apart: a unity build joins this file to the desk's keyboard rows.
namespace orvo::test::document_sheets {
namespace {

class DocumentSheetsKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    static const std::vector<KeyboardRowEntry> &rows();
};

// The Publishing module's frame on the Documents page at `kind`, once its
// list is read.
PublishingModuleFrame *openDocuments(KeyboardConsole &console, PublishingDocumentKind kind)
{
    registerBundledFonts();
    console.shell(TovelModule::publishing);
    PublishingState &store = console.session().publishingState();
    // The module takes its workspace from the desk's first read.
    store.setSubarea(PublishingSubarea::editorialDesk);
    if (!waitUntil([&] { return store.editorialDesk().workspace().has_value(); }, kStandInFinishes)) {
        ADD_FAILURE() << "the desk reads no workspace";
        return nullptr;
    }
    store.setSubarea(PublishingSubarea::documents);
    store.setDocumentKind(kind);
    CallSheetState &sheets = console.session().callSheetState();
    PublishingModuleFrame *frame = nullptr;
    const bool shown = waitUntil(
        [&] {
            frame = console.stage().moduleView<PublishingModuleFrame>();
            const bool read = kind == PublishingDocumentKind::letters
                                  ? store.letters().hasLoaded && !store.letters().loading
                                  : sheets.hasLoaded() && !sheets.loading;
            return frame && frame->documentsPage() && frame->documentsPage()->isVisible() && read;
        },
        kStandInFinishes);
    if (!shown)
        ADD_FAILURE() << "the Documents page is not read";
    return shown ? frame : nullptr;
}

// The demo's live call sheet selected, with its crew read.
CallSheetState *liveCallSheet(KeyboardConsole &console)
{
    if (!openDocuments(console, PublishingDocumentKind::callSheets))
        return nullptr;
    CallSheetState &sheets = console.session().callSheetState();
    for (const CallSheetRead &sheet : sheets.filteredSheets()) {
        if (sheet.status == QLatin1String("active"))
            sheets.select(sheet.id);
    }
    if (!sheets.selectedSheet() || !waitUntil([&] { return !sheets.crew.isEmpty(); }, kStandInFinishes)) {
        ADD_FAILURE() << "no live call sheet with its crew";
        return nullptr;
    }
    return &sheets;
}

// The demo's first letter selected in the detail.
PublishingState *selectedLetter(KeyboardConsole &console)
{
    if (!openDocuments(console, PublishingDocumentKind::letters))
        return nullptr;
    PublishingState &store = console.session().publishingState();
    if (store.segmentCredentials().isEmpty())
        return nullptr;
    store.selectCredential(store.segmentCredentials().first().id);
    return &store;
}

// The dialog of `host` once it is shown and `ready` holds, at the size its
// sheet asks for (the offscreen screen is small).
QWidget *shownDialog(const std::function<SheetHost *()> &host, const std::function<bool()> &ready = {})
{
    SheetHost *sheet = nullptr;
    if (!waitUntil(
            [&] {
                sheet = host();
                return sheet && sheet->isShown() && sheet->dialog() && sheet->dialog()->isVisible() && sheet->content()
                       && (!ready || ready());
            },
            kStandInFinishes)) {
        ADD_FAILURE() << "the sheet is not shown";
        return nullptr;
    }
    sheet->dialog()->resize(sheet->dialog()->sizeHint().expandedTo(sheet->dialog()->size()));
    return sheet->dialog();
}

bool previewsAnswered(const QWidget &content)
{
    const QList<LivePDFPreview *> previews = content.findChildren<LivePDFPreview *>();
    return !previews.isEmpty() && std::all_of(previews.cbegin(), previews.cend(), [](const LivePDFPreview *preview) {
        return !preview->isLoading() && (preview->hasPreview() || preview->hasFailed());
    });
}

KeyboardRow row(std::function<QWidget *()> open, QStringList controls = {})
{
    KeyboardRow made;
    made.open = std::move(open);
    made.controls = std::move(controls);
    return made;
}

const std::vector<KeyboardRowEntry> &DocumentSheetsKeyboardTest::rows()
{
    static const std::vector<KeyboardRowEntry> table = {
        {"CallSheetComposer",
         [](KeyboardConsole &console) {
             return row([&console]() -> QWidget * {
                 CallSheetState *sheets = liveCallSheet(console);
                 if (!sheets)
                     return nullptr;
                 sheets->beginCreate();
                 auto *frame = console.stage().moduleView<PublishingModuleFrame>();
                 const auto host = [frame] { return frame ? frame->callSheetComposerSheet() : nullptr; };
                 // The live preview's first answer is in (a failed one brings its retry).
                 return shownDialog(host, [host] { return previewsAnswered(*host()->content()); });
             },
                        // Each time's button, the address and a team card's name read as their own.
                        {QStringLiteral("Set general call"), QStringLiteral("Set estimated wrap"),
                         QStringLiteral("Address"), QStringLiteral("Photographer name")});
         }},
        {"CallSheetCrewEdit",
         [](KeyboardConsole &console) {
             return row([&console]() -> QWidget * {
                 CallSheetState *sheets = liveCallSheet(console);
                 if (!sheets)
                     return nullptr;
                 sheets->beginCrewEdit(sheets->crew.first());
                 auto *frame = console.stage().moduleView<PublishingModuleFrame>();
                 return shownDialog([frame] { return frame ? frame->callSheetCrewEditSheet() : nullptr; });
             });
         }},
        {"CallSheetCancel",
         [](KeyboardConsole &console) {
             return row([&console]() -> QWidget * {
                 CallSheetState *sheets = liveCallSheet(console);
                 if (!sheets)
                     return nullptr;
                 sheets->beginCancel(*sheets->selectedSheet());
                 auto *frame = console.stage().moduleView<PublishingModuleFrame>();
                 return shownDialog([frame] { return frame ? frame->callSheetCancelSheet() : nullptr; });
             });
         }},
        {"LetterWithdraw",
         [](KeyboardConsole &console) {
             return row([&console]() -> QWidget * {
                 PublishingState *store = selectedLetter(console);
                 if (!store)
                     return nullptr;
                 store->askToRevoke();
                 auto *frame = console.stage().moduleView<PublishingModuleFrame>();
                 return shownDialog([frame] { return frame ? frame->withdrawSheet() : nullptr; });
             });
         }},
        {"Letterhead",
         [](KeyboardConsole &console) {
             return row([&console]() -> QWidget * {
                 PublishingState *store = selectedLetter(console);
                 if (!store)
                     return nullptr;
                 store->openLetterhead(console.session().context());
                 auto *frame = console.stage().moduleView<PublishingModuleFrame>();
                 // The stationery's read is in before its fields are judged.
                 return shownDialog([frame] { return frame ? frame->letterheadSheet() : nullptr; },
                                    [store] { return store->stationery().ready && !store->stationery().loading; });
             });
         }},
    };
    return table;
}

TEST_P(DocumentSheetsKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(DocumentSheets, DocumentSheetsKeyboardTest, keyboardCases(DocumentSheetsKeyboardTest::rows()),
                         keyboardCaseName(DocumentSheetsKeyboardTest::rows()));

} // namespace
} // namespace orvo::test::document_sheets
