#include "design/composer/TovelMessageComposer.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/theme/Fonts.h"
#include "platform/text/TextLength.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

namespace orvo {

namespace kc = kit_colors;

namespace {
constexpr int kMinLines = 1;
constexpr int kMaxLines = 5;
constexpr int kPadding = 4;
} // namespace

ComposerTextField::ComposerTextField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFont(interFont(13));
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The field grows to five lines; only past them does it scroll.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, kPadding, 0, kPadding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &size) {
                setVerticalScrollBarPolicy(size.height() > kMaxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
                updateGeometry();
            });
}

int ComposerTextField::heightFor(int lines) const
{
    const int line = fontMetrics().lineSpacing();
    return lines * line + 2 * kPadding + 2 * int(document()->documentMargin()) + 2 * frameWidth();
}

QSize ComposerTextField::sizeHint() const
{
    // The document's laid-out lines (wrapped ones included), between one and five.
    const int lines = std::clamp(int(document()->documentLayout()->documentSize().height()), kMinLines, kMaxLines);
    return {QPlainTextEdit::sizeHint().width(), heightFor(lines)};
}

QSize ComposerTextField::minimumSizeHint() const
{
    return {40, heightFor(kMinLines)};
}

void ComposerTextField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        emit submitted();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

TovelMessageComposer::TovelMessageComposer(QString placeholder, QString sendLabel, QWidget *parent)
    : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    m_field = new ComposerTextField(this);
    m_field->setPlaceholderText(placeholder);
    m_field->setAccessibleName(placeholder);
    m_row->addWidget(m_field, 1, Qt::AlignBottom);
    m_send = new QToolButton(this);
    m_send->setAutoRaise(true);
    m_send->setFixedSize(28, 28);
    m_send->setIconSize(QSize(15, 15));
    m_send->setIcon(tintedSymbolIcon(QStringLiteral("paperplane"), kc::textPrimary()));
    m_send->setToolTip(sendLabel);
    m_send->setAccessibleName(sendLabel);
    m_row->addWidget(m_send, 0, Qt::AlignBottom);

    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        refreshSend();
        if (!m_showing)
            emit textEdited(m_field->toPlainText());
    });
    connect(m_field, &ComposerTextField::submitted, this, &TovelMessageComposer::sendIfPossible);
    connect(m_send, &QToolButton::clicked, this, &TovelMessageComposer::sendIfPossible);
    refreshSend();
}

QString TovelMessageComposer::text() const
{
    return m_field->toPlainText();
}

void TovelMessageComposer::setText(const QString &text)
{
    if (m_field->toPlainText() == text)
        return;
    m_showing = true;
    m_field->setPlainText(text);
    m_field->moveCursor(QTextCursor::End);
    m_showing = false;
}

void TovelMessageComposer::setComposerDisabled(bool disabled)
{
    m_disabled = disabled;
    // Read-only rather than disabled, so the text stays selectable and the
    // focus is not thrown out of the composer while a send is out.
    m_field->setReadOnly(disabled);
    refreshSend();
}

bool TovelMessageComposer::canSend() const
{
    if (m_disabled)
        return false;
    const QString typed = m_field->toPlainText();
    return !typed.trimmed().isEmpty() && graphemeCount(typed) <= kMaxCharacters;
}

void TovelMessageComposer::sendIfPossible()
{
    if (canSend())
        emit sendRequested();
}

void TovelMessageComposer::addAccessory(QWidget *accessory)
{
    m_row->insertWidget(m_row->count() - 1, accessory, 0, Qt::AlignBottom);
}

void TovelMessageComposer::refreshSend()
{
    m_send->setEnabled(canSend());
}

} // namespace orvo
