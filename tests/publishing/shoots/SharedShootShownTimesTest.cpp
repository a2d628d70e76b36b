// The shoot editor's date with the computer in one zone and the day's
// schedule in another: a shoot day is a calendar day no zone moves, on the
// night its own or the computer's clocks change too, even where midnight
// itself is skipped.
#include "SharedShootsFixture.h"

#include "design/document/DocumentKit.h"
#include "publishing/shoots/views/SharedShootEditor.h"
#include "support/ShownTimesTable.h"

#include <QDateEdit>
#include <QStringList>

namespace orvo::test {
namespace {

class SharedShootShownTimesTest : public SharedShootsTest
{
protected:
    // The dates the editor's fields show for planning a day scheduled on
    // `scheduledOn` in `zone`.
    QString planShown(const char *scheduledOn, const char *zone)
    {
        QJsonObject storedDay = localbackend::SharedShootsStandIn::newDay({}, "", scheduledOn, zone, "proposed");
        storedDay.insert("id", lowerUuidText(kShootsDay));
        data->shoots.clear();
        data->links.clear();
        data->addShoot(lowerUuidText(kShootsStory), shootJson(kShootsShoot, "Dunes", {storedDay}));
        bind();
        if (store->phase() != EditorialLoad::loaded)
            return QStringLiteral("not loaded");
        const SharedShootEditor editor(*store, QStringLiteral("Dunes"), QString(), {},
                                       SharedShootIntent{QStringLiteral("day_plan"), shoot(), day(), 7}, [] {});
        QStringList shown;
        for (const LORDateField *field : editor.findChildren<LORDateField *>()) {
            if (field->date())
                shown << field->picker()->date().toString(Qt::ISODate);
        }
        return shown.join(u' ');
    }
};

TEST_F(SharedShootShownTimesTest, TheEditorShowsTheDayAsWritten)
{
    const char *editor = shownOn<SharedShootEditor>();
    struct Case
    {
        const char *what;
        const char *machineZone;
        const char *scheduledOn;
        const char *zone;
    };
    const Case cases[] = {
        {"day in Paris, the computer a day ahead of UTC", "Pacific/Kiritimati", "2026-03-08", "Europe/Paris"},
        {"day in Paris, the computer a day behind UTC", "Pacific/Pago_Pago", "2026-03-08", "Europe/Paris"},
        {"New York's summer-time night, the computer there", "America/New_York", "2026-03-08", "America/New_York"},
        {"New York's fold night, the computer there", "America/New_York", "2026-11-01", "America/New_York"},
        {"the night Havana skips its midnight, the computer there", "America/Havana", "2026-03-08", "Europe/Paris"},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        runShownTimeRow({editor, each.what, each.machineZone,
                         [&] { return planShown(each.scheduledOn, each.zone); }, QString::fromLatin1(each.scheduledOn)});
    }
}

} // namespace
} // namespace orvo::test
