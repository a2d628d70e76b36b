#pragma once

#include "overview/views/OverviewConsoleView.h"

#include <QWidget>

namespace orvo {

// The edit bar: outside edit mode the "Edit widgets" button (only while the
// operator may edit), in edit mode [ + ADD WIDGET ] [ RESET ] … [ CANCEL ]
// [ DONE ] with the last failure under them. While saving every button is
// off and Done reads "[ SAVING… ]".
class OverviewEditBarView : public QWidget
{
    Q_OBJECT

public:
    // `canAdd`: the field has room for another widget.
    OverviewEditBarView(OverviewEditBar bar, bool canAdd, QWidget *parent = nullptr);

    // Whether the view shows anything.
    bool isEmpty() const noexcept { return m_empty; }

private:
    OverviewEditBar m_bar;
    bool m_empty = false;
};

} // namespace orvo
