// A Story's documents in the seeded walk (see support/SeededWalk.h): a
// letter opened from the Story, typed (title, bearer, body) and issued, the
// issue pressed again, CHECK on a save left unclear and keep editing after a
// check that did not find it, under every network fault on the save, the
// preparation and the operation's look-up, the session's moves and the
// keychain's (the editor is protected there).
#include "StoryDocumentsFixture.h"

#include "support/SeededWalk.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

namespace orvo::test {
namespace {

const QString kSave = QStringLiteral("/rest/v1/rpc/orvo_tovel_save_story_document");

class StoryDocumentWalkTest;

class StoryDocumentWalkStore final : public WalkStore
{
public:
    explicit StoryDocumentWalkStore(StoryDocumentWalkTest &t)
        : m_t(t)
    {
    }

    QString name() const override { return QStringLiteral("story-documents"); }
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("save"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_save_story_document"))},
            {QStringLiteral("prepare"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_prepare_story_documents")), false},
            {QStringLiteral("operation-read"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_story_document_operation")),
             false},
        };
    }
    QStringList keychainServices() const override { return {EditorialJournal::service()}; }
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    struct Press
    {
        int step = 0;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        int resultsBefore = 0;
        QString title;
        ShownOutcome shown;
        bool stillTyped = true;
        bool checked = false;
    };

    QCoro::Task<void> openLetter(WalkRandom &r);
    QCoro::Task<void> issue();
    QCoro::Task<void> check();
    ShownOutcome shown() const;
    bool editing() const;

    StoryDocumentWalkTest &m_t;
    int m_intents = 0;
    std::vector<Press> m_presses;
};

class StoryDocumentWalkTest : public StoryDocumentsTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class StoryDocumentWalkStore;

    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.story-documents";
        StoryDocumentsTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &keychain.inner}; }
};

void StoryDocumentWalkStore::open() { m_t.bind(); }

bool StoryDocumentWalkStore::editing() const
{
    const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
    return editor && editor->letter && !editor->saved && m_t.letters.shownMode.has_value();
}

std::vector<WalkAction> StoryDocumentWalkStore::operatorActions()
{
    const auto idle = [this] { return !m_t.store->busy(); };
    return {
        {QStringLiteral("open-letter"), [this](WalkRandom &r) { return openLetter(r); },
         [this, idle] { return idle() && !m_t.store->editor(); }},
        {QStringLiteral("issue"), [this](WalkRandom &) { return issue(); },
         [this, idle] { return idle() && editing() && !m_t.store->editor()->operation; }},
        {QStringLiteral("issue-again"), [this](WalkRandom &) { return issue(); }, [this] { return editing(); }},
        {QStringLiteral("check"), [this](WalkRandom &) { return check(); },
         [this, idle] { return idle() && m_t.store->editor() && m_t.store->editor()->operation && !m_t.store->editor()->saved; }},
        {QStringLiteral("keep-editing"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             m_t.store->keepEditing();
             co_return;
         },
         [this] { return m_t.store->checkedMissing(); }},
        {QStringLiteral("refresh"), [this](WalkRandom &) { return m_t.store->refresh(); }, idle},
    };
}

QCoro::Task<void> StoryDocumentWalkStore::openLetter(WalkRandom &r)
{
    // Every field the letter's save sends that the operator types.
    const QString title = walk_values::name(r);
    const QString bearer = walk_values::name(r);
    const QString body = walk_values::text(r, 0, false);
    QCoro::Task<void> opening =
        m_t.store->open(QStringLiteral("lor"), SharedDocumentOrigin{kDocsStory, QUuid::createUuid(), std::nullopt, {}},
                        std::nullopt);
    co_await std::move(opening);
    if (!editing())
        co_return;
    ++m_intents;
    m_t.letters.typed.projectTitle = title;
    m_t.letters.typed.bearerName = bearer;
    if (!body.trimmed().isEmpty())
        m_t.letters.typed.bodyText = body;
    QCoro::Task<void> issuing = issue();
    co_await std::move(issuing);
}

ShownOutcome StoryDocumentWalkStore::shown() const
{
    const StoryDocumentState &store = *m_t.store;
    const QString notice = store.notice().value_or(QString());
    if (!store.editor())
        return notice.startsWith(QLatin1String("Letter issued.")) ? ShownOutcome::success() : ShownOutcome::failure(notice);
    if (store.editor()->saved)
        return ShownOutcome::success();
    if (store.editor()->operation)
        return ShownOutcome::unclear(notice);
    return notice.isEmpty() ? ShownOutcome{} : ShownOutcome::failure(notice);
}

// The composer's issue, as the letter store runs its submit hook.
QCoro::Task<void> StoryDocumentWalkStore::issue()
{
    if (!editing())
        co_return;
    Press press;
    press.step = step();
    press.ledgerFrom = ledger().answered.size();
    press.resultsBefore = int(m_t.data->results.size());
    press.title = m_t.letters.typed.projectTitle;
    try {
        QCoro::Task<QUuid> issuing = m_t.store->submitLetter(m_t.letters.typed, *m_t.letters.shownMode);
        co_await std::move(issuing);
    } catch (...) {
        // The composer shows the failure; the store keeps what it needs.
    }
    press.ledgerTo = ledger().answered.size();
    press.shown = shown();
    if (press.shown.kind != ShownOutcome::Kind::success) {
        const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
        press.stillTyped = editor && editor->letter && editor->letter->projectTitle == press.title;
    }
    m_presses.push_back(press);
}

QCoro::Task<void> StoryDocumentWalkStore::check()
{
    QCoro::Task<void> checking = m_t.store->checkSave();
    co_await std::move(checking);
}

void StoryDocumentWalkStore::held(const WalkView &, WalkChecks &checks)
{
    // Once: no more documents saved than letters the operator opened.
    checks.expect(WalkRule::once, int(m_t.data->results.size()) <= m_intents,
                  QStringLiteral("%1 documents saved for %2 letters opened").arg(m_t.data->results.size()).arg(m_intents));
    for (Press &press : m_presses) {
        if (press.checked)
            continue;
        press.checked = true;
        const QString what = QStringLiteral("issue of step %1").arg(press.step);
        bool applied = false;
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            applied = applied || (a.path == kSave && a.status >= 200 && a.status < 300);
        }
        if (press.shown.kind == ShownOutcome::Kind::success) {
            checks.expect(WalkRule::shownIsTrue, int(m_t.data->results.size()) > press.resultsBefore || applied,
                          what + QStringLiteral(" shown saved, and the stand-in holds no new document"));
        } else if (press.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !applied,
                          what + QStringLiteral(" applied, and shown not saved: ") + press.shown.text);
        }
        if (press.shown.kind != ShownOutcome::Kind::success && press.shown.kind != ShownOutcome::Kind::nothing)
            checks.expect(WalkRule::inputKept, press.stillTyped,
                          what + QStringLiteral(" not shown saved, and the letter's title as typed is gone"));
    }
}

