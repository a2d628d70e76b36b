/*
 * Presents a TovelBrandLibrary as a header above one of four stacked pages, with two confirmations
 * and three sheets on top. The widgets hold almost no state of their own: what the operator does
 * is passed to the library, and its changed and filterChanged signals bring control back to
 * refresh(), which picks the page and brings the list, form, confirmations and sheets into line
 * with the library. The constructor builds every part before it connects those signals, because
 * refresh() touches them all. The first show starts the workspace load.
 */
#include "relationships/views/brands/TovelBrandLibraryView.h"

#include "appstate/AppState.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialFieldBox.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandEditor.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "relationships/views/brands/BrandOrganisationList.h"
#include "relationships/views/brands/BrandOrganisationRecordView.h"
#include "relationships/views/brands/BrandSheetGuard.h"
#include "relationships/views/brands/TovelBrandEditorView.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

// The values double as indexes into m_content: the constructor inserts the pages in this order and
// refresh() passes a value to setCurrentIndex(). A new page needs its insertion at the matching
// place.
enum BrandLibraryPage { kLibraryDenied, kLibraryOpening, kLibraryEditor, kLibrarySplit };

// The scroll area takes ownership of inner. syncEditorPage() relies on this when it swaps the
// form's page with takeWidget() and setWidget().
QScrollArea *brandLibraryScroll(QWidget *inner, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    setThemedBackground(scroll->viewport(), palette::entry(palette::Name::canvas));
    setThemedBackground(inner, palette::entry(palette::Name::canvas));
    return scroll;
}

// The brand's relationship history until its page is there: the brand and a
// close, at the size the relationship page takes.
QWidget *brandRelationshipPlaceholder(const TovelBrand &brand, std::function<void()> close, QSize viewport,
                                      QWidget *parent)
{
    auto *sheet = new QWidget(parent);
    sheet->setObjectName(QStringLiteral("brandRelationshipSheet"));
    // The size is capped at 1180 by 820 and shrinks with the viewport: a library of 1400 by 700
    // gives a sheet of 1180 by 700.
    sheet->resize(std::min(viewport.width(), 1180), std::min(viewport.height(), 820));
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(12);
    column->addWidget(themedLabel(QStringLiteral("RELATIONSHIP HISTORY"), monoFont(10), palette::entry(palette::Name::textSecondary), sheet));
    column->addWidget(themedLabel(brand.name, interFont(26, FontWeight::Bold), palette::entry(palette::Name::textPrimary), sheet));
    column->addWidget(themedLabel(QStringLiteral("The relationship page is not available in this version yet."),
                                  interFont(13), palette::entry(palette::Name::textSecondary), sheet));
    column->addStretch(1);
    auto *done = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), sheet);
    QObject::connect(done, &QAbstractButton::clicked, sheet, [close] { close(); });
    column->addWidget(done, 0, Qt::AlignRight);
    return sheet;
}

} // namespace

