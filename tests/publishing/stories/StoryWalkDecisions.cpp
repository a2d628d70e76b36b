// The Stories walk's moves in the commission and booking reviews, and the
// colleague's changes on the stand-in.
#include "publishing/stories/StoryWalkStore.h"

namespace orvo::test::story_walk {

QCoro::Task<void> StoryWalkStore::openCommission(WalkRandom &random)
{
    const std::optional<EditorialStory> story = shownStory();
    if (!story)
        co_return;
    // The sheet offers the reversal only while the commission is active;
    // a recommission of an active one meets the server's refusal.
    const bool active = story->commission && story->commission->state == QLatin1String("commissioned");
    m_commission = std::make_shared<EditorialCommissionReview>(
        m_desk, EditorialCommissionIntent{QUuid::createUuid(), *story, active && random.chance(40)});
    closesOn(m_commission, m_commission);
    if (m_commission->showsReason())
        m_commission->setReason(walk_values::text(random, 600));
}

QCoro::Task<void> StoryWalkStore::openCommissionSheet(WalkRandom &random)
{
    m_commissionSheet.reset();
    const std::optional<EditorialStory> story = shownStory();
    if (!story)
        co_return;
    const bool active = story->commission && story->commission->state == QLatin1String("commissioned");
    m_commissionSheet = std::make_unique<EditorialCommissionReviewView>(
        m_desk, EditorialCommissionIntent{QUuid::createUuid(), *story, active && random.chance(40)});
    m_commissionSheetClosed = std::make_shared<bool>(false);
    QObject::connect(m_commissionSheet.get(), &EditorialCommissionReviewView::closeRequested, m_commissionSheet.get(),
                     [closed = m_commissionSheetClosed] { *closed = true; });
    m_commissionSheet->resize(560, 420);
    m_commissionSheet->show();
    if (QLineEdit *reason = m_commissionSheet->reasonField(); reason && reason->isVisible())
        walkTypeInto(reason, walk_values::text(random, 600));
}

QCoro::Task<void> StoryWalkStore::typeCommissionSheet(WalkRandom &random)
{
    if (!commissionSheetOpen() || !m_commissionSheet->reasonField())
        co_return;
    walkTypeInto(m_commissionSheet->reasonField(), walk_values::text(random, 600));
    m_reasonTypedAt = step();
    co_return;
}

QCoro::Task<void> StoryWalkStore::decideCommissionSheet(bool twice)
{
    if (!commissionSheetOpen())
        co_return;
    EditorialCommissionReviewView *sheet = m_commissionSheet.get();
    QAbstractButton *button = sheet->decisionButton();
    if (!button->isEnabled() || !button->isVisible())
        co_return;
    const EditorialCommissionReview &review = sheet->review();
    DecisionPress press{review.action(), kDeskStory.toLower(), review.showsReason() ? review.reason() : QString(),
                        {}, {}, ledger().answered.size(), 0, step(), {}, false, {}};
    ++m_decisionsPressed[{press.action, press.objectId}];
    const std::shared_ptr<bool> closed = m_commissionSheetClosed;
    walkPress(button);
    if (twice && !*closed)
        walkPress(button);
    // The press ends once the desk has written (an answer held back keeps it in flight).
    QCoreApplication::processEvents();
    while (m_desk.writing()) {
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
        co_await std::move(turn);
    }
    const bool confirmed = *closed;
    press.ledgerTo = ledger().answered.size();
    press.shown = shownPress(confirmed);
    press.reviewOpen = !confirmed && m_commissionSheet.get() == sheet;
    press.typedReason = press.reviewOpen ? sheet->review().reason() : QString();
    m_decided.push_back(press);
}

QCoro::Task<void> StoryWalkStore::escapeCommissionSheet(WalkRandom &random)
{
    if (!commissionSheetOpen())
        co_return;
    QTest::keyClick(m_commissionSheet.get(), Qt::Key_Escape);
    // "Discard this review?" over a typed reason: answered either way.
    if (OrvoConfirmation *question = m_commissionSheet->confirmation(); question->isPresented()) {
        if (random.chance(50))
            emit question->confirmed();
        else
            emit question->cancelled();
    }
    co_return;
}

QCoro::Task<void> StoryWalkStore::typeCommissionReason(WalkRandom &random)
{
    if (!m_commission)
        co_return;
    m_commission->setReason(walk_values::text(random, 600));
    m_reasonTypedAt = step();
    co_return;
}

QCoro::Task<void> StoryWalkStore::closeCommission(WalkRandom &random)
{
    // Closes at once over a pending change or with nothing typed; else
    // "Discard this review?", answered either way.
    if (m_desk.writing() || !m_commission)
        co_return;
    if (m_desk.pending() || m_commission->reason().isEmpty() || random.chance(50))
        m_commission.reset();
    co_return;
}

QCoro::Task<void> StoryWalkStore::commitCommission(bool twice)
{
    if (!m_commission || !m_commission->canCommit())
        co_return;
    const std::shared_ptr<EditorialCommissionReview> held = m_commission;
    EditorialCommissionReview *review = held.get();
    DecisionPress press{review->action(), kDeskStory.toLower(), review->showsReason() ? review->reason() : QString(),
                        {}, {}, ledger().answered.size(), 0, step(), {}, false, {}};
    ++m_decisionsPressed[{press.action, press.objectId}];
    auto first = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(review->commit(), first);
    if (twice) {
        auto second = std::make_shared<detail::AwaitState<bool>>();
        detail::drive<bool>(review->commit(), second);
    }
    QCoro::Task<bool> ended = endOf(first);
    const bool confirmed = co_await std::move(ended);
    press.ledgerTo = ledger().answered.size();
    press.shown = shownPress(confirmed);
    press.reviewOpen = m_commission.get() == review;
    press.typedReason = review->reason();
    m_decided.push_back(press);
    if (confirmed && m_commission.get() == review)
        m_commission.reset();
}

QCoro::Task<void> StoryWalkStore::openBooking(WalkRandom random)
{
    // The held review's person first (the desk's banner resumes it), else either.
    QString candidate = random.chance(50) ? kDeskCandidate : kStoriesCandidateBo;
    if (const auto &held = m_desk.bookingReview(); held && random.chance(70))
        candidate = held->payload.value(QStringLiteral("candidate_id")).toString();
    OpenBooking opened{std::make_shared<EditorialBookingReview>(m_desk, QUuid(candidate))};
    EditorialBookingReview *raw = opened.review.get();
    QObject::connect(raw, &EditorialBookingReview::closeRequested, raw, [this, raw, closed = opened.closed] {
        *closed = true;
        if (m_booking.review.get() == raw)
            m_booking = {}; // whoever asked holds it still
    });
    m_booking = opened;
    const std::shared_ptr<EditorialBookingReview> review = opened.review;
    // The operator picks a route as the review opens, or later.
    const bool picks = random.chance(70);
    const int pick = random.below(2);
    const QString typed = walk_values::text(random, 600);
    QCoro::Task<void> preparing = review->prepareReview();
    co_await std::move(preparing);
    if (m_booking.review != review)
        co_return;
    if (!review->releasing() && picks && review->options() && !review->routeKey()
        && !review->options()->routes.isEmpty()) {
        const QList<EditorialBookingRoute> routes = review->options()->routes;
        QCoro::Task<void> choosing = review->chooseRoute(routes.at(std::min<qsizetype>(pick, routes.size() - 1)));
        co_await std::move(choosing);
    }
    if (m_booking.review != review || !review->releasing() || !review->reviewProtected())
        co_return;
    // What was typed comes back: the pending release's reason, else the
    // one kept for later.
    const QString id = candidate.toLower();
    std::optional<QString> expected;
    if (const auto &pending = m_desk.pending();
        pending && pending->action == QLatin1String("candidate_release")
        && pending->payload.value(QStringLiteral("id")).toString() == id)
        expected = m_releaseTyped.value(id);
    else if (keptFor(id))
        expected = m_keptReason->reason;
    if (expected && review->reason() != *expected)
        m_reopenedWrong.append(QStringLiteral("the release review of %1 reopened with the reason \"%2\", typed \"%3\"")
                                   .arg(id, review->reason(), *expected));
    // Nothing to go on: the operator types why as the review opens.
    if (review->reason().isEmpty() && !m_desk.pending() && !m_desk.writing() && picks)
        review->setReason(typed);
}

QCoro::Task<void> StoryWalkStore::chooseRoute(WalkRandom random)
{
    const std::shared_ptr<EditorialBookingReview> review = m_booking.review;
    if (!review || !review->options() || review->options()->routes.isEmpty())
        co_return;
    const QList<EditorialBookingRoute> routes = review->options()->routes;
    QCoro::Task<void> choosing = review->chooseRoute(routes.at(random.below(int(routes.size()))));
    co_await std::move(choosing);
}

QCoro::Task<void> StoryWalkStore::typeReleaseReason(WalkRandom &random)
{
    if (!m_booking.review)
        co_return;
    m_booking.review->setReason(walk_values::text(random, 600));
    co_return;
}

QCoro::Task<void> StoryWalkStore::decide(bool twice)
{
    if (!m_booking.review || !m_booking.review->decisionEnabled())
        co_return;
    const OpenBooking held = m_booking;
    EditorialBookingReview *review = held.review.get();
    const std::optional<EditorialCandidate> candidate = review->candidate();
    if (!candidate)
        co_return;
    const std::optional<EditorialBookingRoute> route = review->selectedRoute();
    DecisionPress press{review->releasing() ? QStringLiteral("candidate_release") : QStringLiteral("candidate_book"),
                        lowerUuidText(candidate->id),
                        review->releasing() ? review->reason() : QString(),
                        !review->releasing() && route ? route->key : QString(),
                        !review->releasing() && route ? route->fingerprint : QString(),
                        ledger().answered.size(),
                        0,
                        step(),
                        {},
                        false,
                        {}};
    ++m_decisionsPressed[{press.action, press.objectId}];
    if (review->releasing())
        m_releaseTyped.insert(press.objectId, press.reason);
    auto first = std::make_shared<detail::AwaitState<bool>>();
    detail::drive<bool>(review->decide(), first);
    if (twice) {
        auto second = std::make_shared<detail::AwaitState<bool>>();
        detail::drive<bool>(review->decide(), second);
    }
    QCoro::Task<bool> ended = endOf(first);
    const bool confirmed = co_await std::move(ended);
    press.ledgerTo = ledger().answered.size();
    press.shown = shownPress(confirmed);
    press.reviewOpen = m_booking.review.get() == review && !*held.closed;
    press.typedReason = review->reason();
    m_decided.push_back(press);
    if (*held.closed && m_booking.review.get() == review)
        m_booking = {};
}

QCoro::Task<void> StoryWalkStore::reloadOptions()
{
    const std::shared_ptr<EditorialBookingReview> review = m_booking.review;
    if (!review)
        co_return;
    QCoro::Task<void> loading = review->loadOptions();
    co_await std::move(loading);
}

QCoro::Task<void> StoryWalkStore::closeBooking()
{
    const OpenBooking held = m_booking;
    if (!held.review)
        co_return;
    held.review->requestClose();
    // Asked to keep or cancel: the operator goes on reviewing.
    if (held.review->closeDecisionAsked())
        held.review->continueReviewing();
    if (*held.closed && m_booking.review == held.review)
        m_booking = {};
    co_return;
}

QCoro::Task<void> StoryWalkStore::keepBooking()
{
    const OpenBooking held = m_booking;
    if (!held.review)
        co_return;
    const bool releasing = held.review->releasing();
    const QString id = held.review->candidate() ? lowerUuidText(held.review->candidate()->id) : QString();
    const QString reason = held.review->reason();
    QCoro::Task<void> keeping = held.review->keepAndClose();
    co_await std::move(keeping);
    if (!*held.closed)
        co_return;
    // A decision about them still pending ends the held review once it
    // is confirmed: only a review kept without one must stay.
    const auto &pending = m_desk.pending();
    const bool deciding = pending && pending->action.startsWith(QLatin1String("candidate_"))
                          && pending->payload.value(QStringLiteral("id")).toString() == id;
    if (releasing && !id.isEmpty() && !deciding)
        m_keptReason = KeptRelease{id, reason, bookingsMade(id)};
    else if (deciding && m_keptReason && m_keptReason->candidate == id)
        m_keptReason.reset();
    if (m_booking.review == held.review)
        m_booking = {};
}

QCoro::Task<void> StoryWalkStore::cancelBooking()
{
    const OpenBooking held = m_booking;
    if (!held.review)
        co_return;
    const bool heldHere = m_desk.bookingReview() && held.review->candidate()
                          && m_desk.bookingReview()->payload.value(QStringLiteral("candidate_id")).toString()
                                 == lowerUuidText(held.review->candidate()->id);
    held.review->cancelReview();
    if (heldHere)
        m_keptReason.reset();
    if (m_booking.review == held.review)
        m_booking = {};
    co_return;
}

QCoro::Task<void> StoryWalkStore::colleagueCommissions(WalkRandom &random)
{
    // Reverses an active commission, or commissions the Story anew.
    QJsonObject &story = m_data->stories.first();
    QJsonObject commission = story.value(QStringLiteral("commission")).toObject();
    if (commission.isEmpty())
        commission = storiesActiveCommission();
    const bool active = commission.value("state").toString() == QLatin1String("commissioned");
    commission.insert(QStringLiteral("state"), active ? QStringLiteral("reversed") : QStringLiteral("commissioned"));
    commission.insert(QStringLiteral("revision"), commission.value("revision").toInteger() + 1);
    commission.insert(QStringLiteral("actor_name"), QStringLiteral("Colleague"));
    commission.insert(QStringLiteral("updated_at"), storyWalkDecidedAt(random));
    story.insert(QStringLiteral("commission"), commission);
    story.insert(QStringLiteral("revision"), story.value("revision").toInteger() + 1);
    m_colleagueCommission = step();
    m_colleagueStates.insert(kDeskStory.toLower(),
                             {commission.value("state").toString(), commissionsMade()});
    co_return;
}

QCoro::Task<void> StoryWalkStore::colleagueBooks(WalkRandom &random)
{
    // Books or releases one of the two people.
    QJsonObject &row = m_data->candidates[random.below(2)];
    QJsonObject booking = row.value(QStringLiteral("booking")).toObject();
    const bool booked = booking.value("state").toString() == QLatin1String("booked");
    if (booking.isEmpty())
        booking = storiesBookedBooking();
    booking.insert(QStringLiteral("state"), booked ? QStringLiteral("released") : QStringLiteral("booked"));
    booking.insert(QStringLiteral("revision"), booking.value("revision").toInteger() + 1);
    booking.insert(QStringLiteral("route_key"), QStringLiteral("direct"));
    booking.insert(QStringLiteral("actor_name"), QStringLiteral("Colleague"));
    booking.insert(QStringLiteral("updated_at"), storyWalkDecidedAt(random));
    row.insert(QStringLiteral("booking"), booking);
    row.insert(QStringLiteral("revision"), row.value("revision").toInteger() + 1);
    const QString id = row.value("id").toString().toLower();
    m_colleagueBooking.insert(id, step());
    m_colleagueStates.insert(id, {booking.value("state").toString(), bookingsMade(id)});
    co_return;
}

QCoro::Task<void> StoryWalkStore::colleagueChangesRoute(WalkRandom &random)
{
    // A route's address changes on file: its fingerprint moves on.
    QJsonObject &row = m_data->candidates[random.below(2)];
    QJsonArray routes = row.value(QStringLiteral("booking_routes")).toArray();
    const int at = random.below(int(routes.size()));
    QJsonObject route = routes.at(at).toObject();
    route.insert(QStringLiteral("fingerprint"), route.value("fingerprint").toString() + QStringLiteral("'"));
    route.insert(QStringLiteral("address"), QStringLiteral("new.") + route.value("address").toString());
    routes.replace(at, route);
    row.insert(QStringLiteral("booking_routes"), routes);
    co_return;
}

QCoro::Task<void> StoryWalkStore::colleagueEditsOutput(WalkRandom &random)
{
    QJsonObject &row = m_data->outputs.first();
    row.insert(QStringLiteral("title"), QStringLiteral("Colleague's ") + walk_values::name(random, 60).trimmed());
    row.insert(QStringLiteral("revision"), row.value("revision").toInteger() + 1);
    m_colleagueOutput = step();
    co_return;
}

QCoro::Task<void> StoryWalkStore::colleagueEditsStory(WalkRandom &random)
{
    QJsonObject &row = m_data->stories.first();
    row.insert(QStringLiteral("concept"), walk_values::text(random, 200));
    row.insert(QStringLiteral("revision"), row.value("revision").toInteger() + 1);
    co_return;
}

} // namespace orvo::test::story_walk
