#pragma once

#include "overview/records/OverviewWidgetCatalog.h"
#include "platform/json/WireField.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;

// The cards a desk slot can show.
enum class OverviewMainCard { automatic, events, production, focusedPersonal, workCalendar, recentCallSheets, recentLors };
QString rawValue(OverviewMainCard card);
// Exactly one of the seven raw values; anything else is no card.
std::optional<OverviewMainCard> mainCardFromRawValue(const QString &text);
const QList<OverviewMainCard> &allMainCards();

// The two desk cards, as raw texts (not checked against the known cards).
struct OverviewDeskPreferences
{
    QStringList cards;
    QString preset;

    // The console's choice before any layout names one.
    static OverviewDeskPreferences standard();
    static OverviewDeskPreferences fromJson(const JsonReader &reader);
    bool operator==(const OverviewDeskPreferences &) const = default;

    template <typename R = OverviewDeskPreferences>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"cards", &R::cards), field(u"preset", &R::preset)};
    }
};

// One widget as the stored layout holds it; "unit_offset" rides in config.
struct OverviewLayoutWidget
{
    QUuid instance;
    QString type;
    QString size;
    qint64 order = 0;
    std::optional<QString> region;
    QMap<QString, QString> config;

    static OverviewLayoutWidget fromJson(const JsonReader &reader);
    bool operator==(const OverviewLayoutWidget &) const = default;

    template <typename R = OverviewLayoutWidget>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"instance", &R::instance), field(u"type", &R::type),   field(u"size", &R::size),
                          field(u"order", &R::order),       field(u"region", &R::region), field(u"config", &R::config)};
    }
};

// One operator's arrangement in one workspace: version 1 is widgets only,
// version 2 widgets and a desk choice.
struct OverviewLayoutDocument
{
    qint64 version = 1;
    QList<OverviewLayoutWidget> widgets;
    std::optional<OverviewDeskPreferences> desk;

    static const OverviewLayoutDocument &empty();
    static OverviewLayoutDocument fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const OverviewLayoutDocument &) const = default;

    template <typename R = OverviewLayoutDocument>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"version", &R::version), field(u"widgets", &R::widgets), field(u"desk", &R::desk)};
    }
};

// The local safe copy of a document. `base` is the server's document the
// copy was made from: a pending copy is sent again only while the server
// still holds that base.
struct OverviewLayoutSafe
{
    OverviewLayoutDocument document;
    bool pendingSync = false;
    bool pendingReset = false;
    QDateTime savedAt;
    std::optional<OverviewLayoutDocument> base;

    static OverviewLayoutSafe fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    bool operator==(const OverviewLayoutSafe &) const = default;
};

// The farthest preferred offset a stored layout may ask for; beyond it the
// offset is dropped (the field holds eight widgets of at most three units).
inline constexpr qint64 kMaxStoredUnitOffset = 63;

// A backend answer: the document as an object, or serialised into a JSON
// text. Throws JsonError ("Unreadable Overview layout" for an object that
// fails any check).
OverviewLayoutDocument decodeLayoutDocument(QByteArrayView body);

// The document's widgets of the allowed types as instances, stable-sorted by order.
QList<OverviewWidgetInstance> overviewWidgetsFromDocument(const QSet<QString> &allowedTypes,
                                                          const QList<OverviewLayoutWidget> &widgets);
OverviewLayoutDocument overviewWidgetsToDocument(const QList<OverviewWidgetInstance> &instances,
                                                 const std::optional<OverviewDeskPreferences> &desk);
// The widgets that cannot be shown (a type not allowed, a size not known),
// in their order.
QList<OverviewLayoutWidget> withheldLayoutWidgets(const QSet<QString> &allowedTypes,
                                                  const QList<OverviewLayoutWidget> &widgets);
// The stored offset text as an offset: [+|-]digits, within 0..kMaxStoredUnitOffset.
std::optional<qint64> storedUnitOffset(const QString &text);

} // namespace orvo
