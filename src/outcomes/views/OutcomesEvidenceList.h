#pragma once

#include "outcomes/OutcomeRecords.h"

#include <QAbstractListModel>
#include <QList>
#include "design/table/RowMenuList.h"
#include <QUuid>

#include <optional>

class QAction;
class QMenu;

namespace orvo {

// The evidence of one event as rows, one per item; only the rows in view are
// painted, however many items the event holds.
class OutcomesEvidenceModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // The same items in the same order change their rows in place; any other
    // list is shown anew.
    void setItems(const QList<EvidenceItem> &items);
    const QList<EvidenceItem> &items() const noexcept { return m_items; }
    const EvidenceItem &itemAt(int row) const { return m_items.at(row); }
    std::optional<int> rowOf(const QUuid &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<EvidenceItem> m_items;
};

// What a point of a row meets: the row's own buttons, painted at its end.
enum class EvidenceRowTarget { row, open, download, menu };

// "Link, Front page, Seen at the door, Guest A": the words that say which
// item a row, and each of its buttons, acts on.
QString evidenceItemWhose(const EvidenceItem &item);

// The evidence list: a painted row per item, each with its link's open, its
// file's download and its menu (Edit, Remove). As tall as its rows: the
// record's page scrolls it. The keys move along the rows; Return, Space,
// the menu key or Shift+F10 open the menu of the row the keys are on, which
// also holds the open and the download, so every action has its key. The
// menu is one for all rows and acts on the current row.
class OutcomesEvidenceList final : public RowMenuList
{
    Q_OBJECT

public:
    explicit OutcomesEvidenceList(QWidget *parent = nullptr);

    static int rowHeight();
    void setItems(const QList<EvidenceItem> &items);
    OutcomesEvidenceModel *evidenceModel() const { return m_model; }
    // The item the menu's actions act on: the current row's.
    std::optional<EvidenceItem> currentItem() const;

    QMenu *rowMenu() const { return m_menu; }
    QAction *openAction() const { return m_open; }
    QAction *downloadAction() const { return m_download; }
    QAction *editAction() const { return m_edit; }
    QAction *removeAction() const { return m_remove; }
    // The row's menu, its items fitted to the row, under the row's menu button.
    void openMenu(int row) override;

    // Where a row (in the viewport's coordinates) paints a target; empty
    // for one the item does not offer.
    static QRect targetRect(const QRect &row, const EvidenceItem &item, EvidenceRowTarget target);
    EvidenceRowTarget targetAt(const QPoint &point) const;

signals:
    void openRequested(const EvidenceItem &item);
    void downloadRequested(const EvidenceItem &item);
    void editRequested(const EvidenceItem &item);
    void removeRequested(const EvidenceItem &item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void fitHeight();

    OutcomesEvidenceModel *m_model = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_open = nullptr;
    QAction *m_download = nullptr;
    QAction *m_edit = nullptr;
    QAction *m_remove = nullptr;
    std::optional<std::pair<int, EvidenceRowTarget>> m_pressed;
};

} // namespace orvo
