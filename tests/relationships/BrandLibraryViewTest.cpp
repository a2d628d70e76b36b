// The brand library's widgets offscreen over the stand-in: the list's archive
// switch and order, a website without a scheme shown as text, Escape, the
// contact panel's link flow in the gate-flip table, and screenshots in both
// themes.
#include "app/areas/BrandPanelBridge.h"
#include "directory/state/DirectoryStateTestSupport.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/plate/AvatarView.h"
#include "design/suggestions/TovelFloatingSearchField.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "editorial/EditorialService.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "relationships/RelationshipDirectoryStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/brands/TovelPersonAssociation.h"
#include "relationships/views/LeadCopyButton.h"
#include "relationships/views/TovelRelationshipLinkRow.h"
#include "relationships/views/brands/BrandOrganisationList.h"
#include "relationships/views/brands/BrandOrganisationRecordView.h"
#include "relationships/views/brands/ContactBrandPanel.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"
#include "relationships/views/brands/TovelPersonAssociationSheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// After QDialog: the gate-flip helpers use the dialog of a sheet.
#include "support/ScreenRefresh.h"
#include "support/SheetGateFlip.h"
#include "support/ScreenshotGuard.h"
#include "relationships/brands/TovelBrandEditor.h"

namespace orvo::test {
namespace {

const QString kViewVerrier = QStringLiteral("0c000000-0000-4000-8000-000000000001");
const QString kViewAgency = QStringLiteral("0c000000-0000-4000-8000-000000000002");
const QString kViewContact = QStringLiteral("0c000000-0000-4000-8000-0000000000c1");

QJsonObject viewOrganisation(const QString &id, const QString &name, bool archived = false, const QString &website = {})
{
    QJsonObject row{{"id", id}, {"name", name}, {"revision", 1}, {"archived", archived}};
    if (!website.isEmpty())
        row.insert(QStringLiteral("website"), website);
    return row;
}

QJsonObject viewPerson(const QString &name, const QString &contact = {})
{
    QJsonObject person{{"state", "available"}, {"kind", contact.isEmpty() ? "manual" : "directory"}, {"name", name},
                       {"email", name.section(QLatin1Char(' '), 0, 0).toLower() + QStringLiteral("@studio.test")},
                       {"role", "Press"}, {"in_directory", !contact.isEmpty()}};
    if (!contact.isEmpty())
        person.insert(QStringLiteral("contact_id"), contact);
    return person;
}

QJsonObject viewLink(const QString &organisation, const QString &association, const QString &role,
                     const QJsonObject &person)
{
    QJsonObject link{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"brand_id", organisation}, {"kind", "contact"},
                     {"association", association}, {"role_title", role}, {"scope", ""}, {"provenance", "operator"},
                     {"revision", 1}, {"ended", false}, {"identity", person}};
    if (person.contains(QStringLiteral("contact_id")))
        link.insert(QStringLiteral("contact_id"), person.value(QStringLiteral("contact_id")));
    return link;
}

// Ines's panel on a window of its own, the panel outliving its view.
struct PanelStage
{
    PanelStage(TovelRelationshipState &store, const EditorialIdentity &person)
        : panel({true, true, person, &store, {}, nullptr, {}, {}})
    {
        auto *layout = new QVBoxLayout(&window);
        view = new TovelContactBrandAssociationsView(&panel, {}, &window);
        layout->addWidget(view);
        window.show();
    }

