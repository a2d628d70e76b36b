// The screen kit's typing and finding, on a form of its own: what is typed
// arrives whole whatever its characters, fields are reached in Tab order and
// named as the operator names them, the main action is found by role, and
// a press reaches only what the operator could click.
#include "support/SeededWalkScreen.h"

#include "design/controls/DeskButtonChrome.h"

#include <QDialog>
#include <QFormLayout>
#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

TEST(SeededWalkScreenKit, TypesEveryKindOfTextWholeIntoEveryField)
{
    QWidget form;
    auto *layout = new QFormLayout(&form);
    auto *title = new QLineEdit(&form);
    auto *notes = new QPlainTextEdit(&form);
    auto *count = new QSpinBox(&form);
    auto *titleLabel = new QLabel(QStringLiteral("Title"), &form);
    titleLabel->setBuddy(title);
    notes->setPlaceholderText(QStringLiteral("Notes"));
    count->setAccessibleName(QStringLiteral("Copies"));
    layout->addRow(titleLabel, title);
    layout->addRow(QStringLiteral("Notes"), notes);
    layout->addRow(QStringLiteral("Copies"), count);
    auto *secondary = new OrvoSecondaryButton(QStringLiteral("CANCEL"), &form);
    auto *primary = new OrvoPrimaryButton(QStringLiteral("SAVE"), &form);
    layout->addRow(secondary, primary);
    form.show();

    const QList<QWidget *> fields = walkFields(form);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields.at(0), title) << "in Tab order";
    QStringList names;
    for (QWidget *field : fields)
        names.append(walkFieldName(*field));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Title"), QStringLiteral("Notes"), QStringLiteral("Copies")}));
    EXPECT_EQ(walkField(form, QStringLiteral("notes")), notes);
    EXPECT_EQ(walkPrimaryButton(form), primary);
    EXPECT_EQ(walkButton(form, QStringLiteral("[ cancel ]")), secondary);

    for (const QString &text : {QStringLiteral("Rose & Thorn"), QStringLiteral("<b>x</b>"),
                                QStringLiteral("Shoot 📸 day ✨"), QStringLiteral("Café Éloïse — naïve")}) {
        SCOPED_TRACE(text.toStdString());
        walkTypeIntoField(title, text);
        EXPECT_EQ(title->text(), text);
        walkTypeIntoField(notes, text + QStringLiteral("\nline two"));
        EXPECT_EQ(notes->toPlainText(), text + QStringLiteral("\nline two"));
    }
    walkTypeIntoField(count, QStringLiteral("42"));
    EXPECT_EQ(count->value(), 42);

    WalkRandom random(7, 1);
    const WalkTyped typed = walkTypeIntoEveryField(form, random);
    ASSERT_EQ(typed.size(), 3);
    EXPECT_EQ(typed.at(0).first, QStringLiteral("Title"));
    EXPECT_EQ(title->text(), QString(typed.at(0).second).replace(u'\n', u' '));
}

// A field whose edit takes the later ones away (a form that closes or is
// built again as it is typed into): the rest are skipped, not typed into
// after they went.
TEST(SeededWalkScreenKit, TypesOnlyIntoFieldsStillThere)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(&form);
    layout->addWidget(first);
    QList<QPointer<QLineEdit>> later;
    for (int i = 0; i < 3; ++i) {
        later.append(new QLineEdit(&form));
        layout->addWidget(later.last());
    }
    QObject::connect(first, &QLineEdit::textEdited, &form, [&later] {
        for (const QPointer<QLineEdit> &field : later)
            delete field.data();
    });
    form.show();
    ASSERT_EQ(walkFields(form).size(), 4);

    WalkRandom random(7, 1);
    const WalkTyped typed = walkTypeIntoEveryField(form, random);
    EXPECT_EQ(typed.size(), 1) << "only the field still there is typed into";
}

