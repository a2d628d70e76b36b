/*
 * Gives the discussion records their JSON form and their equality, both drawn from one field list
 * per record. A wireFields() tuple pairs wire keys with members, and sameFields walks that tuple
 * to compare two records. Bodies enter through the fromBody functions, which parse the bytes,
 * decode the record and let errors out to the caller. Saved input also goes back to bytes through
 * toBody, for the keychain copy ContextDraftQueue keeps. Apart from the records, mentionPlaces
 * finds where a label is mentioned in a text.
 */
#include "communications/discussion/ContextRecords.h"

#include <algorithm>

#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"
#include "platform/text/WordEdge.h"

namespace orvo {

namespace wire {
// Lets a free-form ContextValue stand as a field beside the typed ones. The specialisation has to
// come before anything that would instantiate the codec for this type.
template <>
struct Codec<ContextValue>
{
    static ContextValue read(const JsonNode &node)
    {
        // An absent key is refused before value() is asked for, so it cannot be taken for a value
        // that was sent.
        if (node.isMissing())
            node.fail(QStringLiteral("missing key"));
        return ContextValue::fromJson(node.value(), node.path());
    }
    static QJsonValue write(const ContextValue &value) { return value.toJson(); }
};
} // namespace wire

namespace {

using wire::field;

// Field-by-field equality in list order, texts by canonical equivalence.
template <typename T>
bool sameValue(const T &a, const T &b)
{
    // The branch is picked per type at compile time. Optionals are equal when both are empty or
    // both hold equal values; b is dereferenced only once both are known to hold one. Lists of
    // different lengths are unequal, and so are the same elements in another order. A nested
    // record falls to the last branch and comes back here through its own operator==.
    if constexpr (std::is_same_v<T, QString>)
        return sameContextText(a, b);
    else if constexpr (wire::IsOptional<T>::value)
        return a.has_value() == b.has_value() && (!a || sameValue(*a, *b));
    else if constexpr (wire::IsList<T>::value)
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto &x, const auto &y) { return sameValue(x, y); });
    else
        return a == b;
}

template <typename Record>
bool sameFields(const Record &a, const Record &b)
{
    // The fold stops at the first field that differs, so the order of a wireFields() tuple is also
    // the order of comparison.
    return std::apply([&](const auto &...f) { return (sameValue(a.*f.member, b.*f.member) && ...); },
                      wire::fieldsOf<Record>());
}

// Common path of the smaller answers: parse the whole body, then decode it as one object. Nothing
// is caught here.
template <typename Record>
Record recordOfBody(const QByteArray &body)
{
    return wire::decodeObject<Record>(parseJson(body));
}

} // namespace

// The return type is deduced, so this definition has to stand above the operator== that reaches it
// through sameFields. A member left out of the tuple would be neither exchanged nor compared.
auto ContextSubject::wireFields()
{
    using R = ContextSubject;
    return std::tuple{field(u"type", &R::type), field(u"id", &R::id)};
}
ORVO_WIRE_DEFINE_CODING(ContextSubject)
bool operator==(const ContextSubject &a, const ContextSubject &b) { return sameFields(a, b); }
size_t qHash(const ContextSubject &subject, size_t seed)
{
    // Equality takes canonically equivalent texts as the same, so the type is brought to one form
    // before hashing. An é sent as U+00E9 and one sent as e followed by U+0301 both hash as
    // U+00E9; without this, equal subjects could land in different buckets of a QHash or QSet.
    return qHashMulti(seed, subject.type.normalized(QString::NormalizationForm_C), subject.id);
}

auto ContextPerson::wireFields()
{
    using R = ContextPerson;
    return std::tuple{field(u"id", &R::id), field(u"name", &R::name), field(u"active", &R::active)};
}
ORVO_WIRE_DEFINE_DECODING(ContextPerson)
bool operator==(const ContextPerson &a, const ContextPerson &b) { return sameFields(a, b); }

auto ContextMention::wireFields()
{
    using R = ContextMention;
    // The key "inline" is a C++ keyword, hence the member's different name.
    return std::tuple{field(u"id", &R::id), field(u"label", &R::label), field(u"inline", &R::isInline)};
}
ORVO_WIRE_DEFINE_CODING(ContextMention)
bool operator==(const ContextMention &a, const ContextMention &b) { return sameFields(a, b); }

