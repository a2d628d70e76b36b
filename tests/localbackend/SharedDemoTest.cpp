// The shared stand-in's demo, installed again for every test, is the demo as
// first installed: nothing a test changed reaches the next, and an area a
// test installs over the demo holds the test's records.
#include "support/StandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace orvo::test {
namespace {

const QString kPortraits = QStringLiteral("orvo-demo-portraits");
const QString kLeftOverTable = QStringLiteral("left_over_rows");
const QString kLeftOverUser = QStringLiteral("left-over@orvo-tovel.test");

QStringList legacyIds(const StandIn &standIn)
{
    QStringList ids;
    for (const QJsonObject &row : standIn.demoDirectory()->legacy)
        ids.append(row.value(QStringLiteral("id")).toString());
    return ids;
}

QString userIdOf(const StandIn &standIn, const QString &email)
{
    for (const QJsonValue &user : standIn.auth().saveState().value(QStringLiteral("users")).toArray()) {
        if (user[QStringLiteral("email")].toString() == email)
            return user[QStringLiteral("id")].toString();
    }
    return {};
}

bool hasUser(const StandIn &standIn, const QString &email)
{
    return !userIdOf(standIn, email).isEmpty();
}

TEST(SharedDemoTest, EveryTestStartsFromTheDemoAsInstalled)
{
    QStringList contacts;
    QStringList portraits;
    QStringList tables;
    QByteArray firstPortrait;
    QStringList operatorIds;
    {
        StandIn standIn;
        standIn.installDemo();
        contacts = legacyIds(standIn);
        portraits = standIn.storage().objectNames(kPortraits);
        tables = standIn.rest().tableNames();
        ASSERT_FALSE(contacts.isEmpty());
        ASSERT_FALSE(portraits.isEmpty());
        firstPortrait = standIn.storage().objectData(kPortraits, portraits.first()).value_or(QByteArray());
        ASSERT_FALSE(firstPortrait.isEmpty());
        operatorIds.append(userIdOf(standIn, StandIn::demoEmail()));
        ASSERT_FALSE(operatorIds.last().isEmpty());

        // What one test may leave: an area's record gone, an object stored
        // and one replaced, a table and a user.
        standIn.demoDirectory()->legacy.removeFirst();
        ASSERT_TRUE(standIn.storage().putObject(kPortraits, QStringLiteral("left-over.png"), "left over", "image/png"));
        ASSERT_TRUE(standIn.storage().putObject(kPortraits, portraits.first(), "replaced", "image/png"));
        standIn.rest().setTable(kLeftOverTable, QJsonArray{QJsonObject{{QStringLiteral("id"), 1}}});
        standIn.auth().createUser(kLeftOverUser);
        ASSERT_TRUE(hasUser(standIn, kLeftOverUser));
    }
    // Twice: the second install may be the first to come back to a copy.
    for (int test = 0; test < 2; ++test) {
        SCOPED_TRACE(test);
        StandIn standIn;
        standIn.installDemo();
        EXPECT_EQ(legacyIds(standIn), contacts);
        EXPECT_EQ(standIn.storage().objectNames(kPortraits), portraits);
        EXPECT_EQ(standIn.storage().objectData(kPortraits, portraits.first()), firstPortrait);
        EXPECT_EQ(standIn.rest().tableNames(), tables);
        EXPECT_FALSE(hasUser(standIn, kLeftOverUser));
        // The console keeps its copies under the operator's id: each install's operator is new to it.
        const QString operatorId = userIdOf(standIn, StandIn::demoEmail());
        EXPECT_FALSE(operatorId.isEmpty());
        EXPECT_FALSE(operatorIds.contains(operatorId));
        operatorIds.append(operatorId);

        // An area of the test's own over the demo's keeps the test's records.
        auto desk = std::make_shared<localbackend::EditorialDeskStandIn>(localbackend::demo::tenantId());
        desk->entries = {QJsonObject{{QStringLiteral("id"), QStringLiteral("the-test-s-entry")}}};
        localbackend::EditorialDeskStandIn::install(standIn.backend(), desk);
        ASSERT_EQ(desk->entries.size(), 1);
        EXPECT_EQ(desk->entries.first().value(QStringLiteral("id")).toString(), QStringLiteral("the-test-s-entry"));

        standIn.rest().setTable(kLeftOverTable, QJsonArray{QJsonObject{{QStringLiteral("id"), 2}}});
    }
}

} // namespace
} // namespace orvo::test
