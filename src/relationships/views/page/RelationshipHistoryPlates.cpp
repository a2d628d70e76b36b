/*
 * Keeps a list of history entries as one widget whose plates are described and measured on demand,
 * and turns mouse, keyboard and focus events into signals carrying an entry's id. Measuring runs
 * from the top: the first m_measured plates have exact heights and tops for m_measureWidth, and
 * later ones count at an estimate. Hit testing, focus, scrolling and the editor's place all read
 * those measures, so a change of width, entries or editor must reset them before anything is
 * placed. Hover, press and focus are held as an index and a target, which mean something for the
 * current entries alone.
 */
#include "relationships/views/page/RelationshipHistoryPlates.h"

#include "design/kit/PaintedItemsAccessible.h"
#include "design/theme/ThemeManager.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>

namespace orvo {

void installHistoryPlatesAccessibility();

RelationshipHistoryPlates::RelationshipHistoryPlates(QWidget *parent) : QWidget(parent)
{
    installHistoryPlatesAccessibility();
    setObjectName(QStringLiteral("relationshipHistoryPlates"));
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // not show.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    repaintOnThemeChange(this);
}

RelationshipHistoryPlates::~RelationshipHistoryPlates() = default;

void RelationshipHistoryPlates::setEntries(QList<TovelRelationshipEvent> entries, Describe describe)
{
    // A flag beside a plain id rather than an optional: GCC's Release build
    // cannot see the optional's id is set where it is read.
    const bool hadFocus = m_focus.index >= 0 && m_focus.index < count();
    // Read before the entries are replaced below, because the index means nothing in the new list.
    const QUuid focusedId = hadFocus ? m_entries.at(m_focus.index).id : QUuid();
    m_entries = std::move(entries);
    m_describe = std::move(describe);
    // Only what is described or measured is kept: a long history costs
    // nothing for its plates out of view.
    m_plates.clear();
    m_geometry.clear();
    m_tops.clear();
    m_measured = 0;
    m_tried.clear();
    // Both hold indexes into the old list; a press kept across the change could activate a
    // different entry on release.
    m_hovered.reset();
    m_pressed.reset();
    // The focus stays on the same entry while it is listed.
    const Target target = m_focus.target;
    // Found again by id: with the focus on Edit of plate 4 and one entry added in front, it
    // becomes Edit of plate 5. If the entry is gone, the index stays -1 until the list next gains
    // the focus.
    m_focus = {};
    if (hadFocus) {
        for (int n = 0; n < count(); ++n) {
            if (m_entries.at(n).id == focusedId) {
                m_focus = {n, target};
                break;
            }
        }
    }
    // An empty list is no Tab stop, as there would be nothing in it to focus.
    setFocusPolicy(m_entries.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    placeEditor();
    updateGeometry();
    update();
}

void RelationshipHistoryPlates::setEditor(std::optional<QUuid> id, QWidget *editor)
{
    // The previous form is hidden only while it is still a child here; if its maker has moved it
    // elsewhere, its visibility is left alone.
    if (m_editor && m_editor != editor) {
        m_editor->removeEventFilter(this);
        if (m_editor->parentWidget() == this)
            m_editor->hide();
    }
    m_editorId = editor ? id : std::nullopt;
    m_editor = editor;
    if (editor) {
        // Taking a new parent hides the widget and moves it in the focus chain, so this comes
        // before the Tab order is set and before placeEditor() shows it.
        editor->setParent(this);
        editor->installEventFilter(this);
        // Tab goes from the history into the form standing in it, then on
        // past the list; taken in as a child it would come last of all.
        QList<QWidget *> stops;
        // The stops are gathered first and linked afterwards, because setTabOrder() rearranges the
        // very chain this loop walks. Widgets with a focus proxy are skipped, since the proxy
        // takes the focus for them.
        for (QWidget *next = editor->nextInFocusChain(); next && next != editor; next = next->nextInFocusChain()) {
            if (editor->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy())
                stops.append(next);
        }
        QWidget *previous = this;
        for (QWidget *stop : std::as_const(stops)) {
            QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
    m_tried.clear();
    for (int n = 0; n < count(); ++n)
        if (m_entries.at(n).id == id)
            invalidateFrom(n);
    placeEditor();
    updateGeometry();
    update();
}

// Described on first use and kept until setEntries(). The index must be valid. The reference holds
// until a call for a higher index grows the vector, so don't keep it across such a call.
const RelationshipHistoryPlate &RelationshipHistoryPlates::plate(int index) const
{
    if (size_t(index) >= m_plates.size())
        m_plates.resize(size_t(index) + 1);
    std::optional<RelationshipHistoryPlate> &slot = m_plates[size_t(index)];
    if (!slot)
        slot = m_describe ? m_describe(m_entries.at(index)) : RelationshipHistoryPlate{};
    return *slot;
}

// Switches the measures to another width. Going from 400 to 500 with 20 plates measured files the
// first 8 under 400 and starts again from none; going back to 400 restores those 8. Only heights
// and parts are filed, so the tops are added up again.
void RelationshipHistoryPlates::resetMeasures(int width) const
{
    if (width == m_measureWidth)
        return;
    // The first screen at the old width is kept for a layout trying it again.
    const int ahead = std::min(m_measured, kMeasuredAhead);
    if (m_measureWidth >= 0 && ahead > 0 && !m_tried.contains(m_measureWidth))
        m_tried.insert(m_measureWidth, std::vector<Geometry>(m_geometry.begin(), m_geometry.begin() + ahead));
    m_measureWidth = width;
    m_measured = 0;
    const auto tried = m_tried.constFind(width);
    if (tried == m_tried.constEnd())
        return;
    m_geometry.assign(tried->begin(), tried->end());
    m_tops.resize(m_geometry.size());
    for (size_t n = 0; n < m_geometry.size(); ++n)
        m_tops[n] = n == 0 ? 0 : m_tops[n - 1] + m_geometry[n - 1].height + kPlateSpacing;
    m_measured = int(m_geometry.size());
}

// Lowers the count of valid plates: with 10 measured and index 3, plates 0 to 2 stay exact and the
// rest are measured again over their old slots. The measures kept for other widths go too, as they
// may include the changed plate.
void RelationshipHistoryPlates::invalidateFrom(int index) const
{
    m_measured = std::min(m_measured, index);
    m_tried.clear();
}

// Measures in order without gaps, since each top needs the top and height of the plate before it.
// Heights 100 and 80 give tops 0, 112 and 204. An index past the end is clamped, and an empty list
// measures nothing.
void RelationshipHistoryPlates::measureThrough(int index) const
{
    if (index >= count())
        index = count() - 1;
    for (; m_measured <= index; ++m_measured) {
        const int n = m_measured;
        if (size_t(n) >= m_geometry.size()) {
            m_geometry.resize(size_t(n) + 1);
            m_tops.resize(size_t(n) + 1);
        }
        m_geometry[n] = layoutPlate(plate(n), std::max(m_measureWidth, 120), editorHeightAt(n, m_measureWidth));
        m_tops[n] = n == 0 ? 0 : m_tops[n - 1] + m_geometry[n - 1].height + kPlateSpacing;
    }
}

// Goes on until a measured plate ends below y or the entries run out. With plates ending at 100
// and 192, y = 100 still measures the second one, because a bottom edge equal to y does not count
// as reaching it.
void RelationshipHistoryPlates::measureDownTo(int y) const
{
    while (m_measured < count() && (m_measured == 0 || plateTop(m_measured - 1) + m_geometry[m_measured - 1].height <= y))
        measureThrough(m_measured);
}

// Exact for a measured plate, otherwise the end of the measured part plus estimated plates of 128
// and a gap of 12. If two plates are measured and the next top is 204, plate 4 is put at 204 + 2 *
// 140 = 484.
int RelationshipHistoryPlates::plateTop(int index) const
{
    if (index < m_measured)
        return m_tops[index];
    const int measuredEnd = m_measured == 0 ? 0 : m_tops[m_measured - 1] + m_geometry[m_measured - 1].height + kPlateSpacing;
    return measuredEnd + (index - m_measured) * (kEstimatedHeight + kPlateSpacing);
}

// Brings the measures to the present width first, then measures down to this plate. The index must
// be valid, and the reference lasts until more plates are measured or the width changes.
const RelationshipHistoryPlates::Geometry &RelationshipHistoryPlates::geometry(int index) const
{
    resetMeasures(width());
    measureThrough(index);
    return m_geometry[index];
}

int RelationshipHistoryPlates::totalHeight() const
{
    if (m_entries.isEmpty())
        return 0;
    const int last = count() - 1;
    return plateTop(last) + (last < m_measured ? m_geometry[last].height : kEstimatedHeight);
}

int RelationshipHistoryPlates::heightForWidth(int width) const
{
    // At the width the plates have, what is measured counts; a layout trying
    // another width gets the first screen measured at that width, kept (until
    // the entries change) for when the plates take that width. So a short
    // history is laid out at its true height from the first frame, and trying
    // widths measures each plate once per width.
    if (m_measured == 0)
        resetMeasures(width); // nothing measured yet: this width is as good as any
    const int ahead = std::min(count(), kMeasuredAhead);
    if (width == m_measureWidth) {
        measureThrough(ahead - 1);
        return totalHeight();
    }
    std::vector<Geometry> &prefix = m_tried[width];
    while (int(prefix.size()) < ahead) {
        const int n = int(prefix.size());
        prefix.push_back(layoutPlate(plate(n), std::max(width, 120), editorHeightAt(n, width)));
    }
    // Each plate is counted with a gap and the last gap is taken off at the end. Ten entries whose
    // first eight are 100 high give 2 * 140 + 8 * 112 - 12 = 1164. An empty list would come to
    // -12, hence the lower bound of 0.
    int height = (count() - ahead) * (kEstimatedHeight + kPlateSpacing);
    for (const Geometry &g : prefix)
        height += g.height + kPlateSpacing;
    return std::max(height - kPlateSpacing, 0);
}

QSize RelationshipHistoryPlates::sizeHint() const
{
    return {320, m_measureWidth > 0 ? heightForWidth(m_measureWidth) : totalHeight()};
}

QSize RelationshipHistoryPlates::minimumSizeHint() const
{
    return {160, 0};
}

QRect RelationshipHistoryPlates::plateRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const Geometry &g = geometry(index);
    return QRect(0, plateTop(index), width(), g.height);
}

QRect RelationshipHistoryPlates::targetRect(int index, Target target) const
{
    if (index < 0 || index >= count())
        return {};
    const Geometry &g = geometry(index);
    const QRectF part = target == Target::title ? g.title : target == Target::edit ? g.edit : g.remove;
    if (part.isEmpty())
        return {};
    // Parts are stored relative to their plate, so a plate's top can change without laying it out
    // again. The rounding goes outwards, so the rect covers the whole part.
    return part.translated(0, plateTop(index)).toAlignedRect();
}

bool RelationshipHistoryPlates::targetEnabled(int index, Target target) const
{
    if (index < 0 || index >= count() || !isEnabled())
        return false;
    const RelationshipHistoryPlate &p = plate(index);
    switch (target) {
    case Target::title:
        return p.titleShown && !p.title.isEmpty();
    case Target::edit:
        return p.buttons && p.editEnabled;
    case Target::remove:
        return p.buttons && p.deleteEnabled;
    }
    return false;
}

void RelationshipHistoryPlates::activate(int index, Target target)
{
    if (!targetEnabled(index, target))
        return;
    // Copied, not referenced: a slot may call setEntries() while the signal is being handled.
    const QUuid id = m_entries.at(index).id;
    switch (target) {
    case Target::title:
        emit titleActivated(id);
        break;
    case Target::edit:
        emit editRequested(id);
        break;
    case Target::remove:
        emit deleteRequested(id);
        break;
    }
}

std::optional<RelationshipHistoryPlates::Focus> RelationshipHistoryPlates::focused() const
{
    if (!hasFocus() || m_focus.index < 0 || m_focus.index >= count())
        return std::nullopt;
    return m_focus;
}

QList<RelationshipHistoryPlates::Focus> RelationshipHistoryPlates::targetsOf(int index) const
{
    QList<Focus> targets;
    for (const Target target : {Target::title, Target::edit, Target::remove})
        if (targetEnabled(index, target))
            targets.append({index, target});
    return targets;
}

std::optional<RelationshipHistoryPlates::Focus> RelationshipHistoryPlates::plateFocus(int index, Target keep) const
{
    if (index < 0 || index >= count())
        return std::nullopt;
    const QList<Focus> targets = targetsOf(index);
    for (const Focus &target : targets)
        if (target.target == keep)
            return target;
    // The title stands in for the whole plate here. targetEnabled() refuses it, so Space and
    // Return do nothing on such a plate.
    return targets.isEmpty() ? Focus{index, Target::title} : targets.first();
}

// Used for the arrow keys, Home and End. Unlike focusTarget() it accepts a plate with no enabled
// part, so the keyboard can reach every entry.
void RelationshipHistoryPlates::moveFocus(Focus focus)
{
    m_focus = focus;
    bringIntoView(plateRect(focus.index));
    announcePaintedItemFocus(this, focus.index);
    update();
}

void RelationshipHistoryPlates::focusTarget(Focus focus, Qt::FocusReason reason)
{
    if (!targetEnabled(focus.index, focus.target))
        return;
    // Set before setFocus(), whose focusInEvent() reads m_focus and would otherwise settle on the
    // old plate.
    m_focus = focus;
    if (!hasFocus())
        setFocus(reason);
    // A click does not scroll: the plate would move from under the pointer between press and
    // release, and the release would miss its target.
    if (reason != Qt::MouseFocusReason)
        bringIntoView(plateRect(focus.index));
    announcePaintedItemFocus(this, focus.index);
    update();
}

void RelationshipHistoryPlates::bringIntoView(const QRect &rect)
{
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        // The whole plate where it fits, else its top (its ring's top edge
        // and its title are seen).
        const QPoint top = mapTo(area->widget(), rect.topLeft());
        const QPoint bottom = mapTo(area->widget(), rect.bottomLeft());
        // The order matters: where the plate is taller than the view both edges cannot show, and
        // the later call, for the top, wins.
        area->ensureVisible(top.x(), bottom.y(), 8, 8);
        area->ensureVisible(top.x(), top.y(), 8, 8);
        return;
    }
}

// Measures down to the point first, so no estimated top is used. With plates at 0 to 99 and 112 to
// 191, y = 105 passes the first, stops at the second's top and finds nothing. Disabled parts are
// not hits either.
std::optional<RelationshipHistoryPlates::Focus> RelationshipHistoryPlates::targetAt(const QPoint &point) const
{
    resetMeasures(width());
    measureDownTo(point.y());
    for (int n = 0; n < m_measured; ++n) {
        const int top = m_tops[n];
        if (point.y() < top)
            break;
        if (point.y() >= top + m_geometry[n].height)
            continue;
        for (const Target target : {Target::title, Target::edit, Target::remove})
            if (targetRect(n, target).contains(point) && targetEnabled(n, target))
                return Focus{n, target};
        return std::nullopt;
    }
    return std::nullopt;
}

// Puts the form over the body of its entry's plate, which measures every plate above it. If the
// entry is no longer listed the form is hidden, not deleted, as its maker owns the edit.
void RelationshipHistoryPlates::placeEditor()
{
    if (!m_editor)
        return;
    for (int n = 0; n < count(); ++n) {
        if (m_entries.at(n).id != m_editorId)
            continue;
        const Geometry &g = geometry(n);
        m_editor->setGeometry(g.body.translated(0, plateTop(n)).toAlignedRect());
        m_editor->show();
        return;
    }
    m_editor->hide();
}

void RelationshipHistoryPlates::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The form's place depends on how the plates wrap, so the measures are switched to the new
    // width before it is placed.
    resetMeasures(width());
    placeEditor();
}

void RelationshipHistoryPlates::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<Focus> hovered = targetAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void RelationshipHistoryPlates::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = targetAt(event->position().toPoint());
    if (m_pressed)
        focusTarget(*m_pressed, Qt::MouseFocusReason);
    update();
}

