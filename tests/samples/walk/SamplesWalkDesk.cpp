// The requests and loans areas in the walk: a line's decision through its
// picker and the decision review, an alternative offered in the offer sheet,
// a reply through the thread's composer, a loan's units ticked and moved
// through the movement review; and a loan opened from the Overview.
#include "samples/walk/SamplesWalkStore.h"

#include "samples/SamplesLoanRows.h"
#include "design/composer/TovelMessageComposer.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesOfferSheet.h"
#include "samples/views/loans/SamplesLoansView.h"
#include "samples/views/loans/SamplesMovementReview.h"
#include "samples/views/requests/SamplesFulfilmentReplies.h"
#include "samples/views/requests/SamplesRequestsView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace orvo::test {

using namespace samples_walk;

namespace {

// Days as an operator types them: good ones across a year end, and the
// ones that are no day at all or not written as the sheet asks.
QString drawDay(WalkRandom &r)
{
    const int kind = r.below(100);
    if (kind < 80)
        return walk_values::date(r).toString(Qt::ISODate);
    static const QStringList wrong{QStringLiteral("2027-13-45"), QStringLiteral("2031-02-30"), QStringLiteral("2031-1-05"),
                                   QStringLiteral("31/12/2031"), QString()};
    return wrong.at(r.below(int(wrong.size())));
}

} // namespace

QString SamplesWalkStore::lineDecision(const QUuid &lineId) const
{
    for (const QJsonObject &request : std::as_const(server().requests))
        for (const QJsonValue &value : request.value(QStringLiteral("lines")).toArray())
            if (QUuid::fromString(value.toObject().value(QStringLiteral("line_id")).toString()) == lineId)
                return value.toObject().value(QStringLiteral("decision")).toString();
    return {};
}

// A pending line of the stand-in's requests decided in its review pane:
// approved or declined through the decision review, or an alternative offered.
QCoro::Task<void> SamplesWalkStore::decide(WalkRandom &r)
{
    std::vector<std::pair<QUuid, QUuid>> pending;
    for (const QString &id : sortedKeys(server().requests))
        for (const QJsonValue &line : server().requests.value(id).value(QStringLiteral("lines")).toArray())
            if (line.toObject().value(QStringLiteral("decision")).toString() == u"pending")
                pending.push_back(
                    {QUuid::fromString(id), QUuid::fromString(line.toObject().value(QStringLiteral("line_id")).toString())});
    if (pending.empty())
        co_return;
    const std::pair<QUuid, QUuid> chosen = r.pick(pending);
    const QUuid requestId = chosen.first;
    const QUuid lineId = chosen.second;
    static const QStringList kinds{QStringLiteral("approve"), QStringLiteral("decline"), QStringLiteral("offer")};
    const QString kind = kinds.at(r.below(3));
    const bool twice = r.chance(20);
    const int from = step();
    QCoro::Task<bool> leaving = leaveSheet();
    if (!co_await std::move(leaving))
        co_return;
    QCoro::Task<bool> opening = m_screens.openRequest(requestId);
    if (!co_await std::move(opening))
        co_return;
    SamplesRequestsView *view = m_screens.requests();
    QWidget *line = view ? view->findChild<QWidget *>(QStringLiteral("line:") + uuidText(lineId)) : nullptr;
    auto *picker = line ? line->findChild<QComboBox *>(QStringLiteral("decisionPicker")) : nullptr;
    if (!m_screens.choose(picker, kind))
        co_return;
    // The picker's choice lands on the next turn.
    QCoreApplication::processEvents();
    if (kind == u"offer") {
        QCoro::Task<void> offering = offer(requestId, lineId, r);
        co_await std::move(offering);
        co_return;
    }
    Outcome outcome = begin(kind + QStringLiteral(" line"),
                            {QStringLiteral("orvo_sample_approve_revised"), QStringLiteral("orvo_sample_decline_line"),
                             QStringLiteral("orvo_sample_offer_alternative")});
    if (!m_screens.press(m_screens.button(QStringLiteral("reviewDecisions"), view)))
        co_return;
    PressEnd end;
    QCoro::Task<bool> sending = pressSend(m_screens.button(QStringLiteral("reviewSend"), view), twice, 100, &end);
    co_await std::move(sending);
    outcome.sentNothing = !sentSince(outcome);
    outcome.shown = decisionConfirmed(end, lineId) ? ShownOutcome::success()
                                                           : noticeShown({kind + QLatin1Char(':') + uuidText(lineId)}, end);
    outcome.fields.append({QStringLiteral("decision"), [this, lineId] { return lineDecision(lineId) != u"pending"; }, true});
    m_outcomes.push_back(std::move(outcome));
    // The review stays open after a refusal: the operator closes it, on
    // the send's own step.
    if (step() == from)
        m_screens.press(m_screens.button(QStringLiteral("reviewClose"), view));
}

