#pragma once

#include "app/session/WorkspaceSession.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelModule.h"
#include "backend/TovelSessionGate.h"
#include "localbackend/HttpRequest.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/SheetGateFlip.h"
#include "workspace/WorkspaceWrites.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace orvo::test {

// Why nothing may be changed: the workspace is read-only, or the session is
// paused (the connection was lost and the guard refuses every data call
// until it is back).
enum class WriteBlock { readOnlyWorkspace, sessionPaused };

inline constexpr WriteBlock kWriteBlocks[] = {WriteBlock::readOnlyWorkspace, WriteBlock::sessionPaused};

inline const char *writeBlockName(WriteBlock block)
{
    return block == WriteBlock::readOnlyWorkspace ? "ReadOnly" : "Paused";
}

// The sentence that says why, as the console words it: every read-only text
// names the mode ("This workspace is read-only.", the shell's "READ-ONLY
// MODE — …" banner, "…is in read-only mode…"); a paused session is said by
// the shell's lost-connection banner.
inline bool saysWriteBlock(const QString &text, WriteBlock block)
{
    if (block == WriteBlock::readOnlyWorkspace)
        return text.contains(QStringLiteral("read-only"), Qt::CaseInsensitive);
    return text.contains(workspaceWriteRefusalText(WorkspaceWriteRefusal::sessionPaused))
           || text.contains(QStringLiteral("Orvo can't be reached.")) || text.contains(QStringLiteral("Sign in again to continue."));
}

// A visible line of the window that says why (a banner, a header's note);
// a sheet's dialog counts the lines of the window it is over too.
inline bool windowSaysWriteBlock(const QWidget &window, WriteBlock block)
{
    for (const QWidget *shown = &window; shown; shown = shown->parentWidget() ? shown->parentWidget()->window() : nullptr) {
        for (const QLabel *label : shown->findChildren<QLabel *>()) {
            if (label->isVisible() && saysWriteBlock(label->text(), block))
                return true;
        }
    }
    return false;
}

// The generic rule for a control's action: its caption's first word starts a
// change ("[ NEW EVENT ]", "Save", "+ ADD GUEST", "Archive…"). Copying,
// opening, exporting and closing do not. A row names the controls the rule
// cannot read (an icon, a toggle) and the few it takes wrongly.
inline QString writeControlCaption(const QAbstractButton &button)
{
    QString caption = button.text();
    if (caption.trimmed().isEmpty())
        caption = button.accessibleName();
    return caption;
}

inline bool captionStartsAChange(const QString &caption)
{
    static const QStringList kWords = {
        QStringLiteral("NEW"),      QStringLiteral("CREATE"),     QStringLiteral("ADD"),     QStringLiteral("SAVE"),
        QStringLiteral("DELETE"),   QStringLiteral("ARCHIVE"),    QStringLiteral("UNARCHIVE"), QStringLiteral("RESTORE"),
        QStringLiteral("REMOVE"),   QStringLiteral("UNLINK"),     QStringLiteral("LINK"),    QStringLiteral("INVITE"),
        QStringLiteral("ISSUE"),    QStringLiteral("REVOKE"),     QStringLiteral("RESEND"),  QStringLiteral("SEND"),
        QStringLiteral("IMPORT"),   QStringLiteral("EDIT"),       QStringLiteral("DISCONNECT"), QStringLiteral("CONNECT"),
        QStringLiteral("UPLOAD"),   QStringLiteral("APPLY"),      QStringLiteral("CHECK"),   QStringLiteral("UNDO"),
        QStringLiteral("MERGE"),    QStringLiteral("ENRICH"),     QStringLiteral("DUPLICATE"), QStringLiteral("PUBLISH"),
        QStringLiteral("SHARE"),    QStringLiteral("ASSIGN"),     QStringLiteral("MOVE"),    QStringLiteral("RENAME"),
        QStringLiteral("LOCK"),     QStringLiteral("UNLOCK"),     QStringLiteral("STOP"),
        QStringLiteral("REQUEST"),  QStringLiteral("WITHDRAW"),   QStringLiteral("DOWNGRADE"), QStringLiteral("UPGRADE"),
        QStringLiteral("CANCEL EVENT"),
    };
    static const QRegularExpression kLeading(QStringLiteral("^[^A-Za-z]+"));
    // "[ + CONTACT ]", "+ Add": a plus adds.
    if (caption.trimmed().remove(QLatin1Char('[')).trimmed().startsWith(QLatin1Char('+')))
        return true;
    const QString words = caption.toUpper().remove(kLeading).simplified();
    const QString first = words.section(QLatin1Char(' '), 0, 0).remove(QRegularExpression(QStringLiteral("[^A-Z]")));
    if (first.isEmpty())
        return false;
    for (const QString &word : kWords) {
        if (word.contains(QLatin1Char(' ')) ? words.startsWith(word) : first == word)
            return true;
    }
    return false;
}

