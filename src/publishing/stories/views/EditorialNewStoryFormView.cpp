/*
 * Builds the sheet that creates a Story and keeps its widgets in step with the form object, which
 * holds the draft. Edits go from the widgets into the form, its stateChanged runs sync(), and
 * sync() writes the form's values, the desk's lists and any refusal back to the widgets. The first
 * show prepares the draft, fills in the title and brief and starts loading the Story data. Cancel,
 * Escape and the sheet's own close go through the form so that it can ask about discarding, while
 * a completed pending action calls the close callback directly.
 */
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "publishing/stories/views/EditorialStoryReviewParts.h"

#include "design/kit/WriteControl.h"
#include "design/kit/ActionText.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/controls/EditorialFieldBox.h"
#include "design/controls/EditorialPlainField.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/shared/views/EditorialFormParts.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/shared/views/EditorialContentFields.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

constexpr int kNewStoryWidth = 520;
// This is an upper limit, not a fixed height: fitScroll() makes the scroll area shorter when the
// fields need less.
constexpr int kNewStoryFieldsHeight = 460;

QLabel *newStoryMutedLabel(QWidget *parent)
{
    QLabel *label = themedLabel(QString(), interFont(12), palette::entry(palette::Name::textSecondary), parent);
    label->setWordWrap(true);
    // A QLabel guesses the format by default, so a notice or preview containing something like
    // "<b>" would otherwise be drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The close callback must hold a function, because it is called without a check. The form is
// created before the body runs since buildFields() already reads its person and origin and
// connects to it.
EditorialNewStoryFormView::EditorialNewStoryFormView(EditorialDeskState &desk, EditorialNewStoryOrigin origin,
                                                     std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_desk(desk)
    , m_form(new EditorialNewStoryForm(desk, std::move(origin), this))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("newStoryForm"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_discard = editorialDiscardConfirmation(this);
    m_discard->setTitle(QStringLiteral("Discard this Story draft?"));
    m_discard->setMessage(QString());
    m_discard->setConfirmLabel(QStringLiteral("Discard draft"));
    m_discard->setCancelLabel(QStringLiteral("Keep editing"));
    outer->addWidget(m_discard);

    // Both parts are built without a parent and handed to the creation sheet, which in turn
    // becomes the content covered by the discard question.
    QWidget *fields = buildFields();
    QWidget *footer = buildFooter();
    m_sheet = new EditorialCreationSheet(QStringLiteral("Editorial Plan"), m_form->sheetTitle(), kNewStoryWidth,
                                         [this] { m_form->requestClose(); }, fields, footer);
    m_discard->setContent(m_sheet);

    connect(m_discard, &OrvoConfirmation::confirmed, m_form, &EditorialNewStoryForm::confirmDiscard);
    connect(m_discard, &OrvoConfirmation::cancelled, m_form, &EditorialNewStoryForm::keepEditing);
    connect(m_form, &EditorialNewStoryForm::closeRequested, this, [this] { m_close(); });
    // Nothing here listens to the desk itself, so after the first show a change in its lists,
    // notice or refusal reaches the widgets when the form signals stateChanged.
    connect(m_form, &EditorialNewStoryForm::stateChanged, this, &EditorialNewStoryFormView::sync);

    // Ctrl+Return and Escape are both registered for silence while the discard question is up, so
    // neither acts on the draft behind it. Escape calls the form's escape(), a different entry
    // from the requestClose() used by the cancel button.
    storyKeysQuietWhileAsked(this, m_discard,
                             {storyReviewShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { create(); }),
                              storyReviewShortcut(this, QKeySequence(Qt::Key_Escape), [form = m_form] { form->escape(); })});
    // This has to come last, because sync() touches widgets from both builders and the discard
    // confirmation.
    sync();
}

QWidget *EditorialNewStoryFormView::buildFields()
{
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The fields take the viewport's width, so they wrap and grow downwards; with the horizontal
    // bar off, nothing could be scrolled sideways.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fields = new QWidget;
    m_scroll->setWidget(m_fields);
    setThemedBackground(m_scroll->viewport(), palette::entry(palette::Name::surfaceRaised));
    auto *column = new QVBoxLayout(m_fields);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    m_title = new QLineEdit(m_fields);
    m_title->setObjectName(QStringLiteral("newStoryTitle"));
    m_title->setPlaceholderText(QStringLiteral("Story title"));
    m_title->setAccessibleName(QStringLiteral("New Story title"));
    applyEditorialPlainFieldStyle(m_title);
    // textEdited leaves out text set from code, so the prefill in showEvent() is not reported back
    // as typing.
    connect(m_title, &QLineEdit::textEdited, m_form, &EditorialNewStoryForm::setTitle);
    column->addWidget(new EditorialCreationField(QStringLiteral("Working title"), m_title, m_fields));

    auto *selections = new QHBoxLayout;
    selections->setSpacing(12);
    // The owner and Issue menus start empty and are filled by syncMenus(), since their entries
    // come from desk data that can change while the sheet is open.
    m_ownerChoices = new QMenu(this);
    m_owner = new EditorialSelectionField(QString(), QStringLiteral("New Story owner"), m_ownerChoices, m_fields);
    m_issueChoices = new QMenu(this);
    m_issue = new EditorialSelectionField(QString(), QStringLiteral("New Story Issue"), m_issueChoices, m_fields);
    selections->addWidget(new EditorialCreationField(QStringLiteral("Owner"), m_owner, m_fields), 1, Qt::AlignTop);
    selections->addWidget(new EditorialCreationField(QStringLiteral("Issue"), m_issue, m_fields), 1, Qt::AlignTop);
    column->addLayout(selections);

    // The format row in the field look; its suggestions hang under the whole row.
    auto *formatBlock = new QWidget(m_fields);
    auto *formatColumn = new QVBoxLayout(formatBlock);
    formatColumn->setContentsMargins(0, 0, 0, 0);
    formatColumn->setSpacing(8);
    auto *formatRow = new EditorialFieldBox(formatBlock);
    m_format = new QLineEdit(formatRow);
    m_format->setObjectName(QStringLiteral("newStoryFormat"));
    m_format->setPlaceholderText(QStringLiteral("Choose or enter a format"));
    m_format->setAccessibleName(QStringLiteral("New Story format"));
    formatRow->addWidget(m_format, 1);
    m_formatsButton = new QToolButton(formatRow);
    m_formatsButton->setAutoRaise(true);
    // With focus by Tab only, a click on the chevron does not take the focus from the field, which
    // would close the suggestions through eventFilter().
    m_formatsButton->setFocusPolicy(Qt::TabFocus);
    m_formatsButton->setIcon(tintedSymbolIcon(QStringLiteral("chevron.down"), palette::entry(palette::Name::textSecondary)));
    m_formatsButton->setIconSize(QSize(12, 12));
    m_formatsButton->setAccessibleName(QStringLiteral("Show formats"));
    formatRow->addWidget(m_formatsButton);
    // The box is the field: it shows the field's focus all round.
    formatRow->setFocusProxy(m_format);
    formatColumn->addWidget(formatRow);
    m_preview = newStoryMutedLabel(formatBlock);
    formatColumn->addWidget(m_preview);
    m_contentFields = new EditorialContentFields(formatBlock);
    formatColumn->addWidget(m_contentFields);
    column->addWidget(new EditorialCreationField(QStringLiteral("Format \u00b7 Optional"), formatBlock, m_fields));

    // The suggestions hang from the row, and the callback lets them hand the focus back to the
    // text field.
    m_suggestions = new TovelSearchSuggestions(formatRow, false, [this] { m_format->setFocus(Qt::OtherFocusReason); });
    // The list reports its own opening and closing to the form, and sync() presents it from the
    // form's value, so the form's flag is the one to change from code.
    connect(m_suggestions, &TovelSearchSuggestions::presentedChanged, m_form, &EditorialNewStoryForm::setFormatsShown);
    connect(m_suggestions, &TovelSearchSuggestions::selected, m_form, &EditorialNewStoryForm::chooseFormat);
    connect(m_format, &QLineEdit::textEdited, m_form, &EditorialNewStoryForm::typeFormat);
    // The field takes the focus before the list opens, so that leaving the field later closes the
    // list through eventFilter().
    connect(m_formatsButton, &QToolButton::clicked, this, [this] {
        m_format->setFocus(Qt::OtherFocusReason);
        m_form->setFormatsShown(true);
    });
    m_format->installEventFilter(this);
    connect(m_contentFields, &EditorialContentFields::contentEdited, m_form, &EditorialNewStoryForm::setFormatContent);

    // Without a person the candidate row is not built and m_role stays null, which is why sync()
    // tests it before use.
    if (const EditorialIdentity *person = m_form->person()) {
        auto *candidate = new QWidget(m_fields);
        auto *row = new QHBoxLayout(candidate);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        QLabel *name = themedLabel(person->name, interFont(13, FontWeight::Semibold),
                                   palette::entry(palette::Name::textPrimary), candidate);
        name->setTextFormat(Qt::PlainText);
        name->setWordWrap(true);
        row->addWidget(name, 1);
        m_roleChoices = new QMenu(this);
        // The roles come from a fixed catalog, so unlike the owners and Issues they are added once
        // and never compared again. Each action carries its own copy of the key.
        for (const CallSheetCatalogRole &role : CallSheetCatalogRole::all())
            m_roleChoices->addAction(role.label, m_form, [form = m_form, key = role.key] { form->setRole(key); });
        m_role = new EditorialSelectionField(QString(), QStringLiteral("Initial candidate Story role"), m_roleChoices,
                                             candidate);
        m_role->setFixedWidth(182);
        row->addWidget(m_role);
        column->addWidget(new EditorialCreationField(QStringLiteral("Story candidate"), candidate, m_fields));
    }

    auto *conceptBox = new EditorialFieldBox(m_fields);
    m_concept = new QPlainTextEdit(conceptBox);
    m_concept->setObjectName(QStringLiteral("newStoryConcept"));
    m_concept->setAccessibleName(QStringLiteral("New Story brief"));
    m_concept->setFont(interFont(13));
    m_concept->setFrameShape(QFrame::NoFrame);
    // An unfilled viewport lets the field box's surface show behind the text.
    m_concept->viewport()->setAutoFillBackground(false);
    m_concept->setFixedHeight(54);
    // Tab moves on to the next field instead of putting a tab character into the brief.
    m_concept->setTabChangesFocus(true);
    conceptBox->addWidget(m_concept, 1);
    // QPlainTextEdit has no signal for typing only: textChanged also fires when code sets the
    // text, so showEvent() has to block it while filling in the brief.
    connect(m_concept, &QPlainTextEdit::textChanged, this, [this] { m_form->setConcept(m_concept->toPlainText()); });
    column->addWidget(new EditorialCreationField(QStringLiteral("Concept or brief \u00b7 Optional"), conceptBox, m_fields));

    // The lead view settles its own pending change.
    if (!m_form->origin().saveLead) {
        // Completing the pending action closes the sheet without asking about the draft, as it
        // bypasses the form's requestClose().
        auto *pending = new EditorialPendingActionsView(m_desk, true, m_fields);
        connect(pending, &EditorialPendingActionsView::completed, this, [this] { m_close(); });
        column->addWidget(pending);
    }
    m_notice = newStoryMutedLabel(m_fields);
    m_notice->setObjectName(QStringLiteral("newStoryNotice"));
    column->addWidget(m_notice);
    column->addStretch();
    return m_scroll;
}

// Cancel goes to the form, which may ask first, whereas the create button goes through create() in
// this view, the same path as the shortcut.
QWidget *EditorialNewStoryFormView::buildFooter()
{
    auto *footer = new QWidget;
    const SheetButtonRow buttons = sheetButtonBar(footer, SheetButtonsPlacement::trailing, {});
    m_cancel = buttons.cancel;
    m_create = new OrvoPrimaryButton(QStringLiteral("[ CREATE STORY ]"), footer);
    buttons.row->addWidget(m_create);
    connect(m_cancel, &QAbstractButton::clicked, m_form, &EditorialNewStoryForm::requestClose);
    connect(m_create, &QAbstractButton::clicked, this, &EditorialNewStoryFormView::create);
    return footer;
}

void EditorialNewStoryFormView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Prefilled once: a sheet hidden while the session recovers comes back
    // with what was typed.
    if (m_prepared)
        return;
    // The flag is set before any work, so a show event that arrives during the preparation cannot
    // start it again.
    m_prepared = true;
    // prepare() comes before the title and the brief are read, so the widgets receive the prepared
    // draft.
    m_form->prepare();
    m_title->setText(m_form->title());
    {
        // The blocker lives only in this small scope: the prefill stays silent, and later typing
        // reaches the form again.
        const QSignalBlocker block(m_concept);
        m_concept->setPlainText(m_form->conceptText());
    }
    m_title->setFocus(Qt::OtherFocusReason);
    // Nothing waits for the load. The sync() below runs with whatever the desk has by then, so the
    // owner menu may stay empty until a later sync().
    QCoro::connect(m_form->loadStoryData(), this, [] {});
    sync();
}

