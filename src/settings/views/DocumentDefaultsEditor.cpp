/*
 * Edits the letterhead and letter defaults as a view over the publishing store, which holds the
 * drafts. Typing sends text to the store as a draft, the store's changed signal runs sync, and
 * sync picks the body to show, rebuilds it only when its kind changes, then refreshes fields,
 * signature, layout and action bar. The body's widget pointers are null while their section is not
 * shown, so the refreshing steps test them first. Saving and reloading run as detached tasks
 * through the application state, and their outcome is read back from the store's loading, saving,
 * error and notice values.
 */
#include "settings/views/DocumentDefaultsEditor.h"

#include "design/access/HeldFocus.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/kit/FieldText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/letters/PublishingState.h"
#include "settings/SettingsState.h"
#include "settings/views/CallSheetSetupPreview.h"
#include "settings/views/DocumentDefaultsEditorParts.h"
#include "settings/views/SettingsLayout.h"
#include "workspace/WorkspaceWrites.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

using namespace document_defaults;

namespace {

using Draft = PublishingState::DefaultsDraft;

// A read-only value of the stale view: its caption over the text, "—" when blank.
QWidget *staleRow(const QString &caption, const QString &value, QWidget *parent, QList<QLabel *> &values)
{
    // The label is also appended to the caller's list, which rebuildBody clears whenever the body
    // that owns these labels is replaced.
    auto *row = new QWidget(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(themedLabel(caption, withTracking(monoFont(10, FontWeight::Bold), 0.5), secondaryInk(), row));
    QLabel *shown = themedLabel(value.trimmed().isEmpty() ? QStringLiteral("\u2014") : value, interFont(13),
                                palette::entry(palette::Name::textPrimary), row);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(shown);
    values.append(shown);
    return row;
}

// The scope the last values that loaded belong to, whether current or not.
DocumentDefaultsTarget lastLoadedScope(const PublishingStationery &s)
{
    // Letters win when both services are allocated: with verify and sheets both true the result is
    // letters, whose rows include the footer too. With sheets alone it is callSheets, and before
    // anything has loaded it is none.
    if (!s.ready || !s.allocation.isReady())
        return DocumentDefaultsTarget::none;
    if (s.allocation.verify)
        return DocumentDefaultsTarget::letters;
    return s.allocation.sheets ? DocumentDefaultsTarget::callSheets : DocumentDefaultsTarget::none;
}

// Writes only on a real difference. Typing goes to the store and comes straight back through sync
// with the same text, so the comparison leaves the field alone while the operator is in it.
void setFieldText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        showFieldText(*field, text);
}

} // namespace

