/*
 * Fills a dialog with the sub-page that the page state presents, and swaps the content when the
 * state moves on. The state's changed signal reaches pageChanged(), which queues a build(); that
 * retires the old body, records what it is about to show and fills either the framed sheet or the
 * embedded page. Buttons and form callbacks do not close the dialog: they call the page state
 * through guarded pointers, and its next change drives the host. The dialog's Escape and close
 * events are filtered on the way in, and the host's answers about typed input and locking join the
 * page state's view with that of the content shown.
 */
#include "relationships/views/page/RelationshipSubPageHost.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"
#include "design/sheet/UnavailableFormPage.h"
#include "design/theme/Fonts.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelAssociationEditor.h"
#include "relationships/leads/TovelOperationalEventEditor.h"
#include "relationships/leads/TovelTalentDirectoryForm.h"
#include "relationships/views/leads/LeadStoryDestination.h"
#include "relationships/views/leads/OperationalEventEditorView.h"
#include "relationships/views/leads/TovelTalentDirectoryFormView.h"
#include "relationships/page/RelationshipPageRules.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/TovelRelationshipFeedback.h"
#include "relationships/views/page/RelationshipPageChrome.h"
#include "relationships/views/page/RelationshipPageSlots.h"
#include "relationships/views/page/RelationshipUnfinishedEditNotice.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

using RelationshipSubPageKind = RelationshipPageState::SubPageContent;

// The dialog is both the parent and the filtered object. The first build() runs here, after
// changed is connected, so the content exists as soon as the constructor returns.
RelationshipSubPageHost::RelationshipSubPageHost(RelationshipPageState &page, const RelationshipPageSeams &seams,
                                                 QDialog &dialog, std::function<bool()> typedInput)
    : QWidget(&dialog)
    , m_page(&page)
    , m_seams(std::make_unique<RelationshipPageSeams>(seams))
    , m_dialog(&dialog)
    , m_typedInput(std::move(typedInput))
{
    setObjectName(QStringLiteral("relationshipSubPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Installed after the sheet's own rules, so these come first.
    dialog.installEventFilter(this);
    connect(&page, &RelationshipPageState::changed, this, &RelationshipSubPageHost::pageChanged);
    build();
}

// Defined here because deleting the seams needs their complete type, and the header only forward
// declares it.
RelationshipSubPageHost::~RelationshipSubPageHost() = default;

bool RelationshipSubPageHost::holdsInput() const
{
    if (m_page && m_page->dirty())
        return true;
    // The content is kept as a plain QWidget, so the cast finds out whether it can answer for
    // itself. No content, or content that is not a SheetInput, gives a null cast and counts as
    // holding nothing.
    const auto *input = dynamic_cast<const SheetInput *>(m_content.data());
    return input && input->holdsInput();
}

bool RelationshipSubPageHost::refusesClose() const
{
    // The store's block counts whatever is shown; content that implements SheetLock can add its
    // own refusal on top.
    if (m_page && m_page->storeBlocks())
        return true;
    const auto *lock = dynamic_cast<const SheetLock *>(m_content.data());
    return lock && lock->refusesClose();
}

bool RelationshipSubPageHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && m_page) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // What was typed into an embedded page is asked about first.
            if (!m_framed && m_typedInput && m_typedInput())
                return QWidget::eventFilter(watched, event);
            m_page->handleExitCommand();
            // Consuming the key keeps it from QDialog, whose own Escape handling would reject the
            // dialog without asking the page.
            return true;
        }
        // The platform's close of a framed sheet that must stay: the page
        // holds the step back and shows its notice instead.
        if (event->type() == QEvent::Close && event->spontaneous() && m_framed && !m_page->framedSubPageDismissable()) {
            // A close event starts out accepted, so returning true alone would stop the dialog
            // from handling it but still let the window close.
            event->ignore();
            m_page->goBack();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RelationshipSubPageHost::pageChanged()
{
    if (!m_page)
        return;
    // Just the framed sheet has a notice; for an embedded page the pointer is null. It is toggled
    // in place, without a rebuild that would cost the user the form and what was typed in it.
    if (m_notice)
        m_notice->setVisible(m_page->hasPendingLeave());
    // While no sub-page is presented the last content stays as it is. The flag folds a burst of
    // changes into one build: three changes before the event loop runs again leave one queued
    // call.
    if (!needsBuild() || !m_page->isSubPagePresented() || m_rebuildQueued)
        return;
    // The change may come from inside the content shown (its close): rebuild
    // after it returns.
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so a change raised during build() can queue another round. The
            // conditions are asked again because the page may have closed its sub-page, or
            // returned to the one shown, since the call was queued. With the host as context, the
            // call is dropped if the host is destroyed before it runs.
            m_rebuildQueued = false;
            if (m_page && m_page->isSubPagePresented() && needsBuild())
                build();
        },
        Qt::QueuedConnection);
}

