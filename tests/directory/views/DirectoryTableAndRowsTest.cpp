#include "DirectoryViewsTestSupport.h"

#include "directory/state/DirectoryStateTestSupport.h"
#include "support/GroundClicks.h"
#include "support/ScreenRefresh.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/split/TovelInspectorSplit.h"
#include "design/split/TovelInspectorWidth.h"
#include "design/table/PaintedTable.h"
#include "directory/views/ContactsTableModel.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/UnifiedContactRow.h"
#include "platform/settings/UserDefaults.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

namespace kc = kit_colors;

// Five rows once sorted: Ada, Bo, Cy (members), Dee and Eve (legacy).
class ContactsPageTest : public ::testing::Test
{
protected:
    // The book goes into the store before the page is built, so the page starts out with its
    // table. The last check is fatal: if the page shows another area, the test body does not run,
    // since its row numbers would mean nothing.
    void SetUp() override
    {
        store.applyBook({directoryViewsMember(QStringLiteral("m-ada"), QStringLiteral("Ada")),
                         directoryViewsMember(QStringLiteral("m-bo"), QStringLiteral("Bo"), QStringLiteral("direct")),
                         directoryViewsMember(QStringLiteral("m-cy"), QStringLiteral("Cy"))},
                        {directoryViewsLegacy(QStringLiteral("Dee"), std::nullopt, QStringLiteral("dee@x.test")),
                         directoryViewsLegacy(QStringLiteral("Eve"))});
        page = std::make_unique<ContactsView>(store, TenantContext{}, nullptr);
        page->resize(1000, 600);
        page->show();
        ASSERT_EQ(page->mainArea(), ContactsView::MainArea::table);
    }

    // Goes from the selected id to a row and from there to the name, so it also shows that the
    // selected id is in the model. The row is used without a check: an id the model does not hold
    // breaks this helper, while no selection gives "-".
    QString selectedName()
    {
        const std::optional<QString> id = page->selectedRowId();
        if (!id)
            return QStringLiteral("-");
        return page->model()->contact(*page->model()->rowOfId(*id)).displayName;
    }

    // Sends the press straight to the list, so no window has to be active, and the handlers have
    // finished when it returns. A key event counts as accepted until a handler ignores it, so
    // lastAccepted turns false only when the key was passed on.
    void key(int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, keyCode, modifiers, QString(), repeat);
        QApplication::sendEvent(page->table()->listView(), &press);
        lastAccepted = press.isAccepted();
    }

    // Declared before the page because members are destroyed in reverse order: the page goes
    // first, while the store it was built over still exists.
    DirectoryState store;
    std::unique_ptr<ContactsView> page;
    // The outcome of the latest key() call; each call overwrites it, so read it before sending the
    // next key.
    bool lastAccepted = false;
};

// The arrow keys of a focused list, as the operator presses them.
TEST_F(ContactsPageTest, ArrowKeysFollowTheNavigationRules)
{
    struct Step
    {
        const char *what;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        QString expected;
        // True when the list keeps the key for itself, which it does at either end too, where the
        // selection cannot move.
        bool accepted;
    };
    // The steps build on each other: each starts from the row the one before left selected. Down
    // goes Ada, Bo, Cy, Dee, Eve, and the final Up returns to Dee. Adding, removing or reordering
    // a step changes what the later ones must expect.
    const Step steps[] = {
        {"down with nothing selected takes the first row", Qt::Key_Down, Qt::NoModifier, false, QStringLiteral("Ada"), true},
        {"up on the first row changes nothing", Qt::Key_Up, Qt::NoModifier, false, QStringLiteral("Ada"), true},
        {"down moves one row", Qt::Key_Down, Qt::NoModifier, false, QStringLiteral("Bo"), true},
        {"a key repeat moves again", Qt::Key_Down, Qt::NoModifier, true, QStringLiteral("Cy"), true},
        {"shift does not stop a step", Qt::Key_Down, Qt::ShiftModifier, false, QStringLiteral("Dee"), true},
        {"down onto the last row", Qt::Key_Down, Qt::NoModifier, false, QStringLiteral("Eve"), true},
        {"down on the last row changes nothing", Qt::Key_Down, Qt::NoModifier, false, QStringLiteral("Eve"), true},
        {"another key goes on unhandled", Qt::Key_A, Qt::NoModifier, false, QStringLiteral("Eve"), false},
        {"up moves back", Qt::Key_Up, Qt::NoModifier, false, QStringLiteral("Dee"), true},
    };
    for (const Step &step : steps) {
        key(step.key, step.modifiers, step.repeat);
        EXPECT_EQ(selectedName(), step.expected) << step.what;
        EXPECT_EQ(lastAccepted, step.accepted) << step.what;
        // Holds after the steps that move nothing as well, and after the key that is passed on.
        EXPECT_TRUE(store.inspectorPresented()) << step.what;
    }
    // A legacy selection names the legacy record; a member one the member.
    ASSERT_TRUE(store.selection());
    // The last step ended on Dee, who came in through the legacy list of the book.
    EXPECT_EQ(store.selection()->kind, DirectorySelection::Kind::legacyContact);
}

