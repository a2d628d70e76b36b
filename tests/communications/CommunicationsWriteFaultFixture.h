// The communications fault matrix's fixture (see CommunicationsWriteFaultTest.cpp):
// the rows' builders, the discussion's in CommunicationsWriteFaultRows.cpp, the
// notification inbox's and the conversations inbox's in
// CommunicationsWriteFaultInbox.cpp.
#pragma once

#include "communications/CommunicationsFixture.h"

#include "support/WriteFaultMatrix.h"
#include "communications/inbox/ContextConversations.h"
#include "communications/inbox/ContextInboxAttention.h"
#include "communications/NotificationsState.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextMessageFeed.h"
#include "communications/views/NotificationsPanel.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/controls/DeskButtonChrome.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/async/SleepFor.h"

#include <QTest>
#include <QToolButton>

namespace orvo::test::communications_faults {

using Presentation = ContextDiscussionPresentation;

const QString kMutate = QStringLiteral("orvo_tovel_mutate_context");
const QByteArray kSaysNo = R"({"success":false,"message":"Refused for the test."})";
// What checks a lost answer: a discussion's operation is looked up by its
// key; a mark of one of the bell's notifications by the list read again, a
// change of them all by the count of those left.
inline localbackend::RequestMatch operationCheck()
{
    return StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation"));
}
inline localbackend::RequestMatch notificationsCheck(const char *method = "GET")
{
    return localbackend::RequestMatch::exact(QString::fromLatin1(method),
                                             QStringLiteral("/rest/v1/orvo_tovel_operational_notifications"));
}

inline QCoro::Task<void> ended(QCoro::Task<std::optional<QUuid>> task)
{
    co_await std::move(task);
}

// The operator's retry of a change that ended: the discussion read again
// first when the failure left it stale (the tick does so too), then the change.
inline QCoro::Task<void> readThen(ContextDiscussionState *store, std::function<QCoro::Task<void>()> start)
{
    if (store->phase() != ContextDiscussionState::Phase::loaded)
        co_await store->read();
    co_await start();
}

inline QString lowerId(const QUuid &id)
{
    return lowerUuidText(id);
}

class CommunicationsWriteFaultTest : public DiscussionTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<CommunicationsWriteFaultTest>> &rows();

protected:
    void TearDown() override
    {
        attention.reset();
        view.reset();
        panel.reset();
        conversations.reset();
        DiscussionTest::TearDown();
    }

    WriteFaultMatrixContext context()
    {
        return {standIn, session->appState(), runs.manager().client().network(), &keychain};
    }

    static QUuid demoId(const QString &what)
    {
        return localbackend::demo::demo_directory_detail::stableId(QStringLiteral("communications/") + what);
    }
    QJsonObject *threadRow(const QString &key) { return localbackend::procedure_kit::rowWithId(data->threads, lowerId(demoId(QStringLiteral("thread/") + key))); }

    // Opens a record's discussion with its input protected as typed.
    void openTyped(const ContextSubject &subject, const QString &text, std::optional<QUuid> thread = std::nullopt)
    {
        await(store->open(subject, thread, actor(), tenant()), kStandInFinishes);
        ASSERT_EQ(store->phase(), ContextDiscussionState::Phase::loaded);
        store->setText(text, {}, QList<ContextMention>{});
        ASSERT_TRUE(await(store->saveInput(), kStandInFinishes));
    }

    const ContextMessage *messageBy(const QString &name) const
    {
        for (const ContextMessage &m : store->page()->messages)
            if (m.actorName == name)
                return &m;
        return nullptr;
    }

    // What the thread shows of its operation.
    ShownOutcome operationShown() const { return operationShownBy(*store); }
    static ShownOutcome operationShownBy(const ContextDiscussionState &store)
    {
        const std::optional<WriteOutcome> &outcome = store.operationSlot().outcome();
        const QString notice = store.notice().value_or(QString());
        if (store.input().pending)
            return ShownOutcome::unclear(notice);
        if (outcome && outcome->isApplied())
            return ShownOutcome::success();
        if (!notice.isEmpty() && notice != QLatin1String(ContextDiscussionState::kReadFailedText))
            return ShownOutcome::failure(notice);
        return {};
    }