TovelBrandLibraryView::TovelBrandLibraryView(TovelBrandLibrary *library, BrandLibraryHooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
    , m_hooks(std::move(hooks))
{
    // Tells the library which optional hooks the host supplied. refresh() tests the same two hooks
    // before it requests their sheets, so a missing hook never opens an empty one.
    library->setHostOffers(bool(m_hooks.linkForm), bool(m_hooks.directoryRecord));
    setObjectName(QStringLiteral("brandLibrary"));
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Header.
    QWidget *header = themedPane(palette::entry(palette::Name::surface), this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 24, 24, 24);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(5);
    m_eyebrow = themedLabel(library->eyebrow().toUpper(), monoFont(10), palette::entry(palette::Name::textMuted), header,
                            QStringLiteral("libraryEyebrow"));
    m_title = themedLabel(QString(), interFont(26, FontWeight::Bold), palette::entry(palette::Name::textPrimary), header,
                          QStringLiteral("libraryTitle"));
    titles->addWidget(m_eyebrow);
    titles->addWidget(m_title);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    // The plain mark of every sheet's close, not the desktop theme's coloured one.
    m_close = sheetCloseButton(header);
    m_close->setObjectName(QStringLiteral("libraryClose"));
    m_close->setFixedSize(28, 28);
    m_close->setAccessibleName(library->closeLabel());
    // The opener's close may be unset, and calling an empty std::function throws, so it is tested
    // first.
    connect(m_close, &QToolButton::clicked, this, [library] {
        if (library->opener().close)
            library->opener().close();
    });
    headerRow->addWidget(m_close);
    outer->addWidget(header);
    outer->addWidget(themedDivider(this));

    // Content.
    m_content = new QStackedWidget(this);
    m_denied = new QWidget(m_content);
    auto *deniedColumn = new QVBoxLayout(m_denied);
    deniedColumn->setContentsMargins(24, 24, 24, 24);
    deniedColumn->addStretch(1);
    deniedColumn->addWidget(new TovelRelationshipFeedback(library->state(), m_denied), 0, Qt::AlignCenter);
    deniedColumn->addStretch(1);
    // The denied page stays in the stack for the view's whole life. Its feedback widget reads the
    // shared state, so refresh() has only to switch to it.
    m_content->insertWidget(kLibraryDenied, m_denied);
    m_opening = makeOpeningPage();
    m_content->insertWidget(kLibraryOpening, m_opening);
    m_editorPage = brandLibraryScroll(new QWidget, m_content);
    m_content->insertWidget(kLibraryEditor, m_editorPage);

    auto *splitter = new QSplitter(Qt::Horizontal, m_content);
    splitter->setChildrenCollapsible(false);
    QWidget *listColumn = makeListColumn();
    listColumn->setMinimumWidth(260);
    listColumn->setMaximumWidth(380);
    splitter->addWidget(listColumn);
    auto *detail = new QWidget;
    auto *detailColumn = new QVBoxLayout(detail);
    detailColumn->setContentsMargins(28, 28, 28, 28);
    m_record = new BrandOrganisationRecordView(library, detail);
    detailColumn->addWidget(m_record);
    QScrollArea *detailScroll = brandLibraryScroll(detail, splitter);
    detailScroll->setMinimumWidth(380);
    splitter->addWidget(detailScroll);
    // Extra width goes to the record, at index 1. The list column stays between 260 and 380
    // whatever the operator drags, and neither side can be collapsed to nothing.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 700});
    m_split = splitter;
    m_content->insertWidget(kLibrarySplit, m_split);
    outer->addWidget(m_content, 1);

    // Confirmations.
    m_unlink = new OrvoWindowConfirmation(this, QString(), QString(), QString(), QStringLiteral("Cancel"), true);
    // Cancelling and dismissing both have to reach the library: syncConfirmations() shows the
    // question for as long as the library says it is confirming, so an unreported dismissal would
    // bring it back on the next refresh.
    connect(m_unlink, &OrvoWindowConfirmation::confirmed, library, [library] { library->confirmUnlink(); });
    connect(m_unlink, &OrvoWindowConfirmation::cancelled, library, [library] { library->cancelUnlink(); });
    connect(m_unlink, &OrvoWindowConfirmation::dismissed, library, [library] { library->cancelUnlink(); });
    m_classify = new OrvoWindowConfirmation(this, QStringLiteral("Set relationship?"), QString(),
                                            QStringLiteral("Confirm"), QStringLiteral("Cancel"), false);
    connect(m_classify, &OrvoWindowConfirmation::confirmed, library, [library] { library->confirmClassification(); });
    connect(m_classify, &OrvoWindowConfirmation::cancelled, library, [library] { library->cancelClassification(); });
    connect(m_classify, &OrvoWindowConfirmation::dismissed, library, [library] { library->cancelClassification(); });

    // Sheets.
    AppState *app = library->state().appState();
    // Each sheet host gets a function that builds the content and one that clears the library's
    // request once the sheet is gone. The request itself lives in the library, and refresh() turns
    // it into setRequested(). The builder reads it again and returns a plain widget if it has been
    // withdrawn meanwhile.
    m_associationSheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            const std::optional<TovelBrand> organisation = m_library->linkingOrganisation();
            if (!organisation || !m_hooks.linkForm)
                return new QWidget(&dialog);
            // The finishing callback clears linkingOrganisation, which is what lets refresh()
            // withdraw the sheet. It holds the library through a QPointer because it may run after
            // the library has been deleted.
            auto *editor = new TovelAssociationEditor(
                m_library->state(), TovelAssociationEditor::Organisation{*organisation, m_library->kind()},
                m_library->opener().fixedPerson, [library = QPointer<TovelBrandLibrary>(m_library)] {
                    if (library)
                        library->setLinkingOrganisation(std::nullopt);
                });
            auto *holder = new QWidget(&dialog);
            // The editor is created without a parent. Giving it to the holder ties its life to the
            // sheet's content, which uses it through formInputs().
            editor->setParent(holder);
            // The link form answers its own Escape; the dialog's close waits while a write runs.
            BrandSheetGuard::install(
                dialog, [library = QPointer<TovelBrandLibrary>(m_library)] { return library && library->state().isBusy(); },
                {});
            auto *column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(m_hooks.linkForm(editor->formInputs(), holder));
            auto *feedback = new TovelRelationshipFeedback(m_library->state(), holder);
            feedback->setContentsMargins(28, 0, 28, 16);
            column->addWidget(feedback);
            return holder;
        },
        [this] { m_library->setLinkingOrganisation(std::nullopt); });
    m_historySheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            const std::optional<TovelBrand> brand = m_library->historyBrand();
            std::function<void()> close = [library = QPointer<TovelBrandLibrary>(m_library)] {
                if (library)
                    library->setHistoryBrand(std::nullopt);
            };
            if (!brand)
                return new QWidget(&dialog);
            // The host's page is preferred. A missing hook and a hook that returns null both fall
            // through to the placeholder, so a requested history always has something to show and
            // a way to close it.
            if (m_hooks.relationshipPage)
                if (QWidget *page = m_hooks.relationshipPage(m_library->state(), *brand, size(), close, &dialog))
                    return page;
            return brandRelationshipPlaceholder(*brand, close, size(), &dialog);
        },
        [this] { m_library->setHistoryBrand(std::nullopt); });
    m_directorySheet = new SheetHost(
        this, app,
        [this](QDialog &dialog) -> QWidget * {
            const std::optional<EditorialIdentity> person = m_library->directoryIdentity();
            if (!person || !m_hooks.directoryRecord)
                return new QWidget(&dialog);
            // Closing from inside the record and dismissing the sheet both end in
            // directoryRecordClosed(), so the library can be told through either path.
            QWidget *record = m_hooks.directoryRecord(
                *person, [library = QPointer<TovelBrandLibrary>(m_library)] {
                    if (library)
                        library->directoryRecordClosed();
                },
                &dialog);
            record->setMinimumSize(580, 600);
            return record;
        },
        [this] { m_library->directoryRecordClosed(); });

    // Connected last, and followed by one direct refresh(), since the signals report only later
    // changes. Filter changes take the same full path as the others.
    connect(library, &TovelBrandLibrary::changed, this, &TovelBrandLibraryView::refresh);
    connect(library, &TovelBrandLibrary::filterChanged, this, &TovelBrandLibraryView::refresh);
    refresh();
}

