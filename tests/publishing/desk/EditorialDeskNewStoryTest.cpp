// Where the desk in the console's shell starts a Story (the By Story page,
// an entry's "Develop", a board slot) and where it links a contributor to one.
#include "DeskShellFixture.h"

#include "communications/discussion/ContextDiscussionState.h"
#include "communications/views/ContextDiscussionButton.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "communications/views/ContextDiscussionView.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/controls/EditorialFormHeader.h"
#include "design/sheet/SheetHost.h"
#include "publishing/board/views/EditorialBoardCanvas.h"
#include "publishing/board/views/EditorialPersistentBoard.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/screens/desk/EditorialDeskHeader.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "support/SheetGateFlip.h"
#include "support/StandIn.h"
#include "design/controls/DeskButtonChrome.h"
#include "support/Await.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Where the desk starts a Story: the By Story page's "[ + STORY ]", an
// entry's "Develop" (in the entry's Issue) and a board slot (in the desk's
// Issue, carrying the slot).
TEST_F(DeskShellTest, TheNewStorySpotsOpenTheFormWithTheirOrigin)
{
    // The first unarchived entry of the workspace, whichever Issue it is in. Its Issue may differ
    // from the selected one, which is how the "develop" and "board slot" cases below can expect
    // different names.
    std::optional<EditorialEntry> developed;
    for (const EditorialEntry &entry : desk().workspace()->entries) {
        if (!entry.archived && !developed)
            developed = entry;
    }
    ASSERT_TRUE(developed) << "the demo has people on the desk";
    // An id that matches no Issue gives an empty name, which is then what the form's Issue field
    // is compared with.
    const auto issueName = [&](const QUuid &id) {
        for (const EditorialIssue &issue : desk().workspace()->issues) {
            if (issue.id == id)
                return issue.name;
        }
        return QString();
    };
    // This slot is made up and is not on the board. That is enough here, as the form is cancelled
    // and the Story never created; only the slot's id and Issue are filled in.
    EditorialBoardSlot slot;
    slot.id = QUuid::createUuid();
    slot.issueId = *desk().selectedIssue();
    struct Case
    {
        // Each case holds the way to open the form and what the form must then show: its heading,
        // its Issue and whether its payload carries a slot.
        const char *name;
        std::function<void()> open;
        QString heading;
        QString issue;
        bool fillsSlot;
    };
    // The expected names are worked out as this table is built, while the open functions run one
    // by one in the loop below.
    const Case cases[] = {
        {"[ + STORY ]",
         [&] {
             desk().showPage(QStringLiteral("By Story"));
             QApplication::processEvents();
             auto *header = view().findChild<EditorialDeskHeader *>();
             ASSERT_NE(header, nullptr);
             // An ASSERT inside a lambda leaves only the lambda. The loop then goes on to its wait
             // for the form, which fails in turn because nothing was clicked.
             ASSERT_TRUE(waitUntil([&] { return header->addStoryButton()->isVisible() && header->addStoryButton()->isEnabled(); }));
             header->addStoryButton()->click();
         },
         QStringLiteral("NEW STORY"), QStringLiteral("No issue"), false},
        {"develop",
         [&] {
             // The entry goes into the view state before the sheet is asked for, so the form has
             // the entry to develop when it opens.
             view().viewState().update(view().viewState().developmentEntry, developed);
             view().viewState().setSheet(EditorialSheet::developStory);
         },
         QStringLiteral("DEVELOP STORY"), issueName(developed->issueId), false},
        {"board slot",
         [&] {
             EditorialBoardEditor editor = EditorialBoardEditor::make(QStringLiteral("story"));
             // The slot on the editor is what sets this case apart: it gives the form its Issue
             // and puts slot_id into its payload.
             editor.slot = slot;
             view().sheets().openBoardEditor(editor);
         },
         QStringLiteral("NEW STORY"), issueName(*desk().selectedIssue()), true},
    };
    // The cases share one desk, so each has to close its form before the next begins; otherwise
    // the next wait would find the old form at once.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        EditorialNewStoryFormView *form = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            SheetHost *shown = shownSheetUnder(stage->shell());
            // Any other content gives null, so the wait goes on until the new-Story form itself is
            // in the sheet.
            form = shown ? qobject_cast<EditorialNewStoryFormView *>(shown->content()) : nullptr;
            return form != nullptr;
        }));
        EXPECT_EQ(form->sheet()->header()->titleLabel()->text(), c.heading);
        EXPECT_EQ(form->issueField()->value(), c.issue);
        // The key's presence is compared, not its value: it must be there for the board slot and
        // absent for the other two.
        EXPECT_EQ(form->form().payload().contains(QStringLiteral("slot_id")), c.fillsSlot);
        form->cancelButton()->click();
        EXPECT_TRUE(waitUntil([&] { return !shownSheetUnder(stage->shell()); })) << "an untouched draft closes at once";
        // The form can be opened through the view state's sheet or through a board editor. Both
        // must be empty after the cancel, whichever of them this case used.
        EXPECT_FALSE(view().viewState().sheet.has_value());
        EXPECT_FALSE(view().sheets().boardEditor().has_value());
    }
}

