#include "directory/DirectoryServiceTestSupport.h"
#include "directory/records/OneDocumentBook.h"

#include "directory/records/DirectoryBook.h"
#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonTextWriter.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace orvo::test {
namespace {

// The fast reader must follow the QtCore reader's rules exactly: the same
// records, and the same failures at the same key paths.
struct ParityCase
{
    const char *name;
    const char *json; // an array of contact objects
};

std::variant<QList<LegacyContact>, QString> viaQtCore(const QByteArray &json)
{
    try {
        return JsonNode(parseJson(json), QString()).toList([](const JsonReader &r) { return LegacyContact::fromJson(r); });
    } catch (const JsonError &error) {
        return error.path();
    }
}

std::variant<QList<LegacyContact>, QString> viaFast(const QByteArray &json)
{
    try {
        const FastJsonDocument document(json);
        return document.root().toList([](const FastJsonReader &r) { return LegacyContact::fromJson(r); });
    } catch (const JsonError &error) {
        return error.path();
    }
}

#define CONTACT_KEYS R"("id":"0f8fad5b-d9cb-469f-a165-70867728950e","tenant_id":"6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61","first_name":"Ana","last_name":"Sol")"

TEST(FastJsonReader, DecodesContactsExactlyAsTheQtCoreReader)
{
    const ParityCase cases[] = {
        {"required only", "[{" CONTACT_KEYS R"(,"display_name":"Ana Sol","is_vip":false}])"},
        {"optionals and nulls", "[{" CONTACT_KEYS R"(,"display_name":"Ana","is_vip":true,"notes":null,"city":"Malmö \u00e9","orvo_member_id":null,"x":[1,{"y":2}]}])"},
        {"missing vip", "[{" CONTACT_KEYS R"(,"display_name":"Ana"}])"},
        {"vip as number", "[{" CONTACT_KEYS R"(,"display_name":"Ana","is_vip":1}])"},
        {"notes as number", "[{" CONTACT_KEYS R"(,"display_name":"Ana","is_vip":false,"notes":12}])"},
        {"bad member id", "[{" CONTACT_KEYS R"(,"display_name":"Ana","is_vip":false,"orvo_member_id":"nope"}])"},
        {"second row bad", "[{" CONTACT_KEYS R"(,"display_name":"A","is_vip":false},{)" CONTACT_KEYS R"(,"display_name":null,"is_vip":false}])"},
        {"row not an object", "[{" CONTACT_KEYS R"(,"display_name":"A","is_vip":false},"text"])"},
        {"not an array", R"({"rows":[]})"},
        {"duplicate key, last wins", "[{" CONTACT_KEYS R"(,"display_name":"First","display_name":"Last","is_vip":false}])"},
        {"required text as number", R"([{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","tenant_id":"6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61","first_name":5,"last_name":"Sol","display_name":"A","is_vip":false}])"},
        {"id as number", R"([{"id":7,"tenant_id":"6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61","first_name":"Ana","last_name":"Sol","display_name":"A","is_vip":false}])"},
        {"id of 36 bytes beyond ASCII", R"([{"id":"0f8fad5b-d9cb-469f-a165-7086772895é","tenant_id":"6D2B1F0E-8A44-4C1B-9E3A-0C5F7D2A9B61","first_name":"Ana","last_name":"Sol","display_name":"A","is_vip":false}])"},
        {"vip null", "[{" CONTACT_KEYS R"(,"display_name":"Ana","is_vip":null}])"},
        {"vip as text", "[{" CONTACT_KEYS R"(,"display_name":"Ana","is_vip":"true"}])"},
        {"optional text as object", "[{" CONTACT_KEYS R"(,"display_name":"Ana","is_vip":false,"city":{"name":"Oslo"}}])"},
        {"optional id as boolean", "[{" CONTACT_KEYS R"(,"display_name":"Ana","is_vip":false,"created_by":true}])"},
        {"text with an escape", "[{" CONTACT_KEYS R"(,"display_name":"A \"B\" & C","is_vip":false,"notes":"line\nnext"}])"},
    };
    for (const ParityCase &c : cases) {
        const QByteArray json(c.json);
        EXPECT_EQ(viaFast(json), viaQtCore(json)) << c.name;
    }

    // A row with more members than a walk holds at once is read by look-ups,
    // with the same record and the same failures.
    const auto wideRow = [](const char *tail) {
        QByteArray row = "[{" CONTACT_KEYS R"(,"display_name":"Ana","is_vip":true)";
        for (int n = 0; n < 70; ++n)
            row += ",\"extra_" + QByteArray::number(n) + "\":" + QByteArray::number(n);
        return row + tail + "}]";
    };
    for (const char *tail : {R"(,"city":"Oslo")", R"(,"city":3)", R"(,"display_name":null)", ""}) {
        const QByteArray json = wideRow(tail);
        EXPECT_EQ(viaFast(json), viaQtCore(json)) << tail;
    }
}

