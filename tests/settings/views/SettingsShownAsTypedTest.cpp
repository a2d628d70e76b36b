// The team and devices pages as rows of the shown-as-typed table (see
// support/ShownAsTyped.h): a member's name, an invitation's address and a
// device's name from the stand-in, each with an "&" or markup, show as typed
// in every button, menu item and label they reach, the removal question too.
#include "settings/SettingsStateTestSupport.h"

#include "appstate/AppState.h"
#include "design/sheet/SheetHost.h"
#include "settings/views/TeamView.h"
#include "settings/views/VarrowView.h"
#include "support/ShownAsTyped.h"

#include <QAbstractButton>
#include <QTest>

namespace orvo::test {
namespace {

constexpr char kMemberName[] = "Jonas & <b>Berg</b>";
constexpr char kDeviceName[] = "Front & <i>Back</i> door";

class SettingsShownAsTypedTest : public SettingsStateTest
{
protected:
    // Renames the rows of `table` whose `key` column holds `id`… or every row when `id` is empty.
    void rename(const char *table, const char *key, const QString &id, const QString &name,
                const localbackend::RestService::TableSpec &spec)
    {
        QJsonArray rows = rest().tableRows(QString::fromLatin1(table));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject row = rows.at(i).toObject();
            if (id.isEmpty() || row.value(QLatin1String(key)).toString() == id) {
                row.insert(QStringLiteral("display_name"), name);
                rows.replace(i, row);
            }
        }
        rest().setTable(QString::fromLatin1(table), rows, spec);
    }
    TenantContext owner()
    {
        TenantContext context = session->context();
        context.operatorRole = QStringLiteral("owner");
        store().adoptContext(context);
        return context;
    }
};

TEST_F(SettingsShownAsTypedTest, TheTeamPage)
{
    using localbackend::ColumnType;
    rename("orvo_tenant_team_members", "user_id", QStringLiteral("b4d6f8a0-2c3e-4f7a-9b1d-3f5a7b9d1f32"),
           QString::fromLatin1(kMemberName),
           {{{QStringLiteral("tenant_id"), ColumnType::Uuid}, {QStringLiteral("user_id"), ColumnType::Uuid}},
            QStringLiteral("tenant_id")});
    const TenantContext context = owner();
    TeamInputs inputs;
    inputs.state = &store();
    inputs.appState = &session->appState();
    inputs.context = [context] { return context; };
    inputs.sleep = parkedSleep;
    TeamView view(std::move(inputs));
    view.resize(1100, 800);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return store().teamLoadState().kind != SettingsState::TeamLoadState::Kind::loading; },
                          kStandInFinishes));
    QTest::qWait(5);
    expectShownAsTyped(view);
    expectLabelsShownAsTyped(view, {QString::fromLatin1(kMemberName)});

    // The removal question names them as typed.
    QWidget *member = view.findChild<QWidget *>(QStringLiteral("member:b4d6f8a0-2c3e-4f7a-9b1d-3f5a7b9d1f32"));
    ASSERT_NE(member, nullptr);
    auto *remove = member->findChild<QAbstractButton *>(QStringLiteral("memberRemove"));
    ASSERT_NE(remove, nullptr);
    remove->click();
    ASSERT_TRUE(waitUntil([&] { return view.removalSheet()->isShown(); }, kStandInFinishes));
    expectShownAsTyped(*view.removalSheet()->content());
    expectLabelsShownAsTyped(*view.removalSheet()->content(), {QString::fromLatin1(kMemberName)});
}

TEST_F(SettingsShownAsTypedTest, TheDevicesPage)
{
    using localbackend::ColumnType;
    rename("orvo_varrow_devices", "device_id", QString(), QString::fromLatin1(kDeviceName),
           {{{QStringLiteral("device_id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}},
            QStringLiteral("tenant_id")});
    const TenantContext context = owner();
    VarrowInputs inputs;
    inputs.state = &store();
    inputs.appState = &session->appState();
    inputs.context = [context] { return context; };
    VarrowView view(std::move(inputs));
    view.resize(1100, 900);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return !store().varrowLoading() && !store().varrowDevices().isEmpty(); },
                          kStandInFinishes));
    QTest::qWait(5);
    expectShownAsTyped(view);
    // A device's name is shown as its label's caps, so only the markup rule is read for it.
    expectLabelsShownAsTyped(view);
    bool named = false;
    for (const QLabel *label : view.findChildren<QLabel *>())
        named = named || label->text().contains(QStringLiteral("&"), Qt::CaseInsensitive);
    EXPECT_TRUE(named) << "the device's name shows its \"&\"";
}

} // namespace
} // namespace orvo::test
