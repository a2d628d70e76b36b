// The Invitations tab's draft and summary, from the event alone.
#include "events/views/invitations/InvitationTabTexts.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using invitation_tab::SummaryRow;
using invitation_tab::SummaryTone;

// Feeds event rows built in memory to the functions of invitation_tab, with no store, backend or
// widget involved. The base event has only ids, a title and a start, so each fallback shows until
// a test sets the field behind it. Draft checks follow the media fields into the picture token;
// summary checks find one row by its caption and compare its value and tone. Absent and present
// but empty are tested apart, because the two can give different results.
EventRow invitationEvent()
{
    EventRow event;
    event.id = QUuid(QStringLiteral("5C0B7A11-3F9E-4B2D-8E61-0F4A2C9D7B35"));
    event.tenantId = QUuid(QStringLiteral("0D2E3F40-1111-4222-8333-944455556666"));
    event.title = QStringLiteral("Spring Salon & Supper");
    event.startsAt = QStringLiteral("2031-05-01T18:00:00Z");
    return event;
}

// The locale is fixed so that month names do not depend on the machine. A caption that is not
// found gives a default row, which matches no expected one, so the check fails cleanly.
SummaryRow rowOf(const EventRow &event, const QString &caption)
{
    for (const SummaryRow &row : invitation_tab::summaryRows(event, QLocale(QLocale::English, QLocale::UnitedStates)))
        if (row.caption == caption)
            return row;
    return {};
}

TEST(InvitationTabDraft, HeroTokenAndStillFollowTheMediaKind)
{
    struct Case
    {
        const char *name;
        // Four optionals of one type: the braces below fill them in this order, and a swap would
        // still compile.
        std::optional<QString> kind, media, poster, hero;
        QString token;
        bool isVideo, missingStill;
    };
    // For a video the poster comes first, then the hero image: "p.jpg" wins over "h.jpg", "h.jpg"
    // stands in when there is no poster, and with neither the token is empty and the still is
    // reported as missing. For an image the media path itself wins over the hero.
    const Case cases[] = {
        {"no media, no hero", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, false, false},
        {"no media, a hero image", std::nullopt, std::nullopt, std::nullopt, QStringLiteral("h.jpg"), "h.jpg", false, false},
        {"image media", QStringLiteral("image"), QStringLiteral("m.png"), std::nullopt, QStringLiteral("h.jpg"), "m.png", false, false},
        {"video with poster", QStringLiteral("video"), QStringLiteral("v.mp4"), QStringLiteral("p.jpg"), QStringLiteral("h.jpg"), "p.jpg", true, false},
        {"video, hero as still", QStringLiteral("video"), QStringLiteral("v.mp4"), std::nullopt, QStringLiteral("h.jpg"), "h.jpg", true, false},
        {"video without still", QStringLiteral("video"), QStringLiteral("v.mp4"), std::nullopt, std::nullopt, {}, true, true},
        // The draft's test is exact: a capital V is not a video here.
        {"Video spelled otherwise", QStringLiteral("Video"), QStringLiteral("v.mp4"), std::nullopt, std::nullopt, "v.mp4", false, false},
        // Present though empty is taken as it is.
        {"empty media path", QStringLiteral("image"), QString(), std::nullopt, QStringLiteral("h.jpg"), {}, false, false},
    };
    for (const Case &c : cases) {
        // A new event for each case, so no field set by one leaks into the next.
        EventRow event = invitationEvent();
        event.invitationMediaKind = c.kind;
        event.invitationMediaPath = c.media;
        event.invitationMediaPosterPath = c.poster;
        event.heroImagePath = c.hero;
        const InvitationMailDraft draft = invitation_tab::mailDraft(event);
        EXPECT_EQ(draft.heroToken, c.token) << c.name;
        // The hero state follows from the token alone. The case with an empty media path therefore
        // expects none, although a hero image is set.
        EXPECT_EQ(draft.hero, c.token.isEmpty() ? InvitationMailDraft::Hero::none : InvitationMailDraft::Hero::saved)
            << c.name;
        EXPECT_EQ(draft.heroIsVideo, c.isVideo) << c.name;
        EXPECT_EQ(draft.missingVideoStill, c.missingStill) << c.name;
    }
}

TEST(InvitationTabDraft, DefaultsOfAbsentFields)
{
    EventRow event = invitationEvent();
    InvitationMailDraft draft = invitation_tab::mailDraft(event);
    EXPECT_EQ(draft.kind, InvitationMailDraft::Kind::invite);
    EXPECT_EQ(draft.timezone, QStringLiteral("Europe/Paris"));
    EXPECT_EQ(draft.guestGround, QStringLiteral("dark"));
    // The two switches have opposite defaults when absent: the personal note is on, the about text
    // is off. The summary's "switch absent" case rests on the same pair.
    EXPECT_TRUE(draft.personalNoteEnabled);
    EXPECT_FALSE(draft.aboutEnabled);
    EXPECT_EQ(draft.startsAt, event.startsAt);
    EXPECT_EQ(draft.eventId, event.id);
    EXPECT_EQ(draft.tenantId, event.tenantId);

    // Only the exact "light" gives light; another case or an unknown word falls back to dark. The
    // first pair is spelled out because the list's element type is deduced from it.
    for (const auto &[ground, expected] : {std::pair{"light", "light"}, {"dark", "dark"}, {"Light", "dark"}, {"sepia", "dark"}}) {
        event.guestGround = QString::fromLatin1(ground);
        EXPECT_EQ(invitation_tab::mailDraft(event).guestGround, QString::fromLatin1(expected)) << ground;
    }
}

