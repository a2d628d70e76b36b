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
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "platform/async/SleepFor.h"

#include <QTest>
#include <QToolButton>

namespace orvo::test::communications_faults {

using Presentation = ContextDiscussionPresentation;

const QString kMutate = QStringLiteral("orvo_tovel_mutate_context");
const QByteArray kSaysNo = R"({"success":false,"message":"Refused for the test."})";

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
        return row;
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
};

} // namespace orvo::test::communications_faults