    TovelContactBrandAssociations panel;
    QWidget window;
    TovelContactBrandAssociationsView *view = nullptr;
};

class BrandLibraryViewTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        data = std::make_shared<localbackend::RelationshipsStandIn>(directory->tenant());
        data->brands = {viewOrganisation(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Atelier 10")),
                        viewOrganisation(kViewVerrier, QStringLiteral("Maison Verrier"), false, QStringLiteral("example.com")),
                        viewOrganisation(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Atelier 2"), false,
                                         QStringLiteral("https://atelier.example")),
                        viewOrganisation(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Orchard Row"), true)};
        data->brands[1].insert(QStringLiteral("annual_partner"), true);
        data->brands[1].insert(QStringLiteral("instagram"), QStringLiteral("maisonverrier"));
        data->agencies = {viewOrganisation(kViewAgency, QStringLiteral("Studio Meridian Talent"))};
        const QJsonObject agent = viewPerson(QStringLiteral("Mara Lindqvist"), QStringLiteral("0c000000-0000-4000-8000-0000000000c9"));
        data->associations = {viewLink(kViewVerrier, QStringLiteral("works_for"), QStringLiteral("Head of Communications"),
                                       viewPerson(QStringLiteral("Inès Marchetti"), kViewContact)),
                              viewLink(kViewVerrier, QStringLiteral("associated_with"), QString(),
                                       viewPerson(QStringLiteral("Priya Raman")))};
        data->agencyAssociations = {viewLink(kViewAgency, QStringLiteral("works_for"), QStringLiteral("Senior Agent"), agent),
                                    viewLink(kViewAgency, QStringLiteral("associated_with"), QString(),
                                             viewPerson(QStringLiteral("Kit Oyelaran"))),
                                    viewLink(kViewAgency, QStringLiteral("represented_by"), QString(),
                                             viewPerson(QStringLiteral("Inès Marchetti"), kViewContact))};
        data->agencyContacts = {{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"agency_id", kViewAgency},
                                 {"capacity", "agent"}, {"identity", agent}}};
        data->agencyTalent = {{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"agency_id", kViewAgency},
                               {"reference_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"capacity", "agent"},
                               {"identity", viewPerson(QStringLiteral("Ada Voss"))}, {"agent", agent}, {"revision", 1}}};
        data->completeIdentity = [](QJsonObject identity) {
            identity.insert(QStringLiteral("name"), QStringLiteral("Inès Marchetti"));
            return identity;
        };
        localbackend::RelationshipsStandIn::install(standIn.backend(), data);
        ASSERT_TRUE(store->organisations());
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        ASSERT_TRUE(waitUntil([&] { return relationships().canPerform(QStringLiteral("brand_create")); }));
    }
    TovelRelationshipState &relationships()
    {
        return static_cast<RelationshipDirectoryStore *>(store->organisations())->store();
    }
    EditorialIdentity ines() const
    {
        EditorialIdentity person;
        person.state = QStringLiteral("available");
        person.kind = QStringLiteral("directory");
        person.contactId = QUuid(kViewContact);
        person.name = QStringLiteral("Inès Marchetti");
        person.role = QStringLiteral("Communications");
        return person;
    }
    QStringList listed(const TovelBrandLibraryView &view) const
    {
        QStringList names;
        for (const TovelBrand &brand : view.listModel()->organisations())
            names.append(brand.name);
        return names;
    }
    // The shared link form, as the workspace's area list joins it.
    BrandLibraryHooks hooks()
    {
        BrandLibraryHooks made;
        const auto client = std::make_shared<EditorialService>(appState().tenant().supabase());
        made.linkForm = [client](AssociationLinkFormInputs in, QWidget *parent) {
            return brandPanelLinkForm(std::move(in), client, parent);
        };
        return made;
    }

    std::shared_ptr<localbackend::RelationshipsStandIn> data;
};

TEST_F(BrandLibraryViewTest, TheArchiveSwitchAndTheOrderOfTheList)
{
    TovelBrandLibrary library(relationships(), {});
    TovelBrandLibraryView view(&library);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(listed(view), (QStringList{QStringLiteral("Atelier 2"), QStringLiteral("Atelier 10"), QStringLiteral("Maison Verrier")}));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("BRANDS & ORGANISATIONS"));
    EXPECT_TRUE(view.newButton()->isEnabled());
    view.archivedSwitch()->click();
    EXPECT_EQ(listed(view), QStringList{QStringLiteral("Orchard Row")});
    QTest::keyClicks(view.searchField(), QStringLiteral("verrier"));
    EXPECT_TRUE(listed(view).isEmpty()) << "archived and active never mix";
    view.archivedSwitch()->click();
    EXPECT_EQ(listed(view), QStringList{QStringLiteral("Maison Verrier")});

    // A row selects; the record follows.
    const QModelIndex row = view.listModel()->index(0);
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, view.list()->visualRect(row).center());
    EXPECT_EQ(library.selected(), QUuid(kViewVerrier));
}

TEST_F(BrandLibraryViewTest, AWebsiteOpensOnlyAsAWebAddress)
{
    struct Case
    {
        const char *stored;
        const char *shown;
        bool opens;
    };
    for (const Case &c : {Case{"example.com", "example.com", false}, Case{"https://verrier.example/about", "verrier.example", true},
                          Case{"file:///etc/hosts", "file:///etc/hosts", false}}) {
        SCOPED_TRACE(c.stored);
        data->brands[1].insert(QStringLiteral("website"), QString::fromLatin1(c.stored));
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
        library.selectStartingBrand();
        BrandOrganisationRecordView record(&library);
        auto *link = record.findChild<QToolButton *>(QStringLiteral("websiteLink"));
        auto *text = record.findChild<QLabel *>(QStringLiteral("websiteText"));
        EXPECT_EQ(link != nullptr, c.opens);
        EXPECT_EQ(text != nullptr, !c.opens);
        EXPECT_EQ(link ? link->text() : text->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(BrandLibraryViewTest, EscapeClosesTheConfirmationFirstAndNothingWhileEditing)
{
    int closed = 0;
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, [&closed] { ++closed; }});
    TovelBrandLibraryView view(&library);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    library.prepareUnlink(relationships().data()->associations.first());
    QApplication::processEvents();
    EXPECT_TRUE(view.unlinkConfirmation()->isPresented());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.unlinkConfirmation()->isPresented());
    EXPECT_EQ(closed, 0);

    library.setEditor(QStringLiteral("brand"));
    QApplication::processEvents();
    EXPECT_FALSE(view.closeButton()->isVisible()) << "the editor page has no close button";
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(closed, 0);
    library.setEditor(QString());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
}

