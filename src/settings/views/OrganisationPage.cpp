/*
 * Builds the organisation page once and afterwards changes it in place. The settings state drives
 * it: each change signal, and the workspace-write callback, runs a sync that refreshes the name,
 * updates the three cards and starts a preview read where the stored file is a different one.
 * Clicks run the other way, as detached tasks that write to the state and rely on a later sync to
 * show the outcome. Those tasks can outlive the page or the state, so they hold guarded pointers
 * and test them after each wait. Pictures are kept per slot on the page rather than in the cards,
 * so a rebuilt card shows its artwork at once.
 */
#include "settings/views/OrganisationPage.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/async/OffThread.h"
#include "settings/BrandImagePrep.h"
#include "settings/SettingsState.h"
#include "settings/views/BrandArtwork.h"
#include "settings/views/SettingsLayout.h"
#include "settings/views/TeamInvites.h"
#include "workspace/WorkspaceWrites.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The fixed wording of one card. The pointers refer to string literals, which live as long as the
// program, so the struct can be returned and copied freely; users convert the texts with fromUtf8.
struct SlotTexts
{
    const char *title;
    const char *badge;
    const char *description;
    const char *panelMessage;
};

// The dark wordmark leaves the switch and takes the return below it, so the function has a result
// on every path.
SlotTexts textsOf(BrandSlot slot)
{
    switch (slot) {
    case BrandSlot::mark:
        return {"MARK", "REQUIRED", "Symbol or monogram.", "Select a logo image"};
    case BrandSlot::wordmark:
        return {"ON WHITE PAPER", "OPTIONAL", "For printed documents.", "Select the wordmark for white paper"};
    case BrandSlot::wordmarkDark:
        break;
    }
    return {"ON A BLACK SCREEN", "OPTIONAL", "For dark screens.", "Select the wordmark for a black screen"};
}

// Returns a reference into the state, not a copy. Anything that outlives the current call has to
// copy the address, as loadPreview does when it hands it to its task.
const std::optional<QString> &previewUrl(const SettingsState &state, BrandSlot slot)
{
    return slot == BrandSlot::mark       ? state.logoSignedUrl()
           : slot == BrandSlot::wordmark ? state.wordmarkSignedUrl()
                                         : state.wordmarkDarkSignedUrl();
}

// The stored file behind a slot's preview; the signed address changes with every read.
QString storedVersion(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    // No profile gives an empty version, which equals what m_previewFor returns for a slot it has
    // no entry for. loadPreview therefore starts no read until there is a profile.
    if (!profile)
        return {};
    const std::optional<QString> &path = slot == BrandSlot::mark       ? profile->logoUrl
                                         : slot == BrandSlot::wordmark ? profile->logoWordmarkUrl
                                                                       : profile->logoWordmarkDarkUrl;
    // The separator keeps path and change time apart, and makes the version non-empty even when
    // both are missing. Path "a/logo.png" changed at "t1" gives "a/logo.png", U+001F, "t1";
    // replacing the file under the same path changes only the last part, and that is enough to
    // trigger a new read.
    return path.value_or(QString()) + QChar(0x1F) + profile->logoUpdatedAt.value_or(QString());
}

QColor previewPlate(const std::optional<TenantProfile> &profile, BrandSlot slot, const QImage &image)
{
    // The empty plate is the slot's own (the one it has without a profile),
    // whatever the ink says.
    if (slot != BrandSlot::mark && image.isNull())
        return BrandInk::plate(std::nullopt, slot);
    return BrandInk::plate(profile, slot);
}

// The slot's index in m_cards, which has exactly three entries. The hashes of previews use the
// slot's wire value as key instead.
int slotIndexOf(BrandSlot slot)
{
    return slot == BrandSlot::mark ? 0 : slot == BrandSlot::wordmark ? 1 : 2;
}