// Builds the parts that stay for the editor's lifetime: the scrolling page with its card and
// optional preview, and the action bar below it. The card's body is left to sync, which is called
// last because it uses nearly every widget made here.
DocumentDefaultsEditor::DocumentDefaultsEditor(DocumentDefaultsInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_state(m_inputs.state)
{
    setObjectName(QStringLiteral("documentDefaultsEditor"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Only the page scrolls. The action bar is added to the outer layout after the scroll area, so
    // the save button and its message stay in view however long the form is.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setThemedBackground(scroll->viewport(), palette::entry(palette::Name::canvas));
    auto *ground = new QWidget(scroll);
    setThemedBackground(ground, palette::entry(palette::Name::canvas));
    auto *centring = new QHBoxLayout(ground);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(ground);
    // The same cap is set on the action bar's content further down, so form and bar keep one
    // maximum width on a wide window.
    column->setMaximumWidth(m_inputs.overviewWidth);
    auto *items = new QVBoxLayout(column);
    items->setContentsMargins(24, 24, 24, 24);
    items->setSpacing(24);
    items->addWidget(themedLabel(QStringLiteral("Changes apply to new and regenerated documents."), interFont(12),
                                 secondaryInk(), column, QStringLiteral("defaultsIntro")));
    m_readOnlyLine = themedLabel(
        QStringLiteral("This workspace is read-only. Document defaults can be read and cannot be changed."),
        interFont(12), secondaryInk(), column, QStringLiteral("defaultsReadOnly"));
    items->addWidget(m_readOnlyLine);

    auto *formRow = new QWidget(column);
    m_formRow = new QBoxLayout(QBoxLayout::TopToBottom, formRow);
    m_formRow->setContentsMargins(0, 0, 0, 0);
    m_formRow->setSpacing(24);
    m_group = new SettingsGroup(QStringLiteral("DOCUMENT DEFAULTS"), formRow);
    m_formRow->addWidget(m_group, 1, Qt::AlignTop);
    // The preview takes the store by reference, so it is made only when there is one. It starts
    // hidden because syncLayout sizes it on the change from hidden to shown; from then on every
    // use of m_preview is behind a null check.
    if (m_inputs.showsPreview && m_state) {
        m_preview = new CallSheetSetupPreview(*m_state, m_inputs.context, formRow);
        m_preview->setObjectName(QStringLiteral("setupPreview"));
        m_preview->hide();
        m_formRow->addWidget(m_preview, 0, Qt::AlignTop | Qt::AlignLeft);
    }
    items->addWidget(formRow);
    items->addStretch(1);
    centring->addWidget(column, 1, Qt::AlignTop);
    scroll->setWidget(ground);
    outer->addWidget(scroll, 1);

    // The divider and the bar's ground are separate widgets, so syncActionBar has to show or hide
    // both together.
    m_actionDivider = themedDivider(this);
    outer->addWidget(m_actionDivider);
    auto *barGround = themedPane(palette::entry(palette::Name::canvas), this);
    auto *barCentring = new QHBoxLayout(barGround);
    barCentring->setContentsMargins(0, 0, 0, 0);
    m_actionBar = new QWidget(barGround);
    m_actionBar->setObjectName(QStringLiteral("defaultsActionBar"));
    m_actionBar->setMaximumWidth(m_inputs.overviewWidth);
    auto *bar = new QHBoxLayout(m_actionBar);
    bar->setContentsMargins(16, 16, 16, 16);
    bar->setSpacing(16);
    m_message = wrapped({}, 11, amberInk(), m_actionBar, QStringLiteral("defaultsMessage"));
    m_message->setMaximumWidth(300);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(m_message);
    bar->addStretch(1);
    m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVED ]"), m_actionBar);
    m_save->setObjectName(QStringLiteral("defaultsSave"));
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        // A refused file's message takes precedence over the store's in the action bar. Left in
        // place it would cover the result of this save.
        m_fileError.reset();
        if (m_state && m_inputs.appState)
            m_inputs.appState->runDetached(m_state->saveDocumentDefaults(m_inputs.context()));
    });
    bar->addWidget(m_save);
    barCentring->addWidget(m_actionBar, 1);
    outer->addWidget(barGround);

    // This closes the loop: handlers only write drafts or start tasks, and everything on screen
    // follows from this signal. With no store, sync returns at once and no body is built.
    if (m_state)
        connect(m_state, &PublishingState::changed, this, &DocumentDefaultsEditor::sync);
    followWorkspaceWrites(m_inputs.appState, this, [this] { sync(); });
    // The settings store takes each refreshed context of the session (a
    // workspace turned read-only among them) after the gate's signals.
    if (m_inputs.settings)
        connect(m_inputs.settings, &SettingsState::changed, this, &DocumentDefaultsEditor::sync);
    sync();
}

DocumentDefaultsEditor::~DocumentDefaultsEditor() = default;

// Asks whether the preview itself is hidden, not whether it is visible on screen, so the answer
// already holds before the editor's window has been shown.
bool DocumentDefaultsEditor::previewShown() const
{
    return m_preview && !m_preview->isHidden();
}

