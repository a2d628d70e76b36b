#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvo {

// The talent types of the member network, in their fixed order. Each has a
// snake_case wire value and a display label.
enum class DiscoveryTalentType {
    Model,
    Photographer,
    Stylist,
    Designer,
    Artist,
    Musician,
    Actor,
    Director,
    Editor,
    Creative,
    Producer,
    Agent,
    Collector,
    Press,
    ArtDirector,
    CreativeDirector,
    Publicist,
    Entrepreneur,
    Executive,
    HmuArtist,
    Choreographer,
    SetDesigner,
    Writer,
    Other,
};

// Every case, in declaration order.
const QList<DiscoveryTalentType> &allDiscoveryTalentTypes();
QString discoveryTalentWireValue(DiscoveryTalentType type);
QString discoveryTalentLabel(DiscoveryTalentType type);
// A stored talent type as the operator reads it: the type's label when the
// text is a known wire value ("art_director" is "Art Director"), else the
// text as stored with its underscores as spaces.
QString talentTypeText(const QString &stored);
// A stored code ("csv_import") as words ("csv import").
QString storedCodeText(const QString &stored);
// The case whose wire value is exactly the text (case-sensitive, untrimmed).
std::optional<DiscoveryTalentType> discoveryTalentTypeFromWire(QStringView wire);

} // namespace orvo
