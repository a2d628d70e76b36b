// The Story sheet's pages: the Team page and its candidate rows, the
// Overview's working sections (outputs, team column, history), the Files
// and archived pages.
#include "publishing/screens/story-sheet/StorySheetViewParts.h"


#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/contacts/EditorialContactFacts.h"
#include "publishing/contacts/views/EditorialPortraitView.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/desk/EditorialDeskControls.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo::story_sheet_parts {

namespace {

// Shared by the BOOKED badges on the Team page and in the Overview and by the SELECTED status, so
// the three keep one colour.
DynamicColor storyPagesGreen()
{
    return palette::entry(palette::Name::accent);
}

// Installs a vertical layout without margins on `widget`, which must not have a layout yet: Qt
// refuses a second one. Callers that need margins set them afterwards on the returned column.
QVBoxLayout *storyPagesColumn(QWidget *widget, int spacing)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// The one test for "booked" that the Team page and the Overview's team column share. A candidate
// with no booking at all is not booked, and neither is one whose booking stands in another state,
// such as "released".
bool storyPagesBooked(const EditorialCandidate &candidate)
{
    return candidate.booking && candidate.booking->state == QLatin1String("booked");
}

// Builds one candidate's row for the Team page as a snapshot: labels, icons and the fixed part of
// each lock are worked out here from `candidate`. What can change while the row stands (the saving
// mark, the write flags) is read from `sheet` in the functions handed to followFlags and
// followWrites. The handlers capture the sheet by reference and name it as their connection
// context, so Qt drops them when the sheet goes.
QWidget *storyPagesCandidateRow(EditorialStorySheet &sheet, const EditorialCandidate &candidate, QWidget *parent)
{
    auto *rowWidget = new QWidget(parent);
    rowWidget->setObjectName(QStringLiteral("candidateRow"));
    rowWidget->setProperty("candidate", candidate.id);
    auto *column = storyPagesColumn(rowWidget, 5);
    column->setContentsMargins(0, 8, 0, 8);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    const QString &name = candidate.identity.name;
    const bool booked = storyPagesBooked(candidate);
    const bool released = candidate.booking && candidate.booking->state == QLatin1String("released");
    const bool available = candidate.identity.state == QLatin1String("available");
    // What the row's controls need besides the write flags, which they follow.
    const bool fixedLock = candidate.removed || booked || !available;
    // Shared by the role menu and the selection button. A booked candidate must be released, and a
    // removed one restored, before either opens. Example: selected, booked and available gives
    // fixedLock = true, so both stay shut however canEdit() answers.
    const auto unlocked = [&sheet, fixedLock] { return sheet.canEdit() && !fixedLock; };

    // The person block: name, booking badge and status.
    auto *person = new QToolButton(rowWidget);
    person->setObjectName(QStringLiteral("candidateContact"));
    person->setAutoRaise(true);
    person->setAccessibleName(QStringLiteral("Contact Details: ") + name);
    auto *personRow = new QHBoxLayout(person);
    personRow->setContentsMargins(0, 0, 0, 0);
    personRow->setSpacing(8);
    personRow->addWidget(new EditorialPortraitView(candidate.identity, name, 34, nullptr, person));
    auto *personColumn = new QVBoxLayout;
    personColumn->setSpacing(3);
    personRow->addLayout(personColumn, 1);
    personColumn->addWidget(themedLabel(name.toUpper(), interFont(12, FontWeight::Bold), textInk(), person));
    if (booked)
        personColumn->addWidget(themedLabel(QStringLiteral("BOOKED"), monoFont(9, FontWeight::Bold), storyPagesGreen(), person,
                                            QStringLiteral("bookingBadge")));
    else if (released)
        personColumn->addWidget(
            themedLabel(QStringLiteral("RELEASED"), monoFont(9), mutedInk(), person, QStringLiteral("bookingBadge")));
    // Used for the colour alone. A removed candidate can still carry its selected flag, and must
    // not show the accent colour for it.
    const bool selected = candidate.selected && !candidate.removed;
    // Removal wins over selection: with removed and selected both set the row reads REMOVED, not
    // SELECTED.
    const QString status = candidate.removed ? QStringLiteral("REMOVED")
                                             : (candidate.selected ? QStringLiteral("\u2713 SELECTED") : QStringLiteral("ALTERNATIVE"));
    personColumn->addWidget(themedLabel(status, monoFont(9), selected ? storyPagesGreen() : mutedInk(), person));
    // A tool button's own size hint counts its text and icon but not a layout placed inside it, so
    // without this the labels would be squeezed. It has to come after the last label is added,
    // since the hint is measured here once: a badge added later would not be counted.
    person->setMinimumHeight(personRow->sizeHint().height());
    person->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Takes the id by value. `candidate` refers to an item of the list the page was built from,
    // which is gone by the time somebody clicks; the other handlers copy the whole candidate for
    // the same reason.
    QObject::connect(person, &QToolButton::clicked, &sheet, [&sheet, id = candidate.id] { sheet.openContactDetails(id); });
    line->addWidget(person, 1);

    auto *saving = themedLabel(QString(), monoFont(9), mutedInk(), rowWidget, QStringLiteral("candidateSaving"));
    // Compares ids at each run instead of fixing the answer at build time, so the ellipsis marks
    // the one row whose candidate is in flight. The cast relies on followFlags handing back the
    // label it was given.
    followFlags(*saving, [&sheet, id = candidate.id](QWidget &shown) {
        static_cast<QLabel &>(shown).setText(sheet.candidateInFlight() == id ? QStringLiteral("\u2026") : QString());
    });
    saving->setAccessibleName(QStringLiteral("Saving ") + name);
    // A fixed size keeps the controls to the right in place while the ellipsis comes and goes.
    saving->setFixedSize(14, 14);
    line->addWidget(saving);

    OrvoFilterMenu *role =
        filterMenu(editorialRoleLabel(candidate.roleKey), QStringLiteral("Story role for ") + name, rowWidget);
    role->setObjectName(QStringLiteral("candidateRole"));
    role->setFixedWidth(140);
    // The entry's key travels as the choice's data and its label is what is shown, so the handler
    // below passes on a key, not display text.
    for (const CallSheetCatalogRole &entry : CallSheetCatalogRole::all())
        role->addChoice(entry.label, entry.key);
    QObject::connect(role, &OrvoFilterMenu::choiceTriggered, &sheet, [&sheet, candidate](const QVariant &data) {
        start(&sheet, sheet.changeCandidateRole(candidate, data.toString()));
    });
    followWrites(*role, sheet, unlocked);
    line->addWidget(role);

    OrvoFilterMenu *consideration = filterMenu(EditorialStorySheet::considerationLabel(candidate.consideration),
                                                   QStringLiteral("Consideration for ") + name, rowWidget);
    consideration->setObjectName(QStringLiteral("candidateConsideration"));
    consideration->setFixedWidth(170);
    for (const char *value : {"considering", "preferred", "confirmed"})
        consideration->addChoice(EditorialStorySheet::considerationLabel(QString::fromLatin1(value)), QString::fromLatin1(value));
    QObject::connect(consideration, &OrvoFilterMenu::choiceTriggered, &sheet, [&sheet, candidate](const QVariant &data) {
        start(&sheet, sheet.changeConsideration(candidate, data.toString()));
    });
    // Looser than `unlocked`: a booking does not shut this menu. For a booked, available candidate
    // who is not removed, the role and selection controls are locked while the consideration can
    // still be changed.
    followWrites(*consideration, sheet, [&sheet, open = !candidate.removed && available] { return sheet.canEdit() && open; });
    line->addWidget(consideration);

    auto *selection = new QToolButton(rowWidget);
    selection->setObjectName(QStringLiteral("candidateSelection"));
    selection->setAutoRaise(true);
    selection->setFixedSize(28, 28);
    // Icon and accessible name both describe what a press would do next from the state at build
    // time; toggleCandidateSelection() gets the same copy of the candidate.
    selection->setIcon(tintedIcon(symbolIcon(candidate.selected ? QStringLiteral("arrow.triangle.branch")
                                                                : QStringLiteral("arrow.up.right")),
                                  textInk()));
    selection->setAccessibleName((candidate.selected ? QStringLiteral("Make alternative ") : QStringLiteral("Select candidate "))
                                 + name);
    followWrites(*selection, sheet, unlocked);
    QObject::connect(selection, &QToolButton::clicked, &sheet,
                     [&sheet, candidate] { start(&sheet, sheet.toggleCandidateSelection(candidate)); });
    line->addWidget(selection);

    // An unset bookingAvailable counts as no, so the row then has no booking button. Removed
    // candidates get none either, even where booking is available to them.
    if (candidate.bookingAvailable.value_or(false) && !candidate.removed) {
        auto *booking = new OrvoCompactButton(booked ? QStringLiteral("[ RELEASE ]") : QStringLiteral("[ MARK AS BOOKED ]"),
                                              OrvoCompactButton::Kind::secondary, rowWidget);
        booking->setObjectName(QStringLiteral("candidateBooking"));
        booking->setAccessibleName((booked ? QStringLiteral("Release booking for ") : QStringLiteral("Mark as booked: ")) + name);
        followWrites(*booking, sheet, [&sheet] { return sheet.canEdit(); });
        // Marking and releasing go through the same call. The caption differs by state, but the
        // handler does not say which of the two was meant; it passes the candidate with its
        // booking.
        QObject::connect(booking, &QAbstractButton::clicked, &sheet,
                         [&sheet, candidate] { start(&sheet, sheet.reviewBooking(candidate)); });
        line->addWidget(booking);
    }
    auto *removal = new OrvoCompactButton(candidate.removed ? QStringLiteral("[ RESTORE ]") : QStringLiteral("[ REMOVE ]"),
                                          OrvoCompactButton::Kind::secondary, rowWidget);
    removal->setObjectName(QStringLiteral("candidateRemoval"));
    removal->setAccessibleName((candidate.removed ? QStringLiteral("Restore ") : QStringLiteral("Remove ")) + name);
    // Two cases shut this button: a booked candidate has to be released before removal, and a
    // removed one who is no longer available cannot be restored. Someone unavailable but not yet
    // removed can still be removed: !booked is true and (removed && !available) is false, so open
    // is true.
    followWrites(*removal, sheet, [&sheet, open = !booked && !(candidate.removed && !available)] {
        return sheet.canEdit() && open;
    });
    QObject::connect(removal, &QAbstractButton::clicked, &sheet,
                     [&sheet, candidate] { start(&sheet, sheet.toggleCandidateRemoval(candidate)); });
    line->addWidget(removal);
    column->addLayout(line);
    if (candidate.booking && candidate.booking->routeWarning) {
        QLabel *warning = themedLabel(*candidate.booking->routeWarning, interFont(11), mutedInk(), rowWidget);
        // The 34 given to the portrait plus the spacing of 8 beside it make 42, which starts the
        // warning under the name. Change the three together.
        warning->setIndent(42);
        column->addWidget(warning);
    }
    column->addWidget(themedDivider(rowWidget));
    return rowWidget;
}

// Builds one output's row for outputsList(). The handlers keep a copy of the output as it was when
// the row was built, while those that also need the Story fetch it from the sheet when they run.
QWidget *storyPagesOutputRow(EditorialStorySheet &sheet, const EditorialOutput &output, QWidget *parent)
{
    auto *rowWidget = new QWidget(parent);
    rowWidget->setObjectName(QStringLiteral("outputRow"));
    auto *column = storyPagesColumn(rowWidget, 6);
    column->setContentsMargins(0, 4, 0, 4);
    column->addWidget(themedLabel(output.title + (output.archived ? QStringLiteral(" \u00b7 Archived") : QString()),
                                  interFont(13, FontWeight::Bold), textInk(), rowWidget, QStringLiteral("outputTitle")));
    column->addWidget(themedLabel(sheet.outputDetail(output), interFont(12), mutedInk(), rowWidget,
                                  QStringLiteral("outputDetail")));
    auto *controls = new QHBoxLayout;
    EditorialDeskState *desk = &sheet.desk();
    // This menu does not act on the output: it shows and sets the desk's stage filter, and so
    // reads the same in each output's row. Its handler hangs on the desk instead of the sheet,
    // because the desk is the object it changes.
    OrvoFilterMenu *stage = filterMenu(desk->filters().storyStage, QStringLiteral("Editorial stage filter"), rowWidget);
    for (const char *choice : {"All stages", "In development", "Commissioned", "Commission reversed", "Paused"})
        stage->addChoice(QString::fromLatin1(choice), QString::fromLatin1(choice));
    QObject::connect(stage, &OrvoFilterMenu::choiceTriggered, desk, [desk](const QVariant &data) {
        // setFilters() takes the whole set, so the present filters are copied and one field
        // replaced. Starting from a default Filters would clear the others.
        EditorialDeskState::Filters filters = desk->filters();
        filters.storyStage = data.toString();
        desk->setFilters(filters);
    });
    controls->addWidget(stage);
    // An archived output is locked for appearance and editing until it is restored. The archive
    // button further down uses canEdit() alone, as it is the way back.
    const auto open = [&sheet, archived = output.archived] { return sheet.canEdit() && !archived; };
    OrvoFilterMenu *appearance =
        filterMenu(EditorialStorySheet::outputRoleLabel(output.appearanceRole), QStringLiteral("Output appearance"), rowWidget);
    appearance->setObjectName(QStringLiteral("outputAppearance"));
    appearance->addChoice(QStringLiteral("Use as primary magazine appearance\u2026"), QStringLiteral("primary"));
    appearance->addChoice(QStringLiteral("Keep as an additional output\u2026"), QStringLiteral("additional"));
    // The Story as read at the press: a save of its title since the row was
    // built moved its revision without building the row again.
    QObject::connect(appearance, &OrvoFilterMenu::choiceTriggered, &sheet, [&sheet, output](const QVariant &data) {
        // With no current Story the press does nothing. The output, unlike the Story, is the copy
        // taken when the row was built.
        if (const std::optional<EditorialStory> story = sheet.currentStory())
            start(&sheet, sheet.chooseOutputRole(*story, output, data.toString()));
    });
    followWrites(*appearance, sheet, open);
    controls->addWidget(appearance);
    controls->addStretch(1);
    QToolButton *edit = plainButton(QStringLiteral("Edit"), interFont(11), textInk(), rowWidget);
    edit->setObjectName(QStringLiteral("outputEdit"));
    followWrites(*edit, sheet, open);
    QObject::connect(edit, &QToolButton::clicked, &sheet, [&sheet, output] { sheet.editOutput(output); });
    controls->addWidget(edit);
    QToolButton *archive = plainButton(output.archived ? QStringLiteral("Restore") : QStringLiteral("Archive"),
                                           interFont(11), textInk(), rowWidget);
    archive->setObjectName(QStringLiteral("outputArchive"));
    // Must not use `open`: that would lock an archived output's Restore button along with the
    // rest.
    followWrites(*archive, sheet, [&sheet] { return sheet.canEdit(); });
    QObject::connect(archive, &QToolButton::clicked, &sheet,
                     [&sheet, output] {
                         // Reads the Story at the press for the same reason as the appearance
                         // menu: a Story captured with the row could carry an outdated revision.
                         if (const std::optional<EditorialStory> story = sheet.currentStory())
                             start(&sheet, sheet.archiveOrRestoreOutput(*story, output));
                     });
    controls->addWidget(archive);
    column->addLayout(controls);
    return rowWidget;
}

// A disclosure header: its caption after an arrow that says whether it is open.
QToolButton *storyPagesDisclosure(const QString &caption, bool expanded, const QFont &font, DynamicColor color,
                                  QWidget *parent)
{
    // The caption is fixed at creation, so a change of state needs a new header. The "expanded"
    // property carries the same state as the arrow, readable without parsing the caption.
    QToolButton *header = plainButton((expanded ? QStringLiteral("\u25be ") : QStringLiteral("\u25b8 ")) + caption, font,
                                          color, parent);
    header->setProperty("expanded", expanded);
    return header;
}

} // namespace

