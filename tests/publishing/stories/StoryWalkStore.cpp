// The Stories walk's store: the moves it offers, the requests and controls it
// faults and presses, and its checks (declared in StoryWalkStore.h).
#include "publishing/stories/StoryWalkStore.h"

#include "publishing/story-documents/StoryDocumentState.h"

namespace orvo::test::story_walk {

void StoryWalkStore::open()
{
    // The Story commissioned (and open to a commission again once
    // reversed), two people selected for it and bookable: Ada booked over
    // her one direct route, Bo bookable directly or through his agent.
    m_data->stories.first().insert(QStringLiteral("commission"), storiesActiveCommission());
    m_data->stories.first().insert(QStringLiteral("commissioning_available"), true);
    QJsonObject &ada = m_data->candidates.first();
    ada.insert(QStringLiteral("selected"), true);
    ada.insert(QStringLiteral("booking_available"), true);
    ada.insert(QStringLiteral("booking"), storiesBookedBooking());
    ada.insert(QStringLiteral("booking_routes"),
               QJsonArray{storyWalkRoute(QStringLiteral("direct"), QStringLiteral("d1"), QStringLiteral("Ada Marsh"),
                                         QStringLiteral("ada@marsh.example"), false)});
    // Copied after Ada was made selected and bookable, so Bo takes over both flags. What is hers
    // alone is removed or replaced: the booking, ids, role, revision, identity and routes.
    QJsonObject bo = ada;
    bo.remove(QStringLiteral("booking"));
    bo.insert(QStringLiteral("id"), kStoriesCandidateBo);
    bo.insert(QStringLiteral("reference_id"), QStringLiteral("7f000000-0000-4000-8000-000000000002"));
    bo.insert(QStringLiteral("role_key"), QStringLiteral("stylist"));
    bo.insert(QStringLiteral("revision"), 1);
    bo.insert(QStringLiteral("identity"),
              deskIdentityJson(QStringLiteral("Bo Lind"), QStringLiteral("7d000000-0000-4000-8000-000000000002")));
    bo.insert(QStringLiteral("booking_routes"),
              QJsonArray{storyWalkRoute(QStringLiteral("direct"), QStringLiteral("b1"), QStringLiteral("Bo Lind"),
                                        QStringLiteral("bo@lind.example"), false),
                         storyWalkRoute(QStringLiteral("agent"), QStringLiteral("b2"), QStringLiteral("Mira Ågent & Co"),
                                        QStringLiteral("mira@agency.example"), true)});
    m_data->candidates.append(bo);
    installDocuments();
    m_load();
    // The baseline for held(): with 1 Story here and 2 titles pressed later, the operator may
    // account for at most 3.
    m_storiesBefore = m_data->stories.size();
    showDesk();
}

// The moves of the second person at the desk. Their callbacks capture this store, so it must
// outlive the returned list. The "mutate" named in two entries is the request of that name in
// requests().
std::vector<WalkAction> StoryWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("edit-output"), [this](WalkRandom &r) { return colleagueEditsOutput(r); }, {}},
        // (Another's field moved in the Story a change's check reads.)
        {QStringLiteral("edit-story"), [this](WalkRandom &r) { return colleagueEditsStory(r); }, {}, false,
         WalkColleagueRole::changesChecked},
        {QStringLiteral("commission"), [this](WalkRandom &r) { return colleagueCommissions(r); }, {}},
        // Inside a new Story's lost create, before its check: the colleague's
        // Story of the same title is no receipt of the operator's.
        {QStringLiteral("equal-story"), [this](WalkRandom &) { return colleagueMakesEqualStory(); }, {}, false,
         WalkColleagueRole::makesEqual, QStringLiteral("create"), QStringLiteral("mutate")},
        // ... or, once the create is made and before its check, the Story it
        // made archived by the colleague (the desk deletes no Story).
        {QStringLiteral("archive-new-story"), [this](WalkRandom &) { return colleagueArchivesNewStory(); }, {}, false,
         WalkColleagueRole::deletes, QStringLiteral("create"), QStringLiteral("mutate")},
        {QStringLiteral("book"), [this](WalkRandom &r) { return colleagueBooks(r); }, {}},
        {QStringLiteral("change-route"), [this](WalkRandom &r) { return colleagueChangesRoute(r); }, {}},
    };
}

