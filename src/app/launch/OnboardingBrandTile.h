#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>

namespace orvo {

// One brand image's tile on the setup screen: title and badge, the preview
// (a circle for the compact mark, a rounded box for the wide wordmark, a
// dashed outline with "+" while empty) and the select or replace prompt.
class OnboardingBrandTile : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Shape { compact, wide };

    OnboardingBrandTile(QString title, QString badge, Shape shape, QString selectPrompt,
                        QWidget *parent = nullptr);
    ~OnboardingBrandTile() override;

    static constexpr char kReplacePrompt[] = "[ REPLACE ]";

    void setPreview(const QImage &preview);
    const QImage &preview() const noexcept { return m_preview; }
    Shape shape() const noexcept { return m_shape; }
    // The prompt shown now: replace with a preview, else select.
    QString prompt() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_badge;
    Shape m_shape;
    QString m_selectPrompt;
    QImage m_preview;
};

} // namespace orvo
