#pragma once

#include "support/Await.h"
#include "support/StandIn.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "backend/TovelSessionPausedError.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/RequestMatch.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "workspace/WriteOutcome.h"

#include <QApplication>
#include <QByteArray>
#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace orvo::test {

// The fault matrix: every store write runs under every fault of the
// stand-in, and each run must hold the write rules. An area lists its writes
// as WriteFaultRows in a value-parameterised test of its own (rows x faults,
// one named case each; see WriteFaultMatrixTest below).

// What can become of one write's request.
enum class WriteFault {
    refusedWithCode,       // 400 with a PostgREST code: not applied
    saysNo,                // 200 with the write's own "no" (false, success false): not applied
    errorWithoutSuccess,   // 200 with an error and no success: not applied
    serverErrorNotApplied, // 500 before anything was done
    appliedThenDropped,    // made, then the connection closes unanswered
    appliedThenTimedOut,   // made, then the client's time-out ends the wait
    appliedThen504,        // made, then a gateway answers 504
    gateRecovering,        // the session gate goes to recovering while the call is out
    appliedThenReadFails,  // answered, then every read that follows the receipt fails (500)
    guardReadOnly,         // the console's request guard refuses it: the workspace is read-only
    guardPaused,           // the console's request guard refuses it: the session is paused
    appliedThenCheckFails, // made, its answer lost (504), and every read of the check that follows fails
    lostThenCheckFails,    // not made, its answer lost (504), and every read of the check that follows fails
    // Two hands at once (kRaceWriteFaults, opted into by a table):
    lostWhileAnotherChanges, // never made, its answer lost (504) while another operator changes the same record
    retryPressedTwice,       // not made (503), then its retry pressed twice while the stand-in answers slowly
    pressedTwice,            // pressed twice while the stand-in answers the first press slowly
};

inline constexpr WriteFault kWriteFaults[] = {
    WriteFault::refusedWithCode,       WriteFault::saysNo,          WriteFault::errorWithoutSuccess,
    WriteFault::serverErrorNotApplied, WriteFault::appliedThenDropped, WriteFault::appliedThenTimedOut,
    WriteFault::appliedThen504,        WriteFault::gateRecovering,  WriteFault::appliedThenReadFails,
    WriteFault::guardReadOnly,         WriteFault::guardPaused,     WriteFault::appliedThenCheckFails,
    WriteFault::lostThenCheckFails,
};

// The faults of two hands at once on one record: every table runs them
// (another operator's change needs the row's WriteFaultRow::anotherChange).
inline constexpr WriteFault kRaceWriteFaults[] = {WriteFault::lostWhileAnotherChanges, WriteFault::retryPressedTwice,
                                                  WriteFault::pressedTwice};

inline const char *writeFaultName(WriteFault fault)
{
    switch (fault) {
    case WriteFault::refusedWithCode: return "RefusedWithCode";
    case WriteFault::saysNo: return "SaysNo";
    case WriteFault::errorWithoutSuccess: return "ErrorWithoutSuccess";
    case WriteFault::serverErrorNotApplied: return "ServerErrorNotApplied";
    case WriteFault::appliedThenDropped: return "AppliedThenDropped";
    case WriteFault::appliedThenTimedOut: return "AppliedThenTimedOut";
    case WriteFault::appliedThen504: return "AppliedThen504";
    case WriteFault::gateRecovering: return "GateRecovering";
    case WriteFault::appliedThenReadFails: return "AppliedThenReadFails";
    case WriteFault::guardReadOnly: return "GuardReadOnly";
    case WriteFault::guardPaused: return "GuardPaused";
    case WriteFault::lostWhileAnotherChanges: return "LostWhileAnotherChanges";
    case WriteFault::retryPressedTwice: return "RetryPressedTwice";
    case WriteFault::appliedThenCheckFails: return "AppliedThenCheckFails";
    case WriteFault::lostThenCheckFails: return "LostThenCheckFails";
    case WriteFault::pressedTwice: return "PressedTwice";
    }
    return "Unknown";
}

// Whether the fault lets the write be made on the backend.
inline bool writeFaultApplies(WriteFault fault)
{
    return fault == WriteFault::appliedThenDropped || fault == WriteFault::appliedThenTimedOut
        || fault == WriteFault::appliedThen504 || fault == WriteFault::gateRecovering
        || fault == WriteFault::appliedThenReadFails || fault == WriteFault::appliedThenCheckFails;
}

// Whether the console's own request guard refuses the write before sending.
inline bool writeFaultIsGuard(WriteFault fault)
{
    return fault == WriteFault::guardReadOnly || fault == WriteFault::guardPaused;
}

// What the operator sees of a write where they are looking.
struct ShownOutcome
{
    enum class Kind {
        nothing, // no word of it (a write that shows its outcome only by what changed)
        success,
        failure, // said it was not made
        unclear, // said it may have been made, or is still checking
    };
    Kind kind = Kind::nothing;
    QString text;

    static ShownOutcome success() { return {Kind::success, {}}; }
    static ShownOutcome failure(QString text) { return {Kind::failure, std::move(text)}; }
    static ShownOutcome unclear(QString text) { return {Kind::unclear, std::move(text)}; }
};

inline const char *shownKindName(ShownOutcome::Kind kind)
{
    switch (kind) {
    case ShownOutcome::Kind::nothing: return "nothing";
    case ShownOutcome::Kind::success: return "success";
    case ShownOutcome::Kind::failure: return "failure";
    case ShownOutcome::Kind::unclear: return "unclear";
    }
    return "?";
}

// A store that shows a write's outcome as an error text (none when it
// worked): the store base's texts for a lost answer read as unclear.
inline ShownOutcome shownFromErrorText(const std::optional<QString> &error)
{
    if (!error)
        return ShownOutcome::success();
    if (*error == QLatin1String(WriteOutcome::kUnclearText) || *error == QString::fromUtf8(WriteOutcome::kCheckingText))
        return ShownOutcome::unclear(*error);
    return ShownOutcome::failure(*error);
}

