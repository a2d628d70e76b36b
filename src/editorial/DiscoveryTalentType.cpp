/*
 * Keeps every talent type's wire value and label in one constant table and answers all lookups
 * from it. Going from a type to its texts is an index into the table; going from a wire value to a
 * type is a search through the rows. The text helpers build on that search and fall back to
 * tidying the stored text when it names no known type.
 */
#include "editorial/DiscoveryTalentType.h"

#include <array>

namespace orvo {

namespace {

struct DiscoveryTalentRow {
    DiscoveryTalentType type;
    const char *wire;
    const char *label;
};

// Rows must stand in the order of the enum, because discoveryTalentRow() uses the enum value as
// the index. A row out of place would give a type another type's texts.
constexpr auto kDiscoveryTalentRows = std::to_array<DiscoveryTalentRow>({
    {DiscoveryTalentType::Model, "model", "Model"},
    {DiscoveryTalentType::Photographer, "photographer", "Photographer"},
    {DiscoveryTalentType::Stylist, "stylist", "Stylist"},
    {DiscoveryTalentType::Designer, "designer", "Designer"},
    {DiscoveryTalentType::Artist, "artist", "Artist"},
    {DiscoveryTalentType::Musician, "musician", "Musician"},
    {DiscoveryTalentType::Actor, "actor", "Actor"},
    {DiscoveryTalentType::Director, "director", "Director"},
    {DiscoveryTalentType::Editor, "editor", "Editor"},
    {DiscoveryTalentType::Creative, "creative", "Creative"},
    {DiscoveryTalentType::Producer, "producer", "Producer"},
    {DiscoveryTalentType::Agent, "agent", "Agent"},
    {DiscoveryTalentType::Collector, "collector", "Collector"},
    {DiscoveryTalentType::Press, "press", "Press"},
    {DiscoveryTalentType::ArtDirector, "art_director", "Art Director"},
    {DiscoveryTalentType::CreativeDirector, "creative_director", "Creative Director"},
    {DiscoveryTalentType::Publicist, "publicist", "Publicist"},
    {DiscoveryTalentType::Entrepreneur, "entrepreneur", "Entrepreneur"},
    {DiscoveryTalentType::Executive, "executive", "Executive"},
    {DiscoveryTalentType::HmuArtist, "hmu_artist", "HMU Artist"},
    {DiscoveryTalentType::Choreographer, "choreographer", "Choreographer"},
    {DiscoveryTalentType::SetDesigner, "set_designer", "Set Designer"},
    {DiscoveryTalentType::Writer, "writer", "Writer"},
    {DiscoveryTalentType::Other, "other", "Other"},
});

// at() checks the range, so a value cast from outside the enum throws std::out_of_range instead of
// reading past the table.
const DiscoveryTalentRow &discoveryTalentRow(DiscoveryTalentType type)
{
    return kDiscoveryTalentRows.at(static_cast<std::size_t>(type));
}

} // namespace

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid.
const QList<DiscoveryTalentType> &allDiscoveryTalentTypes()
{
    static const QList<DiscoveryTalentType> all = [] {
        QList<DiscoveryTalentType> out;
        for (const DiscoveryTalentRow &row : kDiscoveryTalentRows)
            out.append(row.type);
        return out;
    }();
    return all;
}

QString discoveryTalentWireValue(DiscoveryTalentType type)
{
    return QString::fromLatin1(discoveryTalentRow(type).wire);
}

QString discoveryTalentLabel(DiscoveryTalentType type)
{
    return QString::fromLatin1(discoveryTalentRow(type).label);
}

std::optional<DiscoveryTalentType> discoveryTalentTypeFromWire(QStringView wire)
{
    for (const DiscoveryTalentRow &row : kDiscoveryTalentRows) {
        if (wire == QLatin1String(row.wire))
            return row.type;
    }
    return std::nullopt;
}

// simplified() also collapses runs and drops spaces at the ends, so "_csv__import" becomes "csv
// import". Letter case is kept.
QString storedCodeText(const QString &stored)
{
    QString words = stored.trimmed();
    words.replace(u'_', u' ');
    return words.simplified();
}

// Trimming and lower-casing serve only the lookup: " Art_Director " gives "Art Director", while an
// unknown "Tour_Manager" keeps its capitals and gives "Tour Manager".
QString talentTypeText(const QString &stored)
{
    if (const std::optional<DiscoveryTalentType> known = discoveryTalentTypeFromWire(stored.trimmed().toLower()))
        return discoveryTalentLabel(*known);
    return storedCodeText(stored);
}

} // namespace orvo
