/*
 * Turns a backend answer or a local safe copy into checked layout records and back into JSON, and
 * converts the stored widgets to the instances the field works with. decodeLayoutDocument parses
 * the body and hands it to OverviewLayoutDocument::fromJson, which checks the version.
 * overviewWidgetsFromDocument then picks out the widgets that can be shown, while
 * withheldLayoutWidgets picks out the rest. On the way back, overviewWidgetsToDocument writes only
 * the instances it is given, so a caller that wants to keep the withheld widgets has to add them
 * itself.
 */
#include "overview/records/OverviewLayoutDocument.h"

#include "platform/json/IsoDateTime.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/WireRecord.h"
#include "platform/text/DecimalInteger.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace orvo {

namespace {

// Indexed by the enumerator's number, so the order must match OverviewMainCard: focusedPersonal is
// 3 and reads "focused_personal". Moving an entry in only one of the two would change what stored
// texts mean.
constexpr auto kCards = std::to_array<const char *>({"automatic",          "events",       "production", "focused_personal",
                                             "work_calendar",      "recent_call_sheets", "recent_lors"});

QString unreadable()
{
    return QStringLiteral("Unreadable Overview layout");
}

// An order beyond the 64-bit range saturates: a huge number sorts last
// instead of failing the whole layout.
qint64 saturatedOrder(const JsonReader &reader)
{
    const JsonNode node = reader.field(u"order");
    const QJsonValue &value = node.value();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Only whole numbers may saturate; a fraction falls through to toInt64 like a value that
        // is not a number.
        if (std::isfinite(number) && number == std::floor(number)) {
            // As a double this literal rounds up to 2^63, one more than the largest qint64. The
            // test therefore has to be >=, and it catches each double too large to convert: 1e300
            // becomes the maximum, -1e300 the minimum.
            constexpr double kTop = 9223372036854775807.0;
            if (number >= kTop)
                return std::numeric_limits<qint64>::max();
            if (number <= -kTop)
                return std::numeric_limits<qint64>::min();
        }
    }
    return node.toInt64();
}

OverviewLayoutDocument readDocumentObject(QByteArrayView body)
{
    return OverviewLayoutDocument::fromJson(JsonReader::fromValue(parseJson(body)));
}

} // namespace

QString rawValue(OverviewMainCard card)
{
    return QString::fromLatin1(kCards[static_cast<std::size_t>(card)]);
}

std::optional<OverviewMainCard> mainCardFromRawValue(const QString &text)
{
    for (std::size_t i = 0; i < kCards.size(); ++i) {
        if (text == QLatin1String(kCards[i]))
            return static_cast<OverviewMainCard>(i);
    }
    return std::nullopt;
}

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QList<OverviewMainCard> &allMainCards()
{
    static const QList<OverviewMainCard> cards{
        OverviewMainCard::automatic,     OverviewMainCard::events,           OverviewMainCard::production,
        OverviewMainCard::focusedPersonal, OverviewMainCard::workCalendar, OverviewMainCard::recentCallSheets,
        OverviewMainCard::recentLors};
    return cards;
}

OverviewDeskPreferences OverviewDeskPreferences::standard()
{
    return {{rawValue(OverviewMainCard::automatic), rawValue(OverviewMainCard::recentCallSheets)},
            QStringLiteral("existing")};
}

// Checks the number of cards but not their names: one or three cards throw, while two unknown
// names pass and become no card only in mainCardFromRawValue.
OverviewDeskPreferences OverviewDeskPreferences::fromJson(const JsonReader &reader)
{
    OverviewDeskPreferences desk = wire::decode<OverviewDeskPreferences>(reader);
    if (desk.cards.size() != 2)
        throw JsonError(reader.keyPath(u"cards"), QStringLiteral("An Overview desk has exactly two content slots."));
    return desk;
}

// Reads field by field instead of through wireFields, because order has to pass through
// saturatedOrder. Type, size and region stay raw texts, so a widget with unknown values can still
// be written back unchanged.
OverviewLayoutWidget OverviewLayoutWidget::fromJson(const JsonReader &reader)
{
    OverviewLayoutWidget widget;
    widget.instance = reader.uuid(u"instance");
    widget.type = reader.string(u"type");
    widget.size = reader.string(u"size");
    widget.order = saturatedOrder(reader);
    widget.region = reader.optionalString(u"region");
    if (reader.hasValue(u"config"))
        widget.config = wire::readValue<QMap<QString, QString>>(reader.field(u"config"));
    return widget;
}

const OverviewLayoutDocument &OverviewLayoutDocument::empty()
{
    static const OverviewLayoutDocument document;
    return document;
}

// Version 1 passes with or without a desk, version 2 only with one, and any other number throws.
// The error points at version even when the desk is what is absent.
OverviewLayoutDocument OverviewLayoutDocument::fromJson(const JsonReader &reader)
{
    OverviewLayoutDocument document = wire::decode<OverviewLayoutDocument>(reader);
    const bool accepted = document.version == 1 || (document.version == 2 && document.desk);
    if (!accepted)
        throw JsonError(reader.keyPath(u"version"), QStringLiteral("Unsupported or incomplete Overview layout."));
    return document;
}

QJsonObject OverviewLayoutDocument::toJson() const
{
    return wire::encode(*this);
}

OverviewLayoutSafe OverviewLayoutSafe::fromJson(const JsonReader &reader)
{
    OverviewLayoutSafe safe;
    safe.document = reader.nested(u"document", [](const JsonReader &r) { return OverviewLayoutDocument::fromJson(r); });
    safe.pendingSync = reader.boolean(u"pendingSync");
    // A copy without this key counts as having no reset pending.
    safe.pendingReset = reader.optionalBoolean(u"pendingReset").value_or(false);
    safe.savedAt = reader.dateTime(u"savedAt");
    safe.base = reader.optionalNested(u"base", [](const JsonReader &r) { return OverviewLayoutDocument::fromJson(r); });
    return safe;
}

