// The suggestion list, its keys, the floating search field and the creation
// frame as the operator meets them: real key presses and clicks on widgets
// rendered offscreen, and screenshots in both themes.

#include "design/controls/EditorialCreationSheet.h"
#include "design/controls/EditorialFieldBox.h"
#include "design/controls/EditorialFormHeader.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/suggestions/TovelFloatingSearchField.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "design/theme/DesignTestSupport.h"
#include "design/theme/OrvoProxyStyle.h"
#include "support/ScreenshotGuard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvo {
namespace {

QList<TovelSearchSuggestion> sampleSuggestions(int count)
{
    static const char *names[] = {"Ada Okafor", "Bruno Lind", "Carla Voss", "Dmitri Hale", "Elin Marsh",
                                  "Farah Quade", "Gil Santos"};
    QList<TovelSearchSuggestion> list;
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("id-%1").arg(i), QString::fromLatin1(names[i % 7]),
                     i % 2 ? QStringLiteral("Photographer · Lisbon") : QString(),
                     i % 3 ? QStringLiteral("DIRECTORY") : QStringLiteral("NETWORK")});
    return list;
}

// A window with a field that has an in-window list, and a second field.
struct ListWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit *field = nullptr;
    QLineEdit *other = nullptr;
    TovelSearchSuggestions *suggestions = nullptr;
    QStringList taken;
    QList<bool> presentedWhenTaken;

    explicit ListWindow(bool floating = false, bool atBottom = false)
    {
        window->resize(480, 420);
        auto *layout = new QVBoxLayout(window.get());
        field = new QLineEdit(window.get());
        other = new QLineEdit(window.get());
        if (atBottom)
            layout->addStretch(1);
        layout->addWidget(field);
        layout->addWidget(other);
        if (!atBottom)
            layout->addStretch(1);
        suggestions = new TovelSearchSuggestions(field, floating, [this] { field->setFocus(); });
        QObject::connect(suggestions, &TovelSearchSuggestions::selected, window.get(), [this](const QString &id) {
            taken.append(id);
            presentedWhenTaken.append(suggestions->presented());
        });
        test::activate(window.get());
        field->setFocus();
        QApplication::processEvents();
    }
};

TEST(SearchSuggestions, KeysStepTakeAndCloseWithoutLeavingTheField)
{
    ListWindow w;
    w.suggestions->setChoices(sampleSuggestions(7));
    w.suggestions->setPresented(true);
    QApplication::processEvents();
    ASSERT_TRUE(w.suggestions->listVisible());
    EXPECT_EQ(w.suggestions->surface()->height(), 132);

    QSignalSpy returns(w.field, &QLineEdit::returnPressed);
    // Nothing highlighted: Return takes nothing and reaches the field.
    QTest::keyClick(w.field, Qt::Key_Return);
    EXPECT_TRUE(w.taken.isEmpty());
    EXPECT_EQ(returns.count(), 1);
    EXPECT_TRUE(w.suggestions->presented());

    QTest::keyClick(w.field, Qt::Key_Up);
    EXPECT_EQ(w.suggestions->highlighted(), QStringLiteral("id-6"));
    QTest::keyClick(w.field, Qt::Key_Down);
    EXPECT_EQ(w.suggestions->highlighted(), QStringLiteral("id-6"));
    EXPECT_TRUE(w.field->hasFocus());

    // A new list drops the highlight; Down then starts at the first.
    w.suggestions->setChoices(sampleSuggestions(5));
    EXPECT_EQ(w.suggestions->highlighted(), std::nullopt);
    QTest::keyClick(w.field, Qt::Key_Down);
    QTest::keyClick(w.field, Qt::Key_Down);
    QTest::keyClick(w.field, Qt::Key_Return);
    EXPECT_EQ(w.taken, QStringList{QStringLiteral("id-1")});
    EXPECT_EQ(w.presentedWhenTaken, QList<bool>{false}); // closed before the owner hears
    EXPECT_EQ(returns.count(), 1);                      // the field did not see that Return
    EXPECT_FALSE(w.suggestions->listVisible());

    // Hidden: Down opens, Up passes.
    QTest::keyClick(w.field, Qt::Key_Up);
    EXPECT_FALSE(w.suggestions->presented());
    QTest::keyClick(w.field, Qt::Key_Down);
    EXPECT_TRUE(w.suggestions->presented());

    // Escape closes even with the focus on another field of the window.
    w.other->setFocus();
    QTest::keyClick(w.other, Qt::Key_Escape);
    EXPECT_FALSE(w.suggestions->presented());
    // Arrows only act for the focused field.
    w.suggestions->setPresented(true);
    QTest::keyClick(w.other, Qt::Key_Down);
    EXPECT_EQ(w.suggestions->highlighted(), std::nullopt);

    // Tab closes and the focus still moves on.
    w.field->setFocus();
    QTest::keyClick(w.field, Qt::Key_Tab);
    EXPECT_FALSE(w.suggestions->presented());
    EXPECT_TRUE(w.other->hasFocus());
}

