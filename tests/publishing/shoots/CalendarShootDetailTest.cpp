// The work calendar's shoot-day sheet over the stand-in: what each read
// shows, the read it sends, its rhythm, a new day or the same one, and the
// late answers that may change nothing; the schedule block of one day.
#include "SharedShootsFixture.h"

#include "design/controls/EditorialCreationSheet.h"
#include "design/controls/EditorialFormHeader.h"
#include "publishing/records/SharedShootLabels.h"
#include "publishing/shoots/CalendarShootDay.h"
#include "publishing/shoots/views/CalendarShootDetail.h"
#include "publishing/shoots/views/ShootDaySchedule.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

constexpr char kShootDays[] = "orvo_tovel_list_calendar_shoot_days";
constexpr char kOpening[] = "Opening Shoot day\u2026";

class CalendarShootDetailTest : public SharedShootsTest
{
protected:
    CalendarShootRequest request(const QUuid &id = kShootsDay) const
    {
        return {id, QStringLiteral("2027-03-14"), tenant(), actor};
    }
    std::unique_ptr<CalendarShootDetail> open(const CalendarShootRequest &target)
    {
        auto detail = std::make_unique<CalendarShootDetail>(target, client, [this] { ++closes; });
        detail->setRereadInterval(std::chrono::milliseconds(40));
        detail->show();
        return detail;
    }
    // The next read's outcome on screen.
    static void settle(CalendarShootDetail &detail)
    {
        QSignalSpy settled(&detail, &CalendarShootDetail::readSettled);
        ASSERT_TRUE(settled.wait(int(kStandInFinishes.count())));
    }
    // What the fields show: the title, the message or the opening line.
    static QString shown(const CalendarShootDetail &detail)
    {
        for (const char *name : {"shootDayTitle", "shootDayMessage", "shootDayOpening"}) {
            if (auto *label = detail.findChild<QLabel *>(QString::fromLatin1(name)))
                return label->text();
        }
        return {};
    }
    qsizetype reads() const { return calls(kShootDays); }
    // The procedure answers this body once.
    void answerOnce(const QJsonArray &rows)
    {
        standIn.addFault(rpc(kShootDays), localbackend::Fault::respond(localbackend::HttpResponse::json(200, rows)));
    }
    QJsonObject row(const QUuid &id, const QUuid &dayId) const
    {
        QJsonObject day = data->shoots.first().value("days").toArray().first().toObject();
        day.insert("id", lowerUuidText(dayId));
        return {{"id", lowerUuidText(id)}, {"title", "Dunes"}, {"production_day", "2027-03-14"}, {"day_detail", day}};
    }
    int closes = 0;
};

// The frame, the first read's parameters, the day, and both close controls.
TEST_F(CalendarShootDetailTest, ShowsTheDayInItsFrameWithTwoWaysToClose)
{
    const std::unique_ptr<CalendarShootDetail> detail = open(request());
    EXPECT_EQ(shown(*detail), QString::fromUtf8(kOpening)) << "until the first read ends";
    settle(*detail);
    EXPECT_EQ(shown(*detail), QStringLiteral("Dunes"));
    auto *schedule = detail->findChild<ShootDaySchedule *>();
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->day().id, kShootsDay);
    EXPECT_TRUE(schedule->texts().contains(shootDayScheduleLabel(schedule->day())))
        << schedule->texts().join(u'|').toStdString();

    const QJsonObject sent = standIn.callsOf(QString::fromLatin1(kShootDays)).first();
    EXPECT_EQ(sent, (QJsonObject{{"p_tenant", uuidText(tenant())},
                                 {"p_actor", uuidText(actor)},
                                 {"p_week", "2027-03-14"},
                                 {"p_record", uuidText(kShootsDay)}}))
        << "the workspace, the day as the week and its id as the record; no cursor";

    EditorialFormHeader *header = detail->frame()->header();
    EXPECT_EQ(header->contextLabel()->text(), QStringLiteral("WORK CALENDAR"));
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("SHOOT DAY"));
    EXPECT_EQ(detail->frame()->width(), 520);
    header->closeButton()->click();
    detail->findChild<QAbstractButton *>(QStringLiteral("closeShootDay"))->click();
    EXPECT_EQ(closes, 2);
}

struct ReadCase
{
    const char *name;
    // How the sheet is opened: the fixture's day, or one the workspace lacks.
    bool ownDay;
    // Before each read: none answers as the stand-in does, else a fault.
    QList<std::function<void()>> before;
    QStringList shown; // after each read
};

