// A person's representation under the operator's own right (the record's
// `can_write`). Without it the record carries no write action, so the link
// editor is opened with the right, from a Directory person's page in the
// console's shell, and the right is taken away at the stand-in while it is
// open: once the record is read again its SAVE and REMOVE AGENT are off
// saying why, and nothing is sent. The manual representative's form, the
// Directory's contact form under the representation's link, the same.
#include "directory/DirectoryState.h"
#include "editorial/EditorialService.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "platform/json/UuidText.h"
#include "representation/RepresentationSectionModel.h"
#include "representation/views/ManualRepresentativeFormView.h"
#include "representation/views/RepresentationLinkEditorView.h"
#include "representation/views/RepresentationSectionView.h"
#include "support/ReadOnlyTable.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvo::test {
namespace {

void withholdRepresentationWrites(StandIn &standIn, bool withheld)
{
    if (standIn.demoDirectory())
        standIn.demoDirectory()->representationCanWrite = !withheld;
}

// The section of the first demo contact whose record `fits`, on its
// Directory page once its control `opens` is on; null when it does not show.
RepresentationSectionView *sectionWith(ReadOnlyShell &console, const std::function<bool(const PersonRepresentation &)> &fits,
                                       const QString &opens)
{
    DirectoryState &store = console.session().directoryState();
    if (!waitUntil([&] { return !store.legacyContacts().isEmpty(); }, kStandInFinishes))
        return nullptr;
    auto client = std::make_shared<EditorialService>(console.app().tenant().supabase());
    std::optional<LegacyContact> talent;
    for (const LegacyContact &contact : store.legacyContacts()) {
        EditorialIdentity person;
        person.state = QStringLiteral("available");
        person.kind = QStringLiteral("directory");
        person.contactId = contact.id;
        person.name = contact.displayName;
        const PersonRepresentation record = await(PersonRepresentation::fetch(person.payload(), client), kStandInFinishes);
        if (fits(record)) {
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
            section = console.shell().findChild<RepresentationSectionView *>();
            auto *control = section ? section->findChild<OrvoCompactButton *>(opens) : nullptr;
            return control && control->isVisible() && control->isEnabled();
        },
        kStandInFinishes);
    return section;
}

// The sheet the section's control `opens` shows over a record that `fits`,
// opened with the right once `ready`; under the withheld right, the right
// goes while it is open and the record is read again.
ReadOnlyRow sheetOverTheSection(ReadOnlyShell &console, std::function<bool(const PersonRepresentation &)> fits,
                                QString opens, std::function<bool(QWidget &)> ready)
{
    ReadOnlyRow row;
    row.sheet = true;
    row.open = [&console, fits, opens, ready]() -> QWidget * {
        const bool withheld = console.block() == WriteBlock::moduleRight;
        if (withheld)
            withholdRepresentationWrites(console.standIn(), false);
        RepresentationSectionView *section = sectionWith(console, fits, opens);
        if (!section)
            return nullptr;
        section->findChild<OrvoCompactButton *>(opens)->click();
        QWidget *editor = readOnlySheet(console, ready);
        if (!editor)
            return nullptr;
        QPointer<QWidget> shown(editor);
        if (withheld) {
            withholdRepresentationWrites(console.standIn(), true);
            RepresentationSectionModel *model = section->model();
            // Read past the Directory store's cache, as the next read after a change is.
            model->retry();
            if (!waitUntil([&] { return model->record() && !model->record()->canWrite; }, kStandInFinishes))
                return nullptr;
            console.drainRequests();
            QCoreApplication::processEvents();
        }
        return shown.data();
    };
    return row;
}

// The agent change's editor over a record with an agent.
ReadOnlyRow agentChangeRow(ReadOnlyShell &console)
{
    ReadOnlyRow row = sheetOverTheSection(
        console, [](const PersonRepresentation &record) { return !record.links.isEmpty(); },
        QStringLiteral("changeAgent"),
        [](QWidget &content) { return qobject_cast<RepresentationLinkEditorView *>(&content) != nullptr; });
    // REMOVE AGENT asks first: its question, not the press, ends the link.
    row.writeControls = {QStringLiteral("removeAgent")};
    return row;
}

// The form that moves a typed-in representative into the Directory, its
// fields filled in from the representative, once the Directory it saves in
// has opened.
ReadOnlyRow manualRepresentativeRow(ReadOnlyShell &console)
{
    return sheetOverTheSection(
        console, [](const PersonRepresentation &record) { return !record.manual.isEmpty(); },
        QStringLiteral("addToDirectory"), [](QWidget &content) {
            auto *form = qobject_cast<ManualRepresentativeFormView *>(&content);
            QWidget *fields = form ? form->findChild<QWidget *>(QStringLiteral("creationForm")) : nullptr;
            return fields && fields->isVisible();
        });
}

class RepresentationModuleRightTest : public ::testing::TestWithParam<ModuleRightRowEntry>
{
public:
    static std::vector<ModuleRightRowEntry> rows()
    {
        return {
            {"AgentChange", TovelModule::directory, "can_write", withholdRepresentationWrites, agentChangeRow},
            {"ManualRepresentative", TovelModule::directory, "can_write", withholdRepresentationWrites,
             manualRepresentativeRow},
        };
    }
};

TEST_P(RepresentationModuleRightTest, EveryWriteControlRefusesAndSaysWhy)
{
    runModuleRightCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Representation, RepresentationModuleRightTest,
                         ::testing::ValuesIn(RepresentationModuleRightTest::rows()), moduleRightCaseName);

} // namespace
} // namespace orvo::test
