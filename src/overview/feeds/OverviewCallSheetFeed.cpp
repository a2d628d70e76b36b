/*
 * Turns call sheet records into the words the Overview shows. overviewSelectedCallSheet() may find
 * nothing; the title accepts that empty result, while the summary and the day text need a real
 * sheet. The summary is built from the title and the people label, and the times line from the day
 * text, so the same fact is worded alike in each place. The functions keep no state.
 */
#include "overview/feeds/OverviewCallSheetFeed.h"

#include "design/time/DocumentDates.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTimeLabel.h"

#include <QStringList>

namespace orvo {

std::optional<CallSheetRead> overviewSelectedCallSheet(const OverviewWidgetInstance &instance,
                                                       const QList<CallSheetRead> &sheets)
{
    const std::optional<QUuid> id = instance.callSheetID();
    if (!id)
        return std::nullopt;
    // A configured id that the list lacks gives the same empty result as no id at all;
    // overviewCallSheetTitle() tells the two apart by asking the instance again.
    for (const CallSheetRead &sheet : sheets) {
        if (sheet.id == *id)
            return sheet;
    }
    return std::nullopt;
}

QString overviewCallSheetTitle(const OverviewWidgetInstance &instance, const std::optional<CallSheetRead> &sheet)
{
    if (sheet) {
        const QString title = sheet->productionTitle.value_or(QString()).trimmed();
        return title.isEmpty() ? QStringLiteral("Untitled call sheet") : title;
    }
    return instance.callSheetID() ? QStringLiteral("Selected call sheet") : QStringLiteral("Select a call sheet");
}

QString callSheetPeopleLabel(const CallSheetRead &sheet)
{
    // A missing count is read as 0. With 3 behind and 12 recipients the label is "3 BEHIND", with
    // none behind "12 PEOPLE", and with neither count "0 PEOPLE".
    const qint64 behind = sheet.behindCount.value_or(0);
    if (behind >= 1)
        return behind == 1 ? QStringLiteral("1 BEHIND") : QString::number(behind) + QStringLiteral(" BEHIND");
    const qint64 people = sheet.recipientCount.value_or(0);
    return people == 1 ? QStringLiteral("1 PERSON") : QString::number(people) + QStringLiteral(" PEOPLE");
}

OverviewDocumentSummaryText overviewCallSheetSummary(const OverviewWidgetInstance &instance,
                                                     const CallSheetRead &sheet)
{
    OverviewDocumentSummaryText summary;
    summary.title = overviewCallSheetTitle(instance, sheet);
    // An unknown state reads as active, as the store's own rule does.
    switch (callSheetPublicState(sheet)) {
    case CallSheetPublicState::Draft:
        summary.status = QStringLiteral("DRAFT");
        summary.tone = OverviewTone::muted;
        break;
    case CallSheetPublicState::Active:
        summary.status = QStringLiteral("ACTIVE");
        summary.tone = OverviewTone::green;
        break;
    case CallSheetPublicState::Cancelled:
        summary.status = QStringLiteral("CANCELLED");
        summary.tone = OverviewTone::red;
        break;
    case CallSheetPublicState::Past:
        summary.status = QStringLiteral("PAST");
        summary.tone = OverviewTone::muted;
        break;
    }
    summary.detail = shortDateFormatter(sheet.productionDate).value_or(QStringLiteral("\u2014"))
                     + QStringLiteral(" \u00B7 ") + callSheetPeopleLabel(sheet);
    // Uses the same threshold as callSheetPeopleLabel(), so amber shows exactly when the detail
    // says BEHIND.
    summary.detailTone = sheet.behindCount.value_or(0) >= 1 ? OverviewTone::amber : OverviewTone::muted;
    return summary;
}

OverviewCallSheetDayText overviewCallSheetDay(const CallSheetRead &sheet)
{
    OverviewCallSheetDayText day;
    day.call = callSheetTimeLabel(sheet.generalCall, sheet.timezone);
    day.wrap = callSheetTimeLabel(sheet.estimatedWrap, sheet.timezone);
    const QString name = sheet.locationName.value_or(QString()).trimmed();
    const QString address = sheet.locationAddress.value_or(QString()).trimmed();
    if (!name.isEmpty())
        day.location = name;
    else if (!address.isEmpty())
        day.location = address;
    // Tests the stored status, not callSheetPublicState(). A draft with just a call time shows
    // that time and is not to confirm; any other sheet with neither time leaves hasTimes false.
    day.toConfirm = !day.call && !day.wrap && sheet.status == QLatin1String("draft");
    day.hasTimes = day.call || day.wrap || day.toConfirm;
    return day;
}

QString overviewCallSheetTimesLine(const CallSheetRead &sheet)
{
    const OverviewCallSheetDayText day = overviewCallSheetDay(sheet);
    QStringList times;
    if (day.call)
        times.append(QStringLiteral("Call ") + *day.call);
    if (day.wrap)
        times.append(QStringLiteral("Wrap ") + *day.wrap);
    return times.join(QStringLiteral(" \u00B7 "));
}

} // namespace orvo
