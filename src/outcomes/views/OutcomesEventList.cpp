/*
 * Supplies the event list's rows and paints them. setEvents() turns each event into a Row of
 * ready-made texts and a badge, so that painting does no date parsing or case conversion. The
 * model keeps the full set apart from the list of rows shown, which lets the shown rows change
 * without rebuilding the texts. The delegate reads texts and selection through roles but takes the
 * badge, with its colour, directly from the model, so the two must be used together.
 */
#include "outcomes/views/OutcomesEventList.h"

#include "design/theme/Fonts.h"
#include "platform/json/IsoDateTime.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

namespace orvo {

namespace {

constexpr int kSidePadding = 16;

// Takes the font by value, so the spacing is set on a copy. Absolute spacing is in pixels, not a
// percentage.
QFont withTracking(QFont font, qreal tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

QFont titleFont()
{
    // A function-local static is built on first use, when the application object that QFont needs
    // exists, and is then reused for every row painted.
    static const QFont font = withTracking(interFont(12, FontWeight::Semibold), 0.2);
    return font;
}

QFont metaFont()
{
    static const QFont font = withTracking(monoFont(9, FontWeight::Regular), 0.2);
    return font;
}

QFont badgeFont()
{
    static const QFont font = withTracking(monoFont(8, FontWeight::Bold), 0.3);
    return font;
}

} // namespace

// The day depends on the zone: a start of 2024-03-01T23:30Z with the event zone Asia/Tokyo is
// 08:30 on 2 March there, so it reads "2 Mar 2024" in an English locale. Without a usable zone,
// the machine's local time decides the day.
QString outcomesEventDateText(const EventRow &event)
{
    const std::optional<QDateTime> start = parseIsoDateTime(event.startsAt);
    // A start that can't be parsed is shown as it was received, not as a blank.
    if (!start)
        return event.startsAt;
    QDateTime shown = start->toLocalTime();
    if (event.timezone && !event.timezone->isEmpty()) {
        const QTimeZone zone(event.timezone->toUtf8());
        if (zone.isValid())
            shown = start->toTimeZone(zone);
    }
    return QLocale().toString(shown.date(), QStringLiteral("d MMM yyyy"));
}

// Matching ignores case, and a status not listed here falls back to the muted colour.
DynamicColor outcomesStatusColor(const QString &status)
{
    const QString folded = status.toLower();
    if (folded == QLatin1String("published") || folded == QLatin1String("active"))
        return palette::entry(palette::Name::accent);
    if (folded == QLatin1String("cancelled"))
        return palette::entry(palette::Name::danger);
    if (folded == QLatin1String("planning"))
        return palette::entry(palette::Name::warning);
    return palette::entry(palette::Name::textMuted);
}

// Being past outranks the status, so a published or cancelled event that is over shows PAST. An
// upcoming event without a status gets the default badge.
OutcomesEventBadge outcomesEventBadge(const EventRow &event, const QDateTime &now)
{
    if (event.isPast(now))
        return {OutcomesEventBadge::Kind::past, QStringLiteral("PAST"), palette::entry(palette::Name::textMuted)};
    if (event.status)
        return {OutcomesEventBadge::Kind::status, event.status->toUpper(), outcomesStatusColor(*event.status)};
    return {};
}

// The version stands for the content of events: if it is unchanged, events is not read at all and
// only a different shown list causes a reset. Callers must therefore pass a new version whenever
// the events change.
void OutcomesEventListModel::setEvents(const QList<EventRow> &events, quint64 version,
                                       const QList<qsizetype> &shown)
{
    const bool rebuilt = m_version != version;
    if (!rebuilt && shown == m_shown)
        return;
    beginResetModel();
    if (rebuilt) {
        m_version = version;
        m_all.clear();
        m_all.reserve(events.size());
        // One clock reading serves the whole rebuild, so all rows are judged past or not against
        // the same moment, and they keep that badge until the next version.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const EventRow &event : events)
            m_all.append(Row{event, event.title.toUpper(), event.city ? event.city->toUpper() : QString(),
                             outcomesEventDateText(event), outcomesEventBadge(event, now)});
    }
    m_shown = shown;
    endResetModel();
}

void OutcomesEventListModel::setSelectedId(const std::optional<QUuid> &id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    // Announcing the whole range covers both the row losing the selection and the one gaining it
    // without searching for either; with 5 rows it spans 0 to 4. An empty list has no valid index
    // to announce.
    if (!m_shown.isEmpty())
        emit dataChanged(index(0), index(int(m_shown.size()) - 1), {SelectedRole});
}

int OutcomesEventListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows themselves have no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant OutcomesEventListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const Row &row = rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return row.title;
    case Qt::AccessibleTextRole:
        // Gives the title in its original case, while the displayed one is upper-cased.
        return row.event.title;
    case CityRole:
        return row.city;
    case DateRole:
        return row.date;
    case BadgeRole:
        return row.badge.text;
    case BadgeKindRole:
        return int(row.badge.kind);
    case SelectedRole:
        // With nothing selected the optional is empty and compares unequal to every id.
        return m_selected == row.event.id;
    case IdRole:
        return row.event.id;
    default:
        return {};
    }
}

void OutcomesEventRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    // badgeAt() is not reachable through roles, so the view must hold this model directly; behind
    // a proxy the cast yields null and the row stays unpainted.
    const auto *model = qobject_cast<const OutcomesEventListModel *>(index.model());
    if (!model)
        return;
    painter->save();
    const QRect rect = option.rect;
    const bool selected = index.data(OutcomesEventListModel::SelectedRole).toBool();
    // Selection wins over hover, while the focus ring is drawn on top of either.
    if (selected)
        painter->fillRect(rect, palette::selectionFill());
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(rect, palette::hoverWash());
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(palette::focusRing());
        // The half-pixel inset centres a one-pixel line on the pixels and keeps it inside the row.
        painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    }

    // The badge comes first because its width decides how much room the title and date get.
    const OutcomesEventBadge &badge = model->badgeAt(index.row());
    int badgeWidth = 0;
    if (badge.kind != OutcomesEventBadge::Kind::none) {
        const QFontMetrics metrics(badgeFont());
        const int textWidth = metrics.horizontalAdvance(badge.text);
        // Only the past badge has a tinted plate, which adds 10 to the text's width and 4 to its
        // height; a status badge is bare text.
        const bool plate = badge.kind == OutcomesEventBadge::Kind::past;
        badgeWidth = textWidth + (plate ? 10 : 0);
        const int height = metrics.height() + (plate ? 4 : 0);
        const QRect badgeRect(rect.right() - kSidePadding - badgeWidth, rect.center().y() - height / 2, badgeWidth,
                              height);
        if (plate) {
            QPainterPath path;
            path.addRoundedRect(QRectF(badgeRect), 3, 3);
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->fillPath(path, atOpacity(badge.ink.current(), 0.12));
        }
        painter->setFont(badgeFont());
        painter->setPen(badge.ink.current());
        painter->drawText(badgeRect, Qt::AlignCenter, badge.text);
    }

    const int left = rect.left() + kSidePadding;
    // For a row 300 wide at x 0, rect.right() is 299. A PAST text 24 wide makes a badge of 34, so
    // text ends at 299 - 16 - 42 = 241; without a badge it ends at 283.
    const int textRight = rect.right() - kSidePadding - (badgeWidth ? badgeWidth + 8 : 0);
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics metaMetrics(metaFont());
    const int block = titleMetrics.height() + 2 + metaMetrics.height();
    const int top = rect.center().y() - block / 2;
    painter->setFont(titleFont());
    painter->setPen(palette::textPrimary());
    const QString title = titleMetrics.elidedText(index.data(OutcomesEventListModel::TitleRole).toString(),
                                                  Qt::ElideRight, textRight - left);
    painter->drawText(QRect(left, top, textRight - left, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      title);
    int x = left;
    const int metaTop = top + titleMetrics.height() + 2;
    painter->setFont(metaFont());
    const QString city = index.data(OutcomesEventListModel::CityRole).toString();
    if (!city.isEmpty()) {
        painter->setPen(atOpacity(palette::textSecondary(), 0.7));
        // The city may take at most half the text width, so a long name leaves room for the date
        // after it.
        const QString shown = metaMetrics.elidedText(city, Qt::ElideRight, (textRight - left) / 2);
        painter->drawText(QRect(x, metaTop, textRight - x, metaMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          shown);
        x += metaMetrics.horizontalAdvance(shown) + 6;
    }
    painter->setPen(palette::textSecondary());
    // On a very narrow row x can pass textRight, and the width is then held at zero.
    painter->drawText(QRect(x, metaTop, std::max(0, textRight - x), metaMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, index.data(OutcomesEventListModel::DateRole).toString());
    painter->restore();
}

QSize OutcomesEventRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), kRowHeight};
}

} // namespace orvo
