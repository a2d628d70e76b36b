/*
 * Checks how the JSON release feed is decoded, which path a decoding error names, and which
 * release is chosen as the update. Small helpers build the feed text, so that many malformed cases
 * are a valid entry with one field changed. The tests of the choice fill Release objects directly
 * and go through no JSON.
 */
#include "platform/updater/ReleaseFeed.h"

#include "platform/json/JsonError.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// 64 bytes, base64.
const QString kSignature = QString::fromLatin1(QByteArray(64, 's').toBase64());

// Expects JSON objects already joined by commas and escapes nothing, so a caller can pass broken
// entries on purpose.
QByteArray feedWith(const QString &releases)
{
    return QStringLiteral(R"({"releases": [%1]})").arg(releases).toUtf8();
}

// %1 stands in the version and in both addresses, so one argument keeps them in step. extra lands
// just before the closing brace and therefore has to start with a comma. It shares one arg() call
// with the signature, which fills both in a single pass, so a marker inside either text is not
// replaced.
QString entry(const QString &version, qint64 build, const QString &extra = {})
{
    return QStringLiteral(R"({"version": "%1", "build": %2, "download_url": "https://dl.example.org/%1.deb",
                              "signature": "%3", "page_url": "https://example.org/%1"%4})")
        .arg(version)
        .arg(build)
        .arg(kSignature, extra);
}

