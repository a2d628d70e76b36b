/*
 * Checks the document widgets, date texts and file helpers from outside: each test builds what it
 * needs, drives it with calls or synthetic events, then reads back text, colours, geometry, focus
 * or pixels. The cases mostly sit in tables where an empty optional stands for no input or no
 * result. Several tests change state shared by the whole process, such as the default locale, the
 * theme mode and the reduced-motion override, and set it again before they end. Visibility and
 * focus are read only after a widget is shown, because Qt reports neither for a widget that is not
 * on screen.
 */
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentFiles.h"
#include "design/document/DocumentKit.h"
#include "design/document/LORFactList.h"
#include "design/time/DocumentDates.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/ThemeManager.h"

#include "support/Await.h"
#include "support/CaptionRing.h"
#include "support/ThemeScreenshots.h"
#include "design/time/MachineZone.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <unistd.h>

namespace orvo {
namespace {

// Wraps a literal so that a table row can hold either a text or std::nullopt. text("") is a
// present but empty value, which is a different input from no value at all.
std::optional<QString> text(const char *value) { return QString::fromUtf8(value); }

TEST(DocumentDatesTest, DayAndTimestampTexts)
{
    // The expected times are in UTC. In a zone one hour ahead, 23:10Z would fall on 6 March.
    const test::MachineZone zone("UTC");
    // A default-constructed QLocale copies the current default, which is put back at the end. The
    // expected texts are British English, day before month.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    struct Case
    {
        std::optional<QString> input;
        std::optional<QString> shortDate;
        // Input that has no time to show comes back unchanged: "2026-03-05" stays as it is here,
        // though it has a short date.
        std::optional<QString> longTimestamp;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {text(""), std::nullopt, std::nullopt},
        // Only the first ten characters make the day.
        {text("2026-03-05"), text("5 Mar 2026"), text("2026-03-05")},
        {text("2026-03-05T23:10:00Z"), text("5 Mar 2026"), text("5 March 2026 at 23:10")},
        {text("2026-03-05T23:10:00.123456Z"), text("5 Mar 2026"), text("5 March 2026 at 23:10")},
        // Day first with slashes is no day; a word is shown as it came.
        {text("05/03/2026"), std::nullopt, text("05/03/2026")},
        {text("tomorrow"), std::nullopt, text("tomorrow")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(shortDateFormatter(c.input), c.shortDate);
        EXPECT_EQ(longTimestampText(c.input), c.longTimestamp);
    }
    // EXPECT macros carry on after a failure, so this line is reached even when a row is wrong. An
    // ASSERT in the loop would leave the British locale to later tests.
    QLocale::setDefault(previous);
}

TEST(DocumentKitTest, FactRowsShowTheTrimmedValueElseTheFallbackElseNothing)
{
    struct Case
    {
        std::optional<QString> value;
        std::optional<QString> fallback;
        std::optional<QString> shown;
        // False for an empty row too: it means that the fallback was chosen, not that the value
        // was missing.
        bool fallbackShown;
    };
    // Blank counts as missing: "   " trims to nothing and gives way to "None on file", while " \n
    // " without a fallback leaves nothing to show. An ampersand comes back as one plain character.
    const Case cases[] = {
        {text("  Paris  "), text("None"), text("Paris"), false},
        {text("   "), text("None on file"), text("None on file"), true},
        {text(" \n "), std::nullopt, std::nullopt, false},
        {std::nullopt, std::nullopt, std::nullopt, false},
        {std::nullopt, text("Not sent"), text("Not sent"), true},
        {text("Salt & Cedar"), std::nullopt, text("Salt & Cedar"), false},
    };
    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    for (const Case &c : cases) {
        auto *row = new LORFactRow(QStringLiteral("Email"), c.value, c.fallback, &column);
        layout->addWidget(row);
        EXPECT_EQ(row->shownText(), c.shown);
        EXPECT_EQ(row->showsFallback(), c.fallbackShown);
        // The column is never shown, so isVisible would be false for every row. isHidden reads the
        // row's own state instead.
        EXPECT_EQ(row->isHidden(), !c.shown.has_value()) << "an empty row takes no space";
        // Only a fallback takes the secondary ink. A row with nothing to show keeps the primary
        // one, as the third case has fallbackShown false.
        EXPECT_EQ(row->valueLabel()->palette().color(QPalette::WindowText),
                  (c.fallbackShown ? palette::textSecondary() : palette::textPrimary()));
    }
}

// The painted list stands in for a column of rows: the same height at every
// width and the same pixels, wrapped values, fallbacks and empty facts included.
TEST(DocumentKitTest, AFactListDrawsAsAColumnOfRows)
{
    // Seven facts make five drawn rows: "Weather note" is blank without a fallback and "Phone" has
    // no value, so both drop out. "Location" is long enough to wrap and "Address" carries its own
    // line break.
    const QList<LORFact> facts{
        {QStringLiteral("Date"), text("12 Mar 2026"), std::nullopt},
        {QStringLiteral("Weather note"), text("  "), std::nullopt},
        {QStringLiteral("Email"), text(" "), text("None on file")},
        {QStringLiteral("Photo assistant 12 \u00b7 Not on set"), text("Person 11  (You) \u00b7 person11@example.test"),
         std::nullopt},
        {QStringLiteral("Location"), text("Cliffs & Caves, a long place name that wraps onto a second line and "
                                          "then onto a third when the plate is narrow"),
         std::nullopt},
        {QStringLiteral("Address"), text("12 Rue Lune\nParis"), std::nullopt},
        {QStringLiteral("Phone"), std::nullopt, std::nullopt},
    };
    // The comparison is by colour as well as shape, so it runs in both appearances. The mode is
    // set before the widgets are built.
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(appearance == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        for (const int width : {300, 560, 900}) {
            SCOPED_TRACE(width);
            QWidget column;
            auto *layout = new QVBoxLayout(&column);
            // The layout's default margins and spacing would add height and offsets that the
            // painted list does not have.
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            for (const LORFact &fact : facts)
                layout->addWidget(new LORFactRow(fact.label, fact.value, fact.fallback, &column));
            LORFactList list;
            list.setFacts(facts);
            // Too narrow for a row, both keep the width the row needs.
            EXPECT_EQ(list.minimumSizeHint().width(), column.minimumSizeHint().width());
            // A requested 300 may be less than a row can shrink to. With a minimum of 320, say,
            // both widgets would be compared at 320.
            const int shownWidth = std::max(width, column.minimumSizeHint().width());
            const int height = column.heightForWidth(shownWidth);
            // Stops the test on a mismatch, as two images of different heights could never be
            // equal.
            ASSERT_EQ(list.heightForWidth(shownWidth), height);
            // Both get the same palette and size, so that any differing pixel comes from the
            // drawing itself.
            for (QWidget *shown : {&column, static_cast<QWidget *>(&list)}) {
                shown->setPalette(orvoQPalette(appearance));
                shown->resize(shownWidth, height);
                shown->show();
            }
            // Lets the pending show and layout events run before the pixels are taken.
            QApplication::processEvents();
            // QImage equality covers size and every pixel, with no tolerance for a shifted or
            // differently smoothed glyph.
            EXPECT_EQ(list.grab().toImage(), column.grab().toImage()) << "drawn as the rows are";
        }
    }
    // The loop ends on light, and the mode belongs to the shared manager, so it is set again for
    // what follows.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    LORFactList list;
    list.setFacts(facts);
    // Each entry reads "label: shown text", with empty facts left out. Only the ends of a value
    // are trimmed: the double space in "Person 11  (You)" and the line break in the address
    // remain.
    EXPECT_EQ(list.shownRows(),
              (QStringList{"Date: 12 Mar 2026", "Email: None on file",
                           QStringLiteral("Photo assistant 12 \u00b7 Not on set: Person 11  (You) \u00b7 person11@example.test"),
                           "Location: Cliffs & Caves, a long place name that wraps onto a second line and then onto a "
                           "third when the plate is narrow",
                           "Address: 12 Rue Lune\nParis"}));
}

// A value's text is selected with the pointer, by word or by dragging across
// it, and copied; a drag stays in the value it began in.
TEST(DocumentKitTest, AFactListValueIsSelectedAndCopied)
{
    LORFactList list;
    list.setFacts({{QStringLiteral("Date"), text("12 Mar 2026"), std::nullopt},
                   {QStringLiteral("Phone"), text("+33 1 40 00"), std::nullopt}});
    list.resize(420, list.heightForWidth(420));
    list.show();
    QApplication::processEvents();
    // The values end 20 points from the right; each row is 40 points high.
    const QPoint dateEnd(list.width() - 21, 20);
    // Must be the font the values are drawn in, since the start of the date is worked out from its
    // text width.
    const QFontMetrics metrics(interFont(13));
    // Values are aligned to the right, so the start is the right edge less the text's width. The
    // extra 1 puts the point just inside the first character, and y 20 is the middle of the first
    // row.
    const QPoint dateStart(list.width() - 20 - metrics.horizontalAdvance(QStringLiteral("12 Mar 2026")) + 1, 20);

    // With the list 420 wide, dateEnd is x 399. Two points to its left is still inside "2026", the
    // word that gets selected.
    QTest::mouseDClick(&list, Qt::LeftButton, {}, dateEnd - QPoint(2, 0));
    EXPECT_EQ(list.selectedText(), QStringLiteral("2026"));

    QTest::mousePress(&list, Qt::LeftButton, {}, dateStart);
    // Built by hand to state both button values: none changed by the move, the left one held
    // throughout. This is how Qt describes a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(dateEnd) + QPointF(1, 0), list.mapToGlobal(QPointF(dateEnd)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&list, &move);
    QTest::mouseRelease(&list, Qt::LeftButton, {}, dateEnd);
    EXPECT_EQ(list.selectedText(), QStringLiteral("12 Mar 2026"));
    // Adding 40 to y lands at 60, the middle of the "Phone" row, with x still at the start of the
    // date. Going by x alone, the selection would be empty.
    QMouseEvent below(QEvent::MouseMove, QPointF(dateStart) + QPointF(0, 40), list.mapToGlobal(QPointF(dateStart)),
                      Qt::NoButton, Qt::LeftButton, {});
    QTest::mousePress(&list, Qt::LeftButton, {}, dateStart);
    QApplication::sendEvent(&list, &below);
    EXPECT_EQ(list.selectedText(), QStringLiteral("12 Mar 2026")) << "a drag past the value takes it to its end";

    // Emptied first, so that the text found afterwards can only come from the copy below.
    QApplication::clipboard()->clear();
    list.setFocus();
    // Uses the platform's own key binding for copying instead of a fixed Ctrl+C.
    QTest::keySequence(&list, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12 Mar 2026"));

    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(25, 20));
    EXPECT_TRUE(list.selectedText().isEmpty()) << "a press on a caption selects nothing";
    list.setFacts({{QStringLiteral("Date"), text("13 Mar 2026"), std::nullopt}});
    // The arguments are row, start and length: in "13 Mar 2026" position 3 is the "M", and three
    // characters make "Mar".
    list.selectInRow(0, 3, 3);
    EXPECT_EQ(list.selectedText(), QStringLiteral("Mar"));
}

TEST(DocumentKitTest, BadgesNoticesAndQuietActions)
{
    // A tone settles both colours of a badge: red takes the danger ink, and the fill is that same
    // ink at 12 % opacity.
    const LORStateBadge withdrawn(QStringLiteral("WITHDRAWN"), DocumentTone::red);
    EXPECT_EQ(withdrawn.ink(), palette::entry(palette::Name::danger));
    EXPECT_EQ(withdrawn.fill(), palette::entry(palette::Name::danger).atOpacity(0.12));

    LORNotice notice(DocumentTone::amber, QStringLiteral("Built with earlier letterhead."));
    // One call replaces tone and text together on a notice already built, so neither is left over
    // from the amber one.
    notice.setNotice(DocumentTone::green, QStringLiteral("Sent."));
    EXPECT_EQ(notice.tone(), DocumentTone::green);
    EXPECT_EQ(notice.text(), QStringLiteral("Sent."));

    // The ink is read straight after each event. With reduced motion there is no transition to
    // catch halfway.
    MotionPreference::shared().setReduceMotionOverride(true);
    // Both kinds look alike at rest. Only under the pointer does the destructive one turn to the
    // danger ink.
    for (const bool destructive : {false, true}) {
        LORQuietAction action(QStringLiteral("DELETE LETTER"), destructive);
        EXPECT_EQ(action.currentInk(), palette::entry(palette::Name::textSecondary)) << "muted at rest";
        // Sent directly, so the test does not depend on where the real pointer is. The three
        // points are the local, window and global positions.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&action, &enter);
        EXPECT_EQ(action.currentInk(), destructive ? palette::entry(palette::Name::danger)
                                                   : palette::entry(palette::Name::textPrimary));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&action, &leave);
        EXPECT_EQ(action.currentInk(), palette::entry(palette::Name::textSecondary));
    }
    // An empty optional lifts the override on the shared object, so that later tests do not
    // inherit it.
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);
}

// A quiet action's caption fills it edge to edge: reached by the keyboard,
// its ring shows round the caption and leaves every letter as it was.
TEST(DocumentKitTest, AQuietActionsFocusRingLeavesItsCaptionClear)
{
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        SCOPED_TRACE(appearance == Appearance::Dark ? "dark" : "light");
        // Kept for each pass and put back at its end, since the theme manager is shared by all
        // tests.
        const QString previous = ThemeManager::shared().mode();
        ThemeManager::shared().setMode(appearance == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        const test::CaptionRing ring = test::captionRingInRow(orvoQPalette(appearance), [](QWidget &window) {
            return new LORQuietAction(QStringLiteral("WITHDRAW LETTER"), true, &window);
        });
        EXPECT_EQ(ring.captionPixelsChanged, 0) << "pixels of the caption the focus changed";
        // Needed beside the check above: an action that drew no ring at all would also leave its
        // caption unchanged.
        EXPECT_GT(ring.ringAbove, 0) << "the ring runs above the caption";
        ThemeManager::shared().setMode(previous);
    }
}

TEST(DocumentKitTest, PlatesFieldsAndSections)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    // The second argument makes a plate flexible. Both plates get the same stretch in a host 800
    // high, so the difference in height comes from the plates and not from the layout.
    auto *flexible = new LORFactPlate(QStringLiteral("Bearer"), true, new QLabel(QStringLiteral("Ada")), &host);
    auto *fixed = new LORFactPlate(QStringLiteral("Project"), false, new QLabel(QStringLiteral("Spring")), &host);
    layout->addWidget(flexible, 1);
    layout->addWidget(fixed, 1);
    host.resize(400, 800);
    host.show();
    QApplication::processEvents();
    EXPECT_GT(flexible->height(), 300) << "a flexible plate takes the height offered";
    EXPECT_LT(fixed->height(), 150) << "a fixed plate is as tall as its content";
    // The position is relative to the plate: spare height goes below the content and does not
    // centre it.
    EXPECT_LT(flexible->content()->y(), 60) << "its content stays at the top";