// Dereferences m_page, so callers check it first.
bool RelationshipSubPageHost::needsBuild() const
{
    if (m_page->page() != m_shown)
        return true;
    // While the store is emptied and read again (a gate flip resets it) the
    // same page keeps the form it shows, and what was typed in it.
    const RelationshipSubPageKind kind = m_page->subPageContent();
    // For an unchanged page built as directory: directory again answers false, none answers false
    // and keeps the form, and talentContact answers true.
    return kind != m_builtKind && kind != RelationshipSubPageKind::none;
}

// Takes the body out of the layout before retiring it. The pointers into it are reset by hand, as
// a QPointer clears itself only once its widget is destroyed; until then holdsInput() and
// refusesClose() would still ask content that has left the sheet.
void RelationshipSubPageHost::clear()
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        retireRelationshipPageWidget(m_body);
    }
    m_body = nullptr;
    m_content = nullptr;
    m_closeBar = nullptr;
    m_notice = nullptr;
}

void RelationshipSubPageHost::build()
{
    clear();
    if (!m_page)
        return;
    RelationshipPageState &page = *m_page;
    // Recorded before any widget is made: unframed() switches on m_builtKind, and needsBuild()
    // later compares the page against these values.
    m_shown = page.page();
    m_builtKind = page.subPageContent();
    m_framed = page.subPageFramed();
    QWidget *body = nullptr;
    if (m_framed) {
        QWidget *content = nullptr;
        // Framed sheets come in two forms, an entry's detail and otherwise the update editor. The
        // page state must have an event to give whenever it reports entryDetail, since it is
        // dereferenced here.
        if (m_builtKind == RelationshipSubPageKind::entryDetail) {
            content = makeRelationshipEntryDetailSlot(page, *page.subPageEvent(), nullptr);
        } else {
            auto *model = new TovelOperationalEventEditor(
                page.state(), *page.opportunity(), *page.relationship(),
                [guarded = QPointer<RelationshipPageState>(m_page)](bool dirty) {
                    // Passes on changes only: with the page clean, the first true goes through and
                    // further trues stop here until the editor reports false.
                    if (guarded && guarded->dirty() != dirty)
                        guarded->setDirty(dirty);
                },
                [guarded = QPointer<RelationshipPageState>(m_page)] {
                    if (guarded)
                        guarded->goBack();
                });
            auto *editor = new OperationalEventEditorView(model);
            editor->setObjectName(QStringLiteral("relationshipUpdateEditor"));
            // The frame pads and sizes it here, not its own sheet.
            editor->setMinimumWidth(0);
            editor->layout()->setContentsMargins(0, 0, 0, 0);
            // The model had to exist before its view. Tying it to the view now makes both go
            // together when the body is retired.
            model->setParent(editor);
            content = editor;
        }
        body = framedSheet(content);
    } else {
        body = unframed();
    }
    m_body = body;
    m_layout->addWidget(body);
    // A rebuild can add the body to a dialog that is already visible, and a child created under a
    // visible parent starts out hidden.
    body->show();
}

