#pragma once

#include "publishing/records/CallSheetRead.h"
#include "publishing/records/CallSheetRules.h"

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <optional>

class QPainter;

namespace orvo {

class CallSheetState;
class OrvoTransition;
class PaintedRowList;

// What one row of the call-sheet list says: the unit (or "CALL SHEET"), the
// state, the title, the production day, the crew count and the delivery notes.
struct CallSheetRowTexts
{
    QString kicker;
    CallSheetPublicState state = CallSheetPublicState::Active;
    QString title;
    QString day;
    QString crew;
    QStringList notes;
};
CallSheetRowTexts callSheetRowTexts(const CallSheetRead &sheet);
// A row's title as drawn in `width` (twoLinesWithin, in the row's title font).
QFont callSheetRowTitleFont();
QStringList callSheetRowTitleLines(const QString &title, qreal width);

// The sheets of the shown segment as the list paints them: a snapshot,
// changed in place when the same sheets come back in the same order.
class CallSheetListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit CallSheetListModel(QObject *parent = nullptr);

    void setSheets(const QList<CallSheetRead> &sheets);
    const QList<CallSheetRead> &sheets() const noexcept { return m_sheets; }
    std::optional<int> rowOf(const QUuid &id) const;
    void setSelected(std::optional<QUuid> id) { m_selected = id; }
    bool isSelected(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<CallSheetRead> m_sheets;
    QList<CallSheetRowTexts> m_texts;
    QHash<QUuid, int> m_index;
    std::optional<QUuid> m_selected;

    friend class CallSheetRowDelegate;
};

// The call sheets of the store's segment, one painted plate each (no widget
// per row); a click or the up and down arrows select, and a new selection is
// eased to the middle. It holds nothing of its own: every change of the
// store is read again, and a selection goes to the store.
class CallSheetListView final : public QWidget
{
    Q_OBJECT

public:
    explicit CallSheetListView(CallSheetState &state, QWidget *parent = nullptr);

    void refresh();
    // One arrow step (-1 up, 1 down); with no listed selection the first row.
    void moveSelection(int step);
    void selectSheet(const QUuid &id);

    CallSheetListModel *model() const { return m_model; }
    PaintedRowList *rows() const { return m_rows; }

private:
    CallSheetState &m_state;
    CallSheetListModel *m_model;
    PaintedRowList *m_rows;
    OrvoTransition *m_scrollMotion;
    std::optional<QUuid> m_shownSelection;
    bool m_shown = false;
};

} // namespace orvo
