#pragma once

#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesValues.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvo {

// The shown units, one row each, by unit id under kTableRowIdRole, for both
// the table and the tiles. A piece's picture is decoded from the store's
// thumbnail bytes only when a row of it is painted, and kept while its bytes
// stay the same.
class SamplesInventoryModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using Thumbnails = std::function<const QHash<QUuid, SamplesImageState> &()>;

    explicit SamplesInventoryModel(Thumbnails thumbnails, QObject *parent = nullptr);

    // Resets only when the rows differ from the shown ones.
    void setUnits(QList<SamplesStockUnit> units);
    const QList<SamplesStockUnit> &units() const noexcept { return m_units; }
    const SamplesStockUnit &unit(int row) const { return m_units.at(row); }
    std::optional<int> rowOfId(const QString &id) const;

    // The row's picture; null while there is none to show.
    QImage thumbnail(int row) const;
    SamplesImageState::Case thumbnailState(int row) const;
    // How many pictures were decoded: only painted rows count.
    int decodedPictures() const noexcept { return m_decoded; }
    // The store's thumbnails changed: rows repaint, pictures decode again as
    // they are painted.
    void thumbnailsChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Picture
    {
        QByteArray bytes;
        QImage image;
    };

    Thumbnails m_thumbnails;
    QList<SamplesStockUnit> m_units;
    QHash<QString, int> m_rowOfId;
    mutable QHash<QUuid, Picture> m_pictures;
    mutable int m_decoded = 0;
};

} // namespace orvo
