#pragma once

// The Directory's screens for the seeded walk: the workspace's session shown
// in the console's shell with the Directory module, its pages, inspector and
// sheets found by what they do, pressed, typed into and closed as the
// operator does (see support/SeededWalk.h).

#include "support/Await.h"
#include "support/ReadOnlyTable.h"
#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/SeededWalkTyping.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/TovelShellView.h"
#include "design/sheet/SheetHost.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/module/DirectoryModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <QCoro/QCoroTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvo::test {

// A field the operator typed into and what it held after the typing; the
// screen keeps both (text and caret) until the operator or the sheet's own
// ending changes them.
struct WalkTypedField
{
    QPointer<QLineEdit> field;
    QString what;
    QString text;
    int caret = 0;
    int step = 0;
};

class DirectoryWalkScreens
{
public:
    explicit DirectoryWalkScreens(WorkspaceSession &session)
        : m_session(session)
        , m_stage(std::make_unique<ShellSheetStage>(session, TovelModule::directory))
    {
    }

    TovelShellView &shell() { return m_stage->shell(); }
    DirectoryState &store() { return m_session.directoryState(); }
    DirectoryScreenState &screen() { return DirectoryScreenState::of(store()); }

    DirectoryModule *module()
    {
        QWidget *column = shell().workspaceColumn();
        return column ? column->findChild<DirectoryModule *>() : nullptr;
    }

    // Another module's sidebar row pressed (the operator goes there to open
    // what the Directory does not list); whether it was. The next page
    // pressed comes back by the Directory's row.
    bool goTo(const QString &row)
    {
        if (!walkPress(sidebarRow(row)))
            return false;
        m_away = true;
        look();
        return true;
    }

    // The module's page switch pressed for the page (0 contacts, 1 groups, 2 invites).
    void showPage(int index)
    {
        if (m_away && walkPress(sidebarRow(QStringLiteral("row:directory")))) {
            m_away = false;
            look();
        }
        DirectoryModule *frame = module();
        if (!frame || !frame->pageSwitch() || index >= frame->pageSwitch()->count())
            return;
        if (OrvoSegmentButton *segment = frame->pageSwitch()->segment(index))
            walkPress(segment);
        look();
    }

    // The book's retry on the Contacts page, where a failed read shows one
    // ("Retry refresh" over the rows it kept, [ RETRY ] in their place);
    // whether it was pressed. No screen rereads the book otherwise:
    // ContactsView reads it once, as it first appears.
    bool pressBookRetry()
    {
        ContactsView *contacts = onScreen<ContactsView>();
        if (!contacts)
            return false;
        for (const char *caption : {"Retry refresh", "Retry"}) {
            if (walkPress(walkButton(*contacts, QString::fromLatin1(caption))))
                return true;
        }
        return false;
    }

    // Deletions a rebuild left pending run first, so a replaced widget is seen as gone.
    static void look()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    SheetHost *shownSheet()
    {
        look();
        return shownSheetUnder(shell());
    }

    // The content of type T of the sheet shown now, or null.
    template <typename T>
    T *shown()
    {
        SheetHost *sheet = shownSheet();
        if (!sheet || !sheet->dialog())
            return nullptr;
        if (auto *content = qobject_cast<T *>(sheet->content()))
            return content;
        return sheet->dialog()->findChild<T *>();
    }

    // The first widget of type T on screen in the shell's window (pages, inspector).
    template <typename T>
    T *onScreen()
    {
        look();
        for (T *found : shell().findChildren<T *>()) {
            if (found->isVisibleTo(&shell()))
                return found;
        }
        return nullptr;
    }

    // Escape on the sheet shown, as the operator presses it; a "Discard this
    // input?" question it raises is answered Discard, a "Not closed yet"
    // notice is read and dismissed. Whether the sheet is gone after: one the
    // session's gate hid meanwhile is still there, and shows again with the
    // gate.
    bool escape()
    {
        SheetHost *sheet = shownSheet();
        if (!sheet || !sheet->dialog())
            return false;
        QPointer<SheetHost> held(sheet);
        QTest::keyClick(sheet->dialog(), Qt::Key_Escape);
        look();
        if (held && held->discardQuestion())
            answerDiscardQuestion(*held, true);
        // A form may ask the question itself, in its own sheet's window.
        if (held && held->dialog()) {
            for (OrvoWindowConfirmation *asked : held->dialog()->findChildren<OrvoWindowConfirmation *>()) {
                if (asked->isPresented() && asked->title() == QLatin1String("Discard this input?") && asked->sheet()
                    && asked->sheet()->card())
                    walkPress(asked->sheet()->card()->confirmButton());
            }
            look();
        }
        if (held && held->closeRefusedNotice())
            m_refusedCloses.append(held->closeRefusedNotice()->objectName());
        dismissNotices();
        look();
        return !held || !held->dialog();
    }

    // The notices a refused close put up, in order (their names).
    const QStringList &refusedCloses() const { return m_refusedCloses; }

    // Leaves the Directory for Settings and comes back by the sidebar's rows,
    // as the operator clicks them (none while a sheet stands over the window
    // or the sign-in screen keeps the sidebar off).
    void leaveAndComeBack()
    {
        if (!walkPress(sidebarRow(QStringLiteral("row:settings"))))
            return;
        look();
        waitUntil([this] { return sidebarRow(QStringLiteral("row:directory")) != nullptr; }, kStandInFinishes);
        if (walkPress(sidebarRow(QStringLiteral("row:directory"))))
            m_away = false;
        look();
    }

