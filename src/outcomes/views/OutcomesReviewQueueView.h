#pragma once

#include "outcomes/OutcomeRecords.h"
#include "platform/async/TaskSlot.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QRectF>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class OutcomesState;
class ReviewDetailPicture;
class PaintedTable;
class SheetHost;
class TovelImageCache;

// The queue's candidates for a painted list, with each candidate's id as the row id.
class OutcomesReviewModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;
    void setItems(const QList<ReviewQueueItem> &items);
    const ReviewQueueItem *item(int row) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ReviewQueueItem> m_items;
};

// Where a queue row draws its candidate's picture: 40 high, 26 wide for a
// story and 40 for anything else, 16 in from the row's left.
QRectF reviewQueueThumbnailFrame(const QRectF &row, const ReviewQueueItem &item);

// The review queue: the workspace's captured candidates with status
// filters on the left, the selected candidate's detail and decisions on the
// right. The queue is read each time the page is shown and after each filter
// press; the detail follows its candidate by id through every load. Review
// notes are kept per candidate; a decision made clears only its own. A
// rejection asks first, behind the session gate.
class OutcomesReviewQueueView : public QWidget
{
    Q_OBJECT

public:
    enum class ListContent { loading, list, empty };

    explicit OutcomesReviewQueueView(OutcomesState &state, QWidget *parent = nullptr);
    ~OutcomesReviewQueueView() override;

    ListContent listContent() const noexcept { return m_listContent; }
    OutcomesReviewModel *model() const noexcept { return m_model; }
    QLabel *pendingBadge() const noexcept { return m_pending; }
    QAbstractButton *filterButton(const QString &caption) const;
    const std::optional<ReviewQueueItem> &selectedItem() const noexcept { return m_selected; }
    void selectRow(int row);
    QPlainTextEdit *noteEditor() const noexcept { return m_note; }
    QAbstractButton *approveButton() const noexcept { return m_approve; }
    QAbstractButton *holdButton() const noexcept { return m_hold; }
    QAbstractButton *rejectButton() const noexcept { return m_reject; }
    QLabel *decisionMessage() const noexcept { return m_message; }
    SheetHost *rejectSheet() const noexcept { return m_rejectSheet; }
    QLabel *headline() const noexcept { return m_headline; }
    // The detail's header row (platform, surface and media chips, status badge)
    // and the inference panel of an AI-inferred match.
    QWidget *detailHeader() const noexcept { return m_header; }
    QWidget *inferencePanel() const noexcept { return m_inference; }
    // Where the rows' thumbnails are downloaded (https only, no token, the
    // cache's own caps); without one every row shows its placeholder.
    void setImageCache(TovelImageCache *images);
    // The thumbnail a row shows now; null for the placeholder.
    QImage thumbnail(const QUuid &itemId) const { return m_thumbs.value(itemId); }
    // The row whose picture is downloading now (its progress ring turns).
    const std::optional<QUuid> &thumbnailLoading() const noexcept { return m_thumbLoading; }
    // The selected item's large picture; null while it shows the placeholder.
    QImage detailPicture() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void showDetail();
    void reload();
    void decide(const QString &action);
    void loadThumbnails();
    // The detail pane (OutcomesReviewQueueDetail.cpp), in the splitter's second place.
    QWidget *buildDetailPane(QSplitter *split);

    QPointer<OutcomesState> m_state;
    QLabel *m_pending = nullptr;
    QList<QAbstractButton *> m_filters;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_filterHint = nullptr;
    PaintedTable *m_table = nullptr;
    OutcomesReviewModel *m_model = nullptr;
    QStackedWidget *m_detailStack = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_platformSymbol = nullptr;
    QLabel *m_platformName = nullptr;
    QLabel *m_surfaceChip = nullptr;
    QLabel *m_mediaChip = nullptr;
    QLabel *m_statusBadge = nullptr;
    QLabel *m_headline = nullptr;
    QWidget *m_inference = nullptr;
    QLabel *m_inferenceTitle = nullptr;
    QLabel *m_inferenceNote = nullptr;
    QWidget *m_cues = nullptr;
    QToolButton *m_link = nullptr;
    QUrl m_linkUrl;
    QLabel *m_recipient = nullptr;
    QLabel *m_captionHeading = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_details = nullptr;
    QLabel *m_provenance = nullptr;
    QWidget *m_review = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QAbstractButton *m_approve = nullptr;
    QAbstractButton *m_hold = nullptr;
    QAbstractButton *m_reject = nullptr;
    QLabel *m_message = nullptr;
    SheetHost *m_rejectSheet = nullptr;
    // The rejection's confirmation while it is open.
    QPointer<QAbstractButton> m_confirmRejectButton;
    ListContent m_listContent = ListContent::loading;
    std::optional<ReviewQueueItem> m_selected;
    std::optional<ReviewQueueItem> m_confirmReject;
    // The note typed for each candidate, kept until its own decision is made.
    QHash<QUuid, QString> m_notes;
    // The reason each candidate's last decision was refused, until it is decided.
    QHash<QUuid, QString> m_refusals;
    bool m_showingDetail = false;
    TaskSlot m_load;
    TaskSlot m_filterLoad;
    TaskSlot m_decision;
    QPointer<TovelImageCache> m_images;
    // Per candidate: its picture once downloaded, and the items already asked for.
    QHash<QUuid, QImage> m_thumbs;
    QSet<QUuid> m_thumbsAsked;
    std::optional<QUuid> m_thumbLoading;
    QTimer m_thumbSpin;
    TaskSlot m_thumbLoads;
    ReviewDetailPicture *m_picture = nullptr;
    std::optional<QUuid> m_pictureItem;
    TaskSlot m_pictureLoad;
};

} // namespace orvo