void RelationshipHistoryPlates::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The press is cleared before activating, so a slot that changes the list leaves no stale
    // press. Releasing on another part, or outside, activates nothing.
    const std::optional<Focus> pressed = std::exchange(m_pressed, std::nullopt);
    update();
    if (pressed && pressed == targetAt(event->position().toPoint()))
        activate(pressed->index, pressed->target);
}

void RelationshipHistoryPlates::leaveEvent(QEvent *event)
{
    if (m_hovered) {
        m_hovered.reset();
        unsetCursor();
        update();
    }
    QWidget::leaveEvent(event);
}

void RelationshipHistoryPlates::keyPressEvent(QKeyEvent *event)
{
    const std::optional<Focus> focus = focused();
    // The keypad modifier is let through so that the keypad's Enter and arrows work; with Ctrl,
    // Shift or Alt held, the key goes to the base class.
    if (!focus || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::keyPressEvent(event);
    std::optional<Focus> next;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activate(focus->index, focus->target);
        return;
    case Qt::Key_Up:
        next = plateFocus(std::max(focus->index - 1, 0), focus->target);
        break;
    case Qt::Key_Down:
        // Keeps the same part where it can: Down from Edit lands on the next plate's Edit, or on
        // its first enabled part if it has none. On the last plate the index stays put.
        next = plateFocus(std::min(focus->index + 1, count() - 1), focus->target);
        break;
    case Qt::Key_Home:
        next = plateFocus(0, Target::title);
        break;
    case Qt::Key_End:
        next = plateFocus(count() - 1, Target::title);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Along the plate's own parts, stopping at either end.
        const QList<Focus> own = targetsOf(focus->index);
        const qsizetype at = own.indexOf(*focus);
        const qsizetype to = at + (event->key() == Qt::Key_Right ? 1 : -1);
        // With title, edit and delete enabled, Right on delete gives position 3 and stays where it
        // is. A plate focused as a whole is not in its own list (-1) and stays too.
        next = at >= 0 && to >= 0 && to < own.size() ? own.at(to) : *focus;
        break;
    }
    default:
        return QWidget::keyPressEvent(event);
    }
    if (next)
        moveFocus(*next);
    // Accepted even when the focus could not move, so the key does not travel on to a parent such
    // as a scroll area.
    event->accept();
}

