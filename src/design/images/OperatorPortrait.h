#pragma once

#include "workspace/OperatorPortraitSource.h"

#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

class QPainter;
class QRectF;

namespace orvo {

// `image` scaled to fill a circle `diameter` points across (centred, the
// overflow cropped), at `dpr` device pixels a point.
QPixmap roundPortraitPixmap(const QImage &image, qreal diameter, qreal dpr);

// The portrait source for everything shown under `host` (its children, and
// sheets and dialogs made over it): a screen places the workspace's source
// once and every operator portrait below finds it. Null removes it.
void setOperatorPortraitSource(QWidget *host, OperatorPortraitSource *source);
// The source placed on `widget` or its nearest ancestor that has one; null
// when none has (portraits then show initials and read nothing).
OperatorPortraitSource *operatorPortraitSourceOf(const QWidget *widget);

// Paints the operator's photo filling `circle` (scaled to fill, centred,
// clipped round) and answers true; while there is no photo it asks the
// source for it and answers false, and the caller paints its placeholder.
// For rows painted without widgets: they ask as they paint.
bool paintOperatorPhoto(QPainter &painter, const QRectF &circle, OperatorPortraitSource *source,
                        const std::optional<QUuid> &id);
// The photo, else the initials face of a round avatar.
void paintOperatorPortrait(QPainter &painter, const QRectF &circle, OperatorPortraitSource *source,
                           const std::optional<QUuid> &id, const QString &name);

// Keeps a painted widget with the source placed over it: source() finds it
// when the widget paints, and the widget is repainted whenever the photos or
// the binding change.
class OperatorPortraitFollower final
{
public:
    explicit OperatorPortraitFollower(QWidget *painted);
    ~OperatorPortraitFollower();
    OperatorPortraitFollower(const OperatorPortraitFollower &) = delete;
    OperatorPortraitFollower &operator=(const OperatorPortraitFollower &) = delete;

    OperatorPortraitSource *source();

private:
    QWidget *m_painted;
    QPointer<QObject> m_owner;
    OperatorPortraitSource *m_source = nullptr;
    QMetaObject::Connection m_watch;
};

// One operator's round photo, `size` points across: the photo from the
// source placed over it, else the initials placeholder. Shown, it asks the
// source for the photo once per binding, however many portraits of the
// operator are on screen. Without an id or a source: initials only, nothing
// read.
class OperatorPortraitView final : public QWidget
{
    Q_OBJECT

public:
    OperatorPortraitView(std::optional<QUuid> id, QString name, qreal size, QWidget *parent = nullptr);
    ~OperatorPortraitView() override;

    const std::optional<QUuid> &operatorId() const noexcept { return m_id; }
    const QString &name() const noexcept { return m_name; }
    void setOperator(std::optional<QUuid> id, QString name);
    // The photo it draws now; null while it shows initials.
    QImage shownPhoto() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
    void ask();

    std::optional<QUuid> m_id;
    QString m_name;
    qreal m_size;
    QPointer<QObject> m_owner;
    OperatorPortraitSource *m_source = nullptr;
    QMetaObject::Connection m_watch;
    // What was last asked: the operator under that binding.
    std::optional<std::pair<QUuid, qint64>> m_asked;
};

} // namespace orvo
