// What a notification row says of itself: who, what happened and when.
#include "communications/TenantNotification.h"

#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TenantNotification ofType(const QString &type, std::optional<QJsonObject> payload = std::nullopt)
{
    TenantNotification made;
    made.notificationId = QUuid::createUuid();
    made.notificationType = type;
    made.payload = std::move(payload);
    return made;
}

TEST(TenantNotificationTextsTest, GuestNameTakesTheFirstNonEmptyName)
{
    struct Case
    {
        const char *name;
        std::optional<QJsonObject> payload;
        QString expected;
    };
    const Case cases[] = {
        {"member name first", QJsonObject{{"member_name", "Ana Silva"}, {"recipient_name", "Bo Lind"}},
         QStringLiteral("Ana Silva")},
        {"an empty member name gives way", QJsonObject{{"member_name", ""}, {"recipient_name", "Bo Lind"}},
         QStringLiteral("Bo Lind")},
        {"a name that is not text gives way", QJsonObject{{"member_name", 7}, {"recipient_name", "Bo Lind"}},
         QStringLiteral("Bo Lind")},
        {"no names", QJsonObject{{"recipient_name", ""}}, QStringLiteral("A guest")},
        {"no payload", std::nullopt, QStringLiteral("A guest")},
        {"typed text kept as typed", QJsonObject{{"member_name", "Sami & <b>Co</b>"}},
         QStringLiteral("Sami & <b>Co</b>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ofType(QStringLiteral("rsvp_confirmed"), c.payload).guestName(), c.expected);
    }
}

// Every text of a row comes from its type and payload, as a row of the
// hosted inbox carries no title or sentence of its own.
TEST(TenantNotificationTextsTest, TitleBodyAndTagsByType)
{
    struct Case
    {
        const char *type;
        std::optional<QJsonObject> payload;
        const char *title;
        const char *body;
        const char *relationship; // empty: the title upper-cased
        const char *activity;
    };
    const QString request = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Case cases[] = {
        {"rsvp_confirmed", QJsonObject{{"member_name", "Ada Voss"}, {"event_title", "Spring Gala"}}, "RSVP Confirmed",
         "Ada Voss confirmed for Spring Gala.", "", "CONFIRMED"},
        {"rsvp_confirmed", QJsonObject{{"recipient_name", "Bo Lind"}, {"event_title", ""}}, "RSVP Confirmed",
         "Bo Lind confirmed for your event.", "", "CONFIRMED"},
        {"rsvp_declined", std::nullopt, "RSVP Declined", "A guest declined the invitation to your event.", "", "DECLINED"},
        {"event_checkin", QJsonObject{{"member_name", "Kenji Mori"}, {"event_title", "SS27 Runway Show"}},
         "Guest Checked In", "Kenji Mori checked in to SS27 Runway Show.", "", "CHECKED IN"},
        {"request_accepted", QJsonObject{{"member_name", "Noor Haddad"}, {"request_title", "Spring looks"}},
         "Request Accepted", "Noor Haddad accepted your request \u201CSpring looks\u201D.", "", ""},
        {"request_declined", QJsonObject{{"member_name", "Luca Ferri"}}, "Request Declined",
         "Luca Ferri declined your request.", "", ""},
        {"request_expired", QJsonObject{{"message", "A request expired."}}, "Request Expired", "A request expired.", "", ""},
        {"batch_completed", std::nullopt, "Batch Completed", "New notification.", "", ""},
        {"relationship_upgraded", QJsonObject{{"member_name", "Ada Brook"}}, "Relationship Upgraded",
         "Ada Brook accepted the Direct relationship upgrade.", "DIRECT", ""},
        {"connection_accepted", QJsonObject{{"member_name", "Ines Laurent"}}, "Connection Accepted",
         "Ines Laurent accepted your connection request.", "CONNECTED", ""},
        {"std_saved", QJsonObject{{"member_name", "Sami Okafor"}, {"event_title", "SS27 Runway Show"}}, "Date Saved",
         "Sami Okafor saved the date for SS27 Runway Show.", "", ""},
        {"std_dismissed", QJsonObject{{"recipient_name", "Mara Quinn"}}, "Date Dismissed",
         "Mara Quinn dismissed the date for your event.", "", ""},
        {"dispatch_acknowledged", QJsonObject{{"member_name", "Ana"}, {"dispatch_title", "Call sheet"}},
         "Dispatch Acknowledged", "Ana acknowledged \u201CCall sheet\u201D.", "", ""},
        {"dispatch_follow_up", QJsonObject{{"member_name", "Ana"}}, "Follow-Up Requested",
         "Ana requested a follow-up on \u201Ca dispatch\u201D.", "", ""},
        {"member_invite_claimed", QJsonObject{{"member_name", "Tomas Ek"}}, "Member Joined",
         "Tomas Ek is now an Orvo member in your directory.", "JOINED", ""},
        {"member_approved", std::nullopt, "Member Joined", "A guest is now an Orvo member in your directory.", "JOINED", ""},
        {"system_alert", QJsonObject{{"message", "Maintenance on Sunday & Monday."}}, "System",
         "Maintenance on Sunday & Monday.", "", ""},
        {"system_alert", QJsonObject{{"sample_request_id", "not-a-uuid"}}, "System", "New notification.", "", ""},
        // A Samples reply is told by its request, whatever else the row says.
        {"system_alert", QJsonObject{{"sample_request_id", request}, {"member_name", "Rhea"}, {"request_title", "SS27"}},
         "New Samples reply", "Rhea sent a message for \u201CSS27\u201D.", "NEW SAMPLES REPLY", "NEW SAMPLES REPLY"},
        {"system_alert", QJsonObject{{"sample_request_id", request}, {"member_name", ""}}, "New Samples reply",
         "A stylist replied to your Samples request.", "NEW SAMPLES REPLY", "NEW SAMPLES REPLY"},
        // A type of its own is read in words; an empty message stays empty.
        {"guest_wait_LISTED", QJsonObject{{"message", ""}}, "Guest Wait Listed", "", "", ""},
        {"guest_wait_listed", std::nullopt, "Guest Wait Listed", "New notification.", "", ""},
        // Names as typed, placeholders included.
        {"rsvp_confirmed", QJsonObject{{"member_name", "Sami & <b>{event}</b>"}, {"event_title", "Gala"}}, "RSVP Confirmed",
         "Sami & <b>{event}</b> confirmed for Gala.", "", "CONFIRMED"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " / " + c.body);
        const TenantNotification row = ofType(QString::fromLatin1(c.type), c.payload);
        const QString title = QString::fromUtf8(c.title);
        EXPECT_EQ(row.title(), title);
        EXPECT_EQ(row.body(), QString::fromUtf8(c.body));
        EXPECT_EQ(row.relationshipTag(), *c.relationship ? QString::fromUtf8(c.relationship) : title.toUpper());
        EXPECT_EQ(row.guestActivityTag(), *c.activity ? QString::fromUtf8(c.activity) : title.toUpper());
    }
}

TEST(TenantNotificationTextsTest, RelativeTimeByElapsedSeconds)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2024-03-20T12:00:00Z"), Qt::ISODate);
    struct Case
    {
        const char *name;
        qint64 secondsAgo;
        QString expected;
    };
    const Case cases[] = {
        {"under a minute", 59, QStringLiteral("Just now")},
        {"ahead of now", -300, QStringLiteral("Just now")},
        {"one minute", 60, QStringLiteral("1m ago")},
        {"fraction dropped", 119, QStringLiteral("1m ago")},
        {"59 minutes", 59 * 60 + 59, QStringLiteral("59m ago")},
        {"an hour", 60 * 60, QStringLiteral("1h ago")},
        {"last minute of a day", 1439 * 60, QStringLiteral("23h ago")},
        {"a day", 1440 * 60, QStringLiteral("1d ago")},
        {"last minute of a week", 10079 * 60, QStringLiteral("6d ago")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString then = now.addSecs(-c.secondsAgo).toString(Qt::ISODate);
        EXPECT_EQ(notificationRelativeTime(then, now), c.expected);
    }
    // A week or more: the day in the local calendar.
    const QDateTime old = now.addSecs(-10080 * 60);
    EXPECT_EQ(notificationRelativeTime(old.toString(Qt::ISODate), now),
              QLocale(QLocale::English, QLocale::UnitedStates).toString(old.toLocalTime().date(), QStringLiteral("MMM d")));
    EXPECT_EQ(notificationRelativeTime(QStringLiteral("2024-03-20T11:58:00.123456+00:00"), now), QStringLiteral("1m ago"))
        << "a fraction of a second is read";
    for (const char *unreadable : {"", "yesterday", "2024-13-01T00:00:00Z"})
        EXPECT_EQ(notificationRelativeTime(QString::fromLatin1(unreadable), now), QString()) << unreadable;
}

} // namespace
} // namespace orvo::test
