#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace orvo {

// One collection's change of member access in an access plan.
struct SamplesExposureReview
{
    QUuid collectionId;
    QString name;
    bool makeExposed = false;
    qint64 expected = 0;

    bool operator==(const SamplesExposureReview &) const = default;
};

// One more unit of the shown piece; its id is made when the draft starts.
struct SamplesExtraUnit
{
    QUuid id = QUuid::createUuid();
    QString size;
    QString reference;
    QString label;

    bool operator==(const SamplesExtraUnit &) const = default;
};

} // namespace orvo