// The board's open Cover slot, clicked: the new Story made there takes the
// slot it was opened from (it does not land in Unassigned).
TEST_F(DeskShellTest, AStoryAddedOnAnOpenSlotTakesThatSlot)
{
    // The board with its slots is on this page, so it is shown before the Cover is looked for.
    desk().showPage(QStringLiteral("By Issue"));
    EditorialPersistentBoard *board = nullptr;
    // Finds the board anew on each call and leaves it in `board` as well as returning a copy of
    // the Cover's card. Later steps call it again instead of keeping a card, since the layout
    // changes once the Story is made.
    const auto coverCard = [&]() -> std::optional<EditorialBoardLayout::Card> {
        board = view().findChild<EditorialPersistentBoard *>();
        if (!board || !board->isVisible())
            return std::nullopt;
        // Cards without a slot are on the board too, so the slot is checked before its title is
        // read.
        for (const EditorialBoardLayout::Card &card : board->canvas().layout().cards)
            if (card.slot && card.slot->title == QLatin1String("Cover"))
                return card;
        return std::nullopt;
    };
    // The order matters: coverCard() sets `board`, and the second half may use it only because &&
    // stops when no card was found.
    ASSERT_TRUE(waitUntil([&] { return coverCard() && board->canvas().isVisible(); }, kStandInFinishes));
    ASSERT_FALSE(coverCard()->story) << "the demo's Cover is open";
    EXPECT_EQ(coverCard()->subtitle(), QStringLiteral("Open slot"));

    // A painted card has no widget of its own to click, so the canvas is clicked at the middle of
    // the card's rectangle. A card at 40, 20 that is 200 wide and 100 high is clicked at 140, 70.
    const QPoint where = coverCard()->rect.center().toPoint();
    QTest::mouseClick(&board->canvas(), Qt::LeftButton, {}, where);
    EditorialNewStoryFormView *form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        SheetHost *shown = shownSheetUnder(stage->shell());
        form = shown ? qobject_cast<EditorialNewStoryFormView *>(shown->content()) : nullptr;
        return form != nullptr;
    })) << "the open slot opens the new-Story form";
    QTest::keyClicks(form->titleField(), QStringLiteral("Cover portrait"));
    // The button is waited for after the typing, because a click on it while disabled would do
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return form->createButton()->isEnabled(); }));
    form->createButton()->click();
    // The form goes; the new Story's sheet may open over the desk in its place.
    ASSERT_TRUE(waitUntil([&] {
        SheetHost *shown = shownSheetUnder(stage->shell());
        // Passes with no sheet at all or with a sheet that holds something else, so the test does
        // not depend on whether the new Story opens.
        return !shown || !qobject_cast<EditorialNewStoryFormView *>(shown->content());
    }, kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();

    ASSERT_TRUE(waitUntil([&] {
        // Reads the board again on each poll. The slot's card is the same by title, and it has a
        // Story once the desk has taken up the change.
        const std::optional<EditorialBoardLayout::Card> cover = coverCard();
        return cover && cover->story;
    }, kStandInFinishes)) << "the Cover still reads \"Open slot\"";
    EXPECT_EQ(coverCard()->title(), QStringLiteral("Cover portrait"));
    // The slot was checked above; this looks at the cards that have no slot, where a second card
    // for the same Story would show.
    for (const EditorialBoardLayout::Card &card : board->canvas().layout().cards)
        EXPECT_FALSE(!card.slot && card.story && card.story->title == QLatin1String("Cover portrait"))
            << "the Story is not also in Unassigned";
    screenshots(QStringLiteral("board-cover-filled"));
}

// A Story the operator makes has its team discussion and its commission at
// once, as the demo's Stories do: its sheet's strip says to commission it
// (not that its status is unavailable), its entry counts its notes, and the
// thread it opens takes a note (not "This conversation is unavailable.").
TEST_F(DeskShellTest, ANewStorysDiscussionOpensAndTakesANote)
{
    desk().showPage(QStringLiteral("By Story"));
    QApplication::processEvents();
    auto *header = view().findChild<EditorialDeskHeader *>();
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(waitUntil([&] { return header->addStoryButton()->isVisible() && header->addStoryButton()->isEnabled(); }));
    header->addStoryButton()->click();
    EditorialNewStoryFormView *form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        SheetHost *shown = shownSheetUnder(stage->shell());
        form = shown ? qobject_cast<EditorialNewStoryFormView *>(shown->content()) : nullptr;
        return form != nullptr;
    }));
    // The new Story is found again by this title, as the form gives the test no id. It must
    // therefore differ from the titles already on the desk.
    const QString title = QStringLiteral("Salt marsh at dawn");
    QTest::keyClicks(form->titleField(), title);
    ASSERT_TRUE(waitUntil([&] { return form->createButton()->isEnabled(); }));
    form->createButton()->click();
    std::optional<QUuid> made;
    ASSERT_TRUE(waitUntil([&] {
        // The data may be absent while the desk reads, so it is checked on each poll.
        if (desk().storyData())
            for (const EditorialStory &story : desk().storyData()->stories)
                if (story.title == title)
                    made = story.id;
        // Both must hold: the Story is in the desk's data and the form is gone. Going on while the
        // form is still up could leave it over the desk when the Story is opened.
        return made && !qobject_cast<EditorialNewStoryFormView *>(
                           shownSheetUnder(stage->shell()) ? shownSheetUnder(stage->shell())->content() : nullptr);
    }, kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();

    // Opened by its id, so that the rest does not depend on the desk having opened the new Story
    // by itself.
    desk().openStory(*made);
    QAbstractButton *symbol = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *strip = stage->shell().window()->findChild<QWidget *>(QStringLiteral("storyProgress"));
        // A strip that exists but is hidden counts as none, so the wait goes on until it is on
        // screen with a button in it.
        symbol = strip && strip->isVisible() ? strip->findChild<QAbstractButton *>() : nullptr;
        return symbol != nullptr;
    }, kStandInFinishes)) << "the new Story's sheet shows no production strip";
    // Only the end of the name is compared, which leaves what comes before the advice free to
    // change.
    EXPECT_TRUE(symbol->accessibleName().endsWith(QStringLiteral(". Commission this Story first.")))
        << symbol->accessibleName().toStdString();
    ContextDiscussionButton *entry = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The window can hold discussion buttons for other subjects, so the one for this Story is
        // picked by its subject's id.
        for (ContextDiscussionButton *shown : stage->shell().window()->findChildren<ContextDiscussionButton *>())
            if (shown->isVisible() && shown->subject().id == *made)
                entry = shown;
        // A count not yet read is empty, which is not the same as zero; the wait is for a count of
        // any size.
        return entry && entry->isEnabled() && entry->count().has_value();
    }, kStandInFinishes)) << "the new Story's entry reads no count";
    // Zero here means that the count was read and there are no notes.
    EXPECT_EQ(entry->count(), std::optional<qint64>(0));
    entry->click();
    // A missing popover is turned into a null thread, so the assertion below reports it instead of
    // a null pointer being followed.
    ContextDiscussionView *thread = entry->popover() ? entry->popover()->thread() : nullptr;
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        const ContextDiscussionState::Phase phase = thread->store().phase();
        // Ends on any phase past loading, so a thread that fails to open is reported by the next
        // assertion without waiting for the time to run out. A loaded thread counts only when its
        // input is ready too, since the typing below needs it.
        return phase != ContextDiscussionState::Phase::idle && phase != ContextDiscussionState::Phase::loading
               && (phase != ContextDiscussionState::Phase::loaded || thread->store().inputReady());
    }, kStandInFinishes));
    ASSERT_EQ(thread->store().phase(), ContextDiscussionState::Phase::loaded)
        << "not \"" << ContextDiscussionView::kUnavailableText << "\"";
    // Keys sent to a hidden or disabled composer would not become a note, so this is settled
    // before the typing.
    ASSERT_TRUE(thread->composer()->isVisible() && !thread->composer()->composerDisabled());
    QTest::keyClicks(thread->composer()->field(), QStringLiteral("Tide tables attached"));
    thread->composer()->sendButton()->click();
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<ContextPage> &page = thread->store().page();
        // Exactly one message is expected, as the thread started with none. The body is optional,
        // so it is compared with a filled optional, which a message without a body does not equal.
        return page && page->messages.size() == 1 && page->messages.first().body == std::optional<QString>(QStringLiteral("Tide tables attached"));
    }, kStandInFinishes)) << "the note was not posted";
    // The Story's sheet with its discussion entry in its band, in both looks.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-desk"));
    // Creates the missing folders on the way as well, so the first run on a clean directory can
    // write its images.
    QDir().mkpath(dir);
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        // Lets the widgets take the new colours before the window is grabbed; the picture could
        // otherwise still show the look before.
        QApplication::processEvents();
        const QString file = QStringLiteral("new-story-sheet-%1.png").arg(a == Appearance::Dark ? "dark" : "light");
        EXPECT_TRUE(saveScreenshot(entry->window()->grab(), QDir(dir).filePath(file))) << file.toStdString();
    }
    // The theme manager is shared beyond this test and the loop ends on light, so the mode is put
    // back to dark.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