// Every read moves the sheet by its own outcome, and a day that comes back
// is shown again.
TEST_F(CalendarShootDetailTest, EachReadShowsItsOwnOutcome)
{
    const QString failed = QString::fromLatin1(CalendarShootDetail::kFailedText);
    const QString gone = QString::fromLatin1(CalendarShootDetail::kUnavailableText);
    const auto asIs = [] {};
    const auto serverError = [this] { standIn.addFault(rpc(kShootDays), localbackend::Fault::status(500)); };
    const auto refused = [this] { refuseOnce(kShootDays, "42501"); };
    const auto otherDayOfTheRow = [this] { answerOnce({row(kShootsDay, QUuid::createUuid())}); };
    const auto theFixturesDay = [this] { answerOnce({row(kShootsDay, kShootsDay)}); };
    const QList<ReadCase> cases{
        {"a failed first read, then the day", true, {serverError, asIs}, {failed, "Dunes"}},
        {"the day, then a failed read", true, {asIs, serverError}, {"Dunes", failed}},
        {"a refusal, then the day", true, {refused, asIs}, {failed, "Dunes"}},
        {"a row whose day is another", true, {otherDayOfTheRow, asIs}, {gone, "Dunes"}},
        {"an answer of other days only", false, {theFixturesDay, asIs}, {gone, gone}},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.clearFaults();
        c.before.first()();
        const std::unique_ptr<CalendarShootDetail> detail = open(request(c.ownDay ? kShootsDay : QUuid::createUuid()));
        for (qsizetype step = 0; step < c.shown.size(); ++step) {
            if (step > 0)
                c.before.at(step)();
            settle(*detail);
            EXPECT_EQ(shown(*detail), c.shown.at(step)) << "read " << step + 1;
            EXPECT_EQ(detail->findChild<ShootDaySchedule *>() != nullptr, c.shown.at(step) == QLatin1String("Dunes"))
                << "the schedule shows only with the day";
        }
    }
}

// The stand-in takes the actor from the session: a day opened for another
// operator fails.
TEST_F(CalendarShootDetailTest, AnotherOperatorsDayFails)
{
    CalendarShootRequest other = request();
    other.actor = QUuid::createUuid();
    const std::unique_ptr<CalendarShootDetail> detail = open(other);
    settle(*detail);
    EXPECT_EQ(shown(*detail), QString::fromLatin1(CalendarShootDetail::kFailedText));
}

// The same day keeps what it shows and its rhythm; another day starts over,
// and the answer still due for the first changes nothing.
TEST_F(CalendarShootDetailTest, AnotherDayStartsOverAndTheOldAnswerIsDropped)
{
    const std::unique_ptr<CalendarShootDetail> detail = open(request());
    detail->setRereadInterval(std::chrono::hours(1));
    settle(*detail);
    const qsizetype before = reads();
    CalendarShootRequest sameDay = request();
    sameDay.date = QStringLiteral("2027-03-15");
    detail->setTarget(sameDay);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(*detail), QStringLiteral("Dunes"));
    EXPECT_EQ(reads(), before) << "the same day reads on its own rhythm";
    EXPECT_EQ(detail->target().date, QStringLiteral("2027-03-15"));

    standIn.suspendNext(QString::fromLatin1(kShootDays));
    const QUuid missing = QUuid::createUuid();
    detail->setTarget(request(missing));
    EXPECT_EQ(shown(*detail), QString::fromUtf8(kOpening)) << "another day opens anew";
    ASSERT_TRUE(standIn.waitForSuspended());
    detail->setTarget(request(kShootsDay)); // and back again before the answer
    settle(*detail);
    EXPECT_EQ(shown(*detail), QStringLiteral("Dunes"));
    QSignalSpy settled(detail.get(), &CalendarShootDetail::readSettled);
    const quint64 left = standIn.suspendedRequests().first().id;
    standIn.releaseSuspended();
    ASSERT_TRUE(standIn.waitForAnswered(left));
    // The next read of its rhythm comes back after the answer left behind.
    detail->setRereadInterval(std::chrono::milliseconds(40));
    settle(*detail);
    EXPECT_EQ(settled.count(), 1) << "the answer for the day left behind is dropped";
    EXPECT_EQ(shown(*detail), QStringLiteral("Dunes"));
}

// A sheet hidden behind the session gate reads nothing until it is shown
// again, and then reads at once; it is made hidden, as the shell makes it.
TEST_F(CalendarShootDetailTest, AHiddenSheetReadsOnceShownAgain)
{
    // Another sheet of the same rhythm, shown and read twice: a read the
    // hidden one would make meanwhile has reached the stand-in by then. Its
    // own two are not the hidden sheet's.
    qsizetype others = 0;
    const auto anotherReadsTwice = [&] {
        const std::unique_ptr<CalendarShootDetail> other = open(request());
        settle(*other);
        settle(*other);
        others += 2;
    };
    const auto ownReads = [&] { return reads() - others; };
    CalendarShootDetail detail(request(), client, [] {});
    detail.setRereadInterval(std::chrono::milliseconds(40));
    anotherReadsTwice();
    EXPECT_EQ(ownReads(), 0) << "nothing is read before the sheet is shown";
    detail.show();
    settle(detail);
    EXPECT_EQ(shown(detail), QStringLiteral("Dunes"));
    detail.hide();
    anotherReadsTwice();
    const qsizetype hidden = ownReads();
    EXPECT_LE(hidden, 2) << "at most the read already under way when it hid";
    anotherReadsTwice();
    EXPECT_EQ(ownReads(), hidden);
    detail.show();
    settle(detail);
    EXPECT_EQ(ownReads(), hidden + 1);
    EXPECT_EQ(shown(detail), QStringLiteral("Dunes"));
}

