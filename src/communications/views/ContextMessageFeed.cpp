#include "communications/views/ContextMessageFeed.h"

#include "communications/views/ContextFeedCanvas.h"
#include "communications/views/ContextFeedPosition.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/PaintedItemsAccessible.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "design/time/RecordDate.h"
#include "platform/json/UuidText.h"
#include "platform/text/TextLength.h"

#include <QAccessible>
#include <QEvent>
#include <QGridLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

namespace {

QToolButton *iconControl(const QString &symbol, const QString &label, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(tintedSymbolIcon(symbol, kc::textSecondary()));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(24, 24);
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

ContextMessageFeed::ContextMessageFeed(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);

    // The editor of the row being edited: the text, "Editing", Cancel, Save.
    m_editorForm = new QWidget(this);
    auto *form = new QVBoxLayout(m_editorForm);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(5);
    m_editor = new ComposerTextField(m_editorForm);
    m_editor->setObjectName(QStringLiteral("message-editor"));
    m_editor->setPlaceholderText(QStringLiteral("Edit message…"));
    // Read by its prompt, as the composer's field is.
    m_editor->setAccessibleName(m_editor->placeholderText());
    form->addWidget(m_editor);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(themedLabel(QStringLiteral("Editing"), monoFont(9), kc::textSecondary(), m_editorForm));
    buttons->addStretch(1);
    m_cancel = new OrvoCompactButton(QStringLiteral("Cancel"), OrvoCompactButton::Kind::secondary, m_editorForm);
    m_save = new OrvoCompactButton(QStringLiteral("Save"), OrvoCompactButton::Kind::secondary, m_editorForm);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    form->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, &ContextMessageFeed::editCancelled);
    connect(m_save, &QAbstractButton::clicked, this, &ContextMessageFeed::editSaved);
    connect(m_editor, &ComposerTextField::submitted, this, [this] {
        if (m_save->isEnabled())
            emit editSaved();
    });
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_editor->toPlainText();
        const QString trimmed = text.trimmed();
        m_editValid = !trimmed.isEmpty() && graphemeCount(text) <= TovelMessageComposer::kMaxCharacters;
        m_save->setEnabled(m_editValid && m_editWritable);
        if (!m_editor->property("orvo-showing").toBool())
            emit editTextEdited(text);
    });
    // A mention chosen in the editor is an edit of its own.
    connect(m_editor, &ComposerTextField::mentionsChanged, this, [this] {
        if (!m_editor->property("orvo-showing").toBool())
            emit editTextEdited(m_editor->toPlainText());
    });

    installFeedAccessibility();
    m_canvas = new ContextFeedCanvas(this);
    setWidget(m_canvas);
    m_editorForm->setParent(m_canvas);
    m_editorForm->hide();

    // The controls strip: react, reply, edit, remove, over the row in question.
    m_strip = new QWidget(m_canvas);
    m_strip->setObjectName(QStringLiteral("message-controls"));
    auto *strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(2);
    m_react = iconControl(QStringLiteral("face.smiling"), QStringLiteral("React to message"), m_strip);
    m_reply = iconControl(QStringLiteral("arrowshape.turn.up.left"), QStringLiteral("Reply to message"), m_strip);
    m_edit = iconControl(QStringLiteral("square.and.pencil"), QStringLiteral("Edit message"), m_strip);
    m_remove = iconControl(QStringLiteral("trash"), QStringLiteral("Remove message"), m_strip);
    for (QToolButton *b : {m_react, m_reply, m_edit, m_remove}) {
        strip->addWidget(b);
        b->installEventFilter(this);
    }
    auto *replyMenu = new QMenu(m_reply);
    replyMenu->addAction(QStringLiteral("Reply here"), this, [this] {
        if (m_stripRow >= 0)
            emit replyRequested(m_canvas->content.rows.at(m_stripRow).message);
    });
    replyMenu->addAction(QStringLiteral("Reply privately"), this, [this] {
        if (m_stripRow >= 0)
            emit privateReplyRequested(m_canvas->content.rows.at(m_stripRow).message);
    });
    m_reply->setProperty("orvo-reply-menu", QVariant::fromValue<QObject *>(replyMenu));
    connect(m_react, &QToolButton::clicked, this, [this] {
        if (m_picker)
            m_picker->close();
        else
            openPicker();
    });
    connect(m_reply, &QToolButton::clicked, this, [this] {
        if (m_stripRow >= 0 && !m_reply->menu())
            emit replyRequested(m_canvas->content.rows.at(m_stripRow).message);
    });
    connect(m_edit, &QToolButton::clicked, this, [this] {
        if (m_stripRow >= 0)
            emit editRequested(m_canvas->content.rows.at(m_stripRow).message);
    });
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (m_stripRow >= 0)
            emit removeRequested(m_canvas->content.rows.at(m_stripRow).message);
    });
    m_strip->hide();

    m_viewport = new ContextFeedViewport(
        verticalScrollBar(), [this] { return viewport()->height(); }, [this] { return m_canvas->total; }, this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ContextMessageFeed::scheduleReachedCheck);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &ContextMessageFeed::scheduleReachedCheck);
}

