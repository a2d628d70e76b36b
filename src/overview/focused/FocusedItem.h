#pragma once

#include "appstate/TovelCalendarRoute.h"
#include "platform/json/WireField.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;

// What a focus item is about; read from its exact wire word.
enum class FocusedKind { brand, talent, call, deadline, mention, privateMessage };

std::optional<FocusedKind> focusedKindFromRawValue(const QString &text);
QString focusedKindRawValue(FocusedKind kind);
// Mentions and private messages: items that point at a discussion thread.
bool isDiscussion(FocusedKind kind);

// One of the reads that fill the card; never read from the wire.
enum class FocusedSource { actions, mentions, calls, deadlines };

std::optional<FocusedSource> focusedSourceFromRawValue(const QString &text);
QString focusedSourceRawValue(FocusedSource source);

// One page of the focused card, as the pager draws it.
struct FocusedPage
{
    QString source;
    QString value;
    QString caption;
    bool signedNote = false;
    std::optional<QUuid> authorID;

    bool operator==(const FocusedPage &) const = default;
};

// An item's identity: its kind, then its record.
struct FocusedItemID
{
    FocusedKind kind = FocusedKind::brand;
    QUuid record;

    bool operator==(const FocusedItemID &) const = default;
};

inline size_t qHash(const FocusedItemID &id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, focusedKindRawValue(id.kind), id.record);
}

// One focus item as the backend answers it.
struct FocusedItem
{
    QUuid record; // for discussion kinds, the thread
    FocusedKind kind = FocusedKind::brand;
    QString title;
    QString detail;
    std::optional<QString> dueDay; // "yyyy-MM-dd"
    std::optional<QDateTime> moment;
    std::optional<QString> zone;
    std::optional<QUuid> messageID;
    std::optional<QString> authorName;
    std::optional<QUuid> authorID;

    static FocusedItem fromJson(const JsonReader &reader);

    FocusedItemID id() const { return {kind, record}; }
    // Shown before `other`: earlier moment first (none is the distant
    // future); at the same moment a call comes before any other kind.
    bool precedes(const FocusedItem &other) const;
    // Whether the item is still on: a call for half an hour after its moment,
    // anything else until its moment. Never without a moment.
    bool isLive(const QDateTime &at) const;
    // The three texts of its page, worded for `now` in the operator's zone
    // and locale.
    FocusedPage page(const QDateTime &now) const;

    template <typename R = FocusedItem>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::record),
            field(u"kind", &R::kind),
            field(u"title", &R::title),
            field(u"detail", &R::detail),
            field(u"due_day", &R::dueDay),
            field(u"moment", &R::moment),
            field(u"zone", &R::zone),
            field(u"message_id", &R::messageID),
            field(u"author_name", &R::authorName),
            field(u"author_id", &R::authorID),
        };
    }
};

// A whole answer of one read, decoded as one array: one bad item fails it
// (throws the decoding error).
QList<FocusedItem> decodeFocusedItems(const QJsonValue &answer);

// Stable, by FocusedItem::precedes.
void focusedSortInPlace(QList<FocusedItem> &items);

QList<FocusedPage> focusedPagesFromItems(const QList<FocusedItem> &items,
                                         const std::function<FocusedPage(const FocusedItem &)> &page);

// The parameters of orvo_tovel_list_focused_cards.
struct FocusedReadParameters
{
    QUuid tenant;
    QUuid actor;
    QString source;
    QString zone;

    QJsonObject toJson() const;

    template <typename R = FocusedReadParameters>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"p_tenant", &R::tenant), field(u"p_actor", &R::actor), field(u"p_source", &R::source),
                          field(u"p_zone", &R::zone)};
    }
};

// The parameters of orvo_tovel_focused_personal_note.
struct FocusedMentionParameters
{
    QUuid tenant;
    QUuid actor;

    QJsonObject toJson() const;

    template <typename R = FocusedMentionParameters>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"p_tenant", &R::tenant), field(u"p_actor", &R::actor)};
    }
};

} // namespace orvo
