#pragma once

#include "settings/SettingsRecords.h"
#include "settings/views/ProfileView.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class ArtworkBusyLayer;
class SettingsSplit;
class SettingsState;
class TovelImageCache;
struct TenantProfile;

// What the organisation page shows of one slot's ink, decided from the
// profile alone.
struct BrandInk
{
    // The polarity whose raw value the ink text is exactly; none otherwise.
    static std::optional<InkPolarity> current(const std::optional<TenantProfile> &profile, BrandSlot slot);
    // The ink source is exactly "declared".
    static bool declared(const std::optional<TenantProfile> &profile, BrandSlot slot);
    // "LIGHT · DETECTED", "MIXED · DECLARED" or "NOT ANALYSED".
    static QString reading(const std::optional<TenantProfile> &profile, BrandSlot slot);
    // A wordmark whose ink asks for the other field ("light" on white paper,
    // "dark" on a black screen).
    static bool needsContrastPlate(const std::optional<TenantProfile> &profile, BrandSlot slot);
    // The field a slot's artwork is previewed on; transparent for a mark
    // with its own source or without a light or dark ink.
    static QColor plate(const std::optional<TenantProfile> &profile, BrandSlot slot);
    // The message under the mark: the store's processing entry, else a mark
    // stored as a path that was never prepared.
    static std::optional<QString> markNotice(const std::optional<TenantProfile> &profile,
                                             const QHash<QString, QString> &processing);
};

// The organisation page: the locked display name, then the three brand
// cards (mark, wordmark on white paper, wordmark on a black screen) side by
// side from 900 points on, stacked below. Each card uploads, replaces,
// removes (wordmarks) and sets the ink of its artwork through the store and
// says there why a change did not happen; in a read-only workspace the
// changes are off with the reason, the previews and notices stay.
class OrganisationPage final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kSplitWidth = 900;

    explicit OrganisationPage(ProfileInputs inputs, QWidget *parent = nullptr);

    SettingsSplit *split() const noexcept { return m_split; }
    // The card of a slot as shown now (its parts are named by the slot's wire value).
    QWidget *card(BrandSlot slot) const;
    // Picks, prepares off the GUI thread and uploads a file for the slot;
    // a mark that was stored refreshes the workspace's context.
    QCoro::Task<void> pickAndUpload(BrandSlot slot);

private:
    // A card's parts, kept to be set in place when what they show changes;
    // the optional ones are made when first needed.
    struct CardParts
    {
        QPointer<QWidget> content;
        QPointer<ArtworkBusyLayer> busy;
        QPointer<QHBoxLayout> buttons;
        QPointer<QAbstractButton> upload;
        QPointer<QAbstractButton> remove;
        QPointer<QWidget> inkHost;
        QPointer<QToolButton> ink;
        QPointer<QWidget> noticeHost;
        QPointer<QLabel> notice;
        QPointer<QAbstractButton> retry;
        QPointer<QWidget> errorHost;
        QPointer<QLabel> error;
        QPointer<QLabel> requirements;
    };

    void sync();
    void build();
    QWidget *buildCards(bool wide, QWidget *parent);
    QWidget *buildCard(BrandSlot slot, QWidget *parent);
    void updateCard(BrandSlot slot);
    void makeInk(BrandSlot slot);
    void makeNotice(BrandSlot slot);
    // Turns a control on or off; one turned off while it held the focus
    // (an upload's busy spell) takes it back when it comes on again, unless
    // the operator moved it out of the page meanwhile.
    void setEnabledKeepingFocus(QWidget *control, bool enabled);
    void retry(BrandSlot slot);
    void loadPreview(BrandSlot slot);
    void showPreview(BrandSlot slot);
    QString refusal() const;
    TenantContext context() const;

    ProfileInputs m_inputs;
    ChooseImageFile m_choose;
    QPointer<SettingsState> m_state;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    SettingsSplit *m_split = nullptr;
    QLabel *m_name = nullptr;
    CardParts m_cards[3];
    QPointer<QWidget> m_focusBack;
    QHash<QString, QImage> m_previews;
    // The stored file (and its change time) each preview was asked for: a
    // fresh signature of the same file is no new picture.
    QHash<QString, QString> m_previewFor;
};

} // namespace orvo