// A store that publishes the WriteOutcome of a slot.
inline ShownOutcome shownFromOutcome(const std::optional<WriteOutcome> &outcome)
{
    if (!outcome)
        return {};
    if (outcome->isApplied())
        return ShownOutcome::success();
    if (outcome->isUnsettled())
        return ShownOutcome::unclear(outcome->message());
    return ShownOutcome::failure(outcome->message());
}

// A later request of a write that sends several (a contact made, then its
// photo, then its preferences), and how many times its own change is on the
// stand-in now; empty: the row's `applied`.
struct WriteFaultStep
{
    localbackend::RequestMatch request;
    std::function<int()> applied;
    // Its answer's "no", as the row's saysNoBody says it for `request`.
    std::optional<QByteArray> saysNoBody;
};

// One store write, as the matrix runs it.
struct WriteFaultRow
{
    // The write's request on the stand-in (what the fault hits).
    localbackend::RequestMatch request;
    // Brings the store to where the operator starts the write: the records on
    // the stand-in, loaded, opened and typed into. Runs before anything else.
    std::function<void()> prepare;
    // Starts the write as the operator does and finishes when it has ended.
    std::function<QCoro::Task<void>()> start;
    // The operator's retry once the first attempt did not say it worked;
    // start again when empty.
    std::function<QCoro::Task<void>()> retry;
    // How many times the change is on the stand-in now (records made, mails
    // sent, or 0/1 for a change that can be made only once).
    std::function<int()> applied;
    // What the operator sees of the write where they are looking.
    std::function<ShownOutcome()> shown;
    // What the operator typed for it, as it reads now; empty when the write
    // takes no typed input. It must read `typedText` after every failure.
    std::function<QString()> typed;
    QString typedText;
    // The write's answer says yes or no: the body of its "no" (`false`, or a
    // record with success false). Empty: the shared "no", a record whose
    // success is false; a write that takes it for a yes must prove its answer
    // carries no verdict (a procedure that returns nothing): its answer
    // without the fault is empty.
    std::optional<QByteArray> saysNoBody;
    // The body of a definite refusal (400); a PostgREST error by default.
    std::optional<localbackend::HttpResponse> refusal;
    // Another record the operator may turn to while the call is out, and what
    // that record shows of this write (must be nothing); the operator turns
    // back before the retry. Empty: the write belongs to no record.
    std::function<void()> lookElsewhere;
    std::function<ShownOutcome()> shownElsewhere;
    std::function<void()> lookBack;
    // A refused request is followed by another way to the same change (the
    // bulk import's one-by-one creates): the change may be made after all.
    bool fallsBack = false;
    // Faults this row fails under for a fault of another area's code, each
    // with what goes wrong: the case is skipped with that text until the
    // owner fixes it and removes the entry.
    std::vector<std::pair<WriteFault, const char *>> knownFaults;
    // No read tells whether the change was made (a notice mailed to every
    // guest): after an outcome that stayed unclear, the retry must not make
    // it again and must still say it is unclear, never that it worked.
    bool noReadBack = false;
    // The request guard lets the write through a read-only workspace by its
    // own rule (the operator's own portrait, a mark of what was read): under
    // that fault the write goes out and is made as without it.
    bool passesReadOnlyGuard = false;
    // The network manager the write's request goes out on once the row is
    // prepared, when it is not the context's: a renderer reached with a
    // manager of its own, or a fresh store opened by preparing. What a
    // time-out ends.
    std::function<QNetworkAccessManager *()> network;
    // The console refuses the write before sending it (its input cannot be
    // saved as it stands): under every fault nothing is sent and the refusal
    // is shown, what was typed kept.
    bool refusedBeforeSending = false;
    // Whether the store takes the next write now (its write controls are on).
    // A definite refusal, the server's or the guard's, ends the change: nothing
    // is left pending to settle first. Empty: not checked.
    std::function<bool()> takesNextWrite;
    // Another operator's change to the record this write changes, made on
    // the stand-in as the write's request arrives (the request itself is not
    // made: its answer is a gateway's 504). Empty: the write makes a record
    // only this desk knows; that fault is not one for it.
    std::function<void()> anotherChange;
    // A second press of the retry while the first still runs, as the
    // operator can make it (a click does nothing on a button that is off).
    // Empty: `retry` (or `start`) again.
    std::function<QCoro::Task<void>()> retryAgain;
    // The requests the write sends after `request`, in order: every fault
    // hits each of them too (its entry in the table says how many there are).
    std::vector<WriteFaultStep> laterSteps;
    // The write is a switch (a star): pressed again while the first press is
    // out, the second press takes the change back, by design. Pressed twice,
    // each press then goes out once, in turn, and this answers whether the
    // record holds what it held before both; empty: a second press must not
    // make the change again.
    std::function<bool()> pressedAgainTakesBack;
};

// A fault and the request of the write it hits: 0 the row's `request`, n its
// n-th later step.
struct WriteFaultMode
{
    WriteFault fault = WriteFault::refusedWithCode;
    std::size_t step = 0;

    WriteFaultMode() = default;
    WriteFaultMode(WriteFault f, std::size_t s = 0) // NOLINT: a fault alone hits the first request
        : fault(f)
        , step(s)
    {
    }
    bool operator==(const WriteFaultMode &) const = default;
};

inline std::string writeFaultModeName(const WriteFaultMode &mode)
{
    std::string name = writeFaultName(mode.fault);
    if (mode.step > 0)
        name += "OnRequest" + std::to_string(mode.step + 1);
    return name;
}

