/*
 * Turns a window manager's close request for a window blocked by a modal widget into an ordinary
 * QWidget::close() on that window. One application-wide native filter, installed on the xcb
 * platform, recognises the raw message, finds the top-level widget it names, checks that the
 * active modal stands over it and queues the close. Messages that fail a check go on to Qt
 * untouched. Built without the xcb header, the function does nothing.
 */
#include "design/sheet/WindowManagerClose.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QLibrary>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define ORVO_HEARS_XCB_CLOSES 1
#endif

namespace orvo {

#ifdef ORVO_HEARS_XCB_CLOSES

namespace {

// The window a modal sheet stands over, up its chain of parents.
bool blockedBySheet(const QWidget *window)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window)
        return false;
    for (const QWidget *at = modal->parentWidget(); at; at = at->parentWidget()) {
        if (at->window() == window)
            return true;
        // Jumps to the top of this window, so the loop's next step reaches that window's own
        // parent; a sheet over another sheet thus still blocks the window beneath both.
        at = at->window();
    }
    return false;
}

// The X11 library is the platform plugin's, already loaded: its functions are
// looked up, not linked, so the console links no X11 library of its own.
class BlockedCloses final : public QAbstractNativeEventFilter
{
public:
    using InternAtom = xcb_intern_atom_cookie_t (*)(xcb_connection_t *, uint8_t, uint16_t, const char *);
    using InternAtomReply = xcb_intern_atom_reply_t *(*)(xcb_connection_t *, xcb_intern_atom_cookie_t,
                                                         xcb_generic_error_t **);

    // Gives null, and so no filter, when the connection, a library function or an atom cannot be
    // had. The looked-up functions are used only in here; later matching just compares the two
    // stored atoms.
    static BlockedCloses *make()
    {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return nullptr;
        QLibrary library(QStringLiteral("xcb"), 1);
        auto intern = reinterpret_cast<InternAtom>(library.resolve("xcb_intern_atom"));
        auto reply = reinterpret_cast<InternAtomReply>(library.resolve("xcb_intern_atom_reply"));
        if (!intern || !reply)
            return nullptr;
        auto atom = [&](const char *name) -> xcb_atom_t {
            xcb_intern_atom_reply_t *answer =
                reply(connection, intern(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t value = answer ? answer->atom : XCB_ATOM_NONE;
            // The reply is the caller's to free under xcb's rules, and freeing null after a failed
            // request is harmless.
            std::free(answer);
            return value;
        };
        const xcb_atom_t protocols = atom("WM_PROTOCOLS");
        const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
        if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE)
            return nullptr;
        return new BlockedCloses(protocols, deleteWindow);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event sent by another client, as a window manager's message is.
        // Masking it turns 161 into 33, the client message code.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = reinterpret_cast<const xcb_client_message_event_t *>(event);
        // The format is tested first because the data may be read as 32-bit values only when it is
        // 32.
        if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_deleteWindow)
            return false;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            // internalWinId reads the id without creating a native window, which winId would do
            // for a widget that has none yet.
            if (top->internalWinId() != WId(client->window) || !blockedBySheet(top))
                continue;
            // Asked as the program's own close, after the toolkit has
            // finished with this event.
            QMetaObject::invokeMethod(
                top,
                [window = QPointer<QWidget>(top)] {
                    if (window)
                        window->close();
                },
                Qt::QueuedConnection);
            return true;
        }
        return false;
    }

private:
    BlockedCloses(xcb_atom_t protocols, xcb_atom_t deleteWindow)
        : m_protocols(protocols)
        , m_deleteWindow(deleteWindow)
    {
    }

    xcb_atom_t m_protocols;
    xcb_atom_t m_deleteWindow;
};

} // namespace

void hearBlockedWindowCloses()
{
    static bool asked = false;
    if (asked || !qApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Set before the attempt, so a failed make is not retried, while a call made before the
    // application exists still leaves a later one free to install.
    asked = true;
    if (BlockedCloses *filter = BlockedCloses::make())
        qApp->installNativeEventFilter(filter);
}

#else

void hearBlockedWindowCloses() {}

#endif

} // namespace orvo
