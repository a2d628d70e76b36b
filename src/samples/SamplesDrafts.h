#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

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

// A picked catalogue image, held until its upload is confirmed; its file id
// once the backend has prepared the upload.
struct SamplesImageFreeze
{
    QByteArray bytes;
    QString contentType;
    std::optional<QUuid> fileId;

    bool operator==(const SamplesImageFreeze &) const = default;
};

// The image type the bytes begin with ("image/jpeg", "image/png",
// "image/webp"), empty for anything else.
QString samplesImageTypeOf(const QByteArray &bytes);

} // namespace orvo
