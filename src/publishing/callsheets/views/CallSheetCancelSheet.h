#pragma once

#include "appstate/TenantContext.h"
#include "design/sheet/SheetHost.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace orvo {

class AppState;
class CallSheetState;
class DeskButtonChrome;
class OrvoSecondaryButton;

// The confirmation of cancelling the sheet it opened on: what a cancellation
// does, an optional reason for the workspace's records, and the store's
// cancel. A cancellation that goes closes it (the store then opens the
// cancellation notice); one that fails keeps it open with its reason as
// typed and the failure.
class CallSheetCancelSheet final : public QWidget, public SheetLock
{
    Q_OBJECT
public:
    CallSheetCancelSheet(CallSheetState &state, TenantContext context, AppState *app, QWidget *parent = nullptr);
    // While its change is out the sheet stays: closing it would not stop the change.
    bool refusesClose() const override;

    QLineEdit *reasonField() const { return m_reason; }
    OrvoSecondaryButton *keepButton() const { return m_keep; }
    DeskButtonChrome *confirmButton() const { return m_confirm; }
    QString errorText() const;

private:
    void refresh();

    CallSheetState &m_state;
    TenantContext m_context;
    QPointer<AppState> m_app;
    // Only what this sheet's press ended with is its failure.
    bool m_pressed = false;
    QLineEdit *m_reason = nullptr;
    QLabel *m_error = nullptr;
    OrvoSecondaryButton *m_keep = nullptr;
    DeskButtonChrome *m_confirm = nullptr;
};

} // namespace orvo
