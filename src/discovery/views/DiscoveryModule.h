#pragma once

#include "directory/records/MemberRecords.h"
#include "platform/async/CancelToken.h"
#include "platform/async/TaskSlot.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class QAbstractButton;
class QBoxLayout;
class QLineEdit;
class QMenu;
class QMessageBox;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace orvo {

class DiscoveryLabel;
class DiscoveryRow;
class DiscoveryState;
class OrvoFilterMenu;
class TovelImageCache;

// The Discovery screen: search field, TYPE menu and city field over the
// results list, with the searching, error, empty and stale states, a
// context menu of connection actions per row and the connection alert.
//
// Searching: at once when first shown while nothing has loaded, and from
// each of two debounced tasks (search text, city) 300 ms after the screen
// appears and after each change of its key; a change cancels the pending
// task of that key. Leaving the screen cancels both.
class DiscoveryModule : public QWidget
{
    Q_OBJECT

public:
    enum class Content { searching, error, list, empty };
    // The debounce's wait; tests hand in their own.
    using Sleep = std::function<QCoro::Task<void>(CancelToken)>;

    DiscoveryModule(DiscoveryState &state, TovelImageCache *images, QWidget *parent = nullptr);
    ~DiscoveryModule() override;

    void setDebounceSleep(Sleep sleep) { m_sleep = std::move(sleep); }

    Content content() const noexcept { return m_content; }
    QLineEdit *searchField() const noexcept { return m_search; }
    QLineEdit *cityField() const noexcept { return m_city; }
    OrvoFilterMenu *typeMenu() const noexcept { return m_type; }
    // The rows shown, in order.
    QList<DiscoveryRow *> rows() const;
    // The context menu of a member's row, as it would open now.
    QMenu *contextMenuFor(const DiscoveryMember &member, QWidget *parent);
    // The texts of the content area and the alert (null when none shows).
    QString emptyText() const;
    QString errorText() const;
    bool showsStaleBanner() const;
    QMessageBox *alert() const;
    QWidget *actionLine() const noexcept { return m_actionLine; }
    QBoxLayout *filterLayout() const noexcept { return m_filterLayout; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildHeader(QVBoxLayout *layout);
    void buildFilters(QVBoxLayout *layout);
    void buildContent(QVBoxLayout *layout);
    void sync();
    void syncRows();
    void syncAlert();
    void fitFilters();
    void startDebounce(TaskSlot &slot);
    void startSearch();

    QPointer<DiscoveryState> m_state;
    QPointer<TovelImageCache> m_images;
    Sleep m_sleep;
    Content m_content = Content::empty;
    QLineEdit *m_search = nullptr;
    QLineEdit *m_city = nullptr;
    OrvoFilterMenu *m_type = nullptr;
    QBoxLayout *m_filterLayout = nullptr;
    QWidget *m_actionLine = nullptr;
    QWidget *m_clear = nullptr;
    QWidget *m_back = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_searchingPage = nullptr;
    QWidget *m_errorPage = nullptr;
    DiscoveryLabel *m_errorText = nullptr;
    QWidget *m_listPage = nullptr;
    QWidget *m_staleBanner = nullptr;
    QWidget *m_emptyPage = nullptr;
    DiscoveryLabel *m_emptyText = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<QWidget *> m_entries;
    QList<DiscoveryMember> m_shownResults;
    QPointer<QMessageBox> m_alert;
    // Last: cancelled before the members their tasks touch go.
    TaskSlot m_searchDebounce;
    TaskSlot m_cityDebounce;
};

} // namespace orvo
