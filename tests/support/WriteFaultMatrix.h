#pragma once

// The fault matrix: every store write runs under every fault of the
// stand-in, and each run must hold the write rules. An area lists its writes
// as WriteFaultRows in a value-parameterised test of its own (rows x faults,
// one named case each; WriteFaultCases.h shows how).

#include "support/Census.h"
#include "support/WriteFaultArm.h"
#include "support/WriteFaultCases.h"
#include "support/WriteFaultDetail.h"
#include "support/WriteFaultKnown.h"
#include "support/WriteFaultRows.h"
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
#include <QScopeGuard>
#include <QString>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <iostream>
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
//   after an unclear end, a read answered at the stand-in comes before the
//   write's request goes out again;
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
    censusRecord(QStringLiteral("matrix-write"), censusRequest(row.request) << censusCaseName().section(u'_', 0, -2));
    for (const auto &[known, what] : row.knownFaults) {
        if (known == fault) {
            GTEST_SKIP() << "known fault, not fixed here: " << what;
        }
    }
    if (const char *what = knownMatrixFaultOfThisCase(fault)) {
        GTEST_SKIP() << "known fault, not fixed yet: " << what;
    }
    if (fault == WriteFault::lostWhileAnotherChanges && !row.anotherChange) {
        if (row.makesRecordNobodyHolds) {
            GTEST_SKIP() << "the write makes a record nobody else holds: " << row.makesRecordNobodyHolds;
        }
        FAIL() << "another operator may change what this write changes: the row gives their change "
                  "(anotherChange), or names the record only this desk holds (makesRecordNobodyHolds)";
    }
    // What the case's requests go out on, and what was running there
    // before it began (a row's own manager is known once it is prepared).
    // (Preparing may replace the store the context's manager belongs to,
    // and a row's store may make its manager anew: asked at each use.)
    const QPointer<QNetworkAccessManager> contextNetwork(context.network);
    RepliesBefore repliesBefore;
    repliesBefore.note(contextNetwork);
    row.prepare();
    const auto rowNetwork = [&] { return row.network ? row.network() : contextNetwork.data(); };
    if (rowNetwork() != contextNetwork)
        repliesBefore.note(rowNetwork());
    // The case's own requests end before it is judged; one that does not
    // end fails the case (judging then would read a write still out).
    const auto ownRequestsEnd = [&](const char *when) {
        const QStringList running = ownRepliesEnd({contextNetwork, rowNetwork()}, repliesBefore, context.requestsEnd);
        if (!running.isEmpty()) {
            [&] {
                FAIL() << "the case's own requests did not end " << when << " within " << context.requestsEnd.count()
                       << " ms: " << running.join(u", ").toStdString();
            }();
        }
        return running.isEmpty();
    };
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
    // An unclear end is checked before anything is sent again: a read (the
    // row's check, or any) answered at the stand-in between the write's
    // first request and its next one. Counting distinct bodies cannot see
    // an identical resend made without a check.
    const char *knownUnchecked = knownMatrixFaultOfThisCase(fault, KnownMatrixCheck::checkedBeforeSentAgain);
    const auto checkedBeforeSentAgain = [&](const char *when) {
        std::vector<quint64> sends;
        std::vector<QByteArray> bodies;
        for (const localbackend::HttpRequest &request : context.standIn.requests()) {
            if (request.id > preparedAt && row.request.matches(request)) {
                sends.push_back(request.id);
                bodies.push_back(request.body);
            }
        }
        if (sends.size() < 2)
            return;
        if (row.resentUnderItsOwnId) {
            for (std::size_t i = 1; i < bodies.size(); ++i)
                EXPECT_EQ(bodies[i], bodies.front()) << "send " << i + 1 << " " << when
                                                     << " is not the first request again (" << row.resentUnderItsOwnId << ")";
            return;
        }
        if (!readAnsweredBetween(context.standIn, row.checkRead, sends[0], sends[1])) {
            if (knownUnchecked) {
                std::cout << "[ KNOWN    ] not checked before it was sent again: " << knownUnchecked << '\n';
                return;
            }
            ADD_FAILURE() << "the write went out again " << when
                          << " with no read of what the lost answer did reaching the stand-in first";
        }
    };
    const bool endsUnclear = writeFaultLeavesItUnclear(fault);
    const auto noStaleWord = [&](const QString &earlier, const char *when) {
        const QStringList sentences{QString::fromUtf8(WriteOutcome::kUnclearText),
                                    QString::fromUtf8(WriteOutcome::kUnclearFoundText),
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

    write_fault_detail::armWriteFault(context.standIn, row, fault);
    QMetaObject::Connection checkFails;
    if (fault == WriteFault::appliedThenCheckFails || fault == WriteFault::lostThenCheckFails)
        checkFails = failReadsOnceSent(context.standIn, row.request);
    QMetaObject::Connection another;
    auto anotherMade = std::make_shared<bool>(false);
    if (fault == WriteFault::lostWhileAnotherChanges)
        another = changeOnArrival(context.standIn, row.request, row.anotherChange, anotherMade);

    // However the case ends, the other operator's change is still there
    // once the operator's write has settled: the write sent only its own.
    const char *knownOverwrite = knownMatrixFaultOfThisCase(fault, KnownMatrixCheck::anotherChangeKept);
    const auto anotherKept = qScopeGuard([&] {
        if (!*anotherMade || !row.anotherChangeLost || ::testing::Test::HasFatalFailure())
            return;
        const QString lost = row.anotherChangeLost();
        if (!lost.isEmpty() && knownOverwrite) {
            std::cout << "[ KNOWN    ] another operator's change written over: " << knownOverwrite << '\n';
            return;
        }
        EXPECT_TRUE(lost.isEmpty()) << "another operator's change is gone once the write has settled ("
                                    << lost.toStdString() << "): the write sent back what it had not changed";
    });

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
        ASSERT_GE(timeOutReplies(rowNetwork(), row.request.path, row.request.isPrefix, &repliesBefore), 1)
            << "the console waits for the answer";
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
    bool ownRequestsEnded = true;
    if (fault == WriteFault::appliedThenCheckFails || fault == WriteFault::lostThenCheckFails) {
        // The reads still out when the attempt ended fail too, and what they
        // tell the session lands before the operator retries.
        ownRequestsEnded = ownRequestsEnd("once the attempt had ended");
    }
    context.standIn.clearFaults();
    QObject::disconnect(another);
    QObject::disconnect(checkFails);
    guard.lift();
    if (!ownRequestsEnded)
        return;

    // The first attempt.
    EXPECT_LE(made(), 1) << "made at most once";
    reachedAtMostOnce("after the first attempt");
    if (endsUnclear)
        checkedBeforeSentAgain("within the first attempt");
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
    const bool takenForYes = saidNo && !row.saysNoBody && made() == 0 && first.kind == Kind::success;
    if ((fault == WriteFault::saysNo || fault == WriteFault::refusedWithCode) && !row.fallsBack && !takenForYes) {
        // A definite no is certain: the change ends with its reason, with no
        // read to settle it and nothing sent again before the operator's retry.
        if (!ownRequestsEnd("after the refusal"))
            return;
        for (const QString &sent : sentAfterTheRefusal(context.standIn, row.request, row.checkRead, preparedAt,
                                                             row.checkReadRereadsAfterRefusal ? row.checkReadRereadCount : 0)) {
            ADD_FAILURE() << "a definite no, settled as if unclear: " << sent.toStdString()
                          << " reached the stand-in after the refusal";
        }
    }
    if (takenForYes) {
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
    if ((row.noReadBack || (row.readShowsOnlyAbsence && made() >= 1)) && first.kind == Kind::unclear) {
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
        checkedBeforeSentAgain("by the retry");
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
        checkedBeforeSentAgain("by the retry pressed twice");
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
    if (endsUnclear)
        checkedBeforeSentAgain("by the retry");
    const ShownOutcome second = row.shown();
    EXPECT_EQ(second.kind, Kind::success)
        << "after the retry, shown " << shownKindName(second.kind) << ": " << second.text.toStdString();
    inOwnWords(second, "after the retry");
    if (second.kind != Kind::success)
        typedKept("after the retry");
    else
        noStaleWord(firstFailure, "after the retry");
}

} // namespace orvo::test
