// The Story sheet's writes in the fault matrix (see support/WriteFaultMatrix.h):
// a title edit, the format, a pause, a candidate selection and an output
// archive, as the sheet sends them.
#include "publishing/stories/StorySheetFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <memory>

namespace orvo::test {
namespace {

const QString kSheetFaultTitle = QStringLiteral("Fault Row Coast");

class StorySheetWriteFaultTest : public StorySheetTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static because the parameters are made before a fixture exists. The entries therefore hold
    // functions that build a row from a fixture later, not finished rows.
    static const std::vector<WriteFaultRowEntry<StorySheetWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // The sheet reads no answer of its own but the title edit's: the operator
    // sees the desk's notice, or the change in the redrawn Story.
    WriteFaultRow row(std::function<void()> prepare, std::function<QCoro::Task<void>()> send,
                      std::function<int()> applied, std::function<bool()> done, std::function<QString()> typed = {},
                      QString typedText = {})
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
        // The desk is loaded and the sheet opened before the row's own preparation, which may
        // already act on the sheet. The closures are captured by value because they run after
        // row() has returned.
        made.prepare = [this, prepare] {
            loaded();
            confirmed = false;
            open();
            prepare();
        };
        // done() is asked only after the send has finished, so it judges the outcome. If the write
        // was refused and the sheet shows no change, `confirmed` stays false.
        auto start = [this, send, done]() -> QCoro::Task<void> {
            QCoro::Task<void> sending = send();
            co_await std::move(sending);
            confirmed = done();
        };
        made.start = start;
        // The retry gets the same start, so a second attempt also updates `confirmed`.
        made.retry = [this, start] { return retriedDeskWrite(desk(), confirmed, start); };
        made.applied = std::move(applied);
        made.shown = [this] { return shownDeskWrite(desk(), confirmed); };
        made.typed = std::move(typed);
        made.typedText = std::move(typedText);
        made.takesNextWrite = [this] { return desk().canWrite(); };
        // Another operator's edit of the same Story's concept.
        made.anotherChange = [this] {
            // Raising the revision with the concept, from 4 to 5 for example, makes a write that
            // still carries 4 out of date, just as another operator's saved edit would.
            QJsonObject &story = data->stories[0];
            story.insert(QStringLiteral("concept"), QStringLiteral("A colleague's concept"));
            story.insert(QStringLiteral("revision"), story.value(QStringLiteral("revision")).toInteger() + 1);
        };
        // Kept on the stand-in, and shown in the sheet once the write settled.
        made.anotherChangeLost = [this] {
            // Names the first place where the change is missing; an empty string means that it was
            // kept in both.
            if (data->stories[0].value(QStringLiteral("concept")) != QStringLiteral("A colleague's concept"))
                return QStringLiteral("the colleague's concept, on the stand-in");
            if (!shows([](const EditorialStory &story) { return story.conceptText == u"A colleague's concept"; }))
                return QStringLiteral("the colleague's concept, in the sheet");
            return QString();
        };
        return made;
    }
    // The sheet redraws from the desk: the change shows once its Story data holds it.
    bool shows(const std::function<bool(const EditorialStory &)> &change)
    {
        // Without a current Story nothing counts as shown, and the check is not called.
        const std::optional<EditorialStory> story = sheet->currentStory();
        return story && change(*story);
    }

    WriteFaultRow titleRow()
    {
        // The only row with typed text: whatever happens to the write, the operator's words have
        // to be accounted for. Success is read from the edit having closed, since a failed commit
        // leaves it open.
        return row(
            [this] {
                sheet->beginEdit(QStringLiteral("title"), QStringLiteral("Coast"));
                sheet->setText(kSheetFaultTitle);
            },
            [this] { return sheet->commitEdit(); },
            [this] { return storiesTitled(data->stories, kSheetFaultTitle); },
            [this] { return !sheet->editing(); }, [this] { return sheet ? sheet->text() : QString(); },
            kSheetFaultTitle);
    }
    WriteFaultRow formatRow()
    {
        return row([] {}, [this] { return sheet->setFormat(QUuid(kStoriesFormatEssay)); },
                   [this] { return data->stories[0].value(QStringLiteral("format_id")).toString() == kStoriesFormatEssay; },
                   [this] { return shows([](const EditorialStory &s) { return s.formatId == QUuid(kStoriesFormatEssay); }); });
    }
    WriteFaultRow pauseRow()
    {
        // The bool becomes 1 once the stage is "paused" and 0 before, the count that `applied` is
        // asked for.
        return row([] {}, [this] { return sheet->runLifecycleAction(QStringLiteral("story_pause")); },
                   [this] { return data->stories[0].value(QStringLiteral("stage")).toString() == QLatin1String("paused"); },
                   [this] { return shows([](const EditorialStory &s) { return s.stage == QLatin1String("paused"); }); });
    }
    WriteFaultRow selectionRow()
    {
        // The new value comes from the candidate passed in, which is looked up at each send.
        // Sending again after the change was applied and shown would therefore turn the selection
        // off, and the count would return to 0.
        return row([] {}, [this] { return sheet->toggleCandidateSelection(*candidate(kDeskCandidate)); },
                   [this] { return int(data->candidates[0].value(QStringLiteral("selected")).toBool()); },
                   [this] { const std::optional<EditorialCandidate> shown = candidate(kDeskCandidate); return shown && shown->selected; });
    }
    WriteFaultRow outputRow()
    {
        // Archive and restore are one action, chosen by the output's present state, so this row
        // has to start from an output that is not archived.
        return row([] {},
                   [this] { return sheet->archiveOrRestoreOutput(*sheet->currentStory(), sheet->storyOutputs().at(0)); },
                   [this] { return int(data->outputs[0].value(QStringLiteral("archived")).toBool()); },
                   [this] {
                       // The list is read afresh, and an empty one counts as not shown rather than
                       // being indexed.
                       const QList<EditorialOutput> outputs = sheet->storyOutputs();
                       return !outputs.isEmpty() && outputs[0].archived;
                   });
    }

    bool confirmed = false;
};

using SheetFaultT = StorySheetWriteFaultTest;

const std::vector<WriteFaultRowEntry<SheetFaultT>> &StorySheetWriteFaultTest::rows()
{
    // The strings serve as the rows' names, and the parameters refer to rows by position. Built on
    // the first call and kept for the whole run, since callers hold a reference to it.
    static const std::vector<WriteFaultRowEntry<SheetFaultT>> table{
        {"EditTitle", [](SheetFaultT &t) { return t.titleRow(); }},
        {"SetFormat", [](SheetFaultT &t) { return t.formatRow(); }},
        {"PauseStory", [](SheetFaultT &t) { return t.pauseRow(); }},
        {"SelectCandidate", [](SheetFaultT &t) { return t.selectionRow(); }},
        {"ArchiveOutput", [](SheetFaultT &t) { return t.outputRow(); }},
    };
    return table;
}

TEST_P(StorySheetWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    // `row` is an index into the table; make(*this) binds the chosen row to this test's own desk
    // and sheet.
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(StorySheet, StorySheetWriteFaultTest, writeFaultCases(StorySheetWriteFaultTest::rows()),
                         writeFaultCaseName(StorySheetWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
