/*
 * Builds the fixed-size sheet that hands out links to an event's guest list: a header, a scrolling
 * body and a footer with the button that closes it. The body stacks a slot for the panel of the
 * link created last, the form for a new link and the list of links. The constructor makes the
 * lasting widgets first and then calls sync, which changes in the store or the workspace and
 * typing in the name field also trigger. The two rebuild methods draw from the store's shares and
 * from marks held by the sheet, m_copiedShareId and m_sendingInviteId, so the panel and the list
 * agree on what was copied or is being sent.
 */
#include "events/views/sharing/GuestListCollabSheet.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/views/EventsViewKit.h"
#include "events/views/sharing/CollabLinks.h"
#include "events/views/sharing/CollabLinksList.h"
#include "events/views/sharing/SharingViewKit.h"
#include "workspace/WorkspaceWrites.h"
#include "design/controls/EditorialPlainField.h"

#include <QCheckBox>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {

namespace ec = events_colors;

namespace {

// Widgets just added are hidden until the event loop shows them; only a
// hide made on purpose counts.
bool sharingShown(const QWidget *widget)
{
    // A fresh widget reports isHidden() without the explicit flag and passes; after hide() both
    // are true and it fails. Parents are not looked at, so a child of a hidden box still counts as
    // shown.
    return !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

QLabel *sharingCaption(const QString &text, QWidget *parent, const QString &name = {})
{
    return themedLabel(text, monoFont(9), ec::mutedGrey(), parent, name);
}

// Takes every widget out of a layout: hidden and out of the tree at once,
// deleted later, since a click inside one may be running.
void sharingClear(QLayout *layout)
{
    // takeAt(0) moves the remaining items up and returns null once the layout is empty. The layout
    // itself survives, so rebuildCreatedPanel can fill the same one again.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Without a parent the widget is no longer reached by findChildren, so textOf and
            // button cannot return a stale one while its deletion is pending. It is hidden first
            // because a widget without a parent is a window of its own.
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            // A nested layout does not own the widgets it arranges. Deleting it alone would leave
            // them in the tree, so they are taken out first.
            sharingClear(inner);
        }
        // takeAt hands over ownership. For a nested layout the item is the layout object itself,
        // so this deletes it too, after it was emptied.
        delete item;
    }
}

QCheckBox *sharingToggle(const QString &text, bool on, QWidget *parent, const QString &name)
{
    auto *toggle = new QCheckBox(text, parent);
    toggle->setObjectName(name);
    toggle->setFont(interFont(12));
    toggle->setChecked(on);
    // The caption in the primary ink of the current look.
    auto ink = [toggle] {
        QPalette colours = toggle->palette();
        const QColor primary = ec::ink().current();
        colours.setColor(QPalette::WindowText, primary);
        colours.setColor(QPalette::ButtonText, primary);
        // The calls without a colour group set every group, the disabled one included. The faded
        // colours must therefore come after them, or a disabled toggle would keep its caption in
        // full ink.
        colours.setColor(QPalette::Disabled, QPalette::WindowText, atOpacity(primary, 0.45));
        colours.setColor(QPalette::Disabled, QPalette::ButtonText, atOpacity(primary, 0.45));
        toggle->setPalette(colours);
    };
    ink();
    // The toggle is the context object, so the connection ends with it and the lambda does not run
    // on a deleted pointer.
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, toggle, ink);
    return toggle;
}

} // namespace

// --- GuestListCollabSheet ---

