// The link editor sheet on screen: its modes, its gate-flip row and
// screenshots in both themes.

#include "representation/RepresentationFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "design/suggestions/TovelFloatingSearchField.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "design/theme/Fonts.h"
#include "representation/RepresentationContactSearch.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/views/RepresentationLinkEditorView.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// After QDialog: the gate-flip helpers use the dialog of a sheet.
#include "support/SheetGateFlip.h"
#include "support/ThemeScreenshots.h"

namespace orvo::test {
namespace {

class LinkEditorViewTest : public RepresentationSectionTest
{
protected:
    // Owns what the view only gets as raw pointers. A test declares it before the window, so the
    // window and its view are destroyed first.
    struct Editor
    {
        std::unique_ptr<RepresentationLinkEditorModel> model;
        std::unique_ptr<RepresentationContactSearch> search;
    };
    // With `replacing` empty the editor makes a new link; with a link given it edits that one, as
    // the "change" screenshot does.
    Editor editor(RepresentationSectionModel &section, std::optional<PersonRepresentation::Link> replacing = {})
    {
        RepresentationLinkEditorModel::Inputs inputs;
        inputs.replacing = replacing;
        inputs.subjectName = section.inputs().person.name;
        inputs.client = section.inputs().client;
        // Holds the section by reference, so saving through the model is valid only while the
        // section lives.
        inputs.persist = [&section](QUuid operation, EditorialJSON::Object details) {
            return section.persistLink(operation, std::move(details), std::nullopt);
        };
        // The inner lambda is a coroutine called at once. It captures nothing, so its task does
        // not depend on the temporary closure, which is gone when the task is awaited.
        inputs.removeCurrentAgent = [] {
            return []() -> QCoro::Task<WriteOutcome> { co_return WriteOutcome::unclear(); }();
        };
        return {std::make_unique<RepresentationLinkEditorModel>(std::move(inputs)),
                std::make_unique<RepresentationContactSearch>(
                    std::make_shared<EditorialService>(appState().tenant().supabase()))};
    }
};

TEST_F(LinkEditorViewTest, SearchPickAndCreateModes)
{
    addLegacy(QStringLiteral("Theo Brandt"), QStringLiteral("theo@atlas.test"));
    auto section = model(true);
    Editor e = editor(*section);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *view = new RepresentationLinkEditorView(e.model.get(), e.search.get(), &window);
    layout->addWidget(view);
    window.show();
    // Qt gives keyboard focus only within the active window, so this comes before setFocus().
    QApplication::setActiveWindow(&window);
    view->searchField()->lineEdit()->setFocus();
    EXPECT_FALSE(view->saveButton()->isEnabled());
    // A search row: the glass before the text, no chevron that reads as a menu.
    auto *glass = view->searchField()->findChild<QLabel *>(QStringLiteral("magnifyingglass"));
    ASSERT_TRUE(glass && glass->isVisible());
    EXPECT_LT(glass->x(), view->searchField()->lineEdit()->x());
    EXPECT_FALSE(view->searchField()->openButton()->isVisible());
    QTest::keyClicks(view->searchField()->lineEdit(), QStringLiteral("Theo"));
    // The matches arrive after the typing, so the list is checked only once the one match for
    // "Theo" is in.
    ASSERT_TRUE(waitUntil([&] { return e.search->matches().size() == 1; }));
    ASSERT_TRUE(view->searchField()->suggestions()->listVisible());
    // Down moves to the first suggestion and Return picks it, the way an operator would without a
    // mouse.
    QTest::keyClick(view->searchField()->lineEdit(), Qt::Key_Down);
    QTest::keyClick(view->searchField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(e.model->chosen().has_value());
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("chosenName"))->text(), QStringLiteral("Theo Brandt"));
    // Once the agency choices for Theo are in.
    EXPECT_TRUE(waitUntil([&] { return view->saveButton()->isEnabled(); }));
    EXPECT_EQ(view->saveButton()->text(), QStringLiteral("[ LINK ]"));

