/*
 * Decodes the request answers and prepares an offer's days. Single records go through
 * decodeAnswer, while the request list takes the fast page path. A decision starts as a draft
 * filled from the open request, and its two day texts are then judged by one shape check, which
 * both the yes-or-no test and the worded refusal use, so the two agree.
 */
#include "samples/records/SamplesRequests.h"

#include "samples/records/SamplesWire.h"

#include <QDate>
#include <QRegularExpression>

namespace orvo {

// The summary gets both decoders because its header declares a fromJson for each reader; the
// address alone also gets toJson.
ORVO_WIRE_DEFINE_DECODING(SamplesRequestSummary)
ORVO_WIRE_DEFINE_FAST_DECODING(SamplesRequestSummary)
ORVO_WIRE_DEFINE_DECODING(SamplesRequestLine)
ORVO_WIRE_DEFINE_DECODING(SamplesLoanPointer)
ORVO_WIRE_DEFINE_DECODING(SamplesRequestProgress)
ORVO_WIRE_DEFINE_DECODING(SamplesRequester)
ORVO_WIRE_DEFINE_CODING(SamplesDeliveryAddress)
ORVO_WIRE_DEFINE_DECODING(SamplesRequestTerms)
ORVO_WIRE_DEFINE_DECODING(SamplesLineRevision)

size_t qHash(const SamplesRequestSummary &summary, size_t seed)
{
    return wire::hashFields(summary, seed);
}

SamplesPage<SamplesRequestSummary> decodeSamplesRequestPage(QByteArrayView body)
{
    return samples_wire::decodeFastPage<SamplesPage<SamplesRequestSummary>>(body);
}

SamplesRequestProgress decodeSamplesRequestProgress(QByteArrayView body)
{
    return samples_wire::decodeAnswer<SamplesRequestProgress>(body);
}

SamplesRequester decodeSamplesRequester(QByteArrayView body)
{
    return samples_wire::decodeAnswer<SamplesRequester>(body);
}

SamplesLineRevision decodeSamplesLineRevision(QByteArrayView body)
{
    return samples_wire::decodeAnswer<SamplesLineRevision>(body);
}

SamplesDecisionDraft samplesBeginDecision(const SamplesRequestProgress &progress, const SamplesRequestLine &line,
                                          const QString &kind)
{
    // Keeps the day of a longer time text: "2027-03-05T09:00:00Z" gives "2027-03-05". A missing
    // day becomes an empty text, which samplesOfferDaysRefusal reports as one to enter.
    const auto day = [](const std::optional<QString> &text) { return text ? text->left(10) : QString(); };
    // The values are matched to members by position, so this order must follow the struct:
    // swapping the two days would still compile. The revision is the one the request had when the
    // draft began.
    return SamplesDecisionDraft{progress.requestId,
                                line.lineId,
                                progress.revision,
                                kind,
                                std::nullopt,
                                day(progress.requestedCollectOn),
                                day(progress.requestedReturnOn),
                                line.requestedPieceName.value_or(QStringLiteral("Piece unavailable"))};
}

bool samplesOfferDayShape(const QString &text)
{
    // `\z` matches only at the very end, whereas `$` would also accept a trailing newline. The
    // calendar check then rejects shapes such as "2027-02-30".
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    return shape.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool samplesOfferDaysSendable(const QString &collectOn, const QString &returnOn)
{
    // The shape is fixed width, so the texts compare as the days do.
    return samplesOfferDayShape(collectOn) && samplesOfferDayShape(returnOn) && returnOn >= collectOn;
}

std::optional<QString> samplesOfferDaysRefusal(const QString &collectOn, const QString &returnOn)
{
    // Trimming serves only this blank test; " 2027-03-05" goes on untrimmed and is refused as no
    // date.
    const bool noCollect = collectOn.trimmed().isEmpty();
    const bool noReturn = returnOn.trimmed().isEmpty();
    if (noCollect && noReturn)
        return QStringLiteral("Enter both dates");
    if (noCollect)
        return QStringLiteral("Enter the collect date");
    if (noReturn)
        return QStringLiteral("Enter the return date");
    const bool collectBad = !samplesOfferDayShape(collectOn);
    const bool returnBad = !samplesOfferDayShape(returnOn);
    if (collectBad && returnBad)
        return QStringLiteral("Neither date is a date of the calendar");
    if (collectBad)
        return QStringLiteral("The collect date is not a date of the calendar");
    if (returnBad)
        return QStringLiteral("The return date is not a date of the calendar");
    // Both days are valid by now, so only their order can fail: "2027-03-10" with "2027-03-08" is
    // refused, equal days pass.
    if (!samplesOfferDaysSendable(collectOn, returnOn))
        return QStringLiteral("The return date is before the collect date");
    return std::nullopt;
}

} // namespace orvo
