/*
 * Builds, paints and measures the question card from a fixed set of texts. The constructor lays
 * out title, optional message and buttons in a column, and decides there, once, whether cancel and
 * confirm share a row. Button clicks and a plain Escape leave as signals; the card neither hides
 * nor deletes itself, so whoever shows it must take it away. Colours are set at construction and
 * again on each theme change.
 */
#include "design/confirm/OrvoConfirmationCard.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace orvo {

namespace {

// The layout's height at a width; without wrapping text it has no
// height-for-width of its own.
int cardHeight(const QWidget *widget, int width)
{
    const QLayout *layout = widget->layout();
    // A wrapped message makes the height depend on the width, so the plain size hint would not do
    // for a card of fixed width.
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

constexpr int cardPadding = 24;
constexpr int cardItemSpacing = 24;
constexpr int actionSpacing = 12;
constexpr int cardRowSpacing = 8; // the default spacing of a row of buttons
constexpr qreal cardCornerRadius = 11;

DeskButtonChrome *makeConfirmButton(const QString &label, bool destructive)
{
    if (destructive)
        return new OrvoDestructiveButton(OrvoConfirmationCard::buttonText(label));
    return new OrvoPrimaryButton(OrvoConfirmationCard::buttonText(label));
}

// Return must never press a card button.
void keepOffReturn(QAbstractButton *button)
{
    // Set by name because QAbstractButton has no setter for either; on a button class that
    // declares no such property, Qt just stores the value as a dynamic one.
    button->setProperty("autoDefault", false);
    button->setProperty("default", false);
}

void setCardTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Marks a widget as a card for the accessibility factory, which is handed plain objects of every
// kind.
constexpr char kCardProperty[] = "orvoConfirmationCard";

// A question is a dialog to a screen reader, read by its title: over the
// window or in a sheet of its own, it says what it asks.
class CardAccessible final : public QAccessibleWidget
{
public:
    explicit CardAccessible(QWidget *card) : QAccessibleWidget(card, QAccessible::Dialog) {}
};

// Qt asks this factory about other objects too, so it must return null for anything unmarked and
// leave those to the other factories. The widget check comes first because it makes the cast below
// valid.
QAccessibleInterface *cardFactory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(kCardProperty).toBool())
        return new CardAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

OrvoConfirmationCard::OrvoConfirmationCard(const Texts &texts, QWidget *parent)
    : QWidget(parent), m_texts(texts)
{
    // The static's initialiser runs once per process, so the factory is installed a single time
    // however many cards are built.
    static const bool readsAsDialog = [] {
        QAccessible::installFactory(cardFactory);
        return true;
    }();
    Q_UNUSED(readsAsDialog);
    // Set ahead of the accessible name: changing the name can make Qt create and cache this
    // widget's interface, and the factory would not yet know it as a card.
    setProperty(kCardProperty, true);
    setFixedWidth(cardWidth);
    setAccessibleName(texts.title);
    setAccessibleDescription(texts.message);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(cardItemSpacing);

    m_title = new QLabel(texts.title.toUpper(), this);
    // Plain text keeps any markup in a caller's title or message as literal characters; a label
    // would otherwise guess the format.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(withTracking(monoFont(11, FontWeight::Bold), 0.5));
    column->addWidget(m_title);

    if (!texts.message.isEmpty()) {
        m_message = new QLabel(texts.message, this);
        m_message->setTextFormat(Qt::PlainText);
        m_message->setWordWrap(true);
        m_message->setFont(interFont(13));
        column->addWidget(m_message);
    }

    // Created even when the cancel text is empty, so m_cancel is never null after construction;
    // the button is then hidden instead.
    m_cancel = new OrvoSecondaryButton(buttonText(texts.cancel), this);
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    m_confirm = makeConfirmButton(texts.confirm, texts.destructive);
    m_confirm->setParent(this);
    keepOffReturn(m_cancel);
    keepOffReturn(m_confirm);
    connect(m_cancel, &QAbstractButton::clicked, this, &OrvoConfirmationCard::dismissTriggered);
    connect(m_confirm, &QAbstractButton::clicked, this, &OrvoConfirmationCard::confirmTriggered);

    // A notice without a choice has no cancel button: its one button answers.
    m_cancel->setVisible(!texts.cancel.isEmpty());
    // Side by side at the right edge when both fit the card's inner width,
    // otherwise cancel above confirm, right-aligned.
    const int innerWidth = cardWidth - 2 * cardPadding;
    // The inner width is 420 - 2 * 24 = 372. Buttons 180 and 184 wide need 180 + 8 + 184 = 372 and
    // stay in a row; at 180 and 185 the sum is 373 and they stack. An empty cancel text is ruled
    // out first, since the hidden button still has a size hint that would count.
    m_stacked = !texts.cancel.isEmpty()
                && m_cancel->sizeHint().width() + cardRowSpacing + m_confirm->sizeHint().width() > innerWidth;

    auto *actions = new QVBoxLayout;
    actions->setSpacing(actionSpacing);
    if (m_stacked) {
        actions->addWidget(m_cancel, 0, Qt::AlignRight);
        actions->addWidget(m_confirm, 0, Qt::AlignRight);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(cardRowSpacing);
        row->addStretch(1);
        row->addWidget(m_cancel);
        row->addWidget(m_confirm);
        actions->addLayout(row);
    }
    if (texts.secondary) {
        auto *secondary = new OrvoDestructiveButton(buttonText(*texts.secondary), this);
        keepOffReturn(secondary);
        m_secondary = secondary;
        connect(m_secondary, &QAbstractButton::clicked, this, &OrvoConfirmationCard::secondaryTriggered);
        actions->addWidget(m_secondary, 0, Qt::AlignRight);
    }
    column->addLayout(actions);

    // Passing this as the context ends the connection with the card, so the shared manager, which
    // outlives it, never calls into a deleted one.
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { applyTheme(); });
    applyTheme();
}

