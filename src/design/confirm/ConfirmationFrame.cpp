#include "design/confirm/ConfirmationFrame.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/kit/ShownPart.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo {

namespace {

// The least room left round the card inside the shown part of the frame.
constexpr int kCardMargin = 8;

// Black at 0.45 over everything; every click on it ends here and does nothing.
// The card stands on the part of it the window shows (the frame may run past
// a scrolled page or the window's foot) and follows as the page scrolls or
// the window is resized; the page keeps room for it.
class Scrim : public QWidget
{
public:
    explicit Scrim(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_NoMousePropagation); }

    QWidget *card() const
    {
        for (QObject *child : children()) {
            if (auto *w = qobject_cast<QWidget *>(child); w && !w->isHidden())
                return w;
        }
        return nullptr;
    }

    static int roomFor(const QWidget &card) { return card.sizeHint().height() + 2 * kCardMargin; }

    void placeCard()
    {
        if (QWidget *shown = card())
            shown->setGeometry(cardOnShownPart(shown->sizeHint(), shownPartOf(*this), kCardMargin));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.45 * 255)));
    }
    void resizeEvent(QResizeEvent *) override { follow(); }
    void showEvent(QShowEvent *) override
    {
        qApp->installEventFilter(this);
        follow();
    }
    void hideEvent(QHideEvent *) override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool moves = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (moves && isVisible() && movesShownPartOf(watched, *this))
            follow();
        return QWidget::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }

private:
    void follow()
    {
        if (QWidget *shown = card(); shown && isVisible())
            bringIntoPageView(*this, roomFor(*shown));
        placeCard();
    }
};

} // namespace

ConfirmationFrame::ConfirmationFrame(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scrim = new Scrim(this);
    m_scrim->hide();
}

ConfirmationFrame::~ConfirmationFrame() = default;

OrvoConfirmationCard *ConfirmationFrame::card() const
{
    return m_card;
}

QWidget *ConfirmationFrame::scrim() const
{
    return m_scrim;
}

void ConfirmationFrame::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (!content)
        return;
    layout()->addWidget(content);
    if (m_card) {
        m_contentWasEnabled = content->isEnabledTo(this);
        content->setEnabled(false);
    }
    m_scrim->raise();
}

void ConfirmationFrame::showCard(OrvoConfirmationCard *card)
{
    if (!m_card) {
        m_focusBefore = QApplication::focusWidget();
        if (m_content) {
            m_contentWasEnabled = m_content->isEnabledTo(this);
            m_content->setEnabled(false);
        }
    }
    dropCard();
    m_card = card;
    card->setParent(m_scrim);
    // A frame shorter than the card (a small section of a page) grows to
    // hold it while it is asked.
    if (!m_heldMinimum)
        m_heldMinimum = minimumHeight();
    setMinimumHeight(std::max(*m_heldMinimum, Scrim::roomFor(*card)));
    m_scrim->setGeometry(rect());
    m_scrim->raise();
    card->show();
    m_scrim->show();
    static_cast<Scrim *>(m_scrim)->placeCard();
}

void ConfirmationFrame::hideCard()
{
    if (!m_card)
        return;
    dropCard();
    m_scrim->hide();
    if (m_heldMinimum)
        setMinimumHeight(*std::exchange(m_heldMinimum, std::nullopt));
    if (m_content)
        m_content->setEnabled(m_contentWasEnabled);
    if (m_focusBefore && m_focusBefore->isEnabled() && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore = nullptr;
}

void ConfirmationFrame::dropCard()
{
    // The card may be the sender of the signal that got us here.
    if (OrvoConfirmationCard *old = m_card) {
        m_card = nullptr;
        old->hide();
        old->deleteLater();
    }
}

void ConfirmationFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scrim->setGeometry(rect());
}

} // namespace orvo
