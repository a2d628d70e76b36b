// The focused card's items: decoding a whole answer, identity, order and the
// page wording (timed, dated and signed pages).
#include "overview/focused/FocusedItem.h"

#include "design/time/GregorianCalendar.h"
#include "platform/json/IsoDateTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <gtest/gtest.h>

namespace orvo {
namespace {

constexpr char kRecord[] = "8f1c2a4e-1b3d-4c5e-9f70-0a1b2c3d4e5f";

// Has all ten keys filled in. It returns a new object each time, so a test can remove or replace
// keys without touching the next one.
QJsonObject fullItem()
{
    return QJsonObject{{"id", kRecord},
                       {"kind", "mention"},
                       {"title", "Spring issue"},
                       {"detail", "Check the running order"},
                       {"due_day", "2026-03-05"},
                       {"moment", "2026-03-05T09:30:00Z"},
                       {"zone", "Asia/Tokyo"},
                       {"message_id", "0b9e8d7c-6f5a-4b3c-8d2e-1f0a9b8c7d6e"},
                       {"author_name", "Vozi"},
                       {"author_id", "11111111-2222-4333-8444-555555555555"}};
}

// These six may be missing or null. The other four, id, kind, title and detail, stay in place
// whenever a test strips the object down.
const char *const kOptionalKeys[] = {"due_day", "moment", "zone", "message_id", "author_name", "author_id"};

// Dereferences the parse result, so it is only for texts known to be valid date-times.
QDateTime instant(const char *text)
{
    return *parseIsoDateTime(QString::fromLatin1(text));
}

// Each call draws a new random record, so two items share an identity only when one is copied from
// the other. The detail "D" is what the expected page captions start from.
FocusedItem item(FocusedKind kind, std::optional<QDateTime> moment = std::nullopt, QString title = QStringLiteral("T"))
{
    FocusedItem made;
    made.record = QUuid::createUuid();
    made.kind = kind;
    made.title = std::move(title);
    made.detail = QStringLiteral("D");
    made.moment = std::move(moment);
    return made;
}

TEST(FocusedItemTest, AnObjectDecodesWithOrWithoutItsOptionalKeys)
{
    const QList<FocusedItem> full = decodeFocusedItems(QJsonArray{fullItem()});
    ASSERT_EQ(full.size(), 1);
    EXPECT_EQ(full[0].record, QUuid(QLatin1String(kRecord)));
    EXPECT_EQ(full[0].kind, FocusedKind::mention);
    EXPECT_EQ(full[0].dueDay, QStringLiteral("2026-03-05"));
    EXPECT_EQ(full[0].moment, instant("2026-03-05T09:30:00Z"));
    EXPECT_EQ(full[0].zone, QStringLiteral("Asia/Tokyo"));
    EXPECT_EQ(full[0].authorName, QStringLiteral("Vozi"));
    EXPECT_TRUE(full[0].messageID && full[0].authorID);

    // Two stripped copies, one without the keys and one with null under them. Both must decode to
    // the same empty optionals, since an answer may leave a value out in either way.
    QJsonObject absent = fullItem();
    QJsonObject nulls = fullItem();
    for (const char *key : kOptionalKeys) {
        absent.remove(QLatin1String(key));
        nulls.insert(QLatin1String(key), QJsonValue::Null);
    }
    for (const QJsonObject &object : {absent, nulls}) {
        const QList<FocusedItem> bare = decodeFocusedItems(QJsonArray{object});
        // Prints the object on failure, which tells whether the copy with missing keys or the one
        // with nulls was refused.
        ASSERT_EQ(bare.size(), 1) << QJsonDocument(object).toJson().toStdString();
        EXPECT_FALSE(bare[0].dueDay || bare[0].moment || bare[0].zone || bare[0].messageID || bare[0].authorName
                     || bare[0].authorID);
    }

    QJsonObject fractional = fullItem();
    fractional.insert("moment", "2026-03-05T09:30:00.250Z");
    // The quarter second must survive decoding. value(0) gives a default item when the list is
    // empty, so a failed decode shows as a mismatch and not as an access out of range.
    EXPECT_EQ(decodeFocusedItems(QJsonArray{fractional}).value(0).moment, instant("2026-03-05T09:30:00.250Z"));
}

// Decoding is all or nothing: a bad item throws and takes the good ones with it, so a caller does
// not get a shortened list that looks complete.
TEST(FocusedItemTest, OneBadItemFailsTheWholeAnswer)
{
    struct Case
    {
        const char *name;
        const char *key;
        QJsonValue value; // undefined: the key is removed
    };
    // Each row spoils a single key of a full item, so the throw can only come from that key. An
    // optional key may be absent, but when present it must have the right type: the number
    // 20260305 is refused as a due day.
    const Case cases[] = {
        {"kind in another case", "kind", "Mention"},
        {"unknown kind", "kind", "lead"},
        {"no detail", "detail", QJsonValue::Undefined},
        {"title not text", "title", 3},
        {"a day is no moment", "moment", "2026-03-05"},
        {"id not a uuid", "id", "record-1"},
        {"optional of the wrong type", "due_day", 20260305},
    };
    for (const Case &c : cases) {
        QJsonObject bad = fullItem();
        if (c.value.isUndefined())
            bad.remove(QLatin1String(c.key));
        else
            bad.insert(QLatin1String(c.key), c.value);
        // The bad item sits between two good ones, so a decoder that checks only the first or the
        // last item would not pass.
        EXPECT_ANY_THROW(decodeFocusedItems(QJsonArray{fullItem(), bad, fullItem()})) << c.name;
    }
    // The answer itself must be an array. An empty array is a valid answer with no items, while an
    // object throws even when it is empty.
    EXPECT_ANY_THROW(decodeFocusedItems(QJsonObject{}));
    EXPECT_TRUE(decodeFocusedItems(QJsonArray{}).isEmpty());
}

TEST(FocusedItemTest, KindsAndSourcesReadTheirExactWords)
{
    // The word read is the one with the underscore, not the enumerator's spelling, and case counts
    // as well.
    EXPECT_EQ(focusedKindFromRawValue("private_message"), FocusedKind::privateMessage);
    EXPECT_EQ(focusedKindFromRawValue("privateMessage"), std::nullopt);
    EXPECT_EQ(focusedSourceFromRawValue("deadlines"), FocusedSource::deadlines);
    EXPECT_EQ(focusedSourceFromRawValue("Deadlines"), std::nullopt);
    // Takes each kind to its word and back, so a kind whose two mappings disagree fails here. Only
    // the mention and the private message count as discussions.
    for (FocusedKind kind : {FocusedKind::brand, FocusedKind::talent, FocusedKind::call, FocusedKind::deadline,
                             FocusedKind::mention, FocusedKind::privateMessage}) {
        EXPECT_EQ(focusedKindFromRawValue(focusedKindRawValue(kind)), kind);
        EXPECT_EQ(isDiscussion(kind), kind == FocusedKind::mention || kind == FocusedKind::privateMessage);
    }
}

TEST(FocusedItemTest, IdentityIsKindThenRecord)
{
    FocusedItem call = item(FocusedKind::call);
    // Copying keeps the random record, so the kind is the only difference between the two ids.
    FocusedItem deadline = call;
    deadline.kind = FocusedKind::deadline;
    EXPECT_NE(call.id(), deadline.id());
    FocusedItem again = call;
    // Text is not part of the identity: an item whose title was edited is still the same item.
    again.title = QStringLiteral("Other title");
    EXPECT_EQ(call.id(), again.id());
    // Equal ids must hash alike, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(call.id()), qHash(again.id()));
    EXPECT_EQ(std::optional<FocusedItemID>(), std::optional<FocusedItemID>());

    // Equality has to cover the generation and the shared flag too; with the ids alone, a
    // workspace would look unchanged after either of them moved.
    const FocusedWorkspace base{{QUuid::createUuid(), QUuid::createUuid()}, true, 4};
    FocusedWorkspace otherGeneration = base;
    otherGeneration.generation = 5;
    FocusedWorkspace personal = base;
    personal.shared = false;
    EXPECT_NE(base, otherGeneration);
    EXPECT_NE(base, personal);
}

TEST(FocusedItemTest, ItemsComeInTimeOrderWithCallsFirstAtOneMoment)
{
    const QDateTime nine = instant("2026-03-05T09:00:00Z");
    const QDateTime ten = instant("2026-03-05T10:00:00Z");
    // Given as ten, nine, none, nine again, call. The call moves ahead of both deadlines at nine,
    // and the item without a moment goes last. The two deadlines at nine tie completely, so they
    // keep their given order, which needs a stable sort.
    QList<FocusedItem> items{item(FocusedKind::deadline, ten, "ten"), item(FocusedKind::deadline, nine, "nine"),
                             item(FocusedKind::deadline, std::nullopt, "none"),
                             item(FocusedKind::deadline, nine, "nine again"), item(FocusedKind::call, nine, "call")};
    focusedSortInPlace(items);
    QStringList order;
    for (const FocusedItem &sorted : items)
        order << sorted.title;
    EXPECT_EQ(order, (QStringList{"call", "nine", "nine again", "ten", "none"}));
}

// The end is exclusive in both cases: a call at 09:00 is live at 09:29 but not at 09:30, and a
// deadline stops being live at its very moment. An item without a moment is not live.
TEST(FocusedItemTest, ACallStaysLiveForHalfAnHourAndOtherKindsUntilTheirMoment)
{
    const QDateTime moment = instant("2026-03-05T09:00:00Z");
    EXPECT_TRUE(item(FocusedKind::call, moment).isLive(moment.addSecs(29 * 60)));
    EXPECT_FALSE(item(FocusedKind::call, moment).isLive(moment.addSecs(30 * 60)));
    EXPECT_TRUE(item(FocusedKind::deadline, moment).isLive(moment.addSecs(-1)));
    EXPECT_FALSE(item(FocusedKind::deadline, moment).isLive(moment));
    EXPECT_FALSE(item(FocusedKind::brand).isLive(moment));
}

TEST(FocusedItemTest, PagesAreWordedByKindMomentAndDueDay)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // "Today" is the day in the current time zone, not in UTC. At 23:30 UTC it is already the next
    // day in Tokyo, so taking the UTC date here would break the due rows near midnight.
    const QDate today = now.toTimeZone(currentTimeZone()).date();
    // The due days are expected in US English whatever the default locale is, while the times and
    // the zone caption are built with the default QLocale.
    const QLocale posix(QLocale::English, QLocale::UnitedStates);
    const QDateTime tokyo = instant("2026-03-05T08:30:00Z");
    // The expected value when the item names no zone or one that is not known: the same instant,
    // shown in the current time zone.
    const QString hereTime = QLocale().toString(tokyo.toTimeZone(currentTimeZone()), QStringLiteral("HH:mm"));

