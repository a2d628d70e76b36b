#pragma once

#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/shoots/SharedShootPayloads.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

class QMenu;
class QVBoxLayout;

namespace orvo {

class OrvoConfirmation;
class SharedShootCards;
class SharedShootEditor;
class SharedShootState;
class SheetHost;

// The Shoot section of a Story sheet: the Story's shoots as the shoot store
// holds them, one card each with its days, participants and history, the
// load states and the pending change's strip. It reads only the store; the
// unlink (after its confirmation) and the strip's check, retry and discard
// are the changes made here.
class SharedShootPanel final : public QWidget
{
    Q_OBJECT

public:
    SharedShootPanel(SharedShootState &state, EditorialStory story, QWidget *parent = nullptr);

    // The Story takes new photography: not archived or paused, commissioned,
    // and its images come from a shoot.
    static bool storyNeedsShoot(const EditorialStory &story);
    // "Organised externally", or "Organised by " and the workspace's name.
    static QString organiserLine(const SharedShoot &shoot, const std::optional<QString> &tenantName);

    // The people who may own a shoot, offered by the editor.
    void setOwners(QList<EditorialChoice> owners) { m_owners = std::move(owners); }
    // The Story as read now (its revision, title and brief after a save):
    // the panel follows in place.
    void setStory(const EditorialStory &story);

    // Opens the editor for one change; a new opening is a fresh editor.
    void openEditor(const QString &action, const std::optional<SharedShoot> &shoot,
                    const std::optional<SharedShootDay> &day);
    // The editor's sheet (held by the window's content) and the editor shown now, if any.
    SheetHost *editorSheet() const;
    SharedShootEditor *editor() const;
    // The shoot menu behind a card's "[ EDIT ]".
    void fillShootMenu(QMenu *menu, const SharedShoot &shoot);

    // Asks to unlink the shoot; the confirmation decides.
    void requestUnlink(const SharedShoot &shoot);
    // Asks to drop a saved change that does not read; the confirmation decides.
    void requestDiscardUnreadable();
    // The painted cards shown now, if the Story has shoots.
    SharedShootCards *cards() const;

private:
    // The widget under the panel's window that holds the editor's sheet.
    QWidget *sheetOwner() const;
    // A change may start from here now.
    bool editable() const;
    void fillDayMenu(QMenu *menu, const SharedShoot &shoot, const SharedShootDay &day);
    void rebuild();
    QWidget *header();
    QWidget *content();
    QWidget *pendingStrip();

    SharedShootState &m_state;
    EditorialStory m_story;
    QList<EditorialChoice> m_owners;
    QIcon m_removeIcon; // one for every participant row
    OrvoConfirmation *m_confirmation = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_column = nullptr;
    std::optional<QString> m_shown[3]; // what the header, the content and the strip were built from
    std::optional<SharedShoot> m_unlinking;
    bool m_discarding = false;
};

} // namespace orvo
