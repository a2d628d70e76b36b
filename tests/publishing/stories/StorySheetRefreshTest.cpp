// The Story sheet under the desk's reads while the operator edits its title
// or brief: the refresh table's row, and what the edit keeps across a read
// that builds the head again.
#include "publishing/stories/StorySheetFixture.h"

#include "publishing/screens/story-sheet/StorySheetView.h"
#include "support/ScreenRefresh.h"
#include "design/controls/OrvoFilterMenu.h"
#include "editorial/EditorialJSON.h"
#include "platform/json/UuidText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace orvo::test {
namespace {

class StorySheetRefreshTest : public StorySheetTest
{
protected:
    // The window is activated because the tests check keyboard focus and type into fields, and
    // events are run once so that the view is laid out before anything is looked up. A second call
    // replaces the view, which ends every reference to the first.
    EditorialStorySheetView &show()
    {
        open();
        view = std::make_unique<EditorialStorySheetView>(*sheet, StorySheetItemMaker());
        view->resize(1160, 840);
        view->show();
        QApplication::setActiveWindow(view.get());
        QCoreApplication::processEvents();
        return *view;
    }
    // Gives null when no child has both this name and this type. Look a widget up again after a
    // read instead of keeping the pointer, since a rebuilt head brings new widgets under the same
    // names.
    template <typename T = QWidget>
    T *part(const QString &name) const
    {
        return view->findChild<T *>(name);
    }
    // Opens the inline edit of the title ("Coast") or the brief.
    template <typename Edit>
    Edit *beginEdit(const QString &button)
    {
        // The button that shows the value also opens its edit. Both edits carry the name
        // storyEditField, so the template type tells them apart: QLineEdit for the title,
        // QPlainTextEdit for the brief.
        auto *opener = part<QAbstractButton>(button);
        EXPECT_NE(opener, nullptr) << button.toStdString();
        if (!opener)
            return nullptr;
        opener->click();
        QCoreApplication::processEvents();
        auto *edit = part<Edit>(QStringLiteral("storyEditField"));
        EXPECT_NE(edit, nullptr);
        // Focus given for another reason than Tab or a shortcut does not make a QLineEdit select
        // its whole text, so the caret and selection stay for the caller to set.
        if (edit)
            edit->setFocus(Qt::OtherFocusReason);
        return edit;
    }
    void changeStory(int index, const char *field, const QString &value)
    {
        data->stories[index].insert(QString::fromLatin1(field), value);
        load(true);
    }
    // The operator's own save of this Story as the sheet sends it: out
    // through the desk (journalled, pending, writing) and answered.
    void savedThroughTheDesk(const char *field, const QString &value)
    {
        const std::optional<EditorialStory> story = sheet->currentStory();
        ASSERT_TRUE(story);
        const EditorialJSON::Object payload{{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(story->id))},
                                            {QStringLiteral("revision"), EditorialJSON::number(story->revision)},
                                            {QString::fromLatin1(field), EditorialJSON::string(value)}};
        bool wrote = false;
        // writing() is over again by the time the mutation has been answered, so it is sampled at
        // each change signal and wrote stays true once it has been seen.
        const QMetaObject::Connection watch =
            QObject::connect(&desk(), &WorkspaceStore::changed, [&] { wrote = wrote || desk().writing(); });
        const bool saved = await(desk().mutate(QStringLiteral("story_edit"), payload), kStandInFinishes);
        // The lambda holds wrote by reference, so the connection has to end before the ASSERT
        // below can return from this function.
        QObject::disconnect(watch);
        ASSERT_TRUE(saved) << desk().notice().value_or(QString()).toStdString();
        EXPECT_TRUE(wrote) << "the save went out while the sheet was shown";
    }
    // A missing button reads as an empty text, so a check against a real brief fails instead of
    // dereferencing null.
    QString shownConcept() const
    {
        auto *brief = part<QAbstractButton>(QStringLiteral("storyConcept"));
        return brief ? brief->text() : QString();
    }

