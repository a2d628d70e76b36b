#pragma once

// The representation section as the walk meets it: a contact's page of the
// Directory in the console's shell (its row of the Contacts page clicked),
// the section's rows and buttons, the link editor's sheet (the contact
// searched by what the operator types and picked from its suggestions, the
// role picked from its menu, the scope typed) and the confirmations, all
// found by what they do and pressed through the walk's kit.

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/sheet/SheetHost.h"
#include "design/suggestions/TovelFloatingSearchField.h"
#include "design/table/PaintedTable.h"
#include "directory/views/ContactsTableModel.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/module/DirectoryModule.h"
#include "directory/views/module/DirectoryInspectorView.h"
#include "platform/async/SleepFor.h"
#include "representation/RepresentationContactSearch.h"
#include "representation/RepresentationLinkEditorModel.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "representation/views/RepresentationLinkEditorView.h"
#include "representation/views/RepresentationSectionView.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <chrono>
#include <functional>

namespace orvo::test::representation_walk {

// Waits for `done` with the event loop turning; false once `within` is out
// or `gone` says it cannot come now (the sheet went, the page was left).
inline QCoro::Task<bool> until(std::function<bool()> done, std::chrono::milliseconds within,
                               std::function<bool()> gone = {})
{
    const auto end = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end || (gone && gone()))
            co_return false;
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(10), CancelToken());
        co_await std::move(turn);
    }
    co_return true;
}

// Deletions a rebuild left pending run first, so a replaced widget is seen as gone.
inline void look()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A part built anew shows on the next turn.
    QCoreApplication::processEvents();
}

// A shown label of that object name under `under`, its text; none when hidden.
inline std::optional<QString> shownLabel(const QWidget *under, const QString &name)
{
    if (!under)
        return std::nullopt;
    for (const QLabel *label : under->findChildren<QLabel *>(name)) {
        if (label->isVisibleTo(under->window()) && !label->text().isEmpty())
            return label->text();
    }
    return std::nullopt;
}

// The shown buttons of that object name under `under`.
inline QList<QAbstractButton *> shownButtons(const QWidget *under, const QString &name)
{
    QList<QAbstractButton *> found;
    if (!under)
        return found;
    for (QAbstractButton *button : under->findChildren<QAbstractButton *>(name)) {
        if (button->isVisibleTo(under->window()))
            found.append(button);
    }
    return found;
}

// A confirmation's own confirm button pressed, as the operator answers it.
inline bool confirm(OrvoWindowConfirmation *asked)
{
    look();
    if (!asked || !asked->isPresented() || !asked->sheet() || !asked->sheet()->card())
        return false;
    return walkPress(asked->sheet()->card()->confirmButton());
}

// One link row of the section as it shows: the name pressed to open the
// person, and what the row says of the link (its role, agency and scope:
// "Agent · agency · scope" stacked, "AGENT" beside "agency · scope" in a
// contact's page).
struct ShownLink
{
    QString name;
    QString says;
};

inline QList<ShownLink> shownLinks(const RepresentationSectionView &section)
{
    QList<ShownLink> rows;
    for (QAbstractButton *name : shownButtons(&section, QStringLiteral("personName"))) {
        // The name sits in the row's details, under the row.
        const QWidget *row = name->parentWidget() ? name->parentWidget()->parentWidget() : nullptr;
        QStringList says;
        for (const char *part : {"title", "capacity", "note"}) {
            if (const std::optional<QString> text = shownLabel(row, QString::fromLatin1(part)))
                says.append(*text);
        }
        rows.append({name->text(), says.join(QStringLiteral(" · "))});
    }
    return rows;
}

// What a link row says of a link the stand-in holds, in the section's layout.
inline QString saysOf(const QJsonObject &link, bool dossier)
{
    QStringList note;
    const QString agency = link.value(QStringLiteral("agency")).toString();
    const QString scope = link.value(QStringLiteral("scope")).toString();
    if (!agency.isEmpty())
        note.append(agency);
    if (!scope.isEmpty())
        note.append(scope);
    const QString capacity = link.value(QStringLiteral("capacity")).toString();
    QStringList says{dossier ? capacity.toUpper() : RepresentationLinkEditorModel::capitalised(capacity)};
    if (!note.isEmpty())
        says.append(note.join(QStringLiteral(" · ")));
    return says.join(QStringLiteral(" · "));
}

// The Directory in the shell on the subject's page.
class RepresentationScreen
{
public:
    RepresentationScreen(WorkspaceSession &session, QUuid subject, QUuid other)
        : m_screen(session, TovelModule::directory)
        , m_subject(subject)
        , m_other(other)
    {
        m_screen.window()->resize(1280, 900);
    }

    WalkScreen &screen() { return m_screen; }
    QWidget *module() { return m_screen.view<DirectoryModule>(); }
    const QUuid &subject() const { return m_subject; }