// The offer sheet the picker opened: a loaded unit and the days typed, then
// confirmed (or its "Retry the same decision").
QCoro::Task<void> SamplesWalkStore::offer(QUuid requestId, QUuid lineId, WalkRandom &r)
{
    (void)requestId;
    const QString collect = drawDay(r);
    QString giveBack = drawDay(r);
    // Now and then a return before the collection.
    if (r.chance(10) && isCalendarDay(collect))
        giveBack = QDate::fromString(collect, Qt::ISODate).addDays(-3).toString(Qt::ISODate);
    const int unitDraw = r.below(1000);
    const bool twice = r.chance(20);
    const int closeDraw = r.below(100);
    QCoro::Task<bool> shown = m_screens.until([this] { return m_screens.sheetAs<SamplesOfferSheet>() != nullptr; });
    if (!co_await std::move(shown))
        co_return;
    auto *sheet = m_screens.sheetAs<SamplesOfferSheet>();
    auto *units = sheet->findChild<QComboBox *>(QStringLiteral("samplesOfferUnit"));
    if (units && units->isEnabled() && units->count() > 0) {
        const int index = unitDraw % units->count();
        if (walkChoose(units, index))
            emit units->activated(index);
    }
    m_screens.type(sheet->findChild<QLineEdit *>(QStringLiteral("samplesOfferCollect")), collect);
    m_screens.type(sheet->findChild<QLineEdit *>(QStringLiteral("samplesOfferReturn")), giveBack);
    Outcome outcome = begin(QStringLiteral("offer line"), {QStringLiteral("orvo_sample_offer_alternative")});
    PressEnd end;
    QCoro::Task<bool> sending = pressSend(m_screens.button(QStringLiteral("samplesOfferConfirm"), sheet), twice, closeDraw, &end);
    co_await std::move(sending);
    outcome.sentNothing = !sentSince(outcome);
    outcome.shown = decisionConfirmed(end, lineId) ? ShownOutcome::success()
                                                           : noticeShown({QStringLiteral("offer:") + uuidText(lineId)}, end);
    outcome.fields.append({QStringLiteral("decision"), [this, lineId] { return lineDecision(lineId) != u"pending"; }, true});
    m_outcomes.push_back(std::move(outcome));
}

int SamplesWalkStore::replies(const QUuid &requestId, const QString &text) const
{
    int count = 0;
    // A colleague's reply in the same words is theirs, not a second of the desk's.
    for (const QJsonValue &m : server().requests.value(lowerUuidText(requestId)).value(QStringLiteral("messages")).toArray())
        count += m.toObject().value(QStringLiteral("body")).toString() == text
                 && !m_colleagueEqual.contains(m.toObject().value(QStringLiteral("id")).toString());
    return count;
}

