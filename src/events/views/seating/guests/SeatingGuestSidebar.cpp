/*
 * Shows the searchable guest column and keeps it matched to the guest model. Change signals from
 * the model and the store both lead to sync, which refreshes the search text and counts, then
 * calls rebuildList only when a filtered list differs from the one last shown. rebuildList gives a
 * lazy column one factory per row, swaps that column in and puts the keyboard focus back where it
 * was. Typing and clicks run the other way: they only call the model, and the column changes when
 * a signal brings sync round again.
 */
#include "events/views/seating/guests/SeatingGuestSidebar.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/views/seating/guests/SeatingGuestKit.h"
#include "events/views/guestdetail/GuestDetailKit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QUuid>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

using namespace seating;

namespace {

// The guest a name or seat text belongs to, to find it again after a rebuild.
// A row's own identity: a companion's id, else the guest's.
constexpr char kGuestIdProperty[] = "seatingGuestId";

DynamicColor sidebarMuted()
{
    return palette::entry(palette::Name::textMuted);
}

DynamicColor sidebarInk()
{
    return palette::entry(palette::Name::textPrimary);
}

// The button is a square 8 pixels larger than its icon, so a size of 10 gives an 18 by 18 button.
QToolButton *sidebarSymbolButton(const QString &symbol, int size, QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(tintedSymbolIcon(symbol, sidebarMuted()));
    button->setIconSize(QSize(size, size));
    button->setFixedSize(size + 8, size + 8);
    return button;
}

// The stretch after the label takes the spare width, which holds the caption at the left margin.
QWidget *sidebarHeader(const QString &text, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(themedLabel(text, withTracking(monoFont(9, FontWeight::Bold), 0.2), sidebarMuted().atOpacity(0.6),
                               header, QStringLiteral("seatingSidebarHeader")));
    row->addStretch(1);
    return header;
}

QWidget *sidebarEmpty(const QString &text, QWidget *parent, const QString &name)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(16, 4, 16, 4);
    row->addWidget(themedLabel(text, withTracking(monoFont(10), 0.2), sidebarMuted().atOpacity(0.5), holder, name));
    row->addStretch(1);
    return holder;
}

QWidget *sidebarStar(QWidget *parent)
{
    return new SeatingGuestText(QStringLiteral("\u2605"), interFont(10), palette::entry(palette::Name::warning),
                                parent, QStringLiteral("seatingGuestVip"));
}

} // namespace

// Builds the fixed parts first, connects the signals next and runs sync last. The rows come from
// that closing sync, so every widget it touches must exist before it.
SeatingGuestSidebar::SeatingGuestSidebar(SeatingGuestModel &guests, QWidget *parent)
    : QWidget(parent)
    , m_guests(&guests)
{
    setObjectName(QStringLiteral("seatingGuestSidebar"));
    setFixedWidth(kWidth);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    // The 1 pixel on the left stays free of children, because paintEvent draws the border line
    // there.
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);

    // Search bar: the box, its clear button and the collapse button.
    auto *bar = new QWidget(this);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 8, 8, 8);
    barRow->setSpacing(4);
    auto *box = new SeatingGuestPlate(palette::entry(palette::Name::surfaceInset), std::nullopt, 3, bar);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(8, 8, 8, 8);
    boxRow->setSpacing(4);
    auto *glass = new QLabel(box);
    glass->setPixmap(tintedSymbolIcon(QStringLiteral("magnifyingglass"), sidebarMuted()).pixmap(10, 10));
    boxRow->addWidget(glass);
    m_search = seatingGuestSearchField(box, QStringLiteral("seatingGuestSearch"));
    m_search->setAccessibleName(QStringLiteral("Search the guest list"));
    // Set before textChanged is connected, so taking over the model's query does not send it
    // straight back.
    m_search->setText(guests.searchQuery());
    boxRow->addWidget(m_search, 1);
    barRow->addWidget(box, 1);
    m_clear = sidebarSymbolButton(QStringLiteral("xmark"), 10, bar, QStringLiteral("seatingGuestSearchClear"));
    barRow->addWidget(m_clear);
    m_collapse = sidebarSymbolButton(QStringLiteral("xmark"), 11, bar, QStringLiteral("seatingPanelCollapse"));
    m_collapse->setToolTip(QStringLiteral("Collapse panel"));
    barRow->addWidget(m_collapse);
    column->addWidget(bar);

    // Counts: neither follows the search.
    auto *counts = new QWidget(this);
    auto *countsRow = new QHBoxLayout(counts);
    countsRow->setContentsMargins(16, 8, 16, 8);
    countsRow->setSpacing(16);
    const QFont countFont = withTracking(monoFont(9, FontWeight::Bold), 0.2);
    // The value label is passed by reference to the pointer, so each call fills the member that
    // sync later writes to. The "0" stands only until the first sync.
    const auto pair = [&](const QString &caption, QLabel *&value, const QString &name) {
        auto *holder = new QHBoxLayout;
        holder->setSpacing(4);
        holder->addWidget(themedLabel(caption, countFont, sidebarMuted(), counts));
        value = themedLabel(QStringLiteral("0"), countFont, sidebarInk(), counts, name);
        holder->addWidget(value);
        countsRow->addLayout(holder);
    };
    pair(QStringLiteral("UNASSIGNED:"), m_unassignedCount, QStringLiteral("seatingUnassignedCount"));
    pair(QStringLiteral("ASSIGNED:"), m_assignedCount, QStringLiteral("seatingAssignedCount"));
    countsRow->addStretch(1);
    column->addWidget(counts);
    column->addWidget(themedDivider(this));

    m_scroll = seatingGuestScrollArea(this, QStringLiteral("seatingGuestLists"));
    column->addWidget(m_scroll, 1);

    // Typing only updates the model's query. The rows are filtered by the model and read back in
    // sync, not here.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_guests)
            m_guests->setSearchQuery(text);
    });
    // Clears the query in the model and leaves the field alone; sync then copies the empty query
    // into the field and hides this button.
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        if (m_guests)
            m_guests->setSearchQuery(QString());
    });
    connect(m_collapse, &QAbstractButton::clicked, this, [this] {
        if (m_guests)
            m_guests->collapsePanel();
    });
    connect(&guests, &SeatingGuestModel::changed, this, &SeatingGuestSidebar::sync);
    // The state may be null, in which case the column follows the model's signal alone.
    if (EventsState *store = guests.state())
        connect(store, &WorkspaceStore::changed, this, &SeatingGuestSidebar::sync);
    sync();
}