// Stands in wherever a section's maker is unset or makes nothing, and where the documents section
// lacks its data. The result is an ordinary widget, so callers can lay it out exactly like the
// real section.
QWidget *notHereYet(const QString &title, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("storySectionPlaceholder"));
    auto *column = storyPagesColumn(section, 6);
    column->addWidget(themedLabel(title, interFont(17, FontWeight::Bold), textInk(), section));
    column->addWidget(themedLabel(QStringLiteral("Not available in this version."), interFont(12), mutedInk(), section));
    return section;
}

// Builds the Team page from the sheet's state at this moment: the candidate rows, the removed
// filter and the offer to resume a booking review are decided here and do not update by
// themselves. Enabled states follow the sheet through followWrites and followFlags.
QWidget *teamPage(EditorialStorySheet &sheet, QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("storyTeamPage"));
    auto *column = storyPagesColumn(page, 12);
    column->setContentsMargins(0, 10, 0, 10);
    auto *header = new QHBoxLayout;
    header->addWidget(themedLabel(QStringLiteral("Team & Alternatives"), interFont(17, FontWeight::Bold), textInk(), page));
    header->addStretch(1);
    auto *removed = new QCheckBox(QStringLiteral("Removed"), page);
    removed->setObjectName(QStringLiteral("showRemoved"));
    removed->setFont(interFont(11));
    removed->setChecked(sheet.showRemoved());
    // Connected after setChecked(), so restoring the stored state does not fire toggled() and call
    // back into the sheet in the middle of the build.
    QObject::connect(removed, &QCheckBox::toggled, &sheet, [&sheet](bool on) { sheet.setShowRemoved(on); });
    header->addWidget(removed);
    auto *add = new OrvoCompactButton(QStringLiteral("[ + PERSON ]"), OrvoCompactButton::Kind::secondary, page);
    add->setObjectName(QStringLiteral("addPerson"));
    // Adding a person also waits until the sheet is not being edited, a condition the controls in
    // the rows do not add themselves.
    followWrites(*add, sheet, [&sheet] { return sheet.canEdit() && !sheet.editing(); });
    QObject::connect(add, &QAbstractButton::clicked, &sheet, [&sheet] { sheet.addCandidate(); });
    header->addWidget(add);
    column->addLayout(header);
    // The button exists only if a review was held when the page was built. Its handler keeps that
    // candidate's id, so it goes on with the same review even if the sheet's held candidate has
    // changed by the time of the press.
    if (const std::optional<QUuid> held = sheet.heldReviewCandidate()) {
        auto *resume = new OrvoSecondaryButton(QStringLiteral("[ CONTINUE BOOKING REVIEW ]"), page);
        resume->setObjectName(QStringLiteral("continueBookingReview"));
        // Follows the desk's pending and writing flags directly and does not ask canEdit(), unlike
        // the page's write controls.
        followFlags(*resume, [&sheet](QWidget &shown) {
            shown.setEnabled(!sheet.desk().pending() && !sheet.desk().writing());
        });
        QObject::connect(resume, &QAbstractButton::clicked, &sheet, [&sheet, id = *held] { sheet.continueBookingReview(id); });
        column->addWidget(resume, 0, Qt::AlignLeft);
    }
    // Held in a local so that the rows and the empty check below work from one answer. What is
    // visible is the sheet's decision; the page filters nothing out itself, so removed candidates
    // in the answer get rows too.
    const QList<EditorialCandidate> candidates = sheet.visibleCandidates();
    for (const EditorialCandidate &candidate : candidates)
        column->addWidget(storyPagesCandidateRow(sheet, candidate, page));
    if (candidates.isEmpty())
        column->addWidget(themedLabel(QStringLiteral("Consider people before making a decision."), interFont(13),
                                      mutedInk(), page, QStringLiteral("teamEmpty")));
    return page;
}

