// The operator's saved editorial input and the sign-out: every Story's shoot
// changes and documents go with it, also after a lost sign-in dropped the
// desk's access; a lost sign-in alone keeps them.
#include "publishing/EditorialDeskFixture.h"

#include "backend/TovelSessionGate.h"
#include "editorial/EditorialJournal.h"

#include <QTimer>

#include <algorithm>

namespace orvo::test {
namespace {

// The operator's saved shoot changes, kept per Story, go with the sign-out
// whether their Story is open or not; a lost sign-in keeps them.
TEST_F(EditorialDeskTest, SignOutErasesTheShootChangesOfEveryStory)
{
    loaded();
    ASSERT_TRUE(desk().access() && desk().access()->tenantId && desk().access()->actorId);
    const QUuid tenant = *desk().access()->tenantId;
    const QUuid actor = *desk().access()->actorId;
    const QString index = EditorialJournal::shootsIndexKey(tenant, actor);
    EditorialJournal shoots(runs.keychain);
    QStringList keys;
    for (const QUuid story : {QUuid::createUuid(), QUuid::createUuid()}) {
        const QString key = EditorialJournal::shootsKey(tenant, actor, story);
        ASSERT_NO_THROW(await(shoots.enlist(index, key), kStandInFinishes));
        ASSERT_NO_THROW(await(shoots.write(QByteArray("{}"), key), kStandInFinishes));
        keys.append(key);
    }
    const auto held = [&] {
        return std::count_if(keys.begin(), keys.end(), [&](const QString &key) {
            return runs.keychain.item(EditorialJournal::service(), key).has_value();
        });
    };
    desk().reset(false, true); // a lost sign-in
    load(); // once the desk has read again, whatever the reset queued has run
    EXPECT_EQ(held(), 2) << "a lost sign-in keeps them";
    desk().reset(true, false); // the shell's reset on sign-out
    EXPECT_TRUE(waitUntil([&] { return held() == 0; }, kStandInFinishes)) << "signing out ends them";
    EXPECT_FALSE(runs.keychain.item(EditorialJournal::service(), index).has_value()) << "and their list";
}

// The server ends the session: the lost sign-in drops the desk's access and
// scope, and the operator signs out from the sign-in screen. Every saved
// input of theirs still goes: the desk's booking review, a Story's shoot
// change and a Story's document, whether their Story is open or not, and a
// relationship's edit (the lost sign-in reset its store's scope too).
TEST_F(EditorialDeskTest, SignOutAfterALostSignInErasesTheSavedInput)
{
    loaded();
    ASSERT_TRUE(desk().access() && desk().access()->tenantId && desk().access()->actorId);
    const QUuid tenant = *desk().access()->tenantId;
    const QUuid actor = *desk().access()->actorId;
    const QUuid story = QUuid::createUuid();
    EditorialJournal journal(runs.keychain);
    const QStringList keys{EditorialJournal::bookingReviewKey(tenant, actor),
                           EditorialJournal::shootsKey(tenant, actor, story),
                           EditorialJournal::documentsKey(tenant, actor, story),
                           EditorialJournal::relationshipsKey(tenant, actor)};
    ASSERT_NO_THROW(await(journal.write(QByteArray("{}"), keys.at(0)), kStandInFinishes));
    ASSERT_NO_THROW(await(journal.write(QByteArray("{}"), keys.at(3)), kStandInFinishes));
    ASSERT_NO_THROW(await(journal.enlist(EditorialJournal::shootsIndexKey(tenant, actor), keys.at(1)), kStandInFinishes));
    ASSERT_NO_THROW(await(journal.enlist(EditorialJournal::documentsIndexKey(tenant, actor), keys.at(2)), kStandInFinishes));
    for (const QString &key : keys.mid(1, 2))
        ASSERT_NO_THROW(await(journal.write(QByteArray("{}"), key), kStandInFinishes));
    const auto held = [&] {
        return std::count_if(keys.begin(), keys.end(), [&](const QString &key) {
            return runs.keychain.item(EditorialJournal::service(), key).has_value();
        });
    };

    ASSERT_NO_THROW(await(appState().handleTerminalLoss(), kStandInFinishes));
    ASSERT_EQ(appState().sessionGate(), TovelSessionGate::signInRequired);
    EXPECT_FALSE(desk().access()) << "the lost sign-in leaves the desk without its access";
    // The keychain answers at once: what the lost sign-in queued has run
    // once a hop posted after it has.
    bool passed = false;
    QTimer::singleShot(0, &desk(), [&passed] { passed = true; });
    ASSERT_TRUE(waitUntil([&] { return passed; }, kStandInFinishes));
    EXPECT_EQ(held(), 4) << "a lost sign-in keeps the input";

    ASSERT_NO_THROW(await(appState().signOut(), kStandInFinishes));
    session->disappear(); // the shell leaves the screen as the sign-out begins
    EXPECT_TRUE(waitUntil([&] { return held() == 0; }, kStandInFinishes)) << "signing out ends it";
    EXPECT_FALSE(runs.keychain.item(EditorialJournal::service(), EditorialJournal::shootsIndexKey(tenant, actor)));
    EXPECT_FALSE(runs.keychain.item(EditorialJournal::service(), EditorialJournal::documentsIndexKey(tenant, actor)));
}

} // namespace
} // namespace orvo::test
