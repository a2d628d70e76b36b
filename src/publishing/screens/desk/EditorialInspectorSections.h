#pragma once

#include "publishing/records/EditorialDeskRecords.h"

#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QMenu;

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;
struct EditorialStoryMenuFlags;

// The lower blocks of the contributor inspector. Each is built for one entry
// from the store as it is now and keeps nothing: the inspector builds it
// again when the entry or the store changes.

// The compact stack of interested colleagues: up to three portraits, then
// "+N"; "—" without anyone.
class EditorialInterestStackView final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialInterestStackView(const QList<EditorialInterest> &people, QWidget *parent = nullptr);
};

// "[ + STORY ]" with "Develop" and "Link", each off when its flag is; a
// choice names the entry as the one to develop and opens the matching sheet.
QAbstractButton *editorialStoryMenuButton(EditorialDeskViewState &view, const EditorialEntry &entry,
                                          const EditorialStoryMenuFlags &flags, QWidget *parent);

// Where the person stands in the entry's Issue: the Issue and the suggester,
// the role to consider them for, the team's interest and the moves (carry,
// remove, or restore an archived entry). Bare: the inspector frames it in
// the editorial panel.
class EditorialInspectorIssueBlock final : public QWidget
{
    Q_OBJECT

public:
    EditorialInspectorIssueBlock(EditorialDeskState &desk, EditorialDeskViewState &view, const EditorialEntry &entry,
                                 QWidget *parent = nullptr);

    QLabel *headerLabel() const noexcept { return m_header; }
    QWidget *suggestedTag() const noexcept { return m_suggested; }
    QAbstractButton *roleButton() const noexcept { return m_role; }
    QMenu *roleMenu() const noexcept { return m_roleMenu; }
    QAbstractButton *carryButton() const noexcept { return m_carry; }
    QAbstractButton *removeButton() const noexcept { return m_remove; }
    QAbstractButton *restoreButton() const noexcept { return m_restore; }

private:
    QLabel *m_header = nullptr;
    QWidget *m_suggested = nullptr;
    QAbstractButton *m_role = nullptr;
    QMenu *m_roleMenu = nullptr;
    QAbstractButton *m_carry = nullptr;
    QAbstractButton *m_remove = nullptr;
    QAbstractButton *m_restore = nullptr;
};

// "Add to another issue" and "Remove from shortlist": on one row at both ends
// while that fits, else one above the other, 8 apart.
class EditorialMoveActions final : public QWidget
{
    Q_OBJECT

public:
    EditorialMoveActions(QAbstractButton *carry, QAbstractButton *remove, QWidget *parent = nullptr);

    bool stacked() const noexcept { return m_stacked; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    bool fitsRow(int width) const;
    int rowWidth() const;
    int height(bool stacked) const;

    QAbstractButton *m_carry;
    QAbstractButton *m_remove;
    QBoxLayout *m_layout = nullptr;
    bool m_stacked = false;
};

// "Story considerations": the Story menu and the Stories the person is a
// candidate in, each opening its Story, with the withdrawal button.
class EditorialStoryConsiderations final : public QWidget
{
    Q_OBJECT

public:
    EditorialStoryConsiderations(EditorialDeskState &desk, EditorialDeskViewState &view, const EditorialEntry &entry,
                                 QWidget *parent = nullptr);

    QAbstractButton *storyMenu() const noexcept { return m_menu; }

private:
    QAbstractButton *m_menu = nullptr;
};

} // namespace orvo
