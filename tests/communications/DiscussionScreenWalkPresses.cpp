// The discussion screen walk's presses on the conversation and on a kept
// note (declared in DiscussionScreenWalkStore.h).
#include "DiscussionScreenWalkStore.h"

namespace orvo::test::discussion_screen_walk {

QCoro::Task<void> DiscussionScreenWalkStore::archive(WalkRandom &r)
{
    const std::optional<QString> archived = thread();
    const int view = m_views;
    const int sent = changesSent(QStringLiteral("archive"));
    QCoro::Task<int> pressing = pressArchive(*m_view, r.chance(20), r.chance(25));
    if (co_await std::move(pressing) == 0 || !archived)
        co_return;
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
    if (!m_view || m_views != view || changesSent(QStringLiteral("archive")) == sent)
        co_return;
    const QJsonObject *row = localbackend::procedure_kit::rowWithId(m_data.threads, *archived);
    if (shownDone() && !(row && row->value(QStringLiteral("archived_at")).isString()))
        m_shownNotHeld.append(QStringLiteral("the archive of %1 is shown done").arg(*archived));
}

QCoro::Task<void> DiscussionScreenWalkStore::changeConversation(QString action, WalkRandom &r)
{
    auto *button = m_view->findChild<QAbstractButton *>(QStringLiteral("discussion-") + action);
    const int view = m_views;
    const int sent = changesSent(action);
    if ((r.chance(25) ? walkPressTwice(button) : int(walkPress(button))) == 0)
        co_return;
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
    if (!m_view || m_views != view || changesSent(action) == sent || !shownDone())
        co_return;
    const QString subject = lowerUuidText(m_view->inputs().subject.id);
    const bool live = std::any_of(m_data.threads.cbegin(), m_data.threads.cend(), [&subject](const QJsonObject &row) {
        return row.value(QStringLiteral("subject_id")).toString().toLower() == subject
            && row.value(QStringLiteral("audience")).toString() == QLatin1String("internal")
            && !row.value(QStringLiteral("archived_at")).isString();
    });
    if (!live)
        m_shownNotHeld.append(QStringLiteral("the %1 of a conversation is shown done").arg(action));
}

QCoro::Task<void> DiscussionScreenWalkStore::discardSaved(WalkRandom &r)
{
    if (!walkPress(m_view->discardSavedButton()))
        co_return;
    QCoreApplication::processEvents();
    OrvoWindowConfirmation *question = m_view->discardConfirmation();
    if (!question->isPresented() || !question->sheet())
        co_return;
    walkPress(r.chance(25) ? question->sheet()->card()->cancelButton() : question->sheet()->card()->confirmButton());
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
}

QCoro::Task<void> DiscussionScreenWalkStore::pressKept(bool retry)
{
    OrvoCompactButton *button = retry ? m_view->checkRetryButton() : m_view->reviewUnsentButton();
    const std::optional<ContextPendingOperation> pending = m_view->store().input().pending;
    const ContextValue body = pending && pending->action == QLatin1String("post")
        ? pending->payload.value(QStringLiteral("body"))
        : ContextValue();
    const QString kept = body.string() ? *body.string() : QString();
    const int view = m_views;
    if (!walkPress(button))
        co_return;
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
    if (kept.trimmed().isEmpty() || !m_view || m_views != view)
        co_return;
    const ContextDiscussionState &store = m_view->store();
    if (!store.input().pending && !store.inputUnreadable()
        && !m_view->composer()->field()->toPlainText().contains(kept.trimmed())
        && !m_data.receipts.contains(lowerUuidText(pending->id)))
        m_shownSentNotHeld.append(kept);
}

QCoro::Task<void> DiscussionScreenWalkStore::pressNamed(QString text)
{
    QAbstractButton *button = namedButton(text);
    const std::optional<ContextPage> &page = m_view->store().page();
    const std::optional<QUuid> first =
        page && !page->messages.isEmpty() ? std::optional<QUuid>(page->messages.first().id) : std::nullopt;
    // A notice shown already (another change's) says nothing of this read.
    const std::optional<QString> notice = m_view->store().notice();
    if (!walkPress(button))
        co_return;
    const auto landed = [this, first, notice] {
        const ContextDiscussionState &store = m_view->store();
        const std::optional<ContextPage> &now = store.page();
        return store.phase() != ContextDiscussionState::Phase::loaded || store.notice() != notice || !now
            || (now->messages.isEmpty() ? first.has_value() : now->messages.first().id != first)
            || !m_standIn.suspendedRequests().isEmpty();
    };
    QDeadlineTimer patience(std::chrono::seconds(1));
    while (!patience.hasExpired() && m_view && !landed()) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
}

} // namespace orvo::test::discussion_screen_walk