TEST_F(BrandLibraryViewTest, TheLinkFlowHoldsItsInputThroughTheGate)
{
    PanelStage stage(relationships(), ines());
    TovelContactBrandAssociations &panel = stage.panel;
    QWidget &window = stage.window;
    TovelContactBrandAssociationsView *view = stage.view;
    const auto opened = [&](TovelOrganisationKind kind, std::optional<TovelAssociationPage> page) {
        return [&panel, view, kind, page]() -> SheetHost * {
            panel.startLink(kind);
            if (page)
                panel.navigate(*page);
            EXPECT_TRUE(waitUntil([&] { return view->destinationSheet()->isShown(); }));
            EXPECT_TRUE(waitUntil([&] {
                auto *destination = qobject_cast<TovelOrganisationDestination *>(view->destinationSheet()->content());
                return destination && (page == TovelAssociationPage::create ? destination->createPage() != nullptr
                                                                             : destination->linkPage() != nullptr);
            }));
            return view->destinationSheet();
        };
    };
    SheetGateFlipRow link{"person association", opened(TovelOrganisationKind::agency(), std::nullopt),
                          typeIntoSheetLineEdit(QStringLiteral("associate-search")),
                          readSheetLineEdit(QStringLiteral("associate-search"))};
    link.followsItsModule = false;
    SheetGateFlipRow create{"new organisation", opened(TovelOrganisationKind::brand(), TovelAssociationPage::create),
                            typeIntoSheetLineEdit(QStringLiteral("brandName")), readSheetLineEdit(QStringLiteral("brandName"))};
    create.followsItsModule = false;
    for (const SheetGateFlipRow &row : {link, create}) {
        runSheetGateFlipRow({appState(), [] {}, [] {}, true, kViewOutsideTheShell}, row);
        panel.navigate(std::nullopt);
        waitUntil([&] { return !view->destinationSheet()->isShown(); });
        window.show();
    }
}

TEST_F(BrandLibraryViewTest, ThePanelLinksAPersonToANewAgency)
{
    PanelStage stage(relationships(), ines());
    TovelContactBrandAssociations &panel = stage.panel;
    TovelContactBrandAssociationsView *view = stage.view;
    QApplication::processEvents();
    ASSERT_EQ(panel.rows().size(), 2) << "the brand link and the agency link of the person";

    panel.startLink(TovelOrganisationKind::agency());
    ASSERT_TRUE(waitUntil([&] { return view->destinationSheet()->isShown(); }));
    panel.draft().query = QStringLiteral("stale");
    panel.navigate(TovelAssociationPage::create);
    TovelOrganisationDestination *destination = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        destination = qobject_cast<TovelOrganisationDestination *>(view->destinationSheet()->content());
        return destination && destination->createPage();
    }));
    destination->createPage()->setName(QStringLiteral("Kiln Artists"));
    await(destination->createPage()->save(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return destination->linkPage() != nullptr; }));
    EXPECT_EQ(panel.draft().query, QString()) << "back on the link page with the new agency chosen";
    TovelPersonAssociation *sheet = destination->linkPage();
    ASSERT_TRUE(sheet->selectedOrganisation().has_value());
    EXPECT_EQ(sheet->selectedOrganisation()->name, QStringLiteral("Kiln Artists"));
    EXPECT_TRUE(data->agencyAssociations.size() == 3) << "nothing is linked before the confirm";
    await(sheet->confirm(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return !view->destinationSheet()->isShown(); }));
    EXPECT_EQ(data->agencyAssociations.size(), 4);
    ASSERT_TRUE(waitUntil([&] { return panel.rows().size() == 3; }));
}

