#include "publishing/stories/EditorialBookingReview.h"

#include "editorial/EditorialService.h"
#include "editorial/EditorialText.h"
#include "platform/json/UuidText.h"
#include "publishing/stories/EditorialAccessIdentity.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QPointer>

namespace orvo {

namespace {

const QString kBookingOptionsFailed = QStringLiteral("Contact details could not be checked. No booking was recorded.");

std::optional<QString> bookingReviewText(const EditorialJSON::Object &payload, const char *key)
{
    const auto found = payload.constFind(QString::fromLatin1(key));
    if (found == payload.constEnd() || found->kind() != EditorialJSON::Kind::String)
        return std::nullopt;
    return found->toString();
}

// The held review's payload when it is this candidate's.
const EditorialJSON::Object *bookingReviewHeldFor(const EditorialDeskState &desk, const QUuid &candidateId)
{
    const auto &held = desk.bookingReview();
    if (!held)
        return nullptr;
    const std::optional<QString> id = bookingReviewText(held->payload, "candidate_id");
    return id && QUuid(*id) == candidateId ? &held->payload : nullptr;
}

// The decision pending about this candidate, if any: another person's
// pending decision says nothing of this one's booking.
const EditorialMutation *bookingDecisionPendingFor(const EditorialDeskState &desk, const QUuid &candidateId)
{
    const auto &pending = desk.pending();
    if (!pending
        || (pending->action != QLatin1String("candidate_release") && pending->action != QLatin1String("candidate_book")))
        return nullptr;
    const std::optional<QString> id = bookingReviewText(pending->payload, "id");
    return id && QUuid(*id) == candidateId ? &*pending : nullptr;
}

} // namespace

EditorialBookingReview::EditorialBookingReview(EditorialDeskState &desk, QUuid candidateId, QObject *parent)
    : QObject(parent), m_desk(&desk), m_candidateId(candidateId)
{
    connect(&desk, &EditorialDeskState::changed, this, &EditorialBookingReview::stateChanged);
    // Fixed for the presentation: a pending decision about this candidate
    // decides, else their booking.
    if (const EditorialMutation *pending = bookingDecisionPendingFor(desk, candidateId)) {
        m_releasing = pending->action == QLatin1String("candidate_release");
    } else {
        const std::optional<EditorialCandidate> found = candidate();
        m_releasing = found && found->booking && found->booking->state == QLatin1String("booked");
    }
}

QString EditorialBookingReview::title() const
{
    return m_releasing ? QStringLiteral("Release this contributor?") : QStringLiteral("Mark as booked");
}

QString EditorialBookingReview::decisionCaption() const
{
    return m_releasing ? QStringLiteral("[ RELEASE CONTRIBUTOR ]") : QStringLiteral("[ MARK AS BOOKED ]");
}

std::optional<EditorialCandidate> EditorialBookingReview::candidate() const
{
    if (const auto &data = m_desk->storyData()) {
        for (const EditorialCandidate &c : data->candidates) {
            if (c.id == m_candidateId)
                return c;
        }
    }
    return std::nullopt;
}

std::optional<EditorialStory> EditorialBookingReview::story() const
{
    const std::optional<EditorialCandidate> found = candidate();
    if (!found)
        return std::nullopt;
    for (const EditorialStory &s : m_desk->storyData()->stories) {
        if (s.id == found->storyId)
            return s;
    }
    return std::nullopt;
}

std::optional<EditorialBookingRoute> EditorialBookingReview::selectedRoute() const
{
    if (!m_options || !m_routeKey)
        return std::nullopt;
    for (const EditorialBookingRoute &route : m_options->routes) {
        if (route.key == *m_routeKey)
            return route;
    }
    return std::nullopt;
}

void EditorialBookingReview::setReason(const QString &text)
{
    if (m_reason == text)
        return;
    m_reason = text;
    emit stateChanged();
}

QCoro::Task<void> EditorialBookingReview::prepareReview()
{
    QPointer<EditorialBookingReview> self(this);
    if (const std::optional<EditorialCandidate> found = candidate()) {
        const bool protectedNow = co_await m_desk->holdBookingReview(*found, std::nullopt, std::nullopt, std::nullopt);
        if (!self)
            co_return;
        m_reviewProtected = protectedNow;
        if (m_releasing) {
            m_frozenRelease = m_desk->bookingRevisions(*found);
            std::optional<QString> restored;
            if (const EditorialMutation *pending = bookingDecisionPendingFor(*m_desk, m_candidateId);
                pending && pending->action == QLatin1String("candidate_release"))
                restored = bookingReviewText(pending->payload, "reason");
            if (const EditorialJSON::Object *held = bookingReviewHeldFor(*m_desk, m_candidateId); !restored && held)
                restored = bookingReviewText(*held, "release_reason");
            m_reason = restored.value_or(QString());
        }
        emit stateChanged();
    }
    co_await loadOptions();
}

QCoro::Task<void> EditorialBookingReview::loadOptions()
{
    if (!candidate())
        co_return;
    const EditorialAccessIdentity before = editorialAccessIdentity(*m_desk);
    const quint64 generation = ++m_generation;
    m_phase = EditorialLoad::loading;
    m_error.reset();
    emit stateChanged();

    QPointer<EditorialBookingReview> self(this);
    std::optional<EditorialBookingOptions> read;
    EditorialJSON::Object params;
    params.insert(QStringLiteral("p_candidate_id"), EditorialJSON::string(lowerUuidText(m_candidateId)));
    const std::shared_ptr<EditorialClient> client = m_desk->client();
    try {
        const QByteArray body = co_await client->rpcData(QString::fromUtf8(kOptionsProcedure), std::move(params));
        read = EditorialBookingOptions::decode(body);
    } catch (...) {
        read.reset();
    }
    // A later read (or a closed review) wins: this answer is dropped.
    if (!self || generation != m_generation)
        co_return;
    if (!read) {
        m_options.reset();
        m_phase = EditorialLoad::failed;
        m_error = kBookingOptionsFailed;
        emit stateChanged();
        co_return;
    }
    const auto &access = m_desk->access();
    if (editorialAccessIdentity(*m_desk) != before || !access || !access->canRead) {
        m_options.reset();
        m_phase = EditorialLoad::denied;
        emit stateChanged();
        co_return;
    }
    m_options = std::move(read);

    std::optional<QString> wanted = m_routeKey;
    if (const EditorialJSON::Object *held = bookingReviewHeldFor(*m_desk, m_candidateId); !wanted && held)
        wanted = bookingReviewText(*held, "route_key");
    std::optional<QString> chosen;
    if (wanted) {
        for (const EditorialBookingRoute &route : m_options->routes) {
            if (route.key == *wanted) {
                chosen = route.key;
                break;
            }
        }
    }
    if (!chosen && m_options->routes.size() == 1)
        chosen = m_options->routes.first().key;
    m_routeKey = chosen;
    m_phase = EditorialLoad::loaded;
    emit stateChanged();
}

QCoro::Task<void> EditorialBookingReview::chooseRoute(EditorialBookingRoute route)
{
    m_routeKey = route.key;
    emit stateChanged();
    const std::optional<EditorialCandidate> found = candidate();
    if (found)
        co_await m_desk->holdBookingReview(*found, route.key, route.fingerprint, std::nullopt);
}

bool EditorialBookingReview::canBook() const
{
    if (!m_reviewProtected || !m_desk->canWrite() || m_phase != EditorialLoad::loaded || !selectedRoute())
        return false;
    const std::optional<EditorialCandidate> found = candidate();
    if (!found || !found->selected || found->removed)
        return false;
    const std::optional<EditorialStory> owning = story();
    return owning && owning->commission && owning->commission->state == QLatin1String("commissioned")
           && owning->stage != QLatin1String("paused");
}

bool EditorialBookingReview::canRelease() const
{
    const std::optional<EditorialCandidate> found = candidate();
    // Without the frozen revisions there is nothing safe to send: off, and
    // the desk's notice says why.
    return found && found->booking && found->booking->state == QLatin1String("booked") && m_reviewProtected
           && m_frozenRelease && m_desk->canWrite() && !editorialTrimmed(m_reason).isEmpty();
}

QCoro::Task<bool> EditorialBookingReview::decide()
{
    if (m_desk->refuseWhileGuarded())
        co_return false;
    QString action;
    EditorialJSON::Object payload;
    if (m_releasing) {
        if (!canRelease())
            co_return false;
        payload = *m_frozenRelease;
        payload.insert(QStringLiteral("reason"), EditorialJSON::string(m_reason));
        action = QStringLiteral("candidate_release");
    } else {
        const std::optional<EditorialBookingRoute> route = selectedRoute();
        if (!canBook() || !m_options || !route)
            co_return false;
        payload = m_options->decisionPayload();
        payload.insert(QStringLiteral("route_key"), EditorialJSON::string(route->key));
        payload.insert(QStringLiteral("route_fingerprint"), EditorialJSON::string(route->fingerprint));
        payload.insert(QStringLiteral("confirmed"), EditorialJSON::boolean(true));
        action = QStringLiteral("candidate_book");
    }
    QPointer<EditorialBookingReview> self(this);
    const bool applied = co_await m_desk->mutate(action, std::move(payload));
    if (!applied || !self)
        co_return applied;
    if (bookingReviewHeldFor(*m_desk, m_candidateId))
        m_desk->cancelBookingReview();
    emit closeRequested();
    co_return true;
}

void EditorialBookingReview::requestClose()
{
    if (m_desk->writing())
        return;
    if (!m_desk->pending()) {
        m_closeDecision = true;
        emit stateChanged();
        return;
    }
    emit closeRequested();
}

void EditorialBookingReview::continueReviewing()
{
    m_closeDecision = false;
    emit stateChanged();
}

QCoro::Task<void> EditorialBookingReview::keepAndClose()
{
    m_closeDecision = false;
    const std::optional<EditorialCandidate> found = candidate();
    if (!found) {
        // The candidate is gone: nothing to keep, the review just closes.
        emit closeRequested();
        co_return;
    }
    QPointer<EditorialBookingReview> self(this);
    const bool held = co_await m_desk->holdBookingReview(
        *found, std::nullopt, std::nullopt, m_releasing ? std::optional<QString>(m_reason) : std::nullopt);
    if (held && self)
        emit self->closeRequested();
}

void EditorialBookingReview::cancelReview()
{
    m_closeDecision = false;
    // Another candidate's held review is not this one to cancel.
    if (bookingReviewHeldFor(*m_desk, m_candidateId))
        m_desk->cancelBookingReview();
    emit closeRequested();
}

} // namespace orvo
