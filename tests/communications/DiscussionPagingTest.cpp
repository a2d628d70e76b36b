// The communications lists in the paging table (see support/PagingTable.h):
// a discussion's messages, read from the latest page back through "Earlier
// messages", and the conversations inbox, read from its latest page through
// its older pages, around and past the page size with messages and
// conversations made and removed between two pages.
#include "communications/CommunicationsFixture.h"

#include "support/PagingTable.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <stdexcept>

namespace orvo::test {
namespace {

class DiscussionPagingTest : public DiscussionTest
{
protected:
    static QString newId() { return lowerUuidText(QUuid::createUuid()); }

    static QString stamp(int year, int n)
    {
        return QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC).addSecs(n).toString(Qt::ISODateWithMs);
    }

    static QJsonObject messageRow(const QString &thread, qint64 sequence, const QString &at)
    {
        return {{"id", newId()},
                {"thread_id", thread},
                {"sequence", sequence},
                {"revision", 1},
                {"actor_id", newId()},
                {"actor_kind", "operator"},
                {"actor_name", "Rhea Vance"},
                {"body", QStringLiteral("Message %1").arg(sequence)},
                {"created_at", at},
                {"mentions", QJsonArray{}},
                {"reactions", QJsonObject{}}};
    }

    void removeMessage(const QString &id)
    {
        data->messages.removeIf([&id](const QJsonObject &m) { return m.value("id").toString() == id; });
    }

    // The messages of the thread at or after this sequence: as many as the
    // pages before the one asked for held.
    qint64 messagesFrom(const QString &thread, qint64 sequence) const
    {
        return std::count_if(data->messages.cbegin(), data->messages.cend(), [&](const QJsonObject &m) {
            return m.value("thread_id").toString() == thread && m.value("sequence").toInteger() >= sequence;
        });
    }

    // The next sequence of the thread: never one a removed message had.
    qint64 nextSequence(const QString &thread)
    {
        for (const QJsonObject &m : data->messages) {
            if (m.value("thread_id").toString() == thread)
                highest = std::max(highest, m.value("sequence").toInteger());
        }
        return ++highest;
    }

    // A discussion the operator follows, with one message at `at`; answers
    // its thread id.
    QString followedDiscussion(const QString &at, int n)
    {
        const QString thread = newId();
        const QString subject = newId();
        data->subjects.append(QJsonObject{{"tenant_id", lowerUuidText(tenant())},
                                          {"subject_type", "editorial_story"},
                                          {"subject_id", subject},
                                          {"title", QStringLiteral("Story %1").arg(n)},
                                          {"kind", "Story"}});
        data->threads.append(QJsonObject{{"id", thread},
                                         {"tenant_id", lowerUuidText(tenant())},
                                         {"subject_type", "editorial_story"},
                                         {"subject_id", subject},
                                         {"audience", "internal"},
                                         {"audience_revision", 1},
                                         {"number", 1},
                                         {"grants", QJsonArray{}}});
        data->messages.append(messageRow(thread, 1, at));
        data->marks.insert(markKey(thread), QJsonObject{{"read_sequence", 1}, {"following", true}});
        return thread;
    }

    QString markKey(const QString &thread) { return thread + QLatin1Char(':') + lowerUuidText(actor()); }

    // The conversations the inbox lists at or before the cursor (newest
    // message first, the thread id breaking ties): as many as its pages
    // before the one asked for held.
    qint64 conversationsFrom(const QString &before, const QString &afterId)
    {
        qint64 count = 0;
        for (const QJsonObject &thread : std::as_const(data->threads)) {
            const QString id = thread.value("id").toString();
            if (thread.value("archived_at").isString() || thread.value("audience").toString() != QLatin1String("internal")
                || !data->marks.value(markKey(id)).value("following").toBool())
                continue;
            QString at;
            qint64 last = -1;
            for (const QJsonObject &m : data->messages) {
                if (m.value("thread_id").toString() == id && m.value("sequence").toInteger() > last) {
                    last = m.value("sequence").toInteger();
                    at = m.value("created_at").toString();
                }
            }
            if (last >= 0 && (at > before || (at == before && id >= afterId)))
                ++count;
        }
        return count;
    }