// With no row selected, Up enters the list from the bottom, as Down enters it from the top.
TEST_F(ContactsPageTest, UpWithNothingSelectedTakesTheLastRowAndAGroupSelectionCountsAsNone)
{
    key(Qt::Key_Up);
    EXPECT_EQ(selectedName(), QStringLiteral("Eve"));
    // Set on the store directly, past the page. Page and table must both drop Eve, so the next
    // Down starts over at Ada instead of staying on the last row.
    store.setSelection(DirectorySelection{DirectorySelection::Kind::group, {}, {}, QStringLiteral("g1"), {}});
    EXPECT_EQ(page->selectedRowId(), std::nullopt);
    EXPECT_EQ(page->table()->selectedId(), std::nullopt);
    key(Qt::Key_Down);
    EXPECT_EQ(selectedName(), QStringLiteral("Ada"));
}

TEST_F(ContactsPageTest, ARowClickSelectsFocusesTheListAndSelectsAgainWhenRepeated)
{
    page->selectRow(1);
    EXPECT_EQ(selectedName(), QStringLiteral("Bo"));
    EXPECT_TRUE(store.inspectorPresented());
    // Closes the inspector but leaves Bo selected, so the second selectRow(1) changes no selection
    // and must still present the inspector.
    store.setInspectorPresented(false);
    page->selectRow(1);
    EXPECT_EQ(selectedName(), QStringLiteral("Bo"));
    EXPECT_TRUE(store.inspectorPresented()) << "clicking the selected row shows the inspector again";
}

// Reloads keep the selection and the row at the top by record id, and an
// update of the store never takes the keyboard focus back.
TEST_F(ContactsPageTest, ReloadsKeepSelectionAndTopRowByIdAndNeverTakeFocus)
{
    // The numbers are padded to three digits so that sorting by name gives the numeric order:
    // "Person 009" comes before "Person 010", and row 40 is Person 040.
    QList<DirectoryMember> many;
    for (int i = 0; i < 60; ++i)
        many.append(directoryViewsMember(QStringLiteral("m-%1").arg(i, 3, 10, QLatin1Char('0')),
                                         QStringLiteral("Person %1").arg(i, 3, 10, QLatin1Char('0'))));
    store.applyBook(many, {});
    page->selectRow(40);
    const QString selectedId = *page->selectedRowId();
    // Scrolls after the selection is made, so that whatever selecting does to the scroll position
    // cannot undo it. The top row is then read back and must exist, because two empty answers
    // would also compare equal after the reload.
    ASSERT_TRUE(page->table()->scrollRowToTop(page->table()->rowId(30)));
    const std::optional<QString> top = page->table()->topRowId();
    ASSERT_TRUE(top);

    // Moves the focus off the list after selectRow, so that a reload which focused the list again
    // would show in the last check.
    page->toolbar()->field()->setFocus();
    // A new list from the store (one more person at the end).
    many.append(directoryViewsMember(QStringLiteral("m-zzz"), QStringLiteral("Zed")));
    store.applyBook(many, {});
    EXPECT_EQ(page->table()->topRowId(), top);
    EXPECT_EQ(page->table()->selectedId(), selectedId);
    EXPECT_FALSE(page->listFocused()) << "an update never takes focus from the search field";
}

