/*
 * Checks how the store keeps redacted copies of an editorial desk, one row per owner and view. A
 * desk is built as JSON, saved under a filter and read back with an access object, whose tenant
 * and actor choose the rows and whose revision must match the stored one. A save under an issue
 * also fills the default view, and an unchanged desk writes nothing. The remaining tests cover the
 * redaction itself and the rule for an empty desk. The JSON helpers build the input, and tests
 * change one field of it to reach each case.
 */
#include "cache/CacheStore.h"
#include "cache/EditorialDeskMirror.h"
#include "platform/json/JsonError.h"
#include "platform/sqlite/SqliteStatement.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvo {
namespace {

const QDateTime kDeskT0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QUuid kDeskTenant = QUuid::fromString(QStringLiteral("{d0d0d0d0-0000-4000-8000-00000000000a}"));
const QUuid kDeskActor = QUuid::fromString(QStringLiteral("{d0d0d0d0-0000-4000-8000-0000000000a1}"));
const QUuid kDeskIssue = QUuid::fromString(QStringLiteral("{d0d0d0d0-0000-4000-8000-0000000000e1}"));
// Shared by the identity and two of the associations below, which ties those associations to the
// person in the desk's entry.
const QString kContact = QStringLiteral("D0D0D0D0-0000-4000-8000-0000000000C1");

// The defaults describe an operator who may read. Tests pass another revision to make stored
// copies outdated, or canRead as false to have the access refused. The ids are in lower case here,
// while the row keys spell them in upper case.
QJsonObject access(const QString &revision = QStringLiteral("r1"), bool canRead = true)
{
    return {{QStringLiteral("tenantId"), kDeskTenant.toString(QUuid::WithoutBraces)},
            {QStringLiteral("actorId"), kDeskActor.toString(QUuid::WithoutBraces)},
            {QStringLiteral("canRead"), canRead},
            {QStringLiteral("canWrite"), true},
            {QStringLiteral("canManage"), false},
            {QStringLiteral("accessRevision"), revision}};
}

// Mixes fields the redacted copy keeps, such as name and role, with contact and place details that
// it drops. A field added here has to be placed on one side or the other in the redaction test,
// which lists the kept keys in full.
QJsonObject identity()
{
    return {{QStringLiteral("state"), QStringLiteral("available")},
            {QStringLiteral("kind"), QStringLiteral("directory")},
            {QStringLiteral("contactId"), kContact},
            {QStringLiteral("name"), QStringLiteral("Ines Moreau")},
            {QStringLiteral("role"), QStringLiteral("Stylist")},
            {QStringLiteral("disciplines"), QJsonArray{QStringLiteral("styling")}},
            {QStringLiteral("email"), QStringLiteral("ines@orvo-tovel.test")},
            {QStringLiteral("phone"), QStringLiteral("+33 1 23 45 67 89")},
            {QStringLiteral("instagram"), QStringLiteral("ines.m")},
            {QStringLiteral("city"), QStringLiteral("Lyon")},
            {QStringLiteral("country"), QStringLiteral("FR")}};
}

QJsonObject association(const QString &brand, const QJsonValue &contactId, bool ended)
{
    return {{QStringLiteral("brandId"), brand}, {QStringLiteral("contactId"), contactId},
            {QStringLiteral("ended"), ended}, {QStringLiteral("identity"), identity()}};
}

// Has something for redaction to remove in three of its four parts: a city in the workspace, a
// shoot location and history in the stories, and agency data in the leads. The access sits inside
// the workspace, so a saved copy carries the access it was made under.
QJsonObject desk(const QJsonObject &deskAccess = access())
{
    // Each brand stands for one case. The first has a running association with the entry's
    // contact, the second has the same contact but has ended, and the third belongs to a contact
    // that no entry names. Only the first survives redaction.
    const QString kept = QStringLiteral("D0D0D0D0-0000-4000-8000-0000000000B1");
    const QString endedBrand = QStringLiteral("D0D0D0D0-0000-4000-8000-0000000000B2");
    const QString elsewhere = QStringLiteral("D0D0D0D0-0000-4000-8000-0000000000B3");
    return {
        {QStringLiteral("workspace"),
         QJsonObject{{QStringLiteral("access"), deskAccess},
                     {QStringLiteral("issues"), QJsonArray()},
                     {QStringLiteral("entries"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("e1")},
                                             {QStringLiteral("identity"), identity()},
                                             {QStringLiteral("currentCity"), QStringLiteral("Paris")}}}}}},
        {QStringLiteral("stories"),
         QJsonObject{{QStringLiteral("stories"),
                      QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Spring")},
                                             {QStringLiteral("shoots"),
                                              QJsonArray{QJsonObject{{QStringLiteral("days"),
                                                                      QJsonArray{QJsonObject{
                                                                          {QStringLiteral("date"), QStringLiteral("2026-04-01")},
                                                                          {QStringLiteral("location"), QStringLiteral("12 rue X")}}}}}}}}}},
                     {QStringLiteral("candidates"), QJsonArray()},
                     {QStringLiteral("history"), QJsonArray{QJsonObject{{QStringLiteral("action"), QStringLiteral("x")}}}}}},
        {QStringLiteral("board"), QJsonObject{{QStringLiteral("chapters"), QJsonArray()}}},
        {QStringLiteral("leads"),
         QJsonObject{{QStringLiteral("agencyAssociations"),
                      QJsonArray{association(kept, kContact, false), association(endedBrand, kContact, true),
                                 association(elsewhere, QStringLiteral("D0D0D0D0-0000-4000-8000-0000000000C9"), false)}},
                     {QStringLiteral("agencies"),
                      QJsonArray{QJsonObject{{QStringLiteral("id"), kept}}, QJsonObject{{QStringLiteral("id"), endedBrand}},
                                 QJsonObject{{QStringLiteral("id"), elsewhere}}}},
                     {QStringLiteral("agencyTalent"), QJsonArray{QStringLiteral("t")}},
                     {QStringLiteral("representatives"), QJsonArray{QStringLiteral("r")}}}},
    };
}

class EditorialDeskMirrorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // Reads the table directly, past the access checks of editorialDesk, so tests can count rows
    // without a read that might clear them. The ORDER BY makes the list comparable as a whole.
    QStringList keys()
    {
        SqliteStatement read = store.database().prepare(QStringLiteral("SELECT key FROM editorial_desks ORDER BY key"));
        QStringList out;
        while (read.step())
            out.append(read.columnText(0));
        return out;
    }

    // Must stay above the store, whose initializer uses its path. Members are built in this order
    // and destroyed in reverse, so the directory outlives the store.
    QTemporaryDir folder;
    CacheStore store{folder.path()};
    // The fields are the issue, whether archived records are shown, and whether all are shown
    // rather than the issue's own. They become the last three parts of a key: this filter ends in
    // the issue id, then active/all.
    const EditorialMirrorFilter issueFilter{kDeskIssue, false, true};
    const EditorialMirrorFilter defaultFilter{std::nullopt, false, true};
};

TEST_F(EditorialDeskMirrorTest, KeysSpellOutTheOwnerAndTheView)
{
    EXPECT_EQ(editorialMirrorKey(kDeskTenant, kDeskActor, issueFilter),
              QStringLiteral("D0D0D0D0-0000-4000-8000-00000000000A/D0D0D0D0-0000-4000-8000-0000000000A1/"
                             "D0D0D0D0-0000-4000-8000-0000000000E1/active/all"));
    // A filter without an issue has the word default in place of the id, and the two flags turn
    // into archived and issue.
    EXPECT_EQ(editorialMirrorKey(kDeskTenant, kDeskActor, {std::nullopt, true, false}),
              QStringLiteral("D0D0D0D0-0000-4000-8000-00000000000A/D0D0D0D0-0000-4000-8000-0000000000A1/"
                             "default/archived/issue"));
}

TEST_F(EditorialDeskMirrorTest, AnAccessThatCannotReadTouchesNothing)
{
    // Puts one row in place first, so that the count of one in the loop shows both that a denied
    // save adds nothing and that a denied read removes nothing.
    store.saveEditorialDesk(desk(), defaultFilter, kDeskT0);
    QJsonObject noTenant = access();
    noTenant.remove(QStringLiteral("tenantId"));
    QJsonObject noActor = access();
    noActor.remove(QStringLiteral("actorId"));
    // The first access also carries a new revision. With read permission that would clear the
    // older copy on the next read; without it the row has to stay.
    for (const QJsonObject &denied : {access(QStringLiteral("r2"), false), noTenant, noActor}) {
        EXPECT_EQ(store.saveEditorialDesk(desk(denied), defaultFilter, kDeskT0), 0);
        EXPECT_FALSE(store.editorialDesk(denied, defaultFilter));
        EXPECT_EQ(keys().size(), 1);
    }
}