inline void PrintTo(const WriteFaultMode &mode, std::ostream *out)
{
    *out << writeFaultModeName(mode);
}

// What the matrix needs of the workspace a row runs in.
struct WriteFaultMatrixContext
{
    StandIn &standIn;
    AppState &app;
    // The console's network manager: its replies are what a time-out ends.
    QNetworkAccessManager *network = nullptr;
    // The keychain the console protects input in: a write the guard refused
    // leaves nothing journalled there. Null: not checked.
    const InMemoryKeychainStore *keychain = nullptr;
};

namespace write_fault_detail {

inline localbackend::HttpResponse postgrestError(int status, const char *code, const char *message)
{
    return localbackend::HttpResponse::json(status, QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)},
                                                                {QStringLiteral("message"), QString::fromLatin1(message)},
                                                                {QStringLiteral("details"), QJsonValue()},
                                                                {QStringLiteral("hint"), QJsonValue()}});
}

inline localbackend::HttpResponse okBody(const QByteArray &body)
{
    localbackend::HttpResponse response;
    response.status = 200;
    response.body = body;
    response.headers.append(localbackend::HttpHeader{"Content-Type", "application/json"});
    return response;
}

// Ends the console's replies to the write's path as its transfer time-out
// does (Qt aborts the reply when the timer fires).
inline int timeOutReplies(QNetworkAccessManager *network, const QString &path, bool prefix)
{
    int ended = 0;
    if (!network)
        return ended;
    for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
        const QString sent = reply->url().path();
        if (reply->isRunning() && (prefix ? localbackend::pathHasPrefix(sent, path) : sent == path)) {
            reply->abort();
            ++ended;
        }
    }
    return ended;
}

// The console's replies still running.
inline int runningReplies(QNetworkAccessManager *network)
{
    int running = 0;
    if (!network)
        return running;
    for (QNetworkReply *reply : network->findChildren<QNetworkReply *>())
        running += reply->isRunning() ? 1 : 0;
    return running;
}

// A read: a GET, a procedure the guard lets through a read-only workspace, or
// a storage listing or signing, which are POSTs that change nothing.
inline bool isReadRequest(const localbackend::HttpRequest &request)
{
    static const QString rpc = QStringLiteral("/rest/v1/rpc/");
    static const QString storageList = QStringLiteral("/storage/v1/object/list/");
    static const QString storageSign = QStringLiteral("/storage/v1/object/sign/");
    static const QString storageInfo = QStringLiteral("/storage/v1/object/info/");
    if (request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD"))
        return true;
    if (request.method == QLatin1String("POST")
        && (request.path.startsWith(storageList) || request.path.startsWith(storageSign)
            || request.path.startsWith(storageInfo)))
        return true;
    return request.path.startsWith(rpc) && !ReadOnlyGuardURLProtocol::isWriteProcedure(request.path.mid(rpc.size()));
}

inline qsizetype requestsMatching(const StandIn &standIn, const localbackend::RequestMatch &match)
{
    qsizetype count = 0;
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (match.matches(request))
            ++count;
    }
    return count;
}

// Sets the request guard's process-wide switches for one fault and puts back
// what they were when it ends.
class GuardSwitch
{
public:
    explicit GuardSwitch(WriteFault fault)
        : m_readOnly(ReadOnlyGuardURLProtocol::workspaceReadOnly())
        , m_session(ReadOnlyGuardURLProtocol::sessionState())
    {
        if (fault == WriteFault::guardReadOnly)
            ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
        else if (fault == WriteFault::guardPaused)
            ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }
    ~GuardSwitch() { lift(); }
    GuardSwitch(const GuardSwitch &) = delete;
    GuardSwitch &operator=(const GuardSwitch &) = delete;

    void lift()
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(m_readOnly);
        ReadOnlyGuardURLProtocol::setSessionState(m_session);
    }

private:
    bool m_readOnly;
    TovelBackendSessionState m_session;
};

inline QString guardSentence(WriteFault fault)
{
    return fault == WriteFault::guardPaused ? TovelSessionPausedError::errorDescription()
                                            : ReadOnlyGuardURLProtocol::readOnlyRefusal().description;
}

// The row's requests the stand-in's handlers answered with a 2xx since the
// request `after` (a request id): what reached the backend's state. The same
// body sent again (a replay under the same operation key, or the transport's
// own re-send) is one application; anything else is one more.
inline int applicationsSince(const StandIn &standIn, const localbackend::RequestMatch &match, quint64 after)
{
    std::set<quint64> answered2xx;
    for (const localbackend::LocalBackend::HandledAnswer &answer : standIn.backend().handledAnswers()) {
        if (answer.requestId > after && answer.status >= 200 && answer.status < 300)
            answered2xx.insert(answer.requestId);
    }
    std::set<QByteArray> bodies;
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (answered2xx.count(request.id) && match.matches(request))
            bodies.insert(request.method.toUtf8() + ' ' + request.path.toUtf8() + ' ' + request.body);
    }
    return int(bodies.size());
}

inline quint64 lastRequestId(const StandIn &standIn)
{
    const QList<localbackend::HttpRequest> log = standIn.requests();
    return log.isEmpty() ? 0 : log.last().id;
}

// The answers the handlers gave the row's requests since `after`, as
// "<status> <body>".
inline std::vector<std::pair<int, QByteArray>> answersSince(const StandIn &standIn, const localbackend::RequestMatch &match,
                                                            quint64 after)
{
    std::set<quint64> ours;
    for (const localbackend::HttpRequest &request : standIn.requests()) {
        if (request.id > after && match.matches(request))
            ours.insert(request.id);
    }
    std::vector<std::pair<int, QByteArray>> answers;
    for (const localbackend::LocalBackend::HandledAnswer &answer : standIn.backend().handledAnswers()) {
        if (ours.count(answer.requestId))
            answers.emplace_back(answer.status, answer.body);
    }
    return answers;
}

