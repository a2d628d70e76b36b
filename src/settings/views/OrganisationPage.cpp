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

const QColor kDarkField(0x1A, 0x1A, 0x1A);
const QColor kLightField(0xFF, 0xFF, 0xFF);

struct SlotTexts
{
    const char *title;
    const char *badge;
    const char *description;
    const char *panelMessage;
};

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

const std::optional<QString> &inkText(const TenantProfile &p, BrandSlot slot)
{
    return slot == BrandSlot::mark ? p.logoInk : slot == BrandSlot::wordmark ? p.logoWordmarkInk : p.logoWordmarkDarkInk;
}

const std::optional<QString> &inkSourceText(const TenantProfile &p, BrandSlot slot)
{
    return slot == BrandSlot::mark       ? p.logoInkSource
           : slot == BrandSlot::wordmark ? p.logoWordmarkInkSource
                                         : p.logoWordmarkDarkInkSource;
}

const std::optional<QString> &previewUrl(const SettingsState &state, BrandSlot slot)
{
    return slot == BrandSlot::mark       ? state.logoSignedUrl()
           : slot == BrandSlot::wordmark ? state.wordmarkSignedUrl()
                                         : state.wordmarkDarkSignedUrl();
}

// The stored file behind a slot's preview; the signed address changes with every read.
QString storedVersion(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    if (!profile)
        return {};
    const std::optional<QString> &path = slot == BrandSlot::mark       ? profile->logoUrl
                                         : slot == BrandSlot::wordmark ? profile->logoWordmarkUrl
                                                                       : profile->logoWordmarkDarkUrl;
    return path.value_or(QString()) + QChar(0x1F) + profile->logoUpdatedAt.value_or(QString());
}

QColor previewPlate(const std::optional<TenantProfile> &profile, BrandSlot slot, const QImage &image)
{
    // The empty plate is the slot's own, whatever the ink says.
    if (slot != BrandSlot::mark && image.isNull())
        return slot == BrandSlot::wordmark ? kLightField : kDarkField;
    return BrandInk::plate(profile, slot);
}

