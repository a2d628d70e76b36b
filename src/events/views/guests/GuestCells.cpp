/*
 * Works out the words and tones of every guest table line as plain values, and builds a few
 * widgets the guest list's sheets share. guestTableLines() asks for the merged, searched and
 * sorted rows, indexes the guests, invitations and signals by id, then passes what it finds for
 * each row to the guest_cells rules. A lookup that finds nothing passes null, so the rules that
 * take a pointer each decide what null reads as. The rules keep no state and touch no widget, so a
 * line depends only on the inputs of that call.
 */
#include "events/views/guests/GuestCells.h"

#include "design/kit/AccessibleControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/roster/GuestRoster.h"
#include "events/views/EventsViewKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>
#include <QProgressBar>
#include <QWidget>

namespace orvo {

void styleGuestField(QWidget *field, DynamicColor text, std::optional<DynamicColor> ground)
{
    // Captured by value, because the theme connection runs this again long after the call has
    // returned.
    const auto apply = [field, text, ground] {
        QPalette palette = field->palette();
        const QColor fill = ground ? ground->current() : QColor(Qt::transparent);
        palette.setColor(QPalette::Base, fill);
        // Base and Text serve a line edit, Button and ButtonText a flat button; setting both pairs
        // lets one function style either.
        palette.setColor(QPalette::Button, fill);
        palette.setColor(QPalette::Text, text.current());
        palette.setColor(QPalette::ButtonText, text.current());
        palette.setColor(QPalette::PlaceholderText, events_colors::tertiary().current());
        field->setPalette(palette);
    };
    apply();
    // The field is the connection's context object, so the connection ends with the field and the
    // captured pointer is not used after it.
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, field, apply);
}

QWidget *guestSheetSpinner(QWidget *parent)
{
    QProgressBar *spinner = busyBar(parent);
    spinner->setFixedSize(40, 6);
    return spinner;
}

// `close` is written without a check and must not be null. The button comes back unconnected: the
// caller decides what a click does.
QWidget *guestSheetHeader(const QString &title, const QString &subtitle, DynamicColor subtitleColor, QWidget *parent,
                          QAbstractButton **close)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 24, 24, 24);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(themedLabel(title, withTracking(monoFont(12, FontWeight::Bold), 0.2), events_colors::ink(),
                                  header, QStringLiteral("sheetTitle")));
    titles->addWidget(themedLabel(subtitle, withTracking(monoFont(10), 0.2), subtitleColor, header,
                                  QStringLiteral("sheetSubtitle")));
    row->addLayout(titles);
    row->addStretch(1);
    *close = sheetCloseButton(header);
    // Said apart from the sheet's own [ CLOSE ] at its foot.
    (*close)->setAccessibleName(QStringLiteral("Close ") + nameFromCaption(title).toLower());
    row->addWidget(*close, 0, Qt::AlignTop);
    return header;
}

