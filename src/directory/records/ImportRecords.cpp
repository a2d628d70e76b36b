/*
 * Supplies the JSON coding of the import records and the small conversions around them: joining
 * names, turning a file row into a bulk create row, and mapping classifications and talent types
 * to and from positions. Two hand-kept tables carry the mappings, and their order is part of the
 * result.
 */
#include "directory/records/ImportRecords.h"

#include "platform/json/WireRecord.h"

#include <QStringList>

#include <array>

namespace orvo {

ORVO_WIRE_DEFINE_CODING(MemberMatch)
ORVO_WIRE_DEFINE_CODING(OpportunityResult)
ORVO_WIRE_DEFINE_CODING(SovereignEmailCheck)
ORVO_WIRE_DEFINE_CODING(LegacyForMember)
ORVO_WIRE_DEFINE_ENCODING(EnrichMemberParams)
ORVO_WIRE_DEFINE_CODING(ImportDuplicateResult)

QString CSVImportRow::fullName() const
{
    QStringList names;
    // Skipping empty parts keeps stray spaces out: "Ada" with an empty last name gives "Ada", and
    // two empty names give an empty text.
    if (!firstName.isEmpty())
        names.append(firstName);
    if (!lastName.isEmpty())
        names.append(lastName);
    return names.join(QLatin1Char(' '));
}

BulkCreateRow BulkCreateRow::fromImportRow(const CSVImportRow &row)
{
    // The values are matched to the members by position. Both names are QString, so swapping them
    // here or in the struct would still compile.
    return {row.firstName, row.lastName, QStringLiteral("csv_import"), row.isVip, row.fields};
}

ORVO_WIRE_DEFINE_ENCODING(BulkCreateRow)

namespace import_classification_detail {
// Indexed by ImportRowClassification::Case, so the order must follow the enum: entry 2, "Connect
// Opportunity", belongs to connectOpportunity.
constexpr auto kRawValues = std::to_array<const char *>({"New Legacy",       "Duplicate Legacy", "Connect Opportunity",
                                                 "Link Opportunity", "Already Linked",   "Invalid"});
} // namespace import_classification_detail

std::optional<ImportRowClassification> ImportRowClassification::fromRawValue(const QString &raw)
{
    const auto &values = import_classification_detail::kRawValues;
    for (size_t i = 0; i < values.size(); ++i) {
        // The match is exact and case-sensitive: "Invalid" is found at 5, "invalid" gives nullopt.
        if (raw == QLatin1String(values[i]))
            return ImportRowClassification(static_cast<Case>(i));
    }
    return std::nullopt;
}

QList<ImportRowClassification> ImportRowClassification::allCases()
{
    // Listed by hand in enum order; a new case must be added here and to kRawValues.
    return {newLegacy, duplicateLegacy, connectOpportunity, linkOpportunity, alreadyLinked, invalid};
}

QString ImportRowClassification::rawValue() const
{
    return QString::fromLatin1(import_classification_detail::kRawValues[static_cast<size_t>(m_case)]);
}

ORVO_WIRE_DEFINE_CODING(BulkCreateResult)

int knownTalentTypeIndex(const QString &value)
{
    // The 25 entries take positions 0 to 24, and inserting one shifts the result for those after
    // it.
    static const QStringList known{
        QStringLiteral("model"),        QStringLiteral("photographer"), QStringLiteral("stylist"),
        QStringLiteral("designer"),     QStringLiteral("artist"),       QStringLiteral("musician"),
        QStringLiteral("actor"),        QStringLiteral("director"),     QStringLiteral("editor"),
        QStringLiteral("creative"),     QStringLiteral("producer"),     QStringLiteral("agent"),
        QStringLiteral("collector"),    QStringLiteral("press"),        QStringLiteral("buyer"),
        QStringLiteral("art_director"), QStringLiteral("creative_director"), QStringLiteral("publicist"),
        QStringLiteral("entrepreneur"), QStringLiteral("executive"),    QStringLiteral("hmu_artist"),
        QStringLiteral("choreographer"), QStringLiteral("set_designer"), QStringLiteral("writer"),
        QStringLiteral("other")};
    const qsizetype index = known.indexOf(value);
    // "model" gives 0 and "other" 24; an unlisted, empty or differently cased text gives 25, after
    // them all.
    return index < 0 ? 25 : static_cast<int>(index);
}

} // namespace orvo