TEST(FastJsonReader, IntegersAreExactAndBareValuesAreAccepted)
{
    // A whole number past 64 bits fails its own key, not the document.
    const FastJsonDocument big(QByteArrayLiteral(
        R"({"n":9007199254740993,"whole":3.0,"e16":1e16,"half":1.5,"huge":18446744073709551615,"past":-123456789012345678901234567890,"s":"123456789012345678901234567890"})"));
    const FastJsonReader reader = big.root().toReader();
    EXPECT_EQ(reader.integer64(u"n"), Q_INT64_C(9007199254740993));
    EXPECT_EQ(reader.integer64(u"whole"), 3);
    EXPECT_EQ(reader.integer64(u"e16"), Q_INT64_C(10000000000000000));
    EXPECT_EQ(reader.field(u"past").toDouble(), -1.2345678901234568e29);
    EXPECT_EQ(reader.string(u"s"), QStringLiteral("123456789012345678901234567890"));
    for (const char16_t *key : {u"half", u"huge", u"past"}) {
        try {
            reader.integer64(key);
            ADD_FAILURE() << "no failure";
        } catch (const JsonError &error) {
            EXPECT_EQ(error.path(), QString::fromUtf16(key));
        }
    }
    EXPECT_FALSE(reader.optionalInteger64(u"absent").has_value());
    EXPECT_TRUE(FastJsonDocument(QByteArrayLiteral("true")).root().toBool());
    EXPECT_EQ(FastJsonDocument(QByteArrayLiteral(" \"x\" ")).root().toString(), QStringLiteral("x"));
    for (const char *bad : {"", "   ", "{", "[1] 2", "{\"a\":1}x", "nul"})
        EXPECT_THROW(FastJsonDocument(QByteArray(bad)), JsonError) << bad;
}

TEST(FastJsonReader, NestedPathsNameTheKeyAndIndex)
{
    const FastJsonDocument document(QByteArrayLiteral(R"({"rows":[{"a":{"b":[true,"no"]}}]})"));
    try {
        document.root().toReader().list(u"rows", [](const FastJsonReader &row) {
            return row.nested(u"a", [](const FastJsonReader &a) {
                return a.list(u"b", [](const FastJsonNode &flag) { return flag.toBool(); });
            });
        });
        ADD_FAILURE() << "no failure";
    } catch (const JsonError &error) {
        EXPECT_EQ(error.path(), QStringLiteral("rows[0].a.b[1]"));
        EXPECT_EQ(error.message(), QStringLiteral("expected a boolean, got a string"));
    }

    // Arrays inside array elements spell their whole path too.
    const FastJsonDocument grid(QByteArrayLiteral(R"({"m":[[1,2],[3,"x"]]})"));
    try {
        grid.root().toReader().list(u"m", [](const FastJsonNode &line) {
            return line.toList([](const FastJsonNode &cell) { return cell.toInt64(); });
        });
        ADD_FAILURE() << "no failure";
    } catch (const JsonError &error) {
        EXPECT_EQ(error.path(), QStringLiteral("m[1][1]"));
    }
}

