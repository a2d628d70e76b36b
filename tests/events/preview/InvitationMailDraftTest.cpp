/*
 * Pins the invitation mail draft as plain data: how its revision is hashed, how its preview
 * context is spelled, what JSON goes out and which answers decode. One filled draft feeds the hash
 * table and the key check, while the other tests begin with an empty draft and set just the fields
 * under study. The revision covers more than the body carries, so two drafts can send the same
 * mail fields and still have different revisions. No server or event loop takes part.
 */
#include "events/preview/InvitationMailDraft.h"
#include "platform/json/JsonError.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace orvo {
namespace {

// Written in upper case on purpose of the later checks: the context and the body must spell both
// ids in lower case without braces, whatever the spelling they were parsed from.
const QUuid kDraftTenant(QStringLiteral("2F7C1D9A-6B3E-4F10-8A2D-5C9E7B1F3A40"));
const QUuid kDraftEvent(QStringLiteral("0E4D8A1C-3B2F-4E5D-9C8B-7A6F5E4D3C2B"));

// Sets the about text but leaves its switch alone, so the body test can see about_enabled go out
// as false beside a filled text. The capital in "Light" matters too, because the revision hashes
// the ground as stored. Changing a value here changes the "every field" digest below.
InvitationMailDraft fullDraft()
{
    InvitationMailDraft d;
    d.kind = InvitationMailDraft::Kind::std;
    d.tenantId = kDraftTenant;
    d.eventId = kDraftEvent;
    d.title = QStringLiteral("Spring Salon & Dinner");
    d.startsAt = QStringLiteral("2026-03-06T18:00:00.000Z");
    d.timezone = QStringLiteral("Europe/Paris");
    d.venueName = QString::fromUtf8("H\u00f4tel de Paris");
    d.address = QStringLiteral("1 Place du Casino");
    d.city = QStringLiteral("Monaco");
    d.eventType = QStringLiteral("dinner");
    d.guestGround = QStringLiteral("Light");
    d.presentedAs = QStringLiteral("Maison Vert");
    d.personalNote = QString::fromUtf8("See you there \u2014\nA.");
    d.personalNoteEnabled = true;
    d.about = QStringLiteral("Black tie");
    d.hero = InvitationMailDraft::Hero::local;
    d.heroToken = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015");
    return d;
}

// Digests worked out apart from this code (SHA-256 over the 21 texts joined
// with U+001E, first 16 bytes in hex), so a change of field order, flag text
// or separator shows here.
TEST(InvitationMailDraft, RevisionVectors)
{
    struct Case
    {
        const char *name;
        std::function<void(InvitationMailDraft &)> change;
        const char *revision;
    };
    // Each change runs on a fresh draft, so a digest depends on that one change alone. In the
    // separator case the title itself holds U+001E: 21 texts normally give 20 separators, here the
    // hashed text has 21, and the digest shows that the extra one goes in as it is.
    const Case cases[] = {
        {"empty new draft", [](InvitationMailDraft &) {}, "551adb283ef6e539d0ba78a2458b880d"},
        {"every field", [](InvitationMailDraft &d) { d = fullDraft(); }, "0c37ba077322967ecf00a7d5f4c36317"},
        {"record separator inside a field, unescaped",
         [](InvitationMailDraft &d) { d.title = QStringLiteral("a") + QChar(0x1E) + QStringLiteral("b"); },
         "3e59176ec0499e6d242096a7cce55660"},
        {"poster path only", [](InvitationMailDraft &d) { d.posterPath = QStringLiteral("tenants/x/poster.jpg"); },
         "795626e2218ac8f645921075027c2f9c"},
        {"missing still only", [](InvitationMailDraft &d) { d.missingVideoStill = true; },
         "da119ffb314b18adf4195cde089de180"},
        {"event id only", [](InvitationMailDraft &d) { d.eventId = kDraftEvent; }, "ef1e1a0213c62607ce04ed2de6711945"},
    };
    // 16 bytes at two hex digits each give 32 characters, lower case only.
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}$"));
    for (const Case &c : cases) {
        InvitationMailDraft draft;
        c.change(draft);
        const QString revision = draft.previewRevision();
        EXPECT_EQ(revision, QString::fromLatin1(c.revision)) << c.name;
        EXPECT_TRUE(shape.match(revision).hasMatch()) << c.name;
    }
}

