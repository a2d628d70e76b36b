#pragma once

#include "design/sheet/SheetHost.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;

namespace orvo {

// The sheet naming a paired device: its name field (holding `draft`), the
// install id, [ BACK ] and [ SAVE ]. The name typed lives in the page (the
// sheet is built again after a pause or a sign-in), so the sheet asks the
// page whether it holds input rather than its field's edit mark.
class VarrowRenameSheet final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    static constexpr int kWidth = 420;

    VarrowRenameSheet(const QString &installId, const QString &draft, std::function<bool()> holds, QWidget *parent);
    bool holdsInput() const override { return m_holds && m_holds(); }

    QLineEdit *field() const noexcept { return m_field; }
    QAbstractButton *saveButton() const noexcept { return m_save; }

signals:
    void edited(const QString &text);
    void back();
    void save();

private:
    std::function<bool()> m_holds;
    QLineEdit *m_field = nullptr;
    QAbstractButton *m_save = nullptr;
};

} // namespace orvo
