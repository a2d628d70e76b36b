/*
 * Checks the pieces of the top bar one by one: the tenant avatar, the connection badge, the theme
 * toggle, the sign-out button and the wordmark chip. Pure rules such as initials and badge styles
 * are compared with tables, while drawing is checked by grabbing a widget and sampling pixels at
 * known places. Avatar loading runs against a local backend that serves a generated logo, and the
 * toggle works on a settings file in a temporary directory. One test sets all the pieces in a row
 * and saves a picture for each appearance.
 */
#include "app/topbar/StatusBadge.h"
#include "app/topbar/TenantAvatarView.h"
#include "app/topbar/TopBarSignOutButton.h"
#include "app/topbar/TopBarThemeToggle.h"
#include "app/topbar/TopBarWordmarkChip.h"

#include "design/brand/OrvoNetworkWordmark.h"
#include "design/theme/DesignTestSupport.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/storage/StorageService.h"
#include "platform/net/TrustedCertificates.h"
#include "platform/settings/UserDefaults.h"
#include "support/Await.h"
#include "support/ScreenshotGuard.h"

#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using namespace std::chrono_literals;

QString topBarScreenshotDir()
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/launch"));
    QDir().mkpath(dir);
    return dir;
}

// With two or more words the first characters of the first two count, so "Ada Lovelace King" gives
// AL. A single word gives its first two characters, or one if it has no more, and a blank name
// falls back to OP. Characters are counted as a reader sees them: the emoji takes two QChars but
// is one initial.
TEST(TenantAvatarViewTest, InitialsFollowTheWordRules)
{
    const QList<std::pair<QString, QString>> cases{
        {"", "OP"},
        {"   \t ", "OP"},
        {"Ada Lovelace King", "AL"},
        {"q", "Q"},
        {"élodie", "ÉL"},
        {"  Ada  Lovelace ", "AL"},   // two spaces make no empty word
        {"Ada\tLovelace", "AD"},       // only the space separates words
        {"Ｚ", "Ｚ"},
        {"e\u0301mile", "E\u0301M"},   // a letter with a combining accent is one character
        {"\U0001F600 smile", "\U0001F600S"},
    };
    for (const auto &[name, initials] : cases)
        EXPECT_EQ(TenantAvatarView::initials(name), initials) << name.toStdString();
}

TEST(TenantAvatarViewTest, RingColoursCloseTheGradient)
{
    TenantAvatarView avatar(QStringLiteral("Dena Okoro"), std::nullopt);
    EXPECT_EQ(avatar.avatarSize(), 24);
    const QList<QColor> colors = avatar.iridescentColors();
    // Six entries make five distinct steps, with the first colour repeated at the end so that the
    // ring shows no seam where it meets itself.
    ASSERT_EQ(colors.size(), 6);
    EXPECT_EQ(colors.first(), QColor(0xFF, 0x6B, 0x9D));
    EXPECT_EQ(colors.at(2), QColor(0x6B, 0xB6, 0xFF));
    EXPECT_EQ(colors.last(), colors.first());
}

// The avatar's logo against the stand-in's storage: loaded, missing, or an
// address that is no URL at all.
class TenantAvatarLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.start()) << backend.errorString().toStdString();
        // Must happen before an avatar sends its request, so that the backend's own certificate
        // authority is accepted.
        TrustedCertificates::addToDefaultConfiguration(TrustedCertificates::loadPemFile(backend.caFilePath()));
        storage = backend.service<localbackend::StorageService>();
        storage->createBucket(QStringLiteral("logos"), true);
        // One flat colour, so that a single pixel is enough to tell the logo from the initials.
        QImage logo(64, 64, QImage::Format_RGB32);
        logo.fill(QColor(0x3B, 0x82, 0xF6));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        ASSERT_TRUE(storage->putObject(QStringLiteral("logos"), QStringLiteral("demo.png"), png, "image/png"));
    }
    QString publicUrl(const QString &name) const
    {
        return backend.baseUrl().toString() + QStringLiteral("/storage/v1/object/public/logos/") + name;
    }
    // True at once for an avatar that is not loading, and false if loading is still going on after
    // 20 seconds. It says only that loading ended, not that a logo came.
    static bool finishes(TenantAvatarView &avatar)
    {
        return waitUntil([&] { return !avatar.isLoading(); }, std::chrono::milliseconds(20s));
    }

    localbackend::LocalBackend backend;
    // Obtained from the backend once it has started, and not deleted here.
    localbackend::StorageService *storage = nullptr;
};

