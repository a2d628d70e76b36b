/*
 * Edits one message with @-mentions: a panel lists people, a plain text field drives it, and a
 * frame adds the send button. Each edit goes through textEdited, which prunes and recolours the
 * mentions, and edits and caret moves both reach refreshChoices, which opens, refilters or closes
 * the list. The panel only displays choices and reports rows back by signal; m_choices and
 * m_choiceIndex in the field decide. Two flags keep programmatic changes quiet: m_selecting in the
 * field while a mention goes in, m_showing in the frame while the host's text is shown.
 */
#include "design/composer/TovelMessageComposer.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "platform/text/TextLength.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

namespace orvo {

namespace kc = kit_colors;

namespace {
constexpr int kPadding = 4;
// Row, gap and margin repeat the values mentionPanelGeometry sizes the panel with. Changing one
// set alone would cut rows off or leave blank space below them.
constexpr int kPanelRow = 30;
constexpr int kPanelGap = 2;
constexpr int kPanelMargin = 5;
} // namespace

// --- the mention panel ---

ComposerMentionPanel::ComposerMentionPanel(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("mention-panel"));
    // If a click gave the panel focus, the field's focusOutEvent would clear the choices before
    // the pressed row could be chosen.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events come only while a button is held, and hovering would not move
    // the highlight.
    setMouseTracking(true);
    hide();
}

void ComposerMentionPanel::setChoices(QList<MentionCandidate> choices, int highlighted)
{
    if (choices == m_choices && highlighted == m_highlighted)
        return;
    m_choices = std::move(choices);
    m_highlighted = highlighted;
    QStringList names;
    for (const MentionCandidate &c : m_choices)
        names.append(QStringLiteral("Mention ") + c.name);
    setAccessibleName(names.join(QStringLiteral(", ")));
    update();
}

QRect ComposerMentionPanel::rowRect(int row) const
{
    // Row 2 starts at y = 5 + 2 × 32 = 69.
    return {kPanelMargin, kPanelMargin + row * (kPanelRow + kPanelGap), width() - 2 * kPanelMargin, kPanelRow};
}

int ComposerMentionPanel::rowAt(const QPoint &point) const
{
    for (int row = 0; row < m_choices.size(); ++row)
        if (rowRect(row).contains(point))
            return row;
    // The margins and the 2-point gaps between rows belong to no row.
    return -1;
}

void ComposerMentionPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so the 1-wide outline falls inside the widget and is not
    // clipped.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(kc::strokeStrong().current(), 1));
    painter.setBrush(kc::surfaceRaised().current());
    painter.drawRoundedRect(card, 8, 8);
    painter.setFont(interFont(13));
    for (int row = 0; row < m_choices.size(); ++row) {
        const QRect r = rowRect(row);
        if (row == m_highlighted) {
            QColor wash = kc::green().current();
            wash.setAlphaF(0.12f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(wash);
            painter.drawRoundedRect(QRectF(r), 5, 5);
        }
        painter.setPen(kc::textPrimary().current());
        const QRect text = r.adjusted(10, 0, -10, 0);
        // Names are plain text: "&" shows as typed.
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(QLatin1Char('@') + m_choices.at(row).name, Qt::ElideRight,
                                                          text.width()));
    }
}

void ComposerMentionPanel::mousePressEvent(QMouseEvent *event)
{
    if (const int row = rowAt(event->position().toPoint()); row >= 0)
        emit chosen(row);
    // Accepted off the rows too, so a press on a margin does not pass on to the window below.
    event->accept();
}

void ComposerMentionPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (const int row = rowAt(event->position().toPoint()); row >= 0)
        emit hovered(row);
}

// --- the field ---

ComposerTextField::ComposerTextField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFont(interFont(13));
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The field grows to its cap; only past it does it scroll.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, kPadding, 0, kPadding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &size) {
                // The layout of a QPlainTextEdit gives its document height in lines, not pixels,
                // so the value goes through heightFor before it is compared with kMaxHeight.
                setVerticalScrollBarPolicy(heightFor(int(size.height())) > kMaxHeight ? Qt::ScrollBarAsNeeded
                                                                                       : Qt::ScrollBarAlwaysOff);
                updateGeometry();
            });
    connect(this, &QPlainTextEdit::textChanged, this, &ComposerTextField::textEdited);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &ComposerTextField::refreshChoices);
    // The marks hold the colour that was current when restyle ran, so a new appearance needs them
    // built again.
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] {
        if (!m_mentions.isEmpty())
            restyle();
    });
}

