#pragma once

#include "relationships/RelationshipRecords.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <optional>

namespace orvo {

// The organisations the library lists, as a list model: only the rows in
// view are painted, so a long library opens and filters at once.
class BrandOrganisationListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int kIdRole = Qt::UserRole + 1;
    static constexpr int kSelectedRole = Qt::UserRole + 2;

    explicit BrandOrganisationListModel(QObject *parent = nullptr);

    // The rows (already filtered and sorted) and the selection.
    void setOrganisations(QList<TovelBrand> organisations, std::optional<QUuid> selected);
    const QList<TovelBrand> &organisations() const noexcept { return m_rows; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<TovelBrand> m_rows;
    std::optional<QUuid> m_selected;
};

// One organisation row: the name (Inter 14 semibold) and a chevron, inset 12,
// on the selection fill when selected, the hover fill under the pointer.
class BrandOrganisationDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace orvo
