// The shell on a real display of Linux: joined to the real accessibility bus
// (AT-SPI), its tree read and its Tab order followed by a small reader over
// the bus (read-accessibility-bus.py), as a screen reader does; and closed
// by the window manager while a sheet stands over it. Each case starts itself
// again in a process of its own under a throwaway display and session bus,
// which shows the shell. They skip, saying why, only where the bus or the
// display cannot start.
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "directory/views/module/DirectoryModule.h"
#include "support/KeyboardTable.h"
#include "support/SheetGateFlip.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace orvo::test {
namespace {

constexpr char kConsoleSide[] = "ORVO_SCREEN_READER_CONSOLE";
constexpr char kPython[] = "/usr/bin/python3";

QString readerScript()
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/shell/read-accessibility-bus.py");
}

// What the machine lacks for the bus, or nothing.
QString missingForTheBus()
{
    for (const char *tool : {"xvfb-run", "dbus-run-session", "dbus-send"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
    }
    if (!QFileInfo::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
        return QStringLiteral("at-spi2-core (the bus launcher) is not installed");
    QProcess probe;
    probe.start(QString::fromLatin1(kPython),
                {QStringLiteral("-c"), QStringLiteral("import gi; gi.require_version('Atspi', '2.0')")});
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        return QStringLiteral("python3 with the AT-SPI client library (gir1.2-atspi-2.0) is not installed");
    return {};
}

// The role names a screen reader hears for something one acts on.
bool actingRoleName(const QString &role)
{
    static const QStringList roles = {
        QStringLiteral("push button"), QStringLiteral("toggle button"), QStringLiteral("check box"),
        QStringLiteral("radio button"), QStringLiteral("combo box"),   QStringLiteral("text"),
        QStringLiteral("entry"),        QStringLiteral("password text"), QStringLiteral("spin button"),
        QStringLiteral("slider"),       QStringLiteral("list"),         QStringLiteral("list item"),
        QStringLiteral("table"),        QStringLiteral("table cell"),   QStringLiteral("tree"),
        QStringLiteral("tree item"),    QStringLiteral("page tab"),     QStringLiteral("page tab list"),
        QStringLiteral("menu item"),    QStringLiteral("link"),         QStringLiteral("push button menu"),
    };
    return roles.contains(role);
}

// The console's side: the shell on the Overview, joined to the bus, read by
// the reader; what it heard checked against the shell's own stops.
void readTheShellOverTheBus()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the console side needs the display the case starts";
    // The accessibility bus, started as a desktop's session starts it (the
    // console joins it once it is there).
    QProcess start;
    start.start(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.a11y.Bus"),
                 QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus.GetAddress")});
    if (!start.waitForFinished(20000) || start.exitCode() != 0)
        GTEST_SKIP() << "the accessibility bus cannot start: " << start.readAllStandardError().toStdString();
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::overview);
    ASSERT_TRUE(waitUntil([&] { return shell.workspaceColumn() && shell.workspaceColumn()->isVisible(); },
                          kStandInFinishes));
    QWidget *window = shell.window();
    // Activation asks the display, which knows the window once it is mapped.
    ASSERT_TRUE(waitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); },
                          kStandInFinishes));
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }));
    if (!waitUntil([] { return QAccessible::isActive(); }, std::chrono::seconds(20)))
        GTEST_SKIP() << "the console did not join the accessibility bus (no bridge answered)";

    // The stops the shell has, as Tab goes round them in the window, once the
    // Overview's reads have all landed: a card that arrives while the reader
    // presses Tab would add a stop it was not told of (a loaded machine
    // answers late).
    auto stops = [window] {
        QStringList names;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (widget->window() == window && keyboard_detail::expectsStop(*widget, *window)
                && !keyboard_detail::isGroupedChoice(*widget, *window))
                names.append(keyboard_detail::accessibleName(*widget));
        }
        return names;
    };
    QStringList names = stops();
    for (auto steadySince = std::chrono::steady_clock::now(), deadline = steadySince + std::chrono::seconds(60);
         std::chrono::steady_clock::now() - steadySince < std::chrono::seconds(3)
         && std::chrono::steady_clock::now() < deadline;) {
        pauseFor(std::chrono::milliseconds(250));
        if (QStringList now = stops(); now != names) {
            names = std::move(now);
            steadySince = std::chrono::steady_clock::now();
        }
    }
    ASSERT_FALSE(names.isEmpty());
    // From the first stop, so the presses go round once and come back.
    QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
    QWidget *first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);

    QProcess reader;
    reader.start(QString::fromLatin1(kPython),
                 {readerScript(), QString::number(QCoreApplication::applicationPid()), QString::number(names.size())});
    ASSERT_TRUE(reader.waitForStarted(10000));
    // The console answers the reader's questions meanwhile.
    ASSERT_TRUE(waitUntil([&] { return reader.state() == QProcess::NotRunning; }, std::chrono::seconds(150)))
        << "the reader ended";
    const QByteArray said = reader.readAllStandardError();
    if (reader.exitCode() == 77)
        GTEST_SKIP() << "the reader could not reach the console over the bus: " << said.toStdString();
    ASSERT_EQ(reader.exitCode(), 0) << said.toStdString();
    const QJsonObject heard = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    const QJsonArray tree = heard.value(QStringLiteral("tree")).toArray();
    ASSERT_FALSE(tree.isEmpty()) << "the reader found the console's tree";

    // Every control a screen reader shows says what it is for.
    QSet<QString> treeNames;
    for (const QJsonValue &value : tree) {
        const QJsonObject element = value.toObject();
        const QString name = element.value(QStringLiteral("name")).toString();
        treeNames.insert(name);
        const QJsonArray states = element.value(QStringLiteral("states")).toArray();
        const QString role = element.value(QStringLiteral("role")).toString();
        if (actingRoleName(role) && states.contains(QStringLiteral("showing"))
            && states.contains(QStringLiteral("enabled")) && role != QStringLiteral("list item")
            && role != QStringLiteral("table cell"))
            EXPECT_FALSE(name.trimmed().isEmpty()) << "a " << role.toStdString() << " without a name";
    }
    // The sidebar's rows read as the modules' titles, not as their captions in capitals.
    for (const char *label : {"Settings", "Notifications", "Organisation", "Orvo — Overview", "Overview", "Directory"})
        EXPECT_TRUE(treeNames.contains(QString::fromUtf8(label))) << "the bus reads \"" << label << '"';

    // Tab through the bus's keyboard: each press focuses the next stop, read
    // with its name and role, and the round comes back to the first.
    if (!heard.value(QStringLiteral("keys")).toBool())
        GTEST_SKIP() << "the bus could not press keys on this display";
    const QJsonArray focus = heard.value(QStringLiteral("focus")).toArray();
    // A press the reader heard nothing for ends its round, so that comes
    // first, before the count it cut short.
    for (qsizetype press = 0; press < focus.size(); ++press) {
        const QJsonObject element = focus.at(press).toObject();
        EXPECT_FALSE(element.value(QStringLiteral("timedOut")).toBool())
            << "Tab press " << press + 1 << " of " << names.size() << " moved the focus";
        EXPECT_FALSE(element.contains(QStringLiteral("unread")))
            << "the element Tab press " << press + 1 << " focused could not be read: "
            << element.value(QStringLiteral("unread")).toString().toStdString();
    }
    ASSERT_EQ(focus.size(), names.size());
    QStringList visited;
    for (const QJsonValue &value : focus) {
        const QJsonObject element = value.toObject();
        const QString name = element.value(QStringLiteral("name")).toString();
        EXPECT_TRUE(actingRoleName(element.value(QStringLiteral("role")).toString()))
            << '"' << name.toStdString() << "\" reads as a "
            << element.value(QStringLiteral("role")).toString().toStdString();
        visited.append(name);
    }
    EXPECT_EQ(QApplication::focusWidget(), first) << "the round came back to where it started";
    QStringList expected = names;
    expected.sort();
    visited.sort();
    EXPECT_EQ(visited, expected) << "Tab over the bus visits every stop once";
}

