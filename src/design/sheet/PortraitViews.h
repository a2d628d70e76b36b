#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvo {

class AvatarView;
class SheetHost;
class TovelImageCache;

// What a record page knows of a person's portrait and caption.
struct PortraitSubject
{
    std::optional<QString> imageUrl;
    QString name;
    std::optional<QString> identity;
    std::optional<QString> secondary;
    std::optional<QString> role;
    std::optional<QString> city;
    QStringList chips;
};

// Shows the person's picture in `avatar` once the image cache has it: at
// once from memory, else when the load answers. A later change of the
// avatar's address or identity drops an earlier load's answer.
void loadCachedAvatar(AvatarView *avatar, TovelImageCache *cache);

// The preview's initials: the first characters of the first two words.
QString portraitPreviewInitials(const QString &name);
// True when a picture can be shown: in memory, on disk, or an http(s) address.
bool portraitCanPreview(const PortraitSubject &subject, TovelImageCache *cache);

// The large portrait card: the picture (or large initials) 420 by 525, a
// scrim, the name, second line, role, city and up to three chips, and a
// close button. A click on the photo, the close button or Escape closes it.
class PortraitPreviewSheet final : public QWidget
{
    Q_OBJECT

public:
    PortraitPreviewSheet(PortraitSubject subject, TovelImageCache *cache, std::function<void()> dismiss,
                         QWidget *parent = nullptr);

    const QImage &image() const noexcept { return m_image; }
    QAbstractButton *closeButton() const { return m_close; }
    // The caption lines shown, top to bottom (tests).
    QStringList captionLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PortraitSubject m_subject;
    std::function<void()> m_dismiss;
    QImage m_image;
    QAbstractButton *m_close = nullptr;
};

// The avatar at the head of a person record. When a picture can be shown it
// grows slightly under the pointer and opens the preview; otherwise it is a
// plain avatar.
class PortraitAvatarButton final : public QAbstractButton
{
    Q_OBJECT

public:
    PortraitAvatarButton(PortraitSubject subject, qreal size, TovelImageCache *cache, QWidget *parent = nullptr);

    bool canPreview() const noexcept { return m_canPreview; }
    AvatarView *avatar() const { return m_avatar; }
    SheetHost *previewSheet() const { return m_sheet; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    PortraitSubject m_subject;
    qreal m_size;
    QPointer<TovelImageCache> m_cache;
    bool m_canPreview = false;
    bool m_hovered = false;
    AvatarView *m_avatar = nullptr;
    SheetHost *m_sheet = nullptr;
};

} // namespace orvo
