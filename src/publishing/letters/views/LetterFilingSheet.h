#pragma once

#include "appstate/TenantContext.h"
#include "design/sheet/SheetHost.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace orvo {

class AppState;
class DeskButtonChrome;
class OrvoSecondaryButton;
class PublishingState;

// The confirmation of withdrawing, archiving or deleting the letter selected
// when it opened: it explains, takes the withdrawal's internal reason and
// starts the store's operation, which closes it. Cancel is off while the
// operation runs, and no other way out leaves it then (its answer is the
// sheet's to end); the confirming button also off in a workspace that takes
// no changes.
class LetterFilingSheet final : public QWidget, public SheetLock
{
    Q_OBJECT
public:
    enum class Kind { withdraw, archive, remove };

    LetterFilingSheet(Kind kind, PublishingState &state, TenantContext context, AppState *app,
                      QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    OrvoSecondaryButton *cancelButton() const { return m_cancel; }
    DeskButtonChrome *confirmButton() const { return m_confirm; }
    QLineEdit *reasonField() const { return m_reason; }
    QString titleText() const;
    bool refusesClose() const override { return busy(); }

private:
    void refresh();
    bool busy() const;

    Kind m_kind;
    PublishingState &m_state;
    TenantContext m_context;
    QPointer<AppState> m_app;
    QLabel *m_title = nullptr;
    QLineEdit *m_reason = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    DeskButtonChrome *m_confirm = nullptr;
};

} // namespace orvo
