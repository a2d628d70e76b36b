/*
 * Builds the Directory screen as a view over the store: clicks on the page switch and the
 * inspector toggle write to the store, and sync() reads the result back into the widgets. sync()
 * runs at the end of the constructor, on the store's changed signal and whenever workspace writes
 * pause or resume. It updates the header controls, lets showPage() swap the page when the subarea
 * differs, then has layoutHeader() place the header's children by hand. The store is held weakly,
 * so handlers that read it check for null first.
 */
#include "directory/views/module/DirectoryModule.h"

#include "design/kit/WriteControl.h"
#include "workspace/WorkspaceWrites.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/split/TovelInspectorSplit.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/module/DirectoryContactEditors.h"
#include "directory/views/module/DirectoryInspectorView.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/groups/GroupFormSheet.h"
#include "directory/views/groups/GroupsView.h"
#include "directory/views/groups/InvitesView.h"
#include "directory/views/groups/IssueInviteSheet.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Fixed sizes make the toolbar width predictable: Contacts shows two caption buttons, so 104 + 8 +
// 104 = 216 before the inspector toggle is counted.
constexpr int kCaptionWidth = 104;
constexpr int kCaptionHeight = 20;

// Returns the concrete button type, so primary and secondary buttons share one look and still fit
// their typed members without a cast.
template <typename Button>
Button *directoryCaptionButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new Button(caption, parent);
    button->setObjectName(name);
    button->setFont(monoFont(10, FontWeight::Bold));
    button->setFixedSize(kCaptionWidth, kCaptionHeight);
    return button;
}

} // namespace

