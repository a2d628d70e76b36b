#pragma once

// The discussion store over the stand-in, with the step its cases take to
// lose a send's answer and come back from the recovery that began.

#include "communications/CommunicationsFixture.h"

#include "support/WriteFaultMatrix.h"

#include "backend/TovelSessionGate.h"
#include "localbackend/Fault.h"

namespace orvo::test {

class ContextDiscussionStateTest : public DiscussionTest
{
protected:
    // Sends the note (or saves the edit) with its write's answer lost as
    // `lost` says and the check after it failing, then lets the session come
    // back from the recovery that loss began: the operation stays kept.
    void sendLosingTheAnswer(localbackend::Fault lost, bool edit = false)
    {
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_mutate_context")), std::move(lost));
        standIn.addFault(
            StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")),
            localbackend::Fault::respond(write_fault_detail::postgrestError(500, "XX000", "check failed")));
        finish(edit ? store->saveEdit() : store->send());
        standIn.clearFaults();
        AppState &app = session->appState();
        if (app.sessionGate() == TovelSessionGate::recovering)
            finish(app.handleRecovered());
    }
};

} // namespace orvo::test
