// The review side of the Outcomes store: the queue, decisions and the seed
// test.
#include "outcomes/OutcomesState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "outcomes/OutcomesStateDetail.h"
#include "appstate/AppState.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteUnlessRefused.h"
#include "workspace/WriteOutcome.h"

#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace orvo {

using namespace outcomes_state_detail;

namespace {

// Loads the review queue with its counts, sends review decisions, and seeds made-up candidates to
// try the queue with. Both kinds of write fill a Write with a call, a confirm that reads the queue
// back, a judge for the answer and an after step that reloads what is shown, then hand it to
// runWrite with a slot of their own. The coroutines hold the state through a QPointer and test it
// after a suspension, because it may be destroyed while they wait. Loads are numbered by
// m_queueRun, so an overtaken one changes nothing once its reads return.
constexpr char kReviewFailed[] = "Review action failed";
constexpr char kSeedFailed[] = "Seed failed";

// Finds one item by reading the queue and scanning it, giving nullopt when it is not there.
// Parameters are taken by value because a coroutine keeps its own copies across a suspension,
// where references could dangle.
QCoro::Task<std::optional<ReviewQueueItem>> reviewItemOf(OutcomesService service, QUuid itemId,
                                                          std::optional<QUuid> eventId, CancelToken token)
{
    ReviewQueueParams params;
    // reviewStatus stays unset, so the request does not ask for one status only and an item
    // already decided can still be found.
    params.triggerId = eventId;
    QCoro::Task<QList<ReviewQueueItem>> reading = service.listReviewQueue(params, std::move(token));
    const QList<ReviewQueueItem> items = co_await std::move(reading);
    for (const ReviewQueueItem &item : items) {
        if (item.id == itemId)
            co_return item;
    }
    co_return std::nullopt;
}

// The decision and the note it sent, made by this operator; the same
// decision by a colleague, or with another note, is another's (this one may
// have come before it): it cannot tell, and nothing goes twice.
QCoro::Task<bool> decisionMade(OutcomesService service, QUuid itemId, QString action, std::optional<QString> note,
                               std::optional<QUuid> reviewer, std::optional<QUuid> eventId, CancelToken token)
{
    QCoro::Task<std::optional<ReviewQueueItem>> reading = reviewItemOf(service, itemId, eventId, std::move(token));
    const std::optional<ReviewQueueItem> item = co_await std::move(reading);
    // An item absent from the queue proves neither outcome, so this throws rather than answering
    // false.
    if (!item)
        throw WriteCheckCannotTell();
    // A different status is the one case that answers a plain no; the checks below only run once
    // the status matches.
    if (item->reviewStatus != action)
        co_return false;
    // With no known reviewer the match cannot be credited to this operator, even if the status
    // agrees.
    if (!reviewer || item->reviewedBy != reviewer)
        throw WriteCheckCannotTell();
    // The note is compared only when one was sent; a decision without a note accepts whatever note
    // the item carries.
    if (note && item->note != note)
        throw WriteCheckCannotTell();
    co_return true;
}

// Recognises the seeded candidate by its source URL among the event's items, which works because
// seedTestCandidate puts a fresh random part in each URL.
QCoro::Task<bool> candidateSeeded(OutcomesService service, QUuid eventId, QString sourceUrl, CancelToken token)
{
    ReviewQueueParams params;
    params.triggerId = eventId;
    QCoro::Task<QList<ReviewQueueItem>> reading = service.listReviewQueue(params, std::move(token));
    const QList<ReviewQueueItem> items = co_await std::move(reading);
    co_return std::any_of(items.cbegin(), items.cend(),
                          [&](const ReviewQueueItem &item) { return item.sourceUrl == sourceUrl; });
}

// The scope the queue shows is read again, whichever it is; an approval may
// add evidence to the selected event; the workspace counts are their own.
QCoro::Task<void> afterDecision(QPointer<OutcomesState> self, std::optional<QUuid> eventId)
{
    if (!self)
        co_return;
    QCoro::Task<void> queue = self->loadReviewQueue(self->reviewScope());
    co_await std::move(queue);
    // The selection is read after the queue load, as it may have changed meanwhile. The eventId
    // test matters too: two empty optionals compare equal, and *eventId would then read an empty
    // one.
    if (self && eventId && self->selectedEventId() == eventId) {
        QCoro::Task<void> evidence = self->loadEvidence(*eventId);
        co_await std::move(evidence);
    }
    if (!self)
        co_return;
    QCoro::Task<void> counts = self->loadGlobalReviewCounts();
    co_await std::move(counts);
}

// Returns a random element; the list must not be empty. bounded(n) gives 0 to n-1, so four choices
// yield an index from 0 to 3. The result refers into the list, so a caller passing a temporary
// must copy it within the same statement.
template <typename T>
const T &pick(const QList<T> &choices)
{
    return choices.at(QRandomGenerator::global()->bounded(int(choices.size())));
}

} // namespace