TEST_F(TenantAvatarLoadTest, LogoShowsWhenItLoadsAndInitialsOtherwise)
{
    TenantAvatarView loaded(QStringLiteral("Dena Okoro"), publicUrl(QStringLiteral("demo.png")));
    // Read right after construction, so the load has to begin in the constructor.
    EXPECT_TRUE(loaded.triedLoading());
    ASSERT_TRUE(finishes(loaded));
    ASSERT_FALSE(loaded.logo().isNull());
    // The avatar is in no layout, so it needs its size set before it is drawn. Pixel (12, 12) is
    // then the middle of the 24-pixel square.
    loaded.resize(loaded.sizeHint());
    const QImage shot = grabImage(&loaded);
    EXPECT_TRUE(colorNear(pixel(shot, 12, 12), QColor(0x3B, 0x82, 0xF6)));

    TenantAvatarView missing(QStringLiteral("Dena Okoro"), publicUrl(QStringLiteral("gone.png")));
    ASSERT_TRUE(finishes(missing));
    EXPECT_TRUE(missing.logo().isNull());

    // No address, text that is no URL, a relative path, an empty string, plain http and a local
    // file: for each of these no request may even be tried, unlike the missing file above, which
    // is requested and fails.
    for (const std::optional<QString> &address :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("not a url")),
          std::optional<QString>(QStringLiteral("logo.png")), std::optional<QString>(QString()),
          std::optional<QString>(QStringLiteral("http://example.com/logo.png")),
          std::optional<QString>(QStringLiteral("file:///tmp/logo.png"))}) {
        TenantAvatarView none(QStringLiteral("Dena Okoro"), address);
        EXPECT_FALSE(none.triedLoading()) << address.value_or("<none>").toStdString();
        EXPECT_TRUE(none.logo().isNull());
    }
}

TEST(StatusBadgeTest, EachStatusHasItsLabelColourAndPulse)
{
    struct Case
    {
        ConnectionStatus status;
        const char *label;
        palette::Name color;
        bool pulses;
    };
    const QList<Case> cases{
        {ConnectionStatus::connecting, "CONNECTING", palette::Name::warning, true},
        {ConnectionStatus::live, "LIVE", palette::Name::accent, false},
        {ConnectionStatus::reconnecting, "RECONNECTING", palette::Name::warning, true},
        {ConnectionStatus::offline, "OFFLINE", palette::Name::textSecondary, false},
        {ConnectionStatus::error, "ERROR", palette::Name::danger, false},
    };
    registerBundledFonts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const StatusBadge::Style style = StatusBadge::style(c.status);
        EXPECT_EQ(style.label, QString::fromLatin1(c.label));
        EXPECT_EQ(style.color, c.color);
        // 0.25 stands for one moment of the host's pulse. CONNECTING has to pass it on, while LIVE
        // has to ignore it and stay at 1.0.
        StatusBadge badge(c.status, 0.25);
        // Only the pulsing states draw the dot at the host's opacity.
        EXPECT_DOUBLE_EQ(badge.dotOpacity(), c.pulses ? 0.25 : 1.0);
    }
    // The same palette name gives a different colour in each appearance, so the styles above hold
    // names and not fixed colours.
    EXPECT_EQ(palette::warning(Appearance::Dark), QColor(0xFB, 0xBF, 0x24));
    EXPECT_EQ(palette::warning(Appearance::Light), QColor(0x89, 0x5B, 0x0A));
    EXPECT_EQ(palette::danger(Appearance::Light), QColor(0xFF, 0x33, 0x33));
}

