#include "relationships/views/brands/TovelContactBrandAssociationsView.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandEditor.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/brands/TovelPersonAssociation.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "relationships/views/brands/BrandSheetGuard.h"
#include "relationships/views/brands/TovelBrandEditorView.h"
#include "relationships/views/brands/TovelPersonAssociationSheet.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

TovelOrganisationDestination::TovelOrganisationDestination(TovelContactBrandAssociations *panel, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(panel, &TovelContactBrandAssociations::changed, this, [this] {
        // The page may change from inside a control of the page shown now.
        QTimer::singleShot(0, this, &TovelOrganisationDestination::sync);
    });
    sync();
}

TovelPersonAssociation *TovelOrganisationDestination::linkPage() const
{
    return qobject_cast<TovelPersonAssociation *>(m_model.data());
}

TovelBrandEditor *TovelOrganisationDestination::createPage() const
{
    return qobject_cast<TovelBrandEditor *>(m_model.data());
}

void TovelOrganisationDestination::sync()
{
    const std::optional<TovelAssociationPage> page = m_panel->associationPage();
    if (!page || page == m_page)
        return;
    m_page = page;
    if (m_shown) {
        m_shown->hide();
        m_shown->deleteLater();
    }
    QPointer<TovelContactBrandAssociations> panel(m_panel);
    if (*page == TovelAssociationPage::link) {
        auto *model = new TovelPersonAssociation(
            m_panel->store(), m_panel->inputs().person, m_panel->linkKind(), m_panel->draft(),
            [panel] {
                if (panel)
                    panel->navigate(TovelAssociationPage::create);
            },
            [panel] {
                if (panel)
                    panel->navigate(std::nullopt);
            });
        auto *sheet = new TovelPersonAssociationSheet(model, this);
        model->setParent(sheet);
        m_model = model;
        m_shown = sheet;
    } else {
        auto *model = new TovelBrandEditor(
            m_panel->store(), std::nullopt, m_panel->linkKind(), true,
            [panel](QUuid id) {
                if (panel)
                    panel->organisationCreated(id);
            },
            [panel] {
                if (panel)
                    panel->navigate(TovelAssociationPage::link);
            });
        auto *view = new TovelBrandEditorView(model, this);
        model->setParent(view);
        m_model = model;
        m_shown = view;
    }
    m_column->addWidget(m_shown);
    m_shown->show();
    m_shown->setFocus();
}

TovelContactBrandAssociationsView::TovelContactBrandAssociationsView(TovelContactBrandAssociations *panel,
                                                                     BrandLibraryHooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("contactBrandAssociations"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(14);
    auto *header = new QHBoxLayout;
    header->addWidget(themedLabel(panel->caption().toUpper(), withTracking(monoFont(10, FontWeight::Medium), 0.5),
                                  palette::entry(palette::Name::textSecondary), this, QStringLiteral("panelCaption")));
    header->addStretch(1);
    m_link = new OrvoCompactButton(QStringLiteral("[ + LINK ]"), OrvoCompactButton::Kind::secondary, this);
    m_link->setObjectName(QStringLiteral("panelLink"));
    m_link->setAccessibleName(QStringLiteral("Link"));
    m_menu = new QMenu(this);
    connect(m_link, &QAbstractButton::clicked, this, [this] {
        m_menu->popup(m_link->mapToGlobal(QPoint(0, m_link->height())));
    });
    header->addWidget(m_link);
    outer->addLayout(header);
    m_body = new QVBoxLayout;
    m_body->setSpacing(14);
    outer->addLayout(m_body);

    AppState *app = panel->store().appState();
    m_destinationSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            auto *destination = new TovelOrganisationDestination(m_panel, &dialog);
            QPointer<TovelOrganisationDestination> shown(destination);
            BrandSheetGuard::install(
                dialog, [panel = QPointer<TovelContactBrandAssociations>(m_panel)] { return panel && panel->store().isBusy(); },
                [shown] {
                    if (!shown)
                        return;
                    if (TovelPersonAssociation *link = shown->linkPage())
                        link->exitCommand();
                    else if (TovelBrandEditor *create = shown->createPage())
                        create->requestClose();
                });
            return destination;
        },
        [this] { m_panel->navigate(std::nullopt); });
    m_librarySheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            const auto selection = m_panel->librarySelection();
            if (!selection)
                return new QWidget(&dialog);
            TovelBrandLibrary::Opener opener;
            opener.kind = selection->kind;
            opener.startingBrand = selection->id;
            opener.fixedPerson = m_panel->inputs().person;
            opener.close = [guarded = QPointer<TovelContactBrandAssociations>(m_panel)] {
                if (guarded)
                    guarded->closeLibrary();
            };
            auto *library = new TovelBrandLibrary(m_panel->store(), std::move(opener));
            auto *view = new TovelBrandLibraryView(library, m_hooks, &dialog);
            library->setParent(view);
            BrandSheetGuard::install(
                dialog, [library = QPointer<TovelBrandLibrary>(library)] { return library && library->state().isBusy(); },
                [library = QPointer<TovelBrandLibrary>(library)] {
                    if (library)
                        library->handleExitCommand();
                });
            view->setMinimumSize(760, 560);
            return view;
        },
        [this] { m_panel->closeLibrary(); });

    const auto schedule = [this] {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, &TovelContactBrandAssociationsView::rebuild);
    };
    connect(panel, &TovelContactBrandAssociations::changed, this, schedule);
    // A store of the panel's own hears nothing of the session's gate: the
    // link is checked again when writes may have been refused or allowed.
    followWorkspaceWrites(app, this, schedule);
    rebuild();
}

void TovelContactBrandAssociationsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read once per person shown.
    const QString key = m_panel->inputs().person.id();
    if (m_loadedKey == key)
        return;
    m_loadedKey = key;
    QCoro::connect(m_panel->load(), m_panel, [] {});
}

void TovelContactBrandAssociationsView::rebuild()
{
    m_scheduled = false;
    const TovelContactBrandAssociations &panel = *m_panel;
    const auto &inputs = panel.inputs();

    // The menu.
    m_menu->clear();
    const bool canAssociate = panel.canAssociate();
    QPointer<TovelContactBrandAssociations> guarded(m_panel);
    if (inputs.includesBrands)
        m_menu->addAction(QStringLiteral("Brand"), m_panel, [guarded] {
                  if (guarded)
                      guarded->startLink(TovelOrganisationKind::brand());
              })->setEnabled(canAssociate);
    m_menu->addAction(QStringLiteral("Agency"), m_panel, [guarded] {
              if (guarded)
                  guarded->startLink(TovelOrganisationKind::agency());
          })->setEnabled(canAssociate);
    // Linking a representative writes too: off while the console refuses writes.
    const std::optional<QString> refused = panel.store().writeRefusal();
    const bool canLinkRepresentative = inputs.linkRepresentative && !refused;
    QAction *representative = m_menu->addAction(QStringLiteral("Representative"));
    representative->setEnabled(canLinkRepresentative);
    if (canLinkRepresentative)
        connect(representative, &QAction::triggered, m_panel, [run = inputs.linkRepresentative] { run(); });
    m_link->setEnabled(canAssociate || canLinkRepresentative);
    m_link->setToolTip(refused.value_or(QString()));

    // The body.
    if (m_rows) {
        m_rows->hide();
        m_rows->deleteLater();
    }
    auto *rows = new QWidget(this);
    m_rows = rows;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    TovelRelationshipState &state = panel.store();
    switch (state.phase()) {
    case EditorialLoad::idle:
    case EditorialLoad::loading:
        column->addWidget(themedLabel(QStringLiteral("Loading\u2026"), interFont(11), palette::entry(palette::Name::textSecondary),
                                      rows, QStringLiteral("panelProgress")));
        break;
    case EditorialLoad::failed:
    case EditorialLoad::denied: {
        column->addWidget(new TovelRelationshipFeedback(state, rows));
        auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, rows);
        retry->setObjectName(QStringLiteral("panelRetry"));
        connect(retry, &QAbstractButton::clicked, m_panel,
                [panel = m_panel] { QCoro::connect(panel->retry(), panel, [] {}); });
        column->addWidget(retry, 0, Qt::AlignLeft);
        break;
    }
    case EditorialLoad::loaded:
        for (const TovelContactBrandAssociations::Row &row : panel.rows()) {
            auto *button = new QToolButton(rows);
            button->setObjectName(QStringLiteral("panelRow"));
            button->setAutoRaise(true);
            button->setEnabled(row.enabled);
            button->setAccessibleName(row.caption + QStringLiteral(" ") + row.name);
            auto *label = new QVBoxLayout(button);
            label->setContentsMargins(0, 4, 0, 4);
            label->setSpacing(5);
            label->addWidget(themedLabel(row.caption.toUpper(), monoFont(10), palette::entry(palette::Name::textSecondary), button));
            label->addWidget(themedLabel(row.name, interFont(14, FontWeight::Semibold),
                                         palette::entry(palette::Name::textPrimary), button, QStringLiteral("panelRowName")));
            if (!row.detail.isEmpty())
                label->addWidget(themedLabel(row.detail, interFont(12), palette::entry(palette::Name::textSecondary), button));
            for (QLabel *text : button->findChildren<QLabel *>())
                text->setAttribute(Qt::WA_TransparentForMouseEvents);
            button->setMinimumHeight(button->layout()->sizeHint().height());
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            connect(button, &QToolButton::clicked, m_panel, [panel = m_panel, row] { panel->openLibrary(row); });
            column->addWidget(button);
        }
        break;
    }
    m_body->addWidget(rows);
    // Shown now: a child added to a shown widget would wait a pass of the
    // event loop, leaving the old rows hidden and the new ones not yet up.
    rows->show();

    m_destinationSheet->setRequested(panel.associationPage().has_value());
    m_librarySheet->setRequested(panel.librarySelection().has_value());
}

} // namespace orvo
