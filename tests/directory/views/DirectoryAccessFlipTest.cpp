/*
 * Opens directory screens in a ReadOnlyShell, changes the workspace's access while they stay open
 * and checks that the controls that write go off and come back. Sheets are driven by a table that
 * pairs a way to open each one with a way to find its write button. Record pages have no such
 * list: the same page is first opened read-only in one shell, and what is enabled there is
 * subtracted from what is enabled in a second, writable shell. The tests share no state, as each
 * shell is built for a single opening.
 */
#include "DirectoryReadOnlyScreens.h"

#include "directory/views/contactform/LegacyContactFormView.h"
#include "support/WriteControls.h"
#include "design/controls/DeskButtonChrome.h"
#include "directory/views/module/DirectoryModule.h"

#include <QAbstractButton>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace orvo::test {
namespace {

// The frame's create button follows the workspace's access as it changes,
// whether the workspace was opened writable or read-only.
TEST(DirectoryAccessFlipTest, TheCreateButtonFollowsTheAccess)
{
    expectControlFollowsAccess(
        TovelModule::directory, [](ReadOnlyShell &console) -> QWidget * { return directoryReadOnlyFrame(console); },
        QStringLiteral("createContact"));
}

// A sheet open over a writable workspace follows its access while it stays
// open: its write refused with the reason once read-only, working again once
// writable; the link and enrich sheets, which open over a read-only
// workspace too, the other way as well.
TEST(DirectoryAccessFlipTest, EverySheetsWriteFollowsTheAccessWhileOpen)
{
    QTemporaryDir folder;
    // The import wizard's entry below captures this path by reference, and the folder removes its
    // files when it goes, so both must outlive the loop over the sheets.
    const QString file = folder.filePath(QStringLiteral("people.csv"));
    {
        // The inner scope closes the file, and so flushes it, before the wizard reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("First Name,Last Name,Email\nFlo,Flip,flo.flip@example.test\n");
    }
    // Returns a finder, not a button: the search by object name runs anew at each call and gives
    // null when the sheet has no such button. The name is kept as a bare pointer, which is fine
    // for the string literals used here.
    const auto named = [](const char *name) {
        return [name](QWidget &screen) { return screen.findChild<QAbstractButton *>(QString::fromLatin1(name)); };
    };
    const struct
    {
        const char *name;
        // Must leave the sheet at the point where its control would be enabled if the access
        // allowed it; otherwise the control could not be seen working again once writable.
        std::function<QWidget *(ReadOnlyShell &)> open;
        std::function<QAbstractButton *(QWidget &)> control;
        // Set for the sheets that can be opened over a read-only workspace; they run twice, once
        // from each starting access, the others only from writable.
        bool opensReadOnly;
    } sheets[] = {
        {"invite sheet", [](ReadOnlyShell &console) { return directoryInviteSheetFilled(console, false); }, named("send"), false},
        {"batch invite sheet", [](ReadOnlyShell &console) { return directoryInviteSheetFilled(console, true); },
         named("sendBatch"), false},
        {"import wizard", [&file](ReadOnlyShell &console) { return directoryImportReview(console, file); }, named("forward"),
         false},
        {"link sheet", directoryLinkSheetConfirming, named("linkContact"), true},
        {"enrich sheet", directoryEnrichSheetForm, named("save"), true},
        {"disconnect confirmation", directoryDisconnectConfirmation, named("confirmDisconnect"), false},
        {"contact page, invitation's confirmation",
         [](ReadOnlyShell &console) { return directoryLegacyConfirmation(console, QStringLiteral("inviteToOrvo")); },
         named("confirmAction"), false},
        {"contact page, delete's confirmation",
         [](ReadOnlyShell &console) { return directoryLegacyConfirmation(console, QStringLiteral("deleteContact")); },
         named("confirmAction"), false},
        {"group page, edit form",
         [](ReadOnlyShell &console) {
             return directoryRecordSheet(console, DirectorySubarea::groups, directoryFirstGroup, "groupDetail", "editGroup");
         },
         named("save"), false},
        {"group page, delete's confirmation",
         [](ReadOnlyShell &console) {
             return directoryRecordSheet(console, DirectorySubarea::groups, directoryFirstGroup, "groupDetail", "deleteGroup");
         },
         named("confirmDelete"), false},
        {"invite page, delete's confirmation",
         [](ReadOnlyShell &console) {
             return directoryRecordSheet(console, DirectorySubarea::invites, directoryFirstInvite, "inviteDetail",
                                         "deleteInvite");
         },
         named("confirmDelete"), false},
        {"linked contact page, unlink's confirmation",
         [](ReadOnlyShell &console) {
             return directoryRecordSheet(console, DirectorySubarea::contacts, directoryFirstLinked, "linkedContactDetail",
                                         "unlink");
         },
         named("confirmUnlink"), false},
        {"contact form", directoryContactFormTyped,
         [](QWidget &screen) -> QAbstractButton * {
             // The form is found by its type and asked for its button; another kind of screen
             // gives null.
             auto *form = qobject_cast<LegacyContactFormView *>(&screen);
             return form ? form->saveButton() : nullptr;
         },
         false},
    };
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        for (const bool madeReadOnly : {false, true}) {
            if (madeReadOnly && !sheet.opensReadOnly)
                continue;
            SCOPED_TRACE(madeReadOnly ? "opened read-only" : "opened writable");
            ReadOnlyShell console(madeReadOnly ? WriteBlock::readOnlyWorkspace : WriteBlock::sessionPaused,
                                  TovelModule::directory, ReadOnlyShell::ReadOnlyBy::membership);
            // The pointer clears itself if the sheet is destroyed during the flip, so the finder
            // below reports a missing control instead of reaching into a deleted widget.
            QPointer<QWidget> screen = sheet.open(console);
            ASSERT_NE(screen, nullptr);
            // The control is looked up through a function because a sheet may rebuild its buttons
            // when the access changes. The last argument tells the check which access it starts
            // from.
            expectFollowsAccess(console, [&] { return screen ? sheet.control(*screen) : nullptr; }, madeReadOnly);
        }
    }
}