ComposerTextField::~ComposerTextField()
{
    // The panel is a child of the window, not of the field, so it would outlive the field. If the
    // window has already destroyed it, the QPointer is null and this does nothing.
    delete m_panel;
}

// The whole height of `lines` laid-out lines (wrapped ones included), unclamped.
int ComposerTextField::heightFor(int lines) const
{
    const int line = fontMetrics().lineSpacing();
    // An empty document still counts as one line. With a line spacing of 16, a document margin of
    // 4 and no frame, 3 lines take 48 + 8 + 8 = 64.
    return std::max(1, lines) * line + 2 * kPadding + 2 * int(document()->documentMargin()) + 2 * frameWidth();
}

QSize ComposerTextField::sizeHint() const
{
    const int lines = int(document()->documentLayout()->documentSize().height());
    return {QPlainTextEdit::sizeHint().width(), std::clamp(heightFor(lines), kMinHeight, kMaxHeight)};
}

QSize ComposerTextField::minimumSizeHint() const
{
    return {40, std::clamp(heightFor(1), kMinHeight, kMaxHeight)};
}

void ComposerTextField::setMentionCandidates(QList<MentionCandidate> candidates)
{
    if (candidates == m_candidates)
        return;
    m_candidates = std::move(candidates);
    // Only an open list is refiltered: new candidates do not open one until the next edit or caret
    // move.
    if (!m_choices.isEmpty())
        refreshChoices();
}

void ComposerTextField::setMentions(QList<MentionCandidate> mentions)
{
    // Mentions whose token is not in the current text are dropped here, so the text has to be set
    // first. The change is not signalled, as it comes from the host.
    QList<MentionCandidate> standing = mentionsStanding(mentions, toPlainText());
    if (standing == m_mentions)
        return;
    m_mentions = std::move(standing);
    restyle();
}

QString ComposerTextField::caretKey() const
{
    // Position and text together identify the place where a list was dismissed. The colon keeps
    // the two apart: caret 1 in "2a" gives "1:2a", caret 12 in "a" would give "12:a".
    return QString::number(textCursor().position()) + QLatin1Char(':') + toPlainText();
}

std::optional<MentionQuery> ComposerTextField::query() const
{
    const QTextCursor cursor = textCursor();
    return mentionQueryAt(toPlainText(), cursor.position(), cursor.hasSelection());
}

void ComposerTextField::refreshChoices()
{
    // insertMention changes text and caret before it has recorded the place as dismissed; a
    // refresh in between could open a list over the name being inserted.
    if (m_selecting)
        return;
    const std::optional<MentionQuery> open = query();
    // Composing in an input method, or a list dismissed at this very caret and text: closed.
    if (!open || m_dismissedAt == caretKey() || !textCursor().block().layout()->preeditAreaText().isEmpty()) {
        closeChoices(false);
        return;
    }
    // Leaves out the "@": start 3 and length 3 in "hi @Mi" give "Mi". A bare "@" gives an empty
    // string, which matches everyone.
    const QString typed = toPlainText().mid(open->start + 1, open->length - 1);
    // The highlight follows the person, not the row, while typing narrows the list. If that person
    // drops out, it returns to the first row.
    std::optional<QUuid> kept;
    if (m_choiceIndex >= 0 && m_choiceIndex < m_choices.size())
        kept = m_choices.at(m_choiceIndex).id;
    m_choices = mentionChoices(m_candidates, typed);
    m_choiceIndex = 0;
    for (int i = 0; kept && i < m_choices.size(); ++i)
        if (m_choices.at(i).id == *kept)
            m_choiceIndex = i;
    if (m_choices.isEmpty())
        closeChoices(false);
    else
        showChoices();
}

void ComposerTextField::closeChoices(bool remember)
{
    if (remember)
        m_dismissedAt = caretKey();
    m_choices.clear();
    m_choiceIndex = 0;
    if (m_panel)
        m_panel->hide();
}

