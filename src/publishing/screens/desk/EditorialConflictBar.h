#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;
class QHBoxLayout;

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;
class OrvoWindowConfirmation;

// The change-conflict bar over the desk while a notice stands and nothing is
// being written: the store's notice and, while a change is pending, the
// actions that settle it. It keeps no state; every press runs one store
// operation and the bar rebuilds from what the store then says.
class EditorialConflictBar final : public QWidget
{
    Q_OBJECT

public:
    EditorialConflictBar(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialConflictBar() override;

    QLabel *noticeLabel() const noexcept { return m_notice; }
    // The question before unreadable saved input is erased.
    OrvoWindowConfirmation &discardConfirmation() const noexcept { return *m_discard; }
    // The action row's buttons, left to right (none while only the notice shows).
    QList<QAbstractButton *> buttons() const;

private:
    void rebuild();

    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
    QLabel *m_notice = nullptr;
    QWidget *m_row = nullptr;
    QHBoxLayout *m_rowLayout = nullptr;
    OrvoWindowConfirmation *m_discard = nullptr;
};

} // namespace orvo
