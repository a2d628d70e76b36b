#include "overview/views/OverviewFieldHost.h"

#include "design/controls/DeskButtonChrome.h"
#include "overview/edit/OverviewEditSession.h"
#include "overview/views/OverviewWidgetChrome.h"

#include <algorithm>

namespace orvo {

namespace {

// Widgets replaced while one of them is handling an event go once it returns.
void retire(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

OverviewFieldHost::OverviewFieldHost(OverviewEditSession &session, const OverviewWidgetBodies &bodies, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_bodies(bodies)
{
    setObjectName(QStringLiteral("overviewField"));
    connect(&m_session, &OverviewEditSession::changed, this, [this] {
        rebuildVacancies();
        place();
    });
}

void OverviewFieldHost::setConsole(QWidget *console)
{
    if (m_console == console)
        return;
    retire(m_console);
    m_console = console;
    if (console) {
        console->setParent(this);
        console->show();
    }
    place();
}

void OverviewFieldHost::setField(OverviewFieldLayout layout, QList<OverviewWidgetInstance> instances, bool isEditing)
{
    const bool widgetsChanged = instances != m_instances || isEditing != m_isEditing;
    const bool widthChanged = layout.paneWidth != m_layout.paneWidth;
    m_layout = std::move(layout);
    m_instances = std::move(instances);
    m_isEditing = isEditing;
    // Widgets added or dropped after a resize are placed for the width now.
    if (widthChanged)
        m_session.setFieldPaneWidth(m_layout.paneWidth);
    if (widgetsChanged)
        rebuildWidgets();
    rebuildVacancies();
    place();
}

double OverviewFieldHost::consoleX() const
{
    if (m_layout.showsRails)
        return m_layout.horizontalPadding + m_layout.railWidth + m_layout.railGutter;
    return (m_layout.paneWidth - m_layout.coreWidth) * 0.5;
}

double OverviewFieldHost::fieldHeight() const
{
    const double rows = double(std::max<qint64>(m_layout.latticeRows, 1));
    double height = kTop + rows * 88 + (rows - 1) * 16 + 32;
    height = std::max(height, kTop + kConsoleHeight + 16);
    for (const OverviewFieldPlacement &placement : m_layout.placements)
        height = std::max(height, m_layout.frame(placement).bottom() + 16);
    for (const OverviewVacantSlot &slot : m_vacantShown)
        height = std::max(height, m_layout.frame({QUuid(), slot.region, slot.unitOffset, slot.units}).bottom() + 16);
    return height;
}

OverviewWidgetChrome *OverviewFieldHost::chromeOf(const QUuid &instanceID) const
{
    return m_chromes.value(instanceID, nullptr);
}

QSize OverviewFieldHost::sizeHint() const
{
    return QSize(int(m_layout.paneWidth), int(fieldHeight()));
}

void OverviewFieldHost::rebuildWidgets()
{
    for (OverviewWidgetChrome *chrome : std::as_const(m_chromes))
        retire(chrome);
    m_chromes.clear();
    for (const OverviewWidgetInstance &instance : std::as_const(m_instances)) {
        auto *chrome = new OverviewWidgetChrome(instance, m_isEditing, m_session, m_bodies,
                                                [this] { return m_layout.paneWidth; }, this);
        chrome->show();
        m_chromes.insert(instance.instanceID, chrome);
    }
}

void OverviewFieldHost::rebuildVacancies()
{
    QList<OverviewVacantSlot> vacancies;
    if (m_isEditing) {
        QSet<QUuid> absent;
        if (m_session.draggingID())
            absent.insert(*m_session.draggingID());
        vacancies = vacantFieldSlots(int(m_instances.size()), absent, m_layout);
    }
    const bool canAdd = m_session.canAdd();
    if (vacancies == m_vacantShown && !m_vacant.isEmpty() == !vacancies.isEmpty()) {
        for (const auto &[slot, cell] : std::as_const(m_vacant))
            cell->setEnabled(canAdd && !m_session.isSaving());
        return;
    }
    for (const auto &[slot, cell] : std::as_const(m_vacant))
        retire(cell);
    m_vacant.clear();
    m_vacantShown = vacancies;
    for (const OverviewVacantSlot &slot : std::as_const(vacancies)) {
        auto *cell = new OrvoCompactButton(QStringLiteral("+"), OrvoCompactButton::Kind::secondary, this);
        cell->setObjectName(QStringLiteral("vacant-") + slot.identity());
        cell->setAccessibleName(QStringLiteral("Add widget here"));
        cell->setEnabled(canAdd && !m_session.isSaving());
        cell->setToolTip(canAdd ? QStringLiteral("Add widget here") : QStringLiteral("This Overview is full."));
        connect(cell, &QAbstractButton::clicked, this, [this, slot] {
            if (m_session.canAdd())
                m_session.presentAdd(slot.region, slot.unitOffset);
        });
        cell->show();
        m_vacant.append({slot, cell});
    }
}

void OverviewFieldHost::place()
{
    if (m_console) {
        m_console->setGeometry(QRectF(consoleX(), kTop, m_layout.coreWidth, kConsoleHeight).toRect());
        m_console->lower();
    }
    for (const auto &[slot, cell] : std::as_const(m_vacant))
        cell->setGeometry(m_layout.frame({QUuid(), slot.region, slot.unitOffset, slot.units}).toRect());
    const std::optional<OverviewDragLift> &lift = m_session.lift();
    for (const OverviewFieldPlacement &placement : std::as_const(m_layout.placements)) {
        OverviewWidgetChrome *chrome = m_chromes.value(placement.id, nullptr);
        if (!chrome)
            continue;
        if (lift && lift->instanceID == placement.id) {
            // The lifted widget follows the drag above every block.
            const QPointF at = lift->origin + QPointF(lift->translation.width(), lift->translation.height());
            chrome->setGeometry(QRectF(at, lift->size).toRect());
            chrome->raise();
        } else {
            chrome->setGeometry(m_layout.frame(placement).toRect());
        }
    }
    const QSize wanted(int(m_layout.paneWidth), int(fieldHeight()));
    if (minimumSize() != wanted) {
        setMinimumSize(wanted);
        updateGeometry();
    }
}

} // namespace orvo
