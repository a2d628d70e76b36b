#include "directory/state/DirectoryStateTestSupport.h"

#include "appstate/AppStateTestAccess.h"
#include "backend/TovelSessionPausedError.h"
#include "platform/async/CancelledError.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <optional>

namespace orvo::test {
namespace {

using Phase = CacheScopePhase;

// One connection and one group are there from the start, so a store that was emptied can be told
// from one that had nothing to load.
class DirectoryAccessTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        addConnection(QStringLiteral("m1"), QStringLiteral("Ada"));
        addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
    }
};

TEST_F(DirectoryAccessTest, BindingTheSameAccessAgainChangesNothing)
{
    // The book is loaded before the spy is attached, so signals of the load itself are not counted
    // and the zero below speaks for the second bind alone.
    await(store->refreshContacts(false), kStandInFinishes);
    QSignalSpy connectionsChanged(store, &DirectoryState::connectionsChanged);
    store->bindToCurrentAccess();
    EXPECT_EQ(connectionsChanged.count(), 0);
    // The names are checked as well as the count, because rows dropped without a signal would also
    // leave the count at zero.
    EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Ada")});
}

TEST_F(DirectoryAccessTest, ANewGenerationEmptiesTheStoreAndAllowsDiskReadsAgain)
{
    DirectorySelection selected;
    selected.kind = DirectorySelection::Kind::group;
    selected.groupId = QStringLiteral("g1");
    store->setSelection(selected);
    // The refused read leaves the store with disk reads forbidden and an error held for the
    // groups. Both must be gone after the new generation, so the assert below makes sure the
    // starting state is really there.
    standIn.fail(pageProcedure(), QStringLiteral("42501"), QStringLiteral("permission denied"));
    await(store->refreshGroups(false), kStandInFinishes);
    ASSERT_FALSE(store->diskReadAllowed());

    // The access is copied before the generation moves and so stands for a load that began
    // earlier. It is refused even before the store is bound again: an access exists, but not the
    // one handed in, hence CancelledError and not the paused error.
    const std::optional<DirectoryAccess> before = store->currentAccess();
    AppStateTestAccess::advanceGeneration(appState());
    EXPECT_THROW(store->guardedCacheStore(before), CancelledError) << "a load of the old generation is stale";
    store->bindToCurrentAccess();
    EXPECT_TRUE(store->diskReadAllowed());
    EXPECT_EQ(store->owner(), store->currentAccess());
    // The refusal belonged to the old generation, so the groups go back to neverDownloaded without
    // an error instead of carrying the failure over.
    EXPECT_EQ(store->groupsPhase(), Phase::neverDownloaded);
    EXPECT_FALSE(store->groupsError());
    EXPECT_EQ(store->selection(), selected) << "the reset keeps the selection";
}

// A session that recovers keeps the book and the record on show (a refusal
// of the paused session stays readable beside them); the access that comes
// back decides: the same one keeps them, another generation empties them.
TEST_F(DirectoryAccessTest, ARecoveringSessionKeepsWhatIsShownUntilTheAccessReturns)
{
    const QUuid contact = *parseUuidText(addLegacy(QStringLiteral("Lia")).value(QStringLiteral("id")).toString());
    await(store->refreshContacts(false), kStandInFinishes);
    // The record is read again at the top of each pass, and the owner is taken anew, so the second
    // pass does not lean on what the first one left behind.
    for (const bool sameAccess : {true, false}) {
        SCOPED_TRACE(sameAccess ? "the same access returns" : "a new generation returns");
        await(store->refreshLegacyContactDetail(contact, false), kStandInFinishes);
        ASSERT_TRUE(store->legacyContactDetail());
        const std::optional<DirectoryAccess> before = store->owner();

        // With the session state at none there is no current access, so this bind runs without
        // one. The recovering gate is what makes the store keep its record and its old owner.
        appState().setSessionGate(TovelSessionGate::recovering);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        store->bindToCurrentAccess();
        EXPECT_TRUE(store->legacyContactDetail()) << "kept while the session recovers";
        EXPECT_EQ(store->owner(), before);

        // The generation moves while the session is still away, so the store learns of it only at
        // the bind after the return, when its kept owner no longer equals the current access.
        if (!sameAccess)
            AppStateTestAccess::advanceGeneration(appState());
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        appState().setSessionGate(TovelSessionGate::open);
        store->bindToCurrentAccess();
        EXPECT_EQ(store->owner(), store->currentAccess());
        EXPECT_EQ(store->legacyContactDetail().has_value(), sameAccess);
    }
}

