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
#include "support/SheetHeldWhileSending.h"
#include "workspace/WriteOutcome.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>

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

// The brand panel on the same page: its link menu's "Representative" opens
// the link editor, a write of the record's right, so it follows the right
// while the page is open and says why it is off. The panel's other links
// answer to the relationships' own right, not this one.
ReadOnlyRow brandPanelRepresentativeRow(ReadOnlyShell &console)
{
    ReadOnlyRow row;
    row.open = [&console]() -> QWidget * {
        const bool withheld = console.block() == WriteBlock::moduleRight;
        if (withheld)
            withholdRepresentationWrites(console.standIn(), false);
        RepresentationSectionView *section =
            sectionWith(console, [](const PersonRepresentation &) { return true; }, QStringLiteral("panelLink"));
        QWidget *panel = section ? section->findChild<QWidget *>(QStringLiteral("brandPanel")) : nullptr;
        if (!panel)
            return nullptr;
        QPointer<QWidget> shown(panel);
        RepresentationSectionModel *model = section->model();
        if (!waitUntil([&] { return model->record().has_value(); }, kStandInFinishes))
            return nullptr;
        if (withheld) {
            withholdRepresentationWrites(console.standIn(), true);
            model->retry();
            if (!waitUntil([&] { return model->record() && !model->record()->canWrite; }, kStandInFinishes))
                return nullptr;
            console.drainRequests();
        }
        QCoreApplication::processEvents();
        return shown.data();
    };
    row.notWrites = {QStringLiteral("panelLink")};
    row.writeActions = [](QWidget &screen) {
        QList<QAction *> representative;
        if (auto *menu = screen.findChild<QMenu *>()) {
            for (QAction *action : menu->actions())
                if (action->text() == QLatin1String("Representative"))
                    representative.append(action);
        }
        EXPECT_EQ(representative.size(), 1) << "the link menu offers the representative";
        for (QAction *action : representative) {
            // Drawn again after the right went: it waits for the panel's next pass.
            EXPECT_TRUE(waitUntil([action] { return !action->isEnabled(); }));
            EXPECT_EQ(action->toolTip(), QString::fromLatin1(RepresentationSectionModel::kNoRightText));
        }
        return representative;
    };
    return row;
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
            {"BrandPanelRepresentative", TovelModule::directory, "can_write", withholdRepresentationWrites,
             brandPanelRepresentativeRow},
        };
    }
};

// The right withdrawn while the manual form's link is on its way: the form
// still sending refuses to close (it closed, prefilled and untouched), and
// the link the service then refuses is said, never shown as made.
TEST(RepresentationRightWhileSending, AFormStillSendingStaysOpenAndItsRefusalIsSaid)
{
    ReadOnlyShell console(WriteBlock::sessionPaused, TovelModule::directory);
    const ReadOnlyRow row = manualRepresentativeRow(console);
    QPointer<QWidget> form = row.open();
    ASSERT_NE(form, nullptr);
    QPointer<QAbstractButton> save = form->findChild<QAbstractButton *>(QStringLiteral("saveContact"));
    ASSERT_TRUE(save && waitUntil([&] { return save->isEnabled(); }, kStandInFinishes));
    auto *section = console.shell().findChild<RepresentationSectionView *>();
    ASSERT_NE(section, nullptr);
    const qsizetype linked = section->model()->record()->links.size();

    StandIn &standIn = console.standIn();
    standIn.suspendNext(QString::fromLatin1(RepresentationSectionModel::kLinkProcedure));
    save->click();
    ASSERT_TRUE(standIn.waitForSuspended()) << "the link is on its way";
    withholdRepresentationWrites(standIn, true);
    section->model()->retry();
    ASSERT_TRUE(waitUntil([&] { return section->model()->record() && !section->model()->record()->canWrite; },
                          kStandInFinishes));
    // Closed as the operator closes a sheet, while its write is held.
    form->window()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form && form->isVisible()) << "a form still sending refuses to close";

    standIn.releaseSuspended();
    auto *manual = qobject_cast<ManualRepresentativeFormView *>(form.data());
    ASSERT_NE(manual, nullptr);
    ASSERT_TRUE(waitUntil([&] { return form && manual->model()->linkOutcome() && !manual->model()->linking(); },
                          kStandInFinishes));
    QCoreApplication::processEvents();
    ASSERT_TRUE(form && form->isVisible()) << "the refused link leaves its form open";
    const WriteOutcome outcome = *manual->model()->linkOutcome();
    EXPECT_FALSE(outcome.isApplied() || outcome.isUnsettled()) << "refused, not shown as made";
    EXPECT_EQ(outcome.code(), std::optional<QString>(QStringLiteral("42501"))) << "refused for the right";
    QStringList shown;
    for (const QLabel *label : form->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().trimmed().isEmpty())
            shown.append(label->text());
    EXPECT_TRUE(!outcome.message().isEmpty() && shown.contains(outcome.message()))
        << "the refusal is said: " << shown.join(QStringLiteral(" | ")).toStdString();
    await(section->model()->load(true), kStandInFinishes);
    EXPECT_EQ(section->model()->record()->links.size(), linked) << "nothing was linked";
}

