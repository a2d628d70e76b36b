/*
 * Tests the way from CSV headers to contact rows. autoMapColumns() turns headers into a mapping
 * from field key to column index, and buildImportRows() uses that mapping to fill one row per line
 * of cells, passing Instagram cells through a function the caller supplies. Two of the tests walk
 * the list of mappable fields itself, and the contact's wire columns with it, so a field or column
 * added later is checked without a new case.
 */
#include "directory/csv/CsvColumns.h"
#include "directory/csv/CsvText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <tuple>

namespace orvo::test {
namespace {

// Headers are compared without regard to case or outer spaces, while inner spaces must match. A
// field takes one column and a column serves one field: with "Name" and "Full Name", full_name
// takes column 0 and column 1 is left over.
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
    // A full name column is enough on its own; separate first and last name columns are not
    // required.
    EXPECT_TRUE(csv::hasNameMapping(csv::autoMapColumns({"Name"})));
    EXPECT_FALSE(csv::hasNameMapping(csv::autoMapColumns({"Email", "City"})));
}

// Sends the template through the whole chain of delimiter, parser, mapping and rows, so a change
// to the field list that the template does not follow fails here.
TEST(CsvColumnMapping, TheTemplateMapsAllButStateProvinceAndImportsAsOneContact)
{
    const QString text = csv::csvTemplateText();
    // The sample row ends in empty cells. The parser has to keep them, or the row would be shorter
    // than the field list in the size check below.
    EXPECT_TRUE(text.endsWith(QStringLiteral(",,,,,,,\n")));
    const QList<QStringList> parsed = csv::parseCsv(text, csv::detectDelimiter(text));
    ASSERT_EQ(parsed.size(), 2);
    const qsizetype fields = csv::mappableFields().size();
    EXPECT_EQ(parsed.at(0).size(), fields);
    EXPECT_EQ(parsed.at(1).size(), fields);
    const csv::ColumnMapping mapping = csv::autoMapColumns(parsed.at(0));
    // Compares both ways: another field that stops mapping fails, and so does state_province if
    // its header starts to map.
    for (const csv::MappableField &field : csv::mappableFields())
        EXPECT_EQ(mapping.contains(field.key), field.key != QStringLiteral("state_province")) << qPrintable(field.key);
    // mid(1) leaves the header out, which would otherwise become a contact of its own.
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

// Columns of a contact no file feeds, and why.
const std::pair<const char16_t *, const char *> kNotFromAFile[] = {
    {u"formatted_address", "a row read from a file holds no whole address"},
};

// Looks the key up in the table above, which both column tests below consult, so an exception is
// entered in one place.
bool fedByNoFile(const QString &key)
{
    return std::any_of(std::begin(kNotFromAFile), std::end(kNotFromAFile),
                       [&](const auto &entry) { return key == QString::fromUtf16(entry.first); });
}

TEST(CsvColumnMapping, EveryContactColumnIsFedByOneFieldOrSaysWhyNot)
{
    // wireFields() is a tuple, so apply unpacks it and the comma fold runs the check once for each
    // column.
    std::apply(
        [](const auto &...column) {
            const auto check = [](const QString &key, std::optional<QString> LegacyContactFields::*member) {
                const auto feeding = std::count_if(csv::mappableFields().cbegin(), csv::mappableFields().cend(),
                                                   [&](const csv::MappableField &field) { return field.column == member; });
                // Exactly one field may feed a column: none means that the column cannot be
                // imported, two that they would compete for it. A column listed as an exception
                // must have none, so an entry that is out of date fails too.
                EXPECT_EQ(feeding, fedByNoFile(key) ? 0 : 1) << "fields of a file feeding the contact's " << qPrintable(key);
            };
            (check(QString::fromUtf16(column.key), column.member), ...);
        },
        LegacyContactFields::wireFields());
}

// Builds a file with one column for each mappable field, in list order, and a cell that names its
// field. A value that lands in the wrong column can then be told by its text.
TEST(CsvImportRows, EveryMappedCellFillsItsColumn)
{
    QStringList headers;
    QStringList cells;
    for (const csv::MappableField &field : csv::mappableFields()) {
        headers.append(field.headerAliases.first());
        // The outer spaces must be gone in the result: " Cell of city " is expected as "Cell of
        // city".
        cells.append(QStringLiteral(" Cell of ") + field.key + u' ');
    }
    const csv::ColumnMapping mapping = csv::autoMapColumns(headers);
    // Upper case marks the cells that went through the Instagram function; an upper-case value in
    // another column would show that it was applied there too.
    const auto shouting = [](const QString &text) -> std::optional<QString> { return text.toUpper(); };
    const QList<CSVImportRow> rows = csv::buildImportRows({cells}, mapping, shouting);
    ASSERT_EQ(rows.size(), 1);
    const LegacyContactFields &fields = rows.first().fields;
    for (qsizetype column = 0; column < csv::mappableFields().size(); ++column) {
        const csv::MappableField &field = csv::mappableFields().at(column);
        SCOPED_TRACE(field.key.toStdString());
        // The default is -1 because 0 is a real column, and an unmapped first field would
        // otherwise pass.
        EXPECT_EQ(mapping.value(field.key, -1), column);
        // Fields that have no member in LegacyContactFields cannot be compared here; the names and
        // the photo address are checked at the end.
        if (!field.column)
            continue;
        const QString cell = cells.at(column).trimmed();
        // The dereference holds because the cell is never blank, and a blank text is what gives no
        // talent type.
        const QString expected = field.reading == csv::CellReading::talentType ? *csv::normalizeTalentType(cell)
            : field.reading == csv::CellReading::instagram                     ? cell.toUpper()
                                                                               : cell;
        EXPECT_EQ(fields.*field.column, expected);
    }
    // Even with every field mapped, the columns listed as exceptions must stay absent.
    std::apply(
        [&](const auto &...column) {
            const auto check = [&](const char16_t *key, const std::optional<QString> &value) {
                if (fedByNoFile(QString::fromUtf16(key)))
                    EXPECT_FALSE(value.has_value()) << "a file fed " << qPrintable(QString::fromUtf16(key));
            };
            (check(column.key, fields.*column.member), ...);
        },
        LegacyContactFields::wireFields());
    // A full_name cell is in this row too and would split into "Cell of" and "full_name". The
    // separate name columns win over it.
    EXPECT_EQ(rows.first().firstName, QStringLiteral("Cell of first_name"));
    EXPECT_EQ(rows.first().lastName, QStringLiteral("Cell of last_name"));
    EXPECT_EQ(rows.first().avatarImportUrl, QStringLiteral("Cell of avatar_url"));
}

TEST(CsvImportRows, NamesTalentTypesAndShortRows)
{
    // "Photo Editor" gives editor and not photographer, so the order in which words are tried
    // matters. An unknown title becomes "other", while a blank one has no value at all.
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

    // The last word is the last name and the rest is the first name, with the run of spaces
    // between them dropped. A single word counts as a first name.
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
    // Stands in for the real handle check: "@Ada.L" becomes "ada.l", and a text with a space is
    // refused.
    const auto instagram = [](const QString &text) -> std::optional<QString> {
        if (text.contains(u' '))
            return std::nullopt;
        return text.mid(text.startsWith(u'@') ? 1 : 0).toLower();
    };
    const QList<CSVImportRow> rows = csv::buildImportRows(raw, mapping, instagram);
    // The blank fourth row still gives a row, so leaving blank lines out is not done at this step.
    ASSERT_EQ(rows.size(), 4);
    // The First Name cell is there but empty, which does not count as a name of its own, so the
    // full name is split.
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
    // Rows need distinct ids, since two rows of a file may hold the same data.
    EXPECT_NE(rows[0].id, rows[1].id);
    EXPECT_FALSE(rows[0].isVip);
}

} // namespace
} // namespace orvo::test