    // The operation the row sends, again as the operator retries it: the
    // saved one when it is kept, else a new one.
    std::function<QCoro::Task<void>()> submitted(QString action, ContextValue::Object payload)
    {
        return [this, action, payload] {
            return store->input().pending ? ended(store->perform()) : ended(store->submit(action, payload));
        };
    }

    WriteFaultRow operationRow(std::function<void()> prepare, std::function<QCoro::Task<void>()> start,
                               std::function<int()> applied, QString procedure = kMutate)
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(procedure);
        row.prepare = std::move(prepare);
        row.start = start;
        row.retry = [this, start] { return store->input().pending ? ended(store->perform()) : readThen(store.get(), start); };
        if (procedure == QLatin1String("orvo_tovel_context_attention"))
            row.passesReadOnlyGuard = true; // attention is a mark of what was read
        row.applied = std::move(applied);
        row.shown = [this] { return operationShown(); };
        row.saysNoBody = kSaysNo;
        row.checkRead = operationCheck();
        return row;
    }

    // --- other operators' changes, made straight on the stand-in as the
    // write's request arrives; each says how to see it is still there once
    // the operator's write settled (or its record went by that write) ---
    void colleagueKept(const char *what, std::function<bool()> kept) { m_colleagueKept.emplace_back(what, std::move(kept)); }
    void expectColleaguesKept() const
    {
        for (const auto &[what, kept] : m_colleagueKept)
            EXPECT_TRUE(kept()) << what << " is written over";
    }
    static QString threadOf(const QString &key) { return lowerId(demoId(QStringLiteral("thread/") + key)); }
    static QString personOf(const char *key) { return lowerId(demoId(QStringLiteral("person/") + QLatin1String(key))); }
    QJsonObject *messageRow(const QString &id) { return localbackend::procedure_kit::rowWithId(data->messages, id); }
    // The message of the thread at that place in it.
    QString messageAt(const QString &threadKey, qint64 sequence) const
    {
        for (const QJsonObject &m : data->messages)
            if (m.value("thread_id").toString() == threadOf(threadKey) && m.value("sequence").toInteger() == sequence)
                return m.value("id").toString();
        return {};
    }
    // Rhea posts in the thread.
    void colleaguePosts(const QString &threadKey)
    {
        qint64 last = 0;
        for (const QJsonObject &m : std::as_const(data->messages))
            if (m.value("thread_id").toString() == threadOf(threadKey))
                last = std::max(last, m.value("sequence").toInteger());
        const QString id = lowerId(QUuid::createUuid());
        data->messages.append(QJsonObject{{"id", id},
                                          {"thread_id", threadOf(threadKey)},
                                          {"sequence", last + 1},
                                          {"revision", 1},
                                          {"actor_id", personOf("rhea")},
                                          {"actor_kind", "operator"},
                                          {"actor_name", "Rhea Vance"},
                                          {"body", "A colleague's word as it went out"},
                                          {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                          {"mentions", QJsonArray{}},
                                          {"reactions", QJsonObject{}}});
        colleagueKept("the colleague's message", [this, id] {
            const QJsonObject *m = messageRow(id);
            return m && m->value("body").toString() == QLatin1String("A colleague's word as it went out") && !m->contains("removed_at");
        });
    }
    // A colleague's reaction on the message.
    void colleagueReacts(const QString &messageId, const QString &emoji, const char *person)
    {
        QJsonObject *m = messageRow(messageId);
        ASSERT_TRUE(m) << "the message is on the stand-in";
        QJsonObject reactions = m->value("reactions").toObject();
        QJsonArray who = reactions.value(emoji).toArray();
        if (!who.contains(QJsonValue(personOf(person))))
            who.append(personOf(person));
        reactions.insert(emoji, who);
        m->insert("reactions", reactions);
        colleagueKept("the colleague's reaction", [this, messageId, emoji, person] {
            const QJsonObject *kept = messageRow(messageId);
            return kept && kept->value("reactions").toObject().value(emoji).toArray().contains(QJsonValue(personOf(person)));
        });
    }
    // The author's own message edited by them.
    void colleagueEdits(const QString &messageId)
    {
        QJsonObject *m = messageRow(messageId);
        ASSERT_TRUE(m) << "the message is on the stand-in";
        m->insert("body", "Edited by its author meanwhile");
        m->insert("revision", m->value("revision").toInteger() + 1);
        m->insert("edited_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        colleagueKept("the author's edit", [this, messageId] {
            const QJsonObject *kept = messageRow(messageId);
            return kept && kept->value("body").toString() == QLatin1String("Edited by its author meanwhile");
        });
    }
    // A colleague gives someone the thread's history.
    void colleagueGrants(const QString &threadKey, const char *person)
    {
        QJsonObject *thread = threadRow(threadKey);
        ASSERT_TRUE(thread);
        QJsonArray grants = thread->value("grants").toArray();
        grants.append(personOf(person));
        thread->insert("grants", grants);
        thread->insert("audience_revision", thread->value("audience_revision").toInteger() + 1);
        colleagueKept("the colleague's grant", [this, threadKey, person] {
            return threadRow(threadKey)->value("grants").toArray().contains(QJsonValue(personOf(person)));
        });
    }
    // The Story's title changed on the desk.
    void colleagueRetitles(const ContextSubject &subject)
    {
        const QString id = lowerId(subject.id);
        for (QJsonObject &row : data->subjects)
            if (row.value("subject_id").toString() == id)
                row.insert("title", "Retitled by a colleague");
        colleagueKept("the colleague's title", [this, id] {
            for (const QJsonObject &row : std::as_const(data->subjects))
                if (row.value("subject_id").toString() == id)
                    return row.value("title").toString() == QLatin1String("Retitled by a colleague");
            return false;
        });
    }
    // The operator's own mark of the thread changed on another console.
    void otherConsoleMarks(const QString &threadKey, const char *field, QJsonValue value)
    {
        const QString key = threadOf(threadKey) + QLatin1Char(':') + lowerId(actor());
        data->marks[key].insert(QLatin1String(field), value);
        colleagueKept("the other console's mark", [this, key, field, value] {
            const QJsonValue kept = data->marks.value(key).value(QLatin1String(field));
            return value.isDouble() ? kept.toInteger() >= value.toInteger() : kept == value;
        });
    }
    // A colleague marks or dismisses a notification of the workspace's inbox.
    void colleagueMarksNotification(const QUuid &id)
    {
        for (QJsonObject &row : data->notifications)
            if (QUuid::fromString(row.value("notification_id").toString()) == id) {
                row.insert("is_read", true);
                row.insert("read_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
            }
        data->publishInbox();
        colleagueKept("the colleague's mark of the notification", [this, id] {
            const QJsonObject *row = inboxRow(id);
            return !row || row->value("is_read").toBool();
        });
    }
    void colleagueDismissesNotification(const QUuid &id)
    {
        data->notifications.removeIf(
            [id](const QJsonObject &row) { return QUuid::fromString(row.value("notification_id").toString()) == id; });
        data->publishInbox();
        colleagueKept("the colleague's dismissal of the notification", [this, id] { return !inboxRow(id); });
    }
    // The unread notification after the first (else the read one after it).
    QUuid anotherNotification(const QUuid &than) const
    {
        std::optional<QUuid> read;
        for (const QJsonObject &row : data->notifications) {
            const QUuid id = QUuid::fromString(row.value("notification_id").toString());
            if (id == than)
                continue;
            if (!row.value("is_read").toBool())
                return id;
            if (!read)
                read = id;
        }
        return read.value_or(QUuid());
    }

    WriteFaultRow noteRow(const char *text);

    // A change as the operator makes it in the thread view of `subject`:
    // `ready` brings the view to where the operator starts (it is open, its
    // input read), `act` presses the change's controls; the retry presses
    // "[ CHECK / RETRY ]" for a kept operation, else acts again.
    WriteFaultRow viewRow(ContextSubject subject, std::function<void()> ready, std::function<void()> act, std::function<int()> applied, QString procedure = kMutate, Presentation presentation = Presentation::embedded);

    // The row of the feed whose message `matches`, hovered so its controls show.
    int hoverRow(const std::function<bool(const ContextMessage &)> &matches)
    {
        const QList<ContextMessageRowValue> &rows = view->feed()->content().rows;
        for (int i = 0; i < rows.size(); ++i)
            if (matches(rows.at(i).message)) {
                view->feed()->hoverRow(i);
                return i;
            }
        return -1;
    }

    static const ContextSubject &verrierLead()
    {
        static const ContextSubject lead{QStringLiteral("editorial_lead"),
                                         localbackend::demo::demo_directory_detail::stableId(
                                             QStringLiteral("relationships/lead/verrier-cover"))};
        return lead;
    }

    // The note as the operator sends it from the thread view: typed into the
    // composer and Return.
    WriteFaultRow viewNoteRow(const char *text);

    // The removal as the operator confirms it: the row's remove control, then
    // "Remove" in the confirmation.
    WriteFaultRow viewRemoveRow();

    // The operator's own message edited in place: its edit control, the new
    // text, Save.
    WriteFaultRow viewEditRow();

    // A reaction taken back with a press on its chip under the message.
    WriteFaultRow viewReactRow();

    // Following the discussion from the header.
    WriteFaultRow viewFollowRow();

    // "Start conversation" on a record whose conversations are all archived:
    // the conversation started is the one the view then shows.
    WriteFaultRow viewStartRow();

    // --- notifications ---
    NotificationsState &inbox() { return session->notificationsState(); }
    void inboxLoaded()
    {
        await(inbox().loadList(), kStandInFinishes);
        ASSERT_FALSE(inbox().notifications().isEmpty());
    }
    TenantNotification firstUnread()
    {
        for (const TenantNotification &n : inbox().notifications())
            if (!n.isRead)
                return n;
        return {};
    }
    const QJsonObject *inboxRow(const QUuid &id) const
    {
        for (const QJsonObject &row : data->notifications)
            if (QUuid::fromString(row.value("notification_id").toString()) == id)
                return &row;
        return nullptr;
    }
    ShownOutcome inboxShown();
    WriteFaultRow inboxRow(const char *procedure, std::function<void()> prepare, std::function<QCoro::Task<void>()> start,
                           std::function<int()> applied)
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QString::fromLatin1(procedure));
        row.prepare = std::move(prepare);
        row.start = std::move(start);
        row.applied = std::move(applied);
        row.shown = [this] { return inboxShown(); };
        row.passesReadOnlyGuard = true; // the inbox's marks are marks of what was read
        row.checkRead = notificationsCheck();
        row.checkReadRereadsAfterRefusal = "the list is read again after a refused change, so the bell shows what the "
                                           "server holds in place of the change taken back";
        return row;
    }

    // The bell panel's header action as the operator presses it: the
    // button (and "Clear All" in its question); the panel's notice says
    // what did not land.
    WriteFaultRow panelRow(const char *procedure, bool clears, std::function<int()> applied);

    // --- the conversations inbox's mark-all-read ---
    static ShownOutcome attentionShown(const ContextInboxAttention &attention)
    {
        const QString notice = attention.notice().value_or(QString());
        if (attention.pending())
            return ShownOutcome::unclear(notice);
        if (!notice.isEmpty())
            return ShownOutcome::failure(notice);
        const std::optional<WriteOutcome> &outcome = attention.writes().outcome();
        return outcome && outcome->isApplied() ? ShownOutcome::success() : ShownOutcome();
    }
    int markedThrough() const
    {
        return int(std::count_if(data->receipts.cbegin(), data->receipts.cend(),
                                 [](const QJsonObject &r) { return r.contains(QStringLiteral("through")); }));
    }

    // The inbox's mark-all-read as the operator presses it in the
    // conversations popover, again for a kept action.
    WriteFaultRow inboxPanelRow();

    TenantNotification picked;
    std::unique_ptr<ContextInboxAttention> attention;
    std::unique_ptr<ContextDiscussionView> view;
    std::unique_ptr<NotificationsPanel> panel;
    std::unique_ptr<ContextConversationsPanel> conversations;
    std::vector<std::pair<const char *, std::function<bool()>>> m_colleagueKept;
};

} // namespace orvo::test::communications_faults
