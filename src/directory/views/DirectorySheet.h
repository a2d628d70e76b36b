#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

namespace orvo {

class AppState;

// A sheet of the Directory: a window-modal dialog over its host's window,
// shown while it is requested and the session gate is open. When the gate
// closes the dialog is taken down and the request stands, so it returns when
// the gate opens again; only the operator closing it clears the request.
// Without an application state (a store on its own) the gate counts as open.
class DirectorySheet final : public QObject
{
    Q_OBJECT

public:
    using Content = std::function<QWidget *(QDialog &dialog)>;

    DirectorySheet(QWidget *host, AppState *state, Content content, std::function<void()> dismissed);
    ~DirectorySheet() override;

    void setRequested(bool requested);
    bool isRequested() const noexcept { return m_requested; }
    bool isShown() const;
    QDialog *dialog() const;
    // The content made for the dialog shown now.
    QWidget *content() const { return m_content; }

private:
    void sync();
    bool gateOpen() const;

    QPointer<QWidget> m_host;
    QPointer<AppState> m_state;
    Content m_make;
    std::function<void()> m_dismissed;
    bool m_requested = false;
    bool m_takingDown = false;
    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_content;
};

} // namespace orvo