TEST(InvitationTabSummary, RowsValuesAndTones)
{
    EventRow event = invitationEvent();
    // None of these fields is set on the base event, so the rows show their placeholders in the
    // muted tone. The venue uses a dash where the others say NONE.
    EXPECT_EQ(rowOf(event, QStringLiteral("MEDIA")), (SummaryRow{"MEDIA", "NONE", SummaryTone::muted}));
    EXPECT_EQ(rowOf(event, QStringLiteral("VENUE")), (SummaryRow{"VENUE", "\u2014", SummaryTone::muted}));
    EXPECT_EQ(rowOf(event, QStringLiteral("RSVP DEADLINE")), (SummaryRow{"RSVP DEADLINE", "NONE", SummaryTone::muted}));
    EXPECT_EQ(rowOf(event, QStringLiteral("PERSONAL NOTE")), (SummaryRow{"PERSONAL NOTE", "NONE", SummaryTone::muted}));
    EXPECT_EQ(rowOf(event, QStringLiteral("TITLE")), (SummaryRow{"TITLE", "Spring Salon & Supper", SummaryTone::primary}));

    // The summary ignores case here, whereas the draft takes "Video" for something other than a
    // video.
    event.invitationMediaKind = QStringLiteral("Video");
    EXPECT_EQ(rowOf(event, QStringLiteral("MEDIA")), (SummaryRow{"MEDIA", "VIDEO ACTIVE", SummaryTone::green}));
    event.invitationMediaKind = QStringLiteral("image");
    EXPECT_EQ(rowOf(event, QStringLiteral("MEDIA")).value, QStringLiteral("IMAGE ACTIVE"));
    event.venueName = QStringLiteral("Maison Verre");
    EXPECT_EQ(rowOf(event, QStringLiteral("VENUE")), (SummaryRow{"VENUE", "Maison Verre", SummaryTone::primary}));

    // A deadline with a fraction does not read: NONE, but in the primary colour.
    event.rsvpDeadline = QStringLiteral("2031-04-20T18:00:00.250Z");
    // Value and tone are decided separately: the tone by whether a deadline is present, the value
    // by whether it can be read.
    EXPECT_EQ(rowOf(event, QStringLiteral("RSVP DEADLINE")), (SummaryRow{"RSVP DEADLINE", "NONE", SummaryTone::primary}));
    event.rsvpDeadline = QStringLiteral("2031-04-20T18:00:00Z");
    // Only year and month are checked, not the whole wording. 18:00 UTC on 20 April falls in April
    // in any time zone, so the check does not depend on where it runs.
    const SummaryRow deadline = rowOf(event, QStringLiteral("RSVP DEADLINE"));
    EXPECT_TRUE(deadline.value.contains(QStringLiteral("2031"))) << deadline.value.toStdString();
    EXPECT_TRUE(deadline.value.contains(QStringLiteral("April"))) << deadline.value.toStdString();
}

TEST(InvitationTabSummary, NoteAndAboutCounts)
{
    struct Case
    {
        const char *name;
        std::optional<QString> text;
        std::optional<bool> enabled;
        const char *note;
        const char *about;
    };
    const QString long120 = QString(120, QLatin1Char('x'));
    // The last case tells perceived characters from stored ones: the flag takes four UTF-16 units,
    // the space one, and the letter with its accent two. QString's own size would be 7, but the
    // operator sees 3.
    const Case cases[] = {
        {"absent", std::nullopt, std::nullopt, "NONE", "NONE"},
        {"empty", QString(), std::nullopt, "NONE", "NONE"},
        {"switch absent", long120, std::nullopt, "120 CHARS", "120 CHARS \u00B7 HIDDEN"},
        {"switch off", long120, false, "120 CHARS \u00B7 HIDDEN", "120 CHARS \u00B7 HIDDEN"},
        {"switch on", long120, true, "120 CHARS", "120 CHARS"},
        // Characters as the operator sees them: one flag, one accented letter.
        {"perceived characters", QStringLiteral("\U0001F1EB\U0001F1F7 e\u0301"), true, "3 CHARS", "3 CHARS"},
    };
    for (const Case &c : cases) {
        EventRow event = invitationEvent();
        // Both fields get the same text and switch, so a case with different results shows where
        // the two summaries themselves differ.
        event.descriptionShort = c.text;
        event.personalNoteEnabled = c.enabled;
        event.aboutThisEvent = c.text;
        event.aboutThisEventEnabled = c.enabled;
        // The expected texts hold a middle dot outside ASCII, so they are decoded as UTF-8.
        EXPECT_EQ(invitation_tab::personalNoteSummary(event), QString::fromUtf8(c.note)) << c.name;
        EXPECT_EQ(invitation_tab::aboutSummary(event), QString::fromUtf8(c.about)) << c.name;
    }
    // A note present but empty is NONE in the primary colour; an empty about text is muted.
    EventRow event = invitationEvent();
    event.descriptionShort = QString();
    event.aboutThisEvent = QString();
    EXPECT_EQ(rowOf(event, QStringLiteral("PERSONAL NOTE")).tone, SummaryTone::primary);
    EXPECT_EQ(rowOf(event, QStringLiteral("ABOUT THIS EVENT")).tone, SummaryTone::muted);
}

TEST(InvitationTabSummary, CardHostName)
{
    // An absent name falls back to a fixed one; a given name comes back unchanged.
    EXPECT_EQ(invitation_tab::cardTenantName(std::nullopt), QStringLiteral("Orvo"));
    EXPECT_EQ(invitation_tab::cardTenantName(QStringLiteral("Maison Verre")), QStringLiteral("Maison Verre"));
}

} // namespace
} // namespace orvo::test