// Rows still to be made are made once the rows shown are let go: a new
// book's table is never made while the model holds the replaced book.
TEST(ContactsTableModelTest, LetsTheShownRowsGoBeforeNewRowsAreMade)
{
    ContactsTableModel model;
    model.setContacts(QList<UnifiedContact>{UnifiedContact::fromLegacy(directoryViewsLegacy(QStringLiteral("Dee")))});
    // A weak pointer watches Dee's record without keeping it alive, so it expires as soon as the
    // model lets its rows go.
    const std::weak_ptr<const LegacyContact> shown = model.contact(0).legacyContact.shared();
    int resets = 0;
    // Connected after the first setContacts, so the count starts at zero for the two calls below.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });

    bool asked = false;
    // Hands the model its own rows as the ones already made. The function that makes rows must
    // then stay uncalled, and since nothing differs there is no reset. Its static result is there
    // because the function returns a reference, which must outlive the call.
    model.setContacts(&model.contacts(), [&asked]() -> const ContactRows & {
        asked = true;
        static const ContactRows none;
        return none;
    });
    EXPECT_FALSE(asked) << "rows already made are compared, not made again";
    EXPECT_EQ(resets, 0);

    const ContactRows second({UnifiedContact::fromLegacy(directoryViewsLegacy(QStringLiteral("Eve")))});
    bool releasedFirst = false;
    // A null pointer says that no rows are made yet, so the model has to call the function.
    // Whether Dee is gone is noted inside it: after setContacts returns, the old rows are replaced
    // in any case, and the check could no longer tell which came first.
    model.setContacts(nullptr, [&]() -> const ContactRows & {
        releasedFirst = shown.expired();
        return second;
    });
    EXPECT_TRUE(releasedFirst);
    // One replacement gives one reset; letting the old rows go first must not be announced as a
    // second one.
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.contact(0).displayName, QStringLiteral("Eve"));
}

// An id read from the list (the top row kept across a keystroke) is found
// again by its place in the table the lists share; a place left from
// another table never answers for it.
TEST(ContactsTableModelTest, FindsAnIdByItsPlaceOnlyWhileTheTableHoldsItThere)
{
    QList<UnifiedContact> table;
    for (const char *name : {"Ada", "Bo", "Cy", "Dee"})
        table.append(UnifiedContact::fromLegacy(directoryViewsLegacy(QString::fromLatin1(name))));
    // Cy sits at place 2 of the table. The legacy ids are freshly made UUIDs, so none of the
    // people in the other list shares an id with these.
    const QString cy = table.at(2).id;
    QList<UnifiedContact> other;
    for (const char *name : {"Xan", "Yul", "Zoe"})
        other.append(UnifiedContact::fromLegacy(directoryViewsLegacy(QString::fromLatin1(name))));
    // Copies of the same contacts, so the ids are kept while the places change: Cy moves from 2 to
    // 0 and Ada from 0 to 1.
    QList<UnifiedContact> moved{table.at(2), table.at(0)};

    struct Case
    {
        const char *name;
        ContactRows rows;
        // Where Cy must be found among the rows now shown, or nothing when they do not hold that
        // id.
        std::optional<int> row;
        std::optional<int> adaRow; // an id never read: found by a pass
    };
    // The numbers in braces are places in the table, and the expected values are rows in the list.
    // Places 0, 2 and 3 show Ada, Cy and Dee, so Cy is at row 1; places 0, 1 and 3 leave Cy out
    // although the table still holds the contact. In the other table place 2 holds Zoe, so the
    // remembered place must not be taken for Cy's.
    const Case cases[] = {
        {"the same table narrowed", ContactRows(table, {0, 2, 3}), 1, 0},
        {"the same table without it", ContactRows(table, {0, 1, 3}), std::nullopt, 0},
        {"the whole table again", ContactRows(table), 2, 0},
        {"another table, another id at its place", ContactRows(other), std::nullopt, std::nullopt},
        {"another table holding it elsewhere", ContactRows(moved), 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, so that no place remembered in an earlier case helps or
        // misleads this one.
        ContactsTableModel model;
        model.setContacts(ContactRows(table));
        // Reading the id through the role is what lets the model know its place, so this must come
        // before the rows are changed. Ada's id is left unread on purpose, to take the other way
        // of finding a row.
        ASSERT_EQ(model.data(model.index(2), ContactsTableModel::IdRole).toString(), cy);
        model.setContacts(c.rows);
        EXPECT_EQ(model.rowOfId(cy), c.row);
        EXPECT_EQ(model.rowOfId(table.at(0).id), c.adaRow);
    }
}

TEST_F(ContactsPageTest, ChipsSetTheStoreFilterAndShowTheirState)
{
    const QList<DirectoryFilterChip *> chips = page->chips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0]->text(), QStringLiteral("ALL"));
    EXPECT_EQ(chips[1]->text(), QStringLiteral("ORVO"));
    EXPECT_EQ(chips[2]->text(), QStringLiteral("LEGACY"));
    EXPECT_TRUE(chips[0]->isSelected());

    // The click is followed all the way round: the store's filter changes, the chips show the new
    // choice, and the model keeps the two legacy rows, Dee and Eve.
    QTest::mouseClick(chips[2], Qt::LeftButton);
    EXPECT_EQ(store.contactFilter(), ContactFilter::legacy);
    EXPECT_FALSE(chips[0]->isSelected());
    EXPECT_TRUE(chips[2]->isSelected());
    EXPECT_EQ(page->model()->rowCount(), 2);

    // Goes from one filter straight to the other, without passing through the first chip: the
    // three members replace the two legacy rows.
    QTest::mouseClick(chips[1], Qt::LeftButton);
    EXPECT_EQ(page->model()->rowCount(), 3);

    // Typing searches the store; no match shows the quiet empty state.
    QTest::keyClicks(page->toolbar()->field(), QStringLiteral("zzz"));
    EXPECT_EQ(store.connectionsSearch(), QStringLiteral("zzz"));
    EXPECT_EQ(page->mainArea(), ContactsView::MainArea::empty);
    EXPECT_EQ(page->emptyTitle()->text(), QStringLiteral("No matching contacts"));
    // Nobody matches the search, but the book is not empty, so the button for creating a contact
    // stays hidden.
    EXPECT_FALSE(page->emptyCreateButton()->isVisibleTo(page.get()));
}

