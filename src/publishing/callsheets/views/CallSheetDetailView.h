#pragma once

#include "appstate/TenantContext.h"
#include "platform/async/TaskSlot.h"
#include "publishing/records/CallSheetRead.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace orvo {

class AppState;
class CallSheetDeliveryPane;
class CallSheetReadPane;
class CallSheetState;
class CallSheetStateBadge;
class DeskButtonChrome;
class LORQuietAction;
class OrvoSecondaryButton;
class OrvoSegmentedControl;

// One stored call sheet: the framed header with its actions, the store's
// notices, the pane bar ("Call sheet" or "Delivery", and whose copy is
// shown), and the chosen pane. It keeps no sheet data: the sheet it is given
// and the store are read again on every change, and every action goes
// through the store. Another sheet opens on the master copy of the read
// pane, its crew read afresh.
class CallSheetDetailView final : public QWidget
{
    Q_OBJECT

public:
    enum class Pane { sheet, delivery };

    CallSheetDetailView(CallSheetState &state, TenantContext context, AppState *app, QWidget *parent = nullptr);
    ~CallSheetDetailView() override;

    void setSheet(const CallSheetRead &sheet);
    // Nothing shown: the next sheet, the same one too, opens afresh.
    void clearSheet();
    const std::optional<CallSheetRead> &sheet() const { return m_sheet; }
    void refresh();

    Pane pane() const { return m_pane; }
    void setPane(Pane pane);
    const std::optional<QUuid> &viewerId() const { return m_viewerId; }
    void setViewerId(std::optional<QUuid> id);
    // The viewed crew row; none for the master copy or a row no longer listed.
    std::optional<CallSheetRecipientRead> viewer() const;

    // Where a PDF save writes: the operator's choice for a suggested name,
    // empty when cancelled (a file dialog unless set).
    std::function<QString(const QString &suggestedName)> chooseSavePath;

    // What the operator sees, for the checks.
    QString kickerText() const;
    QString titleText() const;
    QString publicationText() const;
    QString dayText() const;
    CallSheetStateBadge *badge() const { return m_badge; }
    DeskButtonChrome *mainButton() const { return m_main; }
    OrvoSecondaryButton *actionsButton() const { return m_actionsButton; }
    QMenu *actionsMenu() const { return m_menu; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QAction *menuAction(const QString &text) const;
    QStringList menuTexts() const;
    QString explanationText() const;
    QStringList statusLines() const;
    QStringList noticeTexts() const;
    OrvoSegmentedControl *paneControl() const { return m_paneControl; }
    QComboBox *viewAsPicker() const { return m_viewAs; }
    bool showsViewAs() const;
    QWidget *paneArea() const { return m_paneArea; }
    CallSheetReadPane *readPane() const { return m_readPane; }
    CallSheetDeliveryPane *deliveryPane() const { return m_deliveryPane; }
    // "CANCEL SHEET" under the panes; hidden for a cancelled sheet.
    LORQuietAction *cancelAction() const { return m_cancelAction; }
    bool showsCancelFooter() const;
    // A line the view itself shows (a save that failed).
    QString localNotice() const;

    void saveMasterPDF();
    void saveCateringPDF();

private:
    bool writable() const;
    void buildHeader(QVBoxLayout *column);
    void buildBody(QVBoxLayout *column);
    void showHeader();
    void showActions();
    void showNotices();
    void showPaneBar();
    void showPane();
    void savePDF(bool catering);
    // A failure reads in the warning's ink; a done save says where it went.
    void setLocalNotice(const QString &text, bool failure = true);

    CallSheetState &m_state;
    TenantContext m_context;
    QPointer<AppState> m_app;
    std::optional<CallSheetRead> m_sheet;
    Pane m_pane = Pane::sheet;
    std::optional<QUuid> m_viewerId;
    TaskSlot m_reset;
    bool m_fillingViewAs = false;

    QWidget *m_headerBox = nullptr;
    QLabel *m_kicker = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_publication = nullptr;
    QLabel *m_day = nullptr;
    CallSheetStateBadge *m_badge = nullptr;
    QWidget *m_buttonRow = nullptr;
    DeskButtonChrome *m_main = nullptr;
    int m_mainKind = -1;
    QStringList m_statusKey;
    QStringList m_noticeKey;
    OrvoSecondaryButton *m_actionsButton = nullptr;
    QMenu *m_menu = nullptr;
    QLabel *m_explanation = nullptr;
    QWidget *m_statusBlock = nullptr;
    QVBoxLayout *m_statusColumn = nullptr;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_notices = nullptr;
    QVBoxLayout *m_noticeColumn = nullptr;
    OrvoSegmentedControl *m_paneControl = nullptr;
    QWidget *m_viewAsBox = nullptr;
    QComboBox *m_viewAs = nullptr;
    QWidget *m_paneArea = nullptr;
    QVBoxLayout *m_paneColumn = nullptr;
    CallSheetReadPane *m_readPane = nullptr;
    CallSheetDeliveryPane *m_deliveryPane = nullptr;
    QLabel *m_localNotice = nullptr;
    QWidget *m_cancelFooter = nullptr;
    LORQuietAction *m_cancelAction = nullptr;
};

} // namespace orvo
