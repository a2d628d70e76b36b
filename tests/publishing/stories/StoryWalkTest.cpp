// The desk's Stories in the seeded walk (see support/SeededWalk.h): the
// new-Story form (title, concept, format, Issue) and the output form
// (title, purpose, destination), the same press twice, the desk's check and
// retry of a change left unsettled, closing a form, the desk's reloads, under
// a colleague editing the same Story and output on the stand-in, every
// network fault on the writes and the reads, the session's moves and the
// keychain's (the desk journals its pending change there).
#include "publishing/stories/StoriesFixture.h"

#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/stories/EditorialNewStoryForm.h"
#include "publishing/stories/EditorialOutputForm.h"
#include "support/SeededWalk.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

#include <memory>

namespace orvo::test {
namespace {

const QString kMutate = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(EditorialDeskState::kMutateProcedure);

// What one press showed once it ended.
struct StoryPress
{
    QString action;            // story_create, output_edit
    QString title;             // the title it sent (a create's tells it apart)
    QJsonObject sent;          // the payload as the form built it
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    int step = 0;
    ShownOutcome shown;
    bool formOpen = false;     // the form stayed open (not confirmed)
    QString typedTitle;        // what its title field reads now
};

class StoryWalkStore final : public WalkStore
{
public:
    StoryWalkStore(StandIn &standIn, EditorialDeskState &desk, std::shared_ptr<localbackend::EditorialDeskStandIn> data,
                   std::function<void()> load)
        : m_standIn(standIn)
        , m_desk(desk)
        , m_data(std::move(data))
        , m_load(std::move(load))
    {
    }

    QString name() const override { return QStringLiteral("stories"); }

    void open() override
    {
        m_load();
        m_storiesBefore = m_data->stories.size();
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto storyOpen = [this] { return m_story != nullptr; };
        const auto outputOpen = [this] { return m_output != nullptr; };
        return {
            {QStringLiteral("new-story"), [this](WalkRandom &r) { return newStory(r); }, {}},
            {QStringLiteral("type-concept"), [this](WalkRandom &r) { return typeConcept(r); }, storyOpen},
            {QStringLiteral("create"), [this](WalkRandom &) { return createStory(false); }, storyOpen},
            {QStringLiteral("create-twice"), [this](WalkRandom &) { return createStory(true); }, storyOpen},
            {QStringLiteral("close-story"), [this](WalkRandom &) { return closeStory(); }, storyOpen},
            {QStringLiteral("edit-output"), [this](WalkRandom &r) { return editOutput(r); }, {}},
            {QStringLiteral("save-output"), [this](WalkRandom &) { return saveOutput(); }, outputOpen},
            {QStringLiteral("check"), [this](WalkRandom &) { return check(); }, [this] { return m_desk.pending().has_value(); }},
            {QStringLiteral("retry"), [this](WalkRandom &) { return retry(); }, [this] { return m_desk.pending().has_value(); }},
            // A conflict's bar: keep the version someone else saved, or review it and apply mine.
            {QStringLiteral("keep-current"), [this](WalkRandom &) { return m_desk.keepCurrentVersion(); },
             [this] { return m_desk.conflict(); }},
            {QStringLiteral("apply-mine"), [this](WalkRandom &) { return applyMine(); }, [this] { return m_desk.conflict(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return m_desk.load(false, false, false); }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("edit-output"), [this](WalkRandom &r) { return colleagueEditsOutput(r); }, {}},
            {QStringLiteral("edit-story"), [this](WalkRandom &r) { return colleagueEditsStory(r); }, {}},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            // The desk's change answers with its receipt: no verdict of its own.
            {QStringLiteral("mutate"), rpc(EditorialDeskState::kMutateProcedure), true},
            {QStringLiteral("operation-read"), rpc(EditorialDeskState::kOperationProcedure), false},
            {QStringLiteral("stories-read"), rpc(EditorialDeskState::kStoriesProcedure), false},
            {QStringLiteral("desk-read"), rpc(EditorialDeskState::kWorkspaceProcedure), false},
        };
    }

    std::vector<WalkControl> controls() override
    {
        std::vector<WalkControl> out;
        if (m_story) {
            std::shared_ptr<EditorialNewStoryForm> form = m_story;
            out.push_back({QStringLiteral("create story"), [form] { return form->canCreate(); },
                           [this] { return m_desk.guardRefusal().value_or(QString()); },
                           [this]() -> QCoro::Task<void> {
                               QCoro::Task<void> pressing = createStory(false);
                               co_await std::move(pressing);
                           }});
        }
        return out;
    }

    QStringList keychainServices() const override { return {}; }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const StoryPress &press : m_ended)
            judge(press, checks);
        m_ended.clear();
        // Once: each new Story the operator started is made at most once.
        for (const QString &title : m_createTitles) {
            const int made = storiesTitled(m_data->stories, title);
            checks.expect(WalkRule::once, made <= 1, QStringLiteral("the Story \"%1\" was made %2 times").arg(title).arg(made));
        }
        checks.expect(WalkRule::once, m_data->stories.size() <= m_storiesBefore + m_createTitles.size(),
                      QStringLiteral("more Stories than the operator started"));
    }

