#include "platform/settings/BuildSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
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
// this test binary included; it stands for the system's file there.
TEST(BuildSettings, DefaultFileIsTheOneWrittenBesideTheBinary)
{
    EXPECT_EQ(BuildSettings::besideBinaryFilePath(),
              QDir(QCoreApplication::applicationDirPath()).filePath("orvo-tovel.conf"));
    ASSERT_TRUE(QFile::exists(BuildSettings::besideBinaryFilePath()));
    EXPECT_EQ(BuildSettings::defaultFilePaths().value(0), BuildSettings::besideBinaryFilePath());
    EXPECT_TRUE(BuildSettings().value("ORVO_VERSION").has_value());
}

void writeFile(const QString &path, const QByteArray &text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Each source wins over those before it: the built-in defaults, the files
// from the weakest to the strongest, then the environment. A value that does
// not count leaves the one below it in force.
TEST(BuildSettings, LaterSourcesWinAndEmptyValuesLeaveTheOneBelow)
{
    QTemporaryDir dir;
    const QString system = dir.filePath("etc/xdg/orvo-tovel.conf");
    const QString user = dir.filePath("config/orvo-tovel.conf");
    writeFile(system, "[General]\nSUPABASE_HOST=system.example.org\nSUPABASE_ANON_KEY=system-key\n"
                      "ORVO_RENDERER_BASE_URL=https://system.example.org/\nORVO_DOWNLOAD_URL=\n");
    writeFile(user, "[General]\nSUPABASE_HOST=user.example.org\nSUPABASE_ANON_KEY=\n"
                    "ORVO_RENDERER_BASE_URL=$(RENDERER)\n");
    const BuildSettings settings({system, user, dir.filePath("absent.conf")},
                                 {{"SUPABASE_HOST", "env.example.org"}, {"ORVO_BUILD", ""}},
                                 {{"ORVO_VERSION", "1.0.0"}, {"ORVO_BUILD", "7"}, {"ORVO_DOWNLOAD_URL", "https://d/"},
                                  {"ORVO_RENDERER_BASE_URL", "https://built-in/"}, {"EMPTY_DEFAULT", ""}});
    const struct {
        const char *key;
        std::optional<QString> expected;
    } rows[] = {
        {"SUPABASE_HOST", "env.example.org"},                   // the environment over both files
        {"SUPABASE_ANON_KEY", "system-key"},                    // the user's empty value leaves the system's
        {"ORVO_RENDERER_BASE_URL", "https://system.example.org/"}, // an unexpanded reference does not count
        {"ORVO_DOWNLOAD_URL", "https://d/"},                    // an empty file value leaves the default
        {"ORVO_VERSION", "1.0.0"},                              // only built in
        {"ORVO_BUILD", ""},                                     // an empty variable wins over the default
        {"EMPTY_DEFAULT", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(settings.value(row.key), row.expected);
    }
}

// Sets an environment variable for one scope.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// An installed binary (no file beside it) reads its installation's own
// folder, then the system's configuration folders (the first named in
// $XDG_CONFIG_DIRS strongest), then the user's; a build run in place reads its
// own file instead of any system's.
TEST(BuildSettings, FilesAreFoundFromTheInstallationToTheUser)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString binary = root + "/prefix/bin";
    ASSERT_TRUE(QDir().mkpath(binary));
    writeFile(root + "/prefix/etc/xdg/orvo-tovel.conf", "[General]\n");
    writeFile(root + "/second/orvo-tovel.conf", "[General]\n");
    writeFile(root + "/first/orvo-tovel.conf", "[General]\n");
    writeFile(root + "/home/orvo-tovel.conf", "[General]\n");
    const ScopedVariable dirs("XDG_CONFIG_DIRS", QFile::encodeName(root + "/first:" + root + "/absent:" + root + "/second"));
    const ScopedVariable home("XDG_CONFIG_HOME", QFile::encodeName(root + "/home"));

    EXPECT_EQ(BuildSettings::filePathsFor(binary),
              QStringList({root + "/prefix/etc/xdg/orvo-tovel.conf", root + "/second/orvo-tovel.conf",
                           root + "/first/orvo-tovel.conf", root + "/home/orvo-tovel.conf"}));

    writeFile(binary + "/orvo-tovel.conf", "[General]\n");
    EXPECT_EQ(BuildSettings::filePathsFor(binary),
              QStringList({binary + "/orvo-tovel.conf", root + "/home/orvo-tovel.conf"}));

    ASSERT_TRUE(QFile::remove(root + "/home/orvo-tovel.conf"));
    EXPECT_EQ(BuildSettings::filePathsFor(binary), QStringList({binary + "/orvo-tovel.conf"}));
}

// A relative folder in $XDG_CONFIG_DIRS or $XDG_CONFIG_HOME is no folder
// (the base directory rules): a file it would name in the working folder, as
// an unpacked archive may hold, is never read.
TEST(BuildSettings, RelativeConfigurationFoldersAreIgnored)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString binary = root + "/prefix/bin";
    ASSERT_TRUE(QDir().mkpath(binary));
    writeFile(root + "/work/rel/orvo-tovel.conf", "[General]\n");
    writeFile(root + "/work/home/orvo-tovel.conf", "[General]\n");
    writeFile(root + "/system/orvo-tovel.conf", "[General]\n");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root + "/work"));
    {
        const ScopedVariable dirs("XDG_CONFIG_DIRS", QFile::encodeName("rel:" + root + "/system"));
        const ScopedVariable home("XDG_CONFIG_HOME", "home");
        const QStringList files = BuildSettings::filePathsFor(binary);
        EXPECT_EQ(files, QStringList({root + "/system/orvo-tovel.conf"}));
    }
    QDir::setCurrent(previous);
}

// The installation's own folder is where the install rule put the file: an
// install into /usr has it in /etc/xdg, one under any other prefix in
// <prefix>/etc/xdg. Found from the binary's folder alone, it is read even when
// $XDG_CONFIG_DIRS names no folder of it.
TEST(BuildSettings, InstallationFolderFollowsTheInstallRule)
{
    const struct {
        const char *binary;
        const char *expected;
    } cases[] = {
        {"/usr/bin", "/etc/xdg"},
        {"/usr/bin/", "/etc/xdg"},
        {"/usr/local/bin", "/usr/local/etc/xdg"},
        {"/opt/Orvo Tövel/bin", "/opt/Orvo Tövel/etc/xdg"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.binary);
        EXPECT_EQ(BuildSettings::installationConfigFolder(QString::fromUtf8(row.binary)), QString::fromUtf8(row.expected));
    }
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
