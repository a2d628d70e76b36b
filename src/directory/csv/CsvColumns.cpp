#include "directory/csv/CsvColumns.h"

#include <QHash>
#include <QSet>

namespace orvo::csv {
namespace {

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
    for (const char16_t *word : list)
        out.append(QString::fromUtf16(word));
    return out;
}

struct TalentAliases
{
    QString value;
    QStringList aliases;
};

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

const QStringList &legacyTalentTypeValues()
{
    static const QStringList values = words(
        {u"model", u"photographer", u"stylist", u"designer", u"artist", u"musician", u"actor", u"director", u"editor",
         u"creative", u"producer", u"agent", u"collector", u"press", u"buyer", u"art_director", u"creative_director",
         u"publicist", u"entrepreneur", u"executive", u"hmu_artist", u"choreographer", u"set_designer", u"writer", u"other"});
    return values;
}

} // namespace

const QList<MappableField> &mappableFields()
{
    static const QList<MappableField> fields = {
        {QStringLiteral("first_name"), QStringLiteral("First Name"), true, words({u"first name", u"first_name", u"firstname", u"given name", u"vorname", u"prénom"})},
        {QStringLiteral("last_name"), QStringLiteral("Last Name"), true, words({u"last name", u"last_name", u"lastname", u"surname", u"family name", u"nachname", u"nom"})},
        {QStringLiteral("full_name"), QStringLiteral("Full Name"), false, words({u"full name", u"full_name", u"fullname", u"name", u"contact name"})},
        {QStringLiteral("primary_email"), QStringLiteral("Email"), false, words({u"email", u"e-mail", u"primary email", u"primary_email", u"mail", u"email address"})},
        {QStringLiteral("secondary_email"), QStringLiteral("Secondary Email"), false, words({u"secondary email", u"secondary_email", u"email 2", u"alternate email", u"other email"})},
        {QStringLiteral("phone"), QStringLiteral("Phone"), false, words({u"phone", u"telephone", u"tel", u"mobile", u"phone number", u"telefon"})},
        {QStringLiteral("organization"), QStringLiteral("Organization"), false, words({u"organization", u"organisation", u"company", u"firma", u"société", u"org"})},
        {QStringLiteral("roleTitle"), QStringLiteral("Current Role"), false, words({u"title", u"job title", u"role", u"position", u"titel", u"current role", u"role_title"})},
        {QStringLiteral("talent_type"), QStringLiteral("Talent Type"), false, words({u"talent type", u"talent_type", u"discipline", u"category", u"type", u"talent"})},
        {QStringLiteral("city"), QStringLiteral("City"), false, words({u"city", u"stadt", u"ville", u"town"})},
        {QStringLiteral("country"), QStringLiteral("Country"), false, words({u"country", u"land", u"pays"})},
        {QStringLiteral("avatar_url"), QStringLiteral("Avatar URL"), false, words({u"avatar url", u"avatar_url", u"photo url", u"photo_url", u"image url", u"image_url", u"picture", u"photo", u"avatar"})},
        {QStringLiteral("pronouns"), QStringLiteral("Pronouns"), false, words({u"pronouns", u"pronomen"})},
        {QStringLiteral("artist_name"), QStringLiteral("Artist Name"), false, words({u"artist name", u"artist_name", u"stage name", u"künstlername"})},
        {QStringLiteral("preferred_language"), QStringLiteral("Language"), false, words({u"preferred language", u"preferred_language", u"language", u"sprache", u"langue"})},
        {QStringLiteral("date_of_birth"), QStringLiteral("Date of Birth"), false, words({u"date of birth", u"date_of_birth", u"dob", u"birthday", u"birth date", u"geburtsdatum"})},
        {QStringLiteral("shoe_size"), QStringLiteral("Shoe Size"), false, words({u"shoe size", u"shoe_size", u"shoes"})},
        {QStringLiteral("clothing_size"), QStringLiteral("Clothing Size"), false, words({u"clothing size", u"clothing_size", u"size", u"apparel size"})},
        {QStringLiteral("instagram"), QStringLiteral("Instagram"), false, words({u"instagram", u"instagram_handle", u"ig", u"ig handle"})},
        {QStringLiteral("tiktok"), QStringLiteral("TikTok"), false, words({u"tiktok", u"tiktok_handle", u"tik tok"})},
        {QStringLiteral("youtube"), QStringLiteral("YouTube"), false, words({u"youtube", u"youtube_handle", u"yt"})},
        {QStringLiteral("website"), QStringLiteral("Website"), false, words({u"website", u"web", u"url", u"homepage"})},
        {QStringLiteral("address_line_1"), QStringLiteral("Address Line 1"), false, words({u"address", u"address line 1", u"address_line_1", u"street", u"strasse", u"rue"})},
        {QStringLiteral("address_line_2"), QStringLiteral("Address Line 2"), false, words({u"address line 2", u"address_line_2", u"address 2", u"apt", u"suite"})},
        {QStringLiteral("postal_code"), QStringLiteral("Postal Code"), false, words({u"postal code", u"postal_code", u"zip", u"zip code", u"postcode", u"plz"})},
        {QStringLiteral("state_province"), QStringLiteral("State/Province"), false, words({u"state", u"province", u"state_province", u"region", u"bundesland"})},
        {QStringLiteral("agent_name"), QStringLiteral("Agent Name"), false, words({u"agent name", u"agent_name", u"agent"})},
        {QStringLiteral("agent_email"), QStringLiteral("Agent Email"), false, words({u"agent email", u"agent_email"})},
        {QStringLiteral("agent_phone"), QStringLiteral("Agent Phone"), false, words({u"agent phone", u"agent_phone"})},
        {QStringLiteral("manager_name"), QStringLiteral("Manager Name"), false, words({u"manager name", u"manager_name", u"manager"})},
        {QStringLiteral("manager_email"), QStringLiteral("Manager Email"), false, words({u"manager email", u"manager_email"})},
        {QStringLiteral("manager_phone"), QStringLiteral("Manager Phone"), false, words({u"manager phone", u"manager_phone"})},
        {QStringLiteral("publicist_name"), QStringLiteral("Publicist Name"), false, words({u"publicist name", u"publicist_name", u"publicist", u"pr contact"})},
        {QStringLiteral("publicist_email"), QStringLiteral("Publicist Email"), false, words({u"publicist email", u"publicist_email", u"pr email"})},
        {QStringLiteral("publicist_phone"), QStringLiteral("Publicist Phone"), false, words({u"publicist phone", u"publicist_phone", u"pr phone"})},
        {QStringLiteral("notes"), QStringLiteral("Notes"), false, words({u"notes", u"note", u"comments", u"comment", u"notizen"})},
    };
    return fields;
}

