// The board's writes in the fault matrix (see support/WriteFaultMatrix.h):
// a placement and a cover change, each one desk operation.
#include "publishing/board/EditorialBoardFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/board/EditorialBoardNewIssueForm.h"
#include "publishing/board/EditorialBoardStructureForm.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

namespace orvo::test {
namespace {

class EditorialBoardWriteFaultTest : public EditorialBoardTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<EditorialBoardWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network()}; }

    QCoro::Task<void> retried(std::function<QCoro::Task<void>()> again)
    {
        return retriedDeskWrite(desk(), confirmed, std::move(again));
    }

    // The operator places "Tide" into the empty feature slot of the board as it is now.
    QCoro::Task<void> placeTide()
    {
        EditorialBoardDecision decision;
        decision.id = QUuid::createUuid();
        decision.story = storyOf(kBoardStoryTide);
        decision.slot = slotOf(kBoardSlotFeature);
        decision.revision = board().record() ? board().record()->revision : -1;
        QCoro::Task<bool> placing = board().place(decision, QStringLiteral("place"), false);
        confirmed = co_await std::move(placing);
    }
    QCoro::Task<void> coverTide()
    {
        QCoro::Task<void> toggling = board().toggleCover(storyOf(kBoardStoryTide));
        co_await std::move(toggling);
        confirmed = !desk().pending() && !desk().notice() && storyOf(kBoardStoryTide).isCover == true;
    }
    // The loose slot moved before the cover slot of the first chapter.
    QCoro::Task<void> moveLooseSlot()
    {
        QCoro::Task<void> moving =
            board().moveSlot(QUuid(kBoardSlotLoose), QUuid(kBoardChapterOne), QUuid(kBoardSlotCover));
        co_await std::move(moving);
        // Confirmed when the board as read back holds the slot in its new chapter.
        confirmed = false;
        if (board().record()) {
            for (const EditorialBoardSlot &slot : board().record()->slotList)
                confirmed = confirmed
                            || (slot.id == QUuid(kBoardSlotLoose) && slot.chapterId == QUuid(kBoardChapterOne));
        }
        confirmed = confirmed && !desk().pending() && !desk().notice();
    }
    // A new Issue typed by the operator, from no template.
    QCoro::Task<void> createIssue()
    {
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
        EditorialBoardStructureForm form(desk(), board(), editor);
        form.title = QStringLiteral("Fault Row Slot");
        QCoro::Task<bool> saving = form.save();
        confirmed = co_await std::move(saving);
    }
    int slotsMade() const
    {
        int count = 0;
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
    ShownOutcome shown()
    {
        // The board's own refusal of a stale placement counts as a failure shown.
        if (board().notice() == EditorialBoardState::arrangementChangedNotice())
            return ShownOutcome::failure(*board().notice());
        return shownDeskWrite(desk(), confirmed);
    }

    WriteFaultRow row(std::function<QCoro::Task<void>()> start, const char *action)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
        made.prepare = [this] {
            boardLoaded();
            confirmed = false;
        };
        made.start = start;
        made.retry = [this, start] { return retried(start); };
        made.applied = [this, action] { return applied(action); };
        made.shown = [this] { return shown(); };
        return made;
    }

    bool confirmed = false;
    std::unique_ptr<EditorialBoardNewIssueForm> newIssue;
};

using T = EditorialBoardWriteFaultTest;

const std::vector<WriteFaultRowEntry<T>> &EditorialBoardWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"Place", [](T &t) { return t.row([&t] { return t.placeTide(); }, "board_place"); }},
        {"Cover", [](T &t) { return t.row([&t] { return t.coverTide(); }, "board_cover"); }},
        {"MoveSlot", [](T &t) { return t.row([&t] { return t.moveLooseSlot(); }, "board_move_slot"); }},
        {"NewIssue",
         [](T &t) {
             WriteFaultRow made = t.row([&t] { return t.createIssue(); }, "board_snapshot");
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
    };
    return table;
}

TEST_P(EditorialBoardWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(EditorialBoard, EditorialBoardWriteFaultTest, writeFaultCases(EditorialBoardWriteFaultTest::rows()),
                         writeFaultCaseName(EditorialBoardWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
