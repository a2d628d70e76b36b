// The sheets the representation section opens, the desk entry's copy, the
// window activation read, the create-and-link sheet's phases, the Directory
// pages' section through the area offers, and screenshots of the manual form.

#include "representation/RepresentationFixture.h"
#include "representation/RepresentationSheetSeams.h"
#include "app/areas/BrandPanelBridge.h"

#include "design/controls/DeskButtonChrome.h"
#include "platform/async/SleepFor.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/module/DirectoryRepresentationOffers.h"
#include "directory/views/DirectoryTenantRelationships.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"
#include "representation/RepresentationRegistration.h"
#include "representation/views/DirectoryCreateAndLinkSheet.h"
#include "representation/views/ManualRepresentativeFormView.h"
#include "representation/views/RepresentationLinkEditorView.h"
#include "representation/views/RepresentationSectionView.h"
#include "support/SheetGateFlip.h"
#include "support/ThemeScreenshots.h"

#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>


namespace orvo::test {
namespace {

class RepresentationSheetsTest : public RepresentationSectionTest
{
protected:
    void SetUp() override
    {
        RepresentationSectionTest::SetUp();
        QJsonObject record = recordWithManager(3);
        QJsonArray links = record.value(QStringLiteral("links")).toArray();
        QJsonObject agent = links.first().toObject();
        agent.insert(QStringLiteral("id"), uuidText(QUuid::createUuid()).toLower());
        agent.insert(QStringLiteral("capacity"), QStringLiteral("agent"));
        links.append(agent);
        record.insert(QStringLiteral("links"), links);
        record.insert(QStringLiteral("manual"),
                      QJsonArray{QJsonObject{{QStringLiteral("capacity"), QStringLiteral("publicist")},
                                             {QStringLiteral("name"), QStringLiteral("Lena Okoro")},
                                             {QStringLiteral("email"), QStringLiteral("lena@okoro.test")}}});
        directory->representations.insert(uuidText(contact).toLower(), record);
    }

    std::unique_ptr<RepresentationSectionModel> sheetModel()
    {
        RepresentationSectionModel::Inputs inputs;
        inputs.person = person();
        inputs.client = std::make_shared<EditorialService>(appState().tenant().supabase());
        inputs.allowEditing = true;
        inputs.directory = store;
        inputs.makeDirectory = sheetsStoreFactory(&appState(), std::make_shared<int>(0));
        inputs.changed = [this] {
            ++changedCalls;
            return finishedTask();
        };
        return std::make_unique<RepresentationSectionModel>(std::move(inputs));
    }

    template <typename View>
    static View *contentOf(SheetHost *sheet)
    {
        QWidget *content = sheet->content();
        if (auto *view = qobject_cast<View *>(content))
            return view;
        return content ? content->findChild<View *>() : nullptr;
    }

    // The section in a window of its own, with the Directory's pages for its sheets.
    static RepresentationSectionView *shownIn(QWidget &window, RepresentationSectionModel &section)
    {
        window.resize(700, 700);
        auto *layout = new QVBoxLayout(&window);
        auto *view = new RepresentationSectionView(&section, &window, directorySeams());
        layout->addWidget(view);
        window.show();
        return view;
    }

    static OrvoCompactButton *button(QWidget &root, const QString &name)
    {
        return root.findChild<OrvoCompactButton *>(name);
    }
};

TEST_F(RepresentationSheetsTest, EachRowOpensItsSheetAndTheDestinationReloadsOnItsWayOut)
{
    auto section = sheetModel();
    QWidget window;
    RepresentationSectionView *view = shownIn(window, *section);
    ASSERT_TRUE(waitUntil([&] { return section->body() == RepresentationSectionModel::Body::record; }));
    QApplication::processEvents();

    button(*view, QStringLiteral("linkRepresentative"))->click();
    ASSERT_TRUE(waitUntil([&] { return view->editorSheet()->isShown(); }));
    auto *editor = contentOf<RepresentationLinkEditorView>(view->editorSheet());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->model()->title(), QStringLiteral("Link Representative"));
    editor->model()->requestClose();
    ASSERT_TRUE(waitUntil([&] { return !view->editorSheet()->isShown(); }));
    EXPECT_FALSE(section->editorOpen());

