#include "design/controls/EditorialFieldBox.h"

#include "design/surfaces/FocusRing.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace orvo {

namespace {

constexpr int kEditorialBoxInset = 10;

// An inner field draws no box of its own: no frame, and a clear fill so the
// box's fill shows through.
void editorialBoxUnframe(QWidget *widget, QObject *box)
{
    auto clearBase = [](QWidget *w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(p);
    };
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        edit->setFrame(false);
        clearBase(edit);
        markFocusShownByHost(edit);
        edit->installEventFilter(box);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
        text->setFrameShape(QFrame::NoFrame);
        clearBase(text);
        markFocusShownByHost(text);
        text->installEventFilter(box);
    }
}

} // namespace

EditorialFieldBox::EditorialFieldBox(QWidget *parent)
    : QWidget(parent)
{
    setFont(interFont(13));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(kEditorialBoxInset, kEditorialBoxInset, kEditorialBoxInset, kEditorialBoxInset);
    m_row->setSpacing(8);
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, qOverload<>(&QWidget::update));
}

void EditorialFieldBox::addWidget(QWidget *widget, int stretch)
{
    editorialBoxUnframe(widget, this);
    // The box draws the field's ring round its buttons too: the field hands
    // its focus as the box's, so the ring is looked for where it is drawn.
    if (!focusProxy() && (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget)))
        setFocusProxy(widget);
    m_row->addWidget(widget, stretch);
}

bool EditorialFieldBox::eventFilter(QObject *watched, QEvent *event)
{
    // The box's outline shows the focus of the field inside it.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    // The style keeps a framed field's text clear of its outline; here the
    // box's inset does that, so the margins go once the style has polished.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            edit->setTextMargins(0, 0, 0, 0);
    }
    return QWidget::eventFilter(watched, event);
}

void EditorialFieldBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is centred on the box's edge, half a point inside the widget.
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
    p.fillPath(shape, palette::surfaceInset());
    if (fieldFocused()) {
        p.setPen(QPen(palette::focusRing(), 2));
        p.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5.5));
    } else {
        p.setPen(QPen(palette::border(), 1));
        p.drawPath(shape);
    }
}

bool EditorialFieldBox::fieldFocused() const
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && isAncestorOf(focused) && focused->isEnabled()
           && (qobject_cast<const QLineEdit *>(focused) || qobject_cast<const QPlainTextEdit *>(focused));
}

} // namespace orvo
