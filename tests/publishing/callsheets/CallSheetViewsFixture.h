/*
 * Shows the call-sheet list and the detail column offscreen at fixed sizes, both over the one
 * store of the base fixture, so that a change in the store can reach both. Neither is built in
 * set-up: a test calls makeList or makeColumn for what it needs, and the helpers that read a
 * widget may be called only after it was made. Tear-down destroys both before the base's own.
 */
#pragma once

// The call-sheet list and detail offscreen over the store and the stand-in:
// the fixture their view tests share.

#include "publishing/callsheets/CallSheetStoreFixture.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "design/controls/AddressAutocompleteField.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/document/KeepInDirectoryToggle.h"
#include "maps/OrvoMapsRecords.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/table/PaintedTable.h"
#include "design/theme/MotionPreference.h"
#include "localbackend/Fault.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetCancelSheet.h"
#include "publishing/callsheets/views/CallSheetCrewSheet.h"
#include "publishing/callsheets/views/CallSheetDeliveryPane.h"
#include "publishing/callsheets/views/CallSheetDetailColumn.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/callsheets/views/CallSheetListView.h"
#include "publishing/callsheets/views/CallSheetReadPane.h"
#include "publishing/callsheets/views/CallSheetSendSheet.h"
#include "publishing/callsheets/views/CallSheetStateBadge.h"
#include "publishing/callsheets/views/CallSheetTexts.h"
#include "support/Await.h"
#include "support/ScreenRefresh.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {

// Named, not in an unnamed namespace: the test files that share it make one
// fixture class, as gtest requires of one suite across files.

// The call-sheet list and detail offscreen over the store and the stand-in.
class CallSheetViewsTest : public CallSheetStoreTest
{
protected:
    void TearDown() override
    {
        // Both widgets refer to the store, so they must be gone before the base tears down.
        column.reset();
        list.reset();
        CallSheetStoreTest::TearDown();
    }

    // The name is optional so that a test can pass nullopt for a tenant without one.
    static TenantContext context(bool readOnly = false, std::optional<QString> name = QStringLiteral("Maison Revue"))
    {
        TenantContext made;
        made.tenantId = tenant();
        made.tenantName = std::move(name);
        made.isReadOnly = readOnly;
        return made;
    }

    // A second call replaces the list, and references to the first are then dangling. The new one
    // is built before the old one is destroyed, so for a moment two share the store.
    CallSheetListView &makeList()
    {
        list = std::make_unique<CallSheetListView>(*store);
        list->resize(380, 600);
        list->show();
        return *list;
    }

    // Read-only reaches the column through the tenant context alone; the store is the same either
    // way.
    CallSheetDetailColumn &makeColumn(bool readOnly = false)
    {
        column = std::make_unique<CallSheetDetailColumn>(*store, context(readOnly), nullptr);
        column->resize(900, 800);
        column->show();
        return *column;
    }

    // Needs makeColumn first: the column is null until then.
    CallSheetDetailView &detail() { return *column->detail(); }

    QList<QString> listedTitles() const
    {
        QList<QString> titles;
        // Read from the list's model, not from painted text. A sheet without a title adds an empty
        // text, so positions still match the rows.
        for (const CallSheetRead &sheet : list->model()->sheets())
            titles.append(sheet.productionTitle.value_or(QString()));
        return titles;
    }

    std::unique_ptr<CallSheetListView> list;
    std::unique_ptr<CallSheetDetailColumn> column;
};

} // namespace orvo::test
