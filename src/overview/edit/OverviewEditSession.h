#pragma once

#include "overview/records/OverviewFieldLayout.h"
#include "overview/records/OverviewLayoutDocument.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// The sheet shown over the Overview while editing.
struct OverviewEditSheet
{
    enum class Kind { add, pickEvent, pickCallSheet, pickLor, clocks, season, reset };
    Kind kind = Kind::add;
    // add: the slot it was opened for, when it was.
    std::optional<OverviewFieldRegion> region;
    std::optional<qint64> offset;
    // The pickers and settings sheets: the widget they belong to.
    QUuid instanceID;

    // "add-below-3", "add-auto-auto", "pick-event-<UUID>", "reset", ...
    QString id() const;
    bool operator==(const OverviewEditSheet &) const = default;
};

// The geometry of a drag under way, in the field's coordinates.
struct OverviewDragLift
{
    QUuid instanceID;
    QSizeF size;
    QPointF origin;
    QSizeF translation;
    QPointF currentPoint;

    // The dragged widget's horizontal centre, 44 points below its top edge
    // (the middle of its first unit), where it is drawn now: this point, not
    // the pointer, decides the drop.
    QPointF probePoint() const;
    bool operator==(const OverviewDragLift &) const = default;
};

// Whether a span may sit at a rail place: beside the desk (offsets 0 to 6)
// it must end by unit 7; further down, and anywhere below, it always fits.
bool railSpanFits(OverviewFieldRegion region, qint64 offset, qint64 units);

// Everything that exists only while the operator rearranges the Overview:
// the draft of the widgets and of the desk, the sheet, the size of the next
// widget, the drag, and the committed state Cancel restores. A drop never
// changes the draft directly: a candidate draft is laid out again and
// adopted only when the dropped widgets land exactly where they were aimed.
class OverviewEditSession : public QObject
{
    Q_OBJECT

public:
    enum class PickerKind { event, callSheet, lor };

    explicit OverviewEditSession(QObject *parent = nullptr);

    bool isEditing() const noexcept { return m_isEditing; }
    const QList<OverviewWidgetInstance> &draft() const noexcept { return m_draft; }
    const OverviewDeskPreferences &desk() const noexcept { return m_desk; }
    WidgetSize placingSize() const noexcept { return m_placingSize; }
    const std::optional<QString> &saveError() const noexcept { return m_saveError; }
    bool isSaving() const noexcept { return m_isSaving; }
    const std::optional<OverviewEditSheet> &sheet() const noexcept { return m_sheet; }
    const std::optional<QUuid> &draggingID() const noexcept { return m_draggingID; }
    const std::optional<OverviewDragLift> &lift() const noexcept { return m_lift; }
    int withheldCount() const noexcept { return m_withheldCount; }
    double fieldPaneWidth() const noexcept { return m_fieldPaneWidth; }

    void setFieldPaneWidth(double width) { m_fieldPaneWidth = width; }
    void setSaving(bool saving, std::optional<QString> error = std::nullopt);
    void setSheet(std::optional<OverviewEditSheet> sheet);
    // The chrome's own edits: removing a widget, starting a drag.
    void removeWidget(const QUuid &instanceID);
    void beginDrag(OverviewDragLift lift);

    void adoptLoaded(const QList<OverviewWidgetInstance> &widgets, const OverviewLayoutDocument &document,
                     const QSet<QString> &editingTypes);
    void cancel();
    void setDeskCard(OverviewMainCard card, int index);
    // At most eight widgets, those withheld from editing counted.
    bool canAdd() const;
    void presentAdd(std::optional<OverviewFieldRegion> region, std::optional<qint64> offset);
    void addWidget(const OverviewWidgetDefinition &definition, const QList<OverviewWidgetDefinition> &available);
    void setWidgetConfig(const QString &key, const std::optional<QString> &value, const QUuid &instanceID);
    void presentPicker(const QUuid &instanceID, PickerKind kind);
    void resizeWidget(WidgetSize size, const QUuid &instanceID);
    // The draft, then the withheld widgets, ordered 0, 1, 2, ...
    OverviewLayoutDocument makeDocument() const;
    void adoptSaved(const OverviewLayoutDocument &document, const QSet<QString> &editingTypes);
    void adoptReset(const OverviewLayoutDocument &document, const QSet<QString> &editingTypes);
    void endDrag();
    // Escape: ends a drag, else closes the sheet, else leaves edit mode.
    void exitCommand();

    // Drag and drop.
    std::optional<QRectF> fieldFrame(const QUuid &instanceID, double paneWidth) const;
    void updateDrag(QSizeF translation, QPointF currentPoint);
    std::optional<OverviewDropKind> dropTarget(QPointF point, double paneWidth) const;
    void finishDrag(double paneWidth);
    bool isDropTarget(const QUuid &instanceID, double paneWidth) const;
    bool isDropTarget(const OverviewVacantSlot &slot, double paneWidth) const;
    std::optional<QList<OverviewWidgetInstance>> swapCandidate(const QUuid &dragged, const QUuid &target,
                                                               double paneWidth) const;
    std::optional<QList<OverviewWidgetInstance>> moveCandidate(const QUuid &dragged, OverviewFieldRegion region,
                                                               qint64 offset, double paneWidth) const;

signals:
    void changed();

private:
    OverviewWidgetInstance *draftWidget(const QUuid &instanceID);

    bool m_isEditing = false;
    QList<OverviewWidgetInstance> m_draft;
    OverviewDeskPreferences m_desk = OverviewDeskPreferences::standard();
    WidgetSize m_placingSize = WidgetSize::s;
    std::optional<QString> m_saveError;
    bool m_isSaving = false;
    std::optional<OverviewEditSheet> m_sheet;
    std::optional<QUuid> m_draggingID;
    std::optional<OverviewDragLift> m_lift;
    double m_fieldPaneWidth = 1500;
    QList<OverviewWidgetInstance> m_committed;
    OverviewLayoutDocument m_committedDocument;
    int m_withheldCount = 0;
    QSet<QString> m_editingTypes;
};

// The field laid out from some widgets for a pane width (the height plays no
// part in placement).
OverviewFieldLayout layoutOfWidgets(const QList<OverviewWidgetInstance> &widgets, double paneWidth);

} // namespace orvo
