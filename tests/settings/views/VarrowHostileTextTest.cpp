// The paired devices page with the world's text in the devices' names and
// platforms: it keeps to its pane, cuts a name or a platform with "…" and
// keeps Arabic joined, starts right-to-left text at the leading edge and
// keeps each device's controls (rename, revoke, remove) in view.
#include "settings/SettingsStateTestSupport.h"

#include "localbackend/rest/RestService.h"
#include "settings/views/VarrowRenameSheet.h"
#include "settings/views/VarrowView.h"
#include "support/Await.h"
#include "support/HostileTextTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

namespace orvo::test {
namespace {

class VarrowHostileTextTest : public SettingsStateTest
{
protected:
    // The workspace's devices named by the set's texts, one sample each in
    // turn, their platforms the next sample.
    void nameDevices(const HostileTextSet &set)
    {
        const QString table = QStringLiteral("orvo_varrow_devices");
        QJsonArray rows = rest().tableRows(table);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject row = rows.at(i).toObject();
            row.insert(QStringLiteral("display_name"), hostileText(set, int(i)));
            row.insert(QStringLiteral("platform"), hostileText(set, int(i) + 1));
            rows.replace(i, row);
        }
        rest().setTable(table, rows,
                        localbackend::RestService::TableSpec{{{QStringLiteral("device_id"), localbackend::ColumnType::Uuid},
                                                              {QStringLiteral("tenant_id"), localbackend::ColumnType::Uuid}},
                                                             QStringLiteral("tenant_id")});
    }
};

TEST_F(VarrowHostileTextTest, ThePairedDevicesPageHoldsTheWorldsText)
{
    TenantContext context = session->context();
    context.operatorRole = QStringLiteral("owner");
    const HostileTextRow row = hostileRow(
        "SettingsDevices", QSize(560, 560), QSize(860, 760), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            nameDevices(set);
            store().adoptContext(context);
            VarrowInputs inputs;
            inputs.state = &store();
            inputs.appState = &session->appState();
            inputs.context = [&context] { return context; };
            auto *page = new VarrowView(std::move(inputs), &window);
            hostileFill(window, page);
            window.show();
            const auto named = [&] {
                if (store().varrowLoading() || store().varrowDevices().isEmpty())
                    return false;
                for (const VarrowDevice &device : store().varrowDevices()) {
                    if (device.displayName.value_or(QString()) != hostileText(set, 0)
                        && device.displayName.value_or(QString()) != hostileText(set, 1)
                        && device.displayName.value_or(QString()) != hostileText(set, 2))
                        return false;
                }
                return true;
            };
            return waitUntil(named, kStandInFinishes) ? page : nullptr;
        });
    runHostileTextRow(row, hostileScreenshotDir());
}

// The rename sheet at its own width: the device's name in its field, its
// install id under it, [ BACK ] and [ SAVE ] in view.
TEST_F(VarrowHostileTextTest, TheRenameSheetHoldsTheWorldsText)
{
    const HostileTextRow row = hostileRow(
        "SettingsRenameDevice", QSize(VarrowRenameSheet::kWidth, 420), QSize(VarrowRenameSheet::kWidth, 560),
        [](QWidget &window, const HostileTextSet &set) -> QWidget * {
            HostileFields fields(set);
            const QString name = fields.next();
            const QString installId = fields.next();
            return hostileFill(window, new VarrowRenameSheet(installId, name, [] { return false; }, &window));
        });
    runHostileTextRow(row, hostileScreenshotDir());
    // The install id stays the device's text to select and copy, as typed.
    QWidget window;
    VarrowRenameSheet sheet(QStringLiteral("inst-\u05D0\u05D1 & 42"), {}, [] { return false; }, &window);
    auto *install = sheet.findChild<QLineEdit *>(QStringLiteral("renameInstallId"));
    ASSERT_NE(install, nullptr);
    EXPECT_TRUE(install->isReadOnly());
    install->selectAll();
    EXPECT_EQ(install->selectedText(), QStringLiteral("inst-\u05D0\u05D1 & 42"));
}

} // namespace
} // namespace orvo::test