void ComposerTextField::showChoices()
{
    QWidget *host = window();
    if (!host || m_choices.isEmpty() || !isVisible())
        return;
    if (!m_panel) {
        m_panel = new ComposerMentionPanel(host);
        connect(m_panel, &ComposerMentionPanel::chosen, this, &ComposerTextField::chooseChoice);
        connect(m_panel, &ComposerMentionPanel::hovered, this, [this](int row) {
            // The row comes from the panel, so it is checked against the field's own list.
            // Skipping the current row avoids showing the panel again for every small mouse move.
            if (row >= 0 && row < m_choices.size() && row != m_choiceIndex) {
                m_choiceIndex = row;
                showChoices();
            }
        });
    } else if (m_panel->parentWidget() != host) {
        // The field moved to another window (a thread taken into a popover).
        m_panel->setParent(host);
    }
    m_panel->setChoices(m_choices, m_choiceIndex);
    // Placed by the caret inside the window that holds the field.
    const QRect caret(viewport()->mapToGlobal(cursorRect().topLeft()), cursorRect().size());
    // The area is the window, not the screen, because the panel is a child of the window and would
    // be clipped at its edge. The geometry is worked out in global coordinates and mapped back
    // below.
    const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
    const QRect placed = mentionPanelGeometry(int(m_choices.size()), width(), caret, area);
    const QRect local(host->mapFromGlobal(placed.topLeft()), placed.size());
    if (m_panel->geometry() != local)
        m_panel->setGeometry(local);
    m_panel->raise();
    if (!m_panel->isVisible())
        m_panel->show();
}

void ComposerTextField::chooseChoice(int index)
{
    // A row can be reported after the list has changed, so both the index and the query are
    // checked again.
    if (index < 0 || index >= m_choices.size() || !query())
        return;
    insertMention(m_choices.at(index));
}

void ComposerTextField::insertMention(const MentionCandidate &person)
{
    QTextCursor cursor = textCursor();
    // Only a query that offers someone is replaced: the text after an earlier
    // mention ("@Mina Sato and ") stays as typed.
    const std::optional<MentionQuery> open = m_choices.isEmpty() ? std::nullopt : query();
    if (open) {
        cursor.setPosition(open->start);
        cursor.setPosition(open->start + open->length, QTextCursor::KeepAnchor);
    }
    // Held during the edit below: refreshChoices stays out, and textEdited neither forgets a
    // dismissed place nor reports mentions, which are signalled once at the end.
    m_selecting = true;
    closeChoices(false);
    // A mention chosen again moves to the end of the list.
    m_mentions.removeIf([&](const MentionCandidate &m) { return m.id == person.id; });
    m_mentions.append(person);
    cursor.insertText(QLatin1Char('@') + person.name + QLatin1Char(' '));
    // textCursor() handed out a copy, so the caret is set from it here.
    setTextCursor(cursor);
    m_selecting = false;
    // The "@" just inserted would open a query over the name: not at this caret.
    m_dismissedAt = caretKey();
    restyle();
    emit mentionsChanged();
    setFocus();
}

void ComposerTextField::textEdited()
{
    // A list closed at this text (Escape, a kept draft) opens again once the
    // text is edited, even back to the same text.
    if (!m_selecting)
        m_dismissedAt.reset();
    // Deleting or changing a letter inside "@Mina" removes the token, and the mention goes with
    // it. It does not return by itself when the name is typed again.
    const QList<MentionCandidate> standing = mentionsStanding(m_mentions, toPlainText());
    const bool changed = standing != m_mentions;
    m_mentions = standing;
    restyle();
    if (changed && !m_selecting)
        emit mentionsChanged();
    refreshChoices();
}

void ComposerTextField::restyle()
{
    // Mentions coloured on the plain text; the text itself keeps no format.
    QList<QTextEdit::ExtraSelection> marks;
    const QString text = toPlainText();
    for (const MentionCandidate &mention : m_mentions) {
        // One more than the name for the "@": "@Mina" covers 5 characters.
        const qsizetype tokenSize = mention.name.size() + 1;
        for (const qsizetype at : mentionTokenPlaces(mention.name, text)) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(document());
            mark.cursor.setPosition(int(at));
            mark.cursor.setPosition(int(at + tokenSize), QTextCursor::KeepAnchor);
            mark.format.setForeground(kc::green().current());
            marks.append(mark);
        }
    }
    // Extra selections lie outside the document, so setting them raises no textChanged. Formats
    // written into the document would count as edits and call textEdited again from within itself.
    setExtraSelections(marks);
}

void ComposerTextField::showText(const QString &text)
{
    setPlainText(text);
    // The caret has to be at its final place before the list is closed, since the remembered key
    // contains the position. Closing comes last because setting the text and moving the caret can
    // both open a list.
    moveCursor(QTextCursor::End);
    closeChoices(true);
}

