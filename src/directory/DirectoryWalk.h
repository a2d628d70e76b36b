#pragma once

#include "platform/json/WireField.h"

#include "directory/DirectoryAccess.h"
#include "directory/DirectoryErrors.h"
#include "platform/async/CancelToken.h"
#include "platform/async/CancelledError.h"
#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonReader.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvo {

// A person whose group memberships are read: a Directory contact, a member, or both.
struct DirectoryPerson
{
    std::optional<QUuid> contactId;
    std::optional<QUuid> memberId;
};

// One row of the "presence" scope: where a member is now.
struct LivePresence
{
    QString id;
    std::optional<QString> city;
    static LivePresence fromJson(const JsonReader &object);
    static LivePresence fromJson(const FastJsonReader &object);
    bool operator==(const LivePresence &) const = default;

    template <typename R = LivePresence>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"city", &R::city),
        };
    }
};

// The object sent to orvo_tovel_directory_page; absent values are left out.
struct DirectoryPageParameters
{
    QString scope;
    std::optional<QString> after;
    std::optional<qint64> version;
    std::optional<QString> group;
    std::optional<QUuid> contact;
    std::optional<QUuid> member;
    QJsonObject toJson() const;

    template <typename R = DirectoryPageParameters>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_scope", &R::scope),
            field(u"p_after", &R::after),
            field(u"p_version", &R::version),
            field(u"p_group", &R::group),
            field(u"p_contact", &R::contact),
            field(u"p_member", &R::member),
        };
    }
};

// Everything of a page but its rows.
struct DirectoryPageHeader
{
    QUuid actor;
    QUuid tenant;
    qint64 version = 0;
    std::optional<QString> next;
    bool complete = false;
    bool restart = false;
    static DirectoryPageHeader fromJson(const JsonReader &object);
    static DirectoryPageHeader fromJson(const FastJsonReader &object);

    template <typename R = DirectoryPageHeader>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"actor", &R::actor),
            field(u"tenant", &R::tenant),
            field(u"version", &R::version),
            field(u"next", &R::next),
            field(u"complete", &R::complete),
            field(u"restart", &R::restart),
        };
    }
};

template <typename Row>
struct DirectoryPage
{
    DirectoryPageHeader header;
    QList<Row> rows; // "rows"
};

namespace directory_walk {

QJsonValue parsePageBody(const QByteArray &body);

// Answers at least this large are read by the fast reader (the same rules
// over simdjson); smaller ones by QtCore JSON. Adjustable for measuring.
qsizetype fastReaderThreshold();
void setFastReaderThreshold(qsizetype bytes);

// Texts for the checkpoint and memberships scopes, records for the others.
template <typename Row, typename Node>
Row decodeRow(const Node &node)
{
    if constexpr (std::is_same_v<Row, QString>)
        return node.toString();
    else
        return Row::fromJson(node.toReader());
}

template <typename Row, typename Reader, typename OnHeader>
DirectoryPage<Row> decodePageObject(const Reader &object, OnHeader &&onHeader)
{
    using Node = std::conditional_t<std::is_same_v<Reader, FastJsonReader>, FastJsonNode, JsonNode>;
    DirectoryPage<Row> page;
    page.header = DirectoryPageHeader::fromJson(object);
    onHeader(std::as_const(page.header));
    page.rows = object.list(u"rows", [](const Node &node) { return decodeRow<Row>(node); });
    return page;
}

// Decodes a page answer strictly: one bad row or key fails the page.
// `onHeader` is called with the page's header before its rows are decoded,
// so what it starts (the next page's request) is under way meanwhile.
template <typename Row, typename OnHeader>
DirectoryPage<Row> decodePage(const QByteArray &body, OnHeader &&onHeader)
{
    if (body.size() >= fastReaderThreshold()) {
        const FastJsonDocument document(body);
        return decodePageObject<Row>(document.root().toReader(), onHeader);
    }
    return decodePageObject<Row>(JsonReader::fromValue(parsePageBody(body)), onHeader);
}

template <typename Row>
DirectoryPage<Row> decodePage(const QByteArray &body)
{
    return decodePage<Row>(body, [](const DirectoryPageHeader &) {});
}

// True when the page answered for the access's operator and workspace.
bool answersFor(const DirectoryAccess &access, const DirectoryPageHeader &header);

// True when `next` sorts strictly after `after` by the code points of their
// NFC forms.
bool leadsOn(const QString &after, const QString &next);

} // namespace directory_walk

// One call of the page procedure, answering the body bytes.
using DirectoryPageFetch = std::function<QCoro::Task<QByteArray>(DirectoryPageParameters parameters)>;

// The page request of one scope, made once per read and called per cursor.
struct DirectoryScopeRequest
{
    DirectoryPageFetch fetch;
    QString scope;
    std::optional<QString> group;
    std::optional<DirectoryPerson> person;

    DirectoryPageParameters parameters(std::optional<QString> after, qint64 version) const;
};

// The list a store holds of the scope a read goes through again. While the
// pages read are its rows in order they are let go, and a read that finds it
// unchanged answers the held list itself: the book on screen and the one
// read beside it are held once. Rows of a changed page go through
// `shareFields` (a changed record still shares its unchanged texts).
template <typename Row>
struct DirectoryHeldRows
{
    QList<Row> rows;
    std::function<void(QList<Row> &)> shareFields;
};

// Reads every page of one scope at `version`, checking each page.
template <typename Row>
QCoro::Task<QList<Row>> directoryPageLoop(DirectoryAccess access, qint64 version, DirectoryScopeRequest request,
                                          CancelToken token, std::optional<DirectoryHeldRows<Row>> held = std::nullopt)
{
    // Pages are joined once at the end: growing one list page by page would
    // move every row read so far each time it grew.
    QList<QList<Row>> pages;
    const auto joined = [&pages] {
        if (pages.size() == 1)
            return std::move(pages.first());
        qsizetype total = 0;
        for (const QList<Row> &page : std::as_const(pages))
            total += page.size();
        QList<Row> rows;
        rows.reserve(total);
        // Each page is let go once moved, so the book is not held twice.
        for (QList<Row> &page : pages) {
            rows.append(std::move(page));
            page = QList<Row>();
        }
        return rows;
    };
    token.throwIfCancelled();
    bool reusing = held.has_value();
    qsizetype matched = 0; // held rows the pages read so far were, in order
    std::optional<QString> cursor;
    QCoro::Task<QByteArray> pending = request.fetch(request.parameters(cursor, version));
    for (;;) {
        const QByteArray body = co_await std::move(pending);
        // The page after this one is asked for as soon as this one's header
        // names it and passes its checks; the rows are decoded meanwhile.
        std::optional<QCoro::Task<QByteArray>> following;
        std::exception_ptr failure;
        DirectoryPage<Row> page;
        try {
            page = directory_walk::decodePage<Row>(body, [&](const DirectoryPageHeader &header) {
                if (!directory_walk::answersFor(access, header))
                    throw CancelledError();
                if (header.restart || header.version != version)
                    throw DirectoryWalkError(DirectoryWalkError::Case::changed);
                if (header.complete)
                    return;
                if (!header.next || !directory_walk::leadsOn(cursor.value_or(QString()), *header.next))
                    throw DirectoryWalkError(DirectoryWalkError::Case::invalidPage);
                token.throwIfCancelled();
                following.emplace(request.fetch(request.parameters(header.next, version)));
            });
            if (!page.header.complete && page.rows.isEmpty())
                throw DirectoryWalkError(DirectoryWalkError::Case::invalidPage);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The read already asked for is let finish: its answer is not used.
            if (following) {
                try {
                    co_await std::move(*following);
                } catch (...) {
                }
            }
            std::rethrow_exception(failure);
        }
        if (held && reusing) {
            if (matched + page.rows.size() <= held->rows.size()
                && std::equal(page.rows.cbegin(), page.rows.cend(), held->rows.cbegin() + matched)) {
                matched += page.rows.size();
                page.rows = QList<Row>();
            } else {
                // Changed from here on: the rows read so far are the held ones.
                reusing = false;
                if (matched > 0)
                    pages.append(held->rows.first(matched));
            }
        }
        if (!held || !reusing) {
            if (held && held->shareFields)
                held->shareFields(page.rows);
            pages.append(std::move(page.rows));
        }
        if (page.header.complete) {
            if (held && reusing)
                co_return matched == held->rows.size() ? held->rows : held->rows.first(matched);
            co_return joined();
        }
        cursor = page.header.next;
        pending = std::move(*following);
    }
}

template <typename T>
using DirectoryWalkBody = std::function<QCoro::Task<T>(DirectoryAccess access, qint64 version)>;

namespace directory_walk {
QCoro::Task<DirectoryPageHeader> checkpoint(DirectoryPageFetch fetch);
} // namespace directory_walk

// One consistent read: the body runs between two checkpoints and its value
// counts only when the version did not move; at most three attempts.
template <typename T>
QCoro::Task<T> directoryWalk(DirectoryPageFetch fetch, std::optional<DirectoryAccess> given, DirectoryWalkBody<T> body,
                             CancelToken token)
{
    for (int attempt = 0;;) {
        token.throwIfCancelled();
        QCoro::Task<DirectoryPageHeader> opening = directory_walk::checkpoint(fetch);
        const DirectoryPageHeader first = co_await std::move(opening);
        const DirectoryAccess access = given ? *given : DirectoryAccess{first.actor, first.tenant, 0};
        if (!directory_walk::answersFor(access, first))
            throw CancelledError();
        const qint64 version = first.version;
        try {
            QCoro::Task<T> run = body(access, version);
            T value = co_await std::move(run);
            QCoro::Task<DirectoryPageHeader> closing = directory_walk::checkpoint(fetch);
            const DirectoryPageHeader second = co_await std::move(closing);
            if (!directory_walk::answersFor(access, second))
                throw CancelledError();
            if (second.version == version)
                co_return value;
        } catch (const DirectoryWalkError &error) {
            if (error.value() != DirectoryWalkError::Case::changed)
                throw;
        }
        if (++attempt == 3)
            throw DirectoryWalkError(DirectoryWalkError::Case::changed);
    }
}

} // namespace orvo
