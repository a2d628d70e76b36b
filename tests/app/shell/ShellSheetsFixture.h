#pragma once

// The shell's sheets and module host over the stand-in: a signed-in shell of
// the sample workspace in a window, and a shoot day of its calendar.
#include "app/root/RootTestSupport.h"
#include "app/shell/TovelShellView.h"
#include "design/sheet/SheetHost.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesState.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryState.h"
#include "discovery/DiscoveryState.h"
#include "outcomes/OutcomesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>

#include "app/shell/ShellTestSupport.h"
#include "appstate/AppStateTestAccess.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/shoots/SharedShootsStandIn.h"
#include "support/CalendarLines.h"

#include <gtest/gtest.h>

namespace orvo::test {

// The sample workspace's shoots on the stand-in: one shoot of the entry's day.
inline void publishShootDay(localbackend::LocalBackend &backend, const WorkCalendarEntry &entry)
{
    auto shoots = std::make_shared<localbackend::SharedShootsStandIn>(kSampleTenant);
    QJsonObject day = localbackend::SharedShootsStandIn::newDay({}, QStringLiteral("Dawn"), *entry.row.productionDay,
                                                               QStringLiteral("Europe/Paris"),
                                                               QStringLiteral("confirmed"));
    day.insert(QStringLiteral("id"), entry.row.id.toString(QUuid::WithoutBraces).toLower());
    shoots->addShoot(QUuid::createUuid().toString(QUuid::WithoutBraces),
                     {{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                      {QStringLiteral("title"), QStringLiteral("Dunes & Salt")},
                      {QStringLiteral("organiser"), QStringLiteral("internal")},
                      {QStringLiteral("note"), QString()},
                      {QStringLiteral("expected_material"), QString()},
                      {QStringLiteral("revision"), 1},
                      {QStringLiteral("days"), QJsonArray{day}}});
    localbackend::SharedShootsStandIn::install(backend, shoots);
    backend.service<localbackend::RestService>()->setWorkspaceResolver(
        [](const QJsonObject &) { return std::optional<QUuid>(kSampleTenant); });
}

// The title the shoot-day sheet shows; empty while it shows none.
inline QString shownShootDay(SheetHost &sheet)
{
    auto *title = sheet.dialog() ? sheet.dialog()->findChild<QLabel *>(QStringLiteral("shootDayTitle")) : nullptr;
    return title ? title->text() : QString();
}

inline constexpr char kShootDayTitle[] = "Dunes & Salt \u00b7 Dawn";

class ShellSheetsTest : public ShellViewTest
{
protected:
    // A shell of the signed-in sample workspace inside the window, shown.
    TovelShellView *signedInShell(AppState &s, QWidget &window)
    {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        signIn(s.auth());
        AppStateTestAccess::setWorkspaceUserId(s, s.auth().currentSession()->user.id);
        auto *shell = new TovelShellView(s, sampleContext(), std::nullopt, &window);
        window.show();
        return shell;
    }
    // The shell over a shoot day of the sample workspace the stand-in holds.
    TovelShellView *shellWithShootDay(AppState &s, QWidget &window, const WorkCalendarEntry &entry)
    {
        TovelShellView *shell = signedInShell(s, window);
        publishShootDay(standIn.backend(), entry);
        return shell;
    }
    // Waits until the sheet shows the day read from the stand-in.
    static bool showsTheShootDay(SheetHost &sheet)
    {
        return waitUntil([&] { return shownShootDay(sheet) == QString::fromUtf8(kShootDayTitle); }, kStandInFinishes);
    }
    // A shoot day of the work calendar.
    static WorkCalendarEntry shootEntry()
    {
        return calendarLine(QStringLiteral("shoot"), QUuid::createUuid(), QStringLiteral("2025-03-01"));
    }
};

} // namespace orvo::test
