#pragma once

// What the Samples desk store holds, by job as SamplesState reads it: the
// session and gates, the lists and their reads, the open request and unit
// with their drafts, the images, the live feed and the write slots. Only
// SamplesState, whose private base it is, reads or changes these.

#include "platform/async/TaskSlot.h"
#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesLoans.h"
#include "samples/records/SamplesRequests.h"
#include "samples/records/SamplesShare.h"
#include "samples/records/SamplesValues.h"
#include "samples/SamplesDeskCall.h"
#include "samples/SamplesDrafts.h"
#include "samples/SamplesEditFields.h"
#include "samples/SamplesSession.h"
#include "samples/SamplesStockFilter.h"
#include "workspace/WriteOutcome.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace orvo {

class SamplesLiveFeed;
class SamplesTransport;

struct SamplesStateFields
{
    struct ListRead
    {
        quint64 generation = 0;
        bool running = false;
    };

    explicit SamplesStateFields(std::shared_ptr<SamplesTransport> transport);
    ~SamplesStateFields();
    SamplesStateFields(const SamplesStateFields &) = delete;
    SamplesStateFields &operator=(const SamplesStateFields &) = delete;

    std::shared_ptr<SamplesTransport> m_transport;
    SamplesArea m_area = SamplesArea::inventory;
    bool m_moduleEnabled = true;
    bool m_workspaceReadOnly = false;
    SamplesSession m_session;
    bool m_refusedByServer = false;
    bool m_busy = false;
    quint64 m_workEpoch = 0;
    std::optional<SamplesNotice> m_notice;
    QHash<QString, QByteArray> m_operations;

    SamplesLoad<QList<SamplesStockUnit>> m_stock;
    std::optional<QUuid> m_stockMore;
    bool m_stockCompleting = false;
    std::optional<QUuid> m_revealUnit;
    std::optional<QString> m_stockOrderSignature;
    ListRead m_stockRead;
    std::optional<SamplesOrderDraft> m_orderDraft;
    std::optional<SamplesMovementDraft> m_movement;
    SamplesStockFilter m_filter;
    // The distinct pieces of the shown stock, in stock order.
    QList<QUuid> m_stockPieces;
    QSet<QUuid> m_stockPieceSet;
    SamplesLoad<QList<SamplesRequestSummary>> m_requests;
    std::optional<QUuid> m_requestsMore;
    ListRead m_requestsRead;
    SamplesLoad<QList<SamplesLoan>> m_loans;
    quint64 m_loansWalk = 0;
    bool m_loansPartial = false;
    std::optional<QUuid> m_selectedLoan;
    // Moves on with every loan the operator opens, the one open included.
    quint64 m_loanChoices = 0;
    QSet<QUuid> m_selectedLoanUnits;

    SamplesPresentation m_presentation = SamplesPresentation::grid;
    std::optional<QUuid> m_collectionFilter;
    QString m_inventorySearch;
    QString m_inventoryStatus = QStringLiteral("all");

    std::optional<std::pair<QUuid, std::optional<QUuid>>> m_openedRequest;
    std::optional<QUuid> m_selectedRequest;
    qint64 m_requestEpoch = 0;
    qint64 m_referenceEpoch = 0;
    SamplesLoad<SamplesRequestProgress> m_progress;
    SamplesLoad<SamplesShare> m_share;
    SamplesLoad<SamplesContext> m_context;
    SamplesLoad<SamplesRequester> m_requester;
    std::optional<QUuid> m_revealedMessage;
    quint64 m_replyRevealSerial = 0;
    SamplesImageState m_referenceImage;
    QImage m_referencePicture;
    std::optional<SamplesDecisionDraft> m_decision;
    std::optional<QUuid> m_offerUnit;
    std::optional<QUuid> m_lastDecisionReceipt;

    std::optional<QUuid> m_selectedUnit;
    SamplesLoad<SamplesUnitDetail> m_detail;
    quint64 m_detailEpoch = 0;
    SamplesEditFields m_fields;
    bool m_pieceDirty = false;
    bool m_unitDirty = false;
    bool m_brandDirty = false;
    bool m_collectionDirty = false;
    bool m_inventorySheetOpen = false;
    bool m_stagedRequestChoices = false;
    bool m_contextDraftOpen = false;
    bool m_decisionBatchActive = false;
    std::optional<SamplesCreateDraft> m_creator;
    SamplesImageState m_detailImage;
    QImage m_detailPicture;
    QHash<QUuid, SamplesImageState> m_thumbnails;
    QHash<QUuid, QImage> m_thumbnailPictures;
    QHash<QUuid, QUuid> m_thumbnailFiles;
    QHash<QUuid, quint64> m_thumbTokens;
    QHash<QUuid, SamplesImageFreeze> m_imageFreezes;
    // The piece whose image the desk just recorded, while its re-read runs.
    std::optional<QUuid> m_ownImagePiece;
    // The groups a save just saw refused because the record had moved on,
    // while the re-read after it runs: they keep what was typed and go on
    // from the record as it is now.
    QList<SamplesEditGroup> m_movedOnGroups;
    std::optional<QList<SamplesExposureReview>> m_accessPlan;
    std::optional<QString> m_accessIssue;
    std::optional<SamplesExtraUnit> m_extraUnit;

    std::unique_ptr<SamplesLiveFeed> m_liveFeed;
    QUuid m_liveGeneration = QUuid::createUuid();
    bool m_liveConnected = false;
    bool m_liveFresh = false;
    bool m_liveRecoveryNeeded = false;
    bool m_liveRefreshPending = false;
    double m_lastSuccessfulLiveRead = -std::numeric_limits<double>::infinity();
    std::function<double()> m_uptime;
    int m_livePasses = 0;

    WriteSlot m_saveSlot;
    WriteSlot m_createSlot;
    WriteSlot m_exposureSlot;
    WriteSlot m_extraUnitSlot;
    WriteSlot m_imageSlot;
    WriteSlot m_decisionSlot;
    WriteSlot m_replySlot;
    WriteSlot m_orderSlot;
    WriteSlot m_movementSlot;
    // Declared last: cancelled first, while what they touch still exists.
    TaskSlot m_liveTask;
    TaskSlot m_liveStatusTask;
};

} // namespace orvo