auto ContextReference::wireFields()
{
    using R = ContextReference;
    return std::tuple{field(u"available", &R::available), field(u"message_id", &R::messageId),
                      field(u"thread_id", &R::threadId), field(u"author", &R::author),
                      field(u"excerpt", &R::excerpt)};
}
ORVO_WIRE_DEFINE_CODING(ContextReference)
bool operator==(const ContextReference &a, const ContextReference &b) { return sameFields(a, b); }

auto ContextPrivateReply::wireFields()
{
    using R = ContextPrivateReply;
    // These keys are also the stored form of a private intent inside saved input, so renaming one
    // affects copies already in the keychain. The two source ids must survive storage:
    // resumePrivateReply asks the server again with them, and accepts the answer only for the same
    // person_id.
    return std::tuple{field(u"person_id", &R::personId), field(u"person_name", &R::personName),
                      field(u"source_message_id", &R::sourceMessageId),
                      field(u"source_thread_id", &R::sourceThreadId), field(u"thread_id", &R::threadId)};
}
ORVO_WIRE_DEFINE_CODING(ContextPrivateReply)
bool operator==(const ContextPrivateReply &a, const ContextPrivateReply &b) { return sameFields(a, b); }

auto ContextReaction::wireFields()
{
    using R = ContextReaction;
    return std::tuple{field(u"emoji", &R::emoji), field(u"count", &R::count), field(u"mine", &R::mine)};
}
ORVO_WIRE_DEFINE_DECODING(ContextReaction)
bool operator==(const ContextReaction &a, const ContextReaction &b) { return sameFields(a, b); }

auto ContextMessage::wireFields()
{
    using R = ContextMessage;
    // With id, sequence and revision in front, a message whose revision moved is found different
    // before its body, reactions and mentions are compared.
    return std::tuple{field(u"id", &R::id),
                      field(u"sequence", &R::sequence),
                      field(u"revision", &R::revision),
                      field(u"actor_id", &R::actorId),
                      field(u"actor_kind", &R::actorKind),
                      field(u"actor_name", &R::actorName),
                      field(u"body", &R::body),
                      field(u"created_at", &R::createdAt),
                      field(u"edited_at", &R::editedAt),
                      field(u"removed_at", &R::removedAt),
                      field(u"reactions", &R::reactions),
                      field(u"mentions", &R::mentions),
                      field(u"reply", &R::reply)};
}
ORVO_WIRE_DEFINE_DECODING(ContextMessage)
bool operator==(const ContextMessage &a, const ContextMessage &b) { return sameFields(a, b); }

auto ContextBranch::wireFields()
{
    using R = ContextBranch;
    return std::tuple{field(u"id", &R::id), field(u"audience_revision", &R::audienceRevision),
                      field(u"label", &R::label)};
}
ORVO_WIRE_DEFINE_DECODING(ContextBranch)
bool operator==(const ContextBranch &a, const ContextBranch &b) { return sameFields(a, b); }

auto ContextArchiveEntry::wireFields()
{
    using R = ContextArchiveEntry;
    return std::tuple{field(u"id", &R::id), field(u"number", &R::number), field(u"date", &R::date)};
}
ORVO_WIRE_DEFINE_DECODING(ContextArchiveEntry)
bool operator==(const ContextArchiveEntry &a, const ContextArchiveEntry &b) { return sameFields(a, b); }

auto ContextArchive::wireFields()
{
    using R = ContextArchive;
    return std::tuple{field(u"active_id", &R::activeId),     field(u"archived_at", &R::archivedAt),
                      field(u"number", &R::number),          field(u"message_sequence", &R::messageSequence),
                      field(u"can_manage", &R::canManage),   field(u"history", &R::history)};
}
ORVO_WIRE_DEFINE_DECODING(ContextArchive)
bool operator==(const ContextArchive &a, const ContextArchive &b) { return sameFields(a, b); }

