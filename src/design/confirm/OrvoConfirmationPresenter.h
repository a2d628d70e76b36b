#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvo {

// The one confirmation slot of a window (or of a sheet). Views below an
// OrvoConfirmationHost ask through OrvoWindowConfirmation; the host shows the
// pending request as a card over everything else in the window.
//
// A request posted while another is pending takes the slot; the owner of the
// displaced request is told through its `replaced` callback so that it can
// put its own state back and ask again later. No answer is given for it.
class OrvoConfirmationPresenter final : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QUuid owner;      // the asking view's identity
        QString title;    // shown upper-cased
        QString message;  // may be empty
        QString confirm;  // confirm button label
        QString cancel;   // cancel button label
        bool destructive = false;
        // Called once with the answer (true: confirm), after the slot is empty.
        std::function<void(bool)> resolve;
        // Called when another owner's request displaces this one, after the
        // new request holds the slot.
        std::function<void()> replaced;
    };

    explicit OrvoConfirmationPresenter(QObject *parent = nullptr);
    ~OrvoConfirmationPresenter() override;

    const std::optional<Request> &request() const { return m_request; }

    // Shows the request, displacing any pending one. A request from the owner
    // of the pending one replaces it silently.
    void post(Request request);
    // Withdraws the pending request when `owner` asked it; no callback runs.
    void clear(const QUuid &owner);
    // Answers the pending request when `owner` asked it: empties the slot,
    // then calls its resolve (which may post again at once).
    void resolve(const QUuid &owner, bool answer);

signals:
    void requestChanged();

private:
    std::optional<Request> m_request;
};

} // namespace orvo