// Builds the open part of the Additional outputs disclosure; workingSections() calls it when the
// disclosure is expanded. Archived outputs that storyOutputs() returns are listed as well, marked
// in their title.
QWidget *outputsList(EditorialStorySheet &sheet, QWidget *parent)
{
    auto *list = new QWidget(parent);
    list->setObjectName(QStringLiteral("storyOutputs"));
    auto *column = storyPagesColumn(list, 12);
    column->setContentsMargins(0, 12, 0, 0);
    auto *header = new QHBoxLayout;
    header->addWidget(themedLabel(QStringLiteral("Separate adaptations and releases"), interFont(12), mutedInk(), list));
    header->addStretch(1);
    auto *add = new OrvoCompactButton(QStringLiteral("[ + OUTPUT ]"), OrvoCompactButton::Kind::secondary, list);
    add->setObjectName(QStringLiteral("addOutput"));
    followWrites(*add, sheet, [&sheet] { return sheet.canEdit(); });
    QObject::connect(add, &QAbstractButton::clicked, &sheet, [&sheet] { sheet.addOutput(); });
    header->addWidget(add);
    column->addLayout(header);
    const QList<EditorialOutput> outputs = sheet.storyOutputs();
    if (outputs.isEmpty())
        column->addWidget(themedLabel(QStringLiteral("No additional outputs."), interFont(12), mutedInk(), list,
                                      QStringLiteral("outputsEmpty")));
    for (const EditorialOutput &output : outputs)
        column->addWidget(storyPagesOutputRow(sheet, output, list));
    return list;
}

