// The top of the Story sheet's page column: the Story head with its inline
// edits and facts row, and the commission block.
#include "publishing/shoots/views/SharedShootPanel.h"
#include "publishing/screens/story-sheet/StorySheetViewParts.h"

#include "design/kit/ActionText.h"
#include "design/kit/ElidedLabel.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/WrappingTextButton.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetDialogName.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/production/views/EditorialConnectedProgress.h"
#include "publishing/stories/StorySheetState.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace orvo::story_sheet_parts {

// Ties a control to a condition the caller supplies, which is asked again on each run of the
// callback, so the answer isn't frozen when the control is built. When it is off, the control is
// given the desk's own refusal as its reason, even where enabled() said no for something narrower,
// such as an open edit. The sheet is held by reference and must outlive the control.
void followWrites(QWidget &control, const EditorialStorySheet &sheet, std::function<bool()> enabled)
{
    followFlags(control, [&sheet, enabled = std::move(enabled)](QWidget &shown) {
        const bool on = enabled();
        setWriteControlState(shown, on, on ? std::nullopt : sheet.desk().writeRefusal());
    });
}

namespace {

// A change counts as going out while the desk reports it pending or being written. The inline
// fields and the cancel button share this test, so they go off and come back together.
bool storyHeadSending(const EditorialStorySheet &sheet)
{
    return sheet.desk().pending() || sheet.desk().writing();
}

// The inline edit is off while a change goes out. Turned off, it loses the
// focus and its selection: both come back as they were when it is on again.
void followSending(QWidget &field, const EditorialStorySheet &sheet)
{
    // What a field loses when it is turned off. A line edit fills caret and anchor, the brief's
    // editor fills cursor; a caret still at -1 says that no line edit was recorded.
    struct Held
    {
        bool focused = false;
        int caret = -1;
        int anchor = -1;
        std::optional<QTextCursor> cursor;
    };
    // The record has to last from the run that turns the field off to the run that turns it on
    // again. It sits behind a shared pointer so that copies of the callback work on the same one.
    auto held = std::make_shared<std::optional<Held>>();
    followFlags(field, [&sheet, held](QWidget &shown) {
        const bool on = !storyHeadSending(sheet);
        // Records just on the step from on to off. Later runs while the change is still going out
        // find the field already disabled and leave the record alone; without the isEnabled test
        // they would overwrite it with a field that has no focus.
        if (!on && shown.isEnabled()) {
            Held kept;
            kept.focused = shown.hasFocus();
            if (auto *line = qobject_cast<QLineEdit *>(&shown)) {
                kept.caret = line->cursorPosition();
                // The anchor is the end of the selection away from the caret, which keeps the
                // direction it was made in. With characters 2 to 5 selected and the caret at 2,
                // the anchor is 5; with the caret at 5, it is 2. With no selection both are the
                // same place.
                kept.anchor = line->hasSelectedText()
                    ? (line->selectionStart() == kept.caret ? line->selectionEnd() : line->selectionStart())
                    : kept.caret;
            } else if (auto *brief = qobject_cast<QPlainTextEdit *>(&shown)) {
                kept.cursor = brief->textCursor();
            }
            *held = kept;
            // Let go first: a focused widget turned off hands the focus on,
            // and the sheet would scroll to wherever it lands.
            if (kept.focused)
                shown.clearFocus();
        }
        // Comes after the record is taken and the focus is let go, and before anything is
        // restored, because a disabled widget can't take the focus.
        shown.setEnabled(on);
        // An ordinary run, with the field on and nothing recorded, ends here, so flags that change
        // while someone types don't move the caret.
        if (!on || !*held)
            return;
        // Copied out and emptied before the focus is set. setFocus delivers FocusIn at once, which
        // the field watch passes on to the sheet; should that lead back into this callback, it
        // finds nothing left to restore.
        const Held kept = **held;
        held->reset();
        // The focus goes back just to a field that had it and is on screen, so a hidden one
        // doesn't pull it away from where the operator is now.
        if (kept.focused && shown.isVisible())
            shown.setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(&shown); line && kept.caret >= 0) {
            // Starts at the anchor and selects towards the caret. For anchor 5 and caret 2 the
            // step is -3, which moves backward and leaves 2 to 5 selected with the caret at 2.
            // With no selection the step is 0 and the caret is simply put in place.
            line->setCursorPosition(kept.anchor);
            line->cursorForward(true, kept.caret - kept.anchor);
        } else if (auto *brief = qobject_cast<QPlainTextEdit *>(&shown); brief && kept.cursor) {
            // A QTextCursor carries its own position and anchor, so the brief needs no arithmetic
            // as the title does.
            brief->setTextCursor(*kept.cursor);
        }
    });
}

