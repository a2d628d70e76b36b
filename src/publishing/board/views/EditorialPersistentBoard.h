#pragma once

#include "backend/TovelSessionGate.h"
#include "publishing/board/EditorialBoardEditor.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QScrollArea;
class QStackedLayout;

namespace orvo {
class SheetHost;
}

namespace orvo {

class EditorialBoardCanvas;
class EditorialBoardPlacementDecision;
class EditorialBoardState;
class EditorialDeskState;

// The By Issue page of the editorial desk: one Issue's board. It shows
// "Opening By Issue…" until the store has a board, a failure panel with a
// retry when the board (or, without a board, the desk's Stories) could not
// be read, and otherwise the counts strip over the board area. Everything is
// read from the store and the desk; changes go to the store's operations,
// structure edits to `edit`. The desk hands in its Issue menu (made here
// with this page as its parent) and the session gate.
class EditorialPersistentBoard final : public QWidget
{
    Q_OBJECT

public:
    using Edit = std::function<void(EditorialBoardEditor)>;
    using Gate = std::function<TovelSessionGate()>;
    using IssueMenu = std::function<QWidget *(QWidget *parent)>;

    EditorialPersistentBoard(EditorialDeskState &desk, EditorialBoardState &board, Gate gate, IssueMenu issueMenu,
                             Edit edit, QWidget *parent = nullptr);
    ~EditorialPersistentBoard() override;

    enum class PageState { opening, failure, board };
    PageState pageState() const noexcept { return m_state; }
    EditorialBoardCanvas &canvas() const { return *m_canvas; }
    QScrollArea &scrollArea() const { return *m_scroll; }
    // The counts strip's Positions and Stories texts, as shown.
    QString positionsText() const;
    QString storiesText() const;
    // The placement decision's sheet, shown while the store holds a decision.
    SheetHost &decisionSheet() const { return *m_decisionSheet; }
    EditorialBoardPlacementDecision *decisionDialog() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void relayout();
    void restoreScroll();
    void keepScroll();
    void syncDecision();

    EditorialDeskState &m_desk;
    QPointer<EditorialBoardState> m_board;
    Gate m_gate;
    Edit m_edit;
    PageState m_state = PageState::opening;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_opening = nullptr;
    QWidget *m_failure = nullptr;
    QWidget *m_page = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_filled = nullptr;
    QLabel *m_open = nullptr;
    QList<QLabel *> m_storyCounts;
    QCheckBox *m_includePaused = nullptr;
    QScrollArea *m_scroll = nullptr;
    EditorialBoardCanvas *m_canvas = nullptr;
    bool m_restoring = false;
    bool m_laidOut = false;
    // The canvas is laid out for its viewport's size: not before the viewport
    // has one, and not again for the same one.
    bool m_viewportSized = false;
    QSize m_laidOutFor;
    // Where the operator's corner is from the anchor card, as they scrolled it.
    QUuid m_anchorKey;
    QPointF m_anchorOffset;
    SheetHost *m_decisionSheet = nullptr;
    QPointer<EditorialBoardPlacementDecision> m_decisionDialog;
    std::optional<QUuid> m_shownDecision;
};

} // namespace orvo
