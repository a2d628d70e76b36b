// The board's writes in the fault matrix (see support/WriteFaultMatrix.h):
// arrangement, undo and structure changes, each one desk operation, each
// confirmed by what the board reads back.
#include "publishing/board/EditorialBoardFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/board/EditorialBoardNewIssueForm.h"
#include "publishing/board/EditorialBoardStructureForm.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <algorithm>
#include <memory>

namespace orvo::test {
namespace {

// Drives the board's writes through a shared fault runner: each entry of the row table packs one
// write into a WriteFaultRow of callbacks, and the single parameterised test hands the chosen row
// and fault to runWriteFaultRow. A row's prepare loads the board and clears `confirmed`; its start
// awaits one write and sets `confirmed` from the call's answer, from the board as read afterwards,
// or from both. The shown and retried steps then pass that flag on with the desk. Rows for
// structure changes need prepare to run before start, because prepare builds the form that start
// saves.
class EditorialBoardWriteFaultTest : public EditorialBoardTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<EditorialBoardWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    QCoro::Task<void> retried(std::function<QCoro::Task<void>()> again)
    {
        return retriedDeskWrite(desk(), confirmed, std::move(again));
    }

    // The operator places "Tide" into the empty feature slot of the board as it is now.
    QCoro::Task<void> placeTide()
    {
        // Each call builds a new decision with its own id and the revision the board holds at that
        // moment. A repeated start is therefore another placement and not the earlier one sent
        // again.
        EditorialBoardDecision decision;
        decision.id = QUuid::createUuid();
        decision.story = storyOf(kBoardStoryTide);
        decision.slot = slotOf(kBoardSlotFeature);
        // With no board loaded there is no revision to quote, and -1 goes in its place.
        decision.revision = board().record() ? board().record()->revision : -1;
        QCoro::Task<bool> placing = board().place(decision, QStringLiteral("place"), false);
        confirmed = co_await std::move(placing);
    }
    QCoro::Task<void> coverTide()
    {
        QCoro::Task<void> toggling = board().toggleCover(storyOf(kBoardStoryTide));
        co_await std::move(toggling);
        // toggleCover hands back no result, so the outcome is read from state: nothing pending, no
        // notice, and "Tide" now the cover. The Story is looked up again after the wait, because
        // the one passed in describes the board before the change.
        confirmed = !desk().pending() && !desk().notice() && storyOf(kBoardStoryTide).isCover == true;
    }
    // The loose slot moved before the cover slot of the first chapter.
    QCoro::Task<void> moveLooseSlot()
    {
        QCoro::Task<void> moving =
            board().moveSlot(QUuid(kBoardSlotLoose), QUuid(kBoardChapterOne), QUuid(kBoardSlotCover));
        co_await std::move(moving);
        // The slot's id together with its new chapter confirms the move; the slot starts out
        // loose, so finding it under the first chapter means that the change was read back.
        confirmed = boardShows([](const EditorialBoardSlot &slot) {
            return slot.id == QUuid(kBoardSlotLoose) && slot.chapterId == QUuid(kBoardChapterOne);
        });
    }
    // The chapters swapped: "Features" before "Front".
    QCoro::Task<void> reorderChapters()
    {
        QCoro::Task<void> reordering =
            board().reorder(QStringLiteral("chapters"), {QUuid(kBoardChapterTwo), QUuid(kBoardChapterOne)}, std::nullopt);
        co_await std::move(reordering);
        const QList<EditorialBoardChapter> shown = board().chapters();
        // The size is tested before at(0) and at(1), which need both entries to exist. Both ids
        // are compared, so the old order or a missing chapter leaves the write unconfirmed.
        confirmed = settledWithoutNotice() && shown.size() == 2 && shown.at(0).id == QUuid(kBoardChapterTwo)
                    && shown.at(1).id == QUuid(kBoardChapterOne);
    }
    // "Coast" taken out of the cover slot.
    QCoro::Task<void> unassignCoast()
    {
        QCoro::Task<void> unassigning = board().unassign(storyOf(kDeskStory));
        co_await std::move(unassigning);
        const std::optional<EditorialBoardAssignment> placed = board().assignment(QUuid(kDeskStory));
        // The assignment must still be listed, with its slot empty. A Story that had vanished from
        // the board altogether would not count as taken out of its slot.
        confirmed = settledWithoutNotice() && placed && !placed->slotId;
    }
    // The board offers to undo a placement of "Tide" into the feature slot.
    void offerUndo()
    {
        QJsonObject b = data->boards.value(kDeskIssueA);
        QJsonArray before = b.value("assignments").toArray();
        before.append(QJsonObject{{"id", kBoardStoryTide}, {"issue_id", kDeskIssueA}, {"is_cover", false},
                                  {"slot_id", kBoardSlotFeature}, {"position", 3}});
        // The placed entry was appended at the end, so index 1 still points at the old one.
        // Without this removal "Tide" would stand in the undo list twice, once unassigned and once
        // in the feature slot.
        before.removeAt(1); // Tide's unassigned entry
        b.insert("undo_assignments", before);
        // The expiry lies far ahead so that the offer is still open whenever the test runs.
        b.insert("undo", QJsonObject{{"operation_id", "0d000000-0000-4000-8000-0000000000f1"},
                                     {"expires_at", "2099-01-01T00:00:00.000Z"}});
        data->boards.insert(kDeskIssueA, b);
    }
    QCoro::Task<void> undoArrangement()
    {
        QCoro::Task<void> undoing = board().undo();
        co_await std::move(undoing);
        const std::optional<EditorialBoardAssignment> placed = board().assignment(QUuid(kBoardStoryTide));
        // The order of the tests matters: settledWithoutNotice() makes sure that there is a record
        // before `undo` is read through it. The offer must be gone and "Tide" must sit in the
        // feature slot, so one without the other does not confirm the undo.
        confirmed = settledWithoutNotice() && !board().record()->undo && placed
                    && placed->slotId == QUuid(kBoardSlotFeature);
    }
    // The board structure sheet for one request, as the operator left it.
    void openStructure(const char *kind)
    {
        // The slot and chapter are looked up on the loaded board, so this has to follow
        // boardLoaded(). A lookup made earlier could leave the editor without its chapter.
        EditorialBoardEditor editor = EditorialBoardEditor::make(QString::fromLatin1(kind));
        if (editor.kind == QLatin1String("removeSlot"))
            editor.slot = slotOf(kBoardSlotLoose);
        for (const EditorialBoardChapter &chapter : board().chapters()) {
            // Saving works on the first chapter; the other kinds get the second one, "Features",
            // which is also the chapter the colleague renames.
            if (chapter.id == QUuid(editor.kind == QLatin1String("chapter") ? kBoardChapterOne : kBoardChapterTwo))
                editor.chapter = chapter;
        }
        // The form is kept in the fixture and not in the coroutine, so a second start saves the
        // same form with the same typed title.
        structure = std::make_unique<EditorialBoardStructureForm>(desk(), board(), editor);
        if (editor.kind == QLatin1String("chapter"))
            structure->title = QStringLiteral("Fault Row Chapter");
    }
    QCoro::Task<void> saveStructure(std::function<bool()> readBack)
    {
        QCoro::Task<bool> saving = structure->save();
        // Evaluated left to right: the save is awaited first, then the desk and board must be
        // settled, and only then is `readBack` asked. `readBack` is taken by value, so the
        // coroutine keeps its own copy while it is suspended.
        confirmed = co_await std::move(saving) && settledWithoutNotice() && readBack();
    }
    std::function<void()> structurePrepared(const char *kind)
    {
        // `kind` is captured as a bare pointer and read when the row is prepared, so callers must
        // pass text that lasts, such as a string literal.
        return [this, kind] {
            boardLoaded();
            confirmed = false;
            openStructure(kind);
        };
    }
    // An empty title matches whatever title the chapter has. RemoveChapter relies on this to ask
    // for the id alone, so that a renamed chapter still counts as being there.
    bool chapterShown(const QString &id, const QString &title)
    {
        const QList<EditorialBoardChapter> shown = board().chapters();
        return std::any_of(shown.begin(), shown.end(), [&](const EditorialBoardChapter &c) {
            return c.id == QUuid(id) && (title.isEmpty() || c.title == title);
        });
    }
    // The record is part of the test because callers go on to read through it; while the board has
    // none, nothing is confirmed.
    bool settledWithoutNotice() { return !desk().pending() && !desk().notice() && board().record(); }
    // Confirmed when the board as read back holds a slot like this.
    bool boardShows(const std::function<bool(const EditorialBoardSlot &)> &like)
    {
        if (!settledWithoutNotice())
            return false;
        const QList<EditorialBoardSlot> &boardSlots = board().record()->slotList;
        return std::any_of(boardSlots.begin(), boardSlots.end(), like);
    }
    // A new Issue typed by the operator, from no template.
    QCoro::Task<void> createIssue()
    {
        // The form is made on the first attempt and reused by later ones, so a retry starts from
        // the name typed before. The source is loaded again each time, ahead of create().
        if (!newIssue) {
            newIssue = std::make_unique<EditorialBoardNewIssueForm>(desk());
            newIssue->setName(QStringLiteral("Fault Row Issue"));
        }
        QCoro::Task<void> reading = newIssue->loadSource();
        co_await std::move(reading);
        QCoro::Task<bool> creating = newIssue->create();
        confirmed = co_await std::move(creating);
    }
    int issuesMade() const
    {
        return int(std::count_if(data->issues.begin(), data->issues.end(), [](const QJsonObject &issue) {
            return issue.value("name").toString() == QLatin1String("Fault Row Issue");
        }));
    }
    // A slot added to the first chapter.
    QCoro::Task<void> addSlot()
    {
        EditorialBoardEditor editor = EditorialBoardEditor::make(QStringLiteral("slot"));
        editor.chapterId = QUuid(kBoardChapterOne);
        // The form lives in the coroutine's frame, which outlasts the suspended save. Each start
        // makes another form, unlike the structure rows, whose form is kept between attempts.
        EditorialBoardStructureForm form(desk(), board(), editor);
        form.title = QStringLiteral("Fault Row Slot");
        QCoro::Task<bool> saving = form.save();
        confirmed = co_await std::move(saving);
    }
    int slotsMade() const
    {
        int count = 0;
        // Looks for the typed title among the stored slots of Issue A, so a slot added twice is
        // counted twice.
        for (const QJsonValue &slot : data->boards.value(kDeskIssueA).value("slots").toArray())
            count += slot.toObject().value("title").toString() == QLatin1String("Fault Row Slot");
        return count;
    }
    int applied(const char *action) const
    {
        int count = 0;
        for (const QJsonObject &asked : data->asked)
            count += asked.value("action").toString() == QLatin1String(action);
        return count;
    }
    // Another operator renames the "Features" chapter of Issue A's board:
    // the board a revision on.
    void colleagueRenamesChapter()
    {
        QJsonObject b = data->boards.value(kDeskIssueA);
        QJsonArray chapters = b.value("chapters").toArray();
        for (qsizetype i = 0; i < chapters.size(); ++i) {
            QJsonObject chapter = chapters.at(i).toObject();
            if (chapter.value("id").toString() == kBoardChapterTwo) {
                chapter.insert("title", QStringLiteral("Features (colleague)"));
                chapters.replace(i, chapter);
            }
        }
        b.insert("chapters", chapters);
        // Raising the revision makes a decision taken on the loaded board out of date: one that
        // read revision 4 would now meet 5.
        b.insert("revision", b.value("revision").toInteger() + 1);
        data->boards.insert(kDeskIssueA, b);
    }
    // The chapter as the colleague named it (a chapter the write removed
    // takes the name along).
    QString colleaguesChapterLost()
    {
        // The stored chapters come first, then those on screen. A title overwritten in the data is
        // thus told apart from one that is stored but not shown, and the returned text says which.
        for (const QJsonValue &value : data->boards.value(kDeskIssueA).value("chapters").toArray()) {
            const QJsonObject chapter = value.toObject();
            if (chapter.value("id").toString() == kBoardChapterTwo && chapter.value("title") != QStringLiteral("Features (colleague)"))
                return QStringLiteral("the colleague's title of the chapter: ") + chapter.value("title").toString();
        }
        // And the board shows it.
        for (const EditorialBoardChapter &chapter : board().chapters()) {
            if (chapter.id.toString(QUuid::WithoutBraces).compare(kBoardChapterTwo, Qt::CaseInsensitive) == 0
                && chapter.title != u"Features (colleague)")
                return QStringLiteral("the colleague's title of the chapter, shown as ") + chapter.title;
        }
        // An empty text means that nothing of the colleague's was lost.
        return {};
    }
    // The board's own notice is tested ahead of the desk, since shownDeskWrite is handed just the
    // desk and `confirmed` and so could not report it.
    ShownOutcome shown()
    {
        // The board's own refusal of a stale placement counts as a failure shown.
        if (board().notice() == EditorialBoardState::arrangementChangedNotice())
            return ShownOutcome::failure(*board().notice());
        return shownDeskWrite(desk(), confirmed);
    }

