#pragma once

#include "design/theme/Palette.h"
#include "relationships/RelationshipRecords.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTextLayout;

namespace orvo {

// What one history plate shows, worked out for an entry only when the plate
// is measured or painted.
struct RelationshipHistoryPlate
{
    QString tag;
    DynamicColor tone;
    bool completed = false;
    QString title;
    bool titleShown = true;
    QString date;
    QString detail; // empty: no body text
    QString actorName;
    bool buttons = false;
    bool editEnabled = false;
    bool deleteEnabled = false;
};

// A column of history plates, one per entry, painted: only the plates in
// view are measured and drawn, so a history of thousands of entries costs
// what a screenful does. Plates below the furthest one drawn count at an
// estimated height until they come into view; those above are exact, so
// scrolling never moves what is on screen. The plates are one Tab stop, read
// as a list: Up and Down move from plate to plate, Left and Right through a
// plate's title link and icon buttons, Space and Return press the one
// focused; each plate is an accessible item with them as its children. The one entry being edited
// shows a real form widget in place of its text.
class RelationshipHistoryPlates final : public QWidget
{
    Q_OBJECT

public:
    using Describe = std::function<RelationshipHistoryPlate(const TovelRelationshipEvent &)>;
    enum class Target { title, edit, remove };
    struct Focus
    {
        int index = -1;
        Target target = Target::title;
        friend bool operator==(const Focus &, const Focus &) = default;
    };

    explicit RelationshipHistoryPlates(QWidget *parent = nullptr);
    ~RelationshipHistoryPlates() override;

    // The entries in the order shown; every plate is described again.
    void setEntries(QList<TovelRelationshipEvent> entries, Describe describe);
    // The form shown in place of the text of entry `id` (its maker keeps
    // and ends it; the plates take it as a child); a null form: none.
    void setEditor(std::optional<QUuid> id, QWidget *editor);
    QWidget *editor() const { return m_editor; }

    int count() const { return int(m_entries.size()); }
    const TovelRelationshipEvent &entry(int index) const { return m_entries.at(index); }
    const RelationshipHistoryPlate &plate(int index) const;
    // Where a plate and its parts sit (measured on demand); an empty rect
    // for a part the plate does not show.
    QRect plateRect(int index) const;
    QRect targetRect(int index, Target target) const;
    bool targetEnabled(int index, Target target) const;
    // What the target does: opening the entry, its edit, its deletion.
    void activate(int index, Target target);
    // The target that has the keyboard focus, if the plates have it.
    std::optional<Focus> focused() const;
    void focusTarget(Focus focus, Qt::FocusReason reason = Qt::OtherFocusReason);
    int measuredCount() const { return m_measured; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kPlateSpacing = 12;
    // The first plates measured before they are shown (about a screen).
    static constexpr int kMeasuredAhead = 8;
    // A plate not measured yet: its padding, one title line, two lines of
    // text and the footer.
    static constexpr int kEstimatedHeight = 2 * 15 + 20 + 9 + 36 + 9 + 24;

signals:
    void titleActivated(const QUuid &id);
    void editRequested(const QUuid &id);
    void deleteRequested(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Geometry
    {
        int height = 0;
        QRectF tag, check, title, date, body, portrait, byline, edit, remove;
        // The title and the text as measured, drawn as they were laid out.
        std::shared_ptr<QTextLayout> titleText, detailText;
    };

    void resetMeasures(int width) const;
    void invalidateFrom(int index) const;
    int editorHeightAt(int index, int width) const;
    void measureThrough(int index) const;
    void measureDownTo(int y) const;
    int plateTop(int index) const;
    const Geometry &geometry(int index) const;
    Geometry layoutPlate(const RelationshipHistoryPlate &plate, int width, int editorHeight) const;
    int totalHeight() const;
    std::optional<Focus> targetAt(const QPoint &point) const;
    QList<Focus> targetsOf(int index) const;
    // Plate `index` focused on `keep` where it has that part, else on its
    // first; a plate with none is focused as a whole.
    std::optional<Focus> plateFocus(int index, Target keep) const;
    void moveFocus(Focus focus);
    void placeEditor();
    void bringIntoView(const QRect &rect);
    void paintPlate(QPainter &painter, int index) const;

    QList<TovelRelationshipEvent> m_entries;
    Describe m_describe;
    mutable std::vector<std::optional<RelationshipHistoryPlate>> m_plates;
    mutable std::vector<Geometry> m_geometry;
    mutable std::vector<int> m_tops;
    mutable int m_measured = 0;
    mutable int m_measureWidth = -1;
    mutable QHash<int, std::vector<Geometry>> m_tried; // the first screen at widths a layout tried
    std::optional<QUuid> m_editorId;
    QPointer<QWidget> m_editor;
    std::optional<Focus> m_hovered;
    std::optional<Focus> m_pressed;
    Focus m_focus;
    int m_lastHeight = -1;
};

} // namespace orvo
