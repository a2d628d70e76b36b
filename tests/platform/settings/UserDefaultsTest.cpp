/*
 * Checks a store of user preferences kept in an INI file: typed reads with a fallback, writes that
 * last, and removal. Each test works on one prefs.ini in a temporary folder of its own, either
 * written by hand first or filled through the store itself. To show that a value is kept, a test
 * lets one store go out of scope and then opens a second on the same path.
 */
#include "platform/settings/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace orvo {
namespace {

class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return QDir(m_dir.path()).filePath("prefs.ini"); }
    void writeFile(const QByteArray &contents) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

private:
    // Takes prefs.ini with it when the fixture is destroyed, so no test sees the keys of another.
    QTemporaryDir m_dir;
};

// What a getter makes of a value as an INI file holds it (always text).
TEST_F(UserDefaultsTest, TypedGettersReadFileTextOrFallBackToTheDefault)
{
    writeFile("[General]\n"
              "orvo-theme=dark\n"
              "tovel.inspector.column.width=240\n"
              "ratio=0.75\n"
              "on=true\n"
              "off=false\n"
              "one=1\n"
              "word=banana\n"
              "empty=\n");
    UserDefaults defaults(path());

    EXPECT_EQ(defaults.stringValue("orvo-theme"), "dark");
    EXPECT_EQ(defaults.stringValue("missing", "light"), "light");
    // A key that exists with no text is still a string, so the default is not used; the numeric
    // getter below cannot use the same entry and returns 320.
    EXPECT_EQ(defaults.stringValue("empty", "light"), "");

    EXPECT_EQ(defaults.intValue("tovel.inspector.column.width"), 240);
    EXPECT_EQ(defaults.intValue("missing", 320), 320);
    EXPECT_EQ(defaults.intValue("word", 320), 320);
    // 0.75 is neither cut to 0 nor rounded to 1: text that is not a whole number gives the
    // default.
    EXPECT_EQ(defaults.intValue("ratio", 320), 320);
    EXPECT_EQ(defaults.intValue("empty", 320), 320);

    EXPECT_DOUBLE_EQ(defaults.doubleValue("ratio"), 0.75);
    EXPECT_DOUBLE_EQ(defaults.doubleValue("tovel.inspector.column.width"), 240.0);
    EXPECT_DOUBLE_EQ(defaults.doubleValue("word", 0.5), 0.5);
    EXPECT_DOUBLE_EQ(defaults.doubleValue("missing", 0.5), 0.5);

    EXPECT_TRUE(defaults.boolValue("on"));
    EXPECT_TRUE(defaults.boolValue("one"));
    // The default is the opposite of the stored value, so a getter that ignored the file would be
    // caught.
    EXPECT_FALSE(defaults.boolValue("off", true));
    // Any other word would read as true through QVariant; it is not a boolean.
    EXPECT_FALSE(defaults.boolValue("word"));
    EXPECT_TRUE(defaults.boolValue("word", true));
    EXPECT_TRUE(defaults.boolValue("missing", true));
    EXPECT_FALSE(defaults.boolValue("empty"));
}

TEST_F(UserDefaultsTest, ValuesSurviveIntoANewInstanceUnderDottedKeys)
{
    {
        UserDefaults defaults(path());
        // QSettings takes an unquoted comma in an INI file as a list separator, so this text comes
        // back whole only if it was quoted when saved.
        defaults.set("orvo-theme", QStringLiteral("dark, with commas"));
        defaults.set("tovel.inspector.column.width", 312);
        defaults.set("tovel.ratio", 0.25);
        defaults.set("tovel.flag", true);
        // Same-session reads see the typed value before it reaches the file.
        EXPECT_EQ(defaults.intValue("tovel.inspector.column.width"), 312);
        EXPECT_TRUE(defaults.boolValue("tovel.flag"));
    }
    UserDefaults defaults(path());
    EXPECT_EQ(defaults.stringValue("orvo-theme"), "dark, with commas");
    EXPECT_EQ(defaults.intValue("tovel.inspector.column.width"), 312);
    EXPECT_DOUBLE_EQ(defaults.doubleValue("tovel.ratio"), 0.25);
    EXPECT_TRUE(defaults.boolValue("tovel.flag"));

    // Dots do not nest: the keys stay flat in [General].
    QSettings raw(path(), QSettings::IniFormat);
    EXPECT_TRUE(raw.childGroups().isEmpty());
    EXPECT_TRUE(raw.childKeys().contains("tovel.inspector.column.width"));
}

TEST_F(UserDefaultsTest, RemoveAndContains)
{
    {
        UserDefaults defaults(path());
        EXPECT_FALSE(defaults.contains("orvo-theme"));
        defaults.set("orvo-theme", QStringLiteral("dark"));
        defaults.set("tovel.keep", 1);
        EXPECT_TRUE(defaults.contains("orvo-theme"));
        defaults.remove("orvo-theme");
        EXPECT_FALSE(defaults.contains("orvo-theme"));
        EXPECT_EQ(defaults.stringValue("orvo-theme", "light"), "light");
    }
    UserDefaults defaults(path());
    EXPECT_FALSE(defaults.contains("orvo-theme"));
    // Removing one key leaves its neighbour, and the removal reaches the file just as a write
    // does.
    EXPECT_TRUE(defaults.contains("tovel.keep"));
}

} // namespace
} // namespace orvo
