// The demo's Overview: the starter layout for every operator (served by the
// stand-in until they save their own), whose desk shows the demo's recent
// call sheets and letters, and the count of the Directory's
// contacts linked to a member. The Overview's other reads (events, check-in
// totals, the directory list, the contact counts, call sheets and letters)
// are the other areas' demo answers. The demo operator's focused card holds
// two lead actions, a mention and a call later today (times from the start of
// the stand-in); other operators have nothing on it.
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/overview/OverviewStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QDateTime>
#include <QJsonArray>

namespace orvo::localbackend::demo {

namespace {

std::weak_ptr<OverviewStandIn> &installedOverview()
{
    static std::weak_ptr<OverviewStandIn> installed;
    return installed;
}

QJsonObject demoFocusedItems()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString today = now.date().toString(Qt::ISODate);
    const QString later = now.date().addDays(3).toString(Qt::ISODate);
    const auto instant = [](const QDateTime &at) { return at.toString(Qt::ISODate); };
    const QJsonArray actions{
        QJsonObject{{"id", "3c1f4a52-7d0e-4f8b-9a61-2b5c8e0d1a01"}, {"kind", "brand"}, {"title", "Salt & Cedar"},
                    {"detail", "Confirm the spring lookbook loan"}, {"due_day", today}},
        QJsonObject{{"id", "3c1f4a52-7d0e-4f8b-9a61-2b5c8e0d1a02"}, {"kind", "talent"}, {"title", "Ines Moreau"},
                    {"detail", "Send the cover shoot options"}, {"due_day", later}},
    };
    const QJsonArray mentions{
        QJsonObject{{"id", "3c1f4a52-7d0e-4f8b-9a61-2b5c8e0d1a03"}, {"kind", "mention"}, {"title", "Spring issue"},
                    {"detail", "Can you check the running order before Friday?"},
                    {"message_id", "3c1f4a52-7d0e-4f8b-9a61-2b5c8e0d1a04"}, {"author_name", "Vozi Arden"}},
    };
    const QJsonArray calls{
        // The call of the demo's live call sheet, which opening it shows.
        QJsonObject{{"id", procedure_kit::lowerUuid(demo_directory_detail::stableId(QStringLiteral("call-sheet-live")))},
                    {"kind", "call"}, {"title", "Studio call"},
                    {"detail", "Harbour Studio"}, {"moment", instant(now.addSecs(40 * 60))}, {"zone", "Europe/London"}},
    };
    return QJsonObject{{"actions", actions}, {"mentions", mentions}, {"calls", calls}, {"deadlines", QJsonArray{}}};
}

} // namespace

std::shared_ptr<OverviewStandIn> demoOverviewStandIn()
{
    return installedOverview().lock();
}

void installOverview(LocalBackend &backend, const std::shared_ptr<DirectoryStandIn> &directory)
{
    auto overview = std::make_shared<OverviewStandIn>();
    overview->workspace = tenantId();
    overview->starterCards = {QStringLiteral("recent_call_sheets"), QStringLiteral("recent_lors")};
    overview->demoFocusedEmail = QString::fromLatin1(kEmail);
    overview->demoFocused = demoFocusedItems();
    installedOverview() = overview;
    const bool kept = procedure_kit::hasKeptArea(*backend.service<RestService>(), QString::fromLatin1(OverviewStandIn::kKeptAreaName));
    OverviewStandIn::install(backend, overview);
    if (kept || !directory)
        return;
    int linked = 0;
    for (const QJsonObject &contact : directory->legacy) {
        if (contact.value(QStringLiteral("orvo_member_id")).isString())
            ++linked;
    }
    overview->linkedContacts = linked;
}

} // namespace orvo::localbackend::demo
