// The frame of the guest search sheets: header, search line, the message
// band, the hits and the footer.
#include "events/views/guests/AddGuestSheets.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/surfaces/FocusRing.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/AccessibleControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/EventsViewKit.h"
#include "events/views/guests/GuestCells.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo {

namespace ec = events_colors;

// --- the frame ---

GuestSearchSheet::GuestSearchSheet(const QString &objectName, const QString &title, const QString &subtitle,
                                   bool amberSubtitle, const QString &placeholder, QSize size, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setFixedSize(size);
    // paintEvent() reads the background colour afresh at each paint, so a theme change needs only
    // a repaint.
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QAbstractButton *close = nullptr;
    QWidget *header = guestSheetHeader(title, subtitle, amberSubtitle ? ec::amber() : ec::green(), this, &close);
    connect(close, &QAbstractButton::clicked, this, &GuestSearchSheet::requestClose);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    auto *searchRow = new QWidget(this);
    auto *search = new QHBoxLayout(searchRow);
    search->setContentsMargins(16, 16, 16, 16);
    search->setSpacing(8);
    auto *glass = new QLabel(searchRow);
    glass->setPixmap(tintedSymbolIcon(QStringLiteral("magnifyingglass"), ec::tertiary()).pixmap(12, 12));
    search->addWidget(glass);
    m_search = new QLineEdit(searchRow);
    m_search->setObjectName(QStringLiteral("sheetSearch"));
    m_search->setPlaceholderText(placeholder);
    m_search->setFrame(false);
    m_search->setFont(monoFont(11));
    styleGuestField(m_search, ec::ink());
    search->addWidget(m_search, 1);
    m_spinner = guestSheetSpinner(searchRow);
    m_spinner->hide();
    search->addWidget(m_spinner);
    column->addWidget(searchRow);
    column->addWidget(themedDivider(this));

    m_success = themedLabel(QString(), withTracking(monoFont(10), 0.2), ec::green(), this,
                            QStringLiteral("successLine"));
    m_success->setContentsMargins(8, 8, 8, 8);
    m_success->setWordWrap(true);
    m_success->hide();
    m_warning = new QWidget(this);
    auto *warning = new QHBoxLayout(m_warning);
    warning->setContentsMargins(8, 8, 8, 8);
    warning->setSpacing(4);
    auto *warningIcon = new QLabel(m_warning);
    warningIcon->setPixmap(tintedSymbolIcon(QStringLiteral("exclamationmark.triangle"), ec::amber()).pixmap(10, 10));
    warning->addWidget(warningIcon, 0, Qt::AlignTop);
    m_warningText = themedLabel(QString(), withTracking(monoFont(10), 0.2), ec::amber(), m_warning,
                                QStringLiteral("warningLine"));
    m_warningText->setWordWrap(true);
    // Room for two lines of text plus 2, kept even while the text is empty, because the band's
    // height is taken from it below.
    m_warningText->setMinimumHeight(m_warningText->fontMetrics().lineSpacing() * 2 + 2);
    warning->addWidget(m_warningText, 1);
    m_warning->hide();
    m_failure = themedLabel(QString(), withTracking(monoFont(10), 0.2), ec::alertRed(), this,
                            QStringLiteral("failureLine"));
    m_failure->setContentsMargins(8, 8, 8, 8);
    m_failure->setWordWrap(true);
    m_failure->hide();
    // The lines share one band of a fixed height above the hits, so a line
    // that appears or goes never moves a hit under the pointer.
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("messageBand"));
    auto *lines = new QVBoxLayout(band);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    for (QWidget *line : {static_cast<QWidget *>(m_success), m_warning, static_cast<QWidget *>(m_failure)}) {
        // All three are already hidden and stay so in the band until setMessages() shows them.
        line->setParent(band);
        lines->addWidget(line);
    }
    lines->addStretch(1);
    // The 16 is the warning's margin of 8 above and below. With a line spacing of 13 the text
    // takes 28 and the band 44.
    band->setFixedHeight(m_warningText->minimumHeight() + 16);
    column->addWidget(band);

    m_area = new QScrollArea(this);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hitsHost = new QWidget(m_area);
    setThemedBackground(m_hitsHost, ec::background());
    // The viewport is painted as well as the host, so no other ground shows behind the hits.
    setThemedBackground(m_area->viewport(), ec::background());
    auto *hostColumn = new QVBoxLayout(m_hitsHost);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    hostColumn->setSpacing(0);
    // The hits have a layout of their own, so clearHits() can empty it without touching the empty
    // text and the stretch below it.
    m_hits = new QVBoxLayout;
    m_hits->setSpacing(0);
    hostColumn->addLayout(m_hits);
    m_empty = themedLabel(QString(), withTracking(monoFont(11), 0.2), ec::tertiary(), m_hitsHost,
                          QStringLiteral("emptyText"));
    m_empty->setContentsMargins(32, 32, 32, 32);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->hide();
    hostColumn->addWidget(m_empty);
    hostColumn->addStretch(1);
    m_area->setWidget(m_hitsHost);
    column->addWidget(m_area, 1);
    column->addWidget(themedDivider(this));

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 24, 24, 24);
    footerRow->addStretch(1);
    auto *closeButton = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), footer);
    closeButton->setObjectName(QStringLiteral("closeSheet"));
    // Escape acts as a click of this button and so goes through requestClose(), which lets a
    // locked sheet refuse it.
    closeButton->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(closeButton, &QAbstractButton::clicked, this, &GuestSearchSheet::requestClose);
    footerRow->addWidget(closeButton);
    column->addWidget(footer);
}