    // Being a member of the derived class, the view is destroyed before the members of the base
    // fixture, and it was built on *sheet.
    std::unique_ptr<EditorialStorySheetView> view;
};

TEST_F(StorySheetRefreshTest, TheTitleEditIsARowOfTheRefreshTable)
{
    loaded();
    // The entries go by position: the name, how to show the screen, the work to begin, a read with
    // nothing changed, a read that changes another Story, the operator's own save, and then one
    // check for each of those two changes.
    runScreenRefreshRow({
        "Story sheet, title edit",
        [&]() -> QWidget * { return &show(); },
        [&](QWidget &) {
            auto *field = beginEdit<QLineEdit>(QStringLiteral("storyTitle"));
            // Start 1 and length 2 mark "oa" in "Coast", a selection that neither a fresh field
            // nor one with everything selected would have.
            if (field)
                field->setSelection(1, 2);
            return ScreenWork{field, nullptr, nullptr, {}};
        },
        [&] { load(true); },
        [&] { changeStory(1, "title", QStringLiteral("Dunes at dawn")); },
        // This Story's brief, changed by the operator's own write, shows
        // under the title edit.
        [&] { savedThroughTheDesk("concept", QStringLiteral("Tides and light")); },
        [&](QWidget &) { return storiesTitled(data->stories, QStringLiteral("Dunes at dawn")) == 1; },
        [&](QWidget &) { return shownConcept() == QStringLiteral("Tides and light"); },
    });
}

TEST_F(StorySheetRefreshTest, TheBriefEditIsARowOfTheRefreshTable)
{
    // Set before the first read, so that the brief already has text in which a selection can be
    // made.
    data->stories[0].insert(QStringLiteral("concept"), QStringLiteral("Shore light"));
    loaded();
    // Here the brief is the field being edited, so the operator's own save changes the title
    // instead, and the last check reads the title's button.
    runScreenRefreshRow({
        "Story sheet, brief edit",
        [&]() -> QWidget * { return &show(); },
        [&](QWidget &) {
            auto *editor = beginEdit<QPlainTextEdit>(QStringLiteral("storyConcept"));
            if (editor) {
                // textCursor() returns a copy, so the selection counts only once it is set back on
                // the editor. Positions 2 to 5 of "Shore light" mark "ore".
                QTextCursor cursor = editor->textCursor();
                cursor.setPosition(2);
                cursor.setPosition(5, QTextCursor::KeepAnchor);
                editor->setTextCursor(cursor);
            }
            return ScreenWork{editor, nullptr, nullptr, {}};
        },
        [&] { load(true); },
        [&] { changeStory(1, "title", QStringLiteral("Dunes at dawn")); },
        [&] { savedThroughTheDesk("title", QStringLiteral("Coastline")); },
        [&](QWidget &) { return storiesTitled(data->stories, QStringLiteral("Dunes at dawn")) == 1; },
        [&](QWidget &) {
            auto *title = part<QAbstractButton>(QStringLiteral("storyTitle"));
            return title && title->text() == QStringLiteral("Coastline");
        },
    });
}

// A menu open in the body while the operator's own save of this Story goes
// out and comes back: its start and end turn the body's controls off and on
// where they are.
TEST_F(StorySheetRefreshTest, AMenuOpenInTheBodyIsARowOfTheRefreshTable)
{
    loaded();
    runScreenRefreshRow({
        "Story sheet, a menu open in the body",
        [&]() -> QWidget * {
            EditorialStorySheetView &shown = show();
            // The candidateRole menu is looked up by name below, so its page has to be the one
            // shown before the work begins.
            sheet->showPage(QStringLiteral("Team"));
            QCoreApplication::processEvents();
            return &shown;
        },
        [&](QWidget &) {
            auto *role = part<OrvoFilterMenu>(QStringLiteral("candidateRole"));
            EXPECT_NE(role, nullptr);
            if (!role)
                return ScreenWork{};
            // The open menu goes in the second place and the first, used for the text field in the
            // other rows, stays null.
            return ScreenWork{nullptr, openMenuOnItem(*role->menu(), *role, 1), nullptr, {}};
        },
        [&] { load(true); },
        [&] { changeStory(1, "title", QStringLiteral("Dunes at dawn")); },
        [&] { savedThroughTheDesk("concept", QStringLiteral("Tides and light")); },
        [&](QWidget &) { return storiesTitled(data->stories, QStringLiteral("Dunes at dawn")) == 1; },
        [&](QWidget &) { return shownConcept() == QStringLiteral("Tides and light"); },
    });
}