// The inline edit field's focus and keys, reported to the sheet.
class StoryHeadFieldWatch final : public QObject
{
public:
    // The flag says whether the watch handles finishing keys as well as focus. The title passes
    // false, since its Return arrives through returnPressed. The field itself is given as parent,
    // so the watch goes when the field goes, and it stays with a field that is carried into a new
    // head.
    StoryHeadFieldWatch(EditorialStorySheet &sheet, bool brief, QObject *parent)
        : QObject(parent), m_sheet(sheet), m_concept(brief)
    {
    }

protected:
    // Focus events are noted and passed on, so the field still handles them itself. Just the key
    // press that finishes the brief is swallowed by returning true; otherwise the editor would get
    // it as input as well.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_sheet.setFieldFocus(true);
        else if (event->type() == QEvent::FocusOut && takesFocusAway(watched, static_cast<QFocusEvent *>(event)))
            m_sheet.setFieldFocus(false);
        else if (m_concept && event->type() == QEvent::KeyPress) {
            // Qt reports the Command key as ControlModifier on macOS and Ctrl as the same flag
            // elsewhere, so one test covers both. The keypad's Enter counts like Return, and
            // further modifiers held with it don't matter.
            auto *key = static_cast<QKeyEvent *>(event);
            // Command-Return finishes the brief; a plain Return is a line break.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() & Qt::ControlModifier) {
                start(&m_sheet, m_sheet.commitEdit());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The operator moved on. A field going with a rebuild (the sheet builds
    // it again with the same text), the window going inactive or a popup
    // opening leaves the edit where it is.
    static bool takesFocusAway(QObject *watched, const QFocusEvent *event)
    {
        const auto *field = qobject_cast<const QWidget *>(watched);
        // Tab or a click on another field comes with a reason of its own and counts as leaving. So
        // does the clearFocus in followSending, which comes as OtherFocusReason from a field still
        // visible. A field already hidden when the event arrives does not count.
        return field && field->isVisible() && event->reason() != Qt::ActiveWindowFocusReason
               && event->reason() != Qt::PopupFocusReason;
    }

    EditorialStorySheet &m_sheet;
    bool m_concept;
};

// Builds the row with the Issue name on the left and the page buttons on the right. The open page
// is read once, here, for ink and plate, so the row shows a change of page when it is built again.
QWidget *storyHeadIssueLine(EditorialStorySheet &sheet, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    // A long Issue name gives way to the page buttons beside it.
    row->addWidget(new ElidedLabel(sheet.issueLine(), monoFont(9), mutedInk(), Qt::ElideRight, line,
                                   QStringLiteral("storyIssueLine")),
                   1);
    // The same string is the label, the end of the object name and the key handed to showPage and
    // compared with tab(). Changing a word here changes all of these, for example storyPageTeam.
    for (const QString &page : {QStringLiteral("Overview"), QStringLiteral("Team"), QStringLiteral("Files")}) {
        const bool open = sheet.tab() == page;
        QToolButton *button = plainButton(page, interFont(12), open ? textInk() : mutedInk(), line);
        button->setObjectName(QStringLiteral("storyPage") + page);
        button->setAccessibleName(QStringLiteral("Story ") + page);
        if (open)
            setThemedPlate(button, ThemedPlate{palette::entry(palette::Name::hoverFill), std::nullopt, 4});
        QObject::connect(button, &QToolButton::clicked, &sheet, [&sheet, page] { sheet.showPage(page); });
        row->addWidget(button);
    }
    return line;
}

// The facts row and the requirements button: the button ends the row when
// both fit the width at their ideal sizes, else it sits on a row of its own
// below, at the trailing end.
class StoryFactsBlock final : public QWidget
{
public:
    // Both holders are made up front. The trailing one starts hidden, which is also how the block
    // remembers that the button is inline. The 4 above and the 6 between the rows are counted
    // again in minimumSizeHint and have to change together with it.
    explicit StoryFactsBlock(QWidget *parent) : QWidget(parent), m_facts(new QWidget(this)), m_trail(new QWidget(this))
    {
        setObjectName(QStringLiteral("storyFacts"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 0);
        column->setSpacing(6);
        m_top = new QHBoxLayout;
        m_top->setSpacing(kStoryFactsSpacing);
        m_top->addWidget(m_facts, 1);
        column->addLayout(m_top);
        auto *trail = new QHBoxLayout(m_trail);
        trail->setContentsMargins(0, 0, 0, 0);
        trail->addStretch(1);
        column->addWidget(m_trail);
        m_trail->hide();
    }

    QWidget *facts() const { return m_facts; }
    // The button joins the top row first, since the hidden trailing holder already says it is
    // inline; place() then moves it down if the present width is too small. Until this is called
    // the block is a plain row of facts.
    void setRequirements(QWidget *button)
    {
        m_requirements = button;
        m_top->addWidget(button);
        place();
    }
    // Asks isHidden and not isVisible: the first reports the holder's own setting, while the
    // second is also false for as long as the whole block isn't on screen, and would give a wrong
    // answer while the head is being built.
    bool requirementsInline() const { return !m_requirements || m_trail->isHidden(); }

    // The stacked form is the least the block needs.
    QSize minimumSizeHint() const override
    {
        const QSize facts = m_facts->minimumSizeHint();
        if (!m_requirements)
            return facts + QSize(0, 4);
        const QSize button = m_requirements->sizeHint();
        return {std::max(facts.width(), button.width()), 4 + facts.height() + 6 + button.height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    static constexpr int kStoryFactsSpacing = 12;

    // Chooses the row from the size hints, not from the present sizes, so the result depends on
    // the width alone and doesn't flip back and forth. With facts at 600 and the button at 120 the
    // inline row needs 732: at 732 it fits, at 731 the button goes below.
    void place()
    {
        if (!m_requirements)
            return;
        const bool fits =
            width() >= m_facts->sizeHint().width() + kStoryFactsSpacing + m_requirements->sizeHint().width();
        // Nothing to move when the button already sits where it belongs. Resizes come often, and
        // without this each one would put the button into its layout again.
        if (fits == requirementsInline())
            return;
        // Adding the button to the other layout takes it out of the one it was in and gives it
        // that layout's widget as parent, so no removal is needed. The holder's visibility is set
        // last and records the new place for the next comparison.
        if (fits)
            m_top->addWidget(m_requirements);
        else
            m_trail->layout()->addWidget(m_requirements);
        m_trail->setVisible(!fits);
    }

    QWidget *m_facts;
    QWidget *m_trail;
    QHBoxLayout *m_top = nullptr;
    QWidget *m_requirements = nullptr;
};

// Builds the controls from the story as it is now. Several handlers keep their own copy of it, so
// they act on the Story the row was drawn from, and the row has to be built again to show new
// values.
QWidget *storyHeadFacts(EditorialStorySheet &sheet, const EditorialStory &story, QWidget *parent)
{
    auto *block = new StoryFactsBlock(parent);
    QWidget *facts = block->facts();
    auto *row = new QHBoxLayout(facts);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const bool editing = sheet.editing().has_value();
    const auto edits = [&sheet] { return sheet.canEdit(); };
    // Takes the editing state as it was when the row was built, while canEdit is asked afresh each
    // time. The owner and Issue menus use this one and so stay off in a row built during an edit;
    // the cover chip and the requirements button use the plain form.
    const auto editsUnlessEditing = [&sheet, editing] { return sheet.canEdit() && !editing; };

    OrvoFilterMenu *format =
        filterMenu(story.formatName.value_or(QStringLiteral("Format not selected")), QStringLiteral("Story format"), facts);
    format->setObjectName(QStringLiteral("storyFormatMenu"));
    // One copy of the list serves both the menu and its handler. Were the handler to ask the sheet
    // again, a list that had changed meanwhile could give the same index to another format.
    const QList<StorySheetFormatChoice> choices = sheet.formatChoices();
    // A choice carries its position in the full list, dividers included. With a format, a divider
    // and a second format, the second one carries 2, and choices.value(2) finds it. Numbering the
    // visible entries alone would pick the wrong one.
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices[i].kind == StorySheetFormatChoice::Kind::divider)
            format->menu()->addSeparator();
        else
            format->addChoice(choices[i].label, int(i));
    }
    QObject::connect(format, &OrvoFilterMenu::choiceTriggered, &sheet, [&sheet, choices](const QVariant &data) {
        start(&sheet, sheet.chooseFormat(choices.value(data.toInt())));
    });
    followWrites(*format, sheet, [&sheet] { return sheet.formatControlsEnabled(); });
    row->addWidget(format);

    OrvoFilterMenu *owner = filterMenu(EditorialStorySheet::ownerText(story), QStringLiteral("Story accountable owner"), facts);
    owner->setObjectName(QStringLiteral("storyOwnerMenu"));
    for (const EditorialChoice &choice : sheet.ownerChoices())
        owner->addChoice(choice.name, choice.id);
    QObject::connect(owner, &OrvoFilterMenu::choiceTriggered, &sheet,
                     [&sheet](const QVariant &data) { start(&sheet, sheet.chooseOwner(data.toUuid())); });
    followWrites(*owner, sheet, editsUnlessEditing);
    row->addWidget(owner);

    // An unknown answer is shown as an inside Story.
    const bool cover = sheet.shownIsCover(story).value_or(false);
    QToolButton *chip = plainButton(cover ? QStringLiteral("COVER STORY") : QStringLiteral("INSIDE STORY"),
                                       monoFont(9, cover ? FontWeight::Bold : FontWeight::Regular), textInk(), facts);
    chip->setObjectName(QStringLiteral("storyCoverChip"));
    chip->setAccessibleName(QStringLiteral("Toggle cover Story intention"));
    if (cover)
        setThemedPlate(chip, ThemedPlate{palette::entry(palette::Name::surfaceInset), std::nullopt, 4});
    followWrites(*chip, sheet, edits);
    QObject::connect(chip, &QToolButton::clicked, &sheet, [&sheet, story] { start(&sheet, sheet.toggleCoverIntention(story)); });
    row->addWidget(chip);

    OrvoFilterMenu *issue = filterMenu(sheet.issueText(story), QStringLiteral("Story Issue"), facts);
    issue->setObjectName(QStringLiteral("storyIssueMenu"));
    for (const EditorialChoice &choice : sheet.issueChoices())
        issue->addChoice(choice.name, choice.id);
    QObject::connect(issue, &OrvoFilterMenu::choiceTriggered, &sheet, [&sheet, story](const QVariant &data) {
        // A choice with a null id is turned into no Issue at all, so the sheet is told to take the
        // Story out of its Issue and not to look for one with a null id.
        const QUuid target = data.toUuid();
        start(&sheet, sheet.requestReassignment(story, target.isNull() ? std::nullopt : std::optional<QUuid>(target)));
    });
    followWrites(*issue, sheet, editsUnlessEditing);
    row->addWidget(issue);

    auto *dot = new QWidget(facts);
    dot->setObjectName(QStringLiteral("storyCommissionDot"));
    dot->setFixedSize(6, 6);
    setThemedPlate(dot, ThemedPlate{story.isCommissioned() ? palette::entry(palette::Name::accent) : mutedInk(),
                                    std::nullopt, 3});
    row->addWidget(dot);

    OrvoFilterMenu *status =
        filterMenu(story.archived ? QStringLiteral("Archived") : story.stageLabel(), QStringLiteral("Story status"), facts);
    status->setObjectName(QStringLiteral("storyStatusMenu"));
    const QList<StorySheetStatusChoice> statusChoices = sheet.storyStatusChoices(story);
    // Guarded pointers, because the menu owns its actions and the callback below may run after one
    // has been deleted.
    QList<QPointer<QAction>> statusActions;
    for (const StorySheetStatusChoice &choice : statusChoices) {
        if (choice.kind == StorySheetStatusChoice::Kind::archive)
            status->menu()->addSeparator();
        QAction *action = status->addChoice(choice.label, int(choice.kind));
        statusActions.append(action);
    }
    // Which choices are on follows the flags, the menu open or not.
    followFlags(*status, [&sheet, story, statusActions](QWidget &) {
        // Asks for the choices again and pairs them with the actions by position, so
        // storyStatusChoices must give the same order for the same Story. The loop stops at the
        // shorter list; labels and kinds stay as they were built.
        const QList<StorySheetStatusChoice> now = sheet.storyStatusChoices(story);
        for (qsizetype i = 0; i < statusActions.size() && i < now.size(); ++i) {
            if (statusActions.at(i))
                statusActions.at(i)->setEnabled(now.at(i).enabled);
        }
    });
    QObject::connect(status, &OrvoFilterMenu::choiceTriggered, &sheet, [&sheet, story](const QVariant &data) {
        // The kind travels through the menu as an int and is turned back here, so unlike the
        // format menu this one doesn't depend on positions.
        start(&sheet, sheet.chooseStatus(StorySheetStatusChoice::Kind(data.toInt()), story));
    });
    followWrites(*status, sheet, [&sheet] { return sheet.statusMenuEnabled(); });
    row->addWidget(status);
    row->addStretch(1);

    // A Story without a format gets no button, and the facts block then keeps its single row.
    if (story.formatId) {
        auto *requirements = new OrvoCompactButton(QStringLiteral("[ REQUIREMENTS ]"), OrvoCompactButton::Kind::secondary, block);
        requirements->setObjectName(QStringLiteral("storyRequirements"));
        followWrites(*requirements, sheet, edits);
        QObject::connect(requirements, &QAbstractButton::clicked, &sheet, [&sheet] { sheet.openRequirements(); });
        block->setRequirements(requirements);
    }
    return block;
}

// A title or brief: wrapped at the head's width, clamped to a few lines (the
// edit holds all of it), never wider than the sheet.
constexpr int kStoryTitleLines = 4;
constexpr int kStoryBriefLines = 8;

WrappingTextButton *wrappingButton(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    auto *button = new WrappingTextButton(text, parent);
    button->setFont(font);
    setThemedInk(button, color);
    return button;
}

} // namespace

// Builds the whole head anew from the sheet's state. The carried widget is the edit field of an
// earlier head, or null: it is taken in when it is of the right kind and its text matches the
// draft, which keeps its caret, selection and undo steps. A field that isn't taken in is left
// untouched for the caller. There must be a current Story, since it is read without a test.
QWidget *head(EditorialStorySheet &sheet, QWidget *parent, QWidget *carried)
{
    const EditorialStory story = *sheet.currentStory();
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("storyHead"));
    // The sheet is read by its Story's title, even while the title is edited.
    setSheetTitle(*block, story.title);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(storyHeadIssueLine(sheet, block));
    auto *carriedLine = qobject_cast<QLineEdit *>(carried);
    auto *carriedBrief = qobject_cast<QPlainTextEdit *>(carried);
    // The texts are compared because the sheet's draft is what gets committed. If the draft was
    // changed other than through this field, a new field is built from it.
    if (sheet.editing() == QLatin1String("title") && carriedLine && carriedLine->text() == sheet.text()) {
        carriedLine->setParent(block);
        applyFlags(*carriedLine); // its follower came with it
        column->addWidget(carriedLine);
    } else if (sheet.editing() == QLatin1String("title")) {
        auto *field = new QLineEdit(sheet.text(), block);
        field->setObjectName(QStringLiteral("storyEditField"));
        field->setPlaceholderText(QStringLiteral("Story title"));
        field->setAccessibleName(QStringLiteral("Story title"));
        field->setFont(interFont(30, FontWeight::Bold));
        followSending(*field, sheet);
        field->installEventFilter(new StoryHeadFieldWatch(sheet, false, field));
        // textEdited reports typing and not text set by code, so just the operator's changes go
        // into the draft.
        QObject::connect(field, &QLineEdit::textEdited, &sheet, [&sheet](const QString &text) { sheet.setText(text); });
        QObject::connect(field, &QLineEdit::returnPressed, &sheet, [&sheet] { start(&sheet, sheet.commitEdit()); });
        column->addWidget(field);
    } else {
        WrappingTextButton *title = wrappingButton(story.title, interFont(30, FontWeight::Bold), textInk(), block);
        title->setMaximumLines(kStoryTitleLines);
        title->setObjectName(QStringLiteral("storyTitle"));
        title->setAccessibleName(QStringLiteral("Edit Story title: ") + story.title);
        followWrites(*title, sheet, [&sheet] { return sheet.canEdit(); });
        // Editing starts from the title as it was when this button was built, and not from the
        // button's text, which may be cut to four lines.
        QObject::connect(title, &QToolButton::clicked, &sheet,
                         [&sheet, text = story.title] { sheet.beginEdit(QStringLiteral("title"), text); });
        column->addWidget(title);
    }

    // editing() names one field at a time, so at most one of the two edits exists, and both can
    // use the object name storyEditField.
    if (sheet.editing() == QLatin1String("concept") && carriedBrief && carriedBrief->toPlainText() == sheet.text()) {
        carriedBrief->setParent(block);
        applyFlags(*carriedBrief);
        column->addWidget(carriedBrief);
    } else if (sheet.editing() == QLatin1String("concept")) {
        auto *editor = new QPlainTextEdit(block);
        editor->setObjectName(QStringLiteral("storyEditField"));
        editor->setPlainText(sheet.text());
        editor->moveCursor(QTextCursor::End); // built again mid-edit: typing goes on at the end
        editor->setAccessibleName(QStringLiteral("Story concept"));
        editor->setFont(interFont(14));
        editor->setFixedHeight(70);
        followSending(*editor, sheet);
        editor->installEventFilter(new StoryHeadFieldWatch(sheet, true, editor));
        // Connected after the text is put in, because textChanged also fires for setPlainText and
        // would send the draft straight back to the sheet.
        QObject::connect(editor, &QPlainTextEdit::textChanged, &sheet,
                         [&sheet, editor] { sheet.setText(editor->toPlainText()); });
        column->addWidget(editor);
    } else {
        // The prompt is for show: the click below passes the real conceptText, so an empty brief
        // opens as an empty editor and the prompt never becomes the draft.
        const QString brief = story.conceptText.isEmpty() ? QStringLiteral("Add a brief") : story.conceptText;
        WrappingTextButton *briefButton = wrappingButton(brief, interFont(14), mutedInk(), block);
        briefButton->setMaximumLines(kStoryBriefLines);
        briefButton->setObjectName(QStringLiteral("storyConcept"));
        briefButton->setAccessibleName(QStringLiteral("Edit Story concept"));
        followWrites(*briefButton, sheet, [&sheet] { return sheet.canEdit(); });
        QObject::connect(briefButton, &QToolButton::clicked, &sheet,
                         [&sheet, text = story.conceptText] { sheet.beginEdit(QStringLiteral("concept"), text); });
        column->addWidget(briefButton);
    }

    // The row stands for either edit, so its label names both keys: Return finishes the title, the
    // second shortcut finishes the brief.
    if (sheet.editing()) {
        auto *draft = new QHBoxLayout;
        const QString finish = QStringLiteral("DRAFT \u00b7 %1 / %2 to finish")
                                   .arg(shortcutText(QKeySequence(Qt::Key_Return)),
                                        shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Return)));
        draft->addWidget(themedLabel(finish, monoFont(9), mutedInk(), block));
        draft->addStretch(1);
        auto *cancel = new OrvoCompactButton(QStringLiteral("[ CANCEL EDIT ]"), OrvoCompactButton::Kind::secondary, block);
        cancel->setObjectName(QStringLiteral("cancelEdit"));
        followFlags(*cancel, [&sheet](QWidget &shown) { shown.setEnabled(!storyHeadSending(sheet)); });
        QObject::connect(cancel, &QAbstractButton::clicked, &sheet, [&sheet] { sheet.cancelEdit(); });
        draft->addWidget(cancel);
        auto *done = new OrvoCompactButton(QStringLiteral("[ DONE ]"), OrvoCompactButton::Kind::secondary, block);
        done->setObjectName(QStringLiteral("finishEdit"));
        // Done asks the sheet whether the draft may be finished, while cancel is held back just by
        // a change going out. A draft that can't be finished can therefore still be dropped.
        followFlags(*done, [&sheet](QWidget &shown) { shown.setEnabled(sheet.canFinishEdit()); });
        QObject::connect(done, &QAbstractButton::clicked, &sheet, [&sheet] { start(&sheet, sheet.commitEdit()); });
        draft->addWidget(done);
        column->addLayout(draft);
    }
    column->addWidget(storyHeadFacts(sheet, story, block));
    return block;
}

