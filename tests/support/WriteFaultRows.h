#pragma once

// The fault matrix's vocabulary: the faults, what the operator is shown, and
// a store write as a row (WriteFaultMatrix.h is the one include).

#include "support/StandIn.h"
#include "appstate/AppState.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/RequestMatch.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "workspace/WriteOutcome.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orvo::test {

class StandIn;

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

// Whether the fault leaves the write's end unclear (a 5xx, a time-out, a
// dropped or lost answer): it must be checked before it is sent again.
inline bool writeFaultLeavesItUnclear(WriteFault fault)
{
    return fault == WriteFault::serverErrorNotApplied || fault == WriteFault::appliedThenDropped
        || fault == WriteFault::appliedThenTimedOut || fault == WriteFault::appliedThen504
        || fault == WriteFault::appliedThenCheckFails || fault == WriteFault::lostThenCheckFails
        || fault == WriteFault::lostWhileAnotherChanges || fault == WriteFault::retryPressedTwice;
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
    if (*error == QLatin1String(WriteOutcome::kUnclearText) || *error == QString::fromUtf8(WriteOutcome::kCheckingText)
        || *error == QString::fromUtf8(WriteOutcome::kUnclearFoundText))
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
    // A read shows whether a record like the one this write makes is there,
    // never whether it is this desk's (an invitation list names no invitee's
    // name or role): says why. After an unclear end with the change made, the
    // retry must not make it again and must still say it is unclear, as with
    // noReadBack; a change not made is read as absent and sent again.
    const char *readShowsOnlyAbsence = nullptr;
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
    // made: its answer is a gateway's 504). Every row that changes a record
    // another operator can change gives one.
    std::function<void()> anotherChange;
    // What of that change is gone once the write has settled, on the stand-in
    // or where the operator looks ("the colleague's title of the Story"):
    // empty when all of it is there (or its record went with this write). A
    // write that sends back the whole record it read loses it. Every row with
    // anotherChange gives one, unless its table checks that its own way.
    std::function<QString()> anotherChangeLost;
    // A row without anotherChange says which record its write makes that
    // nobody else holds until it is made ("a new letter's draft"): only then
    // is the lost answer under another operator's change no case for it.
    const char *makesRecordNobodyHolds = nullptr;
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
    // The read that checks a lost answer: after an unclear end (a 5xx, a
    // time-out, a dropped answer) one such read, answered, reaches the
    // stand-in before the write's request goes out again (a 404 of this read
    // says the record is not there, and counts). Empty: any read.
    std::optional<localbackend::RequestMatch> checkRead = std::nullopt;
    // The store reads `checkRead` once after every outcome that was not a
    // receipt, a refusal too, to show what the backend holds now (a seating
    // layout read again): says why. After a definite "no" that one read is
    // no check; a second one is.
    const char *checkReadRereadsAfterRefusal = nullptr;
    // How many reads of `checkRead` that reread makes (a list read again
    // with each record's detail, then the open record): one unless said.
    int checkReadRereadCount = 1;
    // The write upserts, under an id this desk made, a record that no read
    // shows until a later step of the same change makes its last part: there
    // is nothing to read back, so after an unclear end the same request goes
    // again and the upsert leaves one record. Says why; the matrix then asks
    // that every resend is that same request (its id and fields), not that a
    // read reached the stand-in first. So too for a write under an operation
    // id the backend applies once and answers again with its first answer,
    // when no read tells this desk's record from an equal one.
    const char *resentUnderItsOwnId = nullptr;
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
    // How long the case's own requests may take to end where the case waits
    // for them; one still running then fails the case.
    std::chrono::milliseconds requestsEnd = kStandInFinishes;
};

} // namespace orvo::test
