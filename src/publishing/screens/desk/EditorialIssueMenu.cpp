/*
 * Builds the pull-down from which the operator picks an Issue, and paints the button that opens
 * it. The button's title follows the desk: its changed signal runs syncTitle, which stores the new
 * text and asks for layout and paint. The items come from populateEditorialIssueMenu, run at
 * construction and again on aboutToShow, so they match the desk at opening rather than at its last
 * change. A triggered item goes back to the desk and the view state through
 * chooseEditorialIssueMenuItem. The size hints and paintEvent share one font and one set of
 * spacing constants.
 */
#include "publishing/screens/desk/EditorialIssueMenu.h"

#include "design/surfaces/FocusRing.h"
#include "design/kit/ActionText.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/StockControlLook.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialDeskViewState.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QtMath>

#include <algorithm>

namespace orvo {

namespace {

constexpr qreal kIssueMenuChevron = 8;
constexpr qreal kIssueMenuGap = 6;
constexpr qreal kIssueMenuPadding = 7;

QFont issueMenuFont()
{
    return monoFont(11);
}

} // namespace

void populateEditorialIssueMenu(QMenu &menu, EditorialDeskState &desk, EditorialDeskViewState &view)
{
    // This deletes the actions the menu owns, so a QAction pointer kept from an earlier fill must
    // not be used afterwards.
    menu.clear();
    menu.setToolTipsVisible(true);
    // The menu may outlive the desk or the view state; a guard that has turned null makes a later
    // trigger do nothing.
    QPointer<EditorialDeskState> deskGuard(&desk);
    QPointer<EditorialDeskViewState> viewGuard(&view);
    for (const EditorialIssueMenuItem &item : editorialIssueMenuItems(desk, view)) {
        if (item.kind == EditorialIssueMenuItem::Kind::divider) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(plainActionText(item.title));
        action->setEnabled(item.enabled);
        // The reason only: a tooltip would read an Issue name as markup.
        action->setToolTip(item.reason.value_or(QString()));
        // An item without an Issue carries an invalid QVariant, which tells it apart from one that
        // holds an id.
        action->setData(item.issue ? QVariant(item.issue->id) : QVariant());
        // The item is captured by value, so the choice does not depend on the list being looped
        // over and acts on the item as it was at this fill.
        QObject::connect(action, &QAction::triggered, &menu, [deskGuard, viewGuard, item] {
            if (deskGuard && viewGuard)
                chooseEditorialIssueMenuItem(*deskGuard, *viewGuard, item);
        });
    }
}

EditorialIssueMenu::EditorialIssueMenu(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent)
    : QAbstractButton(parent), m_desk(desk), m_view(view), m_menu(new QMenu(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    attachFocusRing(this, {4, 2});
    // Maximum lets a layout shrink the button down to minimumSizeHint but not stretch it past its
    // title.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_menu, &QMenu::aboutToShow, this, &EditorialIssueMenu::rebuildMenu);
    connect(this, &QAbstractButton::clicked, this, &EditorialIssueMenu::showMenu);
    connect(&desk, &EditorialDeskState::changed, this, &EditorialIssueMenu::syncTitle);
    // Filled at once so that menu() has its items before the first opening.
    rebuildMenu();
    syncTitle();
}

EditorialIssueMenu::~EditorialIssueMenu() = default;

void EditorialIssueMenu::setBordered(bool bordered)
{
    if (m_bordered == bordered)
        return;
    m_bordered = bordered;
    // The padding is part of both size hints, so the layout has to ask for them again; a repaint
    // alone would squeeze the title.
    updateGeometry();
    update();
}

void EditorialIssueMenu::rebuildMenu()
{
    populateEditorialIssueMenu(*m_menu, m_desk, m_view);
}

void EditorialIssueMenu::showMenu()
{
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void EditorialIssueMenu::syncTitle()
{
    const QString title = editorialIssueMenuTitle(m_desk);
    // The desk also signals changes that leave the title alone; those need no new layout.
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize EditorialIssueMenu::sizeHint() const
{
    const QFontMetricsF metrics(issueMenuFont());
    const qreal padding = m_bordered ? kIssueMenuPadding : 0;
    // With a title 50.3 wide this gives 50.3 + 6 + 8 = 64.3 when bare, so a hint of 65 + 2 = 67;
    // bordered, 14 more makes it 81.
    const qreal width = metrics.horizontalAdvance(m_title) + kIssueMenuGap + kIssueMenuChevron + 2 * padding;
    return QSize(qCeil(width) + 2, qMax(24, qCeil(metrics.height()) + 8)); // +2: the plate's half-point inset
}

QSize EditorialIssueMenu::minimumSizeHint() const
{
    // A long Issue name gives way to what sits beside it: the title keeps its
    // first letter and "…" (it is drawn cut to its room).
    const QFontMetricsF metrics(issueMenuFont());
    const QString least = m_title.size() <= 2 ? m_title : m_title.left(1) + QChar(0x2026);
    const qreal padding = m_bordered ? kIssueMenuPadding : 0;
    // For a short title of narrow letters the cut form can be the wider one, so the smaller of the
    // two counts.
    const qreal title = std::min(metrics.horizontalAdvance(m_title), metrics.horizontalAdvance(least));
    return QSize(qCeil(title + kIssueMenuGap + kIssueMenuChevron + 2 * padding) + 2, sizeHint().height());
}

void EditorialIssueMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset puts the one-point outline on pixel centres. It costs one point of
    // width, which the 2 added in sizeHint covers, so a button at its hint shows the title uncut.
    QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_bordered) {
        painter.setPen(QPen(palette::border(), 1));
        painter.setBrush(underMouse() ? palette::hoverWash() : QColor(Qt::transparent));
        painter.drawRoundedRect(area, 4, 4);
        area.adjust(kIssueMenuPadding, 0, -kIssueMenuPadding, 0);
    }
    const QColor ink = isEnabled() ? palette::textPrimary() : palette::textSecondary();
    painter.setFont(issueMenuFont());
    painter.setPen(ink);
    const QRectF text = area.adjusted(0, 0, -(kIssueMenuGap + kIssueMenuChevron), 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     QFontMetricsF(painter.font()).elidedText(m_title, Qt::ElideRight, text.width()));
    const QRectF chevron(area.right() - kIssueMenuChevron, area.top(), kIssueMenuChevron, area.height());
    stock_look::paintChevron(&painter, chevron, ink, false, kIssueMenuChevron);
}

} // namespace orvo