// Lays out the Overview's lower half: creative, documents and outputs on the left, the team column
// on the right. Either maker may be unset or return null, and a placeholder then takes the
// section's place, so the order and the dividers stay the same.
QWidget *workingSections(EditorialStorySheet &sheet, QWidget *parent, const StorySheetSectionMaker &opportunities,
                         const StorySheetSectionMaker &creative)
{
    auto *sections = new QWidget(parent);
    sections->setObjectName(QStringLiteral("storyWorkingSections"));
    auto *columns = new QHBoxLayout(sections);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(24);
    auto *working = new QWidget(sections);
    auto *left = storyPagesColumn(working, 20);
    // An unset std::function throws when called, so it is tested first. The maker is given
    // `working` as parent, which then owns what it makes.
    if (QWidget *references = creative ? creative(sheet, working) : nullptr)
        left->addWidget(references);
    else
        left->addWidget(notHereYet(QStringLiteral("Creative"), working));
    left->addWidget(themedDivider(working));
    // Both are dereferenced for the section, so one without the other is not enough and leads to
    // the placeholder.
    if (sheet.documents() && sheet.documentShoots()) {
        // The section asks at the moment of each opening whether the sheet is idle.
        left->addWidget(makeStoryDocumentsSection(*sheet.documents(), *sheet.documentShoots(), sheet.id(),
                                                  [&sheet] { return sheet.isIdle(); }, working));
    } else {
        left->addWidget(notHereYet(QStringLiteral("Story documents"), working));
    }
    left->addWidget(themedDivider(working));
    QToolButton *outputs = storyPagesDisclosure(QStringLiteral("Additional outputs"), sheet.showOutputs(),
                                                interFont(17, FontWeight::Bold), textInk(), working);
    outputs->setObjectName(QStringLiteral("additionalOutputs"));
    // Reads the sheet's flag at the click and reverses it, so no state is kept in the button
    // itself.
    QObject::connect(outputs, &QToolButton::clicked, &sheet, [&sheet] { sheet.setShowOutputs(!sheet.showOutputs()); });
    left->addWidget(outputs, 0, Qt::AlignLeft);
    // A closed disclosure has no list at all, not a hidden one. Nothing here shows or hides it
    // later, so opening takes effect when the sections are built again.
    if (sheet.showOutputs())
        left->addWidget(outputsList(sheet, working));
    left->addStretch(1);
    // Stretch 22 against 10 in the other column: with 664 pixels, 24 go to the gap and the
    // remaining 640 split into 440 and 200, as far as the contents' minimum widths allow.
    columns->addWidget(working, 22);
    auto *team = teamColumn(sheet, sections, opportunities);
    columns->addWidget(team, 10);
    return sections;
}