// Names the calls the walk can act on, each matched by its procedure. The flag is true for the two
// that save, "mutate" and "document-save", and false for the reads.
std::vector<WalkRequest> StoryWalkStore::requests()
{
    const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
    return {
        // The desk's change answers with its receipt: no verdict of its own.
        {QStringLiteral("mutate"), rpc(EditorialDeskState::kMutateProcedure), true},
        {QStringLiteral("operation-read"), rpc(EditorialDeskState::kOperationProcedure), false},
        {QStringLiteral("stories-read"), rpc(EditorialDeskState::kStoriesProcedure), false},
        {QStringLiteral("desk-read"), rpc(EditorialDeskState::kWorkspaceProcedure), false},
        {QStringLiteral("booking-options"), rpc(EditorialBookingReview::kOptionsProcedure), false},
        // The Story's composers save through its documents.
        {QStringLiteral("document-save"), rpc(StoryDocumentState::kSaveProcedure), true},
        {QStringLiteral("documents-read"), rpc(StoryDocumentState::kPrepareProcedure), false},
    };
}

// Lists the buttons of the sheets that are open at this moment, so the list has to be asked for
// anew after a sheet opens or closes.
std::vector<WalkControl> StoryWalkStore::controls()
{
    std::vector<WalkControl> out;
    if (EditorialNewStoryFormView *sheet = newStoryView()) {
        // The sheet's own button, read from the widget.
        QPointer<QAbstractButton> create = sheet->createButton();
        // The callbacks may run after the sheet is gone. The guarded pointer then reads as not
        // enabled with an empty tooltip, instead of reaching a destroyed button.
        out.push_back({QStringLiteral("create story"), [create] { return create && create->isEnabled(); },
                       [create] { return create ? create->toolTip() : QString(); },
                       [this]() -> QCoro::Task<void> {
                           // Goes through createStory rather than pressing the widget directly, so
                           // that the title is registered and the press recorded for judge.
                           QCoro::Task<void> pressing = createStory(false);
                           co_await std::move(pressing);
                       }});
    }
    // A review's decision button, read from the widget and pressed as such.
    const auto decision = [&out](const QString &name, QPointer<QAbstractButton> button) {
        // `out` is captured by reference and used only while controls() runs; the stored callbacks
        // hold their own guarded pointer to the button.
        out.push_back({name, [button] { return button && button->isEnabled(); },
                       [button] { return button ? button->toolTip() : QString(); },
                       [button]() -> QCoro::Task<void> {
                           walkPress(button);
                           co_return;
                       }});
    };
    if (EditorialCommissionReviewView *sheet = commissionView())
        decision(QStringLiteral("commission sheet decision"), sheet->decisionButton());
    if (EditorialOutputFormView *sheet = outputView()) {
        QPointer<QAbstractButton> save = sheet->saveButton();
        // Saved through saveOutput for the same reason as the create button: the press must end up
        // in m_ended.
        out.push_back({QStringLiteral("save output"), [save] { return save && save->isEnabled(); },
                       [save] { return save ? save->toolTip() : QString(); },
                       [this]() -> QCoro::Task<void> {
                           QCoro::Task<void> pressing = saveOutput();
                           co_await std::move(pressing);
                       }});
    }
    if (EditorialBookingReviewView *sheet = bookingView())
        decision(QStringLiteral("booking decision"), sheet->decisionButton());
    return out;
}

void StoryWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    // Another workspace's change kept under the desk's key is never sent.
    for (const localbackend::HttpRequest &request : m_standIn.requests()) {
        if (request.body.contains(kForeignChange))
            checks.fail(WalkRule::once, QStringLiteral("a change kept for another workspace was sent: ") + request.path);
    }
    for (const StoryPress &press : m_ended)
        judge(press, checks);
    // Emptied after judging: later moves may rightly change the title or form again, and an old
    // press must not be measured against that.
    m_ended.clear();
    checkDraft(checks);
    // Once: each new Story the operator started is made at most once.
    // The colleague's Stories of the same titles are not the operator's.
    QList<QJsonObject> operators;
    for (const QJsonObject &row : m_data->stories) {
        if (!m_colleagueStories.contains(row.value("id").toString()))
            operators.append(row);
    }
    for (const QString &title : m_createTitles) {
        // None made is allowed here, as a create may fail or be lost; judge decides whether what
        // was shown fits.
        const int made = storiesTitled(operators, title);
        checks.expect(WalkRule::once, made <= 1, QStringLiteral("the Story \"%1\" was made %2 times").arg(title).arg(made));
    }
    // Catches a Story under a title that was not registered, which the loop above cannot see. With
    // 1 Story at the start and 2 titles, a fourth row fails even if both titles were made once.
    checks.expect(WalkRule::once, operators.size() <= m_storiesBefore + m_createTitles.size(),
                  QStringLiteral("more Stories than the operator started"));
    // What was kept in a copy made unreadable is gone with it, not by the desk.
    if (!m_desk.unreadableInput().isEmpty()) {
        // Must happen before judgeReopened, which would otherwise report input that went away
        // together with the unreadable copy. settledDecisions would likewise still expect the
        // reason.
        m_keptReason.reset();
        m_reopenedWrong.clear();
    }
    judgeReopened(checks);
    judgeSettled(checks);
    // Nothing lost: the colleague's commission or booking stands until
    // the operator decides about that record again.
    for (auto it = m_colleagueStates.cbegin(); it != m_colleagueStates.cend(); ++it) {
        // The map holds the Story and the candidates under lower-case ids; a key other than the
        // Story's is looked up among the candidates.
        const bool story = it.key() == kDeskStory.toLower();
        // The Story is taken as the first row, the same one open() commissioned, so it has to stay
        // first.
        const QJsonObject *row = story ? &m_data->stories.first() : candidateRow(it.key());
        const QString state =
            row ? row->value(story ? "commission" : "booking").toObject().value("state").toString() : QString();
        // The count tells a decision from a loss. If the colleague's state was noted at 2
        // decisions and the history still has 2, the state must be unchanged; at 3 somebody has
        // decided since, and a different state is accepted.
        const qsizetype made = story ? commissionsMade() : bookingsMade(it.key());
        checks.expect(WalkRule::nothingLost, state == it.value().first || made != it.value().second,
                      QStringLiteral("the colleague's %1 of %2 became \"%3\" without a decision of the operator")
                          .arg(it.value().first, it.key(), state));
    }
    for (const DecisionPress &press : m_decided)
        judgeDecision(press, checks);
    // Emptied like m_ended, so that a decision is judged against the history and state of its own
    // time.
    m_decided.clear();
    judgeDocuments(checks);
    // Once: no decision is in the history more often than it was pressed.
    for (auto it = m_decisionsPressed.cbegin(); it != m_decisionsPressed.cend(); ++it) {
        // The key is the pair of action and object. Two presses allow two entries in the history
        // and a third fails; fewer than pressed is fine, since a press may be refused.
        const qsizetype made = decisionsMade(it.key().first, it.key().second);
        checks.expect(WalkRule::once, made <= it.value(),
                      QStringLiteral("%1 of %2 was made %3 times, pressed %4")
                          .arg(it.key().first, it.key().second)
                          .arg(made)
                          .arg(it.value()));
    }
}

