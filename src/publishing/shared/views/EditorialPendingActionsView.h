#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace orvo {

class EditorialDeskState;

// The review block of a change the desk still holds: the desk's notice and
// the actions that fit it (check, retry, review, apply, keep). Hidden while
// there is nothing to review. Forms place it under their fields and close on
// completed(); keptCurrent() tells them the change was given up. A change
// the desk drops with a notice (the service refused it) leaves that notice
// here, on the form the operator pressed on, until the desk's notice moves on.
class EditorialPendingActionsView final : public QWidget
{
    Q_OBJECT

public:
    EditorialPendingActionsView(EditorialDeskState &desk, bool showsSaving, QWidget *parent = nullptr);
    // Whether it shows while the desk is still sending.
    void setShowsSaving(bool showsSaving);

signals:
    void completed();
    void keptCurrent();

private:
    void rebuild();

    EditorialDeskState *m_desk; // outlives the view
    bool m_showsSaving;
    QVBoxLayout *m_column = nullptr;
    // A change was held (or sent) at the last look.
    bool m_sawChange = false;
    // The notice the desk dropped that change with.
    std::optional<QString> m_ended;
};

} // namespace orvo
