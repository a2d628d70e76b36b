#include "directory/csv/CsvColumns.h"
#include "directory/csv/CsvText.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST(CsvColumnMapping, HeadersMapToTheFirstFreeMatchingColumn)
{
    using Mapping = csv::ColumnMapping;
    const struct
    {
        const char *what;
        QStringList headers;
        Mapping expected;
    } cases[] = {
        {"aliases, case and spaces", {"First Name", " Surname ", "E-Mail"},
         {{"first_name", 0}, {"last_name", 1}, {"primary_email", 2}}},
        {"inner double space matches nothing", {"First  Name"}, {}},
        {"earlier field wins a contested column", {"Name", "Full Name"}, {{"full_name", 0}}},
        {"second Email column stays unmapped", {"Email", "Email"}, {{"primary_email", 0}}},
        {"German and French words", {"Vorname", "Nachname", "Stadt", "Société"},
         {{"first_name", 0}, {"last_name", 1}, {"city", 2}, {"organization", 3}}},
        {"role key is camel case", {"Job Title", "Talent"}, {{"roleTitle", 0}, {"talent_type", 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(csv::autoMapColumns(c.headers), c.expected);
    }
    EXPECT_TRUE(csv::hasNameMapping(csv::autoMapColumns({"Name"})));
    EXPECT_FALSE(csv::hasNameMapping(csv::autoMapColumns({"Email", "City"})));
}

TEST(CsvColumnMapping, TheTemplateMapsAllButStateProvinceAndImportsAsOneContact)
{
    const QString text = csv::csvTemplateText();
    EXPECT_TRUE(text.endsWith(QStringLiteral(",,,,,,,\n")));
    const QList<QStringList> parsed = csv::parseCsv(text, csv::detectDelimiter(text));
    ASSERT_EQ(parsed.size(), 2);
    EXPECT_EQ(parsed.at(0).size(), 36);
    EXPECT_EQ(parsed.at(1).size(), 36);
    const csv::ColumnMapping mapping = csv::autoMapColumns(parsed.at(0));
    EXPECT_EQ(mapping.size(), 35);
    EXPECT_FALSE(mapping.contains(QStringLiteral("state_province")));
    const QList<CSVImportRow> rows = csv::buildImportRows(parsed.mid(1), mapping, {});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).firstName, QStringLiteral("Sample"));
    EXPECT_EQ(rows.at(0).lastName, QStringLiteral("Contact"));
    EXPECT_EQ(rows.at(0).fields.talentType, QStringLiteral("model"));
    // The quotes that keep the number text in a spreadsheet are gone.
    EXPECT_EQ(rows.at(0).fields.phone, QStringLiteral("+44 20 7946 0000"));
    EXPECT_EQ(rows.at(0).fields.organization, QStringLiteral("Acme Agency"));
    EXPECT_FALSE(rows.at(0).fields.stateProvince.has_value());
}

TEST(CsvImportRows, NamesTalentTypesAndShortRows)
{
    const struct
    {
        QString text;
        std::optional<QString> expected;
    } talents[] = {
        {"Model", "model"},
        {"Creative Director", "creative_director"},
        {"Photo Editor", "editor"},
        {"Senior Photographer", "photographer"},
        {"Project Manager", "press"},
        {"Astronaut", "other"},
        {"   ", std::nullopt},
    };
    for (const auto &c : talents) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(csv::normalizeTalentType(c.text), c.expected);
    }

    const struct
    {
        QString text;
        QString first;
        QString last;
    } names[] = {
        {"First Middle  Last", "First Middle", "Last"},
        {"Cher", "Cher", ""},
        {"  ", "", ""},
    };
    for (const auto &c : names) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(csv::splitFullName(c.text), std::make_pair(c.first, c.last));
    }

    const csv::ColumnMapping mapping = csv::autoMapColumns({"Full Name", "First Name", "Instagram", "Email", "Photo"});
    const QList<QStringList> raw = {
        {"Ada Lovelace", "", "@Ada.L", " ada@x.test ", "https://img.test/a.png"},
        {"Grace Hopper", "Grace", "not a handle!"},
        {"Solo"},
        {""},
    };
    const auto instagram = [](const QString &text) -> std::optional<QString> {
        if (text.contains(u' '))
            return std::nullopt;
        return text.mid(text.startsWith(u'@') ? 1 : 0).toLower();
    };
    const QList<CSVImportRow> rows = csv::buildImportRows(raw, mapping, instagram);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(std::make_pair(rows[0].firstName, rows[0].lastName), std::make_pair(QString("Ada"), QString("Lovelace")));
    EXPECT_EQ(rows[0].fields.instagramHandle, QStringLiteral("ada.l"));
    EXPECT_EQ(rows[0].fields.primaryEmail, QStringLiteral("ada@x.test"));
    EXPECT_EQ(rows[0].avatarImportUrl, QStringLiteral("https://img.test/a.png"));
    // One name of its own wins over the full name; a refused handle stays as written.
    EXPECT_EQ(std::make_pair(rows[1].firstName, rows[1].lastName), std::make_pair(QString("Grace"), QString()));
    EXPECT_EQ(rows[1].fields.instagramHandle, QStringLiteral("not a handle!"));
    // Short rows give absent values, not errors.
    EXPECT_EQ(rows[2].firstName, QStringLiteral("Solo"));
    EXPECT_FALSE(rows[2].fields.primaryEmail.has_value());
    EXPECT_TRUE(rows[3].firstName.isEmpty() && rows[3].lastName.isEmpty());
    EXPECT_NE(rows[0].id, rows[1].id);
    EXPECT_FALSE(rows[0].isVip);
}

} // namespace
} // namespace orvo::test
