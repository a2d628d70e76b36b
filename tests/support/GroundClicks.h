#pragma once

// Clicks that show where a page's keys go: a click on one of its buttons
// (which take no focus from a click) must leave them in the field being
// typed; a click on the page's own ground gives them to the page, so its
// keys (Escape, Ctrl+R) reach it.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <optional>
#include <string>

namespace orvo::test {

// A point of `page` whose press reaches the page itself: nothing between
// the widget under it and the page takes the keys or acts on a click.
inline std::optional<QPoint> pageGroundPoint(QWidget &page)
{
    for (int y = 4; y < page.height(); y += 8) {
        for (int x = 4; x < page.width(); x += 8) {
            bool plain = true;
            for (QWidget *under = page.childAt(x, y); under && under != &page; under = under->parentWidget()) {
                if (under->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(under)
                    || qobject_cast<QAbstractScrollArea *>(under) || under->testAttribute(Qt::WA_TransparentForMouseEvents)) {
                    plain = false;
                    break;
                }
            }
            if (plain)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The class and name of what holds the keys, for a failure's message.
inline std::string keysHolder()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return "nothing";
    return std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString();
}

} // namespace orvo::test