// "Link Story" for a contributor: the desk's sheet with the relationship
// area's Story search in it.
TEST_F(DeskShellTest, LinkingAContributorToAStoryShowsTheStorySearch)
{
    // The workspace is dereferenced just below, so it must be there as well as the phase being
    // loaded.
    ASSERT_TRUE(waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().workspace(); },
                          std::chrono::seconds(8)));
    std::optional<EditorialEntry> entry;
    for (const EditorialEntry &e : desk().workspace()->entries) {
        // Keeps the first unarchived entry. Its Issue does not matter here.
        if (!e.archived && !entry)
            entry = e;
    }
    ASSERT_TRUE(entry);
    // As with "Develop", the entry is set before the sheet that needs it is asked for.
    view().viewState().update(view().viewState().developmentEntry, entry);
    view().viewState().setSheet(EditorialSheet::linkStory);
    QWidget *link = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        SheetHost *shown = shownSheetUnder(stage->shell());
        link = shown ? shown->content() : nullptr;
        // The content is matched by class name through the meta-object, which spares the test the
        // view's header.
        return link && link->inherits("orvo::ContributorStoryLinkView");
    }));
    bool search = false;
    // The picker may be at any depth in the content, so all descendants are looked through; one
    // match is enough.
    for (QWidget *child : link->findChildren<QWidget *>())
        search = search || child->inherits("orvo::EditorialStoryLinkPicker");
    EXPECT_TRUE(search) << "the Story search comes from the relationship area";
    // Closes the sheet again, so that the test does not end with it over the desk.
    view().viewState().dismissSheet();
}

} // namespace
} // namespace orvo::test
