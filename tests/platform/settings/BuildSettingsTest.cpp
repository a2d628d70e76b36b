#include "platform/settings/BuildSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo {
namespace {

class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Shaped like the file the build writes.
        file.write("# Written at build time.\n"
                   "[General]\n"
                   "SUPABASE_HOST=backend.example.org\n"
                   "SUPABASE_ANON_KEY=\n"
                   "ORVO_VERSION=1.2.3\n"
                   "ORVO_BUILD=45\n"
                   "UNEXPANDED=$(SUPABASE_HOST)\n"
                   "EMPTY_IN_FILE=\n");
    }
    QString path() const { return QDir(m_dir.path()).filePath("orvo-tovel.conf"); }

private:
    QTemporaryDir m_dir;
};

TEST_F(BuildSettingsTest, EnvironmentAsItIsThenNonEmptyFileValues)
{
    const BuildSettings settings(path(), {
                                             {"ORVO_BUILD", "99"},
                                             {"ORVO_VERSION", ""},
                                             {"ONLY_IN_ENV", "here"},
                                             {"SUPABASE_ANON_KEY", ""},
                                             {"ENV_UNEXPANDED", "$(X)"},
                                         });
    const struct {
        const char *key;
        std::optional<QString> expected;
    } cases[] = {
        {"ORVO_BUILD", "99"},                      // the environment wins
        {"ORVO_VERSION", ""},                      // an existing variable is used even when empty
        {"SUPABASE_HOST", "backend.example.org"},  // only in the file
        {"ONLY_IN_ENV", "here"},                   // only in the environment
        {"SUPABASE_ANON_KEY", ""},                 // empty variable; the file is not consulted
        {"UNEXPANDED", std::nullopt},              // an unexpanded reference in the file counts as missing
        {"ENV_UNEXPANDED", "$(X)"},                // the same text in the environment is used as it is
        {"EMPTY_IN_FILE", std::nullopt},           // an empty file value counts as missing
        {"NOWHERE", std::nullopt},
        {"orvo_build", std::nullopt},              // names are case-sensitive
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(settings.value(c.key), c.expected);
    }
}

TEST_F(BuildSettingsTest, MissingFileLeavesOnlyTheEnvironment)
{
    const BuildSettings settings(path() + ".absent", {{"SUPABASE_HOST", "from-env"}});
    EXPECT_EQ(settings.value("SUPABASE_HOST"), "from-env");
    EXPECT_EQ(settings.value("ORVO_VERSION"), std::nullopt);
}

// The build writes orvo-tovel.conf into the folder every binary runs from,
// this test binary included.
TEST(BuildSettings, DefaultFileIsTheOneWrittenBesideTheBinary)
{
    EXPECT_EQ(BuildSettings::defaultFilePath(),
              QDir(QCoreApplication::applicationDirPath()).filePath("orvo-tovel.conf"));
    ASSERT_TRUE(QFile::exists(BuildSettings::defaultFilePath()));
    EXPECT_TRUE(BuildSettings().value("ORVO_VERSION").has_value());
}

// The default settings take the process's variables as the explicit
// environment is taken: one that exists wins even when empty; without it, the
// file beside the binary answers.
TEST(BuildSettings, DefaultTakesTheProcessEnvironmentFirst)
{
    const char *name = "ORVO_VERSION";
    const std::optional<QString> fromFile = BuildSettings().value(name);
    ASSERT_TRUE(fromFile.has_value());
    const bool wasSet = qEnvironmentVariableIsSet(name);
    const QByteArray old = qgetenv(name);
    const struct {
        const char *label;
        std::optional<QByteArray> variable;
        std::optional<QString> expected;
    } cases[] = {
        {"set", QByteArray("9.9.9-env"), QStringLiteral("9.9.9-env")},
        {"set empty", QByteArray(""), QString()},
        {"unset", std::nullopt, fromFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.variable)
            qputenv(name, *c.variable);
        else
            qunsetenv(name);
        const std::optional<QString> read = BuildSettings().value(name);
        EXPECT_EQ(read.has_value(), c.expected.has_value());
        if (read && c.expected) {
            EXPECT_EQ(*read, *c.expected);
        }
    }
    if (wasSet)
        qputenv(name, old);
    else
        qunsetenv(name);
}

} // namespace
} // namespace orvo
