/*
 * Places the console, the widgets and the vacant cells of the Overview by geometry, and shows a
 * drag as it moves. setField() brings in a new layout and widget list, rebuilds the chromes if the
 * list or the edit mode changed, then the vacant cells, and ends in place(). A change in the edit
 * session takes the shorter path of vacancies and place(). place() gives each region's share to
 * its rail and then calls followLift(), which reads the session's lift to draw the floating
 * picture and mark drop targets. Chromes and cells must exist before place() looks them up.
 */
#include "overview/views/OverviewFieldHost.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/TabBlocks.h"
#include "overview/edit/OverviewEditSession.h"
#include "overview/views/OverviewFieldRail.h"
#include "overview/views/OverviewWidgetChrome.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvo {

namespace {

// Widgets replaced while one of them is handling an event go once it returns.
void retire(QWidget *widget)
{
    // Clearing the parent takes the widget out of its rail at once, so the tab order no longer
    // finds it while its deletion waits for the event loop. Null is accepted, for callers that had
    // nothing there.
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// The enum values also index m_rails, which has three slots, so they must stay within 0 to 2.
constexpr auto kRegions = std::to_array<OverviewFieldRegion>({OverviewFieldRegion::lead, OverviewFieldRegion::trail,
                                                     OverviewFieldRegion::below});

// The dragged widget's picture over the field: slightly see-through, with a
// faint outline, taking no pointer events so the drop targets below see them.
class LiftPreview : public QWidget
{
public:
    LiftPreview(QPixmap picture, QWidget *parent)
        : QWidget(parent)
        , m_picture(std::move(picture))
    {
        setObjectName(QStringLiteral("liftPreview"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(0.94);
        painter.drawPixmap(rect(), m_picture);
        QColor ink = palette().color(QPalette::WindowText);
        // The painter's 0.94 opacity still applies, so the outline ends up at about 0.26 rather
        // than 0.28.
        ink.setAlphaF(0.28F);
        painter.setPen(QPen(ink, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    QPixmap m_picture;
};

} // namespace

// The session and the bodies are kept by reference and must outlive the host. The rails are made
// once here and stay for its whole life; a region with no room is hidden, not deleted.
OverviewFieldHost::OverviewFieldHost(OverviewEditSession &session, const OverviewWidgetBodies &bodies, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_bodies(bodies)
{
    setObjectName(QStringLiteral("overviewField"));
    for (OverviewFieldRegion region : kRegions)
        m_rails[std::size_t(region)] = new OverviewFieldRail(region, this);
    // Tab reads the page as the eye does: the lead column down, the desk and
    // what lies below it, then the trail column down.
    keepTabBlocks(*this, [this] {
        QList<QWidget *> blocks;
        const auto cellsOf = [&](OverviewFieldRegion region) {
            // Direct children are the cells themselves; the controls inside a cell are not listed
            // as blocks of their own.
            QList<QWidget *> cells = rail(region)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            // Child order follows stacking, since arrange() raises cells, so the cells are sorted
            // by position: top to bottom, then left to right. Cells at the same spot keep their
            // child order.
            std::stable_sort(cells.begin(), cells.end(), [](const QWidget *a, const QWidget *b) {
                return std::pair{a->y(), a->x()} < std::pair{b->y(), b->x()};
            });
            blocks += cells;
        };
        cellsOf(OverviewFieldRegion::lead);
        if (m_console)
            blocks.append(m_console);
        cellsOf(OverviewFieldRegion::below);
        cellsOf(OverviewFieldRegion::trail);
        return blocks;
    });
    // The session's signal does not rebuild chromes: a changed widget list arrives through
    // setField(). Moves of a drag also come this way, so this path has to stay light.
    connect(&m_session, &OverviewEditSession::changed, this, [this] {
        rebuildVacancies();
        place();
    });
}

void OverviewFieldHost::setConsole(QWidget *console)
{
    // Setting the same console again must stop here, or the next step would retire the very widget
    // that is being kept.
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
    // Both comparisons need the old values, so they come before the moves below overwrite them.
    const bool widgetsChanged = instances != m_instances || isEditing != m_isEditing;
    const bool widthChanged = layout.paneWidth != m_layout.paneWidth;
    m_layout = std::move(layout);
    m_instances = std::move(instances);
    m_isEditing = isEditing;
    // Widgets added or dropped after a resize are placed for the width now.
    if (widthChanged)
        m_session.setFieldPaneWidth(m_layout.paneWidth);
    // Chromes come first because place() looks them up by instance ID, and vacancies next because
    // their cells are placed there too.
    if (widgetsChanged)
        rebuildWidgets();
    rebuildVacancies();
    place();
}

double OverviewFieldHost::consoleX() const
{
    if (m_layout.showsRails)
        return m_layout.horizontalPadding + m_layout.railWidth + m_layout.railGutter;
    // Without rails the core column is centred: a pane of 1000 with a core of 800 puts the console
    // at 100.
    return (m_layout.paneWidth - m_layout.coreWidth) * 0.5;
}

double OverviewFieldHost::fieldHeight() const
{
    const double rows = double(std::max<qint64>(m_layout.latticeRows, 1));
    // Eight rows give 32 + 704 + 112 + 32 = 880. Three rows give only 360, so the console's own
    // minimum of 32 + 712 + 16 = 760 takes over on the next step.
    double height = kTop + rows * 88 + (rows - 1) * 16 + 32;
    height = std::max(height, kTop + kConsoleHeight + 16);
    for (const OverviewFieldPlacement &placement : m_layout.placements)
        height = std::max(height, m_layout.frame(placement).bottom() + 16);
    // A slot is wrapped in a placement with a null ID just to get its frame, so a vacant place at
    // the bottom also makes the field taller.
    for (const OverviewVacantSlot &slot : m_vacantShown)
        height = std::max(height, m_layout.frame({QUuid(), slot.region, slot.unitOffset, slot.units}).bottom() + 16);
    return height;
}

OverviewWidgetChrome *OverviewFieldHost::chromeOf(const QUuid &instanceID) const
{
    return m_chromes.value(instanceID, nullptr);
}

OverviewFieldRail *OverviewFieldHost::rail(OverviewFieldRegion region) const
{
    return m_rails[std::size_t(region)];
}

QSize OverviewFieldHost::sizeHint() const
{
    return QSize(int(m_layout.paneWidth), int(fieldHeight()));
}

void OverviewFieldHost::rebuildWidgets()
{
    // A widget whose instance is unchanged keeps its chrome (edit mode turning
    // on or off included): only the widgets added, changed or removed are built
    // or dropped.
    QHash<QUuid, OverviewWidgetChrome *> shown;
    for (const OverviewWidgetInstance &instance : std::as_const(m_instances)) {
        // take() empties m_chromes as it goes, so what is left after the loop is what was removed.
        // With A, B and C before and A, a changed B and D now, A is kept, B is rebuilt, D is new
        // and C is left over for the loop below.
        OverviewWidgetChrome *chrome = m_chromes.take(instance.instanceID);
        if (chrome && chrome->instance() == instance) {
            chrome->setEditing(m_isEditing);
        } else {
            retire(chrome);
            // A new chrome starts in the lower rail whatever its region; place() moves it. The
            // pane width is passed as a function so the chrome reads the current width after a
            // resize.
            chrome = new OverviewWidgetChrome(instance, m_isEditing, m_session, m_bodies,
                                              [this] { return m_layout.paneWidth; }, rail(OverviewFieldRegion::below));
            chrome->show();
        }
        shown.insert(instance.instanceID, chrome);
    }
    for (OverviewWidgetChrome *chrome : std::as_const(m_chromes))
        retire(chrome);
    m_chromes = std::move(shown);
}

void OverviewFieldHost::rebuildVacancies()
{
    QList<OverviewVacantSlot> vacancies;
    if (m_isEditing) {
        // The dragged widget is passed as absent, since its picture floats above the field while
        // the drag lasts.
        QSet<QUuid> absent;
        if (m_session.draggingID())
            absent.insert(*m_session.draggingID());
        vacancies = vacantFieldSlots(int(m_instances.size()), absent, m_layout);
    }
    const bool canAdd = m_session.canAdd();
    // With the same slots the buttons are kept and just their enabled state is refreshed, so a
    // session signal does not replace a button under the pointer. The second test also requires
    // that cells exist exactly when there are slots to show.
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
        auto *cell = new OrvoCompactButton(QStringLiteral("+"), OrvoCompactButton::Kind::secondary, rail(slot.region));
        cell->setObjectName(QStringLiteral("vacant-") + slot.identity());
        cell->setAccessibleName(QStringLiteral("Add widget here"));
        cell->setEnabled(canAdd && !m_session.isSaving());
        cell->setToolTip(canAdd ? QStringLiteral("Add widget") : QStringLiteral("This Overview is full."));
        // The slot is captured by value because the list it came from is replaced on the next
        // rebuild. canAdd() is asked again at the click, as it may have changed since the button
        // was made.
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
        // Lowering the console keeps the rails, which are its siblings, above it even when it was
        // added later.
        m_console->lower();
    }
    for (OverviewFieldRail *regionRail : m_rails) {
        const OverviewFieldRegion region = regionRail->region();
        QList<OverviewFieldPlacement> placements;
        for (const OverviewFieldPlacement &placement : std::as_const(m_layout.placements)) {
            if (placement.region != region)
                continue;
            placements.append(placement);
            // A narrower band moves widgets between regions without new chromes.
            if (OverviewWidgetChrome *chrome = m_chromes.value(placement.id, nullptr); chrome && chrome->parent() != regionRail) {
                // setParent() hides a widget, so it has to be shown again in its new rail.
                chrome->setParent(regionRail);
                chrome->show();
            }
        }
        QList<OverviewVacantSlot> vacant;
        for (const OverviewVacantSlot &slot : std::as_const(m_vacantShown)) {
            if (slot.region == region)
                vacant.append(slot);
        }
        const bool shown = region == OverviewFieldRegion::below || m_layout.showsRails;
        regionRail->setVisible(shown);
        // The frame of unit 0 gives the rail's corner in field coordinates; inside the rail, cells
        // count their offset from there.
        const QPointF origin = m_layout.frame({QUuid(), region, 0, 1}).topLeft();
        const double width = region == OverviewFieldRegion::below ? m_layout.coreWidth : m_layout.railWidth;
        const double height = overview_rail::height(placements, vacant, m_isEditing);
        // The geometry must be set before arrange(), which reads the rail's width to size its
        // cells.
        regionRail->setGeometry(QRectF(origin, QSizeF(width, height)).toRect());
        regionRail->arrange(
            placements, vacant, m_isEditing,
            [this](const QUuid &id) -> QWidget * { return m_chromes.value(id, nullptr); },
            [this](const OverviewVacantSlot &slot) -> QWidget * {
                for (const auto &[shownSlot, cell] : std::as_const(m_vacant)) {
                    if (shownSlot == slot)
                        return cell;
                }
                return nullptr;
            });
    }
    followLift();
    const QSize wanted(int(m_layout.paneWidth), int(fieldHeight()));
    // The minimum size is touched only when it differs, so the frequent calls during a drag do not
    // ask for a new layout each time.
    if (minimumSize() != wanted) {
        setMinimumSize(wanted);
        updateGeometry();
    }
}

void OverviewFieldHost::followLift()
{
    const std::optional<OverviewDragLift> &lift = m_session.lift();
    OverviewWidgetChrome *lifted = lift ? m_chromes.value(lift->instanceID, nullptr) : nullptr;
    if (lifted && !m_liftPreview) {
        // The picture is taken before the widget in place turns into its outline.
        m_liftPreview = new LiftPreview(lifted->grab(), this);
        m_liftPreview->show();
    } else if (!lifted && m_liftPreview) {
        // The pointer is cleared by hand because deletion is deferred; left set, it would stop a
        // drag that starts before then from getting its own picture.
        retire(m_liftPreview);
        m_liftPreview = nullptr;
    }
    for (OverviewWidgetChrome *chrome : std::as_const(m_chromes)) {
        chrome->setLifted(chrome == lifted);
        chrome->setDropTarget(lift && m_session.isDropTarget(chrome->instance().instanceID, m_layout.paneWidth));
    }
    // During a drag the vacant places are only drop targets.
    const bool canAdd = m_session.canAdd() && !m_session.isSaving();
    for (const auto &[slot, cell] : std::as_const(m_vacant)) {
        // The cast holds because rebuildVacancies() puts nothing but OrvoCompactButton in this
        // list.
        auto *button = static_cast<OrvoCompactButton *>(cell);
        button->setText(lift ? QString() : QStringLiteral("+"));
        button->setEnabled(!lift && canAdd);
        button->setKind(lift && m_session.isDropTarget(slot, m_layout.paneWidth) ? OrvoCompactButton::Kind::selected
                                                                                  : OrvoCompactButton::Kind::secondary);
    }
    if (lifted) {
        // The translation is the drag's total from its origin, not a step: origin (100, 200) with
        // (30, -40) puts the picture at (130, 160).
        const QPointF at = lift->origin + QPointF(lift->translation.width(), lift->translation.height());
        m_liftPreview->setGeometry(QRectF(at, lift->size).toRect());
        m_liftPreview->raise();
    }
}

} // namespace orvo
