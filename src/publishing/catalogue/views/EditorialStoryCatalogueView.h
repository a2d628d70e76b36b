#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableView;

namespace orvo {

class EditorialStoryCatalogueModel;
class EditorialStoryCatalogueSource;
class OrvoCompactButton;
class OrvoFilterMenu;

// All of the workspace's stories: a search field, the owner, issue, sort and
// archived filters, and a table of the visible stories; a row opens its
// story. Everything but the rows' keyboard focus lives in the desk (the
// source), which outlives the view: the host calls refresh() whenever the
// desk changes.
class EditorialStoryCatalogueView final : public QWidget
{
    Q_OBJECT

public:
    enum class Content { Failed, Table, Empty, Opening };

    EditorialStoryCatalogueView(EditorialStoryCatalogueSource &source, std::function<void()> create,
                                QWidget *parent = nullptr);
    ~EditorialStoryCatalogueView() override;

    void refresh();

    // Keyboard focus: a step of -1 (up) or +1 (down) moves it and the
    // desk's selection; nothing while a story is open.
    void moveFocus(int step);
    // Puts the focus back on the selected story.
    void restoreFocus();
    std::optional<QUuid> rowFocus() const { return m_rowFocus; }

    Content content() const;
    QLineEdit *searchField() const { return m_search; }
    OrvoFilterMenu *ownerMenu() const { return m_owner; }
    OrvoFilterMenu *issueMenu() const { return m_issue; }
    OrvoFilterMenu *sortMenu() const { return m_sort; }
    QCheckBox *archivedBox() const { return m_archived; }
    QTableView *table() const { return m_table; }
    EditorialStoryCatalogueModel *model() const { return m_model; }
    QLabel *emptyTitle() const { return m_emptyTitle; }
    OrvoCompactButton *createButton() const { return m_create; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildMenus();
    void showContent();
    // `current`: the story the table's own current row was on, kept when no
    // row focus of the view's names one.
    void applyFocusAndSelection(std::optional<QUuid> current = std::nullopt);
    void restoreScrollAnchor();
    void keepScrollAnchor();
    void openRow(int row);

    EditorialStoryCatalogueSource &m_source;
    std::function<void()> m_createStory;
    std::optional<QUuid> m_rowFocus;
    std::optional<QUuid> m_lastOpened;
    bool m_applying = false;

    QLineEdit *m_search = nullptr;
    OrvoFilterMenu *m_owner = nullptr;
    OrvoFilterMenu *m_issue = nullptr;
    OrvoFilterMenu *m_sort = nullptr;
    QCheckBox *m_archived = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_failedPage = nullptr;
    QWidget *m_tablePage = nullptr;
    QWidget *m_emptyPage = nullptr;
    QWidget *m_openingPage = nullptr;
    QLabel *m_emptyTitle = nullptr;
    OrvoCompactButton *m_create = nullptr;
    QTableView *m_table = nullptr;
    EditorialStoryCatalogueModel *m_model = nullptr;
};

} // namespace orvo
