// Text in a label starts at the console's leading edge, its left, whatever
// the script: a right-to-left name sits where a Latin one does, not against
// the next column. A label set to the right or the centre stays there.
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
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

// Where the text drawn inside `inner` of a widget's picture lies: the pixels
// that differ from the colour most of that area has (the field's ground).
QRect inkInside(QWidget &widget, const QRect &inner)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    QRect ink;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            if (image.pixel(x, y) != ground)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Text typed into a field starts at the console's left whatever its script,
// in one-line and many-line fields alike, as it does in a label; a field set
// to the right keeps typed text at its right.
TEST(LeadingEdge, TypedTextStartsAtTheLeftInEveryField)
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
        // Makes the field; gives the widget typed into and the one whose
        // picture shows the text (a text area draws in its viewport).
        std::function<std::pair<QWidget *, QWidget *>(QWidget *)> make;
        Qt::Alignment shownAt;
    };
    const Kind kinds[] = {
        {"line field", [](QWidget *p) { auto *f = new QLineEdit(p); return std::pair<QWidget *, QWidget *>(f, f); },
         Qt::AlignLeft},
        {"form field",
         [](QWidget *p) {
             auto *f = new QLineEdit(p);
             applyEditorialPlainFieldStyle(f);
             return std::pair<QWidget *, QWidget *>(f, f);
         },
         Qt::AlignLeft},
        {"editable choice",
         [](QWidget *p) {
             auto *c = new QComboBox(p);
             c->setEditable(true);
             return std::pair<QWidget *, QWidget *>(c->lineEdit(), c->lineEdit());
         },
         Qt::AlignLeft},
        {"plain text area",
         [](QWidget *p) {
             auto *a = new QPlainTextEdit(p);
             return std::pair<QWidget *, QWidget *>(a, a->viewport());
         },
         Qt::AlignLeft},
        {"rich text area",
         [](QWidget *p) {
             auto *a = new QTextEdit(p);
             a->setAcceptRichText(false);
             return std::pair<QWidget *, QWidget *>(a, a->viewport());
         },
         Qt::AlignLeft},
        {"line field set to the right",
         [](QWidget *p) {
             auto *f = new QLineEdit(p);
             f->setAlignment(Qt::AlignRight);
             return std::pair<QWidget *, QWidget *>(f, f);
         },
         Qt::AlignRight},
    };
    for (const Kind &kind : kinds) {
        for (const QString &text : texts) {
            QWidget window;
            window.resize(440, 120);
            auto *other = new QLineEdit(&window);
            other->setGeometry(10, 90, 100, 24);
            const auto [typedInto, drawnIn] = kind.make(&window);
            QWidget *field = typedInto->parentWidget() == &window ? typedInto : typedInto->parentWidget();
            field->setGeometry(10, 5, 400, 80);
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            typedInto->setFocus();
            QTRY_VERIFY(typedInto->hasFocus());
            // Key by key, as a keyboard in the script sends it.
            for (const QChar key : text)
                QTest::sendKeyEvent(QTest::Click, typedInto, Qt::Key_unknown, QString(key), Qt::NoModifier);
            // Looked at as the operator leaves it: no caret drawn.
            other->setFocus();
            QTRY_VERIFY(!typedInto->hasFocus());
            QApplication::processEvents();
            const QRect inner = drawnIn == typedInto ? typedInto->contentsRect().adjusted(4, 12, -4, -12)
                                                     : drawnIn->rect().adjusted(1, 1, -1, -1);
            const QRect ink = inkInside(*drawnIn, inner);
            ASSERT_FALSE(ink.isEmpty()) << kind.what << ": \"" << text.toStdString() << "\" drew nothing";
            if (kind.shownAt == Qt::AlignLeft)
                EXPECT_LE(ink.left(), inner.left() + 16)
                    << kind.what << ": \"" << text.toStdString() << "\" starts at " << ink.left() << " of " << inner.left();
            else
                EXPECT_GE(ink.right(), inner.right() - 16)
                    << kind.what << ": \"" << text.toStdString() << "\" ends at " << ink.right() << " of " << inner.right();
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
