#include "relationships/RelationshipRecords.h"

#include "editorial/EditorialReader.h"
#include "platform/json/FastJsonReader.h"
#include "editorial/EditorialWire.h"
#include "platform/json/JsonParse.h"
#include "platform/json/WireRecord.h"

#include <QJsonArray>

#include <algorithm>
#include <cstring>

namespace orvo {

using wire::field;

auto TovelRelationshipAccess::wireFields()
{
    using R = TovelRelationshipAccess;
    return std::tuple{field(u"tenantId", &R::tenantId),
                      field(u"actorId", &R::actorId),
                      field(u"actorName", &R::actorName),
                      field(u"canRead", &R::canRead),
                      field(u"directoryCanWrite", &R::directoryCanWrite),
                      field(u"editorialCanRead", &R::editorialCanRead),
                      field(u"editorialCanWrite", &R::editorialCanWrite)};
}

auto TovelBrand::wireFields()
{
    using R = TovelBrand;
    return std::tuple{field(u"annualPartner", &R::annualPartner), field(u"id", &R::id),
                      field(u"name", &R::name),                   field(u"website", &R::website),
                      field(u"instagram", &R::instagram),         field(u"revision", &R::revision),
                      field(u"archived", &R::archived)};
}

auto TovelBrandAssociation::wireFields()
{
    using R = TovelBrandAssociation;
    return std::tuple{field(u"id", &R::id),
                      field(u"brandId", &R::brandId),
                      field(u"contactId", &R::contactId),
                      field(u"memberId", &R::memberId),
                      field(u"kind", &R::kind),
                      field(u"association", &R::association),
                      field(u"roleTitle", &R::roleTitle),
                      field(u"scope", &R::scope),
                      field(u"provenance", &R::provenance),
                      field(u"revision", &R::revision),
                      field(u"ended", &R::ended),
                      field(u"identity", &R::identity)};
}

auto TovelContinuingRelationship::wireFields()
{
    using R = TovelContinuingRelationship;
    return std::tuple{field(u"id", &R::id),
                      field(u"kind", &R::kind),
                      field(u"brandId", &R::brandId),
                      field(u"referenceId", &R::referenceId),
                      field(u"archived", &R::archived),
                      field(u"classification", &R::classification),
                      field(u"revision", &R::revision),
                      field(u"identity", &R::identity)};
}

auto TovelRepresentative::wireFields()
{
    using R = TovelRepresentative;
    return std::tuple{field(u"id", &R::id),
                      field(u"relationshipId", &R::relationshipId),
                      field(u"agencyId", &R::agencyId),
                      field(u"capacity", &R::capacity),
                      field(u"scope", &R::scope),
                      field(u"provenance", &R::provenance),
                      field(u"revision", &R::revision),
                      field(u"ended", &R::ended),
                      field(u"identity", &R::identity)};
}

auto TovelOpportunity::wireFields()
{
    using R = TovelOpportunity;
    return std::tuple{field(u"nextStepCompleted", &R::nextStepCompleted),
                      field(u"targetSlot", &R::targetSlot),
                      field(u"brandTieIn", &R::brandTieIn),
                      field(u"id", &R::id),
                      field(u"relationshipId", &R::relationshipId),
                      field(u"title", &R::title),
                      field(u"summary", &R::summary),
                      field(u"stage", &R::stage),
                      field(u"ownerId", &R::ownerId),
                      field(u"nextAction", &R::nextAction),
                      field(u"actionOwnerId", &R::actionOwnerId),
                      field(u"dueDate", &R::dueDate),
                      field(u"outcome", &R::outcome),
                      field(u"contactAssociationId", &R::contactAssociationId),
                      field(u"representativeId", &R::representativeId),
                      field(u"revision", &R::revision),
                      field(u"archived", &R::archived),
                      field(u"issueIds", &R::issueIds),
                      field(u"storyIds", &R::storyIds)};
}

auto TovelRelationshipEvent::wireFields()
{
    using R = TovelRelationshipEvent;
    return std::tuple{field(u"id", &R::id),
                      field(u"relationshipId", &R::relationshipId),
                      field(u"opportunityId", &R::opportunityId),
                      field(u"brandId", &R::brandId),
                      field(u"eventType", &R::eventType),
                      field(u"title", &R::title),
                      field(u"detail", &R::detail),
                      field(u"actorName", &R::actorName),
                      field(u"statementSource", &R::statementSource),
                      field(u"statementIdentity", &R::statementIdentity),
                      field(u"supersedes", &R::supersedes),
                      field(u"contextIssues", &R::contextIssues),
                      field(u"contextStories", &R::contextStories),
                      field(u"changes", &R::changes),
                      field(u"createdAt", &R::createdAt),
                      field(u"actorId", &R::actorId),
                      field(u"noteRevision", &R::noteRevision)};
}

auto TovelAgencyContact::wireFields()
{
    using R = TovelAgencyContact;
    return std::tuple{field(u"id", &R::id), field(u"agencyId", &R::agencyId), field(u"capacity", &R::capacity),
                      field(u"identity", &R::identity)};
}

auto TovelAgencyTalent::wireFields()
{
    using R = TovelAgencyTalent;
    return std::tuple{field(u"id", &R::id),
                      field(u"agencyId", &R::agencyId),
                      field(u"referenceId", &R::referenceId),
                      field(u"capacity", &R::capacity),
                      field(u"identity", &R::identity),
                      field(u"agent", &R::agent),
                      field(u"associationId", &R::associationId),
                      field(u"revision", &R::revision)};
}

auto TovelRelationshipWorkspace::wireFields()
{
    using R = TovelRelationshipWorkspace;
    return std::tuple{field(u"agencyTalent", &R::agencyTalent),
                      field(u"generalUpdates", &R::generalUpdates),
                      field(u"contactLinkCreation", &R::contactLinkCreation),
                      field(u"leadControlsVersion", &R::leadControlsVersion),
                      field(u"issues", &R::issues),
                      field(u"agencies", &R::agencies),
                      field(u"agencyAssociations", &R::agencyAssociations),
                      field(u"agencyContacts", &R::agencyContacts),
                      field(u"access", &R::access),
                      field(u"brands", &R::brands),
                      field(u"associations", &R::associations),
                      field(u"relationships", &R::relationships),
                      field(u"representatives", &R::representatives),
                      field(u"opportunities", &R::opportunities),
                      field(u"events", &R::events)};
}

auto TovelRelationshipReceipt::wireFields()
{
    using R = TovelRelationshipReceipt;
    return std::tuple{field(u"contactId", &R::contactId),
                      field(u"operationId", &R::operationId),
                      field(u"entityId", &R::entityId),
                      field(u"relationshipId", &R::relationshipId),
                      field(u"opportunityId", &R::opportunityId),
                      field(u"brandId", &R::brandId),
                      field(u"storyId", &R::storyId),
                      field(u"eventId", &R::eventId)};
}

auto TovelRelationshipOperation::wireFields()
{
    using R = TovelRelationshipOperation;
    return std::tuple{field(u"state", &R::state), field(u"response", &R::response)};
}

ORVO_WIRE_DEFINE_CODING(TovelRelationshipAccess)
ORVO_WIRE_DEFINE_CODING(TovelBrand)
ORVO_WIRE_DEFINE_CODING(TovelBrandAssociation)
ORVO_WIRE_DEFINE_CODING(TovelContinuingRelationship)
ORVO_WIRE_DEFINE_CODING(TovelRepresentative)
ORVO_WIRE_DEFINE_CODING(TovelOpportunity)
ORVO_WIRE_DEFINE_CODING(TovelRelationshipEvent)
ORVO_WIRE_DEFINE_CODING(TovelAgencyContact)
ORVO_WIRE_DEFINE_CODING(TovelAgencyTalent)
ORVO_WIRE_DEFINE_CODING(TovelRelationshipWorkspace)
ORVO_WIRE_DEFINE_DECODING(TovelRelationshipReceipt)
ORVO_WIRE_DEFINE_DECODING(TovelRelationshipOperation)

namespace {

// The converted answer, written in place: the text between keys is copied
// in whole runs, and a converted key is never longer than the key (but for
// the rare one outside ASCII, which grows the buffer). Room for the fast
// parser's padding stays after the end: it then reads the text where it lies.
class RelationshipCamelOut
{
public:
    explicit RelationshipCamelOut(qsizetype size) : m_bytes(size + kRoom, Qt::Uninitialized) {}

