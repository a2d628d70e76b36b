#include "backend/TenantService.h"
#include "backend/TovelAccessError.h"
#include "backend/TenantServiceTestSupport.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvo {
namespace {

using test::kTenant;
using test::TenantServiceTest;

// Holds a value for each key the access tests read, plus something_new, which decoding has to
// tolerate and encoding has to drop. The flags are mixed, with tovel_operator_access false between
// two true ones, so that reading a neighbour's key shows up.
QJsonObject fullAccessRow()
{
    return QJsonObject{
        {"tenant_id", "0f8fad5b-d9cb-469f-a165-70867728950e"},
        {"tenant_name", "Acme Studio"},
        {"operator_name", "Ana"},
        {"operator_role", "owner"},
        {"tovel_tenant_enabled", true},
        {"tovel_operator_access", false},
        {"tovel_access_granted", true},
        {"onboarding_completed", true},
        {"tenant_status", "active"},
        {"is_read_only", true},
        {"min_supported_build", 240},
        {"min_supported_version", "2.4.1"},
        {"upgrade_required", false},
        {"pending_min_supported_version", "2.5"},
        {"pending_min_supported_build", 250},
        {"pending_effective_at", "2027-01-01T00:00:00Z"},
        {"upgrade_warning", true},
        {"something_new", "ignored"},
    };
}

// Starts from the full row and takes optional keys away, so a key added to the full row counts as
// required here until it is listed below too. Of the 18 keys 9 are removed, which leaves the eight
// required ones and something_new.
QJsonObject minimalAccessRow()
{
    QJsonObject row = fullAccessRow();
    for (const char *key : {"tenant_name", "tenant_status", "min_supported_build", "min_supported_version",
                            "upgrade_required", "pending_min_supported_version", "pending_min_supported_build",
                            "pending_effective_at", "upgrade_warning"})
        row.remove(QLatin1String(key));
    return row;
}

// Lists "events" twice among the tenant modules: the four entries have to decode to a set of
// three.
QJsonObject moduleRow()
{
    return QJsonObject{{"events_effective", true},
                       {"samples_enabled", false},
                       {"samples_completion_required", true},
                       {"publishing_standing", false},
                       {"tenant_modules", QJsonArray{"overview", "events", "samples", "events"}},
                       {"operator_modules", QJsonArray{"overview"}}};
}

// --- access resolution ---

TEST_F(TenantServiceTest, ResolveAccessDecodesTheFirstRowAndSendsTheClientVersion)
{
    // Differs from the first row in operator_name alone, so the "Ana" expected below proves which
    // row was read. A surplus row is no error here, whereas workspaceModules() refuses two.
    QJsonObject second = fullAccessRow();
    second["operator_name"] = "Someone Else";
    standIn.answer(TenantService::kResolveAccessProcedure, QJsonArray{fullAccessRow(), second});

    const TovelAccessContext c = run(service().resolveAccess("2.4.1", 240));

    EXPECT_EQ(c.tenantId, kTenant);
    EXPECT_EQ(c.tenantName, QStringLiteral("Acme Studio"));
    EXPECT_EQ(c.operatorName, "Ana");
    EXPECT_EQ(c.operatorRole, "owner");
    EXPECT_TRUE(c.tovelTenantEnabled);
    EXPECT_FALSE(c.tovelOperatorAccess);
    EXPECT_TRUE(c.tovelAccessGranted);
    EXPECT_TRUE(c.onboardingCompleted);
    EXPECT_EQ(c.tenantStatus, QStringLiteral("active"));
    EXPECT_TRUE(c.isReadOnly);
    EXPECT_EQ(c.minSupportedBuild, 240);
    EXPECT_EQ(c.minSupportedVersion, QStringLiteral("2.4.1"));
    // Compared with false because the field is optional: EXPECT_FALSE would ask whether a value is
    // present and so fail on a present false. The comparison also fails when the field is empty.
    EXPECT_EQ(c.upgradeRequired, false);
    EXPECT_EQ(c.pendingMinSupportedVersion, QStringLiteral("2.5"));
    EXPECT_EQ(c.pendingMinSupportedBuild, 250);
    EXPECT_EQ(c.pendingEffectiveAt, QStringLiteral("2027-01-01T00:00:00Z"));
    EXPECT_EQ(c.upgradeWarning, true);

    // The expected list has one element, so this also checks that the procedure was called exactly
    // once.
    const QJsonObject expected{{"p_client_build", 240}, {"p_client_version", "2.4.1"}};
    EXPECT_EQ(standIn.callsOf(TenantService::kResolveAccessProcedure), QList<QJsonObject>{expected});
}

TEST_F(TenantServiceTest, ResolveAccessSendsBothKeysForAnUnknownClient)
{
    standIn.answer(TenantService::kResolveAccessProcedure, QJsonArray{fullAccessRow()});
    run(service().resolveAccess("unknown", 0));
    // Zero and "unknown" go out as they are; neither counts as a missing value that would drop its
    // key.
    const QJsonObject expected{{"p_client_build", 0}, {"p_client_version", "unknown"}};
    EXPECT_EQ(standIn.callsOf(TenantService::kResolveAccessProcedure), QList<QJsonObject>{expected});
}

TEST_F(TenantServiceTest, ResolveAccessLeavesAbsentOrNullOptionalKeysEmpty)
{
    // Sets one text, one number and one flag to null and leaves the other six optional keys
    // absent, so both ways of saying "no value" are tried on each kind of field.
    QJsonObject withNulls = minimalAccessRow();
    withNulls["tenant_name"] = QJsonValue::Null;
    withNulls["min_supported_build"] = QJsonValue::Null;
    withNulls["upgrade_warning"] = QJsonValue::Null;

    for (const QJsonObject &row : {minimalAccessRow(), withNulls}) {
        standIn.answer(TenantService::kResolveAccessProcedure, QJsonArray{row});
        const TovelAccessContext c = run(service().resolveAccess("1.0", 1));
        EXPECT_EQ(c.tenantId, kTenant);
        EXPECT_FALSE(c.tenantName);
        EXPECT_FALSE(c.tenantStatus);
        EXPECT_FALSE(c.minSupportedBuild);
        EXPECT_FALSE(c.minSupportedVersion);
        EXPECT_FALSE(c.upgradeRequired);
        EXPECT_FALSE(c.pendingMinSupportedVersion);
        EXPECT_FALSE(c.pendingMinSupportedBuild);
        EXPECT_FALSE(c.pendingEffectiveAt);
        EXPECT_FALSE(c.upgradeWarning);
    }
}

TEST_F(TenantServiceTest, ResolveAccessWithoutARowIsNoWorkspaceMembership)
{
    // An empty array is a well-formed answer, so the failure expected is the typed access error
    // and not a JsonError.
    standIn.answer(TenantService::kResolveAccessProcedure, QJsonArray{});
    const auto error = runExpecting<TovelAccessError>(service().resolveAccess("1.0", 1));
    // Ends the test here when no error came back, because the lines below dereference it.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TovelAccessError::Kind::noWorkspaceMembership);
    // The escaped bytes are the UTF-8 form of the typographic apostrophe. The letter r can follow
    // directly since it is no hex digit and so ends the last escape.
    EXPECT_EQ(error->description(),
              QString::fromUtf8("You\xE2\x80\x99re signed in. Use the invitation from your email to join your workspace."));
}

TEST_F(TenantServiceTest, MalformedAccessAnswersNameTheKey)
{
    struct Case {
        const char *name;
        QJsonValue answer;
        QString path;
    };
    const auto without = [](const char *key) {
        QJsonObject row = fullAccessRow();
        row.remove(QLatin1String(key));
        return QJsonValue(QJsonArray{row});
    };
    // A null passed in stays in the row as a present key with a null value, which is a different
    // case from the removal done by the other helper.
    const auto with = [](const char *key, QJsonValue value) {
        QJsonObject row = fullAccessRow();
        row[QLatin1String(key)] = value;
        return QJsonValue(QJsonArray{row});
    };
    // Paths name the row index and then the key, as in "[0].tenant_id". Values are not converted:
    // "240" is no number and 2.5 no build. The last case fails at the root, before any row, so its
    // path is empty; that can't be mistaken for a missing error, for which decodeFailurePath()
    // answers "<no JsonError>".
    const std::vector<Case> cases{
        {"missing is_read_only", without("is_read_only"), "[0].is_read_only"},
        {"missing tenant_id", without("tenant_id"), "[0].tenant_id"},
        {"missing operator_name", without("operator_name"), "[0].operator_name"},
        {"null tovel_access_granted", with("tovel_access_granted", QJsonValue::Null), "[0].tovel_access_granted"},
        {"tenant_id not a UUID", with("tenant_id", "acme"), "[0].tenant_id"},
        {"operator_role a number", with("operator_role", 3), "[0].operator_role"},
        {"build as text", with("min_supported_build", "240"), "[0].min_supported_build"},
        {"fractional build", with("pending_min_supported_build", 2.5), "[0].pending_min_supported_build"},
        {"upgrade_required as text", with("upgrade_required", "false"), "[0].upgrade_required"},
        {"an object, not rows", fullAccessRow(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.answer(TenantService::kResolveAccessProcedure, c.answer);
        EXPECT_EQ(decodeFailurePath(service().resolveAccess("1.0", 1)), c.path);
    }
}

TEST(TovelAccessContextTest, EncodesWithTheKeysItDecodes)
{
    // Decoding, encoding and decoding again has to give an equal value, with the optional fields
    // filled as well as empty.
    for (const QJsonObject &row : {fullAccessRow(), minimalAccessRow()}) {
        const TovelAccessContext decoded = TovelAccessContext::fromJson(JsonReader(row));
        const QJsonObject encoded = decoded.toJson();
        EXPECT_EQ(TovelAccessContext::fromJson(JsonReader(encoded)), decoded);
        // Compared with uuidText() and not with the row's own string, as the letter case of the
        // input need not survive.
        EXPECT_EQ(encoded["tenant_id"].toString(), uuidText(kTenant));
        EXPECT_FALSE(encoded.contains("something_new"));
    }
    // An empty field has to be left out, not written as null. The round trip above can't tell the
    // two apart, since both decode to empty.
    EXPECT_FALSE(TovelAccessContext::fromJson(JsonReader(minimalAccessRow())).toJson().contains("tenant_name"));
}

// --- welcome photo ---

TEST_F(TenantServiceTest, NeedsWelcomePhotoSendsTheTenantAsUpperCaseText)
{
    for (bool needed : {true, false}) {
        standIn.answer(TenantService::kNeedsWelcomePhotoProcedure, needed);
        EXPECT_EQ(run(service().needsWelcomePhoto(kTenant)), needed);
    }
    // The tenant id is built from lower-case text and QUuid's own text is lower case too, so the
    // upper-case form takes an explicit conversion.
    const QJsonObject expected{{"p_tenant_id", "0F8FAD5B-D9CB-469F-A165-70867728950E"}};
    // Two equal entries, one for each pass of the loop. The parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    EXPECT_EQ(standIn.callsOf(TenantService::kNeedsWelcomePhotoProcedure),
              (QList<QJsonObject>{expected, expected}));
}

TEST_F(TenantServiceTest, NeedsWelcomePhotoAcceptsOnlyABareBool)
{
    // The one-element array matters most: other procedures answer in rows, but here a wrapped true
    // must not be unwrapped.
    for (const QJsonValue &notABool :
         {QJsonValue(QJsonArray{true}), QJsonValue("true"), QJsonValue(1), QJsonValue(QJsonValue::Null),
          QJsonValue(QJsonObject{{"needs", true}})}) {
        standIn.answer(TenantService::kNeedsWelcomePhotoProcedure, notABool);
        runExpecting<JsonError>(service().needsWelcomePhoto(kTenant));
    }
}

// --- module availability ---

TEST_F(TenantServiceTest, WorkspaceModulesDecodesTheOneRowWithoutParameters)
{
    standIn.answer(TenantService::kWorkspaceModulesProcedure, QJsonArray{moduleRow()});
    const TovelModuleAvailability a = run(service().workspaceModules());
    EXPECT_TRUE(a.eventsEffective);
    EXPECT_FALSE(a.samplesEnabled);
    EXPECT_TRUE(a.samplesCompletionRequired);
    EXPECT_FALSE(a.publishingStanding);
    EXPECT_EQ(a.tenantModules, (QSet<QString>{"overview", "events", "samples"}));
    EXPECT_EQ(a.operatorModules, QSet<QString>{"overview"});
    // One call with an empty parameter object, which is not the same as an empty list of calls.
    EXPECT_EQ(standIn.callsOf(TenantService::kWorkspaceModulesProcedure), QList<QJsonObject>{QJsonObject()});
}

TEST_F(TenantServiceTest, WorkspaceModulesOtherThanOneRowAreUnavailable)
{
    // Both rows of the second answer are valid and identical, so it is the count alone that makes
    // it fail.
    for (const QJsonArray &rows : {QJsonArray{}, QJsonArray{moduleRow(), moduleRow()}}) {
        standIn.answer(TenantService::kWorkspaceModulesProcedure, rows);
        const auto error = runExpecting<TovelAccessError>(service().workspaceModules());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), TovelAccessError::Kind::moduleAvailabilityUnavailable);
        EXPECT_EQ(error->description(), "Your workspace modules could not be loaded.");
    }
}

