/*
 * Keeps the working copy of an overview layout while it is edited, apart from the last committed
 * one. adoptLoaded opens the session and fills both; the edits then change the draft, makeDocument
 * builds the document to store from it, and adoptSaved, adoptReset or cancel bring draft and
 * committed state together again. Widgets hold only a preferred region and offset: their real
 * places are computed from the whole list each time. Drag and drop works the same way, trying a
 * move or swap on a copy and taking it over only if the computed layout honours it. Changes to the
 * state are announced through the changed signal.
 */
#include "overview/edit/OverviewEditSession.h"

#include "platform/json/UuidText.h"

#include <algorithm>
#include <limits>

namespace orvo {

namespace {

// The pointer leads into the given layout, so the caller must keep that layout in a variable for
// as long as the placement is used. Null means the widget has no place in it.
const OverviewFieldPlacement *placementOf(const OverviewFieldLayout &layout, const QUuid &id)
{
    for (const OverviewFieldPlacement &placement : layout.placements) {
        if (placement.id == id)
            return &placement;
    }
    return nullptr;
}

const OverviewWidgetInstance *widgetIn(const QList<OverviewWidgetInstance> &widgets, const QUuid &id)
{
    for (const OverviewWidgetInstance &widget : widgets) {
        if (widget.instanceID == id)
            return &widget;
    }
    return nullptr;
}

// A document without desk preferences counts as having the standard ones.
OverviewDeskPreferences deskOf(const OverviewLayoutDocument &document)
{
    return document.desk.value_or(OverviewDeskPreferences::standard());
}

} // namespace

// The text tells apart sheets of one kind with different targets: an add sheet without region and
// offset is "add-auto-auto", and one opened at offset 3 of a region ends in "-3".
QString OverviewEditSheet::id() const
{
    switch (kind) {
    case Kind::add:
        return QStringLiteral("add-") + (region ? rawValue(*region) : QStringLiteral("auto")) + QLatin1Char('-')
             + (offset ? QString::number(*offset) : QStringLiteral("auto"));
    case Kind::pickEvent:
        return QStringLiteral("pick-event-") + uuidText(instanceID);
    case Kind::pickCallSheet:
        return QStringLiteral("pick-call-sheet-") + uuidText(instanceID);
    case Kind::pickLor:
        return QStringLiteral("pick-lor-") + uuidText(instanceID);
    case Kind::clocks:
        return QStringLiteral("clocks-") + uuidText(instanceID);
    case Kind::season:
        return QStringLiteral("season-") + uuidText(instanceID);
    case Kind::reset:
        return QStringLiteral("reset");
    }
    return {};
}

// The point is the horizontal middle of the lifted widget, 44 below its top edge, whatever its
// height. With the origin at (100, 200), a translation of (30, -20) and a width of 160 it is (210,
// 224).
QPointF OverviewDragLift::probePoint() const
{
    return {origin.x() + translation.width() + size.width() * 0.5, origin.y() + translation.height() + 44};
}

bool railSpanFits(OverviewFieldRegion region, qint64 offset, qint64 units)
{
    if (region == OverviewFieldRegion::below)
        return true;
    // Two units fit at offset 5 (5 + 2 = 7) but not at offset 6 (6 + 2 = 8).
    if (offset <= 6)
        return offset + units < 8;
    return units >= 1;
}

// Frames, drop targets and trial layouts in this class all come from this one computation, so what
// is highlighted and what a drop does agree as long as the pane width is the same.
OverviewFieldLayout layoutOfWidgets(const QList<OverviewWidgetInstance> &widgets, double paneWidth)
{
    QList<OverviewFieldItem> items;
    items.reserve(widgets.size());
    for (const OverviewWidgetInstance &widget : widgets)
        items.append(OverviewFieldItem::of(widget));
    return computeFieldLayout(items, paneWidth, 0);
}

OverviewEditSession::OverviewEditSession(QObject *parent)
    : QObject(parent)
{
}

// Looping over the non-const list detaches it from m_committed, with which it may share its data,
// so writes through the pointer reach the draft alone. The pointer is void once a widget is added
// or removed.
OverviewWidgetInstance *OverviewEditSession::draftWidget(const QUuid &instanceID)
{
    for (OverviewWidgetInstance &widget : m_draft) {
        if (widget.instanceID == instanceID)
            return &widget;
    }
    return nullptr;
}

// The error is replaced each time, so starting a save without one clears the previous message.
// While saving, cancel and setDeskCard do nothing.
void OverviewEditSession::setSaving(bool saving, std::optional<QString> error)
{
    m_isSaving = saving;
    m_saveError = std::move(error);
    emit changed();
}

void OverviewEditSession::setSheet(std::optional<OverviewEditSheet> sheet)
{
    m_sheet = std::move(sheet);
    emit changed();
}

void OverviewEditSession::removeWidget(const QUuid &instanceID)
{
    m_draft.removeIf([&](const OverviewWidgetInstance &widget) { return widget.instanceID == instanceID; });
    emit changed();
}

// The id and the lift are set together here and cleared together wherever a drag ends; dropTarget
// passes the id on to the layout.
void OverviewEditSession::beginDrag(OverviewDragLift lift)
{
    m_draggingID = lift.instanceID;
    m_lift = std::move(lift);
    emit changed();
}

// Starts an edit from a clean state: any earlier draft, error, sheet or drag is discarded. The
// widgets come from the caller, while desk and withheld count are taken from the document.
void OverviewEditSession::adoptLoaded(const QList<OverviewWidgetInstance> &widgets,
                                      const OverviewLayoutDocument &document, const QSet<QString> &editingTypes)
{
    m_editingTypes = editingTypes;
    m_committed = widgets;
    m_committedDocument = document;
    m_desk = deskOf(document);
    // Counted because makeDocument puts these widgets back into the saved document, so they use up
    // room that canAdd has to respect.
    m_withheldCount = int(withheldLayoutWidgets(m_editingTypes, document.widgets).size());
    m_draft = widgets;
    m_placingSize = WidgetSize::s;
    m_saveError.reset();
    m_isSaving = false;
    m_sheet.reset();
    m_isEditing = true;
    m_lift.reset();
    m_draggingID.reset();
    emit changed();
}

void OverviewEditSession::cancel()
{
    // A save under way must end first; otherwise its answer would arrive for a draft already
    // thrown away.
    if (m_isSaving)
        return;
    m_lift.reset();
    m_draggingID.reset();
    m_draft = m_committed;
    m_desk = deskOf(m_committedDocument);
    m_saveError.reset();
    m_sheet.reset();
    m_isEditing = false;
    emit changed();
}

void OverviewEditSession::setDeskCard(OverviewMainCard card, int index)
{
    // Cards can be replaced but not added, so the index must name an existing one; otherwise
    // nothing changes and no signal goes out.
    if (!m_isEditing || m_isSaving || index < 0 || index >= m_desk.cards.size())
        return;
    m_desk.cards[index] = rawValue(card);
    emit changed();
}

bool OverviewEditSession::canAdd() const
{
    // Seven drafted widgets still leave room for an eighth, eight do not. The second limit covers
    // the whole document, withheld widgets included.
    return m_draft.size() <= 7 && m_draft.size() + m_withheldCount < overview_lattice::kMaxWidgets;
}

void OverviewEditSession::presentAdd(std::optional<OverviewFieldRegion> region, std::optional<qint64> offset)
{
    if (!canAdd())
        return;
    m_saveError.reset();
    // Region and offset wait in the sheet until addWidget reads them. The id is null because the
    // widget does not exist yet.
    m_sheet = OverviewEditSheet{OverviewEditSheet::Kind::add, region, offset, QUuid()};
    emit changed();
}

void OverviewEditSession::addWidget(const OverviewWidgetDefinition &definition,
                                    const QList<OverviewWidgetDefinition> &available)
{
    const bool offered = std::any_of(available.begin(), available.end(), [&](const OverviewWidgetDefinition &entry) {
        return entry.typeID == definition.typeID;
    });
    // Asked again although presentAdd did so, because the draft may have changed since the sheet
    // opened, and addWidget can be called without that sheet.
    if (!canAdd() || !offered)
        return;
    // Takes the size last chosen in resizeWidget if the type supports it, else the smallest
    // supported one, and `s` when the type lists none.
    WidgetSize size = WidgetSize::s;
    if (definition.supportedSizes.contains(m_placingSize)) {
        size = m_placingSize;
    } else if (!definition.supportedSizes.isEmpty()) {
        size = *std::min_element(definition.supportedSizes.begin(), definition.supportedSizes.end());
    }
    // One above the highest order puts the new widget last. The list's size would not do: after a
    // removal the orders may be 0 and 2, where the size gives a second 2 and this gives 3.
    qint64 order = 0;
    if (!m_draft.isEmpty()) {
        const qint64 highest = std::max_element(m_draft.begin(), m_draft.end(), [](const auto &a, const auto &b) {
                                   return a.order < b.order;
                               })->order;
        // Saturates: an order read at the top of the range stays there.
        order = highest == std::numeric_limits<qint64>::max() ? highest : highest + 1;
    }
    OverviewWidgetInstance widget;
    widget.instanceID = QUuid::createUuid();
    widget.typeID = definition.typeID;
    widget.size = size;
    widget.order = order;
    // The target is read from the sheet, so this must come before the sheet is reset below.
    // Without an open add sheet the widget gets no preferred place.
    if (m_sheet && m_sheet->kind == OverviewEditSheet::Kind::add) {
        widget.preferredRegion = m_sheet->region;
        if (m_sheet->region && m_sheet->offset) {
            // Laid out before the new widget joins the draft, so it does not take up space against
            // itself. If no vacant offset is found, the requested one is kept as the preference.
            const OverviewFieldLayout layout = layoutOfWidgets(m_draft, m_fieldPaneWidth);
            widget.preferredOffset =
                layout.vacantOffset(*m_sheet->region, *m_sheet->offset, widgetUnits(size), {}).value_or(*m_sheet->offset);
        } else {
            widget.preferredOffset = m_sheet->offset;
        }
    }
    m_draft.append(std::move(widget));
    m_sheet.reset();
    emit changed();
}

void OverviewEditSession::setWidgetConfig(const QString &key, const std::optional<QString> &value,
                                          const QUuid &instanceID)
{
    OverviewWidgetInstance *widget = draftWidget(instanceID);
    if (!widget)
        return;
    // A missing and an empty value both remove the key, so an empty text is not stored as a
    // setting. An unknown widget has already returned above without a signal.
    if (value && !value->isEmpty())
        widget->config.insert(key, *value);
    else
        widget->config.remove(key);
    emit changed();
}

// Replaces whatever sheet is open and clears the last save error. The widget's id goes into the
// sheet so that the choice can be stored for the right widget.
void OverviewEditSession::presentPicker(const QUuid &instanceID, PickerKind kind)
{
    m_saveError.reset();
    const OverviewEditSheet::Kind sheet = kind == PickerKind::event       ? OverviewEditSheet::Kind::pickEvent
                                          : kind == PickerKind::callSheet ? OverviewEditSheet::Kind::pickCallSheet
                                                                          : OverviewEditSheet::Kind::pickLor;
    m_sheet = OverviewEditSheet{sheet, std::nullopt, std::nullopt, instanceID};
    emit changed();
}

void OverviewEditSession::resizeWidget(WidgetSize size, const QUuid &instanceID)
{
    OverviewWidgetInstance *widget = draftWidget(instanceID);
    if (!widget)
        return;
    const OverviewWidgetDefinition *definition = overviewWidgetDefinition(widget->typeID);
    // The size is checked only when the type is known; a widget of an unknown type takes any size.
    if (definition && !definition->supportedSizes.contains(size))
        return;
    widget->size = size;
    // Remembered as the first choice for the next widget added.
    m_placingSize = size;
    if (widget->preferredRegion && widget->preferredOffset) {
        // The draft already holds the new size at this point, so the layout is computed with it.
        // If no offset is found for the new span, the old preference stays.
        const OverviewFieldLayout layout = layoutOfWidgets(m_draft, m_fieldPaneWidth);
        if (const std::optional<qint64> offset = layout.vacantOffset(*widget->preferredRegion, *widget->preferredOffset,
                                                                     widgetUnits(size), {instanceID}))
            widget->preferredOffset = offset;
    }
    emit changed();
}

// Leaves the session unchanged, so a failed save can be tried again from the same draft.
OverviewLayoutDocument OverviewEditSession::makeDocument() const
{
    OverviewLayoutDocument document = overviewWidgetsToDocument(m_draft, m_desk);
    QSet<QUuid> drafted;
    for (const OverviewLayoutWidget &widget : document.widgets)
        drafted.insert(widget.instance);
    // Widgets withheld from editing are not in the draft; without this step a save would delete
    // them from the stored layout. The id check keeps a widget from being written twice.
    for (const OverviewLayoutWidget &widget : withheldLayoutWidgets(m_editingTypes, m_committedDocument.widgets)) {
        if (!drafted.contains(widget.instance))
            document.widgets.append(widget);
    }
    // Orders are renumbered by position, closing gaps left by removals: three drafted and two
    // withheld widgets get 0 to 4, the withheld ones last.
    for (qsizetype i = 0; i < document.widgets.size(); ++i)
        document.widgets[i].order = i;
    return document;
}

// Ends the edit. The widgets are rebuilt from the document rather than kept from the draft, so the
// session continues with the orders and content that the document holds.
void OverviewEditSession::adoptSaved(const OverviewLayoutDocument &document, const QSet<QString> &editingTypes)
{
    m_editingTypes = editingTypes;
    m_committedDocument = document;
    m_desk = deskOf(document);
    m_committed = overviewWidgetsFromDocument(m_editingTypes, document.widgets);
    m_draft = m_committed;
    m_saveError.reset();
    m_isSaving = false;
    m_sheet.reset();
    m_isEditing = false;
    m_lift.reset();
    m_draggingID.reset();
    emit changed();
}

// Unlike adoptSaved it leaves the editing flag alone, so an edit in progress goes on with the
// reset layout. For that reason the withheld count and the size for new widgets are set anew as
// well.
void OverviewEditSession::adoptReset(const OverviewLayoutDocument &document, const QSet<QString> &editingTypes)
{
    m_editingTypes = editingTypes;
    m_committedDocument = document;
    m_desk = deskOf(document);
    m_committed = overviewWidgetsFromDocument(m_editingTypes, document.widgets);
    m_withheldCount = int(withheldLayoutWidgets(m_editingTypes, document.widgets).size());
    m_draft = m_committed;
    m_placingSize = WidgetSize::s;
    m_saveError.reset();
    m_isSaving = false;
    m_sheet.reset();
    m_lift.reset();
    m_draggingID.reset();
    emit changed();
}

void OverviewEditSession::endDrag()
{
    m_lift.reset();
    m_draggingID.reset();
    emit changed();
}

// Leaves one layer per call, the innermost first. With a widget lifted and a sheet open, the first
// call ends the drag, the second closes the sheet and the third cancels the edit.
void OverviewEditSession::exitCommand()
{
    if (m_lift)
        endDrag();
    else if (m_sheet)
        setSheet(std::nullopt);
    else if (m_isEditing)
        cancel();
}

// Gives the place the layout assigns, without the movement of a drag in progress; empty when the
// widget is not placed.
std::optional<QRectF> OverviewEditSession::fieldFrame(const QUuid &instanceID, double paneWidth) const
{
    const OverviewFieldLayout layout = layoutOfWidgets(m_draft, paneWidth);
    if (const OverviewFieldPlacement *placement = placementOf(layout, instanceID))
        return layout.frame(*placement);
    return std::nullopt;
}

void OverviewEditSession::updateDrag(QSizeF translation, QPointF currentPoint)
{
    if (!m_lift)
        return;
    // The translation replaces the previous one and is added to the origin in probePoint, so
    // callers pass the whole distance since the drag began, not the latest step.
    m_lift->translation = translation;
    m_lift->currentPoint = currentPoint;
    emit changed();
}

std::optional<OverviewDropKind> OverviewEditSession::dropTarget(QPointF point, double paneWidth) const
{
    return layoutOfWidgets(m_draft, paneWidth).dropKind(point, m_draggingID);
}

// A vacant slot leads to a move, another widget to a swap. Without a target or a workable
// candidate the draft stays as it was; in every case the drag ends.
void OverviewEditSession::finishDrag(double paneWidth)
{
    if (m_lift) {
        // Copied, because the lift is gone after endDrag.
        const QUuid dragged = m_lift->instanceID;
        if (const std::optional<OverviewDropKind> target = dropTarget(m_lift->probePoint(), paneWidth)) {
            std::optional<QList<OverviewWidgetInstance>> candidate;
            if (const OverviewVacantSlot *slot = target->slot())
                candidate = moveCandidate(dragged, slot->region, slot->unitOffset, paneWidth);
            else if (const QUuid *other = target->instance())
                candidate = swapCandidate(dragged, *other, paneWidth);
            if (candidate)
                m_draft = std::move(*candidate);
        }
    }
    endDrag();
}

// Tries the swap as well as the hit, so a widget is marked as a target only when dropping on it
// would be carried out by finishDrag.
bool OverviewEditSession::isDropTarget(const QUuid &instanceID, double paneWidth) const
{
    if (!m_lift)
        return false;
    const std::optional<OverviewDropKind> target = dropTarget(m_lift->probePoint(), paneWidth);
    return target && target->instance() && *target->instance() == instanceID
        && swapCandidate(m_lift->instanceID, instanceID, paneWidth);
}

bool OverviewEditSession::isDropTarget(const OverviewVacantSlot &slot, double paneWidth) const
{
    if (!m_lift)
        return false;
    const std::optional<OverviewDropKind> target = dropTarget(m_lift->probePoint(), paneWidth);
    // The slot has to be the one under the probe point, and the move into it has to work out, as
    // in finishDrag.
    return target && target->slot() && *target->slot() == slot
        && moveCandidate(m_lift->instanceID, slot.region, slot.unitOffset, paneWidth);
}

std::optional<QList<OverviewWidgetInstance>> OverviewEditSession::swapCandidate(const QUuid &dragged,
                                                                                const QUuid &target,
                                                                                double paneWidth) const
{
    // Both ids must be in the draft and differ; this is what makes `first` and `second` non-null
    // after the loop below.
    if (dragged == target || !widgetIn(m_draft, dragged) || !widgetIn(m_draft, target))
        return std::nullopt;
    const OverviewFieldLayout layout = layoutOfWidgets(m_draft, paneWidth);
    const OverviewFieldPlacement *a = placementOf(layout, dragged);
    const OverviewFieldPlacement *b = placementOf(layout, target);
    if (!a || !b)
        return std::nullopt;
    QList<OverviewWidgetInstance> copy = m_draft;
    OverviewWidgetInstance *first = nullptr;
    OverviewWidgetInstance *second = nullptr;
    for (OverviewWidgetInstance &widget : copy) {
        if (!first && widget.instanceID == dragged)
            first = &widget;
        else if (!second && widget.instanceID == target)
            second = &widget;
    }
    // The orders change hands along with the places. Both placements belong to the layout of the
    // unchanged draft, so they still give the old places while the copy is edited.
    std::swap(first->order, second->order);
    first->preferredRegion = b->region;
    first->preferredOffset = b->unitOffset;
    second->preferredRegion = a->region;
    second->preferredOffset = a->unitOffset;
    // Each widget must fit where the other one was: a widget of three units cannot go to a rail
    // offset of 5, since 5 + 3 reaches 8.
    if (!railSpanFits(b->region, b->unitOffset, widgetUnits(first->size))
        || !railSpanFits(a->region, a->unitOffset, widgetUnits(second->size)))
        return std::nullopt;
    // A preferred place is only a wish, so the copy is laid out again and the swap counts only if
    // each widget lands exactly where the other stood.
    const OverviewFieldLayout after = layoutOfWidgets(copy, paneWidth);
    const OverviewFieldPlacement *movedA = placementOf(after, dragged);
    const OverviewFieldPlacement *movedB = placementOf(after, target);
    if (!movedA || !movedB || movedA->region != b->region || movedA->unitOffset != b->unitOffset
        || movedB->region != a->region || movedB->unitOffset != a->unitOffset)
        return std::nullopt;
    return copy;
}

std::optional<QList<OverviewWidgetInstance>> OverviewEditSession::moveCandidate(const QUuid &dragged,
                                                                                OverviewFieldRegion region,
                                                                                qint64 offset, double paneWidth) const
{
    const OverviewWidgetInstance *widget = widgetIn(m_draft, dragged);
    if (!widget)
        return std::nullopt;
    // In a pane narrower than 1400 the region below is the only one that accepts a move.
    if (paneWidth < 1400 && region != OverviewFieldRegion::below)
        return std::nullopt;
    const OverviewFieldLayout layout = layoutOfWidgets(m_draft, paneWidth);
    const qint64 units = widgetUnits(widget->size);
    // The offset found may differ from the one asked for; the checks that follow use the one
    // found.
    const std::optional<qint64> found = layout.vacantOffset(region, offset, units, {dragged});
    if (!found)
        return std::nullopt;
    const OverviewFieldPlacement *now = placementOf(layout, dragged);
    // Dropping a widget back on its own place is no move, so such a slot is not marked as a target
    // either.
    if (now && now->region == region && now->unitOffset == *found)
        return std::nullopt;
    QList<OverviewWidgetInstance> copy = m_draft;
    for (OverviewWidgetInstance &entry : copy) {
        if (entry.instanceID == dragged) {
            entry.preferredRegion = region;
            entry.preferredOffset = *found;
            break;
        }
    }
    const OverviewFieldLayout after = layoutOfWidgets(copy, paneWidth);
    const OverviewFieldPlacement *moved = placementOf(after, dragged);
    // Refuses the move if the new layout puts the widget anywhere but the place chosen, so it does
    // not jump elsewhere after the drop.
    if (!moved || moved->region != region || moved->unitOffset != *found)
        return std::nullopt;
    return copy;
}

} // namespace orvo
