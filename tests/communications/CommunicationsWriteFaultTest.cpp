// The discussion store's operations, its read marks and the notification
// inbox's actions in the fault matrix (see support/WriteFaultMatrix.h), in the
// demo workspace.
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

namespace orvo::test {
namespace {

using Presentation = ContextDiscussionPresentation;

const QString kMutate = QStringLiteral("orvo_tovel_mutate_context");
const QByteArray kSaysNo = R"({"success":false,"message":"Refused for the test."})";

QCoro::Task<void> ended(QCoro::Task<std::optional<QUuid>> task)
{
    co_await std::move(task);
}

// The operator's retry of a change that ended: the discussion read again
// first when the failure left it stale (the tick does so too), then the change.
QCoro::Task<void> readThen(ContextDiscussionState *store, std::function<QCoro::Task<void>()> start)
{
    if (store->phase() != ContextDiscussionState::Phase::loaded)
        co_await store->read();
    co_await start();
}

QString lowerId(const QUuid &id)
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

    WriteFaultRow noteRow(const char *text)
    {
        WriteFaultRow row = operationRow([this, text] { openTyped(story("coast"), QString::fromUtf8(text)); },
                                         [this] { return store->send(); },
                                         [this, text] { return messagesWithBody(QString::fromUtf8(text)); });
        row.typed = [this] { return store->input().text; };
        row.typedText = QString::fromUtf8(text);
        return row;
    }

    // A change as the operator makes it in the thread view of `subject`:
    // `ready` brings the view to where the operator starts (it is open, its
    // input read), `act` presses the change's controls; the retry presses
    // "[ CHECK / RETRY ]" for a kept operation, else acts again.
    WriteFaultRow viewRow(ContextSubject subject, std::function<void()> ready, std::function<void()> act,
                          std::function<int()> applied, QString procedure = kMutate,
                          Presentation presentation = Presentation::embedded)
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(procedure);
        row.prepare = [this, subject, ready, presentation] {
            view = std::make_unique<ContextDiscussionView>(
                ContextDiscussionView::Inputs{subject, actor(), tenant(), std::nullopt, std::nullopt, presentation},
                makeStore());
            view->resize(480, 640);
            view->show();
            ASSERT_TRUE(waitUntil([this] { return view->store().phase() == ContextDiscussionState::Phase::loaded
                                                  && view->store().inputReady(); },
                                  kStandInFinishes));
            if (ready)
                ready();
            // The opened input is protected before the row begins.
            ASSERT_TRUE(await(view->store().saveInput(), kStandInFinishes));
        };
        // Pressed, then done once the store is idle and its page read (a
        // change may move the view to another thread).
        const auto press = [this](std::function<void()> pressed) -> QCoro::Task<void> {
            pressed();
            while (view->store().busy() || view->store().phase() == ContextDiscussionState::Phase::loading)
                co_await sleepFor(std::chrono::milliseconds(5), CancelToken());
        };
        row.start = [press, act] { return press(act); };
        row.retry = [this, press, act]() -> QCoro::Task<void> {
            ContextDiscussionState &s = view->store();
            // The matrix lifts the guard's read-only flag by itself; in the
            // console it lifts with a new context, which redraws the view.
            emit s.changed();
            if (!s.input().pending && s.phase() != ContextDiscussionState::Phase::loaded)
                co_await s.read();
            std::function<void()> again = [this, act] {
                for (QAbstractButton *b : view->findChildren<QAbstractButton *>())
                    if (b->isVisible() && b->text() == QLatin1String("[ CHECK / RETRY ]")) {
                        b->click();
                        return;
                    }
                act();
            };
            // A local: GCC 12 may destroy a co_await operand's temporaries twice.
            QCoro::Task<void> pressing = press(std::move(again));
            co_await std::move(pressing);
        };
        row.applied = std::move(applied);
        row.shown = [this] { return operationShownBy(view->store()); };
        row.saysNoBody = kSaysNo;
        if (procedure == QLatin1String("orvo_tovel_context_attention"))
            row.passesReadOnlyGuard = true; // attention is a mark of what was read
        return row;
    }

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
    WriteFaultRow viewNoteRow(const char *text)
    {
        WriteFaultRow row = viewRow(
            story("coast"),
            [this, text] { QTest::keyClicks(view->composer()->field(), QString::fromUtf8(text)); },
            [this] { QTest::keyClick(view->composer()->field(), Qt::Key_Return); },
            [this, text] { return messagesWithBody(QString::fromUtf8(text)); });
        row.typed = [this] { return view->composer()->text(); };
        row.typedText = QString::fromUtf8(text);
        return row;
    }