    char *room(qsizetype n)
    {
        if (m_used + n + kRoom > m_bytes.size())
            m_bytes.resize(std::max(m_bytes.size() * 2, m_used + n + kRoom));
        return m_bytes.data() + m_used;
    }
    void advanceTo(const char *end) { m_used = end - m_bytes.constData(); }
    void append(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        std::memcpy(room(bytes.size()), bytes.data(), static_cast<size_t>(bytes.size()));
        m_used += bytes.size();
    }
    qsizetype size() const { return m_used; }
    QByteArrayView since(qsizetype from) const { return QByteArrayView(m_bytes.constData() + from, m_used - from); }
    QByteArray take()
    {
        m_bytes.resize(m_used); // the capacity, and so the padding, stays
        return std::move(m_bytes);
    }

private:
    static constexpr qsizetype kRoom = FastJsonDocument::kInPlacePadding;
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

// The editorial key rule on one key's bytes (ASCII; anything else goes
// through the text form of the rule).
void relationshipCamelKey(QByteArrayView key, RelationshipCamelOut &out)
{
    for (const char c : key) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') {
            out.append(editorialCamelKey(QString::fromUtf8(key)).toUtf8());
            return;
        }
    }
    qsizetype first = 0;
    while (first < key.size() && key[first] == '_')
        ++first;
    qsizetype last = key.size() - 1;
    while (last >= first && key[last] == '_')
        --last;
    if (first > last) {
        out.append(key);
        return;
    }
    const QByteArrayView core = key.sliced(first, last - first + 1);
    int words = 0;
    for (qsizetype i = 0; i < core.size(); ++i)
        if (core[i] != '_' && (i == 0 || core[i - 1] == '_'))
            ++words;
    if (words < 2) {
        out.append(key);
        return;
    }
    char *write = out.room(key.size());
    for (qsizetype i = 0; i < first; ++i)
        *write++ = '_';
    bool wordStart = true;
    bool firstWord = true;
    for (const char c : core) {
        if (c == '_') {
            if (!wordStart)
                firstWord = false;
            wordStart = true;
            continue;
        }
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (wordStart && !firstWord && lower >= 'a' && lower <= 'z')
            *write++ = char(lower - 'a' + 'A');
        else
            *write++ = lower;
        wordStart = false;
    }
    for (qsizetype i = last + 1; i < key.size(); ++i)
        *write++ = '_';
    out.advanceTo(write);
}

// The end of the string that starts at `at` (its opening quote): the index
// after its closing quote.
qsizetype relationshipStringEnd(QByteArrayView text, qsizetype at)
{
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const char *from = begin + at + 1;
    while (from < end) {
        const auto *quote = static_cast<const char *>(std::memchr(from, '"', static_cast<size_t>(end - from)));
        if (!quote)
            return text.size();
        // An escaped quote is preceded by an odd number of backslashes.
        const char *slash = quote;
        while (slash > begin + at + 1 && slash[-1] == '\\')
            --slash;
        if ((quote - slash) % 2 == 0)
            return quote - begin + 1;
        from = quote + 1;
    }
    return text.size();
}// The end of the value that starts at `at`: a whole object or array (its
// strings skipped), or a scalar, which ends where the next token starts.
qsizetype relationshipValueEnd(QByteArrayView text, qsizetype at)
{
    if (at >= text.size())
        return at;
    if (text[at] == '"')
        return relationshipStringEnd(text, at);
    if (text[at] != '{' && text[at] != '[')
        return at;
    int depth = 0;
    qsizetype i = at;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = relationshipStringEnd(text, i);
            continue;
        }
        if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            return i + 1;
        ++i;
    }
    return i;
}