bool EditorialNewStoryFormView::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the format field closes its suggestions (a pop-up taking the
    // focus for a moment does not).
    if (watched == m_format && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        m_form->setFormatsShown(false);
    // The event is only observed and still reaches the field, which needs it for its own focus
    // handling.
    return QWidget::eventFilter(watched, event);
}

bool EditorialNewStoryFormView::holdsInput() const
{
    return m_form->changed();
}

bool EditorialNewStoryFormView::refusesClose() const
{
    // A pending action or a running write holds the sheet open whether or not the draft was
    // changed; holdsInput() covers the draft.
    return m_desk.pending().has_value() || m_desk.writing();
}

void EditorialNewStoryFormView::create()
{
    // The shortcut does not pass through the button, so the button being off would not stop it;
    // this test covers both ways in.
    if (!m_form->canCreate())
        return;
    // The form closes itself on a confirmed Story.
    QCoro::connect(m_form->create(), this, [](bool) {});
}

// Rebuilds each menu only when its entries differ from those last built. clear() deletes the
// actions, so rebuilding on every sync() would take the entries from a menu the person has open.
void EditorialNewStoryFormView::syncMenus()
{
    // Ids and names are stored in turn, so two owners give four strings. A rename, an addition or
    // a new order changes the list and triggers a rebuild; without data the list is simply empty.
    QStringList owners;
    const auto &data = m_desk.storyData();
    for (const EditorialChoice &choice : data ? data->owners : QList<EditorialChoice>{})
        owners << choice.id.toString() << choice.name;
    if (owners != m_builtOwners) {
        m_builtOwners = owners;
        m_ownerChoices->clear();
        for (const EditorialChoice &choice : data ? data->owners : QList<EditorialChoice>{})
            m_ownerChoices->addAction(plainActionText(choice.name), m_form, [form = m_form, id = choice.id] { form->setOwner(id); });
    }

    QStringList issues;
    const auto &workspace = m_desk.workspace();
    for (const EditorialIssue &issue : workspace ? workspace->issues : QList<EditorialIssue>{}) {
        // Archived Issues are left out of the list, so archiving one also counts as a change and
        // removes its entry.
        if (!issue.archived)
            issues << issue.id.toString() << issue.name;
    }
    // With no Issues the list equals the initial empty one, and without the second test the menu
    // would never get its "No issue" entry.
    if (issues != m_builtIssues || m_issueChoices->isEmpty()) {
        m_builtIssues = issues;
        m_issueChoices->clear();
        m_issueChoices->addAction(QStringLiteral("No issue"), m_form, [form = m_form] { form->setIssue(std::nullopt); });
        // Steps through the pairs: four strings give i = 0 and i = 2, with the id at i and the
        // name at i + 1. The id is parsed back from its text form.
        for (qsizetype i = 0; i + 1 < issues.size(); i += 2) {
            m_issueChoices->addAction(plainActionText(issues.at(i + 1)), m_form,
                                      [form = m_form, id = QUuid(issues.at(i))] { form->setIssue(id); });
        }
    }
}

void EditorialNewStoryFormView::fitScroll()
{
    m_fields->adjustSize();
    // Fields that need 380 get 380 and no scrolling; fields that need 600 get 460 and scroll.
    m_scroll->setFixedHeight(std::min(kNewStoryFieldsHeight, m_fields->layout()->sizeHint().height()));
}

void EditorialNewStoryFormView::sync()
{
    const EditorialNewStoryForm &form = *m_form;
    // The menus are brought up to date first, then the pickers show the form's current values.
    syncMenus();
    m_owner->setValue(form.ownerValue());
    m_issue->setValue(form.issueValue());
    if (m_role)
        m_role->setValue(form.roleValue());

    // Setting the text moves the cursor to the end, so it is done only when the form holds
    // something else, such as a chosen suggestion. Typing in the middle of the name keeps its
    // place.
    if (m_format->text() != form.format())
        m_format->setText(form.format());
    QList<TovelSearchSuggestion> choices;
    for (const QString &name : form.formatSuggestions())
        choices.append({name, name, QString(), QString()});
    // The choices are replaced before the list is presented, so it does not open with the previous
    // ones.
    m_suggestions->setChoices(std::move(choices));
    m_suggestions->setPresented(form.formatsShown());
    const QString preview = form.requirementsPreview();
    m_preview->setText(preview);
    m_preview->setVisible(!preview.isEmpty());
    // An empty format or one that already exists hides the content fields; only a new name, whose
    // content is not yet known, shows them.
    m_contentFields->setVisible(!form.format().isEmpty() && !form.existingFormat());
    // Content equal to the form's is left alone, so an edit that has just come from these fields
    // is not written back over them.
    if (m_contentFields->content() != form.formatContent())
        m_contentFields->setContent(form.formatContent());

    // While an action is pending the desk's notice is held back, and the label disappears instead
    // of leaving an empty line.
    const std::optional<QString> notice = m_desk.pending() ? std::nullopt : m_desk.notice();
    m_notice->setText(notice.value_or(QString()));
    m_notice->setVisible(notice.has_value());

    m_create->setText(form.createCaption());
    // Off while the console or the role refuses changes, saying why on the button itself.
    const std::optional<QString> refusal = m_desk.writeRefusal();
    // The button needs the form's consent, and the refusal supplies the reason to show.
    setWriteControlState(*m_create, form.canCreate(), refusal);
    // The owner and Issue are chosen for the Story this sheet creates: they
    // follow its create, off with the same reason while it is refused.
    for (EditorialSelectionField *picker : {m_owner, m_issue})
        setWriteControlState(*picker->button(), true, refusal);
    // The form owns the question, so the confirmation is changed only when it disagrees with the
    // form.
    if (form.discardAsked() != m_discard->isPresented())
        m_discard->setPresented(form.discardAsked());
    // The height is measured last, because the preview, content fields and notice shown or hidden
    // above change what the fields need.
    fitScroll();
}

} // namespace orvo
