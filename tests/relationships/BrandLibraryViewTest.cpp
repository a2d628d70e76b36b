// The brand library's widgets offscreen over the stand-in: the list's archive
// switch and order, a website without a scheme shown as text, Escape, the
// record's dead controls, copies and menus, and a new brand.
#include "BrandLibraryViewFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/ThemeManager.h"
#include "relationships/views/LeadCopyButton.h"
#include "relationships/views/brands/BrandOrganisationList.h"
#include "relationships/views/brands/BrandOrganisationRecordView.h"
#include "relationships/brands/TovelBrandEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

// The seed lists Atelier 10, Maison Verrier, Atelier 2. The expected order needs digits compared
// as numbers: character by character, "Atelier 10" would come before "Atelier 2", since 1 is less
// than 2.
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
    // The switch swaps one set for the other: Orchard Row, the one archived brand, is listed alone
    // and the three active ones leave.
    view.archivedSwitch()->click();
    EXPECT_EQ(listed(view), QStringList{QStringLiteral("Orchard Row")});
    // The search text stays in force while the switch flips. "verrier" finds nothing among the
    // archived brands, and after the second click it finds Maison Verrier without being typed
    // again, whatever the letter case.
    QTest::keyClicks(view.searchField(), QStringLiteral("verrier"));
    EXPECT_TRUE(listed(view).isEmpty()) << "archived and active never mix";
    view.archivedSwitch()->click();
    EXPECT_EQ(listed(view), QStringList{QStringLiteral("Maison Verrier")});

    // A row selects; the record follows.
    const QModelIndex row = view.listModel()->index(0);
    // Item views take mouse events on their viewport, and visualRect() is in viewport coordinates,
    // so the click goes there. The search still holds, which makes row 0 Maison Verrier.
    QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, view.list()->visualRect(row).center());
    EXPECT_EQ(library.selected(), QUuid(kViewVerrier));
}

// The list's current row, where the keys and a screen reader are, is the
// chosen organisation's, the starting one too; the arrows go on from there
// and Return chooses, as a click does.
TEST_F(BrandLibraryViewTest, TheCurrentRowIsTheChosenOrganisations)
{
    // The braces give the kind of organisation and the id to start on; the last entry, empty here,
    // is the callback for closing.
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
    TovelBrandLibraryView view(&library);
    view.resize(1000, 700);
    view.show();
    // Three is the number of active brands in the seed, so the list is complete before any row is
    // looked up.
    ASSERT_TRUE(waitUntil([&] { return listed(view).size() == 3; }));
    ASSERT_EQ(library.selected(), QUuid(kViewVerrier));
    QListView *list = view.list();
    // Rows are looked up by name at the time of asking, so the checks don't depend on fixed
    // positions. A name that isn't listed gives -1.
    const auto rowOf = [&](const QString &name) { return int(listed(view).indexOf(name)); };
    EXPECT_TRUE(waitUntil([&] { return list->currentIndex().row() == rowOf(QStringLiteral("Maison Verrier")); }))
        << "current row " << list->currentIndex().row();

    list->setFocus();
    // The list reads Atelier 2, Atelier 10, Maison Verrier, so Up from row 2 lands on row 1,
    // Atelier 10. That result shows that the arrows start from the chosen row and not from the
    // top.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(list->currentIndex().row(), rowOf(QStringLiteral("Atelier 10")));
    // Moving the current row is not yet a choice; comparing its id with the library's selection
    // shows that Return made it one.
    EXPECT_EQ(list->currentIndex().data(BrandOrganisationListModel::kIdRole).toUuid(), library.selected());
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
        // insert() replaces the website the seed gave this brand, so each round starts from its
        // own value once the refresh has read it.
        data->brands[1].insert(QStringLiteral("website"), QString::fromLatin1(c.stored));
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
        // There is no library view in this test to bring the starting brand into effect, so it is
        // selected by hand before the record is built from the library.
        library.selectStartingBrand();
        BrandOrganisationRecordView record(&library);
        auto *link = record.findChild<QToolButton *>(QStringLiteral("websiteLink"));
        auto *text = record.findChild<QLabel *>(QStringLiteral("websiteText"));
        // The record builds either the link or the label, told apart by object name; the last
        // check takes its text from whichever was found.
        EXPECT_EQ(link != nullptr, c.opens);
        EXPECT_EQ(text != nullptr, !c.opens);
        EXPECT_EQ(link ? link->text() : text->text(), QString::fromLatin1(c.shown));
    }
}

