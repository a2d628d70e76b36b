#pragma once

#include "events/preview/InvitationMailDraft.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <optional>

namespace orvo {

// The private scheme through which the preview's web view gets a hero picked
// on this machine: "orvo-preview-local://hero" (a trailing slash allowed).
inline constexpr char kInvitationPreviewScheme[] = "orvo-preview-local";

// Declares the scheme to the web engine. Must run once before the
// application object is made (the engine reads its schemes at start).
void registerInvitationPreviewScheme();

// What the scheme answers: the hero's bytes and type, only for the one hero
// address, an image type of the allowed four and 1 to 12,000,000 bytes.
struct InvitationPreviewSchemeAnswer
{
    QString mime;
    QByteArray data;
};

class InvitationPreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxHeroBytes = 12'000'000;

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // The bytes later requests get; replaced on every update of the view.
    void setHero(std::optional<InvitationLocalHero> hero) { m_hero = std::move(hero); }
    const std::optional<InvitationLocalHero> &hero() const noexcept { return m_hero; }

    // None for anything but the hero address with a servable hero.
    static std::optional<InvitationPreviewSchemeAnswer> answer(const QUrl &url,
                                                                const std::optional<InvitationLocalHero> &hero);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    std::optional<InvitationLocalHero> m_hero;
};

} // namespace orvo
