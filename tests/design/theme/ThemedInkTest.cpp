#include "design/kit/ThemedWidgets.h"
#include "design/theme/ThemeManager.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {
namespace {

// A themed ink follows each change of look with the colour last given (a
// recoloured label does not go back to its first colour), a control's ink
// fades while disabled, and a widget gone takes its ink with it.
TEST(ThemedInk, FollowsTheLookWithTheLatestColour)
{
    ThemeManager &theme = ThemeManager::shared();
    const QString before = theme.mode();
    theme.setMode(QStringLiteral("dark"));
    const DynamicColor first = dynamicColor(QColor(200, 10, 10), QColor(10, 10, 200));
    const DynamicColor latest = dynamicColor(QColor(10, 200, 10), QColor(120, 90, 10));

    QLabel label;
    setThemedLabelColor(&label, first);
    setThemedLabelColor(&label, latest);
    QPushButton control;
    setThemedInk(&control, first);
    auto gone = std::make_unique<QLabel>();
    setThemedLabelColor(gone.get(), first);
    gone.reset();
    // A widget made and gone between two looks, its address free for the next.
    auto again = std::make_unique<QLabel>();
    setThemedLabelColor(again.get(), latest);

    struct Look
    {
        const char *mode;
        QColor label;
        QColor control;
    };
    for (const Look &look : {Look{"light", latest.light, first.light}, Look{"dark", latest.dark, first.dark}}) {
        SCOPED_TRACE(look.mode);
        theme.setMode(QString::fromLatin1(look.mode));
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            EXPECT_EQ(label.palette().color(QPalette::Active, role), look.label);
            EXPECT_EQ(again->palette().color(QPalette::Active, role), look.label);
            EXPECT_EQ(control.palette().color(QPalette::Active, role), look.control);
            EXPECT_EQ(control.palette().color(QPalette::Disabled, role), atOpacity(look.control, 0.4));
        }
    }
    theme.setMode(before);
}

} // namespace
} // namespace orvo
