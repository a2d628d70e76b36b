/*
 * Holds the leads list's rows and paints each one by hand, with no widget per row. A reset hands
 * over rows, steps and owners together, and from then on a row is painted from those copies. One
 * column layout, worked out from the row's width and whether it is a talent, feeds both the
 * painting and the rectangles of the stage chip, tier chip and step label. A press therefore lands
 * on what is drawn only when it is tested with the rectangle the row was painted in. Fonts and
 * label texts must likewise stay the same where they are measured and where they are drawn.
 */
#include "relationships/views/leads/LeadListModel.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/images/OperatorPortrait.h"
#include "design/plate/AvatarView.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "platform/json/UuidText.h"
#include "relationships/leads/LeadStages.h"
#include "relationships/views/leads/LeadListText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Colours the chip's dot and, at a quarter strength, its outline. A stage not named here, on_hold
// included, falls through to the muted tint.
DynamicColor leadListStageTint(const QString &stage)
{
    if (stage == QLatin1String("confirmed"))
        return kc::green();
    if (stage == QLatin1String("discussion") || stage == QLatin1String("interested") || stage == QLatin1String("proposal"))
        return kc::amber();
    return kc::textMuted();
}

// Groups the stages as the tint does, except that on_hold has a plain fill of its own. A new stage
// needs a place in both functions, or it gets the neutral look.
QColor leadListStageFill(const QString &stage)
{
    if (stage == QLatin1String("confirmed"))
        return kc::green().atOpacity(0.17).current();
    if (stage == QLatin1String("discussion") || stage == QLatin1String("interested") || stage == QLatin1String("proposal"))
        return kc::amber().atOpacity(0.18).current();
    if (stage == QLatin1String("on_hold"))
        return kc::fill().current();
    return kc::surfaceRaised().current();
}

// An empty optional compares unequal to both texts, so a relationship without a tier ends at
// nullopt like an unfamiliar one, and the painter then uses its neutral plate.
std::optional<DynamicColor> leadListTierAccent(const std::optional<QString> &tier)
{
    if (tier == QLatin1String("T1"))
        return kc::green();
    if (tier == QLatin1String("T2"))
        return kc::amber();
    return std::nullopt;
}

// Both measuring and drawing of chip labels go through this font. Setting another at only one of
// the two places would make labels overrun or float in their plates.
QFont leadListChipFont()
{
    return monoFont(10);
}