// Builds the Overview's right column: a short read-only list of the selected people, the way to
// the Team page, then the leads and the history. People are changed on the Team page; a click here
// opens contact details.
QWidget *teamColumn(EditorialStorySheet &sheet, QWidget *parent, const StorySheetSectionMaker &opportunities)
{
    auto *team = new QWidget(parent);
    team->setObjectName(QStringLiteral("storyTeamColumn"));
    auto *column = storyPagesColumn(team, 16);
    auto *header = new QHBoxLayout;
    header->addWidget(themedLabel(QStringLiteral("Team"), interFont(17, FontWeight::Bold), textInk(), team));
    header->addStretch(1);
    QToolButton *add = plainButton(QStringLiteral("+"), interFont(17), textInk(), team);
    add->setObjectName(QStringLiteral("addCandidateFromOverview"));
    add->setAccessibleName(QStringLiteral("Add Story candidate"));
    // Sets the tooltip as well as the enabled state, so a button that is off can say why the desk
    // refuses writes. With no refusal the empty string clears an earlier tooltip.
    followFlags(*add, [&sheet](QWidget &shown) {
        shown.setEnabled(sheet.canEdit());
        shown.setToolTip(sheet.desk().writeRefusal().value_or(QString()));
    });
    QObject::connect(add, &QToolButton::clicked, &sheet, [&sheet] { sheet.addCandidateFromOverview(); });
    header->addWidget(add);
    column->addLayout(header);
    int shown = 0;
    for (const EditorialCandidate &candidate : sheet.visibleCandidates()) {
        // Lists at most six people who are selected and not removed, in the sheet's order. With
        // eight selected, the first six get an entry and the other two are passed over; unselected
        // candidates do not use up a place.
        if (!candidate.selected || candidate.removed || shown == 6)
            continue;
        ++shown;
        auto *person = new QToolButton(team);
        person->setObjectName(QStringLiteral("selectedPerson"));
        person->setAutoRaise(true);
        person->setAccessibleName(QStringLiteral("Contact Details: ") + candidate.identity.name);
        auto *row = new QHBoxLayout(person);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new EditorialPortraitView(candidate.identity, candidate.identity.name, 28, nullptr, person));
        auto *lines = new QVBoxLayout;
        lines->setSpacing(3);
        row->addLayout(lines, 1);
        lines->addWidget(themedLabel(candidate.identity.name.toUpper(), interFont(12, FontWeight::Bold), textInk(), person));
        lines->addWidget(themedLabel(editorialRoleLabel(candidate.roleKey), monoFont(9), mutedInk(), person));
        if (storyPagesBooked(candidate))
            lines->addWidget(themedLabel(QStringLiteral("BOOKED"), monoFont(9), storyPagesGreen(), person));
        if (candidate.booking && candidate.booking->routeWarning)
            lines->addWidget(themedLabel(*candidate.booking->routeWarning, interFont(10), mutedInk(), person));
        // As in the candidate rows, the button does not measure its inner layout, and the height
        // must be taken after the optional BOOKED and warning lines are in.
        person->setMinimumHeight(row->sizeHint().height());
        person->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        QObject::connect(person, &QToolButton::clicked, &sheet, [&sheet, id = candidate.id] { sheet.openContactDetails(id); });
        column->addWidget(person);
    }
    // Counts the entries made, not the candidates, so it also appears when people are under
    // consideration but none of them is selected.
    if (shown == 0)
        column->addWidget(themedLabel(QStringLiteral("No selection yet"), interFont(12), mutedInk(), team,
                                      QStringLiteral("noSelection")));
    // The sheet decides both whether there is something to say and the wording; without a text
    // there is no link to the Team page here.
    if (const std::optional<QString> alternatives = sheet.alternativesText()) {
        QToolButton *more = plainButton(*alternatives, interFont(12), mutedInk(), team);
        more->setObjectName(QStringLiteral("alternatives"));
        QObject::connect(more, &QToolButton::clicked, &sheet, [&sheet] { sheet.showTeam(); });
        column->addWidget(more, 0, Qt::AlignLeft);
    }
    column->addWidget(themedDivider(team));
    // Same contract as the creative maker: unset or null gives the placeholder, and a widget it
    // makes belongs to `team`.
    QWidget *leads = opportunities ? opportunities(sheet, team) : nullptr;
    column->addWidget(leads ? leads : notHereYet(QStringLiteral("Opportunities"), team));
    column->addWidget(themedDivider(team));
    column->addWidget(history(sheet, team));
    column->addStretch(1);
    return team;
}

