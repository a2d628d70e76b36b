#pragma once

#include "backend/TovelSessionGate.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

#include <QDialog>
class QWidget;

namespace orvo {

class AppState;

// A sheet that is on screen only while the session gate is open. The caller
// asks for it with setRequested(); when the gate leaves open the sheet is
// taken down and the request stands, so it comes back by itself when the
// gate opens again. The sheet is window-modal over its host's window and is
// opened without a nested event loop. Only the operator closing it clears
// the request and runs the dismissal action; a sheet taken down by the gate
// reports nothing.
class SessionSheet final : public QObject
{
    Q_OBJECT

public:
    // `content` builds the sheet's content into the given dialog each time it is shown.
    SessionSheet(AppState &state, QWidget *host, std::function<void(QDialog &)> content,
                 std::function<void()> onDismiss = {});
    ~SessionSheet() override;

    // A gate set by a host view for its subtree; replaces the application's gate.
    void setHostGate(std::optional<TovelSessionGate> gate);
    TovelSessionGate effectiveGate() const;

    bool isRequested() const noexcept { return m_requested; }
    // The caller's request; it decides what shows once the gate is open.
    void setRequested(bool requested);
    bool isShown() const;
    QDialog *dialog() const { return m_dialog; }

signals:
    // The request was cleared by the operator closing the sheet.
    void requestedChanged(bool requested);

private:
    void sync();
    void takeDown();

    AppState &m_state;
    QPointer<QWidget> m_host;
    std::function<void(QDialog &)> m_content;
    std::function<void()> m_onDismiss;
    std::optional<TovelSessionGate> m_hostGate;
    bool m_requested = false;
    bool m_closingForGate = false;
    QPointer<QDialog> m_dialog;
};

} // namespace orvo