    // The row of the contact on the Contacts page clicked: its page opens
    // in the inspector. Whether the click was made.
    bool openContact(const QUuid &contact)
    {
        look();
        ContactsView *contacts = nullptr;
        for (ContactsView *found : m_screen.shell().findChildren<ContactsView *>()) {
            if (found->isVisibleTo(&m_screen.shell()))
                contacts = found;
        }
        PaintedTable *table = contacts ? contacts->table() : nullptr;
        if (!table)
            return false;
        for (int at = 0; at < contacts->model()->rowCount(); ++at) {
            const UnifiedContact &listed = contacts->model()->contact(at);
            if (listed.legacyContact && listed.legacyContact->id == contact)
                return walkClickRow(*table->listView(), at);
        }
        return false;
    }
    bool openSubject() { return openContact(m_subject); }
    // Whether the Contacts page shown lists the subject.
    bool listsSubject()
    {
        look();
        for (ContactsView *found : m_screen.shell().findChildren<ContactsView *>()) {
            if (!found->isVisibleTo(&m_screen.shell()))
                continue;
            for (int at = 0; at < found->model()->rowCount(); ++at) {
                const UnifiedContact &listed = found->model()->contact(at);
                if (listed.legacyContact && listed.legacyContact->id == m_subject)
                    return true;
            }
        }
        return false;
    }
    // Another contact's page and back to the subject's, as the operator
    // looks at someone else while a change is out.
    bool switchAndBack()
    {
        const bool away = openContact(m_other);
        look();
        return away && openSubject();
    }

    // Back on the subject's page: leaving the Directory forgets the contact
    // open (and a session's return may put the inspector away). The operator
    // shows the inspector again (its toggle, while a contact is chosen) or
    // clicks the subject's row, else another contact's and the subject's. Whether the section
    // shows; nothing is pressed once `ours` says the step has ended, nor while
    // a cover of the shell (the sign-in screen) is over the page.
    QCoro::Task<bool> backToSubject(std::function<bool()> ours = [] { return true; })
    {
        for (int attempt = 0; attempt < 6 && !section() && ours() && !walkShellCovered(*m_screen.window()); ++attempt) {
            auto *frame = qobject_cast<DirectoryModule *>(module());
            if (frame && frame->inspector() && !frame->inspector()->isVisible() && frame->inspectorToggle()->isVisible())
                walkPress(frame->inspectorToggle());
            else if (attempt % 2 == 0)
                openSubject();
            else
                switchAndBack();
            QCoro::Task<bool> shown = until([this] { return section() != nullptr; }, std::chrono::milliseconds(300),
                                            [this] { return walkShellCovered(*m_screen.window()); });
            co_await std::move(shown);
        }
        co_return section() != nullptr;
    }

    // The subject's section shown in the inspector now, or null.
    RepresentationSectionView *section()
    {
        look();
        for (RepresentationSectionView *found : m_screen.shell().findChildren<RepresentationSectionView *>()) {
            if (found->isVisibleTo(&m_screen.shell()) && found->model()->inputs().person.contactId == m_subject)
                return found;
        }
        return nullptr;
    }
    // The section shown with its record read (its rows, not an error or a bar).
    RepresentationSectionView *recordShown()
    {
        RepresentationSectionView *shown = section();
        return shown && shown->model()->body() == RepresentationSectionModel::Body::record ? shown : nullptr;
    }

    // The way to a new link on the subject's page: the section's own
    // [ LINK REPRESENTATIVE ] where it shows one, else (a contact's page of
    // the Directory shows none) the brand panel's [ + LINK ] and its menu's
    // "Representative". Whether one is in sight; pressed, whether it was.
    bool offersLink() { return linkControl(false); }
    bool pressLink() { return linkControl(true); }

    // The link editor shown over the window (the link's or the agent change's sheet).
    RepresentationLinkEditorView *editor()
    {
        look();
        SheetHost *sheet = m_screen.sheet();
        QWidget *content = sheet && sheet->isShown() ? sheet->content() : nullptr;
        if (auto *view = qobject_cast<RepresentationLinkEditorView *>(content))
            return view;
        return content ? content->findChild<RepresentationLinkEditorView *>() : nullptr;
    }

    // The link rows the section shows, and those it would show for `links` (the stand-in's).
    QStringList shownRows()
    {
        QStringList rows;
        if (RepresentationSectionView *shown = recordShown()) {
            for (const ShownLink &l : shownLinks(*shown))
                rows.append(l.name + u'|' + l.says);
        }
        rows.sort();
        return rows;
    }
    QStringList keptRows(const QJsonArray &links)
    {
        QStringList rows;
        RepresentationSectionView *shown = section();
        const bool dossier = shown && shown->model()->inputs().embeddedInDossier;
        for (const QJsonValue &value : links) {
            const QJsonObject l = value.toObject();
            rows.append(l.value(QStringLiteral("person")).toObject().value(QStringLiteral("name")).toString().toUpper() + u'|'
                        + saysOf(l, dossier));
        }
        rows.sort();
        return rows;
    }

    // "Try again" where the section says it could not load; whether it was pressed.
    bool tryAgain()
    {
        RepresentationSectionView *shown = section();
        return shown && walkPress(shownButtons(shown, QStringLiteral("retry")).value(0));
    }