// An access that goes (the session ends) and comes back reads the book and
// the contact that was on show again by itself: a Directory left meanwhile
// gets no other read, and the contact is never taken for one not there.
TEST_F(DirectoryAccessTest, AnAccessThatReturnsReadsTheBookAndTheContactAgain)
{
    const QUuid contact = *parseUuidText(addLegacy(QStringLiteral("Lia")).value(QStringLiteral("id")).toString());
    await(store->refreshContacts(false), kStandInFinishes);
    await(store->refreshLegacyContactDetail(contact, false), kStandInFinishes);
    ASSERT_TRUE(store->legacyContactDetail());

    // The session state is none here just as in the recovering test; the gate alone differs. With
    // signInRequired the same bind empties the book and the record instead of keeping them.
    appState().setSessionGate(TovelSessionGate::signInRequired);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    store->bindToCurrentAccess();
    EXPECT_TRUE(store->legacyContacts().isEmpty());
    EXPECT_FALSE(store->legacyContactDetail());
    EXPECT_TRUE(store->legacyContactDetailMissed(contact)) << "still to be read, not missing";
    EXPECT_FALSE(store->legacyContactDetailFailed(contact)) << "no read of it failed";

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    appState().setSessionGate(TovelSessionGate::open);
    // The bind only starts the reads and hands back nothing to await, so the book and the contact
    // are each waited for. The test asks for neither of them itself.
    store->bindToCurrentAccess();
    EXPECT_TRUE(waitUntil([&] { return !store->legacyContacts().isEmpty(); }, kStandInFinishes)) << "the book";
    EXPECT_TRUE(waitUntil([&] { return store->legacyContactDetail() && store->legacyContactDetail()->id == contact; },
                          kStandInFinishes))
        << "the contact";
    EXPECT_FALSE(store->legacyContactDetailMissed(contact));
}

