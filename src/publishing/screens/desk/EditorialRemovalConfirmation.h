#pragma once

#include "design/confirm/OrvoRemovalSheet.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;
class SheetHost;

// The sheet that asks before an entry leaves the shortlist (the view's
// shortlistRemoval): open exactly while that holds an entry; back, remove
// and the sheet's own dismissal clear it. The widget itself shows nothing.
class EditorialRemovalConfirmation final : public QWidget
{
    Q_OBJECT

public:
    EditorialRemovalConfirmation(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialRemovalConfirmation() override;

    SheetHost *sheetHost() const { return m_host; }
    // The sheet's content while it is shown.
    OrvoRemovalSheet *sheet() const { return m_sheet; }

private:
    void sync();

    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
    SheetHost *m_host = nullptr;
    QPointer<OrvoRemovalSheet> m_sheet;
    QUuid m_shownEntry;
};

} // namespace orvo
