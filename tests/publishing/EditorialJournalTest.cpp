/*
 * Checks the journal that keeps unsent editorial changes as keychain items, one item per key under
 * one service name. Most tests drive it through an in-memory keychain that can be told to fail,
 * then look into that keychain directly to see what was really stored. They cover key names, the
 * envelope's form, indexes that list other keys, erasing at sign-out, and what the journal refuses
 * after a failed read. The order tests use a slower keychain that records overlapping calls, so
 * that lost updates would show. The last test runs against the system keychain when the
 * environment asks for it.
 */
#include "platform/async/CancelToken.h"
#include "platform/async/SleepFor.h"
#include "platform/json/JsonError.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "platform/keychain/QtKeychainStore.h"
#include "editorial/EditorialFailure.h"
#include "editorial/EditorialJournal.h"
#include "editorial/EditorialJournalErase.h"
#include "support/Await.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace orvo {
namespace {

using namespace std::chrono_literals;

// Written in lower case here, while the keys and the stored ids are expected in upper case. The
// story id also serves as a different tenant or actor where the key test needs one.
const QUuid kJournalTenant(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"));
const QUuid kJournalActor(QStringLiteral("4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30"));
const QUuid kJournalStory(QStringLiteral("a8098c1a-f86e-11da-bd1a-00112444be1e"));

// The note repeats the action, so mutations made for different actions also differ in their
// payload.
EditorialMutation journalMutation(const QString &action)
{
    return EditorialMutation::create(kJournalTenant, kJournalActor, action,
                                     {{QStringLiteral("note"), EditorialJSON::string(action)}});
}

// Takes the task by value, so a task held in a variable has to be moved in. An exception thrown
// inside the task comes out of this call, which the EXPECT_THROW checks and runFailing depend on.
template <typename T>
T run(QCoro::Task<T> task)
{
    return test::await(std::move(task), 10s);
}

// Runs a call expected to fail with EditorialFailure and answers it.
template <typename T>
EditorialFailure runFailing(QCoro::Task<T> task)
{
    // Only EditorialFailure is caught. Another exception, such as JsonError, leaves this function
    // and fails the test on its own.
    try {
        run(std::move(task));
    } catch (const EditorialFailure &failure) {
        return failure;
    }
    ADD_FAILURE() << "no EditorialFailure";
    // A non-void function must still return something after the failure is recorded. The empty
    // code also fails a caller's comparison with "journal".
    return EditorialFailure(QString(), QString());
}

// Drops the bytes of a read so that it fits a table whose calls return Task<void>. A failure of
// the read still passes through the co_await.
QCoro::Task<void> ignoreResult(QCoro::Task<std::optional<QByteArray>> task)
{
    co_await std::move(task);
}

// The keys are spelled out in full because they are the names under which items are stored: with a
// changed spelling, items saved earlier would no longer be found.
TEST(EditorialJournalKeys, TenantActorAndSuffixes)
{
    // Tenant, then actor, in upper case without braces and joined by a colon. The other keys
    // append their suffix to this.
    const QString ta = QStringLiteral("6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61:4F1C2A9E-0D5B-4C3E-9A57-2B8F6E1D7C30");
    EXPECT_EQ(EditorialJournal::key(kJournalTenant, kJournalActor), ta);
    EXPECT_EQ(EditorialJournal::picksKey(kJournalTenant, kJournalActor), ta + QStringLiteral(":picks"));
    EXPECT_EQ(EditorialJournal::bookingReviewKey(kJournalTenant, kJournalActor), ta + QStringLiteral(":booking-review"));
    EXPECT_EQ(EditorialJournal::relationshipsKey(kJournalTenant, kJournalActor), ta + QStringLiteral(":relationships"));
    EXPECT_EQ(EditorialJournal::shootsKey(kJournalTenant, kJournalActor, kJournalStory),
              ta + QStringLiteral(":shoots:A8098C1A-F86E-11DA-BD1A-00112444BE1E"));
    // Without a story the word "standalone" takes the place of the id, so such shoots share one
    // item per tenant and actor.
    EXPECT_EQ(EditorialJournal::shootsKey(kJournalTenant, kJournalActor, std::nullopt), ta + QStringLiteral(":shoots:standalone"));
    EXPECT_EQ(EditorialJournal::documentsKey(kJournalTenant, kJournalActor, kJournalStory),
              ta + QStringLiteral(":documents:A8098C1A-F86E-11DA-BD1A-00112444BE1E"));
    EXPECT_EQ(EditorialJournal::shootsIndexKey(kJournalTenant, kJournalActor), ta + QStringLiteral(":shoots:index"));
    EXPECT_EQ(EditorialJournal::service(), QStringLiteral("orvo-tovel.editorial.pending"));

    // Another workspace or another operator: another item.
    EXPECT_NE(EditorialJournal::key(kJournalStory, kJournalActor), ta);
    EXPECT_NE(EditorialJournal::key(kJournalTenant, kJournalStory), ta);
}

class EditorialJournalTest : public ::testing::Test
{
protected:
    QString key() const { return EditorialJournal::key(kJournalTenant, kJournalActor); }
    // Looks into the keychain without going through the journal, so a test sees what is stored
    // even when the journal would refuse or fail.
    std::optional<QByteArray> item() const { return keychain.item(EditorialJournal::service(), key()); }

    // Declared before the journal that is built on it: members are constructed in this order and
    // destroyed in reverse, so the keychain outlives the journal.
    InMemoryKeychainStore keychain;
    EditorialJournal journal{keychain};
};

// An absent item is an ordinary state, not an error: read answers no value and pending an empty
// list, and clearing it leaves the keychain empty.
TEST_F(EditorialJournalTest, AMissingItemIsNoPendingInput)
{
    EXPECT_FALSE(run(journal.read(key())));
    EXPECT_TRUE(run(journal.pending(key())).isEmpty());
    run(journal.save({}, key())); // removing an absent item is no failure
    run(journal.discard(key()));
    EXPECT_TRUE(keychain.items().empty());
}

TEST_F(EditorialJournalTest, OneEnvelopeReadsBackAsAListOfOne)
{
    const EditorialMutation mutation = journalMutation(QStringLiteral("add_entry"));
    run(journal.write(mutation, key()));

    ASSERT_TRUE(item());
    const QJsonObject stored = QJsonDocument::fromJson(*item()).object();
    // QJsonObject returns its keys sorted, so the list is alphabetical. Comparing the whole list
    // also catches a field that was added, not just one that is gone.
    EXPECT_EQ(stored.keys(), (QStringList{QStringLiteral("action"), QStringLiteral("actorId"), QStringLiteral("id"),
                                          QStringLiteral("payload"), QStringLiteral("tenantId")}));
    // Accepts only upper-case hex digits. A missing or non-string id turns into an empty string,
    // which does not match either.
    const QRegularExpression upperUuid(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"));
    for (const char *id : {"id", "tenantId", "actorId"})
        EXPECT_TRUE(upperUuid.match(stored.value(QLatin1String(id)).toString()).hasMatch()) << id;

    EXPECT_EQ(run(journal.read(key())), item());
    // The item holds a single object, not an array, yet pending answers a list, so callers need
    // not know which form was written.
    EXPECT_EQ(run(journal.pending(key())), QList<EditorialMutation>{mutation});
}

// Saving an empty list removes the item instead of storing an empty array, so an item's presence
// means there is something pending.
TEST_F(EditorialJournalTest, SaveKeepsAListAndAnEmptyListRemovesIt)
{
    const QList<EditorialMutation> picks{journalMutation(QStringLiteral("pick")), journalMutation(QStringLiteral("unpick"))};
    run(journal.save(picks, key()));
    EXPECT_EQ(run(journal.pending(key())), picks);

    run(journal.save({}, key()));
    EXPECT_FALSE(item());
}

// An index lists each key once, forgets a delisted one, and its discard
// removes every listed item and itself; one that does not read starts again.
TEST_F(EditorialJournalTest, AnIndexListsItsItemsUntilTheyAreDiscardedTogether)
{
    const QString index = EditorialJournal::shootsIndexKey(kJournalTenant, kJournalActor);
    const QString first = EditorialJournal::shootsKey(kJournalTenant, kJournalActor, kJournalStory);
    const QString second = EditorialJournal::shootsKey(kJournalTenant, kJournalActor, std::nullopt);
    // An absent index and an empty one both give an empty array here: value_or supplies empty
    // bytes, which parse to no document. The checks that the index is gone therefore ask the
    // keychain itself.
    const auto listed = [&] {
        return QJsonDocument::fromJson(keychain.item(EditorialJournal::service(), index).value_or(QByteArray())).array();
    };
    // The first key is enlisted twice to show that a repeat neither adds an entry nor moves it:
    // first, second, first leaves [first, second].
    for (const QString &key : {first, second, first}) {
        run(journal.enlist(index, key));
        run(journal.write(QByteArray("{}"), key));
    }
    EXPECT_EQ(listed(), (QJsonArray{first, second})) << "each key once, in the order listed";
    run(journal.delist(index, second));
    EXPECT_EQ(listed(), QJsonArray{first});
    run(journal.delist(index, first));
    EXPECT_FALSE(keychain.item(EditorialJournal::service(), index)) << "an empty index goes";

    run(journal.enlist(index, first));
    run(journal.enlist(index, second));
    run(journal.discardListed(index));
    EXPECT_FALSE(keychain.item(EditorialJournal::service(), first));
    EXPECT_FALSE(keychain.item(EditorialJournal::service(), second));
    EXPECT_FALSE(keychain.item(EditorialJournal::service(), index));

    // Text that does not parse must not block enlist, or no further item could be listed under
    // this index. The old content is dropped and the new key becomes the only entry.
    keychain.setItem(EditorialJournal::service(), index, QByteArray("{not json"));
    run(journal.enlist(index, second));
    EXPECT_EQ(listed(), QJsonArray{second}) << "an index that does not read starts again";

    // An index that cannot be written refuses, as protecting input does.
    keychain.setWritesRefused(true);
    EXPECT_THROW(run(journal.enlist(index, first)), EditorialFailure);
    keychain.setWritesRefused(false);
}

// The sign-out's erasers over a keychain that fails removals (a busy Secret
// Service): failing some, short of every attempt, leaves nothing typed
// behind; failing every attempt leaves the index naming what is still held,
// so the next sign-out finds it.
TEST_F(EditorialJournalTest, TheSignOutsEraseOutlastsAKeychainFailingRemovals)
{
    const QString index = EditorialJournal::documentsIndexKey(kJournalTenant, kJournalActor);
    const QString listed = EditorialJournal::documentsKey(kJournalTenant, kJournalActor, kJournalStory);
    // Tells whether an item is still in the keychain, past the journal and whatever it remembers
    // of earlier calls.
    const auto kept = [&](const QString &itemKey) { return keychain.item(EditorialJournal::service(), itemKey).has_value(); };
    const EditorialJournalAt at = [this]() -> EditorialJournal * { return &journal; };
    // Three ways to erase the same three things: the item under key(), the listed item and the
    // index. The order differs because the failing removals hit whichever is removed first, and
    // the outcome must not depend on that.
    const struct
    {
        const char *eraser;
        std::function<void()> erase;
    } erasers[] = {
        {"the item, then the index", [&] {
             EXPECT_TRUE(run(journal.erase(key())));
             run(journal.discardListed(index));
         }},
        {"the index first", [&] {
             run(journal.discardListed(index));
             EXPECT_TRUE(run(journal.erase(key())));
         }},
        {"the keys an index lists", [&] {
             // The keys are collected first and erased in a second step. The checks after the
             // eraser expect that to cover key() itself, the listed item and the index.
             const QStringList keys = run(editorialKeysListedIn(at, index, {key()}, 3));
             run(discardEditorialKeys(at, keys));
         }},
    };
    for (const auto &eraser : erasers) {
        // One failure is the mildest case; kKeychainEraseAttempts - 1 is the most that a single
        // removal can meet and still succeed on its last attempt.
        for (const int failing : {1, kKeychainEraseAttempts - 1}) {
            SCOPED_TRACE(testing::Message() << eraser.eraser << ", removals failing: " << failing);
            // Every round puts its items back, since the round before erased them. The failures
            // are armed only after that, directly before the eraser that has to meet them.
            run(journal.write(QByteArray("{}"), key()));
            run(journal.writeListed(index, QByteArray("{}"), listed));
            keychain.failNextRemovals(failing);
            eraser.erase();
            EXPECT_FALSE(kept(key()));
            EXPECT_FALSE(kept(listed));
            EXPECT_FALSE(kept(index));
        }
    }

    run(journal.write(QByteArray("{}"), key()));
    // As many failures as there are attempts, so erase gives up: it answers false instead of
    // throwing, and the item stays.
    keychain.failNextRemovals(kKeychainEraseAttempts);
    EXPECT_FALSE(run(journal.erase(key()))) << "a removal refused every time is no erase";
    EXPECT_TRUE(kept(key()));
    run(journal.writeListed(index, QByteArray("{}"), listed));
    // The removal of the listed item uses up these failures. The index has to stay although its
    // own removal could now succeed, for without it nothing would name the item left behind.
    keychain.failNextRemovals(kKeychainEraseAttempts);
    run(journal.discardListed(index));
    EXPECT_TRUE(kept(listed));
    EXPECT_EQ(QJsonDocument::fromJson(keychain.item(EditorialJournal::service(), index).value_or(QByteArray())).array(),
              QJsonArray{listed})
        << "the index still names the item left, for the next sign-out";
    // No failures are armed any more, so the same call now finishes the work from the index that
    // was kept.
    run(journal.discardListed(index));
    EXPECT_FALSE(kept(listed));
    EXPECT_FALSE(kept(index));
}

// read hands back the stored bytes as they are, while pending has to parse them. Unreadable
// content surfaces as JsonError, not as an empty list, which would look like nothing being
// pending.
TEST_F(EditorialJournalTest, TextThatIsNotJsonFailsPendingButNotRead)
{
    keychain.setItem(EditorialJournal::service(), key(), QByteArray("not json"));
    EXPECT_EQ(run(journal.read(key())), QByteArray("not json"));
    EXPECT_THROW(run(journal.pending(key())), JsonError);

    // An envelope without its payload is unreadable as one.
    QJsonObject partial = journalMutation(QStringLiteral("add_entry")).toJson();
    partial.remove(QStringLiteral("payload"));
    keychain.setItem(EditorialJournal::service(), key(), QJsonDocument(partial).toJson());
    EXPECT_THROW(run(journal.pending(key())), JsonError);
}

TEST_F(EditorialJournalTest, AnUnavailableKeychainFailsWithTheJournalTexts)
{
    const EditorialMutation before = journalMutation(QStringLiteral("before"));
    run(journal.write(before, key()));
    keychain.setUnavailable();

    // Each row holds a function, not a task: a QCoro task starts as soon as it is created, so
    // building the table must not yet make any call.
    struct Case {
        const char *name;
        std::function<QCoro::Task<void>()> call;
        QString message;
    };
    // The read last: after it the key is one whose read failed, which no
    // write goes over (its own test below).
    const Case cases[] = {
        {"write", [&] { return journal.write(journalMutation(QStringLiteral("after")), key()); },
         QStringLiteral("Your input could not be protected. Please try again.")},
        {"save", [&] { return journal.save({journalMutation(QStringLiteral("after"))}, key()); },
         QStringLiteral("Your input could not be protected. Please try again.")},
        {"save empty", [&] { return journal.save({}, key()); }, QStringLiteral("The completed change could not be cleared.")},
        {"read", [&] { return ignoreResult(journal.read(key())); },
         QStringLiteral("Saved input could not be opened. Please try again.")},
    };
    // The code is the same for each failure; the text depends on what was tried. Saving an empty
    // list counts as clearing a completed change, so its text differs from that of a save with
    // content.
    for (const Case &c : cases) {
        const EditorialFailure failure = runFailing(c.call());
        EXPECT_EQ(failure.code(), QStringLiteral("journal")) << c.name;
        EXPECT_EQ(failure.description(), c.message) << c.name;
    }
    // The keychain is still unavailable, so this removes nothing, but it must not throw either.
    // The item is found intact below.
    run(journal.discard(key())); // discarding ignores the keychain's answer

    keychain.setAvailable();
    EXPECT_EQ(run(journal.pending(key())), QList<EditorialMutation>{before}); // failed writes kept the item
}

// A read without an answer (a locked item) leaves what the item holds
// unknown: no write nor clearing goes over it until a read answers; a
// discard (the operator's, a sign-out's) still removes it.
TEST_F(EditorialJournalTest, AnItemWhoseReadFailedIsNotWrittenOverUntilReadAgain)
{
    const QString index = EditorialJournal::shootsIndexKey(kJournalTenant, kJournalActor);
    const EditorialMutation before = journalMutation(QStringLiteral("before"));
    const EditorialMutation after = journalMutation(QStringLiteral("after"));
    struct Case {
        const char *name;
        std::function<QCoro::Task<void>()> call;
    };
    const Case cases[] = {
        {"write", [&] { return journal.write(after, key()); }},
        {"write bytes", [&] { return journal.write(EditorialMutation::encode(after), key()); }},
        {"save", [&] { return journal.save({after}, key()); }},
        {"save empty", [&] { return journal.save({}, key()); }},
        {"write listed", [&] { return journal.writeListed(index, EditorialMutation::encode(after), key()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run(journal.write(before, key()));
        const std::optional<QByteArray> kept = item();
        // Just one read fails, and the journal.read below uses it up. The keychain would accept
        // the write that follows, so its refusal comes from what the journal remembers about the
        // key.
        keychain.failNextReads(1);
        EXPECT_THROW(run(journal.read(key())), EditorialFailure);
        EXPECT_EQ(runFailing(c.call()).code(), QStringLiteral("journal"));
        EXPECT_EQ(item(), kept) << "the unread item is left as it was";

        // A read that answers lifts the block; the same call is then made again and must go
        // through.
        EXPECT_EQ(run(journal.pending(key())), QList<EditorialMutation>{before});
        run(c.call());
        // For "save empty" the item is now absent, which also differs from the kept bytes. The
        // next row writes it anew at its start.
        EXPECT_NE(item(), kept) << "once read, it is written again";
    }

    // A failed pending blocks the key as a failed read does. Discard is the other way out: it
    // removes the item without knowing its content, and with nothing unknown left the key can be
    // written again.
    keychain.failNextReads(1);
    EXPECT_THROW(run(journal.pending(key())), EditorialFailure);
    run(journal.discard(key()));
    EXPECT_FALSE(item()) << "a discard removes it unread";
    run(journal.write(before, key()));
    EXPECT_TRUE(item()) << "and the key takes input again";
}

// The infinity makes encoding fail with JsonError, and the earlier item must survive. That holds
// only if the new content is fully encoded before the stored item is touched.
TEST_F(EditorialJournalTest, APayloadJsonCannotHoldIsRefusedAndLeavesTheItem)
{
    const EditorialMutation before = journalMutation(QStringLiteral("before"));
    run(journal.write(before, key()));
    EditorialMutation bad = journalMutation(QStringLiteral("bad"));
    bad.payload.insert(QStringLiteral("score"), EditorialJSON::decimal(std::numeric_limits<double>::infinity()));
    EXPECT_THROW(run(journal.save({bad}, key())), JsonError);
    EXPECT_EQ(run(journal.pending(key())), QList<EditorialMutation>{before});
}

// A keychain whose calls answer after a delay that shrinks call by call, so
// that unordered calls would finish in the reverse order. It counts calls in
// flight per item.
class SlowKeychainStore final : public KeychainStore
{
public:
    // The strings are taken by value, so the coroutine owns them while it is suspended in enter.
    QCoro::Task<KeychainResult> read(QString service, QString account) override
    {
        co_await enter();
        const std::optional<QByteArray> data = m_items.item(service, account);
        leave();
        co_return data ? KeychainResult::success(*data) : KeychainResult::notFound();
    }
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray secret) override
    {
        co_await enter();
        // The item changes after the wait, not when the call is made. With overlapping calls the
        // one that finishes last would therefore decide what is stored.
        m_items.setItem(service, account, secret);
        leave();
        co_return KeychainResult::success();
    }
    QCoro::Task<KeychainResult> remove(QString service, QString account) override
    {
        co_await enter();
        // Looked up before the removal, because afterwards there is no telling whether there was
        // an item. The answer separates success from notFound.
        const bool had = m_items.item(service, account).has_value();
        QCoro::Task<KeychainResult> removed = m_items.remove(service, account);
        co_await std::move(removed);
        leave();
        co_return had ? KeychainResult::success() : KeychainResult::notFound();
    }

    InMemoryKeychainStore m_items;
    // The most calls that were ever open at once, over all items of this store. It stays at 1 if
    // callers wait for each other and reaches 2 as soon as two overlap.
    int maxInFlight = 0;

private:
    QCoro::Task<void> enter()
    {
        // Counted before the wait, so a second call that arrives during it is seen as overlapping.
        // Each store method calls leave once its work is done.
        ++m_inFlight;
        maxInFlight = std::max(maxInFlight, m_inFlight);
        // The delay is reduced before it is used: from 100ms the calls wait 80, 60, 40 and 20ms,
        // and from the fifth on nothing. It does not grow back within a test.
        m_delay = std::max(0ms, m_delay - 20ms);
        co_await sleepFor(m_delay, CancelToken());
    }
    void leave() { --m_inFlight; }

    int m_inFlight = 0;
    std::chrono::milliseconds m_delay{100ms};
};

TEST(EditorialJournalOrder, CallsOnOneKeyRunOneAfterTheOther)
{
    SlowKeychainStore keychain;
    EditorialJournal journal(keychain);
    const QString key = EditorialJournal::picksKey(kJournalTenant, kJournalActor);
    const QList<EditorialMutation> first{journalMutation(QStringLiteral("first"))};
    const QList<EditorialMutation> second{journalMutation(QStringLiteral("second")), journalMutation(QStringLiteral("third"))};

    // Both started before either finishes; the read queues behind them.
    QCoro::Task<void> a = journal.save(first, key);
    // QCoro tasks start when created, so this save begins while the first still waits. Unordered,
    // with one store call each, they would wait 80 and 60ms: the second would be stored first and
    // then be overwritten by the older list.
    QCoro::Task<void> b = journal.save(second, key);
    QCoro::Task<QList<EditorialMutation>> read = journal.pending(key);
    run(std::move(a));
    run(std::move(b));
    // The read was issued last, so it must see the second list, neither an empty item nor the
    // first.
    EXPECT_EQ(run(std::move(read)), second);
    EXPECT_EQ(keychain.maxInFlight, 1);

    // The last call wins also when it clears the item.
    QCoro::Task<void> c = journal.save(first, key);
    // The delays go on shrinking here, so a removal that did not wait would finish before the save
    // ahead of it, and the cleared item would come back.
    QCoro::Task<void> d = journal.save({}, key);
    run(std::move(c));
    run(std::move(d));
    EXPECT_FALSE(keychain.m_items.item(EditorialJournal::service(), key));
}

// Waiting is per key: the main key and the picks key are different items, so both saves are in the
// store together. A peak of 1 would mean that one slow item holds up the others.
TEST(EditorialJournalOrder, CallsOnOtherKeysDoNotWait)
{
    SlowKeychainStore keychain;
    EditorialJournal journal(keychain);
    QCoro::Task<void> a = journal.save({journalMutation(QStringLiteral("a"))}, EditorialJournal::key(kJournalTenant, kJournalActor));
    QCoro::Task<void> b = journal.save({journalMutation(QStringLiteral("b"))}, EditorialJournal::picksKey(kJournalTenant, kJournalActor));
    run(std::move(a));
    run(std::move(b));
    EXPECT_EQ(keychain.maxInFlight, 2);
}

// Two Story sheets keep their shoot changes through journals of their own
// on the one keychain: the index each lists its key in keeps both keys.
TEST(EditorialJournalOrder, JournalsOnOneKeychainShareAnIndexWithoutLosingAKey)
{
    // Two journal objects but one store, so an order kept inside each journal would not be enough.
    // If both read the empty index before either wrote it, the later write would drop the other's
    // key.
    SlowKeychainStore keychain;
    EditorialJournal first(keychain);
    EditorialJournal second(keychain);
    const QString index = EditorialJournal::shootsIndexKey(kJournalTenant, kJournalActor);
    const QString one = EditorialJournal::shootsKey(kJournalTenant, kJournalActor, kJournalStory);
    const QString other = EditorialJournal::shootsKey(kJournalTenant, kJournalActor, std::nullopt);
    const auto listed = [&] {
        return QJsonDocument::fromJson(keychain.m_items.item(EditorialJournal::service(), index).value_or(QByteArray()))
            .array();
    };
    QCoro::Task<void> a = first.enlist(index, one);
    QCoro::Task<void> b = second.enlist(index, other);
    run(std::move(a));
    run(std::move(b));
    EXPECT_EQ(listed(), (QJsonArray{one, other}));
    EXPECT_EQ(keychain.maxInFlight, 1) << "one read-change-write of the index at a time";

    // Taking one out while the other is put back keeps the other.
    QCoro::Task<void> c = first.delist(index, one);
    // This key is already listed, so enlisting it must change nothing. Were the two calls to
    // overlap, this one could write back the list it had read with the first key still in it,
    // undoing the delist.
    QCoro::Task<void> d = second.enlist(index, other);
    run(std::move(c));
    run(std::move(d));
    EXPECT_EQ(listed(), QJsonArray{other});
}

// The same journal over the system keychain, under
// tests/support/with-secret-service; skipped elsewhere.
TEST(EditorialJournalSecretService, WritesReadsAndClearsRealItems)
{
    if (!qEnvironmentVariableIsSet("ORVO_TEST_SECRET_SERVICE"))
        GTEST_SKIP() << "needs a Secret Service; run under tests/support/with-secret-service";
    QtKeychainStore keychain;
    EditorialJournal journal(keychain);
    // A new random tenant for each run gives a key of its own, so the test neither meets nor
    // overwrites items that are already in the real keychain.
    const QString key = EditorialJournal::key(QUuid::createUuid(), kJournalActor);

    EXPECT_TRUE(run(journal.pending(key)).isEmpty());
    const EditorialMutation mutation = journalMutation(QStringLiteral("add_entry"));
    run(journal.write(mutation, key));
    EXPECT_EQ(run(journal.pending(key)), QList<EditorialMutation>{mutation});
    const EditorialMutation replaced = journalMutation(QStringLiteral("edit_entry"));
    run(journal.write(replaced, key));
    // A second write replaces the item: the list holds the new mutation alone, not both.
    EXPECT_EQ(run(journal.pending(key)), QList<EditorialMutation>{replaced});
    run(journal.save({}, key));
    EXPECT_FALSE(run(journal.read(key)));
    // The item is already gone, so this checks that the system keychain's answer for a missing
    // item is also taken as a completed clearing.
    run(journal.save({}, key));
}

} // namespace
} // namespace orvo
