#pragma once

#include "samples/records/SamplesCatalogue.h"

#include <QString>

#include <optional>

namespace orvo {

// The item sheet's edit groups; a change marks its group dirty.
enum class SamplesEditGroup { piece, unit, brand, collection };

enum class SamplesEditField {
    pieceName,
    pieceDescription,
    pieceNotes,
    unitSize,
    unitCondition,
    unitReference,
    unitLabel,
    brandName,
    collectionName,
};

SamplesEditGroup samplesEditGroup(SamplesEditField field);

// The key the group's write is saved under, for the record the detail shows.
QString samplesGroupKey(SamplesEditGroup group, const SamplesUnitDetail &detail);

// The catalogue edit fields of the shown unit and the revisions they stand on.
struct SamplesEditFields
{
    QString pieceName;
    QString pieceDescription;
    QString pieceNotes;
    QString unitSize;
    QString unitCondition;
    QString unitReference;
    QString unitLabel;
    QString brandName;
    QString collectionName;
    bool lorRequired = false;
    // Kept as read: the piece write sends them back unchanged.
    std::optional<QString> roundTripImage;
    std::optional<QString> roundTripPrivate;
    qint64 pieceExpected = 0;
    qint64 unitExpected = 0;
    qint64 brandExpected = 0;
    qint64 collectionExpected = 0;

    QString &text(SamplesEditField field);
    const QString &text(SamplesEditField field) const;
    // The group's fields and revision taken from a detail.
    void fill(SamplesEditGroup group, const SamplesUnitDetail &detail);
    // The group set on the record as it is now (`now`), keeping only what
    // was changed since `read`: a field left as read takes the newer value,
    // so a save over a record that moved on sends back nobody's old value.
    void rebase(SamplesEditGroup group, const SamplesUnitDetail &read, const SamplesUnitDetail &now);
    bool operator==(const SamplesEditFields &) const = default;
};

} // namespace orvo