auto ContextPage::wireFields()
{
    using R = ContextPage;
    // Equality covers the whole list: two pages with the same messages still differ when only
    // read_sequence or following changed.
    return std::tuple{field(u"archive", &R::archive),
                      field(u"subject_type", &R::subjectType),
                      field(u"subject_id", &R::subjectId),
                      field(u"tenant_id", &R::tenantId),
                      field(u"actor_id", &R::actorId),
                      field(u"title", &R::title),
                      field(u"kind", &R::kind),
                      field(u"thread_id", &R::threadId),
                      field(u"parent_id", &R::parentId),
                      field(u"audience", &R::audience),
                      field(u"audience_revision", &R::audienceRevision),
                      field(u"access_revision", &R::accessRevision),
                      field(u"can_post", &R::canPost),
                      field(u"can_manage", &R::canManage),
                      field(u"messages", &R::messages),
                      field(u"has_earlier", &R::hasEarlier),
                      field(u"following", &R::following),
                      field(u"read_sequence", &R::readSequence),
                      field(u"people", &R::people),
                      field(u"grants", &R::grants),
                      field(u"branches", &R::branches)};
}
ORVO_WIRE_DEFINE_DECODING(ContextPage)
ContextPage ContextPage::fromBody(const QByteArray &body)
{
    // A page may hold a thousand messages: the fast reader, by the same rules.
    const FastJsonDocument document(QByteArrayView{body});
    // The byte view owns nothing, so body must stay alive until the decode returns. The document
    // is a named local for the same reason: it outlasts the reader taken from its root.
    return wire::decode<ContextPage>(document.root().toReader());
}
bool operator==(const ContextPage &a, const ContextPage &b) { return sameFields(a, b); }

auto ContextInboxItem::wireFields()
{
    using R = ContextInboxItem;
    return std::tuple{field(u"thread_id", &R::threadId), field(u"subject_type", &R::subjectType),
                      field(u"subject_id", &R::subjectId), field(u"title", &R::title),
                      field(u"kind", &R::kind),           field(u"audience", &R::audience),
                      field(u"unread", &R::unread),       field(u"last_message_at", &R::lastMessageAt)};
}
ORVO_WIRE_DEFINE_DECODING(ContextInboxItem)

auto ContextInbox::wireFields()
{
    using R = ContextInbox;
    return std::tuple{field(u"actor_id", &R::actorId), field(u"tenant_id", &R::tenantId),
                      field(u"items", &R::items), field(u"unread", &R::unread)};
}
ORVO_WIRE_DEFINE_DECODING(ContextInbox)
ContextInbox ContextInbox::fromBody(const QByteArray &body) { return recordOfBody<ContextInbox>(body); }

auto ContextDestinationAnswer::wireFields()
{
    using R = ContextDestinationAnswer;
    return std::tuple{field(u"subject_type", &R::subjectType), field(u"subject_id", &R::subjectId),
                      field(u"thread_id", &R::threadId),       field(u"actor_id", &R::actorId),
                      field(u"tenant_id", &R::tenantId),       field(u"title", &R::title),
                      field(u"issue_id", &R::issueId),         field(u"message_id", &R::messageId)};
}
ORVO_WIRE_DEFINE_DECODING(ContextDestinationAnswer)
ContextDestination ContextDestinationAnswer::fromBody(const QByteArray &body)
{
    const auto answer = recordOfBody<ContextDestinationAnswer>(body);
    // The values are given by position and must keep the order in which ContextDestination takes
    // them. The issue id turns from an id into text here, and an absent one stays absent; the
    // explicit optional gives both branches of the conditional a common type.
    return ContextDestination{answer.subjectType,
                              answer.subjectId,
                              answer.threadId,
                              answer.actorId,
                              answer.tenantId,
                              answer.title,
                              answer.issueId ? std::optional<QString>(uuidText(*answer.issueId)) : std::nullopt,
                              answer.messageId};
}

auto ContextResponse::wireFields()
{
    using R = ContextResponse;
    return std::tuple{field(u"thread_id", &R::threadId), field(u"message_id", &R::messageId)};
}
ORVO_WIRE_DEFINE_DECODING(ContextResponse)
ContextResponse ContextResponse::fromBody(const QByteArray &body) { return recordOfBody<ContextResponse>(body); }

