#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QToolButton>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace orvo {

// A preview of one piece of brand artwork: the image over its plate in a
// rounded frame, or, without an image, the empty look: the mark's tile a
// panel with the building symbol, its round preview a plain disc, a
// wordmark's strip its plate with the caption.
class ArtworkPreview final : public QWidget
{
public:
    enum class Shape { tile, round, strip };

    ArtworkPreview(Shape shape, QImage image, QColor plate, QString emptyCaption, QWidget *parent);
    bool showsImage() const { return !m_image.isNull(); }
    // A preview that arrives later goes into the preview on screen.
    void setImage(QImage image, QColor plate);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Shape m_shape;
    QImage m_image;
    QColor m_plate;
    QString m_caption;
};

// The busy look over a preview: dimmed, a spinner at its leading edge; the
// preview as it is when not busy. Set in place, so the preview stays.
class ArtworkBusyLayer final : public QWidget
{
public:
    ArtworkBusyLayer(QWidget *preview, QWidget *parent);
    void setBusy(bool busy);
    bool busy() const noexcept { return m_busy; }

private:
    QGraphicsOpacityEffect *m_dim = nullptr;
    QWidget *m_spinner = nullptr;
    bool m_busy = false;
};

// The ink control of a brand card: its reading with a chevron after it on a
// small rounded panel; a press opens its menu.
class InkMenuButton final : public QToolButton
{
public:
    static constexpr int kChevronSide = 8;

    explicit InkMenuButton(const QString &reading, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the chevron is drawn.
    QRect chevronRect() const;

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace orvo
