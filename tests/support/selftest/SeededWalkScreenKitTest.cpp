// The screen kit's typing and finding, on a form of its own: what is typed
// arrives whole whatever its characters, fields are reached in Tab order and
// named as the operator names them, and the main action is found by role.
#include "support/SeededWalkScreen.h"

#include "design/controls/DeskButtonChrome.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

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

} // namespace
} // namespace orvo::test