    QCoro::Task<void> settle() override
    {
        // The operator meets the desk again: a change left unsettled is
        // checked, and sent again when it was not saved; a conflict is
        // reviewed and the version someone else saved kept.
        QCoro::Task<void> loading = m_desk.load(false, false, false);
        co_await std::move(loading);
        for (int round = 0; round < 2 && m_desk.pending(); ++round) {
            if (m_desk.conflict()) {
                QCoro::Task<void> reviewing = m_desk.reviewLatest();
                co_await std::move(reviewing);
                QCoro::Task<void> keeping = m_desk.keepCurrentVersion();
                co_await std::move(keeping);
                continue;
            }
            QCoro::Task<void> checking = m_desk.checkOperation();
            co_await std::move(checking);
            if (m_desk.pending() && !m_desk.conflict()) {
                QCoro::Task<bool> sending = m_desk.send();
                co_await std::move(sending);
            }
        }
        QCoro::Task<void> again = m_desk.load(false, false, false);
        co_await std::move(again);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !m_desk.writing(), QStringLiteral("the desk is still writing"));
        checks.expect(WalkRule::settles, !m_desk.pending(),
                      QStringLiteral("a change is still pending: ") + m_desk.notice().value_or(QStringLiteral("(no word)")));
        checks.expect(WalkRule::settles, m_desk.canWrite(), QStringLiteral("the desk takes no write after the settle"));
        // The desk shows the Stories and the output the stand-in holds.
        const std::optional<EditorialStoryWorkspace> &shown = m_desk.storyData();
        if (!shown) {
            checks.fail(WalkRule::settles, QStringLiteral("the desk has no Story read after the settle"));
            return;
        }
        for (const QJsonObject &row : m_data->stories) {
            const QUuid id(row.value("id").toString());
            const auto story = std::find_if(shown->stories.cbegin(), shown->stories.cend(),
                                            [&](const EditorialStory &s) { return s.id == id; });
            if (story == shown->stories.cend()) {
                checks.fail(WalkRule::settles, QStringLiteral("the Story \"%1\" is not on the desk").arg(row.value("title").toString()));
                continue;
            }
            checks.expect(WalkRule::settles, story->title == row.value("title").toString(),
                          QStringLiteral("the desk shows a Story's title as \"%1\", the stand-in holds \"%2\"")
                              .arg(story->title, row.value("title").toString()));
        }
        for (const EditorialOutput &output : shown->outputs) {
            if (output.id != QUuid(kStoriesOutput))
                continue;
            checks.expect(WalkRule::settles, output.title == m_data->outputs.first().value("title").toString(),
                          QStringLiteral("the desk shows the output as \"%1\", the stand-in holds \"%2\"")
                              .arg(output.title, m_data->outputs.first().value("title").toString()));
        }
    }

private:
    // --- the operator ---
    QCoro::Task<void> newStory(WalkRandom &random)
    {
        m_story = std::make_shared<EditorialNewStoryForm>(m_desk, EditorialNewStoryOrigin{});
        m_story->prepare();
        // A title of its own, so each Story is told apart.
        m_storyTitle = (QStringLiteral("S%1 ").arg(m_createTitles.size() + 1) + walk_values::name(random, 120)).trimmed();
        m_story->setTitle(m_storyTitle);
        m_story->setConcept(walk_values::text(random, 400));
        switch (random.below(3)) {
        case 0: m_story->chooseFormat(QStringLiteral("essay")); break;
        case 1: m_story->chooseFormat(QStringLiteral("Bare")); break;
        default: break;
        }
        m_story->setIssue(random.chance(50) ? std::optional<QUuid>(QUuid(kDeskIssueA)) : std::nullopt);
        co_return;
    }
    QCoro::Task<void> typeConcept(WalkRandom &random)
    {
        m_story->setConcept(walk_values::text(random, 400));
        co_return;
    }
    QCoro::Task<void> closeStory()
    {
        m_story.reset();
        co_return;
    }
    QCoro::Task<void> createStory(bool twice)
    {
        if (!m_story || !m_story->canCreate())
            co_return;
        // The press holds its form: the operator may open another meanwhile.
        const std::shared_ptr<EditorialNewStoryForm> held = m_story;
        EditorialNewStoryForm *form = held.get();
        if (!m_createTitles.contains(m_storyTitle))
            m_createTitles.append(m_storyTitle);
        StoryPress press{QStringLiteral("story_create"), m_storyTitle, {}, ledger().answered.size(), 0, step(), {}, false, {}};
        auto first = std::make_shared<detail::AwaitState<bool>>();
        detail::drive<bool>(form->create(), first);
        if (twice && form->canCreate()) {
            auto second = std::make_shared<detail::AwaitState<bool>>();
            detail::drive<bool>(form->create(), second);
        }
        QCoro::Task<bool> ended = endOf(first);
        const bool confirmed = co_await std::move(ended);
        press.ledgerTo = ledger().answered.size();
        press.shown = shownDeskWrite(m_desk, confirmed);
        press.formOpen = !confirmed && m_story.get() == form;
        press.typedTitle = press.formOpen ? form->title() : QString();
        m_ended.push_back(press);
        // The form closes once its Story was confirmed.
        if (confirmed && m_story.get() == form)
            m_story.reset();
    }
    QCoro::Task<void> editOutput(WalkRandom &random)
    {
        const std::optional<EditorialStoryWorkspace> &shown = m_desk.storyData();
        std::optional<EditorialOutput> output;
        if (shown) {
            for (const EditorialOutput &o : shown->outputs) {
                if (o.id == QUuid(kStoriesOutput))
                    output = o;
            }
        }
        if (!output)
            co_return;
        m_output = std::make_shared<EditorialOutputForm>(m_desk, QUuid(kDeskStory), output);
        m_output->prepare();
        m_outputTitle = walk_values::name(random, 120).trimmed();
        if (m_outputTitle.isEmpty())
            m_outputTitle = QStringLiteral("Print");
        m_output->setTitle(m_outputTitle);
        m_output->setPurpose(walk_values::text(random, 400));
        m_output->setIssue(random.chance(50) ? std::optional<QUuid>(QUuid(kDeskIssueB)) : std::optional<QUuid>(QUuid(kDeskIssueA)));
    }
    QCoro::Task<void> saveOutput()
    {
        if (!m_output || !m_output->canSave())
            co_return;
        const std::shared_ptr<EditorialOutputForm> held = m_output;
        EditorialOutputForm *form = held.get();
        StoryPress press{QStringLiteral("output_edit"), m_outputTitle, {}, ledger().answered.size(), 0, step(), {}, false, {}};
        QCoro::Task<bool> saving = form->save();
        const bool confirmed = co_await std::move(saving);
        press.ledgerTo = ledger().answered.size();
        press.shown = shownDeskWrite(m_desk, confirmed);
        press.formOpen = !confirmed && m_output.get() == form;
        press.typedTitle = press.formOpen ? form->title() : QString();
        m_ended.push_back(press);
        if (confirmed && m_output.get() == form)
            m_output.reset();
    }
    QCoro::Task<void> applyMine()
    {
        QCoro::Task<void> reviewing = m_desk.reviewLatest();
        co_await std::move(reviewing);
        if (!m_desk.conflict())
            co_return;
        QCoro::Task<void> applying = m_desk.applyMyChanges();
        co_await std::move(applying);
    }
    QCoro::Task<void> check()
    {
        QCoro::Task<void> checking = m_desk.checkOperation();
        co_await std::move(checking);
    }
    QCoro::Task<void> retry()
    {
        QCoro::Task<bool> sending = m_desk.send();
        co_await std::move(sending);
    }
    static QCoro::Task<bool> endOf(std::shared_ptr<detail::AwaitState<bool>> state)
    {
        while (!state->done) {
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(turn);
        }
        co_return state->result.value_or(false);
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueEditsOutput(WalkRandom &random)
    {
        QJsonObject &row = m_data->outputs.first();
        row.insert(QStringLiteral("title"), QStringLiteral("Colleague's ") + walk_values::name(random, 60).trimmed());
        row.insert(QStringLiteral("revision"), row.value("revision").toInteger() + 1);
        m_colleagueOutput = step();
        co_return;
    }
    QCoro::Task<void> colleagueEditsStory(WalkRandom &random)
    {
        QJsonObject &row = m_data->stories.first();
        row.insert(QStringLiteral("concept"), walk_values::text(random, 200));
        row.insert(QStringLiteral("revision"), row.value("revision").toInteger() + 1);
        co_return;
    }

    // --- the held check of one press ---
    // The answered mutation of this press's action and title.
    bool applied(const StoryPress &press) const
    {
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path == kMutate && a.status >= 200 && a.status < 300
                && a.body.value("p_action").toString() == press.action
                && a.body.value("p_payload").toObject().value("title").toString() == press.title)
                return true;
        }
        return false;
    }

    void judge(const StoryPress &press, WalkChecks &checks)
    {
        const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
        const bool create = press.action == QLatin1String("story_create");
        const QString what = create ? QStringLiteral("the new Story \"%1\"").arg(press.title)
                                    : QStringLiteral("the output \"%1\"").arg(press.title);
        const int made = create ? storiesTitled(m_data->stories, press.title) : storiesTitled(m_data->outputs, press.title);
        if (press.shown.kind == ShownOutcome::Kind::success) {
            const bool overwritten = !create && m_colleagueOutput >= press.step;
            checks.expect(WalkRule::shownIsTrue, made == 1 || overwritten, what + QStringLiteral(" shown saved, and not on the stand-in"));
        } else if (press.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !applied(press), what + QStringLiteral(" was applied, and shown ") + shown);
        }
        if (press.shown.kind != ShownOutcome::Kind::success && press.formOpen) {
            checks.expect(WalkRule::inputKept, press.typedTitle == press.title,
                          what + QStringLiteral(" not shown saved (") + shown + QStringLiteral("), and its title reads \"")
                              + press.typedTitle + u'"');
        }
    }

    StandIn &m_standIn;
    EditorialDeskState &m_desk;
    std::shared_ptr<localbackend::EditorialDeskStandIn> m_data;
    std::function<void()> m_load;
    qsizetype m_storiesBefore = 0;
    std::shared_ptr<EditorialNewStoryForm> m_story;
    QString m_storyTitle;
    std::shared_ptr<EditorialOutputForm> m_output;
    QString m_outputTitle;
    QStringList m_createTitles;
    std::vector<StoryPress> m_ended;
    int m_colleagueOutput = -1;
};

