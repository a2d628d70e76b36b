#include "directory/records/UnifiedContact.h"

#include "platform/json/UuidText.h"

#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace orvo {

namespace unified_contact_detail {

const QString kSeparator = QStringLiteral(" \u00B7 ");

// The parts as one text of exactly their length (one allocation: a book
// makes an id and a subtitle for each of its rows).
QString joined(std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (const QStringView part : parts)
        size += part.size();
    QString out(size, Qt::Uninitialized);
    QChar *at = out.data();
    for (const QStringView part : parts)
        at = std::copy_n(part.data(), part.size(), at);
    return out;
}

// Member subtitles keep an empty part (its separator is written); legacy ones
// drop it. Two parts at most, joined without a list: every row of a book has one.
QString joinParts(const std::optional<QString> &first, const std::optional<QString> &second, bool dropEmpty)
{
    const bool keepFirst = first && (!dropEmpty || !first->isEmpty());
    const bool keepSecond = second && (!dropEmpty || !second->isEmpty());
    if (keepFirst && keepSecond)
        return joined({*first, kSeparator, *second});
    if (keepFirst)
        return *first;
    if (keepSecond)
        return *second;
    return QString();
}

QString memberSubtitle(const DirectoryMember &member)
{
    return joinParts(member.presenceCity ? member.presenceCity : member.primaryCity, member.roleTitle, false);
}

template <typename Enum>
QString filterRawValue(Enum value)
{
    switch (value) {
    case Enum::all:
        return QStringLiteral("All");
    case Enum::orvo:
        return QStringLiteral("Orvo");
    case Enum::legacy:
        return QStringLiteral("Legacy");
    }
    return {};
}

template <typename Enum>
std::optional<Enum> filterFromRawValue(const QString &raw)
{
    for (Enum value : {Enum::all, Enum::orvo, Enum::legacy}) {
        if (filterRawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace unified_contact_detail

QString rawValue(ContactType type)
{
    switch (type) {
    case ContactType::orvo:
        return QStringLiteral("Orvo");
    case ContactType::legacy:
        return QStringLiteral("Legacy");
    case ContactType::linked:
        return QStringLiteral("Linked");
    }
    return {};
}

std::optional<ContactType> contactTypeFromRawValue(const QString &raw)
{
    for (ContactType type : {ContactType::orvo, ContactType::legacy, ContactType::linked}) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

QString rawValue(ContactFilter filter)
{
    return unified_contact_detail::filterRawValue(filter);
}

std::optional<ContactFilter> contactFilterFromRawValue(const QString &raw)
{
    return unified_contact_detail::filterFromRawValue<ContactFilter>(raw);
}

QString rawValue(GroupCandidateFilter filter)
{
    return unified_contact_detail::filterRawValue(filter);
}

std::optional<GroupCandidateFilter> groupCandidateFilterFromRawValue(const QString &raw)
{
    return unified_contact_detail::filterFromRawValue<GroupCandidateFilter>(raw);
}

size_t qHash(const DirectorySelection &selection, size_t seed)
{
    // The case's position, then its identifiers in payload order.
    switch (selection.kind) {
    case DirectorySelection::Kind::member:
        return qHashMulti(seed, 0, selection.memberId);
    case DirectorySelection::Kind::legacyContact:
        return qHashMulti(seed, 1, selection.legacyContactId);
    case DirectorySelection::Kind::linkedContact:
        return qHashMulti(seed, 2, selection.memberId, selection.legacyContactId);
    case DirectorySelection::Kind::group:
        return qHashMulti(seed, 3, selection.groupId);
    case DirectorySelection::Kind::invite:
        return qHashMulti(seed, 4, selection.inviteId);
    }
    return seed;
}

size_t qHash(const OpportunityState &state, size_t seed)
{
    return qHashMulti(seed, static_cast<int>(state.kind), state.memberId);
}

UnifiedContact UnifiedContact::fromMember(const DirectoryMember &member)
{
    return fromMember(std::make_shared<const DirectoryMember>(member));
}

UnifiedContact UnifiedContact::fromLegacy(const LegacyContact &contact)
{
    return fromLegacy(std::make_shared<const LegacyContact>(contact));
}

UnifiedContact UnifiedContact::fromLinked(const DirectoryMember &member, const LegacyContact &contact)
{
    return fromLinked(std::make_shared<const DirectoryMember>(member), std::make_shared<const LegacyContact>(contact));
}

UnifiedContact UnifiedContact::fromMember(std::shared_ptr<const DirectoryMember> member)
{
    UnifiedContact row;
    row.id = unified_contact_detail::joined({u"orvo_", member->memberId});
    row.displayName = member->displayName;
    row.subtitle = unified_contact_detail::memberSubtitle(*member);
    row.avatarUrl = member->avatarUrl;
    row.contactType = ContactType::orvo;
    row.isVip = member->tenantIsVip;
    row.relationshipStatus = member->relationshipStatus;
    row.orvoMember = SharedRecord<DirectoryMember>(std::move(member));
    return row;
}

UnifiedContact UnifiedContact::fromLegacy(std::shared_ptr<const LegacyContact> contact)
{
    UnifiedContact row;
    row.id = uuidText(contact->id, QLatin1StringView("legacy_"));
    row.displayName = contact->displayName;
    row.subtitle = unified_contact_detail::joinParts(contact->organization, contact->city, true);
    row.avatarUrl = contact->avatarUrl;
    row.contactType = ContactType::legacy;
    row.isVip = contact->isVip;
    row.legacyContact = SharedRecord<LegacyContact>(std::move(contact));
    return row;
}

UnifiedContact UnifiedContact::fromLinked(std::shared_ptr<const DirectoryMember> member,
                                          std::shared_ptr<const LegacyContact> contact)
{
    UnifiedContact row = fromMember(std::move(member));
    row.contactType = ContactType::linked;
    row.isVip = row.isVip || contact->isVip;
    row.legacyContact = SharedRecord<LegacyContact>(std::move(contact));
    return row;
}

std::optional<DirectorySelection> UnifiedContact::selection() const
{
    if (orvoMember && legacyContact)
        return DirectorySelection{DirectorySelection::Kind::linkedContact, orvoMember->memberId,
                                  uuidText(legacyContact->id), {}, {}};
    if (orvoMember)
        return DirectorySelection{DirectorySelection::Kind::member, orvoMember->memberId, {}, {}, {}};
    if (legacyContact)
        return DirectorySelection{DirectorySelection::Kind::legacyContact, {}, uuidText(legacyContact->id), {}, {}};
    return std::nullopt;
}

std::optional<QString> UnifiedContact::roleLine() const
{
    if (orvoMember)
        return orvoMember->roleTitle;
    if (legacyContact) {
        const QString line =
            unified_contact_detail::joinParts(legacyContact->roleTitle, legacyContact->organization, true);
        if (!line.isEmpty())
            return line;
    }
    return std::nullopt;
}

bool UnifiedContact::isAwaitingApproval() const
{
    return orvoMember && orvoMember->approvalStatus
        && orvoMember->approvalStatus->toLower() == QLatin1String("pending");
}

size_t qHash(const UnifiedContact &contact, size_t seed)
{
    seed = qHashMulti(seed, contact.id, contact.displayName, contact.subtitle.value_or(QString()),
                      contact.avatarUrl.value_or(QString()), static_cast<int>(contact.contactType), contact.isVip,
                      contact.relationshipStatus.value_or(QString()), contact.opportunity);
    if (contact.orvoMember)
        seed = qHash(*contact.orvoMember, seed);
    if (contact.legacyContact)
        seed = qHash(*contact.legacyContact, seed);
    return seed;
}

} // namespace orvo