    button(*view, QStringLiteral("changeAgent"))->click();
    ASSERT_TRUE(waitUntil([&] { return view->agentSheet()->isShown(); }));
    auto *change = contentOf<RepresentationLinkEditorView>(view->agentSheet());
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->model()->title(), QStringLiteral("Change agent"));
    EXPECT_NE(change->findChild<OrvoSecondaryButton *>(QStringLiteral("removeAgent")), nullptr);
    const qsizetype reads = standIn.callsOf(readProcedure()).size();
    change->model()->requestClose();
    ASSERT_TRUE(waitUntil([&] { return !view->agentSheet()->isShown(); }));
    EXPECT_EQ(standIn.callsOf(readProcedure()).size(), reads); // closing without a save reads nothing

    button(*view, QStringLiteral("addToDirectory"))->click();
    ASSERT_TRUE(waitUntil([&] { return view->manualSheet()->isShown(); }));
    auto *manual = contentOf<ManualRepresentativeFormView>(view->manualSheet());
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->model()->inputs().fact.name, QStringLiteral("Lena Okoro"));
    section->closeManual();
    ASSERT_TRUE(waitUntil([&] { return !view->manualSheet()->isShown(); }));

    // A name opens the Directory destination; leaving it reads again and follows up.
    view->findChild<QToolButton *>(QStringLiteral("personName"))->click();
    ASSERT_TRUE(waitUntil([&] { return view->destinationSheet()->isShown(); }));
    auto *back = contentOf<OrvoSecondaryButton>(view->destinationSheet());
    ASSERT_NE(back, nullptr);
    const qsizetype before = standIn.callsOf(readProcedure()).size();
    back->click();
    ASSERT_TRUE(waitUntil([&] { return changedCalls == 1; }));
    EXPECT_GT(standIn.callsOf(readProcedure()).size(), before);
    EXPECT_FALSE(view->destinationSheet()->isRequested());
}

TEST_F(RepresentationSheetsTest, ASheetsOwnCloseAsksBeforeTypedInputGoes)
{
    auto section = sheetModel();
    QWidget window;
    RepresentationSectionView *view = shownIn(window, *section);
    ASSERT_TRUE(waitUntil([&] { return section->body() == RepresentationSectionModel::Body::record; }));

    // The agent change with a new contact's name typed.
    section->changeAgent(section->record()->links.last());
    ASSERT_TRUE(waitUntil([&] { return view->agentSheet()->isShown(); }));
    auto *change = contentOf<RepresentationLinkEditorView>(view->agentSheet());
    change->model()->startCreating();
    typeIntoLineEdit(*change->findChild<QLineEdit *>(QStringLiteral("firstName")), QStringLiteral("Ada"));
    EXPECT_FALSE(view->agentSheet()->dialog()->close());
    EXPECT_TRUE(change->model()->confirmingDiscard());
    EXPECT_TRUE(view->agentSheet()->isShown());
    change->model()->answerDiscard(true);
    ASSERT_TRUE(waitUntil([&] { return !view->agentSheet()->isShown(); }));

    // The manual form with its first name typed over.
    button(*view, QStringLiteral("addToDirectory"))->click();
    LegacyContactFormView *form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        form = view->manualSheet()->content() ? view->manualSheet()->content()->findChild<LegacyContactFormView *>()
                                              : nullptr;
        return form != nullptr;
    }));
    typeIntoLineEdit(*form->field(LegacyContactField::firstName)->lineEdit(), QStringLiteral("Lenna"));
    EXPECT_FALSE(view->manualSheet()->dialog()->close());
    EXPECT_TRUE(form->model()->discardPending());
    EXPECT_TRUE(view->manualSheet()->isShown());
}

