#pragma once

#include "design/sheet/SheetHost.h"
#include "editorial/EditorialIdentity.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/shoots/SharedShootPayloads.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class LORDateField;
class OrvoConfirmation;
class OrvoFilterMenu;
class OrvoPrimaryButton;
class OrvoSecondaryButton;
class SharedShootState;

// The sheet in which one change to a Story's shoots is made: the sections of
// its action over one form, a footer that saves it through the store, and a
// guard against losing what was typed. Nothing is sent before the primary
// button; the sheet closes as saved only when the store reports the change
// applied. While the store is busy, every way of closing does nothing.
class SharedShootEditor final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    SharedShootEditor(SharedShootState &state, QString storyTitle, QString storyDescription,
                      QList<EditorialChoice> owners, SharedShootIntent intent, std::function<void()> close,
                      QWidget *parent = nullptr);
    ~SharedShootEditor() override;

    static QString actionTitle(const QString &action);
    // "Organised by " and the workspace's name, or "your organisation".
    QString organiserLabel() const;

    const SharedShootIntent &intent() const noexcept { return m_intent; }
    // The form as the payload reads it.
    SharedShootForm form() const;
    const QString &personQuery() const noexcept { return m_personQuery; }
    const std::optional<EditorialIdentity> &additionalPerson() const noexcept { return m_person; }

    // The form is complete enough to send; blockedReason() says why not
    // where the fields do not show it.
    bool canSave() const;
    std::optional<QString> blockedReason() const;
    // One text that changes whenever a field that matters changes.
    QString formFingerprint() const;
    bool dirty() const;
    QString primaryCaption() const;

    // The close button, "[ CANCEL ]" and Escape.
    void requestClose();
    bool discardAsked() const;
    void save();

    // SheetInput, SheetLock: the host's own close asks while input would go
    // and never closes a busy sheet.
    bool holdsInput() const override;
    bool refusesClose() const override;

    // Choices, as the rows make them.
    void choosePerson(const EditorialIdentity &person);
    void chooseRole(const QString &key);
    // A Story team member, a Call Sheet or a shoot to link, by the action;
    // it takes the place of a Directory person.
    void choose(const QUuid &id);
    void setOrganiser(const QString &organiser);
    void setOwner(const QUuid &owner);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void seedForm();
    void build();
    QWidget *detailsSection(QWidget *parent);
    QWidget *dateSection(QWidget *parent);
    void completionSection(QVBoxLayout *into, QWidget *parent);
    QLineEdit *reasonField(QWidget *parent);
    QWidget *participantsSection(QWidget *parent);
    void teamSection(QVBoxLayout *into, QWidget *parent);
    QWidget *callSheetSection(QWidget *parent);
    // A bordered field; typing writes *bound (none: the caller listens).
    QLineEdit *plainField(const QString &placeholder, const QString &accessible, QString *bound, QWidget *parent);
    LORDateField *dateField(const QString &label, std::optional<QDate> *bound, QWidget *parent);
    // After a field changed: the derived rules, the dependent controls, the footer.
    void edited();
    void sync();
    // Closes once, however the save was settled.
    void closeAsSaved();
    void syncLists();
    void setFrozen(bool frozen);

    SharedShootState &m_state;
    // The store may go before the editor (the session taken down under an
    // open sheet): the editor lets go of it only while it lives.
    QPointer<SharedShootState> m_stateAlive;
    QString m_storyTitle;
    QString m_storyDescription;
    QList<EditorialChoice> m_owners;
    SharedShootIntent m_intent;
    std::function<void()> m_close;

    SharedShootForm m_form;
    QString m_personQuery;
    std::optional<EditorialIdentity> m_person;
    QString m_seededZone;
    QString m_baseline;

    OrvoConfirmation *m_discard = nullptr;
    QToolButton *m_closeButton = nullptr;
    QWidget *m_sections = nullptr;
    QLabel *m_unavailable = nullptr;
    QWidget *m_pending = nullptr;
    QLabel *m_reason = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    OrvoPrimaryButton *m_primary = nullptr;

    OrvoFilterMenu *m_organiserMenu = nullptr;
    OrvoFilterMenu *m_ownerMenu = nullptr;
    QLineEdit *m_brief = nullptr;
    LORDateField *m_date = nullptr;
    QCheckBox *m_confirmed = nullptr;
    QLabel *m_externalNote = nullptr;
    QWidget *m_candidates = nullptr;
    QProgressBar *m_searching = nullptr;
    QWidget *m_searchFailed = nullptr;
    QWidget *m_results = nullptr;
    OrvoFilterMenu *m_roleMenu = nullptr;
    QLabel *m_noSheets = nullptr;
    QWidget *m_choices = nullptr; // Call Sheets or shoots to link
    QTimer *m_search = nullptr;
    bool m_syncing = false;
    bool m_frozen = false;
    // The operation of the last save pressed, and whether it was found saved.
    std::optional<QUuid> m_operation;
    bool m_closedAsSaved = false;
};

} // namespace orvo
