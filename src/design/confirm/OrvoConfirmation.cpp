/*
 * Turns one presented flag into a card over the frame's content: raising it builds a card from the
 * texts held at that moment, lowering it removes the card. Each card button reports through
 * answer, which lowers the flag first, so a slot on the answer's signal may present again at once.
 */
#include "design/confirm/OrvoConfirmation.h"

#include "design/confirm/OrvoConfirmationCard.h"

namespace orvo {

OrvoConfirmation::OrvoConfirmation(QWidget *parent) : ConfirmationFrame(parent) {}

OrvoConfirmation::~OrvoConfirmation() = default;

void OrvoConfirmation::setPresented(bool presented)
{
    if (presented == m_presented)
        return;
    m_presented = presented;
    if (presented) {
        auto *card = new OrvoConfirmationCard({m_title, m_message, m_confirm, m_cancel, m_destructive, m_secondary});
        connect(card, &OrvoConfirmationCard::dismissTriggered, this, [this] { answer(&OrvoConfirmation::cancelled); });
        connect(card, &OrvoConfirmationCard::confirmTriggered, this, [this] { answer(&OrvoConfirmation::confirmed); });
        connect(card, &OrvoConfirmationCard::secondaryTriggered, this,
                [this] { answer(&OrvoConfirmation::secondaryAction); });
        showCard(card);
    } else {
        hideCard();
    }
    emit presentedChanged(presented);
}

void OrvoConfirmation::answer(void (OrvoConfirmation::*signal)())
{
    // Once the flag is down, a late signal from the outgoing card is not a second answer.
    if (!m_presented)
        return;
    setPresented(false);
    emit(this->*signal)();
}

} // namespace orvo
