/*
 * Edits a working copy of the clock locations, one selected clock at a time. Picking a chip
 * changes m_selected, and picking a zone row replaces the location at that index; both then
 * rebuild the view through fillChips and fillList, so the chips and the check mark follow
 * m_locations and m_selected instead of keeping a state of their own. Typing in the search refills
 * only the list. Nothing leaves the sheet until save passes the whole list to the callback.
 */
#include "overview/views/widgets/season/OverviewClockSettingsSheet.h"

#include "design/surfaces/FocusRing.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "overview/views/widgets/season/OverviewUtilitySheetFooter.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// A row displays the city name, so the zone identifier travels in a role of its own; the code
// reads zones from there and never from the label. The second role says whether the row gets the
// check mark.
constexpr int kZoneRole = Qt::UserRole + 1;
constexpr int kMarkedRole = Qt::UserRole + 2;

// One clock's chip: "CLOCK n" over the city, green while it is the one edited.
class ClockChip : public QAbstractButton
{
public:
    // The index counts from 0 and goes into the object name as it is, while the painted and the
    // spoken label add one: index 0 is clockChip-0 and reads "CLOCK 1".
    ClockChip(int index, QWidget *parent)
        : QAbstractButton(parent)
        , m_index(index)
    {
        setObjectName(QStringLiteral("clockChip-") + QString::number(index));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // It paints no focus of its own; the chips stand close, so the ring runs inside.
        attachFocusRing(this, {6, -2});
    }
    // The accessible name is set along with the city, because the painted text is out of reach for
    // a screen reader.
    void setCity(const QString &city)
    {
        m_city = city;
        setAccessibleName(QStringLiteral("Clock %1, %2").arg(m_index + 1).arg(city));
        update();
    }
    const QString &city() const { return m_city; }
    QSize sizeHint() const override { return {110, 58}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a unit in on each side, so that the one-unit outline stays whole within the widget
        // instead of being cut at its edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath plate;
        plate.addRoundedRect(box, 8, 8);
        painter.fillPath(plate, isChecked() ? kc::green().atOpacity(0.12).current() : kc::surfaceRaised().current());
        painter.setPen(QPen(isChecked() ? kc::green().atOpacity(0.5).current() : kc::strokeStrong().current(), 1));
        painter.drawPath(plate);
        const QRectF inner = QRectF(rect()).adjusted(10, 10, -10, -10);
        painter.setPen(kc::textSecondary().current());
        const QFont caption = monoFont(9, FontWeight::Bold);
        painter.setFont(caption);
        painter.drawText(inner, Qt::AlignLeading | Qt::AlignTop, QStringLiteral("CLOCK %1").arg(m_index + 1));
        painter.setPen(kc::textPrimary().current());
        const QFont name = interFont(12, FontWeight::Semibold);
        painter.setFont(name);
        // The city starts below the caption's measured height plus a gap of 6, and is elided to
        // the width left between the margins.
        const QRectF lower = inner.adjusted(0, QFontMetricsF(caption).height() + 6, 0, 0);
        painter.drawText(lower, Qt::AlignLeading | Qt::AlignTop,
                         QFontMetricsF(name).elidedText(m_city, Qt::ElideRight, lower.width()));
    }

private:
    int m_index;
    QString m_city;
};

// A zone row: the city over the identifier, the check mark at the end.
class ZoneRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {400, 50}; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view shares one painter among its rows, so the pen, font and antialiasing set here
        // must be put back before the next row.
        painter->save();
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, kc::textPrimaryWash().current());
        const QRectF inner = QRectF(option.rect).adjusted(10, 10, -10, -10);
        painter->setPen(kc::textPrimary().current());
        painter->setFont(interFont(13, FontWeight::Semibold));
        painter->drawText(inner, Qt::AlignLeading | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        painter->setPen(kc::textSecondary().current());
        painter->setFont(monoFont(10));
        painter->drawText(inner, Qt::AlignLeading | Qt::AlignBottom, index.data(kZoneRole).toString());
        if (index.data(kMarkedRole).toBool()) {
            // The check mark, drawn: it must read as one in every icon theme.
            const QPointF end(inner.right(), inner.center().y());
            QPainterPath tick;
            // Offsets run from the right edge at mid-height: the tick is 13 wide, dips 5 below the
            // middle and ends 6 above it.
            tick.moveTo(end + QPointF(-13, 0));
            tick.lineTo(end + QPointF(-8, 5));
            tick.lineTo(end + QPointF(0, -6));
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(kc::green().current(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->drawPath(tick);
        }
        painter->restore();
    }
};

} // namespace