    // The last argument starts the field disabled, so the dimming is there without a call to
    // setFieldDisabled.
    LORLabeledField field(QStringLiteral("TITLE"), QStringLiteral("e.g. Paris"), true);
    EXPECT_FALSE(field.field()->isEnabled());
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(field.field()->graphicsEffect());
    // Stops here if there is no opacity effect, as the next line reads through the pointer.
    ASSERT_NE(dim, nullptr);
    EXPECT_DOUBLE_EQ(dim->opacity(), 0.7);
    // Enabling removes the effect instead of raising it to full opacity. Qt deletes an effect when
    // it is taken off its widget, so dim must not be used after this line.
    field.setFieldDisabled(false);
    EXPECT_EQ(field.field()->graphicsEffect(), nullptr);
    QStringList edits;
    QObject::connect(&field, &LORLabeledField::textEdited, [&](const QString &t) { edits.append(t); });
    // Neither this nor the clear below counts as an edit, since both come from code. Each typed
    // key then announces the whole text so far: "a", then "ab".
    field.setText(QStringLiteral("set by the owner"));
    field.field()->clear();
    QTest::keyClicks(field.field(), QStringLiteral("ab"));
    EXPECT_EQ(edits, (QStringList{QStringLiteral("a"), QStringLiteral("ab")})) << "only edits are announced";
}

