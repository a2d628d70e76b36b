#pragma once

#include "design/sheet/SheetHost.h"

#include <QWidget>

#include <functional>

namespace orvo {

// The sheet naming a paired device. The name typed lives in the page (the
// sheet is built again after a pause or a sign-in), so the sheet asks the
// page whether it holds input rather than its field's edit mark.
class VarrowRenameSheet final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    VarrowRenameSheet(std::function<bool()> holds, QWidget *parent)
        : QWidget(parent), m_holds(std::move(holds))
    {
    }
    bool holdsInput() const override { return m_holds && m_holds(); }

private:
    std::function<bool()> m_holds;
};

} // namespace orvo
