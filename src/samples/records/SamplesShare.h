/*
 * Plain value records for a request's share and its reply thread, each tying JSON keys to members
 * through wireFields. A share nests references, evidence and looks, and a look nests its items; a
 * context nests its messages and optional terms. Raw answer bytes enter through the three decode
 * functions, of which only decodeSamplesShare can report an absent record; the other two treat
 * such a body as a failure. The key strings in wireFields are the contract with the answers, so a
 * member can be renamed freely but a key cannot.
 */
#pragma once

// What a requesting member shared with a request, and the request's reply
// thread: read-only records built only by decoding.

#include "platform/json/WireField.h"
#include "samples/records/SamplesRecordKit.h"
#include "samples/records/SamplesRequests.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

struct SamplesShareReference
{
    std::optional<QString> note;
    std::optional<QUuid> fileId;
    // Its codec reads a present value as text and then discards it, so the path itself is not kept
    // in the record.
    SamplesDroppedText storagePath;

    static SamplesShareReference fromJson(const JsonReader &reader);
    bool operator==(const SamplesShareReference &) const = default;

    // A template, so the body is instantiated only where it is called; R defaults to the record
    // itself. A member left out of this tuple is not paired with a key, so a new member needs a
    // line here too.
    template <typename R = SamplesShareReference>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"note", &R::note),
            field(u"file_id", &R::fileId),
            field(u"storage_path", &R::storagePath),
        };
    }
};

struct SamplesShareEvidence
{
    QString kind;
    // Left as the received text; isVerified does the judging, and no value there means not
    // verified.
    std::optional<QString> trust;
    std::optional<QUuid> fileId;

    // "verified" and "orvo_verified" count as verified.
    bool isVerified() const;
    static SamplesShareEvidence fromJson(const JsonReader &reader);
    bool operator==(const SamplesShareEvidence &) const = default;

    template <typename R = SamplesShareEvidence>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"kind", &R::kind),
            field(u"trust", &R::trust),
            field(u"file_id", &R::fileId),
        };
    }
};

struct SamplesShareItem
{
    std::optional<QUuid> unitId;
    std::optional<QString> pieceName;
    std::optional<QString> brandName;
    std::optional<QString> size;

    static SamplesShareItem fromJson(const JsonReader &reader);
    bool operator==(const SamplesShareItem &) const = default;

    template <typename R = SamplesShareItem>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"unit_id", &R::unitId),
            field(u"piece_name", &R::pieceName),
            field(u"brand_name", &R::brandName),
            field(u"size", &R::size),
        };
    }
};

struct SamplesShareLook
{
    std::optional<QString> name;
    QList<SamplesShareItem> items;

    static SamplesShareLook fromJson(const JsonReader &reader);
    bool operator==(const SamplesShareLook &) const = default;

    template <typename R = SamplesShareLook>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"name", &R::name),
            field(u"items", &R::items),
        };
    }
};

struct SamplesShare
{
    QUuid requestId;
    std::optional<QString> brief;
    QList<SamplesShareReference> references;
    QList<SamplesShareEvidence> evidence;
    QList<SamplesShareLook> looks;

    static SamplesShare fromJson(const JsonReader &reader);
    bool operator==(const SamplesShare &) const = default;

    template <typename R = SamplesShare>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"request_id", &R::requestId),
            field(u"brief", &R::brief),
            field(u"references", &R::references),
            field(u"evidence", &R::evidence),
            field(u"looks", &R::looks),
        };
    }
};

// One reply in a request's thread; its identity is `id`.
struct SamplesContextMessage
{
    QUuid id;
    QString actorKind;
    QString body;
    // No value when the reply names no item.
    std::optional<QUuid> itemId;
    // Kept as text, not parsed into a date, so code that orders or formats replies by time has to
    // parse it first.
    QString createdAt;

    static SamplesContextMessage fromJson(const JsonReader &reader);
    bool operator==(const SamplesContextMessage &) const = default;

    template <typename R = SamplesContextMessage>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"actor_kind", &R::actorKind),
            field(u"body", &R::body),
            field(u"item_id", &R::itemId),
            field(u"created_at", &R::createdAt),
        };
    }
};

// The reply thread of one request: the latest replies and the terms.
struct SamplesContext
{
    QUuid requestId;
    QList<SamplesContextMessage> messages;
    // Both flags start false, so a default-built context claims neither earlier replies nor open
    // additions.
    bool hasEarlier = false;
    bool additionsOpen = false;
    std::optional<SamplesRequestTerms> terms;

    static SamplesContext fromJson(const JsonReader &reader);
    bool operator==(const SamplesContext &) const = default;

    template <typename R = SamplesContext>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"request_id", &R::requestId),
            field(u"messages", &R::messages),
            field(u"has_earlier", &R::hasEarlier),
            field(u"additions_open", &R::additionsOpen),
            field(u"terms", &R::terms),
        };
    }
};

// The server's answer to a posted reply.
struct SamplesContextReceipt
{
    // This record has no operator==, unlike the others above; compare the two ids directly.
    QUuid requestId;
    QUuid messageId;

    static SamplesContextReceipt fromJson(const JsonReader &reader);

    template <typename R = SamplesContextReceipt>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"request_id", &R::requestId),
            field(u"message_id", &R::messageId),
        };
    }
};

// A share, or none when the answer is empty or the literal null.
std::optional<SamplesShare> decodeSamplesShare(QByteArrayView body);
// Throws samplesUnreadable() when the body is empty, is the literal null, or raises a JsonError
// while parsing or decoding.
SamplesContext decodeSamplesContext(QByteArrayView body);
// Fails as decodeSamplesContext does: a receipt cannot be absent, so a null answer is an error,
// not an empty result.
SamplesContextReceipt decodeSamplesContextReceipt(QByteArrayView body);

} // namespace orvo