// Needs a store and a context source as well as the store's own consent for the current scope. The
// context is fetched anew on each call, so a workspace that turns read-only is noticed at the next
// sync.
bool DocumentDefaultsEditor::canEdit() const
{
    return m_state && m_inputs.context && m_state->canSaveDocumentDefaults(m_inputs.context().isReadOnly);
}

// Turns the empty string that means "no refusal" into an empty optional, the form syncActionBar
// hands to the save button. Without a context source a default context is judged instead of
// calling an empty function.
std::optional<QString> DocumentDefaultsEditor::writeRefusal() const
{
    // The workspace's own read-only flag and the session's gate, as the other pages say them.
    const QString reason =
        settingsWriteRefusal(m_inputs.appState, m_inputs.context ? m_inputs.context() : TenantContext{});
    return reason.isEmpty() ? std::nullopt : std::optional(plainToolTip(reason));
}

// Compares drafts with the stored values for the fields the current scope can edit. Both sides are
// trimmed and a missing stored value counts as blank, so a draft of two spaces over no stored
// footer is no change. The result drives the save button's caption and, through holdsInput, the
// question asked on close.
bool DocumentDefaultsEditor::hasChanges() const
{
    if (!m_state)
        return false;
    const PublishingStationery &s = m_state->stationery();
    const LORStationery &held = s.stationery;
    switch (m_state->documentDefaultsTarget()) {
    case DocumentDefaultsTarget::none:
        return false;
    // Only the footer counts in this scope, since it is the only section shown: a leftover
    // signatory draft must not offer a save here.
    case DocumentDefaultsTarget::callSheets:
        return s.footerDraft.trimmed() != trimmed(held.letterheadFooter);
    case DocumentDefaultsTarget::letters:
        return s.footerDraft.trimmed() != trimmed(held.letterheadFooter)
               || s.signatoryNameDraft.trimmed() != trimmed(held.signatoryName)
               || s.signatoryTitleDraft.trimmed() != trimmed(held.signatoryTitle)
               || s.lorSenderDraft.trimmed().toLower() != trimmed(held.lorSenderEmail).toLower();
    }
    return false;
}

// Loads the settings profile the first time the editor is shown for a tenant. Showing it again for
// the same tenant does nothing; after a switch from one tenant to another and back it loads again,
// because only the latest tenant is remembered.
void DocumentDefaultsEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_inputs.context || !m_inputs.settings || !m_inputs.appState)
        return;
    const TenantContext context = m_inputs.context();
    if (m_startedFor == context.tenantId)
        return;
    // The sending explanation reads the workspace's profile.
    m_startedFor = context.tenantId;
    // The task may outlive the settings store, so it holds a guarded pointer and tests it before
    // use. The pointer goes in as a parameter, not a capture: a coroutine keeps its parameters in
    // its own frame, while captures would be lost with the temporary lambda.
    QPointer<SettingsState> settings(m_inputs.settings);
    settings->adoptContext(context);
    m_inputs.appState->runDetached([](QPointer<SettingsState> store) -> QCoro::Task<void> {
        if (store)
            co_await store->loadProfile(true);
    }(settings));
}

// A new width can only affect whether the preview sits beside the form, so the fields and the
// action bar are not refreshed here.
void DocumentDefaultsEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncLayout();
}

