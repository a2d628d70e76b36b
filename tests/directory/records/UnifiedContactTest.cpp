/*
 * Checks the directory row built from a member record, a legacy contact or the two linked: its id,
 * subtitle, VIP mark, role line and selection. The helpers give records with fixed ids, and a test
 * sets the fields its row depends on before calling fromMember, fromLinked or fromLegacy. The last
 * test covers reading kinds and filters from text and comparing opportunity states.
 */
#include "directory/DirectoryTestSupport.h"
#include "directory/records/UnifiedContact.h"

#include <QSet>

namespace orvo::test {
namespace {

// Pass std::nullopt for a field that is absent and QString() for one that is present but empty;
// the subtitle treats the two differently.
DirectoryMember memberIn(std::optional<QString> presence, std::optional<QString> primary, std::optional<QString> role)
{
    DirectoryMember member;
    member.memberId = QStringLiteral("m-1");
    member.displayName = QStringLiteral("Ana");
    member.presenceCity = std::move(presence);
    member.primaryCity = std::move(primary);
    member.roleTitle = std::move(role);
    return member;
}

// The id is given in lower case on purpose to the checks: rows and selections must show it in
// upper case.
LegacyContact contact()
{
    LegacyContact c;
    c.id = QUuid(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    c.displayName = QStringLiteral("Bea");
    return c;
}

TEST(UnifiedContact, MemberSubtitlesKeepEmptyParts)
{
    const QString dot = QStringLiteral(" \u00B7 ");
    EXPECT_EQ(UnifiedContact::fromMember(memberIn(QStringLiteral("Paris"), QStringLiteral("Milan"), QStringLiteral("Stylist"))).subtitle,
              QStringLiteral("Paris") + dot + QStringLiteral("Stylist"));
    EXPECT_EQ(UnifiedContact::fromMember(memberIn(std::nullopt, QStringLiteral("Milan"), QStringLiteral("Stylist"))).subtitle,
              QStringLiteral("Milan") + dot + QStringLiteral("Stylist"));
    EXPECT_EQ(UnifiedContact::fromMember(memberIn(std::nullopt, std::nullopt, std::nullopt)).subtitle, QString());
    // The empty presence city still wins over Milan because it is present, so the subtitle starts
    // with the separator. Only an absent one falls back to the primary city.
    EXPECT_EQ(UnifiedContact::fromMember(memberIn(QString(), QStringLiteral("Milan"), QStringLiteral("Stylist"))).subtitle,
              dot + QStringLiteral("Stylist"));
    // A member's row is named by its member id as sent; a linked row too.
    EXPECT_EQ(UnifiedContact::fromMember(memberIn(std::nullopt, std::nullopt, std::nullopt)).id, QStringLiteral("orvo_m-1"));
    EXPECT_EQ(UnifiedContact::fromLinked(memberIn(std::nullopt, std::nullopt, std::nullopt), contact()).id,
              QStringLiteral("orvo_m-1"));
}

TEST(UnifiedContact, LegacyRowsDropEmptyPartsAndUseUpperCaseIds)
{
    LegacyContact c = contact();
    // Unlike a member's empty city, an empty organization is dropped together with its separator,
    // leaving just "Milan".
    c.organization = QString();
    c.city = QStringLiteral("Milan");
    const UnifiedContact row = UnifiedContact::fromLegacy(c);
    EXPECT_EQ(row.subtitle, QStringLiteral("Milan"));
    EXPECT_EQ(row.id, QStringLiteral("legacy_0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(UnifiedContact::fromLegacy(c).id, row.id);
    EXPECT_EQ(row.contactType, ContactType::legacy);
    EXPECT_FALSE(row.isAwaitingApproval());
    // The selection carries the bare id, without the "legacy_" prefix that the row id has.
    EXPECT_EQ(row.selection()->legacyContactId, QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
}

TEST(UnifiedContact, VipAndRoleLineByKind)
{
    DirectoryMember m = memberIn(std::nullopt, std::nullopt, std::nullopt);
    // A member's own VIP flag does not mark the row built from the member alone.
    m.isVip = true;
    EXPECT_FALSE(UnifiedContact::fromMember(m).isVip);
    LegacyContact c = contact();
    c.isVip = true;
    c.roleTitle = QStringLiteral("Agent");
    const UnifiedContact linked = UnifiedContact::fromLinked(m, c);
    EXPECT_TRUE(linked.isVip);
    EXPECT_EQ(linked.contactType, ContactType::linked);
    // The contact has a role title, but a linked row still gives no role line; the legacy row
    // below does, joined with the organization.
    EXPECT_EQ(linked.roleLine(), std::nullopt);
    EXPECT_EQ(linked.selection()->kind, DirectorySelection::Kind::linkedContact);
    c.organization = QStringLiteral("Vogue");
    EXPECT_EQ(UnifiedContact::fromLegacy(c).roleLine(), QStringLiteral("Agent \u00B7 Vogue"));
}

TEST(UnifiedContact, AwaitingApprovalInAnyCase)
{
    DirectoryMember m = memberIn(std::nullopt, std::nullopt, std::nullopt);
    // Mixed case shows that the approval status is compared without regard to case, unlike the raw
    // values of contact kinds.
    m.approvalStatus = QStringLiteral("PenDing");
    EXPECT_TRUE(UnifiedContact::fromMember(m).isAwaitingApproval());
    m.approvalStatus = QStringLiteral("approved");
    EXPECT_FALSE(UnifiedContact::fromMember(m).isAwaitingApproval());
}

TEST(UnifiedContact, KindsAndOpportunities)
{
    EXPECT_EQ(contactTypeFromRawValue(QStringLiteral("Orvo")), ContactType::orvo);
    // Raw values must match exactly, and an unknown one gives no value rather than a default kind.
    EXPECT_EQ(contactTypeFromRawValue(QStringLiteral("orvo")), std::nullopt);
    EXPECT_EQ(contactFilterFromRawValue(QStringLiteral("Legacy")), ContactFilter::legacy);
    EXPECT_EQ(rawValue(GroupCandidateFilter::all), QStringLiteral("All"));
    const QUuid a = QUuid::createUuid();
    // States are equal only when both kind and id agree: the same kind with another id differs,
    // and so does the same id under another kind.
    EXPECT_NE(OpportunityState::canLink(a), OpportunityState::canLink(QUuid::createUuid()));
    EXPECT_NE(OpportunityState::canLink(a), OpportunityState::pending(a));
    EXPECT_EQ(QSet<OpportunityState>({OpportunityState::canLink(a), OpportunityState::canLink(a)}).size(), 1);
}

} // namespace
} // namespace orvo::test