// Builds the next-step buttons, the format notice and the progress strip between two dividers.
// What is shown is decided here, once, from the sheet. The padding transition belongs to the
// caller and outlives a rebuild of this block, so a new strip takes it up where it stands.
QWidget *commissionBlock(EditorialStorySheet &sheet, OrvoTransition &stripPadding, QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("commissionBlock"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (sheet.showsNextStepRow()) {
        auto *next = new QHBoxLayout;
        next->addStretch(1);
        if (sheet.showsShootDetails()) {
            auto *shoot = new OrvoCompactButton(QStringLiteral("[ SHOOT DETAILS ]"), OrvoCompactButton::Kind::secondary, block);
            shoot->setObjectName(QStringLiteral("shootDetails"));
            QObject::connect(shoot, &QAbstractButton::clicked, &sheet, [&sheet] { sheet.toggleShootPanel(); });
            next->addWidget(shoot);
        }
        if (sheet.showsReviewTeam()) {
            auto *team = new OrvoCompactButton(QStringLiteral("[ REVIEW TEAM ]"), OrvoCompactButton::Kind::secondary, block);
            team->setObjectName(QStringLiteral("reviewTeam"));
            QObject::connect(team, &QAbstractButton::clicked, &sheet, [&sheet] { sheet.showTeam(); });
            next->addWidget(team);
        }
        column->addLayout(next);
    }
    if (const std::optional<QString> notice = sheet.formatDefaultsNotice()) {
        auto *defaults = new QHBoxLayout;
        defaults->addWidget(themedLabel(*notice, interFont(12), mutedInk(), block, QStringLiteral("formatDefaultsNotice")));
        defaults->addStretch(1);
        QToolButton *use = plainButton(QStringLiteral("Use format defaults"), interFont(12), textInk(), block);
        use->setObjectName(QStringLiteral("useFormatDefaults"));
        followWrites(*use, sheet, [&sheet] { return sheet.canEdit(); });
        QObject::connect(use, &QToolButton::clicked, &sheet, [&sheet] { sheet.askFormatDefaults(); });
        defaults->addWidget(use);
        column->addLayout(defaults);
    }
    column->addWidget(themedDivider(block));
    auto *strip = new EditorialConnectedProgress(block);
    strip->setObjectName(QStringLiteral("storyProgress"));
    // With no projection the strip is given an empty list and still takes its place on the page.
    const std::optional<EditorialProductionProjection> projection = sheet.productionProjection();
    strip->setGroups(projection ? projection->groups : QList<EditorialProductionGroup>());
    strip->setSelected(sheet.panel());
    strip->setCompact(false);
    strip->setDormant(!sheet.isCommissioned(), sheet.dormantMessage());
    // The hint is put back before the signal below is connected, so restoring it isn't reported to
    // the sheet as a change.
    strip->setCommissionHint(sheet.commissionHint());
    strip->setActivate([&sheet](const EditorialProductionGroup &group) { sheet.toggleProgressPanel(group.id); });
    // The strip's own context: a strip going away with the page writes nothing.
    QObject::connect(strip, &EditorialConnectedProgress::commissionHintChanged, strip,
                     [&sheet, strip] { sheet.setCommissionHint(strip->commissionHint()); });
    auto *frame = new QWidget(block);
    frame->setObjectName(QStringLiteral("storyProgressFrame"));
    auto *framed = new QVBoxLayout(frame);
    // Rounds to whole pixels, since the transition gives fractions and margins are integers: 7.5
    // becomes 8. Just the top and bottom move.
    const auto pad = [framed](qreal padding) {
        const int points = qRound(padding);
        framed->setContentsMargins(0, points, 0, points);
    };
    // Applied once by hand, because valueChanged speaks up on the next change and a transition at
    // rest would leave the layout's default margins. With the frame as context the connection ends
    // with it, and the captured layout is never used after the frame is gone.
    pad(stripPadding.value());
    QObject::connect(&stripPadding, &OrvoTransition::valueChanged, frame, pad);
    framed->addWidget(strip);
    column->addWidget(frame);
    column->addWidget(themedDivider(block));
    return block;
}

} // namespace orvo::story_sheet_parts