// The history's disclosure and, open, its entries, inside `section`.
static QWidget *storyHistoryEntries(EditorialStorySheet &sheet, QWidget *section)
{
    // Needs a `section` without a layout, which is why history() hands in a new widget each time
    // instead of refilling the old one. The same widget is returned, filled.
    auto *column = storyPagesColumn(section, 12);
    const QList<EditorialStoryHistory> entries = sheet.history();
    // The disclosure's own state: kept while the sheet is shown, never stored.
    const bool expanded = section->parent() && sheet.property("storyHistoryExpanded").toBool();
    // The count in the caption covers all entries even while closed, so the header too goes out of
    // date when one is added.
    QToolButton *header = storyPagesDisclosure(QStringLiteral("Story history (%1)").arg(entries.size()), expanded,
                                               interFont(12), mutedInk(), section);
    header->setObjectName(QStringLiteral("historyDisclosure"));
    // `expanded` is the state this header was built with, so a click asks for its opposite. The
    // flag lives on the sheet because these widgets are replaced; on a sheet where it was never
    // set, the property reads as false and the history starts closed.
    QObject::connect(header, &QToolButton::clicked, &sheet, [&sheet, expanded] {
        // Set before the signal, so whatever builds the history in answer to it reads the new
        // value. The listener in history() passes over an emission that comes without a new desk
        // change.
        sheet.setProperty("storyHistoryExpanded", !expanded);
        emit sheet.changed();
    });
    column->addWidget(header, 0, Qt::AlignLeft);
    if (expanded) {
        column->addSpacing(10);
        for (const EditorialStoryHistory &entry : entries) {
            auto *block = new QWidget(section);
            block->setObjectName(QStringLiteral("historyEntry"));
            auto *lines = storyPagesColumn(block, 4);
            lines->addWidget(themedLabel(storyHistoryLabel(entry), interFont(12), textInk(), block));
            lines->addWidget(themedLabel(entry.actorName + QStringLiteral(" \u00b7 ") + EditorialStorySheet::historyDay(entry.createdAt),
                                         monoFont(9), mutedInk(), block, QStringLiteral("historyLine")));
            column->addWidget(block);
        }
    }
    return section;
}

