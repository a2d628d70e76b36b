#pragma once

#include "relationships/views/brands/TovelBrandLibraryView.h"

#include "relationships/brands/TovelContactBrandAssociations.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class OrvoCompactButton;
class SheetHost;
class TovelBrandEditor;
class TovelPersonAssociation;
enum class TovelAssociationPage;

// The organisation destination: the person association sheet on the link
// page, the standalone brand editor on the create page, swapped in place as
// the panel's page changes.
class TovelOrganisationDestination final : public QWidget
{
    Q_OBJECT

public:
    explicit TovelOrganisationDestination(TovelContactBrandAssociations *panel, QWidget *parent = nullptr);

    // The model of the page shown now (null on the other page).
    TovelPersonAssociation *linkPage() const;
    TovelBrandEditor *createPage() const;

private:
    void sync();

    TovelContactBrandAssociations *m_panel;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_shown;
    std::optional<TovelAssociationPage> m_page;
    QPointer<QObject> m_model;
};

// The "Brand & representation" block of a person record: caption and the
// "[ + LINK ]" menu, then the person's brand and agency rows (or progress, or
// the store's notice with "[ TRY AGAIN ]"). A row opens the library at its
// organisation; the menu starts the organisation link flow.
class TovelContactBrandAssociationsView final : public QWidget
{
    Q_OBJECT

public:
    TovelContactBrandAssociationsView(TovelContactBrandAssociations *panel, BrandLibraryHooks hooks = {},
                                      QWidget *parent = nullptr);

    TovelContactBrandAssociations *panel() const { return m_panel; }
    OrvoCompactButton *linkButton() const { return m_link; }
    QMenu *linkMenu() const { return m_menu; }
    SheetHost *destinationSheet() const { return m_destinationSheet; }
    SheetHost *librarySheet() const { return m_librarySheet; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct RowWidgets
    {
        QToolButton *button = nullptr;
        QLabel *caption = nullptr;
        QLabel *name = nullptr;
        QLabel *detail = nullptr;
    };

    void buildBody();
    RowWidgets makeRow(int index);
    // Brings the menu, the state's part and the rows to what the panel shows now.
    void sync();

    TovelContactBrandAssociations *m_panel;
    BrandLibraryHooks m_hooks;
    OrvoCompactButton *m_link = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_linkBrand = nullptr;
    QAction *m_linkAgency = nullptr;
    QAction *m_linkRepresentative = nullptr;
    QVBoxLayout *m_body = nullptr;
    QLabel *m_progress = nullptr;
    QWidget *m_failure = nullptr;
    QWidget *m_rowsBox = nullptr;
    QVBoxLayout *m_rowColumn = nullptr;
    QList<RowWidgets> m_rowWidgets;
    QList<TovelContactBrandAssociations::Row> m_shownRows;
    SheetHost *m_destinationSheet = nullptr;
    SheetHost *m_librarySheet = nullptr;
    bool m_scheduled = false;
    std::optional<QString> m_loadedKey;
};

} // namespace orvo