DirectoryBook sampleBook(int connectionCount, int legacyCount)
{
    DirectoryBook book;
    for (int n = 0; n < connectionCount; ++n) {
        DirectoryMember member;
        member.connectionId = QStringLiteral("c%1").arg(n);
        member.memberId = QStringLiteral("m%1").arg(n);
        member.displayName = QStringLiteral("Zoë \"%1\"").arg(n);
        member.relationshipStatus = QStringLiteral("confirmed");
        member.connectedSince = QStringLiteral("2026-01-01T00:00:00.000Z");
        member.primaryCity = QStringLiteral("Paris");
        book.connections.append(member);
    }
    for (int n = 0; n < legacyCount; ++n) {
        LegacyContact contact;
        contact.id = QUuid::createUuid();
        contact.tenantId = QUuid::createUuid();
        contact.displayName = QStringLiteral("L%1").arg(n);
        contact.city = QStringLiteral("Paris"); // the same short text as the members' city
        if (n % 7 == 0)
            contact.notes = QString();
        book.legacy.append(contact);
    }
    return book;
}

// A stored payload read through ranges, as the cache hands it out.
DirectoryBook fromStoredBytes(const QByteArray &bytes)
{
    return DirectoryBook::fromStored(bytes.size(), [&bytes](qsizetype offset, char *to, qsizetype size) {
        ASSERT_LE(offset + size, bytes.size());
        std::copy_n(bytes.constData() + offset, size, to);
    });
}

// A small book, and ones large enough to be decoded in runs or parts side by
// side, in parts and as one document: the same book back, and the first bad
// key in key and row order, at its path in the whole book.
TEST(FastJsonReader, ABookReadsBackWholeAndItsFirstBadKeyIsReported)
{
    // The third with connections enough to be shared out in several runs;
    // the last with more parts than are read ahead of the decoding threads,
    // which stop early when the first part fails.
    for (const auto &[connectionCount, legacyCount] :
         {std::pair{3, 3}, std::pair{3, 5001}, std::pair{2500, 3000}, std::pair{2500, 30000}}) {
        SCOPED_TRACE(QStringLiteral("%1 connections, %2 legacy").arg(connectionCount).arg(legacyCount).toStdString());
        const DirectoryBook book = sampleBook(connectionCount, legacyCount);
        // Each text replaced by one of the same length, so that a copy in parts still adds up.
        const auto replaced = [](QByteArray bytes, const QByteArray &text, const QByteArray &by) {
            return bytes.replace(bytes.indexOf(text), text.size(), by.leftJustified(text.size(), ' '));
        };
        for (const QByteArray &payload : {book.toPayload(), oneDocumentBookPayload(book, true)}) {
            SCOPED_TRACE(payload.startsWith('{') ? "one document" : "in parts");
            EXPECT_EQ(DirectoryBook::fromPayload(payload), book);

            const auto failure = [](const QByteArray &bytes) -> QString {
                try {
                    DirectoryBook::fromPayload(bytes);
                } catch (const JsonError &error) {
                    return error.path();
                }
                return QStringLiteral("no failure");
            };
            const auto badName = [&replaced](const QByteArray &bytes, int row) {
                return replaced(bytes, "\"display_name\":\"L" + QByteArray::number(row) + '"', "\"display_name\":1");
            };
            const int last = legacyCount - 1;
            const QByteArray badLast = badName(payload, last);
            EXPECT_EQ(failure(badLast), QStringLiteral("legacy[%1].display_name").arg(last));
            EXPECT_EQ(failure(badName(badLast, 1)), QStringLiteral("legacy[1].display_name"));
            const QByteArray badBoth = replaced(badLast, "\"member_id\":\"m1\"", "\"member_id\":1");
            EXPECT_EQ(failure(badBoth), QStringLiteral("connections[1].member_id"));
            if (legacyCount > 20000) {
                // A part well before the end: the decoding threads stop there.
                EXPECT_EQ(failure(badName(badLast, 5000)), QStringLiteral("legacy[5000].display_name"));
            }
            if (connectionCount > 2100) {
                const QByteArray badLateMember = replaced(badLast, "\"member_id\":\"m2100\"", "\"member_id\":1");
                EXPECT_EQ(failure(badLateMember), QStringLiteral("connections[2100].member_id"));
            }
        }
    }
}