QCoro::Task<void> StoryDocumentWalkStore::settle()
{
    // The operator's way back: CHECK a pending save, keep editing one the
    // check did not find, issue again what was not saved.
    for (int round = 0; round < 3; ++round) {
        const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
        if (editor && editor->operation && !editor->saved) {
            QCoro::Task<void> checking = check();
            co_await std::move(checking);
        }
        if (m_t.store->checkedMissing())
            m_t.store->keepEditing();
        if (editing() && !m_t.store->editor()->operation) {
            QCoro::Task<void> issuing = issue();
            co_await std::move(issuing);
        }
    }
    QCoro::Task<void> refreshing = m_t.store->refresh();
    co_await std::move(refreshing);
}

bool StoryDocumentWalkStore::busy() const { return m_t.store->busy(); }

void StoryDocumentWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    const std::optional<StoryDocumentEditor> &editor = m_t.store->editor();
    checks.expect(WalkRule::settles, !m_t.store->busy(), QStringLiteral("still busy after the settle"));
    checks.expect(WalkRule::settles, !(editor && editor->operation && !editor->saved),
                  QStringLiteral("a save still unclear after the settle: ") + m_t.store->notice().value_or(QString()));
}

TEST_P(StoryDocumentWalkTest, HoldsTheSixRules)
{
    StoryDocumentWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(StoryDocuments, StoryDocumentWalkTest, ::testing::ValuesIn(walkSeeds()));

} // namespace
} // namespace orvo::test