// Brings the whole editor in line with the store and may be called at any time, any number of
// times. The content is settled first because the later steps fill whichever widgets the current
// body has.
void DocumentDefaultsEditor::sync()
{
    if (!m_state)
        return;
    const PublishingStationery &s = m_state->stationery();
    // The order of the tests decides. A first read shows the busy bar, values that loaded but are
    // no longer current show as stale, and only then does the scope choose a form. Unavailable is
    // what remains, for instance when nothing is loading and the scope is none.
    Content next = Content::unavailable;
    if (s.loading && !s.ready)
        next = Content::firstLoad;
    else if (s.ready && !s.defaultsCurrent)
        next = Content::stale;
    else if (m_state->documentDefaultsTarget() == DocumentDefaultsTarget::letters)
        next = Content::letters;
    else if (m_state->documentDefaultsTarget() == DocumentDefaultsTarget::callSheets)
        next = Content::callSheets;
    // A reload keeps the sections shown until it has answered: what the
    // operator is typing in stays, and a read that changes nothing rebuilds nothing.
    if (s.loading && m_built && (m_content == Content::letters || m_content == Content::callSheets))
        next = m_content;
    // The content starts out as firstLoad, so comparing kinds alone would skip the very first
    // build when that is also the first state. m_built forces it.
    if (!m_built || next != m_content) {
        m_content = next;
        m_built = true;
        rebuildBody();
    }
    m_readOnlyLine->setVisible(m_inputs.context && m_inputs.context().isReadOnly);
    syncFields();
    syncSignature();
    syncLayout();
    syncActionBar();
}

// Replaces the card's body with a fresh one for m_content. The sections are created empty and get
// their text from syncFields and syncSignature, so a call must be followed by those, as in sync.
void DocumentDefaultsEditor::rebuildBody()
{
    if (m_body) {
        // Off the tree at once (a press inside it may still be running).
        m_group->body()->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // The old widgets live until their deferred deletion, but nothing may reach them through these
    // members any more. Null is also how the sync steps know that a section is not part of the new
    // body.
    m_signatoryName = m_signatoryTitle = m_sender = nullptr;
    m_footer = nullptr;
    m_sendingNote = m_signatureText = m_signatoryHint = m_staleLine = m_unavailableText = nullptr;
    m_signaturePages.clear();
    m_signatureImage = nullptr;
    m_signatureImageFailed = nullptr;
    m_upload = m_remove = m_signatureRetry = m_staleRetry = nullptr;
    m_staleValues.clear();

    m_body = new QWidget(m_group);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    switch (m_content) {
    case Content::firstLoad: {
        auto *bar = thinBusyBar(m_body);
        bar->setObjectName(QStringLiteral("defaultsLoading"));
        // The 6 pixel bar between two gaps of 57 gives the body a height of 120 pixels, so the
        // card does not collapse to a thin line during the first read.
        column->addSpacing(57);
        column->addWidget(bar);
        column->addSpacing(57);
        break;
    }
    case Content::stale: column->addWidget(staleView()); break;
    case Content::unavailable: column->addWidget(unavailableView()); break;
    case Content::callSheets: column->addWidget(footerSection()); break;
    case Content::letters:
        column->addWidget(signatorySection());
        column->addWidget(signatureSection());
        column->addWidget(footerSection());
        column->addWidget(sendingSection());
        break;
    }
    m_group->body()->addWidget(m_body);
    // On screen at once: a press right after a store change meets the new body.
    if (isVisible())
        m_body->show();
}

// Makes the button for both the stale and the unavailable view. The context is asked for at the
// click, so a button that has stood for a while still reads for the current workspace.
OrvoSecondaryButton *DocumentDefaultsEditor::retryButton(QWidget *parent)
{
    auto *retry = new OrvoSecondaryButton(QStringLiteral("[ RETRY ]"), parent);
    retry->setObjectName(QStringLiteral("defaultsRetry"));
    connect(retry, &QAbstractButton::clicked, this, [this] {
        if (m_state && m_inputs.appState)
            m_inputs.appState->runDetached(m_state->loadStationery(m_inputs.context()));
    });
    return retry;
}

// A read-only picture of the drafts, taken when the view is built. Afterwards syncFields changes
// only the line at the top and the retry button, which is hidden while a refresh is still under
// way.
QWidget *DocumentDefaultsEditor::staleView()
{
    const PublishingStationery &s = m_state->stationery();
    auto *view = new QWidget(m_body);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_staleLine = wrapped({}, 12, secondaryInk(), view, QStringLiteral("defaultsStaleLine"));
    column->addWidget(m_staleLine);
    const DocumentDefaultsTarget scope = lastLoadedScope(s);
    if (scope == DocumentDefaultsTarget::letters) {
        column->addWidget(staleRow(QStringLiteral("SIGNATORY"), s.signatoryNameDraft, view, m_staleValues));
        column->addWidget(staleRow(QStringLiteral("TITLE"), s.signatoryTitleDraft, view, m_staleValues));
    }
    // The footer belongs to both scopes, so it is left out only when no scope ever loaded.
    if (scope != DocumentDefaultsTarget::none)
        column->addWidget(staleRow(QStringLiteral("FOOTER"), s.footerDraft, view, m_staleValues));
    m_staleRetry = retryButton(view);
    column->addWidget(m_staleRetry, 0, Qt::AlignLeft);
    return view;
}

QWidget *DocumentDefaultsEditor::unavailableView()
{
    auto *view = new QWidget(m_body);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Created without text: syncFields words the reason, which can change while this same view
    // stays up.
    m_unavailableText =
        wrapped({}, 13, palette::entry(palette::Name::textPrimary), view, QStringLiteral("defaultsUnavailable"));
    column->addWidget(m_unavailableText);
    column->addWidget(retryButton(view), 0, Qt::AlignLeft);
    return view;
}

QWidget *DocumentDefaultsEditor::signatorySection()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    m_signatoryName = new LORLabeledField(QStringLiteral("NAME"), {}, false, content);
    m_signatoryName->setObjectName(QStringLiteral("signatoryName"));
    m_signatoryTitle = new LORLabeledField(QStringLiteral("TITLE"), {}, false, content);
    m_signatoryTitle->setObjectName(QStringLiteral("signatoryTitle"));
    // The handlers write straight to the store's draft and keep no copy here, so unsaved text
    // survives both a rebuild of the body and the end of the editor.
    connect(m_signatoryName, &LORLabeledField::textEdited, this, [this](const QString &text) {
        if (m_state)
            m_state->setDefaultsDraft(Draft::signatoryName, text);
    });
    connect(m_signatoryTitle, &LORLabeledField::textEdited, this, [this](const QString &text) {
        if (m_state)
            m_state->setDefaultsDraft(Draft::signatoryTitle, text);
    });
    row->addWidget(m_signatoryName, 1, Qt::AlignTop);
    row->addWidget(m_signatoryTitle, 1, Qt::AlignTop);
    column->addLayout(row);
    column->addWidget(wrapped(QStringLiteral("Who signs your letters. New letters are prefilled with this, and the "
                                             "signature below is theirs \u2014 a letter signed by anyone else prints "
                                             "their typed name without it."),
                              11, tertiaryInk(), content));
    return new LORFormSection(QStringLiteral("Signatory"), content, m_body);
}