// A write the stand-in received: a table or storage change, or a procedure
// the guard counts as a write. Reads (GET, HEAD, the read procedures, the
// sign-in's own calls) are not.
inline bool requestWrites(const localbackend::HttpRequest &request)
{
    if (request.method == QLatin1String("GET") || request.method == QLatin1String("HEAD")
        || request.method == QLatin1String("OPTIONS") || request.webSocketUpgrade)
        return false;
    if (request.path.startsWith(QLatin1String("/auth/")))
        return false;
    static const QString kRpc = QStringLiteral("/rest/v1/rpc/");
    if (request.path.startsWith(kRpc))
        return ReadOnlyGuardURLProtocol::isWriteProcedure(request.path.mid(kRpc.size()));
    if (request.path.startsWith(QLatin1String("/storage/v1/object/sign/")))
        return false;
    return true;
}

// A case of the table that fails for a fault of another developer's code:
// its control (object name or caption; empty for the whole screen) under
// that block is reported, not failed, with what goes wrong, until the owner
// fixes it and removes the entry.
struct ReadOnlyKnownFault
{
    WriteBlock block;
    QString control;
    const char *description;
};

// The representation section on a person's page (the Directory's and
// Discovery's member pages) belongs to the representation area, whose owner
// turns these on.
// One screen as the table runs it.
struct ReadOnlyRow
{
    // Shows the screen in the shell (loaded, with the data it reads) and
    // answers the widget its controls are under.
    std::function<QWidget *()> open;
    // Controls that must be there and refuse (object names): those the
    // caption rule cannot read.
    QStringList writeControls;
    // Menu items that write (a row's context menu), built while the block
    // holds; each must be disabled.
    std::function<QList<QAction *>(QWidget &screen)> writeActions;
    // Object names the caption rule takes but whose action changes nothing.
    QStringList notWrites;
    // Controls a view paints itself (a list's row buttons), which no search
    // for buttons finds: the row checks them under the block (refused, says
    // why, a press does nothing).
    std::function<void(QWidget &screen, WriteBlock block)> paintedControls;
    // What still works under the block: reading, opening, copying,
    // exporting. Runs after the controls were pressed.
    std::function<void(QWidget &screen)> stillWorks;
    std::vector<ReadOnlyKnownFault> knownFaults;
    // The screen is a sheet: a paused session hides it (the gate-flip table
    // checks it comes back with its input), so under that block the row
    // checks only that it went out of sight.
    bool sheet = false;
};

// The console a case runs in: the demo workspace signed in through the real
// access decision (read-only when the block says so), shown in the shell on
// one module. A paused session is paused after the screen opened, as the
// connection drops under an operator reading it.
class ReadOnlyShell
{
public:
    ReadOnlyShell(WriteBlock block, TovelModule module)
        : m_block(block)
    {
        m_standIn.installDemo();
        if (block == WriteBlock::readOnlyWorkspace)
            m_states.answerAccess({{QStringLiteral("is_read_only"), true}});
        m_session = &m_workspace.open();
        m_stage = std::make_unique<ShellSheetStage>(*m_session, module);
    }

    ~ReadOnlyShell()
    {
        resume();
        m_stage.reset();
        m_workspace.clear();
        m_states.clear();
    }

    WriteBlock block() const { return m_block; }
    StandIn &standIn() { return m_standIn; }
    WorkspaceSession &session() { return *m_session; }
    ShellSheetStage &stage() { return *m_stage; }
    TovelShellView &shell() { return m_stage->shell(); }
    AppState &app() { return m_stage->app(); }

    // Waits until every request the console sent has its answer: what the
    // screen read while it opened (a read through an edge function among
    // them) lands in the stand-in's log before the block, not after it.
    bool drainRequests()
    {
        GuardedNetworkAccessManager *network = m_runs.manager().client().network();
        return waitUntil(
            [network] {
                const QList<QNetworkReply *> replies = network->findChildren<QNetworkReply *>();
                return std::none_of(replies.cbegin(), replies.cend(),
                                    [](const QNetworkReply *reply) { return reply->isRunning(); });
            },
            kStandInFinishes);
    }