namespace guest_cells {

namespace {
// What a missing RSVP status counts as, for members and legacy guests alike.
const QString kGuestCellsPending = QStringLiteral("pending");
}

// Without a signal or a sent date the cell is a dash, whatever answer is stored. Once sent, an
// answer other than "saved" or "dismissed", or none, reads ISSUED.
GuestCellLabel stdSignalLabel(const StdGuestSignal *signal)
{
    if (!signal || !signal->stdSentAt)
        return {QStringLiteral("\u2013"), GuestTone::grey};
    if (signal->stdSignal == QStringLiteral("saved"))
        return {QStringLiteral("SAVED"), GuestTone::green};
    if (signal->stdSignal == QStringLiteral("dismissed"))
        return {QStringLiteral("DISMISSED"), GuestTone::secondary};
    return {QStringLiteral("ISSUED"), GuestTone::blue};
}

GuestCellLabel memberInvitationLabel(const EventInvitation *invitation, const EventRow &event)
{
    // Asked before the invitation is looked at: in planning a missing invitation is normal, so it
    // must read NOT ISSUED and not MISSING. An event with no status counts as planning.
    if (!event.status || *event.status == QStringLiteral("planning"))
        return {QStringLiteral("NOT ISSUED"), GuestTone::grey};
    if (!invitation)
        return {QStringLiteral("MISSING"), GuestTone::amber, QString::fromUtf8(kMissingInvitationHint)};
    if (invitation->invitationLifecycle == QStringLiteral("issued"))
        return {QStringLiteral("ISSUED"), GuestTone::green};
    if (invitation->invitationLifecycle == QStringLiteral("archived"))
        return {QStringLiteral("ARCHIVED"), GuestTone::grey};
    // Any other lifecycle, an unknown one included, reads DRAFT.
    return {QStringLiteral("DRAFT"), GuestTone::secondary};
}

GuestCellLabel legacyDeliveryLabel(const LegacyEventInvitation *invitation)
{
    // Serves both as the answer for no invitation or no status and as the fallback for a status
    // not listed below.
    const GuestCellLabel notSent{QStringLiteral("NOT SENT"), GuestTone::grey};
    if (!invitation || !invitation->deliveryStatus)
        return notSent;
    const QString &status = *invitation->deliveryStatus;
    if (status == QStringLiteral("sent") || status == QStringLiteral("delivered"))
        return {QStringLiteral("SENT"), GuestTone::green};
    if (status == QStringLiteral("failed"))
        return {QStringLiteral("FAILED"), GuestTone::red};
    if (status == QStringLiteral("bounced"))
        return {QStringLiteral("BOUNCED"), GuestTone::red};
    if (status == QStringLiteral("pending"))
        return {QStringLiteral("PENDING"), GuestTone::amber};
    return notSent;
}

GuestCellLabel legacyInvitationCell(const LegacyEventInvitation *invitation, const LegacyEventGuest *guest)
{
    // Only a guest with no invitation gets NO EMAIL. One whose address went after an invitation
    // was made keeps its delivery label, and a null guest reads NOT SENT.
    if (!invitation && guest && !guest->effectiveEmail())
        return {QStringLiteral("NO EMAIL"), GuestTone::amber};
    return legacyDeliveryLabel(invitation);
}

GuestTone rsvpTone(const QString &status)
{
    if (status == QStringLiteral("accepted"))
        return GuestTone::green;
    if (status == QStringLiteral("declined"))
        return GuestTone::red;
    if (status == QStringLiteral("unavailable"))
        return GuestTone::amber;
    // Pending, and any status not known here.
    return GuestTone::secondary;
}

RsvpCell memberRsvpCell(const EventInvitation *invitation)
{
    // The default cell has no menu, so a member whose invitation is missing, draft or archived
    // shows a dash.
    if (!invitation || invitation->invitationLifecycle != QStringLiteral("issued"))
        return {};
    RsvpCell cell;
    cell.hasMenu = true;
    cell.shown = invitation->rsvpStatus.value_or(kGuestCellsPending);
    // For a member the dot means an unanswered invitation that was put off: pending with a
    // decide-later time. An accepted one has no dot even if that time is still stored.
    cell.viewed = cell.shown == kGuestCellsPending && invitation->decideLaterAt.has_value();
    return cell;
}

// A legacy row has the menu even with no invitation. The status shown comes from the row, while
// the dot follows the invitation's own status and viewed time.
RsvpCell legacyRsvpCell(const UnifiedGuestRow &row, const LegacyEventInvitation *invitation)
{
    RsvpCell cell;
    cell.hasMenu = true;
    cell.shown = row.rsvpStatus.value_or(kGuestCellsPending);
    cell.viewed = invitation && invitation->rsvpStatus.value_or(kGuestCellsPending) == kGuestCellsPending
        && invitation->viewedAt.has_value();
    return cell;
}

ReminderState memberReminder(const EventInvitation *invitation)
{
    if (!invitation)
        return {};
    return {invitation->canSendReminder(), invitation->reminderSentAt.has_value()};
}

ReminderState legacyReminder(const LegacyEventInvitation *invitation)
{
    if (!invitation)
        return {};
    // The status is optional, and an empty one equals neither word, so it counts as not delivered.
    const bool delivered = invitation->deliveryStatus == QStringLiteral("sent")
        || invitation->deliveryStatus == QStringLiteral("delivered");
    const bool pending = invitation->rsvpStatus.value_or(kGuestCellsPending) == kGuestCellsPending;
    // One reminder at most: sent, pending and not yet reminded gives {true, false}; after the
    // reminder the same invitation gives {false, true}.
    return {delivered && pending && !invitation->reminderSentAt, invitation->reminderSentAt.has_value()};
}

QString rowName(const UnifiedGuestRow &row, GuestNameMode mode)
{
    // Comes first, so an erased member's stored name is not shown in either name mode.
    if (row.isErased)
        return QStringLiteral("ERASED MEMBER");
    const QString name = mode == GuestNameMode::last ? lastNameFirst(row.displayName) : row.displayName;
    return name.toUpper();
}

QString companionName(const QString &name, GuestNameMode mode, bool upperCase)
{
    const QString shown = mode == GuestNameMode::last ? lastNameFirst(name) : name;
    return upperCase ? shown.toUpper() : shown;
}

} // namespace guest_cells

using namespace guest_cells;