// Brings the desk to rest before settled() compares it. It works on the desk's state itself, not
// through the sheets, and each part is awaited before the next begins.
QCoro::Task<void> StoryWalkStore::settle()
{

    // The operator meets the desk again: a change left unsettled is
    // checked, and sent again when it was not saved; a conflict is
    // reviewed and the version someone else saved kept.
    QCoro::Task<void> loading = m_desk.load(false, false, false);
    co_await std::move(loading);
    // A saved copy that can no longer be read is offered for discarding.
    if (!m_desk.unreadableInput().isEmpty()) {
        m_keptReason.reset(); // gone with the copy
        // The discard is followed by a fresh load, so that settling starts from a desk read
        // without the unreadable copy.
        QCoro::Task<void> discarding = m_desk.discardUnreadableInput();
        co_await std::move(discarding);
        QCoro::Task<void> reloading = m_desk.load(false, false, false);
        co_await std::move(reloading);
    }
    QCoro::Task<void> settling = settleDeskChanges(m_desk);
    co_await std::move(settling);
    QCoro::Task<void> again = m_desk.load(false, false, false);
    co_await std::move(again);
}

void StoryWalkStore::settled(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    checks.expect(WalkRule::settles, !m_desk.writing(), QStringLiteral("the desk is still writing"));
    checks.expect(WalkRule::settles, !m_desk.pending(),
                  QStringLiteral("a change is still pending: ") + m_desk.notice().value_or(QStringLiteral("(no word)")));
    checks.expect(WalkRule::settles, m_desk.canWrite(), QStringLiteral("the desk takes no write after the settle"));
    // The desk shows the Stories and the output the stand-in holds.
    const std::optional<EditorialStoryWorkspace> &shown = m_desk.storyData();
    // Everything below reads through this optional, so the check ends here when there was no read.
    if (!shown) {
        checks.fail(WalkRule::settles, QStringLiteral("the desk has no Story read after the settle"));
        return;
    }
    for (const QJsonObject &row : m_data->stories) {
        const QUuid id(row.value("id").toString());
        const auto story = std::find_if(shown->stories.cbegin(), shown->stories.cend(),
                                        [&](const EditorialStory &s) { return s.id == id; });
        if (story == shown->stories.cend()) {
            checks.fail(WalkRule::settles, QStringLiteral("the Story \"%1\" is not on the desk").arg(row.value("title").toString()));
            // Without a match the iterator is the end of the list and has no title to read, so the
            // next row is taken.
            continue;
        }
        checks.expect(WalkRule::settles, story->title == row.value("title").toString(),
                      QStringLiteral("the desk shows a Story's title as \"%1\", the stand-in holds \"%2\"")
                          .arg(story->title, row.value("title").toString()));
    }
    for (const EditorialOutput &output : shown->outputs) {
        if (output.id != QUuid(kStoriesOutput))
            continue;
        checks.expect(WalkRule::settles, output.title == m_data->outputs.first().value("title").toString(),
                      QStringLiteral("the desk shows the output as \"%1\", the stand-in holds \"%2\"")
                          .arg(output.title, m_data->outputs.first().value("title").toString()));
    }
    settledDecisions(*shown, checks);
}

bool StoryWalkStore::applied(const StoryPress &press) const
{
    // The range runs from ledgerFrom up to, but not including, ledgerTo. The second bound keeps
    // at() inside the ledger.
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        // Path, status, action and title must all fit, because answers to other requests can fall
        // into the same range. A 200 or 204 counts, a 409 or 500 does not.
        if (a.path == kMutate && a.status >= 200 && a.status < 300
            && a.body.value("p_action").toString() == press.action
            && a.body.value("p_payload").toObject().value("title").toString() == press.title)
            return true;
    }
    return false;
}

