/*
 * Supplies the wire coding of booking routes and options, the display lines of a route, and the
 * payload that names a decision. Both display lines go through one join that leaves out absent and
 * empty parts, and the summary line is built on top of the detail line.
 */
#include "publishing/records/EditorialBookingRecords.h"

#include "editorial/EditorialWire.h"
#include "platform/json/FastJsonReader.h"
#include "platform/json/UuidText.h"

#include <QStringList>

namespace orvo {

ORVO_EDITORIAL_DEFINE_CODING(EditorialBookingRoute)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialBookingRoute)
ORVO_EDITORIAL_DEFINE_CODING(EditorialBookingOptions)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialBookingOptions)

namespace {

// "ART DIRECTOR" reads "Art Director"; blanks between words are kept.
QString bookingRouteCapitalised(const QString &text)
{
    // Lowering everything first means only word starts end up as capitals. A hyphen does not start
    // a word, so "CO-AGENT" becomes "Co-agent".
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar &c : out) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

QString bookingRouteJoined(const QList<std::optional<QString>> &parts)
{
    QStringList kept;
    for (const std::optional<QString> &part : parts) {
        // Skipping empty parts as well as absent ones keeps separators from leading, trailing or
        // doubling; with nothing kept the result is an empty string.
        if (part && !part->isEmpty())
            kept.append(*part);
    }
    return kept.join(QStringLiteral(" \u00b7 "));
}

} // namespace

QString EditorialBookingRoute::detailLine() const
{
    // The name counts only when the route has a representative id; without one the line starts at
    // the capacity.
    return bookingRouteJoined({representativeId ? std::optional<QString>(name) : std::nullopt,
                               capacity ? std::optional<QString>(bookingRouteCapitalised(*capacity)) : std::nullopt,
                               scope, sourceLabel});
}

QString EditorialBookingRoute::summaryLine() const
{
    // The channel stands in only when the address is absent.
    return bookingRouteJoined({detailLine(), address ? *address : channel});
}

EditorialJSON::Object EditorialBookingOptions::decisionPayload() const
{
    // The plain "id" and "revision" are the candidate's; the story, reference and commission
    // revisions carry their own prefix. Both ids go out in lower case.
    return {
        {QStringLiteral("id"), EditorialJSON::string(lowerUuidText(candidateId))},
        {QStringLiteral("story_id"), EditorialJSON::string(lowerUuidText(storyId))},
        {QStringLiteral("revision"), EditorialJSON::number(candidateRevision)},
        {QStringLiteral("story_revision"), EditorialJSON::number(storyRevision)},
        {QStringLiteral("reference_revision"), EditorialJSON::number(referenceRevision)},
        {QStringLiteral("commission_revision"), EditorialJSON::number(commissionRevision)},
    };
}

EditorialBookingOptions EditorialBookingOptions::decode(QByteArrayView body)
{
    return wire::decodeEditorialAnswer<EditorialBookingOptions>(body);
}

} // namespace orvo
