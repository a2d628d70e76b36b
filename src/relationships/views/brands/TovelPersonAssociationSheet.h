#pragma once

#include <QWidget>

class QLabel;

namespace orvo {

class DeskButtonChrome;
class OrvoCompactButton;
class TovelFloatingSearchField;
class TovelPersonAssociation;

// The sheet that links a person to a brand or an agency: the person, the
// organisation search with its status, the chosen organisation, the
// out-of-search and duplicate notices, the create button, the store's
// feedback and the confirm row, in the creation-sheet frame.
class TovelPersonAssociationSheet final : public QWidget
{
    Q_OBJECT

public:
    explicit TovelPersonAssociationSheet(TovelPersonAssociation *model, QWidget *parent = nullptr);

    TovelPersonAssociation *model() const { return m_model; }
    TovelFloatingSearchField *searchField() const { return m_search; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *selectedLabel() const { return m_selected; }
    QLabel *outOfSearchLabel() const { return m_outOfSearch; }
    QLabel *duplicateLabel() const { return m_duplicate; }
    OrvoCompactButton *createButton() const { return m_create; }
    DeskButtonChrome *confirmButton() const { return m_confirm; }
    DeskButtonChrome *cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    TovelPersonAssociation *m_model;
    TovelFloatingSearchField *m_search = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_selected = nullptr;
    QLabel *m_outOfSearch = nullptr;
    QLabel *m_duplicate = nullptr;
    OrvoCompactButton *m_create = nullptr;
    DeskButtonChrome *m_confirm = nullptr;
    DeskButtonChrome *m_cancel = nullptr;
    bool m_appeared = false;
};

} // namespace orvo
