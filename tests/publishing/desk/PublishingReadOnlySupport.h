#pragma once

// What the Publishing read-only table opens in the console's shell (the desk,
// its pages, a Story's references, shoots and discussion) and the checks that
// write controls say why themselves.
#include "support/ReadOnlyTable.h"

#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>

namespace orvo {
class ContextDiscussionView;
class EditorialContributorInspector;
class EditorialDeskState;
class EditorialDeskView;
struct EditorialStory;
} // namespace orvo

namespace orvo::test {

std::function<void(QWidget &)> threadReadsAndSendsNothing(WriteBlock block);
std::function<void(QWidget &)> sayWhyThemselves(WriteBlock block, QStringList controls);
std::function<void(QWidget &)> threadWithoutPosting();
EditorialDeskView *publishingReadOnlyDesk(ReadOnlyShell &console);
// The desk's inspector on screen with `entry`'s record built; null when it
// did not come.
EditorialContributorInspector *shownDeskInspector(EditorialDeskView &view, const QUuid &entry);
EditorialDeskState *publishingReadOnlyStories(ReadOnlyShell &console);
ContextDiscussionView *openStoryDiscussion(ReadOnlyShell &console, const char *story);
ReadOnlyRowEntry publishingReadOnlyPage(const char *name, const char *page, QStringList saysWhy = {});
QWidget *publishingReadOnlyReferences(ReadOnlyShell &console, bool kept);
QWidget *publishingReadOnlyShoots(ReadOnlyShell &console, const std::function<bool(QWidget &)> &ready,
                                  const std::function<void(EditorialDeskState &, const EditorialStory &)> &before = {});
// Rows both the read-only and the module-right tables run: a Story's sheet,
// its Shoot panel and its creative references.
ReadOnlyRow publishingStorySheetRow(ReadOnlyShell &console);
ReadOnlyRow publishingShootPanelRow(ReadOnlyShell &console);
ReadOnlyRow publishingCreativeReferencesRow(ReadOnlyShell &console);
// The page of the relationships' first opportunity, over the desk.
ReadOnlyRow publishingRelationshipPageRow(ReadOnlyShell &console);
// The Documents page with a live letter open; the call sheets with the live
// sheet on its delivery pane (rows of the read-only and module-right tables).
ReadOnlyRow publishingDocumentsRow(ReadOnlyShell &console);
ReadOnlyRow publishingCallSheetsRow(ReadOnlyShell &console);
// The shortlist's add form over the desk, a name typed.
ReadOnlyRow publishingAddToShortlistRow(ReadOnlyShell &console);

} // namespace orvo::test
