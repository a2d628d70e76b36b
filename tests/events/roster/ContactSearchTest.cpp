#include "events/roster/ContactSearchPaging.h"

#include "events/service/EventsServiceTestSupport.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

const QUuid kSearchEvent(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));

EventContactResult memberHit(int n)
{
    EventContactResult hit;
    hit.kind = QStringLiteral("member");
    hit.memberId = QUuid(QStringLiteral("20000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    hit.displayName = QStringLiteral("Member %1").arg(n);
    return hit;
}

EventContactResult contactHit(int n)
{
    EventContactResult hit;
    hit.kind = QStringLiteral("legacy");
    hit.contactId = QUuid(QStringLiteral("40000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    return hit;
}

QList<EventContactResult> memberHits(int from, int count)
{
    QList<EventContactResult> hits;
    for (int n = from; n < from + count; ++n)
        hits << memberHit(n);
    return hits;
}

TEST(ContactSearchParams, QueriesAsSent)
{
    struct Case
    {
        const char *typed;
        std::optional<QString> sent;
    };
    const Case cases[] = {
        {"", std::nullopt}, {"  \t ", std::nullopt}, {"  Ana ", QStringLiteral("Ana")}, {"Ana\n", QStringLiteral("Ana\n")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(contactSearchQuery(QString::fromUtf8(c.typed)), c.sent);
    }
    // Blanks only: the paged and member searches leave the query out, the
    // legacy contact search sends it empty.
    EXPECT_FALSE(memberSearchParams(kSearchEvent, QStringLiteral("   ")).toJson().contains(QStringLiteral("p_query")));
    EXPECT_EQ(memberSearchParams(kSearchEvent, QStringLiteral(" ana ")).toJson(),
              (QJsonObject{{"p_event_id", uuidText(kSearchEvent)}, {"p_query", "ana"}, {"p_kind", "member"},
                           {"p_limit", 200}, {"p_offset", 0}}));
    EXPECT_EQ(legacyContactSearchParams(kSearchEvent, QStringLiteral("   ")).toJson(),
              (QJsonObject{{"p_event_id", uuidText(kSearchEvent)}, {"p_query", ""}, {"p_limit", 200}}));
    EventContactPaging paging;
    const QJsonObject firstPage = paging.startSearch(kSearchEvent, QStringLiteral("  "), std::nullopt).params.toJson();
    EXPECT_FALSE(firstPage.contains(QStringLiteral("p_query")));
    EXPECT_FALSE(firstPage.contains(QStringLiteral("p_kind")));
    EXPECT_EQ(paging.query(), QStringLiteral("  ")); // kept as typed
}

TEST(ContactSearchParams, MemberSheetKeepsHitsWithAMemberId)
{
    EventContactResult withoutId = memberHit(2);
    withoutId.memberId.reset();
    EventContactResult vip = memberHit(3);
    vip.isVip = true;
    vip.email = QStringLiteral("m3@example.test");
    const QList<DirectorySearchResult> shown = memberSheetHits({memberHit(1), withoutId, vip});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].memberId, *memberHit(1).memberId);
    EXPECT_EQ(shown[1].isVip, true);
    EXPECT_EQ(shown[1].email, QStringLiteral("m3@example.test"));
    EXPECT_EQ(shown[1].connectionStatus, std::nullopt);
}

TEST(EventContactPaging, PagesExtendTheListAndAFullPageAsksForMore)
{
    EventContactPaging paging;
    const auto first = paging.startSearch(kSearchEvent, QStringLiteral("a"), QStringLiteral("member"));
    EXPECT_TRUE(paging.isLoading());
    EXPECT_EQ(paging.startNextPage(kSearchEvent), std::nullopt) << "no further page while the first loads";
    ASSERT_TRUE(paging.finish(first, memberHits(0, 50)));
    EXPECT_TRUE(paging.hasMore());
    EXPECT_FALSE(paging.isLoading());

    // A further page repeating hits already shown adds only the new ones,
    // yet a full page still asks for more. Equal hits within it both stay.
    const auto second = paging.startNextPage(kSearchEvent);
    ASSERT_TRUE(second);
    EXPECT_TRUE(paging.isLoadingMore());
    EXPECT_EQ(paging.startNextPage(kSearchEvent), std::nullopt) << "one further page at a time";
    EXPECT_EQ(second->params.toJson(),
              (QJsonObject{{"p_event_id", uuidText(kSearchEvent)}, {"p_query", "a"}, {"p_kind", "member"},
                           {"p_limit", 50}, {"p_offset", 50}}));
    QList<EventContactResult> page = memberHits(45, 47);
    page << contactHit(1) << contactHit(1) << memberHit(0);
    ASSERT_TRUE(paging.finish(*second, page));
    EXPECT_EQ(paging.results().size(), 50 + 42 + 2);
    EXPECT_TRUE(paging.hasMore());
    EXPECT_FALSE(paging.isLoadingMore());

    // A short page ends the list; a failed further page ends it too and
    // keeps the hits.
    const auto third = paging.startNextPage(kSearchEvent);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->params.pOffset, 94);
    ASSERT_TRUE(paging.finish(*third, std::nullopt));
    EXPECT_FALSE(paging.hasMore());
    EXPECT_EQ(paging.results().size(), 94);
    EXPECT_EQ(paging.startNextPage(kSearchEvent), std::nullopt);

    // 49 hits end the list; a failed first page empties it.
    ASSERT_TRUE(paging.finish(paging.startSearch(kSearchEvent, QStringLiteral("b"), std::nullopt), memberHits(0, 49)));
    EXPECT_FALSE(paging.hasMore());
    ASSERT_TRUE(paging.finish(paging.startSearch(kSearchEvent, QStringLiteral("c"), std::nullopt), std::nullopt));
    EXPECT_TRUE(paging.results().isEmpty());
    EXPECT_FALSE(paging.hasMore());
    EXPECT_FALSE(paging.isLoading());
}

TEST(EventContactPaging, AnswersOfAnOlderQueryAreDropped)
{
    EventContactPaging paging;
    ASSERT_TRUE(paging.finish(paging.startSearch(kSearchEvent, QStringLiteral("a"), std::nullopt), memberHits(0, 50)));
    const auto olderPage = paging.startNextPage(kSearchEvent);
    ASSERT_TRUE(olderPage);

    // Two first pages before either answers, then the further page of the
    // first list: only the latest search writes.
    const auto older = paging.startSearch(kSearchEvent, QStringLiteral("an"), std::nullopt);
    const auto newer = paging.startSearch(kSearchEvent, QStringLiteral("ana"), std::nullopt);
    EXPECT_FALSE(paging.isLoadingMore());
    EXPECT_FALSE(paging.finish(older, memberHits(100, 50)));
    EXPECT_TRUE(paging.isLoading()) << "the newer search still loads";
    EXPECT_EQ(paging.results(), memberHits(0, 50)) << "the hits shown stay until the newer answer";
    EXPECT_FALSE(paging.finish(*olderPage, memberHits(200, 50)));
    EXPECT_FALSE(paging.finish(older, std::nullopt));
    ASSERT_TRUE(paging.finish(newer, memberHits(300, 3)));
    EXPECT_EQ(paging.results(), memberHits(300, 3));
    EXPECT_FALSE(paging.isLoading());
    EXPECT_FALSE(paging.hasMore());
}

// The procedure as the stand-in answers it, with a slow first query
// overtaken by a second one.
class ContactSearchCallTest : public EventsServiceTest
{
};

TEST_F(ContactSearchCallTest, ASlowAnswerForAnOlderQueryNeverReplacesANewerOne)
{
    const QString procedure = QString::fromLatin1(kSearchEventContactsProcedure);
    QJsonArray hits;
    for (const EventContactResult &hit : memberHits(0, 2))
        hits.append(hit.toJson());
    standIn.answer(procedure, hits);

    EventContactPaging paging;
    const auto older = paging.startSearch(kSearchEvent, QStringLiteral("an"), std::nullopt);
    standIn.suspendNext(procedure);
    QCoro::Task<QList<EventContactResult>> slow = fetchEventContacts(*http, older.params);
    ASSERT_TRUE(standIn.waitForSuspended());

    const auto newer = paging.startSearch(kSearchEvent, QStringLiteral(" ana "), QStringLiteral("member"));
    const QList<EventContactResult> fresh = run(fetchEventContacts(*http, newer.params));
    EXPECT_TRUE(paging.finish(newer, fresh));
    EXPECT_EQ(lastCall(kSearchEventContactsProcedure),
              (QJsonObject{{"p_event_id", uuidText(kSearchEvent)}, {"p_query", "ana"}, {"p_kind", "member"},
                           {"p_limit", 50}, {"p_offset", 0}}));

    standIn.releaseSuspended();
    EXPECT_FALSE(paging.finish(older, run(std::move(slow))));
    EXPECT_EQ(paging.results(), memberHits(0, 2));

    // The legacy contact search decodes its own hits.
    const QUuid contact = QUuid::createUuid();
    standIn.answer(QString::fromLatin1(kSearchLegacyContactsForEventProcedure),
                   QJsonArray{QJsonObject{{"id", uuidText(contact)}, {"display_name", "Ines"}, {"already_added", false}}});
    const QList<LegacyContactSearchResult> legacyHits =
        run(fetchLegacyContactsForEvent(*http, legacyContactSearchParams(kSearchEvent, QStringLiteral("ines"))));
    ASSERT_EQ(legacyHits.size(), 1);
    EXPECT_EQ(legacyHits.first().id, contact);
}

} // namespace
} // namespace orvo::test