// The menu wording for a polarity; mixed is what the return after the switch covers.
QString inkChoiceText(InkPolarity ink)
{
    switch (ink) {
    case InkPolarity::dark:
        return QStringLiteral("DARK \u2014 Dark artwork. Needs a light field.");
    case InkPolarity::light:
        return QStringLiteral("LIGHT \u2014 Light artwork. Needs a dark field.");
    case InkPolarity::mixed:
        break;
    }
    return QStringLiteral("MIXED \u2014 Carries its own background. Drawn as-is.");
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                       palette::entry(palette::Name::textSecondary), parent);
}

// Plain text is set explicitly because a QLabel otherwise guesses the format, and a message that
// happens to contain markup would be rendered instead of shown as written.
QLabel *bodyText(const QString &text, QWidget *parent, const QString &name = {})
{
    QLabel *label = themedLabel(text, interFont(12), palette::entry(palette::Name::textSecondary), parent, name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// m_choose and m_state are read from m_inputs after the move, which works because m_inputs is
// declared before them in the class and so is initialised first. Without a state nothing is
// connected for changes and sync returns early, leaving the page empty.
OrganisationPage::OrganisationPage(ProfileInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_choose(m_inputs.chooseArtworkFile)
    , m_state(m_inputs.state)
{
    setObjectName(QStringLiteral("organisationPage"));
    // A chooser passed in through the inputs wins; the native file dialog is only the fallback.
    // Either one reports a cancelled choice as an empty path, which pickAndUpload takes as nothing
    // to do.
    if (!m_choose) {
        m_choose = [](QWidget *owner, const QString &message) {
            return QFileDialog::getOpenFileName(owner, message, QString(),
                                                QStringLiteral("PNG or JPEG images (*.png *.jpg *.jpeg)"));
        };
    }
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(24);
    if (m_state)
        connect(m_state, &SettingsState::changed, this, &OrganisationPage::sync);
    followWorkspaceWrites(m_inputs.appState, this, [this] { sync(); });
    sync();
}

// Asks the provider anew on each call, so refusal() judges the context of the moment; without a
// provider it is a default TenantContext.
TenantContext OrganisationPage::context() const
{
    return m_inputs.context ? m_inputs.context() : TenantContext{};
}

// Empty means that changes are allowed. Any other text is the reason, which updateCard shows as
// the tooltip of the controls it turns off.
QString OrganisationPage::refusal() const
{
    return settingsWriteRefusal(m_inputs.appState, context());
}

// Looks the card up by object name in whatever arrangement the split shows now, and gives null
// before there is one. The name has to match the one buildCard sets.
QWidget *OrganisationPage::card(BrandSlot slot) const
{
    if (!m_split || !m_split->shown())
        return nullptr;
    return m_split->shown()->findChild<QWidget *>(QStringLiteral("brandCard-") + brandSlotWireValue(slot));
}

void OrganisationPage::sync()
{
    if (!m_state)
        return;
    // The first sync with a state builds the page and stops there, since build fills the cards and
    // asks for the previews itself.
    if (!m_body) {
        build();
        return;
    }
    // Set in place: an open ink menu, the focus and the cards stay while the
    // artwork, its ink or the refusal change.
    const std::optional<TenantProfile> &profile = m_state->profile();
    const QString name = profile && profile->displayName ? *profile->displayName : QStringLiteral("\u2014");
    if (m_name && m_name->text() != name)
        m_name->setText(name);
    for (BrandSlot slot : {BrandSlot::mark, BrandSlot::wordmark, BrandSlot::wordmarkDark}) {
        // The order matters little for the picture: updateCard repaints the held one on the
        // current plate, then loadPreview reads a new one only if the stored file differs. An ink
        // change alone thus alters the plate without any read.
        updateCard(slot);
        loadPreview(slot);
    }
}

void OrganisationPage::build()
{
    const qreal width = m_split ? m_split->measuredWidth() : 0;
    m_body = new QWidget(this);
    auto *stack = new QVBoxLayout(m_body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);

    auto *identity = new SettingsGroup(QStringLiteral("ORGANISATION"), m_body);
    identity->setObjectName(QStringLiteral("organisationIdentity"));
    auto *cell = new QWidget(identity);
    auto *cellStack = new QVBoxLayout(cell);
    cellStack->setContentsMargins(0, 0, 0, 0);
    cellStack->setSpacing(2);
    cellStack->addWidget(caption(QStringLiteral("DISPLAY NAME"), cell));
    const std::optional<TenantProfile> &profile = m_state->profile();
    m_name = themedLabel(profile && profile->displayName ? *profile->displayName : QStringLiteral("\u2014"),
                         interFont(13), palette::entry(palette::Name::textPrimary), cell,
                         QStringLiteral("organisationDisplayName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cellStack->addWidget(m_name);
    cellStack->addSpacing(4);
    cellStack->addWidget(bodyText(
        QStringLiteral("This publication name is locked. Contact Orvo to request a correction."), cell,
        QStringLiteral("organisationLockNote")));
    identity->body()->addWidget(cell);
    stack->addWidget(identity);

    // Both arrangements come from buildCards and differ only in direction. The split calls the
    // builder that fits its width, so the cards can be made again during the page's life, and
    // nothing outside m_cards should keep pointers to their parts.
    m_split = new SettingsSplit(
        kSplitWidth, [this](qreal, QWidget *parent) { return buildCards(true, parent); },
        [this](qreal, QWidget *parent) { return buildCards(false, parent); }, m_body);
    m_split->setObjectName(QStringLiteral("brandSplit"));
    if (width > 0)
        m_split->setMeasuredWidth(width);
    stack->addWidget(m_split);
    m_layout->addWidget(m_body);
    // A child added to a widget that is already visible is not shown right away on its own, which
    // happens when the state's first sync comes after the page is on screen.
    if (isVisible())
        m_body->show();
    for (BrandSlot slot : {BrandSlot::mark, BrandSlot::wordmark, BrandSlot::wordmarkDark})
        loadPreview(slot);
}

// Side by side, each card gets stretch 1 and so an equal share of the width; stacked, stretch 0
// leaves each at the height it needs.
QWidget *OrganisationPage::buildCards(bool wide, QWidget *parent)
{
    auto *cards = new QWidget(parent);
    QBoxLayout *line = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(cards)) : new QVBoxLayout(cards);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(24);
    // Side by side the cards end level, as the design's other card rows do:
    // each keeps its parts at the top and the tallest sets the row's height.
    for (BrandSlot slot : {BrandSlot::mark, BrandSlot::wordmark, BrandSlot::wordmarkDark})
        line->addWidget(buildCard(slot, cards), wide ? 1 : 0);
    return cards;
}

QWidget *OrganisationPage::buildCard(BrandSlot slot, QWidget *parent)
{
    const SettingsState &state = *m_state;
    const SlotTexts texts = textsOf(slot);
    const QString key = brandSlotWireValue(slot);
    const std::optional<TenantProfile> &profile = state.profile();
    // The picture already read for this slot, or a null image. A card built again needs no new
    // read.
    const QImage image = m_previews.value(key);
    CardParts &parts = m_cards[slotIndexOf(slot)];
    // Forgets the parts of any earlier card of this slot. updateCard makes the removal, ink,
    // notice and error parts only where the pointer is null, so a leftover pointer would keep them
    // from being made for the new card.
    parts = CardParts{};

    auto *group = new SettingsGroup(QString::fromUtf8(texts.title), parent);
    group->setObjectName(QStringLiteral("brandCard-") + key);
    group->setTrailing(caption(QString::fromUtf8(texts.badge), group));
    auto *content = new QWidget(group);
    parts.content = content;
    auto *items = new QVBoxLayout(content);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(8);

    // The preview.
    if (slot == BrandSlot::mark) {
        auto *row = new QWidget(content);
        row->setFixedHeight(80);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const QColor plate = previewPlate(profile, slot, image);
        auto *tile = new ArtworkPreview(ArtworkPreview::Shape::tile, image, plate, QString(), row);
        tile->setObjectName(QStringLiteral("artworkPreview-") + key);
        // showPreview finds the previews by this property, not by name. The mark has two, a tile
        // and a round one, and both get the same picture and plate that way.
        tile->setProperty("artworkSlot", key);
        line->addWidget(tile);
        auto *round = new ArtworkPreview(ArtworkPreview::Shape::round, image, plate, QString(), row);
        round->setProperty("artworkSlot", key);
        line->addWidget(round);
        line->addStretch(1);
        parts.busy = new ArtworkBusyLayer(row, content);
    } else {
        const QString empty = slot == BrandSlot::wordmark ? QStringLiteral("NO LIGHT WORDMARK")
                                                          : QStringLiteral("NO DARK WORDMARK");
        auto *strip =
            new ArtworkPreview(ArtworkPreview::Shape::strip, image, previewPlate(profile, slot, image), empty, content);
        strip->setObjectName(QStringLiteral("artworkPreview-") + key);
        strip->setProperty("artworkSlot", key);
        parts.busy = new ArtworkBusyLayer(strip, content);
    }
    items->addWidget(parts.busy);
    QLabel *description = bodyText(QString::fromUtf8(texts.description), content);
    description->setMinimumHeight(18);
    items->addWidget(description);

    // The buttons: the removal (wordmarks) is made once there is artwork to remove.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    parts.buttons = buttons;
    auto *upload = new OrvoSecondaryButton(QStringLiteral("[ UPLOAD ]"), content);
    upload->setObjectName(QStringLiteral("artworkUpload-") + key);
    connect(upload, &QAbstractButton::clicked, this, [this, slot] {
        if (m_inputs.appState)
            m_inputs.appState->runDetached(pickAndUpload(slot));
    });
    parts.upload = upload;
    buttons->addWidget(upload);
    buttons->addStretch(1);
    items->addLayout(buttons);

    // The ink, what went wrong with the artwork (the preparation, with a
    // retry) and the slot's last change: their rows are made when first shown.
    const auto host = [content, items] {
        // The place starts hidden, and a box layout gives a hidden widget neither room nor
        // spacing, so a card without ink, notice or error has no gaps.
        auto *place = new QWidget(content);
        auto *inner = new QVBoxLayout(place);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(0);
        place->hide();
        items->addWidget(place);
        return place;
    };
    // The order of these calls fixes the order on the card. Each row can be made later, in any
    // order, and still lands in its own place.
    parts.inkHost = host();
    parts.noticeHost = host();
    parts.errorHost = host();

    parts.requirements = bodyText(QString(), content, QStringLiteral("artworkRequirements-") + key);
    items->addWidget(parts.requirements);
    group->body()->addWidget(content);
    group->body()->addStretch(1);
    // Has to come after all the parts above are set: updateCard checks only parts.content and then
    // uses the busy layer, the upload button, the three places and the requirements label without
    // further tests.
    updateCard(slot);
    return group;
}

// Fills the ink place once per card. The button's text, the check marks and what is enabled are
// left to updateCard, which runs right after and again on each sync.
void OrganisationPage::makeInk(BrandSlot slot)
{
    CardParts &parts = m_cards[slotIndexOf(slot)];
    const QString key = brandSlotWireValue(slot);
    auto *inkRow = new QHBoxLayout;
    inkRow->setContentsMargins(0, 0, 0, 0);
    inkRow->setSpacing(4);
    inkRow->addWidget(caption(QStringLiteral("INK"), parts.inkHost));
    auto *menuButton = new InkMenuButton(QString(), parts.inkHost);
    menuButton->setObjectName(QStringLiteral("artworkInk-") + key);
    menuButton->setAccessibleDescription(QStringLiteral("Ink of ") + QString::fromUtf8(textsOf(slot).title));
    auto *menu = new QMenu(menuButton);
    for (InkPolarity ink : kInkPolarities) {
        QAction *choice = menu->addAction(inkChoiceText(ink));
        // updateCard recognises the choices by these names, so the prefix and the raw value must
        // stay the same in both places.
        choice->setObjectName(QStringLiteral("ink-") + inkPolarityRawValue(ink));
        choice->setCheckable(true);
        connect(choice, &QAction::triggered, this, [this, slot, ink] {
            if (m_state && m_inputs.appState)
                m_inputs.appState->runDetached(settingsAction(m_state->setInkOverride(slot, ink)));
        });
    }
    menu->addSeparator();
    QAction *automatic = menu->addAction(QStringLiteral("AUTO \u2014 use the analyser's reading"));
    automatic->setObjectName(QStringLiteral("ink-auto"));
    connect(automatic, &QAction::triggered, this, [this, slot] {
        // No polarity, as opposed to one of the choices above, withdraws the operator's own
        // setting. updateCard enables this entry only while the ink is declared.
        if (m_state && m_inputs.appState)
            m_inputs.appState->runDetached(settingsAction(m_state->setInkOverride(slot, std::nullopt)));
    });
    menuButton->setMenu(menu);
    inkRow->addWidget(menuButton);
    inkRow->addStretch(1);
    // addLayout belongs to QBoxLayout, not to QLayout. The cast holds because buildCard gives
    // every place a QVBoxLayout.
    static_cast<QVBoxLayout *>(parts.inkHost->layout())->addLayout(inkRow);
    parts.ink = menuButton;
}

// Makes the message and its retry button as one block, with the text still empty. Showing or
// hiding the place around it covers both, so neither is toggled by itself.
void OrganisationPage::makeNotice(BrandSlot slot)
{
    CardParts &parts = m_cards[slotIndexOf(slot)];
    const QString key = brandSlotWireValue(slot);
    auto *retryBlock = new QWidget(parts.noticeHost);
    retryBlock->setObjectName(QStringLiteral("artworkRetryRow-") + key);
    auto *retryStack = new QVBoxLayout(retryBlock);
    retryStack->setContentsMargins(0, 0, 0, 0);
    retryStack->setSpacing(4);
    parts.notice = bodyText(QString(), retryBlock, QStringLiteral("artworkNotice-") + key);
    retryStack->addWidget(parts.notice);
    auto *again = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), retryBlock);
    again->setObjectName(QStringLiteral("artworkRetry-") + key);
    connect(again, &QAbstractButton::clicked, this, [this, slot] { retry(slot); });
    retryStack->addWidget(again, 0, Qt::AlignLeft);
    parts.retry = again;
    parts.noticeHost->layout()->addWidget(retryBlock);
}

void OrganisationPage::setEnabledKeepingFocus(QWidget *control, bool enabled)
{
    if (!control || control->isEnabled() == enabled)
        return;
    // Asked before the control is turned off, because Qt takes the focus away from a widget that
    // gets disabled. Only one control is remembered, the last one that lost the focus this way.
    if (!enabled && control->hasFocus())
        m_focusBack = control;
    control->setEnabled(enabled);
    // The focus returns when nothing in the application has it or when it sits somewhere inside
    // this page, even on another control, where Qt may have passed it on. Focus in another window
    // or panel is left alone. The memory is cleared in either case, so it works once.
    if (enabled && m_focusBack == control) {
        m_focusBack = nullptr;
        QWidget *now = QApplication::focusWidget();
        if (!now || isAncestorOf(now))
            control->setFocus(Qt::OtherFocusReason);
    }
}

// Brings one card in line with the state and can be run at any time, as often as needed. It
// returns at once if the card was not built or is gone. Optional parts are made the first time
// they are needed and then only hidden, so their focus and menus survive.
void OrganisationPage::updateCard(BrandSlot slot)
{
    CardParts &parts = m_cards[slotIndexOf(slot)];
    if (!m_state || !parts.content)
        return;
    const SettingsState &state = *m_state;
    const QString key = brandSlotWireValue(slot);
    const std::optional<TenantProfile> &profile = state.profile();
    // Judged by the signed address, not by the loaded picture: a card offers replacing and
    // removing even while the preview is still being read or could not be read.
    const bool hasArtwork = previewUrl(state, slot).has_value();
    const bool busy = state.isUploading(slot);
    const QString reason = refusal();
    const QString tip = plainToolTip(reason);
    const auto setText = [](auto *widget, const QString &text) {
        if (widget->text() != text)
            widget->setText(text);
    };

    parts.busy->setBusy(busy);
    // Busy comes before the artwork test: an upload shows "[ UPLOADING... ]" whether or not there
    // is artwork, then "[ REPLACE ]" with artwork and "[ UPLOAD ]" without.
    const char *verb = busy ? "Uploading" : hasArtwork ? "Replace" : "Upload";
    setText(parts.upload.data(), QStringLiteral("[ %1 ]").arg(QString::fromLatin1(verb).toUpper() + QLatin1String(busy ? "..." : "")));
    // Every card has the same buttons: each says which artwork it changes.
    parts.upload->setAccessibleName(QLatin1String(verb) + u' ' + QString::fromUtf8(textsOf(slot).title));
    setEnabledKeepingFocus(parts.upload, !busy && reason.isEmpty());
    parts.upload->setToolTip(tip);

    if (slot != BrandSlot::mark && hasArtwork && !parts.remove) {
        auto *remove = new OrvoSecondaryButton(QStringLiteral("[ REMOVE ]"), parts.content);
        remove->setObjectName(QStringLiteral("artworkRemove-") + key);
        remove->setAccessibleName(QStringLiteral("Remove ") + QString::fromUtf8(textsOf(slot).title));
        connect(remove, &QAbstractButton::clicked, this, [this, slot] {
            if (m_state && m_inputs.appState)
                m_inputs.appState->runDetached(settingsAction(m_state->removeWordmark(slot)));
        });
        // Index 0 is the upload button and the stretch follows it, so 1 puts the removal right
        // beside the upload and keeps both at the left.
        if (parts.buttons)
            parts.buttons->insertWidget(1, remove);
        parts.remove = remove;
    }
    if (parts.remove) {
        parts.remove->setVisible(hasArtwork);
        setEnabledKeepingFocus(parts.remove, !busy && reason.isEmpty());
        parts.remove->setToolTip(tip);
    }

    if (hasArtwork && !parts.ink)
        makeInk(slot);
    if (parts.ink) {
        const std::optional<InkPolarity> current = BrandInk::current(profile, slot);
        const bool declared = BrandInk::declared(profile, slot);
        const QString reading = BrandInk::reading(profile, slot);
        if (parts.ink->text() != reading) {
            parts.ink->setText(reading);
            parts.ink->updateGeometry();
        }
        setEnabledKeepingFocus(parts.ink, reason.isEmpty());
        parts.ink->setToolTip(tip);
        // Check marks show the operator's declared ink only. With a detected "light" the button
        // reads it out, but no choice is checked and the automatic entry is off; once "light" is
        // declared, its choice is checked and the automatic entry comes on. setChecked does not
        // emit triggered, so setting the marks writes nothing back.
        for (QAction *choice : parts.ink->menu()->actions()) {
            if (choice->objectName() == QLatin1String("ink-auto")) {
                choice->setEnabled(declared);
                continue;
            }
            for (InkPolarity ink : kInkPolarities) {
                if (choice->objectName() == QStringLiteral("ink-") + inkPolarityRawValue(ink))
                    choice->setChecked(declared && current == ink);
            }
        }
    }
    parts.inkHost->setVisible(hasArtwork);

    std::optional<QString> notice;
    // The mark's notice is held back while the slot is busy, so a message about the previous
    // attempt disappears during a retry. A wordmark shows its processing entry whether busy or
    // not.
    if (slot == BrandSlot::mark) {
        if (!busy)
            notice = BrandInk::markNotice(profile, state.brandProcessingError());
    } else if (state.brandProcessingError().contains(key)) {
        notice = state.brandProcessingError().value(key);
    }
    if (notice && !parts.notice)
        makeNotice(slot);
    if (parts.notice) {
        setText(parts.notice.data(), notice.value_or(QString()));
        // The analyser is an edge function: the guard refuses it in a read-only workspace.
        setEnabledKeepingFocus(parts.retry, reason.isEmpty());
        parts.retry->setToolTip(tip);
    }
    parts.noticeHost->setVisible(notice.has_value());

    const std::optional<QString> failed = state.brandActionError(slot);
    if (failed && !parts.error) {
        parts.error = themedLabel(QString(), monoFont(10), settingsAlertRed(), parts.errorHost,
                                  QStringLiteral("artworkError-") + key);
        parts.error->setTextFormat(Qt::PlainText);
        parts.error->setWordWrap(true);
        parts.errorHost->layout()->addWidget(parts.error);
    }
    // The label stays once made; without a failure its text is emptied and its place hidden.
    if (parts.error)
        setText(parts.error.data(), failed.value_or(QString()));
    parts.errorHost->setVisible(failed.has_value());

    QString requirements;
    if (slot == BrandSlot::mark)
        requirements = QStringLiteral("PNG or JPEG. Square, at least 256\u00D7256.");
    else if (BrandInk::needsContrastPlate(profile, slot))
        requirements = QStringLiteral("PNG or JPEG. At least 600px wide. Shown on a contrasting plate.");
    else
        requirements = QStringLiteral("PNG or JPEG. At least 600px wide.");
    setText(parts.requirements.data(), requirements);
    // The plates follow the ink.
    showPreview(slot);
}

// Runs the analysis again on the stored artwork, without a new file. The refusal is asked again
// here because the button only reflects the last sync.
void OrganisationPage::retry(BrandSlot slot)
{
    if (!m_state || !m_inputs.appState || !refusal().isEmpty())
        return;
    // The lambda captures nothing and takes what it needs as parameters. A coroutine copies its
    // parameters into its own frame, whereas captures stay in the lambda object, which is gone
    // once this statement ends while the task is still waiting.
    m_inputs.appState->runDetached([](QPointer<SettingsState> state, BrandSlot which) -> QCoro::Task<void> {
        state->setUploading(which, true);
        QCoro::Task<void> analysing = state->analyseBrandArtwork(which);
        co_await std::move(analysing);
        if (!state)
            co_return;
        // The slot stays busy across the analysis and the reload, so the card does not return to
        // its old ink and notice between the two.
        QCoro::Task<void> reloading = state->loadProfile(true);
        co_await std::move(reloading);
        if (state)
            state->setUploading(which, false);
    }(QPointer<SettingsState>(m_state), slot));
}

void OrganisationPage::loadPreview(BrandSlot slot)
{
    if (!m_state || !m_inputs.images)
        return;
    TovelImageCache *images = m_inputs.images();
    const std::optional<QString> &address = previewUrl(*m_state, slot);
    const QString key = brandSlotWireValue(slot);
    if (!images || !address || !QUrl(*address, QUrl::StrictMode).isValid() || QUrl(*address).scheme().isEmpty()) {
        // Removing the entry also disowns a read still under way: its version no longer matches,
        // so its picture is dropped on arrival. Only a picture that was really held needs a
        // repaint.
        m_previewFor.remove(key);
        if (m_previews.remove(key))
            showPreview(slot);
        return;
    }
    const QString version = storedVersion(m_state->profile(), slot);
    if (m_previewFor.value(key) == version)
        return;
    // Recorded before the read starts, so further syncs during the read do not ask for the same
    // file again. The entry also stays when the read yields no picture; the next read comes when
    // the version changes or the address has gone and come back.
    m_previewFor.insert(key, version);
    // As in retry, everything goes in as parameters, here with copies of the address and the
    // version. If the file changes from version A to B while A is being read, m_previewFor holds
    // B, and A's late answer is ignored whichever finishes first.
    m_inputs.appState->runDetached(
        [](QPointer<OrganisationPage> page, TovelImageCache *cache, QString shown, QString asked, BrandSlot which)
            -> QCoro::Task<void> {
            QCoro::Task<QImage> reading = cache->image(shown, std::nullopt);
            const QImage image = co_await std::move(reading);
            const QString slotKey = brandSlotWireValue(which);
            // Only the file the slot still shows.
            if (!page || page->m_previewFor.value(slotKey) != asked)
                co_return;
            if (image.isNull())
                page->m_previews.remove(slotKey);
            else
                page->m_previews.insert(slotKey, image);
            page->showPreview(which);
        }(QPointer<OrganisationPage>(this), images, *address, version, slot));
}

// Paints the held picture, or the empty plate, on every preview of the slot. It reads nothing, so
// updateCard can call it on each sync.
void OrganisationPage::showPreview(BrandSlot slot)
{
    if (!m_body || !m_state)
        return;
    const QString key = brandSlotWireValue(slot);
    const QImage image = m_previews.value(key);
    const QColor plate = previewPlate(m_state->profile(), slot, image);
    for (ArtworkPreview *preview : m_body->findChildren<ArtworkPreview *>()) {
        if (preview->property("artworkSlot").toString() == key)
            preview->setImage(image, plate);
    }
}

QCoro::Task<void> OrganisationPage::pickAndUpload(BrandSlot slot)
{
    if (!m_state || !refusal().isEmpty())
        co_return;
    const QString path = m_choose(window(), QString::fromUtf8(textsOf(slot).panelMessage));
    if (path.isEmpty())
        co_return;
    // From the first wait on, the page itself may be gone. The rest of the coroutine uses only
    // these guarded copies and its own locals, and must not touch members.
    QPointer<AppState> app = m_inputs.appState;
    QPointer<SettingsState> state = m_state;
    // Both wordmarks are prepared by the same rules; only the mark differs.
    const BrandImagePrep::Slot prepSlot = slot == BrandSlot::mark ? BrandImagePrep::Slot::mark
                                                                  : BrandImagePrep::Slot::wordmark;
    // Clears the last failure before a new try, so an old message does not stand beside the busy
    // state.
    state->setBrandActionError(slot, std::nullopt);
    state->setUploading(slot, true);
    // Declared outside the try block because the upload further down needs it; it is set whenever
    // the code gets past the handler, since a PrepError ends the task there.
    std::optional<BrandImagePrep::Prepared> prepared;
    try {
        QCoro::Task<BrandImagePrep::Prepared> preparing = runOffThread(
            [path, prepSlot] { return BrandImagePrep::preparePickedFile(path, prepSlot); },
            OffThreadPriority::userInitiated);
        prepared = co_await std::move(preparing);
    } catch (const BrandImagePrep::PrepError &error) {
        if (state) {
            state->setUploading(slot, false);
            state->setBrandActionError(slot, error.description());
        }
        co_return;
    }
    if (!state)
        co_return;
    // The flag set above covers only the preparation and is taken back before the store's upload
    // begins.
    state->setUploading(slot, false);
    QCoro::Task<bool> uploading = state->uploadArtwork(slot, prepared->data, prepared->contentType());
    const bool stored = co_await std::move(uploading);
    if (!state || slot != BrandSlot::mark)
        co_return;
    // A stored mark (prepared or not) is the workspace's new logo.
    if ((stored || state->brandProcessingError().contains(brandSlotWireValue(BrandSlot::mark))) && app) {
        // Reached as well when the upload reports false but left a processing entry for the mark.
        // With false and no such entry the context stays as it was; wordmarks have already
        // returned above.
        QCoro::Task<void> refreshing = app->refreshWorkspaceContext();
        co_await std::move(refreshing);
    }
}

} // namespace orvo
