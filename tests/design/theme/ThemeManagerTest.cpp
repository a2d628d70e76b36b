/*
 * Checks how the theme choice is read from and written to a settings file, and which signals a
 * write sends. Each fixture test has a temporary directory of its own, and one ini file in it
 * carries state from one object to the next, so building another manager plays the part of a
 * restart. The final test reads the shared instance instead and leaves its mode as it is.
 */
#include "design/theme/ThemeManager.h"

#include "platform/settings/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo {
namespace {

class ThemeManagerTest : public ::testing::Test
{
protected:
    QString iniPath() const { return m_dir.filePath(QStringLiteral("defaults.ini")); }
    // Each call builds a separate manager over the same file, so a second one knows a mode only
    // through what was stored.
    std::unique_ptr<ThemeManager> manager() const
    {
        return std::make_unique<ThemeManager>(std::make_unique<UserDefaults>(iniPath()));
    }
    // Goes past the manager: the temporary UserDefaults is destroyed at the end of the statement,
    // before a test opens the file again.
    void store(const QString &mode) const { UserDefaults(iniPath()).set(QStringLiteral("orvo-theme"), mode); }

    QTemporaryDir m_dir;
};

TEST_F(ThemeManagerTest, NothingStoredReadsDark)
{
    EXPECT_EQ(QString::fromLatin1(ThemeManager::modeKey), QStringLiteral("orvo-theme"));
    const auto theme = manager();
    EXPECT_EQ(theme->mode(), QStringLiteral("dark"));
    EXPECT_EQ(theme->appearance(), Appearance::Dark);
    // Reading does not write the default.
    EXPECT_FALSE(UserDefaults(iniPath()).contains(QStringLiteral("orvo-theme")));
}

TEST_F(ThemeManagerTest, OnlyExactlyLightSelectsLight)
{
    const struct
    {
        QString stored;
        Appearance expected;
    } cases[] = {
        {QStringLiteral("light"), Appearance::Light}, {QStringLiteral("dark"), Appearance::Dark},
        {QString(), Appearance::Dark},               {QStringLiteral("Light"), Appearance::Dark},
        {QStringLiteral("LIGHT"), Appearance::Dark}, {QStringLiteral(" light"), Appearance::Dark},
        {QStringLiteral("sepia"), Appearance::Dark},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // The cases share one file, so each store replaces the previous text, and the manager has
        // to be built after it.
        store(c.stored);
        const auto theme = manager();
        // The stored text is kept as written.
        EXPECT_EQ(theme->mode(), c.stored);
        EXPECT_EQ(theme->appearance(), c.expected);
        // The static mapping must agree with what an instance reports for the same text.
        EXPECT_EQ(ThemeManager::appearanceForMode(c.stored), c.expected);
    }
}

TEST_F(ThemeManagerTest, WritingStoresTheTextAndTellsObservers)
{
    const auto theme = manager();
    // A QSignalSpy records emissions from its construction on, so both are attached before the
    // first write.
    QSignalSpy modes(theme.get(), &ThemeManager::modeChanged);
    QSignalSpy appearances(theme.get(), &ThemeManager::appearanceChanged);

    theme->setMode(QStringLiteral("light"));
    EXPECT_EQ(theme->appearance(), Appearance::Light);
    EXPECT_EQ(UserDefaults(iniPath()).stringValue(QStringLiteral("orvo-theme")), QStringLiteral("light"));
    // An unknown value is stored unchanged and reads as dark, also after a restart.
    theme->setMode(QStringLiteral("Solarized"));
    // The first manager is still alive here, so its write must be visible to another UserDefaults
    // without waiting for its destructor.
    EXPECT_EQ(manager()->mode(), QStringLiteral("Solarized"));
    EXPECT_EQ(manager()->appearance(), Appearance::Dark);
    // A write of the same text is announced too.
    theme->setMode(QStringLiteral("Solarized"));

    ASSERT_EQ(modes.size(), 3);
    EXPECT_EQ(modes.at(0).at(0).toString(), QStringLiteral("light"));
    // The appearance changed twice: dark → light → dark.
    ASSERT_EQ(appearances.size(), 2);
    EXPECT_EQ(appearances.at(0).at(0).value<Appearance>(), Appearance::Light);
    EXPECT_EQ(appearances.at(1).at(0).value<Appearance>(), Appearance::Dark);
}

TEST(ThemeManagerShared, IsOneInstance)
{
    EXPECT_EQ(&ThemeManager::shared(), &ThemeManager::shared());
    EXPECT_EQ(currentAppearance(), ThemeManager::shared().appearance());
}

} // namespace
} // namespace orvo
