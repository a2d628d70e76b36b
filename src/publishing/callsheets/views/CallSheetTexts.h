#pragma once

#include "appstate/TenantContext.h"
#include "publishing/records/CallSheetRead.h"

#include <QList>
#include <QString>

#include <utility>

namespace orvo {

// The texts the call-sheet list and detail show of a stored sheet.

// The unit label upper-cased, or "CALL SHEET" when it is absent or blank.
QString callSheetKicker(const CallSheetRead &sheet);
// "No crew yet", "1 on the sheet", "12 on the sheet".
QString callSheetCrewCountText(qint64 count);
// The production day as "7 Mar 2026", or an em dash.
QString callSheetDayText(const CallSheetRead &sheet);

// The workspace's name (or "Publication"), then the client when it is another name.
QString callSheetPublicationLine(const CallSheetRead &sheet, const TenantContext &context);
// "12 Mar 2026 · Call 07:30 · Wrap 19:00 · Paris".
QString callSheetDayLine(const CallSheetRead &sheet);
// "Cancelled on 3 March 2026 at 18:05. Anyone checking a personal link is told the day is off."
QString callSheetCancelledNoticeText(const CallSheetRead &sheet);
// "1 person is behind.", "3 people are behind.", empty below one.
QString callSheetBehindText(qint64 behind);
// The crew by catalogue order of their roles (custom roles last), then slot,
// then name (plain, case-sensitive); equal rows keep their order.
QList<CallSheetRecipientRead> callSheetOrderedCrew(const QList<CallSheetRecipientRead> &crew);

// The seven departments in catalogue order, as a picker offers them: the
// label shown and the wire value ("Photo", "photo").
QList<std::pair<QString, QString>> callSheetDepartmentOptions();

} // namespace orvo