TEST(InvitationMailDraft, PreviewContextNamesWorkspaceAndEvent)
{
    InvitationMailDraft draft;
    // Without a tenant the part before the bar is empty, and without an event the words new-draft
    // take the id's place: 1 + 9 = 10 characters.
    EXPECT_EQ(draft.previewContext(), QStringLiteral("|new-draft"));
    EXPECT_EQ(draft.previewContext().size(), 10);
    draft.tenantId = kDraftTenant;
    draft.eventId = kDraftEvent;
    EXPECT_EQ(draft.previewContext(),
              QStringLiteral("2f7c1d9a-6b3e-4f10-8a2d-5c9e7b1f3a40|0e4d8a1c-3b2f-4e5d-9c8b-7a6f5e4d3c2b"));
    // Two ids of 36 characters and the bar: 36 + 1 + 36 = 73.
    EXPECT_EQ(draft.previewContext().size(), 73);
}

TEST(InvitationMailDraft, DigestPrefixIsFirstSixteenBytes)
{
    // The full SHA-256 digest has 32 bytes; the helper must keep the leading 16, not the trailing
    // ones, and write them as 32 hex digits.
    const QByteArray digest = QCryptographicHash::hash("abc", QCryptographicHash::Sha256);
    EXPECT_EQ(digestPrefixHex(digest), QStringLiteral("ba7816bf8f01cfea414140de5dae2223"));
}

// Parsing gives an optional, so the EXPECT_FALSE lines test that no value came back. Matching is
// case-sensitive, and an empty text is refused instead of falling back to a default.
TEST(InvitationMailDraft, RawValuesRoundTripAndRejectOthers)
{
    EXPECT_EQ(InvitationMailDraft::kindFromRaw(u"std"), InvitationMailDraft::Kind::std);
    EXPECT_EQ(InvitationMailDraft::kindFromRaw(u"invite"), InvitationMailDraft::Kind::invite);
    EXPECT_FALSE(InvitationMailDraft::kindFromRaw(u"Invite"));
    EXPECT_EQ(InvitationMailDraft::heroFromRaw(u"saved"), InvitationMailDraft::Hero::saved);
    EXPECT_FALSE(InvitationMailDraft::heroFromRaw(u""));
}

TEST(InvitationMailDraft, BodyCarriesExactlyTheWireKeys)
{
    const InvitationMailDraft draft = fullDraft();
    const QJsonObject body = invitationMailPreviewBody(draft, QStringLiteral("r"));
    // QJsonObject hands out its keys sorted, so the expected lists must be alphabetical, whatever
    // the order of insertion.
    EXPECT_EQ(body.keys(), (QStringList{"draft", "event_id", "kind", "revision"}));
    EXPECT_EQ(body.value("kind").toString(), QStringLiteral("std"));
    EXPECT_EQ(body.value("event_id").toString(), QStringLiteral("0e4d8a1c-3b2f-4e5d-9c8b-7a6f5e4d3c2b"));
    const QJsonObject inner = body.value("draft").toObject();
    // An exact list catches additions as well as losses: the tenant, the hero token, the poster
    // path and the missing-still flag must not turn up among these 16 keys.
    EXPECT_EQ(inner.keys(), (QStringList{"about", "about_enabled", "address", "city", "event_type", "guest_ground",
                                         "hero", "hero_is_video", "location", "personal_note",
                                         "personal_note_enabled", "presented_as", "starts_at", "timezone", "title",
                                         "venue_name"}));
    EXPECT_EQ(inner.value("title").toString(), draft.title);
    EXPECT_EQ(inner.value("personal_note").toString(), draft.personalNote);
    // Comparing with a QJsonValue checks the type as well. With toBool() a missing about_enabled
    // would also read as false and pass unnoticed.
    EXPECT_EQ(inner.value("personal_note_enabled"), QJsonValue(true));
    EXPECT_EQ(inner.value("about_enabled"), QJsonValue(false));
    EXPECT_EQ(inner.value("hero").toString(), QStringLiteral("local"));
}

