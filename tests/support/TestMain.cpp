#include "support/Await.h"

#ifdef QT_WIDGETS_LIB
#include "design/theme/ConsoleLook.h"
#include "design/theme/FontStart.h"
#include "support/ShownAsTyped.h"

#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A coroutine cancelled as a test ends resumes from the event loop (a reply's
// end is delivered on the next turn), and deleteLater() waits for a turn too.
// Give them those turns before the next test starts, so that nothing a test
// left behind runs inside the next one or stays suspended until exit.
class DrainEventsAfterEachTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override { orvo::test::timedOutWaits() = 0; }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }
};

#ifdef QT_WIDGETS_LIB
// Every window any test shows (a sheet's dialog, a menu built as it opens, a
// popup) shows its texts as typed, not only the windows a screenshot saves.
class ShownAsTypedWatch : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && ::testing::UnitTest::GetInstance()->current_test_info()) {
                for (const QString &fault : orvo::test::shownAsTypedFaults(*widget))
                    ADD_FAILURE() << "a window shown: " << fault.toStdString();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
#endif

} // namespace

// Built once per precompiled-header family: with QtWidgets (the GUI test
// support) the tests run under a QApplication with the console's look, else
// under a QCoreApplication.
// gtest first: discovery runs the binary with --gtest_list_tests and must not
// need a display. Widgets render offscreen unless the caller chose a platform.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Keep every test away from the operator's real data and preferences.
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("ORVO_TEST_KEEP_HOME")) {
        qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath("cache").toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir(home.path()).mkdir("runtime");
        QFile::setPermissions(QDir(home.path()).filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QDir(home.path()).filePath("runtime").toLocal8Bit());
    }

#ifdef QT_WIDGETS_LIB
    // fontconfig's configuration and Qt's font database loaded as the
    // console loads them.
    orvo::beginFontConfigurationLoad();
    QApplication app(argc, argv);
    // Widgets render in the console's own look, so screenshots show what an
    // operator sees.
    orvo::installConsoleLook(app);
    const orvo::FontDatabaseFill fontDatabase;
    ShownAsTypedWatch shownAsTyped;
    app.installEventFilter(&shownAsTyped);
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("Orvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvo Tovel Tests"));
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainEventsAfterEachTest);
    const int result = RUN_ALL_TESTS();
    // Work a test left running off the main thread (the stand-in printing a
    // letter) ends while the application still stands: a font or image read
    // after it went aborts the process, failing a case that passed.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