QCoro::Task<void> OutcomesState::loadReviewQueue(std::optional<QUuid> eventId)
{
    QPointer<OutcomesState> self(this);
    // Takes the next number for this load. If load 1 is still waiting when load 2 starts,
    // m_queueRun becomes 2; load 1 then finds 1 != 2 and leaves, with the loading flag still set
    // for load 2 to clear.
    const quint64 run = ++m_queueRun;
    m_loadingQueue = true;
    publish();
    ReviewQueueParams params;
    params.triggerId = eventId;
    params.reviewStatus = m_reviewFilter;
    CancelToken reads;
    // QCoro tasks start when called, so the list and the counts are both requested before either
    // is awaited.
    QCoro::Task<QList<ReviewQueueItem>> listing = service().listReviewQueue(params, reads);
    QCoro::Task<ReviewQueueCounts> counting =
        service().getReviewQueueCounts(eventId ? std::optional<QString>(QStringLiteral("event")) : std::nullopt,
                                       eventId, reads);
    QList<ReviewQueueItem> items;
    std::optional<ReviewQueueCounts> counts;
    std::exception_ptr listFailure;
    std::exception_ptr countsFailure;
    try {
        items = co_await std::move(listing);
    } catch (...) {
        listFailure = std::current_exception();
        // Counts are not shown without their list, so the token given to both reads is cancelled.
        // The counting task is still awaited below, and its own failure goes unlogged in this
        // case.
        reads.cancel();
    }
    try {
        counts = co_await std::move(counting);
    } catch (...) {
        countsFailure = std::current_exception();
    }
    // The newest load decides what the queue shows.
    if (!self || run != m_queueRun)
        co_return;
    m_loadingQueue = false;
    if (listFailure) {
        // Neither the list nor its counts change.
        logLine(QStringLiteral("Failed to load review queue: "), listFailure);
    } else {
        m_reviewItems = std::move(items);
        // The scope changes only together with the items, so after a failed load it still
        // describes the list on show.
        m_reviewScope = eventId;
        if (counts) {
            m_reviewCounts = counts;
            // Counts read without an event cover the whole workspace, so they serve as the
            // workspace counts as well.
            if (!eventId)
                m_workspaceCounts = counts;
        } else {
            logLine(QStringLiteral("Failed to load review queue: "), countsFailure);
        }
    }
    publish();
}

QCoro::Task<bool> OutcomesState::reviewItem(QUuid itemId, QString action, std::optional<QString> note,
                                            std::optional<QUuid> eventId)
{
    // The note is part of this key, so the same action with another note is a separate request. A
    // missing note and an empty one give the same key.
    const QString key = QStringLiteral("review:") + uuidText(itemId) + QLatin1Char(':') + action + QLatin1Char(':')
        + note.value_or(QString());
    return joined(key, [this, itemId, action, note, eventId]() { return reviewItemOnce(itemId, action, note, eventId); });
}