TEST(InvitationMailDraft, BodyNormalisesOnlyTheGround)
{
    struct Case
    {
        QString stored;
        QString sent;
    };
    // Only the exact text "light" is sent as light. "Light", an empty text and an unknown word
    // like "sepia" all go out as dark.
    const Case cases[] = {{"light", "light"}, {"Light", "dark"}, {"", "dark"}, {"dark", "dark"}, {"sepia", "dark"}};
    for (const Case &c : cases) {
        InvitationMailDraft draft;
        draft.guestGround = c.stored;
        const QJsonObject body = invitationMailPreviewBody(draft, draft.previewRevision());
        EXPECT_EQ(body.value("draft").toObject().value("guest_ground").toString(), c.sent) << c.stored.toStdString();
    }
    // Hashed as stored: Light and light are two drafts.
    InvitationMailDraft upper, lower;
    upper.guestGround = QStringLiteral("Light");
    lower.guestGround = QStringLiteral("light");
    EXPECT_NE(upper.previewRevision(), lower.previewRevision());
}

TEST(InvitationMailDraft, NewEventBodyHasNoEventKeyAndHiddenFieldsStayHome)
{
    InvitationMailDraft a;
    a.tenantId = kDraftTenant;
    // The copy differs from the first draft in just the three fields that are hashed but not sent.
    // The revisions must therefore differ, and once they are removed the bodies must be equal.
    InvitationMailDraft b = a;
    b.heroToken = QStringLiteral("other");
    b.posterPath = QStringLiteral("p");
    b.missingVideoStill = true;
    QJsonObject bodyA = invitationMailPreviewBody(a, a.previewRevision());
    QJsonObject bodyB = invitationMailPreviewBody(b, b.previewRevision());
    EXPECT_FALSE(bodyA.contains("event_id"));
    EXPECT_NE(bodyA.value("revision"), bodyB.value("revision"));
    bodyA.remove("revision");
    bodyB.remove("revision");
    EXPECT_EQ(bodyA, bodyB);
    // Searching the serialised text finds the word at any depth, in a key or in a value, which a
    // check of the top-level keys would not.
    const QByteArray json = QJsonDocument(bodyA).toJson(QJsonDocument::Compact);
    EXPECT_FALSE(json.contains("tenant")) << json.constData();
}

TEST(InvitationMailDraft, ResponseDecoding)
{
    struct Case
    {
        const char *body;
        bool decodes;
    };
    // A key may be missing or null, and unknown keys are ignored, so even {} decodes. A present
    // value of the wrong type is an error, and so is a top level that is not an object.
    const Case cases[] = {
        {R"({"ok":true,"revision":"r","html":"<p>x</p>","artwork":"unavailable","state":"rendered"})", true},
        {R"({"ok":true,"html":"<p>x</p>"})", true},
        {R"({"ok":null,"revision":null,"extra":[1,2]})", true},
        {R"({})", true},
        {R"({"ok":"true"})", false},
        {R"({"revision":42})", false},
        {R"({"html":{"a":1}})", false},
        {R"([])", false},
        {R"(not json)", false},
    };
    for (const Case &c : cases) {
        bool decoded = true;
        InvitationMailPreviewResponse response;
        // Only JsonError counts as a refusal; an exception of another type leaves the test and
        // fails it.
        try {
            response = InvitationMailPreviewResponse::decode(QByteArray(c.body));
        } catch (const JsonError &) {
            decoded = false;
        }
        EXPECT_EQ(decoded, c.decodes) << c.body;
    }
    const auto full = InvitationMailPreviewResponse::decode(
        R"({"ok":true,"revision":"r","html":"<p>x</p>","artwork":"unavailable","error":"e"})");
    EXPECT_EQ(full.ok, true);
    EXPECT_EQ(full.revision, QStringLiteral("r"));
    EXPECT_EQ(full.artwork, QStringLiteral("unavailable"));
    EXPECT_EQ(full.error, QStringLiteral("e"));
    // A missing revision stays an empty optional, not an empty text, so callers can tell the two
    // apart.
    EXPECT_FALSE(InvitationMailPreviewResponse::decode(R"({"ok":true})").revision);
}

} // namespace
} // namespace orvo