TEST_F(EditorialDeskMirrorTest, AnIssueDeskIsAlsoTheDefaultDeskAndASecondSaveWritesNothing)
{
    // The result is the number of rows written: one under the issue's key and one under the
    // default key.
    EXPECT_EQ(store.saveEditorialDesk(desk(), issueFilter, kDeskT0), 2);
    // The issue's key sorts first because its third part starts with an upper-case D, which comes
    // before the lower-case d of default in byte order.
    EXPECT_EQ(keys(), (QStringList{editorialMirrorKey(kDeskTenant, kDeskActor, issueFilter),
                                   editorialMirrorKey(kDeskTenant, kDeskActor, defaultFilter)}));
    // A minute later the content is the same, so no row is written and both keep their first time,
    // as the loop checks. The time therefore tells when the content last changed, not when it was
    // last saved.
    EXPECT_EQ(store.saveEditorialDesk(desk(), issueFilter, kDeskT0.addSecs(60)), 0);
    for (const CachedEditorialDesk &row : store.editorialDeskRows(kDeskTenant, kDeskActor))
        EXPECT_EQ(row.updated, kDeskT0);
    // Read through the default filter although the save named an issue, and compared with the
    // redacted form, since the full desk is not what gets stored.
    const std::optional<QJsonObject> read = store.editorialDesk(access(), defaultFilter);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, redactedEditorialDesk(desk()));
}

TEST_F(EditorialDeskMirrorTest, AChangedDeskRewritesBothRowsAndEachFilterReadsItBack)
{
    store.saveEditorialDesk(desk(), issueFilter, kDeskT0);
    QJsonObject changed = desk();
    // toObject returns a copy, so the edited workspace has to be inserted back or the desk would
    // stay unchanged and the save would write nothing.
    QJsonObject workspace = changed[QStringLiteral("workspace")].toObject();
    workspace.insert(QStringLiteral("selectedIssueId"), kDeskIssue.toString(QUuid::WithoutBraces));
    changed.insert(QStringLiteral("workspace"), workspace);
    // Holds the redacted desk both as text and as JSON. The rows must contain exactly this text,
    // and each read must give this JSON.
    const EditorialDeskCopy copy(changed);
    EXPECT_EQ(store.saveEditorialDesk(copy, issueFilter, kDeskT0.addSecs(60)), 2);
    for (const CachedEditorialDesk &row : store.editorialDeskRows(kDeskTenant, kDeskActor)) {
        EXPECT_EQ(row.updated, kDeskT0.addSecs(60));
        EXPECT_EQ(row.payload, copy.text());
    }
    for (const EditorialMirrorFilter &filter : {issueFilter, defaultFilter}) {
        const std::optional<QJsonObject> read = store.editorialDesk(access(), filter);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, copy.json());
    }
    // Same issue, but with archived records: its key ends in archived/all, which was never saved.
    // A miss gives no value instead of falling back to a neighbouring view.
    EXPECT_FALSE(store.editorialDesk(access(), {kDeskIssue, true, true}));
}

TEST_F(EditorialDeskMirrorTest, ACopyFromAnotherAccessRemovesAllOfTheOperatorsCopies)
{
    store.saveEditorialDesk(desk(), issueFilter, kDeskT0);
    // Saved under a new revision: only its own two keys are rewritten...
    EXPECT_EQ(store.saveEditorialDesk(desk(access(QStringLiteral("r2"))), {std::nullopt, true, false}, kDeskT0), 1);
    // Two rows of revision r1 from the issue save, and one of r2 from the save without an issue.
    EXPECT_EQ(keys().size(), 3);
    // ...and the next read finds the older access and clears them all.
    EXPECT_FALSE(store.editorialDesk(access(QStringLiteral("r2")), defaultFilter));
    // The row saved under r2 goes as well, though its own revision matched: one outdated copy
    // costs the operator the whole set.
    EXPECT_TRUE(keys().isEmpty());
}

TEST_F(EditorialDeskMirrorTest, ACopyThatDoesNotDecodeFailsTheReadAndStays)
{
    store.saveEditorialDesk(desk(), defaultFilter, kDeskT0);
    // Still valid JSON, but the workspace has no access object, so it is the decoding of the desk
    // that fails and not the parsing. The single row in the table makes a WHERE needless.
    store.database().exec(QStringLiteral("UPDATE editorial_desks SET payload = '{\"workspace\":{}}'"));
    // Unlike an outdated access, a payload that can't be decoded is reported to the caller, and
    // the row is left in place.
    EXPECT_THROW(store.editorialDesk(access(), defaultFilter), JsonError);
    EXPECT_EQ(keys().size(), 1);
}

