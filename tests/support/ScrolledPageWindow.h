#pragma once

#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo::test {

// A window as the console's own (its smallest size, under a menu bar) whose
// content is one scrolling page: `above` of other sections, the section
// under test, then `below` more, as a Story's or an event's page lays its
// sections. Shown at 1280 by 800; the window owns the section.
class ScrolledPageWindow
{
public:
    ScrolledPageWindow(QWidget *section, int above, int below = 700)
    {
        m_window.setMinimumSize(960, 600);
        m_window.menuBar()->addMenu(QStringLiteral("Orvo"));
        m_window.menuBar()->addMenu(QStringLiteral("Go"));
        m_page = new QScrollArea(&m_window);
        m_page->setWidgetResizable(true);
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->addWidget(block(above, body));
        section->setParent(body);
        column->addWidget(section);
        column->addWidget(block(below, body));
        m_page->setWidget(body);
        m_window.setCentralWidget(m_page);
        m_window.resize(1280, 800);
        m_window.show();
    }

    QMainWindow &window() { return m_window; }
    QScrollArea &page() { return *m_page; }

private:
    static QWidget *block(int height, QWidget *parent)
    {
        auto *widget = new QWidget(parent);
        widget->setFixedHeight(height);
        return widget;
    }

    QMainWindow m_window;
    QScrollArea *m_page = nullptr;
};

} // namespace orvo::test
