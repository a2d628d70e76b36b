#include "events/records/EventRow.h"
#include "events/views/overview/EventOverviewTexts.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

namespace ot = overview_texts;

EventRow overviewEvent()
{
    EventRow event;
    event.id = QUuid::createUuid();
    event.title = QStringLiteral("Spring Supper");
    return event;
}

TEST(OverviewTexts, DetailsCardValues)
{
    EventRow event = overviewEvent();
    const std::pair<std::optional<QString>, QString> types[] = {
        {std::nullopt, "Reception"}, {"screening", "Screening"}, {"dinner", "Dinner"}, {"OTHER", "Other"}};
    for (const auto &[type, shown] : types) {
        event.eventType = type;
        EXPECT_EQ(ot::typeText(event), shown);
    }
    const std::pair<std::optional<qint64>, QString> capacities[] = {
        {std::nullopt, "UNLIMITED"}, {0, "UNLIMITED"}, {-3, "UNLIMITED"}, {1, "1"}, {250, "250"}};
    for (const auto &[capacity, shown] : capacities) {
        event.seatedCapacity = capacity;
        EXPECT_EQ(ot::capacityText(event), shown);
    }

    struct Flags
    {
        std::optional<QString> note;
        std::optional<bool> noteEnabled;
        bool shows;
        bool hidden;
    };
    const Flags notes[] = {{std::nullopt, true, false, false},
                           {QString(), true, false, false},
                           {QStringLiteral("  "), std::nullopt, true, false},
                           {QStringLiteral("Black tie"), false, true, true}};
    for (const Flags &f : notes) {
        event.descriptionShort = f.note;
        event.personalNoteEnabled = f.noteEnabled;
        EXPECT_EQ(ot::showsPersonalNote(event), f.shows);
        EXPECT_EQ(ot::personalNoteHidden(event), f.hidden);
    }
    // The about text is hidden unless switched on; a missing flag hides it.
    event.aboutThisEvent = QStringLiteral("Three courses.");
    for (const auto &[enabled, hidden] :
         {std::pair<std::optional<bool>, bool>{std::nullopt, true}, {false, true}, {true, false}}) {
        event.aboutThisEventEnabled = enabled;
        EXPECT_EQ(ot::aboutHidden(event), hidden);
    }
}

TEST(OverviewTexts, RsvpCardValues)
{
    EventRow event = overviewEvent();
    struct Companions
    {
        std::optional<bool> enabled;
        std::optional<QString> mode;
        std::optional<qint64> max;
        std::optional<qint64> vip;
        QString shown;
    };
    const Companions companions[] = {
        {std::nullopt, QStringLiteral("global"), 2, 3, "Off"},
        {false, QStringLiteral("vip_only"), 2, 3, "Off"},
        {true, std::nullopt, 2, std::nullopt, "On, up to 2"},
        {true, QStringLiteral("global"), std::nullopt, 1, "On, up to 0"},
        {true, QStringLiteral("vip_only"), 2, 3, "VIP only, up to 3"},
        {true, QStringLiteral("hybrid"), 2, std::nullopt, "Up to 2 · VIP up to 0"},
        {true, QStringLiteral("Hybrid"), 4, 5, "On, up to 4"},
    };
    for (const Companions &c : companions) {
        event.companionsEnabled = c.enabled;
        event.companionsMode = c.mode;
        event.companionsMax = c.max;
        event.companionsMaxVip = c.vip;
        EXPECT_EQ(ot::companionsSummary(event), c.shown);
    }
    const std::pair<std::optional<QString>, QString> reminders[] = {{std::nullopt, "Off"},
                                                                    {"none", "Off"},
                                                                    {"t_minus_24h", "24 hours before"},
                                                                    {"t_minus_6h", "6 hours before"},
                                                                    {"t_minus_12h", "Unavailable"}};
    for (const auto &[mode, shown] : reminders) {
        event.reminderMode = mode;
        EXPECT_EQ(ot::reminderSummary(event), shown);
    }
    EXPECT_EQ(ot::collectedText(std::nullopt), QStringLiteral("Not requested"));
    EXPECT_EQ(ot::collectedText(true), QStringLiteral("Collected with the RSVP"));
    event.closeRsvpAtCapacity = true;
    EXPECT_EQ(ot::atCapacityText(event), QStringLiteral("Close RSVP"));
    event.closeRsvpAtCapacity.reset();
    EXPECT_EQ(ot::atCapacityText(event), QStringLiteral("Keep RSVP open"));
}

TEST(OverviewTexts, DeadlinesReadInTheEventsZone)
{
    const QTimeZone computer("Asia/Tokyo");
    const QString paris = ot::formattedDeadline(QStringLiteral("2025-03-05T19:00:00Z"), QStringLiteral("Europe/Paris"),
                                                computer);
    const QString fraction = ot::formattedDeadline(QStringLiteral("2025-03-05T19:00:00.250Z"),
                                                   QStringLiteral("Europe/Paris"), computer);
    const QString unknownZone =
        ot::formattedDeadline(QStringLiteral("2025-03-05T19:00:00Z"), QStringLiteral("Mars/Olympus"), computer);
    const QString noZone = ot::formattedDeadline(QStringLiteral("2025-03-05T19:00:00Z"), std::nullopt, computer);
    const QLocale locale;
    QString hhmm = locale.timeFormat(QLocale::ShortFormat);
    hhmm.remove(QStringLiteral(":ss")).remove(QStringLiteral(".ss"));
    EXPECT_TRUE(paris.contains(locale.toString(QTime(20, 0), hhmm))) << paris.toStdString();
    EXPECT_FALSE(paris.contains(QStringLiteral("20:00:00")));
    EXPECT_EQ(paris, fraction);
    // Tokyo is nine hours ahead: the next morning.
    EXPECT_TRUE(unknownZone.contains(locale.toString(QTime(4, 0), hhmm))) << unknownZone.toStdString();
    EXPECT_EQ(unknownZone, noZone);
    for (const std::optional<QString> &unreadable :
         {std::optional<QString>(), std::optional<QString>(QString()), std::optional<QString>("2025-03-05"),
          std::optional<QString>("next friday")})
        EXPECT_EQ(ot::formattedDeadline(unreadable, QStringLiteral("Europe/Paris"), computer), QStringLiteral("—"));
}

TEST(OverviewTexts, HeroMediaPresenceAndKind)
{
    EventRow event = overviewEvent();
    EXPECT_FALSE(ot::hasHeroMedia(event));
    event.invitationMediaPath = QStringLiteral("  \n");
    event.heroImagePath = QString();
    EXPECT_FALSE(ot::hasHeroMedia(event));
    event.invitationMediaUrl = QStringLiteral("https://cdn.example.test/hero.jpg");
    EXPECT_TRUE(ot::hasHeroMedia(event));
    const std::pair<std::optional<QString>, bool> kinds[] = {
        {std::nullopt, false}, {"image/jpeg", false}, {"video/mp4", true}, {"VIDEO", true}};
    for (const auto &[kind, video] : kinds) {
        event.invitationMediaKind = kind;
        EXPECT_EQ(ot::heroIsVideo(event), video);
    }
}

TEST(OverviewTexts, ColumnsFollowTheOfferedWidth)
{
    const std::tuple<int, bool, int> cases[] = {{999, false, 440}, {400, false, 400}, {1000, true, 360},
                                                {1100, true, 396}, {1500, true, 440}};
    for (const auto &[width, two, media] : cases) {
        EXPECT_EQ(ot::twoColumns(width), two) << width;
        EXPECT_EQ(ot::mediaColumnWidth(width), media) << width;
    }
}

} // namespace
} // namespace orvo