// The parameters context and images are moved into members here, so the body must use m_context
// and m_images; the moved-from parameters no longer hold usable values.
DirectoryModule::DirectoryModule(DirectoryState &state, TenantContext context,
                                 std::function<TovelImageCache *()> images, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_screen(DirectoryScreenState::of(state))
    , m_context(std::move(context))
    , m_images(std::move(images))
{
    setObjectName(QStringLiteral("directoryModule"));
    repaintOnThemeChange(this);

    // The header has no layout of its own: title, switch and toolbar are plain children whose
    // geometry layoutHeader() sets.
    m_header = themedPane(kc::surface(), this);
    m_header->setObjectName(QStringLiteral("headerBar"));
    m_title = themedLabel(QStringLiteral("DIRECTORY"), withTracking(interFont(22, FontWeight::Black), -0.5),
                          kc::textPrimary(), m_header, QStringLiteral("title"));
    m_title->adjustSize();
    m_switch = new OrvoSegmentedControl(m_header);
    m_switch->setObjectName(QStringLiteral("pageSwitch"));
    // Each item carries its subarea as an int in a QVariant. sync() selects with the same encoding
    // and the handler below casts it back, so all three must change together.
    m_switch->setItems({{QVariant::fromValue(int(DirectorySubarea::contacts)), rawValue(DirectorySubarea::contacts), {}},
                        {QVariant::fromValue(int(DirectorySubarea::groups)), rawValue(DirectorySubarea::groups), {}},
                        {QVariant::fromValue(int(DirectorySubarea::invites)), rawValue(DirectorySubarea::invites), {}}});
    m_switch->setFillsWidth(false);
    connect(m_switch, &OrvoSegmentedControl::selectionChanged, this, [this](const QVariant &value) {
        if (m_state)
            m_state->setSubarea(DirectorySubarea(value.toInt()));
    });

    m_toolbar = new QWidget(m_header);
    auto *tools = new QHBoxLayout(m_toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(8);
    m_import = directoryCaptionButton<OrvoSecondaryButton>(QStringLiteral("[ IMPORT CSV ]"), QStringLiteral("importCSV"),
                                                           m_toolbar);
    m_createContact = directoryCaptionButton<OrvoPrimaryButton>(QStringLiteral("[ + CONTACT ]"),
                                                                QStringLiteral("createContact"), m_toolbar);
    m_createContact->setToolTip(QStringLiteral("Create contact"));
    m_createGroup = directoryCaptionButton<OrvoPrimaryButton>(QStringLiteral("[ + GROUP ]"), QStringLiteral("createGroup"),
                                                              m_toolbar);
    m_createGroup->setToolTip(QStringLiteral("Create group"));
    m_issueInvite = directoryCaptionButton<OrvoPrimaryButton>(QStringLiteral("[ + INVITE ]"),
                                                              QStringLiteral("issueInvite"), m_toolbar);
    m_issueInvite->setToolTip(QStringLiteral("Issue new invite"));
    m_toggle = new QToolButton(m_toolbar);
    m_toggle->setObjectName(QStringLiteral("inspectorToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setIcon(tintedSymbolIcon(QStringLiteral("sidebar.right"), kc::textSecondary()));
    m_toggle->setAccessibleName(QStringLiteral("Toggle inspector"));
    for (QWidget *button : std::initializer_list<QWidget *>{m_import, m_createContact, m_createGroup, m_issueInvite, m_toggle})
        tools->addWidget(button);
    // These two only raise a flag on the screen state, whereas the group and invite sheets further
    // down are hosted by this widget.
    connect(m_import, &QAbstractButton::clicked, this, [this] { m_screen.setShowImportCSVSheet(true); });
    connect(m_createContact, &QAbstractButton::clicked, this, [this] { m_screen.setShowCreateLegacySheet(true); });
    // The content is built through the callback, which yields null once the store is gone. The
    // last callback clears the flag that showCreateGroup() reports; the click handler sets it
    // before requesting the sheet.
    auto *createGroupSheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * {
            return m_state ? groupFormSheetContent(*m_state, std::nullopt, dialog) : nullptr;
        },
        [this] { m_showCreateGroup = false; });
    connect(m_createGroup, &QAbstractButton::clicked, this, [this, createGroupSheet] {
        m_showCreateGroup = true;
        createGroupSheet->setRequested(true);
    });
    auto *issueInviteSheet = new SheetHost(
        this, state.appState(),
        [this](QDialog &dialog) -> QWidget * { return m_state ? issueInviteSheetContent(*m_state, dialog) : nullptr; },
        [this] { m_showIssueInvite = false; });
    connect(m_issueInvite, &QAbstractButton::clicked, this, [this, issueInviteSheet] {
        m_showIssueInvite = true;
        issueInviteSheet->setRequested(true);
    });
    connect(m_toggle, &QToolButton::clicked, this, [this] {
        if (m_state)
            m_state->setInspectorPresented(!m_state->inspectorPresented());
    });

    m_pageHost = new QWidget(this);
    m_pageHost->setObjectName(QStringLiteral("pageHost"));
    // showPage() reaches this layout through m_pageHost->layout(), so it has to exist before the
    // first sync().
    auto *pageLayout = new QVBoxLayout(m_pageHost);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_inspector = new DirectoryInspectorView(state, m_images, this);
    m_split = new TovelInspectorSplit(m_pageHost, m_inspector, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(themedDivider(this));
    // The stretch of 1 gives the split all height left below the header, whose own height is fixed
    // by layoutHeader().
    column->addWidget(m_split, 1);

    m_editors = new DirectoryContactEditors(state, m_context, this, m_images);
    connect(&state, &WorkspaceStore::changed, this, &DirectoryModule::sync);
    // Writes pause while the session does; the controls follow.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    // No change signal has arrived yet, so this call builds the first page. It must stay last,
    // because sync() dereferences the switch, buttons, split and page host.
    sync();
}

DirectoryModule::~DirectoryModule() = default;

DirectoryState *DirectoryModule::directoryState() const
{
    return m_state.data();
}

// Null on Groups and Invites, since the cast fails for any other page type, and it also accepts a
// null page.
ContactsView *DirectoryModule::contactsView() const
{
    return qobject_cast<ContactsView *>(m_page);
}

// The comparison in layoutHeader() is strict: on Contacts a width of 899 is compact and 900 is
// not. Without a store the smaller value applies.
int DirectoryModule::compactThreshold() const
{
    return m_state && m_state->subarea() == DirectorySubarea::contacts ? 900 : 620;
}

void DirectoryModule::sync()
{
    if (!m_state)
        return;
    const DirectorySubarea subarea = m_state->subarea();
    m_switch->setSelection(QVariant::fromValue(int(subarea)));
    // The refusal is fetched once and applied to all four buttons, hidden ones included, so a
    // button is already in the right state when its page comes up.
    const std::optional<QString> refusal = workspaceWriteRefusalSentence(m_state->appState(), m_context);
    m_import->setVisible(subarea == DirectorySubarea::contacts);
    m_createContact->setVisible(subarea == DirectorySubarea::contacts);
    m_createGroup->setVisible(subarea == DirectorySubarea::groups);
    m_issueInvite->setVisible(subarea == DirectorySubarea::invites);
    for (QWidget *button : std::initializer_list<QWidget *>{m_import, m_createContact, m_createGroup, m_issueInvite})
        setWriteControlState(*button, true, refusal);
    m_toggle->setVisible(m_state->selection().has_value());
    m_toggle->setToolTip(m_state->inspectorPresented() ? QStringLiteral("Hide inspector")
                                                       : QStringLiteral("Show inspector"));
    m_split->setShowsInspector(m_state->inspectorPresented());
    // The header is laid out last because the toolbar's size hint counts only visible buttons, and
    // their visibility has just changed.
    showPage();
    layoutHeader();
}

// Rebuilds only when the subarea differs from the one shown, so other store changes leave the page
// and its widget state alone. m_pageShown starts empty, which makes the first call always build.
// The caller must have checked m_state.
void DirectoryModule::showPage()
{
    const int subarea = int(m_state->subarea());
    if (m_pageShown == subarea)
        return;
    m_pageShown = subarea;
    if (m_page) {
        m_pageHost->layout()->removeWidget(m_page);
        // Deletion waits for the event loop, as the change may have been triggered from a handler
        // still running inside the old page.
        m_page->deleteLater();
    }
    switch (m_state->subarea()) {
    case DirectorySubarea::contacts:
        m_page = new ContactsView(*m_state, m_context, m_images, m_pageHost);
        break;
    case DirectorySubarea::groups:
        m_page = new GroupsView(*m_state, m_context, m_pageHost);
        break;
    case DirectorySubarea::invites:
        m_page = new InvitesView(*m_state, m_context, m_pageHost);
        break;
    }
    m_pageHost->layout()->addWidget(m_page);
}

void DirectoryModule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutHeader();
}

// Chooses between one row and a stacked header from the current width, and must run again after
// anything that alters the width or a child's size hint.
void DirectoryModule::layoutHeader()
{
    const int width = this->width();
    m_compact = compactThreshold() > width;
    m_title->adjustSize();
    m_toolbar->adjustSize();
    m_switch->adjustSize();
    const QSize title = m_title->sizeHint();
    const QSize tools = m_toolbar->sizeHint();
    const QSize pages = m_switch->sizeHint();
    // Takes off the 16 point margin on both sides; the clamp keeps widths under 32 from going
    // negative.
    const int inner = std::max(0, width - 32);
    int height = 0;
    if (!m_compact) {
        // The row is at least 40 high with 8 above and below. A title 28 high in a 40 row lands at
        // y = 8 + 6 = 14.
        const int row = std::max({40, title.height(), tools.height(), pages.height()});
        height = row + 16;
        m_title->setGeometry(16, 8 + (row - title.height()) / 2, title.width(), title.height());
        m_toolbar->setGeometry(width - 16 - tools.width(), 8 + (row - tools.height()) / 2, tools.width(), tools.height());
        // Centred on the whole header, not on the gap between title and toolbar.
        m_switch->setGeometry((width - pages.width()) / 2, 8 + (row - pages.height()) / 2, pages.width(), pages.height());
    } else {
        int y = 8;
        // Title and toolbar share a row if they fit with a gap of 16. With a title of 150 and
        // tools of 216 that takes 382: a width of 800 (inner 768) fits, a width of 400 (inner 368)
        // puts the toolbar below the title.
        if (title.width() + 16 + tools.width() <= inner) {
            const int row = std::max(title.height(), tools.height());
            m_title->setGeometry(16, y + (row - title.height()) / 2, title.width(), title.height());
            m_toolbar->setGeometry(width - 16 - tools.width(), y + (row - tools.height()) / 2, tools.width(),
                                   tools.height());
            y += row + 8;
        } else {
            m_title->setGeometry(16, y, title.width(), title.height());
            y += title.height() + 8;
            // Right-aligned, but never left of the margin: a 216 toolbar in a width of 200 would
            // start at -32 and is put at 16 instead.
            m_toolbar->setGeometry(std::max(16, width - 16 - tools.width()), y, tools.width(), tools.height());
            y += tools.height() + 8;
        }
        m_switch->setGeometry(16, y, pages.width(), pages.height());
        y += pages.height();
        // y still includes the top 8, so it is taken off before both paddings are added. If the
        // switch ends at y = 68, the height is 60 + 16 = 76.
        height = std::max(40, y - 8) + 16;
    }
    // With no layout inside the header, the column cannot work out its height from the children,
    // so it is fixed here.
    m_header->setFixedHeight(height);
}

void DirectoryModule::paintEvent(QPaintEvent *)
{
    // The colour is resolved at each paint, so the repaint requested on a theme change is enough
    // to pick up the new ground.
    QPainter(this).fillRect(rect(), kc::ground().current());
}

} // namespace orvo