    // A row of the shell's sidebar shown now (the rows are rebuilt once per
    // burst of changes).
    QAbstractButton *sidebarRow(const QString &name)
    {
        look();
        auto *row = shell().findChild<QAbstractButton *>(name);
        return row && row->isVisibleTo(&shell()) ? row : nullptr;
    }

    void resize(WalkRandom &random)
    {
        static const std::vector<QSize> sizes{QSize(960, 600), QSize(1280, 820), QSize(1600, 1000)};
        shell().resize(random.pick(sizes));
        look();
    }

    // Every write control on screen now (the window and its sheets), read off
    // the widgets, for rule 6: those whose caption starts a change.
    std::vector<WalkControl> writeControls()
    {
        look();
        std::vector<WalkControl> out;
        for (QWidget *root : roots()) {
            for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
                if (!button->isVisibleTo(root->window()) || !captionStartsAChange(writeControlCaption(*button)))
                    continue;
                if (m_draftEdit && m_draftEdit(*button))
                    continue;
                out.push_back(walkButtonControl(*button));
            }
        }
        return out;
    }

    // Controls that only change a sheet's draft (a photo picked for a form
    // saved later): not writes, left on while writes are blocked.
    void setDraftEdits(std::function<bool(const QAbstractButton &)> draftEdit) { m_draftEdit = std::move(draftEdit); }

    // The contact form's photo buttons: the photo is part of its draft, sent by its save.
    static bool formPhotoIsDraft(const QAbstractButton &button)
    {
        const QString caption = button.text();
        for (const QWidget *at = &button; at; at = at->parentWidget()) {
            if (qobject_cast<const LegacyContactFormView *>(at))
                return caption.contains(QStringLiteral("PHOTO")) || caption == QLatin1String("[ REMOVE ]");
        }
        return false;
    }

    // Types into a text editor key by key (a line break is Return).
    static void typeIntoEditor(QPlainTextEdit *editor, const QString &text)
    {
        if (editor)
            walkTypeInto(editor, text);
    }

    // What the Directory shows: its module (pages and inspector) and the
    // sheets shown over it; the shell's own screens (sign-in, banners) are not its.
    QList<QWidget *> roots()
    {
        QList<QWidget *> out;
        if (DirectoryModule *frame = module(); frame && frame->isVisibleTo(&shell()))
            out.append(frame);
        // Away in Discovery: the Directory's member page in its detail column.
        if (QWidget *column = m_away ? shell().findChild<QWidget *>(QStringLiteral("discoveryDetailColumn")) : nullptr;
            column && column->isVisibleTo(&shell()))
            out.append(column);
        for (SheetHost *sheet : shell().findChildren<SheetHost *>()) {
            if (sheet->isShown() && sheet->dialog())
                out.append(sheet->dialog());
        }
        return out;
    }

    // Types into a field key by key and notes it for the steady rule.
    void type(QLineEdit *field, const QString &text, const QString &what, int step)
    {
        if (!field)
            return;
        walkTypeInto(field, text);
        note(field, what, step);
    }
    // A field the operator typed into some other way (key by key, slowly): held to as it reads now.
    void note(QLineEdit *field, const QString &what, int step)
    {
        m_typed.erase(std::remove_if(m_typed.begin(), m_typed.end(), [field](const WalkTypedField &t) { return t.field == field; }),
                      m_typed.end());
        m_typed.push_back({field, what, field->text(), field->cursorPosition(), step});
    }
    // The operator's own change of a field (a new sheet, a press that ends it): no longer held to.
    void forget(QLineEdit *field)
    {
        m_typed.erase(std::remove_if(m_typed.begin(), m_typed.end(), [field](const WalkTypedField &t) { return t.field == field; }),
                      m_typed.end());
    }
    void forgetAll() { m_typed.clear(); }

    // Rule 7: a field typed into keeps its text and caret while its sheet is
    // open, whatever was read, recovered or answered late meanwhile.
    void checkSteady(WalkChecks &checks)
    {
        look();
        for (auto it = m_typed.begin(); it != m_typed.end();) {
            if (!it->field || !it->field->isVisibleTo(it->field->window())) {
                it = m_typed.erase(it);
                continue;
            }
            checks.expect(WalkRule::steady, it->field->text() == it->text,
                          QStringLiteral("the %1 typed at step %2 reads \"%3\", not \"%4\" as typed")
                              .arg(it->what)
                              .arg(it->step)
                              .arg(it->field->text(), it->text));
            checks.expect(WalkRule::steady, it->field->text() != it->text || it->field->cursorPosition() == it->caret,
                          QStringLiteral("the caret in the %1 moved from %2 to %3").arg(it->what).arg(it->caret).arg(it->field->cursorPosition()));
            ++it;
        }
    }

    // Waits for `done` while the walk's step may go on without it (a held answer).
    static QCoro::Task<void> until(std::function<bool()> done)
    {
        while (!done()) {
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(3));
            co_await std::move(pause);
        }
    }

private:
    void dismissNotices()
    {
        for (SheetHost *sheet : shell().findChildren<SheetHost *>()) {
            if (OrvoWindowConfirmation *notice = sheet->closeRefusedNotice()) {
                if (notice->sheet() && notice->sheet()->card() && notice->sheet()->card()->confirmButton())
                    walkPress(notice->sheet()->card()->confirmButton());
            }
        }
    }

    WorkspaceSession &m_session;
    std::unique_ptr<ShellSheetStage> m_stage;
    std::vector<WalkTypedField> m_typed;
    QStringList m_refusedCloses;
    std::function<bool(const QAbstractButton &)> m_draftEdit;
    bool m_away = false;
};

} // namespace orvo::test