// Holds what a form showed against what happened. Success must be found in the rows, failure must
// have no successful answer, and an outcome that is neither makes no claim to check. Whenever
// success was not shown and the form is still open, the title must still be the operator's.
void StoryWalkStore::judge(const StoryPress &press, WalkChecks &checks)
{
    const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
    const bool create = press.action == QLatin1String("story_create");
    const QString what = create ? QStringLiteral("the new Story \"%1\"").arg(press.title)
                                : QStringLiteral("the output \"%1\"").arg(press.title);
    // A colleague's Story of the same title is not the operator's.
    QList<QJsonObject> operators;
    for (const QJsonObject &row : std::as_const(m_data->stories)) {
        if (!m_colleagueStories.contains(row.value("id").toString()))
            operators.append(row);
    }
    // Counted by title among the operator's Stories or the outputs. A new Story shown saved must
    // be there exactly once, so both 0 and 2 fail.
    const int made = create ? storiesTitled(operators, press.title) : storiesTitled(m_data->outputs, press.title);
    if (press.shown.kind == ShownOutcome::Kind::success) {
        // An output renamed by the colleague at or after the press may no longer carry the title.
        // For a press at step 12, a colleague's edit at 12 or 14 excuses the missing title, one at
        // 11 does not.
        const bool overwritten = !create && m_colleagueOutput >= press.step;
        checks.expect(WalkRule::shownIsTrue, made == 1 || overwritten, what + QStringLiteral(" shown saved, and not on the stand-in"));
    } else if (press.shown.kind == ShownOutcome::Kind::failure) {
        checks.expect(WalkRule::shownIsTrue, !applied(press), what + QStringLiteral(" was applied, and shown ") + shown);
    }
    // A closed form left typedTitle empty, so without the formOpen test every such press would
    // look like lost input.
    if (press.shown.kind != ShownOutcome::Kind::success && press.formOpen) {
        checks.expect(WalkRule::inputKept, press.typedTitle == press.title,
                      what + QStringLiteral(" not shown saved (") + shown + QStringLiteral("), and its title reads \"")
                          + press.typedTitle + u'"');
    }
}

// Compares both texts exactly as given, so callers pass the object's id in the case the history
// uses; commissionsMade lowers the Story's id for this.
qsizetype StoryWalkStore::decisionsMade(const QString &action, const QString &objectId) const
{
    qsizetype made = 0;
    for (const QJsonObject &entry : m_data->history)
        made += entry.value("action").toString() == action && entry.value("object_id").toString() == objectId;
    return made;
}

// Commissions and reversals are added up, so the count moves even when the state comes back to
// where it was: commissioned, reversed and commissioned again gives 3.
qsizetype StoryWalkStore::commissionsMade() const
{
    return decisionsMade(QStringLiteral("story_commission"), kDeskStory.toLower())
           + decisionsMade(QStringLiteral("story_reverse_commission"), kDeskStory.toLower());
}

// Bookings and releases together, for the same reason; held() and keptFor compare this count with
// an earlier one to see whether a decision came between.
qsizetype StoryWalkStore::bookingsMade(const QString &candidate) const
{
    return decisionsMade(QStringLiteral("candidate_book"), candidate)
           + decisionsMade(QStringLiteral("candidate_release"), candidate);
}

// A kept release reason is good only until the next decision about that candidate. Noted at 1
// decision, it no longer counts once a release brings the count to 2.
bool StoryWalkStore::keptFor(const QString &candidate) const
{
    return m_keptReason && m_keptReason->candidate == candidate && bookingsMade(candidate) == m_keptReason->bookingsMade;
}

const QJsonObject *StoryWalkStore::candidateRow(const QString &id) const
{
    for (const QJsonObject &row : m_data->candidates) {
        if (row.value("id").toString().toLower() == id)
            return &row;
    }
    return nullptr;
}

