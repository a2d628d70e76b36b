#pragma once

#include "appstate/TenantContext.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace orvo {

class ContactsView;
class DirectoryContactEditors;
class DirectoryInspectorView;
class DirectoryScreenState;
class DirectoryState;
class OrvoPrimaryButton;
class OrvoSecondaryButton;
class OrvoSegmentedControl;
class TovelImageCache;
class TovelInspectorSplit;

// The Directory screen: the header bar (title, page switch, creation buttons
// and the inspector toggle), a divider, and the page beside the resizable
// inspector. Page, selection and inspector live in the store; leaving the
// Directory clears the selection (its module entry), so coming back shows the
// same page with no record and the inspector put away. The header bar is
// compact below 900 points on Contacts and 620 on Groups and Invites.
class DirectoryModule final : public QWidget
{
    Q_OBJECT

public:
    DirectoryModule(DirectoryState &state, TenantContext context, std::function<TovelImageCache *()> images,
                    QWidget *parent = nullptr);
    ~DirectoryModule() override;

    // The compact threshold for the page shown now.
    int compactThreshold() const;
    bool isCompact() const noexcept { return m_compact; }
    bool showCreateGroup() const noexcept { return m_showCreateGroup; }
    bool showIssueInvite() const noexcept { return m_showIssueInvite; }

    QLabel *title() const { return m_title; }
    OrvoSegmentedControl *pageSwitch() const { return m_switch; }
    OrvoSecondaryButton *importButton() const { return m_import; }
    OrvoPrimaryButton *createContactButton() const { return m_createContact; }
    OrvoPrimaryButton *createGroupButton() const { return m_createGroup; }
    OrvoPrimaryButton *issueInviteButton() const { return m_issueInvite; }
    QToolButton *inspectorToggle() const { return m_toggle; }
    TovelInspectorSplit *split() const { return m_split; }
    QWidget *page() const { return m_page; }
    ContactsView *contactsView() const;
    DirectoryInspectorView *inspector() const { return m_inspector; }
    DirectoryContactEditors *editors() const { return m_editors; }
    QWidget *headerBar() const { return m_header; }
    DirectoryState *directoryState() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void layoutHeader();
    void showPage();

    QPointer<DirectoryState> m_state;
    DirectoryScreenState &m_screen;
    TenantContext m_context;
    std::function<TovelImageCache *()> m_images;
    bool m_showCreateGroup = false;
    bool m_showIssueInvite = false;
    bool m_compact = false;
    std::optional<int> m_pageShown;

    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    OrvoSegmentedControl *m_switch = nullptr;
    QWidget *m_toolbar = nullptr;
    OrvoSecondaryButton *m_import = nullptr;
    OrvoPrimaryButton *m_createContact = nullptr;
    OrvoPrimaryButton *m_createGroup = nullptr;
    OrvoPrimaryButton *m_issueInvite = nullptr;
    QToolButton *m_toggle = nullptr;
    QWidget *m_body = nullptr;
    TovelInspectorSplit *m_split = nullptr;
    QWidget *m_pageHost = nullptr;
    QWidget *m_page = nullptr;
    DirectoryInspectorView *m_inspector = nullptr;
    DirectoryContactEditors *m_editors = nullptr;
};

} // namespace orvo
