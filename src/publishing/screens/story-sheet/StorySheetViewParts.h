#pragma once

#include "design/theme/Palette.h"
#include "publishing/screens/story-sheet/StorySheetView.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <functional>

class QFont;
class QObject;
class QToolButton;
class QWidget;

namespace orvo {

class EditorialStorySheet;
class OrvoFilterMenu;
class OrvoTransition;

// The parts of the Story sheet's page column, each built afresh from the
// sheet's state.
namespace story_sheet_parts {

// Starts one of the sheet's actions; nobody waits for it.
void start(QObject *context, QCoro::Task<void> task);

// What a control shows of the write flags (the desk writing or holding a
// change, the sheet able to edit or idle): `apply` runs now and again on
// every change of those flags alone, so a save starting and ending updates
// the body in place (an open menu, the caret and the scroll stay).
void followFlags(QWidget &control, std::function<void(QWidget &)> apply);
// Runs every follower under `root`.
void applyFlags(QWidget &root);
// A control that changes the Story: on as `enabled` says; off while the
// console refuses writes, saying why on itself.
void followWrites(QWidget &control, const EditorialStorySheet &sheet, std::function<bool()> enabled);

DynamicColor mutedInk();
DynamicColor textInk();
// A borderless button whose label is text (a title, a page name, "Edit").
QToolButton *plainButton(const QString &text, const QFont &font, DynamicColor color, QWidget *parent);
// A filter menu chip as the sheet uses it: no symbol, always active.
OrvoFilterMenu *filterMenu(const QString &value, const QString &title, QWidget *parent);

// Issue line, title, concept, draft bar, facts. `carried`: the inline edit of
// the body being replaced, taken over as it is (caret, selection, undo) when
// it still edits the same field with the same text.
QWidget *head(EditorialStorySheet &sheet, QWidget *parent, QWidget *carried = nullptr);
// `stripPadding`: the progress strip's vertical padding, kept by the view
// across builds so that a change of commission moves it.
QWidget *commissionBlock(EditorialStorySheet &sheet, OrvoTransition &stripPadding, QWidget *parent);
QWidget *panelDisclosure(EditorialStorySheet &sheet, QWidget *parent); // null when no panel shows
QWidget *teamPage(EditorialStorySheet &sheet, QWidget *parent);
QWidget *workingSections(EditorialStorySheet &sheet, QWidget *parent, const StorySheetSectionMaker &opportunities,
                         const StorySheetSectionMaker &creative);
QWidget *outputsList(EditorialStorySheet &sheet, QWidget *parent);
QWidget *teamColumn(EditorialStorySheet &sheet, QWidget *parent, const StorySheetSectionMaker &opportunities);
QWidget *history(EditorialStorySheet &sheet, QWidget *parent);
QWidget *filesPage(EditorialStorySheet &sheet, QWidget *parent, const StorySheetSectionMaker &creative);
QWidget *archivedPage(EditorialStorySheet &sheet, QWidget *parent, const StorySheetSectionMaker &creative);
// A section that is not part of the console yet: its title and a word.
QWidget *notHereYet(const QString &title, QWidget *parent);

} // namespace story_sheet_parts

} // namespace orvo
