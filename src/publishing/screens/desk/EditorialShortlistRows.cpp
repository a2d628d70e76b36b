/*
 * Supplies the shortlist's rows to the table and paints them by hand. The model keeps the entries
 * next to an index from id to row, while ShortlistRowGeometry divides a row into cells from its
 * rect and the table width. paintShortlistRow and shortlistRowHelp both start from that geometry,
 * so the help answers for what is drawn under the pointer, provided both get the same rect and
 * width. What depends on the desk comes in ready as ShortlistRowFacts, and painting keeps its
 * fonts, metrics and thumbs in statics shared by the rows.
 */
#include "publishing/screens/desk/EditorialShortlistRows.h"

#include "design/icons/OrvoSymbols.h"
#include "design/images/OperatorPortrait.h"
#include "design/plate/AvatarView.h"
#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/desk/EditorialShortlistRules.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>

#include <algorithm>
#include <array>

namespace orvo {

namespace {

constexpr qreal kRowInset = 12;
constexpr qreal kCellSpacing = 8;
constexpr qreal kPickWidth = 58;
constexpr qreal kContributorPortrait = kShortlistPortraitSize;
constexpr qreal kInterestSize = 24;
constexpr qreal kInterestOverlap = 5;

const QString &shortlistDash()
{
    static const QString dash = QStringLiteral("\u2014");
    return dash;
}

// One round initials portrait; the ring (when set) in the desk background.
void paintShortlistInitials(QPainter &painter, const QRectF &frame, const QString &name, bool ring)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::surfaceInset());
    painter.drawEllipse(frame);
    if (ring) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette::canvas(), 1));
        // Half a point in from the edge, the 1-wide stroke stays within the frame instead of
        // spilling past it.
        painter.drawEllipse(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.setPen(palette::textSecondary());
    static const QFont large = interFont(kContributorPortrait * 0.38, FontWeight::Semibold);
    static const QFont small = interFont(kInterestSize * 0.38, FontWeight::Semibold);
    painter.setFont(frame.height() > kInterestSize ? large : small);
    painter.drawText(frame, Qt::AlignCenter, AvatarView::initials(name));
}

// The two thumbs of each appearance and state, drawn once.
QPixmap shortlistPickPixmap(bool mine, bool enabled, qreal dpr)
{
    static std::array<QPixmap, 8> cache;
    static std::array<Appearance, 8> painted{};
    static std::array<bool, 8> ready{};
    const Appearance appearance = ThemeManager::shared().appearance();
    // Three yes-or-no facts give the slot: picked, enabled and light is 1 + 2 + 4 = 7, none of
    // them is 0.
    const std::size_t slot = std::size_t((mine ? 1 : 0) + (enabled ? 2 : 0) + (appearance == Appearance::Light ? 4 : 0));
    if (!ready[slot] || painted[slot] != appearance || cache[slot].devicePixelRatio() != dpr) {
        const QIcon icon = tintedSymbolIcon(mine ? QStringLiteral("hand.thumbsup.fill") : QStringLiteral("hand.thumbsup"),
                                            mine ? palette::entry(palette::Name::accent)
                                                 : palette::entry(palette::Name::textSecondary));
        const QSize size(int(16 * dpr), int(16 * dpr));
        QPixmap pixmap = icon.pixmap(size, enabled ? QIcon::Normal : QIcon::Disabled);
        pixmap.setDevicePixelRatio(dpr);
        cache[slot] = pixmap;
        painted[slot] = appearance;
        ready[slot] = true;
    }
    return cache[slot];
}

} // namespace

void EditorialShortlistModel::setEntries(QList<EditorialEntry> entries)
{
    // An equal list ends here, since a model reset makes attached views drop their selection and
    // current item.
    if (entries == m_entries)
        return;
    beginResetModel();
    m_entries = std::move(entries);
    // Rebuilt inside the reset, so whoever reacts to its end finds index and entries in step.
    m_rows.clear();
    m_rows.reserve(m_entries.size());
    for (int row = 0; row < m_entries.size(); ++row)
        m_rows.insert(uuidText(m_entries.at(row).id), row);
    endResetModel();
}

std::optional<int> EditorialShortlistModel::rowOfId(const QString &id) const
{
    // Ids are compared as text, so the caller's must be in uuidText's form, the one
    // kTableRowIdRole hands out.
    const auto found = m_rows.constFind(id);
    if (found == m_rows.constEnd())
        return std::nullopt;
    return *found;
}

int EditorialShortlistModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant EditorialShortlistModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const EditorialEntry &entry = m_entries.at(index.row());
    switch (role) {
    case kTableRowIdRole:
        return uuidText(entry.id);
    case kShortlistAccessibilityIdRole:
        return QStringLiteral("contributor-") + uuidText(entry.id);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The name as stored; the upper case is applied in painting alone, so assistive tools get
        // the plain spelling.
        return entry.identity.name;
    case Qt::AccessibleDescriptionRole:
        // The row's pick as a control would say it: its label and value.
        return QStringLiteral("My pick for ") + entry.identity.name
               + (entry.mine ? QStringLiteral(": On") : QStringLiteral(": Off"));
    default:
        return {};
    }
}

