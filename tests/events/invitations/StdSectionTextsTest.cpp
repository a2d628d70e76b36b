// The save-the-date section's derived values and texts.
#include "events/views/invitations/StdSectionTexts.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using std_section::Inputs;

Inputs enabled(const char *status = "draft")
{
    Inputs in;
    StdEventState state;
    state.stdEnabled = true;
    state.stdStatus = QString::fromLatin1(status);
    in.state = state;
    return in;
}

TEST(StdSectionTexts, WithoutAStateNothingIsOn)
{
    const Inputs in;
    EXPECT_FALSE(std_section::isEnabled(in));
    EXPECT_FALSE(std_section::isLegacySent(in));
    EXPECT_FALSE(std_section::isMemberDateHoldLive(in));
    EXPECT_FALSE(std_section::hasLegacyRecipients(in));
    EXPECT_EQ(std_section::legacyStatusText(in), QStringLiteral("DATE-HOLD \u2014 Not sent"));
    EXPECT_EQ(std_section::summaryText(in), QStringLiteral("Legacy: not sent  \u00B7  In-app: off"));
    EXPECT_FALSE(std_section::sentTimeText(in));
}

TEST(StdSectionTexts, SummaryAndStatusLines)
{
    Inputs in = enabled("sent");
    in.state->legacySent = 12;
    in.state->legacySaved = 3;
    in.state->legacyTotal = 1;
    in.state->stdMemberStatus = QStringLiteral("activated");
    in.state->memberTotal = 8;
    EXPECT_EQ(std_section::summaryText(in), QStringLiteral("Legacy: 12 issued \u00B7 3 saved  \u00B7  In-app: live (8)"));
    EXPECT_EQ(std_section::legacyStatusText(in), QStringLiteral("DATE-HOLD SENT \u2014 1 legacy guest on the hold list"));
    in.state->legacyTotal = 0;
    EXPECT_EQ(std_section::legacyStatusText(in), QStringLiteral("DATE-HOLD SENT \u2014 0 legacy guests on the hold list"));
    EXPECT_EQ(std_section::memberStatusText(in), QStringLiteral("IN-APP DATE-HOLD LIVE \u2014 8 members on the guest list"));

    // Any other status word counts as not sent / off.
    in.state->stdStatus = QStringLiteral("Sent");
    in.state->stdMemberStatus = QStringLiteral("inactive");
    EXPECT_FALSE(std_section::isLegacySent(in));
    EXPECT_FALSE(std_section::isMemberDateHoldLive(in));
    EXPECT_EQ(std_section::sendButtonText(in), QStringLiteral("[ SEND SAVE-THE-DATE ]"));
}

TEST(StdSectionTexts, MemberCountTakesTheLargerNumber)
{
    Inputs in = enabled();
    in.state->memberTotal = 2;
    in.memberGuestCount = 5;
    EXPECT_EQ(std_section::memberCount(in), 5);
    EXPECT_EQ(std_section::memberStatusText(in), QStringLiteral("Not activated \u2014 5 members will see the date-hold card"));
    in.memberGuestCount = 1;
    in.state->memberTotal = 0;
    EXPECT_EQ(std_section::memberStatusText(in), QStringLiteral("Not activated \u2014 1 member will see the date-hold card"));
    in.memberGuestCount = 0;
    EXPECT_EQ(std_section::memberStatusText(in), QStringLiteral("Not activated \u2014 no Orvo members on the guest list yet"));
    EXPECT_EQ(std_section::activateBody(in).left(62),
              QStringLiteral("This makes the Save-the-Date appear in the Orvo app for 0 memb"));
}

TEST(StdSectionTexts, PendingRecipientsNeverBelowZero)
{
    struct Case
    {
        qint64 withEmail, sent, pending;
        const char *body;
    };
    const Case cases[] = {
        {5, 7, 0, "This will send the Save-the-Date email to 0 recipients."},
        {6, 5, 1, "This will send the Save-the-Date email to 1 recipient."},
        {4, 0, 4, "This will send the Save-the-Date email to 4 recipients."},
    };
    for (const Case &c : cases) {
        Inputs in = enabled("sent");
        in.legacyGuestsWithEmail = c.withEmail;
        in.state->legacySent = c.sent;
        EXPECT_EQ(std_section::pendingRecipientCount(in), c.pending) << c.withEmail << "/" << c.sent;
        EXPECT_EQ(std_section::sendBody(in), QString::fromLatin1(c.body));
    }
}

TEST(StdSectionTexts, LegacyRecipientsAndCancellation)
{
    Inputs in = enabled();
    EXPECT_FALSE(std_section::hasLegacyRecipients(in));
    in.state->legacyTotal = 2;
    EXPECT_TRUE(std_section::hasLegacyRecipients(in));
    in.state->legacyTotal = 0;
    in.legacyGuestCount = 1;
    EXPECT_TRUE(std_section::hasLegacyRecipients(in));

    for (const auto &[status, cancelled] : {std::pair<std::optional<QString>, bool>{std::nullopt, false},
                                            {QStringLiteral("planning"), false},
                                            {QStringLiteral("cancelled"), true},
                                            {QStringLiteral("Cancelled"), false}}) {
        in.eventStatus = status;
        EXPECT_EQ(std_section::isCancelled(in), cancelled) << status.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST(StdSectionTexts, SentTimeReadsInternetDateTimesOnly)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    Inputs in = enabled("sent");
    for (const char *text : {"2026-03-01T12:00:00Z", "2026-03-01T12:00:00.123Z", "2026-03-01T13:00:00+01:00"}) {
        in.state->stdSentAt = QString::fromLatin1(text);
        const std::optional<QString> line = std_section::sentTimeText(in, english);
        ASSERT_TRUE(line) << text;
        EXPECT_TRUE(line->startsWith(QStringLiteral("Sent Mar 1, 2026 \u00B7 "))) << line->toStdString();
    }
    in.state->stdSentAt = QStringLiteral("2026-03-01");
    EXPECT_FALSE(std_section::sentTimeText(in, english));
    // The status still says sent.
    EXPECT_TRUE(std_section::legacyStatusText(in).startsWith(QStringLiteral("DATE-HOLD SENT")));
}

} // namespace
} // namespace orvo::test
