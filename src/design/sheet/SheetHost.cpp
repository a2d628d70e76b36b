#include "design/sheet/SheetHost.h"

#include "design/confirm/DiscardPrompt.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/images/OperatorPortrait.h"
#include "design/sheet/DoubleClickGuard.h"
#include "design/sheet/SheetDialogName.h"
#include "design/sheet/SheetGateFocus.h"
#include "design/sheet/WindowManagerClose.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {
// The dialog's link back to its sheet, cleared as the dialog stops being it.
constexpr char kHostProperty[] = "orvoSheetHost";
constexpr char kReturnFieldName[] = "orvoSheetReturnField";

// The field the window's keys were in as the sheet opened, with its caret and
// selection: Qt drops a selection of a field in a window that lost the
// activation, and the operator comes back from the sheet to what they left.
class ReturnField final : public QObject
{
public:
    ReturnField(QLineEdit *field, QObject *dialog)
        : QObject(dialog)
        , m_field(field)
        , m_text(field->text())
        , m_start(field->selectionStart())
        , m_length(int(field->selectedText().size()))
        , m_caret(field->cursorPosition())
    {
        setObjectName(QLatin1String(kReturnFieldName));
    }

    void putBack() const
    {
        if (!m_field || m_field->text() != m_text || m_start < 0 || m_field->hasSelectedText())
            return;
        // The caret stays at the end it was at.
        if (m_caret == m_start)
            m_field->setSelection(m_start + m_length, -m_length);
        else
            m_field->setSelection(m_start, m_length);
    }

private:
    QPointer<QLineEdit> m_field;
    QString m_text;
    int m_start;
    int m_length;
    int m_caret;
};

// A part's least size as it was made, kept on it the first time it gave way.
constexpr char kOwnMinimumHeight[] = "orvoSheetOwnMinimumHeight";
constexpr char kOwnMinimumWidth[] = "orvoSheetOwnMinimumWidth";

int leastOf(const QWidget &part, Qt::Orientation along, bool content)
{
    const bool tall = along == Qt::Vertical;
    const int set = tall ? part.minimumHeight() : part.minimumWidth();
    if (!content)
        return set;
    return std::max(set, tall ? part.minimumSizeHint().height() : part.minimumSizeHint().width());
}

// A part made to a least size of its own beyond the window's room (a form set
// to a fixed size, the sheet's content or a panel in it) gives it up while
// the window is small: its layout gives way (a scrolling body scrolls)
// instead of the part running past the sheet's edge. Its own size is kept on
// it the first time, so a window that grows again gives it back.
void fitPart(QWidget &part, int most, Qt::Orientation along, bool content)
{
    const bool tall = along == Qt::Vertical;
    const char *name = tall ? kOwnMinimumHeight : kOwnMinimumWidth;
    QVariant own = part.property(name);
    if (!own.isValid()) {
        const int made = leastOf(part, along, content);
        if (made <= most)
            return;
        own = made;
        part.setProperty(name, own);
    }
    const int least = own.toInt() <= most ? own.toInt() : std::min(own.toInt(), content ? most : 1);
    if (tall && part.minimumHeight() != least)
        part.setMinimumHeight(least);
    if (!tall && part.minimumWidth() != least)
        part.setMinimumWidth(least);
}

// Every part of the dialog fitted to `most` along one direction.
void fitParts(QDialog &dialog, int most, Qt::Orientation along)
{
    const char *name = along == Qt::Vertical ? kOwnMinimumHeight : kOwnMinimumWidth;
    for (QWidget *part : dialog.findChildren<QWidget *>()) {
        if (part->isWindow())
            continue;
        const bool content = part->parentWidget() == &dialog && dialog.layout() && dialog.layout()->indexOf(part) >= 0;
        if (!content && leastOf(*part, along, false) <= most && !part->property(name).isValid())
            continue;
        fitPart(*part, most, along, content);
    }
}

// Where a sheet may stand: its window under the window's own menu bar.
QRect sheetArea(const QWidget &window)
{
    QRect area = window.geometry();
    if (const auto *main = qobject_cast<const QMainWindow *>(&window)) {
        if (const QWidget *menu = main->menuWidget(); menu && menu->isVisible())
            area.setTop(area.top() + menu->height());
    }
    return area;
}

