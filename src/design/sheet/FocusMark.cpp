#include "design/sheet/FocusMark.h"

#include <QAccessible>
#include <QLineEdit>
#include <QWidget>

namespace orvo {

FocusMark::~FocusMark()
{
    QObject::disconnect(m_follow);
    QObject::disconnect(m_followText);
}

void FocusMark::note(QWidget *widget)
{
    if (!widget) {
        clear();
        return;
    }
    // The keys coming back to the control noted (the same one, or one built
    // anew in place of one gone) before any other took them: a window given
    // the activation hands them to its focus field, whose text may have been
    // put in from outside meanwhile (read from its start). The caret the
    // operator left is theirs, not that one.
    const bool builtAnew = m_widget != widget && (!m_widget || !m_widget->isVisible())
                           && m_class == widget->metaObject()->className() && m_objectName == widget->objectName()
                           && m_name == accessibleNameOf(*widget);
    const std::optional<Caret> left = (widget == m_widget || builtAnew) ? m_caret : std::nullopt;
    QObject::disconnect(m_follow);
    QObject::disconnect(m_followText);
    m_caret.reset();
    m_widget = widget;
    m_class = QByteArray(widget->metaObject()->className());
    m_objectName = widget->objectName();
    m_name = accessibleNameOf(*widget);
    if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        // Followed only while the operator is in it: a text put in from
        // outside once the keys went (a closed gate, a cover) is no move of theirs.
        const auto follow = [this, line] {
            if (line->hasFocus())
                m_caret = Caret{line->text(), line->cursorPosition(), line->selectionStart(), line->selectionLength()};
        };
        m_caret = Caret{line->text(), line->cursorPosition(), line->selectionStart(), line->selectionLength()};
        if (left && left->text == line->text()) {
            m_caret = left;
            restoreCaret(*line);
        }
        m_follow = QObject::connect(line, &QLineEdit::cursorPositionChanged, line, follow);
        m_followText = QObject::connect(line, &QLineEdit::selectionChanged, line, follow);
    }
}

void FocusMark::restoreCaret(QWidget &back) const
{
    auto *line = qobject_cast<QLineEdit *>(&back);
    if (!m_caret || !line || line->text() != m_caret->text)
        return;
    if (m_caret->selectionStart >= 0 && m_caret->selectionLength > 0) {
        // The cursor at the selection's start selects backwards.
        if (m_caret->cursor == m_caret->selectionStart)
            line->setSelection(m_caret->selectionStart + m_caret->selectionLength, -m_caret->selectionLength);
        else
            line->setSelection(m_caret->selectionStart, m_caret->selectionLength);
        return;
    }
    line->setCursorPosition(m_caret->cursor);
}

void FocusMark::clear()
{
    QObject::disconnect(m_follow);
    QObject::disconnect(m_followText);
    m_caret.reset();
    m_widget = nullptr;
    m_class.clear();
    m_objectName.clear();
    m_name.clear();
}

QWidget *FocusMark::find(const QWidget &root, const std::function<bool(const QWidget &)> &accept) const
{
    // While the noted widget lives it is the control: one still on its way
    // out (hidden, or off) is waited for, not passed over for a look-alike a
    // page may build again.
    if (m_widget)
        return canTakeFocus(*m_widget) ? m_widget.data() : nullptr;
    return findBuiltAnew(root, accept);
}

QWidget *FocusMark::findBuiltAnew(const QWidget &root, const std::function<bool(const QWidget &)> &accept) const
{
    // Nothing names a control built anew: no guess among look-alikes.
    if (m_class.isEmpty() || (m_objectName.isEmpty() && m_name.isEmpty()))
        return nullptr;
    const QList<QWidget *> all = root.findChildren<QWidget *>(m_objectName);
    for (QWidget *widget : all) {
        if (m_class == widget->metaObject()->className() && canTakeFocus(*widget)
            && accessibleNameOf(*widget) == m_name && (!accept || accept(*widget)))
            return widget;
    }
    return nullptr;
}

bool FocusMark::canTakeFocus(const QWidget &widget)
{
    return widget.isVisible() && widget.isEnabled() && widget.focusPolicy() != Qt::NoFocus;
}

QString FocusMark::accessibleNameOf(const QWidget &widget)
{
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(&widget));
    return element ? element->text(QAccessible::Name) : widget.accessibleName();
}

} // namespace orvo