// A save of the title goes out and comes back (the sheet built again while
// it is out) without the sheet jumping back to its top.
TEST_F(StorySheetRefreshTest, ASaveOfTheTitleKeepsWhereTheSheetIsScrolled)
{
    loaded();
    EditorialStorySheetView &shown = show();
    // At 320 pixels high the content no longer fits, which gives the scroll bar a range to keep a
    // position in.
    shown.resize(1160, 320);
    QCoreApplication::processEvents();
    auto *field = beginEdit<QLineEdit>(QStringLiteral("storyTitle"));
    ASSERT_NE(field, nullptr);
    // Moves the caret to the end without marking, so the typed text is appended to "Coast" and
    // replaces nothing.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral(" at dusk"));
    QCoreApplication::processEvents();
    auto *scroll = part<QScrollArea>(QStringLiteral("storyScroll"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the sheet scrolls";
    // Half way down, a jump to the top and a jump to the bottom both show up as a different value.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    const int scrolled = scroll->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    await(sheet->commitEdit(), kStandInFinishes);
    ASSERT_FALSE(sheet->editing()) << desk().notice().value_or(QString()).toStdString();
    QCoreApplication::processEvents();
    // Objects given to deleteLater() can outlive processEvents(), and a lookup by name could then
    // still find a widget that is on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *title = part<QAbstractButton>(QStringLiteral("storyTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Coast at dusk"));
    // Looked up again because the earlier pointer may belong to a scroll area that the save
    // replaced.
    scroll = part<QScrollArea>(QStringLiteral("storyScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
}

// Typing goes on where the caret was, and undo still knows what was typed,
// whether the read that came between changed another Story or this one.
TEST_F(StorySheetRefreshTest, TypingGoesOnAtTheCaretAcrossADeskRead)
{
    loaded();
    show();
    const struct
    {
        const char *name;
        int story;
        const char *field;
        QString value;
    } reads[] = {
        {"another Story changed", 1, "title", QStringLiteral("Dunes at dawn")},
        {"this Story's brief changed", 0, "concept", QStringLiteral("Tides and light")},
    };
    for (const auto &read : reads) {
        SCOPED_TRACE(read.name);
        // A QPointer turns null when its widget is destroyed, which is how the check after the
        // read notices a rebuilt field.
        QPointer<QLineEdit> field = beginEdit<QLineEdit>(QStringLiteral("storyTitle"));
        ASSERT_NE(field, nullptr);
        // The caret stands after "Co", so "XY" gives "CoXYast". A "Z" typed after the read gives
        // "CoXYZast" only if the caret still stands at 4.
        field->setCursorPosition(2);
        QTest::keyClicks(field, QStringLiteral("XY"));
        changeStory(read.story, read.field, read.value);
        ASSERT_NE(field, nullptr) << "the edit was rebuilt";
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("Z"));
        EXPECT_EQ(field->text(), QStringLiteral("CoXYZast"));
        EXPECT_EQ(sheet->text(), QStringLiteral("CoXYZast"));
        ASSERT_TRUE(field->isUndoAvailable()) << "the undo history stays";
        // A line edit may join several typed letters into one undo step, so this goes back until
        // nothing is left instead of counting steps.
        while (field->isUndoAvailable())
            field->undo();
        EXPECT_EQ(field->text(), QStringLiteral("Coast")) << "undo goes back over what was typed before the read";
        // Drops the edit with nothing saved, so the next pass starts again from "Coast".
        sheet->clearEditing();
        QCoreApplication::processEvents();
        ASSERT_FALSE(sheet->editing());
    }
}

} // namespace
} // namespace orvo::test
