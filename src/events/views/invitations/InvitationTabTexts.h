#pragma once

#include "events/preview/InvitationMailDraft.h"
#include "events/records/EventRow.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace orvo {

// What the Invitations tab shows of an event, as plain values: the e-mail
// draft its preview renders and the six rows of its invitation summary.
namespace invitation_tab {

// The colour a summary value is drawn in.
enum class SummaryTone { primary, muted, green };

struct SummaryRow
{
    QString caption;
    QString value;
    SummaryTone tone = SummaryTone::primary;

    bool operator==(const SummaryRow &) const = default;
};

// The invitation e-mail of the stored event (never a local hero).
InvitationMailDraft mailDraft(const EventRow &event);
// TITLE, MEDIA, VENUE, RSVP DEADLINE, PERSONAL NOTE and ABOUT THIS EVENT.
QList<SummaryRow> summaryRows(const EventRow &event, const QLocale &locale = QLocale());
// The deadline without a fraction of a second, in the long date and short
// time styles and the computer's zone; "NONE" when absent or unreadable.
QString rsvpDeadlineText(const EventRow &event, const QLocale &locale = QLocale());
// "<n> CHARS", with " · HIDDEN" when switched off (absent counts as shown).
QString personalNoteSummary(const EventRow &event);
// "<n> CHARS", with " · HIDDEN" unless switched on (absent counts as hidden).
QString aboutSummary(const EventRow &event);
// The host name the member card shows: the workspace's name, else "Orvo".
QString cardTenantName(const std::optional<QString> &tenantName);

} // namespace invitation_tab
} // namespace orvo
