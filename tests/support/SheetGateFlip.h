#pragma once

#include "appstate/AppState.h"
#include "backend/TovelSessionGate.h"
#include "design/sheet/SheetHost.h"

#include <QLineEdit>
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {

// One sheet that holds typed input, as the gate-flip table runs it: how the
// operator opens it (answering its host once it shows), how they type into it
// and how what they typed reads back from the sheet shown now. A sheet that
// asks "Discard this input?" says so: closing the window must then leave the
// window, the sheet and the text where they are until it is answered.
struct SheetGateFlipRow
{
    const char *name;
    std::function<SheetHost *()> open;
    std::function<void(SheetHost &sheet, const QString &text)> type;
    std::function<QString(SheetHost &sheet)> read;
    bool asksBeforeDiscarding = false;
    QString text = QStringLiteral("Typed before the gate flipped");
};

// The one sheet under `owner` that is on screen now (an area's view keeps its
// sheets as children); null unless exactly one is.
inline SheetHost *shownSheetUnder(const QObject &owner)
{
    SheetHost *shown = nullptr;
    for (SheetHost *sheet : owner.findChildren<SheetHost *>()) {
        if (!sheet->isShown())
            continue;
        if (shown)
            return nullptr;
        shown = sheet;
    }
    return shown;
}

// Typing into the line edit of that name in the sheet's content, as the
// operator does (the edit's textEdited is what forms listen to).
inline QLineEdit *sheetLineEdit(SheetHost &sheet, const QString &name)
{
    return sheet.content() ? sheet.content()->findChild<QLineEdit *>(name) : nullptr;
}

inline std::function<void(SheetHost &, const QString &)> typeIntoSheetLineEdit(const QString &name)
{
    return [name](SheetHost &sheet, const QString &text) {
        QLineEdit *edit = sheetLineEdit(sheet, name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setText(text);
        emit edit->textEdited(text);
    };
}

inline std::function<QString(SheetHost &)> readSheetLineEdit(const QString &name)
{
    return [name](SheetHost &sheet) {
        QLineEdit *edit = sheetLineEdit(sheet, name);
        return edit ? edit->text() : QString();
    };
}

// Opens the row's sheet, types, flips the session gate to recovering and back,
// and expects the same sheet back with the text in it and its request standing;
// then, for a sheet that asks, closes the window under it.
inline void runSheetGateFlipRow(AppState &app, const SheetGateFlipRow &row)
{
    SCOPED_TRACE(row.name);
    SheetHost *sheet = row.open();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isShown());
    row.type(*sheet, row.text);
    ASSERT_EQ(row.read(*sheet), row.text) << "the row reads back what it typed";

    app.setSessionGate(TovelSessionGate::recovering);
    EXPECT_FALSE(sheet->isShown()) << "nothing is shown over a recovering session";
    EXPECT_TRUE(sheet->isRequested());
    app.setSessionGate(TovelSessionGate::open);
    ASSERT_TRUE(sheet->isShown());
    EXPECT_EQ(row.read(*sheet), row.text) << "what was typed survives the gate";

    if (!row.asksBeforeDiscarding)
        return;
    QWidget *window = sheet->dialog()->parentWidget();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->close()) << "the sheet's question holds the window";
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(sheet->isShown());
    EXPECT_EQ(row.read(*sheet), row.text);
}

} // namespace orvo::test
