#include "directory/views/DirectoryRecordPages.h"

#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/views/ConnectionTierControls.h"
#include "directory/views/DirectoryPlaceholders.h"
#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/InviteDetailView.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/DirectoryRelationshipHistory.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/DirectoryViewKit.h"
#include "directory/views/members/LinkedContactDetailView.h"
#include "directory/views/members/MemberDetailView.h"
#include "platform/json/UuidText.h"

#include <QPointer>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

namespace orvo {

namespace {

const LegacyContact *recordLegacy(const DirectoryState &state, const QUuid &id)
{
    for (const LegacyContact &contact : state.legacyContacts()) {
        if (contact.id == id)
            return &contact;
    }
    return nullptr;
}

QCoro::Task<void> toggleRecordVip(QPointer<DirectoryState> weak, QString memberId, bool vip)
{
    if (!weak)
        co_return;
    DirectoryScreenState &screen = DirectoryScreenState::of(*weak);
    const auto op = screen.operations().setMemberVIP;
    QCoro::Task<bool> running =
        screen.run([op, memberId, vip] { return op(memberId, vip); }, QStringLiteral("The VIP mark could not be changed."));
    co_await std::move(running);
}

std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

// What the contact book holds of a person, in the record components, until
// the member and contact pages arrive.
QWidget *bookRecord(DirectoryState &state, const DirectoryMember *member, const LegacyContact *legacy,
                    TovelImageCache *cache, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(member ? (legacy ? QStringLiteral("linkedContactDetail") : QStringLiteral("memberDetail"))
                                 : QStringLiteral("legacyContactDetail"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    setDirectoryBackground(scroll->viewport(), directory_colors::surfaceRaised());
    auto *page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    const bool readOnly = false;
    if (member && member->approvalStatus && member->approvalStatus->toLower() == QStringLiteral("pending")) {
        column->addWidget(new DirectoryAwaitingOrvoApprovalView(member->displayName, page));
        scroll->setWidget(page);
        return scroll;
    }
    PortraitSubject subject;
    subject.name = member ? member->displayName : legacy->displayName;
    subject.imageUrl = member ? member->avatarUrl : legacy->avatarUrl;
    subject.identity = member ? QStringLiteral("orvo_") + member->memberId
                              : QStringLiteral("legacy_") + uuidText(legacy->id);
    subject.role = member ? nonEmpty(member->roleTitle) : nonEmpty(legacy->roleTitle);
    subject.secondary = legacy ? nonEmpty(legacy->organization) : std::nullopt;
    subject.city = member ? nonEmpty(member->primaryCity) : nonEmpty(legacy->city);
    QList<QWidget *> badges;
    if (member)
        badges.append(new RelationshipBadge(member->relationshipStatus));
    if (legacy && !member)
        badges.append(new RelationshipBadge(QStringLiteral("legacy")));
    const std::optional<QString> current = member ? nonEmpty(member->presenceCity) : std::nullopt;
    const std::optional<QString> home = member && member->primaryCity ? member->primaryCity
                                                                      : (legacy ? legacy->city : std::nullopt);
    const bool vip = member ? member->tenantIsVip : legacy->isVip;
    DirectoryRecordHeader::ToggleVIP toggle;
    const DirectoryContactOperations &ops = DirectoryScreenState::of(state).operations();
    if (member && ops.setMemberVIP) {
        QPointer<DirectoryState> weak(&state);
        const QString memberId = member->memberId;
        toggle = [weak, memberId, vip] { return toggleRecordVip(weak, memberId, vip); };
    }
    column->addWidget(new DirectoryRecordHeader(subject, current, home, vip, toggle, badges, readOnly, cache, page));

    EditorialIdentity person;
    person.name = subject.name;
    person.memberId = member ? std::optional<QUuid>(QUuid::fromString(member->memberId)) : std::nullopt;
    person.contactId = legacy ? std::optional<QUuid>(legacy->id) : std::nullopt;
    const std::optional<QString> email = legacy ? legacy->primaryEmail : std::nullopt;
    auto *actions = new DirectoryRecordActions(email, std::nullopt, person, true, readOnly, page);
    actions->setGroupStore(&state);
    column->addWidget(actions);

    if (member) {
        if (member->relationshipStatus == QStringLiteral("confirmed"))
            column->addWidget(new RequestDirectUpgradeControl(member->pendingActiveUpgrade, false, true, {}, page));
        else if (member->relationshipStatus == QStringLiteral("direct"))
            column->addWidget(new DowngradeToConfirmedControl(false, true, {}, page));
    }

    column->addWidget(new DirectoryRecordSection(QStringLiteral("Details"),
                                                 member ? QStringLiteral("ORVO") : QStringLiteral("WORKSPACE"), page));
    if (member && member->roleTitle)
        column->addWidget(DirectoryRecordRow::text(QStringLiteral("Role"), *member->roleTitle, page));
    if (legacy) {
        if (legacy->organization)
            column->addWidget(DirectoryRecordRow::text(QStringLiteral("Organisation"), *legacy->organization, page));
        if (legacy->primaryEmail)
            column->addWidget(new DirectoryRecordRow(QStringLiteral("Email"),
                                                     new DirectoryEmailText(*legacy->primaryEmail, interFont(13)),
                                                     page));
        if (legacy->phone)
            column->addWidget(DirectoryRecordRow::text(QStringLiteral("Phone"), *legacy->phone, page));
    }
    if (home)
        column->addWidget(DirectoryRecordRow::text(QStringLiteral("Home city"), *home, page));
    if (legacy && legacy->notes && !legacy->notes->isEmpty()) {
        QWidget *notes = DirectoryRecordRow::text(QStringLiteral("Notes"), *legacy->notes);
        column->addWidget(new DirectoryRecordDisclosure(QStringLiteral("Notes"), notes, page));
    }
    const std::optional<QString> connected = member ? std::optional<QString>(member->connectedSince) : std::nullopt;
    column->addWidget(new DirectoryRelationshipHistory(
        directoryHistoryEntries({}, {}, connected, legacy ? legacy->createdAt : std::nullopt, std::nullopt), page));
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

} // namespace

QWidget *makeDirectoryRecordView(DirectoryState &state, const DirectorySelection &selection,
                                 std::function<TovelImageCache *()> images, QWidget *parent)
{
    TovelImageCache *cache = images ? images() : nullptr;
    switch (selection.kind) {
    case DirectorySelection::Kind::member:
        return new MemberDetailView(state, selection.memberId, cache, false, parent);
    case DirectorySelection::Kind::legacyContact: {
        const QUuid id = QUuid::fromString(selection.legacyContactId);
        if (id.isNull())
            return nullptr;
        if (const LegacyContact *legacy = recordLegacy(state, id))
            return bookRecord(state, nullptr, legacy, cache, parent);
        return directoryPlaceholder(QStringLiteral("legacyContactDetail"), QStringLiteral("Contact"),
                                    QStringLiteral("This contact's record opens here."), parent);
    }
    case DirectorySelection::Kind::linkedContact: {
        const QUuid id = QUuid::fromString(selection.legacyContactId);
        if (id.isNull())
            return nullptr;
        return new LinkedContactDetailView(state, selection.memberId, id, false, cache, false, parent);
    }
    case DirectorySelection::Kind::group:
        return new GroupDetailView(state, selection.groupId, std::move(images), parent);
    case DirectorySelection::Kind::invite:
        return new InviteDetailView(state, selection.inviteId, parent);
    }
    return nullptr;
}

} // namespace orvo
