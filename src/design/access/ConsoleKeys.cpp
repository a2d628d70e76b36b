#include "design/access/ConsoleKeys.h"

#include "design/kit/AccessibleControl.h"
#include "design/surfaces/FocusRing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

#include <optional>
#include <utility>

namespace orvo {

namespace {

// Why the button last took the focus (a Qt::FocusReason).
constexpr char kFocusReason[] = "orvoFocusReason";
// The name a button took from its tooltip, which it follows.
constexpr char kNamedByToolTip[] = "orvoNamedByToolTip";
// A Return press this filter turned into Space; its release follows.
constexpr char kReturnHeld[] = "orvoReturnHeld";
// A container that takes the keys from a click on its own ground only.
constexpr char kGroundFocus[] = "orvoGroundFocus";

bool isReturn(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// A push button: not a check box, radio button or toggle, which Space
// flips and Return leaves to the form around them.
bool pushes(const QAbstractButton &button)
{
    return !button.isCheckable() && !qobject_cast<const QCheckBox *>(&button)
           && !qobject_cast<const QRadioButton *>(&button);
}

bool keyboardFocused(const QAbstractButton &button)
{
    if (!button.hasFocus() || !button.isEnabled())
        return false;
    const QVariant reason = button.property(kFocusReason);
    if (!reason.isValid())
        return false;
    switch (Qt::FocusReason(reason.toInt())) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::MouseFocusReason:
        return true;
    default:
        return false;
    }
}

QWidget *multiLineField(QObject *object)
{
    if (auto *area = qobject_cast<QPlainTextEdit *>(object))
        return area;
    if (auto *area = qobject_cast<QTextEdit *>(object))
        return area;
    return nullptr;
}

void typeTab(QWidget *field)
{
    if (auto *area = qobject_cast<QPlainTextEdit *>(field); area && !area->isReadOnly())
        area->insertPlainText(QStringLiteral("\t"));
    else if (auto *text = qobject_cast<QTextEdit *>(field); text && !text->isReadOnly())
        text->insertPlainText(QStringLiteral("\t"));
}

class ConsoleKeys final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            polish(watched);
            break;
        case QEvent::ToolTipChange:
            if (auto *button = qobject_cast<QAbstractButton *>(watched))
                nameByToolTip(*button);
            break;
        case QEvent::FocusIn:
            if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
                // A caption given after it was first shown.
                ringFlatCaption(*button);
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
                // Coming back to the window or from a menu keeps how it came first.
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    button->setProperty(kFocusReason, int(reason));
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            groundClicked(watched, static_cast<QMouseEvent *>(event)->timestamp());
            break;
        case QEvent::MouseButtonRelease:
            m_groundPress.reset();
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return key(watched, static_cast<QKeyEvent *>(event));
        default:
            break;
        }
        return false;
    }