GuestListCollabSheet::GuestListCollabSheet(EventsState &state, EventRow event, std::optional<QUrl> linkBase,
                                           std::function<void()> dismiss, WriteRefusal refusal, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_event(std::move(event))
    , m_linkBase(std::move(linkBase))
    , m_dismiss(std::move(dismiss))
    , m_refusal(std::move(refusal))
{
    setObjectName(QStringLiteral("guestListCollabSheet"));
    setFixedSize(580, 660);
    setThemedBackground(this, ec::background());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 24, 24, 24);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(themedLabel(QStringLiteral("SHARE GUEST LIST"), withTracking(monoFont(13, FontWeight::Bold), 0.5),
                                  ec::ink(), header, QStringLiteral("sheetTitle")));
    auto *eventTitle = themedLabel(QString(), monoFont(10), ec::secondary(), header, QStringLiteral("eventTitle"));
    // One line, however long the title.
    const QString upper = m_event.title.toUpper();
    // The side margins leave 580 - 24 - 24 = 532 pixels for the title. The text is cut once, here,
    // which holds because the sheet's width is fixed; a new width or new margins need the same
    // change in this sum.
    eventTitle->setText(eventTitle->fontMetrics().elidedText(upper, Qt::ElideRight, 580 - 48));
    eventTitle->setToolTip(upper);
    titles->addWidget(eventTitle);
    headerRow->addLayout(titles, 1);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    // Scrolling content.
    auto *scroll = m_scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sheetScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is there from the start keeps the body's width steady when the created panel or
    // more links make the content overflow.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_content = new QWidget(scroll);
    setThemedBackground(m_content, ec::background());
    auto *body = new QVBoxLayout(m_content);
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(24);
    // An empty slot above the form: rebuildCreatedPanel puts a panel in and takes it out again,
    // while the form below and the values typed in it stay untouched.
    m_createdHost = new QVBoxLayout;
    m_createdHost->setContentsMargins(0, 0, 0, 0);
    body->addLayout(m_createdHost);
    // The builders fill the member pointers. rebuildLinks uses its own without a null test, so
    // they must have run before the first sync, and m_content must be set before buildLinks gets
    // it as parent.
    body->addWidget(buildForm(m_content));
    body->addWidget(themedDivider(m_content));
    body->addWidget(buildLinks(m_content));
    body->addStretch(1);
    scroll->setWidget(m_content);
    column->addWidget(scroll, 1);
    column->addWidget(themedDivider(this));

    // Footer.
    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 24, 24, 24);
    footerRow->addWidget(themedLabel(QStringLiteral("Legacy guests only · members are never shared"), monoFont(9),
                                     ec::mutedGrey(), footer, QStringLiteral("footerNote")));
    footerRow->addStretch(1);
    auto *done = new OrvoSecondaryButton(QStringLiteral("[ DONE ]"), footer);
    done->setObjectName(QStringLiteral("done"));
    // Escape presses this button, so key and mouse leave by the same route through m_dismiss. With
    // an empty m_dismiss neither does anything.
    done->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(done, &QAbstractButton::clicked, this, [this] {
        if (m_dismiss)
            m_dismiss();
    });
    footerRow->addWidget(done);
    column->addWidget(footer);

    // One callback fills the confirmation dialog, the other empties m_revokeConfirm, which holds
    // the link the question is about.
    m_revokeSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return revokeConfirmation(dialog); },
        [this] { m_revokeConfirm.reset(); });

    connect(&state, &WorkspaceStore::changed, this, &GuestListCollabSheet::sync);
    // Its changes follow the workspace while the sheet is open.
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    // Comes last, when the widgets, the revoke host and the connections are in place, and brings
    // the sheet in line with what the store already holds.
    sync();
}

GuestListCollabSheet::~GuestListCollabSheet()
{
    // m_state is a QPointer, null if the store went first. The connection is cut here because
    // QObject itself would do so only after the members of this class are gone, and a change
    // signal in between would run sync on them.
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
    // The shown-once password goes with the sheet.
    if (m_password)
        m_password->clear();
    // Child widgets live until the base destructor runs, which is why m_password could still be
    // cleared above. The sheet's own two copies go here: the one shown in the panel and the one
    // belonging to a create still running.
    m_justCreatedPassword.reset();
    m_sentPassword.reset();
}