TEST_F(BrandLibraryViewTest, APersonRecordsPanelSharesTheDirectorysStore)
{
    ContactBrandPanelInputs inputs;
    inputs.person = ines();
    inputs.allowEditing = true;
    inputs.directory = store;
    const QString readPath = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(TovelRelationshipState::kReadProcedure);
    const qsizetype reads = standIn.requestsTo(readPath).size();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QWidget *panel = makeContactBrandPanel(inputs, &window);
    layout->addWidget(panel);
    window.show();
    QApplication::processEvents();
    auto *view = qobject_cast<TovelContactBrandAssociationsView *>(panel);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(&view->panel()->store(), &relationships());
    EXPECT_EQ(view->findChildren<QToolButton *>(QStringLiteral("panelRow")).size(), 2);
    EXPECT_EQ(standIn.requestsTo(readPath).size(), reads)
        << "a shared store is the host's to read";
    EXPECT_TRUE(view->linkButton()->isEnabled());
}

TEST_F(BrandLibraryViewTest, TheLinkMenuOffersWhatTheRecordAllows)
{
    struct Case
    {
        const char *name;
        bool includesBrands, allowEditing, representative;
        QStringList items;
        QList<bool> enabled;
        bool button;
    };
    const std::vector<Case> cases{
        {"read-only with a representative flow", true, false, true,
         {QStringLiteral("Brand"), QStringLiteral("Agency"), QStringLiteral("Representative")}, {false, false, true}, true},
        {"editable without one", true, true, false,
         {QStringLiteral("Brand"), QStringLiteral("Agency"), QStringLiteral("Representative")}, {true, true, false}, true},
        {"nothing to link", true, false, false,
         {QStringLiteral("Brand"), QStringLiteral("Agency"), QStringLiteral("Representative")}, {false, false, false}, false},
        {"agencies only", false, true, true, {QStringLiteral("Agency"), QStringLiteral("Representative")}, {true, true}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TovelContactBrandAssociations panel(
            {c.includesBrands, c.allowEditing, ines(), &relationships(), {}, nullptr,
             c.representative ? std::function<void()>([] {}) : std::function<void()>(), {}});
        TovelContactBrandAssociationsView view(&panel);
        QStringList items;
        QList<bool> enabled;
        for (QAction *action : view.linkMenu()->actions()) {
            items.append(action->text());
            enabled.append(action->isEnabled());
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(view.linkButton()->isEnabled(), c.button);
        auto *caption = view.findChild<QLabel *>(QStringLiteral("panelCaption"));
        EXPECT_EQ(caption->text(), c.includesBrands ? QStringLiteral("BRAND & REPRESENTATION") : QStringLiteral("REPRESENTATION"));
    }
}

TEST(RelationshipLinkRowTest, FocusAndHoverShowAsEachLookSays)
{
    using Row = TovelRelationshipLinkRow;
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.name = QStringLiteral("Ada Voss");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto &relationship = *new Row(QStringLiteral("Maison Verrier"), QString(), QStringLiteral("doc.text"), std::nullopt,
                                  Row::Presentation::relationship, &window);
    auto &story = *new Row(QStringLiteral("Spring cover"), QStringLiteral("SPRING 2027"), QString(), std::nullopt,
                           Row::Presentation::storyConsideration, &window);
    auto &portrait = *new Row(QStringLiteral("Ada Voss"), QString(), QStringLiteral("doc.text"), person,
                              Row::Presentation::relationship, &window);
    for (Row *row : {&relationship, &story, &portrait})
        layout->addWidget(row);
    window.show();
    QApplication::setActiveWindow(&window);

    EXPECT_EQ(relationship.markWidth(), 30);
    EXPECT_EQ(story.markWidth(), 0) << "a story row without a person starts with its title";
    EXPECT_NE(portrait.findChild<QWidget *>(), nullptr) << "a person's portrait, not the symbol";

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&relationship, &enter);
    QApplication::sendEvent(&story, &enter);
    EXPECT_TRUE(relationship.titleUnderlined());
    EXPECT_FALSE(story.titleUnderlined());
    EXPECT_FALSE(story.glyphIsPrimary()) << "hovering a story row changes nothing";
    story.setFocus();
    EXPECT_TRUE(story.glyphIsPrimary());
    EXPECT_FALSE(story.titleUnderlined());

    QSignalSpy clicked(&relationship, &QAbstractButton::clicked);
    QTest::mouseClick(&relationship, Qt::LeftButton, {}, QPoint(relationship.width() - 40, relationship.height() / 2));
    EXPECT_EQ(clicked.count(), 1) << "the empty space right of the text clicks too";
}

TEST_F(BrandLibraryViewTest, DeadControlsSayWhy)
{
    const auto control = [](const QWidget &record, const char *name) {
        return record.findChild<QAbstractButton *>(QString::fromLatin1(name));
    };
    // Archived: the caption says so, nothing edits, the archive button restores.
    data->brands[1].insert(QStringLiteral("archived"), true);
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    {
        TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
        library.selectStartingBrand();
        BrandOrganisationRecordView record(&library);
        EXPECT_EQ(record.findChild<QLabel *>(QStringLiteral("recordCaption"))->text(), QStringLiteral("ARCHIVED BRAND"));
        EXPECT_EQ(control(record, "recordEdit"), nullptr);
        EXPECT_FALSE(control(record, "annualPartner")->isEnabled());
        EXPECT_EQ(control(record, "annualPartner")->toolTip(), QStringLiteral("Restore this brand to change it."));
        EXPECT_FALSE(control(record, "unlink")->isEnabled());
        EXPECT_EQ(control(record, "archiveToggle")->text(), QStringLiteral("[ RESTORE BRAND ]"));
        EXPECT_TRUE(control(record, "archiveToggle")->isEnabled());
        EXPECT_TRUE(control(record, "relationshipHistory")->isEnabled());
    }
    // Without the Directory right every write is off, with the reason.
    data->brands[1].insert(QStringLiteral("archived"), false);
    data->directoryCanWrite = false;
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
    library.selectStartingBrand();
    BrandOrganisationRecordView record(&library);
    for (const char *name : {"recordEdit", "annualPartner", "unlink", "archiveToggle", "addContact"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(control(record, name), nullptr);
        EXPECT_FALSE(control(record, name)->isEnabled());
        EXPECT_EQ(control(record, name)->toolTip(), QStringLiteral("Your access does not allow Directory changes."));
    }
    EXPECT_TRUE(control(record, "relationshipHistory")->isEnabled());
}

// A person row's address copies through the shared copy button: "COPY",
// then "COPIED"; a person without an address has it off.
TEST_F(BrandLibraryViewTest, APersonsAddressCopies)
{
    data->associations.append(viewLink(kViewVerrier, QStringLiteral("associated_with"), QString(),
                                       QJsonObject{{"state", "available"}, {"kind", "manual"}, {"name", "Zoe No Mail"},
                                                   {"role", "Press"}, {"in_directory", false}}));
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
    library.selectStartingBrand();
    BrandOrganisationRecordView record(&library);
    const QList<LeadCopyButton *> buttons = record.findChildren<LeadCopyButton *>(QStringLiteral("copyEmail"));
    ASSERT_EQ(buttons.size(), 3);
    LeadCopyButton *ines = nullptr;
    int off = 0;
    for (LeadCopyButton *button : buttons) {
        EXPECT_EQ(button->text(), QStringLiteral("COPY"));
        if (!button->isEnabled())
            ++off;
        else if (!ines)
            ines = button;
    }
    EXPECT_EQ(off, 1);
    ASSERT_TRUE(ines);
    ines->click();
    EXPECT_EQ(ines->text(), QStringLiteral("COPIED"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("@studio.test")));
}

// A person outside the Directory opens nothing, yet the name keeps the
// primary ink; the header's close is the plain grey mark of every sheet.
TEST_F(BrandLibraryViewTest, NamesThatOpenNothingAndTheCloseAreNotDrawnAsDisabled)
{
    data->associations.append(viewLink(kViewVerrier, QStringLiteral("associated_with"), QString(),
                                       QJsonObject{{"state", "available"}, {"kind", "manual"}, {"name", "Zoe Outside"},
                                                   {"role", "Press"}, {"in_directory", false}}));
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
    TovelBrandLibraryView view(&library);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    QAbstractButton *zoe = nullptr;
    for (QAbstractButton *name : view.findChildren<QAbstractButton *>(QStringLiteral("personName")))
        if (name->text() == QStringLiteral("ZOE OUTSIDE"))
            zoe = name;
    ASSERT_TRUE(zoe);
    EXPECT_FALSE(zoe->isEnabled());
    EXPECT_EQ(zoe->toolTip(), QStringLiteral("Not in the Directory"));
    const Appearance before = ThemeManager::shared().appearance();
    for (const bool dark : {true, false}) {
        ThemeManager::shared().setMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_EQ(zoe->palette().color(QPalette::Disabled, QPalette::ButtonText),
                  palette::entry(palette::Name::textPrimary).current());
        // No red in the close mark.
        const QImage mark = view.closeButton()->icon().pixmap(14, 14).toImage();
        for (int y = 0; y < mark.height(); ++y)
            for (int x = 0; x < mark.width(); ++x) {
                const QColor pixel = mark.pixelColor(x, y);
                if (pixel.alpha() > 40) {
                    ASSERT_LT(std::abs(pixel.red() - pixel.blue()), 24) << x << "," << y;
                }
            }
    }
    ThemeManager::shared().setMode(before == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
}

TEST_F(BrandLibraryViewTest, NamesInMenusShowTheirAmpersand)
{
    data->agencies[0].insert(QStringLiteral("name"), QStringLiteral("Kiln & Co"));
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::agency(), QUuid(kViewAgency), {}, {}, {}});
    library.selectStartingBrand();
    BrandOrganisationRecordView record(&library);
    auto *classify = record.findChild<QToolButton *>(QStringLiteral("setRelationship"));
    ASSERT_NE(classify, nullptr);
    QStringList items;
    for (QAction *action : classify->menu()->actions())
        items.append(action->text());
    EXPECT_EQ(items.mid(0, 2), (QStringList{QStringLiteral("Works at Kiln && Co"), QStringLiteral("Represented by Kiln && Co")}));
}

TEST_F(BrandLibraryViewTest, ANewBrandComesBackSelected)
{
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
    TovelBrandLibraryView view(&library);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    view.newButton()->click();
    ASSERT_NE(view.editor(), nullptr);
    EXPECT_FALSE(library.selected().has_value()) << "a new organisation starts with nothing selected";
    EXPECT_EQ(view.editor()->title(), QStringLiteral("Add a brand"));
    // Cancelled at once (nothing typed): back to the list, still nothing selected.
    view.editor()->requestClose();
    ASSERT_TRUE(waitUntil([&] { return view.editor() == nullptr; }));
    EXPECT_FALSE(library.selected().has_value());

    view.newButton()->click();
    auto *name = view.findChild<QLineEdit *>(QStringLiteral("brandName"));
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, QStringLiteral("Atelier 3"));
    view.findChild<DeskButtonChrome *>(QStringLiteral("brandSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return library.editor().isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(library.selectedOrganisation().has_value());
    EXPECT_EQ(library.selectedOrganisation()->name, QStringLiteral("Atelier 3"));
    ASSERT_TRUE(waitUntil([&] { return listed(view).indexOf(QStringLiteral("Atelier 3")) == 1; }))
        << "listed between Atelier 2 and Atelier 10: " << listed(view).join(QStringLiteral(", ")).toStdString();
}

TEST_F(BrandLibraryViewTest, TheLinkSheetStaysWhileItsWriteRunsAndEscapeClosesTheListFirst)
{
    PanelStage stage(relationships(), ines());
    TovelContactBrandAssociations &panel = stage.panel;
    TovelContactBrandAssociationsView *view = stage.view;
    panel.startLink(TovelOrganisationKind::brand());
    ASSERT_TRUE(waitUntil([&] { return view->destinationSheet()->isShown(); }));
    auto *destination = qobject_cast<TovelOrganisationDestination *>(view->destinationSheet()->content());
    ASSERT_TRUE(waitUntil([&] { return destination->linkPage() != nullptr; }));
    TovelPersonAssociation *sheet = destination->linkPage();
    QDialog *dialog = view->destinationSheet()->dialog();

    // Escape with the suggestion list open closes only the list.
    sheet->setPresented(true);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(sheet->presented());
    EXPECT_TRUE(view->destinationSheet()->isShown());

    // A write held by the backend keeps the dialog's own close from dismissing it.
    for (const TovelBrand &brand : sheet->organisations())
        if (brand.name == QLatin1String("Atelier 2"))
            sheet->choose(uuidText(brand.id));
    ASSERT_TRUE(sheet->canConfirm());
    standIn.suspendNext(QStringLiteral("orvo_tovel_mutate_relationship"));
    QCoro::Task<void> confirming = sheet->confirm();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(dialog->close());
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(view->destinationSheet()->isShown());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !view->destinationSheet()->isShown(); }, kStandInFinishes))
        << "the completed link closes the sheet";
    await(std::move(confirming), kStandInFinishes);
}

