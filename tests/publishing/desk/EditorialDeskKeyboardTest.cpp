// The editorial desk's own sheets in the console's shell over the demo desk,
// as the keyboard and a screen reader meet them: the Issue forms, a
// contributor's details, a contributor's Story links and the board's
// position editor.
#include "support/KeyboardTable.h"

#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "publishing/board/EditorialBoardEditor.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"

#include <QLineEdit>

#include <algorithm>

#include <gtest/gtest.h>

namespace orvo::test {
// Named: the unity build joins this file with the other keyboard rows.
namespace desk_keyboard {
namespace {

class EditorialDeskKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    static const std::vector<KeyboardRowEntry> &rows();
};

EditorialDeskState &deskOf(KeyboardConsole &console)
{
    return console.session().publishingState().editorialDesk();
}

// The desk in the shell once the demo's workspace is read and may be written.
EditorialDeskView *openDesk(KeyboardConsole &console)
{
    registerBundledFonts();
    console.shell(TovelModule::publishing);
    console.session().publishingState().setSubarea(PublishingSubarea::editorialDesk);
    auto *view = console.stage().moduleView<EditorialDeskView>();
    EditorialDeskState &desk = deskOf(console);
    if (!view
        || !waitUntil(
            [&] {
                return desk.phase() == EditorialLoad::loaded && desk.workspace().has_value() && desk.selectedIssue()
                       && desk.canWrite();
            },
            kStandInFinishes))
        return nullptr;
    return view;
}

// The desk sheet shown over the shell once its content is, or shows, a
// `form`; the sheet's dialog at the size it asks for.
QWidget *shownSheet(KeyboardConsole &console, const char *form)
{
    SheetHost *sheet = nullptr;
    if (!waitUntil(
            [&] {
                sheet = shownSheetUnder(console.stage().shell());
                if (!sheet || !sheet->dialog() || !sheet->dialog()->isVisible() || !sheet->content())
                    return false;
                if (sheet->content()->inherits(form))
                    return true;
                const QList<QWidget *> shown = sheet->content()->findChildren<QWidget *>();
                return std::any_of(shown.cbegin(), shown.cend(),
                                   [form](const QWidget *child) { return child->inherits(form) && child->isVisible(); });
            },
            kStandInFinishes))
        return nullptr;
    // The offscreen screen is small: the sheet is shown at its asked size,
    // as on a desk's screen.
    sheet->dialog()->resize(sheet->dialog()->sizeHint().expandedTo(sheet->dialog()->size()));
    QCoreApplication::processEvents();
    return sheet->dialog();
}

// The desk's first entry on the selected Issue (`manual`: one typed by hand).
std::optional<EditorialEntry> firstEntry(EditorialDeskState &desk, bool manual = false)
{
    for (const EditorialEntry &entry : desk.workspace()->entries) {
        if (!entry.archived && entry.issueId == *desk.selectedIssue()
            && (!manual || entry.identity.kind == QLatin1String("manual")))
            return entry;
    }
    return std::nullopt;
}

KeyboardRowEntry deskSheetRow(const char *name, std::function<bool(KeyboardConsole &, EditorialDeskView &)> start,
                              const char *form, QStringList controls, QStringList outOfReach = {})
{
    return {name, [start, form, controls, outOfReach](KeyboardConsole &console) {
                KeyboardRow made;
                made.open = [&console, start, form]() -> QWidget * {
                    EditorialDeskView *view = openDesk(console);
                    if (!view || !start(console, *view))
                        return nullptr;
                    return shownSheet(console, form);
                };
                made.controls = controls;
                made.outOfReach = outOfReach;
                return made;
            }};
}

bool openSheet(EditorialDeskView &view, EditorialSheet sheet)
{
    view.viewState().setSheet(sheet);
    return true;
}

const std::vector<KeyboardRowEntry> &EditorialDeskKeyboardTest::rows()
{
    static const std::vector<KeyboardRowEntry> table = {
        deskSheetRow(
            "NewIssue", [](KeyboardConsole &, EditorialDeskView &view) { return openSheet(view, EditorialSheet::newIssue); },
            "orvo::EditorialBoardNewIssueFormView", {}),
        deskSheetRow(
            "RenameIssue",
            [](KeyboardConsole &, EditorialDeskView &view) { return openSheet(view, EditorialSheet::renameIssue); },
            "orvo::EditorialIssueFormView", {}),
        deskSheetRow(
            "ContributorDetails",
            [](KeyboardConsole &console, EditorialDeskView &view) {
                const std::optional<EditorialEntry> entry = firstEntry(deskOf(console), true);
                if (!entry)
                    return false;
                deskOf(console).selectEntry(entry->id);
                view.viewState().update(view.viewState().contactPage, QStringLiteral("edit"));
                return openSheet(view, EditorialSheet::contact);
            },
            "orvo::EditorialContactDetailsSheet", {}),
        deskSheetRow(
            "ContributorStoryLinks",
            [](KeyboardConsole &console, EditorialDeskView &view) {
                const std::optional<EditorialEntry> entry = firstEntry(deskOf(console));
                if (!entry)
                    return false;
                view.viewState().update(view.viewState().developmentEntry, entry);
                return openSheet(view, EditorialSheet::linkStory);
            },
            // The Story list opens as the search takes the focus and as one
            // types: its chevron is the pointer's way to it.
            "orvo::ContributorStoryLinkView", {QStringLiteral("Search Stories")}, {QStringLiteral("open")}),
        deskSheetRow(
            "BoardPosition",
            [](KeyboardConsole &, EditorialDeskView &view) {
                view.sheets().openBoardEditor(EditorialBoardEditor::make(QStringLiteral("slot")));
                return true;
            },
            "orvo::EditorialBoardStructureFormView", {}),
    };
    return table;
}

TEST_P(EditorialDeskKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(EditorialDesk, EditorialDeskKeyboardTest, keyboardCases(EditorialDeskKeyboardTest::rows()),
                         keyboardCaseName(EditorialDeskKeyboardTest::rows()));

} // namespace
} // namespace desk_keyboard
} // namespace orvo::test
