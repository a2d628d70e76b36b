#pragma once

// The kit a store's walk uses to put its screen on: the module's view in
// the console's shell (offscreen), its sheets over the shell's window, its
// widgets found by what they do (caption, accessible name, role), typed
// into, pressed, closed, switched and resized as the operator does; and
// the readings rules 2, 4 and 6 make of it (SeededWalkScreenReads.h). The
// walk itself compares the screen around its steps (rule 7) and reads its
// write controls while writes are blocked (rule 6) once the store answers it
// from WalkStore::screen().

#include "support/Await.h"
#include "support/SeededWalkRules.h"
#include "support/SeededWalkRun.h"
#include "support/SeededWalkScreenReads.h"
#include "support/SeededWalkStore.h"
#include "support/SeededWalkTyping.h"
#include "support/ShellSheetStage.h"
#include "support/SheetGateFlip.h"
#include "support/WriteControls.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/TovelShellView.h"
#include "backend/TovelModule.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/sheet/SheetHost.h"
#include "platform/async/SleepFor.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRegion>
#include <QPointer>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace orvo::test {

// ---------------------------------------------------------------- the screen

// The workspace's session shown in the console's shell with the store's
// module selected, as the operator has it; leaving for `elsewhere` and back
// goes through the shell's route.
class WalkScreen
{
public:
    WalkScreen(WorkspaceSession &session, TovelModule module, TovelModule elsewhere = TovelModule::settings)
        : m_stage(session, module, elsewhere)
        , m_module(module)
        , m_elsewhere(elsewhere)
    {
        // The walk hands each ready phase to this shell, as the root does.
        walkShellHandOn() = [this](WorkspaceSession &handed, const TenantContext &context) {
            if (&shell().session() != &handed)
                return false;
            shell().setContext(context);
            return true;
        };
    }
    ~WalkScreen() { walkShellHandOn() = {}; }
    WalkScreen(const WalkScreen &) = delete;
    WalkScreen &operator=(const WalkScreen &) = delete;

    TovelShellView &shell() { return m_stage.shell(); }
    QWidget *window() { return &m_stage.shell(); }
    ShellSheetStage &stage() { return m_stage; }

    // The module's view of type View, once the shell has built it.
    template <typename View>
    View *view()
    {
        return m_stage.moduleView<View>();
    }

    // The one sheet shown over the shell now, and what it shows.
    SheetHost *sheet() { return shownSheetUnder(shell()); }
    QWidget *sheetContent()
    {
        SheetHost *shown = sheet();
        return shown ? shown->content() : nullptr;
    }

    // Leaves for another module and comes back, as the sidebar does;
    // answers whether both moves were made.
    bool leaveAndComeBack()
    {
        const bool left = shell().switchToModule(m_elsewhere);
        QCoreApplication::processEvents();
        const bool back = shell().switchToModule(m_module);
        QCoreApplication::processEvents();
        return left && back;
    }

    // A size the operator drags the window to: narrow, wide, short, tall.
    void resize(WalkRandom &random)
    {
        static const QSize sizes[] = {{900, 600}, {1280, 820}, {1600, 1000}, {1024, 700}, {1440, 640}};
        shell().resize(sizes[random.below(int(std::size(sizes)))]);
        QCoreApplication::processEvents();
    }

private:
    ShellSheetStage m_stage;
    TovelModule m_module;
    TovelModule m_elsewhere;
};

// ---------------------------------------------------------------- finding

namespace walk_screen_detail {

inline QString normalised(QString text)
{
    text.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('&'));
    return text.simplified().toCaseFolded();
}

inline bool shownAndOn(const QWidget &widget)
{
    return widget.isVisible() && widget.isEnabled();
}

// Whether a modal sheet stands over the widget's window, or the widget is in
// a sheet another was opened over since: the operator's click lands on the
// sheet on top then, though a click sent to the widget itself would slip
// past it.
inline bool behindASheet(const QWidget &widget)
{
    const QWidget *top = widget.window();
    const QWindow *own = top ? top->windowHandle() : nullptr;
    if (!own)
        return false;
    const auto descends = [](const QWindow *window, const QWindow *from) {
        for (const QWindow *at = window; at; at = at->transientParent()) {
            if (at == from)
                return true;
        }
        return false;
    };
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window == own || !window->isVisible() || window->modality() == Qt::NonModal || descends(own, window))
            continue;
        if (window->modality() == Qt::ApplicationModal || descends(window->transientParent(), own))
            return true;
    }
    // A sheet itself, with another opened over the same window after it:
    // the operator meets that one, which stands over this one.
    const auto root = [](const QWindow *window) {
        while (window->transientParent())
            window = window->transientParent();
        return window;
    };
    const QWindow *topSheet = QGuiApplication::modalWindow();
    return own->modality() != Qt::NonModal && topSheet && topSheet != own && !descends(topSheet, own)
           && root(topSheet) == root(own);
}

} // namespace walk_screen_detail