void GuestSearchSheet::requestClose()
{
    // Inside a dialog with a SheetHost the host decides whether to refuse; elsewhere the sheet's
    // own refusesClose() does. When nothing refuses, the sheet only emits closeRequested() and
    // leaves the closing to its listener.
    const auto *dialog = qobject_cast<const QDialog *>(window());
    SheetHost *host = dialog ? SheetHost::of(*dialog) : nullptr;
    if (host ? host->refuseCloseIfLocked() : refusesClose())
        return;
    emit closeRequested();
}

GuestSearchSheet::~GuestSearchSheet()
{
    // The hits go after this sheet's fields: their focus leaving on the way
    // is nothing the list keeps.
    m_oneStop = false;
    m_hitsHost->removeEventFilter(this);
}

void GuestSearchSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ec::background().current());
}

void GuestSearchSheet::followWrites(const AppState *app)
{
    // Set before the subscription, since applyWriteRefusal() reads it whenever the callback runs.
    m_app = app;
    followWorkspaceWrites(app, this, [this] { applyWriteRefusal(); });
}

void GuestSearchSheet::applyWriteRefusal()
{
    // Adding a guest is a change: each hit's [ ADD ] says why it is off.
    const std::optional<QString> refusal = workspaceWriteRefusalSentence(m_app);
    // Finds the buttons by their object name, so a hit's add button must be called "addHit". Only
    // rows that exist now are reached; rows built later need this run again.
    for (QAbstractButton *button : m_hitsHost->findChildren<QAbstractButton *>(QStringLiteral("addHit")))
        setWriteControlState(*button, true, refusal);
}