    // Supplies what the writes share; a table entry then replaces the callbacks that differ for
    // it. `action` is kept as a pointer inside a callback, so it must be a string literal or live
    // as long.
    WriteFaultRow row(std::function<QCoro::Task<void>()> start, const char *action)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
        made.prepare = [this] {
            boardLoaded();
            confirmed = false;
        };
        made.start = start;
        // A retry is given the same start, so the write runs again from its beginning and sets
        // `confirmed` anew.
        made.retry = [this, start] { return retried(start); };
        made.applied = [this, action] { return applied(action); };
        made.shown = [this] { return shown(); };
        made.takesNextWrite = [this] { return board().canWrite(); };
        made.anotherChange = [this] { colleagueRenamesChapter(); };
        made.anotherChangeLost = [this] { return colleaguesChapterLost(); };
        return made;
    }

    bool confirmed = false;
    std::unique_ptr<EditorialBoardNewIssueForm> newIssue;
    std::unique_ptr<EditorialBoardStructureForm> structure;
};

using T = EditorialBoardWriteFaultTest;

const std::vector<WriteFaultRowEntry<T>> &EditorialBoardWriteFaultTest::rows()
{
    // Built on the first call and kept, so the case list, the case names and the test body index
    // the same entries. No fixture exists while cases are being listed, which is why each entry is
    // a function that takes one later. The start lambdas are plain functions returning a member
    // coroutine's task, so nothing suspended depends on their captures.
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"Place", [](T &t) { return t.row([&t] { return t.placeTide(); }, "board_place"); }},
        {"Cover", [](T &t) { return t.row([&t] { return t.coverTide(); }, "board_cover"); }},
        {"MoveSlot", [](T &t) { return t.row([&t] { return t.moveLooseSlot(); }, "board_move_slot"); }},
        {"NewIssue",
         [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.createIssue(); }, "board_snapshot");
             // Counts Issues made in place of requests with this action, so a repeat that creates
             // nothing leaves the count as it was.
             made.applied = [&t] { return t.issuesMade(); };
             made.typed = [&t] { return t.newIssue ? t.newIssue->name() : QString(); };
             made.typedText = QStringLiteral("Fault Row Issue");
             return made;
         }},
        {"AddSlot",
         [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.addSlot(); }, "board_slot_save");
             made.applied = [&t] { return t.slotsMade(); };
             return made;
         }},
        {"Reorder", [](T &t) { return t.row([&t] { return t.reorderChapters(); }, "board_reorder"); }},
        {"Unassign", [](T &t) { return t.row([&t] { return t.unassignCoast(); }, "board_unassign"); }},
        {"Undo",
         [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.undoArrangement(); }, "board_undo");
             // The offer is put into the data before the board is loaded; the other way round the
             // board would have no undo to act on.
             made.prepare = [&t] {
                 t.offerUndo();
                 t.boardLoaded();
                 t.confirmed = false;
             };
             return made;
         }},
        {"RemoveSlot",
         [](T &t) {
             WriteFaultRow made = t.row(
                 [&t] {
                     return t.saveStructure([&t] {
                         const QList<EditorialBoardSlot> shown = t.board().visibleSlots();
                         // none_of is also true of an empty list. That cannot pass for an unloaded
                         // board, since saveStructure has already required a record.
                         return std::none_of(shown.begin(), shown.end(), [](const EditorialBoardSlot &slot) {
                             return slot.id == QUuid(kBoardSlotLoose);
                         });
                     });
                 },
                 "board_slot_remove");
             made.prepare = t.structurePrepared("removeSlot");
             return made;
         }},
        {"SaveChapter",
         [](T &t) {
             WriteFaultRow made = t.row(
                 [&t] { return t.saveStructure([&t] { return t.chapterShown(kBoardChapterOne, QStringLiteral("Fault Row Chapter")); }); },
                 "board_chapter_save");
             made.prepare = t.structurePrepared("chapter");
             // Read from the kept form each time it is asked, so it gives the title as it stands
             // after a failed write; with no form yet it is empty.
             made.typed = [&t] { return t.structure ? t.structure->title : QString(); };
             made.typedText = QStringLiteral("Fault Row Chapter");
             return made;
         }},
        {"RemoveChapter",
         [](T &t) {
             WriteFaultRow made = t.row(
                 [&t] { return t.saveStructure([&t] { return !t.chapterShown(kBoardChapterTwo, {}); }); },
                 "board_chapter_remove");
             made.prepare = t.structurePrepared("removeChapter");
             return made;
         }},
    };
    return table;
}

TEST_P(EditorialBoardWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    // `row` is a position in rows(), and at() throws if it is out of range. The entry is bound to
    // this test's own fixture here.
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(EditorialBoard, EditorialBoardWriteFaultTest, writeFaultCases(EditorialBoardWriteFaultTest::rows()),
                         writeFaultCaseName(EditorialBoardWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
