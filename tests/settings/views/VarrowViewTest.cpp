// The paired devices page over the demo workspace's devices on the stand-in:
// what each role sees, the pairing code's modules, device times and the
// removal dialog.
#include "settings/SettingsStateTestSupport.h"
#include "appstate/AppState.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/sheet/SheetHost.h"
#include "settings/views/VarrowView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <qrencode.h>

namespace orvo::test {
namespace {

// Shows the paired devices page over the fixture's store and session and checks what it draws and
// offers. The tests that need the page get it from page(), which sets the role, builds the view
// and waits through settle() until the store is idle. They then look widgets up by object name, so
// those names are part of what is tested. Two tests call the view's static functions alone and
// build no page.
class VarrowViewTest : public SettingsStateTest
{
protected:
    // The role goes into m_context before the store adopts it and before the view exists, so the
    // store and the view's context callback agree on who is looking.
    std::unique_ptr<VarrowView> page(const QString &role = QStringLiteral("owner"))
    {
        m_context = session->context();
        m_context.operatorRole = role;
        store().adoptContext(m_context);
        VarrowInputs inputs;
        inputs.state = &store();
        inputs.appState = &session->appState();
        // Reads m_context at each call through the fixture, so the returned view must be destroyed
        // before the fixture is, as a local in a test body is.
        inputs.context = [this] { return m_context; };
        auto shown = std::make_unique<VarrowView>(std::move(inputs));
        shown->resize(1100, 900);
        shown->show();
        settle();
        return shown;
    }
    void settle()
    {
        // A timeout is recorded as a failure but does not stop the test, so later checks may fail
        // as a result.
        EXPECT_TRUE(waitUntil([&] { return !store().varrowLoading() && !store().actionInProgress(); }, kStandInFinishes));
        // Lets the event loop run once the store is idle; qWait also carries out pending
        // deleteLater calls, so widgets released that way no longer turn up in findChild.
        QTest::qWait(5);
    }

    TenantContext m_context;
};

TEST_F(VarrowViewTest, RelativeTimes)
{
    // A fixed clock passed to relativeTime, so the expected texts don't depend on when the test
    // runs.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
    const auto ago = [&](qint64 seconds) {
        return std::optional<QString>(now.addSecs(-seconds).toString(Qt::ISODate));
    };
    // Pairs sit on both sides of each change of unit: 9 and 10 seconds, 59 and 60, 3599 and 3600,
    // 86399 and 86400. ago(-600) is a stamp ten minutes ahead. The stamp with .250 is 59.75
    // seconds old and must give 59s, so part seconds are dropped, not rounded up. Text that is no
    // date comes back unchanged.
    const std::pair<std::optional<QString>, const char *> cases[] = {
        {std::nullopt, "\u2014"},   {ago(9), "just now"}, {ago(10), "10s ago"}, {ago(59), "59s ago"},
        {ago(60), "1m ago"},        {ago(3599), "59m ago"}, {ago(3600), "1h ago"}, {ago(86399), "23h ago"},
        {ago(86400), "1d ago"},     {ago(-600), "just now"},
        {QStringLiteral("2026-03-01T11:59:00.250Z"), "59s ago"},
        {QStringLiteral("yesterday"), "yesterday"},
    };
    for (const auto &[stamp, expected] : cases) {
        SCOPED_TRACE(stamp.value_or(QStringLiteral("none")).toStdString());
        EXPECT_EQ(VarrowView::relativeTime(stamp, now), QString::fromUtf8(expected));
    }
}

TEST_F(VarrowViewTest, ThePairingCodeHoldsThePayloadsModules)
{
    // The accented letter takes two bytes in UTF-8, so a code made from another encoding would
    // differ in its modules.
    const QString payload = VarrowView::pairingPayload(QStringLiteral("pair-\u00e9 token"));
    const QImage image = VarrowView::pairingCodeImage(payload);
    ASSERT_FALSE(image.isNull());
    const QByteArray bytes = payload.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits. The page's image matches only
    // if it encodes the same bytes with the same choice and level. The caller owns the result and
    // frees it below.
    QRcode *code = QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                     QR_ECLEVEL_M);
    ASSERT_NE(code, nullptr);
    // Two margin modules on each side add four: a symbol 21 modules wide gives (21 + 4) * 10 = 250
    // pixels.
    ASSERT_EQ(image.width(), (code->width + 4) * 10);
    // Black modules on white, ten pixels each, inside a two-module margin.
    int wrong = 0;
    // Starts in the margin, where every module must be light; the range tests come before the data
    // lookup so that it never reads outside the symbol. Bit 0 of a module's byte is its colour, 1
    // for black.
    for (int y = -2; y < code->width + 2; ++y) {
        for (int x = -2; x < code->width + 2; ++x) {
            const bool dark = x >= 0 && y >= 0 && x < code->width && y < code->width
                           && (code->data[y * code->width + x] & 1);
            // Samples the middle of each ten-pixel module: x = -2 reads pixel 5, x = 0 reads pixel
            // 25.
            const QColor pixel = image.pixelColor((x + 2) * 10 + 5, (y + 2) * 10 + 5);
            wrong += dark != (pixel.lightness() < 128);
        }
    }
    QRcode_free(code);
    EXPECT_EQ(wrong, 0);
    // Longer than the largest symbol holds at level M.
    EXPECT_TRUE(VarrowView::pairingCodeImage(VarrowView::pairingPayload(QString(3000, QLatin1Char('x')))).isNull());
}

TEST_F(VarrowViewTest, EachRoleSeesPairingAndOnlyManagersTheDevices)
{
    // "Admin" with a capital must not count as a manager: the role is matched by exact case.
    const std::pair<const char *, bool> cases[] = {{"owner", true}, {"admin", true}, {"operator", false}, {"Admin", false}};
    for (const auto &[role, devices] : cases) {
        SCOPED_TRACE(role);
        auto shown = page(QString::fromLatin1(role));
        EXPECT_NE(shown->findChild<QWidget *>(QStringLiteral("pairingGroup")), nullptr);
        EXPECT_NE(shown->findChild<QWidget *>(QStringLiteral("pairingCode")), nullptr) << "the demo has a token";
        EXPECT_EQ(shown->findChild<QWidget *>(QStringLiteral("devicesGroup")) != nullptr, devices);
    }
}

TEST_F(VarrowViewTest, WithoutATokenThePanelSaysSo)
{
    patchTenantRow(QJsonObject{{"qr_token", QJsonValue::Null}});
    auto shown = page(QStringLiteral("operator"));
    EXPECT_EQ(shown->findChild<QWidget *>(QStringLiteral("pairingCode")), nullptr);
    EXPECT_NE(shown->findChild<QLabel *>(QStringLiteral("pairingUnavailable")), nullptr);
    // A token is there but its payload is too long for a code, which must show a different label
    // from having no token. The page stays open, so this also checks that it follows a reload.
    patchTenantRow(QJsonObject{{"qr_token", QString(3000, QLatin1Char('x'))}});
    run(store().loadVarrowDevices());
    QTest::qWait(5);
    EXPECT_NE(shown->findChild<QLabel *>(QStringLiteral("pairingFailed")), nullptr);
}

TEST_F(VarrowViewTest, DeviceRowsOfferWhatTheirStateAllowsAndRemoveThroughTheDialog)
{
    auto shown = page();
    const QList<VarrowDevice> &devices = store().varrowDevices();
    ASSERT_FALSE(devices.isEmpty());
    for (const VarrowDevice &device : devices) {
        SCOPED_TRACE(device.deviceInstallId.toStdString());
        QWidget *row = shown->findChild<QWidget *>(QStringLiteral("device:") + device.deviceId);
        ASSERT_NE(row, nullptr);
        QStringList offered;
        for (QAbstractButton *button : row->findChildren<QAbstractButton *>())
            offered.append(button->text());
        // Revoked is tested first, so a revoked device offers removal alone whatever its hasToken
        // says. The lists are compared whole, which fixes the buttons' order too.
        if (device.revokedAt)
            EXPECT_EQ(offered, QStringList{QStringLiteral("[ REMOVE ]")});
        else if (device.hasToken == false)
            EXPECT_EQ(offered, (QStringList{QStringLiteral("[ RENAME ]"), QStringLiteral("[ REMOVE ]")}));
        else
            EXPECT_EQ(offered, (QStringList{QStringLiteral("[ RENAME ]"), QStringLiteral("[ REVOKE ]")}));
    }
    const auto removable = std::find_if(devices.begin(), devices.end(),
                                        [](const VarrowDevice &d) { return d.revokedAt || d.hasToken == false; });
    ASSERT_NE(removable, devices.end());
    // A copy, because devices refers to the store's own list and the removal may change it under
    // the iterator.
    const VarrowDevice gone = *removable;
    shown->askToRemove(gone);
    ASSERT_TRUE(shown->removeSheet()->isShown());
    auto *sheet = qobject_cast<OrvoRemovalSheet *>(shown->removeSheet()->content());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->questionLabel()->text().startsWith(QStringLiteral("Remove device ")));
    sheet->removeButton()->click();
    settle();
    EXPECT_EQ(shown->findChild<QWidget *>(QStringLiteral("device:") + gone.deviceId), nullptr);
}