QWidget *DocumentDefaultsEditor::footerSection()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_footer = new QPlainTextEdit(content);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setAccessibleName(QStringLiteral("Footer"));
    m_footer->setFont(interFont(12));
    m_footer->setMinimumHeight(70);
    m_footer->setMaximumHeight(120);
    connect(m_footer, &QPlainTextEdit::textChanged, this, [this] {
        // QPlainTextEdit emits textChanged for text set by code as well. When syncFields loads the
        // draft, the two are equal and the comparison keeps that from going back to the store as
        // an edit.
        if (m_state && m_footer && m_footer->toPlainText() != m_state->stationery().footerDraft)
            m_state->setDefaultsDraft(Draft::footer, m_footer->toPlainText());
    });
    column->addWidget(m_footer);
    column->addWidget(wrapped(QStringLiteral("Add your organisation\u2019s address and contact details. Registration "
                                             "and banking details are optional."),
                              11, tertiaryInk(), content));
    return new LORFormSection(QStringLiteral("Footer"), content, m_body);
}

QWidget *DocumentDefaultsEditor::sendingSection()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_sender = new LORLabeledField(QStringLiteral("FROM ADDRESS"), {}, false, content);
    m_sender->setObjectName(QStringLiteral("lorSender"));
    connect(m_sender, &LORLabeledField::textEdited, this, [this](const QString &text) {
        if (m_state)
            m_state->setDefaultsDraft(Draft::lorSender, text);
    });
    column->addWidget(m_sender);
    m_sendingNote = wrapped({}, 11, tertiaryInk(), content, QStringLiteral("sendingNote"));
    column->addWidget(m_sendingNote);
    return new LORFormSection(QStringLiteral("Sending"), content, m_body);
}

