#include "overview/feeds/OverviewLetterFeed.h"

#include "design/time/DocumentDates.h"
#include "publishing/records/LetterRecords.h"

namespace orvo {

std::optional<VerifyCredential> overviewSelectedLetter(const OverviewWidgetInstance &instance,
                                                       const QList<VerifyCredential> &letters)
{
    const std::optional<QUuid> id = instance.credentialID();
    if (!id)
        return std::nullopt;
    for (const VerifyCredential &letter : letters) {
        if (letter.id == *id)
            return letter;
    }
    return std::nullopt;
}

QString overviewLetterTitle(const OverviewWidgetInstance &instance, const std::optional<VerifyCredential> &letter)
{
    if (!letter)
        return instance.credentialID() ? QStringLiteral("Selected letter") : QStringLiteral("Select a letter");
    const QString bearer = letter->bearerFullName.value_or(QString()).trimmed();
    if (!bearer.isEmpty())
        return bearer;
    const QString project = letter->projectTitle.trimmed();
    return project.isEmpty() ? QStringLiteral("Untitled letter") : project;
}

QString overviewLetterProject(const VerifyCredential &letter)
{
    const QString project = letter.projectTitle.trimmed();
    return project.isEmpty() ? QStringLiteral("Untitled project") : project;
}

std::optional<QString> overviewLetterDate(const VerifyCredential &letter)
{
    // An unreadable issue day gives no date; the creation day stands in only
    // for a missing one, the day the operator made it on (its instant in the
    // computer's zone, not UTC's day).
    return letter.issuedOn ? shortDateFormatter(letter.issuedOn) : localDayOfInstant(letter.createdAt);
}

QString letterDetailLine(const VerifyCredential &letter)
{
    const std::optional<QString> date = overviewLetterDate(letter);
    return date ? overviewLetterProject(letter) + QStringLiteral(" \u00B7 ") + *date : overviewLetterProject(letter);
}

OverviewDocumentSummaryText overviewLetterSummary(const OverviewWidgetInstance &instance,
                                                  const VerifyCredential &letter)
{
    OverviewDocumentSummaryText summary;
    summary.title = overviewLetterTitle(instance, letter);
    const CredentialPublicState state = letter.publicState();
    summary.status = letterStateWord(state);
    summary.tone = state == CredentialPublicState::revoked   ? OverviewTone::red
                   : state == CredentialPublicState::expired ? OverviewTone::amber
                                                             : OverviewTone::green;
    summary.detail = letterDetailLine(letter);
    summary.detailTone = OverviewTone::muted;
    return summary;
}

} // namespace orvo
