#pragma once

#include "representation/RepresentationLinkEditorModel.h"

#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QToolButton;

namespace orvo {

class DeskButtonChrome;
class EditorialSelectionField;
class OrvoWindowConfirmation;
class RepresentationContactSearch;
class RepresentationLinkEditorAgencyChooser;
class TovelFloatingSearchField;

// The link editor sheet: the current agent and its removal (agent change),
// the contact (searched, chosen or created), the role and agency, or the
// association and role or title (an organisation's contact), the territory,
// the source (a story's review), the failure text and the cancel and save
// row, in the creation frame. Its close button, cancel and Escape are close requests:
// they ask first when typed contact details would be lost and are refused
// while saving; the opener routes its window's close to the same request.
class RepresentationLinkEditorView final : public QWidget
{
    Q_OBJECT

public:
    RepresentationLinkEditorView(RepresentationLinkEditorModel *model, RepresentationContactSearch *search,
                                 QWidget *parent = nullptr);

    RepresentationLinkEditorModel *model() const { return m_model; }
    TovelFloatingSearchField *searchField() const { return m_search; }
    DeskButtonChrome *saveButton() const { return m_save; }
    OrvoWindowConfirmation *discardConfirmation() const { return m_discard; }
    OrvoWindowConfirmation *removalConfirmation() const { return m_removal; }
    RepresentationLinkEditorAgencyChooser *agencyChooser() const { return m_agencies; }
    // While writes are refused (a read-only workspace, a paused session) the
    // save and the agent's removal are off and say why; the opener hands on
    // each change of it.
    void setWriteRefusal(std::optional<QString> refusal);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The sheet's own close: refused while saving; asks first when typed
    // input would be lost.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    QLineEdit *field(const QString &name, const QString &placeholder, QString *bound);

    RepresentationLinkEditorModel *m_model = nullptr;
    RepresentationContactSearch *m_contacts = nullptr;
    TovelFloatingSearchField *m_search = nullptr;
    QWidget *m_searchBlock = nullptr;
    QWidget *m_createBlock = nullptr;
    QWidget *m_chosenBlock = nullptr;
    QLabel *m_chosenName = nullptr;
    QLabel *m_searchError = nullptr;
    QLabel *m_error = nullptr;
    EditorialSelectionField *m_role = nullptr;
    EditorialSelectionField *m_association = nullptr;
    RepresentationLinkEditorAgencyChooser *m_agencies = nullptr;
    OrvoWindowConfirmation *m_removal = nullptr;
    QWidget *m_closeWatched = nullptr;
    DeskButtonChrome *m_save = nullptr;
    QAbstractButton *m_remove = nullptr;
    QAbstractButton *m_createLink = nullptr;
    std::optional<QString> m_refusal;
    OrvoWindowConfirmation *m_discard = nullptr;
};

// The editor over its own model and contact search, both owned by the view.
RepresentationLinkEditorView *makeRepresentationLinkEditor(RepresentationLinkEditorModel::Inputs inputs,
                                                           QWidget *parent);

} // namespace orvo
