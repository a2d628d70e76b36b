#pragma once

// The Settings screens in the seeded walk: the Settings module in the
// console's shell over the walked session, on the Team, Organisation,
// Sending or Documents page, and the brand cards in a page of their own
// whose open panel gives the walk's file. The walk presses the pages' own buttons, types into
// their fields key by key and reads what the pages say; the screen remembers
// what the operator left on it (the page, the invite form and its typing,
// the scroll) so that a step which is not the operator's can be held to
// leave it.

#include "support/Await.h"
#include "support/ReadOnlyTable.h"
#include "support/SeededWalkScreen.h"
#include "support/SeededWalkTyping.h"
#include "support/ShellSheetStage.h"
#include "app/session/WorkspaceSession.h"
#include "backend/TovelModule.h"
#include "design/sheet/SheetHost.h"
#include "settings/SettingsState.h"
#include "settings/views/AccountPage.h"
#include "settings/views/DocumentsSettingsView.h"
#include "settings/views/OperatorPhotoEditor.h"
#include "settings/views/OrganisationPage.h"
#include "settings/views/ProfileView.h"
#include "settings/views/SendingDomainForm.h"
#include "settings/views/SendingDomainSection.h"
#include "settings/views/SettingsModule.h"
#include "settings/views/TeamInvites.h"
#include "settings/views/TeamInviteRows.h"
#include "settings/views/TeamView.h"
#include "settings/views/VarrowView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

namespace orvo::test {

// The invitations' rows a click can reach: some part of them in sight.
inline QList<int> invitesRowsInSight(const TeamInvitesList &list)
{
    QList<int> rows;
    if (!list.isVisible())
        return rows;
    const QRegion sight = list.viewport()->visibleRegion();
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        if (sight.intersects(list.visualRect(list.model()->index(row, 0))))
            rows.append(row);
    }
    return rows;
}

// The row's action clicked where it is painted, as walkPress does a
// button: none when the list is hidden, off or behind a sheet, or its
// actions are off.
inline bool walkPressInviteAction(const QWidget &page, const QString &id, InviteRowAction action)
{
    TeamInvitesList *list = invitesListIn(page);
    if (!list || !walk_screen_detail::shownAndOn(*list) || walk_screen_detail::behindASheet(*list))
        return false;
    return clickInviteAction(page, id, action);
}

class SettingsWalkScreen
{
public:
    // What the operator left on the screen, which no other step may undo.
    struct Left
    {
        std::optional<SettingsSubarea> page;
        // The invite form open with what was typed into it.
        bool inviteOpen = false;
        QString email;
        QString name;
        int scroll = 0;
    };

    explicit SettingsWalkScreen(WorkspaceSession &session)
        : m_session(session)
    {
    }

    bool isOpen() const { return m_stage != nullptr; }

    // Settings in the shell, the Team page picked in its sidebar.
    void open()
    {
        m_stage = std::make_unique<ShellSheetStage>(m_session, TovelModule::settings, TovelModule::publishing);
        m_left = {};
        waitUntil([this] { return sidebarRow(SettingsSubarea::team) != nullptr; }, kStandInFinishes);
        showPage(SettingsSubarea::team);
    }

    void close()
    {
        m_artwork.reset();
        m_stage.reset();
        m_left = {};
    }

    ShellSheetStage *stage() const { return m_stage.get(); }
    QWidget *window() const { return m_stage ? &m_stage->shell() : nullptr; }

    SettingsModule *module() const
    {
        QWidget *column = m_stage ? m_stage->shell().workspaceColumn() : nullptr;
        return column ? column->findChild<SettingsModule *>() : nullptr;
    }

    // The page shown, as the frame holds it (none while another module shows).
    template <typename Page>
    Page *pageOf() const
    {
        SettingsModule *frame = module();
        QWidget *page = frame && frame->isVisible() ? frame->page() : nullptr;
        if (!page)
            return nullptr;
        if (auto *own = qobject_cast<Page *>(page))
            return own;
        for (Page *inner : page->findChildren<Page *>()) {
            if (inner->isVisible())
                return inner;
        }
        return nullptr;
    }
    TeamView *team() const { return pageOf<TeamView>(); }
    OrganisationPage *organisation() const { return pageOf<OrganisationPage>(); }
    SendingDomainSection *sending() const { return pageOf<SendingDomainSection>(); }
    AccountPage *account() const { return pageOf<AccountPage>(); }
    VarrowView *devices() const { return pageOf<VarrowView>(); }
    DocumentDefaultsEditor *defaults() const
    {
        DocumentsSettingsView *page = pageOf<DocumentsSettingsView>();
        return page ? page->editor() : nullptr;
    }

    // The sidebar's row of a Settings page, as the shell shows it now (none
    // while it does not offer the page).
    QAbstractButton *sidebarRow(SettingsSubarea page) const
    {
        if (!m_stage)
            return nullptr;
        // The rows are rebuilt once per burst of changes: the old ones go later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString name = QStringLiteral("row:settings/")
                             + subareas(TovelModule::settings).at(static_cast<qsizetype>(page)).id;
        auto *row = m_stage->shell().findChild<QAbstractButton *>(name);
        return row && row->isVisibleTo(&m_stage->shell()) ? row : nullptr;
    }

