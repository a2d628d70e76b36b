#pragma once

#include "appstate/TenantContext.h"
#include "publishing/records/LetterRecords.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QScrollArea;
class QVBoxLayout;

namespace orvo {

class AppState;
class DeskButtonChrome;
class LetterDocumentCanvas;
class LORFactPlate;
class LORFactRow;
class LORQuietAction;
class LORStateBadge;
class OrvoSecondaryButton;
class PublishingState;

// One issued letter: who and what it vouches for, its state, the rendered
// PDF, the public verification link, the Bearer, Project, Validity and
// Delivery facts, the letter text and its delivery line, with the letter's
// actions: the primary button and the "Actions" menu with their status
// lines, copy and open for the link, and withdraw, archive, restore and
// delete at the foot. It keeps no letter data: everything is read from the
// letter it is given and the store, and every action goes through the store.
// In a workspace that takes no changes the writes are off; opening, copying
// and saving still work.
class LetterDetailView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFactGridMinWidth = 520;

    LetterDetailView(PublishingState &state, TenantContext context, AppState *app, QWidget *parent = nullptr);
    ~LetterDetailView() override;

    void setLetter(const VerifyCredential &letter);
    const std::optional<VerifyCredential> &letter() const { return m_letter; }
    void refresh();

    // Where "Save PDF…" writes: the operator's choice for a suggested name,
    // empty when cancelled (a file dialog unless set).
    std::function<QString(const QString &suggestedName)> chooseSavePath;
    // How "Open PDF" hands the document to the computer's viewer: false when
    // nothing took it (the desktop's opener unless set).
    std::function<bool(const QUrl &)> openExternally;

    // What the operator sees, for the checks.
    QString eyebrowText() const;
    QString titleText() const;
    QString publicationText() const;
    QString datesText() const;
    LORStateBadge *badge() const { return m_badge; }
    QStringList noticeTexts() const;
    QString documentStatusText() const;
    QString linkText() const;
    OrvoSecondaryButton *copyLinkButton() const { return m_copyLink; }
    OrvoSecondaryButton *openPageButton() const { return m_openPage; }
    // The fact row of a plate by its label; none when the plate has no such row.
    LORFactRow *factRow(const QString &plate, const QString &label) const;
    bool factsStacked() const { return m_stacked; }
    bool showsLetterPlate() const;
    QString footerText() const;
    DeskButtonChrome *primaryButton() const { return m_primary; }
    OrvoSecondaryButton *actionsButton() const { return m_actionsButton; }
    QMenu *actionsMenu() const { return m_menu; }
    QAction *menuAction(const QString &text) const;
    QStringList statusLines() const;
    QList<LORQuietAction *> footActions() const { return m_footActions; }
    LORQuietAction *footAction(const QString &title) const;
    // A line the view itself shows (a save that failed).
    QString localNotice() const;
    LetterDocumentCanvas *canvas() const { return m_canvas; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readOnly() const;
    // Why a write is refused here now; empty while writes may be sent.
    QString refusalText() const;
    void buildHeader(QVBoxLayout *column);
    void buildBody(QVBoxLayout *column);
    void showHeaderAndFacts();
    void showFacts();
    void arrangeFacts();
    void showNotices();
    void showActions(const QString &letterKey);
    void showFootRow();
    void openDocument();
    void saveDocument();
    void openAddress(const std::optional<QUrl> &address);
    // A warning (amber) unless it only says what went well.
    void setLocalNotice(const QString &text, bool warning = true);

    PublishingState &m_state;
    TenantContext m_context;
    QPointer<AppState> m_app;
    std::optional<VerifyCredential> m_letter;
    QString m_shownFactsKey;
    QString m_shownNoticesKey;
    QString m_shownActionsKey;
    QString m_primaryFor;
    QStringList m_statusSaid;

    QLabel *m_eyebrow = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_publication = nullptr;
    QLabel *m_dates = nullptr;
    LORStateBadge *m_badge = nullptr;
    QWidget *m_actionRow = nullptr;
    DeskButtonChrome *m_primary = nullptr;
    OrvoSecondaryButton *m_actionsButton = nullptr;
    QMenu *m_menu = nullptr;
    QWidget *m_statusBlock = nullptr;
    QVBoxLayout *m_statusColumn = nullptr;

    QScrollArea *m_scroll = nullptr;
    // Where the operator has the column scrolled, and whether the bar's next
    // move is its clamp to a column laid out shorter.
    int m_scrollHeld = 0;
    bool m_scrollClamping = false;
    // The bar stood clamped below the place kept as a read's answer was
    // shown: the place shown since becomes the place as the next read begins
    // (that end, or where a column laid out longer took the bar towards the
    // kept place; a clamp of the moment is no place shown).
    bool m_scrollClampStands = false;
    int m_scrollShown = 0;
    bool m_scrollWasLoading = false;
    QWidget *m_notices = nullptr;
    QVBoxLayout *m_noticeColumn = nullptr;
    QLabel *m_documentStatus = nullptr;
    LetterDocumentCanvas *m_canvas = nullptr;
    LORStateBadge *m_verifyBadge = nullptr;
    QLabel *m_link = nullptr;
    OrvoSecondaryButton *m_copyLink = nullptr;
    OrvoSecondaryButton *m_openPage = nullptr;
    QLabel *m_verifySentence = nullptr;
    QWidget *m_facts = nullptr;
    QGridLayout *m_factGrid = nullptr;
    QList<LORFactPlate *> m_plates;
    bool m_stacked = false;
    QWidget *m_letterPlateHost = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_footer = nullptr;
    QLabel *m_localNotice = nullptr;
    QWidget *m_footRow = nullptr;
    QList<LORQuietAction *> m_footActions;
};

} // namespace orvo