// A click only reports itself; the selected look changes when the owner calls setSelected. The
// caption is drawn in capitals while title() keeps the text as it was given.
TEST(DirectoryFilterChipTest, NeverChangesItsOwnSelectionAndDrawsBothLooks)
{
    // Made first and so destroyed last: the pictures and the colors they are compared with are
    // both taken in the dark theme, and the previous theme returns after the chip is gone.
    DirectoryThemeScope theme(QStringLiteral("dark"));
    DirectoryFilterChip chip(QStringLiteral("mixed Case"), false);
    int presses = 0;
    QObject::connect(&chip, &QAbstractButton::clicked, [&] { ++presses; });
    chip.resize(chip.sizeHint());
    chip.show();
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(chip.isSelected());
    EXPECT_EQ(chip.text(), QStringLiteral("MIXED CASE"));
    EXPECT_EQ(chip.title(), QStringLiteral("mixed Case"));
    // Taken after the click, so it also shows that the click left the unselected look in place.
    const QImage off = chip.grab().toImage();
    chip.setSelected(true);
    const QImage on = chip.grab().toImage();
    // Half way across and two pixels below the top edge, to read the chip's fill and not its
    // caption.
    const QPoint inside(chip.width() / 2, 2);
    EXPECT_EQ(off.pixelColor(inside).rgb(), kc::fill().current().rgb());
    EXPECT_EQ(on.pixelColor(inside).rgb(), kc::greenWashStrong().current().rgb());
}

TEST(DirectorySearchToolbarTest, FiltersScrollOnlyWhenTheyDoNotFitBesideTheField)
{
    auto *filters = new QWidget;
    auto *layout = new QHBoxLayout(filters);
    for (int i = 0; i < 6; ++i)
        layout->addWidget(new DirectoryFilterChip(QStringLiteral("Filter %1").arg(i), false, filters));
    DirectorySearchToolbar bar(QStringLiteral("Search..."), filters);
    bar.resize(1200, 45);
    bar.show();
    EXPECT_FALSE(bar.filtersScroll());
    bar.resize(400, 45);
    // Gives the layout work left in the event queue its turn, so that the answers below are for
    // the 400-pixel bar and not the 1200-pixel one.
    QApplication::processEvents();
    EXPECT_TRUE(bar.filtersScroll());
    // The field keeps at least 120 pixels; when room runs out it is the filters that give way and
    // scroll.
    EXPECT_GE(bar.field()->width(), 120);
}