    // The choice is dropped before creating starts; the create form must then open with "Theo"
    // already in its first name.
    e.model->choose(std::nullopt);
    e.model->startCreating();
    EXPECT_EQ(view->findChild<QLineEdit *>(QStringLiteral("firstName"))->text(), QStringLiteral("Theo"));
    EXPECT_EQ(view->saveButton()->text(), QStringLiteral("[ CREATE AND LINK ]"));
}

TEST_F(LinkEditorViewTest, TypedInputSurvivesTheGate)
{
    auto section = model(true);
    Editor e = editor(*section);
    QWidget window;
    window.resize(700, 700);
    window.show();
    // The view belongs to the dialog, while its model and search stay in `e`, outside the sheet.
    SheetHost host(
        &window, &appState(),
        [&e](QDialog &dialog) { return new RepresentationLinkEditorView(e.model.get(), e.search.get(), &dialog); },
        [] {});
    // The row opens the sheet, types into the "scope" field and reads the same field back, which
    // is how lost input would show.
    SheetGateFlipRow row{"link editor",
                         [&host] {
                             host.setRequested(true);
                             return &host;
                         },
                         typeIntoSheetLineEdit(QStringLiteral("scope")), readSheetLineEdit(QStringLiteral("scope"))};
    // The editor's own window here: no module to leave.
    row.followsItsModule = false;
    runSheetGateFlipRow({appState(), [] {}, [] {}, true, kViewOutsideTheShell}, row);
}

TEST_F(LinkEditorViewTest, Screenshots)
{
    registerBundledFonts();
    // Both names begin with "The", so the one typed prefix gives two matches.
    const QJsonObject theo = addLegacy(QStringLiteral("Theo Brandt"), QStringLiteral("theo@atlas.test"));
    addLegacy(QStringLiteral("Thea Moss"), QStringLiteral("thea@moss.test"));
    // One lower-case id is used in the agency list and under Theo's own agencies, which ties him
    // to Atlas & Co and not to Kiln Artists.
    const QString atlas = uuidText(QUuid::createUuid()).toLower();
    directory->agencies = {QJsonObject{{QStringLiteral("id"), atlas}, {QStringLiteral("name"), QStringLiteral("Atlas & Co")}},
                           QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid()).toLower()},
                                       {QStringLiteral("name"), QStringLiteral("Kiln Artists")}}};
    directory->agentAgencies.insert(theo.value(QStringLiteral("id")).toString().toLower(), {atlas});
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/representation"));
    auto section = model(true);
    for (const QString &variant : {QStringLiteral("search"), QStringLiteral("create"), QStringLiteral("chosen"),
                                  QStringLiteral("change")}) {
        std::optional<PersonRepresentation::Link> replacing;
        if (variant == QLatin1String("change")) {
            // The link is copied out of the loaded record, so the load must finish first. Setting
            // the capacity changes the copy alone.
            await(section->load(false), kStandInFinishes);
            replacing = section->record()->links.first();
            replacing->capacity = QStringLiteral("agent");
        }
        // Kept outside the lambdas because `make` fills both and `arrange` then drives them.
        std::optional<Editor> e;
        RepresentationLinkEditorView *view = nullptr;
        const auto make = [&](QWidget &window) -> QWidget * {
            // Every window starts from a new model and search, so no text or choice carries over
            // from the one before.
            e.reset();
            e.emplace(editor(*section, replacing));
            // A window layout's margins around the editor.
            auto *pane = new QWidget(&window);
            auto *layout = new QVBoxLayout(pane);
            layout->setContentsMargins(11, 11, 11, 11);
            view = new RepresentationLinkEditorView(e->model.get(), e->search.get(), pane);
            layout->addWidget(view);
            return pane;
        };
        // A lambda of its own, returning nothing, because ASSERT_TRUE needs a void function. A
        // failed wait leaves only this lambda; the caller still returns the window.
        const auto arrange = [&] {
            view->searchField()->lineEdit()->setFocus();
            QTest::keyClicks(view->searchField()->lineEdit(), QStringLiteral("The"));
            ASSERT_TRUE(waitUntil([&] { return e->search->matches().size() == 2; }));
            if (variant == QLatin1String("chosen")) {
                QTest::keyClick(view->searchField()->lineEdit(), Qt::Key_Down);
                QTest::keyClick(view->searchField()->lineEdit(), Qt::Key_Return);
                // No key picks an agency: the model is expected to set it from the picked person's
                // agencies.
                ASSERT_TRUE(waitUntil([&] { return e->model->chosenAgency().has_value(); }));
            } else if (variant == QLatin1String("change")) {
                e->model->setConfirmingRemoval(false);
            } else if (variant == QLatin1String("create")) {
                e->model->startCreating();
                // The same address as Theo's directory entry. It is assigned directly, so edited()
                // follows to tell the model.
                e->model->email = QStringLiteral("theo@atlas.test");
                e->model->edited();
            } else {
                // Down without Return, so a suggestion is highlighted but nobody is chosen.
                QTest::keyClick(view->searchField()->lineEdit(), Qt::Key_Down);
            }
        };
        saveThemeScreenshots(dir, QStringLiteral("link-editor-") + variant, make, QSize(560, 620),
                             [&](QWidget &window) -> QWidget * {
                                 arrange();
                                 return &window;
                             });
    }
}

} // namespace
} // namespace orvo::test