TEST(DocumentKitTest, AFieldGivenALongTextShowsItsStart)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *field = new LORLabeledField(QStringLiteral("TITLE"), {}, false, &host);
    layout->addWidget(field);
    host.resize(240, 120);
    host.show();
    // Thirty characters repeated eight times make 240, far more than a field in a host 240 wide
    // can show.
    const QString text = QStringLiteral("Maison Verrier communications ").repeated(8);
    field->setText(text);
    // QLineEdit leaves the cursor at the end after setText and scrolls to it, so a long text would
    // show only its tail unless the field moved it back.
    EXPECT_EQ(field->field()->cursorPosition(), 0) << "the field reads from the text's start";
    // Typing at the end, the cursor stays there when the owner sets the
    // text again.
    QApplication::setActiveWindow(&host);
    field->field()->setFocus();
    QApplication::processEvents();
    // The field treats a text set during typing differently from one set at rest, so without focus
    // the rest would test the wrong case.
    ASSERT_TRUE(field->field()->hasFocus());
    field->field()->end(false);
    QTest::keyClicks(field->field(), QStringLiteral("x"));
    field->setText(text + QStringLiteral("xy"));
    // After the typed "x" the cursor is at 241, the end of the text. Setting a text one character
    // longer takes it to the new end at 242 and not back to 0.
    EXPECT_EQ(field->field()->cursorPosition(), text.size() + 2);
}