void RelationshipHistoryPlates::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Tab comes back to the plate it left; a plate no longer listed, or a
    // part it no longer offers, gives way to the first plate or that
    // plate's first part.
    if (m_focus.index < 0 || m_focus.index >= count())
        m_focus = plateFocus(0, Target::title).value_or(Focus{});
    else if (!targetEnabled(m_focus.index, m_focus.target))
        m_focus = plateFocus(m_focus.index, m_focus.target).value_or(Focus{});
    if (m_focus.index >= 0 && event->reason() != Qt::MouseFocusReason) {
        bringIntoView(plateRect(m_focus.index));
        // Again once Tab's scroll area has shown the list: it centres a list
        // taller than its view, which may take the plate out of sight.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again because the focus or the entries may have changed before the
                // queued call runs.
                if (hasFocus() && m_focus.index >= 0 && m_focus.index < count())
                    bringIntoView(plateRect(m_focus.index));
            },
            Qt::QueuedConnection);
    }
    announcePaintedItemFocus(this, m_focus.index);
    update();
}

void RelationshipHistoryPlates::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool RelationshipHistoryPlates::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<Focus> at = targetAt(help->pos());
        // Only the icon buttons have a tip, and only while enabled, because targetAt() skips
        // disabled parts. Passing the button's rect lets Qt hide the tip once the pointer leaves
        // it.
        if (at && at->target != Target::title)
            QToolTip::showText(help->globalPos(), at->target == Target::edit ? QStringLiteral("Edit update")
                                                                              : QStringLiteral("Delete update"),
                               this, targetRect(at->index, at->target));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

bool RelationshipHistoryPlates::eventFilter(QObject *watched, QEvent *event)
{
    // The form grows with its text: the plate follows.
    if (watched == m_editor && event->type() == QEvent::LayoutRequest) {
        for (int n = 0; n < count(); ++n)
            if (m_entries.at(n).id == m_editorId)
                invalidateFrom(n);
        placeEditor();
        updateGeometry();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvo
