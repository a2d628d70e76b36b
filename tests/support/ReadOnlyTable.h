#pragma once

#include "app/session/WorkspaceSession.h"
#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelModule.h"
#include "backend/TovelSessionGate.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/demo/DemoAreas.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "support/Await.h"
#include "support/Census.h"
#include "support/WriteControls.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/SheetGateFlip.h"
#include "support/ShownNoTime.h"
#include "workspace/WorkspaceWrites.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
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
    // Signing an address and listing a folder read, though they are POSTs.
    if (request.path.startsWith(QLatin1String("/storage/v1/object/sign/"))
        || request.path.startsWith(QLatin1String("/storage/v1/object/list/")))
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
    // Object names (or, for a control without one, captions) the caption
    // rule takes but whose action changes nothing here, or that another
    // right answers for.
    QStringList notWrites;
    // Controls a view paints itself (a list's row buttons), which no search
    // for buttons finds: the row checks them under the block (refused, says
    // why, a press does nothing).
    std::function<void(QWidget &screen, WriteBlock block)> paintedControls;
    // What still works under the block: reading, opening, copying,
    // exporting. Runs after the controls were pressed.
    std::function<void(QWidget &screen)> stillWorks;
    std::vector<ReadOnlyKnownFault> knownFaults;
    // Under a withheld module right, the sentence the area words that right
    // in where it is not "… but not change it" (ModuleRightRowEntry::says).
    std::optional<QString> rightSays;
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
    // How a read-only workspace is made: the access answer fixed read-only,
    // or the operator's membership at the stand-in (which may change later).
    enum class ReadOnlyBy { accessAnswer, membership };

    // `withhold(standIn, true)` takes a module right away at the stand-in
    // before the workspace opens (a `moduleRight` block); the shell gives it
    // back with `withhold(standIn, false)` as it ends.
    using Withhold = std::function<void(StandIn &, bool withheld)>;

    ReadOnlyShell(WriteBlock block, TovelModule module, ReadOnlyBy by = ReadOnlyBy::accessAnswer, Withhold withhold = {})
        : m_block(block)
        , m_withhold(std::move(withhold))
    {
        m_standIn.installDemo();
        if (m_withhold)
            m_withhold(m_standIn, true);
        if (block == WriteBlock::readOnlyWorkspace && by == ReadOnlyBy::accessAnswer)
            m_states.answerAccess({{QStringLiteral("is_read_only"), true}});
        if (block == WriteBlock::readOnlyWorkspace && by == ReadOnlyBy::membership)
            localbackend::demo::setOperatorReadOnly(m_standIn.rest(), localbackend::demo::tenantId(),
                                                    m_standIn.auth().createUser(ConsoleRuns::email()), true);
        m_session = &m_workspace.open();
        m_stage = std::make_unique<ShellSheetStage>(*m_session, module);
    }

    ~ReadOnlyShell()
    {
        resume();
        m_stage.reset();
        m_workspace.clear();
        m_states.clear();
        if (m_withhold)
            m_withhold(m_standIn, false);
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
    Withhold m_withhold;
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
//
// The controls that would write are found three ways: those the block turned
// off (`workingBefore`: what worked on the same screen while writes could be
// sent; a paused session's are read just before it pauses), those the row
// names, and those whose caption starts a change (a control the block left
// on would be missed by the first).
inline void runReadOnlyRow(ReadOnlyShell &console, const ReadOnlyRow &row,
                           std::optional<QSet<QString>> workingBefore = std::nullopt)
{
    using namespace read_only_detail;
    const WriteBlock block = console.block();
    if (const ReadOnlyKnownFault *whole = knownFault(row, block, QString(), QString())) {
        GTEST_SKIP() << "known fault, not fixed here: " << whole->description;
    }
    QPointer<QWidget> screen = row.open();
    ASSERT_NE(screen, nullptr) << "the screen opens";
    ASSERT_TRUE(console.drainRequests()) << "the screen's reads answer";
    if (block == WriteBlock::sessionPaused) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        workingBefore = workingControls(*screen);
        console.pause();
    }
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

    std::vector<std::string> known;
    auto checkControl = [&](QAbstractButton &button, const QString &label) {
        const QString name = button.objectName();
        const QString caption = writeControlCaption(button);
        if (const ReadOnlyKnownFault *fault = knownFault(row, block, name, caption)) {
            known.push_back(label.toStdString() + ": " + fault->description);
            return;
        }
        SCOPED_TRACE(label.toStdString());
        const bool saysWhy = block == WriteBlock::moduleRight && row.rightSays
                                 ? shownToolTip(button).contains(*row.rightSays)
                                       || button.accessibleDescription().contains(*row.rightSays)
                                 : controlSaysWriteBlock(button, block);
        EXPECT_TRUE(saysWhy)
            << "it says why itself (tooltip: \"" << shownToolTip(button).toStdString() << "\")";
        // An enabled one is the fault; pressing it would start what it
        // starts (a sheet, a question), so only a refused one is pressed.
        if (button.isEnabled()) {
            ADD_FAILURE() << "a control that would write is still enabled under the block";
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
    QStringList keys;
    {
        const QList<QAbstractButton *> shown = shownButtons(*screen);
        keys = controlKeys(*screen, shown);
        for (QAbstractButton *button : shown)
            buttons.append(button);
    }
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QPointer<QAbstractButton> &button = buttons.at(i);
        if (!button || !button->isVisible() || found.contains(button->objectName()))
            continue;
        const QString caption = writeControlCaption(*button);
        if (row.notWrites.contains(button->objectName()) || row.notWrites.contains(caption))
            continue;
        // It worked while writes could be sent and the block turned it off.
        const bool offByTheBlock = workingBefore && !button->isEnabled() && workingBefore->contains(keys.at(i));
        if (offByTheBlock || captionStartsAChange(caption))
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
    // Its sections fill in as their reads answer: every request out ended,
    // then any a section sends once it has its answer.
    if (content) {
        console.drainRequests();
        QCoreApplication::processEvents();
        console.drainRequests();
    }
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

// What the row's screen shows, for the census: the screen and every control
// on it (the row judges them all).
inline void recordReadOnlyScreen(const ReadOnlyRowEntry &entry, const QWidget &screen)
{
    const QString module = rawValue(entry.module);
    censusRecord(QStringLiteral("readonly-screen"),
                 {module, QString::fromLatin1(screen.metaObject()->className()), QString::fromUtf8(entry.name)});
    for (const QAbstractButton *button : read_only_detail::shownButtons(screen))
        censusRecord(QStringLiteral("readonly-control"), {module, button->objectName(), writeControlCaption(*button)});
}

// Runs one case of a table.
inline void runReadOnlyCase(const std::vector<ReadOnlyRowEntry> &rows, const ReadOnlyCase &which)
{
    const ReadOnlyRowEntry &entry = rows.at(std::get<0>(which));
    std::optional<QSet<QString>> working;
    if (std::get<1>(which) == WriteBlock::readOnlyWorkspace) {
        // The same screen in a workspace that may be changed, to see which
        // controls the read-only mode turns off.
        ReadOnlyShell writable(WriteBlock::sessionPaused, entry.module);
        const ReadOnlyRow row = entry.make(writable);
        QPointer<QWidget> screen = row.open();
        ASSERT_NE(screen, nullptr) << "the screen opens in a workspace that may be changed";
        ASSERT_TRUE(writable.drainRequests());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(screen, nullptr);
        working = read_only_detail::workingControls(*screen);
        recordReadOnlyScreen(entry, *screen);
        checkShowsNoTimeWhenDeclared(*screen);
    }
    ReadOnlyShell console(std::get<1>(which), entry.module);
    runReadOnlyRow(console, entry.make(console), std::move(working));
}

// An area's rows under its own module right: the operator may read the area
// but not write it (`right` names the access answer's flag, `withhold` takes
// it away at the stand-in and gives it back). Every write control of the
// area is off and says why on itself, painted ones too (the row's
// `paintedControls`), and nothing is sent.
struct ModuleRightRowEntry
{
    const char *name;
    TovelModule module;
    const char *right;
    ReadOnlyShell::Withhold withhold;
    std::function<ReadOnlyRow(ReadOnlyShell &)> make;
    // The area's own words for the withheld right, where they are not
    // "… but not change it" (the Documents' letters and call sheets).
    const char *says = nullptr;
};

inline std::string moduleRightCaseName(const ::testing::TestParamInfo<ModuleRightRowEntry> &info)
{
    return std::string(info.param.name) + '_' + info.param.right;
}

inline void runModuleRightCase(const ModuleRightRowEntry &entry)
{
    std::optional<QSet<QString>> working;
    {
        // The same screen with every right, to see which controls the
        // withheld right turns off.
        ReadOnlyShell writable(WriteBlock::sessionPaused, entry.module);
        const ReadOnlyRow row = entry.make(writable);
        QPointer<QWidget> screen = row.open();
        ASSERT_NE(screen, nullptr) << "the screen opens with every right";
        ASSERT_TRUE(writable.drainRequests());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(screen, nullptr);
        working = read_only_detail::workingControls(*screen);
        censusRecord(QStringLiteral("readonly-right"),
                     {rawValue(entry.module), QString::fromLatin1(entry.right),
                      QString::fromLatin1(screen->metaObject()->className()), QString::fromUtf8(entry.name)});
        checkShowsNoTimeWhenDeclared(*screen);
    }
    ReadOnlyShell console(WriteBlock::moduleRight, entry.module, ReadOnlyShell::ReadOnlyBy::accessAnswer, entry.withhold);
    ReadOnlyRow row = entry.make(console);
    if (entry.says)
        row.rightSays = QString::fromUtf8(entry.says);
    runReadOnlyRow(console, row, std::move(working));
}

// The operator's membership of the open workspace made read-only or
// writable at the stand-in, learnt by the console's standing check of the
// access and handed to the shell as the root hands on each ready phase.
inline void turnWorkspaceAccess(ReadOnlyShell &console, bool readOnly)
{
    AppState &app = console.app();
    const TenantContext *ready = app.phase().readyContext();
    const std::optional<AuthSession> &signedIn = app.auth().currentSession();
    ASSERT_TRUE(ready && signedIn) << "an open workspace";
    localbackend::demo::setOperatorReadOnly(console.standIn().rest(), ready->tenantId, signedIn->user.id, readOnly);
    // A pass may say nothing (its read failed, or a pass begun before the
    // change answered after it): the console learns at a later pass, so
    // the check runs again until it has, within the stand-in's bound.
    const auto learnt = [&app, readOnly] {
        const TenantContext *now = app.phase().readyContext();
        return now && now->isReadOnly == readOnly;
    };
    const QDeadlineTimer bound(kStandInFinishes);
    do {
        await(app.checkStandingAccess(), kStandInFinishes);
    } while (!learnt() && !bound.hasExpired());
    const TenantContext *now = app.phase().readyContext();
    ASSERT_TRUE(now && now->isReadOnly == readOnly) << "the standing check learnt the access";
    // The root hands each ready phase to the shell, which hands it to the
    // session and to its own chrome (the banner, the sidebar).
    console.shell().setContext(*now);
    QCoreApplication::processEvents();
}

// A write control of a screen whose workspace's access changes while it is
// open follows it: refused with the reason while read-only, working again
// once writable. `find` answers the control, null when it is not there.
inline void expectFollowsAccess(ReadOnlyShell &console, const std::function<QAbstractButton *()> &find,
                                bool madeReadOnly)
{
    ASSERT_NE(find(), nullptr) << "the control is on the screen";
    for (const bool readOnly : {!madeReadOnly, madeReadOnly, !madeReadOnly}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        if (readOnly != workspaceWritesRefused(&console.app()))
            turnWorkspaceAccess(console, readOnly);
        QAbstractButton *control = find();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->isEnabled(), !readOnly);
        EXPECT_EQ(controlSaysWriteBlock(*control, WriteBlock::readOnlyWorkspace), readOnly)
            << "tooltip: \"" << shownToolTip(*control).toStdString() << '"';
    }
}

// The same for the control named `controlName` on the screen `open` shows of
// `module`, opened once writable and once read-only.
inline void expectControlFollowsAccess(TovelModule module, const std::function<QWidget *(ReadOnlyShell &)> &open,
                                       const QString &controlName)
{
    for (const bool madeReadOnly : {false, true}) {
        SCOPED_TRACE(madeReadOnly ? "opened read-only" : "opened writable");
        ReadOnlyShell console(madeReadOnly ? WriteBlock::readOnlyWorkspace : WriteBlock::sessionPaused, module,
                              ReadOnlyShell::ReadOnlyBy::membership);
        QPointer<QWidget> screen = open(console);
        ASSERT_NE(screen, nullptr);
        expectFollowsAccess(
            console, [&] { return screen ? screen->findChild<QAbstractButton *>(controlName) : nullptr; },
            madeReadOnly);
    }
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