// Returns a frame that stays put while its content is swapped: `section` holds one inner widget at
// index 0, filled by storyHistoryEntries(). On a desk change the entries are compared with those
// shown, and the inner widget is replaced when they differ, which leaves the rest of the page
// alone.
QWidget *history(EditorialStorySheet &sheet, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("storyHistory"));
    auto *column = storyPagesColumn(section, 0);
    // The sheet builds its pages again only for what else they show: an
    // entry a save adds shows here, the rest of the page as it was.
    const auto entriesKey = [&sheet] {
        // The entries' compact JSON, one after another in order, so an added, altered or moved
        // entry gives a different key. With no entries the key is empty.
        QByteArray key;
        for (const EditorialStoryHistory &entry : sheet.history())
            key += QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact);
        return key;
    };
    auto *shown = new QWidget(section);
    // The key sits on the inner widget it describes, so the two are replaced together and cannot
    // drift apart.
    shown->setProperty("entriesKey", entriesKey());
    column->addWidget(storyHistoryEntries(sheet, shown));
    // Looked at once per desk change, not on every keystroke of an edit.
    section->setProperty("deskChanges", sheet.deskChanges());
    // The section is the connection's context, so the handler ends with it. That keeps the
    // captured `section` and `column` valid whenever this runs, even though the sheet outlives its
    // pages.
    QObject::connect(&sheet, &EditorialStorySheet::changed, section, [&sheet, section, column, entriesKey] {
        if (section->property("deskChanges").toULongLong() == sheet.deskChanges())
            return;
        // Noted before the comparison, so a desk change that left the history alone costs one look
        // and is skipped on later signals.
        section->setProperty("deskChanges", sheet.deskChanges());
        QWidget *now = column->itemAt(0) ? column->itemAt(0)->widget() : nullptr;
        QByteArray key = entriesKey();
        if (!now || now->property("entriesKey").toByteArray() == key)
            return;
        auto *fresh = new QWidget(section);
        fresh->setProperty("entriesKey", key);
        // Goes in at index 0 ahead of the old widget, which moves to 1 and is then taken out.
        // Index 0 must end up holding the new one, because the next run looks there for the
        // content shown.
        column->insertWidget(0, storyHistoryEntries(sheet, fresh));
        column->removeWidget(now);
        // deleteLater() waits for the event loop, so the old entries are hidden at once to avoid
        // both being seen. Deleting directly would be wrong here: the signal can come from a click
        // on the old widget's own header, which is still running its handler.
        now->hide();
        now->deleteLater();
    });
    return section;
}

