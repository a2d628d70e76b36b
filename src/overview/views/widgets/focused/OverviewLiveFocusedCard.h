#pragma once

#include "overview/focused/LiveFocusedOverview.h"

#include <QPointer>
#include <QWidget>

namespace orvo {

class OrvoWindowConfirmation;
class OverviewFocusedCard;

// The live focused card on the Overview desk: the pager over a
// LiveFocusedOverview, read while the card is on screen, with the alert that
// says why an item could not be opened.
class OverviewLiveFocusedCard final : public QWidget
{
    Q_OBJECT

public:
    // Over a card kept elsewhere (the Overview state keeps one per workspace
    // value), or over one of its own.
    OverviewLiveFocusedCard(int units, LiveFocusedOverview *model, QWidget *parent = nullptr);
    OverviewLiveFocusedCard(int units, LiveFocusedOverview::Options options, QWidget *parent = nullptr);
    ~OverviewLiveFocusedCard() override;

    LiveFocusedOverview &model() const { return *m_model; }
    OverviewFocusedCard &pager() const { return *m_pager; }
    OrvoWindowConfirmation &openAlert() const { return *m_alert; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();
    void setShowing(bool showing);

    QPointer<LiveFocusedOverview> m_model;
    bool m_showing = false;
    OverviewFocusedCard *m_pager = nullptr;
    OrvoWindowConfirmation *m_alert = nullptr;
};

} // namespace orvo
