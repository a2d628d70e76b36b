#pragma once

#include "design/sheet/SheetHost.h"
#include "directory/records/ImportRecords.h"
#include "directory/records/LegacyContact.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvo {

class DirectoryState;
class TovelImageCache;

// The sheet that links one of the workspace's own contacts to the network
// member who is the same person: find members by e-mail (the contact's own
// address is searched at once), pick one, read what linking does, confirm.
// Searches and the link run in the store; only the latest search's answer
// is shown. A failed link keeps the step and says why. LINK CONTACT follows
// the workspace's access while the sheet is open, and the sheet stays open
// while it links, so the outcome is always shown.
class LinkContactSheet final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    LinkContactSheet(DirectoryState &state, LegacyContact legacyContact, TovelImageCache *images,
                     std::function<void()> dismiss, QWidget *parent = nullptr);
    ~LinkContactSheet() override;

    const LegacyContact &legacyContact() const noexcept { return m_contact; }
    const QString &searchEmail() const noexcept { return m_searchEmail; }
    void setSearchEmail(const QString &email);
    const std::optional<QUuid> &selectedMatchId() const noexcept { return m_selectedMatchId; }
    bool confirmStep() const noexcept { return m_confirmStep; }
    bool linking() const noexcept { return m_linking; }
    const std::optional<QString> &errorMessage() const noexcept { return m_errorMessage; }

    enum class Results { loading, list, empty, failed };
    Results results() const;
    // The match the confirmation step is about, when it is among the results.
    std::optional<MemberMatch> chosenMatch() const;

    // SEARCH and Return: the address as typed.
    void search();
    void choose(const QUuid &memberId);
    void back();
    void link();
    bool refusesClose() const override { return m_linking; }

    QLineEdit *searchField() const { return m_field; }
    QAbstractButton *searchButton() const { return m_searchButton; }
    QAbstractButton *linkButton() const { return m_linkButton; }
    QAbstractButton *backButton() const { return m_backButton; }
    QAbstractButton *cancelButton() const { return m_cancel; }

private:
    void sync();
    // Closes the sheet unless it refuses to (a link still out).
    void dismiss();
    void rebuildBody();
    QWidget *buildSearchStep();
    QWidget *buildResults(QWidget *parent);
    QWidget *buildConfirmStep(const MemberMatch &match);
    QString signature() const;

    QPointer<DirectoryState> m_state;
    LegacyContact m_contact;
    TovelImageCache *m_images = nullptr;
    std::function<void()> m_dismiss;
    QString m_searchEmail;
    std::optional<QUuid> m_selectedMatchId;
    bool m_confirmStep = false;
    bool m_linking = false;
    std::optional<QString> m_errorMessage;

    QString m_shownSignature;
    QVBoxLayout *m_bodyHost = nullptr;
    QWidget *m_body = nullptr;
    QLineEdit *m_field = nullptr;
    QAbstractButton *m_searchButton = nullptr;
    QAbstractButton *m_backButton = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_linkButton = nullptr;
};

} // namespace orvo
