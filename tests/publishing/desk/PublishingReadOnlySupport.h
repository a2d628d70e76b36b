#pragma once

// What the Publishing read-only table opens in the console's shell (the desk,
// its pages, a Story's references, shoots and discussion) and the checks that
// write controls say why themselves.
#include "support/ReadOnlyTable.h"

#include <QStringList>
#include <QWidget>

#include <functional>

namespace orvo {
class ContextDiscussionView;
class EditorialDeskState;
class EditorialDeskView;
struct EditorialStory;
} // namespace orvo

namespace orvo::test {

std::function<void(QWidget &)> threadReadsAndSendsNothing(WriteBlock block);
std::function<void(QWidget &)> sayWhyThemselves(WriteBlock block, QStringList controls);
EditorialDeskView *publishingReadOnlyDesk(ReadOnlyShell &console);
EditorialDeskState *publishingReadOnlyStories(ReadOnlyShell &console);
ContextDiscussionView *openStoryDiscussion(ReadOnlyShell &console, const char *story);
ReadOnlyRowEntry publishingReadOnlyPage(const char *name, const char *page, QStringList saysWhy = {});
QWidget *publishingReadOnlyReferences(ReadOnlyShell &console, bool kept);
QWidget *publishingReadOnlyShoots(ReadOnlyShell &console, const std::function<bool(QWidget &)> &ready,
                                  const std::function<void(EditorialDeskState &, const EditorialStory &)> &before = {});

} // namespace orvo::test
