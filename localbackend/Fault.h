#pragma once

#include "localbackend/HttpResponse.h"

#include <QByteArray>

#include <chrono>

namespace orvo::localbackend {

// A fault injected into matching requests before they reach any route or
// service: an optional wait, then an action. By default a fault hits one
// request and is used up; times(n) or persistent() make it last.
//
//   backend.addFault(RequestMatch::exact("POST", "/rest/v1/rpc/f"), Fault::status(503).times(2));
//   backend.addFault(RequestMatch::any(), Fault::delay(500ms).persistent());
//   backend.addFault(RequestMatch::exact("POST", "/rest/v1/rpc/f"), Fault::applyThenDrop());
//
// Note that QNetworkAccessManager silently re-sends a request whose connection
// closed before any answer arrived, so a client sees a dropped request as an
// error only when the re-sends are dropped too (use persistent() or times(n)).
struct Fault {
    enum class Action {
        PassThrough, // only the wait, then normal handling
        Respond,     // answer with `response`
        Drop,        // close the connection without answering
        Suspend,     // hold until LocalBackend::releaseSuspended(); then normal handling
        // Normal handling now, the answer held until releaseSuspended(): a
        // read answered from the rows as it arrived, delivered late (as the
        // hosted service answers a read whose answer is slow on its way).
        HoldAnswer,
        // Normal handling (the write is applied and kept), then the answer is
        // lost: the connection closes instead, or the answer waits
        // `answerDelay` (longer than the client waits) before it is sent.
        ApplyThenDrop,
        ApplyThenAnswerLate,
        // Normal handling, then `response` goes out instead of the handler's
        // answer (a gateway's 504 after the write was made).
        ApplyThenRespond,
        // Normal handling, then the answer starts (its status, headers and
        // full length) but its body stops after `stallAfterBytes`; the rest
        // never comes and the connection stays open (a stalled download).
        ApplyThenStall,
        // As ApplyThenStall, then the connection closes (an answer cut short
        // of the length it stated).
        ApplyThenCut,
    };
    static constexpr int kPersistent = -1;

    Action action = Action::PassThrough;
    std::chrono::milliseconds wait{0};
    HttpResponse response;
    int count = 1; // matching requests it applies to, or kPersistent
    std::chrono::milliseconds answerDelay{0}; // ApplyThenAnswerLate only
    qsizetype stallAfterBytes = 0;            // ApplyThenStall and ApplyThenCut only

    static Fault delay(std::chrono::milliseconds wait);
    static Fault status(int status, QByteArray body = {}, QByteArray contentType = "application/json");
    static Fault respond(HttpResponse response);
    static Fault drop();
    static Fault suspend();
    static Fault holdAnswer();
    static Fault applyThenDrop();
    static Fault applyThenAnswerAfter(std::chrono::milliseconds answerDelay);
    static Fault applyThenRespond(HttpResponse response);
    static Fault applyThenStallAfter(qsizetype bodyBytes);
    static Fault applyThenCutAfter(qsizetype bodyBytes);

    Fault after(std::chrono::milliseconds wait) const; // wait first, then the action
    Fault times(int count) const;
    Fault persistent() const;
};

} // namespace orvo::localbackend
