// The requirements editor's saves in the fault matrix: each one desk
// operation, so a lost answer is checked before it is sent again.
#include "publishing/EditorialDeskFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "publishing/production/EditorialScopeForm.h"

namespace orvo::test {
namespace {

// Typed into the form and later counted by formatsMade, so both must use this one constant.
const QString kScopeFaultFormat = QStringLiteral("Fault Format");

// Each test gets a fresh fixture and one parameter, a table row with a fault. The form and the
// confirmed flag carry state between the callbacks of that row.
class EditorialScopeFormWriteFaultTest : public EditorialDeskTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<EditorialScopeFormWriteFaultTest>> &rows();

    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // Brings the desk to a loaded Story and fills in the form. The reads are requested before
    // loaded() because form->load then takes what storyData() holds. The typed values come after
    // the load, so loading can't replace them.
    void open(EditorialScopeIntent::Mode mode)
    {
        desk().storyReadsRequested = true;
        loaded();
        form.emplace(QUuid(kDeskStory), EditorialScopeIntent{QUuid::createUuid(), mode, std::nullopt});
        form->load(desk().storyData());
        form->name = kScopeFaultFormat;
        form->content = EditorialContent{true, false, QStringLiteral("interview"), QStringLiteral("shoot")};
        form->reason = QStringLiteral("Fault reason");
        confirmed = false;
    }
    // While the answer is pending, confirmed keeps its earlier value; it changes when the awaited
    // save returns.
    QCoro::Task<void> save()
    {
        QCoro::Task<bool> saving = form->save(desk());
        confirmed = co_await std::move(saving);
    }
    // The form is loaded again from what the desk reads now, as reopening it does.
    QCoro::Task<void> again()
    {
        // The typed values are copied before the retry starts, because load runs on the same form
        // and the operator's entries have to be put back over it. The lambda holds its own copy,
        // since this function returns before the task has finished.
        const EditorialScopeForm typed = *form;
        return retriedDeskWrite(desk(), confirmed, [this, typed]() -> QCoro::Task<void> {
            form->load(desk().storyData());
            form->name = typed.name;
            form->content = typed.content;
            form->reason = typed.reason;
            QCoro::Task<void> saving = save();
            co_await std::move(saving);
        });
    }
    int scopesApplied() const { return deskOperationsApplied(*data, "story_scope_override"); }
    // Counts rows with the typed name instead of stopping at the first, so a save applied twice
    // shows as 2.
    int formatsMade() const
    {
        int made = 0;
        for (const QJsonObject &format : data->formats)
            made += format.value(QStringLiteral("name")).toString() == kScopeFaultFormat;
        return made;
    }

    // The callbacks run after this function has returned, so mode is captured by value and the
    // fixture through this.
    WriteFaultRow row(EditorialScopeIntent::Mode mode, std::function<int()> applied)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
        made.prepare = [this, mode] { open(mode); };
        made.start = [this] { return save(); };
        made.retry = [this] { return again(); };
        made.applied = std::move(applied);
        made.shown = [this] { return shownDeskWrite(desk(), confirmed); };
        made.typed = [this] { return form->reason; };
        made.typedText = QStringLiteral("Fault reason");
        // Another operator retitles the Story whose requirements are open.
        made.anotherChange = [this] {
            colleagueChangesDeskRow(data->stories, kDeskStory, "title", QStringLiteral("Retitled by a colleague"));
        };
        // The desk is handed over as a callable, looked up when the check runs. The written return
        // type keeps it a reference; a plain lambda would return a copy.
        made.anotherChangeLost = deskStoryChangeLost([this]() -> EditorialDeskState & { return desk(); }, data->stories, kDeskStory, "title", QStringLiteral("Retitled by a colleague"));
        return made;
    }

    std::optional<EditorialScopeForm> form;
    bool confirmed = false;
};

using T = EditorialScopeFormWriteFaultTest;

const std::vector<WriteFaultRowEntry<T>> &EditorialScopeFormWriteFaultTest::rows()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // No fixture exists at that point, which is why each entry takes one as its argument.
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"StoryRequirements",
         [](T &t) { return t.row(EditorialScopeIntent::Mode::story, [&t] { return t.scopesApplied(); }); }},
        {"NewFormat",
         [](T &t) { return t.row(EditorialScopeIntent::Mode::newFormat, [&t] { return t.formatsMade(); }); }},
    };
    return table;
}

TEST_P(EditorialScopeFormWriteFaultTest, HoldsTheWriteRules)
{
    // The parameter holds the row's index, not the row, and the row is made here against the
    // running fixture.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(ScopeForm, EditorialScopeFormWriteFaultTest, writeFaultCases(EditorialScopeFormWriteFaultTest::rows()),
                         writeFaultCaseName(EditorialScopeFormWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