QWidget *GuestListCollabSheet::buildForm(QWidget *parent)
{
    // Called once, by the constructor, and not part of the rebuild methods, so typed text, cursor
    // position and toggles survive a redraw of the panel or the list.
    auto *form = new QWidget(parent);
    form->setObjectName(QStringLiteral("newLinkForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(themedLabel(QStringLiteral("NEW LINK"), monoFont(11, FontWeight::Bold), ec::secondary(), form));

    auto field = [form](const QString &name, const QString &placeholder) {
        auto *edit = new QLineEdit(form);
        edit->setObjectName(name);
        edit->setPlaceholderText(placeholder);
        applyEditorialPlainFieldStyle(edit);
        return edit;
    };
    m_name = field(QStringLiteral("collaboratorName"), QStringLiteral("e.g., Producer from the agency"));
    m_email = field(QStringLiteral("collaboratorEmail"), QStringLiteral("Optional — needed to email the link"));
    m_password = field(QStringLiteral("password"), QStringLiteral("Optional — share separately"));
    // Masked, kept out of input-method history, and never copied out.
    m_password->setEchoMode(QLineEdit::Password);
    // In Password mode QLineEdit itself refuses to copy or cut. The hints ask the input method not
    // to store or predict the text, and not to capitalise it, which the masking would hide from
    // the person typing.
    m_password->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_password->setContextMenuPolicy(Qt::NoContextMenu);
    column->addWidget(fieldLabel(QStringLiteral("COLLABORATOR NAME"), true, m_name, form));
    column->addWidget(fieldLabel(QStringLiteral("COLLABORATOR EMAIL"), false, m_email, form));
    column->addWidget(fieldLabel(QStringLiteral("PASSWORD"), false, m_password, form));

    // The access box.
    auto *access = new SharingCard(ec::surface(), std::nullopt, 6, form);
    access->setObjectName(QStringLiteral("accessOptions"));
    auto *accessColumn = new QVBoxLayout(access);
    accessColumn->setContentsMargins(8, 8, 8, 8);
    accessColumn->setSpacing(4);
    accessColumn->addWidget(sharingCaption(QStringLiteral("ACCESS"), access));
    // Left alone, the toggles let a collaborator add names and see companions, without emails or
    // seats and without asking for an email. m_canAdd starts on and m_requireEmail starts enabled,
    // so the two agree. Starting m_canAdd off would also mean disabling m_requireEmail here, since
    // toggled fires on a change, not for the starting value.
    m_canAdd = sharingToggle(QStringLiteral("Can add new names"), true, access, QStringLiteral("canAddGuests"));
    m_requireEmail =
        sharingToggle(QStringLiteral("Require an email when adding"), false, access, QStringLiteral("requireEmailOnAdd"));
    m_showEmails =
        sharingToggle(QStringLiteral("Show existing guests' emails"), false, access, QStringLiteral("showExistingEmails"));
    m_showSeating = sharingToggle(QStringLiteral("Show seat assignments"), false, access, QStringLiteral("showSeating"));
    m_showCompanions = sharingToggle(QStringLiteral("Show companions"), true, access, QStringLiteral("showCompanions"));
    for (QCheckBox *toggle : {m_canAdd, m_requireEmail, m_showEmails, m_showSeating, m_showCompanions})
        accessColumn->addWidget(toggle);
    // Off, it keeps its value; the link is made with it as shown.
    connect(m_canAdd, &QCheckBox::toggled, m_requireEmail, &QWidget::setEnabled);
    column->addWidget(access);

    m_error = themedLabel(QString(), interFont(11), ec::alertRed(), form, QStringLiteral("shareError"));
    m_error->setWordWrap(true);
    column->addWidget(m_error);

    auto *actions = new QHBoxLayout;
    // After a lost create, beside an equal link that may be a colleague's:
    // the operator says whether it is theirs.
    m_keepFound = new OrvoSecondaryButton(QStringLiteral("[ KEEP THAT LINK ]"), form);
    m_keepFound->setObjectName(QStringLiteral("keepFound"));
    m_keepFound->setAccessibleName(QStringLiteral("Keep the matching link as this one"));
    m_makeAnother = new OrvoSecondaryButton(QStringLiteral("[ CREATE ANOTHER ]"), form);
    m_makeAnother->setObjectName(QStringLiteral("makeAnother"));
    m_makeAnother->setAccessibleName(QStringLiteral("Create another link beside the matching one"));
    connect(m_keepFound, &QAbstractButton::clicked, this, [this] { createLink(FoundRecordChoice::keepFound); });
    connect(m_makeAnother, &QAbstractButton::clicked, this, [this] { createLink(FoundRecordChoice::makeAnother); });
    actions->addWidget(m_keepFound);
    actions->addWidget(m_makeAnother);
    actions->addStretch(1);
    auto *create = new OrvoPrimaryButton(QStringLiteral("[ CREATE LINK ]"), form);
    create->setObjectName(QStringLiteral("createLink"));
    // The lambda drops the checked flag that clicked carries, so createLink runs with its default,
    // FoundRecordChoice::ask. The two buttons above answer that question by passing an explicit
    // choice to the same method.
    connect(create, &QAbstractButton::clicked, this, [this] { createLink(); });
    actions->addWidget(create);
    m_create = create;
    column->addLayout(actions);
    // Of the three text fields, the name is the one whose typing triggers sync; edits to the email
    // or the password do not.
    connect(m_name, &QLineEdit::textChanged, this, &GuestListCollabSheet::sync);
    return form;
}

QWidget *GuestListCollabSheet::fieldLabel(const QString &label, bool required, QWidget *control, QWidget *parent)
{
    // Puts a caption over a control that already exists. The required flag adds the red star and
    // nothing more: it is a mark, not a check of the input.
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setSpacing(2);
    line->addWidget(sharingCaption(label, box));
    if (required)
        line->addWidget(themedLabel(QStringLiteral("*"), monoFont(9), ec::alertRed(), box));
    line->addStretch(1);
    column->addLayout(line);
    // The fields were made as children of the form; from here on the box owns the control and
    // deletes it.
    control->setParent(box);
    column->addWidget(control);
    return box;
}

QAbstractButton *GuestListCollabSheet::createButton() const
{
    return m_create;
}

QString GuestListCollabSheet::textOf(const QString &objectName) const
{
    // Labels are searched before buttons, at any depth, and the first one not hidden on purpose
    // wins. The result is the text as the widget holds it: "eventTitle" gives the upper-case
    // title, already shortened if it was too long. With no match the result is an empty string,
    // the same as for a shown label without text.
    for (QLabel *label : findChildren<QLabel *>(objectName)) {
        if (sharingShown(label))
            return label->text();
    }
    for (QAbstractButton *button : findChildren<QAbstractButton *>(objectName)) {
        if (sharingShown(button))
            return button->text();
    }
    return {};
}

QAbstractButton *GuestListCollabSheet::button(const QString &objectName) const
{
    // Skips buttons hidden on purpose, so a null result means either that no such button exists or
    // that it is hidden. Callers must test for null. Actions in the links list are painted, not
    // widgets, and are not found here.
    for (QAbstractButton *button : findChildren<QAbstractButton *>(objectName)) {
        if (sharingShown(button))
            return button;
    }
    return nullptr;
}

QString GuestListCollabSheet::linkText(const GuestListShare &share) const
{
    // The base address is optional. copyField takes an empty result as having no link to offer.
    return collab_links::collabLinkText(m_linkBase, share.shareToken);
}

// --- the panel of the link created last ---

void GuestListCollabSheet::rebuildCreatedPanel()
{
    // The old panel goes before the test, so clearing m_justCreated and calling this is enough to
    // remove it.
    sharingClear(m_createdHost);
    if (!m_justCreated)
        return;
    // A reference into m_justCreated, good for this call only; whatever outlives the call must
    // take a copy.
    const GuestListShare &share = *m_justCreated;
    auto *panel = new SharingCard(ec::surface(), SharingCard::Outline{ec::green(), 0.4}, 8, m_content);
    panel->setObjectName(QStringLiteral("createdPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(4);
    auto *check = new QLabel(panel);
    setTintedSymbol(check, QStringLiteral("checkmark.circle.fill"), 12, ec::green());
    titleLine->addWidget(check);
    titleLine->addWidget(themedLabel(QStringLiteral("LINK CREATED"), monoFont(11, FontWeight::Bold), ec::green(), panel));
    titleLine->addStretch(1);
    column->addLayout(titleLine);
    column->addWidget(new ElidedLabel(share.displayTitle(), interFont(13, FontWeight::Semibold), ec::ink(),
                                      Qt::ElideRight, panel, QStringLiteral("createdTitle")));
    auto *link = new QVBoxLayout;
    link->setSpacing(4);
    link->addWidget(sharingCaption(QStringLiteral("LINK"), panel));
    link->addWidget(copyField(linkText(share), share.id, panel));
    column->addLayout(link);
    // A link made without a password gets no password block, whether the value is absent or an
    // empty string.
    if (m_justCreatedPassword && !m_justCreatedPassword->isEmpty()) {
        auto *block = new QVBoxLayout;
        block->setSpacing(4);
        block->addWidget(sharingCaption(QStringLiteral("PASSWORD"), panel));
        auto *password = themedLabel(*m_justCreatedPassword, monoFont(12, FontWeight::Semibold), ec::ink(), panel,
                                     QStringLiteral("createdPassword"));
        // There is no copy button for the password, so selecting the label's text by mouse or
        // keyboard is the way to copy it.
        password->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        block->addWidget(password);
        auto *warning =
            themedLabel(QStringLiteral("Shown once — copy it now and share it separately from the link."),
                        interFont(11), ec::amber(), panel, QStringLiteral("passwordWarning"));
        warning->setWordWrap(true);
        block->addWidget(warning);
        column->addLayout(block);
    }
    // Mailing needs both a recipient and a base address to build the link from; if either is
    // absent the button is left out rather than disabled.
    if (share.collaboratorEmail && m_linkBase) {
        // An unset optional equals no id, so with nothing being sent this is false. While this
        // link is being sent the caption changes and the button is passed on as not available,
        // which guards against a second press.
        const bool sending = m_sendingInviteId == share.id;
        auto *mail = new OrvoSecondaryButton(sending ? QStringLiteral("[ SENDING… ]") : QStringLiteral("[ EMAIL THE LINK ]"),
                                             panel);
        mail->setObjectName(QStringLiteral("emailTheLink"));
        setWriteControlState(*mail, !sending, writeRefusal());
        // The share is captured by value, because the button can be pressed long after this call,
        // when m_justCreated may hold another link or none.
        connect(mail, &QAbstractButton::clicked, this, [this, share] { sendInvite(share); });
        auto *row = new QHBoxLayout;
        row->addWidget(mail);
        row->addStretch(1);
        column->addLayout(row);
    }
    m_createdHost->addWidget(panel);
}

// --- the copy field and the links ---

QWidget *GuestListCollabSheet::copyField(const QString &text, QUuid shareId, QWidget *parent)
{
    // An empty text still yields a line, with a notice in place of the link and its button, so the
    // caller can add the result without a test.
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("copyFieldLine"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (text.isEmpty()) {
        // No https base address is configured: there is nothing to hand out.
        row->addWidget(themedLabel(QStringLiteral("No link address is configured for this console."), interFont(11),
                                   ec::mutedGrey(), line, QStringLiteral("linkUnavailable")));
        row->addStretch(1);
        return line;
    }
    auto *shown = new SharingElidedLabel(text, monoFont(11), ec::ink(), line);
    shown->setObjectName(QStringLiteral("linkText"));
    row->addWidget(shown, 1);
    // The mark goes by share id, not by text. If A was copied last, A's button reads COPIED and a
    // field for B still reads COPY.
    const bool copied = m_copiedShareId == shareId;
    auto *copy = new OrvoSecondaryButton(copied ? QStringLiteral("[ COPIED ]") : QStringLiteral("[ COPY ]"), line);
    copy->setObjectName(QStringLiteral("copyField"));
    connect(copy, &QAbstractButton::clicked, this, [this, text, shareId] { copyLink(text, shareId); });
    row->addWidget(copy);
    return line;
}

QWidget *GuestListCollabSheet::buildLinks(QWidget *parent)
{
    auto *links = new QWidget(parent);
    links->setObjectName(QStringLiteral("linksSection"));
    auto *column = new QVBoxLayout(links);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QWidget(links);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(themedLabel(QStringLiteral("ACTIVE LINKS"), monoFont(11, FontWeight::Bold), ec::secondary(),
                                     header));
    headerRow->addStretch(1);
    QProgressBar *spinner = busyBar(header);
    spinner->setObjectName(QStringLiteral("sharesSpinner"));
    spinner->setFixedSize(24, 6);
    headerRow->addWidget(spinner);
    // Kept as a plain QWidget, since rebuildLinks does no more than show or hide it.
    m_sharesSpinner = spinner;
    column->addWidget(header);
    m_noLinks = themedLabel(QStringLiteral("No links yet. Create one above to share this guest list."), interFont(12),
                            ec::mutedGrey(), links, QStringLiteral("noLinks"));
    m_noLinks->setContentsMargins(0, 8, 0, 8);
    column->addWidget(m_noLinks);
    m_links = new CollabLinksList(links);
    column->addWidget(m_links);
    connect(m_links, &CollabLinksList::actionRequested, this, [this](CollabLinkAction action, const GuestListShare &share) {
        // The list reports which action was asked for on which link, and the work is done by the
        // same methods the panel's buttons call. Revoking goes to askRevoke, so a press in the
        // list opens the question instead of revoking at once.
        switch (action) {
        case CollabLinkAction::copy:
            copyLink(linkText(share), share.id);
            break;
        case CollabLinkAction::mail:
            sendInvite(share);
            break;
        case CollabLinkAction::revoke:
            askRevoke(share);
            break;
        }
    });
    // The sheet scrolls the list: the row the keys moved to comes into view.
    connect(m_links, &CollabLinksList::keyedRow, this, [this](const QRect &rect) {
        // The rectangle is in the coordinates of the list's viewport, while m_scroll works in
        // those of m_content. mapTo needs m_content to be an ancestor of the list, which holds
        // because buildLinks is given it as parent.
        const QPoint top = m_links->viewport()->mapTo(m_content, rect.topLeft());
        // Aims at the row's middle with half its height plus 8 as margin. A row from 300 to 340
        // gives y = 320 and a margin of 28, so 292 to 348 is brought into view: the whole row and
        // 8 pixels on either side.
        m_scroll->ensureVisible(top.x(), top.y() + rect.height() / 2, 0, rect.height() / 2 + 8);
    });
    return links;
}

void GuestListCollabSheet::rebuildLinks()
{
    // The store must still exist here, as m_state is used without a test. Empty and loading shows
    // the bar alone; empty and loaded shows the "No links yet" text; with links present the list
    // stays visible during a reload, with the bar above it.
    const bool loading = m_state->isLoadingShares;
    const bool empty = m_state->guestListShares.isEmpty();
    m_sharesSpinner->setVisible(loading);
    m_noLinks->setVisible(empty && !loading);
    m_links->setShares(m_state->guestListShares);
    // The refusal is asked for anew at each redraw, so the list follows a workspace that turns
    // read-only or back. The first mark tells the list whether there is a base address to build
    // links from.
    m_links->setMarks({m_linkBase.has_value(), m_copiedShareId, m_sendingInviteId, writeRefusal()});
    m_links->setVisible(!empty);
}

} // namespace orvo
