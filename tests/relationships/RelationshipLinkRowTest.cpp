// The relationship link row's looks: focus and hover as each says.
#include "relationships/views/TovelRelationshipLinkRow.h"

#include "editorial/EditorialIdentity.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

TEST(RelationshipLinkRowTest, FocusAndHoverShowAsEachLookSays)
{
    using Row = TovelRelationshipLinkRow;
    // Only the third row is given this person; the other two pass std::nullopt, which is what the
    // mark and portrait checks below tell apart.
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.name = QStringLiteral("Ada Voss");
    // The window owns the layout and, as parent, the three heap rows bound to references below.
    // The signal spy is declared later, so it is destroyed before the row it watches.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto &relationship = *new Row(QStringLiteral("Maison Verrier"), QString(), QStringLiteral("doc.text"), std::nullopt,
                                  Row::Presentation::relationship, &window);
    auto &story = *new Row(QStringLiteral("Spring cover"), QStringLiteral("SPRING 2027"), QString(), std::nullopt,
                           Row::Presentation::storyConsideration, &window);
    auto &portrait = *new Row(QStringLiteral("Ada Voss"), QString(), QStringLiteral("doc.text"), person,
                              Row::Presentation::relationship, &window);
    for (Row *row : {&relationship, &story, &portrait})
        layout->addWidget(row);
    window.show();
    // A widget gains keyboard focus only inside the active window, so without this the later
    // setFocus on the story row could leave its glyph unchanged.
    QApplication::setActiveWindow(&window);

    EXPECT_EQ(relationship.markWidth(), 30);
    EXPECT_EQ(story.markWidth(), 0) << "a story row without a person starts with its title";
    EXPECT_NE(portrait.findChild<QWidget *>(), nullptr) << "a person's portrait, not the symbol";

    // sendEvent delivers at once and takes no ownership, so one stack event serves both rows and
    // their looks can be checked on the next lines.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&relationship, &enter);
    QApplication::sendEvent(&story, &enter);
    EXPECT_TRUE(relationship.titleUnderlined());
    EXPECT_FALSE(story.titleUnderlined());
    EXPECT_FALSE(story.glyphIsPrimary()) << "hovering a story row changes nothing";
    // No leave event was sent, so the row still counts as entered; the glyph turns primary through
    // focus alone.
    story.setFocus();
    EXPECT_TRUE(story.glyphIsPrimary());
    EXPECT_FALSE(story.titleUnderlined());

    QSignalSpy clicked(&relationship, &QAbstractButton::clicked);
    QTest::mouseClick(&relationship, Qt::LeftButton, {}, QPoint(relationship.width() - 40, relationship.height() / 2));
    EXPECT_EQ(clicked.count(), 1) << "the empty space right of the text clicks too";
}

} // namespace
} // namespace orvo::test
