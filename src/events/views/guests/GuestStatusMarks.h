#pragma once

#include <QWidget>

namespace orvo {

// The grey dot beside an RSVP status: the guest opened the invitation and has
// not answered yet. A 5-point circle centred in 12 by 16 points.
class PostponedPendingDot final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char kText[] = "Viewed invitation without decision.";

    explicit PostponedPendingDot(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {12, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The amber "RECONFIRM?" tag beside an RSVP status: the event's date changed
// and the guest has not confirmed the new one.
class ReconfirmTag final : public QWidget
{
    Q_OBJECT

public:
    static constexpr char kText[] = "RECONFIRM?";
    static constexpr char kTooltip[] = "The event date changed \u2014 this guest hasn't re-confirmed for the new date yet.";

    explicit ReconfirmTag(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvo
