#pragma once

#include "appstate/TenantContext.h"

#include <QWidget>

class QStackedLayout;

namespace orvo {

class AppState;
class CallSheetDetailView;
class CallSheetState;

// The call sheets' detail column: the selected sheet, whatever segment the
// list shows, or "Select a call sheet" when there is none (or it left the store).
class CallSheetDetailColumn final : public QWidget
{
    Q_OBJECT
public:
    CallSheetDetailColumn(CallSheetState &state, TenantContext context, AppState *app, QWidget *parent = nullptr);

    void refresh();
    bool showsPlaceholder() const;
    CallSheetDetailView *detail() const { return m_detail; }

private:
    CallSheetState &m_state;
    QStackedLayout *m_stack;
    QWidget *m_placeholder;
    CallSheetDetailView *m_detail;
};

} // namespace orvo