// Call once for each new row, in the order shown: the position in m_rowsByKey is what the arrow
// keys step through. A null row is ignored, and a row without an add button can still be the
// current hit.
void GuestSearchSheet::watchHitPress(QWidget *row, const QString &hitKey)
{
    if (auto *button = row ? row->findChild<QAbstractButton *>(QStringLiteral("addHit")) : nullptr) {
        // eventFilter() reads this key back to tell whether two presses fell on the same hit.
        button->setProperty("hitKey", hitKey);
        button->installEventFilter(this);
    }
    // The rest applies only after makeHitsOneStop(). Without it the controls in a hit keep their
    // own focus, and clearHits() and restoreHitFocus() carry that over a rebuild.
    if (!m_oneStop || !row)
        return;
    // The list holds the keyboard's focus; a hit's controls are for the pointer.
    for (QWidget *control : row->findChildren<QWidget *>()) {
        if (control->focusPolicy() != Qt::NoFocus)
            control->setFocusPolicy(Qt::NoFocus);
    }
    // The row's spoken name is its non-empty label texts, then its menu texts: labels "A", "" and
    // "B" with a menu "C" give "A, B, C".
    QStringList texts;
    for (QLabel *label : row->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    for (QToolButton *menu : row->findChildren<QToolButton *>())
        texts.append(menu->text());
    row->setAccessibleName(texts.join(QStringLiteral(", ")));
    m_rowsByKey.append({hitKey, row});
    // The hits are made again with each answer: the current one is found
    // again by its key (else the place it had, once they are all made).
    const bool current = hitKey == m_currentHit || (m_currentHit.isEmpty() && m_rowsByKey.size() == 1);
    // With no current key yet, the first row becomes current. If the old key does not come back,
    // the index is left alone and showCurrentHit() settles it later.
    if (current) {
        m_currentIndex = int(m_rowsByKey.size()) - 1;
        m_currentHit = hitKey;
        m_hitsHost->setAccessibleDescription(row->accessibleName());
    }
    setThemedBackground(row, current && m_hitsHost->hasFocus() ? ec::surface() : ec::background());
}

// Makes the whole list one stop for the Tab key, with arrows moving inside it. Must be called
// before the hits are built, since watchHitPress() records a row only once this is on.
void GuestSearchSheet::makeHitsOneStop(const QString &name)
{
    m_oneStop = true;
    m_hitsHost->setObjectName(QStringLiteral("hitList"));
    m_hitsHost->setFocusPolicy(Qt::StrongFocus);
    m_hitsHost->setAccessibleName(name);
    setAccessibleControl(m_hitsHost, QAccessible::List);
    m_hitsHost->installEventFilter(this);
    // The ring runs round the list's window on the hits, which the scroll
    // area shows whole.
    attachFocusRing(m_hitsHost, {4, -2}, m_area);
}

void GuestSearchSheet::showCurrentHit(bool reveal)
{
    if (!m_oneStop)
        return;
    // Rows can be destroyed while still listed; their entries go first, so the index below counts
    // only rows that exist.
    m_rowsByKey.removeIf([](const auto &entry) { return !entry.second; });
    if (m_rowsByKey.isEmpty()) {
        m_hitsHost->setAccessibleDescription(QString());
        return;
    }
    // Keeps the old place as nearly as it can: index 4 with three hits left becomes 2, the last.
    // The key is then taken from that row, so the next rebuild looks for it.
    m_currentIndex = std::clamp(m_currentIndex, 0, int(m_rowsByKey.size()) - 1);
    m_currentHit = m_rowsByKey.at(m_currentIndex).first;
    const bool focused = m_hitsHost->hasFocus();
    // Every row is set, not just the new one, because the row that was highlighted before is not
    // remembered.
    for (qsizetype i = 0; i < m_rowsByKey.size(); ++i) {
        QWidget *row = m_rowsByKey.at(i).second;
        setThemedBackground(row, focused && i == m_currentIndex ? ec::surface() : ec::background());
    }
    QWidget *current = m_rowsByKey.at(m_currentIndex).second;
    // The focus stays on the list, so the current row is told to assistive tools as the list's
    // description.
    m_hitsHost->setAccessibleDescription(current->accessibleName());
    // Only a key press asks for this. A focus change or a rebuild leaves the scroll position where
    // the operator put it.
    if (reveal)
        m_area->ensureWidgetVisible(current, 0, 0);
}

// Returns true when the key was used here; on false it goes on to the list widget as usual.
bool GuestSearchSheet::hitListKey(QKeyEvent *event)
{
    // Keypad arrows, and on macOS all arrow keys, carry the keypad modifier; left in, it would
    // make a plain Up or Down look modified.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Drops dead rows and clamps the index, so the at(m_currentIndex) calls below stay in range.
    showCurrentHit(false);
    if (m_rowsByKey.isEmpty())
        return false;
    const int last = int(m_rowsByKey.size()) - 1;
    int next = m_currentIndex;
    switch (event->key()) {
    case Qt::Key_Up:
        if (mods != Qt::NoModifier)
            return false;
        // Up and Down stop at the ends and do not wrap round.
        next = std::max(0, m_currentIndex - 1);
        break;
    case Qt::Key_Down:
        if (mods == Qt::AltModifier) {
            // The current hit's address menu, where it has one.
            if (auto *menu = m_rowsByKey.at(m_currentIndex).second->findChild<QToolButton *>(QStringLiteral("addressMenu")))
                menu->showMenu();
            // Used up even where the hit has no menu, so Alt+Down does not fall through to
            // something else.
            return true;
        }
        if (mods != Qt::NoModifier)
            return false;
        next = std::min(last, m_currentIndex + 1);
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = last;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        // As a click of its [ ADD ]: nothing where it is off or not offered.
        auto *add = m_rowsByKey.at(m_currentIndex).second->findChild<QAbstractButton *>(QStringLiteral("addHit"));
        if (add && add->isVisible() && add->isEnabled())
            add->click();
        // Used up even when nothing was clicked, so Return does not travel on to a default button
        // of the dialog.
        return true;
    }
    default:
        return false;
    }
    m_currentIndex = next;
    showCurrentHit(true);
    return true;
}

