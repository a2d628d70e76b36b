#pragma once

#include "DirectoryViewsTestSupport.h"

#include "directory/DirectoryState.h"
#include "support/ReadOnlyTable.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace orvo {
class DirectoryModule;
}

namespace orvo::test {

// The Directory's screens, each opened on the Directory in the console's
// shell with the demo Directory loaded, its record pages in the inspector.
class DirectoryReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

// The screens the read-only and access tables open (DirectoryReadOnlyTest.cpp).
DirectoryModule *directoryReadOnlyFrame(ReadOnlyShell &console);
QWidget *directoryLinkSheetConfirming(ReadOnlyShell &console);
QWidget *directoryEnrichSheetForm(ReadOnlyShell &console);
QWidget *directoryInviteSheetFilled(ReadOnlyShell &console, bool batch);
QWidget *directoryContactFormTyped(ReadOnlyShell &console);
QWidget *directoryDisconnectConfirmation(ReadOnlyShell &console);
QWidget *directoryLegacyConfirmation(ReadOnlyShell &console, const QString &button);
QWidget *directoryRecordSheet(ReadOnlyShell &console, DirectorySubarea subarea,
                              const std::function<std::optional<DirectorySelection>(DirectoryState &)> &pick,
                              const char *pageName, const char *button);
std::optional<DirectorySelection> directoryFirstGroup(DirectoryState &store);
std::optional<DirectorySelection> directoryFirstInvite(DirectoryState &store);
std::optional<DirectorySelection> directoryFirstLinked(DirectoryState &store);
QWidget *directoryImportReview(ReadOnlyShell &console, const QString &path);

} // namespace orvo::test