ShortlistRowGeometry ShortlistRowGeometry::of(const QRectF &row, qreal tableWidth)
{
    // Cells are laid from the right edge, and the contributor gets what is left. A row 1000 wide
    // in a table of 1000 gives pick 930 to 988, team 792 to 922, location 594 to 784, discipline
    // 426 to 586 and contributor 12 to 418. Below 600 the shares are still taken of 600, so at 500
    // the contributor shrinks to 98, and it stops at zero rather than turning negative.
    const qreal w = std::max<qreal>(600, tableWidth);
    const qreal top = row.top();
    const qreal height = row.height();
    ShortlistRowGeometry g;
    qreal right = row.right() - kRowInset;
    g.pick = QRectF(right - kPickWidth, top, kPickWidth, height);
    right = g.pick.left() - kCellSpacing;
    g.team = QRectF(right - w * 0.13, top, w * 0.13, height);
    right = g.team.left() - kCellSpacing;
    g.location = QRectF(right - w * 0.19, top, w * 0.19, height);
    right = g.location.left() - kCellSpacing;
    g.discipline = QRectF(right - w * 0.16, top, w * 0.16, height);
    right = g.discipline.left() - kCellSpacing;
    const qreal left = row.left() + kRowInset;
    g.contributor = QRectF(left, top, std::max<qreal>(0, right - left), height);
    return g;
}

QRectF ShortlistRowGeometry::pickButton() const
{
    return QRectF(pick.center().x() - 16, pick.center().y() - 16, 32, 32);
}

QRectF ShortlistRowGeometry::interestPortrait(int index) const
{
    // Chips step by 24 - 5 = 19, so three of them start at 0, 19 and 38 and end 62 past the cell's
    // left edge.
    const qreal x = team.left() + index * (kInterestSize - kInterestOverlap);
    return QRectF(x, team.center().y() - kInterestSize / 2, kInterestSize, kInterestSize);
}

QRectF ShortlistRowGeometry::interestCount(int shown, const QString &text) const
{
    const QFontMetricsF metrics(monoFont(9));
    // After three chips the text begins at 62 - 5 + 8 = 65, which is 3 clear of the last one; with
    // no chips it begins 8 in. The font above must match the one paintShortlistRow uses for the
    // count, or the width measured here is off.
    const qreal x = shown > 0 ? interestPortrait(shown - 1).right() - kInterestOverlap + 8 : team.left() + 8;
    return QRectF(x, team.top(), metrics.horizontalAdvance(text) + 2, team.height());
}

ShortlistRowFacts shortlistRowFacts(const EditorialDeskState &desk, const EditorialEntry &entry)
{
    return {shortlistDetailLine(desk, entry), canPick(desk, entry)};
}

