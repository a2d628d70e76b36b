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

TEST(TenantNotificationTextsTest, LabelsByType)
{
    struct Case
    {
        const char *type;
        const char *relationship;
        const char *activity;
    };
    const Case cases[] = {
        {"connection_accepted", "CONNECTED", "CONNECTION_ACCEPTED"},
        {"relationship_upgraded", "DIRECT", "RELATIONSHIP_UPGRADED"},
        {"member_invite_claimed", "JOINED", "MEMBER_INVITE_CLAIMED"},
        {"member_approved", "JOINED", "MEMBER_APPROVED"},
        {"rsvp_confirmed", "RSVP_CONFIRMED", "CONFIRMED"},
        {"rsvp_declined", "RSVP_DECLINED", "DECLINED"},
        {"event_checkin", "EVENT_CHECKIN", "CHECKED IN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const TenantNotification row = ofType(QString::fromLatin1(c.type));
        EXPECT_EQ(row.relationshipLabel(), QLatin1String(c.relationship));
        EXPECT_EQ(row.guestActivityLabel(), QLatin1String(c.activity));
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