// A copy written as one document, before copies were kept in parts, reads as
// it did; so does a copy in parts, whole or read a range at a time.
TEST(FastJsonReader, ABookReadsBackFromOneDocumentAndFromParts)
{
    for (const auto &[connectionCount, legacyCount] :
         {std::pair{0, 0}, std::pair{2, 3}, std::pair{2500, 3000}, std::pair{2500, 30000}}) {
        SCOPED_TRACE(QStringLiteral("%1 connections, %2 legacy").arg(connectionCount).arg(legacyCount).toStdString());
        const DirectoryBook book = sampleBook(connectionCount, legacyCount);
        const QByteArray oneDocument = oneDocumentBookPayload(book, true);
        EXPECT_EQ(DirectoryBook::fromPayload(oneDocument), book);
        EXPECT_EQ(fromStoredBytes(oneDocument), book);
        const QByteArray parts = book.toPayload();
        EXPECT_FALSE(parts.startsWith('{'));
        EXPECT_EQ(fromStoredBytes(parts), book);
    }
}

// A copy in parts whose parts are cut short, run on, or do not match the
// header that lists them fails whole: no part of the book comes back.
TEST(FastJsonReader, ABookInPartsThatDoesNotAddUpFailsWhole)
{
    // Two parts: 2048 rows, then 952.
    const QByteArray payload = sampleBook(0, 3000).toPayload();
    const qsizetype headLine = payload.indexOf('\n') + 1;
    const qsizetype partLine = payload.indexOf('\n', headLine) + 1 - headLine;
    // Number `field` (0: bytes, 1: connections, 2: legacy) of part `part`'s line.
    const auto numberAt = [&](int part, int field) { return headLine + part * partLine + field * 11; };
    const auto withNumber = [&](int part, int field, qsizetype number) {
        QByteArray bytes = payload;
        return bytes.replace(numberAt(part, field), 10, QByteArray::number(number).rightJustified(10, '0'));
    };
    const auto number = [&](int part, int field) { return payload.mid(numberAt(part, field), 10).toLongLong(); };
    const qsizetype secondPart = payload.size() - number(1, 0);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } damaged[] = {
        {"cut by a byte", payload.chopped(1)},
        {"the last part missing", payload.first(secondPart)},
        {"a byte more", payload + ' '},
        {"a part's size off by one", withNumber(0, 0, number(0, 0) + 1)},
        {"rows moved between parts", withNumber(1, 2, number(1, 2) + 1).replace(
                                         numberAt(0, 2), 10, QByteArray::number(number(0, 2) - 1).rightJustified(10, '0'))},
        {"a row too many", withNumber(1, 2, number(1, 2) + 1)},
        {"one part listed", QByteArray(payload).replace(headLine - 11, 10, "0000000001")},
        {"no parts listed", QByteArray(payload).replace(headLine - 11, 10, "0000000000")},
        {"a letter in a number", QByteArray(payload).replace(numberAt(1, 1), 1, "x")},
        {"a part's text broken", QByteArray(payload).replace(secondPart, 1, "[")},
        {"the header alone", payload.first(headLine + 2 * partLine)},
    };
    for (const auto &[name, bytes] : damaged) {
        SCOPED_TRACE(name);
        EXPECT_THROW(DirectoryBook::fromPayload(bytes), JsonError);
        EXPECT_THROW(fromStoredBytes(bytes), JsonError);
    }
}

