#pragma once

#include "directory/DirectoryRun.h"
#include "directory/representation/PersonRepresentation.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

#include <utility>

namespace orvo {

// The Directory store's person representations: the reads out now and the
// copies read, by person key, under one generation that an access change
// moves on so that a read started before it is dropped.
struct DirectoryRepresentationReads
{
    struct Read
    {
        QUuid id;
        DirectoryRun<PersonRepresentation> run;
    };
    QHash<QString, Read> reads;
    QHash<QString, std::pair<PersonRepresentation, QDateTime>> kept;
    qint64 generation = 0;
};

} // namespace orvo
