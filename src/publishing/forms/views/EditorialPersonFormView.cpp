/*
 * Builds the sheet for a person and keeps its widgets in step with an EditorialPersonForm, which
 * holds the draft, the search results and the choices. Input goes one way: typing, picking a row,
 * menu choices and buttons call the form. Its changed signal then runs sync, which copies the
 * form's state back into the widgets. The widgets are built once in the constructor, apart from a
 * chosen person's facts, which sync makes anew. sync does nothing while the view is hidden, so
 * each show runs it again. The form is prepared on the first show only, but finished on each hide.
 */
#include "publishing/forms/views/EditorialPersonFormView.h"

#include "design/access/ConsoleKeys.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/suggestions/SuggestionRules.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "editorial/DiscoveryTalentType.h"
#include "editorial/InstagramHandle.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/forms/EditorialPersonForm.h"
#include "publishing/shared/views/EditorialFormParts.h"
#include "publishing/forms/views/EditorialManualFields.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// The coroutine's own frame holds the guarded pointer, and nothing is touched after the await, so
// the save does not depend on the view still being there when it ends. A form that is already gone
// makes this do nothing.
QCoro::Task<void> personFormViewSubmit(QPointer<EditorialPersonForm> form)
{
    if (form)
        co_await form->submit();
}

DynamicColor personFormGrey()
{
    return palette::entry(palette::Name::textSecondary);
}

// Gives an empty text without a value, "@" plus the handle when the stored text can be normalized,
// and otherwise the stored text unchanged, so an unusual value is still shown. A text that
// normalizes to "ana" reads "@ana".
QString personFormInstagramFact(const EditorialIdentity &person)
{
    if (!person.instagram)
        return QString();
    if (const std::optional<QString> handle = normalizeInstagramHandle(person.instagram))
        return QStringLiteral("@") + *handle;
    return *person.instagram;
}

} // namespace

EditorialPersonFormView::EditorialPersonFormView(EditorialPersonForm *form, QWidget *parent)
    : QWidget(parent), m_form(form)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // This must exist before buildSections runs, because the last step there hands it the finished
    // content.
    m_confirmation = editorialDiscardConfirmation(this);
    outer->addWidget(m_confirmation);
    buildSections();

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With this context the key works only while the focus is in this view or one of its children,
    // so other parts of the window keep their own Escape.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, form, &EditorialPersonForm::requestClose);
    auto *submitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    submitKey->setContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut goes through the view's submit rather than the form's, so canSubmit is checked
    // first.
    connect(submitKey, &QShortcut::activated, this, &EditorialPersonFormView::submit);
    // Confirming emits closeRequested directly instead of asking requestClose a second time.
    // Cancelling only tells the form to keep editing; the panel goes away when sync sees that
    // discardAsked has become false.
    connect(m_confirmation, &OrvoConfirmation::confirmed, form, &EditorialPersonForm::closeRequested);
    connect(m_confirmation, &OrvoConfirmation::cancelled, form, &EditorialPersonForm::keepEditing);
    // sync uses nearly all the widgets without null checks, so buildSections has to come before it
    // can run.
    connect(form, &EditorialPersonForm::changed, this, &EditorialPersonFormView::sync);
}

EditorialPersonFormView::~EditorialPersonFormView() = default;

void EditorialPersonFormView::buildSections()
{
    // The pane starts without a parent and is handed to the confirmation at the end of this
    // method. Its fixed width of 560 less the two side margins of 32 leaves 496 for the rows.
    auto *content = themedPane(palette::entry(palette::Name::canvas), nullptr);
    content->setFixedWidth(560);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(themedLabel(m_form->title(), interFont(24, FontWeight::Bold),
                                    palette::entry(palette::Name::textPrimary), content));
    titleRow->addStretch();
    auto *close = new QToolButton(content);
    close->setAutoRaise(true);
    close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), palette::entry(palette::Name::textPrimary)));
    close->setAccessibleName(QStringLiteral("Close person form"));
    connect(close, &QToolButton::clicked, m_form, &EditorialPersonForm::requestClose);
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    column->addWidget(themedDivider(content));

    auto *sections = new QVBoxLayout;
    sections->setSpacing(16);
    // The name: the field with its list while searching…
    m_searchBlock = new QWidget(content);
    auto *search = new QVBoxLayout(m_searchBlock);
    search->setContentsMargins(0, 0, 0, 0);
    search->setSpacing(4);
    search->addWidget(editorialFormCaption(QStringLiteral("NAME"), m_searchBlock));
    m_name = new QLineEdit(m_searchBlock);
    m_name->setPlaceholderText(QStringLiteral("Full name"));
    m_name->setAccessibleName(QStringLiteral("Person name"));
    m_name->setObjectName(QStringLiteral("personName"));
    applyEditorialPlainFieldStyle(m_name);
    // The filter lets the view see the field's keys and focus changes before the field does;
    // eventFilter uses them to drive the suggestion list.
    m_name->installEventFilter(this);
    search->addWidget(m_name);
    m_listPanel = new QWidget(m_searchBlock);
    auto *listColumn = new QVBoxLayout(m_listPanel);
    listColumn->setContentsMargins(0, 4, 0, 0);
    m_searching = editorialFormNote(QStringLiteral("Searching…"), m_listPanel);
    m_directoryFailed = editorialFormNote(QStringLiteral("Directory search is unavailable."), m_listPanel);
    m_networkFailed =
        editorialFormNote(QStringLiteral("Network search is unavailable. Directory matches are kept."), m_listPanel);
    auto *tryAgain = new OrvoSecondaryButton(QStringLiteral("[ TRY AGAIN ]"), m_listPanel);
    // sync only shows or hides this button, so the member is a plain QWidget; the typed local is
    // kept for the connection below.
    m_tryAgain = tryAgain;
    m_list = new EditorialSuggestionSurface(m_listPanel);
    for (QWidget *w : {static_cast<QWidget *>(m_searching), static_cast<QWidget *>(m_directoryFailed),
                       static_cast<QWidget *>(m_networkFailed)})
        listColumn->addWidget(w);
    listColumn->addWidget(tryAgain, 0, Qt::AlignLeft);
    listColumn->addWidget(m_list);
    search->addWidget(m_listPanel);
    search->addWidget(editorialFormNote(QStringLiteral("Directory and network suggestions appear as you type."),
                                        m_searchBlock));
    sections->addWidget(m_searchBlock);
    // textEdited fires only for the user's own edits, unlike textChanged. The setText in sync
    // therefore does not call back into setName.
    connect(m_name, &QLineEdit::textEdited, m_form, &EditorialPersonForm::setName);
    // This fires only when eventFilter lets Return through, which means that no suggestion was
    // accepted with it.
    connect(m_name, &QLineEdit::returnPressed, this, &EditorialPersonFormView::submit);
    connect(tryAgain, &QAbstractButton::clicked, m_form, &EditorialPersonForm::searchNow);
    // A row carries just the person's id, so the click looks it up again among the people visible
    // now. An id no longer in the list does nothing, and returning with choose ends the loop at
    // the first match.
    connect(m_list, &EditorialSuggestionSurface::rowClicked, this, [this](const QString &key) {
        for (const EditorialIdentity &person : m_form->visibleIdentities())
            if (person.id() == key)
                return m_form->choose(person);
    });

    // …or the chosen person with "Change person".
    m_chosenBlock = new QWidget(content);
    auto *chosen = new QVBoxLayout(m_chosenBlock);
    chosen->setContentsMargins(0, 0, 0, 0);
    chosen->setSpacing(4);
    chosen->addWidget(editorialFormCaption(QStringLiteral("NAME"), m_chosenBlock));
    // The name and source labels start empty; sync fills them once a person is selected.
    m_chosenName = themedLabel(QString(), interFont(13), palette::entry(palette::Name::textPrimary), m_chosenBlock);
    m_chosenName->setContentsMargins(10, 10, 10, 10);
    setThemedPlate(m_chosenName, {palette::entry(palette::Name::surfaceInset), std::nullopt, 6});
    chosen->addWidget(m_chosenName);
    auto *sourceRow = new QHBoxLayout;
    m_chosenSource = themedLabel(QString(), interFont(11), personFormGrey(), m_chosenBlock);
    sourceRow->addWidget(m_chosenSource);
    sourceRow->addStretch();
    auto *change = new QPushButton(QStringLiteral("Change person"), m_chosenBlock);
    takeKeysFromTabOnly(*change);
    change->setFlat(true);
    change->setFont(interFont(11));
    sourceRow->addWidget(change);
    chosen->addLayout(sourceRow);
    sections->addWidget(m_chosenBlock);
    connect(change, &QAbstractButton::clicked, m_form, &EditorialPersonForm::changePerson);

    // A hand-made person's details; the name is the block above.
    m_manual = new EditorialManualFields(m_form->desk(), false, content);
    sections->addWidget(m_manual);
    // The name is edited in the block above, not in these fields. It is put back from the form's
    // draft before the whole draft is stored; otherwise a change of city would also store whatever
    // name these fields carry.
    connect(m_manual, &EditorialManualFields::draftEdited, this, [this](const EditorialManualDraft &edited) {
        EditorialManualDraft draft = edited;
        draft.name = m_form->draft().manual.name;
        m_form->setManual(draft);
    });

    // A chosen person's facts, rebuilt with each choice.
    m_facts = new QWidget(content);
    m_factsColumn = new QVBoxLayout(m_facts);
    m_factsColumn->setContentsMargins(0, 0, 0, 0);
    m_factsColumn->setSpacing(4);
    sections->addWidget(m_facts);
    column->addLayout(sections);

    // The Story role.
    if (m_form->mode() == EditorialPersonForm::Mode::story) {
        // Only story mode makes this menu. In the other modes m_role stays null, which sync allows
        // for.
        auto *role = new OrvoFilterMenu(content);
        role->setActive(true);
        role->setAccessibilityTitle(QStringLiteral("Candidate Story role"));
        // The label is what the menu shows, while the key is what comes back in choiceTriggered
        // and goes to setStoryRole.
        for (const CallSheetCatalogRole &entry : CallSheetCatalogRole::all())
            role->addChoice(entry.label, entry.key);
        // The form is the connection's context object, so the connection ends with it and the
        // captured pointer is not used after that.
        connect(role, &OrvoFilterMenu::choiceTriggered, m_form,
                [form = m_form](const QVariant &key) { form->setStoryRole(key.toString()); });
        column->addWidget(role, 0, Qt::AlignLeft);
        m_role = role;
    }

    m_duplicate = themedLabel(QStringLiteral("This person is already on the shortlist."), interFont(13, FontWeight::Medium),
                              palette::entry(palette::Name::textPrimary), content);
    m_duplicate->setAccessibleName(m_duplicate->text());
    m_duplicate->setContentsMargins(12, 12, 12, 12);
    setThemedPlate(m_duplicate, {palette::entry(palette::Name::surfaceInset), std::nullopt, 6});
    column->addWidget(m_duplicate);
    m_failure = themedLabel(QString(), interFont(12), palette::entry(palette::Name::danger), content,
                            QStringLiteral("failure"));
    m_failure->setWordWrap(true);
    m_failure->hide();
    column->addWidget(m_failure);
    // When the pending actions report completion the sheet closes straight away, by the same
    // signal as a confirmed discard.
    auto *pending = new EditorialPendingActionsView(m_form->desk(), true, content);
    connect(pending, &EditorialPendingActionsView::completed, m_form, &EditorialPersonForm::closeRequested);
    m_pending = pending;
    column->addWidget(pending);
    column->addWidget(themedDivider(content));

    // The helper supplies the row and its cancel button; the primary button is added to that same
    // row. Cancel asks the form through requestClose, as Escape and the close button do.
    const SheetButtonRow row = sheetButtonRow(content, SheetButtonsPlacement::apart, {});
    QHBoxLayout *buttons = row.row;
    connect(row.cancel, &QAbstractButton::clicked, m_form, &EditorialPersonForm::requestClose);
    m_primary = new OrvoPrimaryButton(m_form->primaryCaption(), content);
    connect(m_primary, &QAbstractButton::clicked, this, &EditorialPersonFormView::submit);
    buttons->addWidget(m_primary);
    column->addLayout(buttons);
    column->addStretch();
    m_confirmation->setContent(content);

}

