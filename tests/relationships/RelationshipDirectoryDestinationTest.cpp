// A person's Directory record opened from a lead, over a ready workspace's
// Directory store: which record shows, the opening runs (only the latest
// decides), a change of person, leaving, and screenshots in both looks.
#include "directory/state/DirectoryStateTestSupport.h"

#include "directory/LegacyContactsService.h"
#include "directory/views/module/DirectoryRepresentationOffers.h"
#include "platform/json/UuidText.h"
#include "relationships/views/leads/TovelRelationshipDirectoryDestination.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <QCoro/QCoroSignal>

#include <stdexcept>

namespace orvo::test {
namespace {

using Destination = TovelRelationshipDirectoryDestination;

// Fixed ids, the same in each test, so a contact that the read cache kept from an earlier test can
// be this very one.
const QUuid kDestinationContact(QStringLiteral("0A1B2C3D-0000-4000-8000-0000000002B1"));
const QUuid kDestinationMember(QStringLiteral("0A1B2C3D-0000-4000-8000-0000000002B2"));

// The kind follows the ids: a contact makes it "directory" even when a member is given too, a
// member alone "member", and neither "manual".
EditorialIdentity destinationPerson(std::optional<QUuid> contact, std::optional<QUuid> member, const char *name = "Ines Duarte")
{
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.kind = contact ? QStringLiteral("directory") : member ? QStringLiteral("member") : QStringLiteral("manual");
    person.name = QString::fromUtf8(name);
    person.contactId = contact;
    person.memberId = member;
    return person;
}

TEST(RelationshipDirectoryRecord, TheIdsNameTheRecord)
{
    struct Case
    {
        std::optional<QUuid> contact;
        std::optional<QUuid> member;
        Destination::Record record;
    };
    // Covers the four combinations of ids. Having both is a record of its own, linkedContact, and
    // not the same as a contact alone.
    for (const Case &c : {Case{kDestinationContact, kDestinationMember, Destination::Record::linkedContact},
                          Case{kDestinationContact, std::nullopt, Destination::Record::contact},
                          Case{std::nullopt, kDestinationMember, Destination::Record::member},
                          Case{std::nullopt, std::nullopt, Destination::Record::unavailable}})
        EXPECT_EQ(Destination::recordFor(destinationPerson(c.contact, c.member)), c.record);
}

// One opening: released through its gate, failing or not; `resumed` once it answered.
struct DestinationRun
{
    // Owned by the fixture's `gates`, not by the run.
    QObject *gate = nullptr;
    bool fails = false;
    // Set before the run throws or returns, so it turns true for a failing run too.
    bool resumed = false;
};

class RelationshipDirectoryDestinationTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the contact is added to the directory data the base class provides.
        DirectoryStateTest::SetUp();
        directory->legacy.append(QJsonObject{{QStringLiteral("id"), uuidText(kDestinationContact)},
                                             {QStringLiteral("tenant_id"), uuidText(localbackend::demo::tenantId())},
                                             {QStringLiteral("first_name"), QStringLiteral("Ines")},
                                             {QStringLiteral("last_name"), QStringLiteral("Duarte")},
                                             {QStringLiteral("display_name"), QStringLiteral("Ines Duarte")},
                                             {QStringLiteral("is_vip"), false}});
    }

