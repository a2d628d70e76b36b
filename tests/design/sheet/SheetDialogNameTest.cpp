// How a sheet's dialog is named to a screen reader: by the sheet's own
// title, never by a heading or an item it shows inside.
#include "design/sheet/SheetDialogName.h"

#include <QAccessible>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace orvo {
namespace {

QLabel *addLabel(QWidget &to, const QString &text, int pixels, const QString &objectName = {})
{
    auto *label = new QLabel(text, &to);
    QFont font = label->font();
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setObjectName(objectName);
    to.layout()->addWidget(label);
    return label;
}

QString dialogName(QDialog &dialog)
{
    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(&dialog);
    return reading ? reading->text(QAccessible::Name) : QString();
}

// Each sheet shows an inner heading larger than its title (a Story's page,
// a picker's item, a notice); the dialog is read by the title all the same,
// and by what it first showed when it has no title of its own.
TEST(SheetDialogNameTest, ASheetIsReadByItsOwnTitleNotByWhatItShowsInside)
{
    struct Case
    {
        const char *sheet;
        std::function<void(QWidget &)> build;
        // Shown after the dialog was first read (another page, a notice).
        std::function<void(QWidget &)> later;
        QString heard;
    };
    const Case cases[] = {
        {"header title over a larger page heading",
         [](QWidget &c) {
             addLabel(c, QStringLiteral("ADD CONTACT"), 18, QStringLiteral("sheetTitle"));
             addLabel(c, QStringLiteral("Documents"), 30);
         },
         {}, QStringLiteral("Add contact")},
        {"a picker whose items' labels are named title",
         [](QWidget &c) {
             addLabel(c, QStringLiteral("Season Calendar"), 13, QStringLiteral("title"));
             addLabel(c, QStringLiteral("Add Widget"), 24, QStringLiteral("sheetTitle"));
         },
         {}, QStringLiteral("Add Widget")},
        {"a title drawn as a button, marked as the sheet's",
         [](QWidget &c) {
             auto *head = new QWidget(&c);
             c.layout()->addWidget(head);
             setSheetTitle(*head, QStringLiteral("Winter Coats"));
             addLabel(c, QStringLiteral("Team & Alternatives"), 30);
         },
         {}, QStringLiteral("Winter Coats")},
        {"no title of its own: what it first showed, kept",
         [](QWidget &c) { addLabel(c, QStringLiteral("Choose a unit"), 20); },
         [](QWidget &c) {
             addLabel(c, QStringLiteral("No signature on file \u2014 this letter prints the name only"), 28);
         },
         QStringLiteral("Choose a unit")},
    };
    for (const Case &c : cases) {
        QDialog dialog;
        new QVBoxLayout(&dialog);
        nameSheetDialog(dialog);
        c.build(dialog);
        dialog.show();
        ASSERT_EQ(QAccessible::queryAccessibleInterface(&dialog)->role(), QAccessible::Dialog) << c.sheet;
        EXPECT_EQ(dialogName(dialog), c.heard) << c.sheet;
        if (c.later) {
            c.later(dialog);
            EXPECT_EQ(dialogName(dialog), c.heard) << c.sheet << ", after more was shown";
        }
    }
}

} // namespace
} // namespace orvo
