#pragma once

#include <QString>
#include <QWidget>

namespace orvo {

class IridescentWordmark;

// The network's wordmark, live (the sweeping iridescent mark with toolbar
// padding) or dormant (the word in one colour: white on a dark surface, else
// textPrimary). Both states take the same frame, so switching moves nothing.
class OrvoNetworkWordmark : public QWidget
{
    Q_OBJECT

public:
    OrvoNetworkWordmark(const QString &text, qreal fontSize, bool isLive, QWidget *parent = nullptr);
    ~OrvoNetworkWordmark() override;

    QString text() const { return m_text; }
    qreal fontSize() const { return m_fontSize; }
    bool isLive() const { return m_live; }
    bool onDarkSurface() const { return m_onDarkSurface; }
    void setOnDarkSurface(bool onDark);

    // The live mark, or null while dormant.
    IridescentWordmark *liveMark() const { return m_liveMark; }
    // The dormant text's colour.
    QColor dormantColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_text;
    qreal m_fontSize;
    bool m_live;
    bool m_onDarkSurface = false;
    IridescentWordmark *m_liveMark = nullptr;
};

} // namespace orvo
