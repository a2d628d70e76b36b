// A person's "Brand & representation" panel offscreen over the stand-in: the
// link flow in the gate-flip table, a new agency linked, the directory's
// shared store, the link menu, and the link sheet while its write runs.
#include "BrandLibraryViewFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "relationships/brands/TovelBrandEditor.h"
#include "relationships/brands/TovelPersonAssociation.h"
#include "relationships/views/brands/ContactBrandPanel.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

// After QDialog: the gate-flip helpers use the dialog of a sheet.
#include "support/SheetGateFlip.h"

namespace orvo::test {
namespace {

// Runs two rows of the gate-flip table over one panel: the link page, where text is typed into the
// search field, and the create page, where it goes into the brand name. Each row carries a
// function that opens its sheet, one that types and one that reads the field back, so the same
// helper can check both.
TEST_F(BrandLibraryViewTest, TheLinkFlowHoldsItsInputThroughTheGate)
{
    // The panel, window and view are used through references and a pointer taken from the stage,
    // so the stage has to outlive the rows, whose functions hold on to the panel and the view.
    PanelStage stage(relationships(), ines());
    TovelContactBrandAssociations &panel = stage.panel;
    QWidget &window = stage.window;
    TovelContactBrandAssociationsView *view = stage.view;
    // Returns a function and opens nothing yet, so the row decides when the sheet appears. Kind
    // and page are captured by value because they are parameters of the outer lambda and are gone
    // once it returns.
    const auto opened = [&](TovelOrganisationKind kind, std::optional<TovelAssociationPage> page) {
        return [&panel, view, kind, page]() -> SheetHost * {
            panel.startLink(kind);
            if (page)
                panel.navigate(*page);
            // EXPECT is used here because ASSERT returns without a value, which a lambda returning
            // a sheet host cannot do.
            EXPECT_TRUE(waitUntil([&] { return view->destinationSheet()->isShown(); }));
            // The sheet being shown does not yet mean its page is there, so the page is waited for
            // separately. The cast is repeated on each poll, and a null result just keeps the wait
            // going.
            EXPECT_TRUE(waitUntil([&] {
                auto *destination = qobject_cast<TovelOrganisationDestination *>(view->destinationSheet()->content());
                // With no page given the comparison is false, so the wait is for the link page;
                // only the create row waits for the create page.
                return destination && (page == TovelAssociationPage::create ? destination->createPage() != nullptr
                                                                             : destination->linkPage() != nullptr);
            }));
            return view->destinationSheet();
        };
    };
    // The same object name goes to the typing and the reading helper, so the text read back comes
    // from the field that was filled.
    SheetGateFlipRow link{"person association", opened(TovelOrganisationKind::agency(), std::nullopt),
                          typeIntoSheetLineEdit(QStringLiteral("associate-search")),
                          readSheetLineEdit(QStringLiteral("associate-search"))};
    link.followsItsModule = false;
    SheetGateFlipRow create{"new organisation", opened(TovelOrganisationKind::brand(), TovelAssociationPage::create),
                            typeIntoSheetLineEdit(QStringLiteral("brandName")), readSheetLineEdit(QStringLiteral("brandName"))};
    create.followsItsModule = false;
    // The braces copy both rows into the list, so a change to link or create has to be made before
    // this line to take effect.
    for (const SheetGateFlipRow &row : {link, create}) {
        runSheetGateFlipRow({appState(), [] {}, [] {}, true, kViewOutsideTheShell}, row);
        // Closes the sheet between rows. Otherwise the next row's wait for a shown sheet could be
        // met by the one still open from the row before.
        panel.navigate(std::nullopt);
        waitUntil([&] { return !view->destinationSheet()->isShown(); });
        window.show();
    }
}

// Follows the whole path: start the link, move to the create page, save the agency, return to the
// link page with it selected, then confirm. The new agency and the link to it are separate writes,
// which the counts before and after the confirm tell apart.
TEST_F(BrandLibraryViewTest, ThePanelLinksAPersonToANewAgency)
{
    PanelStage stage(relationships(), ines());
    TovelContactBrandAssociations &panel = stage.panel;
    TovelContactBrandAssociationsView *view = stage.view;
    QApplication::processEvents();
    ASSERT_EQ(panel.rows().size(), 2) << "the brand link and the agency link of the person";

    panel.startLink(TovelOrganisationKind::agency());
    ASSERT_TRUE(waitUntil([&] { return view->destinationSheet()->isShown(); }));
    // Leaves a marker in the search text. The later check for an empty query would prove nothing
    // if the query had been empty all along.
    panel.draft().query = QStringLiteral("stale");
    panel.navigate(TovelAssociationPage::create);
    // Declared outside the wait so that the pointer found by the last poll is still at hand for
    // the steps below.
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
    // Three agency links both before and after the save: choosing the new agency only fills the
    // sheet. The confirm below makes it four.
    EXPECT_TRUE(data->agencyAssociations.size() == 3) << "nothing is linked before the confirm";
    await(sheet->confirm(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return !view->destinationSheet()->isShown(); }));
    EXPECT_EQ(data->agencyAssociations.size(), 4);
    // The backend's data is read directly above, but the panel shows what its store holds, so its
    // third row (two at the start plus the new link) is waited for.
    ASSERT_TRUE(waitUntil([&] { return panel.rows().size() == 3; }));
}

// Builds the panel from inputs that carry the Directory's store and shows that it uses that very
// store and sends no read of its own.
TEST_F(BrandLibraryViewTest, APersonRecordsPanelSharesTheDirectorysStore)
{
    ContactBrandPanelInputs inputs;
    inputs.person = ines();
    inputs.allowEditing = true;
    inputs.directory = store;
    const QString readPath = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(TovelRelationshipState::kReadProcedure);
    // The count is taken before the panel exists, so reads made earlier do not matter and any
    // extra one must come from building or showing the panel.
    const qsizetype reads = standIn.requestsTo(readPath).size();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QWidget *panel = makeContactBrandPanel(inputs, &window);
    layout->addWidget(panel);
    window.show();
    // Lets events already queued run before the reads are counted again; a read started from such
    // an event would otherwise be missed.
    QApplication::processEvents();
    auto *view = qobject_cast<TovelContactBrandAssociationsView *>(panel);
    ASSERT_NE(view, nullptr);
    // Compares addresses, so a second store holding equal data would fail.
    EXPECT_EQ(&view->panel()->store(), &relationships());
    EXPECT_EQ(view->findChildren<QToolButton *>(QStringLiteral("panelRow")).size(), 2);
    EXPECT_EQ(standIn.requestsTo(readPath).size(), reads)
        << "a shared store is the host's to read";
    EXPECT_TRUE(view->linkButton()->isEnabled());
}

// Covers how three inputs combine. Brand and Agency need both an editable record and the
// Directory's write right, Representative needs only a flow to start, and the button is on as soon
// as one item is. With editing allowed, a flow given and the right missing, the items are off,
// off, on and the button stays on.
TEST_F(BrandLibraryViewTest, TheLinkMenuOffersWhatTheRecordAllows)
{
    const QString directoryOff = QString::fromLatin1(TovelRelationshipState::kDirectoryReadOnlyText);
    const QString notHere = QString::fromLatin1(TovelContactBrandAssociations::kNotEditableHereText);
    struct Case
    {
        const char *name;
        bool includesBrands, allowEditing, representative, directoryRight;
        QStringList items;
        // Runs parallel to the items, one flag for each menu entry in the same order.
        QList<bool> enabled;
        bool button;
        // What the button says on itself when it is off.
        QString why;
    };
    const std::vector<Case> cases{
        {"read-only with a representative flow", true, false, true, true,
         {QStringLiteral("Brand"), QStringLiteral("Agency"), QStringLiteral("Representative")}, {false, false, true}, true, {}},
        {"editable without one", true, true, false, true,
         {QStringLiteral("Brand"), QStringLiteral("Agency"), QStringLiteral("Representative")}, {true, true, false}, true, {}},
        {"nothing to link", true, false, false, true,
         {QStringLiteral("Brand"), QStringLiteral("Agency"), QStringLiteral("Representative")}, {false, false, false}, false,
         notHere},
        {"editable, without the Directory's right and a representative flow", true, true, false, false,
         {QStringLiteral("Brand"), QStringLiteral("Agency"), QStringLiteral("Representative")}, {false, false, false}, false,
         directoryOff},
        {"without the Directory's right, the representative flow kept", true, true, true, false,
         {QStringLiteral("Brand"), QStringLiteral("Agency"), QStringLiteral("Representative")}, {false, false, true}, true, {}},
        {"agencies only", false, true, true, true, {QStringLiteral("Agency"), QStringLiteral("Representative")}, {true, true}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The right is changed in the backend's data, so the store has to be refreshed before the
        // panel is built or the case would run with the previous case's right.
        data->directoryCanWrite = c.directoryRight;
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        // The fields are filled by position, so a change to their order or number in the inputs
        // type has to be followed here. An empty function means there is no representative flow;
        // one that does nothing is enough to count as a flow.
        TovelContactBrandAssociations panel(
            {c.includesBrands, c.allowEditing, ines(), &relationships(), {}, nullptr,
             c.representative ? std::function<void()>([] {}) : std::function<void()>(), {}, {}, {}});
        TovelContactBrandAssociationsView view(&panel);
        QStringList items;
        QList<bool> enabled;
        // Texts and states are gathered in menu order, so the comparisons below also fail when
        // entries are swapped.
        for (QAction *action : view.linkMenu()->actions()) {
            items.append(action->text());
            enabled.append(action->isEnabled());
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(view.linkButton()->isEnabled(), c.button);
        // Cases with the button on leave the reason empty, so this also checks that no explanation
        // is shown on a usable button.
        EXPECT_EQ(view.linkButton()->toolTip(), c.why);
        auto *caption = view.findChild<QLabel *>(QStringLiteral("panelCaption"));
        EXPECT_EQ(caption->text(), c.includesBrands ? QStringLiteral("BRAND & REPRESENTATION") : QStringLiteral("REPRESENTATION"));
    }
    // Puts the right back whatever the last case of the table sets.
    data->directoryCanWrite = true;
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
    // The key goes to the dialog itself, so the sheet has to give the open list the first turn.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(sheet->presented());
    EXPECT_TRUE(view->destinationSheet()->isShown());

    // A write held by the backend keeps the dialog's own close from dismissing it.
    for (const TovelBrand &brand : sheet->organisations())
        if (brand.name == QLatin1String("Atelier 2"))
            sheet->choose(uuidText(brand.id));
    // The loop above chooses nothing if no listed brand has that name, so the steps on the held
    // write go on only once a confirm is possible.
    ASSERT_TRUE(sheet->canConfirm());
    // Set before the confirm, because the hold applies to the next matching request and the
    // confirm is what sends it.
    standIn.suspendNext(QStringLiteral("orvo_tovel_mutate_relationship"));
    // A QCoro task starts running when it is called, so the write is under way without an await.
    // The task is kept so that it can be awaited at the end.
    QCoro::Task<void> confirming = sheet->confirm();
    // Until the request is really held, a refused close would say nothing about a running write.
    ASSERT_TRUE(standIn.waitForSuspended());
    // QWidget's close returns false when the close event was ignored, which is how the sheet turns
    // down its own dismissal.
    EXPECT_FALSE(dialog->close());
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(view->destinationSheet()->isShown());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !view->destinationSheet()->isShown(); }, kStandInFinishes))
        << "the completed link closes the sheet";
    // The task can only be moved, not copied. Awaiting it here lets the coroutine finish while the
    // sheet's objects still exist.
    await(std::move(confirming), kStandInFinishes);
}