// A list read that meets a paused session, held at the stand-in while the
// session pauses and comes back or refused while it is paused: once the
// session is back, with the Directory on screen, each list is the stand-in's
// and says no failure, without the operator asking again.
TEST_F(DirectoryAccessTest, AListReadAcrossAPausedSessionEndsWithTheListOnceItIsBack)
{
    constexpr char kInvites[] = "orvo_console_list_member_invites";
    const auto inviteAdded = [this](const QString &email) {
        directory->invites.append(QJsonObject{{QStringLiteral("invite_id"), uuidText(QUuid::createUuid())},
                                              {QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                                              {QStringLiteral("email"), email},
                                              {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
                                              {QStringLiteral("expires_at"), QStringLiteral("2099-01-01T00:00:00Z")},
                                              {QStringLiteral("delivery_status"), QStringLiteral("sent")},
                                              {QStringLiteral("is_expired"), false}});
    };
    const auto invitesShow = [this](const QString &email) {
        return std::any_of(store->invites().cbegin(), store->invites().cend(),
                           [&](const MemberInvite &invite) { return invite.email == email; });
    };
    // Each case says how a row is added, how its list is read, and when the list shows the row and
    // is at rest. Being at rest needs no error and no loading, so a list that shows the new row
    // beside an old failure does not pass.
    const struct
    {
        const char *name;
        const char *procedure; // held at the stand-in; none: read while paused
        std::function<void(const QString &)> added;
        std::function<QCoro::Task<void>()> read;
        std::function<bool(const QString &)> shows;
        std::function<bool()> settled;
    } cases[] = {
        {"invites, held", kInvites, inviteAdded, [this] { return store->loadInvites(); }, invitesShow,
         [this] { return !store->invitesError() && !store->invitesLoading(); }},
        {"invites, refused", nullptr, inviteAdded, [this] { return store->loadInvites(); }, invitesShow,
         [this] { return !store->invitesError() && !store->invitesLoading(); }},
        {"groups, refused", nullptr,
         [this](const QString &name) {
             addGroup(name, name, QStringLiteral("2026-02-01"));
             ++directory->version;
         },
         [this] { return store->refreshGroups(true); },
         [this](const QString &name) {
             return std::any_of(store->groups().cbegin(), store->groups().cend(),
                                [&](const GroupRow &group) { return group.name == name; });
         },
         [this] { return !store->groupsError() && !store->groupsLoading(); }},
        {"connections, refused", nullptr,
         [this](const QString &name) {
             addConnection(name, name);
             ++directory->version;
         },
         [this] { return store->refreshContacts(true); },
         [this](const QString &name) { return connectionNames().contains(name); },
         [this] { return !store->connectionsError() && !store->connectionsLoading(); }},
    };
    ASSERT_TRUE(appState().selectModule(TovelDestination::moduleOnly(TovelModule::directory)));
    // All lists are read once before the first case, so a new row can appear only through a read
    // that the case itself brings about.
    await(store->prefetch(true), kStandInFinishes);
    await(store->loadInvites(), kStandInFinishes);
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The store is not emptied between cases, so each needs a name not seen before: the four
        // cases run from added1 to added4, and a row left by an earlier case cannot satisfy a
        // later one.
        const QString name = QStringLiteral("added%1").arg(++made);
        c.added(name);
        std::optional<Running> held;
        if (c.procedure) {
            standIn.suspendNext(QString::fromLatin1(c.procedure));
            held.emplace(c.read());
            ASSERT_TRUE(standIn.waitForSuspended());
        }
        // As the console pauses when an answer is lost, and recovers.
        appState().setSessionGate(TovelSessionGate::recovering);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        // The refused read is awaited to its end during the pause, so its failure is already in
        // the store when the session comes back.
        if (!c.procedure)
            await(c.read(), kStandInFinishes);
        // The session state turns active before the gate opens, so a read that the opening gate
        // sets off finds a session it can use.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        appState().setSessionGate(TovelSessionGate::open);
        // The held answer is let go only after the session is open again, so it belongs to a read
        // that began before the pause and ends after it.
        if (held) {
            standIn.releaseSuspended();
            ASSERT_TRUE(held->finish());
        }
        EXPECT_TRUE(waitUntil([&] { return c.shows(name) && c.settled(); }, kStandInFinishes))
            << "shown: " << c.shows(name) << "; the invites say \""
            << store->invitesError().value_or(QString()).toStdString() << "\", the groups \""
            << store->groupsError().value_or(QString()).toStdString() << "\", the book \""
            << store->connectionsError().value_or(QString()).toStdString() << '"';
    }
}

TEST_F(DirectoryAccessTest, WithoutAnAccessTheCacheIsRefused)
{
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    EXPECT_FALSE(store->currentAccess());
    // The empty access handed in equals the current one, so this is no stale load. The cache is
    // refused because there is no access at all, and the error says paused, not cancelled.
    EXPECT_THROW(store->guardedCacheStore(std::nullopt), TovelSessionPausedError);
}

// A store over its own client never has an access: it reads from the backend
// and keeps nothing on disk.
TEST_F(DirectoryAccessTest, AStoreWithItsOwnClientReadsWithoutTheCache)
{
    // This is a copy of the row taken before the portrait is added below, so it serves only for
    // its id.
    QJsonObject withPortrait = addLegacy(QStringLiteral("Pia"));
    directory->legacy.last().insert(QStringLiteral("avatar_url"), QStringLiteral("https://img.test/pia.png"));
    DirectoryState own(appState().tenant().supabase());
    EXPECT_FALSE(own.currentAccess());
    // Without an access this store gets a null cache where the app's own store throws, which lets
    // its reads go on to the backend.
    EXPECT_EQ(own.guardedCacheStore(std::nullopt), nullptr);
    await(own.refreshGroups(false), kStandInFinishes);
    ASSERT_EQ(own.groups().size(), 1);
    EXPECT_EQ(own.groupsPhase(), Phase::current);
    await(own.refreshContacts(false), kStandInFinishes);
    EXPECT_EQ(own.connections().size(), 1);
    EXPECT_EQ(own.legacyAvatarUrls().value(QUuid(withPortrait.value(QStringLiteral("id")).toString())),
              QStringLiteral("https://img.test/pia.png"));
    // Nothing here asks the fixture's store to read, so an entry for the groups, the book or the
    // portrait would have to come from the separate store.
    EXPECT_FALSE(cache().directoryScope(key(DirectoryState::groupsScopePart())));
    EXPECT_FALSE(cache().directoryScope(key(DirectoryState::bookScopePart())));
    EXPECT_FALSE(cache().signedURL(QStringLiteral("https://img.test/pia.png")));
}

} // namespace
} // namespace orvo::test
