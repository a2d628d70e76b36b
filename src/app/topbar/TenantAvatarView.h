#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvo {

// A round avatar framed by an iridescent ring: the workspace logo when its
// address loads, else the operator's initials in white.
class TenantAvatarView : public QWidget
{
    Q_OBJECT

public:
    // Outer diameter 24 and the six ring colours.
    TenantAvatarView(const QString &name, const std::optional<QString> &logoUrl, QWidget *parent = nullptr);
    TenantAvatarView(const QString &name, const std::optional<QString> &logoUrl, qreal size,
                     QList<QColor> iridescentColors, QWidget *parent = nullptr);
    ~TenantAvatarView() override;

    static QList<QColor> defaultIridescentColors();
    // "OP" for a blank name; else the first characters of the first two
    // space-separated words, or the first two of a single word; upper case.
    static QString initials(const QString &name);
    // The address to load: present, valid, https with a host; else none.
    static std::optional<QUrl> loadableUrl(const std::optional<QString> &logoUrl);

    const QString &name() const noexcept { return m_name; }
    const std::optional<QString> &logoUrl() const noexcept { return m_logoUrl; }
    qreal avatarSize() const noexcept { return m_size; }
    const QList<QColor> &iridescentColors() const noexcept { return m_colors; }

    // The loaded logo; null while loading, after a failure or without an address.
    const QImage &logo() const noexcept { return m_logo; }
    // The operator's own photo, drawn in place of the logo and the initials
    // while set, so the operator has one picture everywhere; null clears it.
    void setPhoto(const QImage &photo);
    const QImage &photo() const noexcept { return m_photo; }
    bool isLoading() const { return !m_reply.isNull(); }
    // Whether a load was started at all.
    bool triedLoading() const noexcept { return m_triedLoading; }
    // The image loader of the avatars (tests give it a trusting TLS setup).
    static QNetworkAccessManager &network();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void loadFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startLoad();

    QString m_name;
    std::optional<QString> m_logoUrl;
    qreal m_size;
    QList<QColor> m_colors;
    QImage m_logo;
    QImage m_photo;
    QPointer<QNetworkReply> m_reply;
    bool m_triedLoading = false;
};

} // namespace orvo