// A sheet opened before writes were refused: its writes turn off and say
// why on themselves once the section learns it, and on again after.
TEST_F(RepresentationSheetsTest, AnOpenAgentChangeFollowsTheWriteRefusal)
{
    const QJsonObject theo = addLegacy(QStringLiteral("Theo Brandt"), QStringLiteral("theo@atlas.test"));
    auto section = sheetModel();
    QWidget window;
    RepresentationSectionView *view = shownIn(window, *section);
    ASSERT_TRUE(waitUntil([&] { return section->body() == RepresentationSectionModel::Body::record; }));
    button(*view, QStringLiteral("changeAgent"))->click();
    ASSERT_TRUE(waitUntil([&] { return view->agentSheet()->isShown(); }));
    auto *change = contentOf<RepresentationLinkEditorView>(view->agentSheet());
    ASSERT_NE(change, nullptr);
    EditorialIdentity chosen;
    chosen.state = QStringLiteral("available");
    chosen.kind = QStringLiteral("directory");
    chosen.contactId = QUuid(theo.value(QStringLiteral("id")).toString());
    chosen.name = QStringLiteral("Theo Brandt");
    change->model()->choose(chosen);
    auto *remove = change->findChild<QAbstractButton *>(QStringLiteral("removeAgent"));
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(waitUntil([&] { return change->saveButton()->isEnabled(); }));
    EXPECT_TRUE(remove->isEnabled());

    // Another operator's change, so the read changes what is shown, read
    // again until it is.
    qint64 revision = 3;
    const auto readAgain = [&] {
        colleagueRescopesManager();
        ++revision;
        section->retry();
        ASSERT_TRUE(waitUntil([&] {
            return section->record() && section->record()->links.first().revision == revision;
        }));
        QApplication::processEvents();
    };
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    readAgain();
    const QString sentence = section->writeRefusal().value_or(QString());
    ASSERT_FALSE(sentence.isEmpty());
    for (QAbstractButton *write : {static_cast<QAbstractButton *>(remove), static_cast<QAbstractButton *>(change->saveButton())}) {
        SCOPED_TRACE(write->objectName().toStdString());
        EXPECT_FALSE(write->isEnabled());
        EXPECT_EQ(write->toolTip(), sentence);
    }

    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    readAgain();
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(change->saveButton()->isEnabled());
    EXPECT_NE(remove->toolTip(), sentence);
}

// Another operator's change read again moves the Directory's generation on:
// the rows show what the read answered, not a bar for a load that is over.
TEST_F(RepresentationSheetsTest, ARereadAfterAnotherOperatorsChangeShowsIt)
{
    auto section = sheetModel();
    QWidget window;
    RepresentationSectionView *view = shownIn(window, *section);
    ASSERT_TRUE(waitUntil([&] { return section->body() == RepresentationSectionModel::Body::record; }));
    colleagueRescopesManager();
    section->retry();
    const auto shows = [&](const QString &text) {
        for (const QLabel *label : view->findChildren<QLabel *>()) {
            if (label->isVisibleTo(&window) && label->text().contains(text))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitUntil([&] { return shows(QStringLiteral("Worldwide")); }));
    EXPECT_EQ(section->body(), RepresentationSectionModel::Body::record);
}

TEST_F(RepresentationSheetsTest, TheWindowBecomingActiveReadsAgain)
{
    auto section = model(false);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new RepresentationSectionView(section.get(), &window));
    window.show();
    ASSERT_TRUE(waitUntil([&] { return section->body() == RepresentationSectionModel::Body::record; }));
    const qsizetype reads = standIn.callsOf(readProcedure()).size();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(readProcedure()).size() == reads + 1; }));
}