TEST_F(BrandLibraryViewTest, Screenshots)
{
    registerBundledFonts();
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/relationships"));
    QDir().mkpath(dir);
    const auto save = [&dir](QWidget &window, const QString &name, Appearance a) {
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        QApplication::processEvents();
        const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_TRUE(orvo::test::saveScreenshot(window.grab(), QDir(dir).filePath(file))) << file.toStdString();
    };
    const auto framed = [](QWidget &window, Appearance a, OrvoProxyStyle &style, QSize size) {
        window.setPalette(orvoQPalette(a));
        window.setAutoFillBackground(true);
        for (QWidget *w : window.findChildren<QWidget *>())
            w->setStyle(&style);
        window.resize(size);
        window.show();
        QApplication::processEvents();
    };
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        OrvoProxyStyle style;
        for (const auto &[name, kind, start, archived, editor] :
             {std::tuple{"library-active", TovelOrganisationKind::brand(), kViewVerrier, false, false},
              std::tuple{"library-archived", TovelOrganisationKind::brand(), QString(), true, false},
              std::tuple{"library-agency", TovelOrganisationKind::agency(), kViewAgency, false, false},
              std::tuple{"brand-editor", TovelOrganisationKind::brand(), kViewVerrier, false, true}}) {
            TovelBrandLibrary library(relationships(), {kind, start.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid(start)), {}, {}, {}});
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new TovelBrandLibraryView(&library, hooks(), &window));
            framed(window, a, style, QSize(1100, 760));
            library.setArchived(archived);
            if (editor)
                library.setEditor(QStringLiteral("brand"));
            QApplication::processEvents();
            save(window, QString::fromLatin1(name), a);
        }

        // The association editor, the contact panel and the person association sheet.
        {
            TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, ines(), {}});
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            auto *view = new TovelBrandLibraryView(&library, hooks(), &window);
            layout->addWidget(view);
            framed(window, a, style, QSize(1100, 760));
            library.setLinkingOrganisation(library.selectedOrganisation());
            ASSERT_TRUE(waitUntil([&] { return view->associationSheet()->isShown(); }));
            QDialog *dialog = view->associationSheet()->dialog();
            dialog->setPalette(orvoQPalette(a));
            for (QWidget *w : dialog->findChildren<QWidget *>())
                w->setStyle(&style);
            // The form links a contact to the organisation, not a representative.
            QStringList texts;
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                texts.append(label->text().toUpper());
            EXPECT_TRUE(texts.contains(QStringLiteral("LINK CONTACT"))) << texts.join(u'|').toStdString();
            EXPECT_FALSE(texts.contains(QStringLiteral("LINK REPRESENTATIVE")));
            // As a shown sheet sizes itself: to the form.
            dialog->adjustSize();
            save(*dialog, QStringLiteral("association-editor"), a);
            library.setLinkingOrganisation(std::nullopt);
        }
        {
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(20, 20, 20, 20);
            TovelContactBrandAssociations panel({true, true, ines(), &relationships(), {}, nullptr, [] {}, {}});
            auto *view = new TovelContactBrandAssociationsView(&panel, {}, &window);
            layout->addWidget(view);
            layout->addStretch(1);
            framed(window, a, style, QSize(420, 300));
            save(window, QStringLiteral("contact-panel"), a);
            panel.startLink(TovelOrganisationKind::agency());
            ASSERT_TRUE(waitUntil([&] { return view->destinationSheet()->isShown(); }));
            QDialog *dialog = view->destinationSheet()->dialog();
            dialog->setPalette(orvoQPalette(a));
            for (QWidget *w : dialog->findChildren<QWidget *>())
                w->setStyle(&style);
            auto *sheet = dialog->findChild<TovelPersonAssociationSheet *>();
            ASSERT_NE(sheet, nullptr);
            // The header leads with the person's portrait.
            EXPECT_TRUE(sheet->findChild<AvatarView *>(QStringLiteral("associatePortrait")));
            sheet->searchField()->setPresented(false);
            sheet->model()->choose(kViewAgency);
            dialog->resize(560, 560);
            save(*dialog, QStringLiteral("person-association"), a);
            panel.navigate(std::nullopt);
            waitUntil([&] { return !view->destinationSheet()->isShown(); });
        }
    }
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

