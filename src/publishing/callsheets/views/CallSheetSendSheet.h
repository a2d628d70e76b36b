#pragma once

#include "appstate/TenantContext.h"
#include "design/sheet/SheetHost.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace orvo {

class AppState;
class CallSheetState;
class DeskButtonChrome;
class OrvoSecondaryButton;

// The send sheet (and, as the notify kind, the update notice after a save
// moved a live sheet): who gets the mail, whether Orvo ID holders get it too,
// and the send. The choices are the store's; the send is the store's, which
// closes the sheet when it goes and keeps it, with its choices and the
// failure, when it does not.
class CallSheetSendSheet final : public QWidget, public SheetLock
{
    Q_OBJECT
public:
    enum class Kind { send, notify };

    CallSheetSendSheet(Kind kind, CallSheetState &state, TenantContext context, AppState *app,
                       QWidget *parent = nullptr);
    // While its change is out the sheet stays: closing it would not stop the change.
    bool refusesClose() const override;

    Kind kind() const { return m_kind; }
    QString titleText() const;
    // "Affected", "Affected (3 behind)".
    QString affectedLabel() const;
    QRadioButton *audienceChoice(int index) const;
    QComboBox *departmentPicker() const { return m_department; }
    QCheckBox *alsoEmailToggle() const { return m_alsoEmail; }
    bool showsAudience() const;
    bool showsEmailOption() const;
    QString noticeText() const;
    QString errorText() const;
    OrvoSecondaryButton *dismissButton() const { return m_dismiss; }
    DeskButtonChrome *confirmButton() const { return m_confirm; }

private:
    void refresh();

    Kind m_kind;
    CallSheetState &m_state;
    TenantContext m_context;
    QPointer<AppState> m_app;
    QLabel *m_title = nullptr;
    QWidget *m_audience = nullptr;
    QList<QRadioButton *> m_choices;
    QComboBox *m_department = nullptr;
    QLabel *m_cancelledLine = nullptr;
    QWidget *m_emailOption = nullptr;
    QCheckBox *m_alsoEmail = nullptr;
    QLabel *m_error = nullptr;
    OrvoSecondaryButton *m_dismiss = nullptr;
    DeskButtonChrome *m_confirm = nullptr;
};

} // namespace orvo
