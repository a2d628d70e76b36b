#include "samples/records/SamplesRequests.h"

#include "samples/records/SamplesWire.h"

#include <QDate>
#include <QRegularExpression>

namespace orvo {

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
    const auto day = [](const std::optional<QString> &text) { return text ? text->left(10) : QString(); };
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
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    return shape.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

bool samplesOfferDaysSendable(const QString &collectOn, const QString &returnOn)
{
    // The shape is fixed width, so the texts compare as the days do.
    return samplesOfferDayShape(collectOn) && samplesOfferDayShape(returnOn) && returnOn >= collectOn;
}

} // namespace orvo