OverviewClockSettingsSheet::OverviewClockSettingsSheet(QList<OverviewClockLocation> locations, Save onSave,
                                                       std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , m_locations(std::move(locations))
    , m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("clockSettingsSheet"));
    setFixedWidth(560);
    setThemedBackground(this, kc::ground());
    setThemedInk(this, kc::textPrimary());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(themedLabel(QStringLiteral("World Clocks"), interFont(22, FontWeight::Bold), kc::textPrimary(),
                                  this, QStringLiteral("clockSheetTitle")));
    column->addWidget(themedLabel(QStringLiteral("Choose a location for each clock."), interFont(13),
                                  kc::textSecondary(), this));

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (qsizetype i = 0; i < m_locations.size(); ++i) {
        auto *chip = new ClockChip(int(i), this);
        chip->setCheckable(true);
        // The index is captured by value, as the loop variable is gone by the time of a click. A
        // click also toggles a checkable button, even the chip already selected; selectClock ends
        // in fillChips, which sets the checked state right again.
        connect(chip, &QAbstractButton::clicked, this, [this, i] { selectClock(int(i)); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    column->addLayout(chips);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("clockSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search city or time zone"));
    m_search->setFont(interFont(13));
    m_search->setTextMargins(6, 6, 6, 6);
    connect(m_search, &QLineEdit::textChanged, this, &OverviewClockSettingsSheet::fillList);
    column->addWidget(m_search);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("clockZones"));
    m_list->setAccessibleName(QStringLiteral("Time zones"));
    // Rows are 50 high, so four fit and part of a fifth shows that the list goes on.
    m_list->setFixedHeight(230);
    m_list->setUniformItemSizes(true);
    // Without tracking, the view would hear of mouse moves only while a button is down, and the
    // hover wash would not follow the pointer.
    m_list->setMouseTracking(true);
    m_list->setItemDelegate(new ZoneRowDelegate(m_list));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The zone is copied out of the item first, since chooseZone refills the list and that deletes
    // the clicked item.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseZone(item->data(kZoneRole).toString()); });
    column->addWidget(m_list);
    m_none = themedLabel(QStringLiteral("No matching time zones."), interFont(13), kc::textPrimary(), this,
                         QStringLiteral("clockNoMatch"));
    m_none->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_none);

    column->addWidget(themedLabel(QStringLiteral("Three clocks appear in a narrow widget; all four appear when there is room."),
                                  interFont(11), kc::textSecondary(), this));

    column->addLayout(overviewUtilitySheetFooter(this, QStringLiteral("[ SAVE CLOCKS ]"), QStringLiteral("clocks"),
                                                 std::move(onBack), [this] { save(); }));
    // The first fill has to wait until here: fillList uses the search field, the list and the "no
    // match" label, which must all exist.
    fillChips();
    fillList();
}

QStringList OverviewClockSettingsSheet::listedZones() const
{
    QStringList zones;
    for (int i = 0; i < m_list->count(); ++i)
        zones.append(m_list->item(i)->data(kZoneRole).toString());
    return zones;
}

// Empty when the search has filtered the selected clock's zone out of the list, even though that
// clock still has its zone.
std::optional<QString> OverviewClockSettingsSheet::markedZone() const
{
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(kMarkedRole).toBool())
            return m_list->item(i)->data(kZoneRole).toString();
    }
    return std::nullopt;
}

// An index out of range changes nothing. m_selected is set before the search is cleared, because
// clearing a filled field runs fillList at once, and that marks the zone of the selected clock.
void OverviewClockSettingsSheet::selectClock(int index)
{
    if (index < 0 || index >= m_locations.size())
        return;
    m_selected = index;
    m_search->clear();
    fillChips();
    // Clearing a field that was already empty emits no textChanged, so the list is filled here to
    // move the check mark in that case too.
    fillList();
}

// Changes the working copy only. The search text stays, so the list keeps its filter while the
// check mark moves to the new zone.
void OverviewClockSettingsSheet::chooseZone(const QString &zone)
{
    if (m_selected < 0 || m_selected >= m_locations.size())
        return;
    m_locations[m_selected] = OverviewClockLocation{zone};
    fillChips();
    fillList();
}

// Passes on every location, changed or not. Calling an empty std::function would throw, hence the
// test.
void OverviewClockSettingsSheet::save()
{
    if (m_onSave)
        m_onSave(m_locations);
}

// Chips and locations share their indexes: the constructor adds one chip per location, and later
// changes replace locations without adding or removing any.
void OverviewClockSettingsSheet::fillChips()
{
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        // The cast holds because the constructor puts nothing but ClockChip objects into m_chips.
        auto *chip = static_cast<ClockChip *>(m_chips[i]);
        chip->setChecked(i == m_selected);
        chip->setCity(clockCityName(m_locations[i].zone));
    }
}

void OverviewClockSettingsSheet::fillList()
{
    const QStringList zones = matchingClockZones(m_search->text());
    // value() gives a default location when the index is out of range, as with an empty list of
    // clocks, where indexing would not be allowed.
    const QString current = m_locations.value(m_selected).zone;
    m_list->clear();
    for (const QString &zone : zones) {
        auto *item = new QListWidgetItem(clockCityName(zone), m_list);
        item->setData(kZoneRole, zone);
        item->setData(kMarkedRole, zone == current);
        item->setToolTip(plainToolTip(zone));
    }
    // The list and the message take turns, so exactly one of them is shown.
    m_list->setVisible(!zones.isEmpty());
    m_none->setVisible(zones.isEmpty());
}

} // namespace orvo