TEST(ReleaseFeed, DecodesEveryField)
{
    // The second entry has no signature and a number for its download address, which passes
    // because information_only is set. Its page address also shows that plain http is accepted
    // there. The unknown key "extra" in the first entry is ignored.
    const ReleaseFeed feed = ReleaseFeed::decode(feedWith(
        entry(QStringLiteral("0.2.0"), 12, QStringLiteral(R"(, "notes": "Faster <b>sync</b>", "extra": 1)"))
        + QStringLiteral(R"(, {"version": "0.3", "build": 3, "page_url": "http://example.org/0.3",
                               "information_only": true, "download_url": 5})")));

    // An assertion, because the lines below index both entries.
    ASSERT_EQ(feed.releases.size(), 2);
    const Release &full = feed.releases[0];
    EXPECT_EQ(full.version, QStringLiteral("0.2.0"));
    EXPECT_EQ(full.build, 12);
    EXPECT_EQ(full.downloadUrl, QUrl(QStringLiteral("https://dl.example.org/0.2.0.deb")));
    // The decoded signature is the 64 raw bytes, no longer their base64 text.
    EXPECT_EQ(full.signature, QByteArray(64, 's'));
    EXPECT_EQ(full.pageUrl, QUrl(QStringLiteral("https://example.org/0.2.0")));
    EXPECT_FALSE(full.informationOnly);
    EXPECT_EQ(full.notes, QStringLiteral("Faster <b>sync</b>"));

    // Nothing is downloaded for it, so its download fields are not read.
    const Release &info = feed.releases[1];
    EXPECT_TRUE(info.informationOnly);
    EXPECT_TRUE(info.downloadUrl.isEmpty());
    EXPECT_TRUE(info.signature.isEmpty());
    EXPECT_TRUE(info.notes.isEmpty());
    // A version of two parts gets 0 as its third, so "0.3" parses as 0.3.0.
    EXPECT_EQ(info.parsedVersion(), (ParsedVersion{0, 3, 0}));
}

TEST(ReleaseFeed, RefusesMalformedFeedsNamingWhere)
{
    // path is where the error has to point, empty for the document as a whole, with entries
    // counted from 0: {"releases": [7]} gives releases[0]. The build cases start from build 0
    // because that exact text is what they search for and replace. In the last case the second
    // entry has just a version, and the expected releases[1].build means that build is checked
    // before the page and download fields.
    const struct
    {
        const char *name;
        QByteArray body;
        const char *path;
    } cases[] = {
        {"not JSON", "<html>", ""},
        {"empty body", "", ""},
        {"top level is an array", "[]", ""},
        {"no releases", "{}", "releases"},
        {"releases not an array", R"({"releases": {}})", "releases"},
        {"entry not an object", R"({"releases": [7]})", "releases[0]"},
        {"version missing", feedWith(R"({"build": 1, "page_url": "https://e.org", "information_only": true})"),
         "releases[0].version"},
        {"version a number", feedWith(R"({"version": 1, "build": 1, "page_url": "https://e.org", "information_only": true})"),
         "releases[0].version"},
        {"build a string", feedWith(entry(QStringLiteral("1.0"), 0).replace(QStringLiteral("\"build\": 0"),
                                                                             QStringLiteral("\"build\": \"5\""))),
         "releases[0].build"},
        {"build fractional", feedWith(entry(QStringLiteral("1.0"), 0).replace(QStringLiteral("\"build\": 0"),
                                                                               QStringLiteral("\"build\": 1.5"))),
         "releases[0].build"},
        {"information_only not a bool", feedWith(entry(QStringLiteral("1.0"), 1, QStringLiteral(R"(, "information_only": "no")"))),
         "releases[0].information_only"},
        {"notes not a string", feedWith(entry(QStringLiteral("1.0"), 1, QStringLiteral(R"(, "notes": ["a"])"))),
         "releases[0].notes"},
        {"page missing", feedWith(R"({"version": "1", "build": 1, "information_only": true})"), "releases[0].page_url"},
        {"page opens a local file", feedWith(R"({"version": "1", "build": 1, "information_only": true, "page_url": "file:///etc/passwd"})"),
         "releases[0].page_url"},
        {"page without host", feedWith(R"({"version": "1", "build": 1, "information_only": true, "page_url": "https:relative"})"),
         "releases[0].page_url"},
        {"download missing", feedWith(R"({"version": "1", "build": 1, "page_url": "https://e.org", "signature": ")"
                                      + kSignature.toUtf8() + R"("})"),
         "releases[0].download_url"},
        {"download over plain http", feedWith(entry(QStringLiteral("1.0"), 1).replace(QStringLiteral("https://dl."),
                                                                                       QStringLiteral("http://dl."))),
         "releases[0].download_url"},
        {"signature missing", feedWith(R"({"version": "1", "build": 1, "page_url": "https://e.org", "download_url": "https://e.org/p"})"),
         "releases[0].signature"},
        {"signature not base64", feedWith(entry(QStringLiteral("1.0"), 1).replace(kSignature, QStringLiteral("%%%"))),
         "releases[0].signature"},
        {"signature too short", feedWith(entry(QStringLiteral("1.0"), 1).replace(kSignature,
                                                                                  QString::fromLatin1(QByteArray(63, 's').toBase64()))),
         "releases[0].signature"},
        {"second entry broken", feedWith(entry(QStringLiteral("1.0"), 1) + QStringLiteral(R"(, {"version": "2"})")),
         "releases[1].build"},
    };
    for (const auto &c : cases) {
        // Only JsonError is caught; an exception of another type would end the loop and fail the
        // test.
        try {
            ReleaseFeed::decode(c.body);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const JsonError &error) {
            EXPECT_EQ(error.path(), QString::fromLatin1(c.path)) << c.name << ": " << error.what();
        }
    }
}

TEST(ReleaseFeed, CandidateIsTheNewestReleaseNewerThanTheRunningOne)
{
    // Fills in just the version and the build. The addresses, signature and notes stay empty, so
    // the choice has to rest on those two values.
    const auto feedOf = [](std::initializer_list<std::pair<const char *, qint64>> releases) {
        ReleaseFeed feed;
        for (const auto &[version, build] : releases)
            feed.releases.append(Release{QString::fromLatin1(version), build, {}, {}, {}, false, {}});
        return feed;
    };
    // The version decides first and the build breaks ties: with 1.0.0 build 1 running, 1.0.1 build
    // 1 beats 1.0.0 build 50. An entry equal to the running release is not newer and gives no
    // candidate. "1.2" and "1.2.0" parse to the same version, so at equal build 3 the one listed
    // first stays, its text unchanged.
    const struct
    {
        const char *name;
        ReleaseFeed feed;
        ParsedVersion running;
        qint64 runningBuild;
        // nullopt means that no release in the feed is to be offered.
        std::optional<std::pair<QString, qint64>> expected;
    } cases[] = {
        {"empty feed", feedOf({}), {1, 0, 0}, 1, std::nullopt},
        {"only older and equal", feedOf({{"0.9.9", 99}, {"1.0.0", 1}}), {1, 0, 0}, 1, std::nullopt},
        {"newest by version, wherever it is listed", feedOf({{"1.1.0", 1}, {"1.3.0", 1}, {"1.2.0", 9}}), {1, 0, 0}, 1,
         std::pair{QStringLiteral("1.3.0"), qint64(1)}},
        {"same version, newer build", feedOf({{"1.0.0", 2}, {"1.0.0", 5}, {"1.0.0", 4}}), {1, 0, 0}, 1,
         std::pair{QStringLiteral("1.0.0"), qint64(5)}},
        {"version before build", feedOf({{"1.0.1", 1}, {"1.0.0", 50}}), {1, 0, 0}, 1,
         std::pair{QStringLiteral("1.0.1"), qint64(1)}},
        {"unparsable versions never win", feedOf({{"2.0.0-beta", 100}, {"1.0.0", 2}}), {1, 0, 0}, 1,
         std::pair{QStringLiteral("1.0.0"), qint64(2)}},
        {"a tie keeps the earlier entry", feedOf({{"1.2", 3}, {"1.2.0", 3}}), {1, 0, 0}, 1,
         std::pair{QStringLiteral("1.2"), qint64(3)}},
        {"unknown running version takes anything parsable", feedOf({{"0.0.1", 0}}), {0, 0, 0}, 0,
         std::pair{QStringLiteral("0.0.1"), qint64(0)}},
    };
    for (const auto &c : cases) {
        const std::optional<Release> candidate = c.feed.candidate(c.running, c.runningBuild);
        // Stops the test when just one side has a value, so the block below never reads an empty
        // expected. When both are empty there is nothing more to compare.
        ASSERT_EQ(candidate.has_value(), c.expected.has_value()) << c.name;
        if (candidate) {
            EXPECT_EQ(candidate->version, c.expected->first) << c.name;
            EXPECT_EQ(candidate->build, c.expected->second) << c.name;
        }
    }
}

} // namespace
} // namespace orvo