// A record page open while the workspace turns read-only follows it: every
// control that a read-only opening of the same page turns off goes off with
// its reason, the others stay on, and all are on again once the workspace
// may be changed.
TEST(DirectoryAccessFlipTest, EveryRecordPagesWritesFollowTheAccessWhileOpen)
{
    using namespace read_only_detail;
    // The page's controls by where they sit and their text (a refusal
    // changes a control's tooltip, which its caption may read).
    const auto working = [](const QWidget &screen, const QSet<QString> &skip) {
        // The keys let a button be recognised in another instance of the page, where its address
        // differs. A key joins class, object name and text of the button with class and object
        // name of its ancestors below the screen.
        QHash<QString, QAbstractButton *> found;
        QHash<QString, int> places;
        for (QAbstractButton *button : shownButtons(screen)) {
            if (skip.contains(button->objectName()))
                continue;
            QStringList parts{QString::fromLatin1(button->metaObject()->className()) + u' ' + button->objectName()
                              + u' ' + button->text()};
            // Ancestors are put in front, outermost first, and the screen itself is left out.
            for (const QWidget *at = button->parentWidget(); at && at != &screen; at = at->parentWidget())
                parts.prepend(QString::fromLatin1(at->metaObject()->className()) + u' ' + at->objectName());
            const QString path = parts.join(QLatin1Char('/'));
            // Equal paths are numbered in the order they are found: two identical buttons in one
            // row get "#1" and "#2". Matching them across two pages therefore relies on both
            // listing their buttons in the same order.
            found.insert(path + u'#' + QString::number(++places[path]), button);
        }
        return found;
    };
    for (const char *name : {"Groups", "Invites", "MemberPage", "LinkedContactPage", "LegacyContactPage"}) {
        SCOPED_TRACE(name);
        const std::vector<ReadOnlyRowEntry> &rows = DirectoryReadOnlyTest::rows();
        // string_view compares the characters; comparing the two char pointers would only compare
        // addresses.
        const auto entry = std::find_if(rows.begin(), rows.end(),
                                        [name](const ReadOnlyRowEntry &row) { return std::string_view(row.name) == name; });
        ASSERT_NE(entry, rows.end());
        // What a page opened read-only leaves on.
        QSet<QString> onWhenReadOnly;
        // Filled from the read-only opening but declared outside its scope, so that the writable
        // page is read with the same exclusions.
        QSet<QString> skip;
        {
            // This shell and its page live only in this scope and are gone before the writable
            // shell is built.
            ReadOnlyShell readOnly(WriteBlock::readOnlyWorkspace, TovelModule::directory,
                                   ReadOnlyShell::ReadOnlyBy::membership);
            const ReadOnlyRow row = entry->make(readOnly);
            skip = QSet<QString>(row.notWrites.begin(), row.notWrites.end());
            QPointer<QWidget> screen = row.open();
            ASSERT_NE(screen, nullptr);
            ASSERT_TRUE(readOnly.drainRequests());
            // Widgets given to deleteLater() stay until these events are delivered, and a button
            // about to vanish could otherwise be counted.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (auto [key, button] : working(*screen, skip).asKeyValueRange()) {
                if (button->isEnabled())
                    onWhenReadOnly.insert(key);
            }
        }
        ReadOnlyShell console(WriteBlock::sessionPaused, TovelModule::directory, ReadOnlyShell::ReadOnlyBy::membership);
        const ReadOnlyRow row = entry->make(console);
        QPointer<QWidget> screen = row.open();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(console.drainRequests());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSet<QString> writes;
        for (auto [key, button] : working(*screen, skip).asKeyValueRange()) {
            // A control enabled in both openings does not depend on the access and one disabled in
            // both has other reasons; only those enabled in the writable page alone are kept.
            if (button->isEnabled() && !onWhenReadOnly.contains(key))
                writes.insert(key);
        }
        // An empty set would let the loops below pass without checking a single control.
        EXPECT_FALSE(writes.isEmpty()) << "the page has controls that write";
        // Read-only comes first, so that the second round shows recovery from a refusal and not
        // just the state the page opened in.
        for (const bool readOnly : {true, false}) {
            SCOPED_TRACE(readOnly ? "turned read-only" : "writable again");
            turnWorkspaceAccess(console, readOnly);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(screen && screen->isVisible()) << "the page stays";
            // Collected again after each turn, as the page may have replaced its buttons and the
            // earlier pointers may be dead.
            const QHash<QString, QAbstractButton *> now = working(*screen, skip);
            for (const QString &key : writes) {
                SCOPED_TRACE(key.toStdString());
                // A control that is gone, or whose caption changed, has no entry under its old key
                // and gives null here.
                QAbstractButton *control = now.value(key);
                ASSERT_NE(control, nullptr) << "the control is still on the page";
                EXPECT_EQ(control->isEnabled(), !readOnly);
                // Checked both ways: the reason must appear while read-only and be gone again once
                // writable.
                EXPECT_EQ(controlSaysWriteBlock(*control, WriteBlock::readOnlyWorkspace), readOnly)
                    << "tooltip: \"" << shownToolTip(*control).toStdString() << '"';
            }
        }
    }
}

} // namespace
} // namespace orvo::test