// A row's action the window's focus was left on (pressed, with a sheet over
// the page since) turned off as the session pauses: the focus Qt hands down
// the page scrolled it there, away from where the operator was.
TEST_F(VarrowViewTest, AnActionTurnedOffUnderASheetLeavesThePageWhereItWas)
{
    auto shown = page();
    // Short enough that the rows overflow; the events are then processed so the scroll range is up
    // to date before it is read.
    shown->resize(960, 360);
    QCoreApplication::processEvents();
    auto *area = shown->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page scrolls at this size";
    QList<QPushButton *> actions;
    for (const VarrowDevice &device : store().varrowDevices()) {
        if (QWidget *row = shown->findChild<QWidget *>(QStringLiteral("device:") + device.deviceId))
            actions.append(row->findChildren<QPushButton *>());
    }
    ASSERT_FALSE(actions.isEmpty());
    // The first row's action, scrolled to and pressed as the operator does.
    QPushButton *pressed = actions.first();
    area->ensureWidgetVisible(pressed);
    // Taken after the scroll to the button, as the position both later checks compare with.
    const int at = bar->value();
    pressed->setFocus(Qt::MouseFocusReason);
    // Asks the window for its focus widget, which holds even when the window is not the active
    // one, unlike hasFocus().
    ASSERT_EQ(shown->window()->focusWidget(), pressed);
    shown->askToRemove(store().varrowDevices().first());
    ASSERT_TRUE(waitUntil([&] { return shown->removeSheet()->isShown(); }, kStandInFinishes));
    AppState &app = session->appState();
    app.setSessionGate(TovelSessionGate::recovering);
    QCoreApplication::processEvents();
    // Without this the position check could pass simply because nothing had been turned off.
    ASSERT_FALSE(pressed->isEnabled()) << "off while the session is not open";
    EXPECT_EQ(bar->value(), at) << "the page stays where the operator left it";
    app.setSessionGate(TovelSessionGate::open);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pressed->isEnabled());
    EXPECT_EQ(bar->value(), at);
}

} // namespace
} // namespace orvo::test
