#include "localbackend/Fault.h"

namespace orvo::localbackend {

Fault Fault::delay(std::chrono::milliseconds wait)
{
    Fault fault;
    fault.wait = wait;
    return fault;
}

Fault Fault::status(int status, QByteArray body, QByteArray contentType)
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    if (!response.body.isEmpty())
        response.headers.append(HttpHeader{"Content-Type", std::move(contentType)});
    return respond(std::move(response));
}

Fault Fault::respond(HttpResponse response)
{
    Fault fault;
    fault.action = Action::Respond;
    fault.response = std::move(response);
    return fault;
}

Fault Fault::drop()
{
    Fault fault;
    fault.action = Action::Drop;
    return fault;
}

Fault Fault::suspend()
{
    Fault fault;
    fault.action = Action::Suspend;
    return fault;
}

Fault Fault::holdAnswer()
{
    Fault fault;
    fault.action = Action::HoldAnswer;
    return fault;
}

Fault Fault::applyThenDrop()
{
    Fault fault;
    fault.action = Action::ApplyThenDrop;
    return fault;
}

Fault Fault::applyThenAnswerAfter(std::chrono::milliseconds answerDelay)
{
    Fault fault;
    fault.action = Action::ApplyThenAnswerLate;
    fault.answerDelay = answerDelay;
    return fault;
}

Fault Fault::applyThenRespond(HttpResponse response)
{
    Fault fault;
    fault.action = Action::ApplyThenRespond;
    fault.response = std::move(response);
    return fault;
}

Fault Fault::applyThenStallAfter(qsizetype bodyBytes)
{
    Fault fault;
    fault.action = Action::ApplyThenStall;
    fault.stallAfterBytes = bodyBytes;
    return fault;
}

Fault Fault::applyThenCutAfter(qsizetype bodyBytes)
{
    Fault fault = applyThenStallAfter(bodyBytes);
    fault.action = Action::ApplyThenCut;
    return fault;
}

Fault Fault::after(std::chrono::milliseconds wait) const
{
    Fault fault = *this;
    fault.wait = wait;
    return fault;
}

Fault Fault::times(int n) const
{
    Fault fault = *this;
    fault.count = n;
    return fault;
}

Fault Fault::persistent() const
{
    return times(kPersistent);
}

} // namespace orvo::localbackend
