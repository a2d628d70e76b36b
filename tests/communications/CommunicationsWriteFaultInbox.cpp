// The fault matrix's rows of the notifications panel and of the conversations
// inbox's mark-all-read (declared in CommunicationsWriteFaultFixture.h).
#include "communications/CommunicationsWriteFaultFixture.h"

namespace orvo::test::communications_faults {

WriteFaultRow CommunicationsWriteFaultTest::viewRow(ContextSubject subject, std::function<void()> ready, std::function<void()> act, std::function<int()> applied, QString procedure, Presentation presentation)
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(procedure);
    row.checkRead = operationCheck();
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

ShownOutcome CommunicationsWriteFaultTest::inboxShown()
{
    if (const std::optional<QString> &error = inbox().updateError())
        return inbox().updateOutcome() == WriteOutcome::Kind::unclear ? ShownOutcome::unclear(*error)
                                                                        : ShownOutcome::failure(*error);
    const std::optional<WriteOutcome> &outcome = inbox().writes().outcome();
    return outcome && outcome->isApplied() ? ShownOutcome::success() : ShownOutcome();
}

WriteFaultRow CommunicationsWriteFaultTest::panelRow(const char *procedure, bool clears, std::function<int()> applied)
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
    row.anotherChange = [this, clears] {
        if (clears)
            colleagueMarksNotification(anotherNotification(QUuid()));
        else
            colleagueDismissesNotification(anotherNotification(QUuid()));
    };
    row.checkRead = notificationsCheck("HEAD");
    return row;
}

WriteFaultRow CommunicationsWriteFaultTest::inboxPanelRow()
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(QString::fromLatin1(ContextInboxAttention::kProcedure));
    row.checkRead = operationCheck();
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
    row.anotherChange = [this] { colleaguePosts(QStringLiteral("ateliers-2")); };
    return row;
}

} // namespace orvo::test::communications_faults