    struct Case
    {
        const char *name;
        FocusedItem item;
        // The expected page. An empty caption here means that only the start of the real caption
        // is checked.
        FocusedPage page;
    };
    const auto timed = [&](std::optional<QString> zone) {
        FocusedItem made = item(FocusedKind::call, tokyo, QStringLiteral("Studio call"));
        made.zone = std::move(zone);
        return made;
    };
    const auto dated = [](FocusedKind kind, std::optional<QString> due) {
        FocusedItem made = item(kind, std::nullopt, QStringLiteral("Salt & Cedar"));
        made.dueDay = std::move(due);
        return made;
    };
    // For these kinds the page's source is the author and its value is the detail. The title
    // appears only in the mention's caption.
    const auto signedBy = [](FocusedKind kind, std::optional<QUuid> author) {
        FocusedItem made = item(kind, std::nullopt, QStringLiteral("Spring issue"));
        made.authorName = QStringLiteral("Vozi");
        made.authorID = author;
        made.detail = QStringLiteral("Can you check?");
        return made;
    };
    const QUuid author = QUuid::createUuid();
    const QString caption = QStringLiteral("D \u00B7 ");
    // 08:30 UTC is 17:30 in Tokyo, nine hours ahead. Of the due days only the current one reads
    // "Today"; the days beside it show month and day. A missing day, one in another format and one
    // with a signed year all fall back to "Due".
    const Case cases[] = {
        {"mention", signedBy(FocusedKind::mention, author),
         {"Vozi", "Can you check?", "In the Spring issue discussion", true, author}},
        {"private message", signedBy(FocusedKind::privateMessage, std::nullopt),
         {"Vozi", "Can you check?", "Private conversation", true, std::nullopt}},
        {"timed in Tokyo", timed(QStringLiteral("Asia/Tokyo")),
         {"Studio call", "17:30",
          caption + QLocale().toString(tokyo.toTimeZone(QTimeZone("Asia/Tokyo")), QStringLiteral("ddd d MMM \u00B7 t")),
          false, std::nullopt}},
        {"timed without a zone", timed(std::nullopt), {"Studio call", hereTime, {}, false, std::nullopt}},
        {"timed in no known zone", timed(QStringLiteral("Mars/Olympus")), {"Studio call", hereTime, {}, false, std::nullopt}},
        {"due today", dated(FocusedKind::brand, today.toString(Qt::ISODate)),
         {"Brand \u00B7 Salt & Cedar", "Today", "D", false, std::nullopt}},
        {"due tomorrow", dated(FocusedKind::talent, today.addDays(1).toString(Qt::ISODate)),
         {"Talent \u00B7 Salt & Cedar", posix.toString(today.addDays(1), "MMM d"), "D", false, std::nullopt}},
        {"due yesterday", dated(FocusedKind::brand, today.addDays(-1).toString(Qt::ISODate)),
         {"Brand \u00B7 Salt & Cedar", posix.toString(today.addDays(-1), "MMM d"), "D", false, std::nullopt}},
        {"due 2026-03-06", dated(FocusedKind::brand, QStringLiteral("2026-03-06")),
         {"Brand \u00B7 Salt & Cedar", "Mar 6", "D", false, std::nullopt}},
        {"due day unreadable", dated(FocusedKind::brand, QStringLiteral("05/03/2026")),
         {"Brand \u00B7 Salt & Cedar", "Due", "D", false, std::nullopt}},
        {"due day with a signed year", dated(FocusedKind::brand, QStringLiteral("-2026-03-06")),
         {"Brand \u00B7 Salt & Cedar", "Due", "D", false, std::nullopt}},
        {"no due day", dated(FocusedKind::talent, std::nullopt),
         {"Talent \u00B7 Salt & Cedar", "Due", "D", false, std::nullopt}},
    };
    for (const Case &c : cases) {
        // Gets the same instant that today was taken from, so the page and the expected text agree
        // on the day even if midnight passes during the test.
        const FocusedPage page = c.item.page(now);
        EXPECT_EQ(page.source, c.page.source) << c.name;
        EXPECT_EQ(page.value, c.page.value) << c.name;
        if (!c.page.caption.isEmpty())
            EXPECT_EQ(page.caption, c.page.caption) << c.name;
        else
            EXPECT_TRUE(page.caption.startsWith(caption)) << c.name;
        EXPECT_EQ(page.signedNote, c.page.signedNote) << c.name;
        EXPECT_EQ(page.authorID, c.page.authorID) << c.name;
    }
}

TEST(FocusedItemTest, PagesFollowTheItemsAndTheParametersNameTheirKeys)
{
    const QList<FocusedItem> items{item(FocusedKind::brand, std::nullopt, "a"), item(FocusedKind::talent, std::nullopt, "b")};
    // The wording is passed in as a function, so this checks only that each item gives one page
    // and that the order is kept.
    const QList<FocusedPage> pages
        = focusedPagesFromItems(items, [](const FocusedItem &one) { return FocusedPage{one.title, {}, {}, false, {}}; });
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].source, "a");
    EXPECT_EQ(pages[1].source, "b");

    const QUuid tenant = QUuid::createUuid();
    const QUuid actor = QUuid::createUuid();
    const QJsonObject read = FocusedReadParameters{tenant, actor, "calls", "Europe/Paris"}.toJson();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
    // whole list also catches an extra key.
    EXPECT_EQ(read.keys(), (QStringList{"p_actor", "p_source", "p_tenant", "p_zone"}));
    // Parsed back to a QUuid before comparing, so the check does not depend on whether the text
    // has braces.
    EXPECT_EQ(QUuid(read.value("p_tenant").toString()), tenant);
    EXPECT_EQ(read.value("p_zone").toString(), "Europe/Paris");
    const QJsonObject note = FocusedMentionParameters{tenant, actor}.toJson();
    EXPECT_EQ(note.keys(), (QStringList{"p_actor", "p_tenant"}));
    EXPECT_EQ(QUuid(note.value("p_actor").toString()), actor);
}

} // namespace
} // namespace orvo