    // As the console does when a request's answer is lost (AppState::handle).
    void pause()
    {
        app().setSessionGate(TovelSessionGate::recovering);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        QCoreApplication::processEvents();
    }

    void resume()
    {
        if (!m_stage || app().sessionGate() == TovelSessionGate::open)
            return;
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        app().setSessionGate(TovelSessionGate::open);
        QCoreApplication::processEvents();
    }

private:
    WriteBlock m_block;
    StandIn m_standIn;
    ConsoleRuns m_runs{m_standIn};
    ConsoleStates m_states{m_standIn, m_runs};
    ReadyWorkspace m_workspace{m_states};
    WorkspaceSession *m_session = nullptr;
    std::unique_ptr<ShellSheetStage> m_stage;
};

namespace read_only_detail {

inline const ReadOnlyKnownFault *knownFault(const ReadOnlyRow &row, WriteBlock block, const QString &name,
                                            const QString &caption)
{
    for (const ReadOnlyKnownFault &fault : row.knownFaults) {
        if (fault.block == block && (fault.control == name || (!caption.isEmpty() && fault.control == caption)))
            return &fault;
    }
    return nullptr;
}

inline bool isInside(const QWidget &widget, const QWidget &screen)
{
    return &widget == &screen || screen.isAncestorOf(&widget);
}

} // namespace read_only_detail

// Opens the row's screen under the block and checks every control that
// would write: it is disabled, it says why (its tooltip or a visible line of
// the window), pressing it does nothing, and the stand-in receives no write
// while the screen is open; then what still works still works.
inline void runReadOnlyRow(ReadOnlyShell &console, const ReadOnlyRow &row)
{
    using namespace read_only_detail;
    const WriteBlock block = console.block();
    if (const ReadOnlyKnownFault *whole = knownFault(row, block, QString(), QString())) {
        GTEST_SKIP() << "known fault, not fixed here: " << whole->description;
    }
    QPointer<QWidget> screen = row.open();
    ASSERT_NE(screen, nullptr) << "the screen opens";
    ASSERT_TRUE(console.drainRequests()) << "the screen's reads answer";
    if (block == WriteBlock::sessionPaused)
        console.pause();
    QCoreApplication::processEvents();
    // A part built again under the block leaves its old copy for the event
    // loop to delete; it is no control of the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (row.sheet && block == WriteBlock::sessionPaused) {
        EXPECT_FALSE(screen && screen->isVisible()) << "a paused session hides the sheet";
        return;
    }
    // What the screen read while it opened is not the table's business.
    const qsizetype logged = console.standIn().requests().size();
    ASSERT_TRUE(screen && screen->isVisible()) << "the screen stays on screen";
    QWidget &window = *screen->window();

    std::vector<std::string> known;
    auto checkControl = [&](QAbstractButton &button, const QString &label) {
        const QString name = button.objectName();
        const QString caption = writeControlCaption(button);
        if (const ReadOnlyKnownFault *fault = knownFault(row, block, name, caption)) {
            known.push_back(label.toStdString() + ": " + fault->description);
            return;
        }
        SCOPED_TRACE(label.toStdString());
        EXPECT_TRUE(saysWriteBlock(button.toolTip(), block) || windowSaysWriteBlock(window, block))
            << "it says why, in its tooltip or a visible line (tooltip: " << button.toolTip().toStdString() << ")";
        // An enabled one is the fault; pressing it would start what it
        // starts (a sheet, a question), so only a refused one is pressed.
        if (button.isEnabled()) {
            ADD_FAILURE() << "a control that would write is disabled";
            return;
        }
        if (button.isVisible()) {
            QTest::mouseClick(&button, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
    };

    QStringList found;
    for (const QString &name : row.writeControls) {
        if (!screen)
            break;
        QList<QPointer<QAbstractButton>> named;
        for (QAbstractButton *button : screen->findChildren<QAbstractButton *>(name))
            named.append(button);
        EXPECT_FALSE(named.isEmpty()) << "the row's control " << name.toStdString() << " is on the screen";
        for (const QPointer<QAbstractButton> &button : named) {
            if (button)
                checkControl(*button, name);
        }
        found.append(name);
    }
    if (!screen)
        return;
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton *button : screen->findChildren<QAbstractButton *>())
        buttons.append(button);
    for (const QPointer<QAbstractButton> &button : buttons) {
        if (!button || !button->isVisible() || found.contains(button->objectName())
            || row.notWrites.contains(button->objectName()))
            continue;
        const QString caption = writeControlCaption(*button);
        if (captionStartsAChange(caption))
            checkControl(*button, QStringLiteral("\"%1\" (%2)").arg(caption, button->objectName()));
        if (!screen)
            return;
    }
    if (row.writeActions) {
        for (QAction *action : row.writeActions(*screen)) {
            const QString caption = action->text();
            if (const ReadOnlyKnownFault *fault = knownFault(row, block, action->objectName(), caption)) {
                known.push_back(caption.toStdString() + ": " + fault->description);
                continue;
            }
            EXPECT_FALSE(action->isEnabled()) << "the menu item " << caption.toStdString() << " is disabled";
        }
    }
    ASSERT_TRUE(screen) << "pressing a refused control keeps the screen";

    if (row.paintedControls)
        row.paintedControls(*screen, block);
    ASSERT_TRUE(screen) << "pressing a refused control keeps the screen";
    if (row.stillWorks)
        row.stillWorks(*screen);
    QCoreApplication::processEvents();
    const QList<localbackend::HttpRequest> requests = console.standIn().requests();
    for (qsizetype i = logged; i < requests.size(); ++i)
        EXPECT_FALSE(requestWrites(requests.at(i)))
            << "nothing is sent: " << requests.at(i).method.toStdString() << ' ' << requests.at(i).path.toStdString();
    if (!known.empty()) {
        std::string text;
        for (const std::string &line : known)
            text += "\n  " + line;
        GTEST_SKIP() << "known faults, not fixed here:" << text;
    }
}

