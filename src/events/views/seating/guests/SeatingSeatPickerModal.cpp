#include "events/views/seating/guests/SeatingSeatPickerModal.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/seating/guests/SeatingGuestKit.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo {

namespace {

constexpr int kPickerSideMargin = 24;
constexpr int kPickerTextInset = 10;

DynamicColor pickerMuted()
{
    return palette::entry(palette::Name::textMuted);
}

} // namespace

SeatingSeatPickerModal::SeatingSeatPickerModal(QString guestName, QList<seating::EmptySeatChoice> seats,
                                               std::function<void(QUuid)> onPick, std::function<void()> onClose,
                                               QWidget *parent)
    : QWidget(parent)
    , m_guestName(std::move(guestName))
    , m_seats(std::move(seats))
    , m_onPick(std::move(onPick))
    , m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("seatingSeatPicker"));
    setAccessibleName(QStringLiteral("Choose a seat for ") + m_guestName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 24, 24, 24);
    headerColumn->setSpacing(8);
    headerColumn->addWidget(themedLabel(QStringLiteral("// CHOOSE_SEAT"), withTracking(monoFont(11, FontWeight::Bold), 0.2),
                                        palette::entry(palette::Name::textPrimary), header,
                                        QStringLiteral("seatingPickerTitle")));
    auto *guest = themedLabel(QStringLiteral("Guest: ") + m_guestName.toUpper(), withTracking(monoFont(10), 0.2),
                              pickerMuted(), header, QStringLiteral("seatingPickerGuest"));
    guest->setTextFormat(Qt::PlainText);
    headerColumn->addWidget(guest);
    column->addWidget(header);

    auto *searchHolder = new QWidget(this);
    auto *searchRow = new QHBoxLayout(searchHolder);
    searchRow->setContentsMargins(kPickerSideMargin, 0, kPickerSideMargin, 16);
    auto *frame = new SeatingGuestPlate(palette::entry(palette::Name::surfaceInset), palette::entry(palette::Name::border), 3,
                                        searchHolder);
    auto *frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(kPickerTextInset, 8, kPickerTextInset, 8);
    m_search = seatingGuestSearchField(frame, QStringLiteral("seatingPickerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search seats..."));
    m_search->setAccessibleName(QStringLiteral("Search seats"));
    frameRow->addWidget(m_search);
    searchRow->addWidget(frame);
    column->addWidget(searchHolder);

    auto *listHolder = new QWidget(this);
    auto *listRow = new QHBoxLayout(listHolder);
    listRow->setContentsMargins(kPickerSideMargin, 0, kPickerSideMargin, 0);
    m_scroll = seatingGuestScrollArea(listHolder, QStringLiteral("seatingPickerList"));
    m_scroll->setFixedHeight(kListHeight);
    listRow->addWidget(m_scroll);
    column->addWidget(listHolder);
    column->addWidget(themedDivider(this));

    auto *footer = new QWidget(this);
    const SheetButtonRow buttons =
        sheetButtonBar(footer, SheetButtonsPlacement::trailing, QStringLiteral("seatingPickerCancel"));
    buttons.row->setContentsMargins(24, 24, 24, 24);
    m_cancel = buttons.cancel;
    column->addWidget(footer);

    // Return in the search picks nothing: a seat is chosen on itself.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        rebuildList();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    rebuildList();
}

void SeatingSeatPickerModal::setSeats(QList<seating::EmptySeatChoice> seats)
{
    if (seats == m_seats)
        return;
    m_seats = std::move(seats);
    rebuildList();
}

void SeatingSeatPickerModal::setWriteRefusal(std::optional<QString> refusal)
{
    if (m_refusal == refusal)
        return;
    m_refusal = std::move(refusal);
    for (QWidget *row : findChildren<QWidget *>(QStringLiteral("seatingPickerRow")))
        setWriteControlState(*row, true, m_refusal);
    for (QWidget *seat : findChildren<QWidget *>(QStringLiteral("seatingPickerSeat")))
        setWriteControlState(*seat, true, m_refusal);
}

void SeatingSeatPickerModal::rebuildList()
{
    const QList<seating::EmptySeatChoice> filtered = seating::filteredEmptySeats(m_seats, m_query);
    if (m_built && filtered == m_filtered)
        return;
    m_built = true;
    m_filtered = filtered;
    auto *list = new SeatingLazyColumn(m_scroll);
    const QFont seatFont = interFont(11, FontWeight::Medium);
    const QFont elementFont = withTracking(monoFont(9), 0.2);
    const int rowHeight =
        16 + std::max(QFontMetrics(seatFont).height(), QFontMetrics(elementFont).height());
    enum Kind { empty, seatRow };
    if (m_filtered.isEmpty()) {
        list->add(empty, [](QWidget *parent) {
            auto *label = themedLabel(QStringLiteral("No empty seats"), withTracking(monoFont(10), 0.2),
                                      pickerMuted().atOpacity(0.5), parent, QStringLiteral("seatingPickerEmpty"));
            label->setAlignment(Qt::AlignCenter);
            label->setContentsMargins(16, 16, 16, 16);
            return label;
        });
    }
    for (const seating::EmptySeatChoice &seat : std::as_const(m_filtered)) {
        list->add(seatRow, [this, seat, seatFont, elementFont, rowHeight](QWidget *parent) {
            const QUuid seatId = seat.seatId;
            const auto pick = [this, seatId] {
                if (m_onPick)
                    m_onPick(seatId);
            };
            auto *row = new SeatingGuestRow(parent, pick);
            row->setObjectName(QStringLiteral("seatingPickerRow"));
            setWriteControlState(*row, true, m_refusal);
            row->setFixedHeight(rowHeight);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(kPickerTextInset, 0, kPickerTextInset, 0);
            line->setSpacing(8);
            auto *identifier = new SeatingGuestText(seat.identifier, seatFont, palette::entry(palette::Name::textPrimary),
                                                    row, QStringLiteral("seatingPickerSeat"));
            identifier->setOnClick(pick);
            identifier->setAccessibleName(seat.element.isEmpty() ? QStringLiteral("Seat ") + seat.identifier
                                                                 : QStringLiteral("Seat ") + seat.identifier
                                                                       + QStringLiteral(", ") + seat.element);
            setWriteControlState(*identifier, true, m_refusal);
            line->addWidget(identifier, 1);
            if (!seat.element.isEmpty())
                line->addWidget(new SeatingGuestText(seat.element.toUpper(), elementFont, pickerMuted().atOpacity(0.8),
                                                     row, QStringLiteral("seatingPickerElement")));
            return row;
        });
    }
    list->finish();
    seatingGuestReplaceList(m_scroll, list);
}

} // namespace orvo
