// The Samples inventory's sheets that send, opened over the frame in the
// console's shell as the operator opens them, each held at the stand-in while
// every way out is tried: a collection's new name and a new item. Each stays
// saying why, and the answer ends it: saved, the sheet closes; refused, the
// sheet says so.
#include "support/SheetHeldWhileSending.h"
#include "support/ShellSheetStage.h"
#include "support/ShellWorkspaceTest.h"

#include "samples/SamplesLiveSettled.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/inventory/SamplesInventoryView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {
namespace {

class SamplesSheetsHeldWhileSendingShellTest : public ShellWorkspaceTest
{
protected:
    void SetUp() override
    {
        ShellWorkspaceTest::SetUp();
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::samples);
        ASSERT_TRUE(waitUntil([&] { return samplesLiveSettled(desk()) && desk().stock().value(); }, kStandInFinishes));
        ASSERT_NE(frame(), nullptr);
    }
    SamplesState &desk() { return session->samplesState(); }
    SamplesFrame *frame() { return stage->moduleView<SamplesFrame>(); }
    // Types into a line of the sheet on screen, as the operator does.
    static bool typeIn(SheetHost &sheet, const char *field, const QString &text)
    {
        auto *edit = sheet.content() ? sheet.content()->findChild<QLineEdit *>(QLatin1String(field)) : nullptr;
        if (!edit)
            return false;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        return true;
    }
    // Presses the sheet's `name` once it may be pressed.
    static std::function<void(SheetHost &)> press(const char *name)
    {
        return [name](SheetHost &sheet) {
            auto *button = sheet.content()->findChild<QAbstractButton *>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }, kStandInFinishes)) << name;
            button->click();
        };
    }
    // Saved, the sheet closes; refused, it stays saying the service's refusal.
    static std::function<bool(SheetHost &)> ends(bool refused)
    {
        return [refused](SheetHost &sheet) {
            if (!refused)
                return !sheet.isShown();
            auto *title = sheet.content() ? sheet.content()->findChild<QLabel *>(QStringLiteral("samplesNoticeTitle"))
                                          : nullptr;
            return sheet.isShown() && title && title->isVisible()
                   && title->text() == QLatin1String("The server refused this action");
        };
    }
    // The Samples service words a refusal by its own code, in the message.
    void refuse(SheetHeldWhileSendingRow &row)
    {
        const QString procedure = row.procedure;
        const std::function<SheetHost *()> open = row.open;
        row.open = [this, procedure, open] {
            standIn.fail(procedure, QStringLiteral("42501"), QStringLiteral("not_authorized"));
            return open();
        };
    }
    SheetHeldWhileSendingRow collectionRow(const char *name, bool refused)
    {
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QStringLiteral("orvo_sample_upsert_collection");
        row.open = [this]() -> SheetHost * {
            const std::unique_ptr<QMenu> menu = frame()->inventory()->collectionMenu(1);
            for (QAction *action : menu->actions())
                if (action->text() == QStringLiteral("Collection settings…")) {
                    // Triggering may rebuild the menu: its other actions are gone.
                    action->trigger();
                    break;
                }
            SheetHost *sheet = frame()->sheet();
            if (!waitUntil([&] { return sheet->isShown() && desk().detail().value() && !desk().busy(); },
                           kStandInFinishes))
                return nullptr;
            return typeIn(*sheet, "samplesCollectionName", QStringLiteral("Held & renamed")) ? sheet : nullptr;
        };
        row.send = press("samplesCollectionSave");
        row.ended = ends(refused);
        if (refused)
            refuse(row);
        return row;
    }
    SheetHeldWhileSendingRow createRow(const char *name, bool refused)
    {
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QStringLiteral("orvo_sample_upsert_brand");
        row.open = [this]() -> SheetHost * {
            auto *add = frame()->inventory()->findChild<QAbstractButton *>(QStringLiteral("addItem"));
            if (!add || !waitUntil([&] { return add->isEnabled(); }, kStandInFinishes))
                return nullptr;
            add->click();
            SheetHost *sheet = frame()->sheet();
            if (!waitUntil([&] { return sheet->isShown(); }, kStandInFinishes))
                return nullptr;
            const bool typed = typeIn(*sheet, "samplesCreate_Newbrandname", QStringLiteral("Held Brand"))
                               && typeIn(*sheet, "samplesCreate_Newcollection", QStringLiteral("Held Collection"))
                               && typeIn(*sheet, "samplesCreate_Piecename", QStringLiteral("Held Piece"));
            return typed ? sheet : nullptr;
        };
        row.send = press("samplesCreateMain");
        row.ended = ends(refused);
        if (refused)
            refuse(row);
        return row;
    }
};

TEST_F(SamplesSheetsHeldWhileSendingShellTest, EverySheetThatSendsStaysUntilItsAnswerComes)
{
    const SheetHeldWhileSendingRow rows[] = {
        createRow("new item", false),
        createRow("new item, refused", true),
        collectionRow("collection's name", false),
        collectionRow("collection's name, refused", true),
    };
    for (const SheetHeldWhileSendingRow &row : rows) {
        runSheetHeldWhileSendingRow(standIn, *stage->shell().window(), row);
        // The operator lets a refused sheet go; the next row opens its own.
        if (SheetHost *sheet = frame()->sheet(); sheet && sheet->isShown()) {
            desk().discardCatalogueEdits();
            sheet->setRequested(false);
        }
        ASSERT_TRUE(waitUntil([&] { return !desk().busy(); }, kStandInFinishes));
    }
}

} // namespace
} // namespace orvo::test
