#pragma once

#include "communications/ContextDestination.h"

#include "communications/discussion/ContextValue.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class JsonReader;

// The records a discussion is exchanged in. Keys are the snake_case names
// below, read without conversion: a required key missing, null or of another
// type fails the whole record (and every record and list holding it), an
// optional one missing or null reads as absent, and an unknown key is
// ignored. UUIDs read in either case and are written upper case; integers must
// be whole numbers. Timestamps are kept as the server's text. Equality
// compares every field, texts as canonically equivalent Unicode; an absent
// list differs from an empty one. Only the saved input (with what it nests)
// is ever written.

struct ContextSubject
{
    QString type;
    QUuid id;

    static auto wireFields();
    static ContextSubject fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const ContextSubject &a, const ContextSubject &b);
};
size_t qHash(const ContextSubject &subject, size_t seed = 0);

struct ContextPerson
{
    QUuid id;
    QString name;
    std::optional<bool> active;

    static auto wireFields();
    static ContextPerson fromJson(const JsonReader &reader);
    friend bool operator==(const ContextPerson &a, const ContextPerson &b);
};

struct ContextMention
{
    QUuid id;
    QString label;
    std::optional<bool> isInline;

    static auto wireFields();
    static ContextMention fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const ContextMention &a, const ContextMention &b);
};

// Where "@" and the mention's label stand whole in `text`: followed by the
// end or by a character that does not carry the word on (`wordEndsAt`), and not where
// a longer label of `among` begins at the same place ("@Jo Parker" holds no
// "@Jo Park", "@Jo Park" no "@Jo"). The starts of those places, in order.
QList<qsizetype> mentionPlaces(const QString &label, const QString &text, const QStringList &among);
inline bool mentionPresent(const QString &label, const QString &text, const QStringList &among)
{
    return !mentionPlaces(label, text, among).isEmpty();
}

struct ContextReference
{
    bool available = false;
    std::optional<QUuid> messageId;
    std::optional<QUuid> threadId;
    std::optional<QString> author;
    std::optional<QString> excerpt;

    static auto wireFields();
    static ContextReference fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const ContextReference &a, const ContextReference &b);
};

struct ContextPrivateReply
{
    QUuid personId;
    QString personName;
    QUuid sourceMessageId;
    QUuid sourceThreadId;
    std::optional<QUuid> threadId;

    static auto wireFields();
    static ContextPrivateReply fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const ContextPrivateReply &a, const ContextPrivateReply &b);
};

struct ContextReaction
{
    QString emoji;
    qint64 count = 0;
    bool mine = false;

    static auto wireFields();
    static ContextReaction fromJson(const JsonReader &reader);
    friend bool operator==(const ContextReaction &a, const ContextReaction &b);
};

struct ContextMessage
{
    QUuid id;
    qint64 sequence = 0;
    qint64 revision = 0;
    std::optional<QUuid> actorId;
    QString actorKind;
    std::optional<QString> actorName;
    std::optional<QString> body;
    QString createdAt;
    std::optional<QString> editedAt;
    std::optional<QString> removedAt;
    std::optional<QList<ContextReaction>> reactions;
    std::optional<QList<ContextMention>> mentions;
    std::optional<ContextReference> reply;

    static auto wireFields();
    static ContextMessage fromJson(const JsonReader &reader);
    friend bool operator==(const ContextMessage &a, const ContextMessage &b);
};

struct ContextBranch
{
    QUuid id;
    qint64 audienceRevision = 0;
    std::optional<QString> label;

    static auto wireFields();
    static ContextBranch fromJson(const JsonReader &reader);
    friend bool operator==(const ContextBranch &a, const ContextBranch &b);
};

struct ContextArchiveEntry
{
    QUuid id;
    qint64 number = 0;
    QString date;

    static auto wireFields();
    static ContextArchiveEntry fromJson(const JsonReader &reader);
    friend bool operator==(const ContextArchiveEntry &a, const ContextArchiveEntry &b);
};

struct ContextArchive
{
    std::optional<QUuid> activeId;
    std::optional<QString> archivedAt;
    qint64 number = 0;
    qint64 messageSequence = 0;
    bool canManage = false;
    QList<ContextArchiveEntry> history;

    static auto wireFields();
    static ContextArchive fromJson(const JsonReader &reader);
    friend bool operator==(const ContextArchive &a, const ContextArchive &b);
};

