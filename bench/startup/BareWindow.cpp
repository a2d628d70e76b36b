// The floor the console's start-up is measured against: the smallest Qt
// Widgets program that draws a window like its sign-in screen (1280×800, a
// label, a line edit and a push button in Inter, the face compiled into its
// resources as the console's are). It prints the same mark line as the
// console's start-up trace after its first paint and the flush that follows,
// and is run by tovel_startup_bench alternately with the console.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace {

QElapsedTimer sinceStart;

long residentKilobytes()
{
    std::FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    long size = 0;
    long resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

void mark(const char *name)
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "orvo-startup %.1f %ld %.1f %s\n", sinceStart.nsecsElapsed() / 1e6, residentKilobytes(),
                 double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6, name);
    std::fflush(stderr);
}

class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QMetaObject::invokeMethod(this, [] { mark("window-drawn"); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    sinceStart.start();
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
    FirstPaint firstPaint;
    window.installEventFilter(&firstPaint);
    window.show();
    mark("window-shown");
    return QApplication::exec();
}
