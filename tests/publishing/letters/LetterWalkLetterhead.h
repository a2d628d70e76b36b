// The letter walk's letterhead on screen (see LetterWalkDesk.h): Settings'
// letterhead sheet (the document defaults editor the registration offers as
// AreaOffers::letterheadSheet), held here over the walk's detail column as
// the module frame holds it over its page; opened by the Documents page's
// "Letterhead settings" (the page up for the press), its footer typed key by
// key, [ SAVE CHANGES ] pressed once or twice, the signature uploaded and
// removed by its buttons, and left by Escape or the window's close.
#pragma once

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/SheetGateFlip.h"
#include "design/sheet/SheetHost.h"
#include "publishing/letters/PublishingState.h"
#include "settings/views/LetterheadSheet.h"
#include "appstate/AppState.h"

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
    LetterWalkLetterhead(PublishingState &state, StandIn &standIn, TenantContext context, QByteArray signature)
        : m_state(state)
        , m_standIn(standIn)
        , m_context(std::move(context))
        , m_signature(std::move(signature))
    {
    }
    // The sheet goes with this: its content makes editors on this store.
    ~LetterWalkLetterhead() { delete m_host.data(); }
    LetterWalkLetterhead(const LetterWalkLetterhead &) = delete;
    LetterWalkLetterhead &operator=(const LetterWalkLetterhead &) = delete;

    // The sheet over `window`, following the store's letterhead flag as the
    // module frame's does; `pressPageButton` presses the page's button.
    void hostOver(QWidget &window, std::function<bool()> pressPageButton)
    {
        if (m_host)
            return;
        m_pressPageButton = std::move(pressPageButton);
        SheetHost::Content content = [this](QDialog &dialog) -> QWidget * {
            DocumentDefaultsInputs inputs;
            inputs.state = &m_state;
            inputs.appState = m_state.appState();
            // The session's context as the console hands it on: the access
            // answer's, while it is this workspace's.
            inputs.context = [context = m_context, app = QPointer<AppState>(m_state.appState())] {
                if (app && app->phase().readyContext() && app->phase().readyContext()->tenantId == context.tenantId)
                    return *app->phase().readyContext();
                return context;
            };
            // The file panel, answered with a small PNG as the operator picks one.
            inputs.chooseSignatureFile = [this](QWidget *) { return std::optional<QString>(signatureFile()); };
            return new LetterheadSheet(std::move(inputs), &dialog);
        };
        auto closed = [this] { m_state.closeLetterhead(); };
        m_host = new SheetHost(&window, m_state.appState(), std::move(content), std::move(closed));
        QObject::connect(&m_state, &PublishingState::changed, m_host.data(),
                         [this] { m_host->setRequested(m_state.stationery().showStationery); });
    }

    bool isUp() const { return m_host && m_host->isShown(); }

    // The sheet's content while it stands over the window: rules 6 and 7 read it.
    QWidget *shown() const
    {
        if (!isUp())
            return nullptr;
        QWidget *content = m_host->content();
        return content && content->isVisible() ? content : nullptr;
    }

    // The editor as it shows the letters' defaults; none while it shows a
    // first read, a stale copy or that they cannot be edited here.
    DocumentDefaultsEditor *editor() const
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
        return walkPress(walkButton(*shownEditor, QStringLiteral("signatureUpload")));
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
        walkEscape(*m_host);
        if (m_host->discardQuestion())
            answerDiscardQuestion(*m_host, true);
        QCoreApplication::processEvents();
        return !m_host->isShown();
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
    StandIn &m_standIn;
    TenantContext m_context;
    QByteArray m_signature;
    QPointer<SheetHost> m_host;
    std::function<bool()> m_pressPageButton;
    std::unique_ptr<QTemporaryDir> m_files;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo::test::letter_walk