TEST_F(EditorialDeskMirrorTest, TheRedactedCopyKeepsWhatTheDeskShowsOfPeople)
{
    const QJsonObject copy = redactedEditorialDesk(desk());
    const QJsonObject entry = copy[QStringLiteral("workspace")][QStringLiteral("entries")][0].toObject();
    const QJsonObject person = entry[QStringLiteral("identity")].toObject();
    // QJsonObject returns its keys sorted, so the expected list is in alphabetical order.
    // Comparing the full list also catches a new field that slips through.
    EXPECT_EQ(person.keys(), (QStringList{QStringLiteral("contactId"), QStringLiteral("disciplines"),
                                          QStringLiteral("kind"), QStringLiteral("name"), QStringLiteral("role"),
                                          QStringLiteral("state")}));
    EXPECT_FALSE(entry.contains(QStringLiteral("currentCity")));
    // The desk built above has no such field: redaction adds it to the entry while taking the city
    // out.
    EXPECT_TRUE(entry[QStringLiteral("representationResolved")].toBool());
    const QJsonObject day = copy[QStringLiteral("stories")][QStringLiteral("stories")][0][QStringLiteral("shoots")][0]
                                [QStringLiteral("days")][0]
                                    .toObject();
    EXPECT_EQ(day.keys(), QStringList{QStringLiteral("date")});
    // toArray gives an empty array for a missing key too, so this holds whether the history is
    // emptied or dropped.
    EXPECT_TRUE(copy[QStringLiteral("stories")][QStringLiteral("history")].toArray().isEmpty());

    const QJsonObject leads = copy[QStringLiteral("leads")].toObject();
    const QJsonArray associations = leads[QStringLiteral("agencyAssociations")].toArray();
    // An ASSERT, because the lines below index the first element.
    ASSERT_EQ(associations.size(), 1);
    EXPECT_EQ(associations[0][QStringLiteral("brandId")].toString(), QStringLiteral("D0D0D0D0-0000-4000-8000-0000000000B1"));
    EXPECT_FALSE(associations[0][QStringLiteral("identity")].toObject().contains(QStringLiteral("email")));
    // The agencies shrink along with the associations, from three to the one whose brand is still
    // referred to.
    EXPECT_EQ(leads[QStringLiteral("agencies")].toArray().size(), 1);
    EXPECT_FALSE(leads.contains(QStringLiteral("agencyTalent")));
    EXPECT_TRUE(leads[QStringLiteral("representatives")].toArray().isEmpty());
    // Searches the whole serialized copy, so a private value is found even in a place that the
    // checks by field name don't look at.
    const QByteArray bytes = QJsonDocument(copy).toJson();
    for (const char *secret : {"ines@orvo-tovel.test", "+33 1", "ines.m", "Lyon", "Paris", "12 rue X"})
        EXPECT_FALSE(bytes.contains(secret)) << secret;

    // Redacting a copy again changes nothing, so a desk that was already redacted can go through
    // the same path.
    EXPECT_EQ(redactedEditorialDesk(copy), copy);
}

TEST(EditorialDeskEmptinessTest, ADeskWithAnyListedRecordIsNotEmpty)
{
    // All four parts are present but hold no lists, so a missing list counts as an empty one.
    const QJsonObject empty{{QStringLiteral("workspace"), QJsonObject{}}, {QStringLiteral("stories"), QJsonObject{}},
                            {QStringLiteral("board"), QJsonObject{}}, {QStringLiteral("leads"), QJsonObject{}}};
    EXPECT_TRUE(isEmptyEditorialDesk(empty));
    const std::pair<const char *, const char *> parts[] = {{"workspace", "issues"}, {"workspace", "entries"},
                                                           {"stories", "stories"},  {"board", "chapters"},
                                                           {"board", "slots"},      {"leads", "opportunities"}};
    // Fills one list at a time, so each has to be enough alone. The element is a bare number and
    // not a record, which shows that the check looks at whether the list has elements and not at
    // what they contain.
    for (const auto &[part, list] : parts) {
        QJsonObject one = empty;
        one.insert(QString::fromLatin1(part), QJsonObject{{QString::fromLatin1(list), QJsonArray{1}}});
        EXPECT_FALSE(isEmptyEditorialDesk(one)) << part << "." << list;
    }
}

} // namespace
} // namespace orvo
