// Text in a label starts at the console's leading edge, its left, whatever
// the script: a right-to-left name sits where a Latin one does, not against
// the next column. A label set to the right or the centre stays there.
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvo {
namespace {

// Where the label's drawn text lies: the columns whose pixels differ from
// its ground.
QRect inkOf(QLabel &label)
{
    const QImage image = label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb ground = image.pixel(0, 0);
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ground)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

TEST(LeadingEdge, LabelTextStartsAtTheLeftInEveryScript)
{
    const QString texts[] = {
        QStringLiteral("Studio Nord"),
        QString::fromUtf8("שלום עולם"),
        QString::fromUtf8("مرحبا بالعالم"),
        QString::fromUtf8("مرحبا Studio"),
    };
    struct Kind
    {
        const char *what;
        std::function<QLabel *(const QString &, QWidget *)> make;
        Qt::Alignment shownAt; // where the text is asked to stand
    };
    const Kind kinds[] = {
        {"themed label", [](const QString &t, QWidget *p) { return themedLabel(t, interFont(12), dynamicColor(Qt::white, Qt::black), p); },
         Qt::AlignLeft},
        {"elided label",
         [](const QString &t, QWidget *p) {
             return new ElidedLabel(t, interFont(12), dynamicColor(Qt::white, Qt::black), Qt::ElideRight, p);
         },
         Qt::AlignLeft},
        {"label set to the left",
         [](const QString &t, QWidget *p) {
             auto *label = new QLabel(t, p);
             label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
             return label;
         },
         Qt::AlignLeft},
        {"selectable label",
         [](const QString &t, QWidget *p) {
             auto *label = themedLabel(t, interFont(12), dynamicColor(Qt::white, Qt::black), p);
             label->setTextInteractionFlags(Qt::TextSelectableByMouse);
             return label;
         },
         Qt::AlignLeft},
        {"label set to the right",
         [](const QString &t, QWidget *p) {
             auto *label = new QLabel(t, p);
             label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
             return label;
         },
         Qt::AlignRight},
    };
    for (const Kind &kind : kinds) {
        for (const QString &text : texts) {
            QWidget window;
            window.resize(420, 40);
            QLabel *label = kind.make(text, &window);
            label->setGeometry(10, 5, 400, 30);
            window.show();
            QApplication::processEvents();
            const QRect ink = inkOf(*label);
            ASSERT_FALSE(ink.isEmpty()) << kind.what;
            if (kind.shownAt == Qt::AlignLeft)
                EXPECT_LE(ink.left(), 4) << kind.what << ": \"" << text.toStdString() << "\" starts at " << ink.left();
            else
                EXPECT_GE(ink.right(), label->width() - 5) << kind.what << ": \"" << text.toStdString() << "\" ends at "
                                                          << ink.right();
        }
    }
}

TEST(LeadingEdge, ACutRightToLeftNameEndsInAnEllipsisAtTheLeft)
{
    QWidget window;
    window.resize(140, 40);
    QString name;
    for (int i = 0; i < 12; ++i)
        name += QString::fromUtf8("مرحبا ");
    auto *label = new ElidedLabel(name, interFont(12), dynamicColor(Qt::white, Qt::black), Qt::ElideRight, &window);
    label->setGeometry(0, 5, 120, 30);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
}

} // namespace
} // namespace orvo