// A row of the refresh table: the search typed with a selection in it, a
// brand selected with its record shown and the list scrolled, through a read
// that changes nothing, another brand's new name and the operator's own
// annual-partner change of the selected brand.
TEST_F(BrandLibraryViewTest, TheLibraryIsARowOfTheRefreshTable)
{
    for (int n = 0; n < 30; ++n)
        data->brands.append(viewOrganisation(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                             QStringLiteral("Maison %1").arg(n, 2, 10, QLatin1Char('0'))));
    const QString renamed = data->brands.last().value(QStringLiteral("id")).toString();
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    TovelBrandLibrary library(relationships(), {});
    std::unique_ptr<TovelBrandLibraryView> view;
    const auto shown = [&](const QString &id) -> const TovelBrand * {
        for (const TovelBrand &brand : view->listModel()->organisations())
            if (brand.id == QUuid(id))
                return &brand;
        return nullptr;
    };
    std::optional<bool> partnerBefore;
    runScreenRefreshRow({
        "Brand library",
        [&]() -> QWidget * {
            view = std::make_unique<TovelBrandLibraryView>(&library);
            view->resize(1000, 520);
            view->show();
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            QTest::keyClicks(view->searchField(), QStringLiteral("Maison"));
            EXPECT_EQ(view->listModel()->rowCount(), 31);
            library.select(QUuid(kViewVerrier));
            QCoreApplication::processEvents();
            EXPECT_NE(view->record()->findChild<QWidget *>(QStringLiteral("annualPartner")), nullptr) << "the record shows";
            partnerBefore = library.selectedOrganisation() ? library.selectedOrganisation()->annualPartner : std::nullopt;
            selectInLineEdit(*view->searchField(), 2, 3);
            QAbstractScrollArea *list = view->list();
            EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2 + 7);
            return ScreenWork{view->searchField(), {}, list, {}};
        },
        [&] { ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes)); },
        [&] {
            for (QJsonObject &row : data->brands)
                if (row.value(QStringLiteral("id")).toString() == renamed)
                    row.insert(QStringLiteral("name"), QStringLiteral("Maison 29 & Fils"));
            ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        },
        [&] {
            ASSERT_TRUE(library.selectedOrganisation());
            library.setAnnualPartner(!partnerBefore.value_or(false), *library.selectedOrganisation());
            ASSERT_TRUE(waitUntil([&] { return !relationships().writing(); }, kStandInFinishes));
            QTest::qWait(20);
        },
        [&](QWidget &) { return shown(renamed) && shown(renamed)->name == QLatin1String("Maison 29 & Fils"); },
        [&](QWidget &) {
            const TovelBrand *brand = shown(kViewVerrier);
            return brand && brand->annualPartner != partnerBefore && library.selected() == QUuid(kViewVerrier);
        },
    });
}

