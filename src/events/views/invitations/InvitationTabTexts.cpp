/*
 * Turns an event record into what the invitation tab needs: a complete draft for the e-mail and
 * short texts for the summary rows. The functions only read the event and keep no state, so they
 * can be called in any order. Absent fields are replaced by defaults here, and the draft and the
 * summary share the same defaults for the two switchable texts, so a text marked hidden in the
 * summary is also off in the draft.
 */
#include "events/views/invitations/InvitationTabTexts.h"

#include "events/preview/InvitationPreviewTexts.h"
#include "events/records/EventTimestamp.h"

#include <QTextBoundaryFinder>

namespace orvo::invitation_tab {

namespace invitation_tab_detail {

// User-perceived characters, as the operator counts them.
qsizetype perceivedLength(const QString &text)
{
    // The finder starts at 0 and each step lands on the end of one character. An "e" with a
    // combining accent followed by "a" is three code units but has boundaries at 2 and 3, so it
    // counts as 2; empty text counts as 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString charsText(const QString &text, bool hidden)
{
    return QString::number(perceivedLength(text)) + QStringLiteral(" CHARS")
        + (hidden ? QStringLiteral(" \u00B7 HIDDEN") : QString());
}

} // namespace invitation_tab_detail

using invitation_tab_detail::charsText;

InvitationMailDraft mailDraft(const EventRow &event)
{
    InvitationMailDraft draft;
    draft.kind = InvitationMailDraft::Kind::invite;
    draft.tenantId = event.tenantId;
    draft.eventId = event.id;
    draft.title = event.title;
    draft.startsAt = event.startsAt;
    draft.timezone = event.timezone.value_or(QStringLiteral("Europe/Paris"));
    draft.venueName = event.venueName.value_or(QString());
    draft.address = event.address.value_or(QString());
    draft.city = event.city.value_or(QString());
    draft.location = event.location.value_or(QString());
    draft.eventType = event.eventType.value_or(QString());
    // Only the exact value "light" is kept; an absent or different value becomes "dark", so the
    // draft holds one of two known values.
    draft.guestGround = event.guestGround == QStringLiteral("light") ? QStringLiteral("light") : QStringLiteral("dark");
    draft.presentedAs = event.presentedAs.value_or(QString());
    draft.personalNote = event.descriptionShort.value_or(QString());
    // The defaults differ on purpose of the data: a note with no stored switch counts as on, an
    // about text as off. personalNoteSummary() and aboutSummary() repeat these defaults and must
    // change with them.
    draft.personalNoteEnabled = event.personalNoteEnabled.value_or(true);
    draft.about = event.aboutThisEvent.value_or(QString());
    draft.aboutEnabled = event.aboutThisEventEnabled.value_or(false);
    // The e-mail shows a video by its still: the poster, else the hero image.
    draft.heroIsVideo = event.invitationMediaKind == QStringLiteral("video");
    // A video with no poster but a hero image takes that image as its token and counts as saved.
    // With neither, the token is empty, hero is none and missingVideoStill is true.
    const std::optional<QString> token = draft.heroIsVideo
        ? (event.invitationMediaPosterPath ? event.invitationMediaPosterPath : event.heroImagePath)
        : (event.invitationMediaPath ? event.invitationMediaPath : event.heroImagePath);
    draft.heroToken = token.value_or(QString());
    draft.hero = draft.heroToken.isEmpty() ? InvitationMailDraft::Hero::none : InvitationMailDraft::Hero::saved;
    draft.posterPath = event.invitationMediaPosterPath.value_or(QString());
    draft.missingVideoStill =
        draft.heroIsVideo && draft.posterPath.isEmpty() && event.heroImagePath.value_or(QString()).isEmpty();
    return draft;
}

QString rsvpDeadlineText(const EventRow &event, const QLocale &locale)
{
    // An absent deadline and one that cannot be parsed both end up as "NONE".
    const std::optional<QDateTime> deadline = parseEventTimestampWithoutFraction(event.rsvpDeadline);
    if (!deadline)
        return QStringLiteral("NONE");
    return invitation_texts::formatLongDateShortTime(*deadline, locale);
}

QString personalNoteSummary(const EventRow &event)
{
    // Absent and empty are treated alike, so the summary never reads "0 CHARS".
    if (!event.descriptionShort || event.descriptionShort->isEmpty())
        return QStringLiteral("NONE");
    return charsText(*event.descriptionShort, !event.personalNoteEnabled.value_or(true));
}

QString aboutSummary(const EventRow &event)
{
    if (!event.aboutThisEvent || event.aboutThisEvent->isEmpty())
        return QStringLiteral("NONE");
    return charsText(*event.aboutThisEvent, !event.aboutThisEventEnabled.value_or(false));
}

QList<SummaryRow> summaryRows(const EventRow &event, const QLocale &locale)
{
    // The six rows are appended whatever the event holds; a missing value gets a placeholder in
    // its row, so the list keeps its length and order.
    QList<SummaryRow> rows;
    rows.append({QStringLiteral("TITLE"), event.title, SummaryTone::primary});
    if (event.invitationMediaKind) {
        const bool video = event.invitationMediaKind->toLower().contains(QLatin1String("video"));
        rows.append({QStringLiteral("MEDIA"), video ? QStringLiteral("VIDEO ACTIVE") : QStringLiteral("IMAGE ACTIVE"),
                     SummaryTone::green});
    } else {
        rows.append({QStringLiteral("MEDIA"), QStringLiteral("NONE"), SummaryTone::muted});
    }
    rows.append({QStringLiteral("VENUE"), event.venueName.value_or(QStringLiteral("\u2014")),
                 event.venueName ? SummaryTone::primary : SummaryTone::muted});
    rows.append({QStringLiteral("RSVP DEADLINE"), rsvpDeadlineText(event, locale),
                 event.rsvpDeadline ? SummaryTone::primary : SummaryTone::muted});
    rows.append({QStringLiteral("PERSONAL NOTE"), personalNoteSummary(event),
                 event.descriptionShort ? SummaryTone::primary : SummaryTone::muted});
    rows.append({QStringLiteral("ABOUT THIS EVENT"), aboutSummary(event),
                 event.aboutThisEvent && !event.aboutThisEvent->isEmpty() ? SummaryTone::primary : SummaryTone::muted});
    return rows;
}

QString cardTenantName(const std::optional<QString> &tenantName)
{
    // Only an absent name is replaced; one that is present but empty is returned as it is.
    return tenantName ? *tenantName : QStringLiteral("Orvo");
}

} // namespace orvo::invitation_tab
