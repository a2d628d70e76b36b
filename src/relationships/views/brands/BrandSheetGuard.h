#pragma once

#include <QObject>

#include <functional>

class QDialog;

namespace orvo {

// Holds a relationship sheet's dialog to the sheet's own rules: its close is
// refused while the store is busy, and (given an exit rule) an Escape the
// sheet's fields did not take goes to that rule instead of dismissing the
// dialog.
class BrandSheetGuard final : public QObject
{
    Q_OBJECT

public:
    static void install(QDialog &dialog, std::function<bool()> busy, std::function<void()> escape);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BrandSheetGuard(QDialog &dialog, std::function<bool()> busy, std::function<void()> escape);

    std::function<bool()> m_busy;
    std::function<void()> m_escape;
};

} // namespace orvo