// Centred over the window under its menu bar, its top never above that and
// never taller or wider than it: a longer sheet's body scrolls, its buttons
// stay in view. A window that grows again gives the sheet back its own size.
// A sheet that asks for input opens with the keys in its first field (in
// the Tab order), not on a close or back button before it.
void focusFirstField(QDialog &dialog)
{
    const auto stop = [&dialog](const QWidget *at) {
        return dialog.isAncestorOf(at) && at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus);
    };
    QWidget *first = dialog.focusWidget();
    for (QWidget *at = dialog.nextInFocusChain(); !first && at && at != &dialog; at = at->nextInFocusChain()) {
        if (stop(at))
            first = at;
    }
    if (!first || !qobject_cast<QAbstractButton *>(first))
        return;
    for (QWidget *at = first->nextInFocusChain(); at && at != first && at != &dialog; at = at->nextInFocusChain()) {
        if (!stop(at))
            continue;
        const auto *line = qobject_cast<QLineEdit *>(at);
        const auto *text = qobject_cast<QTextEdit *>(at);
        const auto *plain = qobject_cast<QPlainTextEdit *>(at);
        if ((line && !line->isReadOnly()) || (text && !text->isReadOnly()) || (plain && !plain->isReadOnly())) {
            at->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void placeOverWindow(QDialog &dialog, const QWidget &window)
{
    const QRect over = sheetArea(window);
    const int most = std::max(0, over.height() - (dialog.frameGeometry().height() - dialog.height()));
    const int widest = std::max(0, over.width() - (dialog.frameGeometry().width() - dialog.width()));
    if (dialog.maximumHeight() != most)
        dialog.setMaximumHeight(most);
    if (dialog.maximumWidth() != widest)
        dialog.setMaximumWidth(widest);
    fitParts(dialog, most, Qt::Vertical);
    fitParts(dialog, widest, Qt::Horizontal);
    // The dialog's least size follows now, not on the next turn.
    if (dialog.layout())
        dialog.layout()->activate();
    const QSize size(std::min(dialog.sizeHint().width(), widest), std::min(dialog.sizeHint().height(), most));
    if (dialog.size() != size)
        dialog.resize(size);
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(over.center());
    if (frame.top() < over.top())
        frame.moveTop(over.top());
    if (frame.topLeft() != dialog.frameGeometry().topLeft())
        dialog.move(frame.topLeft());
}

// While a sheet shows, the window under it is dimmed (black at 45 %, as under
// the window's questions): a light sheet over a light page stood apart by
// nothing. Clicks go through to the window, which the modal sheet holds.
class SheetBackdrop final : public QObject
{
public:
    SheetBackdrop(QDialog &dialog, QWidget &window)
        : QObject(&dialog)
        , m_window(&window)
        , m_shade(new QWidget(&window))
    {
        m_shade->setObjectName(QStringLiteral("sheetBackdrop"));
        m_shade->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_shade->setAttribute(Qt::WA_StyledBackground, false);
        m_shade->setAutoFillBackground(true);
        QPalette shade = m_shade->palette();
        shade.setColor(QPalette::Window, QColor(0, 0, 0, 115));
        m_shade->setPalette(shade);
        m_shade->hide();
        dialog.installEventFilter(this);
        window.installEventFilter(this);
    }
    ~SheetBackdrop() override { delete m_shade.data(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_shade || !m_window)
            return false;
        if (watched == m_window && event->type() == QEvent::Resize) {
            m_shade->setGeometry(m_window->rect());
        } else if (watched == parent() && event->type() == QEvent::Show) {
            m_shade->setGeometry(m_window->rect());
            m_shade->raise();
            m_shade->show();
        } else if (watched == parent() && event->type() == QEvent::Hide) {
            m_shade->hide();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_shade;
};

void putBackReturnField(const QDialog &dialog)
{
    if (const auto *kept = static_cast<const ReturnField *>(
            dialog.findChild<QObject *>(QLatin1String(kReturnFieldName), Qt::FindDirectChildrenOnly)))
        kept->putBack();
}
} // namespace

SheetHost::SheetHost(QWidget *host, Content content, std::function<void()> dismissed)
    : QObject(host)
    , m_host(host)
    , m_make(std::move(content))
    , m_dismissed(std::move(dismissed))
    , m_doubleClicks(new DoubleClickGuard(this))
{
}

SheetHost::~SheetHost()
{
    m_takingDown = true;
    if (m_dialog)
        delete m_dialog.data();
}

bool SheetHost::gateOpen() const
{
    return !m_gate || !m_gateOpen || m_gateOpen();
}

QDialog *SheetHost::dialog() const
{
    return m_dialog.data();
}

bool SheetHost::isShown() const
{
    return m_dialog && m_dialog->isVisible();
}

void SheetHost::setHeldBack(bool held, std::function<void()> bringForward)
{
    // Sheets opened from this one's content follow it: hidden before it,
    // shown again after it.
    const QList<SheetHost *> nested = m_dialog ? m_dialog->findChildren<SheetHost *>() : QList<SheetHost *>();
    if (held) {
        for (SheetHost *sheet : nested)
            sheet->setHeldBack(true, bringForward);
    }
    m_bringForward = held ? std::move(bringForward) : nullptr;
    if (m_heldBack != held) {
        m_heldBack = held;
        sync();
    }
    if (!held) {
        for (SheetHost *sheet : nested)
            sheet->setHeldBack(false);
    }
}

bool SheetHost::holdsInput() const
{
    if (!m_dialog)
        return false;
    if (const auto *own = dynamic_cast<const SheetInput *>(m_content.data()); own && own->holdsInput())
        return true;
    // A field counts once the operator edited it (setText clears the mark)
    // and it still holds something.
    for (const QLineEdit *edit : m_dialog->findChildren<QLineEdit *>()) {
        if (edit->isModified() && !edit->isReadOnly() && !edit->text().isEmpty())
            return true;
    }
    for (const QPlainTextEdit *edit : m_dialog->findChildren<QPlainTextEdit *>()) {
        if (edit->document()->isModified() && !edit->isReadOnly() && !edit->document()->isEmpty())
            return true;
    }
    for (const QTextEdit *edit : m_dialog->findChildren<QTextEdit *>()) {
        if (edit->document()->isModified() && !edit->isReadOnly() && !edit->document()->isEmpty())
            return true;
    }
    return false;
}

bool SheetHost::refusesClose() const
{
    const auto *lock = dynamic_cast<const SheetLock *>(m_content.data());
    return m_dialog && lock && lock->refusesClose();
}

OrvoWindowConfirmation *SheetHost::discardQuestion() const
{
    return m_discard && m_discard->isPresented() ? m_discard.data() : nullptr;
}

OrvoWindowConfirmation *SheetHost::closeRefusedNotice() const
{
    return m_refused && m_refused->isPresented() ? m_refused.data() : nullptr;
}

bool SheetHost::refuseCloseIfLocked()
{
    if (!refusesClose())
        return false;
    sayCloseRefused();
    return true;
}

SheetHost *SheetHost::of(const QDialog &dialog)
{
    return qobject_cast<SheetHost *>(dialog.property(kHostProperty).value<QObject *>());
}

void SheetHost::sayCloseRefused()
{
    const auto *lock = dynamic_cast<const SheetLock *>(m_content.data());
    if (!m_dialog || !lock)
        return;
    if (!m_refused) {
        m_refused = new OrvoWindowConfirmation(m_dialog, QStringLiteral("Not closed yet"), QString(),
                                               QStringLiteral("OK"), QString());
        hideAgainOnceAnswered(m_refused);
    }
    m_refused->setMessage(lock->closeRefusal());
    m_refused->setPresented(true);
}

void SheetHost::askToDiscard(bool thenCloseWindow)
{
    m_discardClosesWindow = thenCloseWindow;
    if (!m_discard) {
        m_discard = discardPrompt(m_dialog);
        hideAgainOnceAnswered(m_discard);
        connect(m_discard, &OrvoWindowConfirmation::confirmed, this, [this] {
            // The operator let the input go: the sheet ends as if they closed
            // it, and the window's close goes on.
            QPointer<QWidget> window = m_discardClosesWindow ? m_window : nullptr;
            emit inputDiscarded();
            if (m_dialog)
                m_dialog->reject();
            if (window)
                QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
        });
    }
    m_discard->setPresented(true);
}

void SheetHost::hideAgainOnceAnswered(OrvoWindowConfirmation *asked)
{
    // The window's close shows a sheet the gate or its module holds back, so
    // the operator can answer; answered, it goes back to what they say (later:
    // a discard ends the sheet first).
    connect(asked, &OrvoWindowConfirmation::presentedChanged, this, [this](bool presented) {
        if (!presented)
            QMetaObject::invokeMethod(this, &SheetHost::sync, Qt::QueuedConnection);
    });
}

void SheetHost::setRequested(bool requested)
{
    if (m_requested == requested)
        return;
    m_requested = requested;
    sync();
}

bool SheetHost::swallowsNextClick() const
{
    return m_doubleClicks->armed();
}

void SheetHost::lendQuit(QDialog *dialog)
{
    QWidget *top = m_host->window();
    while (top->parentWidget())
        top = top->parentWidget()->window();
    for (QAction *action : top->findChildren<QAction *>()) {
        if (action->menuRole() == QAction::QuitRole && action->shortcutContext() == Qt::ApplicationShortcut
            && !action->shortcut().isEmpty())
            dialog->addAction(action);
    }
}

bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && m_dialog) {
        // Escape the content left to the dialog, or the dialog's own close
        // button, would drop what was typed without a word: ask first.
        const bool escape = event->type() == QEvent::KeyPress
                            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
                            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier;
        const bool closeButton = event->type() == QEvent::Close && event->spontaneous();
        // A locked sheet stays, whoever asks it to close, and tells the
        // operator who asked why.
        if ((escape || closeButton) ? refuseCloseIfLocked() : event->type() == QEvent::Close && refusesClose()) {
            event->ignore();
            return true;
        }
        if ((escape || closeButton) && holdsInput()) {
            askToDiscard(false);
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // The window under a shown sheet took the activation (a click beside
    // the sheet, with no window manager to refuse it): the sheet takes it
    // back, so the keys stay inside it and never reach what it covers.
    if (event->type() == QEvent::WindowActivate && watched == m_window && m_dialog && m_dialog->isVisible()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_dialog && m_dialog->isVisible() && m_window && m_window->isActiveWindow()) {
                    m_dialog->raise();
                    m_dialog->activateWindow();
                }
            },
            Qt::QueuedConnection);
    }
    // The sheet stays over its window as the window is resized or moved:
    // left where the larger window had it, it stood partly off the window.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == m_window && m_dialog
        && m_dialog->isVisible())
        placeOverWindow(*m_dialog, *m_window);
    if (event->type() != QEvent::Close || watched != m_window || !m_dialog)
        return QObject::eventFilter(watched, event);
    // The window goes only if the sheet lets itself be closed; one hidden for
    // the gate or held back shows first, so its question can be answered.
    if (!m_dialog->isVisible() && m_heldBack && m_bringForward)
        m_bringForward();
    if (!m_dialog)
        return QObject::eventFilter(watched, event);
    if (!m_dialog->isVisible())
        m_dialog->show();
    if (refuseCloseIfLocked()) {
        event->ignore();
        return true;
    }
    if (holdsInput()) {
        askToDiscard(true);
        event->ignore();
        return true;
    }
    if (m_dialog->close())
        return QObject::eventFilter(watched, event);
    event->ignore();
    return true;
}