// Asks the accessibility layer, which is where a screen reader gets the name, instead of reading
// the widget's property. Without an interface the result is empty, so a comparison fails instead
// of crashing. Qt owns the interface, so it is not deleted here.
QString accessibleNameOf(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

TEST(DocumentKitTest, DateFieldsSetAndClear)
{
    // Holds optionals because the signal can also report that there is no date.
    QList<std::optional<QDateTime>> announced;
    LORDateField required(QStringLiteral("VALID UNTIL"), true, QStringLiteral("How long."));
    QObject::connect(&required, &LORDateField::dateChanged, [&](const auto &d) { announced.append(d); });
    // isVisible is true only once the parents are shown too, so each field is shown before its
    // buttons are checked.
    required.show();
    EXPECT_EQ(required.marker()->text(), QStringLiteral("REQUIRED"));
    // The marker warns while a required date is missing and fades to a quiet grey once one is set,
    // as checked after the click.
    EXPECT_EQ(required.markerColor(), palette::entry(palette::Name::warning));
    EXPECT_TRUE(required.setButton()->isVisible());
    EXPECT_FALSE(required.picker()->isVisible());
    required.setButton()->click();
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first(), QDate::currentDate().startOfDay(Qt::LocalTime)) << "today at local midnight";
    EXPECT_EQ(required.markerColor(), palette::entry(palette::Name::textSecondary).atOpacity(0.6));
    EXPECT_TRUE(required.picker()->isVisible());
    EXPECT_FALSE(required.clearButton()->isVisible()) << "a required date is never cleared";
    // Being required outranks this setting: the clear button stays away even though a date is now
    // held.
    required.setClearable(true);
    EXPECT_FALSE(required.clearButton()->isVisible());

    LORDateField optional(QStringLiteral("SHOOT DATE"), false, QStringLiteral("Leave unset."));
    optional.show();
    EXPECT_EQ(optional.marker()->text(), QStringLiteral("OPTIONAL"));
    // Two date fields of one form read apart: each button says whose date it sets.
    EXPECT_EQ(accessibleNameOf(optional.setButton()), QStringLiteral("Set shoot date"));
    EXPECT_EQ(accessibleNameOf(optional.clearButton()), QStringLiteral("Clear shoot date"));
    EXPECT_EQ(accessibleNameOf(required.setButton()), QStringLiteral("Set valid until"));
    optional.setDate(QDateTime(QDate(2026, 10, 27), QTime(0, 0)));
    // An optional field offers clearing as soon as it holds a date, unlike the required one above.
    EXPECT_TRUE(optional.clearButton()->isVisible());
    optional.clearButton()->click();
    EXPECT_EQ(optional.date(), std::nullopt);
    EXPECT_TRUE(optional.setButton()->isVisible());
    // A hosted field that must offer no clearing.
    optional.setClearable(false);
    optional.setDate(QDateTime(QDate(2026, 10, 27), QTime(0, 0)));
    // The date is set just as before, so the missing button comes from setClearable(false) and not
    // from an empty field.
    EXPECT_FALSE(optional.clearButton()->isVisible());
}

