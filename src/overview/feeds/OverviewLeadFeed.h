#pragma once

#include "appstate/TovelCalendarRoute.h"
#include "editorial/EditorialJSON.h"
#include "platform/json/WireField.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orvo {

class EditorialClient;
class JsonReader;

// The two lead widgets: brand and talent opportunities.
enum class OverviewLeadKind { brand, talent };

// "brand" or "talent": what the read's "p_kind" and the desk's leads
// navigation take.
QString overviewLeadKindText(OverviewLeadKind kind);
// The kind of a lead widget's type id; none for any other type.
std::optional<OverviewLeadKind> overviewLeadKindOfType(const QString &typeID);

// One active opportunity as the lead widgets show it; only ever received.
struct OverviewLead
{
    QUuid id;
    QUuid relationshipId;
    std::optional<QString> subject;
    QString title;
    QString stage;
    std::optional<QString> nextAction;
    std::optional<QString> dueDate;

    static OverviewLead fromJson(const JsonReader &reader);
    friend bool operator==(const OverviewLead &, const OverviewLead &) = default;

    template <typename R = OverviewLead>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"relationship_id", &R::relationshipId),
            field(u"subject", &R::subject),
            field(u"title", &R::title),
            field(u"stage", &R::stage),
            field(u"next_action", &R::nextAction),
            field(u"due_date", &R::dueDate),
        };
    }
};

inline constexpr char kOverviewLeadsProcedure[] = "orvo_tovel_overview_leads";

// The read's parameters: the route's ids as lower-case UUID text, the kind,
// and "p_record" only when one lead is read again.
EditorialJSON::Object overviewLeadParams(const TovelCalendarRoute &route, OverviewLeadKind kind,
                                         const std::optional<QUuid> &record);
// The answer, a JSON array of leads in its order; one bad lead fails it all.
QList<OverviewLead> decodeOverviewLeads(QByteArrayView body);
// Reads the route's active leads of the kind, or the one lead `record` names
// (its first element while it is still available, else none). Failures
// reach the caller as the client raised them.
QCoro::Task<QList<OverviewLead>> readOverviewLeads(std::shared_ptr<EditorialClient> client, TovelCalendarRoute route,
                                                   OverviewLeadKind kind, std::optional<QUuid> record);

// What a lead row shows.
QString overviewLeadName(const OverviewLead &lead);     // the subject, else "Identity unavailable"
QString overviewLeadMonogram(const OverviewLead &lead); // up to two initials, "–" without a subject
// The stage in upper case, worded for the kind.
QString overviewLeadStageLabel(const QString &stage, OverviewLeadKind kind);
// "DUE 5 MAR"; none without a due date.
std::optional<QString> overviewLeadDueText(const OverviewLead &lead);
// The name, title, next action and due date as received, those present
// joined by " · ".
QString overviewLeadTooltip(const OverviewLead &lead);
// How many rows a widget of the size lists: one at s, three at m and l.
int overviewLeadRowCount(bool small);

// The opportunity the widget catalogue's miniature shows; fresh ids each call.
OverviewLead sampleOverviewLead(OverviewLeadKind kind);

// The operator texts of the lead widgets.
namespace overview_lead_text {
inline constexpr char kUnavailable[] = "This opportunity is unavailable.";
inline constexpr char kOpenEdit[] = "Finish the open edit first.";
inline constexpr char kGone[] = "This opportunity is no longer available.";
inline constexpr char kOpenFailed[] = "This opportunity could not be opened.";
inline constexpr char kLoadFailed[] = "Leads could not load.";
inline constexpr char kEmpty[] = "No active opportunities.";
} // namespace overview_lead_text

} // namespace orvo