ColumnMapping autoMapColumns(const QStringList &headers)
{
    // The columns of each header name, ascending: a header of a million
    // cells is walked once, not once per field.
    QHash<QString, QList<int>> columnsNamed;
    for (int column = 0; column < headers.size(); ++column)
        columnsNamed[normalizedHeader(headers.at(column))].append(column);
    ColumnMapping mapping;
    QSet<int> taken;
    for (const MappableField &field : mappableFields()) {
        int first = -1;
        for (const QString &alias : field.headerAliases) {
            const auto named = columnsNamed.constFind(alias);
            if (named == columnsNamed.constEnd())
                continue;
            // At most one column per field is taken: few to step over.
            for (const int column : *named) {
                if (!taken.contains(column)) {
                    if (first < 0 || column < first)
                        first = column;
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

bool hasNameMapping(const ColumnMapping &mapping)
{
    return mapping.contains(QStringLiteral("first_name")) || mapping.contains(QStringLiteral("last_name")) || mapping.contains(QStringLiteral("full_name"));
}

std::optional<QString> mappedValue(const ColumnMapping &mapping, const QStringList &row, const QString &key)
{
    const auto found = mapping.constFind(key);
    if (found == mapping.constEnd() || *found < 0 || *found >= row.size())
        return std::nullopt;
    QString value = row.at(*found);
    qsizetype start = 0;
    qsizetype end = value.size();
    const auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (start < end && isSpace(value.at(start)))
        ++start;
    while (end > start && isSpace(value.at(end - 1)))
        --end;
    value = value.mid(start, end - start);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::pair<QString, QString> splitFullName(const QString &text)
{
    const QStringList pieces = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    if (pieces.size() == 1)
        return {pieces.first(), QString()};
    return {pieces.mid(0, pieces.size() - 1).join(u' '), pieces.last()};
}

std::optional<QString> normalizeTalentType(const QString &text)
{
    const QString value = text.toLower().trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (legacyTalentTypeValues().contains(value))
        return value;
    for (const TalentAliases &entry : talentTypeAliases()) {
        if (entry.aliases.contains(value))
            return entry.value;
    }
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

QList<CSVImportRow> buildImportRows(const QList<QStringList> &rows, const ColumnMapping &mapping,
                                    const HandleNormalizer &instagram, const QList<CsvRowLines> &lines)
{
    QList<CSVImportRow> built;
    built.reserve(rows.size());
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const QStringList &raw = rows.at(index);
        const auto value = [&](const char16_t *key) { return mappedValue(mapping, raw, QString::fromUtf16(key)); };
        CSVImportRow row;
        row.id = QUuid::createUuid();
        row.firstName = value(u"first_name").value_or(QString());
        row.lastName = value(u"last_name").value_or(QString());
        if (row.firstName.isEmpty() && row.lastName.isEmpty()) {
            if (const auto full = value(u"full_name"))
                std::tie(row.firstName, row.lastName) = splitFullName(*full);
        }
        LegacyContactFields &f = row.fields;
        f.primaryEmail = value(u"primary_email");
        f.secondaryEmail = value(u"secondary_email");
        f.phone = value(u"phone");
        f.organization = value(u"organization");
        f.roleTitle = value(u"roleTitle");
        f.city = value(u"city");
        f.country = value(u"country");
        f.notes = value(u"notes");
        if (const auto talent = value(u"talent_type"))
            f.talentType = normalizeTalentType(*talent);
        f.pronouns = value(u"pronouns");
        f.artistName = value(u"artist_name");
        f.preferredLanguage = value(u"preferred_language");
        f.dateOfBirth = value(u"date_of_birth");
        f.shoeSize = value(u"shoe_size");
        f.clothingSize = value(u"clothing_size");
        if (const auto handle = value(u"instagram")) {
            std::optional<QString> normalized = instagram ? instagram(*handle) : std::nullopt;
            f.instagramHandle = normalized ? *normalized : *handle;
        }
        f.tiktokHandle = value(u"tiktok");
        f.youtubeHandle = value(u"youtube");
        f.website = value(u"website");
        f.addressLine1 = value(u"address_line_1");
        f.addressLine2 = value(u"address_line_2");
        f.postalCode = value(u"postal_code");
        f.stateProvince = value(u"state_province");
        f.agentName = value(u"agent_name");
        f.agentEmail = value(u"agent_email");
        f.agentPhone = value(u"agent_phone");
        f.managerName = value(u"manager_name");
        f.managerEmail = value(u"manager_email");
        f.managerPhone = value(u"manager_phone");
        f.publicistName = value(u"publicist_name");
        f.publicistEmail = value(u"publicist_email");
        f.publicistPhone = value(u"publicist_phone");
        row.avatarImportUrl = value(u"avatar_url");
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
    const QStringList headers = words(
        {u"First Name", u"Last Name", u"Full Name", u"Email", u"Secondary Email", u"Phone", u"Organization", u"Current Role",
         u"Talent Type", u"City", u"Country", u"Avatar URL", u"Pronouns", u"Artist Name", u"Preferred Language",
         u"Date of Birth", u"Shoe Size", u"Clothing Size", u"Instagram", u"TikTok", u"YouTube", u"Website",
         u"Address Line 1", u"Address Line 2", u"Postal Code", u"State Province", u"Agent Name", u"Agent Email",
         u"Agent Phone", u"Manager Name", u"Manager Email", u"Manager Phone", u"Publicist Name", u"Publicist Email",
         u"Publicist Phone", u"Notes"});
    // Phone numbers are quoted and keep their spaces, so a spreadsheet opens
    // them as text instead of a number that loses the plus sign.
    const QStringList sample = words(
        {u"Sample", u"Contact", u"", u"sample.contact@example.com", u"", u"\"+44 20 7946 0000\"", u"Acme Agency",
         u"Creative Director", u"Model", u"London", u"UK", u"", u"she/her", u"", u"en", u"", u"EU 39", u"S",
         u"samplecontact", u"", u"", u"https://example.com", u"1 Sample Street", u"", u"SW1A 1AA", u"London",
         u"Sample Agent", u"agent@example.com", u"\"+44 20 7946 0001\"", u"", u"", u"", u"", u"", u"", u""});
    return headers.join(u',') + u'\n' + sample.join(u',') + u'\n';
}

} // namespace orvo::csv