// [ SET DATE ] and [ CLEAR ] hide themselves when pressed: the keys go on
// into the picker that replaces the one and back to [ SET DATE ] after the
// other, not to the window.
TEST(DocumentKitTest, DateFieldKeysFollowItsButtonsWhenTheyGo)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new LORDateField(QStringLiteral("SHOOT DATE"), false, QString(), &window);
    column->addWidget(field);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setButton()->setFocus(Qt::TabFocusReason);
    // Focus may arrive only after the window system has activated the window, so it is waited for
    // and not read at once.
    ASSERT_TRUE(test::waitUntil([&] { return field->setButton()->hasFocus(); }));
    // Space presses the focused button as a keyboard user would. A click() would not go through
    // the key handling.
    QTest::keyClick(field->setButton(), Qt::Key_Space);
    ASSERT_TRUE(field->date());
    EXPECT_TRUE(test::waitUntil([&] { return field->picker()->hasFocus(); })) << "the keys stay with the field";
    // The key is sent straight to the clear button, although the picker has the focus at this
    // point.
    QTest::keyClick(field->clearButton(), Qt::Key_Space);
    EXPECT_FALSE(field->date());
    EXPECT_TRUE(test::waitUntil([&] { return field->setButton()->hasFocus(); })) << "back on [ SET DATE ]";
}

