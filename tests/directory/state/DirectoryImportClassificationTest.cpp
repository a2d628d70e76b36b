// The import's rules for each row of a file: which class a row falls in,
// and when a quoted field holding line breaks reads as a row of the file.
#include "directory/state/DirectoryImport.h"
#include "directory/state/ImportRowSupport.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <optional>

namespace orvo::test {
namespace {

using Class = ImportRowClassification;

CSVImportRow strayQuoteRow()
{
    CSVImportRow row = fileRow(QStringLiteral("Bea"), QStringLiteral("Ro"),
                              QStringLiteral("bea@x.test,Acme\r\nCai,Dunn,cai@x.test,Acme\r\nDov,Ray,dov@x.test"));
    row.fileLine = 3;
    row.fileLastLine = 5;
    return row;
}

CSVImportRow notesRow(const QString &notes = QStringLiteral("Met in Paris, 2025\nlikes tea"))
{
    static int made = 0;
    const int serial = ++made;
    CSVImportRow row = fileRow(QStringLiteral("Nell%1").arg(serial), QStringLiteral("Oat"),
                              QStringLiteral("nell%1@x.test").arg(serial));
    row.fields.notes = notes;
    row.fileLine = 7;
    row.fileLastLine = 8;
    return row;
}

// As address books export them: a note and an address of several lines,
// each with commas, quoted (a file of five columns).
CSVImportRow addressBookRow()
{
    CSVImportRow row = fileRow(QStringLiteral("Ada"), QStringLiteral("Byrne"), QStringLiteral("ada@x.test"));
    row.fields.notes = QStringLiteral("Met at the fair, 2025\nPrefers e-mail");
    row.fields.addressLine1 = QStringLiteral("12 Main St, Apt 4\nSpringfield");
    row.fileLine = 2;
    row.fileLastLine = 4;
    return row;
}

TEST(ImportClassification, TheFirstRuleThatAppliesDecides)
{
    directory_import::Lookups lookups;
    lookups.duplicates.insert(QStringLiteral("dup@x.test"),
                              ImportDuplicateResult{QStringLiteral("dup@x.test"), QUuid::createUuid(), QStringLiteral("Dee"),
                                                    QStringLiteral("Acme")});
    const auto member = [](const QString &email, std::optional<QString> status, bool linked) {
        return OpportunityResult{email, QUuid::createUuid(), QStringLiteral("Mem"), std::nullopt, std::move(status), linked};
    };
    lookups.members.insert(QStringLiteral("dup@x.test"), member(QStringLiteral("dup@x.test"), std::nullopt, false));
    lookups.members.insert(QStringLiteral("linked@x.test"), member(QStringLiteral("linked@x.test"), QStringLiteral("confirmed"), true));
    lookups.members.insert(QStringLiteral("conf@x.test"), member(QStringLiteral("conf@x.test"), QStringLiteral("confirmed"), false));
    lookups.members.insert(QStringLiteral("direct@x.test"), member(QStringLiteral("direct@x.test"), QStringLiteral("direct"), false));
    lookups.members.insert(QStringLiteral("pend@x.test"), member(QStringLiteral("pend@x.test"), QStringLiteral("pending"), false));
    LegacyContact ana;
    ana.firstName = QStringLiteral("Ana");
    ana.lastName = QStringLiteral("Souza");
    ana.displayName = QStringLiteral("Ana Souza");
    ana.organization = QStringLiteral("Casa");
    // Composed as typed on one machine; a file from another may hold the same
    // letters decomposed (a letter and its combining mark).
    LegacyContact jose;
    jose.firstName = QStringLiteral("Jos\u00E9");
    jose.lastName = QStringLiteral("N\u00FA\u00F1ez");
    jose.displayName = QStringLiteral("Jos\u00E9 N\u00FA\u00F1ez");
    lookups.namesInBook = directory_import::namesInBook({ana, jose});

    CSVImportRow badHandle = fileRow(QStringLiteral("Ig"), QStringLiteral("Ra"));
    badHandle.fields.instagramHandle = QStringLiteral("not a handle!");
    CSVImportRow blankHandle = fileRow(QStringLiteral("Bl"), QStringLiteral("Ank"));
    blankHandle.fields.instagramHandle = QStringLiteral("  \n");
    // A line inside the note holds the header's columns less one delimiter:
    // it reads as a row of the file.
    const CSVImportRow swallowed = notesRow(QStringLiteral("likes tea\nCai,Dunn,cai@x.test,Acme,note"));
    const CSVImportRow strayQuote = strayQuoteRow();
    const CSVImportRow blankNames = fileRow(QStringLiteral(" "), QStringLiteral(" "));
    const struct
    {
        CSVImportRow row;
        Class expected;
        std::optional<QString> info;
    } cases[] = {
        {fileRow(QString(), QString(), QStringLiteral("dup@x.test")), Class::invalid, std::nullopt},
        {blankNames, Class::invalid, std::nullopt},
        // One name is enough, as the form takes it.
        {fileRow(QStringLiteral("Sol\u00E8ne"), QString(), QStringLiteral("solene@x.test")), Class::newLegacy, std::nullopt},
        {fileRow(QString(), QStringLiteral("Vidal"), QStringLiteral("vidal@x.test")), Class::newLegacy, std::nullopt},
        {fileRow(QStringLiteral("Ty"), QStringLiteral(" \t")), Class::newLegacy, std::nullopt},
        {badHandle, Class::invalid, std::nullopt},
        {blankHandle, Class::newLegacy, std::nullopt},
        // A quote closed rows later took the lines between into a name.
        {fileRow(QStringLiteral("Ben"), QStringLiteral("Cole,ben@x.test\nCai,Dunn"), QString()), Class::invalid, std::nullopt},
        {fileRow(QStringLiteral("Ro\r\nw"), QStringLiteral("Two"), QString()), Class::invalid, std::nullopt},
        {fileRow(QStringLiteral("No"), QStringLiteral("Mail"), QString()), Class::newLegacy, std::nullopt},
        // Without an e-mail the names tell a contact the book holds, or an earlier row.
        {fileRow(QStringLiteral(" ana"), QStringLiteral("SOUZA "), QString()), Class::duplicateLegacy,
         QStringLiteral("Ana Souza (Casa)")},
        {fileRow(QStringLiteral("No"), QStringLiteral("mail"), QString()), Class::duplicateLegacy,
         QStringLiteral("No Mail (earlier in this file)")},
        {fileRow(QStringLiteral("Du"), QStringLiteral("P"), QStringLiteral("DUP@X.test")), Class::duplicateLegacy,
         QStringLiteral("Dee (Acme)")},
        {fileRow(QStringLiteral("Li"), QStringLiteral("N"), QStringLiteral("linked@x.test")), Class::alreadyLinked, QStringLiteral("Mem")},
        {fileRow(QStringLiteral("Co"), QStringLiteral("N"), QStringLiteral("conf@x.test")), Class::linkOpportunity, QStringLiteral("Mem")},
        {fileRow(QStringLiteral("Di"), QStringLiteral("R"), QStringLiteral("direct@x.test")), Class::linkOpportunity, QStringLiteral("Mem")},
        {fileRow(QStringLiteral("Pe"), QStringLiteral("N"), QStringLiteral("pend@x.test")), Class::connectOpportunity, QStringLiteral("Mem")},
        {fileRow(QStringLiteral("Ne"), QStringLiteral("W"), QStringLiteral("new@x.test")), Class::newLegacy, std::nullopt},
        // The same address again later in the file.
        {fileRow(QStringLiteral("Ne"), QStringLiteral("Two"), QStringLiteral("NEW@x.test")), Class::duplicateLegacy,
         QStringLiteral("Ne W (earlier in this file)")},
        // An e-mail decides for a row that has one: the names of the book's Ana are someone else's here.
        {fileRow(QStringLiteral("Ana"), QStringLiteral("Souza"), QStringLiteral("ana.s@x.test")), Class::newLegacy, std::nullopt},
        // A stray quote took the lines of the next people into the address.
        {strayQuote, Class::invalid, std::nullopt},
        {fileRow(QStringLiteral("Nota"), QStringLiteral("Mail"), QStringLiteral("not-an-email")), Class::invalid, std::nullopt},
        {fileRow(QStringLiteral("Two"), QStringLiteral("At"), QStringLiteral("a@b@x.test")), Class::invalid, std::nullopt},
        {fileRow(QStringLiteral("Spa"), QStringLiteral("Ce"), QStringLiteral("a b@x.test")), Class::invalid, std::nullopt},
        {fileRow(QStringLiteral("Acc"), QStringLiteral("Ent"), QStringLiteral("\u00E9mile@x.test")), Class::newLegacy, std::nullopt},
        // Notes and addresses of several lines with commas are one field each.
        {notesRow(), Class::newLegacy, std::nullopt},
        {addressBookRow(), Class::newLegacy, std::nullopt},
        {notesRow(QStringLiteral("Met in Paris\nlikes tea")), Class::newLegacy, std::nullopt},
        {swallowed, Class::invalid, std::nullopt},
        {fileRow(QStringLiteral("Jose\u0301"), QStringLiteral("Nu\u0301n\u0303ez"), QString()), Class::duplicateLegacy,
         QStringLiteral("Jos\u00E9 N\u00FA\u00F1ez")},
        {fileRow(QStringLiteral("Ame\u0301lie"), QStringLiteral("Poulain"), QString()), Class::newLegacy, std::nullopt},
        {fileRow(QStringLiteral("Am\u00E9lie"), QStringLiteral("Poulain"), QString()), Class::duplicateLegacy,
         QStringLiteral("Ame\u0301lie Poulain (earlier in this file)")},
    };
    QList<CSVImportRow> rows;
    for (const auto &c : cases)
        rows.append(c.row);
    const QList<ImportRowPreview> previews = directory_import::classify(rows, lookups, directory_import::ImportFileShape{5, QChar()});
    ASSERT_EQ(previews.size(), rows.size());
    for (qsizetype i = 0; i < previews.size(); ++i) {
        EXPECT_EQ(previews[i].classification, cases[i].expected) << i;
        EXPECT_EQ(previews[i].include, cases[i].expected == Class::newLegacy) << i;
        EXPECT_EQ(previews[i].id, cases[i].row.id);
        const std::optional<QString> info =
            previews[i].duplicateInfo ? previews[i].duplicateInfo : previews[i].memberMatchInfo;
        EXPECT_EQ(info, cases[i].info) << i;
        EXPECT_EQ(previews[i].invalidReason.has_value(), cases[i].expected == Class::invalid)
            << i << ": an invalid row says why, a valid one nothing";
    }
    // An invalid row says why, naming the file's lines a quote took.
    const auto reasonOf = [&](const CSVImportRow &row) {
        for (const ImportRowPreview &preview : previews)
            if (preview.id == row.id)
                return preview.invalidReason.value_or(QString());
        return QString();
    };
    EXPECT_TRUE(reasonOf(strayQuote).contains(QStringLiteral("lines 3 to 5"))) << reasonOf(strayQuote).toStdString();
    EXPECT_TRUE(reasonOf(swallowed).contains(QStringLiteral("lines 7 to 8"))) << reasonOf(swallowed).toStdString();
    EXPECT_TRUE(reasonOf(blankNames).contains(QStringLiteral("no first or last name")))
        << reasonOf(blankNames).toStdString();
    EXPECT_EQ(directory_import::lookupEmails(rows).count(QStringLiteral("new@x.test")), 1);
    EXPECT_FALSE(directory_import::lookupEmails(rows).contains(QString()));
}

// How many delimiters make a line inside a field read as a row of the file:
// the header's columns less one, of any delimiter a spreadsheet writes.
TEST(ImportClassification, ALineReadsAsARowByTheHeadersColumns)
{
    const struct
    {
        const char *notes;
        int columns;
        bool invalid;
        char delimiter = 0; // the file's, when known
    } cases[] = {
        {"one, two\nthree", 5, false},
        {"a,b,c\nd", 5, false},
        {"a\nb,c,d,e", 5, false},
        {"a\nb,c,d,e,f", 5, true},
        {"a\nb;c;d;e;f", 5, true},
        {"a\nb\tc\td\te\tf", 5, true},
        {"a,b,c\nd,e", 5, false},        // commas on two lines are not one line's
        {"a,b,c\nd", 3, true},
        {"a\nb", 1, false},               // one column: a line needs one delimiter
        {"a\nb,c", 1, true},
        {"a, b, c, d, e", 5, false},      // no line break: one field, whatever it holds
        {"a, b, c, d, e", 0, false},
        {"a\nb,c,d,e,f", 0, false},       // not from a file: no header to count by
        // The file's delimiter known: only it makes a line read as a row.
        {"a\nb;c;d;e;f", 5, false, ','},
        {"a\nb\tc\td\te\tf", 5, false, ';'},
        {"a\nb,c,d,e,f", 5, false, '\t'},
        {"a\nb;c;d;e;f", 5, true, ';'},
        {"a\nb\tc\td\te\tf", 5, true, '\t'},
        {"a\nb,c,d,e,f", 5, true, ','},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.notes) + " / " + std::to_string(c.columns));
        CSVImportRow row = notesRow(QString::fromUtf8(c.notes));
        const QList<ImportRowPreview> previews =
            directory_import::classify({row}, {}, directory_import::ImportFileShape{c.columns, QChar(c.delimiter)});
        ASSERT_EQ(previews.size(), 1);
        EXPECT_EQ(previews.first().classification == Class::invalid, c.invalid);
    }
}

} // namespace
} // namespace orvo::test
