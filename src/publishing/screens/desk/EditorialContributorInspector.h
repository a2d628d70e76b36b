#pragma once

#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/screens/desk/EditorialInspectorRules.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace orvo {

class EditorialDeskState;
class EditorialDeskViewState;

// The contributor inspector beside the shortlist: record, contact, Story considerations, interest, roles and other Issues.
// It keeps nothing of its own: it shows the selected entry as the store has
// it now and builds again whenever what it shows changes.
class EditorialContributorInspector final : public QWidget
{
    Q_OBJECT

public:
    EditorialContributorInspector(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *parent = nullptr);
    ~EditorialContributorInspector() override;

    // The entry shown; none while the inspector builds nothing.
    const std::optional<EditorialEntry> &entry() const noexcept { return m_entry; }
    QScrollArea *scrollArea() const noexcept { return m_scroll; }
    // The footer's open button; none when the identity may not be opened.
    QAbstractButton *footerButton() const noexcept { return m_footer; }

    // The heading's close: hides the inspector, and goes back where a routed
    // discussion came from.
    void closeInspector();

signals:
    // Closed while a routed discussion had brought the operator here.
    void returnFromDiscussion();

private:
    QWidget *discussionEntry(const EditorialEntry &entry, QWidget *heading);
    struct Shown;
    void refresh();
    void build(const EditorialEntry &entry);
    QWidget *buildRecord(const EditorialEntry &entry, QWidget *parent);
    QWidget *buildHeaderRow(const EditorialEntry &entry, QWidget *parent);
    QWidget *buildContactRow(const EditorialEntry &entry, QWidget *parent);
    QWidget *buildContactFields(const EditorialEntry &entry, QWidget *parent);
    QWidget *buildManualRow(QWidget *parent);
    void openContactPage(const QString &page);
    void openIdentity(const EditorialIdentity &identity);
    void requestStoryReads();

    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
    std::optional<EditorialEntry> m_entry;
    std::unique_ptr<Shown> m_shown;
    std::optional<QUuid> m_requestedFor;
    int m_copies = 0;
    std::optional<int> m_pendingScroll;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    // The shown entry's discussion entry, carried across rebuilds.
    QPointer<QWidget> m_discussion;
    std::optional<QUuid> m_discussionFor;
    QScrollArea *m_scroll = nullptr;
    QAbstractButton *m_footer = nullptr;
};

} // namespace orvo
