/*
 * Shows one person's organisation links as a column of rows under a link menu, and hosts two
 * sheets: one to link or create an organisation, one for the library. The panel object holds the
 * state. Clicks call the panel, its changed signal queues a sync, and sync() redraws from what the
 * panel and its store report. The destination widget in the first sheet follows the same signal
 * and swaps its page. Widgets are made once and updated in place, except for surplus rows and
 * replaced pages, which are deleted.
 */
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"

#include "appstate/AppState.h"
#include "design/access/ConsoleKeys.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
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

// Holds one page at a time inside the destination sheet. The direct sync() at the end builds the
// page already chosen in the panel, so the sheet does not start out empty while it waits for a
// signal.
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

// Null while the create page is shown or before a page has been made. The cast reads the one
// shared model pointer, so linkPage() and createPage() are not both set at once.
TovelPersonAssociation *TovelOrganisationDestination::linkPage() const
{
    return qobject_cast<TovelPersonAssociation *>(m_model.data());
}

TovelBrandEditor *TovelOrganisationDestination::createPage() const
{
    return qobject_cast<TovelBrandEditor *>(m_model.data());
}

// Replaces the page only when the panel names a different one. A changed signal for the same page
// returns early, so a form being filled in is not rebuilt. With no page chosen the old one stays
// in place, as the sheet itself is on its way out.
void TovelOrganisationDestination::sync()
{
    const std::optional<TovelAssociationPage> page = m_panel->associationPage();
    if (!page || page == m_page)
        return;
    m_page = page;
    // Hidden at once so that the old and new pages are not seen together in the column; the
    // deletion waits for the event loop. The old model is a child of its page and goes with it.
    if (m_shown) {
        m_shown->hide();
        m_shown->deleteLater();
    }
    // The page callbacks hold the panel weakly: one that fires after the panel is gone does
    // nothing.
    QPointer<TovelContactBrandAssociations> panel(m_panel);
    if (*page == TovelAssociationPage::link) {
        // The panel's draft is passed in because going link, create, link makes a new link model
        // the second time; what has to survive the detour must live in the panel.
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
        // The model has to exist before its view, so ownership is handed over afterwards. From
        // here the page deletes the model.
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
                // Leaving the create page goes back to the link page, while leaving the link page
                // clears the choice and so ends the sheet.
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
    // The link page's search takes the focus as it appears; the new
    // organisation's page starts at its first control, not at the page
    // itself (from which Tab would never come back).
    if (*page == TovelAssociationPage::link || !focusFirstControl(*m_shown))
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
        // popup() returns at once, unlike exec(), so syncs keep running while the menu is open.
        // The point is the button's lower left corner: for a button 28 high, 28 below its top
        // edge.
        m_menu->popup(m_link->mapToGlobal(QPoint(0, m_link->height())));
    });
    header->addWidget(m_link);
    outer->addLayout(header);
    m_body = new QVBoxLayout;
    m_body->setSpacing(14);
    outer->addLayout(m_body);
    buildBody();

    AppState *app = panel->store().appState();
    m_destinationSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            auto *destination = new TovelOrganisationDestination(m_panel, &dialog);
            QPointer<TovelOrganisationDestination> shown(destination);
            // The sheet's exit goes to whichever page is shown when it is asked for, looked up at
            // that moment because the destination swaps pages during the sheet's life. The first
            // function reports whether the store is busy.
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
            // The builder must return a widget, so an empty one stands in when the selection has
            // already been cleared.
            if (!selection)
                return new QWidget(&dialog);
            // The library opens on the row's kind and organisation, with the person fixed to the
            // panel's own. Closing goes through the panel, whose selection decides whether the
            // sheet is requested.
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

    // Folds a burst of changes into one redraw: three signals before the event loop turns give one
    // sync(). The delay also matters because sync() deletes row buttons outright, and the change
    // may come from a click on one of them.
    const auto schedule = [this] {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, &TovelContactBrandAssociationsView::sync);
    };
    connect(panel, &TovelContactBrandAssociations::changed, this, schedule);
    // A store of the panel's own hears nothing of the session's gate: the
    // link is checked again when writes may have been refused or allowed.
    followWorkspaceWrites(app, this, schedule);
    if (panel->inputs().followRepresentative)
        panel->inputs().followRepresentative(this, schedule);
    sync();
}

void TovelContactBrandAssociationsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read once per person shown.
    const QString key = m_panel->inputs().person.id();
    // The key is stored before the load starts, so hiding and showing again does not start a
    // second one, even if the first is still running or has failed. After a failure the retry
    // button is the way to read again.
    if (m_loadedKey == key)
        return;
    m_loadedKey = key;
    QCoro::connect(m_panel->load(), m_panel, [] {});
}

void TovelContactBrandAssociationsView::buildBody()
{
    // The menu's items are made once: an open menu keeps the item the operator is on.
    const auto &inputs = m_panel->inputs();
    QPointer<TovelContactBrandAssociations> guarded(m_panel);
    // Without brands the action is not made, which is why sync() tests this pointer before using
    // it and does not test the agency one.
    if (inputs.includesBrands)
        m_linkBrand = m_menu->addAction(QStringLiteral("Brand"), m_panel, [guarded] {
            if (guarded)
                guarded->startLink(TovelOrganisationKind::brand());
        });
    m_linkAgency = m_menu->addAction(QStringLiteral("Agency"), m_panel, [guarded] {
        if (guarded)
            guarded->startLink(TovelOrganisationKind::agency());
    });
    // The item is in the menu even when the host gives no function for it; its trigger is then
    // left unconnected.
    m_linkRepresentative = m_menu->addAction(QStringLiteral("Representative"));
    if (inputs.linkRepresentative)
        connect(m_linkRepresentative, &QAction::triggered, m_panel, [guarded] {
            // The right may have moved since the menu was drawn.
            if (guarded && guarded->canLinkRepresentative())
                guarded->inputs().linkRepresentative();
        });

    // Each state's part is made once and shown while it applies.
    TovelRelationshipState &state = m_panel->store();
    m_progress = themedLabel(QStringLiteral("Loading\u2026"), interFont(11), palette::entry(palette::Name::textSecondary),
                             this, QStringLiteral("panelProgress"));
    m_body->addWidget(m_progress);
    m_failure = new QWidget(this);
    auto *failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(14);
    failure->addWidget(new TovelRelationshipFeedback(state, m_failure));
    auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, m_failure);
    retry->setObjectName(QStringLiteral("panelRetry"));
    // The panel is the context object, so the connection ends with it and the plain pointer is not
    // used afterwards.
    connect(retry, &QAbstractButton::clicked, m_panel,
            [panel = m_panel] { QCoro::connect(panel->retry(), panel, [] {}); });
    failure->addWidget(retry, 0, Qt::AlignLeft);
    m_body->addWidget(m_failure);
    m_rowsBox = new QWidget(this);
    m_rowColumn = new QVBoxLayout(m_rowsBox);
    m_rowColumn->setContentsMargins(0, 0, 0, 0);
    m_rowColumn->setSpacing(14);
    m_body->addWidget(m_rowsBox);
}

// Makes an empty row for one position; sync() fills in the texts. The labels are children of the
// button, so deleting the button removes the whole row.
TovelContactBrandAssociationsView::RowWidgets TovelContactBrandAssociationsView::makeRow(int index)
{
    RowWidgets row;
    row.button = new QToolButton(m_rowsBox);
    row.button->setObjectName(QStringLiteral("panelRow"));
    row.button->setAutoRaise(true);
    auto *label = new QVBoxLayout(row.button);
    label->setContentsMargins(0, 4, 0, 4);
    label->setSpacing(5);
    row.caption = themedLabel(QString(), monoFont(10), palette::entry(palette::Name::textSecondary), row.button);
    row.name = themedLabel(QString(), interFont(14, FontWeight::Semibold), palette::entry(palette::Name::textPrimary),
                           row.button, QStringLiteral("panelRowName"));
    row.detail = themedLabel(QString(), interFont(12), palette::entry(palette::Name::textSecondary), row.button);
    for (QLabel *text : {row.caption, row.name, row.detail}) {
        // Without this the labels would take the mouse events and a click on the text would not
        // reach the button.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->addWidget(text);
    }
    row.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row of this place as shown now, not the one it was made for.
    connect(row.button, &QToolButton::clicked, m_panel, [this, index] {
        if (index < m_shownRows.size())
            m_panel->openLibrary(m_shownRows.at(index));
    });
    m_rowColumn->addWidget(row.button);
    return row;
}