// An answer with nothing in it to say yes or no by: no body, or a bare null.
inline bool answerCarriesNoVerdict(int status, const QByteArray &body)
{
    const QByteArray trimmed = body.trimmed();
    return status == 204 || trimmed.isEmpty() || trimmed == "null" || trimmed == "\"\"";
}

// The texts the console shows for a write's outcome in every window open
// now (an inline line, a banner, a notice): each visible label's text.
inline QStringList visibleTexts()
{
    QStringList texts;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return texts;
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// A visible text saying one of `sentences`, if any.
inline std::optional<QString> shownSomewhere(const QStringList &sentences)
{
    const QStringList texts = visibleTexts();
    for (const QString &sentence : sentences) {
        if (sentence.isEmpty())
            continue;
        for (const QString &text : texts) {
            if (text.contains(sentence))
                return text;
        }
    }
    return std::nullopt;
}

// What the matrix's own refusals carry that the operator must never read:
// the server's text, code or status (the console says its own sentence).
inline std::optional<QString> serverWordsIn(const QString &shown)
{
    static const char *const words[] = {"for the test.", "22023", "XX000", "Gateway time-out.", "Service unavailable."};
    for (const char *word : words) {
        if (shown.contains(QLatin1String(word)))
            return QString::fromLatin1(word);
    }
    return std::nullopt;
}

inline bool finishes(QCoro::Task<void> task)
{
    auto state = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(std::move(task), state);
    return waitUntil([state] { return state->done; }, kStandInFinishes);
}

} // namespace write_fault_detail

// Cases the matrix found failing when it learnt to count at the stand-in,
// to fault every request of a write, to fail the check of a lost answer, to
// give every row the shared "no" and to press twice, for faults not fixed
// yet: each entry is a test suite, a fault, the rows it hits and what goes
// wrong. The case is skipped with that text; the owner of the code removes
// the rows once fixed. A new row never goes here: it passes, or lists its
// own knownFaults.
struct KnownMatrixFault
{
    const char *suite;
    WriteFault fault;
    const char *rows; // comma-separated row names
    const char *what;
};

inline const std::vector<KnownMatrixFault> &knownMatrixFaults()
{
    static const std::vector<KnownMatrixFault> known{
    };
    return known;
}

// The running case's entry, if any ("<Suite>" and "<Test>/<Row>_<Fault>").
inline const char *knownMatrixFaultOfThisCase(WriteFault fault)
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info)
        return nullptr;
    const std::string name = info->name();
    const std::size_t slash = name.rfind('/');
    const std::size_t underscore = name.rfind('_');
    if (slash == std::string::npos || underscore == std::string::npos || underscore < slash)
        return nullptr;
    const std::string row = name.substr(slash + 1, underscore - slash - 1);
    for (const KnownMatrixFault &entry : knownMatrixFaults()) {
        if (entry.fault != fault || info->test_suite_name() != std::string(entry.suite))
            continue;
        const std::string rows = std::string(",") + entry.rows + ",";
        if (rows.find("," + row + ",") != std::string::npos)
            return entry.what;
    }
    return nullptr;
}