// A chip's small chevron after its label, in the label's colour.
void leadListChevron(QPainter &painter, const QPointF &centre, const QColor &color)
{
    QPainterPath chevron;
    chevron.moveTo(centre.x() - 2.5, centre.y() - 1.2);
    chevron.lineTo(centre.x(), centre.y() + 1.3);
    chevron.lineTo(centre.x() + 2.5, centre.y() - 1.2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

// A chip label's advance in the chip font. Measuring shapes the text, and a
// row's chips are measured for every paint and press while the labels are
// a handful (the stages, the tiers): each measured once.
qreal leadListChipTextWidth(const QString &label)
{
    // Keyed by the label alone, so the stored widths hold only while the chip font stays the same.
    static QHash<QString, qreal> measured;
    if (const auto known = measured.constFind(label); known != measured.constEnd())
        return *known;
    // A bound on growth: at 64 labels the whole table is dropped and refills as labels are
    // measured again.
    if (measured.size() >= 64)
        measured.clear();
    const qreal width = QFontMetricsF(leadListChipFont()).horizontalAdvance(label);
    measured.insert(label, width);
    return width;
}

// The stage chip's width: dot, label and chevron, padded 7.
qreal leadListStageChipWidth(const QString &label)
{
    // Adds 35 to the label, in drawing order: padding 7, dot 5, gap 5, label, gap 5, chevron 6,
    // padding 7. A label 40 wide gives a chip of 75. paintRow puts the label 17 in from each side,
    // which leaves it 41, so these numbers and its insets must change together.
    return 7 + 5 + 5 + leadListChipTextWidth(label) + 5 + 6 + 7;
}

// Like the stage chip without the dot, so 24 more than the title. A title 12 wide gives 36, and
// the painter's insets of 7 and 17 leave exactly 12 for it.
qreal leadListTierChipWidth(const QString &title)
{
    return 7 + leadListChipTextWidth(title) + 4 + 6 + 7;
}

// The dash stands in for a missing tier in both the measured width and the drawn text.
QString leadListTierTitle(const TovelContinuingRelationship &relationship)
{
    return relationship.tier().value_or(QStringLiteral("—"));
}

// Leaves its font and pen set on the painter, so whatever is drawn next must set its own.
void leadListText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, DynamicColor color,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color.current());
    drawLeadListLine(painter, rect, text, alignment);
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

// Refused chips are drawn faint. Only the look changes, so the rows are announced as changed
// instead of reset, and an unchanged pair of flags causes no repaint. An empty list has no last
// row to name, hence the check before the signal.
void LeadListModel::setChipsRefused(bool stage, bool tier)
{
    if (stage == m_stageRefused && tier == m_tierRefused)
        return;
    m_stageRefused = stage;
    m_tierRefused = tier;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

// Replaces all three sets inside one reset, so a view can't pair new rows with old steps or
// owners. The id index and its lookup count are cleared too, since row numbers kept from the old
// list would point at other leads.
void LeadListModel::setRows(QList<LeadRow> rows, QHash<QUuid, TovelLeadStep> steps, QList<LeadOwnerChoice> owners)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_steps = std::move(steps);
    m_owners = std::move(owners);
    m_index.clear();
    m_indexed = false;
    m_lookups = 0;
    endResetModel();
}

// Finds a lead's row without paying for a hash on lists that are seldom asked. After each reset
// the first eight lookups scan the rows; the ninth builds the index, and later ones use it. Both
// ways give the lowest row when an id occurs twice, and nullopt when it is absent.
std::optional<int> LeadListModel::rowOf(const QUuid &id) const
{
    constexpr int kScannedLookups = 8;
    if (!m_indexed && ++m_lookups <= kScannedLookups) {
        for (int at = 0; at < m_rows.size(); ++at) {
            if (m_rows.at(at).id() == id)
                return at;
        }
        return std::nullopt;
    }
    if (!m_indexed) {
        // Filled from the last row up, because insert overwrites: with one id at rows 2 and 5, row
        // 2 is written last and stays.
        m_index.reserve(m_rows.size());
        // The first row of an id, as a scan finds it.
        for (int at = int(m_rows.size()) - 1; at >= 0; --at)
            m_index.insert(m_rows.at(at).id(), at);
        m_indexed = true;
    }
    const auto found = m_index.constFind(id);
    return found == m_index.constEnd() ? std::nullopt : std::optional<int>(*found);
}

// A flat list: a valid parent is itself a row and has no children.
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
    // Screen readers get the same "name · title" text as the display role, since the painted row
    // offers them no text of its own.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.name + QStringLiteral(" · ") + row.o.title;
    return {};
}

