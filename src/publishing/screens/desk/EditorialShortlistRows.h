#pragma once

#include "publishing/records/EditorialDeskRecords.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace orvo {

class OperatorPortraitSource;

class EditorialDeskState;

// The role under which a shortlist row gives its accessibility identifier,
// "contributor-" and the entry id as upper-case UUID text.
constexpr int kShortlistAccessibilityIdRole = Qt::UserRole + 2;

// The visible shortlist as the painted table's model: one row per entry,
// its row id the entry id as upper-case UUID text.
class EditorialShortlistModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Resets only when the list differs from the one shown.
    void setEntries(QList<EditorialEntry> entries);
    const QList<EditorialEntry> &entries() const noexcept { return m_entries; }
    const EditorialEntry &entry(int row) const { return m_entries.at(row); }
    std::optional<int> rowOfId(const QString &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<EditorialEntry> m_entries;
    QHash<QString, int> m_rows;
};

// Where a row's cells sit, for a row rect and the table width W (never
// below 600): 12 points in from both sides, 8 between cells; Discipline,
// Location and Team take 16 %, 19 % and 13 % of W, My Pick 58 points, the
// contributor the rest. The column header uses the same frames.
struct ShortlistRowGeometry
{
    QRectF contributor;
    QRectF discipline;
    QRectF location;
    QRectF team;
    QRectF pick;

    static ShortlistRowGeometry of(const QRectF &row, qreal tableWidth);
    // The pick button's 32-point frame, centred in its cell.
    QRectF pickButton() const;
    // Portrait i (0…2) of the team cell and the "+N" count after them.
    QRectF interestPortrait(int index) const;
    QRectF interestCount(int shown, const QString &text) const;
};

// What a row paints beyond the entry: the desk facts its texts depend on.
struct ShortlistRowFacts
{
    QString detail;
    bool canPick = false;
};
ShortlistRowFacts shortlistRowFacts(const EditorialDeskState &desk, const EditorialEntry &entry);

// The contributor portrait's size in points.
constexpr qreal kShortlistPortraitSize = 32;

// Paints one row's cells (the table paints selection, hover and the divider);
// the contributor's initials where `photo` is null; the colleagues' photos
// from `colleagues` (asked for as they paint), their initials meanwhile.
void paintShortlistRow(QPainter &painter, const QRectF &row, qreal tableWidth, const EditorialEntry &entry,
                       const ShortlistRowFacts &facts, const QPixmap &photo = {},
                       OperatorPortraitSource *colleagues = nullptr);

// Row help at a point: the pick's help, an interested colleague's display
// name, or the names behind "+N"; none elsewhere.
// `pickRefusal`: why the console refuses every pick now; the pick's help says it.
std::optional<QString> shortlistRowHelp(const QRectF &row, qreal tableWidth, const EditorialEntry &entry,
                                        const QPointF &at, const std::optional<QString> &pickRefusal = std::nullopt);

} // namespace orvo