QCoro::Task<bool> OutcomesState::reviewItemOnce(QUuid itemId, QString action, std::optional<QString> note,
                                                std::optional<QUuid> eventId)
{
    QPointer<OutcomesState> self(this);
    // The callbacks below capture this copy of the service instead of reaching it through the
    // state, which may be gone when they run.
    const OutcomesService service = this->service();
    Write<QJsonValue> write;
    write.call = [service, itemId, action, note](CancelToken token) {
        return service.reviewQueueItem(itemId, action, note, std::move(token));
    };
    // Read before the write starts, so the confirm step compares against whoever was signed in
    // when the decision was made. Without an app state it is empty, and decisionMade then cannot
    // confirm a matching status.
    const std::optional<QUuid> reviewer = appState() ? appState()->workspaceUserId() : std::nullopt;
    write.confirm = [service, itemId, action, note, reviewer, eventId](CancelToken token) {
        return decisionMade(service, itemId, action, note, reviewer, eventId, token);
    };
    write.judge = [](const QJsonValue &answer) { return judgeFirstRow(answer, QString::fromLatin1(kReviewFailed)); };
    write.after = [self, eventId](std::optional<QJsonValue>) { return afterDecision(self, eventId); };
    write.key = QStringLiteral("review:") + uuidText(itemId) + QLatin1Char(':') + action;
    // Wraps the call assigned above, so it has to come after that assignment and before write is
    // moved into runWrite.
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(slot(OutcomesWrite::reviewDecision), std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    // The result lives in the coroutine's own frame, so it can be returned even when the state has
    // gone; only the logging depends on self.
    if (self && !result.outcome.isApplied())
        logLine(QStringLiteral("Review action failed: ") + result.outcome.message());
    co_return result.outcome.isApplied();
}

QCoro::Task<bool> OutcomesState::seedTestCandidate(QUuid eventId, std::optional<QUuid> captureJobId)
{
    // Returns at once, sending nothing, when seeding is disabled or an earlier seed still occupies
    // the slot.
    if (!m_seedTestEnabled || slot(OutcomesWrite::seedTest).busy())
        co_return false;
    QPointer<OutcomesState> self(this);
    const OutcomesService service = this->service();
    SeedCandidateParams params;
    params.triggerId = eventId;
    params.captureJobId = captureJobId;
    params.sourcePlatform = pick(QStringList{QStringLiteral("instagram"), QStringLiteral("tiktok"),
                                             QStringLiteral("youtube"), QStringLiteral("web")});
    params.matchType = pick(QStringList{QStringLiteral("explicit_match"), QStringLiteral("ai_inferred_match")});
    // Eight characters of a new UUID set this candidate apart; the confirm step and the write key
    // both rely on this URL.
    params.sourceUrl = QStringLiteral("https://example.com/post/") + uuidText(QUuid::createUuid()).left(8);
    params.title = pick(QStringList{QStringLiteral("Brand mention in story"), QStringLiteral("Event tagged post"),
                                    QStringLiteral("Venue geotag story"), QStringLiteral("Repost with comment"),
                                    QStringLiteral("Behind the scenes content")});
    // The list holds optionals so that nullopt can be drawn: about one seed in four has no
    // recipient name.
    const QList<std::optional<QString>> names{QStringLiteral("Guest A"), QStringLiteral("Guest B"),
                                              QStringLiteral("Guest C"), std::nullopt};
    params.recipientName = pick(names);
    Write<QJsonValue> write;
    write.call = [service, params](CancelToken token) { return service.seedTestCandidate(params, std::move(token)); };
    write.confirm = [service, eventId, url = *params.sourceUrl](CancelToken token) {
        return candidateSeeded(service, eventId, url, token);
    };
    // The general check of the first row speaks first. An answer it has no objection to must also
    // carry an item_id that parses as a UUID, otherwise the seed counts as refused.
    write.judge = [](const QJsonValue &answer) -> std::optional<WriteOutcome> {
        if (std::optional<WriteOutcome> said = judgeFirstRow(answer, QString::fromLatin1(kSeedFailed)))
            return said;
        if (!parseUuidText(firstRow(answer).value(QStringLiteral("item_id")).toString()))
            return WriteOutcome::refused(QString::fromLatin1(kSeedFailed));
        return std::nullopt;
    };
    // Reloading with eventId also makes this event the queue's scope, whatever scope was shown
    // before.
    write.after = [self, eventId](std::optional<QJsonValue>) -> QCoro::Task<void> {
        if (self)
            return self->loadReviewQueue(eventId);
        // The caller needs a task in either case, so a destroyed state gets one that finishes
        // without doing anything.
        return []() -> QCoro::Task<void> { co_return; }();
    };
    write.key = QStringLiteral("seed:") + *params.sourceUrl;
    write.call = callUnlessWritesRefused(appState(), std::move(write.call));
    QCoro::Task<WriteResult<QJsonValue>> running = runWrite(slot(OutcomesWrite::seedTest), std::move(write));
    const WriteResult<QJsonValue> result = co_await std::move(running);
    if (self && !result.outcome.isApplied())
        logLine(QStringLiteral("Seed test failed: ") + result.outcome.message());
    co_return result.outcome.isApplied();
}

} // namespace orvo
