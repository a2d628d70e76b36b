/*
 * Checks how the backend's address and key are found and cleaned up, and what is derived from the
 * address. A configured host runs from a settings file or the environment through
 * loadConfiguration, which hands back an https base URL with the key or throws ConfigurationError.
 * The helpers turn that error into text starting with "stop: ", so one table can hold good and
 * failing rows alike. Two further tables cover the storage account named after a base URL and the
 * recognition of loopback hosts.
 */
#include "backend/ConfigurationError.h"
#include "backend/SupabaseManager.h"
#include "platform/settings/BuildSettings.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvo {
namespace {

// Shared by the rows that give a plain http address; the text must equal the thrown message
// exactly.
const QString kHttpsOnly = QStringLiteral("Orvo Tovel release builds use HTTPS.");

// The URL, or the stop message.
QString normalized(const QString &host)
{
    // Only ConfigurationError becomes text. Another exception type passes through and fails the
    // test instead of being compared as a result.
    try {
        return SupabaseManager::normalizedBaseURL(host).toString();
    } catch (const ConfigurationError &e) {
        return QStringLiteral("stop: ") + e.message();
    }
}

TEST(SupabaseManagerTest, NormalizesTheHost)
{
    struct Row {
        QString host;
        QString expected;
    };
    const std::vector<Row> rows{
        // Qt keeps hosts in lower case; the path keeps its case.
        {QStringLiteral(" \t MyProject.Supabase.co \r\n"), QStringLiteral("https://myproject.supabase.co")},
        {QStringLiteral("abcd.supabase.co/"), QStringLiteral("https://abcd.supabase.co")},
        {QStringLiteral("abcd.supabase.co"), QStringLiteral("https://abcd.supabase.co")},
        {QStringLiteral("https://abcd.supabase.co"), QStringLiteral("https://abcd.supabase.co")},
        {QStringLiteral("hTtPs://abcd.supabase.co:8443/"), QStringLiteral("https://abcd.supabase.co:8443")},
        {QStringLiteral("127.0.0.1:54321"), QStringLiteral("https://127.0.0.1:54321")},
        {QStringLiteral("[::1]:54321"), QStringLiteral("https://[::1]:54321")},
        {QStringLiteral("http://abcd.supabase.co"), QStringLiteral("stop: ") + kHttpsOnly},
        {QStringLiteral("  HTTP://abcd.supabase.co\n"), QStringLiteral("stop: ") + kHttpsOnly},
        {QStringLiteral("hTTp://127.0.0.1:54321"), QStringLiteral("stop: ") + kHttpsOnly},
        {QStringLiteral("https://"), QStringLiteral("stop: Invalid SUPABASE_HOST: https://")},
        {QStringLiteral(" HTTPS:// \n"), QStringLiteral("stop: Invalid SUPABASE_HOST: HTTPS://")},
        {QString(), QStringLiteral("stop: Invalid SUPABASE_HOST: ")},
        {QStringLiteral(" \n "), QStringLiteral("stop: Invalid SUPABASE_HOST: ")},
        {QStringLiteral("$(SUPABASE_HOST)"), QStringLiteral("stop: Invalid SUPABASE_HOST: $(SUPABASE_HOST)")},
        {QStringLiteral(" my project.co "), QStringLiteral("stop: Invalid SUPABASE_HOST: my project.co")},
        // Values that could only misdirect requests: another scheme, user
        // information, a path, a query or a fragment.
        {QStringLiteral("ftp://example.com"), QStringLiteral("stop: Invalid SUPABASE_HOST: ftp://example.com")},
        {QStringLiteral("https://user:pw@abcd.supabase.co"),
         QStringLiteral("stop: Invalid SUPABASE_HOST: https://abcd.supabase.co")},
        {QStringLiteral("abcd.supabase.co/base"), QStringLiteral("stop: Invalid SUPABASE_HOST: abcd.supabase.co/base")},
        {QStringLiteral("abcd.supabase.co?x=1"), QStringLiteral("stop: Invalid SUPABASE_HOST: abcd.supabase.co?x=1")},
        {QStringLiteral("abcd.supabase.co#top"), QStringLiteral("stop: Invalid SUPABASE_HOST: abcd.supabase.co#top")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.host.toStdString());
        EXPECT_EQ(normalized(row.host), row.expected);
    }
}

// A settings file beside a fake binary, plus an environment, as BuildSettings reads them.
class ConfigurationSources : public ::testing::Test
{
protected:
    // Writes the file afresh for each call and pairs it with the given environment map, so a row
    // depends neither on the row before it nor on the real environment of the machine running the
    // tests.
    BuildSettings settings(const QHash<QString, QString> &file, const QHash<QString, QString> &environment)
    {
        const QString path = dir.filePath(QStringLiteral("orvo-tovel.conf"));
        QFile out(path);
        // Truncate matters because the rows of a test share one path: without it, the tail of a
        // longer earlier file could survive into a shorter one.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("[General]\n");
        // QHash gives no fixed order, which is harmless here because each key occurs once. Values
        // are written as they are, without quoting or escaping, so a new row should keep to
        // characters that an ini file takes literally.
        for (auto it = file.cbegin(); it != file.cend(); ++it)
            out.write((it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toUtf8());
        // Closing flushes the buffered text; the file must be complete on disk before
        // BuildSettings is given its path.
        out.close();
        return BuildSettings(path, environment);
    }

    // "host | key", or the stop message.
    QString load(const QHash<QString, QString> &file, const QHash<QString, QString> &environment)
    {
        // Joining both fields into one string lets a row state the whole outcome. An empty key
        // still shows, as a result ending in " | ".
        try {
            const SupabaseConfiguration c = SupabaseManager::loadConfiguration(settings(file, environment));
            return c.baseURL.toString() + QStringLiteral(" | ") + c.anonKey;
        } catch (const ConfigurationError &e) {
            return QStringLiteral("stop: ") + e.message();
        }
    }

    // One directory per test, since the fixture is built anew for each; it is removed together
    // with its file when the fixture is destroyed.
    QTemporaryDir dir;
};

// A value present in the environment wins even when it is empty or unexpanded, with no fall back
// to the file. In the file, an empty or unexpanded value counts as missing.
TEST_F(ConfigurationSources, EnvironmentFirstThenFile)
{
    const QString host = QStringLiteral("SUPABASE_HOST");
    const QString key = QStringLiteral("SUPABASE_ANON_KEY");
    // The message names the standard places although the test reads a temporary file, so its text
    // does not depend on the path given to BuildSettings.
    const QString hostMissing = QStringLiteral(
        "stop: SUPABASE_HOST is not configured. Set it in /etc/xdg/orvo-tovel.conf (for every user of this machine) "
        "or ~/.config/orvo-tovel.conf (for you), or set the SUPABASE_HOST environment variable.");
    const QString keyMissing = QStringLiteral(
        "stop: SUPABASE_ANON_KEY is not configured. Set it in /etc/xdg/orvo-tovel.conf (for every user of this "
        "machine) or ~/.config/orvo-tovel.conf (for you), or set the SUPABASE_ANON_KEY environment variable.");
    struct Row {
        const char *name;
        QHash<QString, QString> file;
        QHash<QString, QString> environment;
        QString expected;
    };
    // The same text "$(SUPABASE_HOST)" ends in two ways. From the file it is treated as not
    // configured and gives hostMissing; from the environment it is taken as the host and then
    // fails normalization as invalid. With neither value set, the host message comes first, so a
    // user is told of one missing setting at a time.
    const std::vector<Row> rows{
        {"file only", {{host, QStringLiteral("file.supabase.co")}, {key, QStringLiteral("file-key")}}, {},
         QStringLiteral("https://file.supabase.co | file-key")},
        {"environment over file",
         {{host, QStringLiteral("file.supabase.co")}, {key, QStringLiteral("file-key")}},
         {{host, QStringLiteral("https://env.supabase.co")}, {key, QStringLiteral("env-key")}},
         QStringLiteral("https://env.supabase.co | env-key")},
        {"empty key in the environment is used", {{key, QStringLiteral("file-key")}},
         {{host, QStringLiteral("env.supabase.co")}, {key, QString()}}, QStringLiteral("https://env.supabase.co | ")},
        {"empty host in the environment is used, and fails", {{host, QStringLiteral("file.supabase.co")}},
         {{host, QString()}, {key, QStringLiteral("k")}}, QStringLiteral("stop: Invalid SUPABASE_HOST: ")},
        {"unexpanded file value counts as missing",
         {{host, QStringLiteral("$(SUPABASE_HOST)")}, {key, QStringLiteral("file-key")}}, {}, hostMissing},
        {"unexpanded environment value is used, and fails", {},
         {{host, QStringLiteral("$(SUPABASE_HOST)")}, {key, QStringLiteral("k")}},
         QStringLiteral("stop: Invalid SUPABASE_HOST: $(SUPABASE_HOST)")},
        {"empty file value counts as missing", {{host, QStringLiteral("file.supabase.co")}, {key, QString()}}, {},
         keyMissing},
        {"nothing at all: the host is named first", {}, {}, hostMissing},
        {"key missing", {{host, QStringLiteral("file.supabase.co")}}, {}, keyMissing},
    };
    // Without a usable directory every row would fail for a reason unrelated to the settings, so
    // the test stops here.
    ASSERT_TRUE(dir.isValid());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(load(row.file, row.environment), row.expected);
    }
}

// The account is "sb-", a label and "-auth-token". For a loopback host with an explicit port the
// label is "localhost-" and the port; otherwise it is the host up to its first dot, and the port
// is ignored.
TEST(AuthStorageLocationTest, AccountIsNamedAfterTheHostLabel)
{
    struct Row {
        QUrl baseURL;
        QString account;
    };
    const std::vector<Row> rows{
        {QUrl(QStringLiteral("https://abcd1234.supabase.co")), QStringLiteral("sb-abcd1234-auth-token")},
        {QUrl(QStringLiteral("https://abcd1234.supabase.co:443/base")), QStringLiteral("sb-abcd1234-auth-token")},
        {QUrl(QStringLiteral("https://127.0.0.1:54321")), QStringLiteral("sb-localhost-54321-auth-token")},
        {QUrl(QStringLiteral("https://127.0.0.1")), QStringLiteral("sb-127-auth-token")},
        {QUrl(QStringLiteral("https://LOCALHOST:8000")), QStringLiteral("sb-localhost-8000-auth-token")},
        {QUrl(QStringLiteral("https://[::1]:54321")), QStringLiteral("sb-localhost-54321-auth-token")},
        {QUrl(QStringLiteral("https://[::1]")), QStringLiteral("sb-::1-auth-token")},
        {QUrl(QStringLiteral("https://localhost")), QStringLiteral("sb-localhost-auth-token")},
        {QUrl(QStringLiteral("https://localhost.example.com:8000")), QStringLiteral("sb-localhost-auth-token")},
        {QUrl(), QStringLiteral("sb--auth-token")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.baseURL.toString().toStdString());
        const AuthStorageItem item = authStorageLocation(row.baseURL);
        EXPECT_EQ(item.account, row.account);
        // The service name is the same for all base URLs; only the account tells them apart.
        EXPECT_EQ(item.service, QStringLiteral("orvo-tovel.auth"));
    }
}

TEST(IsLoopbackHostTest, KnowsTheLoopbackNamesInAnyCase)
{
    struct Row {
        std::optional<QString> host;
        bool expected;
    };
    const std::vector<Row> rows{
        {QStringLiteral("localhost"), true},        {QStringLiteral("LOCALHOST"), true},
        {QStringLiteral("LocalHost"), true},        {QStringLiteral("127.0.0.1"), true},
        {QStringLiteral("::1"), true},              {QStringLiteral("[::1]"), true},
        {QStringLiteral("localhost.example.com"), false}, {QStringLiteral("localhost2"), false},
        {QStringLiteral("127.0.0.2"), false},       {QString(), false},
        {std::nullopt, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.host.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(isLoopbackHost(row.host), row.expected);
    }
}

} // namespace
} // namespace orvo
