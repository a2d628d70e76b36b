#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace orvo {

// One panel chosen by a key, shown at its natural height under a clip. It
// opens by growing to the panel's measured height, follows a panel whose
// height changes, switches panels while its height glides to the new one's,
// and closes by shrinking to nothing while fading out. The last panel stays
// drawn, at zero height, until another key is shown. Motion is skipped when
// the operator wants it reduced or the host asks for a still preview.
class StoryReferenceDisclosure final : public QWidget
{
    Q_OBJECT

public:
    using Content = std::function<QWidget *(const QString &key, QWidget *parent)>;

    explicit StoryReferenceDisclosure(Content content, QWidget *parent = nullptr);
    ~StoryReferenceDisclosure() override;

    void setKey(std::optional<QString> key);
    const std::optional<QString> &key() const noexcept { return m_key; }
    void setPreviewReduceMotion(bool reduce) { m_previewReduceMotion = reduce; }
    bool reducesMotion() const;

    const std::optional<QString> &renderedKey() const noexcept { return m_renderedKey; }
    const QHash<QString, qreal> &heights() const noexcept { return m_heights; }
    qreal visibleHeight() const noexcept { return m_height; }
    qreal opacity() const noexcept { return m_opacity; }
    QWidget *panel() const { return m_panel; }
    bool animating() const;
    // A measured height per key, as the drawn panel reports it.
    void receiveHeights(const QHash<QString, qreal> &reported);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void show(const std::optional<QString> &key);
    void animateTo(qreal height, qreal opacity, int duration);
    void setShown(qreal height, qreal opacity);
    void measure();
    void placePanel();

    Content m_content;
    std::optional<QString> m_key;
    std::optional<QString> m_renderedKey;
    QHash<QString, qreal> m_heights;
    qreal m_height = 0;
    qreal m_opacity = 0;
    bool m_previewReduceMotion = false;
    bool m_shownOnce = false;
    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_leaving;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QVariantAnimation *m_motion = nullptr;
    QVariantAnimation *m_crossFade = nullptr;
};

} // namespace orvo
