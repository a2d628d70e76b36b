#include "platform/diagnostics/Redaction.h"

#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orvo {
namespace {

// Not a real token: header {"alg":"HS256","typ":"JWT"}, payload {"role":"anon"}.
constexpr char16_t kJwt[] = u"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJyb2xlIjoiYW5vbiJ9.dGVzdC1zaWduYXR1cmU_-x";

struct RedactionCase
{
    const char *name;
    QString input;
    QString expected;
};

QString withJwt(const char *before, const char *after = "")
{
    return QString::fromUtf8(before) + QString::fromUtf16(kJwt) + QString::fromUtf8(after);
}

TEST(Redaction, RemovesEverySecretForm)
{
    const RedactionCase cases[] = {
        {"bare JWT", withJwt("[Tovel auth] session ", " restored"), "[Tovel auth] session [redacted] restored"},
        {"JWT in a query", withJwt("GET https://h/rest/v1/events?apikey=", "&limit=5"),
         "GET https://h/rest/v1/events?apikey=[redacted]&limit=5"},
        {"JWT in a URL fragment", withJwt("open zazazidor://auth#x=", ")"), "open zazazidor://auth#x=[redacted])"},
        {"bearer", "sending Bearer abc.DEF-123_~+/== now", "sending Bearer [redacted] now"},
        {"bearer lower case", "bearer abc123", "bearer [redacted]"},
        {"bearer JWT", withJwt("Bearer "), "Bearer [redacted]"},
        {"authorization header", withJwt("Authorization: Bearer "), "Authorization: [redacted]"},
        {"basic authorization", "authorization: Basic dXNlcjpwYXNz", "authorization: [redacted]"},
        {"apikey header", "apikey: sb_publishable_abc123", "apikey: [redacted]"},
        {"header block", "GET /x\r\napikey: k1\r\nAccept: application/json",
         "GET /x\r\napikey: [redacted]\r\nAccept: application/json"},
        {"x-api-key", "X-Api-Key: abc", "X-Api-Key: [redacted]"},
        {"cookie", "Set-Cookie: sid=abc; HttpOnly", "Set-Cookie: [redacted]"},
        {"query string", "https://h/rest/v1/events?select=*&apikey=abc123&limit=10",
         "https://h/rest/v1/events?select=*&apikey=[redacted]&limit=10"},
        {"callback fragment", "zazazidor://cb#access_token=abc&refresh_token=def&expires_in=3600&token_type=bearer",
         "zazazidor://cb#access_token=[redacted]&refresh_token=[redacted]&expires_in=3600&token_type=bearer"},
        {"code verifier in a QUrl", "QUrl(\"https://h/auth/v1/token?grant_type=pkce&code_verifier=xyz\")",
         "QUrl(\"https://h/auth/v1/token?grant_type=pkce&code_verifier=[redacted]\")"},
        {"form body", "email=a%40b.c&password=p%40ss&token=123456", "email=a%40b.c&password=[redacted]&token=[redacted]"},
        {"camel case and upper case", "accessToken=abc PASSWORD=def client_secret=ghi",
         "accessToken=[redacted] PASSWORD=[redacted] client_secret=[redacted]"},
        {"JSON", R"({"email":"a@b.c","password":"hunter2 \"x\"","token":"123456","type":"email"})",
         R"({"email":"a@b.c","password":"[redacted]","token":"[redacted]","type":"email"})"},
        {"JSON with spaces", R"({"refresh_token": "r1", "expires_in": 3600})",
         R"({"refresh_token": "[redacted]", "expires_in": 3600})"},
        {"JSON number", R"({"token": 123456, "x": 1})", R"({"token": [redacted], "x": 1})"},
        {"escaped JSON", R"({"body":"{\"access_token\":\"abc\",\"user\":1}"})",
         R"({"body":"{\"access_token\":\"[redacted]\",\"user\":1}"})"},
        {"unterminated JSON value", R"({"password":"abc)", R"({"password":"[redacted])"},
        {"Qt debug pairs", R"((("apikey", "abc"), ("Accept", "json")))", R"((("apikey", "[redacted]"), ("Accept", "json")))"},
        {"quoted query", R"("apikey=abc")", R"("apikey=[redacted]")"},
        {"single quotes", "password='a b'", "password='[redacted]'"},
        {"value holding another name", "password=token123&x=1", "password=[redacted]&x=1"},
    };
    for (const RedactionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString once = redactSecrets(c.input);
        EXPECT_EQ(once.toStdString(), c.expected.toStdString());
        EXPECT_EQ(redactSecrets(once).toStdString(), once.toStdString()) << "not stable when applied twice";
    }
}

TEST(Redaction, LeavesLinesWithoutSecretsUnchanged)
{
    const char *const lines[] = {
        "",
        "[Tovel cache] opened 3 records",
        "[Tovel auth] token refreshed, 3 tokens left",
        "token_type=bearer&expires_in=3600",
        "password reset e-mail sent",
        "the keychain holds the key",
        "apikey",
        "token=",
        "Bearer",
        "eyJ only a prefix",
        "tokenizer: done",
        "secretary=Ann",
        "Café ✓ 😀 ünïcode",
    };
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        const QString text = QString::fromUtf8(line);
        EXPECT_EQ(redactSecrets(text).toStdString(), text.toStdString());
    }
}

TEST(Redaction, RemovesRegisteredSecrets)
{
    // Unique per run, since registrations last for the whole process.
    const QString anonKey = QStringLiteral("anon-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString longer = anonKey + QStringLiteral("-extended");
    registerSecret(anonKey);
    registerSecret(longer);
    registerSecret(QString()); // ignored

    EXPECT_EQ(redactSecrets(QStringLiteral("key is ") + anonKey + QStringLiteral(" here")), u"key is [redacted] here");
    EXPECT_EQ(redactSecrets(longer + QStringLiteral(" and ") + anonKey), u"[redacted] and [redacted]");
    EXPECT_EQ(redactSecrets(QStringLiteral("nothing here")), u"nothing here");
}

TEST(Redaction, RegistersAndRedactsFromManyThreads)
{
    constexpr int threadCount = 4;
    constexpr int perThread = 100;
    const QString prefix = QStringLiteral("threaded-") + QUuid::createUuid().toString(QUuid::Id128) + u'-';
    std::atomic<int> leaks{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const QString secret = prefix + QString::number(t * perThread + i);
                registerSecret(secret);
                const QString line = redactSecrets(QStringLiteral("[Tovel test] value ") + secret + QStringLiteral(" end"));
                if (line.contains(secret) || line != u"[Tovel test] value [redacted] end")
                    ++leaks;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(leaks.load(), 0);
}

} // namespace
} // namespace orvo