// Watches two kinds of object: the hit list, for its keys and focus, and each hit's add button,
// for presses that land on a hit which has just moved.
bool GuestSearchSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_hitsHost && m_oneStop) {
        if (event->type() == QEvent::KeyPress && hitListKey(static_cast<QKeyEvent *>(event)))
            return true;
        // The highlight depends on the list having the focus, so it is redrawn on both changes;
        // the event itself still goes on.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            showCurrentHit(false);
        return QWidget::eventFilter(watched, event);
    }
    // Qt sends the second press of a double click as a MouseButtonDblClick, so both types count as
    // a press.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    const QString key = watched->property("hitKey").toString();
    const QPoint at = mouse->globalPosition().toPoint();
    // Suppose a press adds hit A, the list is rebuilt and B slides under the pointer. A second
    // press there, soon enough and near enough, is swallowed, so B is not added by accident. A
    // second press on the same key passes. A swallowed press is not recorded, so the time runs on
    // from the last accepted one: with an interval of 400 ms, B refuses a press at 250 ms and
    // takes one at 500 ms.
    if (m_lastHitPress && m_lastHitPress->key != key
        && m_lastHitPress->since.elapsed() <= QApplication::doubleClickInterval()
        && (at - m_lastHitPress->at).manhattanLength() <= QApplication::startDragDistance())
        return true; // the double click's second half, on a hit that moved under it
    m_lastHitPress = HitPress{key, at, {}};
    m_lastHitPress->since.start();
    return QWidget::eventFilter(watched, event);
}

void GuestSearchSheet::setSearching(bool searching)
{
    m_spinner->setVisible(searching);
}

// Sets all three lines at once: a message left out is hidden and its text cleared, so nothing from
// an earlier call remains. Several may show together.
void GuestSearchSheet::setMessages(const std::optional<QString> &success, const std::optional<QString> &warning,
                                   const std::optional<QString> &failure)
{
    m_success->setVisible(success.has_value());
    m_success->setText(success.value_or(QString()));
    m_warning->setVisible(warning.has_value());
    m_warningText->setText(warning.value_or(QString()));
    m_failure->setVisible(failure.has_value());
    m_failure->setText(failure.value_or(QString()));
}

// Asks isHidden() and not isVisible(), which would be false for every line while the sheet itself
// is not on screen.
QString GuestSearchSheet::messageText() const
{
    QStringList lines;
    if (!m_success->isHidden())
        lines.append(m_success->text());
    if (!m_warning->isHidden())
        lines.append(m_warningText->text());
    if (!m_failure->isHidden())
        lines.append(m_failure->text());
    return lines.join(u'\n');
}

