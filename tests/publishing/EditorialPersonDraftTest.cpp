#include "publishing/records/EditorialPersonDraft.h"
#include "editorial/InstagramHandle.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo {
namespace {

EditorialEntry entryWith(std::optional<QString> instagram, std::optional<QString> cityText = std::nullopt,
                         std::optional<QString> slug = std::nullopt)
{
    EditorialEntry entry;
    entry.discipline = QStringLiteral("stylist");
    entry.identity.state = QStringLiteral("member");
    entry.identity.kind = QStringLiteral("directory");
    entry.identity.name = QStringLiteral("Ana Ruiz");
    entry.identity.instagram = std::move(instagram);
    entry.identity.city = std::move(cityText);
    entry.identity.citySlug = std::move(slug);
    entry.identity.disciplines = QStringList{QStringLiteral("stylist")};
    entry.identity.email = QStringLiteral("ana@example.com");
    return entry;
}

QString payloadText(const EditorialManualDraft &draft)
{
    return QString::fromUtf8(QJsonDocument(draft.identityPayload().toJsonValue().toObject()).toJson(QJsonDocument::Compact));
}

TEST(InstagramHandle, Normalises)
{
    const struct {
        std::optional<QString> text;
        std::optional<QString> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("  @@Ana.Ruiz_ "), QStringLiteral("ana.ruiz_")},
        {QStringLiteral("https://www.instagram.com/ana.ruiz/?hl=en"), QStringLiteral("ana.ruiz")},
        {QStringLiteral("instagram.com/ana#top"), QStringLiteral("ana")},
        {QStringLiteral("http://instagram.com/@ana/"), QStringLiteral("ana")},
        {QStringLiteral("https://instagram.com/explore"), std::nullopt},
        {QStringLiteral("reel"), std::nullopt},
        {QStringLiteral(".."), std::nullopt},
        {QStringLiteral("@"), std::nullopt},
        {QStringLiteral("ana ruiz"), std::nullopt},
        {QStringLiteral("https://example.com/ana"), std::nullopt},
        {QString(31, QLatin1Char('a')), std::nullopt},
        {QString(30, QLatin1Char('a')), QString(30, QLatin1Char('a'))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizeInstagramHandle(c.text), c.expected) << c.text.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(EditorialManualDraft, PrefilledFromAnEntryOrAName)
{
    const EditorialManualDraft blank = EditorialManualDraft::make(std::nullopt, QStringLiteral("Bo"));
    EXPECT_EQ(blank, (EditorialManualDraft{QStringLiteral("Bo"), {}, std::nullopt, {}, {}, {}}));

    const EditorialManualDraft linked =
        EditorialManualDraft::make(entryWith(QStringLiteral("https://instagram.com/Ana.Ruiz"), QStringLiteral("Paris")),
                                   QStringLiteral("ignored"));
    EXPECT_EQ(linked, (EditorialManualDraft{QStringLiteral("Ana Ruiz"), QStringLiteral("Paris"), std::nullopt,
                                            QStringLiteral("@ana.ruiz"), QStringList{QStringLiteral("stylist")},
                                            QStringLiteral("stylist")}));
    EXPECT_EQ(payloadText(linked), QStringLiteral(R"({"city":"Paris","city_slug":null,"disciplines":["stylist"],)"
                                                  R"("instagram":"ana.ruiz","kind":"manual","name":"Ana Ruiz"})"));

    const EditorialManualDraft invalidHandle = EditorialManualDraft::make(entryWith(QStringLiteral("not a handle")));
    EXPECT_EQ(invalidHandle.instagram, QStringLiteral("not a handle"));
    EXPECT_TRUE(payloadText(invalidHandle).contains(QStringLiteral(R"("instagram":"not a handle")")));
    EXPECT_EQ(EditorialManualDraft::make(entryWith(std::nullopt)).instagram, QString());
}

TEST(EditorialManualDraft, ValidityAgainstABaseline)
{
    const EditorialManualDraft baseline = EditorialManualDraft::make(entryWith(QStringLiteral("not a handle"), QStringLiteral("Paris")));
    EXPECT_TRUE(baseline.isValid(baseline));

    const auto edited = [&](auto change) {
        EditorialManualDraft draft = baseline;
        change(draft);
        return draft.isValid(baseline);
    };
    EXPECT_FALSE(edited([](EditorialManualDraft &d) { d.city = QStringLiteral("Lyon"); }));
    EXPECT_TRUE(edited([](EditorialManualDraft &d) { d.city.clear(); }));
    EXPECT_TRUE(edited([](EditorialManualDraft &d) { d.city = QStringLiteral("Lyon"); d.citySlug = QStringLiteral("lyon"); }));
    EXPECT_FALSE(edited([](EditorialManualDraft &d) { d.instagram = QStringLiteral("still not one"); }));
    EXPECT_TRUE(edited([](EditorialManualDraft &d) { d.instagram = QStringLiteral("@ana"); }));
    EXPECT_FALSE(edited([](EditorialManualDraft &d) { d.name = QStringLiteral("  \n"); }));
    EXPECT_TRUE(edited([](EditorialManualDraft &d) { d.name = QStringLiteral(" Ana "); }));
    EXPECT_TRUE(edited([](EditorialManualDraft &d) { d.disciplines = QStringList{"a", "b", "c"}; }));
    EXPECT_FALSE(edited([](EditorialManualDraft &d) { d.disciplines = QStringList{"a", "b", "c", "d"}; }));

    // A typed city is accepted only while the baseline has no slug either.
    EditorialManualDraft slugged = baseline;
    slugged.citySlug = QStringLiteral("paris");
    EditorialManualDraft unslugged = baseline;
    EXPECT_FALSE(unslugged.isValid(slugged));
    // A city of spaces counts as typed.
    EditorialManualDraft spaces = EditorialManualDraft::make(std::nullopt, QStringLiteral("Bo"));
    spaces.city = QStringLiteral("  ");
    EXPECT_FALSE(spaces.isValid(EditorialManualDraft::make()));

    const EditorialManualDraft spaced{QStringLiteral(" Bo "), {}, std::nullopt, {}, {}, {}};
    EXPECT_TRUE(payloadText(spaced).contains(QStringLiteral(R"("name":" Bo ")")));
}

TEST(EditorialPersonDraft, CanSubmit)
{
    EditorialPersonDraft draft;
    EXPECT_FALSE(draft.canSubmit()); // no name
    draft.manual.name = QStringLiteral("Bo");
    EXPECT_TRUE(draft.canSubmit());
    draft.manual.city = QStringLiteral("Lyon");
    EXPECT_FALSE(draft.canSubmit()); // a typed city that was not chosen from the list

    EditorialIdentity picked;
    picked.state = QStringLiteral("archived");
    picked.name = QStringLiteral("Cy");
    draft.selected = picked;
    EXPECT_FALSE(draft.canSubmit());
    draft.selected->state = QStringLiteral("available");
    EXPECT_TRUE(draft.canSubmit()); // the manual draft is not looked at

    EditorialPersonDraft other = draft;
    other.missingDirectoryDiscipline = QStringLiteral("stylist");
    EXPECT_FALSE(other == draft);
}

} // namespace
} // namespace orvo