class StoryWalkFixture : public StoriesTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.stories";
        StoriesTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }
    StoryWalkStore walkStore() { return StoryWalkStore(standIn, desk(), data, [this] { loaded(); }); }
};

class StoryWalkTest : public StoryWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(StoryWalkTest, HoldsTheSixRules)
{
    StoryWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stories, StoryWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
struct FoundTrace
{
    const char *name;
    const char *trace;
};

class StoryWalkTraceTest : public StoryWalkFixture, public ::testing::WithParamInterface<FoundTrace>
{
};

TEST_P(StoryWalkTraceTest, Holds)
{
    StoryWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const FoundTrace kFoundTraces[] = {
    // An output saved (its receipt came) while the reads after it failed,
    // then the session paused: the desk took the pause for a lost access,
    // dropped what it held and called the saved output not saved.
    {"ReceiptKeptThroughAPause",
     "seed 60: net:AppliedThenReadFails@mutate; op:edit-output; op:new-story; op:save-output; op:new-story; op:check; "
     "op:new-story; op:edit-output; session:paused; colleague:edit-output; op:edit-output; net:Late@desk-read; net:release"},
};

INSTANTIATE_TEST_SUITE_P(Stories, StoryWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         [](const ::testing::TestParamInfo<FoundTrace> &traced) { return std::string(traced.param.name); });

} // namespace
} // namespace orvo::test
