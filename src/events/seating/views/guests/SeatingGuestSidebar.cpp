/*
 * Shows a guest panel with a search field, two counts and the lists of unassigned and assigned
 * guests. The state lives in the guest model: typing, clearing and clicks only call the model, and
 * what the panel shows comes back through sync, which runs on the change signals of the model and
 * of its store. sync brings the field and counts up to date on each run, but has the rows rebuilt
 * only when a filtered list differs from the copy kept from the last build.
 */
#include "events/seating/views/guests/SeatingGuestSidebar.h"

#include "design/icons/OrvoSymbols.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/views/DirectoryViewKit.h"
#include "events/EventsState.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/seating/views/guests/SeatingGuestKit.h"
#include "events/views/guestdetail/GuestDetailKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

using namespace seating;

namespace {

DynamicColor sidebarMuted()
{
    return palette::entry(palette::Name::textMuted);
}

DynamicColor sidebarInk()
{
    return palette::entry(palette::Name::textPrimary);
}

QToolButton *sidebarSymbolButton(const QString &symbol, int size, QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(tintedSymbolIcon(symbol, sidebarMuted()));
    button->setIconSize(QSize(size, size));
    // The style drops the frame that auto-raise would draw on hover; the padding leaves 4 px of
    // clickable space around the icon.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 4px; background: transparent; }"));
    return button;
}

QWidget *sidebarHeader(const QString &text, QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(directoryLabel(text, withTracking(monoFont(9, FontWeight::Bold), 0.2), sidebarMuted().atOpacity(0.6),
                                  header, QStringLiteral("seatingSidebarHeader")));
    row->addStretch(1);
    return header;
}

// The name tells the two empty notes apart, as both can stand in the list at once.
QWidget *sidebarEmpty(const QString &text, QWidget *parent, const QString &name)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(16, 4, 16, 4);
    row->addWidget(directoryLabel(text, withTracking(monoFont(10), 0.2), sidebarMuted().atOpacity(0.5), holder, name));
    row->addStretch(1);
    return holder;
}

QWidget *sidebarStar(QWidget *parent)
{
    return new SeatingGuestText(QStringLiteral("\u2605"), interFont(10), palette::entry(palette::Name::warning),
                                parent, QStringLiteral("seatingGuestVip"));
}

} // namespace

SeatingGuestSidebar::SeatingGuestSidebar(SeatingGuestModel &guests, QWidget *parent)
    : QWidget(parent)
    , m_guests(&guests)
{
    setObjectName(QStringLiteral("seatingGuestSidebar"));
    setFixedWidth(kWidth);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    // The one pixel on the left stays free of child widgets, so the border line drawn in
    // paintEvent is not covered.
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
    // Filled before textChanged is connected below, so taking over a query the model already has
    // does not send it back.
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
    // value refers to the member pointer itself, so the label made here is the one sync later
    // writes to. The 0 stands only until the sync at the end of the constructor.
    const auto pair = [&](const QString &caption, QLabel *&value, const QString &name) {
        auto *holder = new QHBoxLayout;
        holder->setSpacing(4);
        holder->addWidget(directoryLabel(caption, countFont, sidebarMuted(), counts));
        value = directoryLabel(QStringLiteral("0"), countFont, sidebarInk(), counts, name);
        holder->addWidget(value);
        countsRow->addLayout(holder);
    };
    pair(QStringLiteral("UNASSIGNED:"), m_unassignedCount, QStringLiteral("seatingUnassignedCount"));
    pair(QStringLiteral("ASSIGNED:"), m_assignedCount, QStringLiteral("seatingAssignedCount"));
    countsRow->addStretch(1);
    column->addWidget(counts);
    column->addWidget(directoryDivider(this));

    m_scroll = seatingGuestScrollArea(this, QStringLiteral("seatingGuestLists"));
    column->addWidget(m_scroll, 1);

    // When sync runs after typing, it finds the field equal to the query and leaves it alone,
    // which ends the loop between field and model.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_guests)
            m_guests->setSearchQuery(text);
    });
    // Clears the query in the model, not the field; the field empties when sync copies the query
    // back.
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        if (m_guests)
            m_guests->setSearchQuery(QString());
    });
    connect(m_collapse, &QAbstractButton::clicked, this, [this] {
        if (m_guests)
            m_guests->collapsePanel();
    });
    connect(&guests, &SeatingGuestModel::changed, this, &SeatingGuestSidebar::sync);
    // The model may have no store; then only its own signal drives the panel.
    if (EventsState *store = guests.state())
        connect(store, &WorkspaceStore::changed, this, &SeatingGuestSidebar::sync);
    // Comes last, as sync writes to the field, the clear button, both counts and the scroll area
    // made above.
    sync();
}

QStringList SeatingGuestSidebar::unassignedNames() const
{
    // Taken from the lists on screen, thus after the search and in row order. A guest without a
    // name gives UNKNOWN, the same text its row shows.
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
    // The background covers the whole widget, so the border has to be painted after it.
    painter.fillRect(rect(), palette::canvas());
    painter.fillRect(QRect(0, 0, 1, height()), palette::border());
}

