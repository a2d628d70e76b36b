// The letter walk's way into the Documents page (see LetterWalkStore.h): the
// session shown in the console's shell on Publishing, whose frame
// (PublishingModuleFrame) opens on the page the desk's access answer picks
// for this operator; the sidebar's Documents row pressed, as the operator
// does, whenever the frame shows another page (first, and again once a
// sign-in again has sent it back to its default). The frame makes the
// page's first reads itself and holds its sheets: the composer, the filing
// confirmations and the letterhead. The letterhead's file panel is answered
// with the walk's signature as the operator picks one.
#pragma once

#include "support/SeededWalk.h"
#include "support/SeededWalkFilePanel.h"
#include "support/SeededWalkScreen.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"
#include "publishing/screens/module/PublishingModuleFrame.h"

#include <QGuiApplication>
#include <QPointer>

#include <memory>

namespace orvo::test::letter_walk {

class LetterWalkShell
{
public:
    LetterWalkShell(WorkspaceSession &session, PublishingState &state)
        : m_session(session)
        , m_state(state)
    {
    }
    LetterWalkShell(const LetterWalkShell &) = delete;
    LetterWalkShell &operator=(const LetterWalkShell &) = delete;

    // The shell on Publishing, its frame built, and the Documents page up
    // by the sidebar's row with the frame's first read of the letters (and
    // the letterhead with them) in.
    void open()
    {
        m_screen = std::make_unique<WalkScreen>(m_session, TovelModule::publishing);
        m_frame = m_screen->view<PublishingModuleFrame>();
        // The row is there before the desk's access answer picks the frame's
        // default, and pressed then the Documents stay chosen.
        waitUntil([this] { return toDocuments() && m_state.explicitPublishingDestination; }, kStandInFinishes);
        waitUntil([this] { return page() && m_state.letters().hasLoaded && !m_state.letters().loading; }, kStandInFinishes);
    }

    QWidget *window() { return m_screen ? m_screen->window() : nullptr; }

    PublishingModuleFrame *frame()
    {
        if (!m_frame && m_screen) {
            QWidget *column = m_screen->shell().workspaceColumn();
            m_frame = column ? column->findChild<PublishingModuleFrame *>() : nullptr;
        }
        return m_frame;
    }

    // One of the frame's sheets by its getter, and whether it stands over the
    // shell now; none before the frame is built.
    using FrameSheet = SheetHost *(PublishingModuleFrame::*)() const;
    SheetHost *sheet(FrameSheet which)
    {
        PublishingModuleFrame *shown = frame();
        return shown ? (shown->*which)() : nullptr;
    }
    bool sheetUp(FrameSheet which)
    {
        SheetHost *host = sheet(which);
        return host && host->isShown();
    }

    // The Documents page while the frame shows it; none while it shows the desk.
    PublishingDocumentsPage *page()
    {
        PublishingModuleFrame *shown = frame();
        PublishingDocumentsPage *documents = shown ? shown->documentsPage() : nullptr;
        return documents && documents->isVisible() ? documents : nullptr;
    }

    // The sidebar's Documents row pressed when the frame shows another page,
    // or shows it only by default, the row's choice lost with a sign-in again
    // (the access answer may still move it); none while a sheet stands over
    // the shell. Answers whether the page is up.
    bool toDocuments()
    {
        if (page() && m_state.explicitPublishingDestination)
            return true;
        QWidget *shell = window();
        if (!shell)
            return false;
        // The rows are rebuilt once per burst of changes: the old ones go later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *row = shell->findChild<QAbstractButton *>(QStringLiteral("row:publishing/Documents"));
        if (!row || !row->isVisibleTo(shell) || !walkPress(row))
            return page() != nullptr;
        QCoreApplication::processEvents();
        return page() != nullptr;
    }

    // The operator switches to another application and back. The offscreen
    // platform has no other application to go to, so the two states
    // QGuiApplication would announce are handed to what listens (the frame
    // reads the letters again on the way back, past a sheet over its page).
    // Answers whether the console was on screen.
    bool leaveAndReturnToApplication()
    {
        if (!frame())
            return false;
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        return true;
    }

    // The session's re-check on the way back still running.
    bool activating() const { return m_session.appState().hasActivation(); }

    // Whether the shell's sign-in screen or its storage panel covers the
    // whole window (its frame off under it): the operator is on that cover.
    bool covered() const
    {
        const TovelSessionGate gate = m_session.appState().sessionGate();
        return gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable;
    }

    // What the walk compares and reads for rule 6: the page, or the frame
    // while it shows the desk (the operator is on it until the row's press);
    // none under the shell's cover, which hides both.
    QWidget *screen()
    {
        if (covered())
            return nullptr;
        if (QWidget *documents = page())
            return documents;
        return frame();
    }

private:
    WorkspaceSession &m_session;
    PublishingState &m_state;
    std::unique_ptr<WalkScreen> m_screen;
    QPointer<PublishingModuleFrame> m_frame;
};

} // namespace orvo::test::letter_walk
