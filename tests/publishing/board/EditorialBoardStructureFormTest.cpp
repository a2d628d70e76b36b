// The board structure sheet: what each request sends, when it may close,
// and its two faces rendered offscreen.
#include "publishing/board/EditorialBoardFixture.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/EditorialCreationSheet.h"
#include "publishing/board/EditorialBoardStructureForm.h"
#include "publishing/board/views/EditorialBoardStructureFormView.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace orvo::test {
namespace {

class EditorialBoardStructureFormTest : public EditorialBoardTest
{
protected:
    // The two chapter arguments differ: chapter looks up a whole chapter on the loaded board, as
    // renaming and removing need, while chapterId only notes the id of the column a new slot is
    // added from.
    EditorialBoardEditor editor(const char *kind, std::optional<QString> slot = std::nullopt,
                                std::optional<QString> chapter = std::nullopt, std::optional<QString> chapterId = std::nullopt)
    {
        EditorialBoardEditor made = EditorialBoardEditor::make(QString::fromLatin1(kind));
        if (slot)
            made.slot = slotOf(*slot);
        // A chapter that is not on the loaded board leaves made.chapter empty without failing the
        // test, so load first.
        if (chapter) {
            for (const EditorialBoardChapter &c : board().chapters())
                if (c.id == QUuid(*chapter))
                    made.chapter = c;
        }
        if (chapterId)
            made.chapterId = QUuid(*chapterId);
        return made;
    }
    // Sets one key of one row of Issue A's board on the stand-in.
    void changeRow(const char *list, int at, const char *key, const QJsonValue &value)
    {
        // Qt's JSON types are values, so each level read here is a copy: the row goes back into
        // the array, the array into the board and the board into the store, or the change is lost.
        // The row must exist, since replace() needs an index inside the array.
        QJsonObject b = data->boards.value(kDeskIssueA);
        QJsonArray rows = b.value(QLatin1String(list)).toArray();
        QJsonObject row = rows.at(at).toObject();
        row.insert(QLatin1String(key), value);
        rows.replace(at, row);
        b.insert(QLatin1String(list), rows);
        data->boards.insert(kDeskIssueA, b);
    }
    void archiveChapterTwo() { changeRow("chapters", 0, "archived", true); }
};

TEST_F(EditorialBoardStructureFormTest, EachRequestSendsItsOwnPayload)
{
    boardLoaded();
    struct Case
    {
        const char *name;
        EditorialBoardEditor editor;
        // Plays the operator's typing: it sets fields on the form before its action and payload
        // are read.
        std::function<void(EditorialBoardStructureForm &)> typed;
        const char *action;
        EditorialJSON::Object payload;
    };
    const auto id = [](const QString &text) { return EditorialJSON::string(text); };
    // A null id asks for a new row and a given id changes that row. Titles go out as typed, so "
    // Back  " keeps its spaces. A removal whose editor has no slot still names its action, with an
    // empty payload.
    const std::vector<Case> cases{
        {"add chapter", editor("chapter"), [](auto &f) { f.title = QStringLiteral("  Back  "); }, "board_chapter_save",
         {{"id", EditorialJSON::null()}, {"title", EditorialJSON::string("  Back  ")}}},
        {"rename chapter", editor("chapter", std::nullopt, kBoardChapterOne), [](auto &f) { f.title = QStringLiteral("Opening"); },
         "board_chapter_save", {{"id", id(kBoardChapterOne)}, {"title", EditorialJSON::string("Opening")}}},
        {"add slot from a column", editor("slot", std::nullopt, std::nullopt, kBoardChapterTwo),
         [](auto &f) { f.title = QStringLiteral("Essay"); }, "board_slot_save",
         {{"id", EditorialJSON::null()}, {"title", EditorialJSON::string("Essay")}, {"chapter_id", id(kBoardChapterTwo)},
          {"recurring", EditorialJSON::boolean(false)}}},
        {"edit slot out of its chapter", editor("slot", kBoardSlotCover),
         [](auto &f) {
             // Leaving the chapter has to reach the server as an explicit null chapter_id, not as
             // a missing key.
             f.chapter.reset();
             f.recurring = true;
         },
         "board_slot_save",
         {{"id", id(kBoardSlotCover)}, {"title", EditorialJSON::string("Cover")}, {"chapter_id", EditorialJSON::null()},
          {"recurring", EditorialJSON::boolean(true)}}},
        {"remove slot", editor("removeSlot", kBoardSlotCover), [](auto &) {}, "board_slot_remove", {{"id", id(kBoardSlotCover)}}},
        {"remove chapter", editor("removeChapter", std::nullopt, kBoardChapterTwo), [](auto &) {}, "board_chapter_remove",
         {{"id", id(kBoardChapterTwo)}}},
        {"remove without a slot", editor("removeSlot"), [](auto &) {}, "board_slot_remove", {}},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh form, so typing in one cannot leak into the next. Nothing is sent
        // in this loop.
        EditorialBoardStructureForm form(desk(), board(), c.editor);
        c.typed(form);
        EXPECT_EQ(form.action(), QString::fromLatin1(c.action)) << c.name;
        EXPECT_EQ(form.payload(), c.payload) << c.name;
    }

    // Sent, the change carries the board it was made on and shows after the re-read.
    EditorialBoardStructureForm adding(desk(), board(), editor("slot", std::nullopt, std::nullopt, kBoardChapterTwo));
    adding.title = QStringLiteral("Essay");
    EXPECT_TRUE(await(adding.save(), kStandInFinishes));
    const QJsonObject sent = operations().last().second;
    EXPECT_EQ(sent.value("issue_id").toString(), kDeskIssueA);
    // The revision travels keyed by issue id, which ties the change to the board the form was
    // opened on.
    EXPECT_EQ(sent.value("revisions").toObject(), (QJsonObject{{kDeskIssueA, kBoardRevision}}));
    // The fixture's board shows four slots, so the new one makes five, and it comes last.
    EXPECT_EQ(board().visibleSlots().size(), 5);
    EXPECT_EQ(board().visibleSlots().last().chapterId, QUuid(kBoardChapterTwo));
}

// The form does not edit a slot's format: a save that leaves the key out
// leaves the slot's format as it was.
TEST_F(EditorialBoardStructureFormTest, RenamingASlotKeepsItsFormat)
{
    const QString format = QStringLiteral("f0000000-0000-4000-8000-000000000001");
    // Goes in before the load, so that the form's slot already has a format that a careless save
    // could wipe.
    changeRow("slots", 0, "format_id", format);
    boardLoaded();

    EditorialBoardStructureForm form(desk(), board(), editor("slot", kBoardSlotCover));
    form.title = QStringLiteral("Front cover");
    ASSERT_TRUE(await(form.save(), kStandInFinishes));
    // The key must be absent altogether: a null would be a value of its own, as it is for
    // chapter_id.
    EXPECT_FALSE(operations().last().second.contains("format_id"));
    const EditorialBoardSlot saved = slotOf(kBoardSlotCover);
    EXPECT_EQ(saved.title, QStringLiteral("Front cover"));
    EXPECT_EQ(saved.formatId, QUuid(format));
}

TEST_F(EditorialBoardStructureFormTest, ASlotOfAHiddenChapterStartsWithoutOne)
{
    archiveChapterTwo();
    boardLoaded();
    EditorialBoardStructureForm form(desk(), board(), editor("slot", kBoardSlotFeature));
    EXPECT_FALSE(form.chapter);
    // Dropping the hidden chapter at the start does not count as an edit, otherwise an untouched
    // form would ask before closing.
    EXPECT_FALSE(form.hasChanges());
    // A save from this form would therefore take the slot out of the hidden chapter.
    EXPECT_EQ(form.payload().value("chapter_id"), EditorialJSON::null());
}

TEST_F(EditorialBoardStructureFormTest, ClosingAsksOnlyAfterARealChangeAndNeverWhileAChangeIsOpen)
{
    boardLoaded();
    EditorialBoardStructureForm form(desk(), board(), editor("slot", kBoardSlotCover));
    using Answer = EditorialBoardStructureForm::CloseAnswer;
    EXPECT_EQ(form.closeRequest(), Answer::close);
    form.title = QStringLiteral("Cover story");
    EXPECT_EQ(form.closeRequest(), Answer::askDiscard);
    // Typing the old title back makes the form clean again: it compares values and does not
    // remember that a field was touched.
    form.title = QStringLiteral("Cover");
    EXPECT_EQ(form.closeRequest(), Answer::close);
    // A title of nothing but spaces counts as blank for saving, although spaces around real text
    // are kept.
    form.title = QStringLiteral("   ");
    EXPECT_FALSE(form.canSave());
    form.title = QStringLiteral("Cover story");
    EXPECT_TRUE(form.canSave());

    // Has to be armed before save() starts, so that the request is held and the form can be
    // examined in mid-save.
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
    QCoro::Task<bool> saving = form.save();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(form.closeRequest(), Answer::ignored);
    EXPECT_FALSE(form.canSave());
    // The save cannot finish while its request is held, so the release comes before the await.
    standIn.releaseSuspended();
    EXPECT_TRUE(await(std::move(saving), kStandInFinishes));
}

TEST_F(EditorialBoardStructureFormTest, TheSheetShowsItsFacesAndClosesOnAConfirmedSave)
{
    boardLoaded();
    int closed = 0;
    EditorialBoardStructureFormView edit(desk(), board(), editor("slot", kBoardSlotCover), [&] { ++closed; });
    edit.resize(460, 480);
    edit.show();
    EXPECT_EQ(edit.titleField()->text(), QStringLiteral("Cover"));
    EXPECT_EQ(edit.chapterField()->value(), QStringLiteral("FRONT"));
    EXPECT_EQ(edit.chapterChoices()->actions().size(), 3);
    edit.titleField()->clear();
    // These two spaces stay in the field, so the next insert makes "  Cover story", the title that
    // is saved and later quoted by the removal sheet.
    edit.titleField()->insert(QStringLiteral("  "));
    EXPECT_FALSE(edit.saveButton()->isEnabled());
    edit.titleField()->insert(QStringLiteral("Cover story"));
    EXPECT_TRUE(edit.saveButton()->isEnabled());
    edit.cancelButton()->click();
    EXPECT_TRUE(edit.discardConfirmation()->isPresented());
    // With unsaved text, cancelling raises the confirmation and leaves the close callback
    // uncalled.
    EXPECT_EQ(closed, 0);
    // Puts the question away and keeps the edit, so the same sheet can be photographed and saved.
    edit.discardConfirmation()->setPresented(false);
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/board"));
    QDir().mkpath(dir);
    EXPECT_TRUE(orvo::test::saveScreenshot(edit.grab().toImage(), QDir(dir).filePath(QStringLiteral("structure-slot.png"))));
    edit.saveButton()->click();
    // The click only starts the save. The callback runs once it is confirmed, which is why closed
    // is still 0 until then.
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kStandInFinishes));
    EXPECT_EQ(operations().last().second.value("title").toString(), QStringLiteral("  Cover story"));

    // Made after the save, so the slot it copies already has the new title.
    EditorialBoardStructureFormView removal(desk(), board(), editor("removeSlot", kBoardSlotCover), [&] { ++closed; });
    ASSERT_TRUE(removal.removalSheet());
    EXPECT_EQ(removal.removalSheet()->questionLabel()->text(),
              QStringLiteral("Remove \u201c  Cover story\u201d from this issue\u2019s board?"));
    EXPECT_EQ(removal.removalSheet()->consequenceLabel()->text(),
              QStringLiteral("\u201cCoast\u201d moves to Unassigned in this issue."));
    // The loose slot holds no Story, so the sheet has nothing to send to Unassigned and words the
    // consequence differently.
    EditorialBoardStructureFormView empty(desk(), board(), editor("removeSlot", kBoardSlotLoose), [&] { ++closed; });
    EXPECT_EQ(empty.removalSheet()->consequenceLabel()->text(), QStringLiteral("This open position comes off the issue board."));
}

} // namespace
} // namespace orvo::test
