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
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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

// The REST service's tables and kept areas as their JSON text's pieces
// between commas and brackets, sorted, with each user's id written as their address, the
// stand-in's address as one name, every other random id or guest's code as
// one mark and every moment as another: every install makes its users and
// some records with new random (version 4) ids, some of them keys (so the
// pieces are sorted), and dates its records from the second it ran.
QList<QStringView> restDump(const StandIn &standIn, QString &text)
{
    text = QString::fromUtf8(QJsonDocument(standIn.rest().saveState()).toJson(QJsonDocument::Compact));
    for (const QJsonValue &user : standIn.auth().saveState().value(QStringLiteral("users")).toArray())
        text.replace(user[QStringLiteral("id")].toString(), user[QStringLiteral("email")].toString());
    text.replace(standIn.baseUrl().toString(), QStringLiteral("https://stand-in"));
    static const QRegularExpression randomId(
        QStringLiteral("[0-9a-f]{8}-?[0-9a-f]{4}-?4[0-9a-f]{3}-?[89ab][0-9a-f]{3}-?[0-9a-f]{12}"));
    text.replace(randomId, QStringLiteral("random-id"));
    static const QRegularExpression qrToken(QStringLiteral("[gl]qr_[0-9a-f]{12}"));
    text.replace(qrToken, QStringLiteral("random-token"));
    static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?"));
    text.replace(stamp, QStringLiteral("stamped"));
    static const QRegularExpression between(QStringLiteral("[,{}\\[\\]]"));
    QList<QStringView> pieces = QStringView(text).split(between, Qt::SkipEmptyParts);
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

// What one sorted list holds that the other does not.
QStringList onlyIn(const QList<QStringView> &these, const QList<QStringView> &others)
{
    QList<QStringView> left;
    std::set_difference(these.cbegin(), these.cend(), others.cbegin(), others.cend(), std::back_inserter(left));
    QStringList shown;
    for (qsizetype i = 0; i < std::min<qsizetype>(left.size(), 10); ++i)
        shown.append(left[i].toString());
    return shown;
}

TEST(SharedDemoTest, ATakenBackCopyIsTheDemoAFreshStandInInstalls)
{
    QString sharedText;
    QList<QStringView> shared;
    QStringList sharedProcedures;
    QStringList sharedObjects;
    // The first install on the shared stand-in may make the copy; the second comes back to it.
    for (int test = 0; test < 2; ++test) {
        StandIn standIn;
        standIn.installDemo();
        shared = restDump(standIn, sharedText);
        sharedProcedures = standIn.rest().rpcNames();
        sharedObjects = standIn.storage().objectNames(kPortraits);
    }
    StandIn fresh(StandIn::Instance::Fresh);
    fresh.installDemo();
    EXPECT_EQ(fresh.rest().rpcNames(), sharedProcedures);
    EXPECT_EQ(fresh.storage().objectNames(kPortraits), sharedObjects);
    QString installedText;
    const QList<QStringView> installed = restDump(fresh, installedText);
    EXPECT_EQ(installed.size(), shared.size());
    EXPECT_EQ(onlyIn(installed, shared), QStringList()) << "installed afresh only";
    EXPECT_EQ(onlyIn(shared, installed), QStringList()) << "taken back only";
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
