#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;
class QToolButton;

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;
class OrvoCompactButton;

// The row over the desk after a shortlist removal: "Removed … from …." with
// "[ UNDO ]"; otherwise the store's list notice with a dismiss button. It
// hides itself while there is nothing to say or the operator may not read
// the desk.
class EditorialRemovalNotice final : public QWidget
{
    Q_OBJECT

public:
    EditorialRemovalNotice(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialRemovalNotice() override;

    QLabel *textLabel() const { return m_text; }
    OrvoCompactButton *undoButton() const { return m_undo; }
    QToolButton *dismissButton() const { return m_dismiss; }
    // Whether the desk should show the row now.
    bool shows() const noexcept { return m_shows; }

signals:
    // The row appeared or went (the desk shows its divider with it).
    void showsChanged(bool shows);

private:
    void sync();

    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
    QLabel *m_text = nullptr;
    OrvoCompactButton *m_undo = nullptr;
    QToolButton *m_dismiss = nullptr;
    bool m_shows = false;
};

} // namespace orvo