ContextMessageFeed::~ContextMessageFeed() = default;

void ContextMessageFeed::setContent(ContextFeedContent next, const ContextFeedAnchor &anchor)
{
    const auto editingId = [](const ContextFeedContent &c) -> std::optional<QUuid> {
        for (const ContextMessageRowValue &row : c.rows)
            if (row.editing)
                return row.message.id;
        return std::nullopt;
    };
    const std::optional<QUuid> wasEditing = editingId(m_canvas->content);
    const std::optional<QUuid> nowEditing = editingId(next);
    if (next.readScope != m_canvas->content.readScope)
        m_reported.clear();
    m_canvas->setContent(std::move(next));
    placeControls();
    const int height = contentHeight();
    emit contentHeightChanged(height);
    m_viewport->update(anchor, [this](const QUuid &id) { scrollToMessage(id); });
    if (nowEditing && nowEditing != wasEditing) {
        m_editor->setFocus(Qt::OtherFocusReason);
    } else if (!nowEditing && wasEditing) {
        for (int i = 0; i < rowCount(); ++i)
            if (m_canvas->content.rows.at(i).message.id == *wasEditing) {
                hoverRow(i);
                if (m_edit->isVisible())
                    m_edit->setFocus(Qt::OtherFocusReason);
            }
    }
    scheduleReachedCheck();
}

const ContextFeedContent &ContextMessageFeed::content() const noexcept
{
    return m_canvas->content;
}

void ContextMessageFeed::setEditText(const QString &text)
{
    if (m_editor->toPlainText() == text)
        return;
    m_editor->setProperty("orvo-showing", true);
    m_editor->setPlainText(text);
    m_editor->moveCursor(QTextCursor::End);
    m_editor->setProperty("orvo-showing", false);
}

int ContextMessageFeed::contentHeight() const
{
    return m_canvas->total;
}

int ContextMessageFeed::rowCount() const
{
    return m_canvas->entryCount();
}

QRect ContextMessageFeed::rowRect(int index) const
{
    return m_canvas->rowRect(index);
}

int ContextMessageFeed::layouts() const
{
    return m_canvas->layouts;
}

const QList<int> &ContextMessageFeed::paintedRows() const
{
    return m_canvas->painted;
}

std::optional<int> ContextMessageFeed::hoveredRow() const
{
    return m_canvas->hovered;
}

void ContextMessageFeed::hoverRow(std::optional<int> index)
{
    if (m_canvas->hovered == index)
        return;
    m_canvas->hovered = index;
    placeControls();
}

void ContextMessageFeed::showRow(int index)
{
    if (index < 0 || index >= rowCount())
        return;
    hoverRow(index);
    const QRect rect = rowRect(index);
    ensureVisible(0, rect.center().y(), 0, rect.height() / 2 + 4);
    announcePaintedItemFocus(m_canvas, index);
}

void ContextMessageFeed::stepRow(int delta)
{
    if (rowCount() == 0)
        return;
    const int from = m_canvas->hovered.value_or(delta < 0 ? rowCount() : -1);
    showRow(std::clamp(from + delta, 0, rowCount() - 1));
}

QToolButton *ContextMessageFeed::control(Control control) const
{
    switch (control) {
    case Control::reaction:
        return m_react;
    case Control::reply:
        return m_reply;
    case Control::edit:
        return m_edit;
    case Control::remove:
        return m_remove;
    }
    return nullptr;
}

