#pragma once

#include <QAbstractButton>

namespace orvo {

// A plain button whose label is another view (the toolbar's brand chip and
// workspace avatar): it draws nothing of its own but the keyboard's focus
// ring, and the label lets every click through to it.
class ChromeLabelButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ChromeLabelButton(QWidget *parent = nullptr);
    ~ChromeLabelButton() override;

    QWidget *label() const noexcept { return m_label; }
    // Takes the view as its label, replacing (and deleting) any earlier one.
    void setLabel(QWidget *label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_label = nullptr;
};

} // namespace orvo