    // A Directory store handed out when the run's gate is released (or a
    // throw, for a run asked to fail); the session's store is never the
    // destination's. The gates live as long as the test.
    Destination::DirectoryFactory heldFactory(std::vector<DestinationRun> *runs)
    {
        // Keeps the pointer to the test's vector, so `runs` must be declared before the page and
        // outlive it.
        return [this, runs](QObject *) {
            auto *gate = new QObject(&gates);
            runs->push_back({gate, false, false});
            // The run is remembered by index, since a later push_back can move the vector's items
            // and leave a reference dangling.
            const size_t index = runs->size() - 1;
            // Captures nothing and takes what it needs as parameters. Those are copied into the
            // coroutine's frame, whereas captures would go with this local lambda when the factory
            // returns, long before the gate opens.
            auto held = [](QObject *released, std::vector<DestinationRun> *all, size_t at,
                           DirectoryState *store) -> QCoro::Task<DirectoryState *> {
                // Renaming the gate is the release. The wait also ends after ten seconds, so a
                // test has to finish its runs within that time.
                co_await qCoro(released, &QObject::objectNameChanged, std::chrono::seconds(10));
                (*all)[at].resumed = true;
                // Read after the wait, so a run's outcome can be chosen as late as its release.
                if ((*all)[at].fails)
                    throw std::runtime_error("no Directory");
                co_return store;
            };
            return held(gate, runs, index, store);
        };
    }
    // Releases one run and waits until it has resumed. An ASSERT that fails in here ends this
    // helper only, not the test that called it.
    static void finish(std::vector<DestinationRun> &runs, size_t at, bool fails)
    {
        // Must precede the rename, which wakes the run that reads it.
        runs[at].fails = fails;
        // The signal is emitted only when the name changes, so a gate can be released once.
        runs[at].gate->setObjectName(QStringLiteral("released"));
        ASSERT_TRUE(waitUntil([&] { return runs[at].resumed; }));
        // `resumed` is set inside the run; this gives the page a turn to take the outcome.
        QCoreApplication::processEvents();
    }
    // Makes the real record but counts it, so a test can tell a record built again from one that
    // stayed.
    Destination::PersonRecord countingRecord()
    {
        return [this](DirectoryState &state, const EditorialIdentity &person, QWidget *parent) {
            ++recordsMade;
            return makeDirectoryPersonRecord(state, person, parent);
        };
    }
    static QString contentName(const Destination &page) { return page.content() ? page.content()->objectName() : QString(); }

    QObject gates;
    int recordsMade = 0;
    int backs = 0;
};

TEST_F(RelationshipDirectoryDestinationTest, OpensFailsAndOnlyTheLatestRunDecides)
{
    std::vector<DestinationRun> runs;
    // The back action does nothing here, as this test never leaves the page.
    Destination page(destinationPerson(kDestinationContact, std::nullopt), heldFactory(&runs), [] {}, countingRecord());
    page.show();
    // Showing the page is what starts the first run.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(contentName(page), QStringLiteral("directoryOpening"));
    EXPECT_EQ(page.content()->findChild<QLabel *>(QStringLiteral("openingLine"))->text(),
              QString::fromUtf8(Destination::kOpeningText));

    // The run has answered when this returns, but the page may take in the failure a little later,
    // hence the wait that follows.
    finish(runs, 0, true);
    ASSERT_TRUE(waitUntil([&] { return page.failed(); }));
    EXPECT_EQ(contentName(page), QStringLiteral("directoryFailed"));
    EXPECT_EQ(page.content()->findChild<QLabel *>(QStringLiteral("failedLine"))->text(),
              QString::fromUtf8(Destination::kFailedText));

    // Try again shows the progress until its own outcome.
    page.content()->findChild<QAbstractButton *>(QStringLiteral("directoryRetry"))->click();
    ASSERT_EQ(runs.size(), 2u);
    // The earlier failure is dropped as soon as the new run starts, not when it ends.
    EXPECT_FALSE(page.failed());
    EXPECT_EQ(contentName(page), QStringLiteral("directoryOpening"));
    // Run 1 is still held at its gate, so runs 1 and 2 are now both under way and can be finished
    // in either order.
    page.open();
    ASSERT_EQ(runs.size(), 3u);
    // The newer run opens the store; the older one failing afterwards hides nothing.
    finish(runs, 2, false);
    ASSERT_TRUE(waitUntil([&] { return page.directory() != nullptr; }));
    // Run 1 throws after run 2 has won. The page must keep its store and its single record.
    finish(runs, 1, true);
    ASSERT_TRUE(waitUntil([&] { return recordsMade == 1; }));
    EXPECT_FALSE(page.failed());
    EXPECT_EQ(page.directory(), store);
    EXPECT_EQ(contentName(page), QStringLiteral("directoryRecord"));

    // And the other way round: an older success after a newer failure opens nothing.
    page.open();
    // Runs 3 and 4 are now pending, and 4 is the one that counts.
    page.open();
    ASSERT_EQ(runs.size(), 5u);
    finish(runs, 4, true);
    ASSERT_TRUE(waitUntil([&] { return page.failed(); }));
    // Run 3 does return a store, but it is no longer the latest, so the failure stays.
    finish(runs, 3, false);
    EXPECT_TRUE(page.failed());
    // Run 2 had opened the store earlier, so the page has let go of it since.
    EXPECT_EQ(page.directory(), nullptr);
    EXPECT_EQ(recordsMade, 1);
}