// A reply typed into the open request's thread, key by key, and sent.
QCoro::Task<void> SamplesWalkStore::reply(WalkRandom &r)
{
    const QList<QString> requests = sortedKeys(server().requests);
    if (requests.isEmpty())
        co_return;
    const QUuid requestId = QUuid::fromString(requests.at(r.below(int(requests.size()))));
    const QString text = drawText(r, false);
    QCoro::Task<bool> leaving = leaveSheet();
    if (!co_await std::move(leaving))
        co_return;
    QCoro::Task<bool> opening = m_screens.openRequest(requestId);
    if (!co_await std::move(opening) || !m_desk.context().isCurrent())
        co_return;
    // The composer is off while a reply is unconfirmed; a selection whose
    // read came late resumes here after the walk went on, maybe then.
    if (m_desk.hasOperation(QStringLiteral("request:context:")))
        co_return;
    SamplesRequestsView *view = m_screens.requests();
    // Held weakly: a read answering while the reply is sent may build the thread anew.
    QPointer<SamplesFulfilmentReplies> thread(view ? view->findChild<SamplesFulfilmentReplies *>() : nullptr);
    if (!thread || thread->requestId() != requestId)
        co_return;
    auto *field = thread->composer()->findChild<QPlainTextEdit *>();
    if (!m_screens.type(field, text) || thread->composer()->text() != text)
        co_return;
    const QString key = QStringLiteral("request:context:") + uuidText(requestId);
    Outcome outcome = begin(QStringLiteral("reply"), {QStringLiteral("orvo_sample_post_context")});
    const int serial = ++m_replyPresses;
    QCoro::Task<bool> posting = pressSend(thread->composer()->sendButton(), false, 100);
    const bool pressed = co_await std::move(posting);
    outcome.sentNothing = !pressed || !sentSince(outcome);
    // The retry resends what the desk saved, not a text it turned away.
    if (m_desk.hasOperation(key))
        m_replyText = text;
    // The composer lets the text go only once the desk confirmed it; a
    // notice of another read's failure says nothing of the reply.
    // (The thread built anew shows the composer of the same request.)
    if (!thread && m_screens.requests())
        thread = m_screens.requests()->findChild<SamplesFulfilmentReplies *>();
    const bool sameThread = thread && thread->requestId() == requestId && thread->composer();
    const bool confirmed = pressed && !m_desk.hasOperation(key) && sameThread && thread->composer()->text().isEmpty();
    // A reply pressed meanwhile (this one held by a late answer) may own the
    // one notice, and a composer built anew shows nothing of this press.
    outcome.shown = confirmed                                 ? ShownOutcome::success()
                    : !sameThread || serial != m_replyPresses ? ShownOutcome{}
                                                              : noticeShown({key});
    outcome.fields.append({QStringLiteral("reply"), [this, requestId, text] { return replies(requestId, text) == 1; },
                           sameThread && (confirmed || thread->composer()->text() == text)});
    m_replies.push_back({requestId, text});
    m_outcomes.push_back(std::move(outcome));
}

// The composer is off while a reply is unconfirmed: [ RETRY REPLY ] sends the same text.
QCoro::Task<void> SamplesWalkStore::replyAgain()
{
    const std::optional<QUuid> requestId = m_desk.selectedRequest();
    if (!requestId)
        co_return;
    const QString key = QStringLiteral("request:context:") + uuidText(*requestId);
    QAbstractButton *retry = nullptr;
    if (m_screens.sheet() == nullptr && m_desk.area() == SamplesArea::requests)
        retry = m_screens.button(QStringLiteral("retryReply"));
    Outcome outcome = begin(QStringLiteral("reply"), {QStringLiteral("orvo_sample_post_context")});
    bool confirmed = false;
    if (retry) {
        QCoro::Task<bool> posting = pressSend(retry, false, 100);
        co_await std::move(posting);
        confirmed = !m_desk.hasOperation(key) && !m_desk.notice();
    } else {
        // Off screen (another area, a sheet over it): the settle's way back.
        QCoro::Task<bool> posting = m_desk.postReply(*requestId, std::nullopt, m_replyText);
        confirmed = co_await std::move(posting);
    }
    outcome.sentNothing = !sentSince(outcome);
    outcome.shown = confirmed ? ShownOutcome::success() : noticeShown({key});
    const QString text = m_replyText;
    outcome.fields.append({QStringLiteral("reply"), [this, id = *requestId, text] { return replies(id, text) == 1; }, true});
    m_replies.push_back({*requestId, text});
    m_outcomes.push_back(std::move(outcome));
}

// A unit of a loan ticked on its row and moved by one of the reviews its loan offers.
QCoro::Task<void> SamplesWalkStore::move(WalkRandom &r)
{
    const MovementDraw draw = drawMovement(r);
    const bool twice = r.chance(15);
    QCoro::Task<bool> reviewing = reviewMovement(draw);
    if (!co_await std::move(reviewing))
        co_return;
    QCoro::Task<bool> sending = pressSend(m_screens.button(QStringLiteral("confirmMovement")), twice, 100);
    co_await std::move(sending);
}

