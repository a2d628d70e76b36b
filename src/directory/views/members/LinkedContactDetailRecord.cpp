// The linked contact page's record: the member's and the workspace's blocks
// as the switch shows them, and the connection actions under them.
#include "directory/views/members/LinkedContactDetailView.h"

#include "directory/PersonRoleText.h"
#include "directory/views/members/MemberDetailViewParts.h"

#include "design/kit/WriteControl.h"
#include "workspace/WorkspaceWrites.h"

#include "design/badges/RelationshipBadge.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/layout/FlowLayout.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "design/time/RecordDate.h"
#include "directory/DirectoryState.h"
#include "directory/contactform/LegacyContactDietaryModel.h"
#include "directory/views/ConnectionTierControls.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/DirectoryRecordSections.h"
#include "directory/views/DirectoryRelationshipHistory.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/DirectoryTenantRelationships.h"
#include "directory/views/contactform/LegacyContactDietarySectionView.h"
#include "directory/views/members/PersonRecordFormat.h"
#include "platform/json/UuidText.h"
#include "editorial/EditorialText.h"
#include "editorial/InstagramHandle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

bool linkedHasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The section title line of the page's smaller blocks: the title and, when
// given, "· " and the source.
QWidget *linkedSectionTitle(const QString &title, const QString &source, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(themedLabel(title, withTracking(monoFont(10, FontWeight::Bold), 0.5), kc::textSecondary(), line,
                               QStringLiteral("sectionTitle")));
    if (!source.isEmpty())
        row->addWidget(themedLabel(QStringLiteral("· ") + source, withTracking(monoFont(9), 0.3), kc::textMuted(),
                                   line, QStringLiteral("sectionSource")));
    row->addStretch(1);
    return line;
}