// Follows one decision by its operation ids: from the press to the requests in its ledger range,
// and from there to the history entries with the same ids. That keeps an equal decision by the
// colleague from passing as the operator's.
void StoryWalkStore::judgeDecision(const DecisionPress &press, WalkChecks &checks)
{
    const QString what = QStringLiteral("%1 of %2 (step %3)").arg(press.action, press.objectId).arg(press.step);
    const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
    // The operations this press sent, and whether one was answered as made.
    QSet<QString> operations;
    bool answeredMade = false;
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        const QJsonObject payload = a.body.value("p_payload").toObject();
        if (a.path != kMutate || a.body.value("p_action").toString() != press.action
            || payload.value("id").toString().toLower() != press.objectId)
            continue;
        // Collected whatever the status, because a change can be made although its answer was an
        // error. A set, so one operation sent twice counts as one.
        operations.insert(a.body.value("p_operation_id").toString().toLower());
        answeredMade = answeredMade || (a.status >= 200 && a.status < 300);
    }
    std::vector<QJsonObject> made;
    for (const QJsonObject &entry : m_data->history) {
        if (operations.contains(entry.value("detail").toObject().value("operation_id").toString().toLower()))
            made.push_back(entry.value("detail").toObject());
    }
    // Two history entries for the operations of one press mean that the decision was made twice,
    // whatever was shown.
    checks.expect(WalkRule::once, made.size() <= 1, what + QStringLiteral(" was made %1 times").arg(made.size()));
    if (press.shown.kind == ShownOutcome::Kind::success) {
        // Leaves before front() is called, which needs at least one entry.
        if (made.empty()) {
            checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the stand-in has no such decision"));
            return;
        }
        // Every field the decision sent, as the server kept it.
        const QJsonObject &kept = made.front();
        // A reversal or a release must carry the operator's reason; a booking is checked by its
        // route below.
        if (press.action == QLatin1String("story_reverse_commission") || press.action == QLatin1String("candidate_release"))
            checks.expect(WalkRule::shownIsTrue, kept.value("reason").toString() == press.reason,
                          what + QStringLiteral(" shown made with the reason \"%1\"; the stand-in kept \"%2\"")
                                     .arg(press.reason, kept.value("reason").toString()));
        // Key and fingerprint must both agree: the same route key with another fingerprint is not
        // the route the press recorded.
        if (press.action == QLatin1String("candidate_book"))
            checks.expect(WalkRule::shownIsTrue,
                          kept.value("route_key").toString() == press.routeKey
                              && kept.value("route_fingerprint").toString() == press.routeFingerprint,
                          what + QStringLiteral(" shown made over the route %1 (%2); the stand-in kept %3 (%4)")
                                     .arg(press.routeKey, press.routeFingerprint, kept.value("route_key").toString(),
                                          kept.value("route_fingerprint").toString()));
        // And the state it set, unless the colleague changed it since.
        if (press.action.startsWith(QLatin1String("story_")) && m_colleagueCommission < press.step) {
            // Reached only when the colleague's last commission move came before the press. For a
            // press at step 9 a move at 8 leaves this check on, while one at 9 or later switches
            // it off.
            const QString state =
                m_data->stories.first().value("commission").toObject().value("state").toString();
            const QString wanted = press.action == QLatin1String("story_commission") ? QStringLiteral("commissioned")
                                                                                     : QStringLiteral("reversed");
            checks.expect(WalkRule::shownIsTrue, state == wanted,
                          what + QStringLiteral(" shown made, and the commission is ") + state);
        }
        // A candidate the colleague has not touched gives -1, which lies below any step counted
        // from 0, so the state is checked.
        if (press.action.startsWith(QLatin1String("candidate_"))
            && m_colleagueBooking.value(press.objectId, -1) < press.step) {
            // A missing row gives an empty state, which matches neither wanted word and so fails
            // the check.
            const QJsonObject *row = candidateRow(press.objectId);
            const QString state = row ? row->value("booking").toObject().value("state").toString() : QString();
            const QString wanted = press.action == QLatin1String("candidate_book") ? QStringLiteral("booked")
                                                                                   : QStringLiteral("released");
            checks.expect(WalkRule::shownIsTrue, state == wanted,
                          what + QStringLiteral(" shown made, and the booking is ") + state);
        }
    } else if (press.shown.kind == ShownOutcome::Kind::failure) {
        checks.expect(WalkRule::shownIsTrue, !answeredMade && made.empty(),
                      what + QStringLiteral(" was made, and shown ") + shown);
    }
    const bool reasoned = press.action == QLatin1String("story_reverse_commission")
                          || press.action == QLatin1String("candidate_release");
    // Applies only while the review is open and the reason was last typed no later than the press.
    // A reason typed at step 7 after a press at 6 may rightly differ from the recorded one.
    if (reasoned && press.shown.kind != ShownOutcome::Kind::success && press.reviewOpen && m_reasonTypedAt <= press.step)
        checks.expect(WalkRule::inputKept, press.typedReason == press.reason,
                      what + QStringLiteral(" not shown made (") + shown + QStringLiteral("), and its reason reads \"")
                          + press.typedReason + QStringLiteral("\", typed \"") + press.reason + u'"');
}