    // The page picked in the sidebar, its row pressed as the operator does;
    // answers whether it shows now. A row the shell does not offer, keeps off
    // (a sign-in to confirm) or a sheet stands over leaves the page as it was.
    bool showPage(SettingsSubarea page)
    {
        if (!walkPress(sidebarRow(page)))
            return false;
        waitUntil([this, page] { return module() && module()->visibleSubarea() == page && module()->page(); },
                  kStandInFinishes);
        QCoreApplication::processEvents();
        if (!module() || module()->visibleSubarea() != page)
            return false;
        m_left.page = page;
        m_left.inviteOpen = false;
        noteScroll();
        return true;
    }

    // The page shown, picked in the sidebar first when another one shows.
    bool onPage(SettingsSubarea page)
    {
        SettingsModule *frame = module();
        if (frame && frame->isVisible() && frame->visibleSubarea() == page && frame->page())
            return true;
        return showPage(page);
    }

    InviteForm *inviteForm() const
    {
        TeamView *page = team();
        if (!page || !page->inviteSheet() || !page->inviteSheet()->isRequested())
            return nullptr;
        QWidget *content = page->inviteSheet()->content();
        auto *form = qobject_cast<InviteForm *>(content);
        return form ? form : content ? content->findChild<InviteForm *>() : nullptr;
    }
    // On screen now, to press.
    InviteForm *shownInviteForm() const
    {
        TeamView *page = team();
        return page && page->inviteSheet()->isShown() ? inviteForm() : nullptr;
    }

    // The scroll of the page the frame shows.
    QScrollBar *scrollBar() const
    {
        SettingsModule *frame = module();
        QWidget *page = frame ? frame->page() : nullptr;
        if (!page)
            return nullptr;
        auto *area = qobject_cast<QScrollArea *>(page);
        if (!area)
            area = page->findChild<QScrollArea *>();
        for (QWidget *at = page; !area && at; at = at->parentWidget())
            area = qobject_cast<QScrollArea *>(at);
        return area ? area->verticalScrollBar() : nullptr;
    }

    // The page scrolled as the operator scrolls it to see a control before
    // pressing it (a click reaches only what shows), and that scroll noted.
    void scrollTo(QWidget *control)
    {
        for (QWidget *at = control ? control->parentWidget() : nullptr; at; at = at->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(at)) {
                area->ensureWidgetVisible(control);
                break;
            }
        }
        noteScroll();
    }

    void noteTyping()
    {
        InviteForm *form = inviteForm();
        m_left.inviteOpen = form != nullptr;
        m_left.email = form ? form->emailField()->text() : QString();
        m_left.name = form ? form->nameField()->text() : QString();
    }
    void noteScroll()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        if (QScrollBar *bar = scrollBar())
            m_left.scroll = bar->value();
    }
    Left &left() { return m_left; }

    // The write controls shown now: buttons whose caption starts a change,
    // or that the pages name as their writes.
    QList<QPointer<QAbstractButton>> writeControls() const
    {
        QList<QPointer<QAbstractButton>> out;
        QWidget *frame = module();
        if (!frame || !frame->isVisible())
            return out;
        static const QSet<QString> named{QStringLiteral("memberRemove"), QStringLiteral("sendingRegister"),
                                         QStringLiteral("sendingVerify"), QStringLiteral("sendingCheckStatus"),
                                         QStringLiteral("sendingConfigure"), QStringLiteral("sendingFormSave"),
                                         QStringLiteral("inviteSend"), QStringLiteral("defaultsSave"),
                                         QStringLiteral("signatureUpload"), QStringLiteral("signatureRemove")};
        QList<QWidget *> places{frame};
        if (TeamView *page = team()) {
            for (SheetHost *host : {page->inviteSheet(), page->removalSheet()}) {
                if (host && host->isShown() && host->dialog())
                    places.append(host->dialog());
            }
        }
        for (QWidget *place : places) {
            for (QAbstractButton *button : place->findChildren<QAbstractButton *>()) {
                if (!button->isVisible())
                    continue;
                const QString name = button->objectName();
                // Choices made before a press: a role, a module, a slot's picture to pick.
                if (name.startsWith(QLatin1String("module:")) || name.startsWith(QLatin1String("ink-")))
                    continue;
                if (named.contains(name) || name.startsWith(QLatin1String("artwork"))
                    || captionStartsAChange(writeControlCaption(*button)))
                    out.append(button);
            }
        }
        return out;
    }

    static QString describe(const QAbstractButton &button)
    {
        return button.objectName() + QStringLiteral(" \"") + writeControlCaption(button) + u'"';
    }

    // The organisation page as the frame builds it, in a window of its own
    // whose open panel gives the file the walk wrote (the console's panel is
    // the platform's own).
    // The brand cards' page when it is open; none made for the asking.
    OrganisationPage *artworkPageIfOpen() const { return m_artwork.get(); }
    OrganisationPage *artworkPage()
    {
        if (!m_artwork) {
            ProfileInputs inputs;
            inputs.state = &m_session.settingsState();
            inputs.appState = &m_session.appState();
            inputs.context = [session = &m_session] { return session->context(); };
            inputs.slice = SettingsProfileSlice::organisation;
            inputs.chooseArtworkFile = [this](QWidget *, const QString &) { return m_picked; };
            m_artwork = std::make_unique<OrganisationPage>(std::move(inputs));
            m_artwork->resize(1100, 900);
            m_artwork->show();
            QCoreApplication::processEvents();
        }
        return m_artwork.get();
    }
    // The file the next open panel gives.
    void pick(const QString &path) { m_picked = path; }

private:
    WorkspaceSession &m_session;
    std::unique_ptr<ShellSheetStage> m_stage;
    std::unique_ptr<OrganisationPage> m_artwork;
    QString m_picked;
    Left m_left;
};

} // namespace orvo::test
