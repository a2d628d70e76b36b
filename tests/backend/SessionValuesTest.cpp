/*
 * Checks three small session values: a workspace stamp compared with a later one, the test for a
 * user's own token in a bearer header, and the fixed contents of the session refusal. The first
 * two are table-driven: a row holds input and expected answer, and its name goes into the trace so
 * that a failure points at the row. No backend or fixture takes part.
 */
#include "backend/TovelSessionPausedError.h"
#include "backend/TovelWorkspaceStamp.h"
#include "backend/UserBearer.h"

#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvo {
namespace {

// The check is not symmetric: readiness counts in the later stamp but not in the earlier one, so a
// stamp taken before the workspace was ready still matches if generation, user and tenant agree.
// Two absent ids do not count as equal.
TEST(TovelWorkspaceStampTest, MatchesOnlyTheSameReadyWorkspace)
{
    const QUuid user = QUuid::fromString(QStringLiteral("{4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30}"));
    const QUuid tenant = QUuid::fromString(QStringLiteral("{9b0e7d1a-3c2f-4e5d-8a6b-1c2d3e4f5a6b}"));
    const QUuid other = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000001}"));
    const TovelWorkspaceStamp ready{7, user, tenant, true};
    // Edits a copy of the ready stamp, so a changed stamp differs from it in a single field and a
    // wrong answer can be traced to that field.
    const auto changed = [&](auto change) {
        TovelWorkspaceStamp s = ready;
        change(s);
        return s;
    };
    struct Row {
        const char *name;
        TovelWorkspaceStamp earlier;
        TovelWorkspaceStamp now;
        bool matches;
    };
    const std::vector<Row> rows{
        {"same ready workspace", ready, ready, true},
        {"earlier taken before ready", changed([](auto &s) { s.phaseReady = false; }), ready, true},
        {"not ready now", ready, changed([](auto &s) { s.phaseReady = false; }), false},
        {"generation moved on", ready, changed([](auto &s) { s.generation = 8; }), false},
        {"other user", ready, changed([&](auto &s) { s.userId = other; }), false},
        {"user gone", ready, changed([](auto &s) { s.userId.reset(); }), false},
        {"other tenant", ready, changed([&](auto &s) { s.tenantId = other; }), false},
        {"no user in either", changed([](auto &s) { s.userId.reset(); }),
         changed([](auto &s) { s.userId.reset(); }), false},
        {"no tenant in either", changed([](auto &s) { s.tenantId.reset(); }),
         changed([](auto &s) { s.tenantId.reset(); }), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.earlier.matches(row.now), row.matches);
    }
}

TEST(CarriesUserBearerTest, OnlyAUserTokenAfterTheExactPrefixCounts)
{
    const QString anon = QStringLiteral("anon-key");
    struct Row {
        const char *name;
        std::optional<QString> header;
        bool expected;
    };
    // Spaces and tabs around the token are dropped before it is compared with the anonymous key.
    // "Bearer \t anon-key \t" leaves "anon-key", which is the key, so false; "Bearer anon-key\n"
    // keeps its line break, differs from the key and gives true.
    const std::vector<Row> rows{
        {"no header", std::nullopt, false},
        {"empty header", QString(), false},
        {"user token", QStringLiteral("Bearer user.jwt"), true},
        {"the anonymous key", QStringLiteral("Bearer anon-key"), false},
        {"the anonymous key with blanks and tabs", QStringLiteral("Bearer \t anon-key \t"), false},
        {"lower-case prefix", QStringLiteral("bearer user.jwt"), false},
        {"no blank after the prefix", QStringLiteral("Bearer\tuser.jwt"), false},
        {"only spaces after the prefix", QStringLiteral("Bearer     "), false},
        {"token with blanks around it", QStringLiteral("Bearer   user.jwt\t "), true},
        {"a line break is not trimmed", QStringLiteral("Bearer anon-key\n"), true},
        {"another scheme", QStringLiteral("Basic dXNlcjpwdw=="), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(carriesUserBearer(row.header, anon), row.expected);
    }
    EXPECT_TRUE(carriesUserBearer(QStringLiteral("Bearer x"), QString())) << "an empty key is no token";
}

TEST(TovelSessionPausedErrorTest, IsTheSessionRefusal)
{
    // Catching the base type proves that a handler for GuardRefusalError also receives this error;
    // an unrelated type would leave the test body uncaught and fail it.
    try {
        throw TovelSessionPausedError();
    } catch (const GuardRefusalError &e) {
        EXPECT_EQ(e.domain(), QStringLiteral("ZazaZidor.Session"));
        EXPECT_EQ(e.code(), 1);
        EXPECT_EQ(e.description(), QStringLiteral("Sign in again to continue."));
    }
    // The refusal can also be had without a throw, and both forms must carry the same three
    // values.
    const GuardRefusal refusal = TovelSessionPausedError::refusal();
    EXPECT_EQ(refusal.domain, QStringLiteral("ZazaZidor.Session"));
    EXPECT_EQ(refusal.code, 1);
    EXPECT_EQ(refusal.description, QStringLiteral("Sign in again to continue."));
}

} // namespace
} // namespace orvo