// The review's send pressed twice within one turn of the event loop (a key
// repeat, a double Return before the repaint turns the button off): no
// screen stops the second press, the desk alone must. The movement's steps
// reach the stand-in once: a body is sent again only as the retry of an
// attempt whose answer the walk lost.
QCoro::Task<void> SamplesWalkStore::moveTwiceInOneTurn(WalkRandom &r)
{
    const MovementDraw draw = drawMovement(r);
    QCoro::Task<bool> reviewing = reviewMovement(draw);
    if (!co_await std::move(reviewing))
        co_return;
    if (!m_desk.movement() || m_desk.busy())
        co_return;
    const QList<localbackend::HttpRequest> log = m_standIn.requests();
    const quint64 after = log.isEmpty() ? 0 : log.last().id;
    const int startedAt = step();
    QCoro::Task<void> first = m_desk.sendMovement();
    QCoro::Task<void> second = m_desk.sendMovement();
    co_await std::move(first);
    co_await std::move(second);
    QCoro::Task<void> settling = m_screens.settle();
    co_await std::move(settling);
    // Held past its step, the walk went on meanwhile: a later step's retry
    // sends the same body by right.
    if (step() != startedAt)
        co_return;
    // A step's body sent again is a retry only after a fault of the walk met
    // the first (its answer lost): then its check came first.
    QHash<QByteArray, quint64> sent;
    for (const localbackend::HttpRequest &request : m_standIn.requests()) {
        if (request.id <= after || !request.path.startsWith(kRpc + QStringLiteral("orvo_sample_"))
            || write_fault_detail::isReadRequest(request))
            continue;
        const auto first = sent.constFind(request.body);
        if (first != sent.cend() && !std::count(ledger().faulted.cbegin(), ledger().faulted.cend(), *first))
            m_screenFaults.push_back({WalkRule::once, QStringLiteral("a movement's step sent twice by one double press: ")
                                                          + request.path.mid(kRpc.size())});
        sent.insert(request.body, request.id);
    }
}

SamplesWalkStore::MovementDraw SamplesWalkStore::drawMovement(WalkRandom &r)
{
    MovementDraw draw;
    draw.loan = r.below(1000);
    draw.unit = r.below(1000);
    draw.kind = r.below(1000);
    draw.note = drawText(r, true);
    static const QStringList holds{QStringLiteral("damage"), QStringLiteral("discrepancy"), QStringLiteral("loss")};
    draw.holdKind = holds.at(r.below(3));
    return draw;
}

QCoro::Task<bool> SamplesWalkStore::reviewMovement(MovementDraw draw)
{
    if (m_desk.loansPending())
        co_return false;
    QCoro::Task<bool> leaving = leaveSheet();
    if (!co_await std::move(leaving))
        co_return false;
    QCoro::Task<bool> going = m_screens.goTo(SamplesArea::loans);
    if (!co_await std::move(going))
        co_return false;
    const std::optional<QList<SamplesLoan>> &loans = m_desk.loans().value();
    if (!loans || loans->isEmpty() || m_desk.busy())
        co_return false;
    const SamplesLoan loan = loans->at(draw.loan % loans->size());
    if (loan.units.isEmpty())
        co_return false;
    // A review left open is cancelled first.
    m_screens.press(m_screens.button(QStringLiteral("cancelMovement")));
    if (m_desk.selectedLoan() != loan.loanId) {
        if (!m_screens.clickLoan(loan.loanId) || m_desk.selectedLoan() != loan.loanId)
            co_return false;
        m_loanChoice = LoanChoice{loan.loanId, step()};
    }
    const QUuid unitId = loan.units.at(draw.unit % loan.units.size()).unitId;
    SamplesLoanUnitRow *row = m_screens.loans() ? unitRow(*m_screens.loans(), unitId) : nullptr;
    if (!row || !row->isEnabled())
        co_return false;
    if (!walkPress(row))
        co_return false;
    QCoreApplication::processEvents();
    const QList<SamplesLoanAction> offered = m_desk.movementOptions().options;
    if (offered.isEmpty())
        co_return false;
    const QString kind = offered.at(draw.kind % offered.size()).kind;
    if (!m_screens.press(m_screens.button(QStringLiteral("movement:") + kind)))
        co_return false;
    QCoreApplication::processEvents();
    // The review is a sheet over the loans.
    QWidget *review = m_screens.loans() ? m_screens.loans()->review() : nullptr;
    if (!review)
        co_return false;
    if (kind == u"hold" || kind == u"loss")
        m_screens.type(review->findChild<QLineEdit *>(QStringLiteral("movementNote")), draw.note);
    if (kind == u"hold")
        m_screens.choose(review->findChild<QComboBox *>(QStringLiteral("holdKind")), draw.holdKind);
    co_return true;
}

