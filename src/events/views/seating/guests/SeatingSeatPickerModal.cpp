/*
 * Lists the empty seats a guest can be given and reports the chosen one through a callback. The
 * base card supplies the search field, list area and cancel button, and calls rebuildList whenever
 * the search text changes; setSeats leads to the same method when the seats change. The filtered
 * result is kept, so the rows on screen and the pick made with Return come from the same list.
 */
#include "events/views/seating/guests/SeatingSeatPickerModal.h"

#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/seating/guests/SeatingGuestKit.h"

#include <QFontMetrics>
#include <QHBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo {

SeatingSeatPickerModal::SeatingSeatPickerModal(QString guestName, QList<seating::EmptySeatChoice> seats,
                                               std::function<void(QUuid)> onPick, std::function<void()> onClose,
                                               QWidget *parent)
    : SeatingSearchPicker(
          Parts{.card = QStringLiteral("seatingSeatPicker"),
                .accessibleName = QStringLiteral("Choose a seat for ") + guestName,
                .title = QStringLiteral("// CHOOSE_SEAT"),
                .titleName = QStringLiteral("seatingPickerTitle"),
                .subject = QStringLiteral("Guest: ") + guestName.toUpper(),
                .subjectName = QStringLiteral("seatingPickerGuest"),
                .searchName = QStringLiteral("seatingPickerSearch"),
                .searchPlaceholder = QStringLiteral("Search seats..."),
                .searchAccessibleName = QStringLiteral("Search seats"),
                .listName = QStringLiteral("seatingPickerList"),
                .cancelName = QStringLiteral("seatingPickerCancel"),
                .refusedRows = {QStringLiteral("seatingPickerRow"), QStringLiteral("seatingPickerSeat")}},
          std::move(onClose), parent)
    , m_seats(std::move(seats))
    , m_onPick(std::move(onPick))
{
    // Called here and not by the base constructor, where this class's override and m_seats would
    // not be available yet.
    rebuildList();
}

// An equal list returns early; a different one is filtered again with the current search, which
// stays as typed.
void SeatingSeatPickerModal::setSeats(QList<seating::EmptySeatChoice> seats)
{
    if (seats == m_seats)
        return;
    m_seats = std::move(seats);
    rebuildList();
}

void SeatingSeatPickerModal::rebuildList()
{
    const QList<seating::EmptySeatChoice> filtered = seating::filteredEmptySeats(m_seats, searchQuery());
    // The flag lets the first pass through when there are no seats, as an empty result would equal
    // the empty member and the note would never show. Later, a search change that finds the same
    // seats leaves the rows, and any focus on them, in place.
    if (m_built && filtered == m_filtered)
        return;
    m_built = true;
    m_filtered = filtered;
    SeatingLazyColumn *list = newList();
    const QFont seatFont = interFont(11, FontWeight::Medium);
    const QFont elementFont = withTracking(monoFont(9), 0.2);
    // Both fonts are measured even for seats without an element, so all rows get one height: fonts
    // of 14 and 11 pixels give 30.
    const int rowHeight = 16 + std::max(QFontMetrics(seatFont).height(), QFontMetrics(elementFont).height());
    enum Kind { empty, seatRow };
    if (m_filtered.isEmpty())
        addEmptyNote(*list, empty, QStringLiteral("No empty seats"), QStringLiteral("seatingPickerEmpty"));
    for (const seating::EmptySeatChoice &seat : std::as_const(m_filtered)) {
        list->add(seatRow, [this, seat, seatFont, elementFont, rowHeight](QWidget *parent) {
            const QUuid seatId = seat.seatId;
            // Shared by the row and the seat text, so a click on either reports the same seat.
            const auto pick = [this, seatId] {
                if (m_onPick)
                    m_onPick(seatId);
            };
            auto *row = new SeatingGuestRow(parent, pick);
            // This name and the seat text's are the ones listed in refusedRows. The base finds
            // built rows by them when the refusal changes, so the names must be changed together.
            row->setObjectName(QStringLiteral("seatingPickerRow"));
            // Rows are built as they come into view, so the refusal is read at that moment. A row
            // scrolled to after a refusal began is turned off from the start.
            setWriteControlState(*row, true, writeRefusal());
            row->setFixedHeight(rowHeight);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(kTextInset, 0, kTextInset, 0);
            line->setSpacing(8);
            auto *identifier = new SeatingGuestText(seat.identifier, seatFont, palette::entry(palette::Name::textPrimary),
                                                    row, QStringLiteral("seatingPickerSeat"));
            identifier->setOnClick(pick);
            // The element joins the spoken name only when there is one: seat "4" at "Table 2"
            // reads "Seat 4, Table 2", otherwise just "Seat 4".
            identifier->setAccessibleName(seat.element.isEmpty() ? QStringLiteral("Seat ") + seat.identifier
                                                                 : QStringLiteral("Seat ") + seat.identifier
                                                                       + QStringLiteral(", ") + seat.element);
            setWriteControlState(*identifier, true, writeRefusal());
            line->addWidget(identifier, 1);
            if (!seat.element.isEmpty())
                line->addWidget(new SeatingGuestText(seat.element.toUpper(), elementFont,
                                                     palette::entry(palette::Name::textMuted).atOpacity(0.8), row,
                                                     QStringLiteral("seatingPickerElement")));
            return row;
        });
    }
    showList(list);
}

// Runs on Return in the search field, which bypasses the rows and their disabled state, so the
// refusal has to be checked here as well. With matches A3 and A7 it picks A3; with no match it
// does nothing.
void SeatingSeatPickerModal::pickFirstMatch()
{
    if (!m_filtered.isEmpty() && m_onPick && !writeRefusal())
        m_onPick(m_filtered.first().seatId);
}

} // namespace orvo