// Shares out a row's width, gaps included. Below the natural width the name and second column keep
// their natural size and the step shrinks first. When the step falls under 100, the name gives up
// what it can down to its least. If that isn't enough, the step folds away. A brand row 500 wide
// counts as 580, so its name starts at 156.6, can give 36.6, and its second column is 48.
LeadListModel::Widths LeadListModel::widths(qreal width, bool talent)
{
    // The table's natural width, its name and second column a share of it.
    const qreal natural = talent ? 620 : 580;
    const qreal base = std::max(width, natural);
    constexpr qreal kStepLeast = 100;
    constexpr qreal kSecondLeast = 48;
    // Room for the name's first letters (and the talent's portrait).
    const qreal nameLeast = talent ? 150 : 120;
    Widths w;
    w.name = 0.27 * base;
    w.second = talent ? 0.14 * base : std::max(0.07 * base, kSecondLeast);
    w.step = width - 2 * kInset - w.stage - w.owner - w.name - w.second;
    if (w.step < kStepLeast) {
        // The inner max keeps the upper bound from dropping below zero, as std::clamp requires its
        // bounds in order.
        const qreal give = std::clamp(kStepLeast - w.step, qreal(0), std::max(qreal(0), w.name - nameLeast));
        w.name -= give;
        w.step += give;
    }
    if (w.step < kStepLeast) {
        // The name takes over the step's remainder, which may be negative. In that case the name
        // shrinks by the shortfall, and the columns still add up to the row.
        w.name += w.step;
        w.step = 0;
    }
    // A talent's second column is given up whole to the name, while a brand's holds the tier chip
    // and is never cut below 48.
    if (w.name < nameLeast && talent) {
        w.name += w.second;
        w.second = 0;
    } else if (w.name < nameLeast) {
        const qreal take = std::clamp(nameLeast - w.name, qreal(0), std::max(qreal(0), w.second - kSecondLeast));
        w.second -= take;
        w.name += take;
    }
    w.name = std::max(qreal(0), w.name);
    return w;
}

// Turns the widths into rectangles, left to right, each short of its column by the spacing. The
// owner is set from the right edge instead, and the step ends one spacing before it. A folded step
// keeps a position but has zero width, which stepLabel and paintRow test for.
LeadListModel::Cells LeadListModel::cells(const QRectF &row, bool talent)
{
    const Widths w = widths(row.width(), talent);
    const auto cell = [&](qreal x, qreal width) {
        return QRectF(x, row.top(), std::max(qreal(0), width - kSpacing), row.height());
    };
    Cells c;
    qreal x = row.left() + kInset;
    c.name = cell(x, w.name);
    x += w.name;
    c.second = cell(x, w.second);
    x += w.second;
    c.stage = cell(x, w.stage);
    x += w.stage;
    const qreal ownerLeft = row.right() - kInset - kOwnerWidth;
    c.owner = QRectF(ownerLeft, row.top(), kOwnerWidth, row.height());
    c.step = w.step > 0 ? QRectF(x, row.top(), std::max<qreal>(0, ownerLeft - kSpacing - x), row.height())
                        : QRectF(x, row.top(), 0, row.height());
    return c;
}

// Gives the chip's rectangle in the coordinates of the row passed in, or an empty one for a row
// out of range. The chip is 20 high, centred, and no wider than its cell. The label is upper-cased
// before measuring because that is how it is painted.
QRectF LeadListModel::stageChip(int at, const QRectF &rect) const
{
    if (at < 0 || at >= m_rows.size())
        return {};
    const LeadRow &row = m_rows.at(at);
    const QRectF cell = cells(rect, row.rel.kind == QLatin1String("talent")).stage;
    const QString label = lead_stages::label(row.o.stage, row.rel.kind == QLatin1String("talent")).toUpper();
    const qreal width = std::min(cell.width(), leadListStageChipWidth(label));
    return QRectF(cell.left(), cell.center().y() - 10, width, 20);
}

// Empty for anything but a brand, which is why the cells can be asked for with talent set to
// false.
QRectF LeadListModel::tierChip(int at, const QRectF &rect) const
{
    if (at < 0 || at >= m_rows.size() || m_rows.at(at).rel.kind != QLatin1String("brand"))
        return {};
    const QRectF cell = cells(rect, false).second;
    const qreal width = std::min(cell.width(), leadListTierChipWidth(leadListTierTitle(m_rows.at(at).rel)));
    return QRectF(cell.left(), cell.center().y() - 10, width, 20);
}

// The area of the step's text, not of its whole cell. A lead without step text still gets one,
// round the dash; a folded step column gets none.
QRectF LeadListModel::stepLabel(int at, const QRectF &rect) const
{
    if (at < 0 || at >= m_rows.size())
        return {};
    const LeadRow &row = m_rows.at(at);
    const QRectF cell = cells(rect, row.rel.kind == QLatin1String("talent")).step;
    if (cell.width() <= 0)
        return {};
    const TovelLeadStep entry = m_steps.value(row.id());
    const QFontMetricsF metrics(interFont(12));
    const qreal width = std::min(cell.width(), metrics.horizontalAdvance(entry.listText.value_or(QStringLiteral("—"))));
    // A few points round the text, so a click on its edge still opens it.
    return QRectF(cell.left(), cell.center().y() - metrics.height() / 2, width, metrics.height()).adjusted(-2, -4, 4, 4);
}

