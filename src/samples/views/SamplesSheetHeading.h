#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace orvo {

// The band every Samples sheet opens with: the title, an optional line under
// it, and the close button, which the sheet locks while its desk writes or
// holds unconfirmed work. Whether the sheet may close stays with the sheet.
class SamplesSheetHeading : public QWidget
{
    Q_OBJECT

public:
    SamplesSheetHeading(const QString &title, const std::optional<QString> &subtitle, std::function<void()> close,
                        QWidget *parent = nullptr);
    void setLocked(bool locked);
    void setTitle(const QString &title);
    void setSubtitle(const std::optional<QString> &subtitle);
    QAbstractButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    QAbstractButton *m_close;
};

} // namespace orvo