TovelBrandLibraryView::~TovelBrandLibraryView() = default;

TovelBrandEditor *TovelBrandLibraryView::editor() const
{
    // Null while no form is open, as qobject_cast passes a null pointer through.
    return qobject_cast<TovelBrandEditor *>(m_editorModel.data());
}

QWidget *TovelBrandLibraryView::makeOpeningPage()
{
    auto *page = new QWidget(m_content);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addStretch(1);
    // This block and the progress line share the page. refresh() shows exactly one of them,
    // depending on whether the phase is failed.
    m_failedBlock = new QWidget(page);
    auto *failed = new QVBoxLayout(m_failedBlock);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(14);
    failed->addWidget(new TovelRelationshipFeedback(m_library->state(), m_failedBlock));
    auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary, m_failedBlock);
    retry->setObjectName(QStringLiteral("libraryRetry"));
    // Runs the same reload as the first show. The library is the context, so the continuation is
    // dropped if it is deleted before the load ends.
    connect(retry, &QAbstractButton::clicked, m_library,
            [library = m_library] { QCoro::connect(library->reloadWorkspace(), library, [] {}); });
    failed->addWidget(retry, 0, Qt::AlignCenter);
    column->addWidget(m_failedBlock, 0, Qt::AlignCenter);
    m_progress = themedLabel(m_library->progressText(), interFont(13), palette::entry(palette::Name::textSecondary), page,
                             QStringLiteral("libraryProgress"));
    column->addWidget(m_progress, 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

QWidget *TovelBrandLibraryView::makeListColumn()
{
    auto *column = new QWidget;
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    auto *searchBox = new EditorialFieldBox(column);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("librarySearch"));
    m_search->setPlaceholderText(m_library->searchPlaceholder());
    m_search->setClearButtonEnabled(true);
    searchBox->addWidget(m_search, 1);
    // textChanged also fires for text set from code, so the library's query follows the box
    // however it is filled or cleared.
    connect(m_search, &QLineEdit::textChanged, m_library, &TovelBrandLibrary::setQuery);
    stack->addWidget(searchBox);

    auto *toolbar = new QHBoxLayout;
    m_archived = new QCheckBox(QStringLiteral("Archived"), column);
    m_archived->setObjectName(QStringLiteral("libraryArchived"));
    m_archived->setFont(interFont(11));
    connect(m_archived, &QCheckBox::toggled, m_library, &TovelBrandLibrary::setArchived);
    toolbar->addWidget(m_archived);
    toolbar->addStretch(1);
    m_new = new OrvoCompactButton(m_library->newOrganisationCaption(), OrvoCompactButton::Kind::secondary, column);
    m_new->setObjectName(QStringLiteral("libraryNew"));
    connect(m_new, &QAbstractButton::clicked, m_library, &TovelBrandLibrary::startNewOrganisation);
    toolbar->addWidget(m_new);
    stack->addLayout(toolbar);

    m_listModel = new BrandOrganisationListModel(this);
    m_list = new QListView(column);
    m_list->setObjectName(QStringLiteral("libraryList"));
    m_list->setModel(m_listModel);
    m_list->setItemDelegate(new BrandOrganisationDelegate(m_list));
    // Lets the view measure one row and reuse its size for the rest, which keeps long lists quick.
    // It holds only while the delegate gives every row the same size.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    // The arrows move through the list and Return opens the organisation, as a click does.
    m_list->setFocusPolicy(Qt::StrongFocus);
    QString listName = m_library->pluralWord();
    // Indexing an empty string is out of range, hence the test. A word such as "brands" becomes
    // "Brands".
    if (!listName.isEmpty())
        listName[0] = listName[0].toUpper();
    m_list->setAccessibleName(listName);
    // The view's own selection is switched off because the chosen organisation belongs to the
    // library and reaches the rows through setOrganisations(). The current index marks only where
    // the keys are.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    setThemedBackground(m_list->viewport(), palette::entry(palette::Name::canvas));
    // The organisation is looked up by the id stored in the row, not by row number, which shifts
    // as the list is filtered.
    const auto choose = [library = m_library](const QModelIndex &index) {
        library->select(index.data(BrandOrganisationListModel::kIdRole).toUuid());
    };
    connect(m_list, &QListView::clicked, m_library, choose);
    connect(m_list, &QListView::activated, m_library, choose);
    stack->addWidget(m_list, 1);
    return column;
}

void TovelBrandLibraryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Asked on every show, while the load below runs only once. Show events also come when a
    // minimised window is restored, so without m_loaded each restore would read the workspace
    // again.
    m_library->selectStartingBrand();
    if (!m_loaded) {
        m_loaded = true;
        QCoro::connect(m_library->reloadWorkspace(), m_library, [] {});
    }
}

void TovelBrandLibraryView::refresh()
{
    TovelRelationshipState &state = m_library->state();
    m_title->setText(m_library->title());
    // Hidden while any editor is open, so the header offers no second way out beside the form's
    // own cancel.
    m_close->setVisible(m_library->editor().isEmpty());
    // The order of the tests decides. Denied wins even if data is held; without data the opening
    // page shows progress or the failure; the form comes after both. A failed reload with data
    // still held therefore stays on the form or the split page.
    int page = kLibrarySplit;
    if (state.phase() == EditorialLoad::denied)
        page = kLibraryDenied;
    else if (!state.data())
        page = kLibraryOpening;
    else if (m_library->editor() == QLatin1String("brand"))
        page = kLibraryEditor;
    m_failedBlock->setVisible(state.phase() == EditorialLoad::failed);
    m_progress->setVisible(state.phase() != EditorialLoad::failed);
    // Runs before the page is switched, so the editor page already holds its form when it becomes
    // visible.
    syncEditorPage();
    m_content->setCurrentIndex(page);
    // The list is brought up to date only while it is showing. Coming back to this page goes
    // through refresh() again, which catches up with whatever changed meanwhile.
    if (page == kLibrarySplit) {
        m_new->setEnabled(state.canPerform(QStringLiteral("brand_create")));
        // The store's reason: the workspace's block, else the operator's right.
        m_new->setToolTip(state.actionRefusal(QStringLiteral("brand_create")).value_or(QString()));
        // Needed because the library can change the flag itself. Setting the box emits toggled,
        // which calls setArchived() with the value the library already has.
        if (m_archived->isChecked() != m_library->archived())
            m_archived->setChecked(m_library->archived());
        // Rows coming or going reset the model: the row the operator is on,
        // still listed, stays the current one.
        const QUuid current = m_list->currentIndex().data(BrandOrganisationListModel::kIdRole).toUuid();
        m_listModel->setOrganisations(m_library->visibleOrganisations(), m_library->selected());
        // Only a lost index is repaired. If the keys were on row 3 and a reset puts a new
        // organisation above it, the same id is found at row 4 and made current there. An id no
        // longer listed leaves no current row.
        if (!current.isNull() && !m_list->currentIndex().isValid()) {
            const QList<TovelBrand> &rows = m_listModel->organisations();
            for (qsizetype row = 0; row < rows.size(); ++row)
                if (rows.at(row).id == current)
                    m_list->selectionModel()->setCurrentIndex(m_listModel->index(int(row)), QItemSelectionModel::NoUpdate);
        }
        // Has to follow the two steps above: it searches the rows just set, and it takes a valid
        // current index to mean that the operator is already on a row.
        followChoice();
    }
    syncConfirmations();
    // The sheets are recomputed from the library on each refresh, whatever page is showing, so
    // clearing the library's value is enough to withdraw one.
    m_associationSheet->setRequested(m_library->linkingOrganisation().has_value() && bool(m_hooks.linkForm));
    m_historySheet->setRequested(m_library->historyBrand().has_value());
    m_directorySheet->setRequested(m_library->directoryIdentity().has_value() && bool(m_hooks.directoryRecord));
}

