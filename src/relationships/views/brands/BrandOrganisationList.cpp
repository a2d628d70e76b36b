/*
 * Feeds a list view with organisations and paints each row. setOrganisations() takes the whole
 * list and the selection together and tells the view either to start over or just to repaint. The
 * delegate reads the name and the selected flag back through data(), so the highlight follows the
 * model's selection and not the view's own.
 */
#include "relationships/views/brands/BrandOrganisationList.h"

#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace orvo {

namespace {

constexpr int kOrganisationRowHeight = 44;

// Compares position by position: the same organisations in another order count as different.
bool organisationListSameIds(const QList<TovelBrand> &a, const QList<TovelBrand> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).id != b.at(i).id)
            return false;
    return true;
}

} // namespace

BrandOrganisationListModel::BrandOrganisationListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void BrandOrganisationListModel::setOrganisations(QList<TovelBrand> organisations, std::optional<QUuid> selected)
{
    // A reset makes the view drop its current index and other per-row state, so it is kept for a
    // changed set or order of ids. Going from A, B to B, A resets; renaming A only sends
    // dataChanged, and the view keeps its place.
    if (!organisationListSameIds(m_rows, organisations)) {
        beginResetModel();
        m_rows = std::move(organisations);
        m_selected = selected;
        endResetModel();
        return;
    }
    m_rows = std::move(organisations);
    m_selected = selected;
    // Two empty lists also compare equal, and then there is no first or last row to name.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

int BrandOrganisationListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent reports none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BrandOrganisationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TovelBrand &organisation = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return organisation.name;
    case kIdRole:
        return organisation.id;
    case kSelectedRole:
        return m_selected && *m_selected == organisation.id;
    default:
        return {};
    }
}

void BrandOrganisationDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    // The view uses one painter for its rows; pen, font and render hint must not leak into the
    // next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect;
    const bool selected = index.data(BrandOrganisationListModel::kSelectedRole).toBool();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (selected || hovered) {
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect).adjusted(2, 2, -2, -2), 4, 4);
        // Selection wins over hover when both apply.
        painter->fillPath(plate, selected ? palette::selectionFill() : palette::hoverFill());
    }
    const QRect inner = rect.adjusted(12, 0, -12, 0);
    painter->setPen(palette::rule());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const QFont chevronFont = interFont(10);
    painter->setFont(chevronFont);
    painter->setPen(palette::textSecondary());
    const QString chevron = QStringLiteral("\u203A");
    const int chevronWidth = QFontMetrics(chevronFont).horizontalAdvance(chevron) + 4;
    painter->drawText(inner, Qt::AlignRight | Qt::AlignVCenter, chevron);
    const QFont nameFont = interFont(14, FontWeight::Semibold);
    painter->setFont(nameFont);
    painter->setPen(palette::textPrimary());
    // Keeps the name clear of the chevron. In a row 300 wide the inner part is 276; a chevron 4
    // wide gives a chevronWidth of 8, so the name gets 276 - 8 - 8 = 260.
    const QRect nameRect = inner.adjusted(0, 0, -chevronWidth - 8, 0);
    const QString name = QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideRight, nameRect.width());
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter->restore();
}

QSize BrandOrganisationDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kOrganisationRowHeight};
}

} // namespace orvo