TEST(SearchSuggestions, TheListTakesAShortcutsKeyOnlyWhenItActsOnIt)
{
    ListWindow w;
    int fired = 0;
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Return), w.window.get());
    QObject::connect(shortcut, &QShortcut::activated, [&fired] { ++fired; });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), w.window.get());
    QObject::connect(escape, &QShortcut::activated, [&fired] { fired += 10; });
    w.suggestions->setChoices(sampleSuggestions(3));
    w.suggestions->setPresented(true);

    QTest::keyClick(w.field, Qt::Key_Return); // nothing highlighted: the window's Return acts
    EXPECT_EQ(fired, 1);
    QTest::keyClick(w.field, Qt::Key_Down);
    QTest::keyClick(w.field, Qt::Key_Return); // the list takes it
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(w.taken, QStringList{QStringLiteral("id-0")});
    w.suggestions->setPresented(true);
    QTest::keyClick(w.field, Qt::Key_Escape); // closes the list, not the window's Escape
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(w.suggestions->presented());
    QTest::keyClick(w.field, Qt::Key_Escape);
    EXPECT_EQ(fired, 11);
}

TEST(SearchSuggestions, ClicksOpenTakeAndClose)
{
    ListWindow w;
    w.suggestions->setChoices(sampleSuggestions(4));
    // A click on the field opens the list and the field still gets it.
    QTest::mouseClick(w.field, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(w.suggestions->presented());
    ASSERT_TRUE(w.suggestions->listVisible());
    // A click on a row takes it (the band under the field does not close it first).
    auto *surface = w.suggestions->surface();
    const QRect row = surface->rowRect(2);
    QWidget *rows = surface->childAt(row.center());
    ASSERT_NE(rows, nullptr);
    QTest::mouseClick(rows, Qt::LeftButton, {}, rows->mapFrom(surface, row.center()));
    EXPECT_EQ(w.taken, QStringList{QStringLiteral("id-2")});
    EXPECT_FALSE(w.suggestions->presented());
    // A click elsewhere in the window closes it; the band under the field
    // belongs to the list.
    w.suggestions->setPresented(true);
    const QPoint inBand = w.field->mapTo(w.window.get(), QPoint(w.field->width() - 2, w.field->height() + 100));
    QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, inBand);
    EXPECT_TRUE(w.suggestions->presented());
    QTest::mouseClick(w.window.get(), Qt::LeftButton, {}, QPoint(5, 400));
    EXPECT_FALSE(w.suggestions->presented());
}

TEST(SearchSuggestions, TheFloatingListGoesAboveWhenTheRoomIsThere)
{
    ListWindow w(true, true);
    w.suggestions->setChoices(sampleSuggestions(7));
    w.suggestions->setPresented(true);
    QApplication::processEvents();
    ASSERT_TRUE(w.suggestions->listVisible());
    const QRect field(w.field->mapTo(w.window.get(), QPoint(0, 0)), w.field->size());
    EXPECT_LT(w.suggestions->surface()->geometry().bottom(), field.top());
    EXPECT_LE(w.suggestions->surface()->height(), 220);
}

