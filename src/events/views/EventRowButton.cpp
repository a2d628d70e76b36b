// One event's row of the events list: its cells, badges, selection and the
// action word.
#include "events/views/EventsListView.h"

#include "events/views/EventsListColumns.h"

#include "design/kit/AccessibleControl.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/EventsViewKit.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace orvo {

namespace ec = events_colors;

namespace {

// The badge: its text on the badge colour at 12 %.
void paintEventsBadge(QLabel *badge, const DynamicColor &color)
{
    setThemedLabelColor(badge, color);
    setThemedPlate(badge, {color.atOpacity(31.0 / 255), std::nullopt, 3});
}

QLabel *eventsBadge(const QString &text, DynamicColor color, QWidget *parent)
{
    auto *badge = themedLabel(text, withTracking(monoFont(8, FontWeight::Bold), 0.3), color, parent,
                              QStringLiteral("statusBadge"));
    badge->setContentsMargins(5, 2, 5, 2);
    paintEventsBadge(badge, color);
    return badge;
}

} // namespace

EventRowButton::EventRowButton(EventRow event, std::optional<CheckinSummary> summary, bool isSelected, bool isPast,
                               std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_selected(isSelected)
    , m_past(isPast)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("eventRow"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    repaintOnThemeChange(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(0);
    const QFont small = monoFont(10);
    m_cells.append(eventsCell(row, 0, QString(), small, ec::secondary(), this));
    m_cells.append(eventsElidedCell(row, 1, withTracking(interFont(12, FontWeight::Semibold), 0.2), ec::ink(), this));
    m_cells.append(eventsCell(row, 2, QString(), small, ec::secondary(), this));
    m_cells.append(eventsCell(row, 3, QString(), small, ec::secondary(), this));
    m_cells.append(eventsCell(row, 4, QString(), small, ec::secondary(), this));
    // The badge sits centred in its column.
    auto *badgeCell = new QWidget(this);
    badgeCell->setFixedWidth(kEventsColumns[5].width);
    auto *badgeRow = new QHBoxLayout(badgeCell);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    QLabel *badge = eventsBadge(QString(), ec::tertiary(), badgeCell);
    badgeRow->addWidget(badge, 0, Qt::AlignCenter);
    row->addWidget(badgeCell);
    m_cells.append(badge);
    m_cells.append(eventsCell(row, 6, QString(), withTracking(monoFont(8, FontWeight::Bold), 0.3), ec::tertiary(), this));
    // The keyboard opens the event from its row and reaches the action word
    // as a stop of its own: Return or Space on either acts as a click.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleControl(this);
    attachFocusRing(this, {0, -2});
    QLabel *actionWord = m_cells[6];
    actionWord->setObjectName(QStringLiteral("eventActionWord"));
    actionWord->setFocusPolicy(Qt::StrongFocus);
    setAccessibleControl(actionWord);
    attachFocusRing(actionWord, {3, 2});
    actionWord->installEventFilter(this);
    setEvent(std::move(event), std::move(summary), isSelected, isPast);
    applyOpacity();
}

void EventRowButton::setEvent(EventRow event, std::optional<CheckinSummary> summary, bool isSelected, bool isPast)
{
    m_event = std::move(event);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto put = [](QLabel *cell, const QString &text) {
        if (cell->text() != text)
            cell->setText(text);
    };
    put(m_cells[0], event_texts::refDate(m_event));
    // Long titles and places are cut at the end, on one line.
    static_cast<ElidedLabel *>(m_cells[1])->setFullText(m_event.title.toUpper());
    m_cells[1]->setToolTip(plainToolTip(m_event.title));
    put(m_cells[2], m_cells[2]->fontMetrics().elidedText(event_texts::rowLocation(m_event), Qt::ElideRight, 110));
    put(m_cells[3], event_texts::guests(summary));
    put(m_cells[4], event_texts::lastCheckIn(summary, m_event));
    QLabel *badge = m_cells[5];
    const QString badgeText = event_texts::badgeText(m_event, now);
    const DynamicColor badgeColor = event_texts::badgeColor(m_event, now);
    if (badge->text() != badgeText || m_badgeColor != badgeColor) {
        put(badge, badgeText);
        paintEventsBadge(badge, badgeColor);
        m_badgeColor = badgeColor;
    }
    put(m_cells[6], m_event.archivedAt ? QStringLiteral("RESTORE") : QStringLiteral("ARCHIVE"));
    // Read by the event's title; its action word says whose it is.
    const QString opens = QStringLiteral("Open ") + m_event.title;
    if (accessibleName() != opens)
        setAccessibleName(opens);
    const QString acts = (m_event.archivedAt ? QStringLiteral("Restore ") : QStringLiteral("Archive ")) + m_event.title;
    if (m_cells[6]->accessibleName() != acts)
        m_cells[6]->setAccessibleName(acts);
    if (m_selected != isSelected) {
        m_selected = isSelected;
        update();
    }
    if (m_past != isPast) {
        m_past = isPast;
        applyOpacity();
    }
}

QStringList EventRowButton::cellTexts() const
{
    QStringList texts;
    for (QLabel *cell : m_cells)
        texts.append(cell->text());
    texts[1] = m_event.title.toUpper();
    return texts;
}

void EventRowButton::applyOpacity()
{
    const bool dim = m_past && !m_hovered;
    if (!dim) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.5);
    setGraphicsEffect(effect);
}

void EventRowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_selected)
        painter.fillRect(rect(), ec::greenTint().current());
    else if (m_hovered)
        painter.fillRect(rect(), ec::inkWash().current());
}

void EventRowButton::setActionWord(std::function<void()> act, const std::optional<QString> &refusal)
{
    m_actionWord = std::move(act);
    m_actionRefusal = refusal;
    QLabel *cell = m_cells[6];
    const QString tip = refusal ? *refusal
        : m_event.archivedAt    ? QStringLiteral("Restore this event to the active list")
                                : QStringLiteral("Archive this event");
    if (cell->toolTip() != tip)
        cell->setToolTip(tip);
}

QWidget *EventRowButton::actionCell() const
{
    return m_cells[6];
}

namespace {
bool pressesLikeAClick(const QKeyEvent &event)
{
    const int key = event.key();
    return event.modifiers() == Qt::NoModifier
           && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}
} // namespace

void EventRowButton::keyPressEvent(QKeyEvent *event)
{
    if (pressesLikeAClick(*event) && m_action) {
        // The action may rebuild the list and delete this row.
        const std::function<void()> action = m_action;
        action();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool EventRowButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cells[6] && event->type() == QEvent::KeyPress
        && pressesLikeAClick(*static_cast<QKeyEvent *>(event))) {
        // Refused, it does nothing (its tooltip says why), as a click.
        if (m_actionWord && !m_actionRefusal) {
            const std::function<void()> act = m_actionWord;
            act();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EventRowButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The action word acts as it reads; refused, it does nothing (its tooltip says why).
    if (event->button() == Qt::LeftButton && m_actionWord
        && m_cells[6]->geometry().contains(event->position().toPoint())) {
        if (!m_actionRefusal) {
            const std::function<void()> act = m_actionWord;
            act();
        }
        return;
    }
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action) {
        // The action may rebuild the list and delete this row.
        const std::function<void()> action = m_action;
        action();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void EventRowButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    applyOpacity();
    update();
    QWidget::enterEvent(event);
}

void EventRowButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    applyOpacity();
    update();
    QWidget::leaveEvent(event);
}

} // namespace orvo