    // The removal as the operator confirms it: the row's remove control, then
    // "Remove" in the confirmation.
    WriteFaultRow viewRemoveRow()
    {
        auto id = std::make_shared<QString>();
        return viewRow(
            verrierLead(),
            [this, id] {
                for (const ContextMessageRowValue &r : view->feed()->content().rows)
                    if (r.message.actorName == QLatin1String(localbackend::demo::kOperatorName))
                        *id = lowerId(r.message.id);
                ASSERT_FALSE(id->isEmpty());
            },
            [this, id] {
                hoverRow([&](const ContextMessage &m) { return lowerId(m.id) == *id; });
                view->feed()->control(ContextMessageFeed::Control::remove)->click();
                if (view->removalConfirmation()->isPresented())
                    view->removalConfirmation()->sheet()->card()->confirmButton()->click();
            },
            [this, id] {
                const QJsonObject *m = localbackend::procedure_kit::rowWithId(data->messages, *id);
                return m && m->value("removed_at").isString() ? 1 : 0;
            });
    }

    // The operator's own message edited in place: its edit control, the new
    // text, Save.
    WriteFaultRow viewEditRow()
    {
        const QString edited = QStringLiteral("Edited in place & saved");
        WriteFaultRow row = viewRow(
            verrierLead(),
            [this, edited] {
                hoverRow([](const ContextMessage &m) {
                    return m.actorName == QLatin1String(localbackend::demo::kOperatorName);
                });
                view->feed()->control(ContextMessageFeed::Control::edit)->click();
                ASSERT_TRUE(view->store().input().editingId.has_value());
                ComposerTextField *editor = view->feed()->editor();
                editor->selectAll();
                QTest::keyClicks(editor, edited);
            },
            [this] {
                if (view->feed()->saveButton()->isVisible())
                    view->feed()->saveButton()->click();
            },
            [this, edited] { return messagesWithBody(edited); });
        row.typed = [this] { return view->store().input().editText.value_or(QString()); };
        row.typedText = edited;
        return row;
    }

    // A reaction taken back with a press on its chip under the message.
    WriteFaultRow viewReactRow()
    {
        auto id = std::make_shared<QString>();
        const auto thumbs = QStringLiteral("👍");
        return viewRow(
            story("coast"),
            [this, id, thumbs] {
                for (const ContextMessageRowValue &r : view->feed()->content().rows)
                    for (const ContextReaction &reaction : r.message.reactions.value_or(QList<ContextReaction>{}))
                        if (reaction.emoji == thumbs && reaction.mine)
                            *id = lowerId(r.message.id);
                ASSERT_FALSE(id->isEmpty());
            },
            [this, id, thumbs] {
                const int at = hoverRow([&](const ContextMessage &m) { return lowerId(m.id) == *id; });
                const ContextMessage message = view->feed()->content().rows.at(at).message;
                const QList<QRect> chips = view->feed()->chipRects(at);
                for (int c = 0; c < chips.size(); ++c)
                    if (message.reactions->at(c).emoji == thumbs) {
                        view->feed()->ensureVisible(chips.at(c).center().x(), chips.at(c).center().y());
                        QTest::mouseClick(view->feed()->widget(), Qt::LeftButton, {}, chips.at(c).center());
                    }
            },
            [this, id, thumbs] {
                const QJsonObject *m = localbackend::procedure_kit::rowWithId(data->messages, *id);
                if (!m)
                    return 0;
                const QJsonArray who = m->value("reactions").toObject().value(thumbs).toArray();
                return who.contains(QJsonValue(lowerId(actor()))) ? 0 : 1;
            },
            QStringLiteral("orvo_tovel_react_context"));
    }