void TovelBrandLibraryView::followChoice()
{
    // A new choice made without its row (the starting one) takes the current
    // row, where the keys and a screen reader are; the arrows keep it between
    // choices. One not listed yet takes it once listed, unless the keys were
    // placed on a row meanwhile.
    const std::optional<QUuid> &chosen = m_library->selected();
    // m_chosen is the choice seen at the last refresh; m_followed is the last one whose row has
    // been dealt with. They differ while a choice is waiting for its row to be listed.
    const bool fresh = chosen != m_chosen;
    m_chosen = chosen;
    // Nothing is chosen, or the choice was followed before. Returning here lets the operator move
    // away with the arrows without being pulled back at the next refresh.
    if (!chosen || chosen == m_followed) {
        m_followed = chosen;
        return;
    }
    // Say A was chosen while filtered out. If the operator has since moved to row 2, A is marked
    // as followed without moving the keys; with no current row, the search below tries again.
    if (!fresh && m_list->currentIndex().isValid()) {
        m_followed = chosen;
        return;
    }
    const QList<TovelBrand> &rows = m_listModel->organisations();
    // When the loop finds nothing, m_followed is left as it was, and that is what makes a later
    // refresh look for the row again.
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows.at(row).id == *chosen) {
            m_list->selectionModel()->setCurrentIndex(m_listModel->index(int(row)), QItemSelectionModel::NoUpdate);
            m_followed = chosen;
            return;
        }
    }
}

