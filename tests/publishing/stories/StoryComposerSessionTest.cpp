// A letter or call sheet begun from the Story sheet: what the operator types
// into the composer is protected while it is on screen, and, also while the
// console was still protecting the input at a lost sign-in, is there once the
// same operator signs in again.
#include "publishing/stories/StoryWalkStore.h"

#include "publishing/story-documents/StoryDocumentState.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPointer>

namespace orvo::test {
namespace {

using story_walk::StoryWalkStore;

struct ComposerCase
{
    const char *name;
    const char *prepare; // the Documents section's [ PREPARE ] entry, as the walk presses it
};

class StoryComposerSessionTest : public StoriesTest, public ::testing::WithParamInterface<ComposerCase>
{
protected:
    StoryWalkStore walkStore()
    {
        desk().documentContext = session->context();
        return StoryWalkStore(
            standIn, *session, desk(), data, [this] { loaded(); },
            runs.manager().client().network(), runs.keychain);
    }

    static QCoro::Task<void> run(StoryWalkStore &store, const QString &name)
    {
        WalkRandom random(1, 0);
        for (const WalkAction &action : store.operatorActions()) {
            if (action.name == name) {
                QCoro::Task<void> running = action.run(random);
                co_await std::move(running);
                co_return;
            }
        }
        throw std::logic_error("no such walk action");
    }

    // The composer's first one-line field, the one this test types into.
    static QLineEdit *firstLine(QWidget *composer)
    {
        for (QWidget *field : composer ? walkFields(*composer) : QList<QWidget *>()) {
            if (auto *line = qobject_cast<QLineEdit *>(field))
                return line;
        }
        return nullptr;
    }

    // Presses the Documents section's [ PREPARE ] entry and waits for the
    // composer it opens, shown with a line the operator can type into. The
    // walk's move gives up once the console is quiet a moment, which on a
    // loaded machine can come before the Story's row or its [ PREPARE ] is
    // shown: it is pressed again until an entry is picked.
    QLineEdit *prepare(StoryWalkStore &store)
    {
        const QDeadlineTimer bound(kStandInFinishes);
        const qsizetype picked = store.documentsBegun();
        while (store.documentsBegun() == picked && !bound.hasExpired())
            await(run(store, QString::fromLatin1(GetParam().prepare)), kStandInFinishes);
        QLineEdit *line = nullptr;
        const auto up = [&] {
            line = firstLine(store.shownComposer());
            return line && line->isVisible() && line->isEnabled();
        };
        waitUntil(up, kStandInFinishes);
        return up() ? line : nullptr;
    }
};

TEST_P(StoryComposerSessionTest, TypedInputOutlivesALostSignIn)
{
    StoryWalkStore store = walkStore();
    store.open();
    // Watched: the loss below may take the composer away while keys go to it.
    QPointer<QLineEdit> line = prepare(store);
    ASSERT_NE(line, nullptr) << "no composer with a line to type into came up after the press";
    const QString name = walkFieldName(*line);
    line->clear();
    QTest::keyClicks(line, QStringLiteral("Before & "));

    // The keychain answers slowly: the loss's protection is still out while
    // the operator goes on typing into the composer on screen.
    runs.keychain.setDelay(std::chrono::milliseconds(150));
    appState().runDetached(appState().handleTerminalLoss());
    ASSERT_TRUE(waitUntil([&] { return runs.keychain.callsWaiting() > 0; }, kStandInFinishes));
    QString typed = QStringLiteral("Before & ");
    for (const QChar key : QStringLiteral("after")) {
        if (!line || !line->isVisible() || !line->isEnabled())
            break;
        QTest::keyClick(line, key.toLatin1());
        typed += key;
    }
    ASSERT_TRUE(waitUntil([&] { return runs.keychain.callsWaiting() == 0; }, kStandInFinishes));
    runs.keychain.setDelay(std::chrono::milliseconds(0));

    // The desk on screen reads itself again as the gate opens: the composer
    // comes back without a read of the test's.
    await(appState().completeSignIn(), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return store.shownComposer() != nullptr; }, kStandInFinishes))
        << "the composer did not come back after signing in again";
    QWidget *back = walkField(*store.shownComposer(), name);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit *>(back)->text(), typed);
}

// What is typed into the composer is protected within a moment of the last
// key, while the composer stays on screen (not only as it goes).
TEST_P(StoryComposerSessionTest, TypedInputIsProtectedWhileTheComposerStays)
{
    StoryWalkStore store = walkStore();
    store.open();
    QLineEdit *line = prepare(store);
    ASSERT_NE(line, nullptr) << "no composer with a line to type into came up after the press";
    QWidget *composer = store.shownComposer();
    line->clear();
    const QString typed = QStringLiteral("Kept while typing 4217");
    QTest::keyClicks(line, typed);
    const auto kept = [&] {
        for (const auto &[key, secret] : runs.keychain.items()) {
            if (QString::fromUtf8(secret).contains(typed))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitUntil(kept, kStandInFinishes)) << "no protected copy holds what was typed";
    EXPECT_EQ(store.shownComposer(), composer) << "the composer stays on screen";
}

INSTANTIATE_TEST_SUITE_P(Stories, StoryComposerSessionTest,
                         ::testing::Values(ComposerCase{"Letter", "prepare-letter"},
                                           ComposerCase{"CallSheet", "prepare-call-sheet"}),
                         [](const ::testing::TestParamInfo<ComposerCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
