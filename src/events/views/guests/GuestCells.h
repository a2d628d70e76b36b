#pragma once

#include "events/records/EventGuest.h"
#include "events/records/EventRow.h"
#include "events/records/GuestRows.h"
#include "events/records/LegacyEventGuest.h"
#include "events/records/LegacyInvitations.h"
#include "events/records/SaveTheDate.h"
#include "design/theme/Palette.h"
#include "events/roster/GuestOrdering.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

class QAbstractButton;
class QWidget;

#include <optional>
#include <utility>

namespace orvo {

// Gives a text field (or a flat button) of the guest list its palette
// colours, kept in step with the theme: text, placeholder, and a ground
// (none: transparent).
void styleGuestField(QWidget *field, DynamicColor text, std::optional<DynamicColor> ground = std::nullopt);

// The small progress bar the guest list's sheets show while they wait.
QWidget *guestSheetSpinner(QWidget *parent);
// The header of the guest list's list sheets: the title over its "//"
// subtitle in the given colour, and the close button (answered through
// `close`), padded 24 points.
QWidget *guestSheetHeader(const QString &title, const QString &subtitle, DynamicColor subtitleColor, QWidget *parent,
                          QAbstractButton **close);

// The colours a guest table cell uses, resolved against the palette when drawn.
enum class GuestTone { primary, secondary, tertiary, green, amber, grey, red, blue };

// A caption with its colour.
struct GuestCellLabel
{
    GuestCellLabel(QString caption = {}, GuestTone tone = GuestTone::secondary, QString hint = {})
        : caption(std::move(caption)), tone(tone), hint(std::move(hint))
    {
    }

    QString caption;
    GuestTone tone = GuestTone::secondary;
    // What to do about it, said over the cell; empty when nothing is asked.
    QString hint;
    bool operator==(const GuestCellLabel &) const = default;
};

// The rules of the guest table's cells, as plain values.
namespace guest_cells {

// The service invites a member when they are added to a live event: one
// without an invitation needs the operator.
inline constexpr char kMissingInvitationHint[] =
    "No invitation was found for this member. Refresh the guest list; if it is still missing, remove the member and "
    "add them again to invite them.";

GuestCellLabel stdSignalLabel(const StdGuestSignal *signal);
GuestCellLabel memberInvitationLabel(const EventInvitation *invitation, const EventRow &event);
GuestCellLabel legacyDeliveryLabel(const LegacyEventInvitation *invitation);
GuestTone rsvpTone(const QString &status);

// The type column: "ERASED", "LEGACY" or "ORVO".
enum class TypeBadge { erased, legacy, orvo };

// The RSVP cell: the menu (its shown status) or a dash, and the viewed dot.
struct RsvpCell
{
    bool hasMenu = false;
    QString shown; // the status shown, lower case as stored
    bool viewed = false;
    bool operator==(const RsvpCell &) const = default;
};

struct ReminderState
{
    bool canRemind = false;
    bool alreadyReminded = false;
    bool operator==(const ReminderState &) const = default;
};

RsvpCell memberRsvpCell(const EventInvitation *invitation);
RsvpCell legacyRsvpCell(const UnifiedGuestRow &row, const LegacyEventInvitation *invitation);
ReminderState memberReminder(const EventInvitation *invitation);
ReminderState legacyReminder(const LegacyEventInvitation *invitation);
// The invitation cell of a legacy row: "NO EMAIL" for a guest without any
// address and no invitation, else the delivery label.
GuestCellLabel legacyInvitationCell(const LegacyEventInvitation *invitation, const LegacyEventGuest *guest);

// The name as the table shows it.
QString rowName(const UnifiedGuestRow &row, GuestNameMode mode);
QString companionName(const QString &name, GuestNameMode mode, bool upperCase);

} // namespace guest_cells

// One drawn line of the guest table: a guest row or a companion beneath its
// host, with every cell already worked out, so drawing a line reads no list.
struct GuestTableLine
{
    enum class Kind { guest, memberCompanion, legacyCompanion };

    Kind kind = Kind::guest;
    UnifiedGuestRow row;        // the guest row, or the host's row for a companion
    QString name;               // as drawn
    guest_cells::TypeBadge badge = guest_cells::TypeBadge::orvo;
    GuestCellLabel saveTheDate;
    GuestCellLabel invitation;
    guest_cells::RsvpCell rsvp;
    bool checkedIn = false;
    guest_cells::ReminderState reminder;

    bool isCompanion() const { return kind != Kind::guest; }
};

// What the table is drawn from.
struct GuestTableInputs
{
    const QList<EventGuest> *guests = nullptr;
    const QList<LegacyEventGuest> *legacyGuests = nullptr;
    const QList<EventInvitation> *invitations = nullptr;
    const QList<LegacyEventInvitation> *legacyInvitations = nullptr;
    const QList<StdGuestSignal> *stdSignals = nullptr;
    const EventRow *event = nullptr;
    QString searchQuery;
    GuestSort sort;
};

// The lines of the table: each sorted guest row followed by its companions
// (a member host's matching companions while the event is active; all of a
// legacy host's companions).
QList<GuestTableLine> guestTableLines(const GuestTableInputs &inputs);

} // namespace orvo