QString trimmed(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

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

QLabel *bodyText(const QString &text, QWidget *parent, const QString &name = {})
{
    QLabel *label = themedLabel(text, interFont(12), palette::entry(palette::Name::textSecondary), parent, name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

std::optional<InkPolarity> BrandInk::current(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    if (!profile)
        return std::nullopt;
    const std::optional<QString> &ink = inkText(*profile, slot);
    return ink ? inkPolarityFromRawValue(*ink) : std::nullopt;
}

bool BrandInk::declared(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    return profile && inkSourceText(*profile, slot) == QStringLiteral("declared");
}

QString BrandInk::reading(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    const std::optional<InkPolarity> ink = current(profile, slot);
    if (!ink)
        return QStringLiteral("NOT ANALYSED");
    return inkPolarityRawValue(*ink).toUpper() + QStringLiteral(" \u00B7 ")
           + (declared(profile, slot) ? QStringLiteral("DECLARED") : QStringLiteral("DETECTED"));
}

bool BrandInk::needsContrastPlate(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    if (!profile || slot == BrandSlot::mark)
        return false;
    const std::optional<QString> &ink = inkText(*profile, slot);
    return ink == (slot == BrandSlot::wordmark ? QStringLiteral("light") : QStringLiteral("dark"));
}

QColor BrandInk::plate(const std::optional<TenantProfile> &profile, BrandSlot slot)
{
    switch (slot) {
    case BrandSlot::mark: {
        if (!profile || !trimmed(profile->logoSourceUrl).isEmpty())
            return Qt::transparent;
        if (profile->logoInk == QStringLiteral("light"))
            return kDarkField;
        if (profile->logoInk == QStringLiteral("dark"))
            return kLightField;
        return Qt::transparent;
    }
    case BrandSlot::wordmark:
        return needsContrastPlate(profile, slot) ? kDarkField : kLightField;
    case BrandSlot::wordmarkDark:
        break;
    }
    return needsContrastPlate(profile, slot) ? kLightField : kDarkField;
}

std::optional<QString> BrandInk::markNotice(const std::optional<TenantProfile> &profile,
                                            const QHash<QString, QString> &processing)
{
    const auto entry = processing.constFind(brandSlotWireValue(BrandSlot::mark));
    if (entry != processing.cend())
        return *entry;
    if (!profile)
        return std::nullopt;
    const QString url = trimmed(profile->logoUrl);
    if (!url.isEmpty() && trimmed(profile->logoSourceUrl).isEmpty() && !url.startsWith(QLatin1String("http")))
        return QStringLiteral("The image was saved, but it could not be prepared.");
    return std::nullopt;
}

OrganisationPage::OrganisationPage(ProfileInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_choose(m_inputs.chooseArtworkFile)
    , m_state(m_inputs.state)
{
    setObjectName(QStringLiteral("organisationPage"));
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

TenantContext OrganisationPage::context() const
{
    return m_inputs.context ? m_inputs.context() : TenantContext{};
}

QString OrganisationPage::refusal() const
{
    return settingsWriteRefusal(m_inputs.appState, context());
}

QWidget *OrganisationPage::card(BrandSlot slot) const
{
    if (!m_split || !m_split->shown())
        return nullptr;
    return m_split->shown()->findChild<QWidget *>(QStringLiteral("brandCard-") + brandSlotWireValue(slot));
}

QString OrganisationPage::signature() const
{
    if (!m_state)
        return {};
    const SettingsState &state = *m_state;
    QStringList parts{refusal()};
    const std::optional<TenantProfile> &profile = state.profile();
    // Only the artwork's values build the cards again; the name is set in
    // place and the profile's other values are not on this page.
    QJsonObject artwork;
    if (profile) {
        const QJsonObject all = profile->toJson();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (it.key().startsWith(QLatin1String("logo")))
                artwork.insert(it.key(), it.value());
        }
    }
    parts << (profile ? QString::fromUtf8(QJsonDocument(artwork).toJson(QJsonDocument::Compact)) : QStringLiteral("-"));
    for (BrandSlot slot : {BrandSlot::mark, BrandSlot::wordmark, BrandSlot::wordmarkDark}) {
        const QString key = brandSlotWireValue(slot);
        // Whether there is a preview, not its signed address (new with every
        // read) nor the picture (swapped in place when it arrives).
        parts << QString::number(previewUrl(state, slot).has_value()) << QString::number(state.isUploading(slot))
              << state.brandProcessingError().value(key, QStringLiteral("-"))
              << state.brandActionError(slot).value_or(QStringLiteral("-"));
    }
    return parts.join(QChar(0x1F));
}

void OrganisationPage::sync()
{
    const QString now = signature();
    if (now == m_shown && m_body) {
        const std::optional<TenantProfile> &profile = m_state ? m_state->profile() : std::nullopt;
        const QString name = profile && profile->displayName ? *profile->displayName : QStringLiteral("\u2014");
        if (m_name && m_name->text() != name)
            m_name->setText(name);
        for (BrandSlot slot : {BrandSlot::mark, BrandSlot::wordmark, BrandSlot::wordmarkDark})
            loadPreview(slot);
        return;
    }
    m_shown = now;
    rebuild();
}

void OrganisationPage::rebuild()
{
    if (!m_state)
        return;
    const qreal width = m_split ? m_split->measuredWidth() : 0;
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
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

    m_split = new SettingsSplit(
        kSplitWidth, [this](qreal, QWidget *parent) { return buildCards(true, parent); },
        [this](qreal, QWidget *parent) { return buildCards(false, parent); }, m_body);
    m_split->setObjectName(QStringLiteral("brandSplit"));
    if (width > 0)
        m_split->setMeasuredWidth(width);
    stack->addWidget(m_split);
    m_layout->addWidget(m_body);
    // Shown at once, not when the event loop next turns: a press right after
    // a store change meets the new cards.
    if (isVisible())
        m_body->show();
    for (BrandSlot slot : {BrandSlot::mark, BrandSlot::wordmark, BrandSlot::wordmarkDark})
        loadPreview(slot);
}

QWidget *OrganisationPage::buildCards(bool wide, QWidget *parent)
{
    auto *cards = new QWidget(parent);
    QBoxLayout *line = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(cards)) : new QVBoxLayout(cards);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(24);
    for (BrandSlot slot : {BrandSlot::mark, BrandSlot::wordmark, BrandSlot::wordmarkDark})
        line->addWidget(buildCard(slot, cards), wide ? 1 : 0, wide ? Qt::AlignTop : Qt::Alignment());
    return cards;
}

QWidget *OrganisationPage::buildCard(BrandSlot slot, QWidget *parent)
{
    const SettingsState &state = *m_state;
    const SlotTexts texts = textsOf(slot);
    const QString key = brandSlotWireValue(slot);
    const std::optional<TenantProfile> &profile = state.profile();
    const std::optional<QString> &url = previewUrl(state, slot);
    const bool busy = state.isUploading(slot);
    const QString reason = refusal();
    const QImage image = m_previews.value(key);

    auto *group = new SettingsGroup(QString::fromUtf8(texts.title), parent);
    group->setObjectName(QStringLiteral("brandCard-") + key);
    group->setTrailing(caption(QString::fromUtf8(texts.badge), group));
    auto *content = new QWidget(group);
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
        tile->setProperty("artworkSlot", key);
        line->addWidget(tile);
        auto *round = new ArtworkPreview(ArtworkPreview::Shape::round, image, plate, QString(), row);
        round->setProperty("artworkSlot", key);
        line->addWidget(round);
        line->addStretch(1);
        items->addWidget(artworkBusyLayer(row, busy, content));
    } else {
        const QString empty = slot == BrandSlot::wordmark ? QStringLiteral("NO LIGHT WORDMARK")
                                                          : QStringLiteral("NO DARK WORDMARK");
        auto *strip =
            new ArtworkPreview(ArtworkPreview::Shape::strip, image, previewPlate(profile, slot, image), empty, content);
        strip->setObjectName(QStringLiteral("artworkPreview-") + key);
        strip->setProperty("artworkSlot", key);
        items->addWidget(artworkBusyLayer(strip, busy, content));
    }
    QLabel *description = bodyText(QString::fromUtf8(texts.description), content);
    description->setMinimumHeight(18);
    items->addWidget(description);

    // The buttons.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const QString uploadCaption = busy ? QStringLiteral("[ UPLOADING... ]")
                                  : url ? QStringLiteral("[ REPLACE ]")
                                        : QStringLiteral("[ UPLOAD ]");
    auto *upload = new OrvoSecondaryButton(uploadCaption, content);
    upload->setObjectName(QStringLiteral("artworkUpload-") + key);
    upload->setEnabled(!busy && reason.isEmpty());
    upload->setToolTip(plainToolTip(reason));
    connect(upload, &QAbstractButton::clicked, this, [this, slot] {
        if (m_inputs.appState)
            m_inputs.appState->runDetached(pickAndUpload(slot));
    });
    buttons->addWidget(upload);
    if (slot != BrandSlot::mark && url) {
        auto *remove = new OrvoSecondaryButton(QStringLiteral("[ REMOVE ]"), content);
        remove->setObjectName(QStringLiteral("artworkRemove-") + key);
        remove->setEnabled(!busy && reason.isEmpty());
        remove->setToolTip(plainToolTip(reason));
        connect(remove, &QAbstractButton::clicked, this, [this, slot] {
            if (m_state && m_inputs.appState)
                m_inputs.appState->runDetached(settingsAction(m_state->removeWordmark(slot)));
        });
        buttons->addWidget(remove);
    }
    buttons->addStretch(1);
    items->addLayout(buttons);

    // The ink.
    if (url) {
        auto *inkRow = new QHBoxLayout;
        inkRow->setSpacing(4);
        inkRow->addWidget(caption(QStringLiteral("INK"), content));
        auto *menuButton = new InkMenuButton(BrandInk::reading(profile, slot), content);
        menuButton->setObjectName(QStringLiteral("artworkInk-") + key);
        menuButton->setEnabled(reason.isEmpty());
        menuButton->setToolTip(plainToolTip(reason));
        auto *menu = new QMenu(menuButton);
        const std::optional<InkPolarity> current = BrandInk::current(profile, slot);
        const bool declared = BrandInk::declared(profile, slot);
        for (InkPolarity ink : kInkPolarities) {
            QAction *choice = menu->addAction(inkChoiceText(ink));
            choice->setObjectName(QStringLiteral("ink-") + inkPolarityRawValue(ink));
            choice->setCheckable(true);
            choice->setChecked(declared && current == ink);
            connect(choice, &QAction::triggered, this, [this, slot, ink] {
                if (m_state && m_inputs.appState)
                    m_inputs.appState->runDetached(settingsAction(m_state->setInkOverride(slot, ink)));
            });
        }
        menu->addSeparator();
        QAction *automatic = menu->addAction(QStringLiteral("AUTO \u2014 use the analyser's reading"));
        automatic->setObjectName(QStringLiteral("ink-auto"));
        automatic->setEnabled(declared);
        connect(automatic, &QAction::triggered, this, [this, slot] {
            if (m_state && m_inputs.appState)
                m_inputs.appState->runDetached(settingsAction(m_state->setInkOverride(slot, std::nullopt)));
        });
        menuButton->setMenu(menu);
        inkRow->addWidget(menuButton);
        inkRow->addStretch(1);
        items->addLayout(inkRow);
    }

    // What went wrong with the artwork: the preparation (with a retry), then
    // the slot's last change.
    std::optional<QString> notice;
    if (slot == BrandSlot::mark) {
        if (!busy)
            notice = BrandInk::markNotice(profile, state.brandProcessingError());
    } else if (state.brandProcessingError().contains(key)) {
        notice = state.brandProcessingError().value(key);
    }
    if (notice) {
        auto *retryBlock = new QWidget(content);
        retryBlock->setObjectName(QStringLiteral("artworkRetryRow-") + key);
        auto *retryStack = new QVBoxLayout(retryBlock);
        retryStack->setContentsMargins(0, 0, 0, 0);
        retryStack->setSpacing(4);
        retryStack->addWidget(bodyText(*notice, retryBlock, QStringLiteral("artworkNotice-") + key));
        auto *again = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), retryBlock);
        again->setObjectName(QStringLiteral("artworkRetry-") + key);
        // The analyser is an edge function: the guard refuses it in a read-only workspace.
        again->setEnabled(reason.isEmpty());
        again->setToolTip(plainToolTip(reason));
        connect(again, &QAbstractButton::clicked, this, [this, slot] { retry(slot); });
        retryStack->addWidget(again, 0, Qt::AlignLeft);
        items->addWidget(retryBlock);
    }
    if (const std::optional<QString> failed = state.brandActionError(slot)) {
        QLabel *error = themedLabel(*failed, monoFont(10), settingsAlertRed(), content,
                                    QStringLiteral("artworkError-") + key);
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        items->addWidget(error);
    }

    QString requirements;
    if (slot == BrandSlot::mark)
        requirements = QStringLiteral("PNG or JPEG. Square, at least 256\u00D7256.");
    else if (BrandInk::needsContrastPlate(profile, slot))
        requirements = QStringLiteral("PNG or JPEG. At least 600px wide. Shown on a contrasting plate.");
    else
        requirements = QStringLiteral("PNG or JPEG. At least 600px wide.");
    items->addWidget(bodyText(requirements, content, QStringLiteral("artworkRequirements-") + key));
    group->body()->addWidget(content);
    return group;
}

void OrganisationPage::retry(BrandSlot slot)
{
    if (!m_state || !m_inputs.appState || !refusal().isEmpty())
        return;
    m_inputs.appState->runDetached([](QPointer<SettingsState> state, BrandSlot which) -> QCoro::Task<void> {
        state->setUploading(which, true);
        QCoro::Task<void> analysing = state->analyseBrandArtwork(which);
        co_await std::move(analysing);
        if (!state)
            co_return;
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
        m_previewFor.remove(key);
        if (m_previews.remove(key))
            showPreview(slot);
        return;
    }
    const QString version = storedVersion(m_state->profile(), slot);
    if (m_previewFor.value(key) == version)
        return;
    m_previewFor.insert(key, version);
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
    QPointer<AppState> app = m_inputs.appState;
    QPointer<SettingsState> state = m_state;
    const BrandImagePrep::Slot prepSlot = slot == BrandSlot::mark ? BrandImagePrep::Slot::mark
                                                                  : BrandImagePrep::Slot::wordmark;
    state->setBrandActionError(slot, std::nullopt);
    state->setUploading(slot, true);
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
    state->setUploading(slot, false);
    QCoro::Task<bool> uploading = state->uploadArtwork(slot, prepared->data, prepared->contentType());
    const bool stored = co_await std::move(uploading);
    if (!state || slot != BrandSlot::mark)
        co_return;
    // A stored mark (prepared or not) is the workspace's new logo.
    if ((stored || state->brandProcessingError().contains(brandSlotWireValue(BrandSlot::mark))) && app) {
        QCoro::Task<void> refreshing = app->refreshWorkspaceContext();
        co_await std::move(refreshing);
    }
}

} // namespace orvo
