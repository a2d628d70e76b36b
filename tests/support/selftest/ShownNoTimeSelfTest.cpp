// The scan that proves a screen shows no time: each small screen below
// carries one text where an operator or a screen reader meets it, and the
// scan must find the times among them in every format the console writes
// and pass the texts that only look like one.
#include "support/ShownNoTime.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvo::test {
namespace {

// One row of the table: place builds the screen, showsTime is the answer expected of the scan. The
// rows below fill the fields by position, so their order here matters.
struct ScanCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    // Puts the text on the screen.
    std::function<void(QWidget &screen)> place;
    // False also covers a real time that is hidden, as in hiddenTime.
    bool showsTime;
};

// The screen must already have its layout. It owns the label; the returned pointer lets a case add
// a tooltip or hide it.
QLabel *labelOn(QWidget &screen, const QString &text)
{
    auto *label = new QLabel(text, &screen);
    screen.layout()->addWidget(label);
    return label;
}

// The returned function keeps only the pointer, so the text must outlive it, as string literals
// do.
std::function<void(QWidget &)> label(const char *text)
{
    return [text](QWidget &screen) { labelOn(screen, QString::fromUtf8(text)); };
}

// The false rows sit close to true ones: 16:9 has one digit after the colon where 07:30 has two,
// and Spring 2027 has a year but no month, unlike March 2026.
const ScanCase kCases[] = {
    {"clock24", label("Call 07:30"), true},
    {"clockAfterMidnight", label("ends 24:00"), true},
    {"clock12", label("IN AT 4:05 PM"), true},
    {"hourOnly12", label("doors 7pm"), true},
    {"isoDay", label("due 2027-01-04"), true},
    {"dottedDay", label("01.04.2027"), true},
    {"dayMonth", label("9 Mar 2026"), true},
    {"dayMonthCapitals", label("ISSUED 8 MAR"), true},
    {"monthDay", label("Jan 4, 2027"), true},
    {"monthYear", label("March 2026"), true},
    {"weekday", label("Monday"), true},
    {"weekdayShort", label("Sat, 12"), true},
    {"relativeDay", label("Updated yesterday"), true},
    {"relativeAgo", label("5 minutes ago"), true},
    {"richText",
     [](QWidget &screen) {
         // The entity becomes a no-break space once the markup is rendered, so day and month are
         // not parted by an ordinary space.
         labelOn(screen, QStringLiteral("<b>recorded</b> 4&nbsp;Jan"))->setTextFormat(Qt::RichText);
     },
     true},
    {"button", [](QWidget &screen) { screen.layout()->addWidget(new QPushButton(QStringLiteral("Open 10:05"), &screen)); },
     true},
    {"fieldText",
     [](QWidget &screen) { screen.layout()->addWidget(new QLineEdit(QStringLiteral("2026-03-08"), &screen)); }, true},
    {"timeField", [](QWidget &screen) { screen.layout()->addWidget(new QTimeEdit(&screen)); }, true},
    {"hiddenTimeField",
     [](QWidget &screen) {
         auto *field = new QTimeEdit(&screen);
         screen.layout()->addWidget(field);
         // An explicit hide outlasts screen.show(). A time field still counts when hidden, while
         // the hidden label in hiddenTime does not.
         field->hide();
     },
     true},
    {"tooltip", [](QWidget &screen) { labelOn(screen, QStringLiteral("Last check-in"))->setToolTip(QStringLiteral("10:05 PM")); },
     true},
    {"accessibleDescription",
     [](QWidget &screen) {
         labelOn(screen, QStringLiteral("Letter"))->setAccessibleDescription(QStringLiteral("issued 8 March 2026"));
     },
     true},
    {"listCell",
     [](QWidget &screen) {
         auto *view = new QListView(&screen);
         // setModel takes no ownership, so the view is made the model's parent. The time is in the
         // second row, past a plain one.
         auto *model = new QStringListModel({QStringLiteral("Harbour"), QStringLiteral("Dec 24")}, view);
         view->setModel(model);
         screen.layout()->addWidget(view);
     },
     true},
    {"childCell",
     [](QWidget &screen) {
         auto *view = new QListView(&screen);
         auto *model = new QStandardItemModel(view);
         auto *parent = new QStandardItem(QStringLiteral("Loans"));
         // A list view shows only top-level rows, here just Loans, so the time is found only by
         // going down into the model's children.
         parent->appendRow(new QStandardItem(QStringLiteral("back 12 Feb")));
         model->appendRow(parent);
         view->setModel(model);
         screen.layout()->addWidget(view);
     },
     true},
    {"hiddenTime", [](QWidget &screen) { labelOn(screen, QStringLiteral("07:30"))->hide(); }, false},
    {"fieldHint",
     [](QWidget &screen) {
         auto *field = new QLineEdit(&screen);
         // Friday would count as a weekday in a label, but here it is only a hint in an empty
         // field.
         field->setPlaceholderText(QStringLiteral("e.g. Share dates on Friday's call"));
         screen.layout()->addWidget(field);
     },
     false},
    {"tonightAsWord", label("not a snapshot of tonight"), false},
    {"names", label("Harbour Studio · Issue 10"), false},
    {"ratio", label("16:9 frame"), false},
    {"count", label("12 / 30 guests, 3 days"), false},
    {"year", label("Spring 2027"), false},
    {"mayAsWord", label("You may change it"), false},
    {"version", label("Version 4.12.0 (build 3021)"), false},
};

class ShownNoTimeScan : public ::testing::TestWithParam<ScanCase>
{
};

TEST_P(ShownNoTimeScan, FindsEveryShownTimeAndNoOther)
{
    QWidget screen;
    // Installs itself on the screen, and must come before labelOn, which adds to that layout.
    new QVBoxLayout(&screen);
    labelOn(screen, QStringLiteral("Contact"));
    GetParam().place(screen);
    // Children report themselves as not visible until their window is shown, so this comes before
    // the scan.
    screen.show();
    const std::optional<QString> found = shownTimeText(screen);
    // Only whether a text was found is compared; the text itself just goes into the failure
    // message.
    EXPECT_EQ(found.has_value(), GetParam().showsTime) << "found: " << found.value_or(QStringLiteral("none")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, ShownNoTimeScan, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScanCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace orvo::test
