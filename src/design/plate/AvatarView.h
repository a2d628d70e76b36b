#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;
class QRectF;

namespace orvo {

// A person's round avatar, `size` by `size`: the portrait scaled to fill, or
// while there is none the person's initials (Inter at 0.38 × size, in
// textSecondary on surfaceInset).
//
// The portrait is handed in with setImage(); fetching it from `url` belongs
// to the image cache, which sets it when it has it.
class AvatarView : public QWidget
{
    Q_OBJECT

public:
    AvatarView(const std::optional<QString> &url, const QString &name, qreal size, QWidget *parent = nullptr);
    ~AvatarView() override;

    std::optional<QString> url() const { return m_url; }
    void setUrl(const std::optional<QString> &url);
    QString name() const { return m_name; }
    void setName(const QString &name);
    qreal avatarSize() const { return m_size; }
    void setAvatarSize(qreal size);
    std::optional<QString> identity() const { return m_identity; }
    void setIdentity(const std::optional<QString> &identity);

    // The loaded portrait; a null image shows the initials. Cleared when the
    // url or identity changes.
    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    // First letters of the first and last space-separated words (or of the
    // only word), upper-cased.
    static QString initials(const QString &name);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_url;
    QString m_name;
    qreal m_size;
    std::optional<QString> m_identity;
    QImage m_image;
};

// The initials face of a round avatar in `circle` (what AvatarView shows
// without a portrait), for lists that paint their rows themselves.
void paintInitialsAvatar(QPainter &painter, const QRectF &circle, const QString &name);

} // namespace orvo