OrvoConfirmationCard::~OrvoConfirmationCard() = default;

QString OrvoConfirmationCard::buttonText(const QString &label)
{
    return QStringLiteral("[ ") + label.toUpper() + QStringLiteral(" ]");
}

QSize OrvoConfirmationCard::sizeHint() const
{
    return {cardWidth, cardHeight(this, cardWidth)};
}

QSize OrvoConfirmationCard::minimumSizeHint() const
{
    // Same as the hint, so a layout that honours minimum sizes does not squeeze the text or
    // buttons.
    return sizeHint();
}


void OrvoConfirmationCard::applyTheme()
{
    setCardTextColor(m_title, palette::textSecondary());
    if (m_message)
        setCardTextColor(m_message, palette::textPrimary());
    update();
}

void OrvoConfirmationCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The one-pixel pen is centred on the path, so the half-pixel inset keeps the whole border
    // inside the widget: at width 420 the left stroke covers 0 to 1 and the right one 419 to 420.
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardCornerRadius);
    painter.fillPath(shape, palette::canvas());
    painter.setPen(QPen(palette::border(), 1));
    painter.drawPath(shape);
}

void OrvoConfirmationCard::keyPressEvent(QKeyEvent *event)
{
    // Escape (the exit command and the cancel button's key) dismisses.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting stops the key here; an ignored key event would travel on to the parent widget.
        event->accept();
        emit dismissTriggered();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OrvoConfirmationCard::showEvent(QShowEvent *event)
{
    // The focus choice below asks isHidden, which reflects the constructor's own setVisible call,
    // not whether the ancestors are on screen yet.
    QWidget::showEvent(event);
    (m_cancel->isHidden() ? m_confirm : m_cancel)->setFocus(Qt::OtherFocusReason);
}

} // namespace orvo