    // A representative's name pressed and the Directory record it opens
    // left by Escape, as the operator looks at them and comes back: the
    // section reads its record again on the way out, forced
    // (RepresentationSectionModel::closeDestination). Whether it was left;
    // nothing is pressed without a name shown, and the wait for the record
    // ends once the shell's cover comes over it.
    QCoro::Task<bool> visitRepresentative()
    {
        RepresentationSectionView *shown = recordShown();
        QPointer<SheetHost> sheet = shown ? shown->destinationSheet() : nullptr;
        if (!sheet || !walkPress(shownButtons(shown, QStringLiteral("personName")).value(0)))
            co_return false;
        QCoro::Task<bool> opened = until([sheet] { return !sheet || sheet->isShown(); }, std::chrono::milliseconds(3000),
                                         [this] { return walkShellCovered(*m_screen.window()); });
        if (!co_await std::move(opened) || !sheet || !sheet->isShown())
            co_return false;
        walkEscape(*sheet);
        look();
        co_return sheet && !sheet->isRequested();
    }

    // The section read again as the console does when its window becomes
    // active again (the operator coming back to it from another window).
    bool activateWindow()
    {
        RepresentationSectionView *shown = section();
        if (!shown || walk_screen_detail::behindASheet(*shown))
            return false;
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(m_screen.window(), &activate);
        return true;
    }

    // Every write control shown in the section and the sheets over it, for rule 6.
    std::vector<WalkControl> writeControls(const QStringList &notWrites)
    {
        look();
        std::vector<WalkControl> out;
        QList<QWidget *> roots;
        if (RepresentationSectionView *shown = section())
            roots.append(shown);
        if (SheetHost *sheet = m_screen.sheet(); sheet && sheet->isShown() && sheet->dialog())
            roots.append(sheet->dialog());
        for (QWidget *root : roots) {
            for (QAbstractButton *button : walkWriteButtons(*root, notWrites))
                out.push_back(walkButtonControl(*button));
        }
        return out;
    }

private:
    bool linkControl(bool press)
    {
        RepresentationSectionView *shown = recordShown();
        if (!shown)
            return false;
        if (QAbstractButton *own = shownButtons(shown, QStringLiteral("linkRepresentative")).value(0))
            return !press || walkPress(own);
        QAbstractButton *panelLink = shownButtons(shown, QStringLiteral("panelLink")).value(0);
        QAction *representative = nullptr;
        for (QMenu *menu : shown->findChildren<QMenu *>()) {
            for (QAction *action : menu->actions()) {
                if (action->text() == QLatin1String("Representative"))
                    representative = action;
            }
        }
        if (!panelLink || !representative)
            return false;
        // The menu's item as the operator picks it from [ + LINK ]: off when
        // the button or the item is.
        return !press || (panelLink->isEnabled() && walkPick(representative, *panelLink));
    }

    WalkScreen m_screen;
    QUuid m_subject;
    QUuid m_other;
};

// The contact found by what the operator types in the editor's search (the
// representative's address, which only they hold) and picked from its
// suggestions with the keys, as the first one listed; whether the editor
// holds them chosen. Nothing is typed once `ours` says the step has ended.
inline QCoro::Task<bool> chooseContact(QPointer<RepresentationLinkEditorView> editor, QString email, QString name,
                                       std::function<bool()> ours)
{
    if (!editor)
        co_return false;
    QLineEdit *search = editor->searchField()->lineEdit();
    search->setFocus(Qt::OtherFocusReason);
    walkTypeInto(search, email);
    QPointer<RepresentationContactSearch> contacts = editor->findChild<RepresentationContactSearch *>();
    QCoro::Task<bool> found = until(
        [contacts, name] {
            return contacts && !contacts->searching() && contacts->matches().size() == 1
                   && contacts->matches().first().name == name;
        },
        std::chrono::milliseconds(3000), [editor] { return !editor || !editor->isVisible(); });
    if (!co_await std::move(found) || !editor || !ours() || !editor->searchField()->suggestions()->listVisible())
        co_return false;
    QLineEdit *line = editor->searchField()->lineEdit();
    if (!walkKey(line, Qt::Key_Down) || !editor || !walkKey(line, Qt::Key_Return))
        co_return false;
    look();
    co_return editor && editor->model()->chosen() && editor->model()->chosen()->name == name;
}

// The role picked from the editor's menu, as its box opens it.
inline bool pickRole(RepresentationLinkEditorView &editor, const QString &capacity)
{
    const QString caption = RepresentationLinkEditorModel::capitalised(capacity);
    for (EditorialSelectionField *box : editor.findChildren<EditorialSelectionField *>()) {
        if (!box->button() || box->button()->accessibleName() != QLatin1String("Representation role"))
            continue;
        for (QMenu *menu : editor.findChildren<QMenu *>()) {
            for (QAction *action : menu->actions()) {
                if (action->text() == caption && walkPick(action, *box->button())) {
                    look();
                    return editor.model()->capacity == capacity;
                }
            }
        }
    }
    return false;
}

} // namespace orvo::test::representation_walk
