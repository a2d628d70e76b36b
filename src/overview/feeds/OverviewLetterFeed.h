#pragma once

#include "overview/feeds/OverviewDocumentSummaryText.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

struct VerifyCredential;

// The configured letter when the store lists it.
std::optional<VerifyCredential> overviewSelectedLetter(const OverviewWidgetInstance &instance,
                                                       const QList<VerifyCredential> &letters);
// The bearer, else the project, else what is missing.
QString overviewLetterTitle(const OverviewWidgetInstance &instance, const std::optional<VerifyCredential> &letter);
// The trimmed project title, or "Untitled project".
QString overviewLetterProject(const VerifyCredential &letter);
// The issue day, else the creation day; none when the chosen text is no day.
std::optional<QString> overviewLetterDate(const VerifyCredential &letter);
// The project, then " · " and the date when there is one.
QString letterDetailLine(const VerifyCredential &letter);
// The summary of a letter; the validity is the server's public state alone.
OverviewDocumentSummaryText overviewLetterSummary(const OverviewWidgetInstance &instance,
                                                  const VerifyCredential &letter);

} // namespace orvo