// A green capsule chip: the LINKED mark and the dietary labels.
class LinkedCapsule final : public QWidget
{
public:
    LinkedCapsule(const QString &symbol, const QString &text, const QFont &font, QMargins padding, QWidget *parent)
        : QWidget(parent)
    {
        repaintOnThemeChange(this);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(padding);
        row->setSpacing(3);
        if (!symbol.isEmpty()) {
            auto *icon = new QLabel(this);
            setTintedSymbol(icon, symbol, 8, kc::green());
            row->addWidget(icon);
        }
        row->addWidget(themedLabel(text, font, kc::green(), this, QStringLiteral("chipText")));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kc::green().atOpacity(0.12).current());
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

QString linkedTitleCase(const QString &text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words) {
        word = word.toLower();
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

QString linkedPresenceCity(const MemberPresenceLines::Line &line)
{
    QString text = line.city;
    if (line.countryCode)
        text += QLatin1Char(' ') + countryFlag(*line.countryCode);
    return text;
}

} // namespace

QWidget *LinkedContactDetailView::buildRecord(const MemberDetail &member)
{
    const LegacyContact *record = matchingTenantRecord();
    const bool direct = member.relationshipStatus == QStringLiteral("direct");
    const MemberPresenceLines presence = member.presenceLines();

    const member_page::RecordPage shown = member_page::recordPage(this, QStringLiteral("linkedRecord"));
    QScrollArea *scroll = shown.scroll;
    QWidget *page = shown.page;
    QVBoxLayout *column = shown.column;

    // Header, by source.
    PortraitSubject subject;
    const QString legacyIdentity = QStringLiteral("legacy_") + uuidText(m_legacyContactId).toLower();
    switch (m_source) {
    case Source::unified: {
        subject.imageUrl = linkedHasText(member.avatarUrl) ? member.avatarUrl : m_avatar;
        subject.name = member.displayName;
        subject.identity = QStringLiteral("orvo_") + m_memberId;
        subject.secondary = member.artistName;
        const QString role = member.roleTitle.value_or(QString()).trimmed();
        const QString organisation = record ? record->organization.value_or(QString()).trimmed() : QString();
        if (!role.isEmpty() && !organisation.isEmpty())
            subject.role = role + QStringLiteral(" · ") + organisation;
        else if (!role.isEmpty() || !organisation.isEmpty())
            subject.role = role.isEmpty() ? organisation : role;
        subject.city = presence.currentlyIn ? std::optional<QString>(presence.currentlyIn->city) : member.primaryCity;
        break;
    }
    case Source::member:
        subject.imageUrl = member.avatarUrl;
        subject.name = member.displayName;
        subject.identity = QStringLiteral("orvo_") + m_memberId;
        subject.secondary = member.artistName;
        subject.role = member.roleTitle;
        subject.city = member.primaryCity;
        break;
    case Source::tenant:
        subject.imageUrl = m_avatar;
        subject.name = record ? record->displayName : QStringLiteral("Tenant record");
        subject.identity = legacyIdentity;
        subject.role = record ? record->roleTitle : std::nullopt;
        subject.city = record ? record->city : std::nullopt;
        break;
    }
    const std::optional<QString> current = m_source != Source::tenant && presence.currentlyIn
        ? std::optional<QString>(presence.currentlyIn->city)
        : std::nullopt;
    std::optional<QString> home;
    if (m_source == Source::tenant)
        home = record ? record->city : std::nullopt;
    else
        home = member.primaryCity ? member.primaryCity : (record ? record->city : std::nullopt);
    const bool vip = headerVIP();
    DirectoryRecordHeader::ToggleVIP toggle = vipToggle(member);
    QList<QWidget *> badges;
    if (member.relationshipStatus) {
        auto *badge = new RelationshipBadge(*member.relationshipStatus);
        badge->setText(badge->text().toUpper());
        badges.append(badge);
    }
    if (m_showsSourceBadge)
        badges.append(new LinkedCapsule(QStringLiteral("link"), QStringLiteral("LINKED"),
                                        withTracking(monoFont(9, FontWeight::Bold), 0.5), QMargins(6, 2, 6, 2), nullptr));
    m_header = new DirectoryRecordHeader(subject, current, home, vip, toggle, badges, m_readOnly, m_images, page);
    m_header->setWriteRefusal(writeRefusalIf(m_readOnly, m_state ? m_state->appState() : nullptr));
    column->addWidget(m_header);

    // Record actions and the source switch.
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.kind = QStringLiteral("directory");
    person.contactId = m_legacyContactId;
    if (const QUuid asUuid = QUuid::fromString(m_memberId); !asUuid.isNull())
        person.memberId = asUuid;
    person.name = member.displayName;
    person.instagram = record && record->instagramHandle ? record->instagramHandle : member.instagramHandle;
    person.city = record && record->city ? record->city : member.primaryCity;
    person.role = record && record->roleTitle ? record->roleTitle : member.roleTitle;
    person.country = record ? record->country : std::nullopt;
    person.legacyTalent = record ? record->talentType : std::nullopt;
    person.relationship = member.relationshipStatus;
    person.inDirectory = true;
    auto *actions = new DirectoryRecordActions(actionsEmail(), actionsInstagram(), person, true, m_readOnly, page);
    actions->setGroupStore(m_state);
    column->addWidget(actions);
    m_switch = new OrvoSegmentedControl(page);
    m_switch->setObjectName(QStringLiteral("Contact information source"));
    m_switch->setAccessibleName(QStringLiteral("Contact information source"));
    m_switch->setFillsWidth(true);
    QList<OrvoSegmentItem> items;
    for (Source source : {Source::unified, Source::member, Source::tenant})
        items.append({QVariant(int(source)), rawValue(source), QIcon()});
    m_switch->setItems(items);
    m_switch->setSelection(QVariant(int(m_source)));
    connect(m_switch, &OrvoSegmentedControl::selectionChanged, this,
            [this](const QVariant &value) { setSource(Source(value.toInt())); });
    column->addWidget(m_switch);
    column->addWidget(themedDivider(page));

    if (m_source != Source::tenant)
        addMemberBlock(member, column, page);
    if (m_source != Source::member) {
        if (record) {
            addTenantBlock(*record, column, page);
        } else if (m_state->legacyContactDetailLoading()) {
            column->addWidget(themedLabel(QStringLiteral("Loading tenant record…"), interFont(12), kc::textSecondary(),
                                          page, QStringLiteral("tenantLoading")));
        } else {
            column->addWidget(themedLabel(QStringLiteral("Tenant record could not be loaded."), interFont(12),
                                          kc::textSecondary(), page, QStringLiteral("tenantFailed")));
            auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, page);
            retry->setObjectName(QStringLiteral("retryTenantRecord"));
            connect(retry, &QAbstractButton::clicked, this, [this] {
                if (m_state)
                    QCoro::connect(m_state->refreshLegacyContactDetail(m_legacyContactId, false), this, [] {});
            });
            m_retry = retry;
            column->addWidget(retry, 0, Qt::AlignLeft);
        }
    }
    column->addWidget(themedDivider(page));
    if (m_source == Source::member) {
        // The member app's side: what the member shared, read-only.
        if (QWidget *shared = directoryMemberSharedRepresentation(*m_state, person, page))
            column->addWidget(shared);
    } else {
        // Identified by the person: a new person reads its relationships afresh.
        auto *relationships = new DirectoryTenantRelationships(
            *m_state, person, m_source == Source::unified && direct, this, page);
        column->addWidget(relationships);
    }
    if (m_source == Source::unified)
        column->addWidget(new DirectoryRelationshipHistory(
            directoryHistoryEntries(direct ? m_state->memberEventHistory() : QList<MemberEventHistory>{},
                                    direct ? m_state->memberRequestHistory() : QList<MemberRequestHistory>{},
                                    member.connectedSince, record ? record->createdAt : std::nullopt, std::nullopt),
            page));
    column->addWidget(themedDivider(page));
    if (record && m_source != Source::member) {
        auto *edit = new OrvoSecondaryButton(QStringLiteral("[ EDIT TENANT DATA ]"), page);
        edit->setObjectName(QStringLiteral("editTenantData"));
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setWriteControlState(*edit, true, writeRefusalIf(m_readOnly, m_state ? m_state->appState() : nullptr));
        connect(edit, &QAbstractButton::clicked, this, [this, copy = *record] {
            if (m_state)
                DirectoryScreenState::of(*m_state).setEditingLegacyContact(copy);
        });
        m_edit = edit;
        column->addWidget(edit);
    }
    addActions(member, column, page);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

void LinkedContactDetailView::addMemberBlock(const MemberDetail &member, QVBoxLayout *column, QWidget *page)
{
    const bool direct = member.relationshipStatus == QStringLiteral("direct");
    auto *contact = new QWidget(page);
    contact->setObjectName(QStringLiteral("memberContact"));
    auto *rows = new QVBoxLayout(contact);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    rows->addWidget(new DirectoryRecordSection(QStringLiteral("CONTACT & SOCIAL"), QStringLiteral("Orvo ID"), contact));
    rows->addSpacing(8);
    if (direct && linkedHasText(member.preferredEmail))
        rows->addWidget(new DirectoryRecordRow(QStringLiteral("Email"),
                                               new DirectoryEmailText(*member.preferredEmail, interFont(13)), contact));
    if (hasSocialLinks(member)) {
        for (const SocialRowValue &row : memberSocialRows(member))
            rows->addWidget(new DirectorySocialRow(row.label, row.handle, row.destination, contact));
    }
    if (member.connectedSince)
        rows->addWidget(DirectoryRecordRow::text(QStringLiteral("Connected"), formattedRecordDate(member.connectedSince),
                                                 contact));
    column->addWidget(contact);

    if (direct && member.dietaryPreferences && !member.dietaryPreferences->labels().isEmpty()) {
        auto *dietary = new QWidget(page);
        dietary->setObjectName(QStringLiteral("memberDietary"));
        auto *stack = new QVBoxLayout(dietary);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        stack->addWidget(linkedSectionTitle(QStringLiteral("DIETARY PREFERENCES"), QString(), dietary));
        auto *chips = new QWidget(dietary);
        auto *flow = new FlowLayout(6, chips);
        for (const QString &label : member.dietaryPreferences->labels())
            flow->addWidget(new LinkedCapsule(QString(), label, withTracking(monoFont(10, FontWeight::Medium), 0.3),
                                              QMargins(8, 4, 8, 4), chips));
        stack->addWidget(chips);
        column->addWidget(dietary);
    }

    const MemberPresenceLines presence = member.presenceLines();
    auto *box = new QWidget;
    auto *profile = new QVBoxLayout(box);
    profile->setContentsMargins(0, 0, 0, 0);
    profile->setSpacing(8);
    auto row = [box, profile](const QString &label, const QString &value) {
        profile->addWidget(DirectoryRecordRow::text(label, value, box));
    };
    if (direct && member.preferredAddress && member.preferredAddress->hasDisplayText())
        row(QStringLiteral("Primary Address"), member.preferredAddress->displayText());
    if (linkedHasText(member.primaryCity))
        row(QStringLiteral("Primary City"), *member.primaryCity);
    if (presence.currentlyIn) {
        row(QStringLiteral("Currently In"), linkedPresenceCity(*presence.currentlyIn));
        if (presence.currentlyIn->endsAt)
            row(QStringLiteral("Until"), presenceDateText(*presence.currentlyIn->endsAt));
    }
    const std::pair<QString, std::optional<MemberPresenceLines::Line>> stays[] = {
        {QStringLiteral("Planned Stay"), presence.plannedStay}, {QStringLiteral("Upcoming In"), presence.upcoming}};
    for (const auto &[label, line] : stays) {
        if (!line)
            continue;
        row(label, linkedPresenceCity(*line));
        if (line->startsAt && line->endsAt)
            row(QStringLiteral("Period"), presencePeriodText(*line->startsAt, *line->endsAt, QStringLiteral(" \u2013 ")));
    }
    if (linkedHasText(member.roleTitle))
        row(QStringLiteral("Role"), personRoleText(*member.roleTitle));
    if (member.relationshipStatus)
        row(QStringLiteral("Relationship"), linkedTitleCase(*member.relationshipStatus));
    if (member.pendingActiveUpgrade)
        row(QStringLiteral("Upgrade"), QStringLiteral("Direct upgrade pending"));
    auto *disclosure = new DirectoryRecordDisclosure(QStringLiteral("Profile & location"), box, page);
    disclosure->setObjectName(QStringLiteral("linkedProfile"));
    column->addWidget(disclosure);
}

void LinkedContactDetailView::addTenantBlock(const LegacyContact &record, QVBoxLayout *column, QWidget *page)
{
    auto *contact = new QWidget(page);
    contact->setObjectName(QStringLiteral("tenantContact"));
    auto *rows = new QVBoxLayout(contact);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(new DirectoryRecordSection(QStringLiteral("CONTACT & SOCIAL"), QStringLiteral("TENANT RECORD"), contact));
    auto text = [contact, rows](const QString &label, const std::optional<QString> &value) {
        if (linkedHasText(value))
            rows->addWidget(DirectoryRecordRow::text(label, *value, contact));
    };
    auto email = [contact, rows](const QString &label, const std::optional<QString> &value) {
        if (linkedHasText(value))
            rows->addWidget(new DirectoryRecordRow(label, new DirectoryEmailText(*value, interFont(13)), contact));
    };
    text(QStringLiteral("Organization"), record.organization);
    text(QStringLiteral("Title"), record.roleTitle);
    email(QStringLiteral("Email"), record.primaryEmail);
    text(QStringLiteral("Phone"), record.phone);
    email(QStringLiteral("Secondary Email"), record.secondaryEmail);
    if (std::optional<SocialRowValue> instagram = instagramSocialRow(record.instagramHandle))
        rows->addWidget(new DirectorySocialRow(instagram->label, instagram->handle, instagram->destination, contact));
    if (linkedHasText(record.city))
        text(QStringLiteral("Location"),
             *record.city + (linkedHasText(record.country) ? QStringLiteral(", ") + *record.country : QString()));
    QString postal = record.formattedAddress.value_or(QString()).trimmed();
    if (postal.isEmpty()) {
        QStringList parts;
        for (const OptionalText &part :
             {record.addressLine1, record.addressLine2, record.postalCode, record.stateProvince}) {
            const QString trimmed = part.value_or(QString()).trimmed();
            if (!trimmed.isEmpty())
                parts.append(trimmed);
        }
        postal = parts.join(QStringLiteral(", "));
    }
    if (!postal.isEmpty())
        text(QStringLiteral("Postal address"), postal);
    text(QStringLiteral("Source"), record.source);
    column->addWidget(contact);
    auto *dietary = new LegacyContactDietarySectionView(m_dietary, page);
    dietary->setObjectName(QStringLiteral("tenantDietary"));
    column->addWidget(dietary);

    if (linkedHasText(record.notes)) {
        column->addWidget(themedDivider(page));
        auto *notes = new QWidget(page);
        notes->setObjectName(QStringLiteral("tenantNotes"));
        auto *stack = new QVBoxLayout(notes);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        stack->addWidget(linkedSectionTitle(QStringLiteral("NOTES"), QStringLiteral("Tenant record"), notes));
        QLabel *body = themedLabel(*record.notes, interFont(12), kc::textSecondary(), notes, QStringLiteral("notes"));
        body->setWordWrap(true);
        body->setContentsMargins(16, 16, 16, 16);
        stack->addWidget(body);
        column->addWidget(notes);
    }
    column->addWidget(themedDivider(page));
    auto *metadata = new QWidget(page);
    metadata->setObjectName(QStringLiteral("tenantMetadata"));
    auto *stack = new QVBoxLayout(metadata);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(linkedSectionTitle(QStringLiteral("METADATA"), QString(), metadata));
    if (record.createdAt)
        stack->addWidget(DirectoryRecordRow::text(QStringLiteral("Created"), formattedRecordDate(record.createdAt), metadata));
    if (record.updatedAt)
        stack->addWidget(DirectoryRecordRow::text(QStringLiteral("Updated"), *record.updatedAt, metadata));
    if (record.isVip)
        stack->addWidget(DirectoryRecordRow::text(QStringLiteral("VIP"), QStringLiteral("Yes (tenant-set)"), metadata));
    column->addWidget(metadata);
}

void LinkedContactDetailView::addActions(const MemberDetail &member, QVBoxLayout *column, QWidget *page)
{
    auto *actions = new QWidget(page);
    actions->setObjectName(QStringLiteral("linkedActions"));
    auto *stack = new QVBoxLayout(actions);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(linkedSectionTitle(QStringLiteral("ACTIONS"), QString(), actions));
    const bool busy = m_state->actionInProgress();
    // The member's actions, kept by the member: the member's page shows them too.
    auto run = [this](const QString &action, QCoro::Task<bool> (DirectoryState::*call)(QString)) {
        if (!m_state || member_page::memberActionRunning(m_state, m_memberId, action))
            return;
        member_page::startMemberAction(*m_state, m_memberId, action, (m_state.data()->*call)(m_memberId),
                                       QStringLiteral("The connection could not be changed."));
    };
    // A tier control refused by the workspace says why over its own hint.
    const std::optional<QString> refusal = writeRefusalIf(m_readOnly, m_state ? m_state->appState() : nullptr);
    QWidget *tier = nullptr;
    if (member.relationshipStatus == QStringLiteral("confirmed"))
        tier = new RequestDirectUpgradeControl(
            member.pendingActiveUpgrade, member_page::memberActionRunning(m_state, m_memberId, QStringLiteral("upgrade")),
            busy || m_readOnly, [run] { run(QStringLiteral("upgrade"), &DirectoryState::requestDirectUpgrade); }, actions);
    if (member.relationshipStatus == QStringLiteral("direct"))
        tier = new DowngradeToConfirmedControl(
            member_page::memberActionRunning(m_state, m_memberId, QStringLiteral("downgrade")), busy || m_readOnly,
            [run] { run(QStringLiteral("downgrade"), &DirectoryState::downgradeToConfirmed); }, actions);
    if (tier) {
        if (refusal)
            tier->setToolTip(*refusal);
        stack->addWidget(tier);
    }
    auto *unlink = new OrvoSecondaryButton(QStringLiteral("[ UNLINK ]"), actions);
    unlink->setObjectName(QStringLiteral("unlink"));
    unlink->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWriteControlState(*unlink, true, refusal);
    connect(unlink, &QAbstractButton::clicked, this, [this] { m_unlinkSheet->setRequested(true); });
    m_unlink = unlink;
    stack->addWidget(unlink);
    // What this person's own actions came to; another record's refusal never shows here.
    if (const std::optional<QString> failure = member_page::memberActionFailure(m_state, m_memberId)) {
        m_errorLine = themedLabel(*failure, monoFont(10),
                                  dynamicColor(QColor(QStringLiteral("#FF453A")), QColor(QStringLiteral("#FF3B30"))),
                                  actions, QStringLiteral("actionError"));
        m_errorLine->setWordWrap(true);
        stack->addWidget(m_errorLine);
    }
    column->addWidget(actions);
}

} // namespace orvo