namespace {

// A colleague's chip: their photo, else their initials; ringed either way.
void paintShortlistColleague(QPainter &painter, const QRectF &frame, const EditorialInterest &colleague,
                             OperatorPortraitSource *colleagues)
{
    // The result tells whether a photo was drawn. The initials draw their own ring, so the one
    // below is for photos; in the canvas colour it parts chips that overlap.
    if (!paintOperatorPhoto(painter, frame, colleagues, colleague.actorId)) {
        paintShortlistInitials(painter, frame, colleague.name, true);
        return;
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette::canvas(), 1));
    painter.drawEllipse(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace

void paintShortlistRow(QPainter &painter, const QRectF &row, qreal tableWidth, const EditorialEntry &entry,
                       const ShortlistRowFacts &facts, const QPixmap &photo, OperatorPortraitSource *colleagues)
{
    const ShortlistRowGeometry g = ShortlistRowGeometry::of(row, tableWidth);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Contributor: portrait, then the name in upper case over the detail line.
    const QRectF portrait(g.contributor.left(), g.contributor.center().y() - kContributorPortrait / 2,
                          kContributorPortrait, kContributorPortrait);
    // The pixmap is drawn at its own size, not fitted to the frame, so the caller has to pass one
    // made for kShortlistPortraitSize and the device's density.
    if (photo.isNull())
        paintShortlistInitials(painter, portrait, entry.identity.name, false);
    else
        painter.drawPixmap(portrait.topLeft(), photo);
    const qreal textLeft = portrait.right() + 9;
    const QRectF textArea(textLeft, row.top(), std::max<qreal>(0, g.contributor.right() - textLeft), row.height());
    // Faces and metrics once: a scrolled frame paints many rows.
    static const QFont nameFont = interFont(14, FontWeight::Bold);
    static const QFont bodyFont = interFont(12);
    static const QFontMetricsF nameMetrics(nameFont);
    static const QFontMetricsF bodyMetrics(bodyFont);
    const bool hasDetail = !facts.detail.isEmpty();
    // Name and detail are centred as one block: with line heights of 17 and 15 it is 17 + 3 + 15 =
    // 35, and the name starts 17.5 above the middle. Without a detail the name alone is centred.
    const qreal block = nameMetrics.height() + (hasDetail ? 3 + bodyMetrics.height() : 0);
    const qreal nameTop = row.center().y() - block / 2;
    painter.setFont(nameFont);
    painter.setPen(palette::textPrimary());
    // Cut to width after the change to upper case, as capitals usually run wider than the stored
    // name.
    painter.drawText(QRectF(textArea.left(), nameTop, textArea.width(), nameMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     nameMetrics.elidedText(entry.identity.name.toUpper(), Qt::ElideRight, textArea.width()));
    // Set outside the condition, because discipline, location and the team dash below are painted
    // in this font too, detail or not.
    painter.setFont(bodyFont);
    if (hasDetail) {
        painter.setPen(palette::textSecondary());
        painter.drawText(QRectF(textArea.left(), nameTop + nameMetrics.height() + 3, textArea.width(),
                                bodyMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         bodyMetrics.elidedText(facts.detail, Qt::ElideRight, textArea.width()));
    }

    // Discipline.
    const QString role = entry.identity.roleLine();
    // The detail line may have left the secondary colour behind; the home city relies on this pen
    // as well.
    painter.setPen(palette::textPrimary());
    painter.drawText(g.discipline, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     bodyMetrics.elidedText(role.isEmpty() ? shortlistDash() : role, Qt::ElideRight,
                                            g.discipline.width()));

    // Location: the home city, then the distinct current city after an arrow.
    const ShortlistLocation location = shortlistLocation(entry);
    qreal x = g.location.left();
    if (!location.home.isEmpty()) {
        const QString home = bodyMetrics.elidedText(location.home, Qt::ElideRight, g.location.width());
        painter.drawText(QRectF(x, g.location.top(), g.location.width(), g.location.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, home);
        x += bodyMetrics.horizontalAdvance(home) + 3;
    }
    if (location.current) {
        // A home city that fills the cell puts x 3 past its right edge, hence the floor at zero.
        const qreal width = std::max<qreal>(0, g.location.right() - x);
        painter.setPen(palette::accent());
        painter.drawText(QRectF(x, g.location.top(), width, g.location.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         bodyMetrics.elidedText(QStringLiteral("\u2192 ") + *location.current, Qt::ElideRight, width));
    }

    // Team: up to three colleagues, then "+N".
    const InterestSummary interest = interestSummary(entry.interests);
    if (interest.shown.isEmpty()) {
        painter.setPen(palette::textSecondary());
        painter.drawText(g.team, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shortlistDash());
    }
    // Painted in order, so each chip after the first covers 5 of the one before it.
    for (int i = 0; i < interest.shown.size(); ++i)
        paintShortlistColleague(painter, g.interestPortrait(i), interest.shown.at(i), colleagues);
    if (interest.extraText) {
        static const QFont countFont = monoFont(9);
        // The chips may have changed both font and pen, so neither carries over from above.
        painter.setFont(countFont);
        painter.setPen(palette::textSecondary());
        painter.drawText(g.interestCount(int(interest.shown.size()), *interest.extraText),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *interest.extraText);
    }

    // My pick.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF button = g.pickButton();
    painter.drawPixmap(QPointF(button.center().x() - 8, button.center().y() - 8),
                       shortlistPickPixmap(entry.mine, facts.canPick, dpr));
}

std::optional<QString> shortlistRowHelp(const QRectF &row, qreal tableWidth, const EditorialEntry &entry,
                                        const QPointF &at, const std::optional<QString> &pickRefusal)
{
    const ShortlistRowGeometry g = ShortlistRowGeometry::of(row, tableWidth);
    // A refusal, when given, takes the place of the usual help on the pick.
    if (g.pickButton().contains(at))
        return pickRefusal ? *pickRefusal : shortlistPickHelp(entry.mine);
    const InterestSummary interest = interestSummary(entry.interests);
    // The later portraits lie over the earlier ones.
    for (int i = int(interest.shown.size()) - 1; i >= 0; --i) {
        // With two chips, a point 20 into the cell lies in both the first (0 to 24) and the second
        // (19 to 43), and the second is the one seen.
        if (g.interestPortrait(i).contains(at))
            return interest.shown.at(i).displayName();
    }
    // The count's area is as tall as the row, so it answers above and below the text too.
    if (interest.extraText && g.interestCount(int(interest.shown.size()), *interest.extraText).contains(at))
        return interest.extraHelp;
    return std::nullopt;
}

} // namespace orvo