// Refreshes text and availability of whatever the current body contains, without creating or
// removing widgets. It reads the store unguarded, so it relies on sync having checked it.
void DocumentDefaultsEditor::syncFields()
{
    const PublishingStationery &s = m_state->stationery();
    const bool editable = canEdit();
    if (m_staleLine) {
        m_staleLine->setText(
            s.readFailed
                ? QStringLiteral("The latest document defaults could not be read. Showing the last version that loaded.")
                : QStringLiteral("Refreshing document defaults."));
        setThemedLabelColor(m_staleLine, s.readFailed ? amberInk() : secondaryInk());
        // Needs no null check of its own, because staleView creates this button together with the
        // line tested above.
        m_staleRetry->setVisible(s.readFailed);
    }
    if (m_unavailableText) {
        // Tells a workspace that has neither service from a failed read. An allocation that is not
        // ready counts as a failed read, so the missing services are not claimed before they are
        // known.
        const bool noService = s.allocation.isReady() && !s.allocation.verify && !s.allocation.sheets;
        m_unavailableText->setText(
            noService ? QStringLiteral("No document service is allocated, so document defaults are not edited here. "
                                       "Letters and call sheets already issued can still be opened.")
                      : QStringLiteral("Document defaults could not be read. Nothing has been replaced with a blank."));
    }
    // In the callSheets body all three are null and skipped; in the letters body all three exist.
    for (LORLabeledField *field : {m_signatoryName, m_signatoryTitle, m_sender}) {
        if (!field)
            continue;
        const QString &draft = field == m_signatoryName    ? s.signatoryNameDraft
                               : field == m_signatoryTitle ? s.signatoryTitleDraft
                                                           : s.lorSenderDraft;
        setFieldText(field->field(), draft);
        // Like the footer: a read or a save under way holds the text without
        // taking the operator's focus away.
        field->field()->setReadOnly(!editable);
        // Read-only and disabled are separate states. During a save a field is read-only but stays
        // enabled; in a workspace that may not edit, with nothing running, it is both.
        const bool disabled = !editable && !s.loading && !s.saving;
        turnKeepingFocus(*field->field(), !disabled, [field, disabled] { field->setFieldDisabled(disabled); });
    }
    if (m_footer) {
        // Setting the text again would move the caret to the start and drop the undo history, so
        // equal text must be left untouched while the operator types.
        if (m_footer->toPlainText() != s.footerDraft)
            m_footer->setPlainText(s.footerDraft);
        m_footer->setReadOnly(!editable);
        // A read or a save under way only holds the text: disabling would
        // take the operator's focus and caret away.
        const bool enabled = editable || s.loading || s.saving;
        // Off under the keys it lets them go rather than hand them down the page.
        turnKeepingFocus(*m_footer, enabled, [this, enabled] { m_footer->setEnabled(enabled); });
    }
    if (m_sendingNote) {
        // A build without the setting does not know the address: said so
        // rather than leaving a gap in the sentence.
        const QString configured = m_state->service().connection().settings.defaultSender;
        const QString defaultSender =
            configured.isEmpty() ? QStringLiteral("the default sending address (not set in this build)") : configured;
        const LORStationery &held = s.stationery;
        // Both conditions are needed: the domain is dereferenced below, and one that is set but
        // not verified gets the other wording, which names the default sender.
        if (held.senderDomain && held.isSendingDomainVerified())
            m_sendingNote->setText(QStringLiteral("Letters are emailed from this address on ") + *held.senderDomain
                                   + QStringLiteral(". Leave it blank to send from ") + defaultSender
                                   + QStringLiteral(", displayed as your publication. Replies go to your contact "
                                                    "address either way. The domain itself is under Settings \u2192 "
                                                    "Sending & domains."));
        else
            m_sendingNote->setText(QStringLiteral("Letters are emailed from ") + defaultSender
                                   + QStringLiteral(", displayed as your publication. To send from your own domain "
                                                    "instead, set one up under Settings \u2192 Sending & domains, "
                                                    "then enter an address on it here."));
    }
}