TEST(StatusBadgeTest, BadgesFollowTheMonitorAndRenderInBothLooks)
{
    // Keeps the pulse from running, so that the grabbed picture does not depend on when it was
    // taken.
    ScopedReduceMotion still;
    registerBundledFonts();
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        // Set before the widgets are made and put back at the end of each round.
        ScopedAppearance look(appearance);
        Backdrop strip(palette::canvas(appearance));
        auto *row = new QHBoxLayout(&strip);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        QList<StatusBadge *> badges;
        // The order matters: the live badge has to stay second, because it is picked out below by
        // index 1.
        for (const ConnectionStatus status : {ConnectionStatus::connecting, ConnectionStatus::live,
                                              ConnectionStatus::reconnecting, ConnectionStatus::offline,
                                              ConnectionStatus::error}) {
            badges.append(new StatusBadge(status));
            // The layout makes the strip the parent of each widget added, so the strip deletes
            // them and the bare pointers are good only within this round.
            row->addWidget(badges.last());
        }
        row->addWidget(new TopBarWordmarkChip(true));
        row->addWidget(new TopBarThemeToggle);
        row->addWidget(new TopBarSignOutButton([] {}));
        row->addWidget(new TenantAvatarView(QStringLiteral("Dena Okoro"), std::nullopt));
        strip.show();
        const QImage shot = grabImage(&strip);

        // The live badge's dot is drawn in the full green.
        StatusBadge *live = badges.at(1);
        // The point lies 8 pixels in from the badge's left edge, at half its height. It is mapped
        // to the strip because the picture was taken of the strip and not of the badge.
        const QPoint dot = live->mapTo(&strip, QPoint(8, live->height() / 2));
        EXPECT_TRUE(colorNear(pixel(shot, dot.x(), dot.y()), palette::accent(appearance), 40));
        EXPECT_TRUE(orvo::test::saveScreenshot(shot, QDir(topBarScreenshotDir()).filePath(
            QStringLiteral("topbar-%1.png").arg(appearance == Appearance::Dark ? "dark" : "light"))));
    }

    StatusBadge badge(ConnectionStatus::connecting);
    // LIVE is a shorter label than CONNECTING, so the hint has to shrink when the status changes;
    // a width kept from the old label would fail here.
    const int connectingWidth = badge.sizeHint().width();
    badge.setStatus(ConnectionStatus::live);
    EXPECT_LT(badge.sizeHint().width(), connectingWidth);
}

TEST(TopBarThemeToggleTest, PressStoresTheOtherModeAndTellsTheViews)
{
    struct Case
    {
        const char *stored;
        const char *symbol;
        const char *tooltip;
        const char *afterPress;
    };
    // Symbol and tooltip announce the mode a press leads to, not the current one: "light" shows
    // the moon and goes to "dark". A stored value that is neither, such as "sepia", behaves like
    // "dark" and so goes to "light".
    const QList<Case> cases{
        {"light", "moon", "Switch to Night Mode", "dark"},
        {"dark", "sun.max", "Switch to Day Mode", "light"},
        {"sepia", "sun.max", "Switch to Day Mode", "light"},
    };
    QTemporaryDir dir;
    // All the cases share this file; each one starts by storing its own mode over what the last
    // press left.
    const QString file = dir.filePath(QStringLiteral("defaults.ini"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        ThemeManager theme(std::make_unique<UserDefaults>(file));
        theme.setMode(QString::fromLatin1(c.stored));
        TopBarThemeToggle toggle(theme);
        EXPECT_EQ(toggle.symbolName(), QString::fromLatin1(c.symbol));
        EXPECT_EQ(toggle.toolTip(), QString::fromLatin1(c.tooltip));

        // Created after setMode(), so that the signal counted is the one from the press.
        QSignalSpy announced(&theme, &ThemeManager::modeChanged);
        toggle.resize(toggle.sizeHint());
        QTest::mouseClick(&toggle, Qt::LeftButton);
        EXPECT_EQ(announced.size(), 1);
        EXPECT_EQ(theme.mode(), QString::fromLatin1(c.afterPress));
        // A second manager reading the same file shows that the press stored the mode and did not
        // just change it in memory.
        EXPECT_EQ(ThemeManager(std::make_unique<UserDefaults>(file)).mode(), QString::fromLatin1(c.afterPress));
        EXPECT_NE(toggle.symbolName(), QString::fromLatin1(c.symbol)); // redrawn for the new mode
    }
}

TEST(TopBarItemsTest, SignOutRunsTheHostsActionAndTheChipCarriesTheLiveWordmark)
{
    int pressed = 0;
    TopBarSignOutButton signOut([&pressed] { ++pressed; });
    EXPECT_EQ(signOut.text(), QStringLiteral("[ SIGN OUT ]"));
    // Sized by hand because it is never laid out; the click goes to the centre of the button.
    signOut.resize(signOut.sizeHint());
    QTest::mouseClick(&signOut, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);

    // The live flag must reach the wordmark unchanged, while the height, text, font size and
    // dark-surface look stay the same for both values.
    for (const bool live : {true, false}) {
        TopBarWordmarkChip chip(live);
        EXPECT_EQ(chip.sizeHint().height(), 32);
        EXPECT_EQ(chip.wordmark()->text(), QStringLiteral("Orvo"));
        EXPECT_EQ(chip.wordmark()->fontSize(), 16);
        EXPECT_EQ(chip.wordmark()->isLive(), live);
        EXPECT_TRUE(chip.wordmark()->onDarkSurface());
    }
}

} // namespace
} // namespace orvo::test
