// The Stories walk's moves in the commission and booking reviews the Story
// sheet opens (its status menu, its Team page's rows), and the colleague's
// changes on the stand-in.
#include "publishing/stories/StoryWalkStore.h"

namespace orvo::test::story_walk {

QCoro::Task<void> StoryWalkStore::openCommissionSheet(WalkRandom &random)
{
    if (commissionSheetOpen())
        co_return;
    const int at = step();
    QCoro::Task<bool> storyOpening = storyUp();
    // Opened past its step (an answer held back): the operator has moved on.
    if (!co_await std::move(storyOpening) || step() != at)
        co_return;
    // The Story's status menu under its head offers the review: commission
    // or recommission it, or reverse an active commission.
    auto *status = qobject_cast<OrvoFilterMenu *>(walkButton(*storyView(), QStringLiteral("Story status")));
    QAction *entry = nullptr;
    for (QAction *action : status ? status->menu()->actions() : QList<QAction *>()) {
        if (action->text().contains(QLatin1String("commission"), Qt::CaseInsensitive))
            entry = action;
    }
    if (!status || !walkPick(entry, *status))
        co_return;
    QCoro::Task<void> opening = untilEndedOrQuiet([this] { return commissionSheetOpen(); });
    co_await std::move(opening);
    if (step() != at)
        co_return;
    // A reversal asks why: the operator types it as the review opens.
    QLineEdit *reason = commissionView() ? commissionView()->reasonField() : nullptr;
    if (reason && walk_screen_detail::shownAndOn(*reason))
        walkTypeInto(reason, walk_values::text(random, 600));
}

QCoro::Task<void> StoryWalkStore::typeCommissionSheet(WalkRandom &random)
{
    EditorialCommissionReviewView *sheet = commissionView();
    if (!sheet || !sheet->reasonField())
        co_return;
    walkTypeInto(sheet->reasonField(), walk_values::text(random, 600));
    m_reasonTypedAt = step();
    co_return;
}

QCoro::Task<void> StoryWalkStore::decideCommissionSheet(bool twice)
{
    const QPointer<EditorialCommissionReviewView> sheet = commissionView();
    if (!sheet)
        co_return;
    QAbstractButton *button = sheet->decisionButton();
    // A press the button refuses has no outcome.
    if (!walk_screen_detail::shownAndOn(*button))
        co_return;
    const EditorialCommissionReview &review = sheet->review();
    DecisionPress press{review.action(), kDeskStory.toLower(), review.showsReason() ? review.reason() : QString(),
                        {}, {}, ledger().answered.size(), 0, step(), {}, false, {}};
    ++m_decisionsPressed[{press.action, press.objectId}];
    QCoro::Task<bool> pressing = pressWrite(button, itemClosed(StorySheetItem::commission, sheet.data()), twice);
    const bool confirmed = co_await std::move(pressing);
    press.ledgerTo = ledger().answered.size();
    press.shown = shownPress(confirmed);
    press.reviewOpen = !confirmed && sheet && commissionView() == sheet;
    press.typedReason = press.reviewOpen ? sheet->review().reason() : QString();
    m_decided.push_back(press);
}

QCoro::Task<void> StoryWalkStore::escapeCommissionSheet(WalkRandom &random)
{
    EditorialCommissionReviewView *sheet = commissionView();
    if (!sheet)
        co_return;
    walkKey(sheet->focusWidget() ? sheet->focusWidget() : sheet, Qt::Key_Escape);
    // "Discard this review?" over a typed reason: answered either way.
    if (EditorialCommissionReviewView *still = commissionView())
        answerQuestion(*still->confirmation(), random, QStringLiteral("Discard review"), QStringLiteral("Keep reviewing"));
    co_return;
}

QCoro::Task<void> StoryWalkStore::openBooking(WalkRandom random)
{
    if (bookingSheetOpen())
        co_return;
    QCoro::Task<EditorialStorySheetView *> paging = storyPage(QStringLiteral("Team"));
    const QPointer<EditorialStorySheetView> story = co_await std::move(paging);
    if (!story)
        co_return;
    // The held review's person first (the Team page's [ CONTINUE BOOKING
    // REVIEW ] resumes it), else either person's row: [ MARK AS BOOKED ] or
    // [ RELEASE ]. A person the sheet does not show now (its Stories not
    // read, or dropped with a lost access) has no row to open it from.
    QString candidate = random.chance(50) ? kDeskCandidate : kStoriesCandidateBo;
    QAbstractButton *opener = nullptr;
    if (const auto &held = m_desk.bookingReview(); held && random.chance(70)) {
        opener = walkButton(*story, QStringLiteral("[ CONTINUE BOOKING REVIEW ]"));
        candidate = held->payload.value(QStringLiteral("candidate_id")).toString();
    }
    if (!opener) {
        for (const EditorialCandidate &shown : story->sheet().visibleCandidates()) {
            if (shown.id != QUuid(candidate))
                continue;
            opener = walkButton(*story, QStringLiteral("Mark as booked: ") + shown.identity.name);
            if (!opener)
                opener = walkButton(*story, QStringLiteral("Release booking for ") + shown.identity.name);
        }
    }
    // The operator picks a route as the review opens, or later.
    const bool picks = random.chance(70);
    const int pick = random.below(2);
    // An answer held back meanwhile (the review's options read among them)
    // puts the step in flight: the walk goes on while the review waits.
    const qsizetype heldBefore = m_standIn.suspendedRequests().size();
    const auto heldMeanwhile = std::make_shared<bool>(false);
    const auto noteHeld = [this, heldBefore, heldMeanwhile] {
        const QList<localbackend::HttpRequest> held = m_standIn.suspendedRequests();
        const bool options = std::any_of(held.cbegin(), held.cend(), [](const localbackend::HttpRequest &request) {
            return request.path.endsWith(QLatin1String(EditorialBookingReview::kOptionsProcedure));
        });
        if (options || held.size() > heldBefore)
            *heldMeanwhile = true;
    };
    if (!walkPress(opener))
        co_return;
    // The press holds the review in the desk's journal, then the review
    // shows, holds itself there and reads the booking options.
    const auto read = [this, noteHeld] {
        noteHeld();
        EditorialBookingReviewView *shown = bookingView();
        const EditorialLoad phase = shown ? shown->review().phase() : EditorialLoad::idle;
        return phase != EditorialLoad::idle && phase != EditorialLoad::loading;
    };
    const int openedAt = step();
    QCoro::Task<void> opening = untilEndedOrQuiet(read);
    co_await std::move(opening);
    noteHeld();
    // Held back past its step, the review has met the operator's later
    // moves (a reason typed since, a held read answered): what it restored
    // is no longer its own, and the operator, gone on, picks nothing in it.
    const QPointer<EditorialBookingReviewView> sheet = bookingView();
    if (!sheet || step() != openedAt || *heldMeanwhile)
        co_return;
    const EditorialBookingReview &review = sheet->review();
    if (!review.releasing() && picks && !review.routeKey())
        pickRoute(*sheet, pick);
    if (!review.releasing() || !review.reviewProtected())
        co_return;
    // What was typed comes back in the field: the pending release's
    // reason, else the one kept for later.
    const QString id = candidate.toLower();
    std::optional<QString> expected;
    if (const auto &pending = m_desk.pending();
        pending && pending->action == QLatin1String("candidate_release")
        && pending->payload.value(QStringLiteral("id")).toString() == id)
        expected = m_releaseTyped.value(id);
    else if (keptFor(id))
        expected = m_keptReason->reason;
    QLineEdit *reason = sheet->reasonField();
    if (expected && reason->text() != *expected)
        m_reopenedWrong.append(QStringLiteral("the release review of %1 reopened with the reason \"%2\", typed \"%3\"")
                                   .arg(id, reason->text(), *expected));
    // Why is typed as a step of its own (type-release-reason): typed here,
    // it would land in a review whose read came after the step went on.
}

bool StoryWalkStore::pickRoute(EditorialBookingReviewView &sheet, int index)
{
    EditorialContactRouteMenu *menu = sheet.selector()->routeMenu();
    if (!sheet.selector()->isVisible() || !menu)
        return false;
    const QList<QAction *> routes = menu->menu()->actions();
    if (routes.isEmpty())
        return false;
    return walkPick(routes.at(std::min<qsizetype>(index, routes.size() - 1)), *menu);
}

QCoro::Task<void> StoryWalkStore::chooseRoute(WalkRandom random)
{
    EditorialBookingReviewView *sheet = bookingView();
    if (!sheet)
        co_return;
    const qsizetype routes = sheet->selector()->routeMenu()->menu()->actions().size();
    if (routes == 0 || !pickRoute(*sheet, random.below(int(routes))))
        co_return;
    // The pick holds the route in the journal with the review.
    QCoro::Task<void> holding = untilEndedOrQuiet();
    co_await std::move(holding);
}

QCoro::Task<void> StoryWalkStore::typeReleaseReason(WalkRandom &random)
{
    EditorialBookingReviewView *sheet = bookingView();
    if (!sheet || !walk_screen_detail::shownAndOn(*sheet->reasonField()))
        co_return;
    walkTypeInto(sheet->reasonField(), walk_values::text(random, 600));
}

QCoro::Task<void> StoryWalkStore::decide(bool twice)
{
    const QPointer<EditorialBookingReviewView> sheet = bookingView();
    if (!sheet)
        co_return;
    QAbstractButton *button = sheet->decisionButton();
    // A press the button refuses has no outcome.
    if (!walk_screen_detail::shownAndOn(*button))
        co_return;
    const EditorialBookingReview &review = sheet->review();
    const std::optional<EditorialCandidate> candidate = review.candidate();
    if (!candidate)
        co_return;
    const std::optional<EditorialBookingRoute> route = review.selectedRoute();
    DecisionPress press{review.releasing() ? QStringLiteral("candidate_release") : QStringLiteral("candidate_book"),
                        lowerUuidText(candidate->id),
                        review.releasing() ? sheet->reasonField()->text() : QString(),
                        !review.releasing() && route ? route->key : QString(),
                        !review.releasing() && route ? route->fingerprint : QString(),
                        ledger().answered.size(),
                        0,
                        step(),
                        {},
                        false,
                        {}};
    ++m_decisionsPressed[{press.action, press.objectId}];
    if (review.releasing())
        m_releaseTyped.insert(press.objectId, press.reason);
    QCoro::Task<bool> pressing = pressWrite(button, itemClosed(StorySheetItem::booking, sheet.data()), twice);
    const bool confirmed = co_await std::move(pressing);
    press.ledgerTo = ledger().answered.size();
    press.shown = shownPress(confirmed);
    press.reviewOpen = !confirmed && sheet && bookingView() == sheet;
    press.typedReason = press.reviewOpen ? sheet->reasonField()->text() : QString();
    m_decided.push_back(press);
}

QCoro::Task<void> StoryWalkStore::reloadOptions()
{
    // [ TRY AGAIN ] shows once the options could not be read; the side
    // sheets that read them again as they close are other areas' editors.
    const QPointer<EditorialBookingReviewView> sheet = bookingView();
    if (!sheet || !walkPress(walkButton(*sheet, QStringLiteral("retryOptions"))))
        co_return;
    QCoro::Task<void> reading =
        untilEndedOrQuiet([sheet] { return !sheet || sheet->review().phase() != EditorialLoad::loading; });
    co_await std::move(reading);
}

QCoro::Task<bool> StoryWalkStore::closeBookingWith(QString answer)
{
    EditorialBookingReviewView *sheet = bookingView();
    if (!sheet)
        co_return false;
    // [ CLOSE ] closes at once over a pending change; else it asks whether
    // to keep the review for later.
    if (!walkPress(walkButton(*sheet, QStringLiteral("[ CLOSE ]"))) || bookingView() != sheet
        || !sheet->confirmation()->isPresented())
        co_return false;
    co_return walkPress(walkButton(*sheet->confirmation(), answer));
}

QCoro::Task<void> StoryWalkStore::closeBooking()
{
    QCoro::Task<bool> closing = closeBookingWith(QStringLiteral("Continue reviewing"));
    co_await std::move(closing);
}

QCoro::Task<void> StoryWalkStore::keepBooking()
{
    EditorialBookingReviewView *sheet = bookingView();
    if (!sheet)
        co_return;
    const std::function<bool()> closed = itemClosed(StorySheetItem::booking, sheet);
    const bool releasing = sheet->review().releasing();
    const QString id = sheet->review().candidate() ? lowerUuidText(sheet->review().candidate()->id) : QString();
    const QString reason = sheet->reasonField()->text();
    QCoro::Task<bool> closing = closeBookingWith(QStringLiteral("Keep review and close"));
    if (!co_await std::move(closing))
        co_return;
    // Kept in the journal, the review closes.
    QCoro::Task<void> keeping = untilEndedOrQuiet(closed);
    co_await std::move(keeping);
    if (!closed())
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
}

QCoro::Task<void> StoryWalkStore::cancelBooking()
{
    EditorialBookingReviewView *sheet = bookingView();
    if (!sheet)
        co_return;
    const EditorialBookingReview &review = sheet->review();
    const bool heldHere = m_desk.bookingReview() && review.candidate()
                          && m_desk.bookingReview()->payload.value(QStringLiteral("candidate_id")).toString()
                                 == lowerUuidText(review.candidate()->id);
    QCoro::Task<bool> closing = closeBookingWith(QStringLiteral("Cancel booking review"));
    if (co_await std::move(closing) && heldHere)
        m_keptReason.reset();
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

QCoro::Task<void> StoryWalkStore::colleagueMakesEqualStory()
{
    if (m_storyTitle.trimmed().isEmpty() || m_data->stories.isEmpty())
        co_return;
    QJsonObject row = m_data->stories.first();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    row.insert(QStringLiteral("id"), id);
    row.insert(QStringLiteral("title"), m_storyTitle.trimmed());
    row.insert(QStringLiteral("revision"), 1);
    m_data->stories.append(row);
    m_colleagueStories.insert(id);
}

QCoro::Task<void> StoryWalkStore::colleagueArchivesNewStory()
{
    const QString title = m_storyTitle.trimmed();
    for (QJsonObject &row : m_data->stories) {
        if (title.isEmpty() || row.value("title").toString() != title || row.value("archived").toBool()
            || m_colleagueStories.contains(row.value("id").toString()))
            continue;
        row.insert(QStringLiteral("archived"), true);
        row.insert(QStringLiteral("revision"), row.value("revision").toInteger() + 1);
        co_return;
    }
}

} // namespace orvo::test::story_walk
