#pragma once

#include <QCoro/QCoroTask>

#include <QString>

class QObject;
class QWidget;

namespace orvo {

class EditorialStorySheet;

// The parts of the Story sheet's page column, each built afresh from the
// sheet's state.
namespace story_sheet_parts {

// Starts one of the sheet's actions; nobody waits for it.
void start(QObject *context, QCoro::Task<void> task);

QWidget *head(EditorialStorySheet &sheet, QWidget *parent);        // Issue line, title, concept, draft bar, facts
QWidget *commissionBlock(EditorialStorySheet &sheet, QWidget *parent);
QWidget *panelDisclosure(EditorialStorySheet &sheet, QWidget *parent); // null when no panel shows
QWidget *teamPage(EditorialStorySheet &sheet, QWidget *parent);
QWidget *workingSections(EditorialStorySheet &sheet, QWidget *parent);
QWidget *outputsList(EditorialStorySheet &sheet, QWidget *parent);
QWidget *teamColumn(EditorialStorySheet &sheet, QWidget *parent);
QWidget *history(EditorialStorySheet &sheet, QWidget *parent);
QWidget *filesPage(EditorialStorySheet &sheet, QWidget *parent);
QWidget *archivedPage(EditorialStorySheet &sheet, QWidget *parent);
// A section that is not part of the console yet: its title and a word.
QWidget *notHereYet(const QString &title, QWidget *parent);

} // namespace story_sheet_parts

} // namespace orvo