bool relationshipJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The answer with every object key in the field names' form, at every level
// but inside a history entry's changes, which stay exactly as sent. One pass
// over the text, so a large workspace costs no second tree; only keys with an
// underscore change. Malformed text comes out malformed and fails in the
// parser.
QByteArray relationshipCamelText(QByteArrayView text)
{
    RelationshipCamelOut out(text.size());
    qsizetype copied = 0; // the text before this is in `out`
    qsizetype i = 0;
    const char *const bytes = text.data();
    while (i < text.size()) {
        const auto *next = static_cast<const char *>(std::memchr(bytes + i, '"', static_cast<size_t>(text.size() - i)));
        if (!next)
            break;
        const qsizetype quote = next - bytes;
        const qsizetype end = relationshipStringEnd(text, quote);
        qsizetype after = end;
        while (after < text.size() && relationshipJsonSpace(text[after]))
            ++after;
        if (after >= text.size() || text[after] != ':') {
            i = end;
            continue;
        }
        // A key: its string closed, so `end` is just past its closing quote.
        const QByteArrayView key = text.sliced(quote + 1, end - quote - 2);
        bool changes = key == QByteArrayView("changes");
        if (key.contains('_')) {
            out.append(text.sliced(copied, quote + 1 - copied));
            const qsizetype keyStart = out.size();
            relationshipCamelKey(key, out);
            changes = out.since(keyStart) == QByteArrayView("changes");
            copied = end - 1;
        }
        i = after + 1;
        if (changes) {
            while (i < text.size() && relationshipJsonSpace(text[i]))
                ++i;
            i = relationshipValueEnd(text, i);
        }
    }
    out.append(text.sliced(copied));
    return out.take();
}

