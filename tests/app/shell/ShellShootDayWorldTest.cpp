// The shell's shoot-day sheet with the world's text in the fields it shows
// (the shoot's title, the day's label, its place) and its days read with the
// computer in one zone and the day in another: a day is a day, the same in
// any zone, on the night a zone skips its midnight and in an autumn fold.
#include "app/shell/ShellSheetsFixture.h"

#include "app/shell/SessionSheet.h"
#include "app/shell/ShellHolders.h"
#include "editorial/EditorialService.h"
#include "publishing/shoots/views/CalendarShootDetail.h"
#include "support/HostileTextTable.h"
#include "support/ShownTimesTable.h"

#include <QDialog>
#include <QLayout>
#include <QSignalSpy>

#include <vector>

namespace orvo::test {
namespace {

// One shoot of the sample workspace on the stand-in, its day `entry`'s,
// with the day's fields over the stand-in's own.
void publishDay(localbackend::LocalBackend &backend, const WorkCalendarEntry &entry, const QString &title,
                const QString &label, const QString &zone, const QJsonObject &fields = {})
{
    auto shoots = std::make_shared<localbackend::SharedShootsStandIn>(kSampleTenant);
    QJsonObject day = localbackend::SharedShootsStandIn::newDay({}, label, *entry.row.productionDay, zone,
                                                               QStringLiteral("confirmed"));
    day.insert(QStringLiteral("id"), entry.row.id.toString(QUuid::WithoutBraces).toLower());
    for (auto it = fields.begin(); it != fields.end(); ++it)
        day.insert(it.key(), it.value());
    shoots->addShoot(QUuid::createUuid().toString(QUuid::WithoutBraces),
                     {{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("organiser"), QStringLiteral("internal")},
                      {QStringLiteral("note"), QString()},
                      {QStringLiteral("expected_material"), QString()},
                      {QStringLiteral("revision"), 1},
                      {QStringLiteral("days"), QJsonArray{day}}});
    localbackend::SharedShootsStandIn::install(backend, shoots);
    backend.service<localbackend::RestService>()->setWorkspaceResolver(
        [](const QJsonObject &) { return std::optional<QUuid>(kSampleTenant); });
}

class ShellShootDayWorldTest : public ShellSheetsTest
{
protected:
    // The sheet the shell opens for a day of `day`, published with
    // `fields`; what its line named `line` shows once the day is read.
    QString shownLine(const char *day, const char *zone, const QJsonObject &fields, const char *line)
    {
        AppState &s = readyState();
        QWidget window;
        const WorkCalendarEntry entry = shootEntry(day);
        TovelShellView *shell = signedInShell(s, window);
        publishDay(standIn.backend(), entry, QStringLiteral("Dunes"), QStringLiteral("Dawn"),
                   QString::fromLatin1(zone), fields);
        if (await(shell->openCalendarRecord(*s.calendarRoute(), entry)) != std::nullopt)
            return QStringLiteral("(the sheet did not open)");
        SheetHost &sheet = shell->shootSheet().host();
        if (!waitUntil([&] { return shownShootDay(sheet) == QStringLiteral("Dunes \u00b7 Dawn"); }, kStandInFinishes))
            return QStringLiteral("(the day was not read)");
        auto *shown = sheet.dialog()->findChild<QLabel *>(QString::fromLatin1(line));
        const QString text = shown ? shown->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(line));
        shell->shootSheet().dialog()->findChild<QAbstractButton *>(QStringLiteral("closeShootDay"))->click();
        s.setSessionGate(TovelSessionGate::recovering);
        return text;
    }
    static WorkCalendarEntry shootEntry(const char *day)
    {
        return calendarLine(QStringLiteral("shoot"), QUuid::createUuid(), QString::fromLatin1(day));
    }
};

TEST_F(ShellShootDayWorldTest, TheSheetsDaysAreTheDaysStored)
{
    const char *sheet = shownOn<ShootDayHolder>();
    const QJsonObject completed{{QStringLiteral("state"), QStringLiteral("completed")},
                                {QStringLiteral("occurred_on"), QStringLiteral("2027-03-14")},
                                {QStringLiteral("occurrence_source"), QStringLiteral("Call Sheet")}};
    const std::vector<ShownTimeRow> rows{
        {sheet, "day in Paris, the computer a day ahead of UTC", "Pacific/Kiritimati",
         [&] { return shownLine("2027-03-14", "Europe/Paris", {}, "shootDayStatus"); }, QStringLiteral("14 Mar 2027")},
        {sheet, "day in Paris, the computer behind UTC", "America/Los_Angeles",
         [&] { return shownLine("2027-03-14", "Europe/Paris", {}, "shootDayStatus"); }, QStringLiteral("14 Mar 2027")},
        {sheet, "day Havana skips its midnight", "America/Havana",
         [&] { return shownLine("2027-03-14", "America/Havana", {}, "shootDayStatus"); }, QStringLiteral("14 Mar 2027")},
        {sheet, "day of the autumn fold", "Europe/Paris",
         [&] { return shownLine("2027-10-31", "Europe/Paris", {}, "shootDayStatus"); }, QStringLiteral("31 Oct 2027")},
        {sheet, "completed on the night Havana skips midnight", "America/Los_Angeles",
         [&] { return shownLine("2027-03-14", "America/Havana", completed, "shootDayCompletion"); },
         QStringLiteral("14 Mar 2027 \u00b7 Call Sheet")},
    };
    for (const ShownTimeRow &row : rows)
        runShownTimeRow(row);
}

// The sheet's content as the shell holds it, a day with the set's texts read
// from the stand-in, at the sheet's width in the smallest window's height
// and the default's.
TEST_F(ShellShootDayWorldTest, TheSheetHoldsTheWorldsText)
{
    AppState &s = readyState();
    QWidget shellWindow;
    signedInShell(s, shellWindow);
    const HostileTextRow row = hostileRow(
        "ShootDaySheet", QSize(520, 520), QSize(520, 720), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            HostileFields fields(set);
            const WorkCalendarEntry entry = shootEntry("2027-03-14");
            const QString title = fields.next();
            const QString label = fields.next();
            publishDay(standIn.backend(), entry, title, label, QStringLiteral("America/Argentina/Buenos_Aires"),
                       {{QStringLiteral("location"), fields.next()}});
            auto *holder = hostileFill(window, new ShootDayHolder(&window));
            auto *detail = new CalendarShootDetail(
                CalendarShootRequest{entry.row.id, *entry.row.productionDay, s.calendarRoute()->tenant,
                                     s.calendarRoute()->actor},
                std::make_shared<EditorialService>(s.tenant().supabase()), [] {}, holder);
            holder->layout()->addWidget(detail);
            window.show();
            QSignalSpy settled(detail, &CalendarShootDetail::readSettled);
            if (!settled.wait(int(kStandInFinishes.count())) || !detail->detail())
                return nullptr;
            return holder;
        });
    runHostileTextRow(row, hostileScreenshotDir());
    s.setSessionGate(TovelSessionGate::recovering);
}

} // namespace
} // namespace orvo::test
