/*
 * Turns the rows of a CSV file into contact import rows. A single table of fields drives the work:
 * autoMapColumns matches header cells to its aliases and yields a column index per field key,
 * buildImportRows reads the cells through that mapping, and csvTemplateText writes a header and a
 * sample line from the same table. The mapping is the only thing handed from one step to the next,
 * and the tables do not change once built, so a new field is mostly a matter of adding a row.
 */
#include "directory/csv/CsvColumns.h"

#include <QHash>
#include <QSet>

namespace orvo::csv {
namespace {

// Headers are compared in lower case and without outer blanks, so "\tE-Mail " becomes "e-mail".
// The aliases are not put through this, so they must be written in that form already. Blanks
// inside a header stay as they are: "first  name" with two spaces does not match "first name".
QString normalizedHeader(const QString &header)
{
    QString text = header.toLower();
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (start < end && isSpace(text.at(start)))
        ++start;
    while (end > start && isSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QStringList words(std::initializer_list<const char16_t *> list)
{
    QStringList out;
    // Each literal is read up to its terminating null, so no length is passed.
    for (const char16_t *word : list)
        out.append(QString::fromUtf16(word));
    return out;
}

// A talent type as it is stored, with the other spellings that lead to it. The spellings are
// matched against lower-case text, so they must be in lower case themselves.
struct TalentAliases
{
    QString value;
    QStringList aliases;
};

// The order of the entries matters in normalizeTalentType: when a text contains words from several
// entries, the earliest entry wins.
const QList<TalentAliases> &talentTypeAliases()
{
    static const QList<TalentAliases> table = {
        {QStringLiteral("model"), words({u"fashion model", u"runway model", u"fit model", u"mannequin"})},
        {QStringLiteral("photographer"), words({u"photo", u"fashion photographer", u"fotograf"})},
        {QStringLiteral("stylist"), words({u"fashion stylist", u"wardrobe", u"wardrobe stylist"})},
        {QStringLiteral("designer"), words({u"fashion designer"})},
        {QStringLiteral("artist"), words({u"visual artist", u"painter", u"sculptor", u"fine artist"})},
        {QStringLiteral("musician"), words({u"dj", u"rapper", u"singer", u"songwriter", u"band", u"composer"})},
        {QStringLiteral("actor"), words({u"actress", u"talent", u"performer", u"schauspielerin", u"schauspieler"})},
        {QStringLiteral("director"), words({u"film director"})},
        {QStringLiteral("editor"), words({u"photo editor", u"film editor", u"video editor", u"editor-in-chief"})},
        {QStringLiteral("creative"), words({u"content creator", u"influencer", u"blogger", u"vlogger", u"kol"})},
        {QStringLiteral("producer"), words({u"line producer", u"film producer"})},
        {QStringLiteral("agent"), words({u"talent agent", u"booking agent"})},
        {QStringLiteral("collector"), words({u"art collector", u"patron"})},
        {QStringLiteral("press"), words({u"journalist", u"reporter", u"critic", u"media", u"pr", u"communications"})},
        {QStringLiteral("buyer"), words({u"retail buyer", u"wholesale buyer", u"fashion buyer"})},
        {QStringLiteral("art_director"), words({u"art director", u"artdirector"})},
        {QStringLiteral("creative_director"), words({u"creative director"})},
        {QStringLiteral("publicist"), words({u"publicist", u"publicity"})},
        {QStringLiteral("entrepreneur"), words({u"founder", u"founder / ceo", u"start-up", u"startup"})},
        {QStringLiteral("executive"), words({u"executive producer", u"ceo", u"coo", u"cfo"})},
        {QStringLiteral("hmu_artist"), words({u"hmu", u"hmu artist", u"hair and makeup", u"hair & makeup", u"makeup artist", u"make up artist"})},
        {QStringLiteral("choreographer"), words({u"choreographer"})},
        {QStringLiteral("set_designer"), words({u"set designer", u"set design", u"production designer"})},
        {QStringLiteral("writer"), words({u"writer", u"author", u"copywriter"})},
    };
    return table;
}

// The values accepted as they stand. "other" is among them but has no entry in the alias table,
// since it is also the result when nothing matches.
const QStringList &legacyTalentTypeValues()
{
    static const QStringList values = words(
        {u"model", u"photographer", u"stylist", u"designer", u"artist", u"musician", u"actor", u"director", u"editor",
         u"creative", u"producer", u"agent", u"collector", u"press", u"buyer", u"art_director", u"creative_director",
         u"publicist", u"entrepreneur", u"executive", u"hmu_artist", u"choreographer", u"set_designer", u"writer", u"other"});
    return values;
}

} // namespace

// The order of the rows counts twice: an earlier field claims its column first in autoMapColumns,
// and the template lists its columns in this order. The keys are also what the mapping is stored
// under, and buildImportRows and hasNameMapping ask for the names and the avatar by literal key,
// so renaming one here means renaming it there. A row with a null column is skipped by the general
// loop of buildImportRows and has to be read there by hand.
const QList<MappableField> &mappableFields()
{
    using P = LegacyContactFields;
    using R = CellReading;
    // Each row: key, label, required, aliases; the contact column and how its
    // cell is read; the template's header (empty: the label) and sample.
    static const QList<MappableField> fields = {
        {QStringLiteral("first_name"), QStringLiteral("First Name"), true, words({u"first name", u"first_name", u"firstname", u"given name", u"vorname", u"prénom"}), nullptr, R::byTheRowItself, u"", u"Sample"},
        {QStringLiteral("last_name"), QStringLiteral("Last Name"), true, words({u"last name", u"last_name", u"lastname", u"surname", u"family name", u"nachname", u"nom"}), nullptr, R::byTheRowItself, u"", u"Contact"},
        {QStringLiteral("full_name"), QStringLiteral("Full Name"), false, words({u"full name", u"full_name", u"fullname", u"name", u"contact name"}), nullptr, R::byTheRowItself, u"", u""},
        {QStringLiteral("primary_email"), QStringLiteral("Email"), false, words({u"email", u"e-mail", u"primary email", u"primary_email", u"mail", u"email address"}), &P::primaryEmail, R::asWritten, u"", u"sample.contact@example.com"},
        {QStringLiteral("secondary_email"), QStringLiteral("Secondary Email"), false, words({u"secondary email", u"secondary_email", u"email 2", u"alternate email", u"other email"}), &P::secondaryEmail, R::asWritten, u"", u""},
        {QStringLiteral("phone"), QStringLiteral("Phone"), false, words({u"phone", u"telephone", u"tel", u"mobile", u"phone number", u"telefon"}), &P::phone, R::asWritten, u"", u"\"+44 20 7946 0000\""},
        {QStringLiteral("organization"), QStringLiteral("Organization"), false, words({u"organization", u"organisation", u"company", u"firma", u"société", u"org"}), &P::organization, R::asWritten, u"", u"Acme Agency"},
        {QStringLiteral("roleTitle"), QStringLiteral("Current Role"), false, words({u"title", u"job title", u"role", u"position", u"titel", u"current role", u"role_title"}), &P::roleTitle, R::asWritten, u"", u"Creative Director"},
        {QStringLiteral("talent_type"), QStringLiteral("Talent Type"), false, words({u"talent type", u"talent_type", u"discipline", u"category", u"type", u"talent"}), &P::talentType, R::talentType, u"", u"Model"},
        {QStringLiteral("city"), QStringLiteral("City"), false, words({u"city", u"stadt", u"ville", u"town"}), &P::city, R::asWritten, u"", u"London"},
        {QStringLiteral("country"), QStringLiteral("Country"), false, words({u"country", u"land", u"pays"}), &P::country, R::asWritten, u"", u"UK"},
        {QStringLiteral("avatar_url"), QStringLiteral("Avatar URL"), false, words({u"avatar url", u"avatar_url", u"photo url", u"photo_url", u"image url", u"image_url", u"picture", u"photo", u"avatar"}), nullptr, R::byTheRowItself, u"", u""},
        {QStringLiteral("pronouns"), QStringLiteral("Pronouns"), false, words({u"pronouns", u"pronomen"}), &P::pronouns, R::asWritten, u"", u"she/her"},
        {QStringLiteral("artist_name"), QStringLiteral("Artist Name"), false, words({u"artist name", u"artist_name", u"stage name", u"künstlername"}), &P::artistName, R::asWritten, u"", u""},
        {QStringLiteral("preferred_language"), QStringLiteral("Language"), false, words({u"preferred language", u"preferred_language", u"language", u"sprache", u"langue"}), &P::preferredLanguage, R::asWritten, u"Preferred Language", u"en"},
        {QStringLiteral("date_of_birth"), QStringLiteral("Date of Birth"), false, words({u"date of birth", u"date_of_birth", u"dob", u"birthday", u"birth date", u"geburtsdatum"}), &P::dateOfBirth, R::asWritten, u"", u""},
        {QStringLiteral("shoe_size"), QStringLiteral("Shoe Size"), false, words({u"shoe size", u"shoe_size", u"shoes"}), &P::shoeSize, R::asWritten, u"", u"EU 39"},
        {QStringLiteral("clothing_size"), QStringLiteral("Clothing Size"), false, words({u"clothing size", u"clothing_size", u"size", u"apparel size"}), &P::clothingSize, R::asWritten, u"", u"S"},
        {QStringLiteral("instagram"), QStringLiteral("Instagram"), false, words({u"instagram", u"instagram_handle", u"ig", u"ig handle"}), &P::instagramHandle, R::instagram, u"", u"samplecontact"},
        {QStringLiteral("tiktok"), QStringLiteral("TikTok"), false, words({u"tiktok", u"tiktok_handle", u"tik tok"}), &P::tiktokHandle, R::asWritten, u"", u""},
        {QStringLiteral("youtube"), QStringLiteral("YouTube"), false, words({u"youtube", u"youtube_handle", u"yt"}), &P::youtubeHandle, R::asWritten, u"", u""},
        {QStringLiteral("website"), QStringLiteral("Website"), false, words({u"website", u"web", u"url", u"homepage"}), &P::website, R::asWritten, u"", u"https://example.com"},
        {QStringLiteral("address_line_1"), QStringLiteral("Address Line 1"), false, words({u"address", u"address line 1", u"address_line_1", u"street", u"strasse", u"rue"}), &P::addressLine1, R::asWritten, u"", u"1 Sample Street"},
        {QStringLiteral("address_line_2"), QStringLiteral("Address Line 2"), false, words({u"address line 2", u"address_line_2", u"address 2", u"apt", u"suite"}), &P::addressLine2, R::asWritten, u"", u""},
        {QStringLiteral("postal_code"), QStringLiteral("Postal Code"), false, words({u"postal code", u"postal_code", u"zip", u"zip code", u"postcode", u"plz"}), &P::postalCode, R::asWritten, u"", u"SW1A 1AA"},
        {QStringLiteral("state_province"), QStringLiteral("State/Province"), false, words({u"state", u"province", u"state_province", u"region", u"bundesland"}), &P::stateProvince, R::asWritten, u"State Province", u"London"},
        {QStringLiteral("agent_name"), QStringLiteral("Agent Name"), false, words({u"agent name", u"agent_name", u"agent"}), &P::agentName, R::asWritten, u"", u"Sample Agent"},
        {QStringLiteral("agent_email"), QStringLiteral("Agent Email"), false, words({u"agent email", u"agent_email"}), &P::agentEmail, R::asWritten, u"", u"agent@example.com"},
        {QStringLiteral("agent_phone"), QStringLiteral("Agent Phone"), false, words({u"agent phone", u"agent_phone"}), &P::agentPhone, R::asWritten, u"", u"\"+44 20 7946 0001\""},
        {QStringLiteral("manager_name"), QStringLiteral("Manager Name"), false, words({u"manager name", u"manager_name", u"manager"}), &P::managerName, R::asWritten, u"", u""},
        {QStringLiteral("manager_email"), QStringLiteral("Manager Email"), false, words({u"manager email", u"manager_email"}), &P::managerEmail, R::asWritten, u"", u""},
        {QStringLiteral("manager_phone"), QStringLiteral("Manager Phone"), false, words({u"manager phone", u"manager_phone"}), &P::managerPhone, R::asWritten, u"", u""},
        {QStringLiteral("publicist_name"), QStringLiteral("Publicist Name"), false, words({u"publicist name", u"publicist_name", u"publicist", u"pr contact"}), &P::publicistName, R::asWritten, u"", u""},
        {QStringLiteral("publicist_email"), QStringLiteral("Publicist Email"), false, words({u"publicist email", u"publicist_email", u"pr email"}), &P::publicistEmail, R::asWritten, u"", u""},
        {QStringLiteral("publicist_phone"), QStringLiteral("Publicist Phone"), false, words({u"publicist phone", u"publicist_phone", u"pr phone"}), &P::publicistPhone, R::asWritten, u"", u""},
        {QStringLiteral("notes"), QStringLiteral("Notes"), false, words({u"notes", u"note", u"comments", u"comment", u"notizen"}), &P::notes, R::asWritten, u"", u""},
    };
    return fields;
}

// Gives each field at most one column and each column at most one field. A field whose aliases
// match no free header gets no entry, which mappedValue later reads as no value.
ColumnMapping autoMapColumns(const QStringList &headers)
{
    // The columns of each header name, ascending: a header of a million
    // cells is walked once, not once per field.
    QHash<QString, QList<int>> columnsNamed;
    for (int column = 0; column < headers.size(); ++column)
        columnsNamed[normalizedHeader(headers.at(column))].append(column);
    ColumnMapping mapping;
    // Columns already given to an earlier field, so that one column never feeds two fields.
    QSet<int> taken;
    for (const MappableField &field : mappableFields()) {
        // Stays at -1 until an alias finds a free column, which also marks the field as unmatched
        // at the end.
        int first = -1;
        for (const QString &alias : field.headerAliases) {
            const auto named = columnsNamed.constFind(alias);
            if (named == columnsNamed.constEnd())
                continue;
            // At most one column per field is taken: few to step over.
            for (const int column : *named) {
                if (!taken.contains(column)) {
                    // The leftmost column wins, whatever the order of the aliases. With the
                    // headers "Mobile" and "Phone", the alias "phone" finds column 1 first, then
                    // "mobile" finds column 0 and replaces it.
                    if (first < 0 || column < first)
                        first = column;
                    // The columns of a name are in ascending order, so the first free one is the
                    // best this alias can offer. With two "Email" headers the field takes the left
                    // one and the right one stays unmapped.
                    break;
                }
            }
        }
        if (first >= 0) {
            mapping.insert(field.key, first);
            taken.insert(first);
        }
    }
    return mapping;
}

// One of the three keys is enough. This looks at the mapping and not at the cells, so a row may
// still come out with both names empty.
bool hasNameMapping(const ColumnMapping &mapping)
{
    return mapping.contains(QStringLiteral("first_name")) || mapping.contains(QStringLiteral("last_name")) || mapping.contains(QStringLiteral("full_name"));
}

std::optional<QString> mappedValue(const ColumnMapping &mapping, const QStringList &row, const QString &key)
{
    const auto found = mapping.constFind(key);
    // A row may be shorter than the header: a field mapped to column 5 has no value in a row of
    // three cells. A negative index counts as unmapped too.
    if (found == mapping.constEnd() || *found < 0 || *found >= row.size())
        return std::nullopt;
    QString value = row.at(*found);
    qsizetype start = 0;
    qsizetype end = value.size();
    const auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    // Only spaces and tabs are cut, so line breaks inside a quoted cell survive, even at its ends.
    while (start < end && isSpace(value.at(start)))
        ++start;
    while (end > start && isSpace(value.at(end - 1)))
        --end;
    value = value.mid(start, end - start);
    // Blank cells count as absent, so a caller that gets a value can rely on it not being empty.
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

// The last word becomes the last name and everything before it the first name: "Ana Maria Silva"
// gives "Ana Maria" and "Silva". Runs of spaces count as one, because empty pieces are skipped and
// the rest is joined with single spaces. A text of blanks gives two empty names.
std::pair<QString, QString> splitFullName(const QString &text)
{
    const QStringList pieces = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    // A single word is taken as the first name, and the last name stays empty.
    if (pieces.size() == 1)
        return {pieces.first(), QString()};
    return {pieces.mid(0, pieces.size() - 1).join(u' '), pieces.last()};
}

// Tries three steps from strict to loose: a stored value as it stands, an exact alias, then any
// alias or value found inside the text. Only blank text gives no value; text that matches nothing
// becomes "other", as "plumber" does.
std::optional<QString> normalizeTalentType(const QString &text)
{
    const QString value = text.toLower().trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (legacyTalentTypeValues().contains(value))
        return value;
    // The exact pass over all entries has to finish before the loose one begins. "Art Director" is
    // an exact alias of art_director, but the loose pass would meet the director entry first, find
    // "director" in the text and stop there.
    for (const TalentAliases &entry : talentTypeAliases()) {
        if (entry.aliases.contains(value))
            return entry.value;
    }
    // Here a match anywhere in the text is enough, even in the middle of a word. "freelance
    // wardrobe assistant" contains "wardrobe" and becomes stylist. Short aliases match widely, so
    // adding one can change the result for texts that used to reach a later entry.
    for (const TalentAliases &entry : talentTypeAliases()) {
        for (const QString &alias : entry.aliases) {
            if (value.contains(alias))
                return entry.value;
        }
        if (value.contains(entry.value))
            return entry.value;
    }
    return QStringLiteral("other");
}

// Gives one import row for each row passed in, in the same order, including rows without a name or
// without any value. That keeps the index of a built row equal to the index of its source row,
// which the line numbers below depend on.
QList<CSVImportRow> buildImportRows(const QList<QStringList> &rows, const ColumnMapping &mapping,
                                    const HandleNormalizer &instagram, const QList<CsvRowLines> &lines)
{
    QList<CSVImportRow> built;
    built.reserve(rows.size());
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const QStringList &raw = rows.at(index);
        const auto value = [&](const char16_t *key) { return mappedValue(mapping, raw, QString::fromUtf16(key)); };
        CSVImportRow row;
        // The id is random, so building the same rows again gives them new ids.
        row.id = QUuid::createUuid();
        row.firstName = value(u"first_name").value_or(QString());
        row.lastName = value(u"last_name").value_or(QString());
        // The full name is a fallback for rows with neither name part. If either part is filled,
        // full_name is not read and the other part stays empty.
        if (row.firstName.isEmpty() && row.lastName.isEmpty()) {
            if (const auto full = value(u"full_name"))
                std::tie(row.firstName, row.lastName) = splitFullName(*full);
        }
        for (const MappableField &field : mappableFields()) {
            // The names and the avatar have no contact column and are read outside this loop.
            if (!field.column)
                continue;
            std::optional<QString> cell = mappedValue(mapping, raw, field.key);
            // The reading set in the field's table row decides whether the cell is converted.
            // After this step a talent type is one of the stored values, with "other" for unknown
            // text.
            if (cell && field.reading == CellReading::talentType)
                cell = normalizeTalentType(*cell);
            // The normaliser may be left empty, in which case handles pass unchanged. One that it
            // cannot normalise also stays as written instead of being dropped.
            if (cell && field.reading == CellReading::instagram && instagram) {
                if (std::optional<QString> normalized = instagram(*cell))
                    cell = std::move(normalized);
            }
            row.fields.*field.column = std::move(cell);
        }
        row.avatarImportUrl = value(u"avatar_url");
        // The list of lines may be shorter than the rows, or empty. Rows beyond its end keep the
        // default line numbers of CSVImportRow.
        if (index < lines.size()) {
            row.fileLine = lines.at(index).first;
            row.fileLastLine = lines.at(index).last;
        }
        built.append(std::move(row));
    }
    return built;
}

QString csvTemplateText()
{
    // Phone numbers are quoted and keep their spaces, so a spreadsheet opens
    // them as text instead of a number that loses the plus sign.
    QStringList headers;
    QStringList sample;
    // Header and sample are appended in the same pass, so both lines have the same number of
    // cells. A field without a sample still adds an empty cell, which keeps the later samples
    // under their own headers.
    for (const MappableField &field : mappableFields()) {
        const QString header = QString::fromUtf16(field.templateHeader);
        headers.append(header.isEmpty() ? field.label : header);
        sample.append(QString::fromUtf16(field.templateSample));
    }
    // The cells are joined as they are, with no quoting or escaping. A header or sample that
    // contains a comma, a quote or a line break must therefore bring its own CSV quotes in the
    // table, as the phone samples do.
    return headers.join(u',') + u'\n' + sample.join(u',') + u'\n';
}

} // namespace orvo::csv