// Ranges handed out in ascending order visit exactly their elements, with
// their indexes in the whole array; empty ranges and one past the end are
// allowed.
TEST(FastJsonReader, AscendingRangesVisitTheirElementsOnce)
{
    const FastJsonDocument document(QByteArrayLiteral("[0,1,2,3,4,5,6,7,8,9]"));
    const FastJsonNode items = document.root();
    const QList<std::pair<qsizetype, qsizetype>> ranges{{1, 3}, {3, 3}, {5, 6}, {8, 12}};
    qsizetype next = 0;
    QList<qint64> seen;
    QStringList paths;
    items.forEachElementInRanges(
        [&](qsizetype &from, qsizetype &to) {
            if (next == ranges.size())
                return false;
            std::tie(from, to) = ranges[next++];
            return true;
        },
        [&](const FastJsonNode &item) {
            seen.append(item.toInt64());
            paths.append(item.path());
        });
    EXPECT_EQ(seen, (QList<qint64>{1, 2, 5, 8, 9}));
    EXPECT_EQ(paths.last(), QStringLiteral("[9]"));
    EXPECT_EQ(next, ranges.size());
}

// Objects of every size find each key, the later of two equal keys and no
// key they lack (the largest are walked rather than hashed).
TEST(FastJsonReader, ObjectsOfAnySizeFindTheirKeys)
{
    for (const int keys : {1, 40, 5000}) {
        SCOPED_TRACE(keys);
        QByteArray text = "{";
        for (int n = 0; n < keys; ++n)
            text += "\"k" + QByteArray::number(n) + "\":" + QByteArray::number(n) + ',';
        text += "\"k0\":-1}";
        const FastJsonDocument document(text);
        const FastJsonReader reader = document.root().toReader();
        EXPECT_EQ(reader.integer64(u"k0"), -1);
        for (int n = 1; n < keys; ++n)
            ASSERT_EQ(reader.integer64(QStringLiteral("k%1").arg(n)), n);
        EXPECT_FALSE(reader.hasValue(QStringLiteral("k%1").arg(keys)));
        EXPECT_FALSE(reader.hasValue(u"k"));
    }
}

TEST(FastJsonReader, KeysMatchExactly)
{
    // Same length and the same first, middle and last characters; a
    // non-ASCII key whose UTF-16 units equal the wire key's UTF-8 bytes.
    const FastJsonDocument document(QByteArrayLiteral("{\"aXbcd\":1,\"aYbcd\":2,\"\xC3\xA9\":3}"));
    const FastJsonReader reader = document.root().toReader();
    EXPECT_EQ(reader.integer64(u"aYbcd"), 2);
    EXPECT_EQ(reader.integer64(u"aXbcd"), 1);
    EXPECT_FALSE(reader.hasValue(u"aZbcd"));
    EXPECT_FALSE(reader.hasValue(u"AXBCD"));
    EXPECT_FALSE(reader.hasValue(QStringView(u"\u00C3\u00A9")));
    EXPECT_FALSE(reader.hasValue(u""));
}

// Pages large enough for the fast path decode as the small ones do.
class FastPageWalkTest : public DirectoryServiceTest
{
protected:
    void SetUp() override
    {
        DirectoryServiceTest::SetUp();
        directory_walk::setFastReaderThreshold(0);
    }
    void TearDown() override
    {
        directory_walk::setFastReaderThreshold(16 * 1024);
        DirectoryServiceTest::TearDown();
    }
};

TEST_F(FastPageWalkTest, WalksAndFailsAtTheSameKeyPaths)
{
    directory->pageSize = 2;
    for (int n = 1; n <= 5; ++n)
        addLegacy(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(n));
    EXPECT_EQ(run(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy"))).size(), 5);
    directory->legacy[3].insert(QStringLiteral("is_vip"), QStringLiteral("yes"));
    const std::optional<JsonError> error =
        runExpecting<JsonError>(service().walkScope<LegacyContact>(access(), QStringLiteral("legacy")));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->path(), QStringLiteral("rows[1].is_vip"));
}

} // namespace
} // namespace orvo::test
