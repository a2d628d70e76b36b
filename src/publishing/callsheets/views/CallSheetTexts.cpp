/*
 * Composes the display texts of a stored call sheet, along with the crew order and the department
 * choices that go with them. The functions are independent of one another and leave their
 * arguments unchanged. Absent values are settled here, by a dash, a stock word or leaving the part
 * out, so callers get strings ready to show.
 */
#include "publishing/callsheets/views/CallSheetTexts.h"

#include "design/time/CityTimeZone.h"
#include "design/time/DocumentDates.h"
#include "platform/json/IsoDateTime.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTimeLabel.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace orvo {

QString callSheetKicker(const CallSheetRead &sheet)
{
    // Trimming comes before the test, so "  " gives the stock title and " unit b " gives "UNIT B".
    const QString unit = sheet.unitLabel.value_or(QString()).trimmed();
    return unit.isEmpty() ? QStringLiteral("CALL SHEET") : unit.toUpper();
}

QString callSheetCrewCountText(qint64 count)
{
    if (count == 0)
        return QStringLiteral("No crew yet");
    return QString::number(count) + QStringLiteral(" on the sheet");
}

QString callSheetDayText(const CallSheetRead &sheet)
{
    return shortDateFormatter(sheet.productionDate).value_or(QStringLiteral("\u2014"));
}

QString callSheetPublicationLine(const CallSheetRead &sheet, const TenantContext &context)
{
    const QString publication =
        context.tenantName && !context.tenantName->isEmpty() ? *context.tenantName : QStringLiteral("Publication");
    const QString client = sheet.clientName.value_or(QString()).trimmed();
    // The comparison ignores case, so a client "north press" under the workspace "North Press"
    // does not show the name twice.
    if (client.isEmpty() || client.compare(publication, Qt::CaseInsensitive) == 0)
        return publication;
    return publication + QStringLiteral(" \u00b7 ") + client;
}

QString callSheetDayLine(const CallSheetRead &sheet)
{
    // The date holds its place with a dash when it cannot be formatted, while a missing call or
    // wrap drops out with its separator.
    QStringList parts{shortDateFormatter(sheet.productionDate).value_or(QStringLiteral("\u2014"))};
    if (const std::optional<QString> call = callSheetTimeLabel(sheet.generalCall, sheet.timezone))
        parts.append(QStringLiteral("Call ") + *call);
    if (const std::optional<QString> wrap = callSheetTimeLabel(sheet.estimatedWrap, sheet.timezone))
        parts.append(QStringLiteral("Wrap ") + *wrap);
    const QString zone = sheet.timezone.value_or(QString());
    // Starts as the stored zone ID and is replaced by the city's label on an exact match, so a
    // zone that is not listed shows its ID.
    QString zoneText = zone;
    for (const CityTimeZone &city : cityTimeZones(sheet.timezone)) {
        if (city.id == zone) {
            zoneText = city.label;
            break;
        }
    }
    parts.append(zoneText);
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString callSheetCancelledNoticeText(const CallSheetRead &sheet)
{
    QString text = QStringLiteral("Cancelled");
    if (sheet.cancelledAt) {
        // A stored time that cannot be parsed reads "Cancelled on —."; with no stored time the
        // text is "Cancelled." The full stop comes from the closing sentence in both cases.
        const bool readable = parseIsoDateTime(*sheet.cancelledAt).has_value();
        text += QStringLiteral(" on ") +
                (readable ? longTimestampText(sheet.cancelledAt).value_or(QString()) : QStringLiteral("\u2014"));
    }
    return text + QStringLiteral(". Anyone checking a personal link is told the day is off.");
}

QString callSheetBehindText(qint64 behind)
{
    // Zero and negative counts give an empty string, which a caller can use to leave the line out.
    if (behind < 1)
        return {};
    if (behind == 1)
        return QStringLiteral("1 person is behind.");
    return QString::number(behind) + QStringLiteral(" people are behind.");
}

QList<CallSheetRecipientRead> callSheetOrderedCrew(const QList<CallSheetRecipientRead> &crew)
{
    // Built on the first call and kept for the life of the program, so later sorts do not walk the
    // catalogue again.
    static const QHash<QString, int> positions = [] {
        QHash<QString, int> made;
        const QList<CallSheetCatalogRole> &roles = CallSheetCatalogRole::all();
        for (qsizetype i = 0; i < roles.size(); ++i)
            made.insert(roles.at(i).key, int(i));
        return made;
    }();
    QList<CallSheetRecipientRead> ordered = crew;
    // Role keys missing from the catalogue share position 99, so they come last as long as the
    // catalogue's positions stay below that. Among themselves they go by slot and name, not by
    // key: slot 0 of one custom role precedes slot 1 of another.
    std::stable_sort(ordered.begin(), ordered.end(), [](const CallSheetRecipientRead &a, const CallSheetRecipientRead &b) {
        const int pa = positions.value(a.roleKey, 99);
        const int pb = positions.value(b.roleKey, 99);
        if (pa != pb)
            return pa < pb;
        if (a.slotIndex != b.slotIndex)
            return a.slotIndex < b.slotIndex;
        // An absent name compares as empty and so comes before the named rows of the same position
        // and slot.
        return a.fullName.value_or(QString()) < b.fullName.value_or(QString());
    });
    return ordered;
}

QList<std::pair<QString, QString>> callSheetDepartmentOptions()
{
    QList<std::pair<QString, QString>> options;
    // The list is written out by hand, so a department added to the enum is not offered until it
    // is added here, at its place in the order.
    for (const CallSheetDepartment department :
         {CallSheetDepartment::Photo, CallSheetDepartment::Styling, CallSheetDepartment::Talent,
          CallSheetDepartment::Beauty, CallSheetDepartment::Production, CallSheetDepartment::Catering,
          CallSheetDepartment::Other})
        options.append({callSheetDepartmentLabel(department), callSheetDepartmentRaw(department)});
    return options;
}

} // namespace orvo