// What a row shows per kind of contact and state.
TEST(UnifiedContactRowTest, BadgesEmphasisAndCitiesPerKindAndState)
{
    const QUuid member = QUuid::createUuid();
    // The relationship status is set although a legacy row must not show it: the expected captions
    // have no DIRECT, and the emphasis stays at 0.55.
    auto legacyRow = [](OpportunityState opportunity) {
        UnifiedContact row = UnifiedContact::fromLegacy(directoryViewsLegacy(QStringLiteral("Lee")));
        row.opportunity = opportunity;
        row.relationshipStatus = QStringLiteral("direct");
        return row;
    };
    auto memberRow = [](const QString &status, std::optional<QString> approval = std::nullopt) {
        return UnifiedContact::fromMember(directoryViewsMember(QStringLiteral("m1"), QStringLiteral("Mo"), status,
                                                               std::nullopt, std::nullopt, approval));
    };
    struct Case
    {
        const char *what;
        UnifiedContact contact;
        QStringList captions;
        // Runs parallel to the captions, one color for each in the same order.
        QList<DynamicColor> colors;
        qreal emphasis;
    };
    // The helper writes a status into every member it makes, so the status is cleared on the
    // finished contact. The caption then falls back to ORVO in blue.
    UnifiedContact noStatus = memberRow(QStringLiteral("confirmed"));
    noStatus.relationshipStatus.reset();
    // The status is spelled "Direct". Caption and color come out as for "direct", but the expected
    // emphasis is 0.8, not the 1.0 of the direct member above it.
    UnifiedContact linkedOtherCase = UnifiedContact::fromLinked(
        directoryViewsMember(QStringLiteral("m2"), QStringLiteral("Lin"), QStringLiteral("Direct")),
        directoryViewsLegacy(QStringLiteral("Lin")));
    // Captions are compared as lists, so their order counts: what can be done with a legacy
    // contact comes before LEGACY. A member awaiting approval shows that instead of the
    // relationship, yet keeps the 1.0 its direct status gives.
    const Case cases[] = {
        {"legacy without opportunity", legacyRow(OpportunityState::none()), {QStringLiteral("LEGACY")},
         {kc::textSecondary()}, 0.55},
        {"legacy that can connect", legacyRow(OpportunityState::canConnect(member)),
         {QStringLiteral("CONNECT"), QStringLiteral("LEGACY")}, {kc::blue(), kc::textSecondary()}, 0.55},
        {"legacy that can link", legacyRow(OpportunityState::canLink(member)),
         {QStringLiteral("LINK"), QStringLiteral("LEGACY")}, {kc::green(), kc::textSecondary()}, 0.55},
        {"legacy with a pending request", legacyRow(OpportunityState::pending(member)),
         {QStringLiteral("PENDING"), QStringLiteral("LEGACY")}, {kc::amber(), kc::textSecondary()}, 0.55},
        {"direct member", memberRow(QStringLiteral("direct")), {QStringLiteral("DIRECT")}, {kc::green()}, 1.0},
        {"confirmed member", memberRow(QStringLiteral("confirmed")), {QStringLiteral("CONFIRMED")}, {kc::green()}, 0.8},
        {"requested member", memberRow(QStringLiteral("requested")), {QStringLiteral("REQUESTED")},
         {kc::textSecondary()}, 0.8},
        {"member awaiting approval", memberRow(QStringLiteral("direct"), QStringLiteral("Pending")),
         {QStringLiteral("AWAITING ORVO")}, {kc::amber()}, 1.0},
        {"member without a status", noStatus, {QStringLiteral("ORVO")}, {kc::blue()}, 0.8},
        {"linked, status in other case", linkedOtherCase, {QStringLiteral("DIRECT")}, {kc::green()}, 0.8},
    };
    for (const Case &c : cases) {
        const UnifiedContactRowFacts facts = UnifiedContactRowFacts::of(c.contact);
        QStringList captions;
        QList<DynamicColor> colors;
        for (const ContactStatusCaption &caption : facts.status) {
            captions.append(caption.text);
            colors.append(caption.color);
        }
        EXPECT_EQ(captions, c.captions) << c.what;
        EXPECT_EQ(colors, c.colors) << c.what;
        EXPECT_DOUBLE_EQ(facts.emphasis, c.emphasis) << c.what;
    }
}

