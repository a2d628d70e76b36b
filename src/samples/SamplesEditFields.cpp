#include "samples/SamplesEditFields.h"

#include "samples/SamplesOperationKeys.h"

namespace orvo {

SamplesEditGroup samplesEditGroup(SamplesEditField field)
{
    switch (field) {
    case SamplesEditField::pieceName:
    case SamplesEditField::pieceDescription:
    case SamplesEditField::pieceNotes:
        return SamplesEditGroup::piece;
    case SamplesEditField::unitSize:
    case SamplesEditField::unitCondition:
    case SamplesEditField::unitReference:
    case SamplesEditField::unitLabel:
        return SamplesEditGroup::unit;
    case SamplesEditField::brandName:
        return SamplesEditGroup::brand;
    case SamplesEditField::collectionName:
        break;
    }
    return SamplesEditGroup::collection;
}

QString samplesGroupKey(SamplesEditGroup group, const SamplesUnitDetail &detail)
{
    switch (group) {
    case SamplesEditGroup::piece:
        return samplesOperationKey(samples_key::piece, detail.pieceId);
    case SamplesEditGroup::unit:
        return samplesOperationKey(samples_key::unit, detail.unitId);
    case SamplesEditGroup::brand:
        return samplesOperationKey(samples_key::brand, detail.brandId);
    case SamplesEditGroup::collection:
        break;
    }
    return samplesOperationKey(samples_key::collection, detail.collectionId);
}

const QString &SamplesEditFields::text(SamplesEditField field) const
{
    switch (field) {
    case SamplesEditField::pieceName:
        return pieceName;
    case SamplesEditField::pieceDescription:
        return pieceDescription;
    case SamplesEditField::pieceNotes:
        return pieceNotes;
    case SamplesEditField::unitSize:
        return unitSize;
    case SamplesEditField::unitCondition:
        return unitCondition;
    case SamplesEditField::unitReference:
        return unitReference;
    case SamplesEditField::unitLabel:
        return unitLabel;
    case SamplesEditField::brandName:
        return brandName;
    case SamplesEditField::collectionName:
        break;
    }
    return collectionName;
}

QString &SamplesEditFields::text(SamplesEditField field)
{
    return const_cast<QString &>(std::as_const(*this).text(field));
}

void SamplesEditFields::fill(SamplesEditGroup group, const SamplesUnitDetail &detail)
{
    switch (group) {
    case SamplesEditGroup::piece:
        pieceName = detail.pieceName;
        pieceDescription = detail.description.value_or(QString());
        pieceNotes = detail.internalNotes.value_or(QString());
        roundTripImage = detail.roundTripImagePath;
        roundTripPrivate = detail.roundTripInternalValue;
        pieceExpected = detail.pieceRevision;
        return;
    case SamplesEditGroup::unit:
        unitSize = detail.size.value_or(QString());
        unitCondition = detail.condition.value_or(QString());
        unitReference = detail.agencyReference.value_or(QString());
        unitLabel = detail.labelToken.value_or(QString());
        unitExpected = detail.unitRevision;
        return;
    case SamplesEditGroup::brand:
        brandName = detail.brandName;
        brandExpected = detail.brandRevision;
        return;
    case SamplesEditGroup::collection:
        collectionName = detail.collectionName;
        lorRequired = detail.lorRequired;
        collectionExpected = detail.collectionRevision;
        return;
    }
}

void SamplesEditFields::rebase(SamplesEditGroup group, const SamplesUnitDetail &read, const SamplesUnitDetail &now)
{
    SamplesEditFields was;
    was.fill(group, read);
    SamplesEditFields fresh;
    fresh.fill(group, now);
    const auto follow = [](auto &mine, const auto &asRead, const auto &newer) {
        if (mine == asRead)
            mine = newer;
    };
    switch (group) {
    case SamplesEditGroup::piece:
        follow(pieceName, was.pieceName, fresh.pieceName);
        follow(pieceDescription, was.pieceDescription, fresh.pieceDescription);
        follow(pieceNotes, was.pieceNotes, fresh.pieceNotes);
        roundTripImage = fresh.roundTripImage;
        roundTripPrivate = fresh.roundTripPrivate;
        pieceExpected = fresh.pieceExpected;
        return;
    case SamplesEditGroup::unit:
        follow(unitSize, was.unitSize, fresh.unitSize);
        follow(unitCondition, was.unitCondition, fresh.unitCondition);
        follow(unitReference, was.unitReference, fresh.unitReference);
        follow(unitLabel, was.unitLabel, fresh.unitLabel);
        unitExpected = fresh.unitExpected;
        return;
    case SamplesEditGroup::brand:
        follow(brandName, was.brandName, fresh.brandName);
        brandExpected = fresh.brandExpected;
        return;
    case SamplesEditGroup::collection:
        follow(collectionName, was.collectionName, fresh.collectionName);
        follow(lorRequired, was.lorRequired, fresh.lorRequired);
        collectionExpected = fresh.collectionExpected;
        return;
    }
}

} // namespace orvo
