/*
 * Lists the unassigned guests for one seat and hands the chosen one to a callback. The base picker
 * receives the card's texts and object names in one Parts value, while rebuildList() supplies the
 * rows: it filters the guests by the search text and stops when the result is what is already
 * listed. Rows go into a lazy column as functions that build them on demand. Choosing a guest does
 * not alter the list; that takes a call to setUnassigned().
 */
#include "events/views/seating/guests/SeatingAssignGuestModal.h"

#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/seating/guests/SeatingGuestRecords.h"
#include "events/views/seating/guests/SeatingGuestKit.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo {

SeatingAssignGuestModal::SeatingAssignGuestModal(QString seatIdentifier, QList<UnassignedGuest> unassigned,
                                                 std::function<void(const UnassignedGuest &)> onAssign,
                                                 std::function<void()> onClose, QWidget *parent)
    : SeatingSearchPicker(
          Parts{.card = QStringLiteral("seatingAssignModal"),
                .title = QStringLiteral("// ASSIGN_GUEST"),
                .titleName = QStringLiteral("seatingAssignTitle"),
                .subject = QStringLiteral("Seat: ") + seatIdentifier,
                .subjectName = QStringLiteral("seatingAssignSeat"),
                .searchName = QStringLiteral("seatingAssignSearch"),
                // Told apart from the guest list's own search behind the card.
                .searchAccessibleName = QStringLiteral("Search guests for seat ") + seatIdentifier,
                .listName = QStringLiteral("seatingAssignList"),
                .cancelName = QStringLiteral("seatingAssignCancel"),
                .refusedRows = {QStringLiteral("seatingAssignRow"), QStringLiteral("seatingGuestName")}},
          std::move(onClose), parent)
    , m_unassigned(std::move(unassigned))
    , m_onAssign(std::move(onAssign))
{
    // Has to run here, once the members are set: a virtual call from the base constructor would
    // not reach this class's override.
    rebuildList();
}

void SeatingAssignGuestModal::setUnassigned(QList<UnassignedGuest> unassigned)
{
    if (unassigned == m_unassigned)
        return;
    m_unassigned = std::move(unassigned);
    rebuildList();
}

void SeatingAssignGuestModal::rebuildList()
{
    const QList<UnassignedGuest> filtered = seating::filteredUnassignedGuests(m_unassigned, searchQuery());
    // A new guest list or search text need not change what is listed: a guest who does not match
    // the search leaves the rows as they are. m_built lets the first call through, when m_filtered
    // is still empty and an empty result would otherwise pass for unchanged, leaving the note
    // below unshown.
    if (m_built && filtered == m_filtered)
        return;
    m_built = true;
    m_filtered = filtered;
    SeatingLazyColumn *list = newList();
    const QFont nameFont = interFont(11, FontWeight::Medium);
    const QFont kindFont = withTracking(monoFont(9), 0.2);
    // One height for every row, starred or not, so rows not yet built have
    // their place.
    const int rowHeight = 16 + std::max({QFontMetrics(nameFont).height(), QFontMetrics(interFont(10)).height(),
                                         QFontMetrics(kindFont).height()});
    enum Kind { empty, guestRow };
    // The note is the same whether no guest is left to seat or the search matches none.
    if (m_filtered.isEmpty())
        addEmptyNote(*list, empty, QStringLiteral("No unassigned guests"), QStringLiteral("seatingAssignEmpty"));
    for (const UnassignedGuest &guest : std::as_const(m_filtered)) {
        // The column may call this well after the loop has ended, so the guest, the fonts and the
        // height are captured by value; references to them would dangle.
        list->add(guestRow, [this, guest, nameFont, kindFont, rowHeight](QWidget *parent) {
            auto *entry = new QWidget(parent);
            auto *stack = new QVBoxLayout(entry);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(0);
            // The whole row answers a click; it has no hover or pressed look.
            const auto assign = [this, guest] {
                if (m_onAssign)
                    m_onAssign(guest);
            };
            // The row and the name below share one handler, so mouse and keyboard hand over the
            // same guest.
            auto *row = new SeatingGuestRow(entry, assign);
            row->setObjectName(QStringLiteral("seatingAssignRow"));
            // Passed as enabled, so a refusal is the only thing here that can hold the row back.
            // It is read when the row is built, not when the list is.
            setWriteControlState(*row, true, writeRefusal());
            // The height covers the row alone; the divider belongs to the entry around it and
            // comes on top. Font heights of 14, 12 and 11 give 16 + 14 = 30.
            row->setFixedHeight(rowHeight);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(kTextInset, 0, kTextInset, 0);
            line->setSpacing(4);
            if (guest.isVip.value_or(false))
                line->addWidget(new SeatingGuestText(QStringLiteral("\u2605"), interFont(10),
                                                     palette::entry(palette::Name::warning), row,
                                                     QStringLiteral("seatingGuestVip")));
            auto *name = new SeatingGuestText(guest.displayName.value_or(QStringLiteral("Unknown")).toUpper(), nameFont,
                                              palette::entry(palette::Name::textPrimary), row,
                                              QStringLiteral("seatingGuestName"));
            // The row's keyboard stop: Return on the name assigns the guest.
            name->setOnClick(assign);
            // The name is drawn in capitals, but the accessible name keeps the stored case, since
            // a screen reader may spell capitals out letter by letter.
            name->setAccessibleName(guest.displayName.value_or(QStringLiteral("Unknown")));
            setWriteControlState(*name, true, writeRefusal());
            // The stretch gives the name all spare width and so pushes the kind badge to the right
            // edge.
            line->addWidget(name, 1);
            line->addWidget(new SeatingGuestText(seating::guestKindBadge(guest.guestKind), kindFont,
                                                 palette::entry(palette::Name::textMuted).atOpacity(0.6), row,
                                                 QStringLiteral("seatingGuestKind")));
            stack->addWidget(row);
            auto *inset = new QWidget(entry);
            auto *insetRow = new QHBoxLayout(inset);
            // Only the left side is inset, so the line starts level with the text and runs to the
            // right edge.
            insetRow->setContentsMargins(kTextInset, 0, 0, 0);
            insetRow->addWidget(themedDivider(inset));
            stack->addWidget(inset);
            return entry;
        });
    }
    showList(list);
}

void SeatingAssignGuestModal::pickFirstMatch()
{
    // Return in this search seats no one and keeps the card: a guest is
    // chosen only on their own entry.
}

} // namespace orvo
