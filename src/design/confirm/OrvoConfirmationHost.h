#pragma once

#include "design/confirm/ConfirmationFrame.h"

namespace orvo {

class OrvoConfirmationPresenter;

// The root of a window (or of a sheet) that owns the window's confirmation
// slot: put the window's content into it. While the presenter holds a request
// the content is disabled and the request's card is shown over it; the card's
// buttons answer the request.
class OrvoConfirmationHost : public ConfirmationFrame
{
    Q_OBJECT

public:
    explicit OrvoConfirmationHost(QWidget *parent = nullptr);
    ~OrvoConfirmationHost() override;

    OrvoConfirmationPresenter *presenter() const { return m_presenter; }

    // The presenter of the nearest host around `view`, looking no further than
    // the view's own window, so that a sheet without a host of its own never
    // asks behind itself. Null when there is none.
    static OrvoConfirmationPresenter *presenterFor(const QWidget *view);

private:
    void showRequest();

    OrvoConfirmationPresenter *m_presenter;
};

} // namespace orvo