    // Following the discussion from the header.
    WriteFaultRow viewFollowRow()
    {
        WriteFaultRow row = viewRow(
            story("coast"), {}, [this] { view->followButton()->click(); },
            [this] {
                const QString key = lowerId(demoId(QStringLiteral("thread/coast"))) + QLatin1Char(':') + lowerId(actor());
                return data->marks.value(key).value("following").toBool(true) ? 0 : 1;
            },
            QStringLiteral("orvo_tovel_context_attention"));
        // The view marks what it shows as read through the same procedure.
        row.request.where = [](const localbackend::HttpRequest &request) { return request.body.contains("\"following\""); };
        return row;
    }

    // "Start conversation" on a record whose conversations are all archived:
    // the conversation started is the one the view then shows.
    WriteFaultRow viewStartRow()
    {
        const auto started = [this] {
            int count = 0;
            for (const QJsonObject &thread : data->threads)
                count += thread.value("subject_id").toString() == lowerId(demoStory("ateliers"))
                             && thread.value("audience").toString() == QLatin1String("internal")
                             && !thread.value("archived_at").isString()
                    ? 1
                    : 0;
            return count;
        };
        WriteFaultRow row = viewRow(
            story("ateliers"), {},
            [this] {
                for (QAbstractButton *b : view->findChildren<QAbstractButton *>())
                    if (b->isVisible() && b->text() == QLatin1String("Start conversation"))
                        b->click();
            },
            started);
        const auto prepare = row.prepare;
        row.prepare = [this, prepare] {
            threadRow(QStringLiteral("ateliers-2"))->insert("archived_at", "2026-01-02T00:00:00Z");
            prepare();
        };
        // Done once the view shows the conversation started (the view opens
        // it afresh, so the operation's own outcome goes with the old page).
        row.shown = [this, started] {
            const ShownOutcome outcome = operationShownBy(view->store());
            if (outcome.kind == ShownOutcome::Kind::failure || outcome.kind == ShownOutcome::Kind::unclear)
                return outcome;
            const std::optional<ContextPage> &page = view->store().page();
            const bool showsIt = page && page->threadId && page->archive && page->archive->activeId == page->threadId;
            if (showsIt && started() == 1)
                return ShownOutcome::success();
            return outcome.kind == ShownOutcome::Kind::success
                       ? ShownOutcome::unclear(QStringLiteral("the view stays on the archived conversations"))
                       : outcome;
        };
        return row;
    }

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
    ShownOutcome inboxShown()
    {
        if (const std::optional<QString> &error = inbox().updateError())
            return inbox().updateOutcome() == WriteOutcome::Kind::unclear ? ShownOutcome::unclear(*error)
                                                                            : ShownOutcome::failure(*error);
        const std::optional<WriteOutcome> &outcome = inbox().writes().outcome();
        return outcome && outcome->isApplied() ? ShownOutcome::success() : ShownOutcome();
    }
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
    WriteFaultRow panelRow(const char *procedure, bool clears, std::function<int()> applied)
    {
        WriteFaultRow row = inboxRow(
            procedure,
            [this] {
                inboxLoaded();
                panel = std::make_unique<NotificationsPanel>(inbox(), std::function<void(const TenantNotification &)>{},
                                                             nullptr);
                inbox().setPanelOpen(true);
            },
            {}, std::move(applied));
        const auto press = [this, clears]() -> QCoro::Task<void> {
            QToolButton *button = clears ? panel->clearAllButton() : panel->markAllReadButton();
            // Closed (the session stopped the store) or not offered: the
            // operator opens the panel again, which reads the list.
            if (!inbox().isPanelOpen() || button->isHidden()) {
                inbox().setPanelOpen(true);
                co_await inbox().loadList();
            }
            if (button->isHidden())
                co_return;
            button->click();
            if (clears) {
                OrvoWindowConfirmation *question = panel->clearConfirmation();
                EXPECT_TRUE(question->isPresented() && question->sheet()) << "CLEAR ALL asks first";
                if (question->isPresented() && question->sheet())
                    question->sheet()->card()->confirmButton()->click();
            }
            while (inbox().writes().busy() || inbox().isLoading())
                co_await sleepFor(std::chrono::milliseconds(5), CancelToken());
        };
        row.start = press;
        row.retry = press;
        row.shown = [this, clears] {
            const QString notice = panel->notice();
            if (!notice.isEmpty())
                return notice == QLatin1String(WriteOutcome::kUnclearText) ? ShownOutcome::unclear(notice)
                                                                            : ShownOutcome::failure(notice);
            const std::optional<WriteOutcome> &outcome = inbox().writes().outcome();
            if (outcome && outcome->isApplied())
                return ShownOutcome::success();
            // Nothing said, and the rows read back from the server show it done.
            const QList<TenantNotification> &rows = inbox().notifications();
            const bool done = clears ? rows.isEmpty() && !inbox().listError()
                                     : !rows.isEmpty() && inbox().unreadCount() == 0
                                           && std::none_of(rows.begin(), rows.end(),
                                                           [](const TenantNotification &n) { return !n.isRead; });
            return done && !inbox().isLoading() ? ShownOutcome::success() : ShownOutcome();
        };
        return row;
    }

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
    WriteFaultRow inboxPanelRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QString::fromLatin1(ContextInboxAttention::kProcedure));
        row.prepare = [this] {
            conversations = std::make_unique<ContextConversationsPanel>(
                makeInbox(),
                [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
                    return new ContextDiscussionView(std::move(inputs), makeStore(), parent);
                },
                [](const ContextDestination &) {}, nullptr);
            conversations->store().setVisible(true);
            ASSERT_TRUE(waitUntil([this] { return conversations->store().attention().ready(); }, kStandInFinishes));
        };
        const auto press = [this]() -> QCoro::Task<void> {
            ContextConversations &store = conversations->store();
            // The matrix switches the guard by itself; in the console the
            // session's change redraws the panel.
            emit store.changed();
            auto *button = conversations->findChild<QToolButton *>(QStringLiteral("conversations-mark-all-read"));
            if (button->isHidden())
                co_await store.loadInbox();
            if (button->isHidden())
                co_return;
            button->click();
            while (store.attention().busy() || store.isLoading())
                co_await sleepFor(std::chrono::milliseconds(5), CancelToken());
        };
        row.start = press;
        row.retry = press;
        row.applied = [this] { return markedThrough(); };
        row.shown = [this] {
            // What the press came to first; refused before the press, nothing
            // is said of it and the button is off and says why (it is off too
            // while a lost answer has paused the session).
            const ShownOutcome said = attentionShown(conversations->store().attention());
            if (said.kind != ShownOutcome::Kind::nothing)
                return said;
            auto *button = conversations->findChild<QToolButton *>(QStringLiteral("conversations-mark-all-read"));
            if (button->isVisible() && !button->isEnabled() && !conversations->store().attention().busy())
                return ShownOutcome::failure(button->toolTip());
            return said;
        };
        row.saysNoBody = kSaysNo;
        row.passesReadOnlyGuard = true; // the inbox's marks are marks of what was read
        return row;
    }

    TenantNotification picked;
    std::unique_ptr<ContextInboxAttention> attention;
    std::unique_ptr<ContextDiscussionView> view;
    std::unique_ptr<NotificationsPanel> panel;
    std::unique_ptr<ContextConversationsPanel> conversations;
};

const std::vector<WriteFaultRowEntry<CommunicationsWriteFaultTest>> &CommunicationsWriteFaultTest::rows()
{
    using T = CommunicationsWriteFaultTest;
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"Post", [](T &t) { return t.noteRow("Matrix note & more"); }},
        {"ViewSend", [](T &t) { return t.viewNoteRow("Composer note & more"); }},
        {"ViewRemove", [](T &t) { return t.viewRemoveRow(); }},
        {"ViewEdit", [](T &t) { return t.viewEditRow(); }},
        {"ViewReact", [](T &t) { return t.viewReactRow(); }},
        {"ViewFollow", [](T &t) { return t.viewFollowRow(); }},
        {"ViewStart", [](T &t) { return t.viewStartRow(); }},
        {"Edit",
         [](T &t) {
             const ContextSubject lead{QStringLiteral("editorial_lead"),
                                       localbackend::demo::demo_directory_detail::stableId(
                                           QStringLiteral("relationships/lead/verrier-cover"))};
             WriteFaultRow row = t.operationRow(
                 [&t, lead] {
                     t.openTyped(lead, QString());
                     const ContextMessage *own = t.messageBy(QString::fromLatin1(localbackend::demo::kOperatorName));
                     ASSERT_TRUE(own);
                     t.store->beginEdit(*own);
                     t.store->setEditText(QStringLiteral("Edited by the matrix"));
                     ASSERT_TRUE(await(t.store->saveInput(), kStandInFinishes));
                 },
                 [&t] { return t.store->saveEdit(); },
                 [&t] { return t.messagesWithBody(QStringLiteral("Edited by the matrix")); });
             row.typed = [&t] { return t.store->input().editText.value_or(QString()); };
             row.typedText = QStringLiteral("Edited by the matrix");
             return row;
         }},
        {"Remove",
         [](T &t) {
             const ContextSubject lead{QStringLiteral("editorial_lead"),
                                       localbackend::demo::demo_directory_detail::stableId(
                                           QStringLiteral("relationships/lead/verrier-cover"))};
             auto payload = std::make_shared<ContextValue::Object>();
             auto id = std::make_shared<QString>();
             return t.operationRow(
                 [&t, lead, payload, id] {
                     t.openTyped(lead, QString());
                     const ContextMessage *own = t.messageBy(QString::fromLatin1(localbackend::demo::kOperatorName));
                     ASSERT_TRUE(own);
                     *id = lowerId(own->id);
                     *payload = {{QStringLiteral("message_id"), uuidText(own->id)},
                                 {QStringLiteral("message_revision"), own->revision}};
                 },
                 [&t, payload] { return ended(t.store->input().pending ? t.store->perform()
                                                                        : t.store->submit(QStringLiteral("remove"), *payload)); },
                 [&t, id] {
                     const QJsonObject *m = localbackend::procedure_kit::rowWithId(t.data->messages, *id);
                     return m && m->value("removed_at").isString() ? 1 : 0;
                 });
         }},
        {"Reaction",
         [](T &t) {
             auto payload = std::make_shared<ContextValue::Object>();
             auto id = std::make_shared<QString>();
             return t.operationRow(
                 [&t, payload, id] {
                     t.openTyped(T::story("coast"), QString());
                     const ContextMessage *m = t.messageBy(QStringLiteral("Mina Sato"));
                     ASSERT_TRUE(m);
                     *id = lowerId(m->id);
                     *payload = {{QStringLiteral("message_id"), uuidText(m->id)},
                                 {QStringLiteral("emoji"), QStringLiteral("🔥")},
                                 {QStringLiteral("active"), true}};
                 },
                 [&t, payload] { return ended(t.store->input().pending ? t.store->perform()
                                                                        : t.store->submit(QStringLiteral("react"), *payload)); },
                 [&t, id] {
                     const QJsonObject *m = localbackend::procedure_kit::rowWithId(t.data->messages, *id);
                     return m ? int(m->value("reactions").toObject().value(QStringLiteral("🔥")).toArray().size()) : 0;
                 },
                 QStringLiteral("orvo_tovel_react_context"));
         }},
        {"PrivateReply",
         [](T &t) {
             WriteFaultRow row = t.operationRow(
                 [&t] {
                     t.openTyped(T::story("coast"), QString());
                     const ContextMessage *m = t.messageBy(QStringLiteral("Oskar Berg"));
                     ASSERT_TRUE(m);
                     await(t.store->preparePrivateReply(*m), kStandInFinishes);
                     ASSERT_TRUE(t.store->privateReply().has_value());
                     ASSERT_TRUE(waitUntil([&t] { return t.store->inputReady(); }, kStandInFinishes));
                     t.store->setText(QStringLiteral("Privately, matrix"), {}, QList<ContextMention>{});
                     ASSERT_TRUE(await(t.store->saveInput(), kStandInFinishes));
                 },
                 [&t] { return t.store->send(); },
                 [&t] { return t.messagesWithBody(QStringLiteral("Privately, matrix")); },
                 QStringLiteral("orvo_tovel_send_private_reply"));
             row.typed = [&t] { return t.store->input().text; };
             row.typedText = QStringLiteral("Privately, matrix");
             return row;
         }},
        {"Archive",
         [](T &t) {
             auto payload = std::make_shared<ContextValue::Object>();
             return t.operationRow(
                 [&t, payload] {
                     t.openTyped(T::story("ateliers"), QString());
                     *payload = {{QStringLiteral("message_sequence"), t.store->page()->archive->messageSequence}};
                 },
                 [&t, payload] { return ended(t.store->input().pending ? t.store->perform()
                                                                        : t.store->submit(QStringLiteral("archive"), *payload)); },
                 [&t] { return t.threadRow(QStringLiteral("ateliers-2"))->value("archived_at").isString() ? 1 : 0; });
         }},
        {"Reopen",
         [](T &t) {
             return t.operationRow(
                 [&t] {
                     t.threadRow(QStringLiteral("ateliers-2"))->insert("archived_at", "2026-01-02T00:00:00Z");
                     t.openTyped(T::story("ateliers"), QString(), T::demoId(QStringLiteral("thread/ateliers-1")));
                 },
                 t.submitted(QStringLiteral("reopen"), {}),
                 [&t] { return t.threadRow(QStringLiteral("ateliers-1"))->value("archived_at").isString() ? 0 : 1; });
         }},
        {"ColleagueAccess",
         [](T &t) {
             const QString mina = lowerId(T::demoId(QStringLiteral("person/mina")));
             return t.operationRow([&t] { t.openTyped(T::story("coast"), QString()); },
                                   t.submitted(QStringLiteral("grant_add"),
                                               {{QStringLiteral("person_id"), uuidText(T::demoId(QStringLiteral("person/mina")))},
                                                {QStringLiteral("history_acknowledged"), true}}),
                                   [&t, mina] {
                                       const QJsonArray grants = t.threadRow(QStringLiteral("coast"))->value("grants").toArray();
                                       return int(std::count(grants.begin(), grants.end(), QJsonValue(mina)));
                                   });
         }},
        {"GrantRemove",
         [](T &t) {
             const QString mina = lowerId(T::demoId(QStringLiteral("person/mina")));
             return t.operationRow(
                 [&t, mina] {
                     t.threadRow(QStringLiteral("coast"))->insert("grants", QJsonArray{mina});
                     t.openTyped(T::story("coast"), QString());
                 },
                 t.submitted(QStringLiteral("grant_remove"),
                             {{QStringLiteral("person_id"), uuidText(T::demoId(QStringLiteral("person/mina")))}}),
                 [&t, mina] {
                     const QJsonArray grants = t.threadRow(QStringLiteral("coast"))->value("grants").toArray();
                     return grants.contains(QJsonValue(mina)) ? 0 : 1;
                 });
         }},
        {"Follow",
         [](T &t) {
             return t.operationRow([&t] { t.openTyped(T::story("coast"), QString()); },
                                   t.submitted(QStringLiteral("follow"), {{QStringLiteral("following"), false}}),
                                   [&t] {
                                       const QString key = lowerId(T::demoId(QStringLiteral("thread/coast"))) + QLatin1Char(':')
                                                         + lowerId(t.actor());
                                       return t.data->marks.value(key).value("following").toBool(true) ? 0 : 1;
                                   },
                                   QStringLiteral("orvo_tovel_context_attention"));
         }},
        {"ReadMark",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_attention"));
             row.prepare = [&t] { t.openTyped(T::story("coast"), QString()); };
             row.start = [&t] { return t.store->markRead(4); };
             row.applied = [&t] {
                 const QString key = lowerId(T::demoId(QStringLiteral("thread/coast"))) + QLatin1Char(':') + lowerId(t.actor());
                 return t.data->marks.value(key).value("read_sequence").toInteger() >= 4 ? 1 : 0;
             };
             // A read mark says nothing where the operator looks; its slot holds the outcome.
             row.shown = [&t] { return shownFromOutcome(t.store->readMarkSlot().outcome()); };
             row.saysNoBody = kSaysNo;
             row.passesReadOnlyGuard = true; // attention is a mark of what was read
             return row;
         }},
        {"NotificationMark",
         [](T &t) {
             return t.inboxRow("orvo_console_mark_notification_read",
                               [&t] {
                                   t.inboxLoaded();
                                   t.picked = t.firstUnread();
                               },
                               [&t] { return t.inbox().markRead(t.picked); },
                               [&t] {
                                   const QJsonObject *row = t.inboxRow(t.picked.notificationId);
                                   return row && row->value("is_read").toBool() ? 1 : 0;
                               });
         }},
        {"NotificationDismiss",
         [](T &t) {
             return t.inboxRow("orvo_console_delete_notification",
                               [&t] {
                                   t.inboxLoaded();
                                   t.picked = t.firstUnread();
                               },
                               [&t] { return t.inbox().dismiss(t.picked); },
                               [&t] { return t.inboxRow(t.picked.notificationId) ? 0 : 1; });
         }},
        {"NotificationClear",
         [](T &t) {
             return t.inboxRow("orvo_tovel_clear_operational_notifications", [&t] { t.inboxLoaded(); },
                               [&t] { return t.inbox().clearAll(); },
                               [&t] { return t.data->notifications.isEmpty() ? 1 : 0; });
         }},
        {"NotificationMarkAll",
         [](T &t) {
             return t.inboxRow("orvo_tovel_mark_operational_notifications_read", [&t] { t.inboxLoaded(); },
                               [&t] { return t.inbox().markAllRead(); },
                               [&t] {
                                   return std::all_of(t.data->notifications.begin(), t.data->notifications.end(),
                                                      [](const QJsonObject &row) { return row.value("is_read").toBool(); })
                                       ? 1
                                       : 0;
                               });
         }},
        {"ViewNotificationMarkAll",
         [](T &t) {
             return t.panelRow("orvo_tovel_mark_operational_notifications_read", false, [&t] {
                 return std::all_of(t.data->notifications.begin(), t.data->notifications.end(),
                                    [](const QJsonObject &row) { return row.value("is_read").toBool(); })
                     ? 1
                     : 0;
             });
         }},
        {"ViewNotificationClear",
         [](T &t) {
             return t.panelRow("orvo_tovel_clear_operational_notifications", true,
                               [&t] { return t.data->notifications.isEmpty() ? 1 : 0; });
         }},
        {"ViewInboxMarkAllRead", [](T &t) { return t.inboxPanelRow(); }},
        {"InboxMarkAllRead",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QString::fromLatin1(ContextInboxAttention::kProcedure));
             row.prepare = [&t] {
                 t.attention = std::make_unique<ContextInboxAttention>(keychainInputHooks(*t.drafts));
                 t.attention->attach(&t.session->appState());
                 await(t.attention->configure(t.actor(), T::tenant()), kStandInFinishes);
                 ASSERT_TRUE(t.attention->ready());
             };
             row.start = [&t] { return t.attention->markAllRead(directContextTransport(t.runs.manager().client().http())); };
             row.applied = [&t] { return t.markedThrough(); };
             row.shown = [&t] { return T::attentionShown(*t.attention); };
             row.saysNoBody = kSaysNo;
             row.passesReadOnlyGuard = true; // the inbox's marks are marks of what was read
             return row;
         }},
    };
    return table;
}

TEST_P(CommunicationsWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Communications, CommunicationsWriteFaultTest,
                         writeFaultCases(CommunicationsWriteFaultTest::rows()),
                         writeFaultCaseName(CommunicationsWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