void TovelBrandLibraryView::syncEditorPage()
{
    // The form is rebuilt only when the request and the model's existence disagree. Asked with no
    // model opens one, not asked with a model closes it, and the two matching cases leave the page
    // and its typing untouched.
    const bool asked = m_library->editor() == QLatin1String("brand");
    // A form already open keeps its model, and the operator's typing, while
    // the workspace is away (the store resets as the sign-in is lost and
    // reads again once it is back); a new one waits for the workspace.
    if (asked == bool(m_editorModel) || (asked && !m_library->state().data()))
        return;
    const bool wanted = asked;
    // takeWidget() hands the page back to this code. It is hidden and deleted later rather than at
    // once, because this can run inside a callback of the very form being closed.
    QWidget *old = m_editorPage->takeWidget();
    if (old) {
        old->hide();
        old->deleteLater();
    }
    // The model is a child of this view, not of the page, so it needs its own deletion. It is
    // queued after the page, whose form holds a plain pointer to it.
    if (m_editorModel)
        m_editorModel->deleteLater();
    // Cleared at once, without waiting for the deferred deletion, so that editor() and the next
    // comparison no longer see the closing model.
    m_editorModel = nullptr;
    auto *page = new QWidget;
    setThemedBackground(page, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(28, 28, 28, 28);
    if (wanted) {
        QPointer<TovelBrandLibrary> library(m_library);
        // selectedOrganisation() is read once, here, so choosing another organisation does not
        // retarget a form that is already open. The two callbacks report completion with the saved
        // id, or a close that empties the editor name.
        auto *model = new TovelBrandEditor(
            m_library->state(), m_library->selectedOrganisation(), m_library->kind(), false,
            [library](QUuid id) {
                if (library)
                    library->editorCompleted(id);
            },
            [library] {
                if (library)
                    library->setEditor(QString());
            },
            this);
        m_editorModel = model;
        column->addWidget(new TovelBrandEditorView(model, page));
    }
    // A blank page is set when the form closes too, so the scroll area always has a widget for the
    // next takeWidget().
    m_editorPage->setWidget(page);
}

void TovelBrandLibraryView::syncConfirmations()
{
    // The texts are read just before presenting and left alone while the question is up, so the
    // operator answers the wording first shown. Comparing with isPresented() keeps repeated
    // refreshes from presenting it again.
    if (m_library->confirmingUnlink() && !m_unlink->isPresented()) {
        m_unlink->setTitle(m_library->unlinkTitle());
        m_unlink->setMessage(m_library->unlinkMessage());
        m_unlink->setConfirmLabel(m_library->unlinkConfirmCaption());
        m_unlink->setPresented(true);
    } else if (!m_library->confirmingUnlink() && m_unlink->isPresented()) {
        m_unlink->setPresented(false);
    }
    if (m_library->confirmingClassification() && !m_classify->isPresented()) {
        // Only the message varies here; the title and button captions were fixed in the
        // constructor.
        m_classify->setMessage(m_library->classificationMessage());
        m_classify->setPresented(true);
    } else if (!m_library->confirmingClassification() && m_classify->isPresented()) {
        m_classify->setPresented(false);
    }
}

void TovelBrandLibraryView::keyPressEvent(QKeyEvent *event)
{
    // The library decides what Escape leaves, as it knows which editor or choice is open.
    // Accepting the event keeps a parent widget from acting on the same key press.
    if (event->key() == Qt::Key_Escape) {
        m_library->handleExitCommand();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvo
