#pragma once

#include "events/records/EventRow.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace orvo {

class TovelImageCache;

// The invitation as an Orvo member receives it in the Orvo ID app: header
// with the event type badge, host block (workspace wordmark, title, host, via
// line), the hero media, when and where, the personal note, the about card
// and the RSVP card. A picture, not a form: nothing reacts to the pointer.
// Every length is multiplied by `scale`; the colours are the member app's
// fixed dark ones, whatever the console's appearance. Server text is plain
// text. Rebuilt by its caller whenever an input changes.
class InvitationPreviewContent : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        EventRow event;
        QString tenantName;
        std::optional<QUrl> heroMediaUrl;
        QImage heroImage; // a local image shown instead of any remote media
        std::optional<QUrl> tenantWordmarkUrl;
        qreal scale = 1;
    };

    enum class HeroContent { localImage, video, remoteImage, symbol, noMedia };

    static QColor letterGround() { return QColor(15, 15, 15); }
    static QColor letterText() { return Qt::white; }
    static QColor iosCard() { return QColor(26, 26, 26); }
    static QColor iosBorder() { return QColor(51, 51, 51); }
    static QColor iosGray() { return QColor(136, 136, 136); }
    static QColor iosGreen() { return QColor(18, 184, 102); }
    static constexpr qreal kCardRadius = 14;

    InvitationPreviewContent(TovelImageCache *cache, Inputs inputs, QWidget *parent = nullptr);

    const Inputs &inputs() const noexcept { return m_inputs; }
    // Every text on the card, top to bottom (for tests).
    QStringList texts() const;
    HeroContent heroContent() const noexcept { return m_heroContent; }
    // "play.fill" or "photo.fill" for the symbol placeholder.
    const QString &heroSymbol() const noexcept { return m_heroSymbol; }
    bool showsWordmark() const noexcept { return m_showsWordmark; }
    QWidget *heroWidget() const noexcept { return m_heroChild; }

    // Cache identities of the event's media ("event_hero_<ID>", "tenant_wordmark_<ID>").
    static QString heroIdentity(const EventRow &event);
    static QString wordmarkIdentity(const EventRow &event);

private:
    bool cacheHolds(const QString &identity) const;

    QPointer<TovelImageCache> m_cache;
    Inputs m_inputs;
    HeroContent m_heroContent = HeroContent::noMedia;
    QString m_heroSymbol;
    bool m_showsWordmark = false;
    QWidget *m_heroChild = nullptr;
};

} // namespace orvo
