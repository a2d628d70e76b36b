/*
 * Builds the blocks of the legacy contact page as plain widget trees: member strip, contact rows,
 * folded details, invitation panel, record buttons, state views and confirmation sheets. Each
 * function reads the contact and, where it takes one, the page model once, at the time it is
 * called, so a later change shows only after the block is built again. Clicks travel the other
 * way: a button calls the callback it was given or a method of the model. Issuing, revoking and
 * archiving go through a confirmation flag on the model first, and the confirmation card then
 * calls back into the model to run or drop the action.
 */
#include "directory/views/legacy/LegacyContactSections.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/DetailRow.h"
#include "directory/views/DirectoryConfirmationCard.h"
#include "directory/views/DirectoryRecordSections.h"
#include "design/sheet/PortraitViews.h"
#include "directory/views/contactform/LegacyContactDietarySectionView.h"
#include "directory/views/legacy/LegacyContactPageModel.h"
#include "directory/views/linking/LinkingSheetParts.h"
#include "directory/views/members/PersonRecordFormat.h"
#include "editorial/DiscoveryTalentType.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// An absent value and an empty string both count as missing, so neither leaves a label with
// nothing beside it. The text is not trimmed: a value of one space still counts as present and
// gets its row.
bool legacySectionPresent(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// Shared by the revoke button and by the captions of the revoke and delete cards, so the three
// keep one tone.
DynamicColor legacyRed()
{
    return palette::entry(palette::Name::danger);
}

// A capsule or rounded plate filled with a wash of its colour.
class LegacyWashPlate final : public QWidget
{
public:
    // `fill` and `stroke` are opacities from 0 to 1 applied to the same colour, not widths. A
    // stroke of 0 draws no outline, and a negative radius asks for a capsule.
    LegacyWashPlate(DynamicColor color, qreal fill, qreal stroke, qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
        , m_fill(fill)
        , m_stroke(stroke)
        , m_radius(radius)
    {
        // The colour is resolved inside paintEvent, so a repaint is all that a theme change needs;
        // nothing about the colour is cached here.
        repaintOnThemeChange(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = m_color.current();
        // The outline is one unit wide whatever the stroke value; that value changes its strength
        // alone. With no stroke the pen must be switched off explicitly, because a QPainter
        // otherwise outlines shapes with its default pen.
        painter.setPen(m_stroke > 0 ? QPen(atOpacity(color, m_stroke), 1) : QPen(Qt::NoPen));
        painter.setBrush(atOpacity(color, m_fill));
        // Pulled in by half a unit on each side so that the one-unit outline, which is centred on
        // the path, stays inside the widget. A plate 100 wide is drawn from 0.5 to 99.5.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The capsule radius follows the current height, so it stays right after a resize. A plate
        // 19 high gives an area 18 high and a radius of 9.
        const qreal radius = m_radius < 0 ? area.height() / 2 : m_radius;
        painter.drawRoundedRect(area, radius, radius);
    }

private:
    DynamicColor m_color;
    qreal m_fill;
    qreal m_stroke;
    qreal m_radius;
};

// The heading used for each block inside the additional details, whether its rows come from
// legacyRowBlock or are laid out by hand as for notes and metadata.
QWidget *legacyBlockTitle(const QString &title, QWidget *parent)
{
    return themedLabel(title, withTracking(monoFont(10, FontWeight::Bold), 0.5), kc::textMuted(), parent,
                       QStringLiteral("blockTitle"));
}

// A titled list of rows; none when every value is absent.
QWidget *legacyRowBlock(const QString &objectName, const QString &title,
                        const QList<std::pair<QString, std::optional<QString>>> &rows, QWidget *parent)
{
    // The values are looked through before any widget is made, so a block without content leaves
    // no empty parented widget behind.
    bool any = false;
    for (const auto &row : rows)
        any = any || legacySectionPresent(row.second);
    // The caller has to test for null before it adds the block to a layout. With pronouns alone
    // filled in, the identity block is built with that one row; with none of its four values it is
    // not built.
    if (!any)
        return nullptr;
    auto *block = new QWidget(parent);
    block->setObjectName(objectName);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(legacyBlockTitle(title, block));
    auto *list = new QVBoxLayout;
    list->setSpacing(8);
    for (const auto &[label, value] : rows) {
        // One filled value is enough to build the block, so the absent ones still have to be
        // skipped here one by one.
        if (legacySectionPresent(value))
            list->addWidget(new DetailRow(label, *value, false, block));
    }
    column->addLayout(list);
    return block;
}

// Text for the invitation panel, which wraps because addresses and error sentences can be longer
// than the panel is wide. `parent` may be null when the label is handed straight to
// legacySymbolRow, which adopts it.
QLabel *legacyPanelText(const QString &text, DynamicColor color, QWidget *parent, const QString &name, bool bold = false)
{
    QLabel *label = themedLabel(text, withTracking(monoFont(10, bold ? FontWeight::Bold : FontWeight::Regular), 0.2, text),
                                color, parent, name);
    label->setWordWrap(true);
    return label;
}

// Small enough to sit on one line with text or buttons; the loading view sets its own, wider bar
// instead.
QProgressBar *legacySmallProgress(QWidget *parent)
{
    QProgressBar *progress = busyBar(parent);
    progress->setFixedSize(28, 6);
    return progress;
}

// Stands in for the buttons while an invitation is being sent or looked up, so no second request
// can be started from the panel in those states.
QWidget *legacyProgressRow(const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("inviteProgress"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(legacySmallProgress(row), 0, Qt::AlignVCenter);
    layout->addWidget(legacyPanelText(text, kc::textSecondary(), row, QStringLiteral("progressText"), true), 1);
    return row;
}

// Takes over `text`: the label may arrive without a parent and belongs to the returned row
// afterwards, so the caller must not delete it or place it elsewhere.
QWidget *legacySymbolRow(const QString &symbol, int side, DynamicColor tone, QLabel *text, QWidget *parent,
                         const QString &name)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("symbol"));
    setTintedSymbol(icon, symbol, side, tone);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    // The label is built before the row exists, as an argument of this call, so its parent can be
    // set no earlier than here. The row then deletes it along with itself.
    text->setParent(row);
    layout->addWidget(text, 1, Qt::AlignVCenter);
    return row;
}

// Returned as the abstract button type because the strip needs no more than its clicked signal and
// a place in the layout.
QAbstractButton *legacyStripButton(const QString &text, QWidget *parent)
{
    auto *button = new OrvoCompactButton(text, OrvoCompactButton::Kind::primary, parent);
    button->setObjectName(QStringLiteral("matchAction"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QWidget *legacyBadge(const QString &text, DynamicColor color, QWidget *parent)
{
    // The radius of -1 selects the capsule shape, and the stroke of 0 leaves the wash without an
    // outline.
    auto *badge = new LegacyWashPlate(color, 0.12, 0, -1, parent);
    badge->setObjectName(QStringLiteral("legacyBadge"));
    auto *layout = new QHBoxLayout(badge);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(themedLabel(text, withTracking(monoFont(9, FontWeight::Bold), 0.5), color, badge,
                                  QStringLiteral("badgeText")));
    return badge;
}

// Lays out avatar, name and status line, then either a badge or a button at the right. `images` is
// passed on to load the avatar, and `action` is kept inside the button's connection for as long as
// that exists.
QWidget *legacyMemberMatchStrip(const LegacyMemberMatch &match, TovelImageCache *images, std::function<void()> action,
                                QWidget *parent)
{
    // Pending is the one kind that turns the strip amber and takes its button away. Connected and
    // found share the green look and differ in the words carried by `match.action` and
    // `match.statusLine`.
    const bool pending = match.kind == LegacyMemberMatch::Kind::pending;
    const DynamicColor tone = pending ? kc::amber() : kc::green();
    auto *strip = new LegacyWashPlate(tone, 0.04, 0.15, 6, parent);
    strip->setObjectName(QStringLiteral("memberMatchStrip"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto *avatar = new AvatarView(match.match.avatarUrl, match.match.displayName, 28, strip);
    loadCachedAvatar(avatar, images);
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(themedLabel(match.match.displayName, interFont(12, FontWeight::Medium), kc::textPrimary(), strip,
                                 QStringLiteral("matchName")));
    words->addWidget(themedLabel(match.statusLine, withTracking(monoFont(9), 0.3), kc::textSecondary(), strip,
                                 QStringLiteral("matchStatus")));
    row->addLayout(words);
    // The stretch takes the spare width, which keeps the words beside the avatar and pushes the
    // badge or button to the far edge.
    row->addStretch(1);
    if (pending) {
        row->addWidget(legacyBadge(match.action, kc::amber(), strip), 0, Qt::AlignVCenter);
    } else {
        QAbstractButton *button = legacyStripButton(match.action, strip);
        // An empty std::function throws when called, so a strip built without an action must be
        // tested at the click. It then shows its button, and pressing it does nothing.
        QObject::connect(button, &QAbstractButton::clicked, strip, [action = std::move(action)] {
            if (action)
                action();
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    return strip;
}

// Rows follow a fixed order and drop out when their value is missing, while the section heading
// stays even if no row is left. `dietary` may be null, which leaves out the dietary part.
QWidget *legacyContactAndSocial(const LegacyContact &contact, LegacyContactDietaryModel *dietary, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("contactAndSocial"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new DirectoryRecordSection(QStringLiteral("CONTACT & SOCIAL"), QStringLiteral("TENANT RECORD"), section));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(8);
    // Label, value and whether the value is an e-mail address, which is handed to the row as its
    // third argument. The order of the entries is the order on screen, so a new plain row needs
    // one more line here and no other change.
    const std::tuple<QString, std::optional<QString>, bool> contactRows[] = {
        {QStringLiteral("EMAIL"), contact.primaryEmail, true},
        {QStringLiteral("SECONDARY EMAIL"), contact.secondaryEmail, true},
        {QStringLiteral("PHONE"), contact.phone, false},
        {QStringLiteral("COUNTRY"), contact.country, false},
    };
    for (const auto &[label, value, isEmail] : contactRows) {
        if (legacySectionPresent(value))
            rows->addWidget(new DetailRow(label, *value, isEmail, section));
    }
    // instagramSocialRow decides whether there is a row and supplies its label, handle and
    // destination. The two handles after it are tested here and given their host name directly.
    if (const std::optional<SocialRowValue> instagram = instagramSocialRow(contact.instagramHandle))
        rows->addWidget(new DirectorySocialRow(instagram->label, instagram->handle, instagram->destination, section));
    if (legacySectionPresent(contact.tiktokHandle))
        rows->addWidget(DirectorySocialRow::profile(QStringLiteral("TikTok"), *contact.tiktokHandle,
                                                    QStringLiteral("tiktok.com"), section));
    if (legacySectionPresent(contact.youtubeHandle))
        rows->addWidget(DirectorySocialRow::profile(QStringLiteral("YouTube"), *contact.youtubeHandle,
                                                    QStringLiteral("youtube.com"), section));
    if (legacySectionPresent(contact.website))
        rows->addWidget(new DetailRow(QStringLiteral("WEBSITE"), *contact.website, false, section));
    // The section works on the model passed in, not on the contact, so this function copies no
    // dietary values.
    if (dietary) {
        auto *diet = new LegacyContactDietarySectionView(dietary, section);
        diet->setObjectName(QStringLiteral("dietarySection"));
        rows->addWidget(diet);
    }
    column->addLayout(rows);
    return section;
}

// Puts the rarely needed blocks and the delete button into one folding section. `askDelete` is run
// by the button as it is; nothing is deleted or confirmed in this function.
QWidget *legacyAdditionalDetails(const LegacyContact &contact, std::function<void()> askDelete, QWidget *parent)
{
    // Made without a parent because the disclosure that receives it is created last, once the
    // content is complete.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    // legacyRowBlock returns null when none of these values is filled in, and the test in the
    // condition keeps that null out of the layout. The sizing and address blocks rely on the same
    // test.
    if (QWidget *identity = legacyRowBlock(QStringLiteral("identityBlock"), QStringLiteral("IDENTITY"),
                                           {{QStringLiteral("PRONOUNS"), contact.pronouns},
                                            {QStringLiteral("ARTIST / STAGE NAME"), contact.artistName},
                                            {QStringLiteral("PREFERRED LANGUAGE"), contact.preferredLanguage},
                                            {QStringLiteral("DATE OF BIRTH"), contact.dateOfBirth}},
                                           content))
        column->addWidget(identity);
    if (QWidget *sizing = legacyRowBlock(QStringLiteral("sizingBlock"), QStringLiteral("SIZING"),
                                         {{QStringLiteral("SHOE SIZE"), contact.shoeSize},
                                          {QStringLiteral("CLOTHING SIZE"), contact.clothingSize}},
                                         content))
        column->addWidget(sizing);
    if (QWidget *address = legacyRowBlock(QStringLiteral("addressBlock"), QStringLiteral("ADDRESS"),
                                          {{QStringLiteral("ADDRESS LINE 1"), contact.addressLine1},
                                           {QStringLiteral("ADDRESS LINE 2"), contact.addressLine2},
                                           {QStringLiteral("POSTAL CODE"), contact.postalCode},
                                           {QStringLiteral("STATE / PROVINCE"), contact.stateProvince},
                                           {QStringLiteral("FORMATTED ADDRESS"), contact.formattedAddress}},
                                          content))
        column->addWidget(address);
    // Notes are free text of any length, so they get a wrapping label in place of a label and
    // value row, and the block is left out entirely when there are none.
    if (legacySectionPresent(contact.notes)) {
        auto *notes = new QWidget(content);
        notes->setObjectName(QStringLiteral("notesBlock"));
        auto *stack = new QVBoxLayout(notes);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        stack->addWidget(legacyBlockTitle(QStringLiteral("NOTES"), notes));
        QLabel *text = themedLabel(*contact.notes, interFont(12), kc::textSecondary(), notes, QStringLiteral("notes"));
        text->setWordWrap(true);
        // Lets the reader mark and copy the text, which a plain label does not allow by default.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        stack->addWidget(text);
        column->addWidget(notes);
    }
    // Unlike the blocks before it, this one is added without a test, so its title appears even
    // when none of its four rows does.
    auto *metadata = new QWidget(content);
    metadata->setObjectName(QStringLiteral("metadataBlock"));
    auto *stack = new QVBoxLayout(metadata);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(legacyBlockTitle(QStringLiteral("METADATA"), metadata));
    if (legacySectionPresent(contact.source))
        stack->addWidget(new DetailRow(QStringLiteral("SOURCE"), storedCodeText(*contact.source).toUpper(), false, metadata));
    if (legacySectionPresent(contact.createdByName))
        stack->addWidget(new DetailRow(QStringLiteral("CREATED BY"), *contact.createdByName, false, metadata));
    // The two dates are tested for presence alone, then turned into display text by the shared
    // date function, whereas the texts before them must also be non-empty.
    if (contact.createdAt)
        stack->addWidget(new DetailRow(QStringLiteral("CREATED"), connectedSinceText(*contact.createdAt), false, metadata));
    if (contact.updatedAt)
        stack->addWidget(new DetailRow(QStringLiteral("UPDATED"), connectedSinceText(*contact.updatedAt), false, metadata));
    column->addWidget(metadata);
    auto *remove = new OrvoDestructiveButton(QStringLiteral("[ DELETE CONTACT ]"), content);
    remove->setObjectName(QStringLiteral("deleteContact"));
    remove->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With `content` as the context object the connection ends with the content. The callback is
    // tested at the click because an empty std::function would throw.
    QObject::connect(remove, &QAbstractButton::clicked, content, [askDelete = std::move(askDelete)] {
        if (askDelete)
            askDelete();
    });
    column->addWidget(remove);
    auto *disclosure = new DirectoryRecordDisclosure(QStringLiteral("Additional record details"), content, parent);
    disclosure->setObjectName(QStringLiteral("additionalDetails"));
    return disclosure;
}

// Shows the body for one invitation state and, under any of them, the last error. It does not
// follow the model: texts and enabled buttons are those of the moment of building, so the page has
// to build the panel again when the invitation changes. The buttons hold the model by reference.
QWidget *legacyInvitePanel(const LegacyContact &contact, LegacyContactPageModel &model, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("invitePanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const std::optional<MemberInvite> &invite = model.invite();
    // The state is worked out by the rules from the contact, the invitation and the two progress
    // flags, so this switch holds no conditions of its own about which state wins.
    switch (legacyInvitePanelState(contact, invite, model.inviteLoading(), model.inviteSending())) {
    case LegacyInvitePanelState::noEmail:
        column->addWidget(legacyPanelText(QStringLiteral("No email address available for this contact."), kc::textMuted(),
                                          panel, QStringLiteral("noEmail")));
        break;
    case LegacyInvitePanelState::sending:
        column->addWidget(legacyProgressRow(QStringLiteral("SENDING INVITATION..."), panel));
        break;
    case LegacyInvitePanelState::checking:
        column->addWidget(legacyProgressRow(QStringLiteral("CHECKING INVITATIONS..."), panel));
        break;
    case LegacyInvitePanelState::active: {
        // The invitation is dereferenced without a test, so the rules must report the active state
        // solely when there is one. The inactive state makes no such promise and tests it below.
        const LegacyInviteStatus status = legacyActiveInviteStatus(*invite);
        // The rules name a tone without knowing any widget colours; it is mapped to one here, with
        // secondary text as the remaining case.
        const DynamicColor tone = status.tone == LegacyInviteStatus::Tone::green
            ? kc::green()
            : (status.tone == LegacyInviteStatus::Tone::amber ? kc::amber() : kc::textSecondary());
        column->addWidget(legacySymbolRow(status.symbol, 12, tone,
                                          legacyPanelText(status.line, kc::textSecondary(), nullptr, QStringLiteral("statusLine")),
                                          panel, QStringLiteral("inviteStatus")));
        column->addWidget(legacyPanelText(QStringLiteral("When they join, this contact becomes a member contact."),
                                          kc::textMuted(), panel, QStringLiteral("joinNote")));
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(16);
        auto *resend = new OrvoSecondaryButton(QStringLiteral("[ RESEND ]"), panel);
        resend->setObjectName(QStringLiteral("resendInvite"));
        // Resend and revoke are both disabled while the model is working on the invitation, so
        // that one action cannot be started on top of the other.
        resend->setEnabled(!model.inviteWorking());
        // The model is the context object as well as the target, so if it goes first the
        // connection goes too and the captured reference is not used again. Resending starts at
        // once, without a confirmation.
        QObject::connect(resend, &QAbstractButton::clicked, &model, [&model] { model.startResend(); });
        auto *revoke = new QPushButton(QStringLiteral("[ REVOKE ]"), panel);
        revoke->setObjectName(QStringLiteral("revokeInvite"));
        revoke->setFont(monoFont(10, FontWeight::Bold));
        revoke->setFlat(true);
        revoke->setCursor(Qt::PointingHandCursor);
        setThemedInk(revoke, legacyRed());
        revoke->setEnabled(!model.inviteWorking());
        // This does not revoke anything yet; it asks the model to show the confirmation, whose
        // confirm button runs the action.
        QObject::connect(revoke, &QAbstractButton::clicked, &model,
                         [&model] { model.setConfirmSheet(LegacyConfirmSheet::revoke); });
        buttons->addWidget(resend);
        buttons->addWidget(revoke);
        // The bar sits beside the disabled buttons, so the status line stays readable while a
        // resend or revoke is under way.
        if (model.inviteWorking())
            buttons->addWidget(legacySmallProgress(panel), 0, Qt::AlignVCenter);
        buttons->addStretch(1);
        column->addLayout(buttons);
        break;
    }
    case LegacyInvitePanelState::inactive: {
        // This state covers both a contact that has not been invited and one whose invitation has
        // ended. Only the second has a line saying how it ended, and the same test chooses the
        // button text: INVITE AGAIN with an invitation, INVITE TO ORVO without.
        if (invite)
            column->addWidget(legacySymbolRow(QStringLiteral("clock.badge.xmark"), 12, kc::textMuted(),
                                              legacyPanelText(legacyInactiveInviteLine(*invite), kc::textSecondary(),
                                                              nullptr, QStringLiteral("inactiveLine")),
                                              panel, QStringLiteral("inviteEnded")));
        auto *inviteButton = new OrvoSecondaryButton(invite ? QStringLiteral("[ INVITE AGAIN ]")
                                                             : QStringLiteral("[ INVITE TO ORVO ]"),
                                                      panel);
        inviteButton->setObjectName(QStringLiteral("inviteToOrvo"));
        inviteButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QObject::connect(inviteButton, &QAbstractButton::clicked, &model,
                         [&model] { model.setConfirmSheet(LegacyConfirmSheet::issue); });
        column->addWidget(inviteButton);
        break;
    }
    }
    // Placed after the switch so that a failure is shown whatever state the panel has returned to,
    // for example above nothing but beneath the invite button after a failed send.
    if (model.inviteError())
        column->addWidget(legacySymbolRow(QStringLiteral("exclamationmark.triangle.fill"), 11, kc::amber(),
                                          legacyPanelText(*model.inviteError(), kc::textSecondary(), nullptr,
                                                          QStringLiteral("inviteErrorText")),
                                          panel, QStringLiteral("inviteError")));
    return panel;
}

// Both buttons act on the model. The second one changes its text, its object name and its action
// together, according to whether the contact is archived when the row is built.
QWidget *legacyRecordButtons(const LegacyContact &contact, LegacyContactPageModel &model, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("recordButtons"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *edit = new OrvoSecondaryButton(QStringLiteral("[ EDIT ]"), row);
    edit->setObjectName(QStringLiteral("editContact"));
    QObject::connect(edit, &QAbstractButton::clicked, &model, [&model] { model.editContact(); });
    const bool archived = contact.archivedAt.has_value();
    auto *archive = new OrvoSecondaryButton(archived ? QStringLiteral("[ UNARCHIVE ]") : QStringLiteral("[ ARCHIVE ]"), row);
    archive->setObjectName(archived ? QStringLiteral("unarchiveContact") : QStringLiteral("archiveContact"));
    // Archiving asks first by raising a flag on the model, while unarchiving runs directly.
    // `archived` is captured by value, so the click does what the button's text says even if the
    // contact has changed since.
    QObject::connect(archive, &QAbstractButton::clicked, &model, [&model, archived] {
        if (archived)
            model.unarchive();
        else
            model.setConfirmingArchive(true);
    });
    // An expanding policy together with an equal stretch of 1 gives each button half of the row,
    // however long their texts are.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(edit), static_cast<QAbstractButton *>(archive)}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button, 1);
    }
    return row;
}

// Shown in place of the record while it loads. Its text label carries the same object name as the
// one in the not-found view, so the two are told apart by the name of the outer widget.
QWidget *legacyLoadingView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("legacyLoading"));
    auto *column = new QVBoxLayout(view);
    column->setSpacing(16);
    // Equal stretches here and after the text keep the bar and its caption in the vertical middle
    // at any height.
    column->addStretch(1);
    QProgressBar *progress = busyBar(view);
    progress->setFixedWidth(38);
    column->addWidget(progress, 0, Qt::AlignHCenter);
    QLabel *text = themedLabel(QStringLiteral("Loading contact..."), withTracking(monoFont(11), 0.2), kc::textSecondary(),
                               view, QStringLiteral("stateText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
    return view;
}

// Shown in place of the record when there is none, laid out like the loading view but with a
// symbol where the bar would be.
QWidget *legacyNotFoundView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("legacyNotFound"));
    auto *column = new QVBoxLayout(view);
    column->setSpacing(16);
    column->addStretch(1);
    auto *icon = new QLabel(view);
    setTintedSymbol(icon, QStringLiteral("person.slash"), 28, kc::textMuted());
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel *text = themedLabel(QStringLiteral("Contact not found"), withTracking(monoFont(11), 0.2), kc::textSecondary(),
                               view, QStringLiteral("stateText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
    return view;
}

// Fills in the texts and look of one shared card for the given sheet. The sheet says nothing about
// what will run: confirming calls the model's runConfirmedAction, which takes no argument, so the
// model has to know by itself which sheet is open.
QWidget *legacyConfirmationSheet(LegacyContactPageModel &model, LegacyConfirmSheet sheet, QWidget *parent)
{
    const DirectoryState *store = model.store();
    // The store may be null, and even with a store there may be no contact loaded. Either way the
    // card is still built, and its sentences say "this contact" where the name or address would
    // stand.
    const std::optional<LegacyContact> contact = store ? store->legacyContactDetail() : std::nullopt;
    const QString fallback = QStringLiteral("this contact");
    ConfirmationCardTexts texts;
    ConfirmationCardLook look;
    texts.confirmName = QStringLiteral("confirmAction");
    switch (sheet) {
    case LegacyConfirmSheet::issue:
        texts.objectName = QStringLiteral("issueInviteConfirmation");
        texts.caption = QStringLiteral("INVITE TO ORVO");
        look.captionColor = kc::green();
        texts.lines = {QStringLiteral("You are about to send a Orvo membership invitation to ")
                           + (contact && contact->primaryEmail ? *contact->primaryEmail : fallback) + QLatin1Char('.'),
                       QStringLiteral("When they join, they become a Orvo member and are automatically connected with you.")};
        texts.confirm = QStringLiteral("[ SEND INVITATION ]");
        look.confirmStyle = ConfirmationCardLook::ConfirmStyle::primary;
        look.returnConfirms = true;
        break;
    case LegacyConfirmSheet::revoke:
        texts.objectName = QStringLiteral("revokeInviteConfirmation");
        texts.caption = QStringLiteral("REVOKE INVITATION");
        look.captionColor = legacyRed();
        // Names the address stored on the invitation, not the contact's current one, since the two
        // can differ once the contact has been edited after the sending.
        texts.lines = {QStringLiteral("The link sent to ") + (model.invite() ? model.invite()->email : fallback)
                           + QStringLiteral(" will stop working."),
                       QStringLiteral("They may already be holding it. You can invite them again afterwards.")};
        texts.confirm = QStringLiteral("[ REVOKE ]");
        look.confirmStyle = ConfirmationCardLook::ConfirmStyle::primary;
        look.returnConfirms = true;
        break;
    // The one sheet with a warning line and a caption symbol. It sets neither confirmStyle nor
    // returnConfirms, so both keep the defaults of the look, unlike the other two sheets, which
    // ask for the primary style and let Return confirm.
    case LegacyConfirmSheet::deleteContact:
        texts.objectName = QStringLiteral("deleteContactConfirmation");
        texts.caption = QStringLiteral("DELETE CONTACT");
        look.captionColor = legacyRed();
        look.captionSymbol = QStringLiteral("exclamationmark.triangle.fill");
        texts.lines = {QStringLiteral("Permanently delete \u201C") + (contact ? contact->displayName : fallback)
                           + QStringLiteral("\u201D?"),
                       QStringLiteral("The contact, their details, notes and enrichment are permanently deleted from your "
                                      "directory.")};
        look.warning = QStringLiteral("THIS ACTION CANNOT BE UNDONE");
        texts.confirm = QStringLiteral("[ DELETE PERMANENTLY ]");
        break;
    }
    // The first callback closes the sheet by clearing the model's choice, the second runs the
    // action. Both hold the model by reference, so it must outlive the card.
    return confirmationCard(
        texts, parent, [&model] { model.setConfirmSheet(std::nullopt); }, [&model] { model.runConfirmedAction(); }, look);
}

} // namespace orvo