QJsonObject OverviewLayoutSafe::toJson() const
{
    QJsonObject object{{QStringLiteral("document"), document.toJson()},
                       {QStringLiteral("pendingSync"), pendingSync},
                       {QStringLiteral("pendingReset"), pendingReset},
                       {QStringLiteral("savedAt"), formatIsoDateTime(savedAt, IsoFraction::None)}};
    // The key is left out when there is no base, which fromJson reads back as none.
    if (base)
        object.insert(QStringLiteral("base"), base->toJson());
    return object;
}

// Tries the body as an object first, then as a JSON text holding one. An object with version 3
// fails the first try, turns out not to be a text and ends as the general unreadable error; the
// same object inside a text throws its own version error. Only one layer of text is unwrapped.
OverviewLayoutDocument decodeLayoutDocument(QByteArrayView body)
{
    try {
        return readDocumentObject(body);
    } catch (const JsonError &) {
    }
    // A document serialised into a text reports its own failed check.
    QJsonValue value;
    try {
        value = parseJson(body);
    } catch (const JsonError &) {
        throw JsonError(QString(), unreadable());
    }
    if (!value.isString())
        throw JsonError(QString(), unreadable());
    return readDocumentObject(value.toString().toUtf8());
}

// Both bounds are inclusive: "0" and "63" are kept, "64" and "-1" give none.
std::optional<qint64> storedUnitOffset(const QString &text)
{
    const std::optional<qint64> offset = parseDecimalInteger(text);
    if (!offset || *offset < 0 || *offset > kMaxStoredUnitOffset)
        return std::nullopt;
    return offset;
}

QList<OverviewWidgetInstance> overviewWidgetsFromDocument(const QSet<QString> &allowedTypes,
                                                          const QList<OverviewLayoutWidget> &widgets)
{
    QList<OverviewWidgetInstance> instances;
    for (const OverviewLayoutWidget &widget : widgets) {
        if (!allowedTypes.contains(widget.type))
            continue;
        // Lower-casing lets a stored "M" match "m". withheldLayoutWidgets must apply the same type
        // and size tests, or a widget could land in both lists or in neither.
        const std::optional<WidgetSize> size = widgetSizeFromRawValue(widget.size.toLower());
        if (!size)
            continue;
        OverviewWidgetInstance instance;
        instance.instanceID = widget.instance;
        instance.typeID = widget.type;
        instance.size = *size;
        instance.order = widget.order;
        // An unknown region only loses the preference; the widget itself stays.
        instance.preferredRegion = widget.region ? fieldRegionFromRawValue(*widget.region) : std::nullopt;
        instance.config = widget.config;
        const QString offsetKey = QLatin1String(overview_config::kUnitOffset);
        if (const auto it = instance.config.constFind(offsetKey); it != instance.config.cend())
            instance.preferredOffset = storedUnitOffset(*it);
        // The offset leaves config even when it was refused, so preferredOffset is its only holder
        // in an instance. The removal must follow the lookup, whose iterator still points into
        // config.
        instance.config.remove(offsetKey);
        instances.append(std::move(instance));
    }
    // Being stable, the sort leaves widgets with equal orders as the document listed them.
    std::stable_sort(instances.begin(), instances.end(),
                     [](const OverviewWidgetInstance &a, const OverviewWidgetInstance &b) { return a.order < b.order; });
    return instances;
}

OverviewLayoutDocument overviewWidgetsToDocument(const QList<OverviewWidgetInstance> &instances,
                                                 const std::optional<OverviewDeskPreferences> &desk)
{
    QList<OverviewWidgetInstance> sorted = instances;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const OverviewWidgetInstance &a, const OverviewWidgetInstance &b) { return a.order < b.order; });
    OverviewLayoutDocument document;
    // The version follows from the desk, which keeps the result within the pairs fromJson accepts.
    document.version = desk ? 2 : 1;
    document.desk = desk;
    for (const OverviewWidgetInstance &instance : sorted) {
        OverviewLayoutWidget widget;
        widget.instance = instance.instanceID;
        widget.type = instance.typeID;
        widget.size = rawValue(instance.size);
        widget.order = instance.order;
        if (instance.preferredRegion)
            widget.region = rawValue(*instance.preferredRegion);
        widget.config = instance.config;
        const QString offsetKey = QLatin1String(overview_config::kUnitOffset);
        // preferredOffset decides alone: 5 is written as "5" over any older entry, and none
        // removes the key so that a stale offset cannot return on the next load.
        if (instance.preferredOffset)
            widget.config.insert(offsetKey, QString::number(*instance.preferredOffset));
        else
            widget.config.remove(offsetKey);
        document.widgets.append(std::move(widget));
    }
    return document;
}

QList<OverviewLayoutWidget> withheldLayoutWidgets(const QSet<QString> &allowedTypes,
                                                  const QList<OverviewLayoutWidget> &widgets)
{
    QList<OverviewLayoutWidget> withheld;
    // A size this console does not know (saved by a newer one) cannot be
    // shown either; the widget is kept as it came, never dropped on a save.
    for (const OverviewLayoutWidget &widget : widgets) {
        if (!allowedTypes.contains(widget.type) || !widgetSizeFromRawValue(widget.size.toLower()))
            withheld.append(widget);
    }
    return withheld;
}

} // namespace orvo
