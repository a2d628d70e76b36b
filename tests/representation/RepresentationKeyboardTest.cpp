// The representation sheets of a person page of the Directory in the
// console's shell over the demo, as the keyboard and a screen reader meet
// them: the agent's link editor and the form that files a typed-in
// representative in the Directory.
#include "support/KeyboardTable.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "directory/DirectoryState.h"
#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"
#include "representation/views/RepresentationSectionView.h"
#include "support/SheetGateFlip.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class RepresentationKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    static const std::vector<KeyboardRowEntry> &rows();
};

// The Directory in the shell on a demo person with an agent and a typed-in
// representative, their section read.
RepresentationSectionView *openRepresentedPerson(KeyboardConsole &console)
{
    TovelShellView &shell = console.shell(TovelModule::directory);
    WorkspaceSession &session = console.session();
    DirectoryState &store = session.directoryState();
    if (!waitUntil([&] { return !store.legacyContacts().isEmpty(); }, kStandInFinishes))
        return nullptr;
    auto client = std::make_shared<EditorialService>(session.appState().tenant().supabase());
    std::optional<LegacyContact> talent;
    for (const LegacyContact &contact : store.legacyContacts()) {
        EditorialIdentity person;
        person.state = QStringLiteral("available");
        person.kind = QStringLiteral("directory");
        person.contactId = contact.id;
        person.name = contact.displayName;
        const PersonRepresentation record = await(PersonRepresentation::fetch(person.payload(), client), kStandInFinishes);
        if (!record.manual.isEmpty() && !record.links.isEmpty()) {
            talent = contact;
            break;
        }
    }
    if (!talent)
        return nullptr;
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::legacyContact;
    selection.legacyContactId = uuidText(talent->id).toUpper();
    store.setSelection(selection);
    store.setInspectorPresented(true);
    RepresentationSectionView *section = nullptr;
    waitUntil(
        [&] {
            section = shell.findChild<RepresentationSectionView *>();
            return section && section->model()->body() == RepresentationSectionModel::Body::record;
        },
        kStandInFinishes);
    return section;
}

// The sheet the section's `button` opens; its dialog, at the size it asks for.
QWidget *openSectionSheet(KeyboardConsole &console, const QString &button)
{
    RepresentationSectionView *section = openRepresentedPerson(console);
    auto *press = section ? section->findChild<OrvoCompactButton *>(button) : nullptr;
    if (!press || !waitUntil([&] { return press->isVisible() && press->isEnabled(); }, kStandInFinishes))
        return nullptr;
    press->click();
    SheetHost *shown = nullptr;
    if (!waitUntil(
            [&] {
                shown = shownSheetUnder(console.stage().shell());
                return shown && shown->dialog() && shown->dialog()->isVisible() && shown->content();
            },
            kStandInFinishes))
        return nullptr;
    shown->dialog()->resize(shown->dialog()->sizeHint().expandedTo(shown->dialog()->size()));
    return shown->dialog();
}

KeyboardRowEntry sheetRow(const char *name, const char *button)
{
    return {name, [button](KeyboardConsole &console) {
                KeyboardRow made;
                made.open = [&console, button] { return openSectionSheet(console, QString::fromLatin1(button)); };
                return made;
            }};
}

const std::vector<KeyboardRowEntry> &RepresentationKeyboardTest::rows()
{
    static const std::vector<KeyboardRowEntry> table = {
        sheetRow("AgentLinkEditor", "changeAgent"),
        sheetRow("ManualRepresentativeForm", "addToDirectory"),
    };
    return table;
}

TEST_P(RepresentationKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Representation, RepresentationKeyboardTest, keyboardCases(RepresentationKeyboardTest::rows()),
                         keyboardCaseName(RepresentationKeyboardTest::rows()));

} // namespace
} // namespace orvo::test