TEST(UnifiedContactRowTest, CitiesVipAndNameFollowTheRecords)
{
    LegacyContact oslo = directoryViewsLegacy(QStringLiteral("Bea"), std::nullopt, std::nullopt, QStringLiteral("Oslo"));
    // No home city at all, but a presence city that is there and empty. The helper leaves out an
    // absent value and writes an empty one, and the two must stay apart in the facts.
    DirectoryMember mo = directoryViewsMember(QStringLiteral("m1"), QStringLiteral("Mo"), QStringLiteral("direct"),
                                              std::nullopt, QString());
    const UnifiedContactRowFacts linked = UnifiedContactRowFacts::of(UnifiedContact::fromLinked(mo, oslo));
    EXPECT_EQ(linked.homeCity, QStringLiteral("Oslo")) << "a member without a home city takes the record's";
    // The current city is optional, and one without a value would not equal an empty string, so
    // this check fails if the empty presence is dropped. The legacy contact below has no current
    // city at all.
    EXPECT_EQ(linked.currentCity, QString()) << "an empty presence shows the dash";
    EXPECT_TRUE(linked.nameBold);
    const UnifiedContactRowFacts legacy = UnifiedContactRowFacts::of(UnifiedContact::fromLegacy(oslo));
    EXPECT_FALSE(legacy.nameBold);
    EXPECT_EQ(legacy.currentCity, std::nullopt);
    EXPECT_EQ(legacy.name, QStringLiteral("BEA"));
    // The first and the last word give the initials, so "de" adds nothing, and extra spaces do not
    // count as words. A single word gives one letter, as the accented name below shows.
    EXPECT_EQ(avatarInitials(QStringLiteral("  ada   de  lovelace ")), QStringLiteral("AL"));
    EXPECT_EQ(avatarInitials(QStringLiteral("   ")), QString());
    EXPECT_EQ(avatarInitials(QStringLiteral("\u00C9mile")), QStringLiteral("\u00C9"));
}

// A member's role reads as the record's header reads it: a talent type's
// code as its words, a role written in words as written.
TEST(UnifiedContactRowTest, AMembersRoleCodeReadsAsItsWords)
{
    struct Case
    {
        std::optional<QString> stored;
        std::optional<QString> read;
    };
    const Case cases[] = {
        {QStringLiteral("set_designer"), QStringLiteral("Set Designer")},
        {QStringLiteral("hmu_artist"), QStringLiteral("HMU Artist")},
        {QStringLiteral("Head of set design"), QStringLiteral("Head of set design")},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        DirectoryMember yusuf = directoryViewsMember(QStringLiteral("m9"), QStringLiteral("Yusuf Vidal"));
        // Replaces the role the helper gives every member; without this the case with no role
        // would read "Photographer".
        yusuf.roleTitle = c.stored;
        EXPECT_EQ(UnifiedContactRowFacts::of(UnifiedContact::fromMember(yusuf)).detailLine, c.read)
            << c.stored.value_or(QStringLiteral("<none>")).toStdString();
    }
}

class InspectorWidthTest : public ::testing::Test
{
protected:
    // Builds a width over a settings file that holds just the given value, or no file at all. The
    // old file is removed first, so nothing carries over from an earlier call. The inner block
    // matters: the settings object writes its value out when destroyed, and that has to happen
    // before UserDefaults opens the file.
    std::unique_ptr<TovelInspectorWidth> widthWith(std::optional<QVariant> stored)
    {
        const QString file = dir.filePath(QStringLiteral("defaults.ini"));
        QFile::remove(file);
        if (stored) {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QString::fromLatin1(TovelInspectorWidth::kKey), *stored);
        }
        return std::make_unique<TovelInspectorWidth>(std::make_unique<UserDefaults>(file));
    }

    // Deletes the folder with its settings file when the fixture goes, so no stored width reaches
    // another test.
    QTemporaryDir dir;
};

TEST_F(InspectorWidthTest, LoadsClampsAndLimitsByTheContainer)
{
    struct Load
    {
        std::optional<QVariant> stored;
        qreal saved;
    };
    // With nothing stored, or with text that is no number, the width is 430. A number is held
    // between 350 and 560: 600 becomes 560, 200 becomes 350, and 480 stays.
    const Load loads[] = {{std::nullopt, 430}, {QVariant(600.0), 560}, {QVariant(200.0), 350},
                          {QVariant(QStringLiteral("wide")), 430}, {QVariant(480.0), 480}};
    for (const Load &load : loads)
        EXPECT_DOUBLE_EQ(widthWith(load.stored)->saved(), load.saved);

    const auto width = widthWith(std::nullopt);
    struct Container
    {
        qreal total;
        qreal column;
    };
    // For a saved width of 430. At 750 the list keeps its 360 and the divider its 8, which leaves
    // 750 - 360 - 8 = 382. At 700 the same sum gives 332, so the minimum of 350 wins over the
    // list's share. From 1000 up the saved width fits.
    const Container containers[] = {{700, 350}, {750, 382}, {1000, 430}, {1600, 430}, {2000, 430}};
    for (const Container &c : containers)
        EXPECT_DOUBLE_EQ(width->width(c.total), c.column) << c.total;
    // The default of 430 is too narrow to show the limit in wide containers. A saved 560 is cut to
    // 480 at 1600 and shown in full at 2000.
    const auto wide = widthWith(QVariant(560.0));
    EXPECT_DOUBLE_EQ(wide->width(1600), 480);
    EXPECT_DOUBLE_EQ(wide->width(2000), 560);
    EXPECT_DOUBLE_EQ(widthWith(QVariant(350.0))->width(2000), 350);
}

