#pragma once

#include "relationships/brands/TovelAssociationEditor.h"

#include <QPointer>
#include <QUuid>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace orvo {

class BrandOrganisationListModel;
class BrandOrganisationRecordView;
class OrvoCompactButton;
class OrvoWindowConfirmation;
class SheetHost;
class TovelBrandLibrary;
class TovelBrandEditor;
class TovelRelationshipState;

// What a host gives the library screen beyond its store: the shared link
// form "[ + CONTACT ]" opens (the person representation's), a person's
// Directory record, and the relationship page of a brand's history. Any may
// be absent: the link form and the record are then not offered, and the
// history sheet says the page is not available yet.
struct BrandLibraryHooks
{
    std::function<QWidget *(AssociationLinkFormInputs inputs, QWidget *parent)> linkForm;
    std::function<QWidget *(const EditorialIdentity &person, std::function<void()> back, QWidget *parent)> directoryRecord;
    // The brand's relationship page over the library's store in the
    // library's sheet, framed for a library `viewport` big.
    std::function<QWidget *(TovelRelationshipState &state, const TovelBrand &brand, QSize viewport,
                            std::function<void()> close, QWidget *parent)>
        relationshipPage;
};

// The library screen: header (eyebrow, title, close), then the store's
// denied or opening state, the organisation editor page, or the list column
// (search, archive switch, new organisation, the organisations) beside the
// record column; the two confirmations and the three sheets; Escape.
class TovelBrandLibraryView final : public QWidget
{
    Q_OBJECT

public:
    TovelBrandLibraryView(TovelBrandLibrary *library, BrandLibraryHooks hooks = {}, QWidget *parent = nullptr);
    ~TovelBrandLibraryView() override;

    TovelBrandLibrary *library() const { return m_library; }
    QLabel *titleLabel() const { return m_title; }
    QToolButton *closeButton() const { return m_close; }
    QLineEdit *searchField() const { return m_search; }
    QCheckBox *archivedSwitch() const { return m_archived; }
    OrvoCompactButton *newButton() const { return m_new; }
    QListView *list() const { return m_list; }
    BrandOrganisationListModel *listModel() const { return m_listModel; }
    BrandOrganisationRecordView *record() const { return m_record; }
    QStackedWidget *content() const { return m_content; }
    TovelBrandEditor *editor() const;
    OrvoWindowConfirmation *unlinkConfirmation() const { return m_unlink; }
    OrvoWindowConfirmation *classificationConfirmation() const { return m_classify; }
    SheetHost *associationSheet() const { return m_associationSheet; }
    SheetHost *historySheet() const { return m_historySheet; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void syncEditorPage();
    // The list's current row goes to a newly chosen organisation.
    void followChoice();
    void syncConfirmations();
    QWidget *makeListColumn();
    QWidget *makeOpeningPage();

    TovelBrandLibrary *m_library;
    BrandLibraryHooks m_hooks;
    QLabel *m_eyebrow = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QStackedWidget *m_content = nullptr;
    QWidget *m_denied = nullptr;
    QWidget *m_opening = nullptr;
    QWidget *m_failedBlock = nullptr;
    QLabel *m_progress = nullptr;
    QScrollArea *m_editorPage = nullptr;
    QWidget *m_split = nullptr;
    QLineEdit *m_search = nullptr;
    QCheckBox *m_archived = nullptr;
    OrvoCompactButton *m_new = nullptr;
    QListView *m_list = nullptr;
    // The organisation last chosen, and the choice the current row last went to.
    std::optional<QUuid> m_chosen;
    std::optional<QUuid> m_followed;
    BrandOrganisationListModel *m_listModel = nullptr;
    BrandOrganisationRecordView *m_record = nullptr;
    QPointer<QObject> m_editorModel;
    OrvoWindowConfirmation *m_unlink = nullptr;
    OrvoWindowConfirmation *m_classify = nullptr;
    SheetHost *m_associationSheet = nullptr;
    SheetHost *m_historySheet = nullptr;
    SheetHost *m_directorySheet = nullptr;
    bool m_loaded = false;
};

} // namespace orvo