void GuestSearchSheet::clearHits()
{
    // A hit holding the focus is built again with the others (a page more,
    // a change of the store): the focus goes to the same place in the new
    // one rather than back to the sheet's first control.
    QWidget *focus = QApplication::focusWidget();
    // isAncestorOf() is false for the list itself, so with the focus on the list, as in one-stop
    // mode, nothing is noted here and the focus stays where it is.
    if (focus && m_hitsHost->isAncestorOf(focus)) {
        for (int i = 0; i < m_hits->count(); ++i) {
            QWidget *row = m_hits->itemAt(i)->widget();
            if (!row || (row != focus && !row->isAncestorOf(focus)))
                continue;
            const auto *chrome = qobject_cast<const DeskButtonChrome *>(focus);
            // Notes the row's place, the control's name and whether a focus ring was showing, so
            // the focus comes back looking the same.
            m_hitFocus = {i, focus->objectName(), showsFocusRing(focus) || (chrome && chrome->showsFocusRings())};
            // Held by the list while its rows go, so it does not run on to another control.
            m_area->setFocus(Qt::OtherFocusReason);
            // Runs when control is back in the event loop, by which time a caller that fills the
            // list straight after this call has made the new rows.
            QTimer::singleShot(0, this, &GuestSearchSheet::restoreHitFocus);
            break;
        }
    }
    // Forgets the rows at once, so no key can act on one waiting to be deleted. m_currentHit and
    // m_currentIndex are kept: they are how the current hit is found again.
    m_rowsByKey.clear();
    if (m_oneStop)
        QTimer::singleShot(0, this, [this] { showCurrentHit(false); });
    // takeAt() hands over the layout item but not its widget, so the item is deleted here and the
    // widget separately.
    while (QLayoutItem *item = m_hits->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of sight at once; deleted later, since a click inside it may be running.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void GuestSearchSheet::restoreHitFocus()
{
    // Takes the noted place and leaves an empty one behind, so it serves one restore only.
    const HitFocus wanted = std::exchange(m_hitFocus, HitFocus{});
    // The operator moved on meanwhile.
    if (wanted.index < 0 || QApplication::focusWidget() != m_area)
        return;
    // Starts at the old place, or the last row if there are now fewer, and goes upwards: place 5
    // with three rows tries 2, 1, then 0. With no rows the loop does not run.
    for (int i = std::min(wanted.index, int(m_hits->count()) - 1); i >= 0; --i) {
        QWidget *row = m_hits->itemAt(i)->widget();
        if (!row || !row->isVisible())
            continue;
        QList<QWidget *> candidates{row};
        candidates += row->findChildren<QWidget *>();
        QWidget *target = nullptr;
        // The control with the same name wins; otherwise the row's first control that Tab can
        // reach. If the add button is now disabled, the focus thus goes to another control of the
        // same hit, if it has one.
        for (QWidget *candidate : std::as_const(candidates)) {
            if (!candidate->isVisible() || !candidate->isEnabled() || !(candidate->focusPolicy() & Qt::TabFocus))
                continue;
            if (!target)
                target = candidate;
            if (!wanted.control.isEmpty() && candidate->objectName() == wanted.control) {
                target = candidate;
                break;
            }
        }
        if (!target)
            continue;
        // The Tab reason brings back a keyboard focus as such; one gained by the pointer returns
        // without claiming to come from the keyboard.
        target->setFocus(wanted.keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
        m_area->ensureWidgetVisible(target, 0, 0);
        return;
    }
    // No row could take the focus, so it goes to the search field and does not stay on the scroll
    // area.
    m_search->setFocus(wanted.keyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

void GuestSearchSheet::setEmptyText(const std::optional<QString> &text)
{
    // No text hides the line. The hits are not looked at, so the caller must clear the text once
    // there are some.
    m_empty->setVisible(text.has_value());
    m_empty->setText(text.value_or(QString()));
}

// Goes through the layout, not the host's children, so the buttons come in the order shown and
// rows that clearHits() has taken out, but which are not yet deleted, are left out.
QList<QAbstractButton *> GuestSearchSheet::addButtons() const
{
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < m_hits->count(); ++i) {
        QWidget *row = m_hits->itemAt(i)->widget();
        if (!row)
            continue;
        if (auto *button = row->findChild<QAbstractButton *>(QStringLiteral("addHit")))
            buttons.append(button);
    }
    return buttons;
}

// One string for each hit: its labels, then its menus, then the marks for a running add and for an
// add button. The button's mark means only that it exists; it may be disabled.
QStringList GuestSearchSheet::hitTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_hits->count(); ++i) {
        QWidget *row = m_hits->itemAt(i)->widget();
        if (!row)
            continue;
        QStringList parts;
        for (QLabel *label : row->findChildren<QLabel *>())
            parts.append(label->text());
        for (QToolButton *menu : row->findChildren<QToolButton *>())
            parts.append(menu->text());
        if (row->findChild<QProgressBar *>())
            parts.append(QStringLiteral("(adding)"));
        if (row->findChild<QAbstractButton *>(QStringLiteral("addHit")))
            parts.append(QStringLiteral("[ ADD ]"));
        texts.append(parts.join(u' '));
    }
    return texts;
}

} // namespace orvo