// Three presses of Escape meet three states: an open confirmation takes the first, an open editor
// ignores the second, and only the third, with neither open, reaches the close callback. The
// counter therefore reads 0, 0 and then 1.
TEST_F(BrandLibraryViewTest, EscapeClosesTheConfirmationFirstAndNothingWhileEditing)
{
    int closed = 0;
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, [&closed] { ++closed; }});
    TovelBrandLibraryView view(&library);
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    // Only prepares the unlink, which is what presents the confirmation. Escape dismisses it
    // without confirming.
    library.prepareUnlink(relationships().data()->associations.first());
    QApplication::processEvents();
    EXPECT_TRUE(view.unlinkConfirmation()->isPresented());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.unlinkConfirmation()->isPresented());
    EXPECT_EQ(closed, 0);

    // Opens the editor page through the library's state instead of a button, and the view follows
    // once events are processed.
    library.setEditor(QStringLiteral("brand"));
    QApplication::processEvents();
    EXPECT_FALSE(view.closeButton()->isVisible()) << "the editor page has no close button";
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(closed, 0);
    // Clearing the editor ends the editing state, so the next Escape closes the library.
    library.setEditor(QString());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
}

// The library shown as the operator has it, its "[ + NEW BRAND ]" pressed.
void pressNewBrand(TovelBrandLibraryView &view)
{
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    // click() does nothing on a disabled button, so this relies on the fixture having waited for
    // the right to create a brand.
    view.newButton()->click();
}

// Builds the record in three situations, archived, without the Directory right and read-only, and
// checks which controls are missing, which are off and what reason their tooltips give. The
// history button stays on in each, since looking at history changes nothing.
TEST_F(BrandLibraryViewTest, DeadControlsSayWhy)
{
    // Returns null when no such control was built, which lets the checks tell a missing control
    // from a disabled one.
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
        // Editing is left out of an archived record altogether, while the annual partner and
        // unlink controls are built but off. Restoring is the way back, so that button must stay
        // on.
        EXPECT_EQ(control(record, "recordEdit"), nullptr);
        EXPECT_FALSE(control(record, "annualPartner")->isEnabled());
        EXPECT_EQ(control(record, "annualPartner")->toolTip(), QStringLiteral("Restore this brand to change it."));
        EXPECT_FALSE(control(record, "unlink")->isEnabled());
        EXPECT_EQ(control(record, "archiveToggle")->text(), QStringLiteral("[ RESTORE BRAND ]"));
        EXPECT_TRUE(control(record, "archiveToggle")->isEnabled());
        EXPECT_TRUE(control(record, "relationshipHistory")->isEnabled());
    }
    // Without the Directory right, or in a workspace turned read-only, every
    // write is off with the reason.
    data->brands[1].insert(QStringLiteral("archived"), false);
    // One reason for writes being off, with the two switches that bring it about and the tooltip
    // expected from it.
    struct Cause
    {
        const char *what;
        bool directoryCanWrite;
        bool readOnly;
        QString reason;
    };
    // The second case keeps the Directory right, so its tooltip can only come from the read-only
    // state. Were both causes present, the test couldn't tell which one gave the reason.
    const Cause causes[] = {
        {"no Directory right", false, false, QStringLiteral("Your role can read the Directory but not change it.")},
        {"a read-only workspace", true, true, QStringLiteral("This workspace is read-only.")},
    };
    for (const Cause &cause : causes) {
        SCOPED_TRACE(cause.what);
        data->directoryCanWrite = cause.directoryCanWrite;
        // The first round's refresh also brings in the archived flag cleared above.
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        // The flag is static and would carry over into other tests, so it is on only while the
        // library and record are built, and it is cleared before the first assertion that could
        // leave the test early. The record must therefore keep the state it worked out when it was
        // built.
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(cause.readOnly);
        TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
        library.selectStartingBrand();
        BrandOrganisationRecordView record(&library);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        // All five must exist here, unlike in the archived record, where the edit control is
        // absent.
        for (const char *name : {"recordEdit", "annualPartner", "unlink", "archiveToggle", "addContact"}) {
            SCOPED_TRACE(name);
            ASSERT_NE(control(record, name), nullptr);
            EXPECT_FALSE(control(record, name)->isEnabled());
            EXPECT_EQ(control(record, name)->toolTip(), cause.reason);
        }
        EXPECT_TRUE(control(record, "relationshipHistory")->isEnabled());
    }
}