TEST(FloatingSearchField, ClearOpenAndFocusRules)
{
    test::ScopedReduceMotion still(true);
    QWidget window;
    window.resize(420, 360);
    auto *layout = new QVBoxLayout(&window);
    auto *search = new TovelFloatingSearchField(QStringLiteral("Search brands"), QStringLiteral("brands"), true, false,
                                                &window);
    auto *next = new QLineEdit(&window);
    layout->addWidget(search);
    layout->addWidget(next);
    layout->addStretch(1);
    QStringList taken;
    QObject::connect(search, &TovelFloatingSearchField::selected, [&taken](const QString &id) { taken.append(id); });
    test::activate(&window);
    QApplication::processEvents();
    search->setChoices(sampleSuggestions(3));

    EXPECT_FALSE(search->clearButton()->isVisible());
    EXPECT_EQ(search->openButton()->accessibleName(), QStringLiteral("Show brands"));
    // The chevron focuses the field and opens the list.
    QTest::mouseClick(search->openButton(), Qt::LeftButton);
    EXPECT_TRUE(search->lineEdit()->hasFocus());
    EXPECT_TRUE(search->presented());
    QTest::keyClick(search->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(search->presented());
    QTest::keyClicks(search->lineEdit(), QStringLiteral("a"));
    EXPECT_TRUE(search->presented());
    EXPECT_TRUE(search->clearButton()->isVisible());
    // The clear button empties the query and the list stays asked for.
    QTest::mouseClick(search->clearButton(), Qt::LeftButton);
    EXPECT_EQ(search->query(), QString());
    EXPECT_TRUE(search->presented());
    EXPECT_FALSE(search->clearButton()->isVisible());
    // Taking a suggestion leaves the query alone.
    search->setQuery(QStringLiteral("ca"));
    QTest::keyClick(search->lineEdit(), Qt::Key_Down);
    QTest::keyClick(search->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(taken, QStringList{QStringLiteral("id-0")});
    EXPECT_EQ(search->query(), QStringLiteral("ca"));
    // Leaving the field closes the list.
    search->setPresented(true);
    next->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(search->presented());

    TovelFloatingSearchField noClear(QStringLiteral("Search"), QStringLiteral("stories"), false, false);
    noClear.setQuery(QStringLiteral("abc"));
    noClear.show();
    EXPECT_FALSE(noClear.clearButton()->isVisible());
}

TEST(FloatingSearchField, OpensOnAppearWhenAsked)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *search = new TovelFloatingSearchField(QStringLiteral("Search"), QStringLiteral("stories"), false, true,
                                                &window);
    search->setChoices(sampleSuggestions(2));
    layout->addWidget(search);
    test::activate(&window);
    QApplication::processEvents();
    EXPECT_TRUE(search->lineEdit()->hasFocus());
    EXPECT_TRUE(search->presented());
    EXPECT_TRUE(search->suggestions()->listVisible());
}

TEST(CreationSheet, HeaderFieldsAndSelectionAsGiven)
{
    int closes = 0;
    auto *body = new QWidget;
    auto *menu = new QMenu(body);
    menu->addAction(QStringLiteral("Portrait"));
    auto *selection = new EditorialSelectionField(
        QStringLiteral("A very long selection value that cannot fit the field at all, not even nearly"),
        QStringLiteral("Kind"), menu);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->addWidget(new EditorialCreationField(QStringLiteral("Kind"), selection));
    EditorialCreationSheet sheet(QStringLiteral("Editorial Plan"), QStringLiteral("New Story"), 420,
                                 [&closes] { ++closes; }, body, new QLabel(QStringLiteral("footer")));
    sheet.show();
    QApplication::processEvents();
    EXPECT_EQ(sheet.width(), 420);
    EXPECT_EQ(sheet.header()->titleLabel()->text(), QStringLiteral("NEW STORY"));
    EXPECT_EQ(sheet.header()->contextLabel()->text(), QStringLiteral("EDITORIAL PLAN"));
    EXPECT_EQ(sheet.header()->closeButton()->accessibleName(), QStringLiteral("Close New Story"));
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("caption"))->text(), QStringLiteral("KIND"));
    // The value is cut at its end to one line; the field keeps its height.
    const int height = selection->height();
    EXPECT_TRUE(selection->valueLabel()->text().endsWith(QChar(0x2026)));
    selection->setValue(QStringLiteral("Short"));
    EXPECT_EQ(selection->valueLabel()->text(), QStringLiteral("Short"));
    EXPECT_EQ(selection->height(), height);
    QTest::mouseClick(sheet.header()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(sheet.isVisible());
}