// Reads the lists kept by the last sync, not the widgets, so names whose rows have not been built
// yet are included and names the search filtered out are not.
QStringList SeatingGuestSidebar::unassignedNames() const
{
    QStringList names;
    for (const UnassignedGuest &guest : m_shownUnassigned)
        names.append(guest.displayName.value_or(QStringLiteral("Unknown")).toUpper());
    return names;
}

QStringList SeatingGuestSidebar::assignedNames() const
{
    QStringList names;
    for (const AssignedGuestInfo &info : m_shownAssigned)
        names.append(info.guestName.toUpper());
    return names;
}

void SeatingGuestSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::canvas());
    // Drawn after the background, which would otherwise cover it.
    painter.fillRect(QRect(0, 0, 1, height()), palette::border());
}

// Safe to call as often as signals arrive: it writes the query back only if it differs and
// rebuilds only for changed lists. Once the model is gone it returns at once and the column keeps
// its last content.
void SeatingGuestSidebar::sync()
{
    if (!m_guests)
        return;
    const QString query = m_guests->searchQuery();
    // QLineEdit::setText moves the cursor to the end and emits textChanged. Skipping equal text
    // lets the user type in the middle of the query and stops the field and the model from calling
    // each other in turn.
    if (m_search->text() != query)
        m_search->setText(query);
    m_clear->setVisible(!query.isEmpty());
    // Taken from the unfiltered lists and set before the early return below, since a total can
    // change while the filtered rows stay the same. With 12 unassigned guests and a search
    // matching 3, this still reads 12.
    m_unassignedCount->setText(QString::number(m_guests->unassignedGuests().size()));
    m_assignedCount->setText(QString::number(m_guests->assignedGuestInfos().size()));
    const QList<UnassignedGuest> unassigned = m_guests->filteredUnassignedGuests();
    const QList<AssignedGuestInfo> assigned = m_guests->filteredAssignedGuests();
    // m_built forces the first pass through: with no guests at all, the fresh lists equal the
    // empty members, and without the flag the headers and empty notes would never appear. Later,
    // equal lists keep the existing rows.
    if (m_built && unassigned == m_shownUnassigned && assigned == m_shownAssigned)
        return;
    // Stored before rebuildList, which reads these members rather than taking the lists as
    // arguments.
    m_shownUnassigned = unassigned;
    m_shownAssigned = assigned;
    m_built = true;
    rebuildList();
}

