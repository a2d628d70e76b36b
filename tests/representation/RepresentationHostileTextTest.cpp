// The representation link editor with the world's text in every field it
// shows: the represented person's name and the Directory contact found and
// chosen as their representative. It keeps to its sheet, cuts with "…",
// starts right-to-left text at the leading edge and keeps its controls in
// view.
#include "representation/RepresentationFixture.h"
#include "representation/RepresentationSheetSeams.h"

#include "design/suggestions/TovelFloatingSearchField.h"
#include "representation/RepresentationContactSearch.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "representation/views/ManualRepresentativeFormView.h"
#include "representation/views/RepresentationLinkEditorView.h"
#include "support/HostileTextTable.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "representation/ManualRepresentativeModel.h"

#include <QDir>
#include <QLineEdit>

#include <memory>

namespace orvo::test {
namespace {

class RepresentationHostileTextTest : public RepresentationSectionTest
{
protected:
    std::unique_ptr<RepresentationSectionModel> section;
    std::unique_ptr<RepresentationLinkEditorModel> editor;
    std::unique_ptr<RepresentationContactSearch> search;
};

TEST_F(RepresentationHostileTextTest, TheLinkEditorHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "RepresentationLinkEditor";
    row.smallest = QSize(560, 600);
    row.standard = QSize(640, 760);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        HostileFields fields(set);
        const QString found = fields.next();
        addLegacy(found, QStringLiteral("agent@example.test"));
        section = model(true);
        RepresentationLinkEditorModel::Inputs inputs;
        inputs.subjectName = fields.next();
        inputs.client = section->inputs().client;
        inputs.persist = [this](QUuid operation, EditorialJSON::Object details) {
            return section->persistLink(operation, std::move(details), std::nullopt);
        };
        editor = std::make_unique<RepresentationLinkEditorModel>(std::move(inputs));
        search = std::make_unique<RepresentationContactSearch>(std::make_shared<EditorialService>(appState().tenant().supabase()));
        auto *view = hostileHost(window, new RepresentationLinkEditorView(editor.get(), search.get()));
        window.show();
        QLineEdit *typed = view->searchField()->lineEdit();
        typed->setFocus();
        // The start of the contact's name finds it; the first match is chosen.
        typed->insert(found.left(4));
        if (!waitUntil([&] { return !search->matches().isEmpty(); }, kStandInFinishes)) {
            ADD_FAILURE() << "no match for " << found.left(4).toStdString();
            return nullptr;
        }
        editor->choose(search->matches().first());
        return editor->chosen() ? view : nullptr;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

// A representative typed by hand, to be kept in the Directory: the person
// represented, the representative's capacity, name and address in the
// Directory's form.
TEST_F(RepresentationHostileTextTest, TheManualRepresentativeFormHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "ManualRepresentativeForm";
    // The Directory's form is 600 points wide.
    row.smallest = QSize(600, 600);
    row.standard = QSize(640, 760);
    std::unique_ptr<ManualRepresentativeModel> manual;
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        HostileFields fields(set);
        ManualRepresentativeModel::Inputs inputs;
        inputs.person = person();
        inputs.person.name = fields.next();
        inputs.fact.capacity = fields.next();
        inputs.fact.name = fields.next();
        inputs.fact.email = QStringLiteral("agent@example.test");
        inputs.client = std::make_shared<EditorialService>(appState().tenant().supabase());
        manual = std::make_unique<ManualRepresentativeModel>(std::move(inputs));
        manual->attach(&appState());
        auto *view = hostileHost(window, new ManualRepresentativeFormView(
                                             manual.get(), sheetsStoreFactory(&appState(), std::make_shared<int>(0)),
                                             directorySeams()));
        window.show();
        const bool opened = waitUntil([&] { return view->findChild<LegacyContactFormView *>() != nullptr; }, kStandInFinishes);
        return opened ? view : nullptr;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