TEST_F(RepresentationSheetsTest, AResolvedDeskEntrySpeaksForTheRepresentation)
{
    const PersonRepresentation desk = PersonRepresentation::fromJson(QJsonDocument(recordWithManager(9)).toJson());
    struct Case
    {
        const char *name;
        std::optional<bool> resolved;
        std::optional<PersonRepresentation> representation;
        bool showingSaved;
        RepresentationSectionModel::Body body;
        bool reads;
    };
    using Body = RepresentationSectionModel::Body;
    const Case cases[] = {
        {"resolved with a copy", true, desk, false, Body::record, false},
        {"resolved without one", true, std::nullopt, false, Body::unavailable, false},
        {"resolved, the desk shows a saved copy", true, std::nullopt, true, Body::unavailable, false},
        {"not resolved", std::nullopt, desk, false, Body::record, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepresentationSectionModel::Inputs inputs;
        inputs.person = person();
        inputs.client = std::make_shared<EditorialService>(appState().tenant().supabase());
        inputs.layer = RepresentationSectionModel::Layer::combined;
        inputs.embeddedInDossier = true;
        inputs.deskEntry = RepresentationSectionModel::DeskEntry{c.resolved, c.representation};
        inputs.deskShowingSaved = [saved = c.showingSaved] { return saved; };
        RepresentationSectionModel section(std::move(inputs));
        section.attach(&appState());
        const qsizetype reads = standIn.callsOf(readProcedure()).size();
        await(section.load(false), kStandInFinishes);
        section.windowActivated();
        QApplication::processEvents();
        EXPECT_EQ(section.body(), c.body);
        EXPECT_EQ(standIn.callsOf(readProcedure()).size() > reads, c.reads);
        if (c.body == Body::record && !c.reads) {
            EXPECT_EQ(section.record()->links.first().revision, 9);
        }
        RepresentationSectionView view(&section);
        EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("unavailable")) != nullptr,
                  c.body == Body::unavailable && !c.showingSaved);
        EXPECT_NE(view.findChild<QWidget *>(QStringLiteral("brandPanel")), nullptr);
    }
}

TEST_F(RepresentationSheetsTest, TheCreateAndLinkSheetRetriesOpeningAndUsesItsOwnCaptions)
{
    int cancels = 0;
    DirectoryCreationAdapter adapter;
    adapter.heading = QStringLiteral("SAVE IN DIRECTORY");
    adapter.saveLabel = QStringLiteral("[ SAVE IN DIRECTORY ]");
    adapter.existingLabel = QStringLiteral("Use existing contact");
    adapter.cancel = [&cancels] { ++cancels; };
    DirectoryCreateAndLinkSheet sheet(sheetsStoreFactory(&appState(), std::make_shared<int>(2)), adapter,
                                      directorySeams());
    sheet.show();
    using Phase = DirectoryCreateAndLinkSheet::Phase;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return sheet.phase() == Phase::failed; }));
        sheet.findChild<OrvoSecondaryButton *>(QStringLiteral("retryOpening"))->click();
    }
    ASSERT_TRUE(waitUntil([&] { return sheet.phase() == Phase::ready; }));
    EXPECT_EQ(sheet.attempt(), 2);
    auto *form = sheet.findChild<LegacyContactFormView *>();
    ASSERT_NE(form, nullptr);
    const DirectoryCreationAdapter &shown = *form->model()->adapter();
    EXPECT_EQ(shown.heading, QStringLiteral("CREATE CONTACT"));
    EXPECT_EQ(shown.saveLabel, QStringLiteral("[ CREATE & LINK ]"));
    EXPECT_EQ(shown.existingLabel, QStringLiteral("Link existing contact"));

    DirectoryCreateAndLinkSheet opening(sheetsStoreFactory(&appState(), std::make_shared<int>(0)), adapter,
                                        directorySeams());
    opening.findChild<OrvoSecondaryButton *>(QStringLiteral("cancelOpening"))->click();
    EXPECT_EQ(cancels, 1);
    for (const auto &[visible, height] : {std::pair{std::optional<int>(600), 536}, std::pair{std::optional<int>(900), 620},
                                          std::pair{std::optional<int>(), 620}})
        EXPECT_EQ(DirectoryCreateAndLinkSheet::panelHeight(visible), height);
}

TEST_F(RepresentationSheetsTest, DirectoryPagesShowTheSectionTheAreaOffers)
{
    AreaRegistration area = representationRegistration();
    AreaOffers offers;
    AreaSetup setup{appState(), nullptr, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    area.offer({}, setup, offers);
    ModuleRegistry modules;
    area.addModules({}, setup, offers, modules);
    ASSERT_TRUE(offers.tenantRelationships);
    setDirectoryTenantRelationshipsFactory(*store, offers.tenantRelationships);
    DirectoryTenantRelationships block(*store, person(), false, nullptr);
    block.show();
    auto *section = block.findChild<RepresentationSectionView *>();
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->model()->inputs().embeddedInDossier);
    EXPECT_EQ(section->model()->inputs().layer, RepresentationSectionModel::Layer::tenant);
    ASSERT_TRUE(waitUntil([&] { return section->model()->body() == RepresentationSectionModel::Body::record; }));
    EXPECT_EQ(section->model()->linkRows().size(), 2);

    // The member app's side of a linked contact: read-only, no links.
    setDirectoryMemberSharedFactory(*store, offers.memberSharedRepresentation);
    std::unique_ptr<QWidget> shared(directoryMemberSharedRepresentation(*store, person(), nullptr));
    ASSERT_NE(shared, nullptr);
    auto *memberSide = shared->findChild<RepresentationSectionView *>();
    EXPECT_EQ(memberSide->model()->inputs().layer, RepresentationSectionModel::Layer::member);
    EXPECT_FALSE(memberSide->model()->inputs().allowEditing);
    EXPECT_TRUE(memberSide->model()->linkRows().isEmpty());
}