TEST_F(RelationshipDirectoryDestinationTest, APersonWithoutIdsIsUnavailableAndAChangedPersonReloads)
{
    // The inner lambda is the coroutine and gets the store as a parameter, so its frame has its
    // own copy of the pointer. It never suspends, so there is no gate to release.
    const auto opened = [this](QObject *) -> QCoro::Task<DirectoryState *> {
        return [](DirectoryState *s) -> QCoro::Task<DirectoryState *> { co_return s; }(store);
    };
    Destination page(destinationPerson(std::nullopt, std::nullopt), opened, [this] { ++backs; }, countingRecord());
    // Before the store exists a new person changes nothing on the Directory.
    page.setPerson(destinationPerson(std::nullopt, std::nullopt, "Someone else"));
    // Forgets the requests made so far, so the check for contact requests below covers only what
    // showing this page causes.
    clearCalls();
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.directory() != nullptr; }));
    EXPECT_EQ(contentName(page), QStringLiteral("directoryEntryUnavailable"));
    EXPECT_EQ(qobject_cast<QLabel *>(page.content())->text(), QString::fromUtf8(Destination::kUnavailableText));
    // The unavailable text does not come from the record factory, so nothing is counted.
    EXPECT_EQ(recordsMade, 0);
    EXPECT_TRUE(standIn.callsOf(QString::fromLatin1(LegacyContactsService::kGetProcedure)).isEmpty());

    // The store is open by now, so a new person takes effect without another opening.
    page.setPerson(destinationPerson(kDestinationContact, std::nullopt));
    // The read cache outlives a test (an earlier one may have kept this
    // contact): shown at once, it is the new person's record and no other.
    if (store->legacyContactDetail())
        EXPECT_EQ(store->legacyContactDetail()->id, kDestinationContact) << "cleared before the next person loads";
    // No wait before this: the record is built within setPerson, while the contact's detail may
    // still be loading.
    EXPECT_EQ(recordsMade, 1);
    ASSERT_TRUE(waitUntil([&] { return store->legacyContactDetail().has_value(); }, kStandInFinishes));
    EXPECT_EQ(store->legacyContactDetail()->id, kDestinationContact);

    // A person without ids loads nothing, so the previous contact has to be cleared at once or it
    // would stay in the store.
    page.setPerson(destinationPerson(std::nullopt, std::nullopt, "Nobody"));
    EXPECT_FALSE(store->legacyContactDetail());
    EXPECT_FALSE(store->memberDetail());
    EXPECT_EQ(contentName(page), QStringLiteral("directoryEntryUnavailable"));

    // Back and Escape both leave.
    page.findChild<QAbstractButton *>(QStringLiteral("destinationBack"))->click();
    QTest::keyClick(&page, Qt::Key_Escape);
    // One call from the button and one from the key.
    EXPECT_EQ(backs, 2);
}

TEST_F(RelationshipDirectoryDestinationTest, Screenshots)
{
    const auto opened = [this](QObject *) -> QCoro::Task<DirectoryState *> {
        return [](DirectoryState *s) -> QCoro::Task<DirectoryState *> { co_return s; }(store);
    };
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/leads"));
    for (const auto &[name, person] : {std::pair{"directory-destination", destinationPerson(kDestinationContact, std::nullopt)},
                                       std::pair{"directory-destination-unavailable", destinationPerson(std::nullopt, std::nullopt)}}) {
        // Both lambdas below capture this by reference; it is declared inside the loop, so each
        // pass shows its own person.
        const EditorialIdentity shown = person;
        // The first function builds the framed page in the window, and the last one waits until it
        // is ready and returns the page.
        saveThemeScreenshots(dir, QString::fromLatin1(name),
                             [&](QWidget &window) { return Destination::framed(shown, opened, {}, countingRecord(), &window); },
                             {}, [&](QWidget &window) {
                                 auto *page = window.findChild<Destination *>();
                                 waitUntil([&] { return page->directory() != nullptr; });
                                 // Only a person with a contact has a detail to wait for; for the
                                 // other the wait would just run to its limit.
                                 if (shown.contactId)
                                     waitUntil([&] { return store->legacyContactDetail().has_value(); }, kStandInFinishes);
                                 // Lets the record take in the loaded detail before the page is
                                 // returned.
                                 QCoreApplication::processEvents();
                                 return page;
                             });
    }
}

} // namespace
} // namespace orvo::test
