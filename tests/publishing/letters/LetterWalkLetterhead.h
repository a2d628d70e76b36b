// The letter walk's letterhead on screen (see LetterWalkDesk.h): Settings'
// letterhead sheet (the document defaults editor the registration offers as
// AreaOffers::letterheadSheet), which the module's frame holds over its page;
// opened by the Documents page's "Letterhead settings" (the page up for the
// press), its footer typed key by key, [ SAVE CHANGES ] pressed once or
// twice, the signature uploaded (its file picked in the file panel) and
// removed by its buttons, and left by Escape or the window's close.
#pragma once

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/SheetGateFlip.h"
#include "design/sheet/SheetHost.h"
#include "publishing/letters/LetterWalkShell.h"
#include "publishing/letters/PublishingState.h"
#include "settings/views/LetterheadSheet.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace orvo::test::letter_walk {

class LetterWalkLetterhead
{
public:
    LetterWalkLetterhead(PublishingState &state, LetterWalkShell &shell, StandIn &standIn, QByteArray signature)
        : m_state(state)
        , m_shell(shell)
        , m_standIn(standIn)
        , m_signature(std::move(signature))
    {
    }
    LetterWalkLetterhead(const LetterWalkLetterhead &) = delete;
    LetterWalkLetterhead &operator=(const LetterWalkLetterhead &) = delete;

    // `pressPageButton` presses the page's button that opens the sheet.
    void openedBy(std::function<bool()> pressPageButton) { m_pressPageButton = std::move(pressPageButton); }

    // The frame's sheet, which follows the store's letterhead flag.
    SheetHost *sheet() { return m_shell.sheet(&PublishingModuleFrame::letterheadSheet); }
    bool isUp() { return m_shell.sheetUp(&PublishingModuleFrame::letterheadSheet); }

    // The sheet's content while it stands over the window: rules 6 and 7 read it.
    QWidget *shown()
    {
        if (!isUp())
            return nullptr;
        QWidget *content = sheet()->content();
        return content && content->isVisible() ? content : nullptr;
    }

    // The editor as it shows the letters' defaults; none while it shows a
    // first read, a stale copy or that they cannot be edited here.
    DocumentDefaultsEditor *editor()
    {
        auto *sheet = qobject_cast<LetterheadSheet *>(shown());
        DocumentDefaultsEditor *editor = sheet ? sheet->editor() : nullptr;
        return editor && editor->content() == DocumentDefaultsEditor::Content::letters ? editor : nullptr;
    }

    // The sheet up, opened by the page's button when it is not, and its read
    // in (or held at the stand-in); answers whether the editor shows the
    // letters' defaults.
    QCoro::Task<bool> open()
    {
        if (!isUp() && (!m_pressPageButton || !m_pressPageButton()))
            co_return false;
        const std::shared_ptr<bool> alive = m_alive;
        while (*alive && m_state.stationery().loading && m_standIn.suspendedRequests().isEmpty()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
        co_return *alive && editor() != nullptr;
    }

    // The footer typed over what it held; answers whether it could be.
    bool typeFooter(const QString &footer)
    {
        DocumentDefaultsEditor *shownEditor = editor();
        QWidget *field = shownEditor ? walkField(*shownEditor, QStringLiteral("Footer")) : nullptr;
        if (!field || !walk_screen_detail::shownAndOn(*field))
            return false;
        walkTypeIntoField(field, footer);
        return true;
    }

    // [ SAVE CHANGES ] pressed (twice with `twice`); answers whether it was.
    bool pressSave(bool twice)
    {
        DocumentDefaultsEditor *shownEditor = editor();
        QAbstractButton *save = shownEditor ? walkButton(*shownEditor, QStringLiteral("[ SAVE CHANGES ]")) : nullptr;
        return twice ? walkPressTwice(save) > 0 : walkPress(save);
    }

    // The signature's upload (or replacement) or its [ REMOVE ] pressed.
    bool pressSignature(bool upload)
    {
        DocumentDefaultsEditor *shownEditor = editor();
        if (!shownEditor)
            return false;
        if (!upload)
            return walkPress(walkButton(*shownEditor, QStringLiteral("signatureRemove")));
        return walkPressPickingFile(walkButton(*shownEditor, QStringLiteral("signatureUpload")), signatureFile());
    }

    // Escape (and "Discard" when it asks), or the window's close, while a
    // write may be out: the store keeps what was typed either way.
    void leaveMidSend(WalkRandom &r, QWidget &window)
    {
        if (!isUp())
            return;
        if (r.chance(50))
            leave();
        else
            walkCloseWindow(window);
    }

    // Escape, and "Discard" when it asks; answers whether the sheet went.
    bool leave()
    {
        // Held back a moment (its window closed and shown again), it comes back.
        if (!isUp())
            return !m_state.stationery().showStationery;
        SheetHost *host = sheet();
        walkEscape(*host);
        if (host->discardQuestion())
            answerDiscardQuestion(*host, true);
        QCoreApplication::processEvents();
        return !host->isShown();
    }

private:
    QString signatureFile()
    {
        if (!m_files) {
            m_files = std::make_unique<QTemporaryDir>();
            QFile file(m_files->filePath(QStringLiteral("signature.png")));
            if (file.open(QIODevice::WriteOnly))
                file.write(m_signature);
        }
        return m_files->filePath(QStringLiteral("signature.png"));
    }

    PublishingState &m_state;
    LetterWalkShell &m_shell;
    StandIn &m_standIn;
    QByteArray m_signature;
    std::function<bool()> m_pressPageButton;
    std::unique_ptr<QTemporaryDir> m_files;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo::test::letter_walk
