#pragma once

// The catalogue and stock records the Samples procedures answer with, and
// the two catalogue drafts the desk keeps in memory.

#include "platform/json/WireField.h"
#include "samples/records/SamplesRecordKit.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace orvo {

// One row of the ordered inventory list; its identity is `unitId`.
struct SamplesStockUnit
{
    QUuid brandId;
    QString brandName;
    qint64 brandRevision = 0;
    QUuid collectionId;
    QString collectionName;
    qint64 collectionRevision = 0;
    std::optional<qint64> orderRevision;
    bool exposed = false;
    bool lorRequired = false;
    QUuid pieceId;
    QString pieceName;
    qint64 pieceRevision = 0;
    std::optional<QString> description;
    QUuid unitId;
    qint64 unitRevision = 0;
    std::optional<QString> size;
    QString custody;
    std::optional<QString> agencyReference;
    SamplesDroppedText image;

    static SamplesStockUnit fromJson(const JsonReader &reader);
    static SamplesStockUnit fromJson(const FastJsonReader &reader);
    bool operator==(const SamplesStockUnit &) const = default;

    template <typename R = SamplesStockUnit>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"brand_id", &R::brandId),
            field(u"brand_name", &R::brandName),
            field(u"brand_revision", &R::brandRevision),
            field(u"collection_id", &R::collectionId),
            field(u"collection_name", &R::collectionName),
            field(u"collection_revision", &R::collectionRevision),
            field(u"order_revision", &R::orderRevision),
            field(u"exposed", &R::exposed),
            field(u"lor_required", &R::lorRequired),
            field(u"piece_id", &R::pieceId),
            field(u"piece_name", &R::pieceName),
            field(u"piece_revision", &R::pieceRevision),
            field(u"description", &R::description),
            field(u"unit_id", &R::unitId),
            field(u"unit_revision", &R::unitRevision),
            field(u"size", &R::size),
            field(u"custody", &R::custody),
            field(u"agency_reference", &R::agencyReference),
            field(u"image", &R::image),
        };
    }
};
size_t qHash(const SamplesStockUnit &unit, size_t seed = 0);

// One unit read in full for the item sheet.
struct SamplesUnitDetail
{
    bool loaded = false;
    QUuid brandId;
    QString brandName;
    qint64 brandRevision = 0;
    QUuid collectionId;
    QString collectionName;
    qint64 collectionRevision = 0;
    bool exposed = false;
    bool lorRequired = false;
    QUuid pieceId;
    QString pieceName;
    qint64 pieceRevision = 0;
    std::optional<QString> description;
    // Kept as read and sent back with the next piece save.
    std::optional<QString> roundTripImagePath;
    std::optional<QString> internalNotes;
    std::optional<QString> roundTripInternalValue;
    QUuid unitId;
    qint64 unitRevision = 0;
    std::optional<QString> size;
    std::optional<QString> condition;
    QString custody;
    std::optional<QString> agencyReference;
    std::optional<QString> labelToken;

    static SamplesUnitDetail fromJson(const JsonReader &reader);
    bool operator==(const SamplesUnitDetail &) const = default;

    template <typename R = SamplesUnitDetail>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"loaded", &R::loaded),
            field(u"brand_id", &R::brandId),
            field(u"brand_name", &R::brandName),
            field(u"brand_revision", &R::brandRevision),
            field(u"collection_id", &R::collectionId),
            field(u"collection_name", &R::collectionName),
            field(u"collection_revision", &R::collectionRevision),
            field(u"exposed", &R::exposed),
            field(u"lor_required", &R::lorRequired),
            field(u"piece_id", &R::pieceId),
            field(u"piece_name", &R::pieceName),
            field(u"piece_revision", &R::pieceRevision),
            field(u"description", &R::description),
            field(u"image", &R::roundTripImagePath),
            field(u"internal_notes", &R::internalNotes),
            field(u"internal_value", &R::roundTripInternalValue),
            field(u"unit_id", &R::unitId),
            field(u"unit_revision", &R::unitRevision),
            field(u"size", &R::size),
            field(u"condition", &R::condition),
            field(u"custody", &R::custody),
            field(u"agency_reference", &R::agencyReference),
            field(u"label_token", &R::labelToken),
        };
    }
};

// One page of a paged Samples list.
template <typename Item>
struct SamplesPage
{
    bool loaded = false;
    qint64 limit = 0;
    QList<Item> items;
    std::optional<QUuid> nextAfter;
    std::optional<QString> orderSignature;

    bool operator==(const SamplesPage &) const = default;

    template <typename R = SamplesPage>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"loaded", &R::loaded),
            field(u"limit", &R::limit),
            field(u"items", &R::items),
            field(u"next_after", &R::nextAfter),
            field(u"order_signature", &R::orderSignature),
        };
    }
};

// The answer of a Samples write; an empty object is a valid answer.
struct SamplesWriteResult
{
    std::optional<qint64> revision;
    std::optional<QUuid> manifestId;
    std::optional<QUuid> fileId;

    static SamplesWriteResult fromJson(const JsonReader &reader);
    bool operator==(const SamplesWriteResult &) const = default;

    template <typename R = SamplesWriteResult>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"revision", &R::revision),
            field(u"manifest_id", &R::manifestId),
            field(u"file_id", &R::fileId),
        };
    }
};

// The head of a stored Samples file.
struct SamplesFileHead
{
    QUuid fileId;
    std::optional<QString> contentType;
    SamplesDroppedText objectKey;
    SamplesDroppedText sha256;

    static SamplesFileHead fromJson(const JsonReader &reader);
    bool operator==(const SamplesFileHead &) const = default;

    template <typename R = SamplesFileHead>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"file_id", &R::fileId),
            field(u"content_type", &R::contentType),
            field(u"object_key", &R::objectKey),
            field(u"sha256", &R::sha256),
        };
    }
};

// The stock list's page, read on the fast reader. An unreadable body, or a
// page flagged not loaded, throws its SamplesFailure.
SamplesPage<SamplesStockUnit> decodeSamplesStockPage(QByteArrayView body);
SamplesUnitDetail decodeSamplesUnitDetail(QByteArrayView body);
SamplesWriteResult decodeSamplesWriteResult(QByteArrayView body);
SamplesFileHead decodeSamplesFileHead(QByteArrayView body);

// A new catalogue entry created step by step; its ids are made once, on the
// client, so a step sent twice writes the same record.
struct SamplesCreateDraft
{
    QUuid brandId = QUuid::createUuid();
    QUuid collectionId = QUuid::createUuid();
    QUuid pieceId = QUuid::createUuid();
    QUuid unitId = QUuid::createUuid();
    QString brand;
    QString collection;
    QString piece;
    QString size;
    QString description;
    QString reference;
    QString label;
    bool started = false;
    bool brandDone = false;
    bool collectionDone = false;
    bool pieceDone = false;
    bool unitDone = false;

    bool operator==(const SamplesCreateDraft &) const = default;
};

// A pending move of a piece in the inventory order.
struct SamplesOrderDraft
{
    QUuid piece;
    SamplesStockUnit target;
    bool after = false;
    qint64 expected = 0;

    bool operator==(const SamplesOrderDraft &) const = default;
};

// The order draft for dropping `dragged` on `target`: only a row with an
// order revision, onto another piece of the same collection.
std::optional<SamplesOrderDraft> samplesOrderDraft(const SamplesStockUnit &dragged, const SamplesStockUnit &target,
                                                   bool after);

} // namespace orvo