// A shown control under `under` that its caption, accessible name or object
// name names (brackets, "&" and case aside); null when none is shown.
inline QAbstractButton *walkButton(const QWidget &under, const QString &name)
{
    using walk_screen_detail::normalised;
    const QString wanted = normalised(name);
    for (QAbstractButton *button : under.findChildren<QAbstractButton *>()) {
        if (!button->isVisible())
            continue;
        if (normalised(button->text()) == wanted || normalised(button->accessibleName()) == wanted
            || button->objectName() == name)
            return button;
    }
    return nullptr;
}

// The shown controls under `under` whose caption starts a change (the
// read-only table's rule), but those named in `notWrites`.
inline QList<QAbstractButton *> walkWriteButtons(const QWidget &under, const QStringList &notWrites = {})
{
    QList<QAbstractButton *> found;
    for (QAbstractButton *button : read_only_detail::shownButtons(under)) {
        const QString caption = writeControlCaption(*button);
        if (notWrites.contains(button->objectName()) || notWrites.contains(caption))
            continue;
        if (captionStartsAChange(caption))
            found.append(button);
    }
    return found;
}

// The screen's or sheet's main action: its shown primary button (the last
// one when there are several, as a sheet's footer puts it last).
inline QAbstractButton *walkPrimaryButton(const QWidget &under)
{
    QAbstractButton *primary = nullptr;
    for (QAbstractButton *button : under.findChildren<QAbstractButton *>()) {
        if (!button->isVisible())
            continue;
        const auto *compact = qobject_cast<const OrvoCompactButton *>(button);
        if (qobject_cast<const OrvoPrimaryButton *>(button)
            || (compact && compact->kind() == OrvoCompactButton::Kind::primary))
            primary = button;
    }
    return primary;
}

// What the operator calls a field: its accessible name, its placeholder,
// the label that is its buddy, or its object name.
inline QString walkFieldName(const QWidget &field)
{
    if (!field.accessibleName().isEmpty())
        return field.accessibleName();
    if (const auto *line = qobject_cast<const QLineEdit *>(&field); line && !line->placeholderText().isEmpty())
        return line->placeholderText();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(&field); plain && !plain->placeholderText().isEmpty())
        return plain->placeholderText();
    if (const QWidget *window = field.window()) {
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->buddy() == &field && !label->text().isEmpty())
                return label->text();
        }
    }
    return field.objectName();
}

// The fields under `under` the operator can type into or set now, in the
// order Tab reaches them: texts, numbers, dates and pickers.
inline QList<QWidget *> walkFields(const QWidget &under)
{
    QList<QWidget *> fields;
    for (QWidget *widget : under.findChildren<QWidget *>()) {
        if (!walk_screen_detail::shownAndOn(*widget))
            continue;
        const auto *line = qobject_cast<const QLineEdit *>(widget);
        // A spin box's or a picker's own line is the spin box's or picker's.
        if (line && (qobject_cast<const QAbstractSpinBox *>(widget->parentWidget())
                     || qobject_cast<const QComboBox *>(widget->parentWidget())))
            continue;
        const auto *plain = qobject_cast<const QPlainTextEdit *>(widget);
        const auto *rich = qobject_cast<const QTextEdit *>(widget);
        const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget);
        const auto *box = qobject_cast<const QComboBox *>(widget);
        if ((line && !line->isReadOnly()) || (plain && !plain->isReadOnly()) || (rich && !rich->isReadOnly())
            || (spin && !spin->isReadOnly()) || (box && box->count() > 0))
            fields.append(widget);
    }
    // The focus chain from the first one: the order Tab takes.
    QList<QWidget *> ordered;
    if (!fields.isEmpty()) {
        QWidget *at = fields.first();
        for (int guard = 0; guard < 4096 && ordered.size() < fields.size(); ++guard) {
            if (fields.contains(at) && !ordered.contains(at))
                ordered.append(at);
            at = at->nextInFocusChain();
            if (at == fields.first())
                break;
        }
        for (QWidget *field : fields) {
            if (!ordered.contains(field))
                ordered.append(field);
        }
    }
    return ordered;
}

// The field the operator calls `name` (walkFieldName), or the one with that
// object name; null when none is shown.
inline QWidget *walkField(const QWidget &under, const QString &name)
{
    using walk_screen_detail::normalised;
    for (QWidget *field : walkFields(under)) {
        if (field->objectName() == name || normalised(walkFieldName(*field)) == normalised(name))
            return field;
    }
    return nullptr;
}

// ---------------------------------------------------------------- typing and pressing

// Sends `text` to the widget one key per character (a surrogate pair is one
// key), whatever its characters, as a keyboard would.
inline void walkKeys(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size() && widget; ++i) {
        const QChar c = text.at(i);
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        i += length - 1;
        if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, key, Qt::NoModifier);
    }
}

// Types `text` into any kind of field as the operator sets it: a text field
// key by key over what it held, a day picked in a date field (`text` in
// ISO form), a number over what it held, a picker's item that reads so (or
// the next item when none does).
inline void walkTypeIntoField(QWidget *field, const QString &text)
{
    if (!field)
        return;
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        walkTypeInto(line, text);
    } else if (qobject_cast<QPlainTextEdit *>(field) || qobject_cast<QTextEdit *>(field)) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        walkKeys(field, text);
    } else if (auto *box = qobject_cast<QComboBox *>(field)) {
        const int found = box->findText(text);
        box->setCurrentIndex(found >= 0 ? found : (box->currentIndex() + 1) % std::max(1, box->count()));
    } else if (auto *date = qobject_cast<QDateTimeEdit *>(field)) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            date->setDate(day);
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field)) {
        spin->setFocus();
        spin->selectAll();
        walkKeys(spin, text);
        QTest::keyClick(spin, Qt::Key_Tab);
    }
    QCoreApplication::processEvents();
}

// What the operator typed where: the field's name and the text.
using WalkTyped = QList<std::pair<QString, QString>>;

// Types a drawn value into every field under `under` (a text of the kinds
// that broke writes, cut to the field's length; a number or a day for the
// others), each under its name.
inline WalkTyped walkTypeIntoEveryField(const QWidget &under, WalkRandom &random)
{
    WalkTyped typed;
    // A field typed into may take later ones away (its form closes or is
    // built again): those are skipped, not typed into.
    QList<QPointer<QWidget>> fields;
    for (QWidget *field : walkFields(under))
        fields.append(field);
    for (const QPointer<QWidget> &field : fields) {
        if (!field)
            continue;
        QString text;
        if (auto *line = qobject_cast<QLineEdit *>(field))
            text = walk_values::text(random, line->maxLength() < 32767 ? line->maxLength() : 0);
        else if (qobject_cast<QPlainTextEdit *>(field) || qobject_cast<QTextEdit *>(field))
            text = walk_values::text(random);
        else if (qobject_cast<QDateTimeEdit *>(field))
            text = walk_values::date(random).toString(Qt::ISODate);
        else if (qobject_cast<QAbstractSpinBox *>(field))
            text = QString::number(random.below(100));
        else if (auto *box = qobject_cast<QComboBox *>(field))
            text = box->itemText(random.below(box->count()));
        const QString name = walkFieldName(*field);
        walkTypeIntoField(field, text);
        if (field)
            typed.append({name, text});
    }
    return typed;
}

// Types `text` into the field one key per turn of the event loop, as a
// person does while the console goes on (a sign-out, an answer); ends early
// when the field goes.
inline QCoro::Task<void> walkTypeSlowly(QPointer<QWidget> field, QString text)
{
    for (qsizetype i = 0; i < text.size() && field; ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        walkKeys(field.data(), text.mid(i, length));
        i += length - 1;
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
        co_await std::move(turn);
    }
}

// Presses the control as a click does; answers whether it was there to
// press (shown, on and not behind a sheet: a click on a control that is off,
// or on the window under a sheet, does nothing).
inline bool walkPress(QAbstractButton *button)
{
    if (!button || !walk_screen_detail::shownAndOn(*button) || walk_screen_detail::behindASheet(*button))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Two clicks at once, the second while the first's work is out.
inline int walkPressTwice(QAbstractButton *button)
{
    const QPointer<QAbstractButton> kept = button;
    int pressed = walkPress(kept) ? 1 : 0;
    if (kept)
        pressed += walkPress(kept) ? 1 : 0;
    return pressed;
}

// A write control of a screen as the rules read it: named by its caption and
// object name, on while shown and enabled, its reason the tooltip it shows,
// pressed as a click does.
inline WalkControl walkButtonControl(QAbstractButton &button)
{
    QPointer<QAbstractButton> held(&button);
    return {writeControlCaption(button).simplified() + QStringLiteral(" (") + button.objectName() + u')',
            [held] { return held && held->isEnabled() && held->isVisible(); },
            [held] { return held ? shownToolTip(*held) : QString(); },
            [held]() -> QCoro::Task<void> {
                if (held)
                    walkPress(held);
                co_return;
            }};
}

// A click at `at` (the centre when null) on what is not a button, a row's
// box or a card: as walkPress, none on what is hidden, off or behind a sheet.
inline bool walkClick(QWidget *target, QPoint at = {})
{
    if (!target || !walk_screen_detail::shownAndOn(*target) || walk_screen_detail::behindASheet(*target))
        return false;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at.isNull() ? target->rect().center() : at);
    return true;
}