// Stacks the close bar, the notice and the scrolling content in a column of fixed size. The scroll
// area has the only stretch, so a notice that appears takes its height from the scrolling part and
// leaves the sheet's size alone.
QWidget *RelationshipSubPageHost::framedSheet(QWidget *content)
{
    RelationshipPageState &page = *m_page;
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("framedSubPage"));
    frame->setFixedSize(page.framedSubPageSize());
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget(frame);
    bar->setObjectName(QStringLiteral("subPageCloseBar"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(10, 10, 10, 10);
    barRow->addStretch(1);
    auto *close = new RelationshipPageIconButton(QStringLiteral("xmark"), 26, QStringLiteral("Close editor"), false, bar);
    close->setObjectName(QStringLiteral("closeEditor"));
    connect(close, &QAbstractButton::clicked, this, [guarded = m_page] {
        if (guarded)
            guarded->goBack();
    });
    barRow->addWidget(close);
    column->addWidget(bar);
    m_closeBar = bar;

    m_notice = new RelationshipUnfinishedEditNotice(page, frame);
    // A rebuild can happen while a leave is already held, so the first state is read here and not
    // left to the next change.
    m_notice->setVisible(page.hasPendingLeave());
    column->addWidget(m_notice);

    auto *scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("subPageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget(scroll);
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(22, 22, 22, 22);
    innerColumn->setSpacing(24);
    content->setParent(inner);
    innerColumn->addWidget(content);
    // Takes up spare height, so short content stays at the top of the viewport.
    innerColumn->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
    // The content itself is kept, not the frame around it, because holdsInput() and refusesClose()
    // cast this pointer to the sheet interfaces.
    m_content = content;
    return frame;
}

QWidget *RelationshipSubPageHost::unavailable(QWidget *parent)
{
    QWidget *page = unavailableFormPage(
        QString::fromLatin1(kUnavailableTitle),
        [guarded = m_page] {
            if (guarded)
                guarded->dismissSubPage();
        },
        QSize(420, 260), QStringLiteral("relationshipSubPageUnavailable"), parent);
    return page;
}

// Makes the embedded page for m_builtKind. A case whose seam is not set leaves `made` null, as
// does a kind without a case of its own, and both end in the unavailable page below.
QWidget *RelationshipSubPageHost::unframed()
{
    RelationshipPageState &page = *m_page;
    TovelRelationshipState &state = page.state();
    // Captures a copy of the guarded pointer and not the host, so the widgets that keep this
    // callback can still call it after the page state is gone; it then does nothing.
    const std::function<void()> dismiss = [guarded = m_page] {
        if (guarded)
            guarded->dismissSubPage();
    };
    QWidget *made = nullptr;
    // What build() has just read from the page.
    switch (m_builtKind) {
    case RelationshipSubPageKind::storyAction:
        if (m_seams->storyDesk)
            made = makeLeadStoryDestination(page.page().action, m_seams->storyDesk, state, *page.opportunity(),
                                            *page.relationship(), dismiss, this);
        break;
    case RelationshipSubPageKind::directory: {
        auto *form = new TovelTalentDirectoryForm(state, *page.relationship(), m_seams->talentDesk, dismiss);
        auto *view = new TovelTalentDirectoryFormView(*form, state, m_seams->createAndLinkSheet, dismiss, this);
        // The view works on the form by reference, so the form must live as long as the view;
        // being its child ensures that.
        form->setParent(view);
        made = view;
        break;
    }
    case RelationshipSubPageKind::talentContact:
        made = contactCard(this);
        break;
    case RelationshipSubPageKind::representativeBrand:
    case RelationshipSubPageKind::representativeTalent: {
        if (!m_seams->associationLinkForm)
            break;
        // Starts out as the relationship itself, which is what representativeTalent links to. For
        // representativeBrand it is replaced by the brand's record as an organisation.
        TovelAssociationEditor::Target target = *page.relationship();
        if (m_builtKind == RelationshipSubPageKind::representativeBrand)
            target = TovelAssociationEditor::Organisation{*page.representativeBrandRecord(), TovelOrganisationKind::brand()};
        // One holder carries the link form with the store's feedback under it, so m_content and
        // clear() deal with a single widget.
        auto *holder = new QWidget(this);
        auto *editor = new TovelAssociationEditor(state, target, std::nullopt, dismiss, holder);
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_seams->associationLinkForm(editor->formInputs(), holder));
        auto *feedback = new TovelRelationshipFeedback(state, holder);
        feedback->setContentsMargins(28, 0, 28, 16);
        column->addWidget(feedback);
        made = holder;
        break;
    }
    case RelationshipSubPageKind::representativeLink:
        if (m_seams->representativeEditor)
            made = m_seams->representativeEditor(
                *page.relationshipContact(), dismiss,
                [guarded = m_page]() -> QCoro::Task<void> {
                    if (guarded)
                        return guarded->representativeSaved();
                    // With the page state gone the caller still gets a task it can await, one that
                    // finishes without doing anything.
                    return []() -> QCoro::Task<void> { co_return; }();
                },
                this);
        break;
    default:
        break;
    }
    // Also catches a seam that is set but answers null.
    if (!made)
        made = unavailable(this);
    m_content = made;
    return made;
}

// The contact is optional. Without one the avatar gets an empty name, the body becomes the
// unavailable text and the button to the directory or profile is left out, while the close and
// done buttons still dismiss the card.
QWidget *RelationshipSubPageHost::contactCard(QWidget *parent)
{
    RelationshipPageState &page = *m_page;
    const std::optional<EditorialIdentity> contact = page.relationshipContact();
    const std::function<void()> dismiss = [guarded = m_page] {
        if (guarded)
            guarded->dismissSubPage();
    };
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("talentContactCard"));
    card->setMinimumWidth(520);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 24, 28, 20);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new AvatarView(std::nullopt, contact ? contact->name : QString(), 40, card));
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(relationshipPageCaption(QStringLiteral("Contact details"), card));
    names->addWidget(themedLabel(m_page->contactCardTitle(),
                                 interFont(18, FontWeight::Bold), kc::textPrimary(), card,
                                 QStringLiteral("contactCardName")));
    header->addLayout(names, 1);
    auto *close = new RelationshipPageIconButton(QStringLiteral("xmark"), 28, QStringLiteral("Close Contact Details"),
                                                 true, card);
    close->setObjectName(QStringLiteral("closeContactDetails"));
    connect(close, &QAbstractButton::clicked, card, dismiss);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(themedDivider(card));

    QWidget *body = nullptr;
    if (contact && m_seams->contactContent)
        body = m_seams->contactContent(*contact, page.contactDetailsEditable(), card);
    if (!body)
        body = relationshipPageText(QStringLiteral("Contact details are unavailable."), 13, card, kc::textSecondary(),
                                    QStringLiteral("contactDetailsUnavailable"));
    column->addWidget(body, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    // Offered for an available contact whose kind is not manual; an available manual one gets just
    // the done button. opensDirectoryContact() picks the label alone: both wordings lead to the
    // same openContactInDirectory() call.
    if (contact && contact->state == QLatin1String("available") && contact->kind != QLatin1String("manual")) {
        auto *open = new OrvoSecondaryButton(contact->opensDirectoryContact()
                                                 ? QStringLiteral("[ OPEN IN DIRECTORY ]")
                                                 : QStringLiteral("[ OPEN PROFILE ]"),
                                             card);
        open->setObjectName(QStringLiteral("openContactInDirectory"));
        // The person is captured by value because the local contact is gone by the time of the
        // click.
        connect(open, &QAbstractButton::clicked, card, [guarded = m_page, person = *contact] {
            if (guarded)
                guarded->openContactInDirectory(person);
        });
        footer->addWidget(open);
    }
    auto *done = new OrvoSecondaryButton(QStringLiteral("[ DONE ]"), card);
    done->setObjectName(QStringLiteral("contactCardDone"));
    connect(done, &QAbstractButton::clicked, card, dismiss);
    footer->addWidget(done);
    column->addLayout(footer);
    return card;
}

} // namespace orvo