void SheetHost::sync()
{
    const bool show = m_requested && gateOpen() && !m_heldBack && m_host;
    if (show && m_dialog) {
        // Back from a closed gate: the same dialog with what was typed in it.
        // QDialog's own show hands its focus field a Tab focus, which selects
        // a line edit's whole text (the next key would replace what was
        // typed); activated instead, the window gives the field the keyboard
        // back with its caret where it was.
        if (!m_dialog->isVisible()) {
            m_dialog->setAttribute(Qt::WA_ShowWithoutActivating, true);
            m_dialog->show();
            m_dialog->setAttribute(Qt::WA_ShowWithoutActivating, false);
            placeOverWindow(*m_dialog, *m_host->window());
            m_dialog->raise();
            m_dialog->activateWindow();
            // Its controls turned off and the dialog hidden, the focus went
            // on: the control the operator was in takes it back.
            if (QObject *held = m_dialog->findChild<QObject *>(QLatin1String(SheetGateFocus::kObjectName),
                                                               Qt::FindDirectChildrenOnly))
                static_cast<SheetGateFocus *>(held)->giveBack();
        }
    } else if (show) {
        auto *dialog = new QDialog(m_host->window());
        dialog->setObjectName(QStringLiteral("sheetDialog"));
        if (auto *field = qobject_cast<QLineEdit *>(m_host->window()->focusWidget()))
            new ReturnField(field, dialog);
        // A screen reader says which sheet opened, not "dialog" alone.
        nameSheetDialog(*dialog);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->installEventFilter(this);
        new SheetBackdrop(*dialog, *m_host->window());
        dialog->setProperty(kHostProperty, QVariant::fromValue<QObject *>(this));
        new SheetGateFocus(*dialog, [self = QPointer<SheetHost>(this)] { return self && self->gateOpen(); });
        lendQuit(dialog);
        hearBlockedWindowCloses();
        m_doubleClicks->watch(dialog);
        // The sheet's portraits read what its host's read: the dialog hangs
        // off the window, not off the host.
        setOperatorPortraitSource(dialog, operatorPortraitSourceOf(m_host));
        auto *layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        m_content = m_make ? m_make(*dialog) : nullptr;
        if (m_content)
            layout->addWidget(m_content);
        connect(dialog, &QDialog::finished, this, [this, dialog] {
            if (m_takingDown)
                return;
            // The operator closed it: the request ends here, and the dialog
            // (deleted later) is no longer this sheet's, so neither a new
            // request nor the window's close finds it.
            dialog->setProperty(kHostProperty, QVariant());
            m_doubleClicks->sheetClosed(m_window);
            // Nothing else active (no window manager hands it back): the
            // window under it takes the activation, and the keys.
            if (!QApplication::activeWindow() && m_host && m_host->window()->isVisible())
                m_host->window()->activateWindow();
            putBackReturnField(*dialog);
            m_requested = false;
            m_dialog = nullptr;
            m_content = nullptr;
            if (m_dismissed)
                m_dismissed();
        });
        m_dialog = dialog;
        if (m_window != m_host->window()) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = m_host->window();
            m_window->installEventFilter(this);
        }
        // The content's own choice of a first control, else its first field.
        const bool contentChose = dialog->focusWidget() != nullptr;
        dialog->open();
        if (!contentChose)
            focusFirstField(*dialog);
        placeOverWindow(*dialog, *m_host->window());
    } else if (m_dialog && m_requested && m_host) {
        // The gate closed: hidden, not answered, so nothing typed is lost.
        // The window under it takes the activation, as it does when a sheet
        // closes, so that the sheet's return is an activation of its own
        // (without a window manager nothing else hands it back).
        if (m_dialog->isActiveWindow() && m_host->window()->isVisible())
            m_host->window()->activateWindow();
        m_takingDown = true;
        m_dialog->hide();
        m_takingDown = false;
    } else if (m_dialog) {
        // The request was withdrawn; deleted later, since the withdrawal may
        // come from a control inside the sheet.
        m_takingDown = true;
        QDialog *dialog = m_dialog;
        if (dialog->isVisible())
            m_doubleClicks->sheetClosed(m_window);
        // The window under it takes the activation back, and with it the
        // keys where the operator left them, as when the operator closes it.
        if (dialog->isActiveWindow() && m_host && m_host->window()->isVisible())
            m_host->window()->activateWindow();
        putBackReturnField(*dialog);
        m_dialog = nullptr;
        m_content = nullptr;
        dialog->setProperty(kHostProperty, QVariant());
        dialog->hide();
        dialog->deleteLater();
        m_takingDown = false;
    }
}

} // namespace orvo