bool ComposerTextField::event(QEvent *event)
{
    // Tab chooses from an open list before it could move the focus on.
    if (event->type() == QEvent::KeyPress && !m_choices.isEmpty()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            chooseChoice(m_choiceIndex);
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ComposerTextField::keyPressEvent(QKeyEvent *event)
{
    // Shift and the keypad flag do not make a shortcut: Enter on the keypad acts like Return. With
    // any other modifier the key goes to the base class, so Ctrl+Return does not submit.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool listOpen = !m_choices.isEmpty();
    if (mods != Qt::NoModifier) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::ShiftModifier) {
            closeChoices(true);
            textCursor().insertText(QStringLiteral("\n"));
        } else if (listOpen) {
            chooseChoice(m_choiceIndex);
        } else {
            emit submitted();
        }
        event->accept();
        return;
    case Qt::Key_Tab:
        if (listOpen) {
            chooseChoice(m_choiceIndex);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (listOpen) {
            // Remembered, so the list stays closed at this caret and text. With no list open,
            // Escape goes on to the base class.
            closeChoices(true);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (listOpen) {
            const int count = int(m_choices.size());
            // Wraps at both ends: with 3 rows, Up from row 0 gives (0 + 2) % 3 = 2 and Down from
            // row 2 gives 3 % 3 = 0. The count is above zero because the list is open.
            m_choiceIndex = (m_choiceIndex + (event->key() == Qt::Key_Down ? 1 : count - 1)) % count;
            showChoices();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ComposerTextField::focusOutEvent(QFocusEvent *event)
{
    closeChoices(true);
    QPlainTextEdit::focusOutEvent(event);
}

void ComposerTextField::hideEvent(QHideEvent *event)
{
    // Unlike losing focus, hiding does not record the place as dismissed, so this step alone does
    // not keep the list from opening there again.
    m_choices.clear();
    m_choiceIndex = 0;
    if (m_panel)
        m_panel->hide();
    QPlainTextEdit::hideEvent(event);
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
    // Only the field stretches. Bottom alignment keeps the button and the accessories level with
    // its last line as it grows.
    m_row->addWidget(m_field, 1, Qt::AlignBottom);
    m_send = new QToolButton(this);
    m_send->setAutoRaise(true);
    m_send->setFixedSize(28, 28);
    m_send->setIconSize(QSize(15, 15));
    m_send->setIcon(tintedSymbolIcon(QStringLiteral("paperplane"), kc::textPrimary()));
    m_send->setToolTip(sendLabel);
    m_send->setAccessibleName(sendLabel);
    m_sendLabel = sendLabel;
    m_row->addWidget(m_send, 0, Qt::AlignBottom);

    // The field connected its own handler in its constructor, so that one runs first and the
    // mentions already match the text when the host is told. An edit that breaks a mention reaches
    // the host twice, once from each of these two connections.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        // Runs for the host's text as well, since that can also change whether sending is
        // possible.
        refreshSend();
        if (!m_showing)
            emit textEdited(m_field->toPlainText());
    });
    // A chosen mention is an edit of its own: the host reads the field's mentions.
    connect(m_field, &ComposerTextField::mentionsChanged, this, [this] {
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
    // Setting equal text again would move the caret to the end and clear the undo history, which
    // matters when a host hands back each text it was told of.
    if (m_field->toPlainText() == text)
        return;
    // The field's signals arrive before showText returns, so the flag covers exactly the changes
    // made by this call.
    m_showing = true;
    m_field->showText(text);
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
    // Trimming serves only the test for blanks; the limit counts the text as typed. 1999 letters
    // and two trailing spaces make 2001 and are refused.
    return !typed.trimmed().isEmpty() && graphemeCount(typed) <= kMaxCharacters;
}

void TovelMessageComposer::sendIfPossible()
{
    // Return in the field comes here without passing through the button, so its disabled state
    // alone would not stop a send.
    if (canSend())
        emit sendRequested();
}

void TovelMessageComposer::addAccessory(QWidget *accessory)
{
    // The send button is always the last item, so this index puts the accessory just before it,
    // and several keep the order in which they were added.
    m_row->insertWidget(m_row->count() - 1, accessory, 0, Qt::AlignBottom);
}

bool TovelMessageComposer::event(QEvent *event)
{
    // Clearing the composer's tooltip brings the send label back. The button receives its own
    // change event, so this does not call itself.
    if (event->type() == QEvent::ToolTipChange)
        m_send->setToolTip(toolTip().isEmpty() ? m_sendLabel : toolTip());
    return QWidget::event(event);
}

void TovelMessageComposer::refreshSend()
{
    m_send->setEnabled(canSend());
}

} // namespace orvo