// Paints one row from left to right in the cells' layout. The painter's state is not saved here,
// so it comes back with antialiasing on and another font, pen and brush. The time is passed in, so
// step ages are reckoned from the caller's moment.
void LeadListModel::paintRow(QPainter &painter, const QRectF &rect, int at, const QDateTime &now,
                             OperatorPortraitSource *owners) const
{
    if (at < 0 || at >= m_rows.size())
        return;
    const LeadRow &row = m_rows.at(at);
    const bool talent = row.rel.kind == QLatin1String("talent");
    const Cells cell = cells(rect, talent);
    painter.setRenderHint(QPainter::Antialiasing);

    // Name: the talent's portrait (initials: the painted list reads no
    // picture), the name upper-cased with the annual tag, the title below.
    QRectF name = cell.name;
    if (talent) {
        const qreal side = kTalentPortrait;
        paintInitialsAvatar(painter, QRectF(name.left(), name.center().y() - side / 2, side, side), row.name);
        name.setLeft(name.left() + side + 9);
    }
    const QFont nameFont = interFont(14, FontWeight::Bold);
    const QString shownName = row.name.toUpper();
    // The name sits on this line and the title starts 3 below it. In a row 48 high the centre is
    // 24, so the name spans 3 to 22 and the title 25 to 42.
    const qreal nameLine = name.center().y() - 2;
    QRectF nameRect(name.left(), nameLine - 19, name.width(), 19);
    if (row.annual) {
        const QString tag = QStringLiteral("· ANNUAL");
        const qreal tagWidth = QFontMetricsF(monoFont(10)).horizontalAdvance(tag) + 4;
        // Keeps room for the tag first, so a long name is cut short and the tag stays visible,
        // while a short name has the tag right behind it. In 150 with a tag width of 50, the name
        // gets at most 100.
        const qreal nameWidth =
            std::min(QFontMetricsF(nameFont).horizontalAdvance(shownName), std::max<qreal>(0, name.width() - tagWidth));
        leadListText(painter, nameRect.adjusted(0, 0, -(name.width() - nameWidth), 0), shownName, nameFont,
                     kc::textPrimary());
        leadListText(painter, QRectF(name.left() + nameWidth + 4, nameRect.top(), tagWidth, nameRect.height()), tag,
                     monoFont(10), kc::textMuted());
    } else {
        leadListText(painter, nameRect, shownName, nameFont, kc::textPrimary());
    }
    leadListText(painter, QRectF(name.left(), nameLine + 3, name.width(), 17), row.o.title, interFont(12),
                 kc::textMuted());

    // Off for an archived lead (and for an archived relationship's tier): drawn faint.
    const auto faint = [&](bool off) { painter.setOpacity(off ? 0.5 : 1.0); };

    // Second column: the tier chip for brands, the brand tie-in for talent.
    if (talent && cell.second.width() > 0) {
        const QString tieIn = row.o.brandTieIn && !row.o.brandTieIn->isEmpty() ? *row.o.brandTieIn : QStringLiteral("—");
        leadListText(painter, cell.second, tieIn, interFont(12), kc::textMuted());
    } else if (!talent) {
        const QRectF chip = tierChip(at, rect);
        const std::optional<DynamicColor> accent = leadListTierAccent(row.rel.tier());
        faint(row.o.archived || row.rel.archived || m_tierRefused);
        QPainterPath plate;
        // Half a point in on each side, so the one-point outline falls inside the chip and draws
        // sharply.
        plate.addRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.fillPath(plate, accent ? accent->atOpacity(0.17).current() : kc::fill().current());
        painter.setPen(QPen(accent ? accent->atOpacity(0.3).current() : kc::strokeStrong().current(), 1));
        painter.drawPath(plate);
        const QString title = leadListTierTitle(row.rel);
        leadListText(painter, chip.adjusted(7, 0, -17, 0), title, leadListChipFont(), kc::textPrimary());
        leadListChevron(painter, QPointF(chip.right() - 10, chip.center().y()), kc::textPrimary().current());
        // Opacity stays on the painter until it is set again; without this the cells drawn next
        // would be faint too.
        faint(false);
    }

    // The stage chip: its tint's dot, the label and a chevron, on the stage's fill.
    {
        const QRectF chip = stageChip(at, rect);
        const QString label = lead_stages::label(row.o.stage, talent).toUpper();
        const DynamicColor tint = leadListStageTint(row.o.stage);
        const DynamicColor ink = row.o.stage == QLatin1String("on_hold") ? kc::textMuted() : kc::textPrimary();
        faint(row.o.archived || m_stageRefused);
        QPainterPath plate;
        plate.addRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.fillPath(plate, leadListStageFill(row.o.stage));
        painter.setPen(QPen(tint.atOpacity(0.25).current(), 1));
        painter.drawPath(plate);
        // No pen for the dot, as an outline would make it larger than the 5 points the chip width
        // allows.
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint.current());
        painter.drawEllipse(QPointF(chip.left() + 9.5, chip.center().y()), 2.5, 2.5);
        leadListText(painter, chip.adjusted(17, 0, -17, 0), label, leadListChipFont(), ink);
        leadListChevron(painter, QPointF(chip.right() - 10, chip.center().y()), ink.current());
        faint(false);
    }

    // The next step with its age (folded away in a narrow table): an open
    // step on hold is struck through; muted when on hold or completed.
    if (cell.step.width() > 0) {
        const TovelLeadStep entry = m_steps.value(row.id());
        // An age needs both a step text and a timestamp; without either, the step has the full
        // cell.
        const QString age = entry.listText && !entry.timestamp.isEmpty() ? leadStepAge(entry.timestamp, now) : QString();
        // Includes the gap of 8 before the age. In a cell of 200 with an age 20 wide, the step
        // gets 0 to 172 and the age 180 to 200.
        const qreal ageWidth = age.isEmpty() ? 0 : QFontMetricsF(monoFont(9)).horizontalAdvance(age) + 8;
        const bool onHold = row.o.stage == QLatin1String("on_hold");
        QFont stepFont = interFont(12);
        // The dash for a missing step is not struck through, even on hold.
        stepFont.setStrikeOut(entry.listText.has_value() && onHold);
        const bool muted = onHold || row.o.nextStepCompleted.value_or(false) || !entry.listText;
        leadListText(painter, cell.step.adjusted(0, 0, -ageWidth, 0), entry.listText.value_or(QStringLiteral("—")),
                     stepFont, muted ? kc::textMuted() : kc::textPrimary());
        if (!age.isEmpty())
            leadListText(painter, cell.step.adjusted(cell.step.width() - ageWidth + 8, 0, 0, 0), age, monoFont(9),
                         kc::textMuted());
    }

    // The owner's portrait (their photo, else their initials), or the
    // placeholder when the owner has no name at hand.
    const qreal side = kOwnerPortrait;
    const QRectF portrait(cell.owner.center().x() - side / 2, cell.owner.center().y() - side / 2, side, side);
    if (const std::optional<QString> ownerName = leadOwnerName(m_owners, row.o.ownerId))
        paintOperatorPortrait(painter, portrait, owners, row.o.ownerId, *ownerName);
    else
        leadListOwnerPlaceholder().paint(&painter, portrait.adjusted(3, 3, -3, -3).toAlignedRect());

    // A confirmed lead: a one-point outline inside the row, over the selection tint.
    if (row.o.stage == QLatin1String("confirmed")) {
        // drawRect also fills with the current brush, so it is cleared first; otherwise the
        // outline could cover the finished row.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0x10, 0xA3, 0x52), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

} // namespace orvo