ComposerTextField *ContextMessageFeed::editor() const
{
    return m_editor;
}

OrvoCompactButton *ContextMessageFeed::saveButton() const
{
    return m_save;
}

OrvoCompactButton *ContextMessageFeed::cancelButton() const
{
    return m_cancel;
}

bool ContextMessageFeed::sendingShown() const
{
    return m_canvas->sendingShown;
}

QWidget *ContextMessageFeed::reactionPicker() const
{
    return m_picker;
}

QRect ContextMessageFeed::quoteRect(int index) const
{
    const QRect quote = m_canvas->geometry.at(size_t(index))->quote;
    return quote.isEmpty() ? QRect() : quote.translated(rowRect(index).topLeft());
}

QList<QRect> ContextMessageFeed::chipRects(int index) const
{
    QList<QRect> chips = m_canvas->geometry.at(size_t(index))->chips;
    for (QRect &chip : chips)
        chip.translate(rowRect(index).topLeft());
    return chips;
}

ContextFeedViewport &ContextMessageFeed::scrollKeeper() const
{
    return *m_viewport;
}

void ContextMessageFeed::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_canvas->width != viewport()->width()) {
        m_canvas->relayout();
        placeControls();
        emit contentHeightChanged(contentHeight());
    }
    m_viewport->schedulePlacement();
    scheduleReachedCheck();
}

bool ContextMessageFeed::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        auto *button = qobject_cast<QToolButton *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Space run the focused control once, and go no further:
        // no shortcut and no other handler sees them.
        if (button && !button->menu() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            event->accept();
            if (type == QEvent::ShortcutOverride)
                return false; // accepted: delivered to the control as a key press
            if (type == QEvent::KeyPress && button->isEnabled())
                button->click();
            return true;
        }
    }
    if (watched == window() && event->type() == QEvent::WindowActivate)
        scheduleReachedCheck();
    if ((event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) && qobject_cast<QToolButton *>(watched))
        QMetaObject::invokeMethod(this, [this] { placeControls(); }, Qt::QueuedConnection);
    return QScrollArea::eventFilter(watched, event);
}