TEST_F(TenantServiceTest, MalformedModuleRowsNameTheKey)
{
    struct Case {
        const char *key;
        QJsonValue value; // undefined: removed
        QString path;
    };
    // The first six cases show that no key of this row is optional. In the last one the path goes
    // down to the bad element: 7 stands second in its array, hence "[1]".
    const std::vector<Case> cases{
        {"events_effective", QJsonValue::Undefined, "[0].events_effective"},
        {"samples_enabled", QJsonValue::Undefined, "[0].samples_enabled"},
        {"samples_completion_required", QJsonValue::Undefined, "[0].samples_completion_required"},
        {"publishing_standing", QJsonValue::Undefined, "[0].publishing_standing"},
        {"tenant_modules", QJsonValue::Undefined, "[0].tenant_modules"},
        {"operator_modules", QJsonValue::Undefined, "[0].operator_modules"},
        {"publishing_standing", "yes", "[0].publishing_standing"},
        {"tenant_modules", "overview", "[0].tenant_modules"},
        {"operator_modules", QJsonArray{"overview", 7}, "[0].operator_modules[1]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QJsonObject row = moduleRow();
        if (c.value.isUndefined())
            row.remove(QLatin1String(c.key));
        else
            row[QLatin1String(c.key)] = c.value;
        standIn.answer(TenantService::kWorkspaceModulesProcedure, QJsonArray{row});
        EXPECT_EQ(decodeFailurePath(service().workspaceModules()), c.path);
    }
}

} // namespace
} // namespace orvo