TEST(DocumentFilesTest, SuggestedNamesAndWrites)
{
    struct Case
    {
        QString name;
        QString suggested;
    };
    // Slashes, backslashes and line breaks become spaces, and dots and spaces at the start are
    // dropped: "..\hidden", a line break and ".pdf" end as "hidden .pdf". A name with nothing
    // left, such as " ... ", becomes "Document.pdf". Ampersand and colon are kept.
    const Case cases[] = {
        {QStringLiteral("Spring/Summer — Letter of Responsibility.pdf"),
         QStringLiteral("Spring Summer — Letter of Responsibility.pdf")},
        {QStringLiteral("..\\hidden\n.pdf"), QStringLiteral("hidden .pdf")},
        {QStringLiteral("Black&White: Studio.pdf"), QStringLiteral("Black&White: Studio.pdf")},
        {QStringLiteral(" ... "), QStringLiteral("Document.pdf")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(suggestedDocumentFileName(c.name), c.suggested) << c.name.toStdString();

    // Removes itself and its contents at the end of the test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("letter.pdf"));
    // An empty optional means the file was written. Otherwise the result is the message to show.
    EXPECT_EQ(writePdfFile(path, "%PDF-1.4 body"), std::nullopt);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("%PDF-1.4 body"));
    EXPECT_EQ(writePdfFile(dir.filePath(QStringLiteral("page.pdf")), "<html>"),
              QString::fromUtf8(kPdfNotSavedText));
    // Refused content must leave no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("page.pdf"))));
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Creating a file needs write permission on its directory. Read and execute stay, so the path
    // can still be entered and only the write fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_EQ(writePdfFile(QDir(locked).filePath(QStringLiteral("a.pdf")), "%PDF-1.4"),
                  QString::fromUtf8(kPdfNotSavedText));
    }
    // Gives the owner write access again before the temporary directory is removed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Expects nothing itself: it puts the widgets in their main states on one page and hands that page
