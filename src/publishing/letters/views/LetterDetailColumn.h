#pragma once

#include "appstate/TenantContext.h"

#include <QWidget>

class QStackedLayout;

namespace orvo {

class AppState;
class LetterDetailView;
class PublishingState;

// The letters page's detail column: the selected letter, or "Select a
// letter" when there is none (or it left the store).
class LetterDetailColumn final : public QWidget
{
    Q_OBJECT
public:
    LetterDetailColumn(PublishingState &state, TenantContext context, AppState *app, QWidget *parent = nullptr);

    void refresh();
    bool showsPlaceholder() const;
    LetterDetailView *detail() const { return m_detail; }

private:
    PublishingState &m_state;
    QStackedLayout *m_stack;
    QWidget *m_placeholder;
    LetterDetailView *m_detail;
};

} // namespace orvo