// The host's representative link follows the host's answer while the panel
// is open: off with the host's reason (the whole link button too when
// nothing else may be linked), a press then opening nothing, and on again
// once the host allows it.
TEST_F(BrandLibraryViewTest, TheRepresentativeLinkFollowsTheHostsRefusal)
{
    const QString noRight = QStringLiteral("Your role can read this representation but not change it.");
    // Stands for the host's current answer: a text is the reason for refusing, no value means
    // allowed. The panel reads it through a reference, so later assignments change what it gets.
    std::optional<QString> refusal = noRight;
    // Receives the function the panel hands over for being told that the host's answer has
    // changed.
    std::function<void()> moved;
    int opened = 0;
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable ? "the person's links editable here" : "read-only here");
        refusal = noRight;
        opened = 0;
        // The lambdas refer to variables declared outside the loop, so these outlive the panel
        // built in each pass.
        TovelContactBrandAssociations panel({true, editable, ines(), &relationships(), {}, nullptr, [&opened] { ++opened; },
                                             {}, [&refusal] { return refusal; },
                                             [&moved](QObject *, std::function<void()> report) { moved = report; }});
        TovelContactBrandAssociationsView view(&panel);
        QAction *representative = nullptr;
        for (QAction *action : view.linkMenu()->actions())
            if (action->text() == QLatin1String("Representative"))
                representative = action;
        ASSERT_NE(representative, nullptr);
        ASSERT_TRUE(moved) << "the panel follows the host";
        EXPECT_FALSE(representative->isEnabled());
        EXPECT_EQ(representative->toolTip(), noRight);
        // In the read-only pass the representative link was the last one that could be used, so
        // the whole button goes off; in the editable pass Brand and Agency keep it on.
        EXPECT_EQ(view.linkButton()->isEnabled(), editable) << "the brand and agency links are another right's";
        if (!editable)
            EXPECT_EQ(view.linkButton()->toolTip(), noRight);
        representative->trigger();
        EXPECT_EQ(opened, 0) << "a refused link opens nothing";

        refusal.reset();
        // Clearing the refusal alone tells the panel nothing; this call is what makes it ask
        // again.
        moved();
        // Waited for, not read at once, so the panel is free to update after the call has
        // returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return representative->isEnabled(); }));
        EXPECT_NE(representative->toolTip(), noRight) << "no reason left once it may be used";
        EXPECT_TRUE(view.linkButton()->isEnabled());
        representative->trigger();
        EXPECT_EQ(opened, 1);

        refusal = noRight;
        moved();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !representative->isEnabled(); })) << "the right taken while open";
        // Drops the function before the panel it came from is destroyed at the end of the pass. It
        // also makes the check in the next pass prove that the new panel registered itself.
        moved = {};
    }
}

} // namespace
} // namespace orvo::test
