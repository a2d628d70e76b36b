/*
 * Builds the scrollable page for one member's record as a single column of blocks filled from a
 * MemberDetail. The relationship status decides which blocks appear: "direct" opens the contact
 * details, diet, seating and shared history, while it and "confirmed" both get the tenant record
 * and relationships blocks. Widgets the view needs later are kept in m_header, m_profile and
 * m_createRecord, which rebuild() has set to null beforehand. The finished scroll area goes back
 * to rebuild() as the new body.
 */
#include "directory/views/members/MemberDetailView.h"

#include "directory/views/members/MemberDetailViewParts.h"

#include "design/kit/WriteControl.h"
#include "directory/views/DirectoryTenantRelationships.h"
#include "design/badges/RelationshipBadge.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/layout/FlowLayout.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/DirectoryRelationshipHistory.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/members/PersonRecordFormat.h"
#include "platform/json/UuidText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

// Needs a live m_state, because the relationships and history blocks dereference it without a
// test. That holds since rebuild() calls this only for Content::record, which sync() picks only
// after testing m_state.
QWidget *MemberDetailView::buildRecord(const MemberDetail &detail)
{
    // A missing status turns into an empty string, which matches neither name below, so such a
    // member gets no contact details, no relationships block and no VIP toggle.
    const QString status = detail.relationshipStatus.value_or(QString());
    const bool direct = status == QStringLiteral("direct");
    // The wider of the two flags: "direct" sets both, "confirmed" sets connected but not direct,
    // and any other text sets neither.
    const bool connected = direct || status == QStringLiteral("confirmed");
    const MemberPresenceLines presence = detail.presenceLines();

    const member_page::RecordPage record = member_page::recordPage(this, QStringLiteral("memberRecord"));
    QScrollArea *scroll = record.scroll;
    QWidget *page = record.page;
    QVBoxLayout *column = record.column;

    // 1. Header.
    PortraitSubject subject;
    subject.imageUrl = detail.avatarUrl;
    subject.name = detail.displayName;
    subject.identity = QStringLiteral("orvo_") + detail.memberId;
    subject.secondary = detail.artistName;
    subject.role = detail.roleTitle;
    // A current stay wins over the home city: with currentlyIn in Paris and a primary city of
    // Rome, the subject says Paris. The header also gets the two cities as separate arguments.
    subject.city = presence.currentlyIn ? std::optional<QString>(presence.currentlyIn->city) : detail.primaryCity;
    QList<QWidget *> badges;
    if (detail.relationshipStatus) {
        auto *badge = new RelationshipBadge(*detail.relationshipStatus);
        badge->setText(badge->text().toUpper());
        badges.append(badge);
    }
    // Kept in a member so that sync() can change the VIP mark in place. vipToggle() hands over an
    // empty toggle when the member isn't connected.
    m_header = new DirectoryRecordHeader(
        subject, presence.currentlyIn ? std::optional<QString>(presence.currentlyIn->city) : std::nullopt,
        detail.primaryCity, detail.tenantIsVip, vipToggle(detail), badges, m_readOnly, m_images, page);
    m_header->setWriteRefusal(writeRefusal());
    column->addWidget(m_header);

    // 2. Record actions, 3. divider.
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.kind = QStringLiteral("member");
    // fromString gives a null QUuid for text that is no UUID; the person then goes on with
    // memberId unset instead of carrying a null id.
    const QUuid asUuid = QUuid::fromString(m_memberId);
    if (!asUuid.isNull())
        person.memberId = asUuid;
    person.name = detail.displayName;
    person.instagram = detail.instagramHandle;
    person.city = detail.primaryCity;
    person.role = detail.roleTitle;
    person.inDirectory = true;
    // For a confirmed connection the actions get no email even when the detail holds one; the
    // Instagram handle goes along whatever the status.
    auto *actions = new DirectoryRecordActions(direct ? detail.preferredEmail : std::nullopt, detail.instagramHandle,
                                               person, connected, m_readOnly, page);
    actions->setGroupStore(m_state);
    column->addWidget(actions);
    column->addWidget(themedDivider(page));

    // 4. Contact and social.
    const bool social = hasSocialLinks(detail);
    // A direct connection gets this block even without social links, since it can also say that
    // nothing was shared. Others get it only when there are links to list.
    if (direct || social) {
        QVBoxLayout *block = nullptr;
        QWidget *box = member_page::stack(page, 8, &block);
        box->setObjectName(QStringLiteral("contactAndSocial"));
        auto *section = new DirectoryRecordSection(QStringLiteral("CONTACT & SOCIAL"), QStringLiteral("LIVE · ORVO"), box);
        block->addWidget(section);
        block->addSpacing(8);
        if (direct) {
            if (member_page::textPresent(detail.preferredEmail))
                block->addWidget(new DirectoryRecordRow(
                    QStringLiteral("Email"), new DirectoryEmailText(*detail.preferredEmail, interFont(13)), box));
            if (detail.preferredAddress && detail.preferredAddress->hasDisplayText())
                block->addWidget(DirectoryRecordRow::text(QStringLiteral("Primary address"),
                                                          detail.preferredAddress->displayText(), box));
            if (!detail.hasSharedContact())
                block->addWidget(themedLabel(QStringLiteral("No contact information shared"),
                                             withTracking(monoFont(11), 0.2), kc::textMuted(), box,
                                             QStringLiteral("noContactShared")));
        }
        // Social rows don't depend on the relationship: a member with no status at all still shows
        // them.
        if (social) {
            for (const SocialRowValue &row : memberSocialRows(detail, TikTokHandleText::withAtSign))
                block->addWidget(new DirectorySocialRow(row.label, row.handle, row.destination, box));
        }
        column->addWidget(box);
    }

    // 5. Profile and location.
    {
        QVBoxLayout *block = nullptr;
        QWidget *box = member_page::stack(nullptr, 8, &block);
        // The disclosure's caption is the block's heading: the section line
        // under it says only where the facts come from.
        auto *source = new DirectoryRecordSection(QString(), QStringLiteral("LIVE · ORVO"), box);
        source->titleLabel()->hide();
        block->addWidget(source);
        if (detail.artistName)
            block->addWidget(DirectoryRecordRow::text(QStringLiteral("Artist name"), *detail.artistName, box));
        if (detail.pronouns)
            block->addWidget(DirectoryRecordRow::text(QStringLiteral("Pronouns"), *detail.pronouns, box));
        if (detail.primaryCity)
            block->addWidget(DirectoryRecordRow::text(QStringLiteral("Primary city"), *detail.primaryCity, box));
        if (presence.currentlyIn) {
            block->addWidget(member_page::presenceRow(QStringLiteral("Currently in"), *presence.currentlyIn, box));
            if (presence.currentlyIn->endsAt)
                block->addWidget(DirectoryRecordRow::text(QStringLiteral("Until"),
                                                          presenceDateText(*presence.currentlyIn->endsAt), box));
        }
        // The array points at the optionals inside presence, a local that outlives the loop. Hence
        // the two dereferences below, first the pointer and then the optional.
        const std::pair<QString, const std::optional<MemberPresenceLines::Line> *> stays[] = {
            {QStringLiteral("Planned stay"), &presence.plannedStay}, {QStringLiteral("Upcoming in"), &presence.upcoming}};
        for (const auto &[label, line] : stays) {
            if (!*line)
                continue;
            block->addWidget(member_page::presenceRow(label, **line, box));
            // A period needs both ends: a stay with a start but no end shows its place alone. The
            // current stay above needs only its end.
            if ((*line)->startsAt && (*line)->endsAt)
                block->addWidget(DirectoryRecordRow::text(
                    QStringLiteral("Period"), presencePeriodText(*(*line)->startsAt, *(*line)->endsAt), box));
        }
        // The caption goes in only if a line will follow it: a status with neither a pending
        // upgrade nor a connection date adds nothing.
        if (detail.relationshipStatus && (detail.pendingActiveUpgrade || detail.connectedSince)) {
            block->addWidget(member_page::caption(QStringLiteral("Relationship"), box));
            if (detail.pendingActiveUpgrade)
                block->addWidget(themedLabel(QStringLiteral("Direct upgrade pending"), withTracking(monoFont(10), 0.2),
                                             kc::green(), box, QStringLiteral("upgradePending")));
            if (detail.connectedSince)
                block->addWidget(DirectoryRecordRow::text(QStringLiteral("Connected"),
                                                          connectedSinceText(*detail.connectedSince), box));
        }
        m_profile = new DirectoryRecordDisclosure(QStringLiteral("Profile & location"), box, page);
        m_profile->setObjectName(QStringLiteral("profileDisclosure"));
        // Each rebuild makes a new disclosure, so the open state is carried over in
        // m_profileExpanded and replayed as a click. This comes before the connect below, so the
        // replay doesn't run that handler.
        if (m_profileExpanded)
            m_profile->captionButton()->click();
        // The handler holds its own guarded pointer, because m_profile may by then be null or
        // belong to a newer page. A deleted disclosure leaves the flag as it was.
        connect(m_profile->captionButton(), &QAbstractButton::clicked, this,
                [this, disclosure = QPointer<DirectoryRecordDisclosure>(m_profile)] {
                    if (disclosure)
                        m_profileExpanded = disclosure->isExpanded();
                });
        column->addWidget(m_profile);
    }

    // 6. Dietary, 7. seating: shared with a direct connection only.
    if (direct && detail.dietaryPreferences && !detail.dietaryPreferences->labels().isEmpty()) {
        QVBoxLayout *block = nullptr;
        QWidget *box = member_page::stack(page, 8, &block);
        box->setObjectName(QStringLiteral("dietaryBlock"));
        block->addWidget(member_page::caption(QStringLiteral("Dietary Preferences"), box));
        auto *chips = new QWidget(box);
        auto *flow = new FlowLayout(4, chips);
        for (const QString &tag : detail.dietaryPreferences->labels())
            flow->addWidget(new member_page::Chip(tag, chips));
        block->addWidget(chips);
        // Notes only add to the chips: with no labels the whole block is left out, notes included.
        if (member_page::textPresent(detail.dietaryPreferences->notes)) {
            block->addSpacing(2);
            QLabel *notes = themedLabel(*detail.dietaryPreferences->notes, withTracking(monoFont(11), 0.2),
                                        kc::textSecondary(), box, QStringLiteral("dietaryNotes"));
            notes->setWordWrap(true);
            block->addWidget(notes);
        }
        column->addWidget(box);
    }
    if (direct && member_page::textPresent(detail.seatingPreference)) {
        QVBoxLayout *block = nullptr;
        QWidget *box = member_page::stack(page, 8, &block);
        box->setObjectName(QStringLiteral("seatingBlock"));
        block->addWidget(member_page::caption(QStringLiteral("Seating Preference"), box));
        QLabel *text = themedLabel(*detail.seatingPreference, withTracking(monoFont(11), 0.2), kc::textSecondary(),
                                   box, QStringLiteral("seatingText"));
        text->setWordWrap(true);
        block->addWidget(text);
        column->addWidget(box);
    }

    // 8. The workspace's own record of a connected member.
    if (connected) {
        column->addWidget(themedDivider(page));
        // Offered only while no legacy contact carries this member's id. Once one does, the
        // "linked" entry in signature() changes and the rebuilt page leaves the button out.
        if (!hasLinkedLegacyRecord()) {
            auto *create = new OrvoSecondaryButton(QStringLiteral("[ CREATE TENANT RECORD ]"), page);
            create->setObjectName(QStringLiteral("createTenantRecord"));
            setWriteControlState(*create, true, writeRefusal());
            create->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // Copied because detail refers to the state's own record, which may have been replaced
            // by the time of the click.
            const QString id = detail.memberId;
            connect(create, &QAbstractButton::clicked, this, [this, id] {
                if (!m_state)
                    return;
                DirectoryScreenState &screen = DirectoryScreenState::of(*m_state);
                // The id goes in before the sheet is asked for, so it is already in place when the
                // flag turns on.
                screen.setEnrichingMemberId(id);
                screen.setShowEnrichSheet(true);
            });
            m_createRecord = create;
            column->addWidget(create);
        }
    }

    // The workspace's relationships of a connected member; a direct one's shared entries too.
    if (connected) {
        column->addWidget(themedDivider(page));
        column->addWidget(new DirectoryTenantRelationships(*m_state, person, direct, this, page));
    }

    // 9. History, 10. divider, 11. actions.
    column->addWidget(new DirectoryRelationshipHistory(
        directoryHistoryEntries(direct ? m_state->memberEventHistory() : QList<MemberEventHistory>{},
                                direct ? m_state->memberRequestHistory() : QList<MemberRequestHistory>{},
                                detail.connectedSince, std::nullopt, std::nullopt),
        page));
    column->addWidget(themedDivider(page));
    // Built through its own method because rebuildActions() later swaps a new section into this
    // same place in the column.
    column->addWidget(buildActions(detail, page));
    column->addStretch(1);
    // QScrollArea takes ownership of the page, so deleting the scroll area deletes the page and
    // its children too.
    scroll->setWidget(page);
    return scroll;
}

} // namespace orvo