// Runs for each show, not only the first. Qt marks the widget visible before it sends this event,
// so the sync below passes its own visibility check.
void EditorialPersonFormView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Prepared once: a sheet hidden while the session recovers comes back
    // with what was typed.
    if (!m_prepared) {
        m_prepared = true;
        m_form->prepare();
    }
    // Changes the form announced while the view was hidden were skipped by sync, so the widgets
    // are brought up to date here.
    sync();
    m_name->setFocus();
}

// m_prepared stays true, so a view that is hidden and shown again calls finish more than once for
// a single prepare.
void EditorialPersonFormView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_form->finish();
}

bool EditorialPersonFormView::eventFilter(QObject *watched, QEvent *event)
{
    // The form is told about focus, but the event is not consumed: it fails the KeyPress test
    // below and goes on to the base class.
    if (watched == m_name && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_form->setSearchFocus(event->type() == QEvent::FocusIn);
    // With no suggestions showing, the arrows and Return keep their ordinary meaning in the field.
    if (watched != m_name || event->type() != QEvent::KeyPress || !m_form->showsSuggestions())
        return QWidget::eventFilter(watched, event);
    // Returning true consumes the key, and false passes it on to the line edit. Down moves the
    // highlight by 1 and Up by -1, while ordinary letters fall to the default and are typed.
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Down:
        m_form->moveChoice(1);
        return true;
    case Qt::Key_Up:
        m_form->moveChoice(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a highlight Return goes on to the form's submit.
        return m_form->acceptChoice();
    case Qt::Key_Escape:
        m_form->cancelChoices();
        return true;
    default:
        return false;
    }
}

// The primary button, Ctrl+Return and Return in the name field all end here. The keys do not pass
// through the button's enabled state, so canSubmit is asked again. The task is not awaited; what
// comes of it is shown by sync from the form's state.
void EditorialPersonFormView::submit()
{
    if (m_form->canSubmit())
        personFormViewSubmit(m_form);
}

// Refreshes the whole view from the form, whatever has changed, so no caller needs to say which
// part is out of date.
void EditorialPersonFormView::sync()
{
    // Hidden (or being torn down with its window): the next show syncs again.
    if (!isVisible())
        return;
    const EditorialPersonDraft &draft = m_form->draft();
    const EditorialDeskState &desk = m_form->desk();
    // This one flag decides between two sets of blocks: search and manual fields without a
    // selected person, name plate and facts with one.
    const bool chosen = draft.selected.has_value();
    m_searchBlock->setVisible(!chosen);
    m_chosenBlock->setVisible(chosen);
    m_manual->setVisible(!chosen);
    m_facts->setVisible(chosen);
    // Setting even the same text would move the cursor to the end, so the field is written only
    // when it differs. After a keystroke in mid-word the two already match and the cursor stays
    // put.
    if (m_name->text() != draft.manual.name)
        m_name->setText(draft.manual.name);
    // The comparison keeps the fields from being refilled with the values they have just reported.
    if (m_manual->draft() != draft.manual)
        m_manual->setDraft(draft.manual);

    const bool listed = m_form->showsSuggestions();
    m_listPanel->setVisible(listed);
    if (listed) {
        // The two searches are judged separately, so lines can appear together. If the directory
        // has failed while the network is still loading, "Searching…", the directory notice and
        // the retry button all show.
        const bool loading =
            desk.directoryPhase() == EditorialLoad::loading || desk.networkPhase() == EditorialLoad::loading;
        m_searching->setVisible(loading);
        m_directoryFailed->setVisible(desk.directoryPhase() == EditorialLoad::failed);
        m_networkFailed->setVisible(desk.networkPhase() == EditorialLoad::failed);
        // isVisibleTo asks whether a line would show if the panel did. Plain isVisible would also
        // depend on every ancestor being on screen.
        m_tryAgain->setVisible(m_directoryFailed->isVisibleTo(m_listPanel) || m_networkFailed->isVisibleTo(m_listPanel));
        QList<TovelSearchSuggestion> rows;
        for (const EditorialIdentity &person : m_form->visibleIdentities()) {
            // Empty parts are dropped before joining, so no separator is left hanging: "Stylist"
            // and "Milan" give "Stylist · Milan", and "Stylist" alone stays as it is.
            QStringList detail;
            for (const QString &part : {person.disciplineLabels(), person.locationLine()})
                if (!part.isEmpty())
                    detail.append(part);
            // The id comes first as the row's key; rowClicked hands it back for the lookup made in
            // buildSections.
            rows.append({person.id(), person.name, detail.join(QStringLiteral(" · ")), person.sourceLabel()});
        }
        // Without matches the list is hidden, and only the status lines and the retry button can
        // remain in the panel.
        m_list->setVisible(!rows.isEmpty());
        m_list->setChoices(rows);
        m_list->setHighlighted(m_form->choiceFocus());
        // The card holds the shared suggestion rows; the form's own height rule
        // (suggestionListHeight) bounds the whole list with its status lines.
        m_list->setFixedHeight(std::min(int(rows.size()) * kSuggestionRowHeight + 2, m_form->suggestionListHeight()));
    }

    if (chosen) {
        m_chosenName->setText(draft.selected->name);
        m_chosenSource->setText(draft.selected->sourceLabel());
        // The old facts must go first, or each refresh would add another set below them. These
        // widgets last only until the next sync, so no pointer to them should be kept.
        clearEditorialLayout(m_factsColumn);
        if (m_form->offersDirectoryDiscipline()) {
            m_factsColumn->addWidget(editorialFormCaption(QStringLiteral("DISCIPLINE"), m_facts));
            auto *menu = new OrvoFilterMenu(m_facts);
            menu->setActive(true);
            menu->setAccessibilityTitle(QStringLiteral("Directory discipline"));
            // The draft keeps the wire value, not the label. One that does not map to a known type
            // shows the "Choose discipline" prompt instead.
            const std::optional<DiscoveryTalentType> current =
                discoveryTalentTypeFromWire(draft.missingDirectoryDiscipline);
            menu->setValue(current ? discoveryTalentLabel(*current) : QStringLiteral("Choose discipline"));
            menu->addChoice(QStringLiteral("Not specified"), QString());
            // Labels are for reading; the wire values travel back as keys to
            // setMissingDirectoryDiscipline.
            for (const DiscoveryTalentType type : allDiscoveryTalentTypes())
                menu->addChoice(discoveryTalentLabel(type), discoveryTalentWireValue(type));
            connect(menu, &OrvoFilterMenu::choiceTriggered, m_form, [form = m_form](const QVariant &key) {
                form->setMissingDirectoryDiscipline(key.toString());
            });
            m_factsColumn->addWidget(menu, 0, Qt::AlignLeft);
            m_factsColumn->addWidget(editorialFormNote(QStringLiteral("Saved to Directory when added."), m_facts));
        } else {
            addEditorialFactPlate(m_factsColumn, QStringLiteral("DISCIPLINES"), draft.selected->disciplineLabels(),
                                  m_facts);
        }
        addEditorialFactPlate(m_factsColumn, QStringLiteral("BASED IN"), draft.selected->locationLine(), m_facts);
        addEditorialFactPlate(m_factsColumn, QStringLiteral("INSTAGRAM"), personFormInstagramFact(*draft.selected),
                              m_facts);
    }
    // The cast of a null m_role is null too, so modes without the role menu skip this.
    if (auto *role = qobject_cast<OrvoFilterMenu *>(m_role))
        role->setValue(storyRoleLabel(m_form->storyRole()));
    const bool duplicate = m_form->isDuplicate();
    m_duplicate->setVisible(duplicate);
    // The desk holds nothing pending after a duplicate refusal: the notice takes the block's place.
    if (duplicate)
        m_pending->hide();
    // The text is cleared along with the label, so an earlier failure does not linger in it.
    m_failure->setText(m_form->failure().value_or(QString()));
    m_failure->setVisible(m_form->failure().has_value());
    m_primary->setText(m_form->primaryCaption());
    m_primary->setEnabled(m_form->canSubmit());
    // Gives the desk's reason for refusing writes, if there is one; an empty text removes the
    // tooltip.
    m_primary->setToolTip(m_form->desk().writeRefusal().value_or(QString()));
    // The panel is touched only when its state differs from the form's, so ordinary refreshes do
    // not present or dismiss it again.
    if (m_form->discardAsked() != m_confirmation->isPresented())
        m_confirmation->setPresented(m_form->discardAsked());
    // The facts made anew and the lines that came or went are placed on
    // this turn: no frame of the column at its old height.
    if (chosen)
        showMadeNowIn(*m_facts);
    // This comes last because the visibility and text changes above all affect the layout.
    placeNowWithin(*this);
}

bool EditorialPersonFormView::holdsInput() const
{
    // The form is asked rather than the widgets, since they can lag behind it while the view is
    // hidden.
    return m_form->hasInput();
}

} // namespace orvo
