#pragma once

// How the fault matrix puts one fault on a row's request at the stand-in
// (WriteFaultMatrix.h is the one include).

#include "support/StandIn.h"
#include "support/WriteFaultDetail.h"
#include "support/WriteFaultRows.h"
#include "localbackend/Fault.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/RequestMatch.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace orvo::test {

namespace write_fault_detail {

// The stand-in's answer to the row's request under the fault; the guards
// and the two presses need none here.
inline void armWriteFault(StandIn &standIn, const WriteFaultRow &row, WriteFault fault)
{
    switch (fault) {
    case WriteFault::refusedWithCode:
        standIn.addFault(row.request, localbackend::Fault::respond(row.refusal.value_or(
                                                  postgrestError(400, "22023", "Refused for the test."))));
        break;
    case WriteFault::saysNo:
        // A row that names no "no" of its own gets the shared one: a record
        // whose success is false.
        standIn.addFault(row.request,
                                 localbackend::Fault::respond(okBody(row.saysNoBody.value_or(R"({"success":false})"))));
        break;
    case WriteFault::errorWithoutSuccess:
        standIn.addFault(row.request, localbackend::Fault::respond(okBody(
                                                  R"({"error":{"code":"refused","message":"Refused for the test."}})")));
        break;
    case WriteFault::serverErrorNotApplied:
        standIn.addFault(row.request,
                                 localbackend::Fault::respond(postgrestError(500, "XX000", "Failed for the test.")));
        break;
    case WriteFault::appliedThenDropped:
        standIn.addFault(row.request, localbackend::Fault::applyThenDrop());
        break;
    case WriteFault::appliedThenTimedOut:
        // Answered long after the client gave up; the test ends the wait.
        standIn.addFault(row.request, localbackend::Fault::applyThenAnswerAfter(std::chrono::minutes(10)));
        break;
    case WriteFault::appliedThen504:
        standIn.addFault(row.request, localbackend::Fault::applyThenRespond(
                                                  postgrestError(504, "", "Gateway time-out.")));
        break;
    case WriteFault::gateRecovering:
    case WriteFault::appliedThenReadFails:
        standIn.addFault(row.request, localbackend::Fault::suspend());
        break;
    case WriteFault::guardReadOnly:
    case WriteFault::guardPaused:
        break;
    case WriteFault::lostWhileAnotherChanges:
        standIn.addFault(row.request, localbackend::Fault::respond(postgrestError(504, "", "Gateway time-out.")));
        break;
    case WriteFault::retryPressedTwice:
        standIn.addFault(row.request,
                                 localbackend::Fault::respond(postgrestError(503, "", "Service unavailable.")));
        break;
    case WriteFault::appliedThenCheckFails:
        standIn.addFault(row.request, localbackend::Fault::applyThenRespond(
                                                  postgrestError(504, "", "Gateway time-out.")));
        break;
    case WriteFault::lostThenCheckFails:
        standIn.addFault(row.request, localbackend::Fault::respond(postgrestError(504, "", "Gateway time-out.")));
        break;
    case WriteFault::pressedTwice:
        break;
    }
}

// Once the write's request is out, every read fails until the first attempt
// has ended (the connection is cut then): the check of its lost answer
// cannot tell.
inline QMetaObject::Connection failReadsOnceSent(StandIn &standIn, const localbackend::RequestMatch &write)
{
    auto once = std::make_shared<bool>(false);
    return QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &standIn.backend(),
                            [write, &standIn, once](const localbackend::HttpRequest &request) {
                                if (*once || !write.matches(request))
                                    return;
                                *once = true;
                                localbackend::RequestMatch reads = localbackend::RequestMatch::any();
                                reads.where = isReadRequest;
                                standIn.addFault(reads, localbackend::Fault::respond(
                                                            postgrestError(500, "XX000", "Failed for the test."))
                                                            .persistent());
                            });
}

// The other operator's change lands as the write's request arrives; `made`
// says it did.
inline QMetaObject::Connection changeOnArrival(StandIn &standIn, const localbackend::RequestMatch &write,
                                               std::function<void()> change, std::shared_ptr<bool> made)
{
    return QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &standIn.backend(),
                            [write, change = std::move(change), made](const localbackend::HttpRequest &request) {
                                if (*made || !write.matches(request))
                                    return;
                                *made = true;
                                change();
                            });
}

} // namespace write_fault_detail

} // namespace orvo::test
