/*
 * Mirrors the presenter's slot on screen: each requestChanged builds a new card for the pending
 * request or hides the card when there is none. A button calls resolve on the presenter, which
 * empties the slot and so brings the card down through the same path before the asker's callback
 * runs.
 */
#include "design/confirm/OrvoConfirmationHost.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationPresenter.h"

namespace orvo {

OrvoConfirmationHost::OrvoConfirmationHost(QWidget *parent)
    : ConfirmationFrame(parent), m_presenter(new OrvoConfirmationPresenter(this))
{
    connect(m_presenter, &OrvoConfirmationPresenter::requestChanged, this, &OrvoConfirmationHost::showRequest);
}

OrvoConfirmationHost::~OrvoConfirmationHost()
{
    // Views in the content withdraw their requests as they go; the host must
    // not hear of it half-destroyed.
    disconnect(m_presenter, nullptr, this, nullptr);
    // Deletes the content now, while the presenter still exists for views that withdraw their
    // requests.
    setContent(nullptr);
}

OrvoConfirmationPresenter *OrvoConfirmationHost::presenterFor(const QWidget *view)
{
    for (const QWidget *w = view; w; w = w->parentWidget()) {
        if (auto *host = qobject_cast<const OrvoConfirmationHost *>(w))
            return host->presenter();
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void OrvoConfirmationHost::showRequest()
{
    const auto &request = m_presenter->request();
    if (!request) {
        hideCard();
        return;
    }
    auto *card = new OrvoConfirmationCard({request->title, request->message, request->confirm, request->cancel,
                                           request->destructive, std::nullopt});
    // A copy, because the request is gone once resolved. A click from a card whose request another
    // owner has displaced then matches nothing and is ignored.
    const QUuid owner = request->owner;
    connect(card, &OrvoConfirmationCard::dismissTriggered, m_presenter,
            [presenter = m_presenter, owner] { presenter->resolve(owner, false); });
    connect(card, &OrvoConfirmationCard::confirmTriggered, m_presenter,
            [presenter = m_presenter, owner] { presenter->resolve(owner, true); });
    showCard(card);
}

} // namespace orvo
