// The floor the console's start-up is measured against: the smallest Qt
// Widgets program that draws a window like its sign-in screen (1280×800, a
// label, a line edit and a push button in Inter, the face compiled into its
// resources as the console's are). Its marks are the console's own start-up
// trace, compiled in alone (the first paint marked after its flush); it is
// run by tovel_startup_bench alternately with the console.

#include "app/root/StartupTrace.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace startup_trace = orvo::startup_trace;
using startup_trace::mark;

int main(int argc, char **argv)
{
    startup_trace::begin();
    mark("main");
    QApplication app(argc, argv);
    mark("application");
    const int face = QFontDatabase::addApplicationFont(QStringLiteral(":/bare/Inter-Regular.otf"));
    QFont font(face >= 0 ? QFontDatabase::applicationFontFamilies(face).value(0) : QStringLiteral("Inter"));
    font.setPixelSize(13);
    QApplication::setFont(font);

    QWidget window;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Sign in"), &window), 0, Qt::AlignHCenter);
    auto *email = new QLineEdit(&window);
    email->setPlaceholderText(QStringLiteral("name@example.com"));
    email->setFixedWidth(320);
    layout->addWidget(email, 0, Qt::AlignHCenter);
    layout->addWidget(new QPushButton(QStringLiteral("Send code"), &window), 0, Qt::AlignHCenter);
    layout->addStretch();
    startup_trace::markFirstPaint(&window, "window-drawn");
    window.show();
    mark("window-shown");
    return QApplication::exec();
}