// Builds a whole new column from the shown lists instead of patching the old one. The order of the
// add calls is the order on screen: unassigned guests, divider, assigned guests.
void SeatingGuestSidebar::rebuildList()
{
    auto *list = new SeatingLazyColumn(m_scroll);
    list->setObjectName(QStringLiteral("seatingGuestList"));
    const QFont nameFont = interFont(11, FontWeight::Medium);
    const QFont kindFont = withTracking(monoFont(9), 0.2);
    const QFont legacyFont = withTracking(monoFont(7, FontWeight::Bold), 0.2);
    const QFont inFont = withTracking(monoFont(8, FontWeight::Bold), 0.2);
    // Every row of a list has the height of its tallest possible row, so the
    // column can place rows it has not built.
    const int rowHeight = 8 + std::max({QFontMetrics(nameFont).height(), QFontMetrics(interFont(10)).height(),
                                        QFontMetrics(kindFont).height(), QFontMetrics(legacyFont).height() + 2,
                                        QFontMetrics(inFont).height() + 4});
    // The row factories and click handlers capture this guarded pointer by value, so a click after
    // the model has been destroyed does nothing.
    const QPointer<SeatingGuestModel> guests = m_guests;
    enum Kind { header, empty, unassignedRow, gap, assignedRow };

    list->add(header, [](QWidget *parent) { return sidebarHeader(QStringLiteral("// UNASSIGNED"), parent); });
    if (m_shownUnassigned.isEmpty())
        list->add(empty, [](QWidget *parent) {
            return sidebarEmpty(QStringLiteral("No unassigned guests"), parent, QStringLiteral("seatingNoUnassigned"));
        });
    for (const UnassignedGuest &guest : std::as_const(m_shownUnassigned)) {
        // The factory may run long after this loop, when the row comes into view, so it holds its
        // own copy of the guest and of the fonts rather than references to them.
        list->add(unassignedRow, [guests, guest, nameFont, kindFont, rowHeight](QWidget *parent) {
            const QUuid guestId = guest.guestId;
            auto *row = new SeatingGuestRow(parent, [guests, guestId] {
                if (guests)
                    guests->setGuestDetailId(guestId);
            });
            row->setObjectName(QStringLiteral("seatingUnassignedRow"));
            // Must match what the column assumes for unbuilt rows. The height is 8 plus the
            // tallest candidate: if the fonts measured 14, 12, 11, 9 and 10, the last two would
            // count as 11 and 14 with their badge padding, giving 22.
            row->setFixedHeight(rowHeight);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(16, 0, 16, 0);
            line->setSpacing(4);
            // An unset VIP flag counts as not VIP.
            if (guest.isVip.value_or(false))
                line->addWidget(sidebarStar(row));
            // The name opens the guest's seat picker; the rest of the row their panel.
            auto *name = new SeatingGuestText(guest.displayName.value_or(QStringLiteral("Unknown")).toUpper(), nameFont,
                                              sidebarInk(), row, QStringLiteral("seatingGuestName"));
            // guestText compares this property to find the row again, so it has to hold the row's
            // own id and not the guestId used for the detail panel.
            name->setProperty(kGuestIdProperty, QVariant::fromValue(guest.id()));
            name->setAccessibleName(QStringLiteral("Choose a seat for ")
                                    + guest.displayName.value_or(QStringLiteral("Unknown")));
            name->setOnClick([guests, guest] {
                if (guests)
                    guests->openSeatPicker(guest);
            });
            // The stretch gives the name the spare width and leaves the kind at the right edge.
            line->addWidget(name, 1);
            line->addWidget(new SeatingGuestText(guestKindBadge(guest.guestKind), kindFont,
                                                 sidebarMuted().atOpacity(0.6), row, QStringLiteral("seatingGuestKind")));
            return row;
        });
    }

    // Separates the two lists and is added even when one or both of them are empty.
    list->add(gap, [](QWidget *parent) {
        auto *holder = new QWidget(parent);
        auto *gapColumn = new QVBoxLayout(holder);
        gapColumn->setContentsMargins(0, 8, 0, 8);
        gapColumn->addWidget(themedDivider(holder));
        return holder;
    });

    list->add(header, [](QWidget *parent) { return sidebarHeader(QStringLiteral("// ASSIGNED"), parent); });
    if (m_shownAssigned.isEmpty())
        list->add(empty, [](QWidget *parent) {
            return sidebarEmpty(QStringLiteral("No assigned guests"), parent, QStringLiteral("seatingNoAssigned"));
        });
    for (const AssignedGuestInfo &info : std::as_const(m_shownAssigned)) {
        list->add(assignedRow, [guests, info, nameFont, kindFont, legacyFont, inFont, rowHeight](QWidget *parent) {
            // No handler for the row itself: in this list only the name and the seat react to a
            // click.
            auto *row = new SeatingGuestRow(parent, nullptr);
            row->setObjectName(QStringLiteral("seatingAssignedRow"));
            row->setFixedHeight(rowHeight);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(16, 0, 16, 0);
            line->setSpacing(4);
            if (info.isVip)
                line->addWidget(sidebarStar(row));
            // The badge is added only when legacyBadge returns a text for this guest.
            if (const std::optional<QString> badge = legacyBadge(info))
                line->addWidget(new GuestBadge(*badge, legacyFont, palette::entry(palette::Name::canvas),
                                               sidebarMuted().atOpacity(0.5), QSize(4, 1), 2, row));
            // A companion shares the guest id of the guest they came with.
            const QUuid rowId = info.legacyCompanionId.value_or(info.guestId);
            auto *name = new SeatingGuestText(info.guestName.toUpper(), nameFont, sidebarInk(), row,
                                              QStringLiteral("seatingGuestName"));
            name->setAccessibleName(QStringLiteral("Open ") + info.guestName);
            // The panel opens by guestId even on a companion's row. For a companion C who came
            // with guest G, the row is found again by C, while a click on the name opens G.
            const QUuid guestId = info.guestId;
            name->setProperty(kGuestIdProperty, QVariant::fromValue(rowId));
            name->setOnClick([guests, guestId] {
                if (guests)
                    guests->setGuestDetailId(guestId);
            });
            line->addWidget(name, 1);
            auto *seat = new SeatingGuestText(QStringLiteral("\u2192 ") + info.seatIdentifier, kindFont, sidebarMuted(),
                                              row, QStringLiteral("seatingGuestSeat"));
            const QUuid seatId = info.seatId;
            seat->setAccessibleName(QStringLiteral("Locate seat ") + info.seatIdentifier);
            // The seat carries the same id as the name beside it; the two are told apart by their
            // object names, which is how focus returns to the right one.
            seat->setProperty(kGuestIdProperty, QVariant::fromValue(rowId));
            seat->setOnClick([guests, seatId] {
                if (guests)
                    guests->locateSeat(seatId);
            });
            line->addWidget(seat);
            if (info.isCheckedIn)
                line->addWidget(new GuestBadge(QStringLiteral("IN"), inFont, palette::entry(palette::Name::canvas),
                                               palette::entry(palette::Name::accent), QSize(5, 2), 3, row));
            return row;
        });
    }
    // Called once all entries are added and before the column is put on screen.
    list->finish();
    // A name or seat with the keys keeps them through the rebuild, in the
    // guest's new row if the guest changed lists; else they would fall to
    // whatever follows in the window.
    QWidget *focused = QApplication::focusWidget();
    // The focus details are read before the swap, because afterwards the old rows may no longer
    // exist. The middle test covers a scroll area that holds no list yet.
    const bool keysInList = focused && m_scroll->widget() && m_scroll->widget()->isAncestorOf(focused);
    // A focused widget without the property yields a null id, which guestText never matches, so
    // focus then ends up in the search field.
    const QUuid focusedGuest = keysInList ? focused->property(kGuestIdProperty).toUuid() : QUuid();
    const QString focusedPart = keysInList ? focused->objectName() : QString();
    // From here on the old focused widget must not be used; only the copied id and object name
    // are.
    seatingGuestReplaceList(m_scroll, list);
    if (keysInList) {
        // Tries the same part of the guest's row first. If the keys were on the seat of a guest
        // who has since lost it, no seat text matches, and focusGuest moves them to the name in
        // the unassigned list.
        if (QWidget *same = guestText(focusedGuest, focusedPart))
            same->setFocus(Qt::OtherFocusReason);
        else
            focusGuest(focusedGuest);
    }
}

QWidget *SeatingGuestSidebar::guestText(const QUuid &guestId, const QString &objectName) const
{
    QWidget *list = m_scroll->widget();
    // A null id is refused because a text without the property also reads as a null id and would
    // count as a match.
    if (!list || guestId.isNull())
        return nullptr;
    for (auto *text : list->findChildren<SeatingGuestText *>(objectName)) {
        if (text->property(kGuestIdProperty).toUuid() == guestId)
            return text;
    }
    return nullptr;
}

// Relies on guestText, so it reaches only names already built; for others the keys go to the
// search field.
void SeatingGuestSidebar::focusGuest(const QUuid &guestId)
{
    if (QWidget *name = guestText(guestId, QStringLiteral("seatingGuestName"))) {
        // Zero margins scroll only as far as needed to bring the name into view.
        m_scroll->ensureWidgetVisible(name, 0, 0);
        name->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_search->setFocus(Qt::OtherFocusReason);
}

} // namespace orvo