// The creative section is the whole page: it is returned as it is, without a frame or margins of
// its own, and the placeholder replaces it when there is none.
QWidget *filesPage(EditorialStorySheet &sheet, QWidget *parent, const StorySheetSectionMaker &creative)
{
    if (QWidget *references = creative ? creative(sheet, parent) : nullptr)
        return references;
    return notHereYet(QStringLiteral("Creative references"), parent);
}

// Builds the page of an archived Story: a note and the creative references. No team, outputs or
// history is added here.
QWidget *archivedPage(EditorialStorySheet &sheet, QWidget *parent, const StorySheetSectionMaker &creative)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("storyArchivedPage"));
    auto *column = storyPagesColumn(page, 20);
    column->setContentsMargins(0, 20, 0, 20);
    // The note names the stage the Story keeps while archived: were the label Paused, it would
    // read "Archived · Paused preserved".
    column->addWidget(themedLabel(QStringLiteral("Archived \u00b7 ") + sheet.currentStory()->stageLabel() + QStringLiteral(" preserved"),
                                  interFont(13), textInk(), page, QStringLiteral("archivedNote")));
    // The maker gets `page` as parent here, not the caller's parent as in filesPage(), since the
    // references sit below the note in this page's column.
    if (QWidget *references = creative ? creative(sheet, page) : nullptr)
        column->addWidget(references);
    else
        column->addWidget(notHereYet(QStringLiteral("Creative references"), page));
    return page;
}

} // namespace orvo::story_sheet_parts