// The form's save turned off by a workspace made read-only while it is open
// says why on itself.
TEST_F(BrandLibraryViewTest, TheFormsSaveSaysWhyOnceTheWorkspaceIsReadOnly)
{
    // The save button starts out enabled with a name typed, so its later change can only come from
    // the workspace and not from an empty form.
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
    TovelBrandLibraryView view(&library);
    pressNewBrand(view);
    auto *name = view.findChild<QLineEdit *>(QStringLiteral("brandName"));
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, QStringLiteral("Atelier"));
    auto *save = view.findChild<DeskButtonChrome *>(QStringLiteral("brandSave"));
    ASSERT_TRUE(save && save->isEnabled());
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    // More typing makes the form look at its state again with the flag now set; the button is read
    // after that.
    QTest::keyClicks(name, QStringLiteral(" 4"));
    // Both results are copied out before the flag is cleared, and are checked only afterwards, so
    // a failed check can't leave the workspace read-only for the next test.
    const bool off = !save->isEnabled();
    const QString why = save->toolTip();
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    EXPECT_TRUE(off);
    EXPECT_EQ(why, QStringLiteral("This workspace is read-only."));
}

// A person row's address copies through the shared copy button: "COPY",
// then "COPIED"; a person without an address has it off.
TEST_F(BrandLibraryViewTest, APersonsAddressCopies)
{
    // Written out by hand because viewPerson() gives everyone an address, and this person must
    // have none.
    data->associations.append(viewLink(kViewVerrier, QStringLiteral("associated_with"), QString(),
                                       QJsonObject{{"state", "available"}, {"kind", "manual"}, {"name", "Zoe No Mail"},
                                                   {"role", "Press"}, {"in_directory", false}}));
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
    library.selectStartingBrand();
    BrandOrganisationRecordView record(&library);
    const QList<LeadCopyButton *> buttons = record.findChildren<LeadCopyButton *>(QStringLiteral("copyEmail"));
    // Two people linked in the seed and the one added here make three buttons: the button is built
    // even where there is nothing to copy.
    ASSERT_EQ(buttons.size(), 3);
    LeadCopyButton *ines = nullptr;
    int off = 0;
    // Counts the disabled buttons and keeps the first enabled one. Either seeded person may come
    // first, which is why the clipboard check below looks only at the ending that both addresses
    // share.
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
    // This person has no contact_id and is marked as not in the Directory, which is what leaves
    // the name with nothing to open.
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
    // The record shows names in capitals, so "Zoe Outside" is searched for as "ZOE OUTSIDE".
    for (QAbstractButton *name : view.findChildren<QAbstractButton *>(QStringLiteral("personName")))
        if (name->text() == QStringLiteral("ZOE OUTSIDE"))
            zoe = name;
    ASSERT_TRUE(zoe);
    EXPECT_FALSE(zoe->isEnabled());
    EXPECT_EQ(zoe->toolTip(), QStringLiteral("Not in the Directory"));
    // The theme manager is shared by the whole process, so the appearance found here is put back
    // at the end.
    const Appearance before = ThemeManager::shared().appearance();
    for (const bool dark : {true, false}) {
        ThemeManager::shared().setMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        // A disabled widget paints from the Disabled palette group, so that is the colour to
        // check. Both sides are read after the theme is set, so the name has to follow the change
        // in dark and in light.
        EXPECT_EQ(zoe->palette().color(QPalette::Disabled, QPalette::ButtonText),
                  palette::entry(palette::Name::textPrimary).current());
        // No red in the close mark.
        const QImage mark = view.closeButton()->icon().pixmap(14, 14).toImage();
        // Looks at each pixel of the 14 by 14 icon with alpha above 40 and skips the fainter ones.
        // Grey has nearly equal red and blue, so a difference of up to 23 passes; a red such as
        // 200, 40, 40 differs by 160 and fails.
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

// Qt menus read a single ampersand as the mark of a shortcut letter and hide it, so it has to be
// doubled to be seen. action->text() returns the raw text, hence "Kiln && Co" for the stored "Kiln
// & Co".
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
    // Compares just the first two entries, the ones that carry the agency's name, and leaves the
    // rest of the menu open.
    EXPECT_EQ(items.mid(0, 2), (QStringList{QStringLiteral("Works at Kiln && Co"), QStringLiteral("Represented by Kiln && Co")}));
}

TEST_F(BrandLibraryViewTest, ANewBrandComesBackSelected)
{
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
    TovelBrandLibraryView view(&library);
    pressNewBrand(view);
    ASSERT_NE(view.editor(), nullptr);
    // The library was told to start on Maison Verrier, so this shows that the button clears an
    // existing selection.
    EXPECT_FALSE(library.selected().has_value()) << "a new organisation starts with nothing selected";
    EXPECT_EQ(view.editor()->title(), QStringLiteral("Add a brand"));
    // Cancelled at once (nothing typed): back to the list, still nothing selected.
    view.editor()->requestClose();
    ASSERT_TRUE(waitUntil([&] { return view.editor() == nullptr; }));
    EXPECT_FALSE(library.selected().has_value());

    view.newButton()->click();
    auto *name = view.findChild<QLineEdit *>(QStringLiteral("brandName"));
    ASSERT_NE(name, nullptr);
    // The name is picked for its place in the list: a numeric sort puts it after Atelier 2 and
    // before Atelier 10.
    QTest::keyClicks(name, QStringLiteral("Atelier 3"));
    view.findChild<DeskButtonChrome *>(QStringLiteral("brandSave"))->click();
    // The save goes through the backend, so this waits with the longer limit until the library has
    // left its editor; only then is the selection read.
    ASSERT_TRUE(waitUntil([&] { return library.editor().isEmpty(); }, kStandInFinishes));
    ASSERT_TRUE(library.selectedOrganisation().has_value());
    EXPECT_EQ(library.selectedOrganisation()->name, QStringLiteral("Atelier 3"));
    // The list is waited for separately from the selection. Index 1 is right for Atelier 2,
    // Atelier 3, Atelier 10, Maison Verrier.
    ASSERT_TRUE(waitUntil([&] { return listed(view).indexOf(QStringLiteral("Atelier 3")) == 1; }))
        << "listed between Atelier 2 and Atelier 10: " << listed(view).join(QStringLiteral(", ")).toStdString();
}

// The saved input could not be opened while a new brand was being typed:
// the form's block offers "[ TRY AGAIN ]", which takes no focus from a
// click, so the keys stay in the field (not on the form's scroll area) while
// the journal is read again and after.
TEST_F(BrandLibraryViewTest, TryAgainLeavesTheKeysInTheFieldBeingTyped)
{
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}});
    TovelBrandLibraryView view(&library);
    pressNewBrand(view);
    // Keyboard focus is reported only inside the active window, so without this the focus checks
    // below would mean nothing.
    QApplication::setActiveWindow(&view);
    // As a sign-in again does: the store starts over and its journal's read
    // goes unanswered.
    runs.keychain.failNextReads(1);
    // The failure is set up before the reset, so the read that follows the reset meets it. Only
    // one read fails, which leaves the one started by the button free to succeed.
    relationships().reset();
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    // The refresh can finish before the journal's state is known, so that state is awaited on its
    // own.
    ASSERT_TRUE(waitUntil([&] { return relationships().journalUnopened(); }, kStandInFinishes));
    QAbstractButton *again = nullptr;
    // Searches afresh in each round, since the block may appear later, and takes only a visible
    // button with this caption.
    ASSERT_TRUE(waitUntil([&] {
        for (QAbstractButton *button : view.findChildren<QAbstractButton *>()) {
            if (button->text() == QLatin1String("[ TRY AGAIN ]") && button->isVisible())
                again = button;
        }
        return again != nullptr;
    }));
    QLineEdit *name = nullptr;
    // Takes the field that is on screen, in case more than one editor page holds a field with this
    // name.
    for (QLineEdit *field : view.findChildren<QLineEdit *>(QStringLiteral("brandName"))) {
        if (field->isVisible())
            name = field;
    }
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, QStringLiteral("Atelier"));
    // The starting point of the test: unless the field has the focus before the click, finding it
    // there afterwards would prove nothing.
    ASSERT_TRUE(name->hasFocus());

    QTest::mouseClick(again, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), name) << "the click moved the keys to "
                                                  << (QApplication::focusWidget()
                                                          ? QApplication::focusWidget()->metaObject()->className()
                                                          : "nothing");
    // The right to create a brand returns once the journal has been read. Focus is checked both
    // before and after that, because the form could lose it at the click or when its block goes
    // away, and the typed text must survive too.
    ASSERT_TRUE(waitUntil([&] { return relationships().canPerform(QStringLiteral("brand_create")); }, kStandInFinishes));
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->text(), QStringLiteral("Atelier"));
}

} // namespace
} // namespace orvo::test
