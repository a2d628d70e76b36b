/*
 * Holds at most one request and emits requestChanged only after the slot is updated, so listeners
 * read the new state. The requests' own callbacks run last, when posting again is possible.
 */
#include "design/confirm/OrvoConfirmationPresenter.h"

#include <utility>

namespace orvo {

OrvoConfirmationPresenter::OrvoConfirmationPresenter(QObject *parent) : QObject(parent) {}

OrvoConfirmationPresenter::~OrvoConfirmationPresenter() = default;

void OrvoConfirmationPresenter::post(Request request)
{
    const QUuid newOwner = request.owner;
    std::optional<Request> displaced = std::exchange(m_request, std::move(request));
    emit requestChanged();
    if (displaced && displaced->owner != newOwner && displaced->replaced)
        displaced->replaced();
}

void OrvoConfirmationPresenter::clear(const QUuid &owner)
{
    if (!m_request || m_request->owner != owner)
        return;
    m_request.reset();
    emit requestChanged();
}

void OrvoConfirmationPresenter::resolve(const QUuid &owner, bool answer)
{
    if (!m_request || m_request->owner != owner)
        return;
    // Taken out before the reset, which destroys the request and would destroy the callback with
    // it.
    const std::function<void(bool)> callback = std::move(m_request->resolve);
    m_request.reset();
    emit requestChanged();
    if (callback)
        callback(answer);
}

} // namespace orvo