// The pointers in the inputs are dereferenced unchecked, so all six must be set; an empty list is
// fine. The hashes below point into those lists, which must stay unchanged during the call.
QList<GuestTableLine> guestTableLines(const GuestTableInputs &in)
{
    const QList<EventGuest> &guests = *in.guests;
    const QList<LegacyEventGuest> &legacyGuests = *in.legacyGuests;
    const EventRow &event = *in.event;
    const GuestNameMode mode = in.sort.nameMode;

    const QList<UnifiedGuestRow> rows =
        mergedGuestRows(guests, *in.invitations, legacyGuests, in.searchQuery, GuestRowOrder(in.sort));
    const MemberInvitations memberInvitations(*in.invitations);
    const QHash<QUuid, StdGuestSignal> signalsByGuest = stdSignalsByGuest(*in.stdSignals);

    QHash<QUuid, const EventGuest *> guestById;
    guestById.reserve(guests.size());
    for (const EventGuest &guest : guests)
        guestById.insert(guest.outId, &guest);
    QHash<QUuid, const LegacyEventGuest *> legacyById;
    legacyById.reserve(legacyGuests.size());
    for (const LegacyEventGuest &guest : legacyGuests)
        legacyById.insert(guest.id, &guest);
    QHash<QUuid, const LegacyEventInvitation *> legacyInvitationByGuest;
    for (const LegacyEventInvitation &invitation : *in.legacyInvitations) {
        // The first invitation in list order wins when a guest has several; a plain insert would
        // let the last one replace it.
        if (!legacyInvitationByGuest.contains(invitation.legacyGuestId))
            legacyInvitationByGuest.insert(invitation.legacyGuestId, &invitation);
    }
    // Member companions that match the search, by host, in list order; shown
    // only while the event runs.
    QHash<QUuid, QList<const EventGuest *>> companionsByHost;
    if (event.status == QStringLiteral("active")) {
        const QList<EventGuest> matching = filteredMemberGuests(guests, in.searchQuery);
        // Grouped by host id and read back through the host's row, so a companion whose host is
        // not among the rows adds no companion line.
        for (const EventGuest &guest : matching) {
            if (guest.outGuestKind == QStringLiteral("companion") && guest.outParentGuestId) {
                // Point at the stored guest, which outlives this call.
                if (const EventGuest *stored = guestById.value(guest.outId))
                    companionsByHost[*guest.outParentGuestId].append(stored);
            }
        }
    }

    QList<GuestTableLine> lines;
    // Counts guest rows only; companion lines may grow the list further.
    lines.reserve(rows.size());
    for (const UnifiedGuestRow &row : rows) {
        GuestTableLine line;
        line.row = row;
        line.name = rowName(row, mode);
        line.checkedIn = row.isCheckedIn;
        const auto signal = signalsByGuest.constFind(row.id);
        line.saveTheDate = stdSignalLabel(signal == signalsByGuest.constEnd() ? nullptr : &*signal);
        if (row.channel == GuestChannel::legacy) {
            const LegacyEventInvitation *invitation = legacyInvitationByGuest.value(row.id);
            line.badge = row.isErased ? TypeBadge::erased : TypeBadge::legacy;
            line.invitation = legacyInvitationCell(invitation, legacyById.value(row.id));
            line.rsvp = legacyRsvpCell(row, invitation);
            line.reminder = legacyReminder(invitation);
        } else {
            const EventGuest *guest = guestById.value(row.id);
            // Member invitations are looked up by member id, unlike the legacy ones, which go by
            // guest id.
            const EventInvitation *invitation = guest ? memberInvitations.of(guest->outMemberId) : nullptr;
            line.badge = row.isErased ? TypeBadge::erased : TypeBadge::orvo;
            // An erased member gets a dash, since MISSING would carry a hint to remove and add
            // them again.
            line.invitation = row.isErased ? GuestCellLabel{QStringLiteral("\u2014"), GuestTone::grey}
                                           : memberInvitationLabel(invitation, event);
            line.rsvp = memberRsvpCell(invitation);
            line.reminder = memberReminder(invitation);
        }
        // Appended before the companions, so they come directly beneath their host: a host with
        // two companions gives three lines.
        lines.append(line);

        if (row.channel == GuestChannel::orvo) {
            for (const EventGuest *companion : companionsByHost.value(row.id)) {
                GuestTableLine sub;
                sub.kind = GuestTableLine::Kind::memberCompanion;
                // The host's row is kept for reference. The badge, invitation, RSVP and reminder
                // stay at their defaults and say nothing about the companion, so check
                // isCompanion() before reading them.
                sub.row = row;
                sub.name = companionName(companion->displayName(), mode, false);
                // The companion's own check-in, which may differ from the host's.
                sub.checkedIn = companion->outCheckedInAt.has_value();
                lines.append(sub);
            }
        } else if (const LegacyEventGuest *guest = legacyById.value(row.id)) {
            for (const LegacyCompanion &companion : guest->decodedCompanions()) {
                GuestTableLine sub;
                sub.kind = GuestTableLine::Kind::legacyCompanion;
                sub.row = row;
                sub.name = companionName(companion.name, mode, true);
                sub.checkedIn = companion.checkedInAt.has_value();
                lines.append(sub);
            }
        }
    }
    return lines;
}

} // namespace orvo
