#pragma once

#include "events/seating/guests/SeatingGuestRecords.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QScrollArea;

namespace orvo {

class TovelImageCache;

// A guest's round portrait, 56 points: the picture from the image cache
// (https addresses only) once it has arrived, the initials until then and
// whenever there is none.
class SeatingGuestAvatar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 56;

    SeatingGuestAvatar(const QString &name, std::optional<QUrl> url, TovelImageCache *cache, QWidget *parent);
    QString initials() const { return m_initials; }
    const QImage &image() const { return m_image; }
    QSize sizeHint() const override { return QSize(kSize, kSize); }

signals:
    void imageArrived();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> load(QUrl url);

    QString m_initials;
    QPointer<TovelImageCache> m_cache;
    QImage m_image;
};

// The assigned-guest card: portrait, name with its VIP and kind badges, the
// seat with its element and check-in status and the seat actions, the
// dietary tags, and "[ CLOSE ]". Built for one record and its extras; the
// editor builds a new card when either changes.
class SeatingGuestDetailPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> close;
        std::function<void(QUuid seatId)> locate;
        std::function<void(QUuid seatId, const seating::GuestDetailData &)> move;
        std::function<void(QUuid seatId)> unassign;
    };

    // The card is min(max(W − 48, 280), 480) wide for an editor W wide.
    static int cardWidth(int areaWidth);
    // Its body shows at most H − 220 (within 80 … 520) of room H high, and
    // less (down to kLeastBodyHeight) where the header and footer take more.
    static int bodyLimit(int areaHeight);
    static constexpr int kLeastBodyHeight = 48;

    SeatingGuestDetailPanel(seating::GuestDetailData data, std::optional<seating::GuestExtraState> extra,
                            TovelImageCache *cache, Actions actions, QWidget *parent = nullptr);

    const seating::GuestDetailData &data() const { return m_data; }
    const std::optional<seating::GuestExtraState> &extra() const { return m_extra; }
    SeatingGuestAvatar *avatar() const { return m_avatar; }
    // Sizes the scrolling body for room `areaHeight` high.
    void setAreaHeight(int areaHeight);
    // Moving and unassigning change the seating: off with the reason while
    // the workspace refuses changes (locating reads, and stays).
    void setWriteRefusal(const std::optional<QString> &refusal);
    int bodyHeight() const;
    // The dietary keys shown as tags, in order; empty when "None specified".
    QStringList dietaryTags() const;

private:
    QWidget *buildSeatBox(QWidget *parent);
    QWidget *buildDietaryBox(QWidget *parent);

    seating::GuestDetailData m_data;
    std::optional<seating::GuestExtraState> m_extra;
    Actions m_actions;
    SeatingGuestAvatar *m_avatar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    QStringList m_tags;
};

} // namespace orvo