void SeatingGuestSidebar::sync()
{
    if (!m_guests)
        return;
    const QString query = m_guests->searchQuery();
    // setText puts the cursor at the end, so an equal text is not set again; otherwise a letter
    // typed in the middle of the query would throw the cursor out of place.
    if (m_search->text() != query)
        m_search->setText(query);
    m_clear->setVisible(!query.isEmpty());
    // With 12 unassigned guests and a search matching 3, the count reads 12 above 3 rows. Both
    // counts are set before the early return below, as they can change while the filtered lists do
    // not.
    m_unassignedCount->setText(QString::number(m_guests->unassignedGuests().size()));
    m_assignedCount->setText(QString::number(m_guests->assignedGuestInfos().size()));
    const QList<UnassignedGuest> unassigned = m_guests->filteredUnassignedGuests();
    const QList<AssignedGuestInfo> assigned = m_guests->filteredAssignedGuests();
    // On the first run both kept lists are empty, so a model without guests would compare equal;
    // m_built makes sure the headers and empty notes are built even then.
    if (m_built && unassigned == m_shownUnassigned && assigned == m_shownAssigned)
        return;
    // Stored first, because rebuildList and the two name methods read these copies, not the model.
    m_shownUnassigned = unassigned;
    m_shownAssigned = assigned;
    m_built = true;
    rebuildList();
}

void SeatingGuestSidebar::rebuildList()
{
    // Made without a parent and filled before it is shown; seatingGuestReplaceList receives it at
    // the end.
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("seatingGuestList"));
    list->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);
    const QFont nameFont = interFont(11, FontWeight::Medium);
    // The click handlers copy this guarded pointer: if the model is gone by the time of a click,
    // the handler does nothing.
    const QPointer<SeatingGuestModel> guests = m_guests;

    column->addWidget(sidebarHeader(QStringLiteral("// UNASSIGNED"), list));
    if (m_shownUnassigned.isEmpty())
        column->addWidget(sidebarEmpty(QStringLiteral("No unassigned guests"), list, QStringLiteral("seatingNoUnassigned")));
    for (const UnassignedGuest &guest : std::as_const(m_shownUnassigned)) {
        // The id is copied because the guest belongs to a list that a later sync replaces, while
        // the row's handler may still exist.
        const QUuid guestId = guest.guestId;
        auto *row = new SeatingGuestRow(list, [guests, guestId] {
            if (guests)
                guests->setGuestDetailId(guestId);
        });
        row->setObjectName(QStringLiteral("seatingUnassignedRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(16, 4, 16, 4);
        line->setSpacing(4);
        // A guest whose VIP mark is missing gets no star.
        if (guest.isVip.value_or(false))
            line->addWidget(sidebarStar(row));
        // Stretch 1 gives the name the free width, which pushes the guest kind to the right edge.
        line->addWidget(new SeatingGuestText(guest.displayName.value_or(QStringLiteral("Unknown")).toUpper(), nameFont,
                                             sidebarInk(), row, QStringLiteral("seatingGuestName")),
                        1);
        line->addWidget(new SeatingGuestText(guestKindBadge(guest.guestKind), withTracking(monoFont(9), 0.2),
                                             sidebarMuted().atOpacity(0.6), row, QStringLiteral("seatingGuestKind")));
        column->addWidget(row);
    }

    auto *gap = new QWidget(list);
    auto *gapColumn = new QVBoxLayout(gap);
    gapColumn->setContentsMargins(0, 8, 0, 8);
    gapColumn->addWidget(directoryDivider(gap));
    column->addWidget(gap);

    column->addWidget(sidebarHeader(QStringLiteral("// ASSIGNED"), list));
    if (m_shownAssigned.isEmpty())
        column->addWidget(sidebarEmpty(QStringLiteral("No assigned guests"), list, QStringLiteral("seatingNoAssigned")));
    for (const AssignedGuestInfo &info : std::as_const(m_shownAssigned)) {
        // The row itself has no action, unlike an unassigned one: the name opens the guest's
        // details and the seat text locates the seat, so each carries its own handler.
        auto *row = new SeatingGuestRow(list, nullptr);
        row->setObjectName(QStringLiteral("seatingAssignedRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(16, 4, 16, 4);
        line->setSpacing(4);
        if (info.isVip)
            line->addWidget(sidebarStar(row));
        // Without a badge text no widget is added, and the name starts further left.
        if (const std::optional<QString> badge = legacyBadge(info))
            line->addWidget(new GuestBadge(*badge, withTracking(monoFont(7, FontWeight::Bold), 0.2),
                                                  palette::entry(palette::Name::canvas), sidebarMuted().atOpacity(0.5),
                                                  QSize(4, 1), 2, row));
        auto *name = new SeatingGuestText(info.guestName.toUpper(), nameFont, sidebarInk(), row,
                                          QStringLiteral("seatingGuestName"));
        const QUuid guestId = info.guestId;
        name->setOnClick([guests, guestId] {
            if (guests)
                guests->setGuestDetailId(guestId);
        });
        line->addWidget(name, 1);
        // For the seat identifier B4 the text is an arrow followed by B4.
        auto *seat = new SeatingGuestText(QStringLiteral("\u2192 ") + info.seatIdentifier, withTracking(monoFont(9), 0.2),
                                          sidebarMuted(), row, QStringLiteral("seatingGuestSeat"));
        const QUuid seatId = info.seatId;
        seat->setOnClick([guests, seatId] {
            if (guests)
                guests->locateSeat(seatId);
        });
        line->addWidget(seat);
        if (info.isCheckedIn)
            line->addWidget(new GuestBadge(QStringLiteral("IN"), withTracking(monoFont(8, FontWeight::Bold), 0.2),
                                                  palette::entry(palette::Name::canvas),
                                                  palette::entry(palette::Name::accent), QSize(5, 2), 3, row));
        column->addWidget(row);
    }
    // Takes up the height left under short lists, so the rows stay together at the top.
    column->addStretch(1);

    // Handed over only once complete, so the scroll area is not given a half-built list.
    seatingGuestReplaceList(m_scroll, list);
}

} // namespace orvo
