// The Stories walk's moves in the new-Story and output forms, and the desk's
// check and retry of a change left unsettled.
#include "publishing/stories/StoryWalkStore.h"

namespace orvo::test::story_walk {

QCoro::Task<void> StoryWalkStore::newStory(WalkRandom &random)
{
    m_story = std::make_shared<EditorialNewStoryForm>(m_desk, EditorialNewStoryOrigin{});
    closesOn(m_story, m_story);
    m_story->prepare();
    // A title of its own, so each Story is told apart.
    m_storyTitle = (QStringLiteral("S%1 ").arg(m_createTitles.size() + 1) + walk_values::name(random, 120)).trimmed();
    m_story->setTitle(m_storyTitle);
    m_story->setConcept(walk_values::text(random, 400));
    switch (random.below(3)) {
    case 0: m_story->chooseFormat(QStringLiteral("essay")); break;
    case 1: m_story->chooseFormat(QStringLiteral("Bare")); break;
    default: break;
    }
    m_story->setIssue(random.chance(50) ? std::optional<QUuid>(QUuid(kDeskIssueA)) : std::nullopt);
    co_return;
}

QCoro::Task<void> StoryWalkStore::typeConcept(WalkRandom &random)
{
    if (!m_story)
        co_return;
    m_story->setConcept(walk_values::text(random, 400));
    co_return;
}

QCoro::Task<void> StoryWalkStore::closeStory()
{
    m_story.reset();
    co_return;
}

QCoro::Task<void> StoryWalkStore::createStory(bool twice)
{
    if (!m_story || !m_story->canCreate())
        co_return;
    // The press holds its form: the operator may open another meanwhile.
    const std::shared_ptr<EditorialNewStoryForm> held = m_story;
    EditorialNewStoryForm *form = held.get();
    if (!m_createTitles.contains(m_storyTitle))
        m_createTitles.append(m_storyTitle);
    StoryPress press{QStringLiteral("story_create"), m_storyTitle, {}, ledger().answered.size(), 0, step(), {}, false, {}};
    auto first = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(form->create(), first);
    if (twice && form->canCreate()) {
        auto second = std::make_shared<detail::AwaitState<bool>>();
        detail::drive<bool>(form->create(), second);
    }
    QCoro::Task<bool> ended = endOf(first);
    const bool confirmed = co_await std::move(ended);
    press.ledgerTo = ledger().answered.size();
    press.shown = shownPress(confirmed);
    press.formOpen = !confirmed && m_story.get() == form;
    press.typedTitle = press.formOpen ? form->title() : QString();
    m_ended.push_back(press);
    // The form closes once its Story was confirmed.
    if (confirmed && m_story.get() == form)
        m_story.reset();
}

QCoro::Task<void> StoryWalkStore::editOutput(WalkRandom &random)
{
    const std::optional<EditorialStoryWorkspace> &shown = m_desk.storyData();
    std::optional<EditorialOutput> output;
    if (shown) {
        for (const EditorialOutput &o : shown->outputs) {
            if (o.id == QUuid(kStoriesOutput))
                output = o;
        }
    }
    if (!output)
        co_return;
    m_output = std::make_shared<EditorialOutputForm>(m_desk, QUuid(kDeskStory), output);
    closesOn(m_output, m_output);
    m_output->prepare();
    m_outputTitle = walk_values::name(random, 120).trimmed();
    if (m_outputTitle.isEmpty())
        m_outputTitle = QStringLiteral("Print");
    m_output->setTitle(m_outputTitle);
    m_output->setPurpose(walk_values::text(random, 400));
    m_output->setIssue(random.chance(50) ? std::optional<QUuid>(QUuid(kDeskIssueB)) : std::optional<QUuid>(QUuid(kDeskIssueA)));
}

QCoro::Task<void> StoryWalkStore::saveOutput()
{
    if (!m_output || !m_output->canSave())
        co_return;
    const std::shared_ptr<EditorialOutputForm> held = m_output;
    EditorialOutputForm *form = held.get();
    StoryPress press{QStringLiteral("output_edit"), m_outputTitle, {}, ledger().answered.size(), 0, step(), {}, false, {}};
    QCoro::Task<bool> saving = form->save();
    const bool confirmed = co_await std::move(saving);
    press.ledgerTo = ledger().answered.size();
    press.shown = shownPress(confirmed);
    press.formOpen = !confirmed && m_output.get() == form;
    press.typedTitle = press.formOpen ? form->title() : QString();
    m_ended.push_back(press);
    if (confirmed && m_output.get() == form)
        m_output.reset();
}

QCoro::Task<void> StoryWalkStore::applyMine()
{
    const QString action = m_desk.pending() ? m_desk.pending()->action : QString();
    QCoro::Task<EditorialPendingOutcome> reviewing = reviewPendingLatest(m_desk);
    co_await std::move(reviewing);
    if (!m_desk.conflict())
        co_return;
    QCoro::Task<EditorialPendingOutcome> applying = applyPendingChange(m_desk);
    const EditorialPendingOutcome outcome = co_await std::move(applying);
    closeFormOf(action, outcome);
}

QCoro::Task<void> StoryWalkStore::keepCurrent()
{
    const std::optional<EditorialMutation> pending = m_desk.pending();
    const int startedAt = step();
    QCoro::Task<EditorialPendingOutcome> keeping = keepCurrentVersion(m_desk);
    const EditorialPendingOutcome outcome = co_await std::move(keeping);
    const QString notice = m_desk.notice().value_or(QString());
    if (notice == QLatin1String("Your saved change is shown."))
        noteSettled(pending, true, startedAt);
    else if (notice == QLatin1String("The current version is kept. Your change was not saved."))
        noteSettled(pending, false, startedAt);
    closeFormOf(pending ? pending->action : QString(), outcome);
}

QCoro::Task<void> StoryWalkStore::check()
{
    const std::optional<EditorialMutation> pending = m_desk.pending();
    const int startedAt = step();
    QCoro::Task<EditorialPendingOutcome> checking = checkPendingChange(m_desk);
    const EditorialPendingOutcome outcome = co_await std::move(checking);
    const QString notice = m_desk.notice().value_or(QString());
    if (notice == QLatin1String("Your change is saved."))
        noteSettled(pending, true, startedAt);
    else if (notice == QLatin1String("This change has not been saved. Your input is ready to retry."))
        noteSettled(pending, false, startedAt);
    closeFormOf(pending ? pending->action : QString(), outcome);
}

QCoro::Task<void> StoryWalkStore::retry()
{
    const std::optional<EditorialMutation> pending = m_desk.pending();
    const int startedAt = step();
    QCoro::Task<EditorialPendingOutcome> sending = retryPendingChange(m_desk);
    const EditorialPendingOutcome outcome = co_await std::move(sending);
    const ShownOutcome shown = shownDeskWrite(m_desk, outcome == EditorialPendingOutcome::completed);
    // A retry that ends otherwise may have been kept back, or met an
    // earlier attempt that was made: only the check says "not saved".
    if (shown.kind == ShownOutcome::Kind::success)
        noteSettled(pending, true, startedAt, shown.text);
    closeFormOf(pending ? pending->action : QString(), outcome);
}

void StoryWalkStore::noteSettled(const std::optional<EditorialMutation> &pending, bool made, int startedAt, const QString &said)
{
    // One held back past its step ends among other moves: the notice
    // may be theirs then.
    if (!pending || startedAt != step())
        return;
    const QString id = uuidText(pending->id).toLower();
    const QString what = QStringLiteral("the pending %1 settled at step %2 (\"%3\")")
                             .arg(pending->action)
                             .arg(step())
                             .arg(said.isEmpty() ? m_desk.notice().value_or(QString()) : said);
    const bool held = m_data->receipts.contains(id);
    if (!made) {
        if (held)
            m_settledWrong.append(what + QStringLiteral(" was made"));
        return;
    }
    if (!held) {
        m_settledWrong.append(what + QStringLiteral(" is not on the stand-in"));
        return;
    }
    const QJsonObject sent = EditorialJSON::toJsonObject(pending->payload);
    for (const QJsonObject &entry : m_data->history) {
        const QJsonObject detail = entry.value("detail").toObject();
        if (detail.value("operation_id").toString().toLower() != id)
            continue;
        for (const char *key : {"reason", "route_key", "route_fingerprint"}) {
            if (detail.value(QLatin1String(key)) != sent.value(QLatin1String(key)))
                m_settledWrong.append(what + QStringLiteral(": its %1 was sent as \"%2\", the stand-in kept \"%3\"")
                                                 .arg(QLatin1String(key), sent.value(QLatin1String(key)).toString(),
                                                      detail.value(QLatin1String(key)).toString()));
        }
    }
}

void StoryWalkStore::closeFormOf(const QString &action, EditorialPendingOutcome outcome)
{
    if (outcome == EditorialPendingOutcome::none)
        return;
    const bool completed = outcome == EditorialPendingOutcome::completed;
    if (action == QLatin1String("story_create")) {
        if (completed)
            m_story.reset();
    } else if (action == QLatin1String("output_edit")) {
        if (completed)
            m_output.reset();
    } else if (action.contains(QLatin1String("commission"))) {
        m_commission.reset();
    } else if (action == QLatin1String("candidate_book") || action == QLatin1String("candidate_release")) {
        // A completed decision closes the review once no review is held.
        if (!completed || !m_desk.bookingReview())
            m_booking = {};
    }
}

ShownOutcome StoryWalkStore::shownPress(bool confirmed) const
{
    return confirmed ? ShownOutcome::success() : shownDeskWrite(m_desk, confirmed);
}

QCoro::Task<bool> StoryWalkStore::endOf(std::shared_ptr<detail::AwaitState<bool>> state)
{
    while (!state->done) {
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
        co_await std::move(turn);
    }
    co_return state->result.value_or(false);
}

std::optional<EditorialStory> StoryWalkStore::shownStory() const
{
    if (const std::optional<EditorialStoryWorkspace> &shown = m_desk.storyData()) {
        for (const EditorialStory &story : shown->stories) {
            if (story.id == QUuid(kDeskStory))
                return story;
        }
    }
    return std::nullopt;
}

} // namespace orvo::test::story_walk