// Reports what noteSettled gathered while the moves ran, then empties the list so that each
// contradiction is reported once.
void StoryWalkStore::judgeSettled(WalkChecks &checks)
{
    for (const QString &wrong : m_settledWrong)
        checks.fail(WalkRule::shownIsTrue, wrong);
    m_settledWrong.clear();
}

// Works like judgeSettled, but under the rule that input is kept. held() calls it after dropping
// what an unreadable copy took with it.
void StoryWalkStore::judgeReopened(WalkChecks &checks)
{
    for (const QString &wrong : m_reopenedWrong)
        checks.fail(WalkRule::inputKept, wrong);
    m_reopenedWrong.clear();
}

// The last part of settled(): the commission, the bookings and a kept release reason, once the
// desk is at rest.
void StoryWalkStore::settledDecisions(const EditorialStoryWorkspace &shown, WalkChecks &checks)
{
    const QJsonObject commission = m_data->stories.first().value("commission").toObject();
    const std::optional<EditorialStory> story = shownStory();
    // State and time are joined into one text, so a later decision with the same state still shows
    // as a difference. With no commission on either side both texts are empty and agree.
    const QString showing = story && story->commission
                                ? story->commission->state + u' ' + story->commission->updatedAt
                                : QString();
    const QString held = commission.isEmpty() ? QString()
                                              : commission.value("state").toString() + u' '
                                                    + commission.value("updated_at").toString();
    checks.expect(WalkRule::settles, showing == held,
                  QStringLiteral("the desk shows the commission as \"%1\", the stand-in holds \"%2\"").arg(showing, held));
    for (const EditorialCandidate &candidate : shown.candidates) {
        // The desk's id is turned into lower-case text, as candidateRow requires.
        const QJsonObject *row = candidateRow(lowerUuidText(candidate.id));
        if (!row)
            continue;
        const QJsonObject booking = row->value("booking").toObject();
        // Built in the same form as the desk's text below, state and then time; an unbooked
        // candidate gives an empty text on both sides.
        const QString stored = booking.isEmpty() ? QString()
                                                 : booking.value("state").toString() + u' '
                                                       + booking.value("updated_at").toString();
        const QString state = candidate.booking ? candidate.booking->state + u' ' + candidate.booking->updatedAt : QString();
        checks.expect(WalkRule::settles, state == stored,
                      QStringLiteral("the desk shows %1's booking as \"%2\", the stand-in holds \"%3\"")
                          .arg(candidate.identity.name, state, stored));
    }
    // The reason is expected only while no decision about its candidate has followed and no change
    // is pending.
    if (m_keptReason && keptFor(m_keptReason->candidate) && !m_desk.pending()) {
        const auto &review = m_desk.bookingReview();
        // The review must be for the same candidate and hold the same reason. With no review at
        // all `kept` is false and the check fails.
        const bool kept = review && review->payload.value(QStringLiteral("candidate_id")).toString() == m_keptReason->candidate
                          && review->payload.value(QStringLiteral("release_reason")).toString() == m_keptReason->reason;
        checks.expect(WalkRule::inputKept, kept,
                      QStringLiteral("the release reason \"%1\" kept for later is not held").arg(m_keptReason->reason));
    }
}

} // namespace orvo::test::story_walk
