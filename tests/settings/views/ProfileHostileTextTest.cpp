// The account and organisation pages with the world's text in every field
// they show: the operator's name, the workspace's name and its addresses,
// read from the stand-in. Each keeps to its pane, cuts with "…", reads its
// fields from their texts' start and keeps its controls in view.
#include "ProfilePagesTestSupport.h"

#include "support/HostileTextTable.h"

#include <QJsonObject>

namespace orvo::test {
namespace {

class ProfileHostileTextTest : public ProfilePagesTest
{
protected:
    static QString address(const HostileTextSet &set, int field)
    {
        return hostileText(set, field).left(60) + QStringLiteral("@studio.test");
    }

    QWidget *open(QWidget &window, const HostileTextSet &set, SettingsProfileSlice slice)
    {
        patchTenantRow({{"display_name", hostileText(set, 0)},
                        {"contact_email", address(set, 1)},
                        {"reply_to_email", address(set, 2)},
                        {"email_handle", hostileText(set, 3).left(40)}});
        m_context = session->context();
        m_context.operatorRole = QStringLiteral("owner");
        m_context.operatorName = hostileText(set, 4);
        m_context.tenantName = hostileText(set, 0);
        store().adoptContext(m_context);
        auto *view = new ProfileView(inputsFor(slice), &window);
        hostileFill(window, view);
        window.show();
        run(store().loadProfile(true));
        settle();
        return view;
    }
};

TEST_F(ProfileHostileTextTest, TheAccountAndOrganisationPagesHoldTheWorldsText)
{
    const HostileTextRow rows[] = {
        hostileRow("SettingsAccount", QSize(560, 560), QSize(860, 760),
                   [&](QWidget &window, const HostileTextSet &set) {
                       return open(window, set, SettingsProfileSlice::account);
                   }),
        hostileRow("SettingsOrganisation", QSize(560, 560), QSize(860, 760),
                   [&](QWidget &window, const HostileTextSet &set) {
                       return open(window, set, SettingsProfileSlice::organisation);
                   }),
    };
    for (const HostileTextRow &row : rows) {
        SCOPED_TRACE(row.name);
        runHostileTextRow(row, hostileScreenshotDir());
    }
}

} // namespace
} // namespace orvo::test