// A key pressed in a widget the operator has reached (Space on a list's
// row): none when it is hidden, off or behind a sheet.
inline bool walkKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (!target || !walk_screen_detail::shownAndOn(*target) || walk_screen_detail::behindASheet(*target))
        return false;
    QTest::keyClick(target, key, modifiers);
    return true;
}

// An item of a menu picked, the menu opened from `from` (a row's button, a
// toolbar's): none when the item is off or hidden, or `from` cannot be
// pressed (hidden, off, behind a sheet).
inline bool walkPick(QAction *action, const QWidget &from)
{
    if (!action || !action->isEnabled() || !action->isVisible() || !walk_screen_detail::shownAndOn(from)
        || walk_screen_detail::behindASheet(from))
        return false;
    action->trigger();
    return true;
}

// Another entry of a picker chosen, as the operator opens it and picks:
// none when it is hidden, off or behind a sheet.
inline bool walkChoose(QComboBox *box, int index)
{
    if (!box || index < 0 || index >= box->count() || !walk_screen_detail::shownAndOn(*box)
        || walk_screen_detail::behindASheet(*box))
        return false;
    box->setCurrentIndex(index);
    return true;
}

// Escape in the sheet, as the operator presses it to leave.
inline void walkEscape(SheetHost &sheet)
{
    if (QDialog *dialog = sheet.dialog()) {
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key_Escape);
    }
    QCoreApplication::processEvents();
}

// The window's close, as its title bar's button asks it; answers whether
// the window closed.
inline bool walkCloseWindow(QWidget &window)
{
    const bool closed = window.close();
    QCoreApplication::processEvents();
    if (!closed || !window.isVisible())
        window.show();
    return closed;
}

// A click on a row of the item view, as the operator clicks it: the view
// brings the row into sight as its own keys and wheel would (scrollTo), and
// the click lands in the middle of the row's visible part (a table wider
// than its column shows only its start). None on a view that is hidden, off,
// behind a sheet or covered there by another widget, nor on a row the model
// does not hold or the view cannot show in its visible part. Answers
// whether the click was made.
inline bool walkClickRow(QAbstractItemView &view, int row, int column = 0)
{
    const QAbstractItemModel *model = view.model();
    QWidget *viewport = view.viewport();
    if (!model || !viewport || row < 0 || row >= model->rowCount(view.rootIndex()) || column < 0
        || column >= model->columnCount(view.rootIndex()) || !walk_screen_detail::shownAndOn(view)
        || walk_screen_detail::behindASheet(view))
        return false;
    const QModelIndex index = model->index(row, column, view.rootIndex());
    view.scrollTo(index);
    // The part of the row no parent's edge cuts off.
    const QRegion shown = viewport->visibleRegion() & (view.visualRect(index) & viewport->rect());
    if (shown.isEmpty())
        return false;
    const QRect *largest = std::max_element(shown.begin(), shown.end(), [](const QRect &a, const QRect &b) {
        return a.width() * a.height() < b.width() * b.height();
    });
    const QPoint at = largest->center();
    // What a click there meets: the viewport itself (or a widget it holds),
    // not a sibling laid over it.
    QWidget *top = viewport->window();
    QWidget *met = top->childAt(viewport->mapTo(top, at));
    if (met != viewport && !viewport->isAncestorOf(met))
        return false;
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    return true;
}

// Another row of the list made current, as a click on it does (none while
// the list cannot take the click: walkClickRow); answers whether it moved.
inline bool walkSwitchRow(QAbstractItemView &list, WalkRandom &random)
{
    const QAbstractItemModel *model = list.model();
    if (!model || model->rowCount(list.rootIndex()) < 2 || walk_screen_detail::behindASheet(list))
        return false;
    const int now = list.currentIndex().isValid() ? list.currentIndex().row() : -1;
    int row = random.below(model->rowCount(list.rootIndex()) - 1);
    if (row >= now && now >= 0)
        ++row;
    return walkClickRow(list, row) && list.currentIndex().row() == row;
}

} // namespace orvo::test