// The X11 calls of the window manager's close, looked up in the library the
// platform plugin loaded.
struct X11Calls
{
    using InternAtom = xcb_intern_atom_cookie_t (*)(xcb_connection_t *, uint8_t, uint16_t, const char *);
    using InternAtomReply = xcb_intern_atom_reply_t *(*)(xcb_connection_t *, xcb_intern_atom_cookie_t,
                                                         xcb_generic_error_t **);
    using SendEvent = xcb_void_cookie_t (*)(xcb_connection_t *, uint8_t, xcb_window_t, uint32_t, const char *);
    using Flush = int (*)(xcb_connection_t *);

    InternAtom internAtom = nullptr;
    InternAtomReply internAtomReply = nullptr;
    SendEvent sendEvent = nullptr;
    Flush flush = nullptr;

    X11Calls()
    {
        QLibrary library(QStringLiteral("xcb"), 1);
        internAtom = reinterpret_cast<InternAtom>(library.resolve("xcb_intern_atom"));
        internAtomReply = reinterpret_cast<InternAtomReply>(library.resolve("xcb_intern_atom_reply"));
        sendEvent = reinterpret_cast<SendEvent>(library.resolve("xcb_send_event"));
        flush = reinterpret_cast<Flush>(library.resolve("xcb_flush"));
    }
    bool ready() const { return internAtom && internAtomReply && sendEvent && flush; }