template <typename Record>
Record readRelationshipAnswer(QByteArrayView body)
{
    return Record::fromJson(JsonReader::fromValue(parseJson(relationshipCamelText(body))));
}

} // namespace

// The workspace is the one large answer (thousands of leads and history
// entries): read through the fast path, to the same records.
TovelRelationshipWorkspace TovelRelationshipWorkspace::readAnswer(QByteArrayView body)
{
    const FastJsonDocument document(relationshipCamelText(body));
    return wire::decode<TovelRelationshipWorkspace>(document.root().toReader());
}

TovelRelationshipWorkspace TovelRelationshipWorkspace::fromSavedCopy(const QJsonObject &object)
{
    return fromJson(JsonReader(object));
}

TovelRelationshipReceipt TovelRelationshipReceipt::readAnswer(QByteArrayView body)
{
    return readRelationshipAnswer<TovelRelationshipReceipt>(body);
}

TovelRelationshipOperation TovelRelationshipOperation::readAnswer(QByteArrayView body)
{
    return readRelationshipAnswer<TovelRelationshipOperation>(body);
}

TovelRelationshipWorkspace TovelRelationshipWorkspace::directoryCopy() const
{
    TovelRelationshipWorkspace copy;
    copy.access = access;
    copy.agencies = TovelBrand::directoryCopies(agencies);
    copy.brands = TovelBrand::directoryCopies(brands);
    copy.agencyAssociations = TovelBrandAssociation::directoryCopies(agencyAssociations);
    copy.associations = TovelBrandAssociation::directoryCopies(associations);
    return copy;
}

std::optional<TovelOrganisationKind> TovelOrganisationKind::fromText(const QString &text)
{
    if (text == QLatin1String("brand"))
        return brand();
    if (text == QLatin1String("creative_agency"))
        return agency();
    return std::nullopt;
}

QString TovelOrganisationKind::text() const
{
    return m_value == Value::agency ? QStringLiteral("creative_agency") : QStringLiteral("brand");
}

size_t qHash(TovelOrganisationKind kind, size_t seed) noexcept
{
    return ::qHash(static_cast<int>(kind.value()), seed);
}

bool TovelDirectoryTarget::matches(const EditorialIdentity &identity) const
{
    if (identity.state != QLatin1String("available") || identity.inDirectory != true)
        return false;
    if (contactId)
        return identity.contactId == contactId;
    // A target without any id names nobody.
    return memberId && identity.memberId == memberId;
}

std::optional<EditorialIdentity>
TovelDirectoryTarget::identity(const std::optional<TovelRelationshipWorkspace> &workspace) const
{
    if (!workspace)
        return std::nullopt;
    for (const auto &link : workspace->associations)
        if (matches(link.identity))
            return link.identity;
    for (const auto &link : workspace->agencyAssociations)
        if (matches(link.identity))
            return link.identity;
    for (const auto &contact : workspace->agencyContacts)
        if (matches(contact.identity))
            return contact.identity;
    for (const auto &representative : workspace->representatives)
        if (matches(representative.identity))
            return representative.identity;
    for (const auto &relationship : workspace->relationships)
        if (relationship.identity && matches(*relationship.identity))
            return relationship.identity;
    if (workspace->agencyTalent)
        for (const auto &talent : *workspace->agencyTalent)
            if (matches(talent.identity))
                return talent.identity;
    return std::nullopt;
}

} // namespace orvo
