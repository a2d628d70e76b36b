#pragma once

// What the review queue's files share: the rows' painting, the detail's
// chips and captions, the candidate's picture and its download.

#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecords.h"
#include "outcomes/views/OutcomesChrome.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;

namespace orvo {

class OutcomesState;
class TovelImageCache;

namespace review_queue {

constexpr int kQueueRowHeight = 80;
constexpr int kQueueThumbSide = 40;
// Thumbnails are asked for the first rows only: a longer queue shows placeholders below.
constexpr int kThumbsAtMost = 60;

// A candidate's picture in `frame`: the image filling it, the progress ring
// while it downloads, else the platform's initials.
void paintThumbnail(QPainter &painter, const QRectF &frame, const QImage &image, const ReviewQueueItem &item,
                    qreal radius = 4, bool loading = false);
// The row: the picture, then the name with its platform and status, the
// excerpt, and the markers (how it matched, its surface, recipient, media).
void paintQueueRow(QPainter &painter, const QRectF &rect, const ReviewQueueItem &item, const QImage &thumb, bool selected,
                   bool loading);

// The detail's colours as the theme follows them, and its captions.
DynamicColor platformInk(const QString &platform);
DynamicColor statusInk(const QString &status);
DynamicColor surfaceInk(const QString &surface);
QLabel *chip(const QFont &font, QWidget *parent, const char *name);
void tintChip(QLabel *label, const DynamicColor &ink, const DynamicColor &ground);
QLabel *heading(const QString &title, QWidget *parent);
QLabel *wrapped(const QFont &font, palette::Name color, QWidget *parent);

// The candidate's picture from its signed storage address, else the address
// recorded with the capture; null when there is none or it cannot be had.
QCoro::Task<QImage> captureThumbnailImage(QPointer<OutcomesState> state, QPointer<TovelImageCache> images,
                                          ReviewQueueItem item);

} // namespace review_queue

using review_queue::paintThumbnail;

// The large picture at the head of the item detail: a story in a portrait
// frame, anything else in a landscape one.
class ReviewDetailPicture : public QWidget
{
public:
    explicit ReviewDetailPicture(QWidget *parent)
        : QWidget(parent)
        , m_busy(outcomesBusyBar(this))
    {
        setObjectName(QStringLiteral("reviewDetailPicture"));
        m_busy->setObjectName(QStringLiteral("reviewPictureProgress"));
        m_busy->setFixedWidth(64);
        m_busy->hide();
    }

    // An item with an address to download shows the progress indicator until
    // its picture arrives or the download ends; one without shows the
    // placeholder at once.
    void show(const ReviewQueueItem &item)
    {
        m_item = item;
        m_image = QImage();
        const bool story = item.mediaSurface.value_or(QStringLiteral("feed_post")) == QLatin1String("story");
        setFixedSize(story ? QSize(180, 320) : QSize(320, 240));
        const auto given = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
        setLoading(given(item.thumbnailStoragePath) || given(item.thumbnailUrl) || given(item.thumbnailSourceUrl));
        update();
    }
    void setImage(const QUuid &itemId, const QImage &image)
    {
        if (!m_item || m_item->id != itemId)
            return;
        m_image = image;
        setLoading(false);
        update();
    }
    // The download ended without a picture: the placeholder.
    void downloadEnded(const QUuid &itemId)
    {
        if (m_item && m_item->id == itemId && m_image.isNull())
            setLoading(false);
    }
    const QImage &image() const noexcept { return m_image; }
    bool isLoading() const noexcept { return m_loading; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_item)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_loading) {
            QPainterPath ground;
            ground.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(ground, palette::entry(palette::Name::mutedSurface).atOpacity(0.4).current());
            return;
        }
        paintThumbnail(painter, QRectF(rect()), m_image, *m_item, 6);
    }
    void resizeEvent(QResizeEvent *) override
    {
        m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->sizeHint().height()) / 2);
    }

private:
    void setLoading(bool loading)
    {
        m_loading = loading;
        m_busy->setVisible(loading);
        update();
    }

    std::optional<ReviewQueueItem> m_item;
    QImage m_image;
    QProgressBar *m_busy;
    bool m_loading = false;
};


} // namespace orvo