void TovelContactBrandAssociationsView::sync()
{
    // Cleared first, so that a change raised during this pass can queue another one.
    m_scheduled = false;
    const TovelContactBrandAssociations &panel = *m_panel;

    // The menu.
    const bool canAssociate = panel.canAssociate();
    if (m_linkBrand)
        m_linkBrand->setEnabled(canAssociate);
    m_linkAgency->setEnabled(canAssociate);
    // Linking a representative writes too: off while the console or the
    // host's record refuses it, saying which.
    const bool canLinkRepresentative = panel.canLinkRepresentative();
    m_linkRepresentative->setEnabled(canLinkRepresentative);
    m_linkRepresentative->setToolTip(panel.representativeRefusal().value_or(QString()));
    // The button stays usable if either route is open: with associations refused but a
    // representative allowed, the menu opens with only that item enabled. A refusal is given only
    // when both are closed.
    const bool canLink = canAssociate || canLinkRepresentative;
    setWriteControlState(*m_link, canLink, canLink ? std::nullopt : panel.linkRefusal());

    // The body: each part changed in place.
    const EditorialLoad phase = panel.store().phase();
    const bool loaded = phase == EditorialLoad::loaded;
    m_progress->setVisible(phase == EditorialLoad::idle || phase == EditorialLoad::loading);
    m_failure->setVisible(phase == EditorialLoad::failed || phase == EditorialLoad::denied);
    m_rowsBox->setVisible(loaded);
    // Outside the loaded phase the list is empty, so the loop below removes the row buttons rather
    // than leaving old ones hidden.
    m_shownRows = loaded ? panel.rows() : QList<TovelContactBrandAssociations::Row>();
    // Rows are removed and added at the end only, because each button keeps the index it was made
    // with. Going from five to three deletes 4 and then 3; going back makes 3 and then 4, the
    // current size being the next index.
    while (m_rowWidgets.size() > m_shownRows.size())
        delete m_rowWidgets.takeLast().button;
    while (m_rowWidgets.size() < m_shownRows.size())
        m_rowWidgets.append(makeRow(int(m_rowWidgets.size())));
    for (qsizetype i = 0; i < m_shownRows.size(); ++i) {
        const TovelContactBrandAssociations::Row &row = m_shownRows.at(i);
        const RowWidgets &shown = m_rowWidgets.at(i);
        shown.button->setEnabled(row.enabled);
        shown.button->setAccessibleName(row.caption + QStringLiteral(" ") + row.name);
        shown.caption->setText(row.caption.toUpper());
        shown.name->setText(row.name);
        shown.detail->setText(row.detail);
        shown.detail->setVisible(!row.detail.isEmpty());
        // A tool button takes its size hint from its own text and icon, not from a layout placed
        // in it, so the height is set by hand. With label heights 13, 18 and 15 it is 8 + 13 + 5 +
        // 18 + 5 + 15 = 64, and 44 when the detail is hidden. It must therefore follow the text
        // and visibility changes.
        shown.button->setMinimumHeight(shown.button->layout()->sizeHint().height());
    }

    // The sheets are driven from the panel's state alone: a click on a row or menu item changes
    // the panel, and the request is made here on the next pass.
    m_destinationSheet->setRequested(panel.associationPage().has_value());
    m_librarySheet->setRequested(panel.librarySelection().has_value());
}

} // namespace orvo