auto ContextOperationReceipt::wireFields()
{
    using R = ContextOperationReceipt;
    return std::tuple{field(u"state", &R::state)};
}
ORVO_WIRE_DEFINE_DECODING(ContextOperationReceipt)
ContextOperationReceipt ContextOperationReceipt::fromBody(const QByteArray &body)
{
    return recordOfBody<ContextOperationReceipt>(body);
}

auto ContextReadReceipt::wireFields()
{
    using R = ContextReadReceipt;
    return std::tuple{field(u"thread_id", &R::threadId)};
}
ORVO_WIRE_DEFINE_DECODING(ContextReadReceipt)
ContextReadReceipt ContextReadReceipt::fromBody(const QByteArray &body)
{
    return recordOfBody<ContextReadReceipt>(body);
}

auto ContextInboxReceipt::wireFields()
{
    using R = ContextInboxReceipt;
    return std::tuple{field(u"marked", &R::marked), field(u"through", &R::through)};
}
ORVO_WIRE_DEFINE_DECODING(ContextInboxReceipt)

auto ContextPendingOperation::wireFields()
{
    using R = ContextPendingOperation;
    return std::tuple{field(u"id", &R::id), field(u"action", &R::action), field(u"payload", &R::payload)};
}
ORVO_WIRE_DEFINE_CODING(ContextPendingOperation)

auto ContextSavedInput::wireFields()
{
    using R = ContextSavedInput;
    // This list decides what of the composer survives a reopening. resumePrivateReply relies on
    // two of its entries: private_intent says which continuation to take up, and a pending
    // "private_reply" action opens it from the saved copy without preparing it on the server
    // again.
    return std::tuple{field(u"text", &R::text),
                      field(u"mentions", &R::mentions),
                      field(u"pending", &R::pending),
                      field(u"editing_id", &R::editingId),
                      field(u"editing_revision", &R::editingRevision),
                      field(u"edit_text", &R::editText),
                      field(u"mention_tokens", &R::mentionTokens),
                      field(u"edit_tokens", &R::editTokens),
                      field(u"reply_to", &R::replyTo),
                      field(u"private_intent", &R::privateIntent)};
}
ORVO_WIRE_DEFINE_CODING(ContextSavedInput)
ContextSavedInput ContextSavedInput::fromBody(const QByteArray &body)
{
    // Every saved copy is one object; anything else is no input of ours.
    const QJsonValue value = parseJson(body);
    // A body such as [] is valid JSON and gets past the parser, but is refused here. The
    // exception's type matters: resumePrivateReply treats a JsonError as unreadable bytes the
    // operator may discard, and other exceptions as a keychain that did not answer.
    if (!value.isObject())
        throw JsonError(QString(), QStringLiteral("saved input is not an object"));
    // Decodes the value already parsed for the check above, where recordOfBody would parse the
    // bytes a second time.
    return wire::decodeObject<ContextSavedInput>(value);
}
QByteArray ContextSavedInput::toBody() const
{
    // ContextDraftQueue takes these bytes when a write is scheduled, so the delayed write stores
    // the input as it stood then.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

// Returns the offsets of the @ signs that mention the label, in ascending order and in UTF-16
// units. The labels in among settle overlaps: with label "Ann", among "Ann" and "Ann Lee", and
// text "@Ann Lee, @Ann", offset 0 belongs to the longer label and the result is just 10.
QList<qsizetype> mentionPlaces(const QString &label, const QString &text, const QStringList &among)
{
    QList<qsizetype> places;
    // An empty label would leave a bare @ as the needle and match every one in the text.
    if (label.isEmpty())
        return places;
    const QString needle = QLatin1Char('@') + label;
    // The match is exact, including case. Resuming one unit past the last hit moves the search
    // forward each time, so it ends.
    for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
        // Keeps "Ann" from being found in "@Anna", where the needle ends inside a word.
        if (!wordEndsAt(text, at + needle.size()))
            continue;
        // The size test comes first so that the label itself, which may be in among, does not rule
        // out its own mention. Comparison starts after the @, as labels are held without it, and
        // the view spares a copy of the remaining text per candidate.
        const bool longerHere = std::any_of(among.cbegin(), among.cend(), [&](const QString &other) {
            return other.size() > label.size() && QStringView(text).mid(at + 1).startsWith(other);
        });
        if (!longerHere)
            places.append(at);
    }
    return places;
}

} // namespace orvo