// Runs one row under one fault, on the request of the write it names, and
// checks the write rules:
// - the change is made at most once on the stand-in, also after the retry, as
//   the row counts it and as the stand-in does (each request of the write
//   reached its handlers at most once);
// - the outcome is shown where the operator is looking: never success when
//   the change was not made, never failure when it was, a failure in the
//   console's own sentence; once done, no label anywhere still says it was
//   not saved or is unsettled;
// - what was typed is kept after every failure;
// - the retry after an outcome that did not say it worked settles the first
//   attempt first and ends with the change made exactly once, shown as done;
// - an answer that arrives while the operator looks at another record shows
//   nothing there.
inline void runWriteFaultRow(WriteFaultMatrixContext context, const WriteFaultRow &whole, WriteFaultMode mode)
{
    using namespace write_fault_detail;
    using Kind = ShownOutcome::Kind;
    const WriteFault fault = mode.fault;
    SCOPED_TRACE(writeFaultModeName(mode));
    ASSERT_LE(mode.step, whole.laterSteps.size()) << "the row names as many later requests as its entry";
    // The write as the fault sees it: the request it hits and that request's
    // own change.
    WriteFaultRow row = whole;
    if (mode.step > 0) {
        const WriteFaultStep &step = whole.laterSteps.at(mode.step - 1);
        row.request = step.request;
        row.saysNoBody = step.saysNoBody;
        if (step.applied)
            row.applied = step.applied;
    }
    ASSERT_TRUE(row.prepare && row.start && row.applied && row.shown);
    if (fault == WriteFault::lostWhileAnotherChanges && !row.anotherChange) {
        GTEST_SKIP() << "the write makes a record no other operator holds";
    }
    for (const auto &[known, what] : row.knownFaults) {
        if (known == fault) {
            GTEST_SKIP() << "known fault, not fixed here: " << what;
        }
    }
    if (const char *what = knownMatrixFaultOfThisCase(fault)) {
        GTEST_SKIP() << "known fault, not fixed yet: " << what;
    }
    row.prepare();
    const int before = row.applied();
    const quint64 preparedAt = lastRequestId(context.standIn);
    const auto made = [&] { return row.applied() - before; };
    const auto typedKept = [&](const char *when) {
        if (row.typed) {
            EXPECT_EQ(row.typed().toStdString(), row.typedText.toStdString()) << "typed input kept " << when;
        }
    };
    // What reached the stand-in's state, counted there (the row's own count
    // may be a state that reads the same after a second send).
    std::vector<localbackend::RequestMatch> requestsOfTheWrite{whole.request};
    for (const WriteFaultStep &step : whole.laterSteps)
        requestsOfTheWrite.push_back(step.request);
    const auto reachedAtMostOnce = [&](const char *when) {
        for (std::size_t i = 0; i < requestsOfTheWrite.size(); ++i) {
            const int reached = applicationsSince(context.standIn, requestsOfTheWrite[i], preparedAt);
            EXPECT_LE(reached, 1) << "request " << i + 1 << " of the write reached the stand-in " << reached
                                  << " times " << when;
        }
    };
    // The operator reads the console's own sentence, never the server's words
    // (a service's "no" may carry a message written for the operator).
    const auto inOwnWords = [&](const ShownOutcome &shown, const char *when) {
        if (fault == WriteFault::saysNo)
            return;
        if (const std::optional<QString> words = serverWordsIn(shown.text)) {
            ADD_FAILURE() << "the server's words (" << words->toStdString() << ") shown " << when << ": "
                          << shown.text.toStdString();
        }
    };
    // A write done: no line, banner or notice anywhere still says it was not
    // made, or is unsettled.
    const auto noStaleWord = [&](const QString &earlier, const char *when) {
        const QStringList sentences{QString::fromUtf8(WriteOutcome::kUnclearText),
                                    QString::fromUtf8(WriteOutcome::kCheckingText),
                                    QString::fromUtf8(WriteOutcome::kNotSavedText), earlier};
        if (const std::optional<QString> stale = shownSomewhere(sentences)) {
            ADD_FAILURE() << "made and shown as done " << when << ", but a notice still says: " << stale->toStdString();
        }
    };

    // A write the request guard lets through by its own rule: run as the
    // operator runs it, the write goes out, is made once and shown done.
    if (fault == WriteFault::guardReadOnly && row.passesReadOnlyGuard) {
        const qsizetype sentBefore = requestsMatching(context.standIn, row.request);
        GuardSwitch guard(fault);
        ASSERT_TRUE(finishes(row.start())) << "the write ends";
        guard.lift();
        EXPECT_GT(requestsMatching(context.standIn, row.request), sentBefore) << "the write went out";
        EXPECT_EQ(made(), 1) << "the write was made";
        reachedAtMostOnce("");
        const ShownOutcome done = row.shown();
        EXPECT_EQ(done.kind, Kind::success) << "shown " << shownKindName(done.kind) << ": " << done.text.toStdString();
        return;
    }

    // Pressed again while the first press waits for a slow answer: one
    // change, shown done.
    if (fault == WriteFault::pressedTwice) {
        if (row.refusedBeforeSending) {
            GTEST_SKIP() << "the console refuses the write before sending it";
        }
        context.standIn.addFault(row.request, localbackend::Fault::delay(std::chrono::milliseconds(150)).persistent());
        auto firstPress = std::make_shared<detail::AwaitState<void>>();
        auto secondPress = std::make_shared<detail::AwaitState<void>>();
        detail::drive<void>(row.start(), firstPress);
        detail::drive<void>(row.retryAgain ? row.retryAgain() : row.start(), secondPress);
        ASSERT_TRUE(waitUntil([&] { return firstPress->done && secondPress->done; }, kStandInFinishes))
            << "both presses end";
        context.standIn.clearFaults();
        if (row.pressedAgainTakesBack) {
            std::map<QByteArray, int> sent;
            for (const localbackend::HttpRequest &request : context.standIn.requests()) {
                if (request.id > preparedAt && row.request.matches(request))
                    ++sent[request.body];
            }
            EXPECT_EQ(sent.size(), 2u) << "each press went out";
            for (const auto &[body, times] : sent) {
                EXPECT_EQ(times, 1) << "the same press sent " << times << " times: " << body.left(200).toStdString();
            }
            EXPECT_TRUE(row.pressedAgainTakesBack()) << "the second press took the change back";
            const ShownOutcome settled = row.shown();
            EXPECT_EQ(settled.kind, Kind::success)
                << "after two presses, shown " << shownKindName(settled.kind) << ": " << settled.text.toStdString();
            return;
        }
        EXPECT_EQ(made(), 1) << "two presses make the change once";
        reachedAtMostOnce("after two presses");
        const ShownOutcome twice = row.shown();
        EXPECT_EQ(twice.kind, Kind::success)
            << "after two presses, shown " << shownKindName(twice.kind) << ": " << twice.text.toStdString();
        if (twice.kind == Kind::success)
            noStaleWord({}, "after two presses");
        return;
    }

    switch (fault) {
    case WriteFault::refusedWithCode:
        context.standIn.addFault(row.request, localbackend::Fault::respond(row.refusal.value_or(
                                                  postgrestError(400, "22023", "Refused for the test."))));
        break;
    case WriteFault::saysNo:
        // A row that names no "no" of its own gets the shared one: a record
        // whose success is false.
        context.standIn.addFault(row.request,
                                 localbackend::Fault::respond(okBody(row.saysNoBody.value_or(R"({"success":false})"))));
        break;
    case WriteFault::errorWithoutSuccess:
        context.standIn.addFault(row.request, localbackend::Fault::respond(okBody(
                                                  R"({"error":{"code":"refused","message":"Refused for the test."}})")));
        break;
    case WriteFault::serverErrorNotApplied:
        context.standIn.addFault(row.request,
                                 localbackend::Fault::respond(postgrestError(500, "XX000", "Failed for the test.")));
        break;
    case WriteFault::appliedThenDropped:
        context.standIn.addFault(row.request, localbackend::Fault::applyThenDrop());
        break;
    case WriteFault::appliedThenTimedOut:
        // Answered long after the client gave up; the test ends the wait.
        context.standIn.addFault(row.request, localbackend::Fault::applyThenAnswerAfter(std::chrono::minutes(10)));
        break;
    case WriteFault::appliedThen504:
        context.standIn.addFault(row.request, localbackend::Fault::applyThenRespond(
                                                  postgrestError(504, "", "Gateway time-out.")));
        break;
    case WriteFault::gateRecovering:
    case WriteFault::appliedThenReadFails:
        context.standIn.addFault(row.request, localbackend::Fault::suspend());
        break;
    case WriteFault::guardReadOnly:
    case WriteFault::guardPaused:
        break;
    case WriteFault::lostWhileAnotherChanges:
        context.standIn.addFault(row.request, localbackend::Fault::respond(postgrestError(504, "", "Gateway time-out.")));
        break;
    case WriteFault::retryPressedTwice:
        context.standIn.addFault(row.request,
                                 localbackend::Fault::respond(postgrestError(503, "", "Service unavailable.")));
        break;
    case WriteFault::appliedThenCheckFails:
        context.standIn.addFault(row.request, localbackend::Fault::applyThenRespond(
                                                  postgrestError(504, "", "Gateway time-out.")));
        break;
    case WriteFault::lostThenCheckFails:
        context.standIn.addFault(row.request, localbackend::Fault::respond(postgrestError(504, "", "Gateway time-out.")));
        break;
    case WriteFault::pressedTwice:
        break;
    }
    // Once the write's request is out, every read fails until the first
    // attempt has ended: the check of its lost answer cannot tell.
    QMetaObject::Connection checkFails;
    if (fault == WriteFault::appliedThenCheckFails || fault == WriteFault::lostThenCheckFails) {
        auto once = std::make_shared<bool>(false);
        checkFails = QObject::connect(&context.standIn.backend(), &localbackend::LocalBackend::requestReceived,
                                      &context.standIn.backend(),
                                      [match = row.request, &standIn = context.standIn, once](
                                          const localbackend::HttpRequest &request) {
                                          if (*once || !match.matches(request))
                                              return;
                                          *once = true;
                                          localbackend::RequestMatch reads = localbackend::RequestMatch::any();
                                          reads.where = isReadRequest;
                                          standIn.addFault(reads, localbackend::Fault::respond(postgrestError(
                                                                      500, "XX000", "Failed for the test."))
                                                                      .persistent());
                                      });
    }
    // The other operator's change lands as the write's request arrives.
    QMetaObject::Connection another;
    if (fault == WriteFault::lostWhileAnotherChanges) {
        auto once = std::make_shared<bool>(false);
        another = QObject::connect(&context.standIn.backend(), &localbackend::LocalBackend::requestReceived,
                                   &context.standIn.backend(),
                                   [match = row.request, change = row.anotherChange, once](
                                       const localbackend::HttpRequest &request) {
                                       if (*once || !match.matches(request))
                                           return;
                                       *once = true;
                                       change();
                                   });
    }

    // Guard faults: what the keychain holds and how often the write was sent
    // before it starts.
    const qsizetype sentBefore = requestsMatching(context.standIn, row.request);
    std::optional<std::map<InMemoryKeychainStore::Key, QByteArray>> keptBefore;
    if (context.keychain)
        keptBefore = context.keychain->items();
    GuardSwitch guard(fault);

    if (row.refusedBeforeSending) {
        ASSERT_TRUE(finishes(row.start())) << "the refusal ends";
        context.standIn.clearFaults();
        guard.lift();
        EXPECT_EQ(requestsMatching(context.standIn, row.request), sentBefore) << "nothing was sent";
        EXPECT_EQ(made(), 0) << "nothing was changed";
        const ShownOutcome refused = row.shown();
        EXPECT_EQ(refused.kind, Kind::failure)
            << "a refusal, shown " << shownKindName(refused.kind) << ": " << refused.text.toStdString();
        EXPECT_FALSE(refused.text.isEmpty()) << "the refusal says why";
        typedKept("after the refusal");
        return;
    }

    auto state = std::make_shared<detail::AwaitState<void>>();
    detail::drive<void>(row.start(), state);
    bool lookedElsewhere = false;
    if (fault == WriteFault::appliedThenTimedOut) {
        ASSERT_TRUE(waitUntil([&] { return made() >= 1; }, kStandInFinishes)) << "the write reached the stand-in";
        QNetworkAccessManager *network = row.network ? row.network() : context.network;
        ASSERT_GE(timeOutReplies(network, row.request.path, row.request.isPrefix), 1) << "the console waits for the answer";
    } else if (fault == WriteFault::gateRecovering) {
        ASSERT_TRUE(context.standIn.waitForSuspended()) << "the write reached the stand-in";
        context.app.setSessionGate(TovelSessionGate::recovering);
        if (row.lookElsewhere) {
            row.lookElsewhere();
            lookedElsewhere = true;
        }
        context.standIn.releaseSuspended();
    } else if (fault == WriteFault::appliedThenReadFails) {
        ASSERT_TRUE(context.standIn.waitForSuspended()) << "the write reached the stand-in";
        localbackend::RequestMatch reads = localbackend::RequestMatch::any();
        reads.where = isReadRequest;
        context.standIn.addFault(reads, localbackend::Fault::respond(postgrestError(500, "XX000", "Failed for the test."))
                                            .persistent());
        context.standIn.releaseSuspended();
    }
    ASSERT_TRUE(waitUntil([state] { return state->done; }, kStandInFinishes)) << "the write ends";
    if (fault == WriteFault::appliedThenReadFails) {
        // The refreshes a view starts on its own after the receipt fail too.
        waitUntil([] { return false; }, std::chrono::milliseconds(300));
    }
    if (fault == WriteFault::appliedThenCheckFails || fault == WriteFault::lostThenCheckFails) {
        // The reads still out when the attempt ended fail too, and what they
        // tell the session lands before the operator retries.
        QNetworkAccessManager *network = row.network ? row.network() : context.network;
        waitUntil([network] { return runningReplies(network) == 0; }, kStandInFinishes);
    }
    context.standIn.clearFaults();
    QObject::disconnect(another);
    QObject::disconnect(checkFails);
    guard.lift();

    // The first attempt.
    EXPECT_LE(made(), 1) << "made at most once";
    reachedAtMostOnce("after the first attempt");
    if (made() >= 1 && !row.fallsBack) {
        EXPECT_GE(applicationsSince(context.standIn, row.request, preparedAt), 1)
            << "made, but not by the row's request: the faults hit another one";
    }
    if (writeFaultApplies(fault)) {
        EXPECT_EQ(made(), 1) << "the fault let the change be made";
    } else if (!row.fallsBack && fault != WriteFault::lostWhileAnotherChanges) {
        // (Under another operator's change the check may send the same request
        // again, which can make it.)
        EXPECT_EQ(made(), 0) << "the fault kept the change from being made";
    }
    if (lookedElsewhere && row.shownElsewhere) {
        const ShownOutcome elsewhere = row.shownElsewhere();
        EXPECT_EQ(elsewhere.kind, Kind::nothing)
            << "another record shows " << shownKindName(elsewhere.kind) << ": " << elsewhere.text.toStdString();
    }
    if (lookedElsewhere && row.lookBack)
        row.lookBack();
    const ShownOutcome first = row.shown();
    const std::string firstText = std::string(shownKindName(first.kind)) + ": " + first.text.toStdString();
    inOwnWords(first, "after the first attempt");
    if (made() >= 1) {
        if (const std::optional<QString> said = shownSomewhere({QString::fromUtf8(WriteOutcome::kNotSavedText)})) {
            ADD_FAILURE() << "made, but a notice says: " << said->toStdString();
        }
    }
    const bool saidNo = fault == WriteFault::saysNo || fault == WriteFault::errorWithoutSuccess;
    if (saidNo && !row.saysNoBody && made() == 0 && first.kind == Kind::success) {
        // Taken for a yes: right only for a write whose answer never says
        // anything (a procedure that returns nothing), which its own answer
        // now proves.
        ASSERT_TRUE(finishes((row.retry ? row.retry : row.start)())) << "the write again, without the fault";
        EXPECT_EQ(made(), 1) << "made";
        const auto answers = answersSince(context.standIn, row.request, preparedAt);
        EXPECT_FALSE(answers.empty()) << "the stand-in answered the write";
        for (const auto &[status, body] : answers) {
            EXPECT_TRUE(answerCarriesNoVerdict(status, body))
                << "a no taken for a yes: the write's own answer says something (" << status << ' '
                << body.left(200).toStdString() << ")";
        }
        return;
    }
    if (made() == 0) {
        EXPECT_NE(first.kind, Kind::success) << "not made, shown " << firstText;
        if (!row.fallsBack && (fault == WriteFault::refusedWithCode || fault == WriteFault::saysNo)) {
            EXPECT_EQ(first.kind, Kind::failure) << "a definite no, shown " << firstText;
            EXPECT_FALSE(first.text.isEmpty()) << "a failure says what happened";
        }
    } else if (!lookedElsewhere) {
        EXPECT_NE(first.kind, Kind::failure) << "made, shown " << firstText;
    }
    if (first.kind != Kind::success)
        typedKept("after the first attempt");
    const bool definiteNo = fault == WriteFault::refusedWithCode || fault == WriteFault::saysNo || writeFaultIsGuard(fault);
    if (row.takesNextWrite && definiteNo && made() == 0 && !row.fallsBack) {
        EXPECT_TRUE(row.takesNextWrite()) << "a definite refusal leaves nothing pending, shown " << firstText;
    }
    if (fault == WriteFault::appliedThenReadFails) {
        // The receipt decides: a failed read after it is no failure of the write.
        EXPECT_TRUE(first.kind == Kind::success || first.kind == Kind::nothing)
            << "applied with a receipt, shown " << firstText;
        if (first.kind != Kind::success)
            return;
    }
    if (writeFaultIsGuard(fault)) {
        // The console's own refusal is as definite as the server's.
        EXPECT_EQ(requestsMatching(context.standIn, row.request), sentBefore) << "the guard sent nothing";
        EXPECT_EQ(first.kind, Kind::failure) << "a definite refusal, shown " << firstText;
        EXPECT_TRUE(first.text.contains(guardSentence(fault)))
            << "the guard's sentence, shown " << first.text.toStdString();
        // A paused session is the session's own matter (it recovers); a
        // read-only workspace leaves the session as it was.
        if (fault == WriteFault::guardReadOnly) {
            EXPECT_EQ(context.app.sessionGate(), TovelSessionGate::open) << "nothing left to settle";
        }
        if (keptBefore) {
            EXPECT_TRUE(context.keychain->items() == *keptBefore) << "nothing journalled for a refused write";
        }
    }

    // The operator's retry, unless the first attempt said it worked.
    if (first.kind == Kind::success && made() == 1) {
        noStaleWord({}, "after the first attempt");
        return;
    }
    const QString firstFailure = first.kind == Kind::failure ? first.text : QString();
    // A lost answer sends the session to recovering; the operator retries
    // once the connection is back.
    if (context.app.sessionGate() == TovelSessionGate::recovering) {
        ASSERT_TRUE(finishes(context.app.handleRecovered()));
    }
    ASSERT_EQ(context.app.sessionGate(), TovelSessionGate::open);
    const std::function<QCoro::Task<void>()> &again = row.retry ? row.retry : row.start;
    if (row.noReadBack && first.kind == Kind::unclear) {
        const int madeFirst = made();
        ASSERT_TRUE(finishes(again())) << "the retry ends";
        EXPECT_EQ(made(), madeFirst) << "nothing can check it: not made again";
        reachedAtMostOnce("after the retry");
        const ShownOutcome held = row.shown();
        EXPECT_EQ(held.kind, Kind::unclear)
            << "after the retry, shown " << shownKindName(held.kind) << ": " << held.text.toStdString();
        return;
    }
    if (fault == WriteFault::lostWhileAnotherChanges) {
        // The other operator's change may refuse the operator's own for good
        // (a conflict): the retry then says no; it never says yes for nothing.
        ASSERT_TRUE(finishes(again())) << "the retry ends";
        EXPECT_LE(made(), 1) << "made at most once";
        reachedAtMostOnce("after the retry");
        const ShownOutcome after = row.shown();
        inOwnWords(after, "after the retry");
        if (made() == 0) {
            EXPECT_NE(after.kind, Kind::success)
                << "not made, shown " << shownKindName(after.kind) << ": " << after.text.toStdString();
        }
        if (after.kind != Kind::success)
            typedKept("after the retry");
        return;
    }
    if (fault == WriteFault::retryPressedTwice) {
        // Pressed again while the first retry waits for a slow answer: one
        // send, never the same request twice at once.
        const qsizetype logged = context.standIn.requests().size();
        context.standIn.addFault(row.request, localbackend::Fault::delay(std::chrono::milliseconds(150)).persistent());
        auto firstPress = std::make_shared<detail::AwaitState<void>>();
        auto secondPress = std::make_shared<detail::AwaitState<void>>();
        detail::drive<void>(again(), firstPress);
        detail::drive<void>(row.retryAgain ? row.retryAgain() : again(), secondPress);
        ASSERT_TRUE(waitUntil([&] { return firstPress->done && secondPress->done; }, kStandInFinishes))
            << "both presses end";
        context.standIn.clearFaults();
        std::map<QByteArray, int> sent;
        const QList<localbackend::HttpRequest> log = context.standIn.requests();
        for (qsizetype i = logged; i < log.size(); ++i) {
            if (row.request.matches(log[i]))
                ++sent[log[i].body];
        }
        for (const auto &[body, times] : sent) {
            EXPECT_EQ(times, 1) << "the same request sent " << times << " times: " << body.left(200).toStdString();
        }
        EXPECT_EQ(made(), 1) << "the retry leaves the change made exactly once";
        reachedAtMostOnce("after the retry pressed twice");
        const ShownOutcome twice = row.shown();
        EXPECT_EQ(twice.kind, Kind::success)
            << "after the retry, shown " << shownKindName(twice.kind) << ": " << twice.text.toStdString();
        if (twice.kind == Kind::success)
            noStaleWord(firstFailure, "after the retry pressed twice");
        return;
    }
    ASSERT_TRUE(finishes(again())) << "the retry ends";
    EXPECT_EQ(made(), 1) << "the retry leaves the change made exactly once";
    reachedAtMostOnce("after the retry");
    const ShownOutcome second = row.shown();
    EXPECT_EQ(second.kind, Kind::success)
        << "after the retry, shown " << shownKindName(second.kind) << ": " << second.text.toStdString();
    inOwnWords(second, "after the retry");
    if (second.kind != Kind::success)
        typedKept("after the retry");
    else
        noStaleWord(firstFailure, "after the retry");
}