    qint64 highest = 0;
};

// Waits for the inbox's read under way to end; throws when it failed.
QCoro::Task<void> inboxRead(ContextConversations &inbox)
{
    // A short sleep, not the store's signal: it is emitted more than once a read.
    while (inbox.isLoading())
        co_await sleepFor(std::chrono::milliseconds(2), CancelToken());
    if (inbox.failure() || !inbox.inbox())
        throw std::runtime_error("the inbox read failed");
}

TEST_F(DiscussionPagingTest, ADiscussionReadBackToItsFirstMessageListsEachOnce)
{
    open("coast");
    ASSERT_TRUE(store->page() && store->page()->threadId);
    const QString thread = lowerUuidText(*store->page()->threadId);
    int number = 0;
    const PagingTableRow row{
        "a discussion's messages, the latest first",
        StandIn::rpcMatch(QStringLiteral("orvo_tovel_read_context")),
        [this, thread, &number](int count) {
            QStringList made;
            for (int i = 0; i < count; ++i) {
                const QJsonObject message = messageRow(thread, nextSequence(thread), stamp(2030, number++));
                made.append(message.value("id").toString());
                data->messages.append(message);
            }
            return made;
        },
        [this]() -> QCoro::Task<QStringList> {
            // The latest page, then each earlier one as the operator asks for it.
            QStringList ids;
            std::optional<qint64> before;
            for (;;) {
                co_await store->read(before, std::nullopt, !before);
                if (store->phase() != ContextDiscussionState::Phase::loaded || !store->page())
                    throw std::runtime_error("the discussion read failed");
                const ContextPage &page = *store->page();
                for (auto it = page.messages.crbegin(); it != page.messages.crend(); ++it)
                    ids.append(lowerUuidText(it->id));
                if (!page.hasEarlier || page.messages.isEmpty())
                    break;
                before = page.messages.first().sequence;
            }
            co_return ids;
        },
        [this, thread, &number] {
            const QJsonObject message = messageRow(thread, nextSequence(thread), stamp(2031, number++));
            data->messages.append(message);
            return message.value("id").toString();
        },
        data->pageSize,
        [this](const QString &id) { removeMessage(id); },
        // An earlier page is asked for by the sequence it ends before.
        [this, thread](const localbackend::HttpRequest &request) -> qint64 {
            const QJsonValue before = request.jsonBody().toObject().value("p_before");
            return before.isDouble() ? messagesFrom(thread, before.toInteger()) : 0;
        }};
    runPagingTableRow(standIn, row);
}

TEST_F(DiscussionPagingTest, TheInboxReadToItsOldestPageListsEachConversationOnce)
{
    std::unique_ptr<ContextConversations> inbox = makeInbox();
    ASSERT_EQ(data->conversationPageSize, ContextConversations::kPageSize);
    int number = 0;
    const PagingTableRow row{
        "the conversations inbox, the newest message first",
        StandIn::rpcMatch(QStringLiteral("orvo_tovel_conversations")),
        [this, &number](int count) {
            QStringList made;
            for (int i = 0; i < count; ++i) {
                const int n = number++;
                made.append(followedDiscussion(stamp(2090, n), n));
            }
            return made;
        },
        [&inbox]() -> QCoro::Task<QStringList> {
            QStringList ids;
            inbox->showLatest();
            for (;;) {
                co_await inboxRead(*inbox);
                const QList<ContextInboxItem> &items = inbox->inbox()->items;
                for (const ContextInboxItem &item : items)
                    ids.append(lowerUuidText(item.threadId));
                if (!inbox->offersOlder())
                    break;
                inbox->showOlder(items.last());
            }
            co_return ids;
        },
        [this, &number] {
            const int n = number++;
            return followedDiscussion(stamp(2099, n), n);
        },
        ContextConversations::kPageSize,
        // The operator stops following it.
        [this](const QString &id) { data->marks[markKey(id)].insert("following", false); },
        [this](const localbackend::HttpRequest &request) -> qint64 {
            const QJsonObject params = request.jsonBody().toObject();
            const QJsonValue before = params.value("p_before");
            return before.isString() ? conversationsFrom(before.toString(), params.value("p_after_id").toString().toLower())
                                     : 0;
        }};
    runPagingTableRow(standIn, row);
}

} // namespace
} // namespace orvo::test