// One discussion as the signed-in operator sees it: the answer of
// orvo_tovel_read_context.
struct ContextPage
{
    std::optional<ContextArchive> archive;
    QString subjectType;
    QUuid subjectId;
    QUuid tenantId;
    QUuid actorId;
    QString title;
    QString kind;
    std::optional<QUuid> threadId;
    std::optional<QUuid> parentId;
    QString audience;
    qint64 audienceRevision = 0;
    QString accessRevision;
    bool canPost = false;
    bool canManage = false;
    QList<ContextMessage> messages;
    bool hasEarlier = false;
    bool following = false;
    qint64 readSequence = 0;
    QList<ContextPerson> people;
    QList<ContextPerson> grants;
    QList<ContextBranch> branches;

    static auto wireFields();
    static ContextPage fromJson(const JsonReader &reader);
    // Throws JsonError when the body is not one readable page.
    static ContextPage fromBody(const QByteArray &body);
    friend bool operator==(const ContextPage &a, const ContextPage &b);
};

struct ContextInboxItem
{
    QUuid threadId;
    QString subjectType;
    QUuid subjectId;
    QString title;
    QString kind;
    QString audience;
    qint64 unread = 0;
    QString lastMessageAt;

    static auto wireFields();
    static ContextInboxItem fromJson(const JsonReader &reader);
};

struct ContextInbox
{
    std::optional<QUuid> actorId;
    std::optional<QUuid> tenantId;
    QList<ContextInboxItem> items;
    qint64 unread = 0;

    static auto wireFields();
    static ContextInbox fromJson(const JsonReader &reader);
    static ContextInbox fromBody(const QByteArray &body);
};

// orvo_tovel_context_destination's answer: where a thread leads for the
// operator (every key but the issue and the message required).
struct ContextDestinationAnswer
{
    QString subjectType;
    QUuid subjectId;
    QUuid threadId;
    QUuid actorId;
    QUuid tenantId;
    QString title;
    std::optional<QUuid> issueId;
    std::optional<QUuid> messageId;

    static auto wireFields();
    static ContextDestinationAnswer fromJson(const JsonReader &reader);
    // Throws JsonError for an answer that is not one such object.
    static ContextDestination fromBody(const QByteArray &body);
};

// The answer of an operation the store sends.
struct ContextResponse
{
    QUuid threadId;
    std::optional<QUuid> messageId;

    static auto wireFields();
    static ContextResponse fromJson(const JsonReader &reader);
    static ContextResponse fromBody(const QByteArray &body);
};

// orvo_tovel_context_operation's answer: whether a saved operation was applied.
struct ContextOperationReceipt
{
    QString state;

    static auto wireFields();
    static ContextOperationReceipt fromJson(const JsonReader &reader);
    static ContextOperationReceipt fromBody(const QByteArray &body);
};

// The answer of a read mark.
struct ContextReadReceipt
{
    QUuid threadId;

    static auto wireFields();
    static ContextReadReceipt fromJson(const JsonReader &reader);
    static ContextReadReceipt fromBody(const QByteArray &body);
};

// The answer of the inbox's mark-all-read; only that it decodes matters.
struct ContextInboxReceipt
{
    qint64 marked = 0;
    QString through;

    static auto wireFields();
    static ContextInboxReceipt fromJson(const JsonReader &reader);
};

// One saved operation: made by the console, sent again unchanged on every retry.
struct ContextPendingOperation
{
    QUuid id;
    QString action;
    ContextValue::Object payload;

    static auto wireFields();
    static ContextPendingOperation fromJson(const JsonReader &reader);
    QJsonObject toJson() const;
};

// The operator's unsent input for one discussion, as its protected copy keeps it.
struct ContextSavedInput
{
    QString text;
    QList<QUuid> mentions;
    std::optional<ContextPendingOperation> pending;
    std::optional<QUuid> editingId;
    std::optional<qint64> editingRevision;
    std::optional<QString> editText;
    std::optional<QList<ContextMention>> mentionTokens;
    std::optional<QList<ContextMention>> editTokens;
    std::optional<ContextReference> replyTo;
    std::optional<ContextPrivateReply> privateIntent;

    static auto wireFields();
    static ContextSavedInput fromJson(const JsonReader &reader);
    static ContextSavedInput fromBody(const QByteArray &body);
    QJsonObject toJson() const;
    QByteArray toBody() const;
};

} // namespace orvo