void ContextMessageFeed::placeControls()
{
    // The strip sits on the row under the pointer, else the one whose control
    // has the focus or whose picker is open, else the one being edited.
    std::optional<int> row = m_canvas->hovered;
    const bool held = m_strip->isVisible() && (m_strip->isAncestorOf(QApplication::focusWidget()) || m_picker);
    if (!row && held && m_stripRow >= 0 && m_stripRow < rowCount())
        row = m_stripRow;
    if (!row)
        for (int i = 0; i < rowCount(); ++i)
            if (m_canvas->content.rows.at(i).editing)
                row = i;
    const int previous = m_stripRow;
    if (!row || *row >= rowCount()) {
        m_stripRow = -1;
        m_strip->hide();
    } else {
        m_stripRow = *row;
        const ContextMessageRowValue &value = m_canvas->content.rows.at(*row);
        const ContextMessage &m = value.message;
        const bool live = !m.removedAt;
        const bool own = m.actorId && *m.actorId == value.actor;
        m_react->setVisible(live && m.reactions.has_value());
        m_reply->setVisible(live);
        m_edit->setVisible(live && own && !value.editing);
        m_remove->setVisible(live && own && !value.editing);
        auto *menu = qobject_cast<QMenu *>(m_reply->property("orvo-reply-menu").value<QObject *>());
        m_reply->setMenu(value.canPrivateReply ? menu : nullptr);
        m_reply->setPopupMode(value.canPrivateReply ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
        m_strip->setEnabled(value.canWrite);
        // A control that is off says why.
        const std::optional<QString> &refusal = m_canvas->content.refusal;
        for (QToolButton *b : {m_react, m_reply, m_edit, m_remove})
            b->setToolTip(!value.canWrite && refusal ? *refusal : b->accessibleName());
        m_strip->adjustSize();
        const QRect rect = rowRect(*row);
        const int p = m_canvas->content.cardPadding;
        m_strip->move(rect.right() + 1 - p - m_strip->width(), rect.top() + p);
        const bool any = m_react->isVisibleTo(m_strip) || m_reply->isVisibleTo(m_strip);
        m_strip->setVisible(any);
        m_strip->raise();
    }
    // The editor form in the row being edited.
    std::optional<int> editing;
    for (int i = 0; i < rowCount(); ++i)
        if (m_canvas->content.rows.at(i).editing)
            editing = i;
    if (editing) {
        const QRect form = m_canvas->geometry.at(size_t(*editing))->editor.translated(rowRect(*editing).topLeft());
        m_editorForm->setGeometry(form);
        // Read-only rather than disabled while it may not be saved: the
        // focus stays in the editor through another change going out.
        const bool writable = m_canvas->content.rows.at(*editing).canWrite;
        m_editWritable = writable;
        m_editor->setReadOnly(!writable);
        m_cancel->setEnabled(writable);
        m_save->setEnabled(m_editValid && writable);
        const QString why = !writable && m_canvas->content.refusal ? *m_canvas->content.refusal : QString();
        m_save->setToolTip(why);
        m_cancel->setToolTip(why);
        m_editorForm->show();
    } else {
        m_editorForm->hide();
    }
    if (previous != m_stripRow) {
        if (previous >= 0 && previous < rowCount())
            m_canvas->update(rowRect(previous));
        if (m_stripRow >= 0)
            m_canvas->update(rowRect(m_stripRow));
    }
}

void ContextMessageFeed::openPicker()
{
    if (m_stripRow < 0)
        return;
    const ContextMessage message = m_canvas->content.rows.at(m_stripRow).message;
    auto *picker = new QFrame(this, Qt::Popup);
    picker->setObjectName(QStringLiteral("reaction-picker"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    auto *grid = new QGridLayout(picker);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(6);
    grid->setHorizontalSpacing(0);
    const QStringList &choices = contextReactionChoices();
    for (int i = 0; i < choices.size(); ++i) {
        auto *choice = new QToolButton(picker);
        choice->setAutoRaise(true);
        choice->setText(choices.at(i));
        choice->setFont(interFont(19));
        choice->setFixedSize(30, 30);
        choice->setToolTip(QStringLiteral("React with ") + choices.at(i));
        choice->setAccessibleName(QStringLiteral("React with ") + choices.at(i));
        connect(choice, &QToolButton::clicked, this, [this, picker, message, emoji = choices.at(i)] {
            // The picker closes before the reaction leaves.
            picker->close();
            emit reacted(message, emoji);
        });
        grid->addWidget(choice, i / 5, i % 5);
    }
    m_picker = picker;
    connect(picker, &QObject::destroyed, this, [this] { placeControls(); });
    picker->adjustSize();
    picker->move(m_react->mapToGlobal(QPoint(0, m_react->height())));
    picker->show();
}

void ContextMessageFeed::scrollToMessage(const QUuid &id)
{
    for (int i = 0; i < rowCount(); ++i)
        if (m_canvas->content.rows.at(i).message.id == id) {
            const QRect rect = rowRect(i);
            verticalScrollBar()->setValue(rect.center().y() - viewport()->height() / 2);
            return;
        }
}

void ContextMessageFeed::scheduleReachedCheck()
{
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    if (window() != this)
        window()->installEventFilter(this);
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkScheduled = false;
            checkReached();
        },
        Qt::QueuedConnection);
}

void ContextMessageFeed::checkReached()
{
    // Seen only while the application and the feed's window are in front.
    if (!isVisible() || !window()->isActiveWindow() || window()->isMinimized()
        || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    const int top = verticalScrollBar()->value();
    const QRect shown(0, top, viewport()->width(), viewport()->height());
    for (int i = m_canvas->firstFrom(top); i < rowCount() && m_canvas->tops.at(size_t(i)) <= shown.bottom(); ++i) {
        const QRect row = rowRect(i);
        const QRect visible = row.intersected(shown);
        if (row.height() <= 0 || visible.width() <= 0 || visible.height() < std::min(row.height() / 2, 16))
            continue;
        const ContextMessage &m = m_canvas->content.rows.at(i).message;
        const QString identity = m_canvas->content.readScope + QLatin1Char(':') + uuidText(m.id);
        if (m_reported.contains(identity))
            continue;
        m_reported.insert(identity);
        emit reached(m.sequence);
    }
}

} // namespace orvo