TEST(SuggestionScreens, RenderInBothThemes)
{
    registerBundledFonts();
    test::ScopedReduceMotion still(true);
    for (Appearance a : {Appearance::Dark, Appearance::Light}) {
        test::ScopedAppearance theme(a);
        test::Backdrop window(palette::canvas(a));
        window.resize(560, 460);
        auto *layout = new QVBoxLayout(&window);
        auto *search = new TovelFloatingSearchField(QStringLiteral("Search brands"), QStringLiteral("brands"), true,
                                                    false, &window);
        layout->addWidget(search);
        auto *box = new EditorialFieldBox(&window);
        box->addWidget(new QLineEdit(QStringLiteral("A plain field"), box), 1);
        layout->addWidget(box);

        auto *body = new QWidget;
        auto *bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(24, 16, 24, 16);
        auto *nameBox = new EditorialFieldBox;
        nameBox->addWidget(new QLineEdit(QStringLiteral("Lagos night markets")), 1);
        bodyLayout->addWidget(new EditorialCreationField(QStringLiteral("Title"), nameBox));
        bodyLayout->addWidget(new EditorialCreationField(
            QStringLiteral("Kind"), new EditorialSelectionField(QStringLiteral("Portrait series"),
                                                                QStringLiteral("Kind"), new QMenu(body))));
        auto *footer = new QWidget;
        auto *footerRow = new QHBoxLayout(footer);
        footerRow->setContentsMargins(0, 0, 0, 0);
        footerRow->addWidget(new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]")));
        footerRow->addStretch(1);
        footerRow->addWidget(new OrvoPrimaryButton(QStringLiteral("[ CREATE ]")));
        layout->addWidget(new EditorialCreationSheet(QStringLiteral("Editorial Plan"), QStringLiteral("New Story"),
                                                     500, [] {}, body, footer, &window));
        layout->addStretch(1);
        ASSERT_TRUE(test::activate(&window));
        search->setQuery(QStringLiteral("Ca"));
        search->setChoices(sampleSuggestions(7));
        search->lineEdit()->setFocus();
        search->setPresented(true);
        QTest::keyClick(search->lineEdit(), Qt::Key_Down);
        QTest::keyClick(search->lineEdit(), Qt::Key_Down);
        QApplication::processEvents();
        ASSERT_TRUE(search->suggestions()->listVisible());
        // The console's style and palette on every widget, the list included.
        OrvoProxyStyle style;
        window.setPalette(orvoQPalette(a));
        for (QWidget *w : window.findChildren<QWidget *>())
            w->setStyle(&style);
        QApplication::processEvents();
        const QString name = a == Appearance::Dark ? QStringLiteral("suggestions-dark.png")
                                                   : QStringLiteral("suggestions-light.png");
        EXPECT_TRUE(orvo::test::saveScreenshot(window.grab(), QDir(test::screenshotDir()).filePath(name)));
        // The box's fill is the field surface, whatever the focus.
        const QImage shot = test::grabImage(box);
        EXPECT_TRUE(test::colorNear(test::pixel(shot, 4, box->height() / 2), palette::surfaceInset(a), 2));
        search->setPresented(false);
        QApplication::processEvents();
        const QString sheetName = a == Appearance::Dark ? QStringLiteral("creation-sheet-dark.png")
                                                        : QStringLiteral("creation-sheet-light.png");
        EXPECT_TRUE(orvo::test::saveScreenshot(window.grab(), QDir(test::screenshotDir()).filePath(sheetName)));
    }
}

} // namespace
} // namespace orvo
