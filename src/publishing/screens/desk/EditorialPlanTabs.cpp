/*
 * Draws the row of tabs that switches the desk's sub-page. The desk holds the selection, not the
 * buttons: a click calls chooseEditorialPlanTab, and the checked states are set by sync, which
 * runs at construction and when the desk signals a change. kPlanTabChoices and m_tabs run in the
 * same order, so one index serves both.
 */
#include "publishing/screens/desk/EditorialPlanTabs.h"

#include "design/kit/AccessibleControl.h"
#include "design/kit/WriteControl.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

namespace orvo {

namespace {

// The page is what the desk is compared with and asked for, the label is drawn in brackets, and
// the accessible text spares a screen reader the capitals and brackets.
struct PlanTabChoice
{
    const char *page;
    const char *label;
    const char *accessible;
};

// A row added here is enough to add a tab, as the constructor and sync both work from this table.
constexpr PlanTabChoice kPlanTabChoices[] = {
    {kEditorialByStoryPage, "STORIES", "Stories"},
    {kEditorialByIssuePage, "BOARD", "Board"},
    {kEditorialProductionPage, "PRODUCTION", "Production"},
};

// One tab: the caption over a 2-point line, 4 points apart; the whole area
// is clickable.
class PlanTab final : public QAbstractButton
{
public:
    PlanTab(const QString &caption, QWidget *parent) : QAbstractButton(parent)
    {
        setText(caption);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // It draws no focus of its own: the keyboard's focus rings it.
        attachFocusRing(this, {4, 2});
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Measured in bold whatever the state, so selecting a tab does not change its size and
        // shift the row.
        const QFontMetricsF metrics(captionFont(true));
        // The 4 and the 2 are the gap and the line in paintEvent. A text height of 14.2 gives 15 +
        // 6 = 21, which is raised to 28.
        return QSize(qCeil(metrics.horizontalAdvance(text())), qMax(28, qCeil(metrics.height()) + 4 + 2));
    }
    // The caption is drawn without being cut, so the tab asks not to be made narrower than it.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The default would flip the check on a click, so pressing the selected tab would show it
    // unselected until the next sync.
    void nextCheckState() override {} // the desk's page decides
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const bool selected = isChecked();
        QColor ink = selected ? palette::textPrimary() : palette::textSecondary();
        if (!isEnabled())
            ink = atOpacity(ink, 0.45);
        const QFont font = captionFont(selected);
        const QFontMetricsF metrics(font);
        // Worked out from the bottom edge: at height 28 the line starts at 26, and a caption 14
        // high runs from 8 to 22.
        const qreal lineTop = height() - 2;
        const QRectF caption(0, lineTop - 4 - metrics.height(), width(), metrics.height());
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, text());
        if (selected)
            painter.fillRect(QRectF(0, lineTop, width(), 2), ink);
    }

private:
    static QFont captionFont(bool bold)
    {
        return withTracking(monoFont(11, bold ? FontWeight::Bold : FontWeight::Regular), 0.2);
    }
};

} // namespace

EditorialPlanTabs::EditorialPlanTabs(EditorialDeskState &desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    for (const PlanTabChoice &choice : kPlanTabChoices) {
        auto *tab = new PlanTab(QStringLiteral("[ %1 ]").arg(QLatin1String(choice.label)), this);
        tab->setAccessibleName(QString::fromLatin1(choice.accessible));
        setAccessibleControl(tab, QAccessible::PageTab);
        const QString page = QString::fromLatin1(choice.page);
        connect(tab, &QAbstractButton::clicked, this, [this, page] { chooseEditorialPlanTab(m_desk, page); });
        // Equal stretch shares spare width evenly among the tabs.
        row->addWidget(tab, 1);
        m_tabs.append(tab);
    }
    connect(&desk, &EditorialDeskState::changed, this, &EditorialPlanTabs::sync);
    sync();
}

EditorialPlanTabs::~EditorialPlanTabs() = default;

void EditorialPlanTabs::sync()
{
    // The tabs wait, saying why, while the operator's change is unresolved.
    const std::optional<QString> unsettled = editorialDeskUnsettledReason(m_desk);
    for (qsizetype i = 0; i < m_tabs.size(); ++i) {
        QAbstractButton *tab = m_tabs.at(i);
        // setChecked emits toggled but not clicked, so following the desk does not ask it for a
        // page again.
        tab->setChecked(m_desk.deskPage() == QLatin1String(kPlanTabChoices[i].page));
        setWriteControlState(*tab, true, unsettled);
    }
}

} // namespace orvo