// A sheet closed while its read is under way: the answer changes nothing.
TEST_F(CalendarShootDetailTest, AReadEndingAfterTheSheetClosedChangesNothing)
{
    standIn.suspendNext(QString::fromLatin1(kShootDays));
    auto detail = open(request());
    ASSERT_TRUE(standIn.waitForSuspended());
    detail.reset();
    standIn.releaseSuspended();
    EXPECT_TRUE(waitUntil([&] { return reads() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 0);
}

struct ScheduleCase
{
    const char *name;
    std::function<void(SharedShootDay &)> shape;
    std::function<QStringList(const SharedShootDay &)> texts;
};

// What the schedule block shows for each state of a day.
TEST(ShootDayScheduleTest, ShowsTheDayByItsState)
{
    const auto planned = [] {
        SharedShootDay day;
        day.id = QUuid::createUuid();
        day.state = QStringLiteral("planned");
        day.planState = QStringLiteral("proposed");
        day.scheduleSource = QStringLiteral("planning");
        day.scheduledOn = QStringLiteral("2027-03-14");
        return day;
    };
    const QList<ScheduleCase> cases{
        {"planned", [](SharedShootDay &) {}, [](const SharedShootDay &d) { return QStringList{shootDayScheduleLabel(d)}; }},
        {"planned with zone and place",
         [](SharedShootDay &d) {
             d.scheduleTimezone = QStringLiteral("America/New_York");
             d.location = QStringLiteral("Pier 17 & the boardwalk");
         },
         [](const SharedShootDay &d) {
             return QStringList{shootDayScheduleLabel(d), QStringLiteral("America/New York"),
                                QStringLiteral("Pier 17 & the boardwalk")};
         }},
        {"completed",
         [](SharedShootDay &d) {
             d.state = QStringLiteral("completed");
             d.occurredOn = QStringLiteral("2026-11-20");
             d.occurrenceSource = QStringLiteral("Photographer's report");
         },
         [](const SharedShootDay &) {
             return QStringList{QStringLiteral("Shoot completed"),
                                shootDisplayDate(QStringLiteral("2026-11-20")) + QStringLiteral(" \u00b7 Photographer's report")};
         }},
        {"completed without its date",
         [](SharedShootDay &d) {
             d.state = QStringLiteral("completed");
             d.occurrenceSource = QStringLiteral("Producer");
         },
         [](const SharedShootDay &) {
             return QStringList{QStringLiteral("Shoot completed"), QStringLiteral("Actual date not recorded \u00b7 Producer")};
         }},
        {"cancelled", [](SharedShootDay &d) { d.state = QStringLiteral("cancelled"); },
         [](const SharedShootDay &) { return QStringList{QStringLiteral("Cancelled")}; }},
        {"following its call sheet",
         [](SharedShootDay &d) {
             d.sheetDesignated = true;
             d.scheduleSource = QStringLiteral("call_sheet");
             d.sheetTitle = QStringLiteral("Dunes A");
         },
         [](const SharedShootDay &d) {
             return QStringList{shootDayScheduleLabel(d), QStringLiteral("Dunes A"),
                                QStringLiteral("Date and operational details follow this Call Sheet. Edit them in Call Sheets.")};
         }},
        {"linked to an untitled sheet it does not follow",
         [](SharedShootDay &d) { d.sheetDesignated = true; },
         [](const SharedShootDay &d) { return QStringList{shootDayScheduleLabel(d), QStringLiteral("Linked Call Sheet")}; }},
    };
    for (const ScheduleCase &c : cases) {
        SCOPED_TRACE(c.name);
        SharedShootDay day = planned();
        c.shape(day);
        ShootDaySchedule schedule(day);
        EXPECT_EQ(schedule.texts(), c.texts(day));
    }
    // A heading goes first; another day rebuilds the block in place.
    ShootDaySchedule headed(planned(), QStringLiteral("DAY 2"));
    EXPECT_EQ(headed.texts().first(), QStringLiteral("DAY 2"));
    SharedShootDay cancelled = planned();
    cancelled.state = QStringLiteral("cancelled");
    headed.setDay(cancelled);
    EXPECT_EQ(headed.texts(), (QStringList{QStringLiteral("DAY 2"), QStringLiteral("Cancelled")}));
}

} // namespace
} // namespace orvo::test
