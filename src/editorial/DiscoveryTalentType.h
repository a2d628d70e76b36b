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
// The case whose wire value is exactly the text (case-sensitive, untrimmed).
std::optional<DiscoveryTalentType> discoveryTalentTypeFromWire(QStringView wire);

} // namespace orvo