// Decides whether the preview shows and on which side, from the store and the editor's width. It
// also runs from resizeEvent, which can come at any moment, hence its own check for a store.
void DocumentDefaultsEditor::syncLayout()
{
    if (!m_state)
        return;
    const PublishingStationery &s = m_state->stationery();
    // The preview is a call sheet, so it needs the sheets allocation even in the letters scope:
    // with both services it stands next to the letters form, with verify alone it stays hidden.
    const bool previewVisible = m_preview && s.allocation.isReady() && s.allocation.sheets && s.defaultsCurrent
                                && m_state->documentDefaultsTarget() != DocumentDefaultsTarget::none;
    // With the default limit of 980, a width of 980 puts the preview beside the form and 979 puts
    // it below.
    const bool alongside = previewVisible && width() >= m_inputs.alongsideWidth;
    if (m_preview) {
        // The second test is true when the preview's present state is the opposite of the wanted
        // one, so direction and size are set when it appears, disappears or changes side, not on
        // every keystroke or pixel of a resize.
        if (alongside != m_alongside || m_preview->isHidden() == previewVisible) {
            m_formRow->setDirection(alongside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
            if (alongside) {
                m_preview->setMinimumWidth(m_inputs.previewWidth);
                m_preview->setFixedSize(m_inputs.previewWidth, 640);
            } else {
                // Both limits have to be replaced, since the fixed size used alongside set minimum
                // and maximum alike. Below the form the height stays at 560 while the width may
                // shrink from previewWidth towards zero on a narrow window.
                m_preview->setMinimumSize(0, 560);
                m_preview->setMaximumSize(m_inputs.previewWidth, 560);
            }
        }
        // The footer first: coming on screen renders what it holds.
        if (previewVisible)
            m_preview->setFooter(s.footerDraft);
        m_preview->setVisible(previewVisible);
    }
    m_alongside = alongside;
}

// Refreshes the message and the save button, and hides the whole bar when there is no scope to
// save for.
void DocumentDefaultsEditor::syncActionBar()
{
    const PublishingStationery &s = m_state->stationery();
    const bool shown = m_state->documentDefaultsTarget() != DocumentDefaultsTarget::none;
    m_actionDivider->setVisible(shown);
    m_actionBar->parentWidget()->setVisible(shown);
    // One message at a time: a refused file first, then the store's error, then its notice.
    const std::optional<QString> error = m_fileError ? m_fileError : s.error;
    if (error) {
        m_message->setText(*error);
        setThemedLabelColor(m_message, amberInk());
    } else if (s.notice) {
        m_message->setText(*s.notice);
        setThemedLabelColor(m_message, palette::entry(palette::Name::accent));
    } else {
        m_message->clear();
    }
    m_message->setVisible(error || s.notice);
    const bool changes = hasChanges();
    // Saving is tested first because the drafts may still differ from the stored values until the
    // save has answered.
    m_save->setText(s.saving    ? QStringLiteral("[ SAVING\u2026 ]")
                    : changes   ? QStringLiteral("[ SAVE CHANGES ]")
                                : QStringLiteral("[ SAVED ]"));
    // The button needs both permission and something to save. The refusal goes along separately,
    // so having no changes is not presented as a refusal.
    setWriteControlState(*m_save, canEdit() && changes, writeRefusal());
}

} // namespace orvo