// A row of the refresh table for the work inside an organisation's record:
// an agency's record with a person's "Set relationship…" menu open on its
// first item and its button focused, through a read that changes nothing and
// another agency's new name: the record is built again only when what it
// shows changed.
TEST_F(BrandLibraryViewTest, TheRecordIsARowOfTheRefreshTable)
{
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
    data->agencies.append(viewOrganisation(other, QStringLiteral("Northlight Agents")));
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::agency(), QUuid(kViewAgency), {}, {}, {}});
    library.selectStartingBrand();
    std::unique_ptr<BrandOrganisationRecordView> record;
    const auto agencyName = [&](const QString &id) {
        const std::optional<TovelRelationshipWorkspace> &workspace = relationships().data();
        if (workspace)
            for (const TovelBrand &agency : workspace->agencies)
                if (agency.id == QUuid(id))
                    return agency.name;
        return QString();
    };
    runScreenRefreshRow({
        "Organisation record",
        [&]() -> QWidget * {
            record = std::make_unique<BrandOrganisationRecordView>(&library);
            record->resize(560, 900);
            record->show();
            QApplication::setActiveWindow(record.get());
            return record.get();
        },
        [&](QWidget &) {
            auto *classify = record->findChild<QToolButton *>(QStringLiteral("setRelationship"));
            EXPECT_NE(classify, nullptr);
            if (!classify)
                return ScreenWork{};
            classify->setFocus(Qt::TabFocusReason);
            return ScreenWork{nullptr, openMenuOnItem(*classify->menu(), *classify, 0), nullptr, {}};
        },
        [&] { ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes)); },
        [&] {
            for (QJsonObject &row : data->agencies)
                if (row.value(QStringLiteral("id")).toString() == other)
                    row.insert(QStringLiteral("name"), QStringLiteral("Northlight & Agents"));
            ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        },
        {},
        [&](QWidget &) { return agencyName(other) == QLatin1String("Northlight & Agents"); },
        {},
    });
}