private:
    void polish(QObject *watched)
    {
        if (QWidget *field = multiLineField(watched)) {
            if (auto *area = qobject_cast<QPlainTextEdit *>(field))
                area->setTabChangesFocus(true);
            else
                static_cast<QTextEdit *>(field)->setTabChangesFocus(true);
            // Its one-point frame does not set the focus apart at 3:1: the
            // keyboard's focus rings it, unless its box shows the focus.
            if (!focusShownByHost(field))
                attachFocusRing(field, {5, 2});
        } else if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
            nameByToolTip(*button);
            // A check box or radio button is ringed with its label.
            if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
                attachFocusRing(button, {4, 2});
            else
                ringFlatCaption(*button);
        } else if (auto *area = qobject_cast<QScrollArea *>(watched); area && area->focusPolicy() == Qt::StrongFocus) {
            // A page's scroll area is no control: Tab goes to what it holds
            // (and scrolls it into view); a click on its ground or its bars
            // still lets the arrows scroll.
            takeFocusFromGround(*area);
        } else if (auto *label = qobject_cast<QLabel *>(watched)) {
            // A text one may select is still no control: a click lets the
            // keyboard select in it, Tab passes it (a label with links stays).
            const Qt::TextInteractionFlags flags = label->textInteractionFlags();
            if ((flags & Qt::TextSelectableByKeyboard) && !(flags & Qt::LinksAccessibleByKeyboard)
                && label->focusPolicy() == Qt::StrongFocus)
                label->setFocusPolicy(Qt::ClickFocus);
        } else if (auto *view = qobject_cast<QAbstractItemView *>(watched)) {
            // A list draws the focus of its current item at most: the list
            // itself is ringed inside its edge (a popup's list is not).
            if ((view->focusPolicy() & Qt::TabFocus) && view->window()->windowType() != Qt::Popup)
                attachFocusRing(view, {4, -2});
        } else if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            // A field without a frame sits in a box its host draws: unless the
            // box shows the focus, the keyboard's focus rings the field.
            QWidget *host = edit->parentWidget();
            const bool inner = host && (qobject_cast<QAbstractSpinBox *>(host) || qobject_cast<QComboBox *>(host));
            if (!edit->hasFrame() && !inner && !focusShownByHost(edit))
                attachFocusRing(edit, {4, 2});
            // A field nothing names (no name, no label pointing at it) reads
            // its prompt.
            QAccessibleInterface *iface = edit->accessibleName().isEmpty() && !edit->placeholderText().isEmpty()
                                              ? QAccessible::queryAccessibleInterface(edit)
                                              : nullptr;
            if (iface && iface->text(QAccessible::Name).trimmed().isEmpty())
                edit->setAccessibleName(edit->placeholderText());
        }
    }

    // A flat button with a caption is as wide as its caption: a ring inside
    // it would cross the first and last letters, so it runs outside (the
    // style rings one that shows only an icon inside, which may sit at the
    // edge of a scroll area's viewport). The ring, once attached, watches the
    // focus events from the next one on: the one being handled included.
    static void ringFlatCaption(QAbstractButton &button)
    {
        auto *push = qobject_cast<QPushButton *>(&button);
        if (push && push->isFlat() && !push->text().isEmpty())
            attachFocusRing(push, {4, 2});
    }

    // A name the program gave (any other than the one taken from the
    // tooltip last time) wins over the tooltip's.
    static void nameByToolTip(QAbstractButton &button)
    {
        const QString current = button.accessibleName();
        const bool ours = current.isEmpty() || current == button.property(kNamedByToolTip).toString();
        if (!button.text().isEmpty() || !ours)
            return;
        const QString name = nameFromToolTip(button.toolTip());
        if (name.isEmpty() || name == current)
            return;
        button.setAccessibleName(name);
        button.setProperty(kNamedByToolTip, name);
    }

    // A press no control inside took (it reached the container) is on the
    // container's ground; one on a scroll area's bar counts as its ground.
    // Only the innermost such container takes it: the press goes on outward
    // (the same moment, `stamp`) to the containers around it.
    void groundClicked(QObject *watched, quint64 stamp)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && qobject_cast<QScrollBar *>(widget)) {
            for (QWidget *up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
                if (qobject_cast<QAbstractScrollArea *>(up)) {
                    widget = up;
                    break;
                }
            }
        }
        if (!widget || !widget->property(kGroundFocus).toBool() || !widget->isEnabled())
            return;
        if (std::exchange(m_groundPress, stamp) == stamp)
            return;
        if (!widget->hasFocus())
            widget->setFocus(Qt::MouseFocusReason);
    }

    // The moment of the press a container took, until its release.
    std::optional<quint64> m_groundPress;

    bool key(QObject *watched, QKeyEvent *key)
    {
        if (QWidget *field = multiLineField(watched)) {
            // Ctrl+Tab types the tab character Tab no longer types.
            if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
                if (key->type() == QEvent::ShortcutOverride)
                    key->accept();
                else if (key->type() == QEvent::KeyPress)
                    typeTab(field);
                return true;
            }
            return false;
        }
        if (auto *dates = qobject_cast<QDateTimeEdit *>(watched)) {
            // A date or time field is one stop: Tab leaves it (the stock one
            // steps through its day, month and year first, so the form reads
            // as a trap), the arrows move between its parts.
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (!tab || key->type() != QEvent::KeyPress || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                || !dates->parentWidget())
                return false;
            QKeyEvent onward(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(dates->parentWidget(), &onward);
            return true;
        }
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !isReturn(*key) || !pushes(*button))
            return false;
        if (key->type() == QEvent::KeyRelease) {
            if (!button->property(kReturnHeld).toBool())
                return false;
            button->setProperty(kReturnHeld, QVariant());
            if (!key->isAutoRepeat()) {
                QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QCoreApplication::sendEvent(button, &space);
            }
            return true;
        }
        if (!keyboardFocused(*button))
            return false;
        // The focused button takes the key before a shortcut of the window does.
        if (key->type() == QEvent::ShortcutOverride) {
            key->accept();
            return true;
        }
        if (key->isAutoRepeat())
            return true;
        QPointer<QAbstractButton> pressed(button);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &space);
        if (pressed)
            pressed->setProperty(kReturnHeld, true);
        return true;
    }
};

} // namespace

void installConsoleKeys(QApplication &application)
{
    static QPointer<QObject> installed;
    if (installed)
        return;
    installed = new ConsoleKeys(&application);
    installConsoleAccessibility();
    application.installEventFilter(installed);
}

void takeFocusFromGround(QWidget &container)
{
    // Qt hands a click's focus to the nearest container taking click focus
    // when the control clicked takes none (every console button): such a
    // container takes none, and its own ground's presses give it the keys.
    container.setFocusPolicy(Qt::NoFocus);
    container.setProperty(kGroundFocus, true);
}

void takeFocusFromGroundAsTabStop(QWidget &container)
{
    // Tab focus without click focus: Qt passes a click on a child over it.
    container.setFocusPolicy(Qt::TabFocus);
    container.setProperty(kGroundFocus, true);
}

void takeKeysFromTabOnly(QAbstractButton &button) { button.setFocusPolicy(Qt::TabFocus); }

bool focusFirstControl(QWidget &container, Qt::FocusReason reason)
{
    for (QWidget *next = container.nextInFocusChain(); next && next != &container; next = next->nextInFocusChain()) {
        if (!container.isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled()
            || !next->isVisibleTo(&container) || next->focusProxy())
            continue;
        next->setFocus(reason);
        return true;
    }
    return false;
}

} // namespace orvo