// A row of an area's table: its name (a GoogleTest name: letters and digits)
// and how it is built over that area's fixture.
template <typename Fixture>
struct WriteFaultRowEntry
{
    const char *name;
    std::function<WriteFaultRow(Fixture &)> make;
    // How many requests the write sends after its first (its row's laterSteps).
    std::size_t laterSteps = 0;
};

using WriteFaultCase = std::tuple<std::size_t, WriteFaultMode>;

// The cases of a table: each row under each fault on each of its requests,
// those of two hands at once on one record too.
template <typename Fixture>
auto writeFaultCases(const std::vector<WriteFaultRowEntry<Fixture>> &rows)
{
    std::vector<WriteFault> faults(std::begin(kWriteFaults), std::end(kWriteFaults));
    faults.insert(faults.end(), std::begin(kRaceWriteFaults), std::end(kRaceWriteFaults));
    std::vector<WriteFaultCase> cases;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t step = 0; step <= rows[row].laterSteps; ++step) {
            for (WriteFault fault : faults)
                cases.emplace_back(row, WriteFaultMode(fault, step));
        }
    }
    return ::testing::ValuesIn(cases);
}

// The same cases (races have joined every table's).
template <typename Fixture>
auto writeFaultCasesWithRaces(const std::vector<WriteFaultRowEntry<Fixture>> &rows)
{
    return writeFaultCases(rows);
}

// "<Row>_<Fault>", "<Row>_<Fault>OnRequest<N>" for a later request.
template <typename Fixture>
auto writeFaultCaseName(const std::vector<WriteFaultRowEntry<Fixture>> &rows)
{
    return [&rows](const ::testing::TestParamInfo<WriteFaultCase> &info) {
        return std::string(rows.at(std::get<0>(info.param)).name) + '_' + writeFaultModeName(std::get<1>(info.param));
    };
}

// How an area's test reads (with its fixture F over a ready workspace):
//
//   class FWriteFaultTest : public F, public ::testing::WithParamInterface<WriteFaultCase>
//   {
//   public:
//       // The area's table; its rows' lambdas reach the fixture's members.
//       static const std::vector<WriteFaultRowEntry<FWriteFaultTest>> &rows();
//   };
//   TEST_P(FWriteFaultTest, HoldsTheWriteRules)
//   {
//       const auto &[row, fault] = GetParam();
//       runWriteFaultRow(context(), rows().at(row).make(*this), fault);
//   }
//   INSTANTIATE_TEST_SUITE_P(Area, FWriteFaultTest, writeFaultCases(FWriteFaultTest::rows()),
//                            writeFaultCaseName(FWriteFaultTest::rows()));

} // namespace orvo::test