// The console's area list joins the brand library's panel to the dossier:
// the tenant block of a Directory page shows it at its head.
TEST_F(RepresentationSheetsTest, TheDossierShowsTheBrandLibraryPanelTheAreasJoin)
{
    AreaRegistration bridge = brandPanelBridgeRegistration();
    AreaRegistration area = representationRegistration();
    AreaOffers offers;
    AreaSetup setup{appState(), nullptr, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    area.offer({}, setup, offers);
    bridge.offer({}, setup, offers);
    ModuleRegistry modules;
    area.addModules({}, setup, offers, modules);
    ASSERT_TRUE(offers.representationBrandPanel);
    setDirectoryTenantRelationshipsFactory(*store, offers.tenantRelationships);
    DirectoryTenantRelationships block(*store, person(), false, nullptr);
    block.show();
    auto *section = block.findChild<RepresentationSectionView *>();
    ASSERT_NE(section, nullptr);
    EXPECT_NE(section->findChild<TovelContactBrandAssociationsView *>(), nullptr);
}

TEST_F(RepresentationSheetsTest, ScreenshotsOfTheManualForm)
{
    registerBundledFonts();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/representation"));
    for (const bool opened : {false, true}) {
        std::unique_ptr<ManualRepresentativeModel> manual;
        ManualRepresentativeFormView *view = nullptr;
        const auto make = [&](QWidget &window) -> QWidget * {
            ManualRepresentativeModel::Inputs inputs;
            inputs.person = person();
            inputs.fact.capacity = QStringLiteral("publicist");
            inputs.fact.name = QStringLiteral("Lena Okoro");
            inputs.fact.email = QStringLiteral("lena@okoro.test");
            inputs.client = std::make_shared<EditorialService>(appState().tenant().supabase());
            manual = std::make_unique<ManualRepresentativeModel>(std::move(inputs));
            manual->attach(&appState());
            // Opening: a factory that never answers in time shows the panel.
            RepresentationSectionModel::DirectoryFactory factory
                = opened ? sheetsStoreFactory(&appState(), std::make_shared<int>(0))
                         : RepresentationSectionModel::DirectoryFactory(
                               [](QObject *) -> QCoro::Task<DirectoryState *> {
                                   return []() -> QCoro::Task<DirectoryState *> {
                                       co_await sleepFor(std::chrono::seconds(30), CancelToken());
                                       co_return nullptr;
                                   }();
                               });
            view = new ManualRepresentativeFormView(manual.get(), factory, directorySeams(), &window);
            return view;
        };
        const auto formOpened = [&] {
            ASSERT_TRUE(waitUntil([&] { return view->findChild<LegacyContactFormView *>() != nullptr; }));
            auto *form = view->findChild<LegacyContactFormView *>();
            EXPECT_EQ(form->field(LegacyContactField::firstName)->lineEdit()->text(), QStringLiteral("Lena"));
            EXPECT_EQ(form->field(LegacyContactField::lastName)->lineEdit()->text(), QStringLiteral("Okoro"));
        };
        saveThemeScreenshots(dir, opened ? QStringLiteral("manual-form-form") : QStringLiteral("manual-form-opening"),
                             make, QSize(620, 640), [&](QWidget &window) -> QWidget * {
                                 if (opened)
                                     formOpened();
                                 return &window;
                             });
    }
}

} // namespace
} // namespace orvo::test