// The review's "Retry the same movement".
QCoro::Task<void> SamplesWalkStore::moveAgain()
{
    if (QAbstractButton *confirm = m_screens.sheet() ? nullptr : m_screens.button(QStringLiteral("confirmMovement"))) {
        QCoro::Task<bool> sending = pressSend(confirm, false, 100);
        co_await std::move(sending);
        co_return;
    }
    // Off screen (another area, a sheet over it): the settle's way back.
    QCoro::Task<void> sending = m_desk.sendMovement();
    co_await std::move(sending);
}

// The Overview's samples widget opens a loan on the desk, as a dispatch or
// return of its list: the loan's read, then its selection.
QCoro::Task<void> SamplesWalkStore::openLoanElsewhere(WalkRandom &r)
{
    const QList<QString> loans = sortedKeys(server().loans);
    if (loans.isEmpty())
        co_return;
    const QUuid loanId = QUuid::fromString(loans.at(r.below(int(loans.size()))));
    // Sometimes the operator clicks another loan of the list before it has opened.
    const bool clickMeanwhile = r.chance(50);
    const int otherDraw = r.below(1000);
    const int from = step();
    if (!m_desk.acceptsOutsideOpen())
        co_return;
    QCoro::Task<void> opening = m_desk.loadLoan(loanId);
    if (clickMeanwhile && m_desk.area() == SamplesArea::loans && !m_screens.sheet()) {
        if (const std::optional<QList<SamplesLoan>> &listed = m_desk.loans().value(); listed && !listed->isEmpty()) {
            const QUuid other = listed->at(otherDraw % listed->size()).loanId;
            if (m_screens.clickLoan(other) && m_desk.selectedLoan() == other)
                m_loanChoice = LoanChoice{other, from};
        }
    }
    co_await std::move(opening);
    // Chosen by this open only when no loan was clicked since it began.
    if (m_desk.selectedLoan() == loanId && (!m_loanChoice || m_loanChoice->step < from))
        m_loanChoice = LoanChoice{loanId, from};
}

// Another loan's row clicked, as the operator switches records.
QCoro::Task<void> SamplesWalkStore::clickLoan(WalkRandom &r)
{
    const int draw = r.below(1000);
    QCoro::Task<bool> leaving = leaveSheet();
    if (!co_await std::move(leaving))
        co_return;
    QCoro::Task<bool> going = m_screens.goTo(SamplesArea::loans);
    if (!co_await std::move(going))
        co_return;
    const std::optional<QList<SamplesLoan>> &loans = m_desk.loans().value();
    if (!loans || loans->isEmpty())
        co_return;
    const QUuid loanId = loans->at(draw % loans->size()).loanId;
    if (m_screens.clickLoan(loanId) && m_desk.selectedLoan() == loanId)
        m_loanChoice = LoanChoice{loanId, step()};
}

QCoro::Task<void> SamplesWalkStore::searchList(WalkRandom &r, SamplesArea area)
{
    const int kind = r.below(100);
    QStringList words;
    if (area == SamplesArea::requests && m_desk.requests().value()) {
        for (const SamplesRequestSummary &request : *m_desk.requests().value())
            words << request.brief.value_or(QString());
    } else if (area == SamplesArea::loans && m_desk.loans().value()) {
        for (const SamplesLoan &loan : *m_desk.loans().value()) {
            words << loan.brief.value_or(QString());
            for (const SamplesLoanUnit &unit : loan.units)
                words << unit.pieceName.value_or(QString());
        }
    }
    words.removeAll(QString());
    QString text;
    if (kind < 55 && !words.isEmpty()) {
        const QString word = words.at(r.below(int(words.size())));
        const qsizetype from = word.size() > 4 ? r.below(int(word.size() / 2)) : 0;
        text = word.mid(from, std::max<qsizetype>(3, word.size() / 2));
        if (r.chance(30))
            text = text.toUpper();
    } else if (kind < 75) {
        text = QStringLiteral("no such project %1").arg(++m_serial);
    } else if (kind < 85) {
        text = QStringLiteral("  ");
    }
    QCoro::Task<bool> leaving = leaveSheet();
    if (!co_await std::move(leaving))
        co_return;
    QCoro::Task<bool> going = m_screens.goTo(area);
    if (!co_await std::move(going))
        co_return;
    m_screens.typeListSearch(area, text);
    QCoro::Task<void> settling = m_screens.settle();
    co_await std::move(settling);
}

} // namespace orvo::test
