#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace orvo {

class OrvoConfirmationCard;

// A container that lays a confirmation card over its content: while a card is
// up the content is disabled and covered by a dimmed layer that swallows
// clicks, and the card sits centred on the part of it the window shows (the
// frame may lie in a scrolled page), the frame growing to hold it. Base of the window host and of the
// local confirmation.
class ConfirmationFrame : public QWidget
{
    Q_OBJECT

public:
    explicit ConfirmationFrame(QWidget *parent = nullptr);
    ~ConfirmationFrame() override;

    // Takes the content, which fills the frame; a previous content is deleted.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // The card shown, or null.
    OrvoConfirmationCard *card() const;
    // The dimmed layer (visible while a card is up).
    QWidget *scrim() const;

protected:
    // Shows the card (taking it), replacing any card shown.
    void showCard(OrvoConfirmationCard *card);
    void hideCard();

    void resizeEvent(QResizeEvent *event) override;

private:
    void dropCard();

    QPointer<QWidget> m_content;
    QWidget *m_scrim = nullptr;
    QPointer<OrvoConfirmationCard> m_card;
    // The content's own enabled state, restored when the card goes.
    bool m_contentWasEnabled = true;
    QPointer<QWidget> m_focusBefore;
    // The frame's own minimum height while a card holds it taller.
    std::optional<int> m_heldMinimum;
};

} // namespace orvo
