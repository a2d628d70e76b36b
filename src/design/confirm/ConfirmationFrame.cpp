#include "design/confirm/ConfirmationFrame.h"

#include "design/confirm/OrvoConfirmationCard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Black at 0.45 over everything; every click on it ends here and does nothing.
class Scrim : public QWidget
{
public:
    explicit Scrim(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_NoMousePropagation); }

    void placeCard(QWidget *card)
    {
        if (!card)
            return;
        const QSize size = card->sizeHint();
        card->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.45 * 255)));
    }
    void resizeEvent(QResizeEvent *) override
    {
        for (QObject *child : children()) {
            if (auto *w = qobject_cast<QWidget *>(child))
                placeCard(w);
        }
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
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
    m_scrim->setGeometry(rect());
    static_cast<Scrim *>(m_scrim)->placeCard(card);
    m_scrim->raise();
    m_scrim->show();
    card->show();
}

void ConfirmationFrame::hideCard()
{
    if (!m_card)
        return;
    dropCard();
    m_scrim->hide();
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