TEST_F(InspectorWidthTest, CommitStoresOnlyARealChangeAndTheSplitFollows)
{
    const QString file = dir.filePath(QStringLiteral("defaults.ini"));
    auto width = widthWith(std::nullopt);
    // Only 0.3 away from the current 430, which does not count as a change: the key must stay out
    // of the file.
    width->commit(430.3);
    EXPECT_FALSE(QSettings(file, QSettings::IniFormat).contains(QString::fromLatin1(TovelInspectorWidth::kKey)));
    // Clamped to 560 before it is kept, so the object, the file and a second object reading that
    // file agree on the same number.
    width->commit(900);
    EXPECT_DOUBLE_EQ(width->saved(), 560);
    EXPECT_DOUBLE_EQ(QSettings(file, QSettings::IniFormat).value(QString::fromLatin1(TovelInspectorWidth::kKey)).toDouble(),
                     560);
    EXPECT_DOUBLE_EQ(TovelInspectorWidth(std::make_unique<UserDefaults>(file)).saved(), 560)
        << "the next start reads the stored width";

    auto *list = new QWidget;
    auto *inspector = new QWidget;
    // The split gets a plain pointer to the width, which was declared earlier and so outlives it.
    TovelInspectorSplit split(list, inspector, nullptr, width.get());
    split.resize(1000, 500);
    split.show();
    // While the inspector is hidden it takes no room, and neither does the divider: the list has
    // the full 1000.
    EXPECT_EQ(list->width(), 1000);
    EXPECT_FALSE(inspector->isVisible());
    split.setShowsInspector(true);
    EXPECT_EQ(inspector->width(), 430) << "a 1000-point split caps the saved 560 at 430";
    EXPECT_GE(list->width(), 360);
    EXPECT_EQ(list->width() + 8 + inspector->width(), 1000);
    // Dragging the divider to the right narrows the column; live until released.
    TovelInspectorDivider *divider = split.divider();
    const QPoint start(divider->width() / 2, 10);
    QTest::mousePress(divider, Qt::LeftButton, {}, start);
    // Built by hand so that the move reports the left button as held down, which is how a drag
    // differs from the pointer merely passing over.
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(100, 0)), divider->mapToGlobal(QPointF(start + QPoint(100, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(divider, &move);
    // During the drag the width is only a live value; the release ends it and saves the result.
    ASSERT_TRUE(width->live());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(start + QPoint(100, 0)),
                        divider->mapToGlobal(QPointF(start + QPoint(100, 0))), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(divider, &release);
    EXPECT_FALSE(width->live());
    // The drag starts from the width on screen. Counted from the saved 560 it would have ended at
    // 460, not at the minimum.
    EXPECT_DOUBLE_EQ(width->saved(), 350) << "430 less the 100-point drag, kept at the minimum";
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// A row of the refresh table: the contacts list over the stand-in's
// Directory, the search typed with a selection in it, a contact selected and
// the list scrolled off a row boundary, through a read that changes nothing,
// another contact's rename and the operator's own VIP mark coming back.
class ContactsRefreshTest : public DirectoryStateTest
{
};

TEST_F(ContactsRefreshTest, TheContactsListIsARowOfTheRefreshTable)
{
    QList<QJsonObject> added;
    for (int n = 0; n < 40; ++n)
        added.append(addLegacy(QStringLiteral("Person %1").arg(n, 2, 10, QLatin1Char('0'))));
    // Declared outside the functions below because they share it: the first one makes the page,
    // the later ones use it, and the test keeps owning it.
    std::unique_ptr<ContactsView> page;
    const auto shown = [&](const QString &name) {
        for (int row = 0; row < page->model()->rowCount(); ++row)
            if (page->model()->contact(row).displayName == name)
                return true;
        return false;
    };
    // Finds the contact afresh from the selected id on each call. The pointer leads into the
    // model's rows, so do not keep it across a refresh that may replace them.
    const auto selected = [&]() -> const UnifiedContact * {
        const std::optional<QString> id = page->selectedRowId();
        const std::optional<int> row = id ? page->model()->rowOfId(*id) : std::nullopt;
        return row ? &page->model()->contact(*row) : nullptr;
    };
    // Written when the operator's mark is sent and read by the last check, which compares the
    // contact with it.
    bool markedBefore = false;
    runScreenRefreshRow({
        "Directory contacts",
        [&]() -> QWidget * {
            page = std::make_unique<ContactsView>(*store, TenantContext{}, nullptr);
            page->resize(1000, 520);
            page->show();
            // The search field can hold the keyboard focus only in an active window.
            QApplication::setActiveWindow(page.get());
            EXPECT_TRUE(waitUntil([&] { return page->model()->rowCount() >= 40; }, kStandInFinishes));
            return page.get();
        },
        [&](QWidget &) {
            // The search matches all 40 people, so the list stays long enough to scroll while a
            // filter is in force.
            QTest::keyClicks(page->toolbar()->field(), QStringLiteral("Person"));
            EXPECT_EQ(page->model()->rowCount(), 40);
            page->selectRow(25);
            // Set after selectRow, so that choosing a row cannot disturb the text selection in the
            // field.
            selectInLineEdit(*page->toolbar()->field(), 2, 3);
            QAbstractScrollArea *list = page->table()->listView();
            EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
            // Well inside the range, so a jump to the top or the end would show. It depends on the
            // check above: with nothing to scroll, the bar would stay at 0.
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2 + 7);
            // Removes the widgets already waiting to be deleted, so they are gone before the
            // page's state is handed over.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return ScreenWork{page->toolbar()->field(), {}, list, {}};
        },
        [&] { await(store->refreshContacts(true), kStandInFinishes); },
        [&] {
            for (QJsonObject &row : directory->legacy)
                if (row.value(QStringLiteral("id")) == added.at(3).value(QStringLiteral("id"))) {
                    // The new name still contains "Person", so the row stays within the search,
                    // and it still sorts between Person 02 and Person 04, so the rows below it
                    // keep their places.
                    row.insert(QStringLiteral("first_name"), QStringLiteral("Person 03 & Co"));
                    row.insert(QStringLiteral("display_name"), QStringLiteral("Person 03 & Co"));
                }
            ++directory->version;
            await(store->refreshContacts(true), kStandInFinishes);
        },
        [&] {
            const UnifiedContact *contact = selected();
            ASSERT_NE(contact, nullptr);
            ASSERT_TRUE(contact->legacyContact);
            markedBefore = contact->legacyContact->isVip;
            // The call is given the mark as it stands, and the last check expects the opposite
            // once the contact has come back.
            await(store->setLegacyContactVIP(contact->legacyContact->id, markedBefore), kStandInFinishes);
        },
        [&](QWidget &) { return shown(QStringLiteral("Person 03 & Co")); },
        [&](QWidget &) {
            const UnifiedContact *contact = selected();
            return contact && contact->legacyContact && contact->legacyContact->isVip != markedBefore;
        },
    });
}

// "Retry refresh" over the rows a failed refresh kept takes no keys from a
// click, as the console's buttons: the search being typed keeps them.
TEST_F(ContactsRefreshTest, RetryRefreshLeavesTheKeysInTheSearch)
{
    for (int n = 0; n < 3; ++n)
        addLegacy(QStringLiteral("Person %1").arg(n));
    ContactsView page(*store, TenantContext{}, nullptr);
    page.resize(1000, 520);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ASSERT_TRUE(waitUntil([&] { return page.model()->rowCount() >= 3; }, kStandInFinishes));
    // Set only after the first load has succeeded, so the failing refresh has three rows to keep
    // and the page offers its retry button over them.
    standIn.fail(pageProcedure(), QStringLiteral("XX000"), QStringLiteral("boom"));
    await(store->refreshContacts(true), kStandInFinishes);
    auto *retry = page.findChild<QAbstractButton *>(QStringLiteral("retryRefresh"));
    ASSERT_TRUE(retry && retry->isVisible());
    QLineEdit *search = page.toolbar()->field();
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("Pe"));
    ASSERT_TRUE(search->hasFocus());
    QTest::mouseClick(retry, Qt::LeftButton);
    // Lets focus changes still in the queue take effect, so the check does not pass merely because
    // it came too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(search->hasFocus()) << "the retry gave the keys to " << keysHolder();
    EXPECT_EQ(search->text(), QStringLiteral("Pe"));
}

} // namespace
} // namespace orvo::test