    xcb_atom_t atom(xcb_connection_t *connection, const char *name) const
    {
        xcb_intern_atom_reply_t *answer =
            internAtomReply(connection, internAtom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = answer ? answer->atom : XCB_ATOM_NONE;
        std::free(answer);
        return value;
    }
};

// The window manager's close (WM_DELETE_WINDOW) of the shell's window while
// the contact form stands over it holding what was typed: the form's
// question comes up, the window and the typing stay.
void closeAWindowUnderASheetAsTheWindowManagerDoes()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the console side needs the display the case starts";
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    const X11Calls calls;
    ASSERT_TRUE(x11 && x11->connection() && calls.ready());
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::directory);
    auto *frame = console.stage().moduleView<DirectoryModule>();
    ASSERT_NE(frame, nullptr);
    frame->createContactButton()->click();
    SheetHost *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = shownSheetUnder(shell)) != nullptr; }, kStandInFinishes));
    auto *form = qobject_cast<LegacyContactFormView *>(sheet->content());
    ASSERT_NE(form, nullptr);
    QLineEdit *first = form->field(LegacyContactField::firstName)->lineEdit();
    QTest::keyClicks(first, QStringLiteral("Ana"));

    xcb_connection_t *connection = x11->connection();
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = xcb_window_t(shell.window()->winId());
    close.type = calls.atom(connection, "WM_PROTOCOLS");
    close.data.data32[0] = calls.atom(connection, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    calls.sendEvent(connection, 0, close.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&close));
    calls.flush(connection);

    auto asked = [&] {
        OrvoWindowConfirmation *own = form ? form->discardConfirmation() : nullptr;
        return (own && own->isPresented()) || (sheet && sheet->discardQuestion());
    };
    EXPECT_TRUE(waitUntil(asked, std::chrono::seconds(10))) << "the sheet asks before what was typed goes";
    EXPECT_TRUE(shell.window()->isVisible());
    EXPECT_EQ(first->text(), QStringLiteral("Ana"));
}

// Runs the running case again, in a process of its own on a virtual
// display and a session bus that knows the display (the bus starts the
// accessibility bus and its keyboard, which presses keys on that display);
// the process finds kConsoleSide set. Skips where they cannot start.
void runOnAVirtualDisplay()
{
    if (const QString missing = missingForTheBus(); !missing.isEmpty())
        GTEST_SKIP() << "the accessibility bus cannot start: " << missing.toStdString();
    QProcess console;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "GTEST_TOTAL_SHARDS",
                             "GTEST_SHARD_INDEX", "AT_SPI_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QString::fromLatin1(kConsoleSide), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    console.setProcessEnvironment(environment);
    console.setProcessChannelMode(QProcess::MergedChannels);
    const ::testing::TestInfo *self = ::testing::UnitTest::GetInstance()->current_test_info();
    console.start(QStringLiteral("xvfb-run"),
                  {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1000x24"),
                   QStringLiteral("dbus-run-session"), QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                   QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(self->test_suite_name()),
                                                               QString::fromLatin1(self->name()))});
    ASSERT_TRUE(console.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] { return console.state() == QProcess::NotRunning; }, std::chrono::seconds(240)))
        << "the console on the virtual display ended";
    const QString output = QString::fromLocal8Bit(console.readAll());
    if (output.contains(QStringLiteral("[  SKIPPED ] 1 test"))) {
        const qsizetype at = output.indexOf(QStringLiteral("Skipped"));
        GTEST_SKIP() << "the console on the virtual display skipped: " << output.mid(at, 300).toStdString();
    }
    EXPECT_EQ(console.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(ScreenReaderBusTest, TheShellIsReadAndTabbedThroughOverTheAccessibilityBus)
{
    if (qEnvironmentVariableIsSet(kConsoleSide))
        readTheShellOverTheBus();
    else
        runOnAVirtualDisplay();
}

TEST(ScreenReaderBusTest, TheWindowManagersCloseOfAWindowUnderASheetAsksTheSheet)
{
    if (qEnvironmentVariableIsSet(kConsoleSide))
        closeAWindowUnderASheetAsTheWindowManagerDoes();
    else
        runOnAVirtualDisplay();
}

} // namespace
} // namespace orvo::test