// Two sheets up over one window, side by side (both opened from the window's
// views) or one opened from the other's content: the lookup answers the one
// on top, and a press on what lies behind it (a row, a button of the window
// or of the sheet under it) is refused, as the operator's click is.
TEST(SeededWalkScreenKit, SeesTheTopOfTwoSheetsAndRefusesPressesBehindIt)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *list = new QListWidget(&window);
    list->addItems({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
    list->setCurrentRow(0);
    column->addWidget(list);
    auto *behind = new QPushButton(QStringLiteral("SAVE"), &window);
    int behindPressed = 0;
    QObject::connect(behind, &QPushButton::clicked, [&behindPressed] { ++behindPressed; });
    column->addWidget(behind);
    auto *picker = new QComboBox(&window);
    picker->addItems({QStringLiteral("Draft"), QStringLiteral("Sent")});
    column->addWidget(picker);
    QAction item(QStringLiteral("Delete"));
    int picked = 0;
    QObject::connect(&item, &QAction::triggered, [&picked] { ++picked; });
    auto *hostA = new QWidget(&window);
    auto *hostB = new QWidget(&window);
    column->addWidget(hostA);
    column->addWidget(hostB);
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPointer<QPushButton> inA;
    int pressedInA = 0;
    auto *sheetA = new SheetHost(hostA, nullptr, [&](QDialog &dialog) -> QWidget * {
        auto *content = new QWidget(&dialog);
        auto *layout = new QVBoxLayout(content);
        inA = new QPushButton(QStringLiteral("ADD"), content);
        QObject::connect(inA.data(), &QPushButton::clicked, [&pressedInA] { ++pressedInA; });
        layout->addWidget(inA);
        return content;
    }, {});
    const auto plainSheet = [](QWidget *host) {
        return new SheetHost(host, nullptr, [](QDialog &dialog) -> QWidget * {
            auto *content = new QWidget(&dialog);
            (new QVBoxLayout(content))->addWidget(new QPushButton(QStringLiteral("CANCEL"), content));
            return content;
        }, {});
    };

    EXPECT_EQ(shownSheetUnder(window), nullptr);
    EXPECT_TRUE(walkPress(behind)) << "nothing is up: the window takes the press";
    EXPECT_EQ(behindPressed, 1);
    EXPECT_TRUE(walkPick(&item, *behind)) << "a menu's item, its menu opened from the window";
    EXPECT_EQ(picked, 1);
    EXPECT_TRUE(walkChoose(picker, 1));
    EXPECT_EQ(picker->currentIndex(), 1);

    sheetA->setRequested(true);
    ASSERT_TRUE(waitUntil([&] { return sheetA->isShown() && inA; }));
    EXPECT_EQ(shownSheetUnder(window), sheetA);
    EXPECT_FALSE(walkPress(behind)) << "a button behind the sheet";
    WalkRandom random(3, 1);
    EXPECT_FALSE(walkSwitchRow(*list, random)) << "a row behind the sheet";
    EXPECT_FALSE(walkClickRow(*list, 2)) << "a row behind the sheet, clicked";
    EXPECT_EQ(list->currentRow(), 0);
    // The other forms of a press meet the sheet as well.
    EXPECT_FALSE(walkClick(list->viewport())) << "a click on a row behind the sheet";
    EXPECT_FALSE(walkKey(list, Qt::Key_Space)) << "a key in a list behind the sheet";
    EXPECT_FALSE(walkPick(&item, *behind)) << "a menu opened from behind the sheet";
    EXPECT_FALSE(walkChoose(picker, 0)) << "a picker behind the sheet";
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(picker->currentIndex(), 1);
    EXPECT_TRUE(walkPress(inA)) << "the sheet's own button";
    EXPECT_EQ(pressedInA, 1);

    struct Second
    {
        const char *how;
        std::function<QWidget *()> host;
    };
    for (const Second &second : {Second{"beside it", [&] { return hostB; }},
                                 Second{"from its content", [&] { return sheetA->content(); }}}) {
        SCOPED_TRACE(second.how);
        QPointer<SheetHost> sheetB = plainSheet(second.host());
        sheetB->setRequested(true);
        ASSERT_TRUE(waitUntil([&] { return sheetB && sheetB->isShown(); }));
        ASSERT_TRUE(sheetA->isShown());
        EXPECT_EQ(shownSheetUnder(window), sheetB) << "the one opened over the other is the one shown";
        EXPECT_FALSE(walkPress(inA)) << "the sheet under the top one";
        EXPECT_FALSE(walkPress(behind));
        EXPECT_FALSE(walkSwitchRow(*list, random));
        EXPECT_TRUE(walkPress(walkButton(*sheetB->content(), QStringLiteral("cancel"))));
        sheetB->setRequested(false);
        ASSERT_TRUE(waitUntil([&] { return !sheetB || !sheetB->isShown(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete sheetB.data();
        EXPECT_EQ(shownSheetUnder(window), sheetA);
    }
    EXPECT_EQ(pressedInA, 1);
    EXPECT_EQ(behindPressed, 1);
    EXPECT_EQ(list->currentRow(), 0);
    sheetA->setRequested(false);
    ASSERT_TRUE(waitUntil([&] { return !sheetA->isShown(); }));
    EXPECT_TRUE(walkSwitchRow(*list, random)) << "the sheet gone, the rows take the click again";
}

// A row clicked as the operator clicks it: the list scrolls it into sight
// and takes the click, unless the list cannot be reached there (hidden, off,
// a widget laid over its rows, a parent cutting off the row's place) or the
// row is none of the model's.
TEST(SeededWalkScreenKit, ClicksARowOnlyWhereTheOperatorCanReachIt)
{
    struct Case
    {
        const char *what;
        std::function<void(QWidget &window, QListWidget &list)> arrange;
        int row;
        bool clicked;
    };
    const Case cases[] = {
        {"a row below the fold, scrolled to", [](QWidget &, QListWidget &) {}, 40, true},
        {"a row the model does not hold", [](QWidget &, QListWidget &) {}, 60, false},
        {"a hidden list", [](QWidget &, QListWidget &list) { list.hide(); }, 3, false},
        {"a list turned off", [](QWidget &, QListWidget &list) { list.setEnabled(false); }, 3, false},
        {"a panel laid over the rows",
         [](QWidget &window, QListWidget &list) {
             auto *cover = new QWidget(&window);
             cover->setAutoFillBackground(true);
             cover->setGeometry(list.geometry());
             cover->show();
             cover->raise();
         },
         3, false},
        {"a row wider than what shows of it, clicked where it shows",
         [](QWidget &window, QListWidget &list) {
             list.setGeometry(0, 0, 900, 240);
             window.resize(200, 240);
         },
         4, true},
        {"a row whose place the window cuts off",
         [](QWidget &window, QListWidget &list) {
             list.setGeometry(0, 0, 200, 900);
             window.resize(200, 120);
         },
         20, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(300, 240);
        auto *list = new QListWidget(&window);
        list->setGeometry(0, 0, 300, 240);
        for (int i = 0; i < 50; ++i)
            list->addItem(QStringLiteral("Row %1").arg(i));
        list->setCurrentRow(0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        c.arrange(window, *list);
        QCoreApplication::processEvents();
        EXPECT_EQ(walkClickRow(*list, c.row), c.clicked);
        EXPECT_EQ(list->currentRow(), c.clicked ? c.row : 0);
    }
}

} // namespace
} // namespace orvo::test
