#include "relationships/views/leads/LeadListModel.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/plate/AvatarView.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "relationships/leads/LeadStages.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace orvo {

namespace kc = kit_colors;

namespace {

DynamicColor leadListStageTint(const QString &stage)
{
    if (stage == QLatin1String("confirmed"))
        return kc::green();
    if (stage == QLatin1String("discussion") || stage == QLatin1String("interested") || stage == QLatin1String("proposal"))
        return kc::amber();
    return kc::textMuted();
}

void leadListText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, DynamicColor color,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color.current());
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
}

const QIcon &leadListOwnerPlaceholder()
{
    // Tinted as it is drawn, so one icon serves both looks.
    static const QIcon icon = tintedSymbolIcon(QStringLiteral("person"), kc::textSecondary());
    return icon;
}

} // namespace

LeadListModel::LeadListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void LeadListModel::setRows(QList<LeadRow> rows, QHash<QUuid, TovelLeadStep> steps, QList<LeadOwnerChoice> owners)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_steps = std::move(steps);
    m_owners = std::move(owners);
    m_index.clear();
    for (int at = 0; at < m_rows.size(); ++at)
        m_index.insert(m_rows.at(at).id(), at);
    endResetModel();
}

std::optional<int> LeadListModel::rowOf(const QUuid &id) const
{
    const auto found = m_index.constFind(id);
    return found == m_index.constEnd() ? std::nullopt : std::optional<int>(*found);
}

int LeadListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LeadListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LeadRow &row = m_rows.at(index.row());
    if (role == kTableRowIdRole)
        return uuidText(row.id());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.name + QStringLiteral(" · ") + row.o.title;
    return {};
}

void LeadListModel::paintRow(QPainter &painter, const QRectF &rect, int at, const QDateTime &now) const
{
    if (at < 0 || at >= m_rows.size())
        return;
    const LeadRow &row = m_rows.at(at);
    const bool talent = row.rel.kind == QLatin1String("talent");
    const qreal right = rect.right() - 16;
    const QRectF owner(right - kOwnerWidth, rect.top(), kOwnerWidth, rect.height());
    const QRectF step(owner.left() - kStepWidth, rect.top(), kStepWidth - 12, rect.height());
    const QRectF tier(step.left() - kTierWidth, rect.top(), kTierWidth, rect.height());
    const QRectF stage(tier.left() - kStageWidth, rect.top(), kStageWidth, rect.height());
    const QRectF name(rect.left() + 16, rect.top(), stage.left() - rect.left() - 28, rect.height());

    QString title = row.name;
    if (row.annual)
        title += QStringLiteral("  ·  ANNUAL");
    leadListText(painter, name.adjusted(0, 8, 0, -name.height() / 2), title, interFont(13, FontWeight::Bold),
                 kc::textPrimary());
    leadListText(painter, name.adjusted(0, name.height() / 2, 0, -8), row.o.title, interFont(12), kc::textSecondary());

    // The stage chip: a dot in the stage's tint and its label.
    const QFont chipFont = monoFont(10);
    const QString label = lead_stages::label(row.o.stage, talent);
    const qreal chipWidth = std::min(stage.width() - 8, QFontMetricsF(chipFont).horizontalAdvance(label) + 26);
    const QRectF chip(stage.left(), stage.center().y() - 11, chipWidth, 22);
    QPainterPath plate;
    plate.addRoundedRect(chip, 4, 4);
    painter.setRenderHint(QPainter::Antialiasing);
    const DynamicColor tint = leadListStageTint(row.o.stage);
    painter.fillPath(plate, tint.atOpacity(0.17).current());
    painter.setPen(QPen(tint.atOpacity(0.25).current(), 1));
    painter.drawPath(plate);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint.current());
    painter.drawEllipse(QPointF(chip.left() + 10, chip.center().y()), 2.5, 2.5);
    leadListText(painter, chip.adjusted(18, 0, -4, 0), label, chipFont,
                 row.o.stage == QLatin1String("on_hold") ? kc::textMuted() : kc::textPrimary());

    if (!talent) {
        const std::optional<QString> t = row.rel.tier();
        leadListText(painter, tier, t.value_or(QStringLiteral("—")), monoFont(11, FontWeight::Bold),
                     t == QLatin1String("T1")   ? kc::green()
                     : t == QLatin1String("T2") ? kc::amber()
                                                : kc::textMuted());
    }

    const TovelLeadStep entry = m_steps.value(row.id());
    const QString age = entry.listText && !entry.timestamp.isEmpty() ? leadStepAge(entry.timestamp, now) : QString();
    const qreal ageWidth = age.isEmpty() ? 0 : QFontMetricsF(monoFont(9)).horizontalAdvance(age) + 8;
    leadListText(painter, step.adjusted(0, 0, -ageWidth, 0), entry.listText.value_or(QStringLiteral("—")),
                 interFont(12), entry.listText && row.o.stage != QLatin1String("on_hold") ? kc::textPrimary() : kc::textMuted());
    if (!age.isEmpty())
        leadListText(painter, step.adjusted(step.width() - ageWidth + 8, 0, 0, 0), age, monoFont(9), kc::textMuted());

    // The owner's portrait (their initials: no operator picture is read), or
    // the placeholder when the owner has no name at hand.
    const qreal side = kOwnerPortrait;
    const QRectF portrait(owner.center().x() - side / 2, owner.center().y() - side / 2, side, side);
    if (const std::optional<QString> ownerName = leadOwnerName(m_owners, row.o.ownerId))
        paintInitialsAvatar(painter, portrait, *ownerName);
    else
        leadListOwnerPlaceholder().paint(&painter, portrait.adjusted(3, 3, -3, -3).toAlignedRect());
}

} // namespace orvo