// over to be saved as pictures.
TEST(DocumentKitTest, Screenshots)
{
    // Relative to the working directory of the test run, so the pictures land wherever the tests
    // are started.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/design"));
    test::saveThemeScreenshots(dir, QStringLiteral("document-kit"), [](QWidget &window) {
        auto *page = new QWidget(&window);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);
        column->addWidget(new LORSectionLabel(QStringLiteral("Verification"), page));
        // Has no parent until addLayout below hands it to the column. The widgets in it already
        // belong to the page.
        auto *badges = new QHBoxLayout;
        badges->addWidget(new LORStateBadge(QStringLiteral("VALID"), DocumentTone::green, page));
        badges->addWidget(new LORStateBadge(QStringLiteral("EXPIRED"), DocumentTone::amber, page));
        badges->addWidget(new LORStateBadge(QStringLiteral("WITHDRAWN"), DocumentTone::red, page));
        badges->addWidget(new LORStateBadge(QStringLiteral("DRAFT"), DocumentTone::muted, page));
        badges->addStretch(1);
        column->addLayout(badges);
        auto *facts = new QWidget;
        auto *factColumn = new QVBoxLayout(facts);
        factColumn->setContentsMargins(0, 0, 0, 0);
        factColumn->setSpacing(0);
        factColumn->addWidget(new LORFactRow(QStringLiteral("Name"), text("Ada Lovelace"), std::nullopt, facts));
        factColumn->addWidget(new LORFactRow(QStringLiteral("Email"), text("  "), text("None on file"), facts));
        // Has neither value nor fallback, so the picture should show no gap between "Email" and
        // "Location".
        factColumn->addWidget(new LORFactRow(QStringLiteral("Role"), std::nullopt, std::nullopt, facts));
        factColumn->addWidget(new LORFactRow(QStringLiteral("Location"), text("Cliffs & Caves, a long place name "
                                                                              "that wraps onto a second line"),
                                             std::nullopt, facts));
        column->addWidget(new LORFactPlate(QStringLiteral("Bearer"), false, facts, page));
        column->addWidget(new LORNotice(DocumentTone::amber, QStringLiteral("This PDF was built with earlier "
                                                                            "letterhead."), page));
        column->addWidget(new LORNotice(DocumentTone::red, QStringLiteral("Withdrawn."), page));
        column->addWidget(new LORNotice(DocumentTone::green, QStringLiteral("Sent to ada@example.com."), page));
        auto *actions = new QHBoxLayout;
        actions->addWidget(new LORQuietAction(QStringLiteral("ARCHIVE LETTER"), false, page));
        actions->addWidget(new LORQuietAction(QStringLiteral("DELETE LETTER"), true, page));
        actions->addStretch(1);
        column->addLayout(actions);
        auto *fields = new QWidget;
        auto *fieldColumn = new QVBoxLayout(fields);
        fieldColumn->setContentsMargins(0, 0, 0, 0);
        fieldColumn->setSpacing(16);
        fieldColumn->addWidget(new LORLabeledField(QStringLiteral("ISSUED FROM"), QStringLiteral("e.g. Paris"),
                                                   false, fields));
        // Shown disabled, beside the enabled field above it, so that the dimming can be compared.
        fieldColumn->addWidget(new LORLabeledField(QStringLiteral("EMAIL"), QStringLiteral("locked"), true, fields));
        fieldColumn->addWidget(new LORDateField(QStringLiteral("VALID UNTIL"), true,
                                                QStringLiteral("How long the publication stands behind this pull."),
                                                fields));
        auto *shoot = new LORDateField(QStringLiteral("SHOOT DATE"), false,
                                       QStringLiteral("Leave unset while the date is still moving."), fields);
        // One date field is set and the other left empty, so the page shows both the picker and
        // the set button.
        shoot->setDate(QDateTime(QDate(2026, 10, 27), QTime(0, 0)));
        fieldColumn->addWidget(shoot);
        column->addWidget(new LORFormSection(QStringLiteral("Letter"), fields, page));
        return page;
    }, QSize(560, 1100));
}

} // namespace
} // namespace orvo