// A row of the refresh table for a person record's "Brand & representation"
// panel: its "[ + LINK ]" menu open on its first item, through a read that
// changes nothing and a new name of the brand the person works with, which
// shows in the row in place.
TEST_F(BrandLibraryViewTest, ThePanelIsARowOfTheRefreshTable)
{
    std::unique_ptr<PanelStage> stage;
    const auto rowNames = [&] {
        QStringList names;
        for (const QLabel *name : stage->view->findChildren<QLabel *>(QStringLiteral("panelRowName")))
            if (name->isVisibleTo(stage->view))
                names.append(name->text());
        return names;
    };
    runScreenRefreshRow({
        "Brand & representation panel",
        [&]() -> QWidget * {
            stage = std::make_unique<PanelStage>(relationships(), ines());
            QApplication::setActiveWindow(&stage->window);
            EXPECT_TRUE(waitUntil([&] { return stage->panel.rows().size() == 2; }));
            QApplication::processEvents();
            return &stage->window;
        },
        [&](QWidget &) {
            return ScreenWork{nullptr, openMenuOnItem(*stage->view->linkMenu(), *stage->view->linkButton(), 0), nullptr, {}};
        },
        [&] { ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes)); },
        [&] {
            for (QJsonObject &row : data->brands)
                if (row.value(QStringLiteral("id")).toString() == kViewVerrier)
                    row.insert(QStringLiteral("name"), QStringLiteral("Maison Verrier & Fils"));
            ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        },
        {},
        [&](QWidget &) { return rowNames().contains(QStringLiteral("Maison Verrier & Fils")) && rowNames().size() == 2; },
        {},
    });
}

} // namespace
} // namespace orvo::test