// The content of the sheet shown over the console's shell once it is on
// screen and `ready` (its parts read); null when none came. A row whose
// screen is a sheet opens with it.
inline QWidget *readOnlySheet(ReadOnlyShell &console, const std::function<bool(QWidget &)> &ready = {})
{
    QWidget *content = nullptr;
    waitUntil(
        [&] {
            SheetHost *shown = shownSheetUnder(console.shell());
            content = shown ? shown->content() : nullptr;
            return content && content->isVisible() && (!ready || ready(*content));
        },
        kStandInFinishes);
    // Its sections fill in as their reads answer.
    QTest::qWait(300);
    return content;
}

// The clipboard's text after `copy` ran, for a row whose copying still works.
inline QString copiedText(const std::function<void()> &copy)
{
    QApplication::clipboard()->clear();
    copy();
    QCoreApplication::processEvents();
    return QApplication::clipboard()->text();
}

// An area's table: a name and how the row is built over the case's console.
struct ReadOnlyRowEntry
{
    const char *name;
    TovelModule module;
    std::function<ReadOnlyRow(ReadOnlyShell &)> make;
};

using ReadOnlyCase = std::tuple<std::size_t, WriteBlock>;

// Each row under each block.
inline auto readOnlyCases(const std::vector<ReadOnlyRowEntry> &rows)
{
    return ::testing::Combine(::testing::Range(std::size_t(0), rows.size()), ::testing::ValuesIn(kWriteBlocks));
}

// "<Row>_<Block>".
inline auto readOnlyCaseName(const std::vector<ReadOnlyRowEntry> &rows)
{
    return [&rows](const ::testing::TestParamInfo<ReadOnlyCase> &info) {
        return std::string(rows.at(std::get<0>(info.param)).name) + '_' + writeBlockName(std::get<1>(info.param));
    };
}

// Runs one case of a table.
inline void runReadOnlyCase(const std::vector<ReadOnlyRowEntry> &rows, const ReadOnlyCase &which)
{
    const ReadOnlyRowEntry &entry = rows.at(std::get<0>(which));
    ReadOnlyShell console(std::get<1>(which), entry.module);
    runReadOnlyRow(console, entry.make(console));
}

// How an area's test reads:
//
//   class AreaReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
//   {
//   public:
//       static const std::vector<ReadOnlyRowEntry> &rows();
//   };
//   TEST_P(AreaReadOnlyTest, EveryWriteControlRefusesAndSaysWhy) { runReadOnlyCase(rows(), GetParam()); }
//   INSTANTIATE_TEST_SUITE_P(Area, AreaReadOnlyTest, readOnlyCases(AreaReadOnlyTest::rows()),
//                            readOnlyCaseName(AreaReadOnlyTest::rows()));

} // namespace orvo::test
