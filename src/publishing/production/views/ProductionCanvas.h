#pragma once

#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/production/EditorialProduction.h"
#include "publishing/production/ProductionRows.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvo {

class EditorialConnectedProgress;
class OperatorPortraitFollower;

// Lets assistive technology see the painted cards and rows; once per process.
void installProductionCanvasAccessibility();

// The Stories of the production page, painted: a grid of cards or a table
// with a header row. Only what is on screen is projected and given a
// progress strip (a few strips are reused as the view scrolls), so a large
// Issue paints its first frame as fast as a small one.
class ProductionCanvas final : public QWidget
{
    Q_OBJECT

public:
    using Open = std::function<void(const QUuid &story, std::optional<QString> group,
                                    std::optional<ProductionActionTarget> action)>;
    using ChooseSort = std::function<void(ProductionSort)>;

    static constexpr int kCardHeight = 246;
    static constexpr int kTwoColumnWidth = 745;
    static constexpr int kTableMinimumWidth = 720;

    explicit ProductionCanvas(QWidget *parent = nullptr);
    ~ProductionCanvas() override;

    // The rows in order, projected over `workspace` when they are drawn.
    void setRows(QList<EditorialStory> rows, std::optional<EditorialStoryWorkspace> workspace);
    void setTable(bool table);
    void setSort(ProductionSort sort, bool ascending);
    // The width the page offers and the part of the canvas on screen.
    void setPage(int width, int height);
    void setVisibleArea(const QRect &area);
    void setOpen(Open open) { m_open = std::move(open); }
    void setChooseSort(ChooseSort choose) { m_chooseSort = std::move(choose); }

    bool table() const noexcept { return m_table; }
    int columns() const;
    qsizetype count() const noexcept { return m_rows.size(); }
    const EditorialStory &story(qsizetype index) const { return m_rows.at(index).story; }
    const EditorialProductionProjection &projection(qsizetype index) const;
    // Geometry in canvas coordinates: a card or a table row; a table row's
    // Story and next-action cells; a header's sort button.
    QRect itemRect(qsizetype index) const;
    QRect storyCellRect(qsizetype index) const;
    QRect actionCellRect(qsizetype index) const;
    QRect headerRect(ProductionSort sort) const;
    // The strips on screen, by row index.
    EditorialConnectedProgress *stripFor(qsizetype index) const;
    // "Open Production Story: title, stage, next action".
    QString cardAccessibleName(qsizetype index) const;

    // The card or row with keyboard focus.
    std::optional<qsizetype> focusedIndex() const noexcept { return m_focused; }
    // Opens the card's Story where its stage points, or a row's Story.
    void activate(qsizetype index);

    QSize sizeHint() const override;

signals:
    // The focused card or row moved; the page scrolls it into view.
    void focusMoved(const QRect &rect);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Row
    {
        EditorialStory story;
        mutable std::optional<EditorialProductionProjection> projection;
        mutable std::optional<EditorialProductionStage> stage;
    };
    EditorialProductionStage stageOf(qsizetype index) const;
    int contentWidth() const;
    int headerHeight() const { return m_table ? 36 : 0; }
    int tableRowHeight() const { return 72; }
    QRect stripRect(qsizetype index) const;
    QPair<qsizetype, qsizetype> visibleRange() const;
    void relayout();
    void placeStrips();
    void paintCard(QPainter &painter, qsizetype index) const;
    void paintTableRow(QPainter &painter, qsizetype index) const;
    void paintHeader(QPainter &painter) const;
    void openCard(qsizetype index);
    qsizetype indexAt(const QPoint &point) const;
    // Tells assistive technology which card or row has the focus now.
    void announceFocus();

    QList<Row> m_rows;
    std::optional<EditorialStoryWorkspace> m_workspace;
    bool m_table = false;
    ProductionSort m_sort = ProductionSort::stage;
    bool m_ascending = true;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    QRect m_visible;
    std::optional<qsizetype> m_focused;
    Open m_open;
    ChooseSort m_chooseSort;
    // The owners' photos, from the source placed over the canvas.
    std::unique_ptr<OperatorPortraitFollower> m_owners;
    // Strips in use, by row index, and spare ones.
    std::vector<std::pair<qsizetype, EditorialConnectedProgress *>> m_strips;
    QList<EditorialConnectedProgress *> m_spareStrips;
};

} // namespace orvo