// The manual representative's form, its link held at the stand-in while
// every way out is tried, answered and refused: it stays saying why, then
// closes, or says the refusal with what it holds.
TEST(RepresentationHeldWhileSending, TheManualRepresentativesFormStaysUntilItsAnswerComes)
{
    for (const bool refused : {false, true}) {
        // Each in a console of its own: the answered link leaves the record
        // no typed-in representative to open the form over.
        ReadOnlyShell console(WriteBlock::sessionPaused, TovelModule::directory);
        SheetHeldWhileSendingRow row;
        row.name = refused ? "manual representative, refused" : "manual representative";
        row.procedure = QString::fromLatin1(RepresentationSectionModel::kLinkProcedure);
        if (refused)
            row.refusedWith = QStringLiteral("42501");
        row.open = [&console]() -> SheetHost * {
            return manualRepresentativeRow(console).open() ? shownSheetUnder(console.shell()) : nullptr;
        };
        row.send = [](SheetHost &sheet) {
            auto *save = sheet.content()->findChild<QAbstractButton *>(QStringLiteral("saveContact"));
            ASSERT_NE(save, nullptr);
            ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }, kStandInFinishes));
            save->click();
        };
        row.ownClose = [](SheetHost &sheet) -> QAbstractButton * {
            for (QAbstractButton *button : sheet.content()->findChildren<QAbstractButton *>())
                if (button->isVisible() && button->text() == QLatin1String("[ CANCEL ]"))
                    return button;
            return nullptr;
        };
        row.ended = [refused](SheetHost &sheet) {
            if (!refused)
                return !sheet.isShown();
            auto *form = qobject_cast<ManualRepresentativeFormView *>(sheet.content());
            const std::optional<WriteOutcome> outcome = form ? form->model()->linkOutcome() : std::nullopt;
            if (!sheet.isShown() || !outcome || form->model()->linking())
                return false;
            for (const QLabel *label : form->findChildren<QLabel *>())
                if (label->isVisible() && label->text() == outcome->message() && !label->text().isEmpty())
                    return true;
            return false;
        };
        runSheetHeldWhileSendingRow(console.standIn(), *console.shell().window(), row);
        if (SheetHost *sheet = shownSheetUnder(console.shell()))
            sheet->setRequested(false);
        QCoreApplication::processEvents();
    }
}

TEST_P(RepresentationModuleRightTest, EveryWriteControlRefusesAndSaysWhy)
{
    runModuleRightCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Representation, RepresentationModuleRightTest,
                         ::testing::ValuesIn(RepresentationModuleRightTest::rows()), moduleRightCaseName);

} // namespace
} // namespace orvo::test
